// The item's price table (multi-table mode and its checks), and the price and commission exits, which
// save the item or start the next one.
#include <cfenv>
#include <cmath>

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/comum/ColunasItem.h"
#include "order_detail/comum/ConsultasDoItem.h"
#include "order_detail/comum/DetalheDoItem.h"
#include "order_detail/item/U_DigitacaoPedidoDetalheProduto.h"
#include "order_detail/item/U_DigitacaoPedidoDetalheProdutoPreco.h"
#include "order_detail/regras/PrecoItem.h"
#include "order_detail/regras/TotalItem.h"
#include "orders/comum/ColunasPedido.h"
#include "orders/comum/ListaPedidos.h"
#include "rtl/Math.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

// ---- multi-table mode ----------------------------------------------------------------------------------

// The item's table as the price-table part reads it, shown in the combo of the multi-table mode.
void TF_DigitacaoPedidoDetalheProduto::ConfiguraTabelaPreco() {
    tabela_->Configura();
    pnlTabelaPreco->SetVisible(tabela_->MultiTabela());
    if (!tabela_->Oferecidas()) return;
    cmbTabelaPreco->SetEnabled(visao_.Inserindo());
    if (visao_.Inserindo() && !Q_TabelaPreco->IsEmpty())
        cmbTabelaPreco->SetKeyValue(
            colunas::Campo<consultas_item::TabelasPreco>(Q_TabelaPreco, "SEQUENCIAL_TABELA_PRECO")->Value());
}

// The item's own table refused by its rule.
bool TF_DigitacaoPedidoDetalheProduto::validaTabelaPrecoItem() {
    if (TVeredito recusa = tabela_->ConfereTabela()) Recusa(this, *recusa, visao_.Item());
    return true;
}

// Leaving the price saves the item (and starts the next one while adding). Run to complete the entry
// for a save or the close question, it saves nothing: the save runs once, and the close asks.
void TF_DigitacaoPedidoDetalheProduto::DBEdit3Exit(TObject*) {
    Valor_Total();
    if (DBEdit1->Visible() || ConcluindoEntrada()) return;
    TQuery* item = visao_.Item();
    if (item_pedido::Campo(item, "VALOR_UNITARIO")->AsFloat() > 0 &&
        item_pedido::Campo(item, "QUANTIDADE")->AsFloat() > 0 && !TabSheetExport->TabVisible()) {
        if (!Codigo_Produto->Enabled()) Codigo_Produto->SetEnabled(B_Produto->Enabled());
        if (visao_.Editando())
            B_Grava->Click();
        else if (visao_.Inserindo())
            NovoItemAutomatico(true);
    }
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit1Exit(TObject*) {
    Valor_Total();
    if (!Codigo_Produto->Enabled()) HabilitaCampo(Codigo_Produto, true);
    if (!ConcluindoEntrada()) NovoItemAutomatico(true);
}
