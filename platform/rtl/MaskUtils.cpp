// Edit masks: FormatMaskText and the parts of a mask.
#include "rtl/MaskUtils.h"

#include <vector>

#include "rtl/SettingsInUse.h"
#include "rtl/Unicode.h"

namespace {

struct MaskParts {
    String Mask;
    bool Save = true;
    char Blank = '_';
};

MaskParts SplitMask(const String& editMask) {
    std::vector<size_t> seps;
    for (size_t i = 0; i < editMask.size(); ++i) {
        if (editMask[i] == '\\') {
            ++i;  // the escaped character is never a separator
            continue;
        }
        if (editMask[i] == ';') seps.push_back(i);
    }
    MaskParts p;
    if (seps.empty()) {
        p.Mask = editMask;
        return p;
    }
    size_t maskEnd = seps.size() >= 2 ? seps[seps.size() - 2] : seps.back();
    p.Mask = editMask.substr(0, maskEnd);
    size_t saveAt = maskEnd + 1;
    if (saveAt < editMask.size() && editMask[saveAt] != ';') p.Save = editMask[saveAt] != '0';
    if (seps.size() >= 2) {
        size_t blankAt = seps.back() + 1;
        if (blankAt < editMask.size()) p.Blank = editMask[blankAt];
    }
    return p;
}

// One position of the text a mask shows: either a literal character or a place for the value.
struct Slot {
    bool Literal;
    String Text;  // the literal (UTF-8)
};

bool IsMaskChar(char c) {
    switch (c) {
        case 'L':
        case 'l':
        case 'A':
        case 'a':
        case 'C':
        case 'c':
        case '0':
        case '9':
        case '#':
            return true;
        default:
            return false;
    }
}

std::vector<Slot> Slots(const String& mask, bool& reverse) {
    const auto& fs = rtl_detail::SettingsInUse();
    std::vector<Slot> slots;
    reverse = false;
    size_t i = 0;
    while (i < mask.size()) {
        char c = mask[i];
        if (c == '\\' && i + 1 < mask.size()) {
            size_t start = i + 1, end = start + 1;
            while (end < mask.size() && unicode::IsContinuation(static_cast<unsigned char>(mask[end]))) ++end;
            slots.push_back({true, mask.substr(start, end - start)});
            i = end;
            continue;
        }
        if (c == '!') {
            reverse = true;
            ++i;
            continue;
        }
        if (c == '<' && i + 1 < mask.size() && mask[i + 1] == '>') {
            i += 2;
            continue;
        }
        if (c == '<' || c == '>') {
            ++i;
            continue;
        }
        if (IsMaskChar(c)) {
            slots.push_back({false, {}});
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < mask.size() && unicode::IsContinuation(static_cast<unsigned char>(mask[end]))) ++end;
        String lit = mask.substr(i, end - i);
        if (lit == ":")
            lit = String(1, fs.TimeSeparator);
        else if (lit == "/")
            lit = String(1, fs.DateSeparator);
        else if (lit == "_")
            lit = " ";
        slots.push_back({true, lit});
        i = end;
    }
    return slots;
}

std::vector<String> Chars(const String& s) {
    std::vector<String> out;
    Integer n = Length(s);
    out.reserve(static_cast<size_t>(n));
    for (Integer i = 1; i <= n; ++i) out.push_back(Copy(s, i, 1));
    return out;
}

}  // namespace

String MaskGetMask(const String& editMask) {
    return SplitMask(editMask).Mask;
}
bool MaskGetMaskSave(const String& editMask) {
    return SplitMask(editMask).Save;
}
char MaskGetMaskBlank(const String& editMask) {
    return SplitMask(editMask).Blank;
}

String FormatMaskText(const String& editMask, const String& value) {
    MaskParts parts = SplitMask(editMask);
    bool reverse = false;
    std::vector<Slot> slots = Slots(parts.Mask, reverse);
    std::vector<String> chars = Chars(value);
    const String blank = " ";

    if (parts.Save) {
        // The value already holds the literals: put back any that are missing and pad.
        String out;
        size_t j = 0;
        for (const Slot& s : slots) {
            if (s.Literal) {
                if (j < chars.size() && chars[j] == s.Text) ++j;
                out += s.Text;
            } else {
                out += j < chars.size() ? chars[j++] : blank;
            }
        }
        for (; j < chars.size(); ++j) out += chars[j];
        return out;
    }

    size_t places = 0;
    for (const Slot& s : slots)
        if (!s.Literal) ++places;
    std::vector<String> fill(places, blank);
    if (reverse) {
        // Filled from the right: missing characters show as leading blanks.
        size_t n = std::min(places, chars.size());
        for (size_t k = 0; k < n; ++k) fill[places - 1 - k] = chars[chars.size() - 1 - k];
    } else {
        for (size_t k = 0; k < places && k < chars.size(); ++k) fill[k] = chars[k];
    }
    String out;
    size_t k = 0;
    for (const Slot& s : slots) out += s.Literal ? s.Text : fill[k++];
    // Characters beyond the mask are kept, as the original does.
    for (size_t extra = places; extra < chars.size() && !reverse; ++extra) out += chars[extra];
    return out;
}

String MaskStripLiterals(const String& editMask, const String& text) {
    MaskParts parts = SplitMask(editMask);
    bool reverse = false;
    std::vector<Slot> slots = Slots(parts.Mask, reverse);
    std::vector<String> chars = Chars(text);
    String out;
    for (size_t k = 0; k < slots.size() && k < chars.size(); ++k) {
        if (slots[k].Literal) continue;
        out += chars[k] == String(1, parts.Blank) ? String(" ") : chars[k];
    }
    return Trim(out);
}
