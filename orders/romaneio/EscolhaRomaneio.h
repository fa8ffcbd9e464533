// The choice of an open load list: what the selection dialog (TF_DigitacaoPedidoSelecionaRomaneio)
// writes into the load-list assembly form that opened it, and how the assembly opens the dialog.
#pragma once

#include "framework/Dados.h"
#include "rtl/SysUtils.h"

class TComponent;

class TEscolhaRomaneio {
  public:
    virtual ~TEscolhaRomaneio() = default;
    // The user confirmed the open load list Numero: the assembly goes on with it.
    virtual void RomaneioEscolhido(const String& Numero) = 0;
    // The company whose lists may be chosen: the one the assembly works for (the order list's choice;
    // 0 while none).
    virtual dados::Chave EmpresaDoRomaneio() const = 0;
};

// Shows the selection dialog modally, owned by Montagem (the assembly form, a TEscolhaRomaneio, which
// the dialog reaches as its opener), and frees it. FiltroDigitacaoPedido: "R" lists the lists of the
// user's sales regions, else those of his sales teams. False when the user cancelled.
bool EscolheRomaneio(TComponent* Montagem, const String& FiltroDigitacaoPedido);
