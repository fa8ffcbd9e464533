// What the item's dialogs read and ask (TRespostasDosDialogos), answered from the criteria and export
// parts on order 1003's item 5 without the item form: the criterion editor a part opens is owned by
// the answers, reads the criteria and the date order through them, and writes the criterion.
#include "order_detail/item/CriteriosDoItem.h"
#include "order_detail/item/ExportacaoDoItem.h"
#include "order_detail/item/RespostasDosDialogos.h"
#include "order_detail/item/U_DigitacaoPedidoDetalheProdutoCriterioExpedicao.h"
#include "tests/order_detail/ParteDoItem.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/ExtCtrls.h"

namespace {

using RespostasDosDialogos = ParteDoItem;

TEST_F(RespostasDosDialogos, TheCriterionEditorIsAnsweredFromTheParts) {
    Exec(
        "UPDATE TORVA_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = 'U', QUANTIDADE = 100 WHERE "
        "SEQUENCIAL_ITEM_PEDIDO = 5");
    AbreItem();
    TComponentRef<TRespostasDosDialogos> respostas;
    TVisaoDoItem v = Visao();
    v.DonoDosDialogos = [&respostas] { return respostas.Get(); };
    TCriteriosDoItem criterios(v);
    TExportacaoDoItem exportacao(v);
    respostas = New<TRespostasDosDialogos>(Dono.Get(), v, criterios, exportacao);
    int mudancas = 0;
    respostas->ReservasMudaram = [&mudancas] { ++mudancas; };
    EXPECT_EQ(respostas->ItemDoFormulario(), Item);
    EXPECT_EQ(respostas->FonteCriterios(), criterios.DS_CriterioExpedicao);
    EXPECT_EQ(respostas->FonteNotasExportacao(), exportacao.DS_ItemPedidoExportacao);
    respostas->AtualizaDadosReserva();
    EXPECT_EQ(mudancas, 1);
    // The lookup of entry invoices is the export part's.
    respostas->PesquisaNotaEntrada();
    ASSERT_EQ(Pesquisas.size(), 1u);
    EXPECT_EQ(Pesquisas[0], exportacao.SqlNotasEntrada());
    // A lot criterion: the editor shows no dates.
    criterios.Ordem = [] { return String("L"); };
    respostas->PorData = [] { return false; };
    ui.OnModal("F_DigitacaoPedidoDetalheProdutoCriterioExpedicao", [&](TCustomForm& form) {
        auto& d = dynamic_cast<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao&>(form);
        EXPECT_EQ(d.Owner(), respostas.Get());
        EXPECT_FALSE(Ui(d).pnlData->Visible());
        d.MainTable->FieldByName("NUMERO_LOTE")->SetAsString("L-9");
        ui.Type(Ui(d).DBEdit4, "40");
        ui.Click(d.B_Grava);
    });
    criterios.Adiciona();
    EXPECT_EQ(criterios.QuantidadePedido(), 100);
    EXPECT_EQ(
        Value("SELECT CRITERIO || '/' || NUMERO_LOTE || '/' || QUANTIDADE FROM TORVA_VEN.CRITERIO_EXPEDICAO "
              "WHERE SEQUENCIAL_ITEM_PEDIDO = 5")
            .AsString(),
        "L/L-9/40");
    EXPECT_EQ(criterios.Q_CriterioExpedicao->RecordCount(), 1);
    SemErros();
}

}  // namespace
