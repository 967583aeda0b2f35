/*
 * Pins down the memory layout and lifetime rules of strings passed as bare UTF-16 pointers: one
 * kind with a byte length ahead of the text, one with a reference count, and plain terminated
 * text. Header fields are read straight from memory as well as through the functions, so a layout
 * change shows even when the functions still agree among themselves. For the first two kinds, the
 * empty string is a null pointer.
 */
#include "platform/rtl/BoundaryStrings.h"

#include "RtlTestUtil.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace rtl;
using namespace Qt::StringLiterals;

namespace {

// Reads a header field at a byte offset from the first character, negative for what lies ahead of
// it. Copying the bytes avoids alignment and aliasing trouble; T must be trivially copyable.
template <typename T>
T fieldAt(const char16_t *s, int byteOffset)
{
    T v;
    std::memcpy(&v, reinterpret_cast<const char *>(s) + byteOffset, sizeof v);
    return v;
}

} // namespace

TEST(BoundaryStrings, WideString)
{
    WideString s = WideStringAlloc(u"{D71612DF-E600} ñ"_s);
    ASSERT_NE(s, nullptr);
    // 15 characters in the braced part, a blank and ñ make 17, hence 34 bytes; the terminator is
    // not counted.
    EXPECT_EQ(WideStringLength(s), 17u);
    EXPECT_EQ(fieldAt<uint32_t>(s, -4), 34u); // byte length just ahead
    EXPECT_EQ(s[17], u'\0');
    EXPECT_EQ(WideStringToQString(s), u"{D71612DF-E600} ñ"_s);
    EXPECT_EQ(TextPointerToQString(s), u"{D71612DF-E600} ñ"_s);
    WideStringAssign(s, u"otro"_s);
    EXPECT_EQ(WideStringToQString(s), u"otro"_s);
    // Assigning an empty string leaves the pointer null, so nothing remains to be freed.
    WideStringAssign(s, QString());
    EXPECT_EQ(s, nullptr);

    EXPECT_EQ(WideStringAlloc(QString()), nullptr);
    EXPECT_EQ(WideStringLength(nullptr), 0u);
    EXPECT_EQ(WideStringToQString(nullptr), QString());
    WideStringFree(nullptr);

    const char16_t withNul[] = {u'a', 0, u'b'};
    WideString n = WideStringAllocLen(withNul, 3);
    EXPECT_EQ(WideStringToQString(n).size(), 3); // the stored length rules, not the NUL
    WideStringFree(n);
    // A null source with a length still yields a string of that length.
    WideString z = WideStringAllocLen(nullptr, 2);
    EXPECT_EQ(z[0], 0);
    EXPECT_EQ(WideStringLength(z), 2u);
    WideStringFree(z);
}

TEST(BoundaryStrings, CountedString)
{
    CountedString s = CountedStringNew(u"800"_s);
    ASSERT_NE(s, nullptr);
    // The header takes 12 bytes: code page, character size, reference count and length. This
    // length counts characters, 3 here, whereas the wide string stores bytes.
    EXPECT_EQ(fieldAt<uint16_t>(s, -12), kCountedStringCodePage);
    EXPECT_EQ(fieldAt<uint16_t>(s, -10), 2);
    EXPECT_EQ(fieldAt<int32_t>(s, -8), 1);
    EXPECT_EQ(fieldAt<int32_t>(s, -4), 3);
    EXPECT_EQ(s[3], u'\0');
    EXPECT_EQ(CountedStringLength(s), 3);
    EXPECT_EQ(CountedStringToQString(s), u"800"_s);
    CountedStringAddRef(s);
    EXPECT_EQ(CountedStringRefCount(s), 2);
    CountedStringRelease(s);
    EXPECT_EQ(CountedStringRefCount(s), 1);
    CountedStringRelease(s); // freed here

    EXPECT_EQ(CountedStringNew(QString()), nullptr);
    EXPECT_EQ(CountedStringLength(nullptr), 0);
    EXPECT_EQ(CountedStringRefCount(nullptr), 0);
    EXPECT_EQ(CountedStringToQString(nullptr), QString());
    CountedStringAddRef(nullptr);
    CountedStringRelease(nullptr);
}

TEST(BoundaryStrings, ConstantCountedStringIsNeverFreed)
{
    // A constant as the host lays it out: count -1.
    alignas(8) static unsigned char block[16 + 4 * 2] = {};
    // The 12 header bytes fill offsets 4 to 15, so the text starts at 16, followed by room for
    // three characters and the terminator.
    const int32_t count = -1, length = 3;
    const uint16_t page = 1200, size = 2;
    std::memcpy(block + 4, &page, 2);
    std::memcpy(block + 6, &size, 2);
    std::memcpy(block + 8, &count, 4);
    std::memcpy(block + 12, &length, 4);
    auto *s = reinterpret_cast<char16_t *>(block + 16);
    s[0] = u'6'; s[1] = u'0'; s[2] = u'0'; s[3] = 0;
    // One more release than references: an ordinary count would run down and free static memory,
    // but -1 stays as it is.
    CountedStringAddRef(s);
    CountedStringRelease(s);
    CountedStringRelease(s);
    EXPECT_EQ(CountedStringRefCount(s), -1);
    EXPECT_EQ(CountedStringToQString(s), u"600"_s);
}

TEST(BoundaryStrings, TextPointer)
{
    EXPECT_EQ(TextPointerToQString(nullptr), QString());
    EXPECT_EQ(TextPointerToQString(u"Copia escenarios"), u"Copia escenarios"_s);
    EXPECT_EQ(TextPointerToQString(u""), QString());
}
