#include "scenario_copy/CNmTavex.h"

#include "platform/rtl/SysUtils.h"
#include "platform/suite/Ugnproce.h"

namespace tavex {

namespace {

bool trimmedAway(QChar c) { return c.unicode() <= 0x20; }

} // namespace

void SepararParametros(QString &S)
{
    suite::gSlParams = std::make_unique<rtl::TStringList>();
    rtl::TStringList &list = *suite::gSlParams;
    const QChar quote(u'"');
    const QChar blank(u' ');

    // What is left of S is [pos, end): the scan moves the two ends instead of cutting the text,
    // so every character is looked at a bounded number of times.
    qsizetype pos = 0;
    qsizetype end = S.size();
    bool more = false;
    for (QChar c : std::as_const(S))
        if (!trimmedAway(c)) {
            more = true;
            break;
        }
    const bool scanned = more;

    // The first item is taken from the text as received, so a leading blank gives an empty item.
    QStringList items;
    while (more) {
        QString item;
        if (S[pos] == quote) {
            const qsizetype close = S.indexOf(quote, pos + 1);
            if (close < 0 || close >= end) {
                pos += 1;
            } else {
                item = rtl::Trim(S.mid(pos + 1, close - pos - 1));
                pos = close + 1;
            }
        } else {
            qsizetype stop = pos;
            while (stop < end && S[stop] != blank && S[stop] != quote)
                ++stop;
            // A quote right after a word ends the word; the quoted group is the next item.
            item = rtl::Trim(S.mid(pos, stop - pos));
            pos = stop;
        }
        items.append(item);
        while (pos < end && trimmedAway(S[pos]))
            ++pos;
        while (end > pos && trimmedAway(S[end - 1]))
            --end;
        more = pos < end;
    }
    if (scanned)
        S = S.mid(pos, end - pos);

    // Items that begin with AND are conditions: the first one in list order stays in S.
    bool condition = false;
    for (const QString &item : std::as_const(items)) {
        if (rtl::UpperCase(item.left(3)) == QStringLiteral("AND")) {
            if (!condition)
                S = item;
            condition = true;
        } else {
            list.Add(item);
        }
    }
}

} // namespace tavex
