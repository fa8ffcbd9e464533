// TExibicaoDoPedido: the steps of the order detail's show step, run at each showing and after
// save-and-new: the settings of the list, the company and the user the other steps and areas read
// (the filters, the item limit, the agent typing the order, who may release prices), the header's
// checks reset, and the order's own data laid out afresh (its customer's state, discounts and limits,
// delivery place, freight, the item buttons by the invoicing form, the registry consultation and return
// invoice panels, the price release, the network distribution, the credit request and the first pages).
//
// The detail makes it once its controls are made, owned by the detail (New<TExibicaoDoPedido>(this,
// ...)), names the controls and datasets it works on (TControlesExibicao), the settings it
// reads for the detail's other areas (TAjustesExibidos) and what it asks of the form
// (TDetalheDaExibicao); the detail's FormShow runs the steps in their order.
#pragma once

#include <functional>

#include "framework/Dados.h"
#include "rtl/Component.h"

class TButton;
class TCheckBox;
class TDBEdit;
class TDataSet;
class TGroupBox;
class TLabel;
class TListaPedidos;
class TPageControl;
class TPanel;
class TPopupMenu;
class TQuery;
class TSpeedButton;
class TTabSheet;
class TUpdateSQL;
class TWinControl;
class TcxDBCheckBox;
class TcxGrid;
class TcxGridDBColumn;
class TcxGridDBTableView;
struct TEstadoDoDetalhe;
struct TParametrosVenda;

// What the show step asks of the detail.
struct TDetalheDaExibicao {
    // The order row the detail edits (the order list's MainTable) and its list.
    std::function<TQuery*()> Pedido;
    std::function<TListaPedidos*()> Lista;
    std::function<TParametrosVenda()> Parametros;
    // The currency index of the order's price table is read again.
    std::function<void()> ValidaIndiceDolar;
    // The export and third-party shipment tabs by the customer's state.
    std::function<void()> ConfiguraAbasExportacaoRemessa;
    // An order being edited: its discounts, reserved numbering and its customer's network limits.
    std::function<void()> VisualizaDescontos;
    std::function<void()> ConfiguraNumeracaoReservada;
    std::function<void()> ExibeLimitesMatrizRede;
    // The delivery date's controls by the order's.
    std::function<void()> AtualizaDataEntrega;
    // The agent's default sales team; the team field's exit.
    std::function<void(String& CodigoEquipe, dados::Chave CodigoRepresentante)> BuscaEquipeVendaPadrao;
    std::function<void()> SaiDaEquipeVenda;
    // The registry consultation applies to the order's category.
    std::function<bool(dados::Chave Categoria)> ConsultaSefazAtiva;
    // The minimum price of every item, read again.
    std::function<void()> AtualizaPrecoMinimoItens;
    // A child order whose invoice is not authorised.
    std::function<bool()> PedidoFilhoSemNotaAutorizada;
    // The form's first control to take the focus.
    std::function<void(TWinControl* Controle)> FocoInicial;
    // The credit panel: whether it reads the replicated limits, and its panels by the customer.
    std::function<void(bool Replicado)> DefineLimiteReplicado;
    std::function<void()> AjustaPainelSituacaoCliente;
};

// The settings the show step reads for the detail's other areas (the detail's own members).
struct TAjustesExibidos {
    bool& ProducaoSobEncomenda;        // the company produces to order
    Integer& ExigeInfPedidoCompraXML;  // the customer's purchase order is demanded (1)
    Integer& ExigeInfQtdeAuxiliar;     // the auxiliary quantity is demanded (1)
    Integer& FiltroCategoriaVenda;
    String& FiltroDigitacao;  // how the company types orders: by region ("R") or sales team ("E")
    Integer& LimiteItensPedido;
    dados::Chave& ClienteAntigo;  // the customer the order was shown with
    String& UfCliente;            // the customer's state (EX: abroad)
    dados::Chave& CodigoPaisEmpresa;
    double& TotalItensNota;
    bool& RepresentanteDigitando;  // the database user is an agent, of that kind
    String& TipoRepresentante;
    bool& PermiteLiberarPrecoVenda;
    bool& ValidarCotaEstoqueComercial;
    // The detail's state the list's validation reads (TDetalhePedidoComum).
    bool& GravandoPedido;
    bool& ModificaItem;
    bool& CategoriaOK;
    Integer& EspeciePagamentoCliente;
};

// The detail's controls and datasets the show step lays out, under the detail's names.
struct TControlesExibicao {
    TcxGridDBColumn* cxGridItensDBTVNUMERO_TABELA = nullptr;
    TcxGridDBColumn* cxGridItensDBTVDESCRICAO_TABELA = nullptr;
    TcxGridDBTableView* cxGridItensDBTV = nullptr;
    TQuery* Q_Credito_Cliente = nullptr;
    TQuery* Q_CreditoCliente = nullptr;
    TDBEdit* DBEdit4 = nullptr;
    TTabSheet* Tab_Exp = nullptr;
    TUpdateSQL* UpdQ_Item_Pedido = nullptr;
    TQuery* Q_UpdateItemPedido = nullptr;
    TSpeedButton* btnListaCortesProdutos = nullptr;
    TSpeedButton* btnCortarProdutoPedido = nullptr;
    TPopupMenu* PopupMenu5 = nullptr;
    TGroupBox* gbObservacaoCorpoNota = nullptr;
    TGroupBox* gbObservacaoFaturamento = nullptr;
    TPanel* pnObervacao = nullptr;
    TGroupBox* gbObservacaoPedido = nullptr;
    TGroupBox* gbObservacaoExpedicao = nullptr;
    TPanel* Panel_EquipeVenda = nullptr;
    TDBEdit* dbEquipeVenda = nullptr;
    TDBEdit* DBEdit1 = nullptr;
    TPanel* pnlNumeroReservado = nullptr;
    TPanel* pnlOrdem = nullptr;
    TDBEdit* DBEdit3 = nullptr;
    TSpeedButton* B_Categoria = nullptr;
    TPanel* Panel_Secao = nullptr;
    TQuery* Q_Cliente = nullptr;
    TLabel* Label20 = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TTabSheet* tabRemessaContaOrdem = nullptr;
    TQuery* Q_LocalEntrega = nullptr;
    TCheckBox* check_enderecoprincipal = nullptr;
    TCheckBox* check_outro = nullptr;
    TLabel* lb_bairro_local_entrega = nullptr;
    TLabel* lb_cidade_local_entrega = nullptr;
    TLabel* lb_cep_local_entrega = nullptr;
    TLabel* lb_uf_local_entrega = nullptr;
    TCheckBox* CheckBox1 = nullptr;
    TButton* btnHabilitaPedido = nullptr;
    TLabel* txtSituacaoConsultaSefaz = nullptr;
    TcxDBCheckBox* chkCobrarFrete = nullptr;
    TLabel* lblValorFrete = nullptr;
    TDBEdit* edtValorFrete = nullptr;
    TSpeedButton* B_Adiciona = nullptr;
    TSpeedButton* B_Altera = nullptr;
    TSpeedButton* B_Exclui = nullptr;
    TQuery* Q_Item_Pedido = nullptr;
    TSpeedButton* b_representante = nullptr;
    TTabSheet* TabFretes = nullptr;
    TSpeedButton* B_Cliente = nullptr;
    TPanel* gbAdicionaItensBO = nullptr;
    TGroupBox* gbConsultaSefaz = nullptr;
    TPanel* pnlNotaDevolucao = nullptr;
    TcxGridDBColumn* cxGridItensDBTVUNIDADES_VENDIDAS = nullptr;
    TcxGridDBColumn* cxGridItensDBTVPRECO_MINIMO = nullptr;
    TSpeedButton* btnLiberarPrecoVenda = nullptr;
    TSpeedButton* B_FecharPedido = nullptr;
    TCheckBox* ckbDistribuicaoRede = nullptr;
    TQuery* Q_ItemDistribuicaoRede = nullptr;
    TTabSheet* tabDistribuicaoRede = nullptr;
    TQuery* Q_ValidaBotaoSolicitaCredito = nullptr;
    TButton* B_SolicitaCredito = nullptr;
    TDBEdit* DBEdit11 = nullptr;
    TSpeedButton* B_EspeciePagamento = nullptr;
    TDBEdit* DBEdit12 = nullptr;
    TTabSheet* Tab_LocalEntrega = nullptr;
    TPageControl* PageControl1 = nullptr;
    TTabSheet* Tab_Produto = nullptr;
    TPanel* pnlSituacaoPagamento = nullptr;
    TPageControl* PgC_LocalEntrega = nullptr;
    TTabSheet* TbS_Local = nullptr;
    TTabSheet* TbS_HistoricoReentrega = nullptr;
    TQuery* Q_HistoricoReentrega = nullptr;
    TcxGrid* cxGridReentrega = nullptr;
};

// The controls of a form that names them as the detail does.
template <class Formulario>
TControlesExibicao ControlesDaExibicao(const Formulario& F) {
    TControlesExibicao c;
    c.cxGridItensDBTVNUMERO_TABELA = F.cxGridItensDBTVNUMERO_TABELA;
    c.cxGridItensDBTVDESCRICAO_TABELA = F.cxGridItensDBTVDESCRICAO_TABELA;
    c.cxGridItensDBTV = F.cxGridItensDBTV;
    c.Q_Credito_Cliente = F.Q_Credito_Cliente;
    c.Q_CreditoCliente = F.Q_CreditoCliente;
    c.DBEdit4 = F.DBEdit4;
    c.Tab_Exp = F.Tab_Exp;
    c.UpdQ_Item_Pedido = F.UpdQ_Item_Pedido;
    c.Q_UpdateItemPedido = F.Q_UpdateItemPedido;
    c.btnListaCortesProdutos = F.btnListaCortesProdutos;
    c.btnCortarProdutoPedido = F.btnCortarProdutoPedido;
    c.PopupMenu5 = F.PopupMenu5;
    c.gbObservacaoCorpoNota = F.gbObservacaoCorpoNota;
    c.gbObservacaoFaturamento = F.gbObservacaoFaturamento;
    c.pnObervacao = F.pnObervacao;
    c.gbObservacaoPedido = F.gbObservacaoPedido;
    c.gbObservacaoExpedicao = F.gbObservacaoExpedicao;
    c.Panel_EquipeVenda = F.Panel_EquipeVenda;
    c.dbEquipeVenda = F.dbEquipeVenda;
    c.DBEdit1 = F.DBEdit1;
    c.pnlNumeroReservado = F.pnlNumeroReservado;
    c.pnlOrdem = F.pnlOrdem;
    c.DBEdit3 = F.DBEdit3;
    c.B_Categoria = F.B_Categoria;
    c.Panel_Secao = F.Panel_Secao;
    c.Q_Cliente = F.Q_Cliente;
    c.Label20 = F.Label20;
    c.TabSheet1 = F.TabSheet1;
    c.tabRemessaContaOrdem = F.tabRemessaContaOrdem;
    c.Q_LocalEntrega = F.Q_LocalEntrega;
    c.check_enderecoprincipal = F.check_enderecoprincipal;
    c.check_outro = F.check_outro;
    c.lb_bairro_local_entrega = F.lb_bairro_local_entrega;
    c.lb_cidade_local_entrega = F.lb_cidade_local_entrega;
    c.lb_cep_local_entrega = F.lb_cep_local_entrega;
    c.lb_uf_local_entrega = F.lb_uf_local_entrega;
    c.CheckBox1 = F.CheckBox1;
    c.btnHabilitaPedido = F.btnHabilitaPedido;
    c.txtSituacaoConsultaSefaz = F.txtSituacaoConsultaSefaz;
    c.chkCobrarFrete = F.chkCobrarFrete;
    c.lblValorFrete = F.lblValorFrete;
    c.edtValorFrete = F.edtValorFrete;
    c.B_Adiciona = F.B_Adiciona;
    c.B_Altera = F.B_Altera;
    c.B_Exclui = F.B_Exclui;
    c.Q_Item_Pedido = F.Q_Item_Pedido;
    c.b_representante = F.b_representante;
    c.TabFretes = F.TabFretes;
    c.B_Cliente = F.B_Cliente;
    c.gbAdicionaItensBO = F.gbAdicionaItensBO;
    c.gbConsultaSefaz = F.gbConsultaSefaz;
    c.pnlNotaDevolucao = F.pnlNotaDevolucao;
    c.cxGridItensDBTVUNIDADES_VENDIDAS = F.cxGridItensDBTVUNIDADES_VENDIDAS;
    c.cxGridItensDBTVPRECO_MINIMO = F.cxGridItensDBTVPRECO_MINIMO;
    c.btnLiberarPrecoVenda = F.btnLiberarPrecoVenda;
    c.B_FecharPedido = F.B_FecharPedido;
    c.ckbDistribuicaoRede = F.ckbDistribuicaoRede;
    c.Q_ItemDistribuicaoRede = F.Q_ItemDistribuicaoRede;
    c.tabDistribuicaoRede = F.tabDistribuicaoRede;
    c.Q_ValidaBotaoSolicitaCredito = F.Q_ValidaBotaoSolicitaCredito;
    c.B_SolicitaCredito = F.B_SolicitaCredito;
    c.DBEdit11 = F.DBEdit11;
    c.B_EspeciePagamento = F.B_EspeciePagamento;
    c.DBEdit12 = F.DBEdit12;
    c.Tab_LocalEntrega = F.Tab_LocalEntrega;
    c.PageControl1 = F.PageControl1;
    c.Tab_Produto = F.Tab_Produto;
    c.pnlSituacaoPagamento = F.pnlSituacaoPagamento;
    c.PgC_LocalEntrega = F.PgC_LocalEntrega;
    c.TbS_Local = F.TbS_Local;
    c.TbS_HistoricoReentrega = F.TbS_HistoricoReentrega;
    c.Q_HistoricoReentrega = F.Q_HistoricoReentrega;
    c.cxGridReentrega = F.cxGridReentrega;
    return c;
}

class TExibicaoDoPedido : public TComponent {
    TORVA_CLASS(TExibicaoDoPedido, TComponent)
  public:
    TExibicaoDoPedido(TComponent* Detalhe, TEstadoDoDetalhe& Estado, const TControlesExibicao& Controles,
                      const TAjustesExibidos& Ajustes, TDetalheDaExibicao Pedido);

    // ---- the steps, in the order the detail's FormShow runs them ----
    void ReiniciaExibicao();
    void MostraUfDoCliente();
    void AplicaParametrosDaLista();
    void LeParametrosDaEmpresa();
    void ReiniciaVerificacoesCabecalho();
    void MostraDescontosELimites();
    void MostraLocalEntrega();
    void LeEspeciesCobrancaDoCliente();
    void MostraEntregaESefaz();
    void MostraFrete();
    void HabilitaItensPorFaturamento();
    void AplicaRepresentanteDigitando();
    void FixaAgenteECliente();
    void EscondeItensBackOrder();
    void MostraConsultaSefazENotaDevolucao();
    void MostraLiberacaoPreco();
    void MostraDistribuicaoRede();
    void MostraSolicitacaoCredito();
    void AplicaCamposFixos();
    void MostraPaginasIniciais();

  private:
    TEstadoDoDetalhe& estado_;
    TControlesExibicao c_;
    TAjustesExibidos a_;
    TDetalheDaExibicao detalhe_;
    // The item update statement the item dataset was made with (the list's parameters may replace it by
    // the one that also writes the commission).
    String updateItemPedido_;
    String cotaEstoqueSegmentar_;
    Variant utilizaReplicacaoDados_;
    dados::Chave representanteConectado_ = 0;

    TQuery* Pedido() const { return detalhe_.Pedido(); }
    void TrazRepresentanteDigitando(TDataSet* Representante);
};
