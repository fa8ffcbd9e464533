// The item dataset's display formats and the minimum-price column, and a mix order as the detail wires
// it (order_detail/MixDoPedido.h keeps the minimum prices and the planned quantity): what the mix asks
// of the detail and the planned quantity's exit.
#include "db/DBTables.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/MixDoPedido.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "rtl/SysUtils.h"
#include "ui/Buttons.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"
#include "ui/cxGrid.h"

using dados::Inteiro;
using dados::Real;

// Creates the mix part and ties it to two moments of the form: the opening of the item dataset and
// the user leaving the planned quantity. On opening, the columns get their display formats and the
// mix brings its remaining quantity and minimum prices up to date; on leaving the quantity, it
// does so again and may start a new item. These steps go through mix_, so CriaMix has to run
// first.
void TF_DigitacaoPedidoDetalhe::CriaMix() {
    mix_ = New<TMixDoPedido>(this, *this, *this,
                             TControlesMix{.btnCalcular = btnCalcular,
                                           .cxGridItens = cxGridItens,
                                           .pnlMensagemGrid = pnlMensagemGrid,
                                           .Q_Item_Pedido = Q_Item_Pedido});
}

// Changes modifica_item for a caller that has no access to the form's field, so the mark of an
// item under alteration stays in one place.
void TF_DigitacaoPedidoDetalhe::DefineAlterandoItem(bool Alterando) {
    modifica_item = Alterando;
}

void TF_DigitacaoPedidoDetalhe::AtualizaPrecoMinimoItens() {
    mix_->AtualizaPrecoMinimoItens();
}

double TF_DigitacaoPedidoDetalhe::PrecoMinimoItem(dados::Chave Item) const {
    return mix_->PrecoMinimoItem(Item);
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterOpen(TDataSet*) {
    // FindField gives null for a column the query does not bring, so a missing column is skipped
    // instead of raising an error.
    auto formato = [this](const char* nome, const char* f) {
        if (TField* c = Q_Item_Pedido->FindField(nome)) c->SetDisplayFormat(f);
    };
    formato("DESCONTO", "#,###,###,##0.00");
    for (const char* n : {"VALOR_UNITARIO", "VALOR_UNITARIO_FATURAMENTO"}) formato(n, "###,##0.0000");
    for (const char* n : {"PRECO_CUSTO", "PESO_MINIMO_EXPEDICAO", "VALOR_TOTAL_FATURAMENTO"})
        formato(n, "###,##0.00");
    for (const char* n :
         {"QUANTIDADE_FATURAMENTO", "QUANTIDADE_AUXILIAR", "QUANTIDADE_EXPEDIDO", "PESO_ITEM"})
        formato(n, "###,###0.000");
    // The optional decimal shows only when there is one: 12 appears as 12 and 12.5 as 12.5.
    formato("QUANTIDADE_ITEM", "###,##0.#");
    // Both settings must match before the totals get three decimals, so 2.5 shows as 2.500 instead
    // of 2.50. The test runs at each opening; a vIndiceDolar changed afterwards takes effect when
    // the items are opened again.
    const bool moedaEstrangeira = Inteiro(LeConfiguracao("CODIGO_PAIS_EMPRESA")) == 5860 &&
                                  Real(LeConfiguracao("MOEDA_ESTRANGEIRA1")) == vIndiceDolar;
    formato("VALOR_TOTAL", moedaEstrangeira ? "###,###0.000" : "#,###,###,##0.00");
    formato("VALOR_TOTAL_GERAL_PEDIDO", moedaEstrangeira ? "###,##0.000" : "###,##0.00");
    // The minimum price a refresh found for the row's item, shown with four decimals.
    if (TField* minimo = Q_Item_Pedido->FindField("PRECO_MINIMO"))
        minimo->OnGetText = [this](TField* f, String& Texto, bool) {
            // The text comes from the mix's price for the row's key, not from the field's own
            // value, so a refresh needs no write to the dataset. A row without a key asks for item
            // 0.
            Texto = FormatFloat(
                "###,##0.0000",
                PrecoMinimoItem(
                    dados::ChaveDe(f->DataSet()->FieldByName("SEQUENCIAL_ITEM_PEDIDO")).value_or(0)));
        };
    if (QtdeNegociadaMix()) mix_->AtualizaRestanteMix();
    // While adiaPrecoMinimo_ is set, opening the items leaves the minimum prices as the last
    // refresh left them.
    if (!adiaPrecoMinimo_) AtualizaPrecoMinimoItens();
}

void TF_DigitacaoPedidoDetalhe::edtQuantidadePrevistaExit(TObject*) {
    if (!QtdeNegociadaMix()) return;
    mix_->AtualizaRestanteMix();
    const bool inserindo = MainTable->State() == dsInsert;
    // An empty or zero quantity withdraws the acceptance, which also blocks the automatic new item
    // below.
    estado_.Aceitos.QuantidadePrevista = Real(MainTable->FieldByName("QUANTIDADE_PREVISTA")->Value()) > 0;
    // Only an order still being inserted goes straight on to its first item, and only once every
    // listed header acceptance holds. If the new item leaves by an exception, the refresh after it
    // does not run.
    if (inserindo && estado_.Aceitos.Agente && estado_.Aceitos.Cliente && Categoria_OK &&
        estado_.Aceitos.DataEntrega && estado_.Aceitos.TabelaPreco && estado_.Aceitos.CondicaoPagamento &&
        estado_.Aceitos.EspeciePagamento && estado_.Aceitos.NotaDevolucao &&
        estado_.Aceitos.QuantidadePrevista)
        B_AdicionaClick(B_Adiciona);
    AtualizaPrecoMinimoItens();
}
