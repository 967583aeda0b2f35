#pragma once

#include "platform/rtl/RtlExport.h"

#include <QString>
#include <cstdint>

// String forms of the module's exported entries.
namespace rtl {

// Wide string: UTF-16 text, NUL-terminated, with its byte length stored in the four bytes
// just ahead of the first character. A null pointer is the empty string.
using WideString = char16_t *;
RTL_API WideString WideStringAlloc(const QString &text);
RTL_API WideString WideStringAllocLen(const char16_t *text, uint32_t length);
RTL_API void WideStringFree(WideString s);
RTL_API uint32_t WideStringLength(const char16_t *s); // in characters
RTL_API QString WideStringToQString(const char16_t *s);

// Counted string: the host run time's reference-counted UTF-16 string; the pointer is to the
// first character, with code page, element size, reference count and length ahead of it.
// A null pointer is the empty string.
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
