// A business rule's refusal, and the one way a form shows it.
//
// The rules of orders/ and order_detail/ are functions of a plain struct and the data face
// (framework/Dados.h); they answer whether the row is accepted and, when it is not, a TRecusa: the
// message the user reads, its kind, and the field of the row it concerns. The form's handler that
// ran the rule shows it:
//
//   if (auto recusa = regras::ValidaItem(item, contexto)) Recusa(this, *recusa, Q_Item_Pedido);
//
// which is what the system does with every refused action: a modal message, the focus on the control
// that shows the field, and a silent abort (EAbort) that leaves the record as it is.
#pragma once

#include <optional>

#include "rtl/Variants.h"
#include "ui/Dialogs.h"

class TComponent;
class TDataSet;
class TWinControl;

struct TRecusa {
    String Mensagem;
    TMsgDlgType Tipo = mtWarning;
    // The field the refusal concerns (a column of the row the rule read), "" when none.
    String Campo;
    // The message box's caption, "" for the one of its kind.
    String Titulo;
};

// What a rule answers: nothing when it accepts the row, or its refusal.
using TVeredito = std::optional<TRecusa>;

// The control of Form (a component it owns, at any depth of parents) that the user types Campo in:
// a data-aware control bound to the field Campo (of Dados when given), else a windowed control named
// Campo; nullptr when there is none.
TWinControl* ControleDoCampo(TComponent* Form, const String& Campo, const TDataSet* Dados = nullptr);

// Shows the refusal's message, modal, of its kind and with its caption.
void MostraRecusa(const TRecusa& Recusada);

// Shows the refusal as a modal message of its kind, moves the focus to the control of its field
// (when it has one that can take the focus) and aborts silently.
[[noreturn]] void Recusa(TComponent* Form, const TRecusa& Recusada, const TDataSet* Dados = nullptr);
