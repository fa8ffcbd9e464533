// What the load-list assembly forms (TF_AdicionaPedidoRomaneio and its loading-order form) read and ask
// of the order list that opens them, and how the list opens them. The list derives from
// TListaRomaneio and owns the assembly form, which reaches it as its opener (Abridor,
// framework/Abridor.h).
#pragma once

#include "framework/Dados.h"
#include "rtl/SysUtils.h"
#include "rtl/Variants.h"

class TComponent;

class TListaRomaneio {
  public:
    virtual ~TListaRomaneio() = default;

    // ---- what the list's filter chose ----
    // The company chosen in the list (the key of its company box; Null while none): the company scope
    // of the list's own search and of every lookup and dialog it opens that offers rows of a company
    // (the assembly's candidates and load lists, the pick dialog, the stock).
    virtual Variant EmpresaEscolhida() const = 0;
    // The search value as a sales-team code when the list searches by "Equipe de Venda", else "0".
    virtual String EqpVenda() const = 0;
    // The search value as a sales-region number when the list searches by "Região de Venda", else "0".
    virtual String RegVenda() const = 0;
    // The period typed in the list's date boxes.
    virtual TDateTime InicioPeriodo() const = 0;
    virtual TDateTime FimPeriodo() const = 0;
    // The period of the list's last search (the DATA and DATA_FINAL its current row carries); false
    // while the list shows no row.
    virtual bool PeriodoDaBusca(Variant& De, Variant& Ate) const = 0;
    // The chosen company makes production to order.
    virtual bool ProducaoSobEncomenda() const = 0;

    // ---- the user's rights, as the list read them ----
    // The user may alter orders (ALTERAR_PEDIDOS).
    virtual bool AlteraPedidos() const = 0;
    // The user sees only his own orders (VISUALIZA_PEDIDOS_USUARIO); the rights are read first when
    // the list has not read them yet.
    virtual bool VisualizaPedidosUsuario() = 0;

    // ---- the checks the assembly asks of the list ----
    // True when an order of this customer may join a load list (no overdue debt, or a supervisor's
    // confirmed login); the user and time to record then come from UsuarioInclusaoRomaneio and
    // DataInclusaoRomaneio.
    virtual bool validaClienteInadimplenteRomaneio(dados::Chave codigoCliente,
                                                   dados::Chave codigoEmpresa) = 0;
    virtual String UsuarioInclusaoRomaneio() const = 0;
    virtual TDateTime DataInclusaoRomaneio() const = 0;
    // False, after a warning, when the list's orders mix freight modalities and the company forbids it.
    virtual bool ValidaTipoFretePedidoRomaneio(dados::Chave pSequencialRomaneio) = 0;
};

// Shows the load-list assembly modally and frees it. Lista: the order list, which owns the form. The
// form of companies that load by loading order when Carregamento; FiltroDigitacaoPedido "R" or "E"
// (the company works by sales region or by sales team); FiltroPedidos, when not empty, the condition
// that keeps to its candidates ("/*FILTRO_PEDIDOS*/" of the candidate texts).
void AbreMontagemRomaneio(TComponent* Lista, bool Carregamento, const String& FiltroDigitacaoPedido,
                          const String& FiltroPedidos);
