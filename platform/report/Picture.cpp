#include "report/Picture.h"

#include <cstdint>
#include <cstdlib>

#include "report/Report.h"

namespace report_internal {

namespace {

std::uint32_t Le32(const String& b, size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t Le16(const String& b, size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

}  // namespace

bool IsPng(const String& bytes) {
    return bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0;
}

bool IsJpeg(const String& bytes) {
    return bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

std::optional<TRgbPicture> DecodeBmp(const String& b) {
    constexpr size_t FileHeader = 14;
    if (b.size() < FileHeader + 40 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
    const std::uint32_t offBits = Le32(b, 10);
    const std::uint32_t infoSize = Le32(b, FileHeader);
    if (infoSize < 40 || FileHeader + infoSize > b.size()) return std::nullopt;
    const auto width = static_cast<std::int32_t>(Le32(b, FileHeader + 4));
    const auto rawHeight = static_cast<std::int32_t>(Le32(b, FileHeader + 8));
    const unsigned bits = Le16(b, FileHeader + 14);
    const std::uint32_t compression = Le32(b, FileHeader + 16);
    std::uint32_t colours = Le32(b, FileHeader + 32);
    if (compression != 0 || (bits != 8 && bits != 24 && bits != 32)) return std::nullopt;
    if (width <= 0 || rawHeight == 0 || width > 16384 || std::abs(rawHeight) > 16384) return std::nullopt;
    const int height = std::abs(rawHeight);
    const bool bottomUp = rawHeight > 0;
    const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    if (offBits > b.size() || b.size() - offBits < stride * static_cast<size_t>(height)) return std::nullopt;
    const size_t palette = FileHeader + infoSize;
    if (bits == 8) {
        if (colours == 0) colours = 256;
        if (colours > 256 || palette + 4 * static_cast<size_t>(colours) > offBits) return std::nullopt;
    }
    TRgbPicture p;
    p.Width = width;
    p.Height = height;
    p.Rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    char* out = p.Rgb.data();
    for (int y = 0; y < height; ++y) {
        const size_t row = offBits + stride * static_cast<size_t>(bottomUp ? height - 1 - y : y);
        for (int x = 0; x < width; ++x) {
            size_t at;  // the pixel's blue, green, red
            if (bits == 8) {
                const auto index = static_cast<unsigned char>(b[row + static_cast<size_t>(x)]);
                if (index >= colours) return std::nullopt;
                at = palette + 4 * static_cast<size_t>(index);
            } else {
                at = row + static_cast<size_t>(x) * (bits / 8);
            }
            *out++ = b[at + 2];
            *out++ = b[at + 1];
            *out++ = b[at];
        }
    }
    return p;
}

}  // namespace report_internal

bool ReportPictureSupported(const String& bytes) {
    using namespace report_internal;
    return IsPng(bytes) || IsJpeg(bytes) || DecodeBmp(bytes).has_value();
}
