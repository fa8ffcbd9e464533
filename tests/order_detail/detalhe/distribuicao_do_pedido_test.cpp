// The chain-store distribution as a part of its own, on a stand-in for the detail: the check box that
// distributes the order, the grid's rows and the columns of the stores in use, and the checks of each
// store's quantity and of the item's total.
#include "order_detail/detalhe/DistribuicaoDoPedido.h"
#include "tests/order_detail/DetalheDuplo.h"
#include "ui/ComCtrls.h"
#include "ui/StdCtrls.h"
#include "ui/cxGrid.h"

namespace {

class DistribuicaoDoPedido : public ParteDosItens, public TDetalheDaDistribuicao {
  protected:
    DistribuicaoDoPedido() {
        caixa = New<TCheckBox>(D.get());
        aba = New<TTabSheet>(D.get());
        aba->SetTabVisible(false);
        grade = New<TcxGridDBBandedTableView>(D.get());
        grade->AddBand("").Width = 531;
        grade->AddBand("Distribuição").Width = 5000;
        for (int n = 1; n <= 50; ++n) grade->CreateColumn()->FieldName = "QUANTIDADE_" + std::to_string(n);
        linhas = dados::CriaQuery(D.get(), "Q_ItemDistribuicaoRede", SqlItemDistribuicaoRede());
        auto* modifica = New<TUpdateSQL>(D.get());
        modifica->ModifySQL().SetText(SqlModificaDistribuicaoRede());
        linhas->SetCachedUpdates(true);
        linhas->SetUpdateObject(modifica);
        distribuicao = New<TDistribuicaoDoPedido>(
            D.get(), *this,
            TControlesDistribuicao{
                .ckbDistribuicaoRede = caixa,
                .tabDistribuicaoRede = aba,
                .cxGridDistribuicaoRedeDBBTV = grade,
                .Q_ItemDistribuicaoRede = linhas,
                .Q_LocalizaColuna = dados::CriaQuery(D.get(), "Q_LocalizaColuna", SqlLocalizaColuna())});
        linhas->BeforePost = [this](TDataSet* d) { distribuicao->Q_ItemDistribuicaoRedeBeforePost(d); };
        linhas->AfterPost = [this](TDataSet* d) { distribuicao->Q_ItemDistribuicaoRedeAfterPost(d); };
    }
    TQuery* PedidoDoDetalhe() const override { return D->Pedido; }
    void SalvaEVoltaAEditar() override { ++salvo; }
    Variant Linha(const String& Coluna) {
        return Value("SELECT " + Coluna +
                     " FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    }
    std::vector<String> Colunas() {
        std::vector<String> legendas;
        for (int n = 1; n <= 50; ++n) {
            TcxGridColumn* c = grade->GetColumnByFieldName("QUANTIDADE_" + std::to_string(n));
            if (c->Visible()) legendas.push_back(c->Caption());
        }
        return legendas;
    }
    TCheckBox* caixa = nullptr;
    TTabSheet* aba = nullptr;
    TcxGridDBBandedTableView* grade = nullptr;
    TQuery* linhas = nullptr;
    TDistribuicaoDoPedido* distribuicao = nullptr;
    int salvo = 0;
};

// Ticked on an order being edited: the order is distributed, its tab shown with a row per item; the
// row is made when the columns are laid out; unticked, the tab goes.
TEST_F(DistribuicaoDoPedido, TheBoxDistributesTheOrderAndShowsItsRows) {
    D->Pedido->Edit();
    caixa->SetChecked(true);
    distribuicao->ckbDistribuicaoRedeClick(caixa);
    EXPECT_EQ(D->Pedido->FieldByName("DISTRIBUICAO_REDE")->AsInteger(), 1);
    EXPECT_TRUE(aba->TabVisible());
    ASSERT_TRUE(linhas->Active());
    EXPECT_EQ(linhas->RecordCount(), 1);
    EXPECT_EQ(Linha("COUNT(*)").AsInteger(), 0);
    distribuicao->MontaColunasDistribuicaoRede();
    EXPECT_EQ(Linha("COUNT(*)").AsInteger(), 1);
    EXPECT_TRUE(Colunas().empty());
    EXPECT_FALSE(grade->Bands()[1].Visible);
    caixa->SetChecked(false);
    distribuicao->ckbDistribuicaoRedeClick(caixa);
    EXPECT_EQ(D->Pedido->FieldByName("DISTRIBUICAO_REDE")->AsInteger(), 0);
    EXPECT_FALSE(aba->TabVisible());
    EXPECT_FALSE(linhas->Active());
}

// The stores in columns 1 and 7 give two columns headed by the store and 11 characters of its trade
// name, in a band 160 wide.
TEST_F(DistribuicaoDoPedido, EachStoreInUseHasItsColumn) {
    Exec(
        "INSERT INTO TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO, "
        "CODIGO_CLIENTE_1, CODIGO_CLIENTE_7) VALUES (50, 5, 100, 103)");
    distribuicao->MontaColunasDistribuicaoRede();
    EXPECT_EQ(Colunas(), (std::vector<String>{"100\rBOM PREÇO", "103\rMERCADO CEN"}));
    EXPECT_TRUE(grade->Bands()[1].Visible);
    EXPECT_EQ(grade->Bands()[1].Width, 160);
}

// Item 5 holds 50: a negative store quantity and a total over 50 are refused, in the cell and at the
// post; 20 + 30 is written with its total.
TEST_F(DistribuicaoDoPedido, AStoreQuantityIsNotNegativeAndTheTotalNotOverTheItem) {
    Exec(
        "INSERT INTO TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO, "
        "CODIGO_CLIENTE_1, CODIGO_CLIENTE_2, QUANTIDADE_1) VALUES (50, 5, 100, 101, 20)");
    distribuicao->MontaColunasDistribuicaoRede();
    const String negativa =
        "Operação não permitida! A quantidade distribuída a uma loja não pode ser negativa. Por favor verifique.";
    const String excede =
        "Operação não permitida! A quantidade total distribuída não pode ultrapassar a quantidade do pedido. Por favor verifique.";
    struct Caso {
        Variant Digitado;
        String Erro;
    };
    for (const Caso& c : {Caso{-1, negativa}, Caso{31, excede}, Caso{30, ""}, Caso{Variant(), ""}}) {
        Variant valor = c.Digitado;
        String erro;
        bool falhou = false;
        distribuicao->cxGridDistribuicaoRedeDBBTVQUANTIDADEPropertiesValidate(2, nullptr, valor, erro,
                                                                              falhou);
        EXPECT_EQ(falhou, !c.Erro.empty()) << c.Digitado.AsString();
        EXPECT_EQ(erro, c.Erro);
    }
    linhas->Edit();
    linhas->FieldByName("QUANTIDADE_2")->SetAsFloat(-1);
    ui.ExpectMessage(negativa);
    EXPECT_THROW(linhas->Post(), EAbort);
    linhas->FieldByName("QUANTIDADE_2")->SetAsFloat(31);
    ui.ExpectMessage(excede);
    EXPECT_THROW(linhas->Post(), EAbort);
    EXPECT_TRUE(ui.AllMessagesShown());
    linhas->FieldByName("QUANTIDADE_2")->SetAsFloat(30);
    linhas->Post();
    EXPECT_EQ(Linha("QUANTIDADE_2"), Variant(30));
    EXPECT_DOUBLE_EQ(linhas->FieldByName("TOTAL_DISTRIBUIDO")->AsFloat(), 50);
}

// The stores button saves an order being edited before the stores dialog, and lays the columns out
// after it.
TEST_F(DistribuicaoDoPedido, TheStoresButtonSavesTheOrderFirst) {
    D->Pedido->Edit();
    ui.OnModal("TF_DigitacaoPedidoDetalhesRedeLojas", [&](TCustomForm& f) { ui.CloseBox(&f); });
    distribuicao->btnDestinosClick(nullptr);
    EXPECT_EQ(salvo, 1);
    EXPECT_EQ(Linha("COUNT(*)").AsInteger(), 1);
}

}  // namespace
