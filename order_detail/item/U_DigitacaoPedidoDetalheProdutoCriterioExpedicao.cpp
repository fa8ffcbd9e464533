// The shipping-criterion editor of the order item form.
#include "order_detail/item/U_DigitacaoPedidoDetalheProdutoCriterioExpedicao.h"

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "order_detail/comum/ConsultasDoItem.h"
#include "order_detail/item/DialogosDoItem.h"
#include "order_detail/regras/CriterioExpedicao.h"
#include "rtl/DateUtils.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"
#include "ui/cxDBEdits.h"

using consultas_item::Criterios;
using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

// Lets the user edit one shipping criterion of an order item, working on the item form's own
// criteria dataset. The constructor binds the date, batch and quantity controls to that form's
// data source. Showing the form presets the dates of a new record and decides whether the date
// panel is visible. Saving reads the panels' visibility back to tell the rule which fields are in
// play, so the form has to be shown before it is saved.
TF_DetailGrid5* CriaEditorCriterioExpedicao(TComponent* Item) {
    return New<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao>(Item);
}

TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao(
    TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
    SetName("F_DigitacaoPedidoDetalheProdutoCriterioExpedicao");
    SetCaption("Detalhes Critério Expedição");
    TItemDosDialogos* item = ItemForm();
    // With an owner that is not an item form the controls are still created, but bound to a null
    // data source.
    TDataSource* ds = item != nullptr ? item->FonteCriterios() : nullptr;
    pnlData = Cria<TPanel>(this, this, "pnlData", "");
    pnlData->SetAlign(alTop);
    Cria<TLabel>(this, pnlData, "lblDataInicial", "Data Inicial");
    AdrockDBDateTimeEdit1 = CriaDB<TcxDBDateEdit>(this, pnlData, "AdrockDBDateTimeEdit1", ds, "DATA_INICIAL");
    Cria<TLabel>(this, pnlData, "lblDataFinal", "Data Final");
    AdrockDBDateTimeEdit2 = CriaDB<TcxDBDateEdit>(this, pnlData, "AdrockDBDateTimeEdit2", ds, "DATA_FINAL");
    pnlNumeroLote = Cria<TPanel>(this, this, "pnlNumeroLote", "");
    pnlNumeroLote->SetAlign(alTop);
    Cria<TLabel>(this, pnlNumeroLote, "lblNumeroLote", "Número Lote");
    DBEdit1 = CriaDB<TDBEdit>(this, pnlNumeroLote, "DBEdit1", ds, "NUMERO_LOTE");
    TPanel* quantidade = Cria<TPanel>(this, this, "pnlQuantidade", "");
    quantidade->SetAlign(alTop);
    Cria<TLabel>(this, quantidade, "lblQuantidade", "Quantidade");
    DBEdit4 = CriaDB<TDBEdit>(this, quantidade, "DBEdit4", ds, "QUANTIDADE");
}

// The owner given to the constructor is the only link to the item form. The cast yields null for
// another kind of owner, so callers test the result before using it.
TItemDosDialogos* TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::ItemForm() const {
    return dynamic_cast<TItemDosDialogos*>(Owner());
}

void TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::FormShow(TObject* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    TItemDosDialogos* item = ItemForm();
    if (item == nullptr) return;
    item->CriterioEditado();
    // Only a record being inserted gets today as both ends of its range; an existing criterion
    // keeps its stored dates.
    if (MainTable != nullptr && MainTable->State() == dsInsert) {
        const TDateTime hoje = Date();
        colunas::Campo<Criterios>(MainTable, "DATA_INICIAL")->SetAsDateTime(hoje);
        colunas::Campo<Criterios>(MainTable, "DATA_FINAL")->SetAsDateTime(hoje);
    }
    pnlData->SetVisible(item->CriterioPorData());
    pnlNumeroLote->SetVisible(true);
}

void TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::B_GravaClick(TObject* Sender) {
    regras::TCamposCriterio campos;
    // The visibility set in FormShow doubles as the record of which kind of criterion is being
    // edited, so hiding a panel elsewhere would also change what the rule is told.
    campos.PorData = pnlData->Visible();
    // Hands the rule an absent value for a null column, so that an empty date cannot be mistaken
    // for a real one.
    auto data = [this](colunas::TNomeCampo<Criterios> nome) -> std::optional<TDateTime> {
        TField* f = colunas::Campo<Criterios>(MainTable, nome);
        if (f->IsNull()) return std::nullopt;
        return f->AsDateTime();
    };
    campos.DataInicial = data("DATA_INICIAL");
    campos.DataFinal = data("DATA_FINAL");
    campos.PorLote = pnlNumeroLote->Visible();
    campos.NumeroLote = colunas::Campo<Criterios>(MainTable, "NUMERO_LOTE")->AsString();
    // The rule judges the fields still pending in the dataset, ahead of the inherited handler that
    // does the saving.
    if (TVeredito recusa = regras::CamposCriterio(campos)) Recusa(this, *recusa, MainTable);
    TF_DetailGrid5::B_GravaClick(Sender);
}
