// Re-invoicing after a return report, through a double of the return-report editor: the load list
// created for the report (plates written with their blank), reused by the report's next order, and
// nothing left behind when the order cannot be placed on it.
#include "Fixture.h"
#include "db/DBTables.h"
#include "framework/RegistroBiblioteca.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"
#include "order_detail/detalhe/U_RefaturamentoBoletim.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "ui/Buttons.h"
#include "ui/Dialogs.h"

namespace {

// The return-report editor as the routines see it: its report row, the order row it was pointed at
// and the vehicle of the load list, each a query on the test database.
class TBoletimDuplo : public IEditorBoletimRefaturamento {
  public:
    explicit TBoletimDuplo(double SequencialPedido, int Boletim = 1) : id_(Boletim) {
        boletim_ = Abre(
            "SELECT ID_BOLETIM_OCORRENCIA_DEV, PENDENTE_REFATURAMENTO, 'NÃO' DESC_RAFATURAMENTO FROM "
            "TORVA_VEN.BOLETIM_OCORRENCIA_DEV WHERE ID_BOLETIM_OCORRENCIA_DEV = " +
            IntToStr(Boletim));
        Aponta(SequencialPedido);
        veiculo_ = Abre(
            "SELECT 'GO' UF_PLACA, 12 CODIGO_VEICULO, 'ABC1234' PLACA_VEICULO, 'XYZ 9876' PLACA_CARRETA, "
            "CAST(NULL AS VARCHAR2(10)) PLACA_CARRETA2, CAST(NULL AS VARCHAR2(30)) NUMERO_LACRE, "
            "CAST(NULL AS NUMBER) SEQUENCIAL_TRANSPORTADORA FROM DUAL");
    }
    void Aponta(double SequencialPedido) {
        pedido_ = Abre(
            "SELECT CODIGO_EMPRESA, DATA_EMISSAO, SEQUENCIAL_REGIAO_VENDA FROM TORVA_VEN.PEDIDO WHERE "
            "SEQUENCIAL_PEDIDO = " +
            FormatFloat("0", SequencialPedido));
    }
    TDataSet* MainTable() override { return boletim_.get(); }
    TDataSet* Pedido() override { return pedido_.get(); }
    TDataSet* Veiculo() override { return veiculo_.get(); }
    bool MantemPendencia() override { return mantem; }
    // The detail hands its order row over: the editor reads it again.
    void ApontaPedido(TDataSet* Pedido) override {
        apontado = Pedido;
        Aponta(Pedido->FieldByName("SEQUENCIAL_PEDIDO")->AsFloat());
    }
    dados::Chave IdBoletimOcorrenciaDev() override { return id_; }
    bool mantem = false;
    TDataSet* apontado = nullptr;

  private:
    // Cached updates, as a record editor's row: edited in memory only.
    static TOwned<TQuery> Abre(const String& Sql) {
        TOwned<TQuery> q = NewOwned<TQuery>(nullptr);
        q->SetDatabaseName("Data_Base");
        q->SetCachedUpdates(true);
        q->SetUpdateObject(New<TUpdateSQL>(q.get()));
        q->SQL().SetText(Sql);
        q->Open();
        return q;
    }
    int id_;
    TOwned<TQuery> boletim_, pedido_, veiculo_;
};

class Refaturamento : public FormsTest {
  protected:
    Refaturamento() {
        Exec(
            "INSERT INTO TORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO, "
            "CODIGO_CLIENTE, OPERACAO, REFATURAMENTO, PENDENTE_REFATURAMENTO) VALUES (1, 4, 100, 'D', 1, 1)");
    }
    Int64 Conta(const char* Tabela) { return Value(String("SELECT COUNT(*) FROM ") + Tabela).AsInt64(); }
};

TEST_F(Refaturamento, PlatesOfSevenCharactersGetTheirBlank) {
    const std::pair<const char*, const char*> casos[] = {{"ABC1234", "ABC 1234"},
                                                         {" ABC1234 ", "ABC 1234"},
                                                         {"ABC 1234", "ABC 1234"},
                                                         {"AB123", "AB123"},
                                                         {"", ""}};
    for (const auto& [placa, esperado] : casos) EXPECT_EQ(FormataPlaca(placa), esperado) << placa;
}

TEST_F(Refaturamento, TheReportsLoadListIsCreatedOnceAndReused) {
    TBoletimDuplo boletim(3);
    const Int64 romaneios = Conta("TORVA_VEN.ROMANEIO");
    GeraRomaneioRefaturamento(boletim, 1, 3);
    ASSERT_EQ(Conta("TORVA_VEN.ROMANEIO"), romaneios + 1);
    const Int64 romaneio = Value("SELECT MAX(SEQUENCIAL_ROMANEIO) FROM TORVA_VEN.ROMANEIO").AsInt64();
    ora::Result r = Exec(
        "SELECT PLACA_VEICULO, PLACA_CARRETA, PLACA_CARRETA2, UF_PLACA, LIBERADO, EXPEDIDO, USUARIO_VISTO, "
        "CODIGO_EMPRESA "
        "FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :1",
        {{"1", romaneio}});
    EXPECT_EQ(r.Rows[0][0].AsString(), "ABC 1234");
    EXPECT_EQ(r.Rows[0][1].AsString(), "XYZ 9876");
    EXPECT_TRUE(r.Rows[0][2].IsNull());
    EXPECT_EQ(r.Rows[0][3].AsString(), "GO");
    EXPECT_EQ(r.Rows[0][4].AsInteger(), 1);
    EXPECT_EQ(r.Rows[0][5].AsInteger(), 1);
    EXPECT_EQ(r.Rows[0][6].AsString(), "ANA");
    EXPECT_EQ(r.Rows[0][7].AsInteger(), 1);
    EXPECT_EQ(Value("SELECT SEQUENCIAL_ROMANEIO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 3").AsInt64(),
              romaneio);
    EXPECT_EQ(Value("SELECT FECHADO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 3").AsInteger(), 1);
    // the report's next order goes on the same load list
    EXPECT_EQ(RomaneioAbertoBoletim(nullptr, 1), romaneio);
    boletim.Aponta(2);
    GeraRomaneioRefaturamento(boletim, 1, 2);
    EXPECT_EQ(Conta("TORVA_VEN.ROMANEIO"), romaneios + 1);
    EXPECT_EQ(Value("SELECT SEQUENCIAL_ROMANEIO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2").AsInt64(),
              romaneio);
    EXPECT_EQ(Conta("TORVA_VEN.BOLETIM_PEDIDO_REFATURADO"), 2);
    EXPECT_FALSE(DataModule_Library->Database1->InTransaction());
}

// The order cannot be updated (the role lost the right): no load list and no link are left.
TEST_F(Refaturamento, AFailingOrderUpdateLeavesNoLoadList) {
    TBoletimDuplo boletim(3);
    const Int64 romaneios = Conta("TORVA_VEN.ROMANEIO");
    host().Admin()->Execute("REVOKE UPDATE ON TORVA_VEN.PEDIDO FROM TORVA_USER");
    try {
        GeraRomaneioRefaturamento(boletim, 1, 3);
        ADD_FAILURE() << "the order's update should have failed";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message.rfind("Problemas ao Relacionar o Pedido com o Romaneio! \r", 0), 0u) << e.Message;
    }
    EXPECT_FALSE(DataModule_Library->Database1->InTransaction());
    EXPECT_EQ(Conta("TORVA_VEN.ROMANEIO"), romaneios);
    EXPECT_EQ(Conta("TORVA_VEN.BOLETIM_PEDIDO_REFATURADO"), 0);
}

TEST_F(Refaturamento, UndoingAnOrderDeletesItAndClearsThePendingMarkUnlessKept) {
    TBoletimDuplo boletim(3);
    GeraRomaneioRefaturamento(boletim, 1, 3);
    boletim.MainTable()->Edit();
    DesfazPedidoRefaturamento(boletim, 3);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 3").AsInteger(), 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 3").AsInteger(), 0);
    EXPECT_EQ(Conta("TORVA_VEN.BOLETIM_PEDIDO_REFATURADO"), 0);
    EXPECT_EQ(boletim.MainTable()->FieldByName("PENDENTE_REFATURAMENTO")->AsInteger(), 0);
    EXPECT_EQ(boletim.MainTable()->FieldByName("DESC_RAFATURAMENTO")->AsString(), "SIM");
    // a report that keeps its mark
    Exec("UPDATE TORVA_VEN.BOLETIM_OCORRENCIA_DEV SET PENDENTE_REFATURAMENTO = 1");
    boletim.mantem = true;
    boletim.Aponta(2);
    GeraRomaneioRefaturamento(boletim, 1, 2);
    DesfazPedidoRefaturamento(boletim, 2);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2").AsInteger(), 0);
    EXPECT_EQ(Value("SELECT PENDENTE_REFATURAMENTO FROM TORVA_VEN.BOLETIM_OCORRENCIA_DEV").AsInteger(), 1);
    EXPECT_EQ(boletim.MainTable()->FieldByName("DESC_RAFATURAMENTO")->AsString(), "NÃO");
}

// Order 1003 (sequence 3, customer 102, 50 kg of product 1003 at 54.00: 2 700.00) opened in the
// detail by a return-report editor: report 2 of customer 102 sent back 10 kg of product 1001 at 20.00
// and 5 kg of product 1002 at 54.00.
class RefaturamentoNoDetalhe : public Refaturamento {
  protected:
    RefaturamentoNoDetalhe() : boletim(3, 2) {
        Permissoes(0, 0, 0);
        Exec(
            "INSERT INTO TORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_CLIENTE, "
            "OPERACAO, "
            "REFATURAMENTO, PENDENTE_REFATURAMENTO) VALUES (2, 102, 'D', 1, 1)");
        Exec(
            "INSERT INTO TORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, "
            "ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO) VALUES (1, 2, 1, 10, "
            "20)");
        Exec(
            "INSERT INTO TORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, "
            "ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO) VALUES (2, 2, 2, 5, "
            "54)");
        Exec("UPDATE TORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 1 WHERE SEQUENCIAL_PEDIDO = 3");
    }
    ~RefaturamentoNoDetalhe() override {
        if (D) D->Free();
        if (Lista) Lista->Free();
    }
    // Opens order 1003 in the detail as the editor would (the report's panel shown) and runs Acoes.
    void Abre(const std::function<void()>& Acoes) {
        Lista = New<TF_DigitacaoPedido>(nullptr);
        F_DigitacaoPedido = Lista.Get();
        Lista->Show();
        ui.Pick(Ui(*Lista).ComboPeriodo, "Mês Passado");
        ui.Click(Lista->B_Localiza);
        if (!Lista->MainTable->Locate("NUMERO_PEDIDO", 1003)) {
            ui.Pick(Ui(*Lista).ComboPeriodo, "Este Mês");
            ui.Click(Lista->B_Localiza);
        }
        ASSERT_TRUE(Lista->MainTable->Locate("NUMERO_PEDIDO", 1003));
        TForm* f = CriaDetalhePedido(Lista.Get()).Editor;
        D = dynamic_cast<TF_DigitacaoPedidoDetalhe*>(f);
        ASSERT_NE(D.Get(), nullptr);
        D->vBoletimRefaturamento = &boletim;
        ui.OnModal("F_DigitacaoPedidoDetalhe", [&](TCustomForm&) {
            Ui(*D).gbAdicionaItensBO->SetVisible(true);
            Ui(*D).B_AdicionaItens->SetEnabled(true);
            Acoes();
            if (D && D->MainTable->State() != dsBrowse) D->MainTable->Cancel();
            if (D) ui.Click(D->B_Sair);
        });
        D->AlteraRegistro(Lista->MainTable);
    }
    double Quantidade(int Produto) {
        return Value(
                   "SELECT NVL(SUM(QUANTIDADE), 0) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 3 "
                   "AND "
                   "SEQUENCIAL_PRODUTO = " +
                   IntToStr(Produto))
            .AsFloat();
    }
    void DuasVezes(bool EmEdicao);
    TBoletimDuplo boletim;
    TComponentRef<TF_DigitacaoPedido> Lista;
    TComponentRef<TF_DigitacaoPedidoDetalhe> D;
};

TEST_F(RefaturamentoNoDetalhe, TheReportsProductsBecomeItemsOnceAndTheOrderGoesOnTheLoadList) {
    Abre([&] {
        ui.Click(Ui(*D).B_AdicionaItens);
        EXPECT_EQ(boletim.apontado, D->MainTable);
        EXPECT_EQ(D->MainTable->State(), dsEdit);
        EXPECT_DOUBLE_EQ(Quantidade(1), 10);
        EXPECT_DOUBLE_EQ(Quantidade(2), 5);
        EXPECT_DOUBLE_EQ(D->MainTable->FieldByName("VALOR_TOTAL")->AsFloat(), 2700 + 200 + 270);
        EXPECT_EQ(Ui(*D).Q_Item_Pedido->RecordCount(), 3);
        // the order is on the report's load list; the report has no traceability: expedited
        EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.BOLETIM_PEDIDO_REFATURADO WHERE "
                        "ID_BOLETIM_OCORRENCIA_DEV = 2 AND SEQUENCIAL_PEDIDO = 3")
                      .AsInteger(),
                  1);
        EXPECT_FALSE(
            Value("SELECT SEQUENCIAL_ROMANEIO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 3").IsNull());
        EXPECT_EQ(Value("SELECT EXPEDIDO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 3").AsInteger(), 1);
        // nothing is left to re-invoice: a second click adds nothing
        ui.Click(Ui(*D).B_AdicionaItens);
        EXPECT_DOUBLE_EQ(Quantidade(1), 10);
        EXPECT_DOUBLE_EQ(D->MainTable->FieldByName("VALOR_TOTAL")->AsFloat(), 3170);
    });
    SemErros();
}

// The report's products are counted once on an order whichever way the user reaches the button: the
// order in edit, or shown as saved (not in edit) at the first click. The order goes on the report's
// load list before its items are added, so what is still to re-invoice counts them.
void RefaturamentoNoDetalhe::DuasVezes(bool EmEdicao) {
    Abre([&] {
        if (!EmEdicao) D->MainTable->Cancel();
        ASSERT_EQ(D->MainTable->State(), EmEdicao ? dsEdit : dsBrowse);
        ui.Click(Ui(*D).B_AdicionaItens);
        // the order's changes given up: the items stay, the order is shown as saved again
        if (!EmEdicao && D->MainTable->State() != dsBrowse) D->MainTable->Cancel();
        ui.Click(Ui(*D).B_AdicionaItens);
        EXPECT_DOUBLE_EQ(Quantidade(1), 10);
        EXPECT_DOUBLE_EQ(Quantidade(2), 5);
        if (EmEdicao) {
            EXPECT_DOUBLE_EQ(D->MainTable->FieldByName("VALOR_TOTAL")->AsFloat(), 3170);
        }
        EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.BOLETIM_PEDIDO_REFATURADO WHERE "
                        "ID_BOLETIM_OCORRENCIA_DEV = 2 AND SEQUENCIAL_PEDIDO = 3")
                      .AsInteger(),
                  1);
        EXPECT_FALSE(
            Value("SELECT SEQUENCIAL_ROMANEIO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 3").IsNull());
    });
    SemErros();
}
TEST_F(RefaturamentoNoDetalhe, TheReportsProductsAreAddedOnceOnAnOrderInEdit) {
    DuasVezes(true);
}
TEST_F(RefaturamentoNoDetalhe, TheReportsProductsAreAddedOnceOnAnOrderShownSaved) {
    DuasVezes(false);
}

// Re-invoicing is a road that posts the order: the save's rules refuse it as every other road, and a
// refused save adds nothing to the order nor puts it on the report's load list.
TEST_F(RefaturamentoNoDetalhe, TheSavesRulesRefuseTheReInvoicing) {
    Abre([&] {
        D->MainTable->FieldByName("VALOR_FRETE")->SetAsFloat(-5);
        ui.ExpectMessage("O valor do frete não pode ser negativo. Por favor verifique.");
        ui.Click(Ui(*D).B_AdicionaItens);
        EXPECT_TRUE(ui.AllMessagesShown());
        EXPECT_DOUBLE_EQ(Quantidade(1), 0);
        EXPECT_DOUBLE_EQ(Quantidade(2), 0);
        EXPECT_EQ(Conta("TORVA_VEN.BOLETIM_PEDIDO_REFATURADO"), 0);
    });
    SemErros();
}

// Per-order limit 3 000.00: the first product (200.00) fits, the second (270.00) is refused and the
// insertion stops there.
TEST_F(RefaturamentoNoDetalhe, AProductOverTheOrderLimitIsRefusedAndStopsTheInsertion) {
    Exec(
        "UPDATE TORVA_FIN.CLIENTE SET LIMITE_PEDIDO = 3000, TIPO_LIMITE_PEDIDO = 'P' WHERE CODIGO_CLIENTE = "
        "102");
    Exec("UPDATE TORVA_VEN.BOLETIM_OCORRENCIA_DEV SET RASTREABILIDADE_REFATURAMENTO = 1");
    Abre([&] {
        ui.ExpectMessage("Valor do Pedido Ultrapassou o limite por Pedido do Cliente !");
        ui.Click(Ui(*D).B_AdicionaItens);
        EXPECT_TRUE(ui.AllMessagesShown());
        EXPECT_EQ(ui.Messages().back().Caption, ".:: Advertência ::.");
        EXPECT_DOUBLE_EQ(Quantidade(1), 10);
        EXPECT_DOUBLE_EQ(Quantidade(2), 0);
        EXPECT_DOUBLE_EQ(D->MainTable->FieldByName("VALOR_TOTAL")->AsFloat(), 2900);
        EXPECT_EQ(
            Value("SELECT NVL(EXPEDIDO, 0) FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 3").AsInteger(),
            0);  // a traced report: not expedited
    });
    SemErros();
}

// The load list cannot be written: the order is undone and the user told why; no item is added.
TEST_F(RefaturamentoNoDetalhe, AFailedLoadListUndoesTheOrder) {
    host().Admin()->Execute("REVOKE INSERT ON TORVA_VEN.ROMANEIO FROM TORVA_USER");
    Abre([&] {
        ui.ExpectMessageContaining("Não foi possível incluir o pedido. \rProblemas ao Gerar o Romaneio! \r");
        ui.Click(Ui(*D).B_AdicionaItens);
        EXPECT_TRUE(ui.AllMessagesShown());
        EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 3").AsInteger(), 0);
        EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 3").AsInteger(),
                  0);
        EXPECT_EQ(Conta("TORVA_VEN.BOLETIM_PEDIDO_REFATURADO"), 0);
    });
}

}  // namespace
