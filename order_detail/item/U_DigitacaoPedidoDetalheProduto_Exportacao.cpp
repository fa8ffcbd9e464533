// The order item form's export tab: the entry invoices an item of indirect export takes its goods
// from, edited one by one in the link editor, and the item's quantity in kilos they must add up to.
#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/item/ExportacaoDoItem.h"
#include "order_detail/item/U_DigitacaoPedidoDetalheProduto.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/DBGrids.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

// Builds the export tab's controls and then drives them from the open item. CriaExportacao must
// run first, because the other methods use the labels and the group box it stores without testing
// them. ConfiguraExportacaoIndireta then decides what is visible, and validaQuantidadeExpIndireta
// reads that visibility back to know whether the quantity check applies. The decisions and the
// figures come from exportacao_; the code here only shows them or passes on a refusal.
void Ui_TF_DigitacaoPedidoDetalheProduto::CriaExportacao(TComponent* Dono, TDataSource* ds) {
    TPanel* produto = Cria<TPanel>(Dono, TabSheetExport, "pnlProdutoExportacao", "");
    produto->SetAlign(alTop);
    Cria<TLabel>(Dono, produto, "lblProdutoExportacao", "Produto");
    CriaDB<TDBText>(Dono, produto, "DBTextNomeExportacao", ds, "NOME");
    Cria<TLabel>(Dono, produto, "lblQuantidadeExportacao", "Quantidade");
    // Stays blank until AtualizaQuantidadeExportacao fills it; the "Quilos" caption below is
    // likewise replaced by the unit that comes with the value.
    lblQuantExpt = Cria<TLabel>(Dono, produto, "lblQuantExpt", "");
    lblpesoexpr = Cria<TLabel>(Dono, produto, "lblpesoexpr", "Quilos");
    Cria<TLabel>(Dono, produto, "lblDrawback", "Drawnback");
    edtDrawback = CriaDB<TDBEdit>(Dono, produto, "DBEditdrAWN", ds, "NUMERO_DRAWNBACK");

    GroupBoxExp = Cria<TGroupBox>(Dono, TabSheetExport, "GroupBoxExp",
                                  "Nota Entrada Referenciada (Exportação Indireta)");
    GroupBoxExp->SetAlign(alClient);
    grdNotaExportacao = Cria<TDBGrid>(Dono, GroupBoxExp, "grdNotaExportacao");
    grdNotaExportacao->SetDataSource(DS_ItemPedidoExportacao);
    grdNotaExportacao->SetReadOnly(true);
    // Each pair is a dataset field and its column title, and the order here is the column order:
    // NOTA_ENTRADA, for example, is the third column, headed "Documento".
    for (const auto& [campo, titulo] :
         {std::pair("ESPECIE", "Espécie"), std::pair("SERIE", "Série"),
          std::pair("NOTA_ENTRADA", "Documento"), std::pair("FORNECEDOR", "Fornecedor"),
          std::pair("DATA_ENTRADA", "Emissão"), std::pair("QUANTIDADE", "Qtd. Compra"),
          std::pair("QUANTIDADE_EXPORTADA", "Qtd. Exportada"), std::pair("NUMERO_RE", "Nro. RE")}) {
        TColumn* c = grdNotaExportacao->Columns().Add();
        c->SetFieldName(campo);
        c->Title().Caption = titulo;
    }
    Panel5expindireta = Cria<TPanel>(Dono, GroupBoxExp, "Panel5expindireta", "");
    Panel5expindireta->SetAlign(alRight);
    btnincluiNEEXP = Cria<TSpeedButton>(Dono, Panel5expindireta, "btnincluiNEEXP");
    btnincluiNEEXP->SetHint("Inclui Nota Referenciada");
    btnAlteraItemExp = Cria<TSpeedButton>(Dono, Panel5expindireta, "btnAlteraItemExp");
    btnAlteraItemExp->SetHint("Altera Nota Relacionada de exportação");
    btnexcluiItemExp = Cria<TSpeedButton>(Dono, Panel5expindireta, "btnexcluiItemExp");
    btnexcluiItemExp->SetHint("Exclui Nota Relacionada de Exportação");
}

// The item's quantity in kilos on the export tab, as the unit type's radio shows it.
void TF_DigitacaoPedidoDetalheProduto::AtualizaQuantidadeExportacao() {
    TQuery* item = visao_.Item();
    // Without an open item the labels keep their last text.
    if (item == nullptr || !item->Active()) return;
    const TExportacaoDoItem::TQuantidade quantidade =
        exportacao_->QuantidadeNaAba(dbRgTipoUnidadeMedida->Value());
    lblpesoexpr->SetCaption(quantidade.Unidade);
    lblQuantExpt->SetCaption(quantidade.Valor);
}

// The export tab of the export categories, with the entry invoices of indirect export, whose items
// ship by hand.
void TF_DigitacaoPedidoDetalheProduto::ConfiguraExportacaoIndireta() {
    // Both are hidden before the item is examined, so the early returns below cannot leave the
    // previous item's tab or invoices showing.
    GroupBoxExp->SetVisible(false);
    TabSheetExport->SetTabVisible(false);
    // Nenhuma leaves everything hidden, Indireta shows the tab with its invoices, and another
    // value shows the tab with the product panel alone.
    const TExportacaoDoItem::TAba aba = exportacao_->Configura();
    if (aba == TExportacaoDoItem::TAba::Nenhuma) return;
    // This visibility matters beyond display: while the tab shows, DBEdit3Exit neither saves the
    // item nor starts the next one.
    TabSheetExport->SetTabVisible(true);
    if (aba != TExportacaoDoItem::TAba::Indireta) return;
    GroupBoxExp->SetVisible(true);
    AdrockDBRadioGroup2->SetEnabled(false);
}

void TF_DigitacaoPedidoDetalheProduto::validaQuantidadeExpIndireta() {
    // Relies on ConfiguraExportacaoIndireta having run for the current item, since visibility
    // stands for the export category here.
    if (!TabSheetExport->TabVisible() || !GroupBoxExp->Visible()) return;
    if (TVeredito recusa = exportacao_->ConfereQuantidade()) RecusaNoItem(*recusa);
}
