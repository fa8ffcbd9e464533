// The order item form's criteria tab (loading flags, the switch of the sales-order validation, the
// sales order, the slaughter destination) and its billing criterion (the item invoiced as another
// product, unit, quantity and value).
#include <cmath>

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/comum/ColunasItem.h"
#include "order_detail/comum/ConsultasDoItem.h"
#include "order_detail/item/DialogosDoItem.h"
#include "order_detail/item/U_DigitacaoPedidoDetalheProduto.h"
#include "order_detail/regras/CriterioExpedicao.h"
#include "order_detail/regras/CriterioFaturamento.h"
#include "order_detail/regras/Exportacao.h"
#include "order_detail/regras/ValidacaoItem.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/DBGrids.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

// Connects the controls of the criteria, reservation and export areas to the parts that do the
// work, and builds and refreshes the grids they use. Clicks, exits and F3 keys pass through small
// handlers to campos_, criterios_ and exportacao_, while the form itself keeps what concerns
// display: enabled fields, visible columns and reservation totals. The controls must be created
// before they are wired here, because the handlers are assigned straight onto them and the F3 ones
// keep the button pointers they are given.
void TF_DigitacaoPedidoDetalheProduto::LigaCriterios() {
    // The fields' lookups and exits go to the criteria fields part; the lookups of the sales order
    // and the destination only while their button is enabled.
    DBCheckBox2->OnClick = [this](TObject* s) { DBCheckBox2Click(s); };
    // The enabled state is tested inside the handler because OnClick can also be called directly
    // from code, as the F3 handlers below do, without passing through the button.
    b_OrdemVenda->OnClick = [this](TObject*) {
        if (b_OrdemVenda->Enabled()) campos_->EscolheOrdemVenda(sequencial_produto);
    };
    DBEdit9->OnExit = [this](TObject*) { campos_->DescreveOrdemVenda(); };
    btnDestinoAbate->OnClick = [this](TObject*) {
        if (btnDestinoAbate->Enabled()) campos_->EscolheDestinoAbate();
    };
    dbedtDestinoAbate->OnExit = [this](TObject*) { campos_->ConfereDestinoAbate(); };
    b_DescFaturamento->OnClick = [this](TObject*) { campos_->EscolheProdutoFaturamento(); };
    DBEdit4->OnExit = [this](TObject*) { campos_->DescreveProdutoFaturamento(); };
    btnUnidade->OnClick = [this](TObject*) { campos_->EscolheUnidadeFaturamento(); };
    // ConcluindoEntrada is evaluated each time the field is left, not when the handler is wired.
    DBEdit6->OnExit = [this](TObject*) { campos_->ConfereUnidadeFaturamento(ConcluindoEntrada()); };
    // Both fields run the same calculation on exit, so it does not matter which of them is filled
    // in last.
    for (TDBEdit* e : {DBEdit7, DBEdit8})
        e->OnExit = [this](TObject*) { campos_->CalculaValorFaturamento(); };
    // F3 opens the field's lookup; the sales order's and the destination's only while their button is
    // enabled.
    auto f3 = [](TSpeedButton* botao, bool SoHabilitado) {
        // The returned handler outlives this call, so it copies the button pointer and the flag.
        // For DBEdit9 the flag is true, and a disabled button makes F3 do nothing; for DBEdit4 it
        // is false, and F3 calls the lookup whatever the button's state. The button's OnClick is
        // looked up at the key press, not at wiring time.
        return [botao, SoHabilitado](TObject*, Word& k, TShiftState) {
            if (k == VK_F3 && (!SoHabilitado || botao->Enabled())) botao->OnClick(botao);
        };
    };
    DBEdit9->OnKeyDown = f3(b_OrdemVenda, true);
    dbedtDestinoAbate->OnKeyDown = f3(btnDestinoAbate, true);
    DBEdit4->OnKeyDown = f3(b_DescFaturamento, false);
    DBEdit6->OnKeyDown = f3(btnUnidade, false);
    // The shipping criteria, the reservations and the export links go to their parts.
    RBDataProducao->OnClick = [this](TObject*) { ExibeColunasCriterio(); };
    RbDataValidade->OnClick = [this](TObject*) { ExibeColunasCriterio(); };
    B_Adiciona->OnClick = [this](TObject*) { criterios_->Adiciona(); };
    B_Altera->OnClick = [this](TObject*) { criterios_->Altera(); };
    B_Exclui->OnClick = [this](TObject*) { criterios_->Exclui(); };
    DBGrid1->OnDblClick = [this](TObject*) { criterios_->Altera(); };
    btnReservaCaixa->OnClick = [this](TObject*) { criterios_->ReservaCaixas(); };
    btnReservaPallet->OnClick = [this](TObject*) { criterios_->ReservaPallets(); };
    // The totals are recomputed only when the part reports that a reservation was really removed;
    // otherwise the labels keep their values.
    btnExcluiReservaCaixa->OnClick = [this](TObject*) {
        if (criterios_->ExcluiReservaCaixa()) AtualizaDadosReserva();
    };
    btnExcluiReservaPallet->OnClick = [this](TObject*) {
        if (criterios_->ExcluiReservaPallet()) AtualizaDadosReserva();
    };
    btnincluiNEEXP->OnClick = [this](TObject*) { exportacao_->Inclui(); };
    btnAlteraItemExp->OnClick = [this](TObject*) { exportacao_->Altera(); };
    btnexcluiItemExp->OnClick = [this](TObject*) { exportacao_->Exclui(); };
    // Changing the tab page refreshes the export quantity.
    PageControl1->OnChange = [this](TObject*) { AtualizaQuantidadeExportacao(); };
}

// Ticking the box switches the sales order off: its field, description and button are disabled
// and, if the record is open for changes, its columns are cleared. Unticking enables the controls
// again but does not bring back a cleared order.
void TF_DigitacaoPedidoDetalheProduto::DBCheckBox2Click(TObject*) {
    TQuery* item = visao_.Item();
    // Once some of the item has been shipped the click changes nothing here, so the sales order
    // and the state of its controls stay as they were.
    if (item_pedido::Campo(item, "EXPEDIDO_ITEM")->AsFloat() != 0) return;
    const bool desativa = DBCheckBox2->Checked();
    HabilitaCampo(DBEdit9, !desativa);
    DBText9->SetEnabled(!desativa);
    b_OrdemVenda->SetEnabled(!desativa);
    // Clearing needs a dataset in edit or insert state. While the item is only being browsed, the
    // controls still follow the box but the stored order is left alone.
    if (desativa && visao_.EmEdicaoOuInsercao()) {
        item_pedido::Campo(item, "ID_ORDEM_VENDA")->Clear();
        item_pedido::Campo(item, "DESC_ORDEM_VENDA")->Clear();
    }
}

// ---- shipping criteria (FIFO / FEFO) -----------------------------------------------------------------

void Ui_TF_DigitacaoPedidoDetalheProduto::CriaCriteriosExpedicao(TComponent* Dono, TWinControl* Pai) {
    gbFifoFefo = Cria<TGroupBox>(Dono, Pai, "gbFifoFefo", " FIFO / FEFO ");
    gbFifoFefo->SetAlign(alTop);
    Cria<TLabel>(Dono, gbFifoFefo, "lblCriterio", "Critério");
    RBDataProducao = Cria<TRadioButton>(Dono, gbFifoFefo, "RBDataProducao", "Data de Produção");
    // Starts with one criterion chosen, so that the grid has a set of columns to show before a
    // stored criterion decides it in AtualizaCriterioFifo.
    RBDataProducao->SetChecked(true);
    RbDataValidade = Cria<TRadioButton>(Dono, gbFifoFefo, "RbDataValidade", "Data de Validade");
    DBGrid1 = Cria<TDBGrid>(Dono, gbFifoFefo, "DBGrid1");
    DBGrid1->SetDataSource(DS_CriterioExpedicao);
    DBGrid1->SetReadOnly(true);
    // ExibeColunasCriterio later finds these columns by field name, so renaming "QUANTIDADE" here
    // means changing the comparison there too.
    for (const auto& [campo, titulo] :
         {std::pair("DATA_INICIAL", "Data Inicial"), std::pair("DATA_FINAL", "Data Final"),
          std::pair("QUANTIDADE", "Quantidade")}) {
        TColumn* c = DBGrid1->Columns().Add();
        c->SetFieldName(campo);
        c->Title().Caption = titulo;
    }
    // These three buttons are not created in this method, so they must exist before it is called.
    B_Adiciona->SetHint("Inclui Itens Pedido");
    B_Altera->SetHint("Altera Itens Pedido");
    B_Exclui->SetHint("Exclui Itens Pedido");
}

void TF_DigitacaoPedidoDetalheProduto::AbreCriteriosExpedicao() {
    criterios_->Abre();
}

// Keeps the criteria of an item to a single kind: the radio buttons can be changed only while
// there are no criteria, and after that they show the kind stored in the first one. Deleting the
// last criterion frees the choice again at the next call.
void TF_DigitacaoPedidoDetalheProduto::AtualizaCriterioFifo() {
    // A closed query counts as empty, and testing Active first avoids asking a closed dataset for
    // its rows.
    const bool vazio = !Q_CriterioExpedicao->Active() || Q_CriterioExpedicao->IsEmpty();
    RBDataProducao->SetEnabled(vazio);
    RbDataValidade->SetEnabled(vazio);
    if (!vazio) {
        // This moves the dataset's cursor, so the grid's current row becomes the first one after a
        // refresh.
        Q_CriterioExpedicao->First();
        const String tipo =
            colunas::Campo<consultas_item::Criterios>(Q_CriterioExpedicao, "CRITERIO")->AsString();
        // A stored "V" clears the production date and checks the expiry date. A value other than
        // "P" or "V" leaves both unchecked, which makes the grid show the quantity instead of the
        // dates.
        RBDataProducao->SetChecked(tipo == "P");
        RbDataValidade->SetChecked(tipo == "V");
    }
    // Runs whether or not there are criteria, so the columns always match the radio buttons.
    ExibeColunasCriterio();
}

// Shows either the date columns or the quantity, never both. With one radio button checked, datas
// is true: DATA_INICIAL and DATA_FINAL are visible and QUANTIDADE is hidden. With neither checked
// it is the reverse.
void TF_DigitacaoPedidoDetalheProduto::ExibeColunasCriterio() {
    const bool datas = RBDataProducao->Checked() || RbDataValidade->Checked();
    for (int i = 0; i < DBGrid1->Columns().Count(); ++i) {
        TColumn* c = DBGrid1->Columns()[i];
        c->Visible = c->FieldName() == "QUANTIDADE" ? !datas : datas;
    }
}

// Saves the item's pending changes and gives control back with the item still open for editing. An
// item that is only being browsed has nothing pending and is left in that state.
void TF_DigitacaoPedidoDetalheProduto::GravaItemPendente() {
    if (!visao_.EmEdicaoOuInsercao()) return;
    Grava();
    // Grava may or may not close the edit; Edit is called only if it did, so that the user can go
    // on changing the item.
    if (!visao_.EmEdicaoOuInsercao()) visao_.Item()->Edit();
}

// ---- box and pallet reservations -----------------------------------------------------------------------

void Ui_TF_DigitacaoPedidoDetalheProduto::CriaReservas(TComponent* Dono, TWinControl* Pai) {
    gbReservas = Cria<TGroupBox>(Dono, Pai, "gbReservas", " Reservas ");
    gbReservas->SetAlign(alTop);
    Cria<TLabel>(Dono, gbReservas, "lblTotalDoITem", "Total do Ítem:");
    // Created empty, like the label for what is missing; AtualizaDadosReserva fills both.
    lblTotalDoITemValor = Cria<TLabel>(Dono, gbReservas, "lblTotalDoITemValor", "");
    Cria<TLabel>(Dono, gbReservas, "lblFaltam", "Faltam:");
    lblFaltamValor = Cria<TLabel>(Dono, gbReservas, "lblFaltamValor", "");
    btnReservaCaixa = Cria<TSpeedButton>(Dono, gbReservas, "btnReservaCaixa");
    btnExcluiReservaCaixa = Cria<TSpeedButton>(Dono, gbReservas, "btnExcluiReservaCaixa");
    DBGridReservaCaixas = Cria<TDBGrid>(Dono, gbReservas, "DBGridReservaCaixas");
    // Both grids take their data source at this point, so the sources have to be assigned before
    // the method runs.
    DBGridReservaCaixas->SetDataSource(DS_ReservaCaixa);
    DBGridReservaCaixas->SetReadOnly(true);
    btnReservaPallet = Cria<TSpeedButton>(Dono, gbReservas, "btnReservaPallet");
    btnExcluiReservaPallet = Cria<TSpeedButton>(Dono, gbReservas, "btnExcluiReservaPallet");
    DBGridResrvaPallet = Cria<TDBGrid>(Dono, gbReservas, "DBGridResrvaPallet");
    DBGridResrvaPallet->SetDataSource(DS_ReservaPallet);
    DBGridResrvaPallet->SetReadOnly(true);
    // Columns appear in the order they are added, so the sequence of calls below sets the layout
    // of each grid.
    auto coluna = [](TDBGrid* g, const char* campo, const char* titulo) {
        TColumn* c = g->Columns().Add();
        c->SetFieldName(campo);
        c->Title().Caption = titulo;
    };
    coluna(DBGridReservaCaixas, "ID_LOTE_ENTRADA", "Número Caixa");
    coluna(DBGridReservaCaixas, "ID_PALLET", "Pallet");
    coluna(DBGridReservaCaixas, "CAMARA_DESCRICAO", "Câmara");
    coluna(DBGridReservaCaixas, "ENDERECO_DESCRICAO", "Endereço");
    coluna(DBGridResrvaPallet, "ID_PALLET", "Pallet");
    coluna(DBGridResrvaPallet, "CAMARA_DESCRICAO", "Câmara");
    coluna(DBGridResrvaPallet, "ENDERECO_DESCRICAO", "Endereço");
    coluna(DBGridResrvaPallet, "QUANTIDADE", "Qtde.");
    coluna(DBGridResrvaPallet, "QUANTIDADE_RESERVADA", "Reserva");
    for (TSpeedButton* b : {btnReservaCaixa, btnReservaPallet}) b->SetHint("Inclui Itens Pedido");
    for (TSpeedButton* b : {btnExcluiReservaCaixa, btnExcluiReservaPallet}) b->SetHint("Exclui Itens Pedido");
}

// Has the criteria part refresh the reservations and return both figures in one result, so the
// total and the missing quantity on screen come from the same reading. The captions arrive as
// finished text; no arithmetic or formatting is done here.
void TF_DigitacaoPedidoDetalheProduto::AtualizaDadosReserva() {
    const TCriteriosDoItem::TReserva reserva = criterios_->AtualizaReservas();
    lblFaltamValor->SetCaption(reserva.Faltam);
    lblTotalDoITemValor->SetCaption(reserva.Total);
}
