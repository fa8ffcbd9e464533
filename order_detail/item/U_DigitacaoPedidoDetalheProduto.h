// TF_DigitacaoPedidoDetalheProduto ("Detalhe Itens"): the record editor of one item of the order the
// order detail has open. The detail creates it (owned by itself, through CriaFormularioItem,
// order_detail/comum/FormularioItem.h), runs it on its own Q_Item_Pedido and frees it; every data control is
// bound to the detail's item data source, so MainTable is the detail's item dataset and the order is
// the order list's current row. It reads the detail through TDetalheDoItem and answers its own
// dialogs through TRespostasDosDialogos (order_detail/item/RespostasDosDialogos.h), from its parts.
//
// The form keeps its controls (built by Ui_TF_DigitacaoPedidoDetalheProduto) and passes their events
// to its parts, objects with their own datasets and state that read the item, the order and the
// detail through TVisaoDoItem (order_detail/item/VisaoDoItem.h), each tested alone:
//   ProdutoDoItem.h         the product's lookup and checks, commission, stock, quota and FIFO campaign
//   TabelaPrecoDoItem.h     the item's price table (multi-table mode), its freedom over the price
//   PrecoDoItem.h           the average weight, the price lookup and proposal, the total, the
//                           quantity's and the unit type's exits
//   CriteriosDoItem.h       the shipping criteria and the box and pallet reservations
//   CamposCriterioDoItem.h  the sales order, the slaughter destination and the billing criterion
//   ExportacaoDoItem.h      the export tab's kind and the entry-invoice links of indirect export
//   RespostasDosDialogos.h  what the dialogs the parts open read and ask
// The form's own code is split by area:
//   U_DigitacaoPedidoDetalheProduto.cpp          composition, show, enabling, save, new, leave, keys
//   U_DigitacaoPedidoDetalheProduto_Preco.cpp    the price table's combo, the price and commission exits
//   U_DigitacaoPedidoDetalheProduto_Produto.cpp  the product exit's steps and the campaign's exit
//   U_DigitacaoPedidoDetalheProduto_Criterios.cpp  the criteria tab's controls and events
//   U_DigitacaoPedidoDetalheProduto_Exportacao.cpp the export tab's controls
// and what refuses lives in order_detail/regras/, one file per subject: Produto (the product typed),
// PrecoItem (the item's price table), Comissao, CampanhaFifo, CriterioExpedicao (the criteria tab and
// the criterion editor), CriterioFaturamento, Exportacao (the export tab and the link editor) and
// QuantidadeItem (the shipped quantity); the item's save validation is regras/ValidacaoItem.
#pragma once

#include <memory>
#include <optional>

#include "framework/C_DetailGrid5.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "order_detail/comum/FormularioItem.h"
#include "order_detail/item/CamposCriterioDoItem.h"
#include "order_detail/item/CriteriosDoItem.h"
#include "order_detail/item/DialogosDoItem.h"
#include "order_detail/item/ExportacaoDoItem.h"
#include "order_detail/item/PrecoDoItem.h"
#include "order_detail/item/ProdutoDoItem.h"
#include "order_detail/item/RespostasDosDialogos.h"
#include "order_detail/item/TabelaPrecoDoItem.h"
#include "order_detail/item/VisaoDoItem.h"
#include "rtl/SysUtils.h"
#include "ui/ComCtrls.h"
#include "ui/StdCtrls.h"

class TQuery;
class TDataSource;
class TDBEdit;
class TDBText;
class TDBMemo;
class TDBRadioGroup;
class TDBCheckBox;
class TDBLookupComboBox;
class TDBGrid;
class TDataSet;
class TUpdateSQL;
class TRadioButton;
class TDetalheDoItem;
class TListaPedidos;
namespace regras {
struct TCampanhaDoItem;
}

// The framework's global lookup (F_PesquisaGlobal5, word-search style), under the caption given.
TPesquisaItem PesquisaItemDaBiblioteca();

// The controls and datasets of the form, under the names the host and scripts address them by.
struct Ui_TF_DigitacaoPedidoDetalheProduto {
    // ---- pages ----
    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheet1 = nullptr;  // "Geral"
    TTabSheet* TabSheet2 = nullptr;  // "Critério Expedição"
    TTabSheet* TabSheet3 = nullptr;  // "Critério Faturamento"
    TTabSheet* tabObs = nullptr;     // "Observação"
    TTabSheet* TabSheetExport = nullptr;

    // ---- "Geral" ----
    TDBEdit* Codigo_Produto = nullptr;
    TSpeedButton* B_Produto = nullptr;
    TDBText* DBText1 = nullptr;
    TPanel* pnlTabelaPreco = nullptr;
    TDBLookupComboBox* cmbTabelaPreco = nullptr;
    TDBRadioGroup* rgTipoVenda = nullptr;
    TLabel* lblTipoVenda = nullptr;
    TDBEdit* DBEdit2 = nullptr;  // quantity
    TDBText* DBText5 = nullptr;
    TDBRadioGroup* AdrockDBRadioGroup2 = nullptr;  // shipping mode
    TDBRadioGroup* dbRgTipoUnidadeMedida = nullptr;
    TGroupBox* gbEstoqueVirtual = nullptr;
    TDBText* dbDisponivelCaixa = nullptr;
    TDBText* dbDisponivelPeso = nullptr;
    TSpeedButton* btnAtualizaEstoque = nullptr;
    TGroupBox* gbEstoqueDisponibilidade = nullptr;
    TDBText* dbDisponivelCota = nullptr;
    TDBText* dbDisponivelCotaPeso = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TPanel* pnlRefaturamento = nullptr;
    TDBEdit* edtQtdeExpedido = nullptr;
    TDBEdit* DBEdit3 = nullptr;  // unit price
    TDBEdit* DBEdit5 = nullptr;  // discount, kept hidden
    TLabel* lblDesconto = nullptr;
    TDBEdit* DBEdit1 = nullptr;  // commission
    TLabel* lblComissao = nullptr;
    TLabel* lblComissaoPercentual = nullptr;
    TDBText* DBText3 = nullptr;  // item total
    TDBText* DBText4 = nullptr;  // order total
    TLabel* lbDescMedia = nullptr;
    TLabel* lbMedia = nullptr;
    TLabel* lb_descricao_preco = nullptr;
    TPanel* pnlItemPedidoQtdeAuxiliar = nullptr;
    TDBEdit* DBEdit10 = nullptr;
    TPanel* PnlItemPedidoCampanhaFIFO = nullptr;
    TDBEdit* edtI_CamanhaFIFO = nullptr;
    TSpeedButton* B_Campanha = nullptr;
    TLabel* lblDescricaoCampanha = nullptr;
    TPanel* pnlProdutoCliente = nullptr;
    TDBEdit* edtItemPedidoCliente = nullptr;
    TDBEdit* edtCodigoProdutoCliente = nullptr;

    // ---- "Critério Expedição" ----
    TDBCheckBox* DBCheckBox1 = nullptr;
    TPanel* pnlDesativarValidacaoOrdemVenda = nullptr;
    TDBCheckBox* DBCheckBox2 = nullptr;  // "Desativar Validação da Ordem de Venda"
    TLabel* lblOrdemVenda = nullptr;
    TDBEdit* DBEdit9 = nullptr;
    TSpeedButton* b_OrdemVenda = nullptr;
    TDBText* DBText9 = nullptr;
    TLabel* lblDestinoAbate = nullptr;
    TDBEdit* dbedtDestinoAbate = nullptr;
    TSpeedButton* btnDestinoAbate = nullptr;
    TDBText* DBText15 = nullptr;
    TGroupBox* gbFifoFefo = nullptr;  // " FIFO / FEFO "
    TRadioButton* RBDataProducao = nullptr;
    TRadioButton* RbDataValidade = nullptr;
    TDBGrid* DBGrid1 = nullptr;  // the item's shipping criteria
    TSpeedButton* B_Adiciona = nullptr;
    TSpeedButton* B_Altera = nullptr;
    TSpeedButton* B_Exclui = nullptr;
    TGroupBox* gbReservas = nullptr;  // " Reservas "
    TDBGrid* DBGridReservaCaixas = nullptr;
    TDBGrid* DBGridResrvaPallet = nullptr;
    TLabel* lblTotalDoITemValor = nullptr;
    TLabel* lblFaltamValor = nullptr;
    TSpeedButton* btnReservaCaixa = nullptr;
    TSpeedButton* btnReservaPallet = nullptr;
    TSpeedButton* btnExcluiReservaCaixa = nullptr;
    TSpeedButton* btnExcluiReservaPallet = nullptr;

    // ---- "Critério Faturamento", "Observação", "Exportação" ----
    TDBEdit* DBEdit4 = nullptr;
    TSpeedButton* b_DescFaturamento = nullptr;
    TDBText* DBText6 = nullptr;  // billing product's name
    TDBEdit* DBEdit6 = nullptr;
    TSpeedButton* btnUnidade = nullptr;
    TDBText* DBText7 = nullptr;  // billing unit's description
    TDBEdit* DBEdit7 = nullptr;
    TDBEdit* DBEdit8 = nullptr;
    TDBText* DBText8 = nullptr;  // billing total
    TDBMemo* DBMemo1 = nullptr;
    TDBEdit* edtDrawback = nullptr;
    TGroupBox* GroupBoxExp = nullptr;  // "Nota Entrada Referenciada (Exportação Indireta)"
    TDBGrid* grdNotaExportacao = nullptr;
    TLabel* lblQuantExpt = nullptr;  // the item's quantity, in kilos
    TLabel* lblpesoexpr = nullptr;   // its unit ("Quilos" or "Unidade")
    TPanel* Panel5expindireta = nullptr;
    TSpeedButton* btnincluiNEEXP = nullptr;
    TSpeedButton* btnAlteraItemExp = nullptr;
    TSpeedButton* btnexcluiItemExp = nullptr;

    // ---- queries ----
    TQuery* Q_TabelaPreco = nullptr;
    TDataSource* dsTabelaPreco = nullptr;
    TQuery* Q_Estoque_venda = nullptr;
    TDataSource* DS_Estoque_venda = nullptr;
    TQuery* Q_Disponibilidade = nullptr;
    TDataSource* DS_Disponibilidade = nullptr;
    TQuery* Q_Parametro_Funcionario = nullptr;
    TQuery* Q_Comissao = nullptr;
    // The material's latest blocking and the product's line: named queries of the form, which the
    // product exit no longer runs (regras::MaterialLiberado and the product's own row answer them).
    TQuery* Q_Verifica = nullptr;
    TQuery* Q_Linha = nullptr;
    TQuery* Q_CodigoProdutoClienteAnterior = nullptr;  // the customer's code of the product, as last given
    TQuery* Q_CriterioExpedicao = nullptr;
    TUpdateSQL* Upd_CriterioExpedicao = nullptr;
    TDataSource* DS_CriterioExpedicao = nullptr;
    TQuery* Q_Peso = nullptr;
    TQuery* Q_ReservaCaixa = nullptr;
    TDataSource* DS_ReservaCaixa = nullptr;
    TQuery* Q_ReservaPallet = nullptr;
    TDataSource* DS_ReservaPallet = nullptr;
    TQuery* Q_Reserva = nullptr;
    TQuery* Q_ItemPedidoExportacao = nullptr;
    TUpdateSQL* Upd_ItemPedidoExportacao = nullptr;
    TDataSource* DS_ItemPedidoExportacao = nullptr;

    // ---- building them, owned by Dono and bound to the item data source Fonte (the datasets of the
    // parts already made) ----
    void CriaGeral(TComponent* Dono, TDataSource* Fonte);
    void CriaProdutoEQuantidade(TComponent* Dono, TDataSource* Fonte);
    void CriaEstoques(TComponent* Dono);
    void CriaPrecoETotais(TComponent* Dono, TDataSource* Fonte);
    void CriaAuxiliares(TComponent* Dono, TDataSource* Fonte);
    void CriaCriterios(TComponent* Dono, TDataSource* Fonte);
    void CriaCriteriosExpedicao(TComponent* Dono, TWinControl* Pai);
    void CriaReservas(TComponent* Dono, TWinControl* Pai);
    void CriaExportacao(TComponent* Dono, TDataSource* Fonte);
};

class TF_DigitacaoPedidoDetalheProduto : public TF_DetailGrid5,
                                         public TFormularioItem,
                                         private Ui_TF_DigitacaoPedidoDetalheProduto {
    TORVA_CLASS(TF_DigitacaoPedidoDetalheProduto, TF_DetailGrid5)
  public:
    explicit TF_DigitacaoPedidoDetalheProduto(TComponent* AOwner);

    // The lookup of the product, campaign, criteria and export buttons; its creator (a test: a
    // double) may replace it.
    TPesquisaItem PesquisaItem = PesquisaItemDaBiblioteca();

    // ---- the detail's item editor (TFormularioItem) ----
    TForm& Formulario() override { return *this; }
    void IncluiItem(TQuery* Itens) override { NovoRegistro(Itens); }
    void AlteraItem(TQuery* Itens) override { AlteraRegistro(Itens); }
    void ExcluiItem(TQuery* Itens) override { ExcluiRegistro(Itens, true, mrNone); }
    double EstoqueDisponivel(bool Unidades) const override { return produto_->EstoqueDisponivel(Unidades); }

    // ---- its services: what the detail's item validation, the item's dialogs and the price proposal call
    // ---- Refuses (raises) a quantity below what the item already shipped.
    void VerificaExpedicao() override;
    bool ValidaPermissaoUsuario(double Value) override { return produto_->PermiteComissao(Value); }
    // Refuses (after its message, by Abort) an item whose linked entry invoices do not add up to its
    // quantity, while the export tab and its group are shown on an open order.
    void validaQuantidadeExpIndireta();
    void Valor_Total() override { preco_->ValorTotal(); }
    void AbreCriteriosExpedicao();
    // Reads the item's reservations again and shows what is still to reserve.
    void AtualizaDadosReserva();
    double MediaExibida() const override { return preco_->MediaExibida(); }
    bool validaTabelaPrecoItem() override;
    // After a refusal: the focus goes back to the product of a new item, to the quantity of an edited
    // one (each when it can take it). The item's save and export check and the detail's item
    // validation run it.
    void FocaEditAposMensagem() override;

    // ---- what its price part computed for the item ----
    // The quantity the item had when shown; the average weight per unit and the units and weight of
    // the average; the unit ("UN" or "KG") the quantity is typed in.
    double QuantidadeInicial() const override { return preco_->QuantidadeInicial(); }
    double PesoMedio() const override { return preco_->PesoMedio(); }
    Integer UnidadesDaMedia() const override { return preco_->UnidadesDaMedia(); }
    double PesoDaMedia() const override { return preco_->PesoDaMedia(); }
    String UnidadeMedida() const override { return preco_->UnidadeMedida(); }
    // The billing criterion's tab is shown for the company.
    bool CriterioFaturamentoVisivel() const override { return vVisualizaCriterioFat == 1; }
    // The item was saved in this showing (a save under way sets it first: another save does nothing).
    bool ItemGravado() const { return Gravou; }
    void DefineItemGravado(bool Gravado) { Gravou = Gravado; }
    // The commission the item was shown with, from which the user's mode allows a change.
    void DefineComissaoInicial(double Comissao) { produto_->DefineComissaoInicial(Comissao); }

  private:
    // What the parts read of the item, and the parts.
    TVisaoDoItem visao_;
    std::unique_ptr<TExportacaoDoItem> exportacao_;
    std::unique_ptr<TCriteriosDoItem> criterios_;
    std::unique_ptr<TCamposCriterioDoItem> campos_;
    std::unique_ptr<TProdutoDoItem> produto_;
    std::unique_ptr<TTabelaPrecoDoItem> tabela_;
    std::unique_ptr<TPrecoDoItem> preco_;
    // What the dialogs the parts open read and ask (owned by the form).
    TComponentRef<TRespostasDosDialogos> dialogos_;

    // ---- state (read by the detail's item validation) ----
    dados::Chave sequencial_produto = 0;
    dados::Chave Codigo_Almoxarifado = 0;
    String Old_produto;
    String New_produto;
    bool Gravou = false;
    Integer vVisualizaCriterioFat = 0;

    // ---- life of the form ----
    void FormCreate(TObject* Sender) override;
    void FormShow(TObject* Sender) override;
    void FormClose(TObject* Sender, TCloseAction& Action) override;
    void FormActivate(TObject* Sender) override;
    void B_GravaClick(TObject* Sender) override;
    void B_NovoClick(TObject* Sender) override;
    void B_SairClick(TObject* Sender) override;
    void NovoItemAutomatico(bool Novo);
    // Shows the refusal, puts the focus back where the item is typed and aborts silently.
    [[noreturn]] void RecusaNoItem(const TRecusa& Recusada);
    void AplicaPermissaoFormaExpedicao();
    void AdrockDBRadioGroup2Click(TObject* Sender);
    void Codigo_ProdutoKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

    // ---- price table, price and commission ----
    void ConfiguraTabelaPreco();
    void DBEdit3Exit(TObject* Sender);
    void DBEdit1Exit(TObject* Sender);

    // ---- product, commission, campaign and stock ----
    void B_ProdutoClick(TObject* Sender);
    void Codigo_ProdutoEnter(TObject* Sender);
    void Codigo_ProdutoExit(TObject* Sender);
    void edtI_CamanhaFIFOExit(TObject* Sender);

    // ---- criteria tab: the switch of the sales order's validation ----
    void DBCheckBox2Click(TObject* Sender);

    // ---- shipping criteria ----
    void AtualizaCriterioFifo();
    void ExibeColunasCriterio();

    // ---- indirect export ----
    void ConfiguraExportacaoIndireta();
    // The item's quantity in kilos on the export tab, run on every change of tab.
    void AtualizaQuantidadeExportacao();

    void HabilitaPorSituacaoPedido();
    // The steps of showing the form.
    void MostraComissao();
    void MostraAbasCriterio();
    void MostraEstoque();
    void HabilitaPorItem();
    void HabilitaAbasPorPedido();
    void RecuperaAposFalha();
    // The product exit's steps.
    bool PassosProduto(const String& Codigo);
    bool novoEmCurso_ = false;
    // B_GravaClick running: the exits its focus change runs save nothing and start no next item.
    bool gravacaoEmCurso_ = false;
    // The product whose defaults and flags the item took: a product exit run again for it (by a save,
    // without the product having been entered) keeps what the user chose since (the unit type above
    // all).
    String produtoDosPadroes_;
    void LigaGeral();
    void LigaCriterios();
    // The item is saved (base save) and put back into edit when the detail's item is being edited.
    void GravaItemPendente();

    // For the tests, which drive the form as its user does (clicks, typing) and read what it shows.
    friend Ui_TF_DigitacaoPedidoDetalheProduto& Ui(TF_DigitacaoPedidoDetalheProduto& F) { return F; }
    friend TPrecoDoItem& Preco(TF_DigitacaoPedidoDetalheProduto& F) { return *F.preco_; }
    friend const TCriteriosDoItem& Criterios(TF_DigitacaoPedidoDetalheProduto& F) { return *F.criterios_; }
    friend TExportacaoDoItem& Exportacao(TF_DigitacaoPedidoDetalheProduto& F) { return *F.exportacao_; }
};

// The item form while the detail runs it, or null.
extern TComponentRef<TF_DigitacaoPedidoDetalheProduto> F_DigitacaoPedidoDetalheProduto;
