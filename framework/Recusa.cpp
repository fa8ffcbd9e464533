#include "framework/Recusa.h"

#include "framework/C_DetailGrid5.h"
#include "rtl/SysUtils.h"
#include "ui/Controls.h"
#include "ui/DBCtrls.h"

TWinControl* ControleDoCampo(TComponent* Form, const String& Campo, const TDataSet* Dados) {
    if (Form == nullptr || Campo.empty()) return nullptr;
    TWinControl* nomeado = nullptr;
    for (int i = 0; i < Form->ComponentCount(); ++i) {
        auto* controle = dynamic_cast<TWinControl*>(Form->Components(i));
        if (controle == nullptr) continue;
        if (auto* ligado = dynamic_cast<TDBFieldBinding*>(controle)) {
            const bool doConjunto = Dados == nullptr || (ligado->DataSource() != nullptr &&
                                                         ligado->DataSource()->DataSet() == Dados);
            if (doConjunto && SameText(ligado->DataField(), Campo)) return controle;
        }
        if (nomeado == nullptr && SameText(controle->Name(), Campo)) nomeado = controle;
    }
    return nomeado;
}

void MostraRecusa(const TRecusa& Recusada) {
    if (Recusada.Titulo.empty())
        MessageDlg(Recusada.Mensagem, Recusada.Tipo, {mbOK}, 0);
    else
        MessageDlgCaption(Recusada.Titulo, Recusada.Mensagem, Recusada.Tipo, {mbOK});
}

void Recusa(TComponent* Form, const TRecusa& Recusada, const TDataSet* Dados) {
    TWinControl* foco = ControleDoCampo(Form, Recusada.Campo, Dados);
    // A record editor tells a refusal of what the user typed in a control once for that typing.
    // (the control of the refused field, else the one whose exit refuses it)
    auto* editor = dynamic_cast<TF_DetailGrid5*>(Form);
    TWinControl* digitado = foco != nullptr || editor == nullptr ? foco : editor->ControleDigitado();
    if (editor == nullptr || digitado == nullptr || !editor->RecusaJaContada(digitado, Recusada.Mensagem))
        MostraRecusa(Recusada);
    if (foco != nullptr && foco->CanFocus()) foco->SetFocus();
    Abort();
}
