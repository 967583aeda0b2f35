/*
 * A TStringList is filled, written out as comma text or lines, and compared with the expected
 * items through Lines(). Comma text is checked in both directions, since the form written is
 * strict while the form read is lenient. The last test follows one list through insertions,
 * replacements and deletions, so its expected positions depend on the calls above them.
 */
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"

#include "RtlTestUtil.h"

#include <gtest/gtest.h>

using namespace rtl;
using namespace Qt::StringLiterals;

TEST(StringList, CommaTextWritten)
{
    // A lone empty item is written as a pair of quotes, because empty text already means an empty
    // list. Two empty items need only the comma between them. Blanks, tabs, commas and quotes
    // force quoting, with inner quotes doubled.
    const struct { QStringList items; QString text; } cases[] = {
        {{}, u""_s},
        {{u""_s}, u"\"\""_s},
        {{u"a"_s, u"b"_s}, u"a,b"_s},
        {{u"a b"_s, u"c"_s}, u"\"a b\",c"_s},
        {{u"a,b"_s}, u"\"a,b\""_s},
        {{u"say \"hi\""_s}, u"\"say \"\"hi\"\"\""_s},
        {{u"a\"b"_s}, u"\"a\"\"b\""_s},
        {{u"a"_s, u""_s, u"b"_s}, u"a,,b"_s},
        {{u""_s, u""_s}, u","_s},
        {{u"tab\there"_s}, u"\"tab\there\""_s},
        {{u"año"_s, u"x=1"_s}, u"año,x=1"_s},
    };
    for (const auto &c : cases) {
        TStringList l(c.items);
        EXPECT_EQ(l.CommaText(), c.text) << c.text.toStdString();
        TStringList back;
        back.SetCommaText(c.text);
        EXPECT_EQ(back.Lines(), c.items) << c.text.toStdString();
    }
}

TEST(StringList, CommaTextRead)
{
    // A comma at the very end adds an empty item, but a comma followed by a blank at the end does
    // not. A closing quote ends its item even without a separator, so "ab"cd gives ab and cd.
    const struct { QString text; QStringList items; } cases[] = {
        {u"a,b c"_s, {u"a"_s, u"b"_s, u"c"_s}},
        {u"  a ,  b  "_s, {u"a"_s, u"b"_s}},
        {u"a, ,b"_s, {u"a"_s, u""_s, u"b"_s}},
        {u"a,"_s, {u"a"_s, u""_s}},
        {u",a"_s, {u""_s, u"a"_s}},
        {u"a, "_s, {u"a"_s}},
        {u"\"a b\" , c"_s, {u"a b"_s, u"c"_s}},
        {u"\"abc"_s, {u"abc"_s}},              // unclosed quote: the rest of the text
        {u"\"ab\"cd"_s, {u"ab"_s, u"cd"_s}},
        {u"\"\",\"\""_s, {u""_s, u""_s}},
        {u"\t\r\n"_s, {}},
        {u"a\tb"_s, {u"a"_s, u"b"_s}},
    };
    for (const auto &c : cases) {
        TStringList l;
        // The item added first must be gone afterwards, which shows that SetCommaText replaces the
        // content.
        l.Add(u"old"_s);
        l.SetCommaText(c.text);
        EXPECT_EQ(l.Lines(), c.items) << c.text.toStdString();
    }
}

TEST(StringList, Text)
{
    TStringList l({u"a"_s, u"b"_s});
    EXPECT_EQ(l.Text(), u"a\r\nb\r\n"_s);
    // The three kinds of line end are accepted and a final one adds no empty line. "\n\r" is two
    // separate breaks and gives two empty lines, unlike "\r\n".
    const struct { QString text; QStringList lines; } cases[] = {
        {u"a\r\nb\nc\rd"_s, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}},
        {u"a\r\n"_s, {u"a"_s}},
        {u"\r\n"_s, {u""_s}},
        {u"\n\r"_s, {u""_s, u""_s}},
        {u"a\r\n\r\nb"_s, {u"a"_s, u""_s, u"b"_s}},
        {u""_s, {}},
    };
    for (const auto &c : cases) {
        l.SetText(c.text);
        EXPECT_EQ(l.Lines(), c.lines);
    }
}

TEST(StringList, PositionsAndSearch)
{
    TStringList l;
    EXPECT_EQ(l.Add(u"Uno"_s), 0);
    EXPECT_EQ(l.Add(u"Dos"_s), 1);
    l.Insert(0, u"Cero"_s);
    // Inserting at the position equal to the count is allowed and appends.
    l.Insert(3, u"Tres"_s);
    EXPECT_EQ(l.Count(), 4);
    EXPECT_EQ(l[3], u"Tres"_s);
    EXPECT_EQ(l.IndexOf(u"dos"_s), 2);
    EXPECT_EQ(l.IndexOf(u"cuatro"_s), -1);
    l.SetStrings(0, u"0"_s);
    l.Delete(1);
    EXPECT_EQ(l.Lines(), (QStringList{u"0"_s, u"Dos"_s, u"Tres"_s}));
    // The list now has three items, so 3 is already out of range for reading, replacing and
    // deleting.
    EXPECT_THROW(l.Strings(-1), EListError);
    EXPECT_THROW(l.Strings(3), EListError);
    EXPECT_THROW(l.SetStrings(3, u"x"_s), EListError);
    EXPECT_THROW(l.Insert(5, u"x"_s), EListError);
    EXPECT_THROW(l.Delete(3), EListError);
    try {
        l.Strings(7);
    } catch (const EListError &e) {
        EXPECT_EQ(e.Message(), u"Índice de lista fuera de los límites (7)"_s);
    }
    TStringList other;
    other.Assign(l);
    // Assign copies the three items and AddStrings appends them again, which makes six.
    other.AddStrings(l);
    EXPECT_EQ(other.Count(), 6);
    other.Clear();
    EXPECT_EQ(other.Count(), 0);
}
