/*
 * Scans a statement once from left to right and builds two copies of it, one with "?" markers and
 * one with "$n" markers, along with the names found. Quoted texts, comments and casts are
 * recognised before markers and copied whole into both, so a colon inside them is left alone. Each
 * branch must move i forward and append to both copies, or the two would drift apart.
 */
#include "platform/db/SqlParams.h"

namespace db {

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

} // namespace

TParsedSql ParseSql(const QString &sql)
{
    TParsedSql out;
    out.Positional.reserve(sql.size());
    QString &numbered = out.Numbered;
    numbered.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // Quoted literal or identifier; a doubled quote stays inside.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    // In 'it''s :x' the doubled quote does not end the literal, so :x stays text.
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // A quote that is never closed takes in the rest of the statement.
            const qsizetype end = j < n ? j + 1 : n;
            out.Positional.append(QStringView(sql).mid(i, end - i));
            numbered.append(QStringView(sql).mid(i, end - i));
            i = end;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            qsizetype j = i;
            // The newline is left for the next pass, so the comment still ends in both copies.
            while (j < n && sql[j] != u'\n')
                ++j;
            out.Positional.append(QStringView(sql).mid(i, j - i));
            numbered.append(QStringView(sql).mid(i, j - i));
            i = j;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype end = j < 0 ? n : j + 2;
            out.Positional.append(QStringView(sql).mid(i, end - i));
            numbered.append(QStringView(sql).mid(i, end - i));
            i = end;
        } else if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
            // Both colons are consumed at once; otherwise the second one in "x::int" would start a
            // marker named int.
            out.Positional.append(QStringLiteral("::"));
            numbered.append(QStringLiteral("::"));
            i += 2;
        } else if (c == u':' && i + 1 < n && isNameStart(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isNamePart(sql[j]))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            int index = -1;
            for (int k = 0; k < out.Names.size(); ++k) {
                if (out.Names[k].compare(name, Qt::CaseInsensitive) == 0) {
                    index = k;
                    break;
                }
            }
            if (index < 0) {
                // For ":A, :b, :a" Names is A, b and Occurrence is 0, 1, 0; Positional becomes "?,
                // ?, ?" and Numbered "$1, $2, $1". A repeated name thus needs one value in the
                // numbered form but one for each "?" in the other.
                index = int(out.Names.size());
                out.Names.append(name);
            }
            out.Occurrence.push_back(index);
            out.Positional.append(u'?');
            numbered.append(u'$' + QString::number(index + 1));
            i = j;
        } else {
            // A lone colon before a digit or blank ends up here and is copied as ordinary text.
            out.Positional.append(c);
            numbered.append(c);
            ++i;
        }
    }
    return out;
}

} // namespace db
