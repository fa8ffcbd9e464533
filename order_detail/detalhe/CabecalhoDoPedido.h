// TCabecalhoDoPedido: the order header's fields as the user fills them in (agent, sales team, customer,
// commercial section, category, price table, payment condition, collection type, export port,
// remittance customer, return note, customer purchase order), their lookup buttons and F3 keys, and the
// customer cascade: the customer typed brings its agent, region, category, price table, payment
// condition and collection type (and, through the delivery part, EntregaDoPedido.h, its delivery place
// and freight), checks its postal codes, and moves the focus to the first field still missing, or opens
// the first item once the header is complete.
//
// The detail makes it once its controls and datasets are made (New<TCabecalhoDoPedido>(this, ...)), owned
// by the detail, over its header's controls (TControlesCabecalho, under the detail's names), its state
// (TEstadoDoDetalhe, and the variables it shares with the show step and the list seam), and what the header
// asks of it (TDetalheDoCabecalho); it wires the controls' events to it. Its refusals are told on the detail
// (the control of the refused field takes the focus).
#pragma once

#include <functional>

#include "framework/Dados.h"
#include "order_detail/detalhe/PesquisasDoCabecalho.h"
#include "rtl/Component.h"
#include "ui/Controls.h"

class TCheckBox;
class TcxDBCheckBox;
class TcxDBDateEdit;
class TcxGridDBColumn;
class TDataSet;
class TDBEdit;
class TDBLookupComboBox;
class TEntregaDoPedido;
class TGroupBox;
class TLabel;
class TListaPedidos;
class TMenuItem;
class TPanel;
class TPesquisasDoCabecalho;
class TQuery;
class TSpeedButton;
class TTabSheet;
struct TEstadoDoDetalhe;
struct TParametrosVenda;

// The header's controls and datasets, as (type, name) under the detail's names.
// clang-format off
#define TORVA_CONTROLES_CABECALHO(X) \
    X(TPanel, Panel_AgenteCliente) \
    X(TDBEdit, DBEdit1) \
    X(TSpeedButton, b_representante) \
    X(TDBEdit, dbEquipeVenda) \
    X(TSpeedButton, b_EquipeVenda) \
    X(TDBEdit, DBEdit4) \
    X(TSpeedButton, B_Cliente) \
    X(TPanel, Panel_Secao) \
    X(TDBEdit, DBEdit9) \
    X(TDBEdit, DBEdit3) \
    X(TDBEdit, DBEdit5) \
    X(TSpeedButton, B_TabelaPreco) \
    X(TDBEdit, DBEdit6) \
    X(TSpeedButton, B_CondicaoPagamento) \
    X(TDBEdit, DBEdit11) \
    X(TSpeedButton, B_EspeciePagamento) \
    X(TPanel, pnlNotaDevolucao) \
    X(TDBEdit, DBNotaDevolucao) \
    X(TSpeedButton, b_nota_dev) \
    X(TCheckBox, CheckBox1) \
    X(TPanel, pnlNumeroReservado) \
    X(TDBEdit, edtQuantidadePrevista) \
    X(TcxGridDBColumn, cxGridItensDBTVUNIDADES_VENDIDAS) \
    X(TcxGridDBColumn, cxGridItensDBTVPRECO_MINIMO) \
    X(TSpeedButton, B_Adiciona) \
    X(TPanel, gbAdicionaItensBO) \
    X(TMenuItem, IncluirProdutodoBoletimOcorrncia1) \
    X(TMenuItem, IncluirProdutoComposio1) \
    X(TTabSheet, Tab_Exp) \
    X(TDBEdit, DBEdit14) \
    X(TTabSheet, tabRemessaContaOrdem) \
    X(TDBEdit, DBEdit15) \
    X(TSpeedButton, SpeedButton4) \
    X(TPanel, tabRemessaContaOrdemPanelSituacaoSEFAZ) \
    X(TLabel, Label20) \
    X(TPanel, pnlSituacaoPagamento) \
    X(TGroupBox, gbConsultaSefaz) \
    X(TQuery, Q_Cliente) \
    X(TQuery, Q_Categoria) \
    X(TQuery, Q_HistoricoReentrega) \
    X(TQuery, Q_Entidade)
// clang-format on

struct TControlesCabecalho {
#define TORVA_CONTROLE_CABECALHO(Tipo, Nome) Tipo* Nome = nullptr;
    TORVA_CONTROLES_CABECALHO(TORVA_CONTROLE_CABECALHO)
#undef TORVA_CONTROLE_CABECALHO
};

// The controls of a form that names them as the detail does.
template <class Formulario>
TControlesCabecalho ControlesCabecalho(const Formulario& F) {
    TControlesCabecalho c;
#define TORVA_CONTROLE_CABECALHO(Tipo, Nome) c.Nome = F.Nome;
    TORVA_CONTROLES_CABECALHO(TORVA_CONTROLE_CABECALHO)
#undef TORVA_CONTROLE_CABECALHO
    return c;
}

// The detail's variables the header shares with the show step and the item form.
struct TVariaveisDoCabecalho {
    dados::Chave& IndiceDolar;      // the currency index of the order's price table (country 5860)
    String& UfCliente;              // the customer's state
    dados::Chave& ClienteAntigo;    // the customer's entity code when the customer field was entered
    Integer& FiltroCategoria;       // the company's category filter
    String& FiltroDigitacao;        // how the company types orders: by region ("R") or by sales team
    bool& RepresentanteDigitando;   // the database user is an agent
    Integer& ExigePedidoCompraXML;  // the customer requires its purchase order in the invoice
    Integer& ExigeQtdeAuxiliar;     // the category asks for an auxiliary quantity
    bool& ValidaCotaEstoque;        // the category uses the commercial stock quota
    // The list seam's flags (TDetalhePedidoComum): the category was accepted; the customer's own
    // collection types for the payment condition.
    bool& CategoriaOK;
    Integer& EspeciesDoCliente;
};

// What the header asks of the detail.
struct TDetalheDoCabecalho {
    std::function<TQuery*()> Pedido;                   // the order row
    std::function<TListaPedidos*()> Lista;             // the order list whose row it is, or null
    std::function<void()> AtualizaCredito;             // the customer's credit figures read again
    std::function<void()> PedeNovaAtualizacaoCredito;  // the credit history is to run again
    std::function<void()> AjustaSituacaoCliente;       // the customer situation panel follows the order
    std::function<void()> AtualizaBotaoFechar;
    std::function<void()> AtualizaDataEntrega;             // the delivery date follows its box
    std::function<void()> VisualizaDescontos;              // the discount tab follows the agent and customer
    std::function<void()> ExibeLimitesRede;                // the network's limits of the customer
    std::function<bool(dados::Chave)> AtivaConsultaSefaz;  // the category consults the registry
    std::function<void()> AjustaPainelCabecalho;
    std::function<bool()> PedidoFilhoSemNotaAutorizada;
    std::function<void()> SalvaEVoltaAEditar;
    // A refusal of what the control holds was already told (RecusaJaContada of the record editor).
    std::function<bool(TWinControl*, const String&)> RecusaJaContada;
};

class TCabecalhoDoPedido : public TComponent, private TControlesCabecalho {
    TORVA_CLASS(TCabecalhoDoPedido, TComponent)
  public:
    TCabecalhoDoPedido(TComponent* Detalhe, const TDetalheDoCabecalho& Detalhe_,
                       const TControlesCabecalho& Controles, TEstadoDoDetalhe& Estado,
                       const TVariaveisDoCabecalho& Variaveis, const TPesquisaGlobalDetalhe& PesquisaGlobal,
                       TPesquisasDoCabecalho& Pesquisas, TEntregaDoPedido& Entrega);

    // ---- agent and sales team ----
    void DBEdit1Exit(TObject* Sender);
    void DBEdit1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void b_representanteClick(TObject* Sender);
    void dbEquipeVendaExit(TObject* Sender);
    void dbEquipeVendaKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void b_EquipeVendaClick(TObject* Sender);
    // The agent's only sales team of the user's ("" when none or several).
    void BuscaEquipeVendaPadrao(String& CodigoEquipe, dados::Chave CodigoRepresentante);

    // ---- customer and its cascade ----
    void DBEdit4Enter(TObject* Sender);
    void DBEdit4Exit(TObject* Sender);
    void DBEdit4KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    // The agent from the customer: the customer's region, then its only agent in that region.
    void BuscaAgenteDoCliente();
    // The header-completion step: with focus moves (the customer cascade) or without (the other exits).
    void CompletaCabecalho(bool MoveFoco);

    // ---- section, category, price table, payment condition, collection type ----
    void DBEdit9Exit(TObject* Sender);
    void b_secaoClick(TObject* Sender);
    void DBEdit3Exit(TObject* Sender);
    void B_CategoriaClick(TObject* Sender);
    void DBEdit5Exit(TObject* Sender);
    void B_TabelaPrecoClick(TObject* Sender);
    void DBEdit6Exit(TObject* Sender);
    void B_CondicaoPagamentoClick(TObject* Sender);
    void DBEdit11Exit(TObject* Sender);
    void B_EspeciePagamentoClick(TObject* Sender);
    // The collection type a sale brings: the customer's default, else that of its latest invoiced order
    // of the category in the company, else the sales parameters' default.
    dados::Chave buscaEspecieCobrancaPadrao(dados::Chave codigoEmpresa, dados::Chave codigoCliente,
                                            dados::Chave codigoCategoria,
                                            dados::Chave sequencialCondicaoPagamento);
    // The currency index of the order's price table, for companies of country 5860.
    void ValidaIndiceDolar();
    // The export and remittance tabs, and the reserved invoice numbering, by the order's category.
    void ConfiguraAbasExportacaoRemessa();
    void ConfiguraNumeracaoReservada();

    // ---- export port, remittance customer, return note, customer purchase order ----
    void DBEdit14Exit(TObject* Sender);
    void b_portoClick(TObject* Sender);
    void DBEdit15Exit(TObject* Sender);
    void SpeedButton4Click(TObject* Sender);
    void DBNotaDevolucaoExit(TObject* Sender);
    void b_nota_devClick(TObject* Sender);
    void DBEdit12Exit(TObject* Sender);
    // Warns, puts the focus on the customer field (else its panel) and aborts.
    [[noreturn]] void RecusaNoCliente(const String& Mensagem);
    // F3 in a header field clicks its lookup button (only when the button is enabled, unless Sempre).
    void TeclaPesquisa(Word Key, TSpeedButton* Botao, bool Sempre);

  private:
    TDetalheDoCabecalho d_;
    TEstadoDoDetalhe& estado_;
    const TPesquisaGlobalDetalhe& PesquisaGlobal;
    TPesquisasDoCabecalho* pesquisas_;
    TEntregaDoPedido* entrega_;  // the customer's delivery place and freight
    // The detail's variables, under its names.
    dados::Chave& vIndiceDolar;
    String& vUf_Cliente;
    dados::Chave& vcodClienteAntigo;
    Integer& vFiltroCategoriaVenda;
    String& vFiltro_digitacao_pedido;
    bool& vRepresentanteDigitando;
    Integer& vExigeInfPedidoCompraXML;
    Integer& vExigeInfQtdeAuxiliar;
    bool& vValidarCotaEstoqueComercial;
    bool& Categoria_OK;
    Integer& especie_pagamento_cliente;
    // The header's own state.
    dados::Chave vcodClienteNovo = 0;
    // The customer's or agent's only price table was adopted: the field stays locked when the
    // customer query reopens.
    bool TabelaPrecoUnica = false;
    // The header-completion step is moving the focus out of the customer field.
    bool MovendoFoco = false;
    Integer especie_pagamento_cliente_padrao = 0;

    TQuery* Pedido() const { return d_.Pedido(); }
    void GravaPedidoClienteDoFilho(const String& PedidoCliente);
    TParametrosVenda ParametrosDaLista() const;
    Int64 EmpresaDaLista() const;
    bool EmEdicaoOuInsercao() const;

    // The customer cascade's steps (the customer's exit): the customer's data, its delivery place, its
    // sales region and category, and all of them with the defaults once the customer is accepted.
    void AbreCliente(bool Completo);
    void RegiaoDoCliente();
    void CategoriaPadraoDoCliente();
    void AplicaCliente(bool MesmaRegiao);
    // The customer cascade's defaults.
    void TabelaPrecoPadrao();
    void CondicaoPagamentoPadrao();
    void EspecieCobrancaPadrao();
    void EspecieCobrancaUnica(Integer Busca);
    void AdotaEspecieUnica(TDataSet* Tipos);
    void EspecieCobrancaPermitida(Integer Busca);
    // The agent's data from its entity; the price table's negotiated quantity and description.
    void TrazDadosDoRepresentante(const Variant& Entidade);
    void AdotaQuantidadeNegociada(const String& Tipo, double Variacao);
    void MostraDescricaoTabela(bool Descentralizada);
    // The datasets' events.
    void Q_ClienteAfterOpen(TDataSet* DataSet);
    void Q_CategoriaAfterOpen(TDataSet* DataSet);
    void Q_HistoricoReentregaBeforeOpen(TDataSet* DataSet);
};
