// The clipboard: process-wide text, enough for copy and paste between the system's own controls.
#pragma once

#include "rtl/System.h"

class TClipboard : public TObject {
    TORVA_CLASS(TClipboard, TObject)
  public:
    String AsText() const;
    void SetAsText(const String& text);
    bool HasText() const;
    void Clear();
};

TClipboard* Clipboard();
