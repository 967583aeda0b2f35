/*
 * Converts between QString and the string forms that cross the module's boundary. Wide and counted
 * strings both point at their first character, with a prefix ahead of it that the routines reach
 * by stepping back 4 or 16 bytes, so a pointer of one form must not go to the other's routines. A
 * wide string has a single owner and is freed outright; a counted one is freed by the release that
 * drops its last reference.
 */
#include "platform/rtl/BoundaryStrings.h"

#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace rtl {

namespace {

// The order and sizes are fixed by the layout shared with the host: seen from the text, the
// reference count lies 8 bytes back and the length 4.
struct CountedHeader
{
    int32_t padding;
    uint16_t codePage;
    uint16_t elemSize;
    int32_t refCount;
    int32_t length;
};
static_assert(sizeof(CountedHeader) == 16);

CountedHeader *header(const char16_t *s)
{
    return reinterpret_cast<CountedHeader *>(const_cast<char *>(reinterpret_cast<const char *>(s)) - sizeof(CountedHeader));
}

[[noreturn]] void tooLong()
{
    throw Exception(QStringLiteral("El texto es demasiado largo para pasarlo al programa anfitrión"));
}

void *allocate(size_t bytes)
{
    void *p = std::malloc(bytes);
    if (!p)
        throw std::bad_alloc();
    return p;
}

} // namespace

WideString WideStringAllocLen(const char16_t *text, uint32_t length)
{
    if (length == 0)
        return nullptr;
    // The limit keeps the byte length, plus prefix and terminator, within 32 bits.
    if (length > (std::numeric_limits<uint32_t>::max() - 8) / 2)
        tooLong();
    const uint32_t byteLength = length * 2;
    // Three characters take 4 + 6 + 2 = 12 bytes, and the prefix holds 6: the terminator is not
    // counted.
    auto *block = static_cast<char *>(allocate(4 + size_t(byteLength) + 2));
    std::memcpy(block, &byteLength, 4);
    auto *s = reinterpret_cast<char16_t *>(block + 4);
    // Without source text the result is a zero-filled string of the requested length.
    if (text)
        std::memcpy(s, text, byteLength);
    else
        std::memset(s, 0, byteLength);
    s[length] = 0;
    return s;
}

WideString WideStringAlloc(const QString &text)
{
    // Checked before the size is narrowed to 32 bits, where it could wrap.
    if (text.size() > qsizetype((std::numeric_limits<uint32_t>::max() - 8) / 2))
        tooLong();
    return WideStringAllocLen(reinterpret_cast<const char16_t *>(text.utf16()), uint32_t(text.size()));
}

void WideStringFree(WideString s)
{
    if (s)
        std::free(reinterpret_cast<char *>(s) - 4);
}

void WideStringAssign(WideString &variable, const QString &text)
{
    // The copy is made first, so a failed allocation leaves the variable with its old string.
    WideString copy = WideStringAlloc(text);
    WideStringFree(variable);
    variable = copy;
}

uint32_t WideStringLength(const char16_t *s)
{
    if (!s)
        return 0;
    uint32_t byteLength;
    std::memcpy(&byteLength, reinterpret_cast<const char *>(s) - 4, 4);
    return byteLength / 2;
}

QString WideStringToQString(const char16_t *s)
{
    if (!s)
        return QString();
    // The length comes from the prefix, so embedded NUL characters survive.
    return QString(reinterpret_cast<const QChar *>(s), qsizetype(WideStringLength(s)));
}

CountedString CountedStringNew(const QString &text)
{
    if (text.isEmpty())
        return nullptr;
    if (text.size() > qsizetype(std::numeric_limits<int32_t>::max() / 2 - 16))
        tooLong();
    const size_t chars = size_t(text.size());
    auto *block = static_cast<char *>(allocate(sizeof(CountedHeader) + (chars + 1) * 2));
    auto *h = reinterpret_cast<CountedHeader *>(block);
    h->padding = 0;
    h->codePage = kCountedStringCodePage;
    h->elemSize = 2;
    h->refCount = 1;
    h->length = int32_t(chars);
    auto *s = reinterpret_cast<char16_t *>(block + sizeof(CountedHeader));
    std::memcpy(s, text.utf16(), chars * 2);
    s[chars] = 0;
    return s;
}

void CountedStringAddRef(CountedString s)
{
    if (!s)
        return;
    // Constants with a negative count are left alone. The caller must already hold a reference,
    // which keeps the count above zero between the test and the increment.
    std::atomic_ref<int32_t> count(header(s)->refCount);
    if (count.load() > 0)
        count.fetch_add(1);
}

void CountedStringRelease(CountedString s)
{
    if (!s)
        return;
    CountedHeader *h = header(s);
    std::atomic_ref<int32_t> count(h->refCount);
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    if (count.load() > 0 && count.fetch_sub(1) == 1)
        std::free(h);
}

int32_t CountedStringRefCount(const char16_t *s)
{
    return s ? std::atomic_ref<int32_t>(header(s)->refCount).load() : 0;
}

int32_t CountedStringLength(const char16_t *s)
{
    return s ? header(s)->length : 0;
}

QString CountedStringToQString(const char16_t *s)
{
    if (!s)
        return QString();
    return QString(reinterpret_cast<const QChar *>(s), qsizetype(std::max(header(s)->length, 0)));
}

QString TextPointerToQString(const char16_t *s)
{
    // Reads up to the first NUL, as this form carries no length.
    return s ? QString::fromUtf16(s) : QString();
}

} // namespace rtl
