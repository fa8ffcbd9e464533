// Colours and fonts of the form library. Colours are the original's numbers: 0x00BBGGRR for plain
// colours, 0xFF0000nn for the system colours (button face, window ...), clNone / clDefault apart.
#pragma once

#include <cstdint>
#include <functional>

#include "rtl/Classes.h"
#include "rtl/SysUtils.h"
#include "rtl/System.h"

using TColor = std::int32_t;

constexpr TColor SystemColor(int index) {
    return static_cast<TColor>(0xFF000000u | static_cast<unsigned>(index));
}

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);

enum TFontStyle : unsigned {
    fsBold = 1u << 0,
    fsItalic = 1u << 1,
    fsUnderline = 1u << 2,
    fsStrikeOut = 1u << 3
};

// A set of TFontStyle: Style.Contains(fsBold), TFontStyles(fsBold) | fsItalic.
struct TFontStyles {
    unsigned Bits = 0;
    constexpr TFontStyles() = default;
    constexpr TFontStyles(TFontStyle s) : Bits(s) {}  // NOLINT(google-explicit-constructor)
    constexpr bool Contains(TFontStyle s) const { return (Bits & s) != 0; }
    constexpr bool Empty() const { return Bits == 0; }
    void Include(TFontStyle s) { Bits |= s; }
    void Exclude(TFontStyle s) { Bits &= ~static_cast<unsigned>(s); }
    friend constexpr TFontStyles operator|(TFontStyles a, TFontStyles b) {
        TFontStyles r;
        r.Bits = a.Bits | b.Bits;
        return r;
    }
    friend constexpr bool operator==(TFontStyles a, TFontStyles b) { return a.Bits == b.Bits; }
};
constexpr TFontStyles operator|(TFontStyle a, TFontStyle b) {
    return TFontStyles(a) | TFontStyles(b);
}

// The font of a control. Changing it tells the owning control (OnChange), which reports the change.
class TFont : public TPersistent {
    TORVA_CLASS(TFont, TPersistent)
  public:
    TColor Color() const { return color_; }
    void SetColor(TColor v) {
        if (color_ != v) {
            color_ = v;
            Changed();
        }
    }
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles v) {
        if (!(style_ == v)) {
            style_ = v;
            Changed();
        }
    }
    const String& Name() const { return name_; }
    void SetName(const String& v) {
        if (name_ != v) {
            name_ = v;
            Changed();
        }
    }
    int Size() const { return size_; }
    void SetSize(int v) {
        if (size_ != v) {
            size_ = v;
            Changed();
        }
    }
    void Assign(const TPersistent* source) override {
        if (auto* other = dynamic_cast<const TFont*>(source)) {
            color_ = other->color_;
            style_ = other->style_;
            name_ = other->name_;
            size_ = other->size_;
            Changed();
            return;
        }
        TPersistent::Assign(source);
    }

    std::function<void(TFont*)> OnChange;

  private:
    void Changed() {
        if (OnChange) OnChange(this);
    }
    TColor color_ = clWindowText;
    TFontStyles style_;
    String name_ = "MS Sans Serif";
    int size_ = 8;
};

// Mouse cursors (Screen->Cursor, TControl::Cursor).
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crNo = -12;
constexpr TCursor crAppStart = -19;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crHandPoint = -21;

// ---- pictures -----------------------------------------------------------------------------------

class EInvalidGraphic : public Exception {
    TORVA_CLASS(EInvalidGraphic, Exception)
  public:
    using Exception::Exception;
};

// A device-independent bitmap as the original keeps it: the bytes of a ".bmp" file, checked when
// loaded. Nothing is drawn here; a renderer reads Bytes().
class TBitmap : public TPersistent {
    TORVA_CLASS(TBitmap, TPersistent)
  public:
    // Raises EInvalidGraphic ("Bitmap image is not valid") when the bytes are not a bitmap file.
    void LoadFromBytes(const String& bytes);
    void LoadFromFile(const String& fileName);
    const String& Bytes() const { return bytes_; }
    bool Empty() const { return bytes_.empty(); }
    int Width() const { return width_; }
    int Height() const { return height_; }

  private:
    String bytes_;
    int width_ = 0;
    int height_ = 0;
};

// A JPEG picture (baseline or progressive, greyscale or colour) decoded into pixels; the file's
// bytes are kept as loaded, so the picture is written back unchanged.
class TJPEGImage : public TPersistent {
    TORVA_CLASS(TJPEGImage, TPersistent)
  public:
    // Decodes the bytes; raises EInvalidGraphic ("JPEG image is not valid: " and the decoder's
    // reason) for anything it cannot read whole (not a JPEG, truncated, corrupt data), leaving the
    // picture as it was. With a box (both sides above 0) the picture is scaled down as it is
    // decoded (libjpeg's eighths) to the smallest size that still covers the box, so a large
    // picture shown small takes the memory of its shown size. A picture that would decode to more
    // than kMaxPixels pixels is refused ("image too large").
    void LoadFromBytes(const String& bytes, int boxWidth = 0, int boxHeight = 0);
    static constexpr long long kMaxPixels = 4096LL * 4096LL;
    void LoadFromFile(const String& fileName);
    void Clear();
    const String& Bytes() const { return bytes_; }
    bool Empty() const { return bytes_.empty(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The decoded size (after any scaling).
    // Width * Height * 3 bytes: red, green, blue of each pixel, top row first.
    const String& Pixels() const { return pixels_; }

  private:
    String bytes_;
    String pixels_;
    int width_ = 0;
    int height_ = 0;
};

// Whether the bytes start as a JPEG file does (the start-of-image marker).
bool IsJpegData(const String& bytes);
