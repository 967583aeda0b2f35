#pragma once

#include <QFile>
#include <QString>
#include <memory>

namespace support {

// A text file as the library's journals write it: named first, then opened for output
// (Rewrite truncates, Append keeps what is there), written line by line in Windows-1252 with
// CR LF line ends, and closed. Every failure raises rtl::EInOutError with the system's error
// number where there is one (103 for a file that is not open).
class TTextFile
{
public:
    TTextFile();
    ~TTextFile();
    TTextFile(const TTextFile &) = delete;
    TTextFile &operator=(const TTextFile &) = delete;

    void AssignFile(const QString &fileName);
    const QString &FileName() const { return m_fileName; }
    bool IsOpen() const;

    // Creates the file, or empties it when it exists.
    void Rewrite();
    // Opens the file at its end, creating it when it does not exist.
    void Append();
    // Writes text and a line end.
    void Writeln(const QString &text);
    // Closing a file that is not open raises.
    void CloseFile();

private:
    void open(bool truncate);
    QString m_fileName;
    std::unique_ptr<QFile> m_file;
};

} // namespace support
