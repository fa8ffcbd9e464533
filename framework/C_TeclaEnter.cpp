#include "framework/C_TeclaEnter.h"

#include "ui/DBGrids.h"
#include "ui/Forms.h"

void EnterComoTab(TCustomForm* Form, TKeyChar& Key, bool (*MantemEnter)(const TWinControl* Control)) {
    if (Key != U'\r') return;
    TWinControl* ativo = Form->ActiveControl();
    if (ativo != nullptr && ativo->InheritsFrom("TCustomDBGrid")) {
        auto* grade = static_cast<TCustomDBGrid*>(ativo);
        const int colunas = grade->FieldCount();
        if (grade->SelectedIndex() < colunas - 1)
            grade->SetSelectedIndex(grade->SelectedIndex() + 1);
        else
            grade->SetSelectedIndex(0);
        Key = 0;
        return;
    }
    if (ativo != nullptr && MantemEnter(ativo)) return;
    Key = 0;
    Form->SelectNext(ativo, true, true);
}

bool SomenteMemo(const TWinControl* Control) {
    return Control->InheritsFrom("TCustomMemo");
}

bool MemoOuGradeCx(const TWinControl* Control) {
    return SomenteMemo(Control) || Control->InheritsFrom("TcxGridSite");
}

bool NenhumControle(const TWinControl*) {
    return false;
}
