// What the numeric columns of the order detail's grids show: order 1003 opened as the user, with a
// cut to list and a card-payment history, and every grid of every form opened on the way walked. A
// column of a dataset with a table of display formats (order_detail/FormatosExibicao.h) shows each
// value in its table's format, or as it stands when its table names none; each table's formats are
// shown by some grid.
#include <set>

#include "PedidoAberto.h"
#include "order_detail/FormatosExibicao.h"
#include "order_detail/U_DigitacaoPedidoListaCortesProdutos.h"
#include "order_detail/U_HistoricoTransacaoPagamento.h"
#include "ui/StdCtrls.h"
#include "ui/cxGrid.h"

namespace {

class Formatos : public PedidoAberto {
  protected:
    // The grids of the form, each numeric column on each row it shows; the columns of the tables
    // seen go to Vistos (dataset.column).
    void CaminhaGrades(TCustomForm& Form) {
        for (TComponent* c : Form.ComponentList()) {
            auto* grade = dynamic_cast<TcxGrid*>(c);
            if (grade == nullptr) continue;
            auto* visao = dynamic_cast<TcxGridTableView*>(grade->ActiveView());
            TDataSet* dados = visao != nullptr ? visao->DataController().DataSet() : nullptr;
            if (dados == nullptr || !dados->Active()) continue;
            const TFormatosDoConjunto* tabela = FormatosDe(dados->Name().c_str());
            if (tabela == nullptr) continue;
            ++grades;
            for (int i = 0; i < visao->ColumnCount(); ++i) {
                TcxGridColumn* coluna = visao->Columns(i);
                auto* campo = dynamic_cast<TNumericField*>(coluna->Field());
                if (campo == nullptr || coluna->Properties.CheckBox) continue;
                String formato;
                for (const auto& [nome, f] : tabela->Campos)
                    if (campo->FieldName() == nome) formato = f;
                if (!formato.empty()) Vistos.insert(dados->Name() + "." + campo->FieldName());
                for (int r : visao->RowRecordIndexes()) {
                    const Variant v = coluna->Values(r);
                    if (v.IsNull()) continue;
                    const String esperado = formato.empty() ? VarToStr(v) : FormatFloat(formato, v.AsFloat());
                    EXPECT_EQ(coluna->DisplayText(r), esperado)
                        << Form.Name() << "." << grade->Name() << " " << campo->FieldName();
                }
            }
        }
    }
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
    Altera([&] {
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
    // every table's formats were shown (the discarded cuts' list is empty here: its columns show none)
    for (const TFormatosDoConjunto& t : FormatosExibicao()) {
        if (String(t.Conjunto) == "Q_Descartados") continue;
        for (const auto& [campo, formato] : t.Campos) {
            EXPECT_TRUE(Vistos.count(String(t.Conjunto) + "." + campo)) << t.Conjunto << "." << campo;
        }
    }
    EXPECT_GE(grades, 2);
    SemErros();
}

}  // namespace
