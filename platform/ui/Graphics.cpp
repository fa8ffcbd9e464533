#include "ui/Graphics.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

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

[[noreturn]] void Invalido() {
    throw EInvalidGraphic("Bitmap image is not valid");
}

}  // namespace

void TBitmap::LoadFromBytes(const String& bytes) {
    // file header (14 bytes) + at least the core info header (12 bytes)
    constexpr size_t FileHeader = 14;
    if (bytes.size() < FileHeader + 12 || bytes[0] != 'B' || bytes[1] != 'M') Invalido();
    const std::uint32_t offBits = Le32(bytes, 10);
    const std::uint32_t infoSize = Le32(bytes, FileHeader);
    if (FileHeader + infoSize > bytes.size() || offBits > bytes.size() || offBits < FileHeader + infoSize)
        Invalido();
    long width = 0, height = 0;
    unsigned bitCount = 0;
    if (infoSize == 12) {  // OS/2 core header
        width = Le16(bytes, FileHeader + 4);
        height = Le16(bytes, FileHeader + 6);
        bitCount = Le16(bytes, FileHeader + 10);
    } else if (infoSize >= 40) {
        width = static_cast<std::int32_t>(Le32(bytes, FileHeader + 4));
        height = std::labs(static_cast<std::int32_t>(Le32(bytes, FileHeader + 8)));  // negative: top-down
        bitCount = Le16(bytes, FileHeader + 14);
    } else {
        Invalido();
    }
    switch (bitCount) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            Invalido();
    }
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) Invalido();
    bytes_ = bytes;
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
}

void TBitmap::LoadFromFile(const String& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw EInvalidGraphic("Cannot open file \"" + fileName + "\"");
    std::ostringstream data;
    data << in.rdbuf();
    LoadFromBytes(data.str());
}
