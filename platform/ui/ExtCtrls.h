// Panels, bevels, images and radio groups.
#pragma once

#include "ui/StdCtrls.h"

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TCustomPanel : public TCustomControl {
    TORVA_CLASS(TCustomPanel, TCustomControl)
  public:
    using TCustomControl::TCustomControl;
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut v) { bevelInner_ = v; }
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut v) { bevelOuter_ = v; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment v) { alignment_ = v; }

  private:
    TBevelCut bevelInner_ = bvNone;
    TBevelCut bevelOuter_ = bvRaised;
    TAlignment alignment_ = taCenter;
};

class TPanel : public TCustomPanel {
    TORVA_CLASS(TPanel, TCustomPanel)
  public:
    using TCustomPanel::TCustomPanel;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
    TORVA_CLASS(TBevel, TGraphicControl)
  public:
    using TGraphicControl::TGraphicControl;
    TBevelShape Shape() const { return shape_; }
    void SetShape(TBevelShape v) { shape_ = v; }
    TBevelStyle Style() const { return style_; }
    void SetStyle(TBevelStyle v) { style_ = v; }

  private:
    TBevelShape shape_ = bsBox;
    TBevelStyle style_ = bsLowered;
};

// An image: headless. A design-time picture is kept as the name of its file or resource (Picture);
// a picture loaded at run time from a stream or blob is decoded and held (Graphic).
class TImage : public TGraphicControl {
    TORVA_CLASS(TImage, TGraphicControl)
  public:
    using TGraphicControl::TGraphicControl;
    const String& Picture() const { return picture_; }
    void SetPicture(const String& v) {
        picture_ = v;
        Changed("Picture");
    }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool v) { stretch_ = v; }
    bool Center() const { return center_; }
    void SetCenter(bool v) { center_ = v; }
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v) { transparent_ = v; }
    // Stretched keeping the picture's proportions.
    bool Proportional() const { return proportional_; }
    void SetProportional(bool v) { proportional_ = v; }

    const TJPEGImage& Graphic() const { return graphic_; }
    // Decodes a JPEG's bytes into the control; raises EInvalidGraphic, keeping the picture shown,
    // when they are not a readable JPEG. A stretched image is decoded at the size it is shown at
    // (its bounds), not larger than that needs.
    void LoadGraphic(const String& bytes) {
        if (stretch_ && Width() > 0 && Height() > 0)
            graphic_.LoadFromBytes(bytes, Width(), Height());
        else
            graphic_.LoadFromBytes(bytes);
        Changed("Picture");
    }
    void ClearGraphic() {
        graphic_.Clear();
        Changed("Picture");
    }

  private:
    String picture_;
    TJPEGImage graphic_;
    bool proportional_ = false;
    bool stretch_ = false;
    bool center_ = false;
    bool transparent_ = false;
};
