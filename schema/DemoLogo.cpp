/*
 * Builds an uncompressed BMP in memory: a 54-byte header written field by field, low byte first,
 * then pixels computed from their coordinates. Header fields that are not written keep the zeros
 * of the initial fill.
 */
#include "schema/DemoLogo.h"

#include <cstdlib>

namespace schema::demo {

QByteArray MakeLogo(int red, int green, int blue)
{
    const int width = 120;
    const int height = 60;
    // BMP rows are padded to a multiple of 4 bytes; 120 * 3 = 360 already is one, so the file
    // takes 54 + 360 * 60 = 21654 bytes.
    const int stride = (width * 3 + 3) & ~3;
    const int imageSize = stride * height;
    QByteArray bmp(54 + imageSize, '\0');
    auto put16 = [&bmp](int at, int v) {
        bmp[at] = char(v & 0xFF);
        bmp[at + 1] = char((v >> 8) & 0xFF);
    };
    auto put32 = [&bmp](int at, int v) {
        for (int k = 0; k < 4; ++k)
            bmp[at + k] = char((v >> (8 * k)) & 0xFF);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, bmp.size());
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);  // positive: rows stored bottom-up
    put16(26, 1);
    put16(28, 24);
    put32(34, imageSize);
    put32(38, 2835);
    put32(42, 2835);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int r = red, g = green, b = blue;
            // y counts from the bottom, so the band is the lowest 12 rows.
            const bool band = y < height / 5;
            const bool diamond = std::abs(x - width / 2) + std::abs(y - height / 2 - 4) < 18;
            const bool border = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            if (band || border) {
                r /= 2, g /= 2, b /= 2;
            } else if (diamond) {
                r = 250, g = 245, b = 230;
            }
            const int at = 54 + y * stride + x * 3;
            // BMP stores blue first.
            bmp[at] = char(b);
            bmp[at + 1] = char(g);
            bmp[at + 2] = char(r);
        }
    }
    return bmp;
}

}  // namespace schema::demo
