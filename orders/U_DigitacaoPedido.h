// TF_DigitacaoPedido: the sales-order list ("Digitação Pedido Venda"), opened by the host through
// Ex_F_DigitacaoPedido. MainTable holds one row per order (the order row that the order detail form
// edits in place); the top panel chooses the company, the period, one search field and the states
// to list. The unit registers the form under "TF_DigitacaoPedido" when the library loads, so the
// entry points create it without including this unit.
#pragma once

#include "framework/C_EntryGrid5.h"
#include "rtl/Component.h"
#include "ui/StdCtrls.h"

class TcxGrid;
class TcxGridLevel;
class TcxGridDBBandedTableView;
class TcxGridDBTableView;
class TDBLookupComboBox;
class TcxDateEdit;

class TF_DigitacaoPedido : public TF_EntryGrid5 {
    TORVA_CLASS(TF_DigitacaoPedido, TF_EntryGrid5)
  public:
    explicit TF_DigitacaoPedido(TComponent* AOwner);

    // ---- datasets ----
    TQuery* Q_Observacoes = nullptr;
    TDataSource* DS_Observacoes = nullptr;
    TUpdateSQL* UPD_Observacoes = nullptr;
    TQuery* Q_ItemPedido = nullptr;
    TDataSource* DS_ItemPedido = nullptr;
    TQuery* Q_Parametros = nullptr;
    TQuery* Q_VerificaPermissao = nullptr;
    TQuery* Q_Funcionario = nullptr;
    TQuery* Q_Empresa = nullptr;
    TDataSource* DsQ_Empresa = nullptr;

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

    // ---- public state read and written by the order forms ----
    Integer novo = 0;
    Integer altera = 0;
    String origem;
    String vFiltro_digitacao_pedido;
    Integer vGerarRomaneioPedido = 0;
    String vCalculoFaturamento;
    Integer v_controla_numeracao_pedido = 0;
    bool vExibirQtdeNegociadaMixProduto = false;
    bool vQtdeNegociadaPorItem = false;
    Integer ProcessoSimplificadoExpedicaoManual = 0;
    bool vSelecao = false;
    bool vValidouDuplicidadePedido = false;
    Integer validarGravacaoPedido = 0;
    Integer ChamadaTelaDetalhe = 0;
    String MainTableOriginal;
    String SqlItemPedido;
    double codigo_agente = 0;
    String usuarioInclusaoRomaneio;
    TDateTime dataInclusaoRomaneio = 0;

    // ---- operations and handlers ----
    void FormCreate(TObject* Sender) override;
    void FormShow(TObject* Sender) override;
    void B_LocalizaClick(TObject* Sender) override;
    void ComboEmpresaCloseUp(TObject* Sender);
    void ComboCampoCloseUp(TObject* Sender);
    void ComboPeriodoCloseUp(TObject* Sender);
    void Word_SearchChange(TObject* Sender);
    void cbSituacoesClick(TObject* Sender);
    void ckbProducaoSobEncomendaClick(TObject* Sender);
    // Reopens Q_VerificaPermissao for the current user.
    void BuscaPermissaoUsuario();
    // The period and state controls are enabled unless the search is by order or load-list number
    // with a value.
    void habilitaFiltroPeriodo();
    void verificaTodasSituacoes();
    void verificaTodasProducaoEncomenda(TCheckBox* Focado);
    // Loads the item level for the listed orders (TORVA.CLAUSULA_IN key 2).
    void carregaItensPedidos();
    // New-order defaults of the row MainTable just inserted, the occurrence row and the alerts.
    virtual void MainTableAfterInsert(TDataSet* DataSet);
    // The save validation of the order row: runs its checks in order and stops the post (a message,
    // then a silent abort) at the first that fails. Runs only while vSelecao is off and
    // validarGravacaoPedido is 1.
    virtual void MainTableBeforePost(TDataSet* DataSet);
    // Removes the order's reserved invoice numbers.
    virtual void MainTableBeforeDelete(TDataSet* DataSet);
    void verificaPedidoPedentes();
    void verificaPedidoEntregaFutura();
    // Replaces the order's reserved invoice number by NUMERO_RESERVADO_NOTA (inside the save's
    // transaction); a number another order holds is refused with a warning and a silent abort.
    void geraRegistroNumeroReservado();
    // The search value as a sales-team code when the field is "Equipe de Venda", else "0".
    String EqpVenda() const;
    // The search value as a sales-region number when the field is "Região de Venda", else "0".
    String RegVenda() const;

    // The period bounds for a ComboPeriodo index on the server's date-time Hoje (custom period: the
    // dates of Data and DataFinal), truncated to the day.
    static void LimitesPeriodo(int Periodo, TDateTime Hoje, TDateTime Inicio, TDateTime Fim, TDateTime& De,
                               TDateTime& Ate);

  protected:
    void MainTableAfterOpen(TDataSet* DataSet) override;

  private:
    bool CategoriaAtiva();
    void TipoFrete();
    bool EnderecoCliente(bool DaEntidade);
    bool GruposIcmsItens();
    void SituacaoSintegraPadrao();
    bool RegiaoVenda();
    bool NumeroReservado();
    bool RegiaoPermitida();
    bool EquipeVenda();
    bool DuplicidadeEntrega();
    String UltimoBloqueio(const Variant& Cliente, Variant& TipoMotivo);
    bool ClienteLiberado();
    bool TabelaPreco();
    bool CondicaoPagamento();
    void FocaDetalhe(const char* Controle);
    bool Alterado(const char* Campo) const;
    void Q_EmpresaAfterOpen(TDataSet* DataSet);
    void Q_EmpresaAfterScroll(TDataSet* DataSet);
    void AbreParametros();
    String CondicaoBusca(const String& Valor, bool Texto, bool& Vinculado) const;
    void CriaGrade();
    bool mudandoCaixas_ = false;
};

// The order detail form editing the list's row while it is open (set by the unit that opens it), or
// null; the save validation moves its focus to the field a refusal concerns.
extern TComponentRef<TForm> F_DigitacaoPedidoDetalhe;

// The list opened by the host (the latest one), or null.
extern TComponentRef<TF_DigitacaoPedido> F_DigitacaoPedido;
