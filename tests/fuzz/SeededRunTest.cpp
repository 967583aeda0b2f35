// The fuzz targets on seeded inputs made of each reader's own fragments, so that a short run
// reaches deep: a bounded stand-in for the libFuzzer programs. NV_FUZZ_ITERATIONS raises the
// count for a longer run by hand.

#include "FuzzTargets.h"

#include <QByteArray>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

int iterations()
{
    const char *env = std::getenv("NV_FUZZ_ITERATIONS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 1000;
}

using Body = void (*)(const uint8_t *, size_t);

// Inputs of up to `fragments` fragments drawn from `alphabet`, with now and then a random byte.
void run(Body body, uint32_t seed, const std::vector<QByteArray> &alphabet, int fragments)
{
    std::mt19937 gen(seed);
    for (int i = 0, n = iterations(); i < n; ++i) {
        QByteArray input;
        const int count = int(gen() % uint32_t(fragments + 1));
        for (int k = 0; k < count; ++k) {
            if (gen() % 16 == 0)
                input += char(gen() % 256);
            else
                input += alphabet[gen() % alphabet.size()];
        }
        body(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
    }
}

} // namespace

TEST(SeededFuzz, Parameters)
{
    run(&fuzz::Parameters, 1, {" ", "  ", "\"", "\t", "AND", "and", "And", "A", "=", "1", "x", "ñ", "\r\n"}, 40);
}

TEST(SeededFuzz, NumberPattern)
{
    run(&fuzz::NumberPattern, 2, {"0", "#", ".", ",", ";", "E+", "e-", "\"", "'", "x", "%", "\x7f\xff", "\x01"}, 30);
}

TEST(SeededFuzz, DatePattern)
{
    run(&fuzz::DatePattern, 3, {"d", "m", "y", "h", "n", "s", "z", "t", "c", "am/pm", "a/p", "/", ":", "\"", "'",
                                "ddddd", "\x40\x40"}, 30);
}

TEST(SeededFuzz, CommaText)
{
    run(&fuzz::CommaText, 4, {"a", "b", " ", ",", "\"", "\"\"", "\t", "\r\n", "ñ", QByteArray(1, '\0')}, 30);
}

TEST(SeededFuzz, XmlPacket)
{
    run(&fuzz::XmlPacket, 5,
        {"<DATAPACKET Version=\"2.0\">", "<METADATA><FIELDS>", "</FIELDS></METADATA>", "<ROWDATA>", "</ROWDATA>",
         "</DATAPACKET>", "<FIELD attrname=\"A\" fieldtype=\"", "<FIELD attrname=\"B\" fieldtype=\"", "i4", "i2",
         "ui1", "i8", "r8", "r4", "string", "string.uni", "bin.hex", "date", "dateTime", "boolean", "\" WIDTH=\"",
         "3", "\" SUBTYPE=\"", "Text", "FixedChar", "Binary", "\"/>", "<ROW A=\"", "\" B=\"", "99999999999", "-1",
         "1e400", "20240131", "T10:11:12", "TRUE", "abcd", "QUJD", "&amp;", "&#13;"},
        24);
}

TEST(SeededFuzz, IniFile)
{
    run(&fuzz::IniFile, 6, {"[", "]", "VERSION", "MSSQL", "a", "b", "=", " ", ";", "\r\n", "\n", "\"", "'", "65",
                            "0x1F", "$", "\xEF\xBB\xBF", "\xFF\xFE", "\xE9"}, 40);
}
