#include "scenario_copy/CNmTavex.h"

#include "platform/rtl/SysUtils.h"
#include "platform/suite/Ugnproce.h"

namespace tavex {

void SepararParametros(QString &S)
{
    suite::gSlParams = std::make_unique<rtl::TStringList>();
    rtl::TStringList &list = *suite::gSlParams;
    const QChar quote(u'"');
    const QChar blank(u' ');

    // The first item is taken from the text as received, so a leading blank gives an empty item.
    while (!rtl::Trim(S).isEmpty()) {
        QString item;
        if (S.startsWith(quote)) {
            const qsizetype close = S.indexOf(quote, 1);
            if (close < 0) {
                S.remove(0, 1);
            } else {
                item = rtl::Trim(S.mid(1, close - 1));
                S.remove(0, close + 1);
            }
        } else {
            qsizetype end = 0;
            while (end < S.size() && S[end] != blank && S[end] != quote)
                ++end;
            // A quote right after a word ends the word; the quoted group is the next item.
            item = rtl::Trim(S.left(end));
            S.remove(0, end);
        }
        list.Add(item);
        S = rtl::Trim(S);
    }

    for (int i = list.Count() - 1; i >= 0; --i) {
        if (rtl::UpperCase(list[i]).startsWith(QStringLiteral("AND"))) {
            S = list[i];
            list.Delete(i);
        }
    }
}

} // namespace tavex
