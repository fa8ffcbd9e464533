// Internal to platform/report: the pictures an Image item places.
#pragma once

#include <optional>

#include "rtl/System.h"

namespace report_internal {

// An uncompressed BMP as 8-bit RGB pixels, top row first; nullopt for anything else.
struct TRgbPicture {
    int Width = 0;
    int Height = 0;
    String Rgb;  // Width * Height * 3 bytes
};
std::optional<TRgbPicture> DecodeBmp(const String& bytes);

bool IsPng(const String& bytes);
bool IsJpeg(const String& bytes);

}  // namespace report_internal
