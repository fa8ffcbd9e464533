#include "rtl/Clipbrd.h"

namespace {
// The UI thread's, as the forms that use it: no lock.
String clipText;
bool clipHasText = false;
}  // namespace

String TClipboard::AsText() const {
    return clipText;
}

void TClipboard::SetAsText(const String& text) {
    clipText = text;
    clipHasText = true;
}

bool TClipboard::HasText() const {
    return clipHasText;
}

void TClipboard::Clear() {
    clipText.clear();
    clipHasText = false;
}

TClipboard* Clipboard() {
    static TClipboard clipboard;
    return &clipboard;
}
