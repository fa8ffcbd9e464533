// The order list's search box and its lookups, acting as the user: the customer, team and region
// lookups put the chosen code into the box and name it; leaving the box names what was typed, only
// among the teams and regions the user may see.
#include "Fixture.h"
#include "framework/U_PesquisaGlobal5.h"
#include "orders/lista/U_DigitacaoPedido.h"

namespace {

class Pesquisa : public FormsTest {
  protected:
    Pesquisa() {
        Permissoes(0, 0, 0);
        P = New<TF_PesquisaGlobal5>(nullptr);
        F_PesquisaGlobal5 = P.Get();
        L = New<TF_DigitacaoPedido>(nullptr);
        L->Show();
        SemErros();
    }
    ~Pesquisa() override {
        if (L) L->Free();
        if (P) P->Free();
    }
    // Clicks the lookup button; the dialog's rows (as "code name") are kept in Oferta and the row
    // with code Codigo is chosen (Null: cancelled).
    void Escolhe(TControl* Botao, const Variant& Codigo) {
        Oferta.clear();
        ui.OnModal("F_PesquisaGlobal5", [&](TCustomForm&) {
            TQuery& q = *P->Query;
            NomeColuna = q.Fields().Fields(1)->FieldName();
            for (q.First(); !q.Eof(); q.Next())
                Oferta.push_back(q.Fields().Fields(0)->AsString() + " " + q.Fields().Fields(1)->AsString());
            if (Codigo.IsNull() || !q.Locate(q.Fields().Fields(0)->FieldName(), Codigo)) {
                ui.Click(P->B_Cancela);
                return;
            }
            ui.Click(P->B_OK);
        });
        ui.Click(Botao);
        SemErros();
    }
    TComponentRef<TF_PesquisaGlobal5> P;
    TComponentRef<TF_DigitacaoPedido> L;
    std::vector<String> Oferta;
    String NomeColuna;  // the name column's title
};

}  // namespace

TEST_F(Pesquisa, TheCustomerLookupNamesTheCustomerByTheCompanysNameKind) {
    ui.Pick(Ui(*L).ComboCampo, "Cliente");
    EXPECT_TRUE(Ui(*L).pnPesqCliente->Visible());
    Escolhe(Ui(*L).btnPesquisaCliente, 102);
    EXPECT_EQ(Oferta.size(), 6u);
    EXPECT_EQ(NomeColuna, "Razão Social");
    EXPECT_EQ(Ui(*L).Word_Search->Text(), "102");
    EXPECT_EQ(Ui(*L).lbCliente->Caption(), "Churrascaria Planalto Ltda");
    // cancelled: nothing changes
    Escolhe(Ui(*L).btnPesquisaCliente, Variant());
    EXPECT_EQ(Ui(*L).Word_Search->Text(), "102");
    // a company naming customers by their trade name; typing and leaving names too
    Exec("UPDATE TORVA_VEN.PARAMETROS SET TIPO_NOME_CLIENTE = 'F' WHERE CODIGO_EMPRESA = 1");
    Ui(*L).Q_Empresa->Close();
    Ui(*L).Q_Empresa->Open();
    Escolhe(Ui(*L).btnPesquisaCliente, 100);
    EXPECT_EQ(NomeColuna, "Nome Fantasia");
    EXPECT_EQ(Ui(*L).lbCliente->Caption(), "BOM PREÇO");
    ui.Focus(Ui(*L).Word_Search);
    Ui(*L).Word_Search->SetText("");
    ui.Focus(Ui(*L).ComboCampo);
    EXPECT_EQ(Ui(*L).Word_Search->Text(), "");
    EXPECT_EQ(Ui(*L).lbCliente->Caption(), "");
}

TEST_F(Pesquisa, TheTeamLookupOffersTheUsersTeams) {
    Exec(
        "INSERT INTO TORVA_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO, "
        "CODIGO_EMPRESA, "
        "ATIVA) VALUES (7, 7, 'EQUIPE ATACADO', 1, 1)");
    Exec(
        "INSERT INTO TORVA_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO, "
        "CODIGO_EMPRESA, "
        "ATIVA) VALUES (8, 8, 'EQUIPE VAREJO', 1, 1)");
    Exec("INSERT INTO TORVA_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA, USERNAME) VALUES (7, 'ANA')");
    ui.Pick(Ui(*L).ComboCampo, "Equipe de Venda");
    Escolhe(Ui(*L).btnPesqEquipeVendas, 7);
    EXPECT_EQ(Oferta, (std::vector<String>{"7 EQUIPE ATACADO", "1 EQUIPE MATO GROSSO"}));
    EXPECT_EQ(Ui(*L).Word_Search->Text(), "7");
    EXPECT_EQ(Ui(*L).lbEquipeVendas->Caption(), "EQUIPE ATACADO");
    // a team of others typed by hand is not named
    ui.Type(Ui(*L).Word_Search, "8");
    ui.Focus(Ui(*L).ComboCampo);
    EXPECT_EQ(Ui(*L).lbEquipeVendas->Caption(), "");
}

TEST_F(Pesquisa, TheRegionLookupOffersAllOrOnlyTheUsersRegions) {
    ui.Pick(Ui(*L).ComboCampo, "Região de Venda");
    Escolhe(Ui(*L).btnPesqRegiaoVenda, 2);
    EXPECT_EQ(Oferta, (std::vector<String>{"0 < Todas >", "1 GOIÂNIA E REGIÃO", "2 BRASÍLIA", "3 CUIABÁ"}));
    EXPECT_EQ(Ui(*L).lbRegiaoVenda->Caption(), "BRASÍLIA");
    // a user who sees only his own regions
    Exec("UPDATE TORVA_RH.FUNCIONARIO SET VISUALIZAR_PEDIDOS = 0 WHERE USERNAME = 'ANA'");
    Exec("INSERT INTO TORVA_FIN.REGIAO_USUARIO (USUARIO, SEQUENCIAL_REGIAO_VENDA) VALUES ('ANA', 3)");
    Escolhe(Ui(*L).btnPesqRegiaoVenda, 3);
    EXPECT_EQ(Oferta, (std::vector<String>{"0 < Todas >", "3 CUIABÁ"}));
    EXPECT_EQ(Ui(*L).lbRegiaoVenda->Caption(), "CUIABÁ");
    ui.Type(Ui(*L).Word_Search, "2");
    ui.Focus(Ui(*L).ComboCampo);
    EXPECT_EQ(Ui(*L).lbRegiaoVenda->Caption(), "");
}
