#include "rtl/StrUtils.h"

Integer PosEx(const String& sub, const String& s, Integer offset) {
    if (sub.empty() || offset < 1) return 0;
    Integer len = Length(s);
    if (offset > len) return 0;
    String tail = Copy(s, offset, len);
    Integer p = Pos(sub, tail);
    return p == 0 ? 0 : p + offset - 1;
}

String LeftStr(const String& s, Integer count) {
    return Copy(s, 1, count);
}

String RightStr(const String& s, Integer count) {
    Integer len = Length(s);
    if (count >= len) return s;
    return Copy(s, len - count + 1, count);
}

String MidStr(const String& s, Integer start, Integer count) {
    return Copy(s, start, count);
}

String DupeString(const String& s, Integer count) {
    String r;
    for (Integer i = 0; i < count; ++i) r += s;
    return r;
}

String ReverseString(const String& s) {
    String r;
    for (Integer i = Length(s); i >= 1; --i) r += Copy(s, i, 1);
    return r;
}

String StuffString(const String& s, Integer start, Integer length, const String& sub) {
    return Copy(s, 1, start - 1) + sub + Copy(s, start + length, 0x7FFFFFFF);
}

bool AnsiContainsText(const String& s, const String& sub) {
    return AnsiUpperCase(s).find(AnsiUpperCase(sub)) != String::npos;
}
bool AnsiContainsStr(const String& s, const String& sub) {
    return s.find(sub) != String::npos;
}

bool AnsiStartsText(const String& sub, const String& s) {
    return s.size() >= sub.size() && AnsiSameText(s.substr(0, sub.size()), sub);
}
bool AnsiEndsText(const String& sub, const String& s) {
    return s.size() >= sub.size() && AnsiSameText(s.substr(s.size() - sub.size()), sub);
}
bool AnsiStartsStr(const String& sub, const String& s) {
    return s.compare(0, sub.size(), sub) == 0;
}
bool AnsiEndsStr(const String& sub, const String& s) {
    return s.size() >= sub.size() && s.compare(s.size() - sub.size(), sub.size(), sub) == 0;
}

String AnsiReplaceStr(const String& s, const String& from, const String& to) {
    return StringReplace(s, from, to, rfReplaceAll);
}
String AnsiReplaceText(const String& s, const String& from, const String& to) {
    return StringReplace(s, from, to, rfReplaceAll | rfIgnoreCase);
}

int AnsiIndexStr(const String& s, std::initializer_list<String> values) {
    int i = 0;
    for (const auto& v : values) {
        if (v == s) return i;
        ++i;
    }
    return -1;
}

int AnsiIndexText(const String& s, std::initializer_list<String> values) {
    int i = 0;
    for (const auto& v : values) {
        if (AnsiSameText(v, s)) return i;
        ++i;
    }
    return -1;
}

bool AnsiMatchStr(const String& s, std::initializer_list<String> values) {
    return AnsiIndexStr(s, values) >= 0;
}
bool AnsiMatchText(const String& s, std::initializer_list<String> values) {
    return AnsiIndexText(s, values) >= 0;
}
