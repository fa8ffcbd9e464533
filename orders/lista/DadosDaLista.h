// TDadosDaLista: the sales-order list's controls and datasets (Ui_TF_DigitacaoPedido, under the names
// the host and scripts address them by), its company's sales parameters and the user's rights as the
// list read them, and what the forms the list opens read of them: the order detail and its item form
// (TListaPedidos), the load-list assembly (TListaRomaneio), the move, print and cancellation dialogs
// (TPedidoDaLista) and the stock dialog (TListaSaldo). The list form (TF_DigitacaoPedido) derives from
// it and answers the rest (the save, the registry status, the load-list checks), which need its parts.
#pragma once

#include "framework/C_EntryGrid5.h"
#include "orders/comum/ListaPedidos.h"
#include "orders/comum/ListaRomaneio.h"
#include "orders/comum/PedidoDaLista.h"
#include "orders/comum/SaldoEstoque.h"
#include "rtl/Component.h"
#include "ui/StdCtrls.h"

class TcxGrid;
class TcxGridLevel;
class TcxGridDBBandedTableView;
class TcxGridDBTableView;
class TDBLookupComboBox;
class TcxDateEdit;

// The controls and datasets of the list, under the names the host and scripts address them by.
struct Ui_TF_DigitacaoPedido {
    // ---- datasets ----
    TUpdateSQL* UPD_Observacoes = nullptr;
    TQuery* Q_ItemPedido = nullptr;
    TDataSource* DS_ItemPedido = nullptr;
    TQuery* Q_Parametros = nullptr;
    TQuery* Q_VerificaPermissao = nullptr;
    TQuery* Q_Funcionario = nullptr;
    TQuery* Q_Empresa = nullptr;
    TDataSource* DsQ_Empresa = nullptr;
    // The order's observations, edited by the detail's memos.
    TQuery* Q_Observacoes = nullptr;
    TDataSource* DS_Observacoes = nullptr;
    // The collection types of a sales region.
    TQuery* Q_EspecieCobranca = nullptr;
    // The taxpayer-registry form, created with the list (null while no registry form is registered).
    TComponent* F_SEFAZ = nullptr;

    // ---- filter panel ----
    TPanel* pnTop = nullptr;
    TDBLookupComboBox* ComboEmpresa = nullptr;
    TLabel* lbPeriodo = nullptr;
    TComboBox* ComboTipoData = nullptr;
    TComboBox* ComboPeriodo = nullptr;
    TPanel* pnData = nullptr;
    TcxDateEdit* Data = nullptr;
    TLabel* lb1 = nullptr;
    TcxDateEdit* DataFinal = nullptr;
    TComboBox* ComboCampo = nullptr;
    TComboBox* ComboOperador = nullptr;
    TEdit* Word_Search = nullptr;
    TPanel* pnPesqCliente = nullptr;
    TSpeedButton* btnPesquisaCliente = nullptr;
    TLabel* lbCliente = nullptr;
    TPanel* pnPesqEquipeVendas = nullptr;
    TSpeedButton* btnPesqEquipeVendas = nullptr;
    TLabel* lbEquipeVendas = nullptr;
    TPanel* pnPesqRegiaoVenda = nullptr;
    TSpeedButton* btnPesqRegiaoVenda = nullptr;
    TLabel* lbRegiaoVenda = nullptr;
    TPanel* pnl_aguardando_liberacao_preco = nullptr;
    TCheckBox* cb_somente_aguardando_liberacao = nullptr;
    TGroupBox* gbSituacoes = nullptr;
    TCheckBox* cbSituacoes = nullptr;
    TCheckBox* cbIncompletos = nullptr;
    TCheckBox* cbPendentes = nullptr;
    TCheckBox* cbAprovados = nullptr;
    TCheckBox* cbEmExpedicao = nullptr;
    TCheckBox* cbFaturados = nullptr;
    TCheckBox* cbCancelados = nullptr;
    TCheckBox* cbReprovados = nullptr;
    TCheckBox* cbExpedidos = nullptr;
    TPanel* pnlProducaoEncomenda = nullptr;
    TGroupBox* gbProducaoEncomenda = nullptr;
    TCheckBox* ckbProducaoSobEncomenda = nullptr;
    TCheckBox* ckbPlanejamento = nullptr;
    TCheckBox* ckbProduzindo = nullptr;
    TCheckBox* ckbFinalizado = nullptr;
    TCheckBox* ckbEstoque = nullptr;

    // ---- grid and bottom bars ----
    TcxGrid* grd_Pedido = nullptr;
    TcxGridLevel* lvl_Pedido = nullptr;
    TcxGridDBBandedTableView* view_Pedido = nullptr;
    TcxGridLevel* lvl_ItemPedido = nullptr;
    TcxGridDBTableView* view_ItemPedido = nullptr;
    TPanel* Panel1 = nullptr;
    TSpeedButton* B_Carregamento = nullptr;
    TSpeedButton* B_Cancela = nullptr;
    TSpeedButton* B_MoverPedido = nullptr;
    TPanel* pnlBottom = nullptr;
    TButton* cxButton1 = nullptr;
    TMenuItem* Localiza1 = nullptr;
    TMenuItem* Estoque1 = nullptr;
    TButton* btnSelecionarTodos = nullptr;
    TButton* btnDesmarcarTodos = nullptr;
    TButton* btnInverterSelecao = nullptr;
    TButton* btnExpandirItens = nullptr;
    TButton* btnRetrairItens = nullptr;
    TButton* btnExportarExcel = nullptr;
};

class TDadosDaLista : public TF_EntryGrid5,
                      protected Ui_TF_DigitacaoPedido,
                      public TListaPedidos,
                      public TListaRomaneio,
                      public TPedidoDaLista,
                      public TListaSaldo {
  public:
    explicit TDadosDaLista(TComponent* AOwner);

    // ---- what the order detail reads and asks of the list (TListaPedidos) ----
    TParametrosVenda ParametrosVenda() const override;
    std::optional<Int64> EmpresaSelecionada() const override;
    bool ProducaoSobEncomenda() const override;
    int ExpedicaoManualSimplificada() const override;
    bool VisualizaTodosPedidos() const override;
    String Origem() const override;
    bool GeraRomaneioPedido() const override;
    String CalculoFaturamento() const override;
    bool QtdeNegociadaMix() const override;
    bool QtdeNegociadaPorItem() const override;
    void DefineQtdeNegociada(bool Mix, bool PorItem) override;
    TQuery* Pedido() const override;
    void AbreObservacoes(const Variant& SequencialPedido) override;
    void GravaObservacoes(bool Inseridas) override;
    void LimpaObservacaoNotaRemessa() override;
    TDataSource* FontePedido() const override;
    TDataSource* FonteObservacoes() const override;
    TDataSource* FonteEmpresa() const override;

    // ---- what the load-list assembly and the dialogs read of the list ----
    Variant EmpresaEscolhida() const override;
    String EqpVenda() const override;
    String RegVenda() const override;
    TDateTime InicioPeriodo() const override;
    TDateTime FimPeriodo() const override;
    bool PeriodoDaBusca(Variant& De, Variant& Ate) const override;
    bool AlteraPedidos() const override;
    bool VisualizaPedidosUsuario() override;
    String UsuarioInclusaoRomaneio() const override;
    TDateTime DataInclusaoRomaneio() const override;
    String RazaoSocialEmpresa() const override;

    // Reopens Q_VerificaPermissao for the current user.
    void BuscaPermissaoUsuario();

    // "R" (the company's orders are typed by sales region) or "E" (by sales team), as the list's
    // company's parameters say; the tests read and set it.
    String vFiltro_digitacao_pedido;

  protected:
    // ---- state ----
    String usuarioInclusaoRomaneio;
    TDateTime dataInclusaoRomaneio = 0;
    // Where the list was opened from, the host's load-list and invoicing settings, the negotiated
    // quantity's display and the company's simplified expedition (TListaPedidos answers them).
    String origem;
    Integer vGerarRomaneioPedido = 0;
    String vCalculoFaturamento;
    bool vExibirQtdeNegociadaMixProduto = false;
    bool vQtdeNegociadaPorItem = false;
    Integer ProcessoSimplificadoExpedicaoManual = 0;

    void Q_EmpresaAfterOpen(TDataSet* DataSet);
    void Q_EmpresaAfterScroll(TDataSet* DataSet);
    void AbreParametros();
    // The posted observations written, in a unit of work of their own (part of the order's save).
    void AplicaObservacoes();
};
