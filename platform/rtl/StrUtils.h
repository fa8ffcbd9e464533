// String helpers of the original's StrUtils unit. Positions and lengths count characters.
#pragma once

#include <initializer_list>

#include "rtl/SysUtils.h"

Integer PosEx(const String& sub, const String& s, Integer offset = 1);  // 0 when not found
String LeftStr(const String& s, Integer count);
String RightStr(const String& s, Integer count);
String MidStr(const String& s, Integer start, Integer count);
String DupeString(const String& s, Integer count);
String ReverseString(const String& s);
String StuffString(const String& s, Integer start, Integer length, const String& sub);
bool AnsiContainsText(const String& s, const String& sub);
bool AnsiContainsStr(const String& s, const String& sub);
bool AnsiStartsText(const String& sub, const String& s);
bool AnsiEndsText(const String& sub, const String& s);
bool AnsiStartsStr(const String& sub, const String& s);
bool AnsiEndsStr(const String& sub, const String& s);
String AnsiReplaceStr(const String& s, const String& from, const String& to);
String AnsiReplaceText(const String& s, const String& from, const String& to);
int AnsiIndexStr(const String& s, std::initializer_list<String> values);   // -1 when absent
int AnsiIndexText(const String& s, std::initializer_list<String> values);  // without regard to case
bool AnsiMatchStr(const String& s, std::initializer_list<String> values);
bool AnsiMatchText(const String& s, std::initializer_list<String> values);
inline String IfThen(bool condition, const String& whenTrue, const String& whenFalse = String()) {
    return condition ? whenTrue : whenFalse;
}
