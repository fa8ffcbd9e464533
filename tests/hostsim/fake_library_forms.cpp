// A stand-in for libtorva_vendas.so with a small headless order list, so that torva-host's script
// playing is tested without the real order forms.
#include "ui/Dialogs.h"
#include "ui/Forms.h"
#include "ui/StdCtrls.h"

namespace {
TForm* F_DigitacaoPedido = nullptr;

TForm* NewOrderList() {
    auto* f = New<TForm>(Application);
    f->SetName("F_DigitacaoPedido");
    f->SetCaption("Digitação Pedido Venda");
    auto* cliente = New<TEdit>(f);
    cliente->SetName("E_Cliente");
    cliente->SetParent(f);
    auto* novo = New<TButton>(f);
    novo->SetName("B_Novo");
    novo->SetCaption("&Novo");
    novo->SetParent(f);
    novo->OnClick = [cliente](TObject*) {
        if (cliente->Text().empty()) {
            MessageDlg("Informe o cliente!", mtWarning, {mbOK});
            Abort();
        }
        if (MessageDlg("Incluir pedido para o cliente " + cliente->Text() + "?", mtConfirmation,
                       {mbYes, mbNo}) == mrYes)
            ShowMessage("Pedido incluído.");
    };
    auto* sair = New<TButton>(f);
    sair->SetName("B_Sair");
    sair->SetParent(f);
    sair->OnClick = [f](TObject*) { f->Close(); };
    return f;
}
}  // namespace

extern "C" {
__attribute__((visibility("default"))) void DBSync(void*, void*, void*) {}

__attribute__((visibility("default"))) void Ex_F_DigitacaoPedido(void*, bool modal) {
    F_DigitacaoPedido = NewOrderList();
    if (!modal) {
        F_DigitacaoPedido->Show();
        return;
    }
    F_DigitacaoPedido->ShowModal();
    F_DigitacaoPedido->Free();
    F_DigitacaoPedido = nullptr;
}

__attribute__((visibility("default"))) void LibExit() {
    if (F_DigitacaoPedido) F_DigitacaoPedido->Free();
    F_DigitacaoPedido = nullptr;
}
}
