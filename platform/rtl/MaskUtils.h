// Edit masks of the original ("99.999.999/9999-99;0;_"): the mask, then whether the literal
// characters are kept in the value ('1') or not ('0'), then the character that shows a blank.
#pragma once

#include "rtl/SysUtils.h"

// Puts the mask's literal characters into a value typed without them (or pads a value that keeps
// them), padding missing characters with blanks: FormatMaskText("99.999.999/9999-99;0;_",
// "12345678000199") is "12.345.678/0001-99".
String FormatMaskText(const String& editMask, const String& value);

// The parts of an edit mask.
String MaskGetMask(const String& editMask);     // the mask alone
bool MaskGetMaskSave(const String& editMask);   // literals kept in the value
char MaskGetMaskBlank(const String& editMask);  // '_' unless the mask says otherwise
// The value without the literal characters of the mask (what a masked edit stores when the mask
// does not keep them).
String MaskStripLiterals(const String& editMask, const String& text);
