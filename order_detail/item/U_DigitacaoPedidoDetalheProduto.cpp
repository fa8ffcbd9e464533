// The order item form: its controls on the detail's item dataset, what it sets up when shown, what it
// enables for which order, and saving, the next item and leaving.
#include "order_detail/item/U_DigitacaoPedidoDetalheProduto.h"

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/comum/ColunasItem.h"
#include "order_detail/comum/DetalheDoItem.h"
#include "order_detail/regras/QuantidadeItem.h"
#include "orders/comum/ColunasPedido.h"
#include "orders/comum/ListaPedidos.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/DBGrids.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

TComponentRef<TF_DigitacaoPedidoDetalheProduto> F_DigitacaoPedidoDetalheProduto;

TFormularioItem* CriaFormularioItem(TComponent* Detalhe) {
    auto* f = New<TF_DigitacaoPedidoDetalheProduto>(Detalhe);
    F_DigitacaoPedidoDetalheProduto = f;
    return f;
}

namespace {

const TRegistroFormulario<TF_DigitacaoPedidoDetalheProduto> registro(F_DigitacaoPedidoDetalheProduto);

TPanel* Painel(TComponent* Owner, TWinControl* Parent, const char* Nome) {
    auto* p = Cria<TPanel>(Owner, Parent, Nome, "");
    p->SetAlign(alTop);
    return p;
}

TDBRadioGroup* Radio(TComponent* Owner, TWinControl* Parent, const char* Nome, const char* Legenda,
                     TDataSource* Fonte, const char* Campo,
                     std::initializer_list<std::pair<const char*, const char*>> Itens) {
    auto* r = CriaDB<TDBRadioGroup>(Owner, Parent, Nome, Fonte, Campo);
    r->SetCaption(Legenda);
    for (const auto& [texto, valor] : Itens) {
        r->Items()->Add(texto);
        r->Values()->Add(valor);
    }
    return r;
}

void Foca(TWinControl* c) {
    if (c != nullptr && c->CanFocus()) c->SetFocus();
}

// The order list ships by hand in its simplified process.
bool ProcessoSimplificado(const TVisaoDoItem& Visao) {
    const TListaPedidos* l = Visao.Lista();
    return l != nullptr && l->ExpedicaoManualSimplificada() == 1;
}

}  // namespace

// ---- composition ----------------------------------------------------------------------------------

TF_DigitacaoPedidoDetalheProduto::TF_DigitacaoPedidoDetalheProduto(TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
    SetName("F_DigitacaoPedidoDetalheProduto");
    SetCaption("Detalhe Itens");
    // What the form's parts read of the item: its rows, the detail, the list, and its pending save.
    visao_.Dono = this;
    visao_.DonoDosDialogos = [this] { return dialogos_.Get(); };
    visao_.Item = [this] { return MainTable; };
    // The order row: the detail's, else the order list's current row.
    visao_.Pedido = [this]() -> TQuery* {
        TDetalheDoItem* d = visao_.Detalhe();
        if (d != nullptr && d->PedidoDoDetalhe() != nullptr) return d->PedidoDoDetalhe();
        TListaPedidos* l = visao_.Lista();
        return l != nullptr ? l->Pedido() : nullptr;
    };
    visao_.Detalhe = [this] { return Abridor<TDetalheDoItem>(this); };
    visao_.Lista = [this] { return Abridor<TListaPedidos>(this); };
    visao_.GravaPendente = [this] { GravaItemPendente(); };
    visao_.Propoe = [this](TField* Campo, const Variant& Proposta) { Propoe(Campo, Proposta); };
    visao_.Pesquisa = [this](const String& Titulo, const String& Sql, int Resultado, int Campo,
                             int Operador) { return PesquisaItem(Titulo, Sql, Resultado, Campo, Operador); };
    const TDetalheDoItem* detalhe = Abridor<TDetalheDoItem>(this);
    TDataSource* fonte = detalhe != nullptr ? detalhe->FonteItens() : nullptr;

    PageControl1 = Cria<TPageControl>(this, this, "PageControl1");
    PageControl1->SetAlign(alClient);
    auto aba = [this](const char* nome, const char* legenda) {
        auto* t = Cria<TTabSheet>(this, nullptr, nome, legenda);
        t->SetPageControl(PageControl1);
        return t;
    };
    TabSheet1 = aba("TabSheet1", "Geral");
    TabSheet2 = aba("TabSheet2", "Critério Expedição");
    TabSheet3 = aba("TabSheet3", "Critério Faturamento");
    tabObs = aba("tabObs", "Observação");
    TabSheetExport = aba("TabSheetExport", "Exportação");
    // The parts and their datasets first: the controls are bound to them.
    tabela_ = std::make_unique<TTabelaPrecoDoItem>(visao_);
    Q_TabelaPreco = tabela_->Q_TabelaPreco;
    dsTabelaPreco = tabela_->dsTabelaPreco;
    // The product's stock, quota, commission and lookups are the product part's; their datasets keep
    // their names on the form.
    produto_ = std::make_unique<TProdutoDoItem>(visao_);
    produto_->EstoqueVisivel = [this] { return gbEstoqueVirtual->Visible(); };
    Q_Estoque_venda = produto_->Q_Estoque_venda;
    DS_Estoque_venda = produto_->DS_Estoque_venda;
    Q_Disponibilidade = produto_->Q_Disponibilidade;
    DS_Disponibilidade = produto_->DS_Disponibilidade;
    Q_Parametro_Funcionario = produto_->Q_Parametro_Funcionario;
    Q_Comissao = produto_->Q_Comissao;
    Q_Verifica = produto_->Q_Verifica;
    Q_Linha = produto_->Q_Linha;
    Q_CodigoProdutoClienteAnterior = produto_->Q_CodigoProdutoClienteAnterior;
    // The criteria and the reservations are the criteria part's; their datasets keep their names on
    // the form.
    criterios_ = std::make_unique<TCriteriosDoItem>(visao_);
    criterios_->Ordem = [this] {
        return String(RBDataProducao->Checked() ? "P" : RbDataValidade->Checked() ? "V" : "L");
    };
    criterios_->CriteriosMudaram = [this] { AtualizaCriterioFifo(); };
    Q_CriterioExpedicao = criterios_->Q_CriterioExpedicao;
    Upd_CriterioExpedicao = criterios_->Upd_CriterioExpedicao;
    DS_CriterioExpedicao = criterios_->DS_CriterioExpedicao;
    Q_Peso = criterios_->Q_Peso;
    Q_ReservaCaixa = criterios_->Q_ReservaCaixa;
    DS_ReservaCaixa = criterios_->DS_ReservaCaixa;
    Q_ReservaPallet = criterios_->Q_ReservaPallet;
    DS_ReservaPallet = criterios_->DS_ReservaPallet;
    Q_Reserva = criterios_->Q_Reserva;
    // The links and their editor are the export part's; their datasets keep their names on the form.
    exportacao_ = std::make_unique<TExportacaoDoItem>(visao_);
    Q_ItemPedidoExportacao = exportacao_->Q_ItemPedidoExportacao;
    Upd_ItemPedidoExportacao = exportacao_->Upd_ItemPedidoExportacao;
    DS_ItemPedidoExportacao = exportacao_->DS_ItemPedidoExportacao;
    campos_ = std::make_unique<TCamposCriterioDoItem>(visao_);
    // The dialogs the parts open are owned by what answers them.
    dialogos_ = New<TRespostasDosDialogos>(this, visao_, *criterios_, *exportacao_);
    dialogos_->PorData = [this] { return RBDataProducao->Checked() || RbDataValidade->Checked(); };
    dialogos_->ReservasMudaram = [this] { AtualizaDadosReserva(); };
    CriaGeral(this, fonte);
    CriaCriterios(this, fonte);
    // The price reads the product, the warehouse and the table the form keeps, and shows the average
    // and the price's description on the form's labels.
    preco_ = std::make_unique<TPrecoDoItem>(visao_, TControlesPreco{.lbDescMedia = lbDescMedia,
                                                                    .lbMedia = lbMedia,
                                                                    .lb_descricao_preco = lb_descricao_preco,
                                                                    .Codigo_Produto = Codigo_Produto});
    preco_->Produto = [this] { return sequencial_produto; };
    preco_->Almoxarifado = [this] { return Codigo_Almoxarifado; };
    preco_->Tabela = [this] { return tabela_->Sequencial(); };
    LigaGeral();
    LigaCriterios();
}

void Ui_TF_DigitacaoPedidoDetalheProduto::CriaGeral(TComponent* Dono, TDataSource* ds) {
    CriaProdutoEQuantidade(Dono, ds);
    CriaEstoques(Dono);
    CriaPrecoETotais(Dono, ds);
    CriaAuxiliares(Dono, ds);
}

// The product and its table, the kind of sale, the quantity and how it is shipped and measured.
void Ui_TF_DigitacaoPedidoDetalheProduto::CriaProdutoEQuantidade(TComponent* Dono, TDataSource* ds) {
    TWinControl* g = TabSheet1;
    TPanel* produto = Painel(Dono, g, "pnlProduto");
    Cria<TLabel>(Dono, produto, "lblProduto", "Produto");
    Codigo_Produto = CriaDB<TDBEdit>(Dono, produto, "Codigo_Produto", ds, "CODIGO_PRODUTO");
    B_Produto = Cria<TSpeedButton>(Dono, produto, "B_Produto");
    DBText1 = CriaDB<TDBText>(Dono, produto, "DBText1", ds, "NOME");
    pnlTabelaPreco = Painel(Dono, g, "pnlTabelaPreco");
    Cria<TLabel>(Dono, pnlTabelaPreco, "lblTabelaPreco", "Tabela Preço");
    cmbTabelaPreco =
        CriaDB<TDBLookupComboBox>(Dono, pnlTabelaPreco, "cmbTabelaPreco", ds, "SEQUENCIAL_TABELA_PRECO");
    cmbTabelaPreco->SetListSource(dsTabelaPreco);
    cmbTabelaPreco->KeyField = "SEQUENCIAL_TABELA_PRECO";
    cmbTabelaPreco->ListField = "DESCRICAO";
    pnlTabelaPreco->SetVisible(false);

    TPanel* venda = Painel(Dono, g, "pnlTipoVenda");
    lblTipoVenda = Cria<TLabel>(Dono, venda, "lblTipoVenda", "Tipo Venda");
    rgTipoVenda = Radio(Dono, venda, "rgTipoVenda", "", ds, "PRODUTO_ENCOMENDA",
                        {{"Estoque", "0"}, {"Por Encomenda", "1"}});

    TPanel* qtde = Painel(Dono, g, "pnlQuantidade");
    Cria<TLabel>(Dono, qtde, "lblQuantidade", "Quantidade");
    DBEdit2 = CriaDB<TDBEdit>(Dono, qtde, "DBEdit2", ds, "QUANTIDADE");
    DBText5 = CriaDB<TDBText>(Dono, qtde, "DBText5", ds, "DESC_UNIDADE");
    AdrockDBRadioGroup2 = Radio(Dono, qtde, "AdrockDBRadioGroup2", "Forma de Expedição", ds, "MODO_EMBARQUE",
                                {{"Leitor", "L"}, {"Manual", "B"}});
    dbRgTipoUnidadeMedida = Radio(Dono, qtde, "dbRgTipoUnidadeMedida", "Tipo de Medida", ds,
                                  "TIPO_UNIDADE_MEDIDA", {{"Unidade", "U"}, {"Quilos", "P"}});
}

// The commercial stock and the sales quota's stock of the product.
void Ui_TF_DigitacaoPedidoDetalheProduto::CriaEstoques(TComponent* Dono) {
    TWinControl* g = TabSheet1;
    gbEstoqueVirtual = Cria<TGroupBox>(Dono, g, "gbEstoqueVirtual", "Estoque Comercial");
    gbEstoqueVirtual->SetAlign(alTop);
    dbDisponivelCaixa =
        CriaDB<TDBText>(Dono, gbEstoqueVirtual, "dbDisponivelCaixa", DS_Estoque_venda, "DISPONIVEL_CAIXA");
    dbDisponivelPeso =
        CriaDB<TDBText>(Dono, gbEstoqueVirtual, "dbDisponivelPeso", DS_Estoque_venda, "DISPONIVEL_PESO");
    btnAtualizaEstoque = Cria<TSpeedButton>(Dono, gbEstoqueVirtual, "btnAtualizaEstoque");
    btnAtualizaEstoque->SetHint("Atualizar Situação do Cliente");
    gbEstoqueDisponibilidade = Cria<TGroupBox>(Dono, g, "gbEstoqueDisponibilidade", "Estoque Vendas (Cota)");
    gbEstoqueDisponibilidade->SetAlign(alTop);
    dbDisponivelCota =
        CriaDB<TDBText>(Dono, gbEstoqueDisponibilidade, "dbDisponivelCota", DS_Disponibilidade, "DISPONIVEL");
    dbDisponivelCotaPeso = CriaDB<TDBText>(Dono, gbEstoqueDisponibilidade, "dbDisponivelCotaPeso",
                                           DS_Disponibilidade, "DISPONIVEL_PESO");
    SpeedButton1 = Cria<TSpeedButton>(Dono, gbEstoqueDisponibilidade, "SpeedButton1");
    SpeedButton1->SetHint("Atualizar Situação do Cliente");
}

// The re-invoiced units, the price, discount and commission, the item's and the order's totals.
void Ui_TF_DigitacaoPedidoDetalheProduto::CriaPrecoETotais(TComponent* Dono, TDataSource* ds) {
    TWinControl* g = TabSheet1;
    pnlRefaturamento = Painel(Dono, g, "pnlRefaturamento");
    Cria<TLabel>(Dono, pnlRefaturamento, "lblQtdeExpedido", "Unidade");
    edtQtdeExpedido = CriaDB<TDBEdit>(Dono, pnlRefaturamento, "edtQtdeExpedido", ds, "QUANTIDADE_EXPEDIDO");
    pnlRefaturamento->SetVisible(false);

    TPanel* preco = Painel(Dono, g, "pnlPreco");
    Cria<TLabel>(Dono, preco, "lblUnitario", "Unitário");
    DBEdit3 = CriaDB<TDBEdit>(Dono, preco, "DBEdit3", ds, "VALOR_UNITARIO");
    lblDesconto = Cria<TLabel>(Dono, preco, "lblDesconto", "Desconto");
    DBEdit5 = CriaDB<TDBEdit>(Dono, preco, "DBEdit5", ds, "DESCONTO");
    lblDesconto->SetVisible(false);
    DBEdit5->SetVisible(false);
    lblComissao = Cria<TLabel>(Dono, preco, "lblComissao", "Comissão");
    DBEdit1 = CriaDB<TDBEdit>(Dono, preco, "DBEdit1", ds, "COMISSAO");
    lblComissaoPercentual = Cria<TLabel>(Dono, preco, "lblComissaoPercentual", "%");
    Cria<TLabel>(Dono, preco, "lblTotalItem", "Total do Item");
    DBText3 = CriaDB<TDBText>(Dono, preco, "DBText3", ds, "VALOR_TOTAL");
    Cria<TLabel>(Dono, preco, "lblTotalPedido", "Total do Pedido");
    DBText4 = CriaDB<TDBText>(Dono, preco, "DBText4", ds, "VALOR_TOTAL_GERAL_PEDIDO");
    lbDescMedia = Cria<TLabel>(Dono, preco, "lbDescMedia", "");
    lbMedia = Cria<TLabel>(Dono, preco, "lbMedia", "");
    lb_descricao_preco = Cria<TLabel>(Dono, preco, "lb_descricao_preco", "");
}

// The auxiliary quantity, the FIFO campaign and the customer's own codes.
void Ui_TF_DigitacaoPedidoDetalheProduto::CriaAuxiliares(TComponent* Dono, TDataSource* ds) {
    TWinControl* g = TabSheet1;
    pnlItemPedidoQtdeAuxiliar = Painel(Dono, g, "pnlItemPedidoQtdeAuxiliar");
    Cria<TLabel>(Dono, pnlItemPedidoQtdeAuxiliar, "lblQtdeAuxiliar", "Quantidade Auxiliar");
    DBEdit10 = CriaDB<TDBEdit>(Dono, pnlItemPedidoQtdeAuxiliar, "DBEdit10", ds, "QUANTIDADE_AUXILIAR");
    CriaDB<TDBText>(Dono, pnlItemPedidoQtdeAuxiliar, "dbUnidadeAuxiliar", ds, "DESC_UNIDADE_PRODUTO");
    PnlItemPedidoCampanhaFIFO = Painel(Dono, g, "PnlItemPedidoCampanhaFIFO");
    Cria<TLabel>(Dono, PnlItemPedidoCampanhaFIFO, "lblCampanha", "Campanha");
    edtI_CamanhaFIFO =
        CriaDB<TDBEdit>(Dono, PnlItemPedidoCampanhaFIFO, "edtI_CamanhaFIFO", ds, "ID_CAMPANHA_FIFO");
    B_Campanha = Cria<TSpeedButton>(Dono, PnlItemPedidoCampanhaFIFO, "B_Campanha");
    lblDescricaoCampanha = Cria<TLabel>(Dono, PnlItemPedidoCampanhaFIFO, "lblDescricaoCampanha", "");
    pnlProdutoCliente = Painel(Dono, g, "pnlProdutoCliente");
    Cria<TLabel>(Dono, pnlProdutoCliente, "lblItemPedidoCliente", "Item Pedido Cliente");
    edtItemPedidoCliente =
        CriaDB<TDBEdit>(Dono, pnlProdutoCliente, "edtItemPedidoCliente", ds, "CODIGO_ITEM_PEDIDO_CLIENTE");
    Cria<TLabel>(Dono, pnlProdutoCliente, "lblCodigoProdutoCliente", "Código Produto Cliente");
    edtCodigoProdutoCliente =
        CriaDB<TDBEdit>(Dono, pnlProdutoCliente, "edtCodigoProdutoCliente", ds, "CODIGO_PRODUTO_CLIENTE");
}

// The general tab's events.
void TF_DigitacaoPedidoDetalheProduto::LigaGeral() {
    Codigo_Produto->OnEnter = [this](TObject* s) { Codigo_ProdutoEnter(s); };
    Codigo_Produto->OnExit = [this](TObject* s) { Codigo_ProdutoExit(s); };
    Codigo_Produto->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) {
        Codigo_ProdutoKeyDown(s, k, sh);
    };
    B_Produto->OnClick = [this](TObject* s) { B_ProdutoClick(s); };
    CampoDeCodigo(Codigo_Produto, 0);
    // Another price table chosen for the item empties its product (read again from its code when the
    // choice was made in the list) and checks the table.
    cmbTabelaPreco->OnCloseUp = [this](TObject*) {
        if (!tabela_->Escolhe(cmbTabelaPreco->KeyValue())) return;
        Codigo_ProdutoExit(Codigo_Produto);
        validaTabelaPrecoItem();
    };
    cmbTabelaPreco->OnExit = [this](TObject*) {
        if (tabela_->Escolhe(cmbTabelaPreco->KeyValue())) validaTabelaPrecoItem();
    };
    for (TDBEdit* q : {DBEdit2, edtQtdeExpedido, DBEdit10}) {
        q->OnEnter = [this](TObject*) { preco_->EntraQuantidade(); };
        q->OnExit = [this](TObject*) {
            VerificaExpedicao();
            preco_->SaiQuantidade();
        };
    }
    AdrockDBRadioGroup2->OnClick = [this](TObject* s) { AdrockDBRadioGroup2Click(s); };
    dbRgTipoUnidadeMedida->OnClick = [this](TObject*) { preco_->ClicaTipoUnidade(); };
    dbRgTipoUnidadeMedida->OnExit = [this](TObject*) { preco_->SaiTipoUnidade(); };
    DBEdit3->OnExit = [this](TObject* s) { DBEdit3Exit(s); };
    DBEdit1->OnExit = [this](TObject* s) { DBEdit1Exit(s); };
    btnAtualizaEstoque->OnClick = [this](TObject*) {
        Q_Estoque_venda->Close();
        const String codigo = Trim(Codigo_Produto->Text());
        if (!codigo.empty())
            produto_->Estoque_Vendas(dados::ChaveDe(Variant(codigo)).value_or(0), Codigo_Almoxarifado);
    };
    SpeedButton1->OnClick = [this](TObject*) { produto_->AtualizaDisponibilidade(); };
    B_Campanha->OnClick = [this](TObject*) {
        Foca(edtI_CamanhaFIFO);
        if (produto_->EscolheCampanha(sequencial_produto)) edtI_CamanhaFIFOExit(edtI_CamanhaFIFO);
    };
    edtI_CamanhaFIFO->OnExit = [this](TObject* s) { edtI_CamanhaFIFOExit(s); };
    edtI_CamanhaFIFO->OnKeyDown = [this](TObject*, Word& k, TShiftState) {
        if (k == VK_F3) B_Campanha->OnClick(B_Campanha);
    };
}

void Ui_TF_DigitacaoPedidoDetalheProduto::CriaCriterios(TComponent* Dono, TDataSource* ds) {
    DBCheckBox1 = CriaDB<TDBCheckBox>(Dono, TabSheet2, "DBCheckBox1", ds, "PERMITE_CARREGAR_PRODUCAO_DIA");
    DBCheckBox1->SetCaption("Permite Carregar Produção Dia");
    DBCheckBox1->ValueChecked = "1";
    DBCheckBox1->ValueUnchecked = "0";
    pnlDesativarValidacaoOrdemVenda = Painel(Dono, TabSheet2, "pnlDesativarValidacaoOrdemVenda");
    DBCheckBox2 =
        CriaDB<TDBCheckBox>(Dono, pnlDesativarValidacaoOrdemVenda, "DBCheckBox2", ds, "DESATIVAR_CONTRATO");
    DBCheckBox2->SetCaption("Desativar Validação da Ordem de Venda");
    DBCheckBox2->ValueChecked = "1";
    DBCheckBox2->ValueUnchecked = "0";
    TPanel* ordem = Painel(Dono, TabSheet2, "pnlOrdemVenda");
    lblOrdemVenda = Cria<TLabel>(Dono, ordem, "lblOrdemVenda", "Ordem de Venda");
    DBEdit9 = CriaDB<TDBEdit>(Dono, ordem, "DBEdit9", ds, "ID_ORDEM_VENDA");
    b_OrdemVenda = Cria<TSpeedButton>(Dono, ordem, "b_OrdemVenda");
    DBText9 = CriaDB<TDBText>(Dono, ordem, "DBText9", ds, "DESC_ORDEM_VENDA");
    TPanel* destino = Painel(Dono, TabSheet2, "pnlDestinoAbate");
    lblDestinoAbate = Cria<TLabel>(Dono, destino, "lblDestinoAbate", "Mercado Destino");
    dbedtDestinoAbate = CriaDB<TDBEdit>(Dono, destino, "dbedtDestinoAbate", ds, "ID_DESTINO_ABATE");
    btnDestinoAbate = Cria<TSpeedButton>(Dono, destino, "btnDestinoAbate");
    DBText15 = CriaDB<TDBText>(Dono, destino, "DBText15", ds, "DESCRICAO_DESTINO_ABATE");
    TPanel* criterios = Painel(Dono, TabSheet2, "pnlCriterios");
    B_Adiciona = Cria<TSpeedButton>(Dono, criterios, "B_Adiciona");
    B_Altera = Cria<TSpeedButton>(Dono, criterios, "B_Altera");
    B_Exclui = Cria<TSpeedButton>(Dono, criterios, "B_Exclui");
    CriaCriteriosExpedicao(Dono, TabSheet2);
    CriaReservas(Dono, TabSheet2);

    TPanel* produtoFat = Painel(Dono, TabSheet3, "pnlProdutoFaturamento");
    Cria<TLabel>(Dono, produtoFat, "lblProdutoFaturamento", "Produto Faturamento");
    DBEdit4 = CriaDB<TDBEdit>(Dono, produtoFat, "DBEdit4", ds, "CODIGO_PRODUTO_FATURAMENTO");
    b_DescFaturamento = Cria<TSpeedButton>(Dono, produtoFat, "b_DescFaturamento");
    DBText6 = CriaDB<TDBText>(Dono, produtoFat, "DBText6", ds, "NOME_PRODUTO_FATURAMENTO");
    TPanel* unidadeFat = Painel(Dono, TabSheet3, "pnlUnidadeFaturamento");
    Cria<TLabel>(Dono, unidadeFat, "lblUnidadeFaturamento", "Código Unidade Medida");
    DBEdit6 = CriaDB<TDBEdit>(Dono, unidadeFat, "DBEdit6", ds, "UNIDADE_MEDIDA_FATURAMENTO");
    DBEdit6->SetCharCase(ecUpperCase);
    btnUnidade = Cria<TSpeedButton>(Dono, unidadeFat, "btnUnidade");
    DBText7 = CriaDB<TDBText>(Dono, unidadeFat, "DBText7", ds, "DESC_UNIDADE_MEDIDA_FAT");
    TPanel* valoresFat = Painel(Dono, TabSheet3, "pnlValoresFaturamento");
    Cria<TLabel>(Dono, valoresFat, "lblQuantidadeFaturamento", "Quantidade Faturamento");
    DBEdit7 = CriaDB<TDBEdit>(Dono, valoresFat, "DBEdit7", ds, "QUANTIDADE_FATURAMENTO");
    Cria<TLabel>(Dono, valoresFat, "lblValorFaturamento", "Valor Unitário Faturamento");
    DBEdit8 = CriaDB<TDBEdit>(Dono, valoresFat, "DBEdit8", ds, "VALOR_UNITARIO_FATURAMENTO");
    Cria<TLabel>(Dono, valoresFat, "lblTotalFaturamento", "Total Pedido");
    DBText8 = CriaDB<TDBText>(Dono, valoresFat, "DBText8", ds, "VALOR_TOTAL_FATURAMENTO");
    DBMemo1 = CriaDB<TDBMemo>(Dono, tabObs, "DBMemo1", ds, "OBSERVACAO");
    DBMemo1->SetAlign(alClient);
    CriaExportacao(Dono, ds);
}

// ---- creation and showing ---------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::FormCreate(TObject* Sender) {
    TF_DetailGrid5::FormCreate(Sender);
    FirstTabField = Codigo_Produto;
    exportacao_->CriaEditor();
    PnlItemPedidoCampanhaFIFO->SetVisible(false);
}

// What the item form shows of the item and the order: the sale type of made-to-order production,
// the price tables, the company's warehouse, the product's stock, the average, the commission, the
// tabs the user and the company see, the stock panels, what the item's state locks, and the focus.
void TF_DigitacaoPedidoDetalheProduto::FormShow(TObject* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    TDetalheDoItem* d = visao_.Detalhe();
    TQuery* pedido = visao_.Pedido();
    TQuery* item = visao_.Item();
    const bool encomenda = d != nullptr && d->ProducaoSobEncomenda();
    rgTipoVenda->SetVisible(encomenda);
    lblTipoVenda->SetVisible(encomenda);
    ConfiguraTabelaPreco();
    // The company's default warehouse, when it is one of the warehouses.
    Codigo_Almoxarifado =
        dados::ChaveDe(
            dados::Primeiro(
                "SELECT /*PRG#271*/ P.ALMOXARIFADO_PADRAO FROM TORVA_VEN.PARAMETROS P "
                "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND EXISTS (SELECT 1 FROM TORVA_MAT.V_ALMOXARIFADO A "
                "WHERE A.CODIGO_ALMOXARIFADO = P.ALMOXARIFADO_PADRAO)",
                {{"CODIGO_EMPRESA", pedido::Campo(pedido, "CODIGO_EMPRESA")->Value()}}))
            .value_or(0);
    // The product as the item holds it, and its quota stock for a stored item.
    Old_produto = item_pedido::Campo(item, "CODIGO_PRODUTO")->AsString();
    produtoDosPadroes_ = Trim(Old_produto);
    Q_Disponibilidade->Close();
    if (!visao_.Inserindo() && !Old_produto.empty()) produto_->AbreDisponibilidade();
    sequencial_produto = dados::ChaveDe(item_pedido::Campo(item, "SEQUENCIAL_PRODUTO")).value_or(0);
    if (d != nullptr) d->DefineProdutoAnterior(sequencial_produto);
    // The general tab first, with the table's freedom over the price.
    PageControl1->SetActivePage(TabSheet1);
    preco_->DefineAlteraPreco(tabela_->PermiteAlterarPreco());
    Foca(Codigo_Produto);
    // The dataset shows the unit type as UN/KG; the radio edits U/P, the codes the item is stored
    // with: putting them back changes nothing of the item.
    if (visao_.Editando()) {
        TField* tipo = item_pedido::Campo(item, "TIPO_UNIDADE_MEDIDA");
        if (tipo->AsString() == "UN")
            ReescreveValorLido(tipo, "U");
        else if (tipo->AsString() == "KG")
            ReescreveValorLido(tipo, "P");
    }
    preco_->CalculaPesoMedio();
    HabilitaPorSituacaoPedido();
    if (visao_.Editando()) preco_->DefineQuantidadeInicial(item_pedido::Campo(item, "QUANTIDADE")->AsFloat());
    MostraComissao();
    MostraAbasCriterio();
    MostraEstoque();
    HabilitaPorItem();
    Gravou = false;
    pnlProdutoCliente->SetVisible(d != nullptr && d->ExigePedidoCompraXML());
    pnlItemPedidoQtdeAuxiliar->SetVisible(d != nullptr && d->ExigeQtdeAuxiliar() &&
                                          item_pedido::Campo(item, "MODO_EMBARQUE")->AsString() == "B");
    // The tabs by the order, the FIFO/FEFO radios, and the export tab of the export categories.
    HabilitaAbasPorPedido();
    AtualizaCriterioFifo();
    ConfiguraExportacaoIndireta();
    // An item of a FIFO campaign keeps its campaign and price (and, in a closed order, its quantity).
    if (item_pedido::Campo(item, "ID_CAMPANHA_FIFO")->AsFloat() > 0) {
        HabilitaCampo(edtI_CamanhaFIFO, false);
        B_Campanha->SetEnabled(false);
        HabilitaCampo(DBEdit3, false);
        if (pedido::Campo(pedido, "FECHADO")->AsInteger() == 1) HabilitaCampo(DBEdit2, false);
        PnlItemPedidoCampanhaFIFO->SetVisible(true);
    }
    // The shipping mode's permission; an edited item's quantity takes the focus.
    AplicaPermissaoFormaExpedicao();
    if (ProcessoSimplificado(visao_)) AdrockDBRadioGroup2->SetEnabled(false);
    if (visao_.Editando() && DBEdit2->Enabled()) Foca(DBEdit2);
}

// The commission shows for an edited item where the company lets the item's commission change and
// the user may see it; the user may then change it from the server's proposal for the item's product
// only as the user's mode allows (the save checks it). Where it does not show, the item's own
// commission is the one the user cannot change. The user's switch of the sales-order validation
// shows where the user may use it.
void TF_DigitacaoPedidoDetalheProduto::MostraComissao() {
    DBEdit1->SetVisible(false);
    lblComissao->SetVisible(false);
    lblComissaoPercentual->SetVisible(false);
    produto_->LeParametroFuncionario();
    if (visao_.Editando()) {
        const std::optional<double> proposta = produto_->ComissaoProposta(false);
        produto_->DefineComissaoInicial(
            proposta.value_or(item_pedido::Campo(visao_.Item(), "COMISSAO")->AsFloat()));
        if (proposta) {
            DBEdit1->SetVisible(true);
            lblComissao->SetVisible(true);
            lblComissaoPercentual->SetVisible(true);
        }
    }
    pnlDesativarValidacaoOrdemVenda->SetVisible(produto_->Usuario("PERMITE_DESATIVAR_VALIDACAO"));
}

// The shipping criteria's tab for the users who see it (with the item's criteria and reservations),
// the billing criterion's for the companies that use it; the unit the billing criterion must differ
// from.
void TF_DigitacaoPedidoDetalheProduto::MostraAbasCriterio() {
    TabSheet2->SetTabVisible(Inteiro(dados::Primeiro("SELECT /*PRG#271*/ VISUALIZA_CRITERIO_EXPEDICAO FROM "
                                                     "TORVA_RH.FUNCIONARIO WHERE USERNAME = USER")) == 1);
    TabSheet1->SetTabVisible(true);
    AbreCriteriosExpedicao();
    AtualizaDadosReserva();
    criterios_->Reinicia();
    vVisualizaCriterioFat = Inteiro(
        dados::Primeiro("SELECT /*PRG#271*/ HABILITA_CRITERIO_FATURAMENTO FROM "
                        "TORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA",
                        {{"CODIGO_EMPRESA", pedido::Campo(visao_.Pedido(), "CODIGO_EMPRESA")->Value()}}));
    TabSheet3->SetTabVisible(vVisualizaCriterioFat == 1);
    lb_descricao_preco->SetCaption("");
    if (visao_.Inserindo())
        preco_->DefineUnidadeMedida("UN");
    else
        preco_->DefineUnidadeMedida(
            item_pedido::Campo(visao_.Item(), "TIPO_UNIDADE_MEDIDA")->AsString() == "U" ? "UN" : "KG");
}

// The stock panels: a stored item shipped otherwise than loaded shows none; else the sales quota
// where the company checks it, the commercial stock otherwise (of a stored item's product).
void TF_DigitacaoPedidoDetalheProduto::MostraEstoque() {
    TQuery* item = visao_.Item();
    if (!visao_.Inserindo() && item_pedido::Campo(item, "MODO_EMBARQUE")->AsString() != "L") {
        gbEstoqueVirtual->SetVisible(false);
        gbEstoqueDisponibilidade->SetVisible(false);
    } else {
        TDetalheDoItem* d = visao_.Detalhe();
        const bool cota = d != nullptr && d->ValidaCotaEstoqueComercial();
        gbEstoqueDisponibilidade->SetVisible(cota);
        gbEstoqueVirtual->SetVisible(!cota);
    }
    if (visao_.Inserindo()) {
        Q_Estoque_venda->Close();
    } else {
        produto_->Estoque_Vendas(dados::ChaveDe(item_pedido::Campo(item, "CODIGO_PRODUTO")).value_or(0),
                                 Codigo_Almoxarifado);
        item_pedido::Campo(item, "QUANTIDADE")->SetDisplayFormat("###,###,##0.000");
    }
}

// What the item's state locks: the slaughter destination is a "CCO" product's; an edited item keeps
// its product, shipping mode and unit type; a shipped item keeps its criteria.
void TF_DigitacaoPedidoDetalheProduto::HabilitaPorItem() {
    TQuery* item = visao_.Item();
    const bool cco = item_pedido::Campo(item, "TIPO_CLASSIFICACAO")->AsString() == "CCO";
    for (TControl* c :
         std::initializer_list<TControl*>{lblDestinoAbate, dbedtDestinoAbate, btnDestinoAbate, DBText15})
        c->SetVisible(cco);
    if (visao_.Editando()) {
        AdrockDBRadioGroup2->SetEnabled(false);
        dbRgTipoUnidadeMedida->SetEnabled(false);
        HabilitaCampo(Codigo_Produto, false);
        B_Produto->SetEnabled(false);
    } else if (visao_.Inserindo()) {
        dbRgTipoUnidadeMedida->SetEnabled(true);
        HabilitaCampo(Codigo_Produto, true);
        B_Produto->SetEnabled(true);
        AdrockDBRadioGroup2->SetEnabled(!ProcessoSimplificado(visao_));
    }
    const bool naoExpedido = item_pedido::Campo(item, "EXPEDIDO")->AsFloat() <= 0;
    for (TControl* c : std::initializer_list<TControl*>{
             DBCheckBox1, lblOrdemVenda, DBEdit9, b_OrdemVenda, DBText9, lblDestinoAbate, dbedtDestinoAbate,
             btnDestinoAbate, DBText15, B_Adiciona, B_Altera, B_Exclui})
        c->SetEnabled(naoExpedido);
}

// What the item may change by the order's state: closed or child, re-invoicing, any other.
void TF_DigitacaoPedidoDetalheProduto::HabilitaPorSituacaoPedido() {
    TQuery* pedido = visao_.Pedido();
    const bool fechadoOuFilho = pedido::Campo(pedido, "FECHADO")->AsInteger() == 1 ||
                                !pedido::Campo(pedido, "SEQUENCIAL_PEDIDO_ORIGEM")->IsNull();
    if (fechadoOuFilho) {
        HabilitaCampo(Codigo_Produto, false);
        B_Produto->SetEnabled(false);
        dbRgTipoUnidadeMedida->SetEnabled(false);
        AdrockDBRadioGroup2->SetEnabled(false);
        HabilitaCampo(DBEdit2, false);
        HabilitaCampo(DBEdit3, false);
        pnlRefaturamento->SetVisible(false);
        Panel5expindireta->SetEnabled(false);
        return;
    }
    const bool refaturamento = dados::Existe(
        "SELECT /*PRG#271*/ 1 FROM TORVA_VEN.DEVOLUCAO_PEDIDO_REFATURADO R "
        "JOIN TORVA_VEN.DEVOLUCAO_PEDIDO D ON D.ID_DEVOLUCAO_PEDIDO = R.ID_DEVOLUCAO_PEDIDO "
        "WHERE R.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
        {{"SEQUENCIAL_PEDIDO", pedido::Campo(pedido, "SEQUENCIAL_PEDIDO")->Value()}});
    if (refaturamento) {
        HabilitaCampo(Codigo_Produto, false);
        B_Produto->SetEnabled(false);
        dbRgTipoUnidadeMedida->SetEnabled(false);
        AdrockDBRadioGroup2->SetEnabled(false);
        const bool quantidade =
            item_pedido::Campo(visao_.Item(), "TRAVA_QTDE_ITEM_REFATURADO")->AsInteger() != 1;
        HabilitaCampo(DBEdit2, quantidade);
        HabilitaCampo(edtQtdeExpedido, quantidade);
        const String tipo = item_pedido::Campo(visao_.Item(), "TIPO_UNIDADE_MEDIDA")->AsString();
        pnlRefaturamento->SetVisible(tipo == "P" || tipo == "KG");
        return;
    }
    HabilitaCampo(Codigo_Produto, true);
    B_Produto->SetEnabled(true);
    dbRgTipoUnidadeMedida->SetEnabled(true);
    AdrockDBRadioGroup2->SetEnabled(!ProcessoSimplificado(visao_));
    HabilitaCampo(DBEdit2, true);
    pnlRefaturamento->SetVisible(false);
    Panel5expindireta->SetEnabled(true);
}

void TF_DigitacaoPedidoDetalheProduto::HabilitaAbasPorPedido() {
    TDetalheDoItem* d = visao_.Detalhe();
    const bool altera = d == nullptr || d->alterarPedido();
    HabilitaControles(TabSheet2, altera);
    HabilitaControles(TabSheet3, altera);
    HabilitaControles(Panel_ToolBar, altera);
    HabilitaControles(tabObs, altera);
    B_Sair->SetEnabled(true);
    if (d != nullptr && d->PedeNotaDevolucao()) AdrockDBRadioGroup2->SetEnabled(false);
}

// The shipping mode is the company's to lock: with BLOQUEIA_FORMA_EXPEDICAO at 1 only the users listed
// for the company may change it. The permission only takes the radio away: an allowed user keeps what
// the order's and the item's state gave (a closed order's item stays locked).
void TF_DigitacaoPedidoDetalheProduto::AplicaPermissaoFormaExpedicao() {
    if (ProcessoSimplificado(visao_)) {
        AdrockDBRadioGroup2->SetEnabled(false);
        return;
    }
    TQuery* pedido = visao_.Pedido();
    const Variant empresa = pedido::Campo(pedido, "CODIGO_EMPRESA")->Value();
    bool permitido;
    if (Inteiro(dados::Primeiro("SELECT /*PRG#271*/ BLOQUEIA_FORMA_EXPEDICAO FROM TORVA_VEN.PARAMETROS "
                                "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA",
                                {{"CODIGO_EMPRESA", empresa}})) == 1)
        permitido = dados::Existe(
            "SELECT /*PRG#271*/ 1 FROM TORVA_VEN.USUARIO_FORMA_EXPEDICAO WHERE UPPER(USUARIO) = "
            "UPPER(USER) AND CODIGO_EMPRESA = :CODIGO_EMPRESA",
            {{"CODIGO_EMPRESA", empresa}});
    else
        permitido = Inteiro(pedido::Campo(pedido, "BLOQUEIA_FORMA_EXPEDICAO")->Value()) == 0;
    if (!permitido) AdrockDBRadioGroup2->SetEnabled(false);
}

void TF_DigitacaoPedidoDetalheProduto::AdrockDBRadioGroup2Click(TObject*) {
    const String modo = AdrockDBRadioGroup2->Value();
    if (modo == "L") {
        pnlItemPedidoQtdeAuxiliar->SetVisible(false);
    } else if (modo == "B") {
        if (ProcessoSimplificado(visao_)) {
            AdrockDBRadioGroup2->SetEnabled(false);
        } else {
            TDetalheDoItem* d = visao_.Detalhe();
            if (d != nullptr && d->ExigeQtdeAuxiliar()) pnlItemPedidoQtdeAuxiliar->SetVisible(true);
        }
    }
}

// ---- shipped quantity and focus ---------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::VerificaExpedicao() {
    TQuery* item = visao_.Item();
    const String tipo = item_pedido::Campo(item, "TIPO_UNIDADE_MEDIDA")->AsString();
    if (TVeredito recusa = regras::QuantidadeExpedida(
            ChaveDe(item_pedido::Campo(item, "SEQUENCIAL_ITEM_PEDIDO")->Value()), tipo == "U" || tipo == "UN",
            item_pedido::Campo(item, "QUANTIDADE")->AsFloat()))
        throw Exception(recusa->Mensagem);
}

void TF_DigitacaoPedidoDetalheProduto::FocaEditAposMensagem() {
    if (visao_.Inserindo())
        Foca(Codigo_Produto);
    else if (visao_.Editando())
        Foca(DBEdit2);
}

void TF_DigitacaoPedidoDetalheProduto::RecusaNoItem(const TRecusa& Recusada) {
    MostraRecusa(Recusada);
    FocaEditAposMensagem();
    Abort();
}

// ---- save, next item, leave, close --------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::RecuperaAposFalha() {
    const String codigo = Trim(Codigo_Produto->Text());
    if (const std::optional<dados::Chave> produto = dados::ChaveDe(Variant(codigo)))
        produto_->Estoque_Vendas(*produto, Codigo_Almoxarifado);
    Gravou = false;
}

// The focus moved to the product runs the price's exit, which presses save again on an item being
// edited: that inner save does nothing, the running one saves the item once.
void TF_DigitacaoPedidoDetalheProduto::B_GravaClick(TObject* Sender) {
    if (gravacaoEmCurso_) return;
    gravacaoEmCurso_ = true;
    TFinally fim([this] { gravacaoEmCurso_ = false; });
    Foca(Codigo_Produto);
    if (Gravou) return;
    if (Trim(Codigo_Produto->Text()).empty()) RecusaNoItem(TRecusa{"Informe os dados antes de gravar !"});
    try {
        validaQuantidadeExpIndireta();
        Valor_Total();
        Gravou = true;
        TF_DetailGrid5::B_GravaClick(Sender);
    } catch (...) {
        RecuperaAposFalha();
        throw;
    }
}

// A next item started again from an exit handler that a save runs (the price's exit presses New)
// does nothing: the running save stores the item once (and a save-and-close closes the form).
void TF_DigitacaoPedidoDetalheProduto::B_NovoClick(TObject* Sender) {
    if (novoEmCurso_ || gravacaoEmCurso_) return;
    if (Trim(Codigo_Produto->Text()).empty()) {
        Foca(Codigo_Produto);
        return;
    }
    novoEmCurso_ = true;
    TFinally fim([this] { novoEmCurso_ = false; });
    try {
        validaQuantidadeExpIndireta();
        if (!Codigo_Produto->Enabled()) HabilitaCampo(Codigo_Produto, true);
        Valor_Total();
        if (item_pedido::Campo(visao_.Item(), "ID_CAMPANHA_FIFO")->AsFloat() == 0)
            PnlItemPedidoCampanhaFIFO->SetVisible(false);
        TF_DetailGrid5::B_NovoClick(Sender);
    } catch (const EAbort&) {
        // The refusing check has shown its message; the item stays for the user to correct.
        RecuperaAposFalha();
    } catch (...) {
        // A save the database refused: the item stays as typed and the error is shown.
        RecuperaAposFalha();
        throw;
    }
}

void TF_DigitacaoPedidoDetalheProduto::NovoItemAutomatico(bool Novo) {
    if (!Novo) return;
    if (!Trim(Codigo_Produto->Text()).empty() && Codigo_Produto->Enabled() && visao_.Inserindo())
        B_Novo->Click();
}

void TF_DigitacaoPedidoDetalheProduto::B_SairClick(TObject* Sender) {
    TF_DetailGrid5::B_SairClick(Sender);
    if (MainTable != nullptr && MainTable->Active() && MainTable->UpdatesPending())
        MainTable->CancelUpdates();
}

void TF_DigitacaoPedidoDetalheProduto::FormActivate(TObject* Sender) {
    TF_DetailGrid5::FormActivate(Sender);
    if (MainTable != nullptr && MainTable->Active()) ConfiguraExportacaoIndireta();
}

void TF_DigitacaoPedidoDetalheProduto::FormClose(TObject* Sender, TCloseAction& Action) {
    try {
        validaQuantidadeExpIndireta();
    } catch (const EAbort&) {
        Action = caNone;
        return;
    }
    TF_DetailGrid5::FormClose(Sender, Action);
    if (Action == caNone) return;
    if (MainTable != nullptr && MainTable->Active())
        item_pedido::Campo(MainTable, "QUANTIDADE")->SetDisplayFormat("###,###,##0.000");
    TDetalheDoItem* d = visao_.Detalhe();
    if (d != nullptr) d->ItemFechado();
}

// F3 looks the product up; Enter in an empty code leaves without saving.
void TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoKeyDown(TObject*, Word& Key, TShiftState) {
    if (Key == VK_F3) {
        B_ProdutoClick(B_Produto);
    } else if (Key == VK_RETURN && Trim(Codigo_Produto->Text()).empty()) {
        Key = 0;
        SetKeyPreview(false);
        B_Sair->Click();
    }
}
