#include "rtl/Clipbrd.h"

#include <mutex>

namespace {
std::mutex clipMutex;
String clipText;
bool clipHasText = false;
}  // namespace

String TClipboard::AsText() const {
    std::lock_guard lock(clipMutex);
    return clipText;
}

void TClipboard::SetAsText(const String& text) {
    std::lock_guard lock(clipMutex);
    clipText = text;
    clipHasText = true;
}

bool TClipboard::HasText() const {
    std::lock_guard lock(clipMutex);
    return clipHasText;
}

void TClipboard::Clear() {
    std::lock_guard lock(clipMutex);
    clipText.clear();
    clipHasText = false;
}

TClipboard* Clipboard() {
    static TClipboard clipboard;
    return &clipboard;
}
