/*
 * Turns the bytes of a PDF into pages of placed text runs and a document information dictionary.
 * All parsing happens in the constructor: it first builds the table of object offsets, on which
 * every later lookup depends, then follows the trailer to the information and the page tree. For
 * each page it loads the fonts' maps from codes to text, unpacks the content streams, cuts them
 * into tokens and replays the text operators under the matrices in force. Afterwards the object is
 * only read.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <cmath>

// Reads back a PDF written by the report's export, as a viewer would find it: the document
// information and, page by page, the text shown, each run with its font, size and place.
// It knows what that writer produces (a classic cross-reference table, Flate-compressed
// content, Type0 fonts with a ToUnicode map), not PDF at large.
class PdfText
{
public:
    struct Run
    {
        QString Text;
        QString Font;     // base font name, as LiberationSans-Bold
        // The size on paper: the Tf operand scaled by the text and page matrices, not the bare
        // operand.
        double Points = 0;
        QPointF Origin;   // of the first glyph's baseline, millimetres from the paper's top-left
    };
    struct Page
    {
        QList<Run> Runs;
        // The runs, one a line.
        QString Text() const
        {
            // The lines come in the order in which the content stream shows them, not sorted by
            // their place on the page.
            QStringList lines;
            for (const Run &run : Runs)
                lines << run.Text;
            return lines.join(u'\n');
        }
    };

    explicit PdfText(const QByteArray &pdf) : m_pdf(pdf)
    {
        // Has to run first, since object() finds nothing while the offsets are empty.
        readXref();
        const QByteArray trailer = m_pdf.mid(m_pdf.lastIndexOf("trailer"));
        // A trailer without this key gives reference 0, which is not an object in use, so the
        // dictionary stays empty and so does each entry read from it.
        m_info = dictionary(object(reference(trailer, "/Info")));
        const QByteArray catalog = object(reference(trailer, "/Root"));
        const QByteArray tree = object(reference(catalog, "/Pages"));
        const QByteArray kids = tree.mid(tree.indexOf("/Kids"));
        // The page tree is read as one level deep: each kid is taken for a page, and their order
        // is the page order.
        static const QRegularExpression ref(QStringLiteral("(\\d+) 0 R"));
        const QString list = QString::fromLatin1(kids.left(kids.indexOf(']')));
        for (const QRegularExpressionMatch &m : ref.globalMatch(list))
            m_pages.append(readPage(object(m.captured(1).toInt())));
    }

    // A text entry of the document information dictionary; empty when it has none.
    QString Info(const char *key) const { return text(m_info, key); }
    const QList<Page> &Pages() const { return m_pages; }

private:
    void readXref()
    {
        const qsizetype at = m_pdf.lastIndexOf("startxref");
        // Skips the nine letters of the keyword and looks at the next 24 bytes. Once these are
        // trimmed, their first line is the table's byte offset.
        qsizetype pos = m_pdf.mid(at + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong();
        // Steps over the line with the word xref to the first section header.
        pos = m_pdf.indexOf('\n', pos) + 1;
        const qsizetype end = m_pdf.indexOf("trailer", pos);
        while (pos > 0 && pos < end) {
            const qsizetype lineEnd = m_pdf.indexOf('\n', pos);
            // A header such as "0 6" gives the first object number and the count of entries below
            // it. The loop goes from section to section until the trailer.
            const QList<QByteArray> section = m_pdf.mid(pos, lineEnd - pos).trimmed().split(' ');
            const int first = section.value(0).toInt(), count = section.value(1).toInt();
            pos = lineEnd + 1;
            // An entry has 20 bytes: a ten-digit offset, a blank, a five-digit generation, a
            // blank, and at index 17 the letter n for in use or f for free. Free entries are left
            // out, so object() treats them as absent.
            for (int i = 0; i < count; ++i, pos += 20)
                if (m_pdf.at(pos + 17) == 'n')
                    m_offsets.insert(first + i, m_pdf.mid(pos, 10).toLongLong());
        }
    }

    // An object's text after "n 0 obj", up to its stream or its end.
    QByteArray object(int number) const
    {
        if (!m_offsets.contains(number))
            return {};
        const qsizetype at = m_pdf.indexOf("obj", m_offsets.value(number)) + 3;
        qsizetype end = m_pdf.indexOf("endobj", at);
        // The first "stream" may belong to a later object, so it cuts the text only when it comes
        // before this object's endobj.
        const qsizetype stream = m_pdf.indexOf("stream", at);
        if (stream >= 0 && stream < end)
            end = stream;
        return m_pdf.mid(at, end - at).trimmed();
    }

    QByteArray streamData(int number) const
    {
        const QByteArray dict = object(number);
        const qsizetype at = m_pdf.indexOf("stream", m_offsets.value(number)) + 6;
        // The keyword is followed by CR LF or by LF alone. The data must start on its exact first
        // byte or it will not unpack.
        const qsizetype start = at + (m_pdf.at(at) == '\r' ? 2 : 1);
        static const QRegularExpression length(QStringLiteral("/Length (\\d+)( 0 R)?"));
        const QRegularExpressionMatch m = length.match(QString::fromLatin1(dict));
        // The length is written in place, as "/Length 512", or refers to an object whose whole
        // text is the number, as "/Length 9 0 R". It is used instead of a search for the end
        // keyword because packed data can hold any bytes.
        const qsizetype size = m.captured(2).isEmpty() ? m.captured(1).toLongLong()
                                                       : object(m.captured(1).toInt()).trimmed().toLongLong();
        QByteArray data = m_pdf.mid(start, size);
        if (dict.contains("/FlateDecode")) {
            // qUncompress wants four bytes in front of the zlib data with the expected size,
            // highest byte first, which a PDF stream does not have. The size is an estimate: 1000
            // packed bytes give 20096, written as 00 00 4E 80.
            const quint32 guess = quint32(data.size()) * 16 + 4096;
            QByteArray framed(4, '\0');
            for (int i = 0; i < 4; ++i)
                framed[i] = char(guess >> (24 - 8 * i));
            data = qUncompress(framed + data);
        }
        return data;
    }

    static int reference(const QByteArray &dict, const char *key)
    {
        // The blank required after the key keeps it from matching the start of a longer name. With
        // no match the result is 0, which callers treat as no object.
        const QRegularExpression re(QRegularExpression::escape(QString::fromLatin1(key)) + QStringLiteral("\\s+(\\d+) 0 R"));
        return re.match(QString::fromLatin1(dict)).captured(1).toInt();
    }

    // The dictionary that an object's text holds, inline or by reference.
    QByteArray dictionary(const QByteArray &text) const
    {
        // The anchors matter: an inline dictionary may hold references among its entries and must
        // come back whole, so only a text that is nothing but a reference is followed.
        static const QRegularExpression ref(QStringLiteral("^(\\d+) 0 R$"));
        const QRegularExpressionMatch m = ref.match(QString::fromLatin1(text.trimmed()));
        return m.hasMatch() ? object(m.captured(1).toInt()) : text;
    }

    // A string entry: (literal) or <hex>, UTF-16 with a byte order mark or 8-bit.
    static QString text(const QByteArray &dict, const char *key)
    {
        // The blank belongs to the search, so a key that begins a longer one is not mistaken for
        // it.
        const qsizetype at = dict.indexOf(QByteArray(key) + ' ');
        if (at < 0)
            return {};
        qsizetype pos = at + qstrlen(key) + 1;
        QByteArray bytes;
        if (dict.at(pos) == '<') {
            bytes = QByteArray::fromHex(dict.mid(pos + 1, dict.indexOf('>', pos) - pos - 1));
        } else if (dict.at(pos) == '(') {
            // Counts the inner parentheses that are open, which may stand unescaped in a literal.
            // In (a(b)c) the first closing one finds depth 1 and is kept as text, the second finds
            // 0 and ends the string.
            int depth = 0;
            for (++pos; pos < dict.size(); ++pos) {
                char c = dict.at(pos);
                if (c == '\\') {
                    c = dict.at(++pos);
                    bytes += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
                    continue;
                }
                if (c == '(')
                    ++depth;
                if (c == ')' && depth-- == 0)
                    break;
                bytes += c;
            }
        }
        if (bytes.startsWith("\xFE\xFF")) {
            QString s;
            // After the two bytes of the mark, each pair is one UTF-16 unit, high byte first: 00
            // 41 is A. Surrogates are appended one after the other and so form their character.
            for (qsizetype i = 2; i + 1 < bytes.size(); i += 2)
                s += QChar(char16_t((uchar(bytes.at(i)) << 8) | uchar(bytes.at(i + 1))));
            return s;
        }
        return QString::fromLatin1(bytes);
    }

    struct Font
    {
        QString Name;
        // From a two-byte character code to its text, which can be several characters for one
        // glyph, as in a ligature.
        QHash<uint, QString> Unicode;
    };

    Font readFont(int number) const
    {
        const QByteArray dict = object(number);
        Font font;
        static const QRegularExpression base(QStringLiteral("/BaseFont /([^\\s/>]+)"));
        font.Name = base.match(QString::fromLatin1(dict)).captured(1);
        // A font without a map keeps an empty table, and the strings shown with it yield empty
        // text.
        if (const int cmap = reference(dict, "/ToUnicode")) {
            const QString map = QString::fromLatin1(streamData(cmap));
            auto hex = [](const QString &h) { return h.toUInt(nullptr, 16); };
            auto chars = [](const QString &h) {
                QString s;
                // A target is a row of UTF-16 units of four hex digits each: 00660069 is "fi".
                for (qsizetype i = 0; i + 4 <= h.size(); i += 4)
                    s += QChar(char16_t(h.mid(i, 4).toUInt(nullptr, 16)));
                return s;
            };
            static const QRegularExpression range(
                QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(<[0-9A-Fa-f]+>|\\[[^\\]]*\\])"));
            static const QRegularExpression single(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
            static const QRegularExpression item(QStringLiteral("<([0-9A-Fa-f]+)>"));
            // Each piece after "beginbf" starts with "range" or "char", which tells the two kinds
            // of section apart. What precedes the first one, including the code space range, is
            // dropped.
            for (const QString &section : map.split(QStringLiteral("beginbf")).mid(1)) {
                const QString body = section.left(section.indexOf(QStringLiteral("endbf")));
                if (section.startsWith(QStringLiteral("range"))) {
                    for (const QRegularExpressionMatch &m : range.globalMatch(body)) {
                        const uint lo = hex(m.captured(1)), hi = hex(m.captured(2));
                        const QString target = m.captured(3);
                        if (target.startsWith(u'[')) {
                            // A bracketed list names a target for each code, counting up from the
                            // low end.
                            uint code = lo;
                            for (const QRegularExpressionMatch &t : item.globalMatch(target))
                                font.Unicode.insert(code++, chars(t.captured(1)));
                        } else {
                            const QString first = chars(target.mid(1, target.size() - 2));
                            // With a single target the last unit grows with the code: 0003 to 0005
                            // with 0041 gives A, B and C. The test for empty text protects the
                            // calls to back().
                            for (uint code = lo; code <= hi && !first.isEmpty(); ++code)
                                font.Unicode.insert(code, first.left(first.size() - 1) +
                                                              QChar(char16_t(first.back().unicode() + (code - lo))));
                        }
                    }
                } else {
                    for (const QRegularExpressionMatch &m : single.globalMatch(body))
                        font.Unicode.insert(hex(m.captured(1)), chars(m.captured(2)));
                }
            }
        }
        return font;
    }

    // Tokens of a content stream: numbers, names, strings (as their bytes), operators.
    struct Token
    {
        enum Kind { Number, Name, String, Operator, Other } Kind;
        QByteArray Text;
        double Value = 0;
    };

    static QList<Token> tokens(const QByteArray &s)
    {
        QList<Token> list;
        qsizetype i = 0;
        // Names and words also end at a bracket or slash, since a content stream needs no blank
        // there, as in [<0012>-3.
        auto delimiter = [](char c) { return QByteArray(" \t\r\n\f()<>[]{}/%").contains(c) || c == '\0'; };
        while (i < s.size()) {
            const char c = s.at(i);
            if (QByteArray(" \t\r\n\f").contains(c) || c == '\0') {
                ++i;
            } else if (c == '%') {
                while (i < s.size() && s.at(i) != '\n')
                    ++i;
            } else if (c == '/') {
                qsizetype j = i + 1;
                while (j < s.size() && !delimiter(s.at(j)))
                    ++j;
                list.append({Token::Name, s.mid(i + 1, j - i - 1)});
                i = j;
            } else if (c == '<' && i + 1 < s.size() && s.at(i + 1) != '<') {
                // A single '<' opens a hex string; the condition leaves '<<' to the bracket
                // branch, which takes it as one token of two characters.
                const qsizetype j = s.indexOf('>', i);
                list.append({Token::String, QByteArray::fromHex(s.mid(i + 1, j - i - 1))});
                i = j + 1;
            } else if (c == '(') {
                QByteArray bytes;
                // Nesting and escapes follow the same rules as in text().
                int depth = 0;
                for (++i; i < s.size(); ++i) {
                    char ch = s.at(i);
                    if (ch == '\\') {
                        ch = s.at(++i);
                        bytes += ch == 'n' ? '\n' : ch == 'r' ? '\r' : ch == 't' ? '\t' : ch;
                        continue;
                    }
                    if (ch == '(')
                        ++depth;
                    if (ch == ')' && depth-- == 0)
                        break;
                    bytes += ch;
                }
                ++i;
                list.append({Token::String, bytes});
            } else if (QByteArray("[]{}<>").contains(c)) {
                const qsizetype n = (c == '<' || c == '>') ? 2 : 1;
                list.append({Token::Other, s.mid(i, n)});
                i += n;
            } else {
                qsizetype j = i;
                while (j < s.size() && !delimiter(s.at(j)))
                    ++j;
                const QByteArray word = s.mid(i, j - i);
                bool number = false;
                const double value = word.toDouble(&number);
                // Whatever reads as a number is an operand, and any other word is taken for an
                // operator: -12.5 against Tj.
                list.append({number ? Token::Number : Token::Operator, word, value});
                i = j;
            }
        }
        return list;
    }

    Page readPage(const QByteArray &dict) const
    {
        Page page;
        static const QRegularExpression box(QStringLiteral("/MediaBox \\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)"));
        // The fourth number is the top edge of the paper, used below to turn heights around; the
        // lower edge is taken as 0.
        const double height = box.match(QString::fromLatin1(dict)).captured(4).toDouble();
        // Keeps only the rest of the key's line, so that dictionary() sees a bare reference and
        // can follow it.
        const QByteArray resources = dictionary(dict.mid(dict.indexOf("/Resources") + 10).trimmed().split('\n').value(0));
        const QByteArray fontList = resources.mid(resources.indexOf("/Font"));
        QHash<QString, Font> fonts;
        static const QRegularExpression fontRef(QStringLiteral("/(\\w+)\\s+(\\d+) 0 R"));
        for (const QRegularExpressionMatch &m :
             fontRef.globalMatch(QString::fromLatin1(fontList.left(fontList.indexOf(">>")))))
            fonts.insert(m.captured(1), readFont(m.captured(2).toInt()));

        QByteArray content;
        static const QRegularExpression refs(QStringLiteral("(\\d+) 0 R"));
        const QByteArray contents = dict.mid(dict.indexOf("/Contents") + 9);
        // The value is one reference, ending with its line, or an array, ending with its bracket.
        const QString list = QString::fromLatin1(contents.left(contents.indexOf(contents.trimmed().startsWith('[') ? ']' : '\n', 1)));
        for (const QRegularExpressionMatch &m : refs.globalMatch(list))
            content += streamData(m.captured(1).toInt()) + '\n';

        // ctm takes user space to the page, tm takes text to user space, and tlm remembers the
        // start of the line from which Td moves.
        QTransform ctm, tm, tlm;
        QList<QTransform> saved;
        const Font *font = nullptr;
        double size = 0;
        bool newRun = true;
        double lastX = 0;
        QList<double> numbers;
        QString name;
        QList<QByteArray> strings;
        const double mm = 25.4 / 72;
        auto show = [&](const QByteArray &bytes) {
            if (!font)
                return;
            const QTransform m = tm * ctm;
            const QPointF origin = m.map(QPointF(0, 0));
            // The determinant is the scale of an area, so its root is the scale of a length: size
            // 50 under a scale of 0.24 is 12 points. A mirrored matrix has a negative determinant,
            // hence the absolute value.
            const double points = size * std::sqrt(std::abs(m.determinant()));
            // PDF heights grow upwards from the bottom edge. On a page 842 points high, a baseline
            // at 770 lies 72 points, or 25.4 mm, below the top.
            const QPointF at(origin.x() * mm, (height - origin.y()) * mm);
            QString s;
            // Codes are two bytes, high byte first; one that the map lacks adds no text.
            for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
                s += font->Unicode.value((uchar(bytes.at(i)) << 8) | uchar(bytes.at(i + 1)));
            s.replace(u'\t', u' '); // the writer maps the blank's glyph to a tab
            // The writer may start a new text object in the middle of a word: a glyph that
            // follows the last one on its baseline, within an em, goes on with its run.
            Run *last = page.Runs.isEmpty() ? nullptr : &page.Runs.last();
            // The em limit applies only to the first string after BT. Within a text object, a
            // string further right on the same baseline joins the run whatever the gap.
            const bool goesOn = last && last->Font == font->Name && std::abs(last->Points - points) < 1e-3 &&
                                std::abs(last->Origin.y() - at.y()) < 1e-3 && at.x() > lastX &&
                                (!newRun || at.x() < lastX + points * mm);
            if (goesOn)
                last->Text += s;
            else
                page.Runs.append({s, font->Name, points, at});
            // This is where the string began, not where it ended, because glyph widths are not
            // read.
            lastX = at.x();
            newRun = false;
        };
        auto matrix = [&] {
            const qsizetype n = numbers.size();
            // Takes the last six operands; with fewer, the identity leaves the place unchanged.
            return n >= 6 ? QTransform(numbers[n - 6], numbers[n - 5], numbers[n - 4], numbers[n - 3],
                                       numbers[n - 2], numbers[n - 1])
                          : QTransform();
        };
        for (const Token &t : tokens(content)) {
            if (t.Kind == Token::Number)
                numbers.append(t.Value);
            else if (t.Kind == Token::Name)
                name = QString::fromLatin1(t.Text);
            else if (t.Kind == Token::String)
                strings.append(t.Text);
            if (t.Kind != Token::Operator)
                continue;
            const QByteArray &op = t.Text;
            if (op == "q") {
                saved.append(ctm);
            } else if (op == "Q") {
                if (!saved.isEmpty())
                    ctm = saved.takeLast();
            } else if (op == "cm") {
                // QTransform applies the left factor first, as PDF does, so the new matrix works
                // inside the one already in force.
                ctm = matrix() * ctm;
            } else if (op == "BT") {
                tm = tlm = QTransform();
                newRun = true;
            } else if (op == "Tm") {
                tm = tlm = matrix();
            } else if ((op == "Td" || op == "TD") && numbers.size() >= 2) {
                // The move starts from the beginning of the current line, not from the text last
                // shown, and is measured in that line's own scale.
                tlm = QTransform::fromTranslate(numbers[numbers.size() - 2], numbers.last()) * tlm;
                tm = tlm;
            } else if (op == "Tf" && !numbers.isEmpty()) {
                size = numbers.last();
                // The pointer stays good because fonts takes no more entries after the loop that
                // filled it. The contains() test also keeps operator[] from adding one. With an
                // unknown name, show() ignores the strings that follow.
                font = fonts.contains(name) ? &fonts[name] : nullptr;
            } else if (op == "Tj" || op == "TJ" || op == "'" || op == "\"") {
                for (const QByteArray &bytes : strings)
                    show(bytes);
            }
            // Operands come before their operator and serve it alone; left in place, strings would
            // be shown again by the next Tj.
            numbers.clear();
            strings.clear();
        }
        return page;
    }

    QByteArray m_pdf;
    // Byte offset of each object in use, by object number.
    QHash<int, qsizetype> m_offsets;
    QByteArray m_info;
    QList<Page> m_pages;
};
