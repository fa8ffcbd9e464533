// The clipboard, headless: text kept in the process (tests read and set it).
#pragma once

#include "rtl/System.h"

class TClipboard : public TObject {
    TORVA_CLASS(TClipboard, TObject)
public:
    String AsText() const { return text_; }
    void SetAsText(const String& text) { text_ = text; hasText_ = true; }
    bool HasText() const { return hasText_; }
    void Clear() { text_.clear(); hasText_ = false; }

private:
    String text_;
    bool hasText_ = false;
};

// The process's clipboard, as the original's Clipboard() function.
TClipboard* Clipboard();
