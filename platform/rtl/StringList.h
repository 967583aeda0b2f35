#pragma once

#include "platform/rtl/RtlExport.h"

#include <QString>
#include <QStringList>

namespace rtl {

// Ordered list of text lines.
class RTL_API TStringList
{
public:
    TStringList() = default;
    explicit TStringList(const QStringList &lines) : m_lines(lines) {}

    int Count() const { return int(m_lines.size()); }
    // Position outside 0..Count-1 raises EListError.
    const QString &Strings(int index) const;
    void SetStrings(int index, const QString &value);
    const QString &operator[](int index) const { return Strings(index); }
    int Add(const QString &s);
    void Insert(int index, const QString &s);
    void Delete(int index);
    void Clear() { m_lines.clear(); }
    int IndexOf(const QString &s) const; // ignores letter case (any letter), -1 when absent
    void Assign(const TStringList &other) { m_lines = other.m_lines; }
    void AddStrings(const TStringList &other) { m_lines += other.m_lines; }

    // Lines each followed by CR LF; setting splits at CR LF, LF or CR (a final line break
    // adds no empty line).
    QString Text() const;
    void SetText(const QString &text);
    // Items separated by commas or blanks; an item holding a comma, blank (any character up to
    // U+0020) or quote is written in double quotes (inner quotes doubled). A list of one empty
    // item is written "", other empty items as nothing between two commas. Reading: blanks
    // and commas separate, a quoted item may hold them, a comma with nothing before it or at
    // the very end gives an empty item, an unclosed quote takes the rest of the text.
    QString CommaText() const;
    void SetCommaText(const QString &text);

    const QStringList &Lines() const { return m_lines; }
    QStringList &Lines() { return m_lines; }

private:
    QStringList m_lines;
};

} // namespace rtl
