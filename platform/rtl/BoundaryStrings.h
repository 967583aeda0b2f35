#pragma once

#include "platform/rtl/RtlExport.h"

#include <QString>
#include <cstdint>

// String forms of the module's exported entries.
namespace rtl {

// Wide string: UTF-16 text, NUL-terminated, with its byte length stored in the four bytes
// just ahead of the first character. A null pointer is the empty string. Allocated and freed
// only by these routines (one allocator for the host and the module); the empty text is
// allocated as null.
using WideString = char16_t *;
RTL_API WideString WideStringAlloc(const QString &text);
RTL_API WideString WideStringAllocLen(const char16_t *text, uint32_t length);
RTL_API void WideStringFree(WideString s);
// Frees what the variable holds and stores a new copy of the text (null for the empty text).
RTL_API void WideStringAssign(WideString &variable, const QString &text);
RTL_API uint32_t WideStringLength(const char16_t *s); // in characters
RTL_API QString WideStringToQString(const char16_t *s);

// Counted string: the host run time's reference-counted UTF-16 string; the pointer is to the
// first character, with code page, element size, reference count and length ahead of it.
// A null pointer is the empty string.
// Layout of the 16 bytes ahead of the first character: 4 bytes of padding, code page (16
// bits, 1200 for UTF-16), element size (16 bits, 2), reference count (32 bits), length in
// characters (32 bits); the text is NUL-terminated. A negative count marks a constant that
// is never freed. Counting is atomic.
constexpr uint16_t kCountedStringCodePage = 1200;
using CountedString = char16_t *;
RTL_API CountedString CountedStringNew(const QString &text); // reference count 1
RTL_API void CountedStringAddRef(CountedString s);
RTL_API void CountedStringRelease(CountedString s);          // frees at 0
RTL_API int32_t CountedStringRefCount(const char16_t *s);
RTL_API int32_t CountedStringLength(const char16_t *s);
RTL_API QString CountedStringToQString(const char16_t *s);

// NUL-terminated UTF-16 text; null is the empty string.
RTL_API QString TextPointerToQString(const char16_t *s);

} // namespace rtl
