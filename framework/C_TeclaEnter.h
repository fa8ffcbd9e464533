// Enter as Tab: the keyboard rule of the framework's base forms (form key preview). A typed Enter
// in a data grid selects the next column, from the last back to the first; in a control that keeps
// Enter for itself (a memo, a grid-pack grid, as the form decides) it is left alone; anywhere else
// it moves the focus to the next control in tab order and is swallowed. Other keys pass untouched.
#pragma once

#include "ui/Controls.h"

class TCustomForm;

void EnterComoTab(TCustomForm* Form, TKeyChar& Key, bool (*MantemEnter)(const TWinControl* Control));

// Memos and grid-pack grids keep Enter (the single form and its descendants).
bool MemoOuGradeCx(const TWinControl* Control);
// Memos keep Enter (the record editor and the OK/Cancel dialog).
bool SomenteMemo(const TWinControl* Control);
// Nothing but data grids is special (the browse form).
bool NenhumControle(const TWinControl* Control);
