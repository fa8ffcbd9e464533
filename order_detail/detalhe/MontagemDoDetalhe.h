// TMontagemDoDetalhe: the making of the order detail's controls, datasets and parts. The detail's
// constructor runs it once, on the detail itself: it fills the detail's Ui_TF_DigitacaoPedidoDetalhe
// (the controls and datasets under the names the host, the scripts and the tests address them by,
// owned by the detail, in the order and with the properties the detail shows them), gives the
// datasets their statements and binds the controls' and datasets' events to the detail's handlers
// and to its parts'. It keeps nothing once the detail is made: the events it binds call the detail
// and its parts.
//
// Its code is the detail's making, in the detail's unit:
//   U_DigitacaoPedidoDetalhe_Montagem.cpp  the credit panel (which makes the side panel:
//                                          PainelCredito.h), the header, the pages, the observations;
//                                          the header's events and lookup texts
//   U_DigitacaoPedidoDetalhe_Dados.cpp     the datasets: their SQL, update statements and events
// and the making of the detail's parts beside the code that serves them (_Cortes, _Exibicao, _Itens,
// _Cabecalho, _Descontos).
#pragma once

class TF_DigitacaoPedidoDetalhe;
struct Ui_TF_DigitacaoPedidoDetalhe;

class TMontagemDoDetalhe {
  public:
    explicit TMontagemDoDetalhe(TF_DigitacaoPedidoDetalhe& Detalhe);

    // The datasets, first: the controls bind to their sources.
    void CriaDados();
    // The controls, in the order the detail shows them.
    void CriaControles();
    // The detail's parts, once its controls are made, in this order:
    // the item cuts' (U_DigitacaoPedidoDetalhe_Cortes.cpp);
    void CriaCortes();
    // the show step's, the order's situation's, leaving's and closing's
    // (U_DigitacaoPedidoDetalhe_Exibicao.cpp);
    void CriaExibicaoESaida();
    // the items' (the items, their grid, re-invoicing, the mix, the price release and the chain-store
    // distribution), with the products tab's controls wired to them (U_DigitacaoPedidoDetalhe_Itens.cpp);
    void CriaItens();
    // the header's (its lookup texts, the discount tab, the delivery and the header itself), with its
    // controls wired to them (U_DigitacaoPedidoDetalhe_Cabecalho.cpp).
    void LigaCabecalho();

  private:
    TF_DigitacaoPedidoDetalhe* const f_;  // the owner and parent of what it makes
    Ui_TF_DigitacaoPedidoDetalhe& u_;

    // ---- the datasets ----
    void CriaDadosDoItem();
    void CriaDadosDoCliente();
    void CriaDadosDaRede();
    void CriaDadosDasAbas();
    void CriaConsultas();

    // ---- the header ----
    void CriaCabecalho();
    void CriaLinhaDoPedido();
    void CriaAgenteCliente();
    void CriaCategoriaTabela();
    void CriaDevolucaoEntrega();

    // ---- the pages ----
    void CriaPaginas();
    void CriaPaginaProdutos();
    void CriaMenuItens();
    void CriaGradeItens();
    void CriaPaginaDescontos();
    void CriaPaginaEntrega();
    void CriaPaginaFretes();
    void CriaPaginaExportacao();
    void CriaPaginaRemessa();
    void CriaPaginaDistribuicao();
    void CriaPaginaComissao();

    // The discount tab's part and its agreements' query (U_DigitacaoPedidoDetalhe_Descontos.cpp).
    void LigaDescontos();

    // ---- the side panel: the customer's credit situation and the taxpayer registry's ----
    void CriaPainelCredito();

    // ---- the observations ----
    void CriaObservacoes();
};
