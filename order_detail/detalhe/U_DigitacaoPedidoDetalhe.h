// TF_DigitacaoPedidoDetalhe: the order detail ("Detalhe Pedido"), the modal editor of one sales order.
// The order list creates it through the detail's factory (CriaDetalhePedido, orders/comum/DetalhePedido.h)
// and opens it with NovoRegistro or AlteraRegistro on its own order dataset, so MainTable is the
// list's order row and every save runs the list's validation. The header, memos and status text are
// bound to the list's data sources; the form owns the items, the credit panel, the distribution grid
// and the lookups of its header.
//
// The class is declared once here; its code is split by area:
//   U_DigitacaoPedidoDetalhe.cpp                composition, creation, activation, save and leave
//                                               buttons (each road one save: GravacaoDoDetalhe.h), the
//                                               list's seam (the list itself: ListaDoDetalhe.h), the
//                                               chain-store questions (DistribuicaoDoPedido.h)
//   U_DigitacaoPedidoDetalhe_Montagem.cpp       the making of its controls (MontagemDoDetalhe.h), the
//                                               binding of their events, the header's lookup texts
//   U_DigitacaoPedidoDetalhe_Dados.cpp          the making of its datasets: their SQL, update
//                                               statements and events
//   U_DigitacaoPedidoDetalhe_Exibicao.cpp       the show step (its steps: ExibicaoDoPedido.h), the making
//                                               of the show step's, situation's (SituacaoDoPedido.h),
//                                               leaving's (SaidaDoDetalhe.h) and closing's parts
//   U_DigitacaoPedidoDetalhe_Cabecalho.cpp      the header's making and wiring (its fields, lookups and
//                                               customer cascade: CabecalhoDoPedido.h; its delivery and
//                                               freight: EntregaDoPedido.h; its lookup texts:
//                                               PesquisasDoCabecalho.h; its customer lookup:
//                                               PesquisaClienteDoPedido.h)
//   U_DigitacaoPedidoDetalhe_Descontos.cpp      the discount tab's making (DescontosDoPedido.h)
//   U_DigitacaoPedidoDetalhe_Situacao.cpp       the order's situation as the list's seam asks it
//   U_DigitacaoPedidoDetalhe_Credito.cpp        the credit panel's making and wiring (the panel and
//                                               the limits it measures: PainelCredito.h), the
//                                               commission tab
//   U_DigitacaoPedidoDetalhe_Itens.cpp          the items' parts, made and wired: the item dataset's
//                                               events, the item validation's handler, the item buttons
//                                               and the item form (ItensDoPedido.h); the item grid's
//                                               buttons, row colours and hint (GradeItens.h);
//                                               re-invoicing a return report (RefaturamentoDoPedido.h);
//                                               a mix order's minimum prices and planned quantity
//                                               (MixDoPedido.h); the price release of an item and the
//                                               hidden release list (LiberacaoDoItem.h); the chain-store
//                                               distribution (DistribuicaoDoPedido.h)
//   U_DigitacaoPedidoDetalhe_Cortes.cpp         the item cuts' making (the cuts and the cut list:
//                                               CortesDoDetalhe.h), the limits the dialogs ask for
//   U_DigitacaoPedidoDetalhe_Distribuicao.cpp   the statements the distribution and its stores dialog
//                                               share (DialogosDoDetalhe.h)
//   U_DigitacaoPedidoDetalhe_Fechamento.cpp     what closing asks of the form (closing, reopening, the
//                                               card payment link: FechamentoPedido.h), the close
//                                               button's caption and the mix group
//   U_DigitacaoPedidoDetalhe_Servicos.cpp       the small services (minimum order, delivery date,
//                                               item count)
// It answers the list through DetalhePedidoComum.h, the item form through DetalheDoItem.h and its
// dialogs through DialogosDoDetalhe.h (with the distribution statements it shares with the stores
// dialog), and makes its item form through FormularioItem.h; the rules it applies are in
// order_detail/regras/.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "db/DB.h"
#include "framework/C_DetailGrid5.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "order_detail/comum/DetalheDoItem.h"
#include "order_detail/comum/DialogosDoDetalhe.h"
#include "order_detail/detalhe/CabecalhoDoPedido.h"
#include "order_detail/detalhe/DetalhePedidoComum.h"
#include "order_detail/detalhe/DistribuicaoDoPedido.h"
#include "order_detail/detalhe/EntregaDoPedido.h"
#include "order_detail/detalhe/EstadoDoDetalhe.h"
#include "order_detail/detalhe/FechamentoPedido.h"
#include "order_detail/detalhe/MixDoPedido.h"
#include "order_detail/detalhe/PainelCredito.h"
#include "rtl/Component.h"
#include "ui/ComCtrls.h"
#include "ui/StdCtrls.h"

class IEditorBoletimRefaturamento;
class TQuery;
class TUpdateSQL;
class TStoredProc;
class TDataSource;
class TDataSet;
class TDBEdit;
class TDBMemo;
class TDBText;
class TDBLookupComboBox;
class TcxDBCheckBox;
class TcxDBDateEdit;
class TcxGrid;
class TcxGridLevel;
class TcxGridDBTableView;
class TcxGridDBColumn;
class TcxGridDBBandedTableView;
class TImage;
class TDBImage;
class TListaPedidos;
struct TParametrosVenda;
class TcxHintStyleController;
class TCortesDoDetalhe;
class TLiberacaoDoItem;
class TItensDoPedido;
class TGradeItens;
class TRefaturamentoDoPedido;
class TExibicaoDoPedido;
class TSituacaoDoPedido;
class TSaidaDoDetalhe;
class TPesquisasDoCabecalho;
class TDescontosDoPedido;
class TGravacaoDoDetalhe;
class TListaDoDetalhe;
class TPesquisaClienteDoPedido;

// The framework's global lookup (F_PesquisaGlobal5->Open, word-search style, no order field).
TPesquisaGlobalDetalhe PesquisaGlobalDaBiblioteca();

// The detail's parts, as the tests drive them on the whole form (Partes).
struct TPartesDoDetalhe {
    TItensDoPedido& Itens;
    TMixDoPedido& Mix;
    TCortesDoDetalhe& Cortes;
    TCabecalhoDoPedido& Cabecalho;
    TSituacaoDoPedido& Situacao;
    TDistribuicaoDoPedido& Distribuicao;
    TPesquisaClienteDoPedido& PesquisaCliente;
};

// The controls and datasets of the form, under the names the host and scripts address them by.
struct Ui_TF_DigitacaoPedidoDetalhe {
    // ---- tool bar ----
    TSpeedButton* B_FecharPedido = nullptr;

    // ---- header ----
    TPanel* Panel_Abaixo_DbEdits = nullptr;
    TPanel* Panel7 = nullptr;
    TLabel* Label1 = nullptr;
    TDBText* DBText_NumeroPedido = nullptr;
    TDBText* txtSituacaoPedido = nullptr;
    TPanel* Panel_Agente_Cliente = nullptr;
    TDBText* DBText_RegiaoVenda = nullptr;
    TDBText* DBText_Empresa = nullptr;
    TDBText* DBText_DataEmissao = nullptr;
    TDBText* DBText_Criacao = nullptr;
    TPanel* Panel_Secao = nullptr;
    TDBEdit* DBEdit9 = nullptr;
    TSpeedButton* b_secao = nullptr;
    TDBText* DBText_Secao = nullptr;
    TPanel* Panel_Categoria_Tabela_Condi_Esp = nullptr;
    TPanel* pnlNotaDevolucao = nullptr;
    TDBEdit* DBNotaDevolucao = nullptr;
    TSpeedButton* b_nota_dev = nullptr;
    TDBText* DBtDev = nullptr;
    TPanel* pnlDataEntrega = nullptr;
    TCheckBox* CheckBox1 = nullptr;
    TcxDBDateEdit* AdrockDBDateTimeEdit1 = nullptr;
    TPanel* Panel4 = nullptr;
    TDBEdit* DBEdit3 = nullptr;
    TSpeedButton* B_Categoria = nullptr;
    TDBText* DBText_Categoria = nullptr;
    TDBEdit* DBEdit5 = nullptr;
    TSpeedButton* B_TabelaPreco = nullptr;
    TDBText* DBText_TabelaPreco = nullptr;
    TDBEdit* DBEdit6 = nullptr;
    TSpeedButton* B_CondicaoPagamento = nullptr;
    TDBText* DBText_CondicaoPagamento = nullptr;
    TDBEdit* DBEdit11 = nullptr;
    TSpeedButton* B_EspeciePagamento = nullptr;
    TDBText* DBText_EspecieCobranca = nullptr;
    TPanel* Panel_AgenteCliente = nullptr;
    TDBEdit* DBEdit4 = nullptr;
    TSpeedButton* B_Cliente = nullptr;
    TDBText* DBText_NomeCliente = nullptr;
    TDBEdit* DBEdit1 = nullptr;
    TSpeedButton* b_representante = nullptr;
    TDBText* DBText_NomeRepresentante = nullptr;
    TPanel* Panel_EquipeVenda = nullptr;
    TDBEdit* dbEquipeVenda = nullptr;
    TSpeedButton* b_EquipeVenda = nullptr;
    TDBText* DBText_EquipeVenda = nullptr;

    // ---- pages ----
    TPageControl* PageControl1 = nullptr;
    TTabSheet* Tab_Produto = nullptr;
    TPanel* Panel_Previsao_Embarque = nullptr;
    TGroupBox* gbQtdeNegociadaMixProduto = nullptr;
    TDBEdit* edtQuantidadePrevista = nullptr;
    TDBText* DBText9 = nullptr;
    TButton* btnCalcular = nullptr;
    TCheckBox* ckbDistribuicaoRede = nullptr;
    TcxGrid* cxGridItens = nullptr;
    TcxGridLevel* cxGridItensLevel = nullptr;
    TcxGridDBTableView* cxGridItensDBTV = nullptr;
    // "Nº Itens" and "Preço Mínimo" (orders whose prices vary with the units sold), "Código" and
    // "Tabela de Preço" (orders of several price tables)
    TcxGridDBColumn* cxGridItensDBTVUNIDADES_VENDIDAS = nullptr;
    TcxGridDBColumn* cxGridItensDBTVPRECO_MINIMO = nullptr;
    TcxGridDBColumn* cxGridItensDBTVNUMERO_TABELA = nullptr;
    TcxGridDBColumn* cxGridItensDBTVDESCRICAO_TABELA = nullptr;
    TPanel* Panel2 = nullptr;
    TSpeedButton* B_Adiciona = nullptr;
    TSpeedButton* B_Altera = nullptr;
    TSpeedButton* B_Exclui = nullptr;
    TSpeedButton* btnListaCortesProdutos = nullptr;
    TSpeedButton* btnCortarProdutoPedido = nullptr;
    TSpeedButton* btnLiberarPrecoVenda = nullptr;
    TPanel* gbAdicionaItensBO = nullptr;
    TSpeedButton* b_Composicao = nullptr;
    TSpeedButton* B_AdicionaItens = nullptr;
    TPanel* pnlMensagemGrid = nullptr;
    TcxHintStyleController* cxHintStyleController1 = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TDBEdit* DBEdit2 = nullptr;
    TDBEdit* DBEdit7 = nullptr;
    TDBEdit* DBEdit8 = nullptr;
    TLabel* Label14 = nullptr;
    TLabel* Label15 = nullptr;
    TLabel* Label16 = nullptr;
    TLabel* Label19 = nullptr;
    TLabel* Label21 = nullptr;
    TLabel* Label22 = nullptr;
    TLabel* Label34 = nullptr;
    TTabSheet* Tab_LocalEntrega = nullptr;
    TPanel* pnlOrdem = nullptr;
    TDBEdit* DBEdit_OrdemCarregamento = nullptr;
    TPanel* panelPedidoCliente = nullptr;
    TDBEdit* DBEdit12 = nullptr;
    TDBEdit* DBEdit_FilialCliente = nullptr;
    TPanel* pnlNumeroReservado = nullptr;
    TDBEdit* DBEdit_NumeroReservado = nullptr;
    TDBEdit* DBEdit_SerieReservado = nullptr;
    TPageControl* PgC_LocalEntrega = nullptr;
    TTabSheet* TbS_Local = nullptr;
    TDBLookupComboBox* DBLookupComboBox2 = nullptr;
    TSpeedButton* B_Local_Entrega = nullptr;
    TLabel* lb_bairro_local_entrega = nullptr;
    TLabel* lb_cidade_local_entrega = nullptr;
    TLabel* lb_cep_local_entrega = nullptr;
    TLabel* lb_uf_local_entrega = nullptr;
    TCheckBox* check_enderecoprincipal = nullptr;
    TCheckBox* check_outro = nullptr;
    TTabSheet* TbS_HistoricoReentrega = nullptr;
    TcxGrid* cxGridReentrega = nullptr;
    TcxGridLevel* cxGridReentregaLevel = nullptr;
    TcxGridDBTableView* cxGridReentregaDBTV = nullptr;
    TTabSheet* TabFretes = nullptr;
    TDBEdit* edtValorFrete = nullptr;
    TLabel* lblValorFrete = nullptr;
    TDBLookupComboBox* dblkModalidadeFrete = nullptr;
    TcxDBCheckBox* chkCobrarFrete = nullptr;
    TTabSheet* Tab_Exp = nullptr;
    TDBEdit* DBEdit14 = nullptr;
    TSpeedButton* b_porto = nullptr;
    TDBText* DBText_Porto = nullptr;
    TTabSheet* tabRemessaContaOrdem = nullptr;
    TDBEdit* DBEdit15 = nullptr;
    TSpeedButton* SpeedButton4 = nullptr;
    TDBText* DBText_ClienteRemessa = nullptr;
    TPanel* tabRemessaContaOrdemPanelSituacaoSEFAZ = nullptr;
    TDBMemo* DBMemo6 = nullptr;
    TTabSheet* tabDistribuicaoRede = nullptr;
    TSpeedButton* btnDestinos = nullptr;
    TcxGrid* cxGridDistribuicaoRede = nullptr;
    TcxGridLevel* cxGridDistribuicaoRedeLevel = nullptr;
    TcxGridDBBandedTableView* cxGridDistribuicaoRedeDBBTV = nullptr;
    TTabSheet* tabComissao = nullptr;
    TcxGrid* cxGridComissao = nullptr;
    TcxGridLevel* cxGridComissaoLevel = nullptr;
    TcxGridDBTableView* cxGridComissaoDBTV = nullptr;

    // ---- right of the header ----
    TGroupBox* gbSituacaoCliente = nullptr;
    TPanel* pnlSituacao = nullptr;
    TLabel* Label20 = nullptr;  // "Limite p/ Pedido", or "Limite p/ Dia"
    // The customer's column ("Cliente") and its network's ("Rede") of the credit figures.
    TDBText *dbLimiteCreditoC = nullptr, *dbLimiteCreditoR = nullptr;
    TDBText *dbDebitoC = nullptr, *dbDebitoR = nullptr;
    TDBText *dbSaldoC = nullptr, *dbSaldoR = nullptr;
    TDBText *dbLimitePedidoC = nullptr, *dbLimitePedidoR = nullptr;
    TDBText *dbPedPendenteC = nullptr, *dbPedPendenteR = nullptr;
    TDBText *dbTolLimiteCreditoC = nullptr, *dbTolLimiteCreditoR = nullptr;
    TDBText* dbDescricaoSituacao = nullptr;  // "Situação Cliente"
    TPanel* pnlVencimentos = nullptr;
    TDBText* dbSitVencimento = nullptr;
    TButton* B_SolicitaCredito = nullptr;
    TDBText* dbMinimoParcela = nullptr;
    TPanel* pnlSituacaoPagamento = nullptr;
    TDBText* dbSituacaoPagamento = nullptr;
    TButton* btnSituacaoPagamento = nullptr;
    TPanel* Panel5 = nullptr;
    TButton* btnAtualizaLimiteCredito = nullptr;
    TPanel* pnlLogoAnaliseCredito = nullptr;
    TDBImage* imgFoto = nullptr;
    TDBMemo* dbObsAtualizacaoLimiteCredito = nullptr;
    TGroupBox* gbConsultaSefaz = nullptr;
    TLabel* txtSituacaoConsultaSefaz = nullptr;
    TButton* btnHabilitaPedido = nullptr;

    // ---- observations ----
    TPanel* pnObervacao = nullptr;
    TGroupBox* gbObservacaoPedido = nullptr;
    TDBMemo* DBMemo5 = nullptr;
    TGroupBox* gbObservacaoCorpoNota = nullptr;
    TDBMemo* DBMemo2 = nullptr;
    TGroupBox* gbObservacaoExpedicao = nullptr;
    TDBMemo* DBMemo1 = nullptr;
    TGroupBox* gbObservacaoFaturamento = nullptr;
    TDBMemo* DBMemo3 = nullptr;

    // ---- the item grid's popup menu, addressed by position ----
    TPopupMenu* PopupMenu5 = nullptr;
    TMenuItem* Adiciona2 = nullptr;
    TMenuItem* Modifica2 = nullptr;
    TMenuItem* Exclui2 = nullptr;
    TMenuItem* N2 = nullptr;
    TMenuItem* ListadeCortesdeProdutos1 = nullptr;
    TMenuItem* CortarProduto1 = nullptr;
    TMenuItem* N3 = nullptr;
    TMenuItem* IncluirProdutodoBoletimOcorrncia1 = nullptr;
    TMenuItem* IncluirProdutoComposio1 = nullptr;

    // ---- datasets: 40 queries, 3 update objects, 3 stored procedures ----
    TQuery* Q_Item_Pedido = nullptr;
    TUpdateSQL* UpdQ_Item_Pedido = nullptr;
    TDataSource* DSQ_Item_Pedido = nullptr;
    TQuery* Q_UpdateItemPedido = nullptr;
    TQuery* Q_Credito_Cliente = nullptr;
    TDataSource* DsQ_Credito_Cliente = nullptr;
    TQuery* Q_CreditoCliente = nullptr;
    TQuery* Q_CreditoClienteRPL = nullptr;
    TStoredProc* prcAtualizaHistCreditoCliente = nullptr;
    TQuery* Q_Cliente = nullptr;
    TQuery* Q_Categoria = nullptr;
    TQuery* Q_ItemDistribuicaoRede = nullptr;
    TUpdateSQL* UPD_ItemDistribuicaoRede = nullptr;
    TDataSource* DS_ItemDistribuicaoRede = nullptr;
    TQuery* Q_LocalizaColuna = nullptr;
    TQuery* Q_LocalEntrega = nullptr;
    TDataSource* DS_LocalEntrega = nullptr;
    TQuery* Q_ModalidadePadrao = nullptr;
    TDataSource* DS_ModalidadePadrao = nullptr;
    TQuery* Q_ValidaBotaoSolicitaCredito = nullptr;
    TQuery* Q_LogoAnaliseCredito = nullptr;
    TDataSource* DsLogoAnaliseCredito = nullptr;
    TQuery* Q_HistoricoReentrega = nullptr;
    TDataSource* DS_HistoricoReentrega = nullptr;
    TQuery* Q_ItemComissao = nullptr;
    TDataSource* DS_ItemComissao = nullptr;
    TQuery* Q_ExcluirPedido = nullptr;
    TQuery* Q_Peso = nullptr;
    TQuery* Q_Pedidos_Dia = nullptr;
    TQuery* Q_Limite = nullptr;
    TQuery* Q_PPL_TABELA_PRECO = nullptr;
    TQuery* Q_CALCULA_FATOR = nullptr;
    TQuery* Q_VerificaTabelaPrecoCliente = nullptr;
    TQuery* Q_LiberacaoPreco = nullptr;
    TQuery* Q_Valor = nullptr;
    TQuery* Q_TabelaPreco = nullptr;
    TStoredProc* StoredProcPromocao = nullptr;
    TQuery* Q_Entidade = nullptr;
    TQuery* Q_PercentualAgente = nullptr;
    TQuery* Q_TipoComissao = nullptr;
    TQuery* Q_VerificaExpedicao = nullptr;
    TQuery* Q_Composicao = nullptr;
    TQuery* Q_EspecieCobranca = nullptr;
    TQuery* Q_CondicaoDesconto = nullptr;
    TQuery* Q_BuscaSituacao = nullptr;
    TQuery* Q_AnaliseVerificaEstoque = nullptr;
    TQuery* Q_ConsultaAgente = nullptr;
    TQuery* Q_Situacao_Sintegra = nullptr;
    TQuery* Q_ExisteComposicao = nullptr;
    TQuery* Q_ExisteFilho = nullptr;
    TQuery* Q_boletim_ocorrencia_dev_item = nullptr;
    TStoredProc* spQuantidadeRefaturar = nullptr;
    TQuery* Q_IncluirItemRefaturamento = nullptr;
    TUpdateSQL* UpdQ_Item_Refaturado = nullptr;
};

class TF_DigitacaoPedidoDetalhe : public TF_DetailGrid5,
                                  public TDetalhePedidoComum,
                                  public TDetalheDoItem,
                                  public TItensDoDetalhe,
                                  public TDetalheDoCredito,
                                  public TDetalheDoFechamento,
                                  public TDetalheDoMix,
                                  public TDetalheDaDistribuicao,
                                  private Ui_TF_DigitacaoPedidoDetalhe {
    TORVA_CLASS(TF_DigitacaoPedidoDetalhe, TF_DetailGrid5)
  public:
    explicit TF_DigitacaoPedidoDetalhe(TComponent* AOwner);

    // ---- what the form calls outside itself: its creator (a test: a double) may replace them ----
    // The payment links; an emptied member raises "Cliente de links de pagamento não disponível nesta
    // biblioteca." when called.
    TLinkPagamentoPedido LinkPagamento = LinkPagamentoCielo();
    TPesquisaGlobalDetalhe PesquisaGlobal = PesquisaGlobalDaBiblioteca();
    TPausaCredito PausaCredito = PausaDoRelogio();

    // The return-report editor a host hands the detail it opens for re-invoicing (B_AdicionaItens
    // adds that report's products); null otherwise.
    IEditorBoletimRefaturamento* vBoletimRefaturamento = nullptr;

    // ---- its services: what the order list, the forms the detail opens and its host call ----
    bool alterarPedido() override;
    String alimentaSqlTabelaPreco(const String& Tipo) override;
    bool ativaConsultaSEFAZ(dados::Chave categoriaPedido) override;
    bool UltrapassouLimiteCredito(double valorPendente, bool atualizaItem) override;
    bool UltrapassouLimitePedido(double valorPendente) override;
    bool UltrapassouLimiteDia(double valorPendente) override;
    void DefineIndiceDolar(dados::Chave Codigo) override;
    double QuantidadeItensPedido(dados::Chave seqPedido);
    void AtualizaCreditoCliente();
    void AbreComissao();  // the commission tab's entries of the order
    void Visualiza_Descontos();
    bool PossuiPedidosFilhos() override;
    TDataSet* AbrePrecoTabela(dados::Chave TabelaPreco, dados::Chave Produto, dados::Chave Empresa,
                              dados::Chave Cliente, dados::Chave CondicaoPagamento, dados::Chave Linha,
                              dados::Chave RegiaoVenda, dados::Chave Representante,
                              dados::Chave EspecieCobranca, dados::Chave SecaoComercial, double Peso,
                              double Quantidade, dados::Chave ItemPedido, dados::Chave CampanhaFifo,
                              TDateTime Data) override;

    // ---- what its checks found ----
    // The mode the order was shown in, where its leaving and closing stand (the form may close, the
    // user is leaving it, the minimum order value still applies, a price above the maximum made the
    // order need approval) and the header fields its checks accepted.
    const TEstadoDoDetalhe& Estado() const { return estado_; }
    // The currency index code of the order's price table (DefineIndiceDolar sets it).
    dados::Chave IndiceDolar() const override { return vIndiceDolar; }
    // The database user is an agent, of that kind ('S' and 'G' may change the agent of an order).
    bool RepresentanteDigitando() const { return vRepresentanteDigitando; }
    String TipoRepresentante() const { return vTipoRepresentante; }
    // The product line of the product the item form is typing.
    dados::Chave LinhaDoProduto() const override { return sequencial_linha; }
    // How the company types orders: by region ("R") or by sales team ("E"), as its sales parameters
    // give it when the form is shown.
    void DefineFiltroDigitacao(const String& Filtro) { vFiltro_digitacao_pedido = Filtro; }

    // ---- what the item form reads and asks of it (TDetalheDoItem) ----
    TQuery* PedidoDoDetalhe() const override { return MainTable; }
    TDataSource* FonteItens() const override { return DSQ_Item_Pedido; }
    bool PedeNotaDevolucao() const override { return TDetalhePedidoComum::PedeNotaDevolucao(); }
    bool ProducaoSobEncomenda() const override { return vProducaoSobEncomenda; }
    bool ValidaCotaEstoqueComercial() const override { return vValidarCotaEstoqueComercial; }
    bool ExigePedidoCompraXML() const override { return vExigeInfPedidoCompraXML == 1; }
    // The purchase-order number every save demands (the save's rules): of a customer that demands it,
    // for an order with items.
    bool ExigePedidoCliente() const override;
    bool ExigeQtdeAuxiliar() const override { return vExigeInfQtdeAuxiliar == 1; }
    void DefineLinhaProduto(dados::Chave Linha) override { sequencial_linha = Linha; }
    void DefineProdutoAnterior(dados::Chave Produto) override { old_sequencial_produto = Produto; }
    void ItemFechado() override;

    // ---- what its dialogs (the cut, the cut list, the network's stores) read (TItensDoDetalhe) ----
    TQuery* ItensDoDetalhe() const override { return Q_Item_Pedido; }
    TVeredito LimitesComPendente(double Pendente) override;

  protected:
    // Any other column's data-aware control (the refusals of the list's rules focus it).
    TWinControl* OutroControleDoCampo(const String& Campo) override;

  private:
    // ---- state (what the list's rules read of it: TDetalhePedidoComum) ----
    // The currency index code of the order's price table for companies of country 5860 (0 elsewhere);
    // bound into the item dataset, read by the item form and set back by the list for a new order.
    dados::Chave vIndiceDolar = 0;
    // The mode the order was shown in, the form's leaving and closing, the header fields accepted.
    TEstadoDoDetalhe estado_;
    Integer qtd_item_expedido = 0;
    bool vRepresentanteDigitando = false;
    String vTipoRepresentante;
    String vUf_Cliente;
    dados::Chave v_codigo_pais_empresa = 0;
    double v_total_itens_nota = 0;
    Integer limite_itens_pedido = 0;
    dados::Chave vcodClienteAntigo = 0;
    dados::Chave sequencial_linha = 0;
    dados::Chave old_sequencial_produto = 0;
    Integer vFiltroCategoriaVenda = 0;
    String vFiltro_digitacao_pedido;
    Integer vExigeInfPedidoCompraXML = 0;
    Integer vExigeInfQtdeAuxiliar = 0;
    bool vPERMITE_LIBERAR_PRECO_VENDA = false;
    bool vValidarCotaEstoqueComercial = false;
    bool vProducaoSobEncomenda = false;

    // ---- life of the form ----
    void FormCreate(TObject* Sender) override;
    void FormShow(TObject* Sender) override;
    void FormActivate(TObject* Sender) override;
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormClose(TObject* Sender, TCloseAction& Action) override;
    void FormDestroy(TObject* Sender);
    void B_GravaClick(TObject* Sender) override;
    void B_NovoClick(TObject* Sender) override;
    void B_SairClick(TObject* Sender) override;
    // Every road of the form that posts the order (save, save-and-new, the close button, leaving with
    // a save) runs as one save of the list's (order_detail/detalhe/GravacaoDoDetalhe.h).
    TComponentRef<TGravacaoDoDetalhe> gravacao_;
    void PageControl1Change(TObject* Sender);
    void AjustaPainelCabecalho();

    // ---- composition services ----
    // The minimum order value of the agent's collection type. Refuses by a silent abort; answers True
    // whenever it returns.
    bool ValidaPedidoMinimoEspecie();
    void AtualizaDataEntrega();
    void HabilitaCondicaoPagamento();

    // ---- showing, the order's situation, leaving, closing and reopening ----
    // (order_detail/detalhe/ExibicaoDoPedido.h, SituacaoDoPedido.h, SaidaDoDetalhe.h, FechamentoPedido.h)
    TComponentRef<TExibicaoDoPedido> exibicao_;
    TComponentRef<TSituacaoDoPedido> situacao_;
    TComponentRef<TSaidaDoDetalhe> saida_;
    TComponentRef<TFechamentoPedido> fechamento_;
    void AtualizaBotaoFechar();
    void ValidaPedidoMinimoAoFechar() override;
    bool QtdeNegociadaMix() const override;
    void MostraFechamento() override;

    // ---- the list's seam (TDetalhePedido) ----
    // (the seam's operations: TDetalhePedidoComum, over the controls named in the constructor; the
    // customer's limits with a pending value: the credit panel's)

    // ---- chain-store distribution (order_detail/detalhe/DistribuicaoDoPedido.h) ----
    TComponentRef<TDistribuicaoDoPedido> distribuicao_;

    // ---- header, its lookups and cascade (order_detail/detalhe/CabecalhoDoPedido.h) ----
    TComponentRef<TCabecalhoDoPedido> cabecalho_;
    TComponentRef<TEntregaDoPedido> entrega_;  // its delivery and freight (EntregaDoPedido.h)
    // The lookup texts, built from the order row (order_detail/detalhe/PesquisasDoCabecalho.h).
    TComponentRef<TPesquisasDoCabecalho> pesquisas_;
    // The customer lookup (order_detail/detalhe/PesquisaClienteDoPedido.h).
    TComponentRef<TPesquisaClienteDoPedido> pesquisaCliente_;

    // ---- credit panel (order_detail/detalhe/PainelCredito.h) and the commission tab ----
    TComponentRef<TPainelCredito> painelCredito_;
    void GravaPedido() override;
    void FocaCampoCliente(bool OuSeuPainel) override;
    // ---- item cuts (order_detail/detalhe/CortesDoDetalhe.h) ----
    TComponentRef<TCortesDoDetalhe> cortes_;

    // ---- price release of the current item (order_detail/detalhe/LiberacaoDoItem.h) ----
    TComponentRef<TLiberacaoDoItem> liberacao_;

    // ---- items (order_detail/detalhe/ItensDoPedido.h), the item grid (GradeItens.h) and re-invoicing a
    // return report's products (RefaturamentoDoPedido.h: only for a detail opened by a return-report editor,
    // which fills vBoletimRefaturamento) ----
    TComponentRef<TItensDoPedido> itens_;
    TComponentRef<TGradeItens> grade_;
    TComponentRef<TRefaturamentoDoPedido> refaturamento_;
    void AtualizaPrecoMinimoItens() override;

    // The order list whose row the form edits, its parameters and company, the binding to its sources
    // and its observations' commit hook (order_detail/detalhe/ListaDoDetalhe.h).
    TComponentRef<TListaDoDetalhe> lista_;
    Int64 EmpresaDaLista() const override;
    // The making of its controls and datasets (MontagemDoDetalhe.h), which fills the form's Ui and
    // binds the events to the handlers of the form and of its parts.
    friend class TMontagemDoDetalhe;
    void AbreItens() override;
    void SalvaEVoltaAEditar() override;
    bool EmEdicaoOuInsercao() const;
    // The discount tab and the agreements' query (order_detail/detalhe/DescontosDoPedido.h); the re-delivery
    // history's text and events.
    TComponentRef<TDescontosDoPedido> descontos_;
    // Set while the show step opens the items: it refreshes the minimum prices itself once its other
    // steps are done, so the items' opening does not read them first.
    bool adiaPrecoMinimo_ = false;
    // ---- a mix order's minimum prices and planned quantity (order_detail/detalhe/MixDoPedido.h) ----
    TComponentRef<TMixDoPedido> mix_;

    // For the tests, which drive the form as its user does (clicks, typing) and read what it shows.

    friend Ui_TF_DigitacaoPedidoDetalhe& Ui(TF_DigitacaoPedidoDetalhe& F) { return F; }
    // The header's lookup texts as the order row stands.
    friend TPesquisasDoCabecalho& Pesquisas(TF_DigitacaoPedidoDetalhe& F);
    // The customer's credit situation as the side panel holds it.
    friend TPainelCredito& PainelDeCredito(TF_DigitacaoPedidoDetalhe& F);
    // The form's parts, each to be driven on the whole form.
    friend TPartesDoDetalhe Partes(TF_DigitacaoPedidoDetalhe& F);
};

// The latest order detail a list created (its factory sets it), as the host knows the form.
extern TComponentRef<TF_DigitacaoPedidoDetalhe> F_DigitacaoPedidoDetalhe;
