/*
 * Decodes a BMP by checking its two headers and then copying each stored row into a 32-bit image.
 * The header fields are read only once the size check shows that both headers are there, and the
 * pixel loop runs only once the offset and the row sizes are shown to lie inside the file, so
 * neither step checks bounds itself.
 */
#include "ui/true_colour_bmp.h"

#include <cstdint>

namespace {

constexpr qsizetype kFileHeaderSize = 14;
constexpr qsizetype kInfoHeaderSize = 40;
constexpr int kLargestSide = 8192;

// Builds the value from the highest byte down; the cast keeps a byte above 0x7F from being
// sign-extended. The caller makes sure that at + width lies within bytes.
std::uint32_t Little(QByteArrayView bytes, qsizetype at, int width)
{
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

}  // namespace

QImage ReadTrueColourBmp(QByteArrayView file)
{
    if (file.size() < kFileHeaderSize + kInfoHeaderSize || file[0] != 'B' || file[1] != 'M')
        return {};
    const std::uint32_t pixelsAt = Little(file, 10, 4);
    const std::uint32_t infoSize = Little(file, 14, 4);
    const auto width = static_cast<std::int32_t>(Little(file, 18, 4));
    const auto height = static_cast<std::int32_t>(Little(file, 22, 4));
    const std::uint32_t planes = Little(file, 26, 2);
    const std::uint32_t bitsPerPixel = Little(file, 28, 2);
    const std::uint32_t compression = Little(file, 30, 4);
    if (infoSize < kInfoHeaderSize || planes != 1 || bitsPerPixel != 24 || compression != 0)
        return {};
    // A negative height stores the rows top first; the usual form stores the bottom row first.
    const bool bottomUp = height > 0;
    // Widened before negating, since the negative of the smallest 32-bit value does not fit in 32
    // bits.
    const std::int64_t rowCount = bottomUp ? height : -static_cast<std::int64_t>(height);
    if (width <= 0 || width > kLargestSide || rowCount == 0 || rowCount > kLargestSide)
        return {};
    const int rows = static_cast<int>(rowCount);
    // Rows are padded to a multiple of four bytes: width 5 gives 15 + 3 = 18, rounded down to 16.
    const qsizetype stride = (static_cast<qsizetype>(width) * 3 + 3) & ~qsizetype{3};
    if (qsizetype{pixelsAt} < kFileHeaderSize + qsizetype{infoSize} || qsizetype{pixelsAt} + stride * rows > file.size())
        return {};

    QImage image(width, rows, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(file.data()) + pixelsAt;
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* in = pixels + stride * (bottomUp ? rows - 1 - y : y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, in += 3)
            out[x] = qRgb(in[2], in[1], in[0]);  // stored blue, green, red
    }
    return image;
}
