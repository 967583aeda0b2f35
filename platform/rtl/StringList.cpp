/*
 * Implements an ordered list of strings that can be converted to and from two text forms: lines
 * ended by CR LF, and comma-separated items with quoting. Both setters clear the list first and
 * then scan the text once with an index that moves forward. Positions are checked before the
 * underlying list is touched, and a bad one raises EListError.
 */
#include "platform/rtl/StringList.h"

#include "platform/rtl/Exceptions.h"

namespace rtl {

namespace {

[[noreturn]] void indexError(int index)
{
    throw EListError(QStringLiteral("Índice de lista fuera de los límites (%1)").arg(index));
}

bool isBlank(QChar c)
{
    return c.unicode() <= ' ';
}

} // namespace

const QString &TStringList::Strings(int index) const
{
    if (index < 0 || index >= Count())
        indexError(index);
    return m_lines[index];
}

void TStringList::SetStrings(int index, const QString &value)
{
    if (index < 0 || index >= Count())
        indexError(index);
    m_lines[index] = value;
}

int TStringList::Add(const QString &s)
{
    m_lines.append(s);
    return Count() - 1;
}

void TStringList::Insert(int index, const QString &s)
{
    // Unlike the other checks, index equal to Count is allowed here and appends.
    if (index < 0 || index > Count())
        indexError(index);
    m_lines.insert(index, s);
}

void TStringList::Delete(int index)
{
    if (index < 0 || index >= Count())
        indexError(index);
    m_lines.removeAt(index);
}

int TStringList::IndexOf(const QString &s) const
{
    // Returns the first match when several lines are equal.
    for (int i = 0; i < Count(); ++i)
        if (m_lines[i].compare(s, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TStringList::Text() const
{
    QString r;
    for (const QString &line : m_lines) {
        r += line;
        r += QStringLiteral("\r\n");
    }
    // The last line gets its CR LF too, so a list with one empty line differs from an empty list,
    // whose text is empty.
    return r;
}

void TStringList::SetText(const QString &text)
{
    m_lines.clear();
    const qsizetype len = text.size();
    qsizetype i = 0;
    while (i < len) {
        const qsizetype start = i;
        while (i < len && text[i] != u'\r' && text[i] != u'\n')
            ++i;
        m_lines.append(text.mid(start, i - start));
        // CR and a following LF are taken as one break, so "a\r\nb" gives two lines. In "a\n\nb"
        // each LF ends a line, which keeps the empty one between them.
        if (i < len && text[i] == u'\r')
            ++i;
        if (i < len && text[i] == u'\n')
            ++i;
    }
}

QString TStringList::CommaText() const
{
    // Without this case the result would be empty text, which reads back as a list with no items.
    if (Count() == 1 && m_lines[0].isEmpty())
        return QStringLiteral("\"\"");
    QString r;
    for (int i = 0; i < Count(); ++i) {
        const QString &s = m_lines[i];
        bool quote = false;
        for (QChar c : s) {
            // These are the characters the reader treats as separators or quotes, so an item
            // holding one would not read back unchanged if left bare.
            if (isBlank(c) || c == u'"' || c == u',') {
                quote = true;
                break;
            }
        }
        if (i > 0)
            r += u',';
        if (quote) {
            // Works on a copy, because doubling the quotes must not alter the stored line.
            QString q = s;
            q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            r += u'"';
            r += q;
            r += u'"';
        } else {
            r += s;
        }
    }
    return r;
}

void TStringList::SetCommaText(const QString &text)
{
    m_lines.clear();
    const qsizetype len = text.size();
    qsizetype i = 0;
    // Leading blanks are skipped here and after each item, so every pass of the main loop starts
    // on a non-blank character.
    while (i < len && isBlank(text[i]))
        ++i;
    while (i < len) {
        QString item;
        if (text[i] == u'"') {
            // Quoted: up to the closing quote, a doubled quote standing for one; an unclosed
            // quote takes the rest of the text.
            ++i;
            while (i < len) {
                if (text[i] == u'"') {
                    // A doubled quote adds one and continues; a single one closes the item. So
                    // "a""b" in the text reads as a"b.
                    if (i + 1 < len && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i];
                ++i;
            }
        } else {
            const qsizetype start = i;
            // Stops at once when a comma stands here, giving an empty item: "a,,b" reads as a, an
            // empty item and b.
            while (i < len && !isBlank(text[i]) && text[i] != u',')
                ++i;
            item = text.mid(start, i - start);
        }
        m_lines.append(item);
        // Blanks around a comma belong to that one separator, so "a , b" gives two items.
        while (i < len && isBlank(text[i]))
            ++i;
        if (i < len && text[i] == u',') {
            // The main loop ends after this comma, so the last empty item has to be added here. In
            // "a, " the comma isn't the last character and no empty item follows.
            if (i + 1 == len)
                m_lines.append(QString()); // a trailing comma ends with an empty item
            do
                ++i;
            while (i < len && isBlank(text[i]));
        }
    }
}

} // namespace rtl
