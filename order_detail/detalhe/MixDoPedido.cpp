#include "order_detail/detalhe/MixDoPedido.h"

#include "db/DBTables.h"
#include "framework/AcoesQueGravam.h"
#include "framework/Colunas.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "framework/U_DataModule_Library.h"
#include "order_detail/comum/ColunasItem.h"
#include "order_detail/comum/DetalheDoItem.h"
#include "orders/comum/ColunasPedido.h"
#include "rtl/Math.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"

using dados::Real;

namespace {

// The price lookup of each of the order's items, with the item's key: the item's table (its own, else
// the order's), product, product line and FIFO campaign, and the quantity the items' grid counts for it
// (the item query's QUANTIDADE_ITEM_FATOR), or in a mix (:MIX = 1) the mix's quantity.
const char* const SqlPrecosMinimos = R"SQL(SELECT /*PRG#270*/ ITEM.SEQUENCIAL_ITEM_PEDIDO, PPL.PRECO_MINIMO
  FROM (SELECT IT.SEQUENCIAL_ITEM_PEDIDO, IT.SEQUENCIAL_PRODUTO, TP.SEQUENCIAL_TABELA_PRECO,
               NVL(PR.SEQUENCIAL_LINHA, 0) SEQUENCIAL_LINHA, NVL(IT.ID_CAMPANHA_FIFO, 0) ID_CAMPANHA_FIFO,
               CASE WHEN :MIX = 1 THEN :QUANTIDADE_MIX
                    ELSE NVL(TORVA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(TP.SEQUENCIAL_TABELA_PRECO, IT.SEQUENCIAL_PRODUTO,
                              CASE WHEN IT.EXPEDIDO = 1 THEN DECODE(NVL(IT.QUANTIDADE_EXPEDIDO, 0), 0, IT.QUANTIDADE, IT.QUANTIDADE_EXPEDIDO)
                                   WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(IT.QUANTIDADE, 0)
                                   ELSE IT.QUANTIDADE / NULLIF(NVL(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO), 0) END), 0)
               END QUANTIDADE
          FROM TORVA_VEN.ITEM_PEDIDO IT
          JOIN TORVA_VEN.PEDIDO PEDIDO ON PEDIDO.SEQUENCIAL_PEDIDO = IT.SEQUENCIAL_PEDIDO
          JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
          JOIN TORVA_VEN.TABELA_PRECO TP
            ON TP.SEQUENCIAL_TABELA_PRECO = NVL(IT.SEQUENCIAL_TABELA_PRECO, PEDIDO.SEQUENCIAL_TABELA_PRECO)
         WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
           AND IT.SEQUENCIAL_ITEM_PEDIDO > 0) ITEM,
       TABLE(TORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO(ITEM.SEQUENCIAL_TABELA_PRECO, ITEM.SEQUENCIAL_PRODUTO,
             :CODIGO_EMPRESA, :CODIGO_CLIENTE, :SEQ_CONDICAO_PAGAMENTO, :DATA, ITEM.SEQUENCIAL_LINHA,
             :SEQUENCIAL_REGIAO_VENDA, :CODIGO_REPRESENTANTE, :SEQ_ESPECIE_COBRANCA, :ID_SECAO_COMERCIAL, 0,
             ITEM.QUANTIDADE, ITEM.SEQUENCIAL_ITEM_PEDIDO, ITEM.ID_CAMPANHA_FIFO)) PPL
 ORDER BY ITEM.SEQUENCIAL_ITEM_PEDIDO)SQL";

// Half to even, as the planned quantity is rounded.
double InteiroPar(double v) {
    return static_cast<double>(RoundTo(v, 0));
}

// The items' minimum prices, in the select's order; and the fields this part reads of the item's
// price row (the lookup's row holds others).
constexpr const char* NomesPrecosMinimos[] = {"SEQUENCIAL_ITEM_PEDIDO", "PRECO_MINIMO"};
constexpr colunas::TConsulta PrecosMinimos{NomesPrecosMinimos};
constexpr const char* NomesLinhaPreco[] = {"PRECO_MINIMO", "PESO_MINIMO_NEGOCIADO", "PRECO_MINIMO_TABELA"};
constexpr colunas::TCampos LinhaPreco{{}, NomesLinhaPreco};

}  // namespace

TMixDoPedido::TMixDoPedido(TComponent* Detalhe, TDetalheDoItem& Item, TDetalheDoMix& Mix, bool& AlterandoItem,
                           const TControlesMix& Controles)
    : TComponent(Detalhe), item_(Item), mix_(Mix), alterandoItem_(AlterandoItem), c_(Controles) {}

TQuery* TMixDoPedido::Pedido() const {
    return item_.PedidoDoDetalhe();
}

void TMixDoPedido::AtualizaRestanteMix() {
    TQuery* pedido = Pedido();
    TField* restante = pedido->FindField("RESTANTE_MIX_PRODUTO");
    if (restante == nullptr) return;
    TQuery* itens = c_.Q_Item_Pedido;
    const double total = itens->Active() && !itens->IsEmpty()
                             ? InteiroPar(Real(item_pedido::Campo(itens, "TOTAL_QUANTIDADE_ITEM")->Value()))
                             : 0;
    const double falta = Real(pedido::Campo(pedido, "QUANTIDADE_PREVISTA")->Value()) - total;
    if (pedido->State() == dsBrowse) pedido->Edit();
    restante->SetAsFloat(falta < 0 ? 0 : falta);
}

// The minimum price of every item for the order's conditions, in one statement for all the items: the
// price lookup of each item's table (its own, else the order's), product, product line and FIFO
// campaign, for the quantity the items' grid counts for it (QUANTIDADE_ITEM_FATOR), or in a mix for
// the planned quantity when it is above the items' total.
void TMixDoPedido::AtualizaPrecoMinimoItens() {
    TQuery* linha = Pedido();
    if (linha == nullptr || Real(pedido::Campo(linha, "FECHADO")->Value()) > 0) return;
    if (Real(pedido::Campo(linha, "VARIACAO_UNIDADE_VENDIDA")->Value()) > 0)
        c_.pnlMensagemGrid->SetVisible(false);
    TQuery* it = c_.Q_Item_Pedido;
    if (!it->Active() || it->IsEmpty() || it->State() != dsBrowse) return;
    const bool mix = mix_.QtdeNegociadaMix();
    // The items' total is the same on every row.
    const double prevista = Real(pedido::Campo(linha, "QUANTIDADE_PREVISTA")->Value());
    const double total = Real(item_pedido::Campo(it, "TOTAL_QUANTIDADE_ITEM")->Value());
    auto chavePedido = [linha](pedido::TNome nome) {
        return Variant(dados::ChaveDe(pedido::Campo(linha, nome)).value_or(0));
    };
    it->DisableControls();
    TFinally fim([it] { it->EnableControls(); });
    precoMinimoItens_.clear();
    auto precos = dados::Abre(SqlPrecosMinimos,
                              {{"SEQUENCIAL_PEDIDO", chavePedido("SEQUENCIAL_PEDIDO")},
                               {"CODIGO_EMPRESA", chavePedido("CODIGO_EMPRESA")},
                               {"CODIGO_CLIENTE", chavePedido("CODIGO_CLIENTE")},
                               {"SEQ_CONDICAO_PAGAMENTO", chavePedido("SEQUENCIAL_CONDICAO_PAGAMENTO")},
                               {"DATA", Variant(pedido::Campo(linha, "DATA_EMISSAO")->AsDateTime())},
                               {"SEQUENCIAL_REGIAO_VENDA", chavePedido("SEQUENCIAL_REGIAO_VENDA")},
                               {"CODIGO_REPRESENTANTE", chavePedido("CODIGO_REPRESENTANTE")},
                               {"SEQ_ESPECIE_COBRANCA", chavePedido("ID_ESPECIE_COBRANCA")},
                               {"ID_SECAO_COMERCIAL", chavePedido("ID_SECAO_COMERCIAL")},
                               {"MIX", Variant(mix ? 1 : 0)},
                               {"QUANTIDADE_MIX", Variant(prevista >= total ? prevista : total)}});
    // An item the lookup gives no row keeps no price (0); one with several takes the first.
    for (; !precos->Eof(); precos->Next())
        precoMinimoItens_.try_emplace(
            dados::ChaveDe(colunas::Campo<PrecosMinimos>(precos, "SEQUENCIAL_ITEM_PEDIDO")).value_or(0),
            Real(colunas::Campo<PrecosMinimos>(precos, "PRECO_MINIMO")->Value()));
}

double TMixDoPedido::PrecoMinimoItem(dados::Chave Item) const {
    auto it = precoMinimoItens_.find(Item);
    return it == precoMinimoItens_.end() ? 0 : it->second;
}

bool TMixDoPedido::GravaOuCancela() {
    if (!dados::EmEdicao(Pedido())) return false;
    const bool pode = item_.alterarPedido();
    if (pode)
        mix_.GravaPedido();
    else
        Pedido()->Cancel();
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
        if (MessageDlg(
                "ATENÇÃO! A Quantidade Prevista Negociada não foi atingida. Deseja atualizar a quantidade prevista e prosseguir?\r\n(Obs: O Valor Unitário Mínimo será calculado com base na nova quantidade prevista).",
                mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
            Abort();
        if (dados::EmEdicao(Pedido())) {
            alterandoItem_ = true;
            GravaOuCancela();
            pedido::Campo(pedido, "QUANTIDADE_PREVISTA")->SetAsFloat(InteiroPar(total));
            pedido::Campo(pedido, "RESTANTE_MIX_PRODUTO")->SetAsFloat(0);
        }
    }
    alterandoItem_ = false;
    if (dados::EmEdicao(Pedido())) GravaOuCancela();
    if (!podeAlterar || !it->Active() || it->IsEmpty()) return;
    if (c_.cxGridItens->CanFocus()) c_.cxGridItens->SetFocus();
    if (it->UpdatesPending()) it->CancelUpdates();
    it->DisableControls();
    TFinally fim([&] {
        it->EnableControls();
        it->Close();
        it->ParamByName("SEQUENCIAL_PEDIDO")->SetValue(pedido::Campo(pedido, "SEQUENCIAL_PEDIDO")->Value());
        it->Open();
    });
    GravaPrecosMinimos(total);
}

void TMixDoPedido::GravaPrecosMinimos(double Total) {
    TQuery* it = c_.Q_Item_Pedido;
    TQuery* pedido = Pedido();
    auto chavePedido = [pedido](pedido::TNome nome) {
        return dados::ChaveDe(pedido::Campo(pedido, nome)).value_or(0);
    };
    auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::AplicaPrecoMinimoMix);
    for (it->First(); !it->Eof(); it->Next()) {
        auto chaveItem = [it](item_pedido::TNome nome) {
            return dados::ChaveDe(item_pedido::Campo(it, nome)).value_or(0);
        };
        TDataSet* preco = item_.AbrePrecoTabela(
            chavePedido("SEQUENCIAL_TABELA_PRECO"), chaveItem("SEQUENCIAL_PRODUTO"), mix_.EmpresaDaLista(),
            chavePedido("CODIGO_CLIENTE"), chavePedido("SEQUENCIAL_CONDICAO_PAGAMENTO"), 0,
            chavePedido("SEQUENCIAL_REGIAO_VENDA"), chavePedido("CODIGO_REPRESENTANTE"),
            chavePedido("ID_ESPECIE_COBRANCA"), chavePedido("ID_SECAO_COMERCIAL"), 0, Total,
            chaveItem("SEQUENCIAL_ITEM_PEDIDO"), chaveItem("ID_CAMPANHA_FIFO"),
            pedido::Campo(pedido, "DATA_EMISSAO")->AsDateTime());
        if (preco->IsEmpty()) continue;
        const Variant minimo = colunas::Campo<LinhaPreco>(preco, "PRECO_MINIMO")->Value();
        if (Real(minimo) <= 0) continue;
        dados::Executa(
            "UPDATE /*PRG#270*/ TORVA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = :PRECO_MINIMO, "
            "VALOR_UNITARIO_MINIMO = :PRECO_MINIMO, PESO_MINIMO_NEGOCIADO = :PESO_MINIMO_NEGOCIADO, "
            "VALOR_UNITARIO_TABELA = :PRECO_MINIMO_TABELA WHERE SEQUENCIAL_ITEM_PEDIDO = :ITEM",
            {{"PRECO_MINIMO", minimo},
             {"PESO_MINIMO_NEGOCIADO", colunas::Campo<LinhaPreco>(preco, "PESO_MINIMO_NEGOCIADO")->Value()},
             {"PRECO_MINIMO_TABELA", colunas::Campo<LinhaPreco>(preco, "PRECO_MINIMO_TABELA")->Value()},
             {"ITEM", chaveItem("SEQUENCIAL_ITEM_PEDIDO")}});
    }
    trabalho.Commit();
}
