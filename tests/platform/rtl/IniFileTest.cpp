/*
 * Writes small INI files byte by byte into a temporary folder and checks what TIniFile reads back
 * from them. The cases cover trimming and quoting, repeated names, text encodings, files that are
 * absent or malformed, and paths whose letter case differs from the disk. A reader is always given
 * a default that differs from the stored value where the two could be confused, so the result
 * shows which one was used.
 */
#include "platform/rtl/IniFile.h"

#include "RtlTestUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rtl;
using namespace Qt::StringLiterals;

namespace {

// Each test gets a new fixture object and with it a folder of its own, which is removed when the
// fixture goes.
class IniFileTest : public ::testing::Test
{
protected:
    // The name may contain folders, which are created first because opening a file does not create
    // them. The bytes go out unchanged, and the QFile closes on return, so a reader sees the full
    // content. The open check is an EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(IniFileTest, SectionsKeysAndDefaults)
{
    // Blanks are trimmed around keys, values and section names, and quotes are removed but protect
    // the blanks inside them. Only the first equals sign splits a line, so Igual holds a=b. The
    // text mixes both kinds of line ending on purpose.
    const QString path = write(u"Textos.ini"_s,
        "orphan=1\r\n"
        "; comment\r\n"
        "[VERSION]\r\n"
        "MSSQL = 80 \r\n"
        "Texto=  con blancos  \r\n"
        "Vacio=\r\n"
        "Hex=0x1F\r\n"
        "Dolar=$10\r\n"
        "Letras=abc\r\n"
        "Citado=\"  entre comillas  \"\r\n"
        "Igual=a=b\r\n"
        "\r\n"
        "  [ FormatoFechaServidor ]  \n"
        "Formato=yyyy-mm-dd\n"
        "[Vacia]\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.FileName(), path);
    EXPECT_EQ(ini.ReadString(u"version"_s, u"mssql"_s, u"65"_s), u"80"_s);
    EXPECT_EQ(ini.ReadInteger(u"VERSION"_s, u"MSSQL"_s, 65), 80);
    EXPECT_EQ(ini.ReadString(u"VERSION"_s, u"Texto"_s, u""_s), u"con blancos"_s);
    // A key that is present but empty returns the empty text, not the default. ReadInteger
    // differs: empty text is not a number, so it gives the default.
    EXPECT_EQ(ini.ReadString(u"VERSION"_s, u"Vacio"_s, u"def"_s), u""_s);
    EXPECT_EQ(ini.ReadString(u"VERSION"_s, u"Citado"_s, u""_s), u"  entre comillas  "_s);
    EXPECT_EQ(ini.ReadString(u"VERSION"_s, u"Igual"_s, u""_s), u"a=b"_s);
    EXPECT_EQ(ini.ReadInteger(u"VERSION"_s, u"Hex"_s, 0), 31);
    EXPECT_EQ(ini.ReadInteger(u"VERSION"_s, u"Dolar"_s, 0), 16);
    EXPECT_EQ(ini.ReadInteger(u"VERSION"_s, u"Letras"_s, 65), 65);
    EXPECT_EQ(ini.ReadInteger(u"VERSION"_s, u"Vacio"_s, 65), 65);
    EXPECT_EQ(ini.ReadInteger(u"VERSION"_s, u"Falta"_s, 65), 65);
    // The stored 80 reads as true, so values other than 1 count as well.
    EXPECT_TRUE(ini.ReadBool(u"VERSION"_s, u"MSSQL"_s, false));
    EXPECT_EQ(ini.ReadString(u"formatofechaservidor"_s, u"FORMATO"_s, u""_s), u"yyyy-mm-dd"_s);
    EXPECT_EQ(ini.ReadString(u"NoHay"_s, u"Formato"_s, u"d"_s), u"d"_s);
    EXPECT_EQ(ini.ReadString(u""_s, u"orphan"_s, u"d"_s), u"d"_s); // before any section
    EXPECT_TRUE(ini.SectionExists(u"vacia"_s));
    EXPECT_TRUE(ini.SectionExists(u"FORMATOFECHASERVIDOR"_s));
    EXPECT_FALSE(ini.SectionExists(u"NoHay"_s));
}

TEST_F(IniFileTest, ARepeatedKeyKeepsItsFirstValueAcrossRepeatedSections)
{
    // The sections [A] and [a] act as one: X keeps the 1 from the first, and Y is still found in
    // the second. Section B keeps its own X.
    const QString path = write(u"repetido.ini"_s, "[A]\nX=1\n[b]\nX=2\n[a]\nx=3\nY=4\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString(u"A"_s, u"X"_s, QString()), u"1"_s);
    EXPECT_EQ(ini.ReadString(u"A"_s, u"Y"_s, QString()), u"4"_s);
    EXPECT_EQ(ini.ReadString(u"B"_s, u"x"_s, QString()), u"2"_s);
    // A line break in a name asked for matches nothing a file can hold.
    EXPECT_EQ(ini.ReadString(u"A\nX"_s, QString(), u"d"_s), u"d"_s);
}

TEST_F(IniFileTest, Encodings)
{
    const QString bom = write(u"bom.ini"_s, "\xEF\xBB\xBF[S]\r\nNombre=Año\xE2\x82\xAC\r\n");
    EXPECT_EQ(TIniFile(bom).ReadString(u"S"_s, u"Nombre"_s, u""_s), u"Año€"_s);
    EXPECT_TRUE(TIniFile(bom).SectionExists(u"S"_s)); // the mark is not part of the section line
    const QString utf8 = write(u"utf8.ini"_s, "[S]\nNombre=Año\n");
    EXPECT_EQ(TIniFile(utf8).ReadString(u"S"_s, u"Nombre"_s, u""_s), u"Año"_s);
    // These single bytes do not form valid UTF-8, so the reader has to take the file as
    // Windows-1252, where 80 is the euro sign and 93 an opening quote.
    const QString ansi = write(u"ansi.ini"_s, "[Configuraci\xF3n]\nNombre=A\xF1o \x80\x93\n");
    EXPECT_EQ(TIniFile(ansi).ReadString(u"Configuración"_s, u"Nombre"_s, u""_s), u"Año €“"_s);
    QByteArray utf16("\xFF\xFE");
    const QString text = u"[S]\r\nNombre=Ñu\r\n"_s;
    // size() counts 16-bit units, hence the factor of two. The units are in the machine's own
    // order, which agrees with the FF FE mark on a little-endian machine.
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    EXPECT_EQ(TIniFile(write(u"utf16.ini"_s, utf16)).ReadString(u"S"_s, u"Nombre"_s, u""_s), u"Ñu"_s);
}

TEST_F(IniFileTest, MissingOrOddFiles)
{
    // A file that does not exist, a folder and an empty name all behave as a file with no
    // sections: reads give the default and nothing is thrown.
    TIniFile missing(m_dir.filePath(u"no.ini"_s));
    EXPECT_EQ(missing.ReadString(u"VERSION"_s, u"MSSQL"_s, u"65"_s), u"65"_s);
    EXPECT_EQ(missing.ReadInteger(u"VERSION"_s, u"MSSQL"_s, 65), 65);
    EXPECT_FALSE(missing.SectionExists(u"VERSION"_s));
    TIniFile folder(m_dir.path());
    EXPECT_EQ(folder.ReadString(u"a"_s, u"b"_s, u"d"_s), u"d"_s);
    TIniFile empty(u""_s);
    EXPECT_EQ(empty.ReadString(u"a"_s, u"b"_s, u"d"_s), u"d"_s);
    static const char raw[] = "\0\0[S]\0x=1\n[T\nk=v\n=x\n";
    // The length is passed because the data begins with zero bytes, where a plain C string would
    // end. Subtracting one leaves out the terminator that the compiler adds.
    const QString binary = write(u"bin.ini"_s, QByteArray(raw, sizeof raw - 1));
    TIniFile odd(binary);
    EXPECT_EQ(odd.ReadString(u"T"_s, u"k"_s, u""_s), u"v"_s); // unclosed bracket still names the section
}

TEST_F(IniFileTest, NameInAnotherLetterCase)
{
    // Folders and file are created in mixed case, then asked for in lower case and again in upper
    // case with backslashes. On a case-sensitive file system neither spelling matches the disk
    // directly, so the reader has to search for the name.
    write(u"Norvia/Version/Textos.ini"_s, "[VERSION]\nMSSQL=80\n");
    TIniFile ini(m_dir.filePath(u"norvia/version/textos.ini"_s));
    EXPECT_EQ(ini.ReadInteger(u"VERSION"_s, u"MSSQL"_s, 65), 80);
    TIniFile backslashes(m_dir.path() + u"\\NORVIA\\VERSION\\TEXTOS.INI"_s);
    EXPECT_EQ(backslashes.ReadInteger(u"VERSION"_s, u"MSSQL"_s, 65), 80);
}
