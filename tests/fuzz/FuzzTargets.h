#pragma once

// One fuzz target per reader or formatter: it takes any bytes, must neither crash nor loop, and
// stops the process (__builtin_trap) when a property of its answer does not hold. The same
// bodies serve the libFuzzer programs (NV_FUZZERS=ON) and the seeded run of the test suite.

#include <cstddef>
#include <cstdint>

namespace fuzz {

void Parameters(const uint8_t *data, size_t size);      // SepararParametros
void NumberPattern(const uint8_t *data, size_t size);   // FormatFloat: 10 bytes of value, then the pattern
void DatePattern(const uint8_t *data, size_t size);     // FormatDateTime: 8 bytes of value, then the pattern
void CommaText(const uint8_t *data, size_t size);       // TStringList::SetCommaText and CommaText
void XmlPacket(const uint8_t *data, size_t size);       // ParseXmlPacket, and back through WriteXmlPacket
void IniFile(const uint8_t *data, size_t size);         // TIniFile over a file of these bytes

} // namespace fuzz
