/*
 * Text helpers, the Format routine, and file name and folder functions are checked here, mostly by
 * tables that give one input and the results expected from several functions. Letter case is
 * treated in two ways: UpperCase and LowerCase change only the ASCII letters, while SameText and
 * case-insensitive replacement also match accented ones. The name-splitting functions work on the
 * text alone, and only the last test touches the disk, inside a temporary folder.
 */
#include "platform/rtl/SysUtils.h"

#include "RtlTestUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rtl;
using namespace Qt::StringLiterals;

TEST(Text, TrimAndCase)
{
    // Trimming removes control characters such as 1 and 0x1F as well as blanks, but not the
    // no-break space, which lies above the ordinary space.
    const struct { QString in, trim, left, right; } cases[] = {
        {u"  a b \t\r\n"_s, u"a b"_s, u"a b \t\r\n"_s, u"  a b"_s},
        {QString(QChar(1)) + u"x"_s + QChar(0x1F), u"x"_s, u"x"_s + QChar(0x1F), QString(QChar(1)) + u"x"_s},
        {u"\u00A0x\u00A0"_s, u"\u00A0x\u00A0"_s, u"\u00A0x\u00A0"_s, u"\u00A0x\u00A0"_s}, // no-break space stays
        {u"   "_s, u""_s, u""_s, u""_s},
        {u""_s, u""_s, u""_s, u""_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Trim(c.in), c.trim);
        EXPECT_EQ(TrimLeft(c.in), c.left);
        EXPECT_EQ(TrimRight(c.in), c.right);
    }
    EXPECT_EQ(UpperCase(u"año Ñu zeta"_s), u"AñO ÑU ZETA"_s);
    EXPECT_EQ(LowerCase(u"ÁRBOL Ñ"_s), u"Árbol Ñ"_s);
    EXPECT_TRUE(SameText(u"Ñandú"_s, u"ñANDÚ"_s));
    // Case is ignored, so the third letters decide: c comes before d. By raw code the lowercase
    // text would come after the uppercase one.
    EXPECT_LT(CompareText(u"abc"_s, u"ABD"_s), 0);
    EXPECT_EQ(CompareText(u"abc"_s, u"ABC"_s), 0);
    EXPECT_GT(CompareText(u"abcd"_s, u"ABC"_s), 0);
    EXPECT_EQ(QuotedStr(u"O'Neil"_s), u"'O''Neil'"_s);
}

TEST(Text, StringReplace)
{
    // The search goes on after the matched text and does not look at what it has produced: in
    // "aaa" the first two letters become "a", the last one is kept, and the result is "aa". Flags
    // of 0 replace the first match only, with exact case. An empty search text leaves the string
    // unchanged.
    const struct { QString s, from, to; int flags; QString expected; } cases[] = {
        {u"Error [ODBC][odbc] en dbo.TABLA"_s, u"[ODBC]"_s, u""_s, rfReplaceAll | rfIgnoreCase, u"Error  en dbo.TABLA"_s},
        {u"Error [ODBC][odbc]"_s, u"[ODBC]"_s, u""_s, rfReplaceAll, u"Error [odbc]"_s},
        {u"a-b-c"_s, u"-"_s, u"+"_s, 0, u"a+b-c"_s},
        {u"a-b-c"_s, u"-"_s, u"+"_s, rfReplaceAll, u"a+b+c"_s},
        {u"aaa"_s, u"aa"_s, u"a"_s, rfReplaceAll, u"aa"_s},
        {u"[Ph[Phys]ys]"_s, u"[Phys]"_s, u""_s, rfReplaceAll | rfIgnoreCase, u"[Phys]"_s}, // no second look
        {u"abc"_s, u""_s, u"x"_s, rfReplaceAll, u"abc"_s},
        {u"abc"_s, u"B"_s, u"x"_s, rfReplaceAll, u"abc"_s},
        {u"ÁRBOL árbol"_s, u"árbol"_s, u"x"_s, rfReplaceAll | rfIgnoreCase, u"x x"_s},
        {u"host.EXE.exe"_s, u".exe"_s, u""_s, rfReplaceAll | rfIgnoreCase, u"host"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StringReplace(c.s, c.from, c.to, c.flags), c.expected) << c.s.toStdString();
}

TEST(Text, Format)
{
    // For integers the precision is a minimum number of digits, so -7 becomes -007; for text it is
    // a maximum length. An explicit index also moves the position for what follows: after %0:s the
    // plain %s takes argument 1, giving "b a b". A star takes the width or precision from the
    // arguments, ahead of the value.
    const struct { QString format; std::vector<Variant> args; QString expected; } cases[] = {
        {u"%s%s_%s%s"_s, {u"C:\\tmp\\"_s, u"informe"_s, Format(u"%.3d"_s, {1}), u".txt"_s}, u"C:\\tmp\\informe_001.txt"_s},
        {u"%.3d"_s, {1000}, u"1000"_s},
        {u"%.3d"_s, {-7}, u"-007"_s},
        {u"%d%%"_s, {5}, u"5%"_s},
        {u"%5d|"_s, {5}, u"    5|"_s},
        {u"%-5d|"_s, {5}, u"5    |"_s},
        {u"%d"_s, {(long long)-9000000000LL}, u"-9000000000"_s},
        {u"%x"_s, {255}, u"FF"_s},
        {u"%x"_s, {-1}, u"FFFFFFFF"_s},
        {u"%u"_s, {-1}, u"4294967295"_s},
        {u"%s|"_s, {Variant::Null()}, u"|"_s},
        {u"%s"_s, {12.5}, u"12.5"_s},
        {u"%.2s"_s, {u"abc"_s}, u"ab"_s},
        {u"%1:s %0:s %s"_s, {u"a"_s, u"b"_s}, u"b a b"_s},
        {u"%*d"_s, {3, 5}, u"  5"_s},
        {u"%.*d"_s, {3, 5}, u"005"_s},
        {u"%.2f"_s, {3.14159}, u"3.14"_s},
        {u"%f"_s, {2.5}, u"2.50"_s},
        {u"%n"_s, {1234567.891}, u"1,234,567.89"_s},
        {u"%e"_s, {1234.5}, u"1.23450000000000E+003"_s},
        {u"%g"_s, {0.5}, u"0.5"_s},
        {u"sin nada"_s, {}, u"sin nada"_s},
    };
    for (const auto &c : cases) {
        // Format takes an initializer list; rebuild one from the table's arguments.
        QString got;
        // The default branch reads four arguments, so a table row may have none, one, two or four;
        // a row with three would read past the end of its vector.
        switch (c.args.size()) {
        case 0: got = Format(c.format, {}); break;
        case 1: got = Format(c.format, {c.args[0]}); break;
        case 2: got = Format(c.format, {c.args[0], c.args[1]}); break;
        default: got = Format(c.format, {c.args[0], c.args[1], c.args[2], c.args[3]}); break;
        }
        EXPECT_EQ(got, c.expected) << c.format.toStdString();
    }
    // The argument type must suit the letter: %d takes neither text nor a fractional number, and
    // %f refuses text even when it looks numeric. Missing arguments, a lone percent sign, an
    // unknown letter and an array fail in the same way.
    EXPECT_THROW(Format(u"%d"_s, {u"x"_s}), EConvertError);
    EXPECT_THROW(Format(u"%d"_s, {2.5}), EConvertError);
    EXPECT_THROW(Format(u"%d"_s, {}), EConvertError);
    EXPECT_THROW(Format(u"%d %d"_s, {1}), EConvertError);
    EXPECT_THROW(Format(u"abc%"_s, {1}), EConvertError);
    EXPECT_THROW(Format(u"%q"_s, {1}), EConvertError);
    EXPECT_THROW(Format(u"%f"_s, {u"1.5"_s}), EConvertError);
    EXPECT_THROW(Format(u"%s"_s, {Variant::Array({1, 2})}), EConvertError);
    try {
        Format(u"%d"_s, {u"x"_s});
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), u"El formato '%d' no es válido o no corresponde a sus argumentos"_s);
    }
}

TEST(FileNames, Splitting)
{
    // Both slash and backslash end a folder. A dot counts as the start of an extension only after
    // the last separator, so "dir.x/file" has none, while ".bashrc" is all extension and changes
    // to ".ini". The folder of "/file" stays "/", because removing its slash would leave nothing.
    const struct { QString name, path, dir, file, ext, changed; } cases[] = {
        {u"C:\\tmp\\informe.txt"_s, u"C:\\tmp\\"_s, u"C:\\tmp"_s, u"informe.txt"_s, u".txt"_s, u"C:\\tmp\\informe.ini"_s},
        {u"/a/b/c.txt"_s, u"/a/b/"_s, u"/a/b"_s, u"c.txt"_s, u".txt"_s, u"/a/b/c.ini"_s},
        {u"a.b.txt"_s, u""_s, u""_s, u"a.b.txt"_s, u".txt"_s, u"a.b.ini"_s},
        {u"informe"_s, u""_s, u""_s, u"informe"_s, u""_s, u"informe.ini"_s},
        {u"dir.x/file"_s, u"dir.x/"_s, u"dir.x"_s, u"file"_s, u""_s, u"dir.x/file.ini"_s},
        {u"/etc/.bashrc"_s, u"/etc/"_s, u"/etc"_s, u".bashrc"_s, u".bashrc"_s, u"/etc/.ini"_s},
        {u"/file"_s, u"/"_s, u"/"_s, u"file"_s, u""_s, u"/file.ini"_s},
        {u"dir/"_s, u"dir/"_s, u"dir"_s, u""_s, u""_s, u"dir/.ini"_s},
        {u""_s, u""_s, u""_s, u""_s, u""_s, u".ini"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name.toStdString();
        EXPECT_EQ(ExtractFileDir(c.name), c.dir) << c.name.toStdString();
        EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name.toStdString();
        EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name.toStdString();
        EXPECT_EQ(ChangeFileExt(c.name, u".ini"_s), c.changed) << c.name.toStdString();
    }
    EXPECT_EQ(ChangeFileExt(u"x.txt"_s, u""_s), u"x"_s);
    EXPECT_EQ(IncludeTrailingPathDelimiter(u"/tmp"_s), u"/tmp/"_s);
    EXPECT_EQ(IncludeTrailingPathDelimiter(u"/tmp/"_s), u"/tmp/"_s);
    EXPECT_EQ(IncludeTrailingPathDelimiter(u"C:\\tmp\\"_s), u"C:\\tmp\\"_s);
    // Empty text stays empty; adding a slash would turn it into the root folder.
    EXPECT_EQ(IncludeTrailingPathDelimiter(u""_s), u""_s);
    EXPECT_EQ(ExcludeTrailingPathDelimiter(u"/tmp/"_s), u"/tmp"_s);
    // The root keeps its slash for the same reason: without it the path would be empty.
    EXPECT_EQ(ExcludeTrailingPathDelimiter(u"/"_s), u"/"_s);
}

TEST(FileNames, FilesAndFolders)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString deep = tmp.filePath(u"a/b/c"_s);
    EXPECT_FALSE(DirectoryExists(deep));
    // Creates the missing parents as well, and a second call on an existing folder still reports
    // success.
    EXPECT_TRUE(ForceDirectories(deep));
    EXPECT_TRUE(DirectoryExists(deep));
    EXPECT_TRUE(ForceDirectories(deep)); // already there
    EXPECT_FALSE(ForceDirectories(u""_s));
    const QString file = deep + u"/f.txt"_s;
    EXPECT_FALSE(FileExists(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is empty, and existence alone is what the next checks need.
    f.close();
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(deep)); // a folder is not a file
    EXPECT_FALSE(FileExists(u""_s));
    // A regular file stands where a parent folder is needed, so creation must report failure.
    EXPECT_FALSE(ForceDirectories(file + u"/sub"_s)); // below a file
}
