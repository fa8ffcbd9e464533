// What the order detail and its item form read and ask of the order list whose row they edit. The
// list (TF_DigitacaoPedido) derives from TListaPedidos and opens the detail, which reaches it as its
// opener (Abridor, framework/Abridor.h), never by including the list's unit, never through a global
// (the host may open the list more than once) and never by a member or a control's name:
// the list's datasets, fields and controls are its own, and each operation below says what the detail
// reads or asks of them.
#pragma once

#include <optional>

#include "rtl/SysUtils.h"
#include "rtl/Variants.h"

class TDataSource;
class TQuery;

// The sales parameters of the list's chosen company (TORVA_VEN.PARAMETROS) that the detail and the item
// form read, as the list read them for the company; each is 0 (false) while the list has none open.
struct TParametrosVenda {
    // 0: the collection type is chosen by the user; not 0: derived (1: also when the category is left).
    int BuscaEspecieCobrancaVenda = 0;
    // Price tables belong to a company.
    bool TabelaPrecoDescentralizada = false;
    // The item's average weight comes from the reserved stock.
    bool UtilizaEstoqueReservado = false;
    // The collection type given when neither the customer nor its orders give one (0: none).
    Int64 IdEspecieCobrancaPadrao = 0;
    // An item may be priced below its table.
    bool ItemPedidoAbaixoTabela = false;
    // The item's commission may be changed (the item update also writes it).
    bool AlteraComissaoItemPedido = false;
    // Quantities above the available stock are cut automatically.
    bool CorteAutomaticoPedido = false;
    // The body-of-invoice and invoicing observation boxes are shown (1), and take their share of the
    // observation panel's width.
    int PedExibirObsCorpo = 0;
    int PedExibirObsFaturamento = 0;
    // The customer's credit comes from the replicated limits (1).
    int UtilizaLimiteCreditoRpl = 0;
    // The export layout of the order data (3: the delivery date is not asked for at first).
    int LayoutExportacaoDados = 0;
    // The order may charge freight (the freight controls are shown to the users who see it).
    bool UtilizaFretePedido = false;
};

class TListaPedidos {
  public:
    virtual ~TListaPedidos() = default;

    // ---- the list's settings the detail reads ----
    virtual TParametrosVenda ParametrosVenda() const = 0;
    // The company chosen in the list (CODIGO_EMPRESA), none while the list has no company open.
    virtual std::optional<Int64> EmpresaSelecionada() const = 0;
    // The chosen company makes production to order.
    virtual bool ProducaoSobEncomenda() const = 0;
    // The chosen company's simplified manual expedition (EXPEDICAO_MANUAL_SIMPLIFICADA; 1: in use).
    virtual int ExpedicaoManualSimplificada() const = 0;
    // The user sees the orders of every sales region (the VISUALIZAR_PEDIDOS right is not 0).
    virtual bool VisualizaTodosPedidos() const = 0;
    // Where the list was opened from ("CA": the order entry, "BO": an occurrence report).
    virtual String Origem() const = 0;
    // Load lists are made from orders (the host's gerar_romaneio_pedido is not 0).
    virtual bool GeraRomaneioPedido() const = 0;
    // The host's invoicing calculation method (calculo_faturamento, e.g. "METODO_M").
    virtual String CalculoFaturamento() const = 0;

    // ---- how the order's negotiated quantity is shown (by its price table) ----
    // By product mix, or by item; the detail sets both when a table is adopted or the order is shown,
    // the list clears both for a new order.
    virtual bool QtdeNegociadaMix() const = 0;
    virtual bool QtdeNegociadaPorItem() const = 0;
    virtual void DefineQtdeNegociada(bool Mix, bool PorItem) = 0;

    // ---- the order row and its observations ----
    // The list's order row, which the detail edits in place.
    virtual TQuery* Pedido() const = 0;
    // Opens the observations of the order SequencialPedido for editing.
    virtual void AbreObservacoes(const Variant& SequencialPedido) = 0;
    // Writes the observations being edited (Inseridas: also a row being inserted).
    virtual void GravaObservacoes(bool Inseridas) = 0;
    // Clears the remittance invoice's observation, when one is written.
    virtual void LimpaObservacaoNotaRemessa() = 0;

    // ---- what the detail's data-aware controls bind to ----
    virtual TDataSource* FontePedido() const = 0;
    virtual TDataSource* FonteObservacoes() const = 0;
    virtual TDataSource* FonteEmpresa() const = 0;

    // ---- what the detail asks of the list ----
    // The detail went on to a new order (save and new): the list counts it as a new order.
    virtual void IniciaNovoPedido() = 0;
    // The registry status of the row's remittance customer, read again and shown in the detail.
    virtual void ConsultaClienteNotaRemessaSituacaoSEFAZ() = 0;
    // One save of the order (orders/comum/DetalhePedido.h, TListaNaGravacao): the detail's roads that post
    // the row open it before and close it when they end.
    virtual void AbreGravacao() = 0;
    virtual void FechaGravacao() = 0;
};
