// A fixture that opens an order in the order detail from a list opened afresh, as the user does (the
// list searched last month, then this month), runs the test's actions while the detail is shown, and
// leaves it without saving what the actions left pending.
#pragma once

#include <functional>

#include "Fixture.h"
#include "framework/RegistroBiblioteca.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "ui/Buttons.h"

class PedidoAberto : public FormsTest {
  protected:
    PedidoAberto() { Permissoes(0, 0, 0); }
    ~PedidoAberto() override {
        if (D) D->Free();
        if (Lista) Lista->Free();
    }
    void Altera(Int64 Numero, const std::function<void()>& Acoes) {
        if (D) D->Free();
        if (Lista) Lista->Free();
        Lista = New<TF_DigitacaoPedido>(nullptr);
        F_DigitacaoPedido = Lista.Get();
        Lista->Show();
        ui.Pick(Ui(*Lista).ComboPeriodo, "Mês Passado");
        ui.Click(Lista->B_Localiza);
        if (!Lista->MainTable->Locate("NUMERO_PEDIDO", Numero)) {
            ui.Pick(Ui(*Lista).ComboPeriodo, "Este Mês");
            ui.Click(Lista->B_Localiza);
        }
        ASSERT_TRUE(Lista->MainTable->Locate("NUMERO_PEDIDO", Numero));
        TForm* f = CriaDetalhePedido(Lista.Get()).Editor;
        D = dynamic_cast<TF_DigitacaoPedidoDetalhe*>(f);
        ASSERT_NE(D.Get(), nullptr);
        ui.OnModal("F_DigitacaoPedidoDetalhe", [&](TCustomForm&) {
            Acoes();
            if (D->MainTable->State() != dsBrowse) D->MainTable->Cancel();
            if (D->TakesInput()) ui.Click(D->B_Sair);  // a save closes the detail itself
        });
        D->AlteraRegistro(Lista->MainTable);
    }
    // Order 1003: one item (5), 50 kg of product 1003.
    void Altera(const std::function<void()>& Acoes) { Altera(1003, Acoes); }

    TComponentRef<TF_DigitacaoPedido> Lista;
    TComponentRef<TF_DigitacaoPedidoDetalhe> D;
};
