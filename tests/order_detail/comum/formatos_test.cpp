// What the numeric columns of the grids show, against the table of display formats of each dataset
// (orders/comum/FormatosExibicao.h): order 1003 opened from the order list (its items expanded, its
// commission tab chosen), with a cut to list and a card-payment history; the price-release list and
// the credit-limit requests with a row each. Every grid and grid view of every form opened on the way
// is walked: a column of a dataset with a table shows each value in its table's format, or as it
// stands when its table names none. (The load-list dialogs' grids: tests/orders/romaneio/romaneio_test.cpp.)
#include <set>

#include "order_detail/cortes/U_DigitacaoPedidoListaCortesProdutos.h"
#include "order_detail/credito/U_Solicita_Alteracao_Limite_Credito.h"
#include "order_detail/historico/U_HistoricoTransacaoPagamento.h"
#include "order_detail/liberacao/U_LiberacaoPreco.h"
#include "orders/comum/FormatosExibicao.h"
#include "tests/order_detail/PedidoAberto.h"
#include "ui/DBGrids.h"
#include "ui/StdCtrls.h"
#include "ui/cxGrid.h"

namespace {

class Formatos : public PedidoAberto {
  protected:
    // The grids of the form, each numeric column on each row it shows; the columns of the tables
    // seen go to Vistos (dataset.column).
    void CaminhaGrades(TCustomForm& Form) {
        std::set<TcxGridTableView*> visoes;
        for (TComponent* c : Form.ComponentList()) {
            if (auto* grade = dynamic_cast<TcxGrid*>(c))
                if (auto* v = dynamic_cast<TcxGridTableView*>(grade->ActiveView())) visoes.insert(v);
            if (auto* v = dynamic_cast<TcxGridTableView*>(c)) visoes.insert(v);
        }
        for (TComponent* c : Form.ComponentList())
            if (auto* grade = dynamic_cast<TCustomDBGrid*>(c)) CaminhaGrade(Form, *grade);
        for (TcxGridTableView* visao : visoes) {
            TDataSet* dados = visao->DataController().DataSet();
            if (dados == nullptr || !dados->Active()) continue;
            const TFormatosDoConjunto* tabela = FormatosDe(dados);
            if (tabela == nullptr) continue;
            ++grades;
            Caminhados.insert(tabela->Conjunto);
            for (int i = 0; i < visao->ColumnCount(); ++i) {
                TcxGridColumn* coluna = visao->Columns(i);
                auto* campo = dynamic_cast<TNumericField*>(coluna->Field());
                if (campo == nullptr || coluna->Properties.CheckBox) continue;
                String formato;
                for (const auto& [nome, f] : tabela->Campos)
                    if (campo->FieldName() == nome) formato = f;
                for (int r : visao->RowRecordIndexes()) {
                    const Variant v = coluna->Values(r);
                    if (v.IsNull()) continue;
                    if (!formato.empty()) Vistos.insert(String(tabela->Conjunto) + "." + campo->FieldName());
                    const String esperado = formato.empty() ? VarToStr(v) : FormatFloat(formato, v.AsFloat());
                    EXPECT_EQ(coluna->DisplayText(r), esperado)
                        << Form.Name() << "." << visao->Name() << " " << campo->FieldName();
                }
            }
        }
    }
    // A plain data grid shows each field's display text, row by row of its dataset.
    void CaminhaGrade(TCustomForm& Form, TCustomDBGrid& Grade) {
        TDataSet* dados = Grade.DataSource() != nullptr ? Grade.DataSource()->DataSet() : nullptr;
        if (dados == nullptr || !dados->Active()) return;
        const TFormatosDoConjunto* tabela = FormatosDe(dados);
        if (tabela == nullptr) return;
        ++grades;
        Caminhados.insert(tabela->Conjunto);
        for (dados->First(); !dados->Eof(); dados->Next())
            for (int i = 0; i < Grade.Columns().Count(); ++i) {
                auto* campo = dynamic_cast<TNumericField*>(Grade.Columns()[i]->Field());
                if (campo == nullptr || campo->IsNull()) continue;
                String formato;
                for (const auto& [nome, f] : tabela->Campos)
                    if (campo->FieldName() == nome) formato = f;
                if (!formato.empty()) Vistos.insert(String(tabela->Conjunto) + "." + campo->FieldName());
                const String esperado =
                    formato.empty() ? VarToStr(campo->Value()) : FormatFloat(formato, campo->AsFloat());
                EXPECT_EQ(campo->DisplayText(), esperado)
                    << Form.Name() << "." << Grade.Name() << " " << campo->FieldName();
            }
    }
    std::set<String> Caminhados;  // the tables of the datasets some grid showed
    std::set<String> Vistos;
    int grades = 0;
};

TEST_F(Formatos, EveryNumericColumnShowsItsDatasetsFormat) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
    // item 5 of 1003: 24,6 of its 50 kg cut at 54,00 (1 328,40)
    Exec(
        "UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = 25.4, QUANTIDADE_ORIGINAL = 50, QUANTIDADE_CORTE = 24.6, "
        "QUANTIDADE_RESGATADA = 0, PESO_MEDIO_ESTOQUE = 10, DATA_CORTE = SYSDATE, USUARIO_CORTE = 'ANA', "
        "JUSTIFICATIVA_CORTE = 'Sem estoque' WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    for (const char* linha : {"1, 'A', 1234567.89", "2, 'C', 2700.5"})
        Exec(String("INSERT INTO TORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, "
                    "OPERACAO, VALOR, SEQUENCIAL_PEDIDO, DATA, STATUS) VALUES (") +
             linha + ", 3, SYSDATE, 1)");
    // the agent's commission on 1003: 81,00 over 2 700,00 and 16,20 over 540,00
    for (const char* linha : {"1, 10, 3, 1, 'C', 2700, 3, 81", "2, 10, 3, 2, 'D', 540, 3, 16.2"})
        Exec(
            String(
                "INSERT INTO TORVA_FIN.CONTA_CORRENTE_AGENTE (ID_CONTA_CORRENTE_AGENTE, CODIGO_REPRESENTANTE, "
                "SEQUENCIAL_PEDIDO, ID_ESPECIE_COMISSAO, OPERACAO, VALOR_BASE, ALIQUOTA_COMISSAO, VALOR) "
                "VALUES (") +
            linha + ")");
    Altera([&] {
        Ui(*Lista).view_Pedido->Expand(true);
        CaminhaGrades(*Lista);
        CaminhaGrades(*D);
        D->AbreComissao();  // the commission tab chosen
        ASSERT_EQ(Ui(*D).Q_ItemComissao->RecordCount(), 2);
        CaminhaGrades(*D);
        ui.OnModal<TF_DigitacaoPedidoListaCortesProdutos>([&](TF_DigitacaoPedidoListaCortesProdutos& l) {
            ASSERT_FALSE(Ui(l).Q_Pendentes->IsEmpty());
            CaminhaGrades(l);
            ui.Click(l.B_Sair);
        });
        ui.Click(Ui(*D).btnListaCortesProdutos);
        ui.OnModal<TF_HistoricoTransacaoPagamento>([&](TF_HistoricoTransacaoPagamento& h) {
            ASSERT_EQ(Ui(h).Q_HistoricoTransacaoPagamento->RecordCount(), 2);
            CaminhaGrades(h);
            const TcxGridTableView* v = dynamic_cast<TcxGridTableView*>(Ui(h).cxGridTransacao->ActiveView());
            std::set<String> valores;
            for (int r : v->RowRecordIndexes())
                valores.insert(v->GetColumnByFieldName("VALOR")->DisplayText(r));
            EXPECT_EQ(valores, (std::set<String>{"1.234.567,89", "2.700,50"}));
            ui.Click(h.B_Sair);
        });
        ui.Click(Ui(*D).btnSituacaoPagamento);
    });
    // the price-release list: one release of customer 102
    Exec(
        "INSERT INTO TORVA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_EMPRESA, "
        "CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_PRODUTO, "
        "PRECO_ANTERIOR, PRECO_LIBERADO, DATA_VENCIMENTO, PESO_MINIMO_LIBERACAO, COMISSAO, PRECO_CUSTO_ANTERIOR, "
        "PRECO_CUSTO_LIBERADO) VALUES (1, 102, 1, 10, 2, 2, 3, 54.125, 1234.5, SYSDATE + 30, 0, 2.5, 40.1, 41)");
    {
        TComponentRef<TF_LiberacaoPreco> liberacoes = New<TF_LiberacaoPreco>(nullptr);
        F_LiberacaoPreco = liberacoes.Get();
        liberacoes->Show();
        ui.Click(liberacoes->B_Localiza);
        EXPECT_FALSE(liberacoes->MainTable->IsEmpty());
        CaminhaGrades(*liberacoes);
        liberacoes->Free();
    }
    // the credit-limit requests: one request of customer 100
    Exec("UPDATE TORVA_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 1");
    Exec("DELETE FROM TORVA_VEN.PERMISSAO_ANALISE_CREDITO");
    Exec(
        "INSERT INTO TORVA_VEN.PERMISSAO_ANALISE_CREDITO (CODIGO_EMPRESA, USUARIO, SOLICITAR_CREDITO) VALUES "
        "(1, 'ANA', 1)");
    Exec(
        "INSERT INTO TORVA_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, "
        "VALOR_SOLICITADO, SITUACAO, ORIGEM, VALOR_APROVADO) VALUES (1, 100, SYSDATE, 'ANA', 1234567.5, 'A', "
        "'MA', 1000000)");
    {
        TComponentRef<TF_Solicita_Alteracao_Limite_Credito> pedidos =
            New<TF_Solicita_Alteracao_Limite_Credito>(nullptr);
        pedidos->Show();
        ui.Click(pedidos->B_Localiza);
        EXPECT_FALSE(pedidos->MainTable->IsEmpty());
        CaminhaGrades(*pedidos);
        pedidos->Free();
    }
    // the grids of every table's dataset were walked, but for the tabs and dialogs not opened here;
    // these columns, among others, showed their formats
    const std::set<String> naoAbertos = {"F_AdicionaPedidoRomaneio.Q_Pedidos",
                                         "F_AdicionaPedidoRomaneioCarregamento.Q_Pedidos",
                                         "Q_Pedido_Romaneio",
                                         "Q_ItemComissao",
                                         "Q_ItemDistribuicaoRede",
                                         "Q_ItemPedidoExportacao",
                                         "Q_Peso",
                                         "F_LiberacaoPrecoProduto.Q_Produtos"};
    for (const TFormatosDoConjunto& t : FormatosExibicao()) {
        if (!naoAbertos.count(t.Conjunto)) {
            EXPECT_TRUE(Caminhados.count(t.Conjunto)) << t.Conjunto;
        }
    }
    for (const char* visto :
         {"Q_Pendentes.VALOR_TOTAL_ITEM", "Q_Pendentes.PESO_CORTE", "Q_HistoricoTransacaoPagamento.VALOR",
          "Q_Item_Pedido.VALOR_UNITARIO", "Q_Item_Pedido.VALOR_TOTAL", "Q_ItemPedido.QUANTIDADE",
          "Q_ItemPedido.VALOR_TOTAL", "F_DigitacaoPedido.MainTable.VALOR_TOTAL_GRID",
          "F_DigitacaoPedido.MainTable.PESO", "F_LiberacaoPreco.MainTable.Preço Liberado",
          "F_LiberacaoPreco.MainTable.COMISSAO", "Q_ItemComissao.VALOR_BASE", "Q_ItemComissao.VALOR_COMISSAO",
          "F_Solicita_Alteracao_Limite_Credito.MainTable.VALOR_SOLICITADO"})
        EXPECT_TRUE(Vistos.count(visto)) << visto;
    EXPECT_GE(grades, 6);
    SemErros();
}

}  // namespace
