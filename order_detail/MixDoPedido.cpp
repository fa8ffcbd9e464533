/*
 * Works out what remains of an order's planned quantity and the minimum price of its items, and on
 * request writes those prices into the items. Prices come from AbrePrecoTabela, asked item by item
 * with the order's conditions and a quantity. AtualizaPrecoMinimoItens only fills the map that
 * PrecoMinimoItem reads, while btnCalcularClick first settles the order row through GravaOuCancela
 * and then has GravaPrecosMinimos update the database.
 */
#include "order_detail/MixDoPedido.h"

#include "db/DBTables.h"
#include "framework/Rotinas_BD.h"
#include "framework/U_DataModule_Library.h"
#include "order_detail/ColunasItem.h"
#include "order_detail/DetalheDoItem.h"
#include "orders/ColunasPedido.h"
#include "rtl/Math.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"

using dados::Real;

namespace {

// Half to even, as the planned quantity is rounded.
double InteiroPar(double v) {
    return static_cast<double>(RoundTo(v, 0));
}

}  // namespace

TMixDoPedido::TMixDoPedido(TComponent* Detalhe, TDetalheDoItem& Item, TDetalheDoMix& Mix, bool& AlterandoItem,
                           const TControlesMix& Controles)
    : TComponent(Detalhe), item_(Item), mix_(Mix), alterandoItem_(AlterandoItem), c_(Controles) {}

TQuery* TMixDoPedido::Pedido() const {
    return item_.PedidoDoDetalhe();
}

// With 100 planned and a total of 60.5, the total rounds to 60 and 40 remain; a total of 120 gives
// 0, not -20. Without open items the total is 0 and the whole planned quantity remains.
void TMixDoPedido::AtualizaRestanteMix() {
    TQuery* pedido = Pedido();
    TField* restante = pedido->FindField("RESTANTE_MIX_PRODUTO");
    if (restante == nullptr) return;
    TQuery* itens = c_.Q_Item_Pedido;
    const double total = itens->Active() && !itens->IsEmpty()
                             ? InteiroPar(Real(item_pedido::Campo(itens, "TOTAL_QUANTIDADE_ITEM")->Value()))
                             : 0;
    const double falta = Real(pedido::Campo(pedido, "QUANTIDADE_PREVISTA")->Value()) - total;
    // A field can be assigned only in an editing state; a row already in edit or insert stays as
    // it is. Nothing is posted here, so the row is left in edit.
    if (pedido->State() == dsBrowse) pedido->Edit();
    restante->SetAsFloat(falta < 0 ? 0 : falta);
}

// The minimum price of every item for the order's conditions, read from the item values (a price of
// 1.000 or more shown with separators is still a number).
void TMixDoPedido::AtualizaPrecoMinimoItens() {
    TQuery* linha = Pedido();
    if (linha == nullptr || Real(pedido::Campo(linha, "FECHADO")->Value()) > 0) return;
    if (Real(pedido::Campo(linha, "VARIACAO_UNIDADE_VENDIDA")->Value()) > 0)
        c_.pnlMensagemGrid->SetVisible(false);
    TQuery* it = c_.Q_Item_Pedido;
    // Moving the cursor would post an item still being edited, so the pass runs only in browse
    // state. Leaving here keeps the prices of the previous pass in the map.
    if (!it->Active() || it->IsEmpty() || it->State() != dsBrowse) return;
    const bool mix = mix_.QtdeNegociadaMix();
    auto pedido = [linha](const char* nome) { return Real(linha->FieldByName(nome)->Value()); };
    auto chavePedido = [linha](const char* nome) {
        return dados::ChaveDe(linha->FieldByName(nome)).value_or(0);
    };
    const int posicao = it->RecNo();
    auto eventoRolagem = it->AfterScroll;
    it->AfterScroll = nullptr;
    it->DisableControls();
    // Runs on an exception too. The record is restored while the scroll handler is still detached,
    // so neither the pass nor the jump back fires it.
    TFinally fim([&] {
        it->SetRecNo(posicao);
        it->AfterScroll = eventoRolagem;
        it->EnableControls();
    });
    precoMinimoItens_.clear();
    for (it->First(); !it->Eof(); it->Next()) {
        auto item = [it](const char* nome) { return Real(it->FieldByName(nome)->Value()); };
        double quantidade = item("QUANTIDADE_ITEM_FATOR");
        // With a negotiated mix every item is priced for the larger of the planned quantity and
        // the total: 100 planned and 60 in total asks for 100, 120 in total asks for 120.
        // Otherwise the item's own quantity counts.
        if (mix) {
            const double prevista = pedido("QUANTIDADE_PREVISTA");
            const double total = item("TOTAL_QUANTIDADE_ITEM");
            quantidade = prevista >= total ? prevista : total;
        }
        auto chaveItem = [it](const char* nome) { return dados::ChaveDe(it->FieldByName(nome)).value_or(0); };
        // The item's own price table wins; the order's is used only when the item has none.
        const dados::Chave tabela = item_pedido::Campo(it, "SEQUENCIAL_TABELA_PRECO")->IsNull()
                                        ? chavePedido("SEQUENCIAL_TABELA_PRECO")
                                        : chaveItem("SEQUENCIAL_TABELA_PRECO");
        TDataSet* preco = item_.AbrePrecoTabela(
            tabela, chaveItem("SEQUENCIAL_PRODUTO"), chavePedido("CODIGO_EMPRESA"),
            chavePedido("CODIGO_CLIENTE"), chavePedido("SEQUENCIAL_CONDICAO_PAGAMENTO"),
            chaveItem("SEQUENCIAL_LINHA"), chavePedido("SEQUENCIAL_REGIAO_VENDA"),
            chavePedido("CODIGO_REPRESENTANTE"), chavePedido("ID_ESPECIE_COBRANCA"),
            chavePedido("ID_SECAO_COMERCIAL"), 0, quantidade, chaveItem("SEQUENCIAL_ITEM_PEDIDO"),
            chaveItem("ID_CAMPANHA_FIFO"), pedido::Campo(linha, "DATA_EMISSAO")->AsDateTime());
        precoMinimoItens_[chaveItem("SEQUENCIAL_ITEM_PEDIDO")] =
            preco->IsEmpty() ? 0 : Real(preco->FieldByName("PRECO_MINIMO")->Value());
    }
}

// 0 means either that no price was found for the item or that the last pass did not include it.
double TMixDoPedido::PrecoMinimoItem(dados::Chave Item) const {
    auto it = precoMinimoItens_.find(Item);
    return it == precoMinimoItens_.end() ? 0 : it->second;
}

// False has two meanings: the order was not being edited and nothing happened, or the change was
// refused and the pending edits were cancelled.
bool TMixDoPedido::GravaOuCancela() {
    if (!dados::EmEdicao(Pedido())) return false;
    const bool pode = item_.alterarPedido();
    if (pode)
        mix_.GravaPedido();
    else
        Pedido()->Cancel();
    // Both outcomes put the row back in edit, which lets btnCalcularClick assign fields right
    // after the call.
    Pedido()->Edit();
    return pode;
}

// Reprices every item at its minimum price for the items' total. An order that may no longer be
// changed is not repriced, and the items of one click are repriced in one transaction: a failure
// leaves every price as it was.
void TMixDoPedido::btnCalcularClick(TObject*) {
    if (!c_.btnCalcular->Enabled()) return;
    const bool podeAlterar = item_.alterarPedido();
    TQuery* it = c_.Q_Item_Pedido;
    TQuery* pedido = Pedido();
    const double total =
        it->Active() && !it->IsEmpty() ? Real(item_pedido::Campo(it, "TOTAL_QUANTIDADE_ITEM")->Value()) : 0;
    if (Real(pedido::Campo(pedido, "RESTANTE_MIX_PRODUTO")->Value()) > 0) {
        // Any answer but yes aborts before the order or an item has been touched.
        if (MessageDlg(
                "ATENÇÃO! A Quantidade Prevista Negociada não foi atingida. Deseja atualizar a quantidade prevista e prosseguir?\r\n(Obs: O Valor Unitário Mínimo será calculado com base na nova quantidade prevista).",
                mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
            Abort();
        if (dados::EmEdicao(Pedido())) {
            alterandoItem_ = true;
            // Earlier edits are settled first, so the two quantities set next are pending on their
            // own until the second GravaOuCancela below saves them, or cancels them if the order
            // may not be changed. With 100 planned and a total of 60, the order goes to 60 planned
            // and 0 remaining.
            GravaOuCancela();
            pedido::Campo(pedido, "QUANTIDADE_PREVISTA")->SetAsFloat(InteiroPar(total));
            pedido::Campo(pedido, "RESTANTE_MIX_PRODUTO")->SetAsFloat(0);
        }
    }
    alterandoItem_ = false;
    if (dados::EmEdicao(Pedido())) GravaOuCancela();
    if (!podeAlterar || !it->Active() || it->IsEmpty()) return;
    if (c_.cxGridItens->CanFocus()) c_.cxGridItens->SetFocus();
    // The prices are written straight to the table and the query is reopened afterwards, so item
    // changes still held in the cache are dropped first.
    if (it->UpdatesPending()) it->CancelUpdates();
    it->DisableControls();
    // The query is reopened even when repricing fails, so the item rows again show what the
    // database holds.
    TFinally fim([&] {
        it->EnableControls();
        it->Close();
        it->ParamByName("SEQUENCIAL_PEDIDO")->SetValue(pedido::Campo(pedido, "SEQUENCIAL_PEDIDO")->Value());
        it->Open();
    });
    GravaPrecosMinimos(total);
}

// Each item is priced for Total, not for its own quantity: items of 30 and 70 are both priced for
// 100.
void TMixDoPedido::GravaPrecosMinimos(double Total) {
    TQuery* it = c_.Q_Item_Pedido;
    TQuery* pedido = Pedido();
    auto chavePedido = [pedido](const char* nome) {
        return dados::ChaveDe(pedido->FieldByName(nome)).value_or(0);
    };
    auto trabalho = dados::UnidadeDeTrabalho({});
    for (it->First(); !it->Eof(); it->Next()) {
        auto chaveItem = [it](const char* nome) { return dados::ChaveDe(it->FieldByName(nome)).value_or(0); };
        TDataSet* preco = item_.AbrePrecoTabela(
            chavePedido("SEQUENCIAL_TABELA_PRECO"), chaveItem("SEQUENCIAL_PRODUTO"), mix_.EmpresaDaLista(),
            chavePedido("CODIGO_CLIENTE"), chavePedido("SEQUENCIAL_CONDICAO_PAGAMENTO"), 0,
            chavePedido("SEQUENCIAL_REGIAO_VENDA"), chavePedido("CODIGO_REPRESENTANTE"),
            chavePedido("ID_ESPECIE_COBRANCA"), chavePedido("ID_SECAO_COMERCIAL"), 0, Total,
            chaveItem("SEQUENCIAL_ITEM_PEDIDO"), chaveItem("ID_CAMPANHA_FIFO"),
            pedido::Campo(pedido, "DATA_EMISSAO")->AsDateTime());
        if (preco->IsEmpty()) continue;
        const Variant minimo = preco->FieldByName("PRECO_MINIMO")->Value();
        // A Null minimum reads as 0, so an item without a positive minimum price keeps the values
        // it has, as does one with no price row.
        if (Real(minimo) <= 0) continue;
        dados::Executa(
            "UPDATE /*PRG#270*/ TORVA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = :PRECO_MINIMO, "
            "VALOR_UNITARIO_MINIMO = :PRECO_MINIMO, PESO_MINIMO_NEGOCIADO = :PESO_MINIMO_NEGOCIADO, "
            "VALOR_UNITARIO_TABELA = :PRECO_MINIMO_TABELA WHERE SEQUENCIAL_ITEM_PEDIDO = :ITEM",
            {{"PRECO_MINIMO", minimo},
             {"PESO_MINIMO_NEGOCIADO", preco->FieldByName("PESO_MINIMO_NEGOCIADO")->Value()},
             {"PRECO_MINIMO_TABELA", preco->FieldByName("PRECO_MINIMO_TABELA")->Value()},
             {"ITEM", chaveItem("SEQUENCIAL_ITEM_PEDIDO")}});
    }
    trabalho.Commit();
}
