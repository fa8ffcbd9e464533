// The order detail on the demo database, opened from the order list and acted on as the user:
// showing an order, closing and reopening it, the status and what each state enables.
#include "Fixture.h"
#include "framework/RegistroBiblioteca.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedido.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/cxEdits.h"

namespace {

// Each test starts with the order list open and searched, because the detail is created with the
// list as its owner and reads its order from the list's current row. Cria builds the detail
// through the form registry and keeps it in D; Altera finds the row, calls Cria and runs the
// test's checks while the detail is modal. Checks on an open order therefore belong inside the
// callback, which has to close the detail itself.
class Detalhe : public FormsTest {
  protected:
    Detalhe() {
        Permissoes(0, 0, 0);
        Lista = New<TF_DigitacaoPedido>(nullptr);
        // The list is built directly, not through the registry, so its global is set by hand here.
        F_DigitacaoPedido = Lista.Get();
        Lista->Show();
        ui.Pick(Lista->ComboPeriodo, "Este Mês");
        ui.Click(Lista->B_Localiza);
        SemErros();
    }
    // The detail goes before the list that owns it. A test may already have freed it, hence the
    // check on D.
    ~Detalhe() override {
        if (D) D->Free();
        if (Lista) Lista->Free();
    }
    // Creates the detail as the list does (through the registry) on the order's row, and opens it
    // for Alter; Acoes runs while it is shown.
    void Altera(Int64 Numero, const std::function<void()>& Acoes) {
        ASSERT_TRUE(Lista->MainTable->Locate("NUMERO_PEDIDO", Numero)) << Numero;
        Cria();
        // Registered before AlteraRegistro, which shows the detail.
        ui.OnModal("F_DigitacaoPedidoDetalhe", [&](TCustomForm&) { Acoes(); });
        D->AlteraRegistro(Lista->MainTable);
    }
    void Cria() {
        const TClasseFormulario& classe = ClasseFormulario("TF_DigitacaoPedidoDetalhe");
        TForm* f = classe.Cria(Lista.Get());
        classe.Publica(f);
        D = dynamic_cast<TF_DigitacaoPedidoDetalhe*>(f);
        ASSERT_NE(D.Get(), nullptr);
    }
    Variant Pedido(Int64 Numero, const char* Coluna) {
        return Value(String("SELECT ") + Coluna +
                     " FROM TORVA_VEN.PEDIDO WHERE NUMERO_PEDIDO = " + std::to_string(Numero));
    }

    TComponentRef<TF_DigitacaoPedido> Lista;
    TComponentRef<TF_DigitacaoPedidoDetalhe> D;
};

TEST_F(Detalhe, TheListFindsTheDetailByNameAndPublishesIt) {
    Cria();
    EXPECT_EQ(F_DigitacaoPedidoDetalhe.Get(), D.Get());
    EXPECT_EQ(D->Caption(), "Detalhe Pedido");
    EXPECT_EQ(D->Name(), "F_DigitacaoPedidoDetalhe");
    EXPECT_EQ(::DetalhePedido(F_DigitacaoPedidoDetalhe.Get()), static_cast<TDetalhePedido*>(D.Get()));
    // 40 queries, 3 update objects, 3 stored procedures
    int queries = 0, updates = 0, procs = 0;
    // Names are compared exactly, so a component of a descendant class would not be counted.
    for (TComponent* c : D->ComponentList()) {
        const String classe = c->ClassName();
        queries += classe == "TQuery";
        updates += classe == "TUpdateSQL";
        procs += classe == "TStoredProc";
    }
    EXPECT_EQ(queries, 40);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(procs, 3);
    const char* entradas[] = {"Adiciona2",
                              "Modifica2",
                              "Exclui2",
                              "N2",
                              "ListadeCortesdeProdutos1",
                              "CortarProduto1",
                              "N3",
                              "IncluirProdutodoBoletimOcorrncia1",
                              "IncluirProdutoComposio1"};
    // Checks the order of the first nine entries only; a tenth would go unnoticed.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(D->PopupMenu5->Items()->Items(i)->Name(), entradas[i]);
    // Freeing the detail must also empty the published global, as the next check shows.
    D->Free();
    EXPECT_EQ(F_DigitacaoPedidoDetalhe.Get(), nullptr);
}

TEST_F(Detalhe, AnExistingOpenOrderShowsIncompleteWithTheCloseButton) {
    Altera(1003, [&] {
        SemErros();
        EXPECT_EQ(D->B_FecharPedido->Caption(), "&Fechar");
        EXPECT_EQ(D->txtSituacaoPedido->Caption(), "Incompleto");
        EXPECT_EQ(D->txtSituacaoPedido->Font()->Color(), clRed);
        EXPECT_FALSE(D->DBEdit1->Enabled());
        EXPECT_FALSE(D->DBEdit4->Enabled());
        EXPECT_FALSE(D->B_Cliente->Enabled());
        ui.Click(D->B_Sair);
    });
    // Checked again after closing, to catch errors raised while leaving.
    SemErros();
}

}  // namespace
