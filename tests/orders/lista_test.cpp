// The order list on the demo database, acted on as the user: what it lists after a search, by whom,
// and how the search text becomes SQL.
#include <algorithm>

#include "Fixture.h"
#include "framework/RegistroBiblioteca.h"
#include "orders/U_DigitacaoPedido.h"
#include "rtl/DateUtils.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/cxEdits.h"

namespace {

class ListaPedidos : public FormsTest {
  protected:
    ListaPedidos() { Permissoes(0, 0, 0); }
    ~ListaPedidos() override {
        if (F) F->Free();
    }
    void Abre() {
        F = New<TF_DigitacaoPedido>(nullptr);
        F->Show();
    }
    // The order numbers listed, in the list's order.
    std::vector<Int64> Numeros() {
        std::vector<Int64> n;
        TQuery* q = F->MainTable;
        if (!q->Active()) return n;
        q->First();
        while (!q->Eof()) {
            n.push_back(q->FieldByName("NUMERO_PEDIDO")->AsLargeInt());
            q->Next();
        }
        q->First();
        return n;
    }
    void Localiza() {
        ui.Click(F->B_Localiza);
        SemErros();
    }
    String Coluna(Int64 numero, const char* campo) {
        EXPECT_TRUE(F->MainTable->Locate("NUMERO_PEDIDO", numero)) << numero;
        return F->MainTable->FieldByName(campo)->AsString();
    }

    TComponentRef<TF_DigitacaoPedido> F;
};

TEST_F(ListaPedidos, TheHostsEntryFindsTheFormByName) {
    const TClasseFormulario* classe = ProcuraFormulario("TF_DigitacaoPedido");
    ASSERT_NE(classe, nullptr);
    TForm* f = classe->Cria(Application);
    classe->Publica(f);
    EXPECT_EQ(F_DigitacaoPedido.Get(), f);
    EXPECT_EQ(f->Caption(), "Digitação Pedido Venda");
    f->Free();
    EXPECT_EQ(F_DigitacaoPedido.Get(), nullptr);
}

TEST_F(ListaPedidos, ShowingListsNothingUntilASearch) {
    Abre();
    SemErros();
    EXPECT_TRUE(F->MainTable->Active());
    EXPECT_TRUE(F->MainTable->IsEmpty());
    EXPECT_EQ(F->origem, "CA");
    EXPECT_EQ(F->Data->Date(), DateOf(testdb::FixedNow()));
    EXPECT_EQ(F->DataFinal->Date(), DateOf(testdb::FixedNow()));
    EXPECT_EQ(F->ComboEmpresa->KeyValue().AsInteger(), 1);
    EXPECT_EQ(F->validarGravacaoPedido, 1);
    EXPECT_EQ(F->vFiltro_digitacao_pedido, "R");
    EXPECT_EQ(F->MainTableOriginal, F->MainTable->SQL().Text());
    EXPECT_NE(F->MainTableOriginal.find("/*PRG# 0263*/"), String::npos);
}

TEST_F(ListaPedidos, ThisMonthListsTheDemoOrdersWithStatesAndTotals) {
    Abre();
    ui.Pick(F->ComboPeriodo, "Este Mês");
    Localiza();
    EXPECT_EQ(Numeros(), (std::vector<Int64>{1005, 1004, 1003, 1002, 1001}));
    EXPECT_EQ(Coluna(1001, "SITUACAO_PED"), "Expedido");
    EXPECT_EQ(Coluna(1002, "SITUACAO_PED"), "Pendente");
    EXPECT_EQ(Coluna(1003, "SITUACAO_PED"), "Incompleto");
    EXPECT_EQ(Coluna(1004, "SITUACAO_PED"), "Faturado");
    EXPECT_EQ(Coluna(1005, "SITUACAO_PED"), "Cancelado");
    EXPECT_EQ(Coluna(1004, "CONDICAO_PEDIDO"), "FATURADO");
    EXPECT_EQ(Coluna(1001, "CONDICAO_PEDIDO"), "EXPEDIDO");
    EXPECT_EQ(Coluna(1004, "NR_NF"), "15432");
    EXPECT_EQ(F->MainTable->FieldByName("TOTAL_PEDIDO")->AsInteger(), 5);
    EXPECT_FALSE(F->B_Cancela->Enabled());  // the first row, 1005, is cancelled
    // the item level holds the listed orders' items
    ASSERT_TRUE(F->Q_ItemPedido->Active());
    EXPECT_GT(F->Q_ItemPedido->RecordCount(), 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2").AsInteger(), 5);
}

TEST_F(ListaPedidos, AnotherCompanyListsItsTeamOrders) {
    Abre();
    ui.Pick(F->ComboPeriodo, "Este Mês");
    ui.Pick(F->ComboEmpresa, "(02) Frigorífico Serra Azul Ltda - Filial Cuiabá");  // runs the search
    SemErros();
    EXPECT_EQ(F->ComboEmpresa->KeyValue().AsInteger(), 2);
    EXPECT_EQ(Numeros(), std::vector<Int64>{2001});
    EXPECT_EQ(Coluna(2001, "CODIGO_EQUIPE_VENDA"), "1");
    EXPECT_EQ(F->Q_Parametros->FieldByName("FILTRO_DIGITACAO_PEDIDO")->AsString(), "E");
}

}  // namespace
