// Re-invoicing a return report's products as a part of its own, on a stand-in for the detail: the
// report's products still to re-invoice become items of the order, each counted against the
// customer's limits first; the taxpayer registry's refusals; the report the detail must have been
// opened by.
#include "order_detail/detalhe/RefaturamentoDoPedido.h"
#include "order_detail/detalhe/U_RefaturamentoBoletim.h"
#include "tests/order_detail/DetalheDuplo.h"
#include "ui/Buttons.h"

namespace {

// The return-report editor as re-invoicing reads it (its report list's current report is 2).
class TEditorDuplo : public IEditorBoletimRefaturamento {
  public:
    TDataSet* MainTable() override { return nullptr; }
    TDataSet* Pedido() override { return nullptr; }
    TDataSet* Veiculo() override { return nullptr; }
    bool MantemPendencia() override { return false; }
    void ApontaPedido(TDataSet*) override {}
    dados::Chave IdBoletimOcorrenciaDev() override { return 2; }
};

// Report 2 of customer 102: 10 of product 1 at 20.00 and 5 of product 2 at 54.00.
class RefaturamentoDoPedido : public ParteDosItens {
  protected:
    RefaturamentoDoPedido()
        : ParteDosItens(3, "1003 CODIGO_ENTIDADE_CLIENTE, CAST(2700 AS NUMBER(15,2)) VALOR_TOTAL") {
        Exec(
            "INSERT INTO TORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_CLIENTE, OPERACAO, "
            "REFATURAMENTO, PENDENTE_REFATURAMENTO) VALUES (2, 102, 'D', 1, 1)");
        Exec(
            "INSERT INTO TORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, "
            "ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO) VALUES (1, 2, 1, 10, 20)");
        Exec(
            "INSERT INTO TORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, "
            "ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO) VALUES (2, 2, 2, 5, 54)");
        // order 3 is already on the report's load list
        Exec(
            "INSERT INTO TORVA_VEN.BOLETIM_PEDIDO_REFATURADO (ID_BOLETIM_PEDIDO_REFATURADO, "
            "ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO) VALUES (1, 2, 1, 3)");
        botao = New<TSpeedButton>(D.get());
        cliente = dados::CriaQuery(D.get(), "Q_Cliente",
                                   "SELECT E.ID_ENTIDADE FROM TORVA_VEN.ENTIDADE E WHERE E.CODIGO_ENTIDADE = "
                                   ":CODIGO_ENTIDADE AND :CODIGO_EMPRESA IS NOT NULL");
        refaturamento = New<TRefaturamentoDoPedido>(
            D.get(), *D,
            TDetalheDoRefaturamento{.Boletim = [this]() -> IEditorBoletimRefaturamento* { return editor; },
                                    .Grava = [this] { ++gravado; },
                                    .AbreItens = [this] { D->AbreItens(); },
                                    .LimitesDoCliente =
                                        [this](double Pendente) {
                                            pendentes.push_back(Pendente);
                                            return Pendente > limite ? TVeredito(TRecusa{"Acima do limite."})
                                                                     : TVeredito();
                                        }},
            TControlesRefaturamento{.B_AdicionaItens = botao, .Q_Cliente = cliente});
    }
    double Quantidade(int Produto) {
        return Value(
                   "SELECT NVL(SUM(QUANTIDADE), 0) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 3 AND "
                   "SEQUENCIAL_PRODUTO = " +
                   IntToStr(Produto))
            .AsFloat();
    }
    TEditorDuplo editorDuplo;
    IEditorBoletimRefaturamento* editor = &editorDuplo;
    TSpeedButton* botao = nullptr;
    TQuery* cliente = nullptr;
    TRefaturamentoDoPedido* refaturamento = nullptr;
    int gravado = 0;
    double limite = 1e9;
    std::vector<double> pendentes;
};

// Each product becomes an item at the report's value, counted against the limits first and added to
// the order's value (the order left in edit); the report has no traceability, so the order counts as
// shipped.
TEST_F(RefaturamentoDoPedido, TheReportsProductsBecomeItems) {
    refaturamento->B_AdicionaItensClick(botao);
    EXPECT_DOUBLE_EQ(Quantidade(1), 10);
    EXPECT_DOUBLE_EQ(Quantidade(2), 5);
    EXPECT_EQ(pendentes, (std::vector<double>{200, 270}));
    EXPECT_DOUBLE_EQ(D->Pedido->FieldByName("VALOR_TOTAL")->AsFloat(), 2700 + 200 + 270);
    EXPECT_EQ(Value("SELECT EXPEDIDO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 3").AsInteger(), 1);
    EXPECT_EQ(D->Itens->RecordCount(), 3);
    EXPECT_EQ(gravado, 0);  // an order not being edited is not saved first
    EXPECT_EQ(D->Pedido->State(), dsEdit);
    SemErros();
}

// A product over the customer's limits is refused with the limit's message and stops the insertion;
// the product before it stays. A traced report leaves the order as it was shipped.
TEST_F(RefaturamentoDoPedido, AProductOverTheLimitsStopsTheInsertion) {
    Exec("UPDATE TORVA_VEN.BOLETIM_OCORRENCIA_DEV SET RASTREABILIDADE_REFATURAMENTO = 1");
    limite = 250;
    ui.ExpectMessage("Acima do limite.");
    refaturamento->B_AdicionaItensClick(botao);
    EXPECT_TRUE(ui.AllMessagesShown());
    EXPECT_EQ(ui.Messages().back().Caption, ".:: Advertência ::.");
    EXPECT_DOUBLE_EQ(Quantidade(1), 10);
    EXPECT_DOUBLE_EQ(Quantidade(2), 0);
    EXPECT_DOUBLE_EQ(D->Pedido->FieldByName("VALOR_TOTAL")->AsFloat(), 2900);
    EXPECT_EQ(Value("SELECT NVL(EXPEDIDO, 0) FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 3").AsInteger(),
              0);
}

// A customer blocked at the registry is refused; one not consulted goes on only by the user's yes
// (then marked as released: "F").
TEST_F(RefaturamentoDoPedido, TheRegistrysSituationOfTheCustomer) {
    D->Pedido->Edit();
    D->Pedido->FieldByName("SITUACAO_SINTEGRA")->SetAsString("N");
    D->Pedido->Post();
    ui.ExpectMessageContaining("Não foi possível consultar o Cliente na Sefaz.", mrNo);
    EXPECT_THROW(refaturamento->B_AdicionaItensClick(botao), EAbort);
    EXPECT_DOUBLE_EQ(Quantidade(1), 0);
    ui.ExpectMessageContaining("Não foi possível consultar o Cliente na Sefaz.", mrYes);
    refaturamento->B_AdicionaItensClick(botao);
    EXPECT_TRUE(ui.AllMessagesShown());
    EXPECT_EQ(D->Pedido->FieldByName("SITUACAO_SINTEGRA")->AsString(), "F");
    EXPECT_DOUBLE_EQ(Quantidade(1), 10);
}

// Only a detail a report editor opened re-invoices; a disabled button does nothing.
TEST_F(RefaturamentoDoPedido, WithoutItsReportItRefuses) {
    editor = nullptr;
    try {
        refaturamento->B_AdicionaItensClick(botao);
        ADD_FAILURE() << "no refusal";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Boletim de ocorrência não informado para o refaturamento.");
    }
    botao->SetEnabled(false);
    refaturamento->B_AdicionaItensClick(botao);
    EXPECT_DOUBLE_EQ(Quantidade(1), 0);
    // its datasets are the detail's, under their names
    EXPECT_EQ(D->FindComponent("Q_IncluirItemRefaturamento"),
              refaturamento->Dados().Q_IncluirItemRefaturamento);
    EXPECT_EQ(D->FindComponent("spQuantidadeRefaturar"), refaturamento->Dados().spQuantidadeRefaturar);
}

}  // namespace
