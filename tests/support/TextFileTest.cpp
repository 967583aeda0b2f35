/*
 * Writes through support::TTextFile and reads the result back as raw bytes with QFile, so encoding
 * and line endings are compared exactly.
 */
#include "support/TextFile.h"

#include "platform/rtl/Exceptions.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A failed open and an empty file both give an empty array.
QByteArray contents(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(TextFileTest, WritesLinesInWindows1252WithCrLf)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(u"banderas.txt"_s);
    support::TTextFile file;
    file.AssignFile(name);
    file.Rewrite();
    EXPECT_TRUE(file.IsOpen());
    file.Writeln(u"Año 1"_s);
    file.CloseFile();
    EXPECT_FALSE(file.IsOpen());
    // ñ (U+00F1) must become the single byte F1; the hex escape ends at "o", which is no hex
    // digit.
    EXPECT_EQ(contents(name), QByteArray("A\xF1o 1\r\n"));

    file.Append();
    // Even a null string must add its CR LF.
    file.Writeln(QString());
    file.CloseFile();
    EXPECT_EQ(contents(name), QByteArray("A\xF1o 1\r\n\r\n"));

    file.Rewrite();
    file.Writeln(u"nuevo"_s);
    file.CloseFile();
    EXPECT_EQ(contents(name), QByteArray("nuevo\r\n"));
}

TEST(TextFileTest, RefusesWritingOrClosingAFileThatIsNotOpen)
{
    support::TTextFile file;
    try {
        file.Writeln(u"x"_s);
        FAIL() << "no error";
    } catch (const rtl::EInOutError &e) {
        EXPECT_EQ(e.Code(), 103);
    }
    EXPECT_THROW(file.CloseFile(), rtl::EInOutError);

    QTemporaryDir dir;
    // The parent directories are never created, so Rewrite cannot create the file.
    file.AssignFile(dir.filePath(u"no/existe/x.txt"_s));
    EXPECT_THROW(file.Rewrite(), rtl::EInOutError);
    EXPECT_FALSE(file.IsOpen());
}

} // namespace
