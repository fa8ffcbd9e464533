/*
 * Builds the order detail form in code and runs its activation, saving, leaving and closing. The
 * constructor lays out the controls and their events, many with a field name but no data source;
 * LigaAosDadosDaLista later joins those to the rows of the order list that opened the form. Work
 * on closing, cuts, mix, price release, store distribution and credit is handed to helper objects
 * such as fechamento_, cortes_ and mix_. The save, new, leave and close handlers pass their state
 * to each other through GravandoPedido, estado_.Saindo and estado_.PermiteFechar, so the order in
 * which they set and read these flags matters. The short queries towards the end tell parent
 * orders from child orders of a chain-store distribution and find orders that came from a
 * transfer.
 */
#include "order_detail/U_DigitacaoPedidoDetalhe.h"

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/CortesDoDetalhe.h"
#include "order_detail/DistribuicaoDoPedido.h"
#include "order_detail/FechamentoPedido.h"
#include "order_detail/LiberacaoDoItem.h"
#include "order_detail/MixDoPedido.h"
#include "order_detail/regras/EspecieCobranca.h"
#include "order_detail/regras/Fechamento.h"
#include "orders/ListaPedidos.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/Graphics.h"
#include "ui/cxClasses.h"
#include "ui/cxDBEdits.h"
#include "ui/cxGrid.h"

TComponentRef<TF_DigitacaoPedidoDetalhe> F_DigitacaoPedidoDetalhe;

namespace {

// The order list creates the form through the detail's factory (orders/DetalhePedido.h), owned by the
// list whose row it edits; the latest one made is the unit's global F_DigitacaoPedidoDetalhe.
const bool registrado = [] {
    // Runs while the program's static objects are initialised, before main; the constant exists
    // only so that this call happens. The factory lambda itself runs later, each time a list asks
    // for a detail form.
    RegistraDetalhePedido([](TComponent* Lista) {
        auto* d = New<TF_DigitacaoPedidoDetalhe>(Lista);
        F_DigitacaoPedidoDetalhe = d;
        // One object fills both members of TDetalheCriado, so the caller holds two views of the
        // same form and not two forms.
        return TDetalheCriado{d, d};
    });
    return true;
}();

// The panel is aligned to the top with an empty caption, so its name does not appear as text.
// Altura is a starting height: AjustaPainelCabecalho sets the outer header panel and the category
// panel again from the rows that are visible.
TPanel* CriaPainel(TComponent* Owner, TWinControl* Parent, const char* Nome, int Altura) {
    auto* p = NewControl<TPanel>(Owner, Parent, Nome, {.Caption = "", .Height = Altura, .Align = alTop});
    return p;
}

// Returns the view and hands the grid and its level back through the two reference parameters,
// which are normally the form's own members. Names are built from Nome: "cxGridReentrega" with the
// field ROMANEIO gives the view cxGridReentregaDBTV and the column cxGridReentregaDBTVROMANEIO.
// The columns made here cannot be edited. An empty list gives a view without columns, which
// CriaGradeItens uses to add its own.
TcxGridDBTableView* CriaGrade(TComponent* Owner, TWinControl* Parent, const char* Nome, TcxGrid*& Grade,
                              TcxGridLevel*& Nivel, TDataSource* Fonte,
                              std::initializer_list<std::pair<const char*, const char*>> Colunas) {
    Grade = Cria<TcxGrid>(Owner, Parent, Nome);
    Grade->SetAlign(alClient);
    auto* v = New<TcxGridDBTableView>(Owner);
    v->SetName(String(Nome) + "DBTV");
    v->DataController().SetDataSource(Fonte);
    for (const auto& [legenda, campo] : Colunas) {
        TcxGridDBColumn* col = v->CreateColumn();
        col->SetName(String(Nome) + "DBTV" + campo);
        col->SetCaption(legenda);
        col->FieldName = campo;
        col->Options.Editing = false;
    }
    Nivel = Grade->AddLevel(v);
    Nivel->SetName(String(Nome) + "Level");
    return v;
}

}  // namespace

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

// ---- composition -------------------------------------------------------------------------------

TF_DigitacaoPedidoDetalhe::TF_DigitacaoPedidoDetalhe(TComponent* AOwner) : TF_DetailGrid5(AOwner) {
    SetName("F_DigitacaoPedidoDetalhe");
    SetCaption("Detalhe Pedido");
    SetWidth(1016);
    SetHeight(712);

    B_FecharPedido = CriaBotao(this, Panel_ToolBar, "B_FecharPedido", "&Fechar", "Fechar Pedido");
    // The lambda reads fechamento_ when the button is clicked, not here, so the button can be made
    // before CriaFechamento is called further down. The same holds for the mix_, cortes_ and
    // distribuicao_ lambdas set up in CriaPaginas. The member has to be filled before the first
    // click.
    B_FecharPedido->OnClick = [this](TObject* s) { fechamento_->B_FecharPedidoClick(s); };

    // The data step goes first because the later ones pass data sources to the controls they make:
    // CriaLateral uses DsQ_Credito_Cliente, and CriaPaginas uses DS_LocalEntrega, DSQ_Item_Pedido
    // and others. A control given a null source here would be taken by LigaAosDadosDaLista for one
    // that belongs to the order row.
    CriaDados();
    CriaLateral();
    CriaCabecalho();
    CriaPaginas();
    CriaObservacoes();
    CriaPainelCredito();
    CriaCortes();
    CriaFechamento();
    CriaMix();
    CriaLiberacaoPreco();
    CriaDistribuicao();
    LigaCabecalho();
    LigaControles(ControlesDetalhePedido(static_cast<const Ui_TF_DigitacaoPedidoDetalhe&>(*this)));

    // The flag is passed on by reference, so what FormCloseQuery writes into it is the answer the
    // closing form gets.
    OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };
}

namespace {

// A caption at a header row's left, for the field it names.
TLabel* LegendaDaLinha(TComponent* Dono, TWinControl* Painel, const char* Nome, const char* Texto, int Topo,
                       TWinControl* Campo = nullptr) {
    // The caption sits 3 pixels lower than the row so that its text lines up with the text inside
    // the edit: a row at 26 puts the caption at 29. With a field given, the caption's accelerator
    // and focus go to that field.
    auto* l = NewControl<TLabel>(Dono, Painel, Nome, {.Caption = Texto, .Left = 4, .Top = Topo + 3});
    if (Campo != nullptr) l->SetFocusControl(Campo);
    return l;
}

// A header row: caption, edit, lookup button and description.
void LinhaDoCabecalho(TComponent* Dono, TWinControl* Painel, const char* NomeLegenda, const char* Texto,
                      int Topo, TDBEdit* Campo, TSpeedButton* Botao, TDBText* Descricao) {
    // The columns are fixed, so rows line up across the header panels: the edit covers 110 to 180,
    // the button 182 to 204 and the description starts at 210. Only Topo changes, and it is
    // relative to the row's own panel.
    LegendaDaLinha(Dono, Painel, NomeLegenda, Texto, Topo, Campo);
    SetControlProps(Campo, {.Left = 110, .Top = Topo, .Width = 70});
    SetControlProps(Botao, {.Left = 182, .Top = Topo, .Width = 22, .Height = 21});
    SetControlProps(Descricao, {.Left = 210, .Top = Topo + 3, .Width = 380});
}

// A text of the order row.
TDBText* TextoDoPedido(TComponent* Dono, TWinControl* Painel, const char* Nome, const char* Campo) {
    // Sets the field but no data source. LigaAosDadosDaLista looks for bindings that have a field
    // name and no source and gives them one, so a text made here stays blank until the form is
    // joined to a list.
    auto* t = Cria<TDBText>(Dono, Painel, Nome);
    t->SetDataField(Campo);
    return t;
}

}  // namespace

// The header: each field with its caption on its left, its lookup button and the description the
// order row carries beside it.
void TF_DigitacaoPedidoDetalhe::CriaCabecalho() {
    // The 250 is provisional. AjustaPainelCabecalho replaces it with the sum of the visible rows,
    // so a new header row must also be added to the list of panels in that method or the header
    // will cut it off.
    Panel_Abaixo_DbEdits = CriaPainel(this, this, "Panel_Abaixo_DbEdits", 250);

    Panel7 = CriaPainel(this, Panel_Abaixo_DbEdits, "Panel7", 30);
    Label1 = Cria<TLabel>(this, Panel7, "Label1", "Pedido");
    SetControlProps(Label1, {.Left = 4, .Top = 8});
    DBText_NumeroPedido = Cria<TDBText>(this, Panel7, "DBText_NumeroPedido");
    DBText_NumeroPedido->SetDataField("NUMERO_PEDIDO");
    SetControlProps(DBText_NumeroPedido, {.Left = 110, .Top = 8, .Width = 80});
    txtSituacaoPedido = Cria<TDBText>(this, Panel7, "txtSituacaoPedido");
    txtSituacaoPedido->SetDataField("SITUACAO_PED");
    SetControlProps(txtSituacaoPedido, {.Left = 200, .Top = 8, .Width = 150});

    CriaLinhaDoPedido();
    CriaAgenteCliente();
    CriaCategoriaTabela();
    CriaDevolucaoEntrega();
}

// The row of the order's region, company, issue and creation dates.
void TF_DigitacaoPedidoDetalhe::CriaLinhaDoPedido() {
    // Panel_Agente_Cliente and Panel_AgenteCliente are two different panels. This one, despite its
    // name, holds the region, company and dates; the one without the second underscore holds the
    // agent and customer fields.
    Panel_Agente_Cliente = CriaPainel(this, Panel_Abaixo_DbEdits, "Panel_Agente_Cliente", 30);
    LegendaDaLinha(this, Panel_Agente_Cliente, "lblRegiaoVenda", "Região Venda", 4);
    DBText_RegiaoVenda = TextoDoPedido(this, Panel_Agente_Cliente, "DBText_RegiaoVenda", "REGIAO_VENDA");
    SetControlProps(DBText_RegiaoVenda, {.Left = 110, .Top = 7, .Width = 150});
    NewControl<TLabel>(this, Panel_Agente_Cliente, "lblEmpresa",
                       {.Caption = "Empresa", .Left = 270, .Top = 7});
    DBText_Empresa = TextoDoPedido(this, Panel_Agente_Cliente, "DBText_Empresa", "RAZAO_SOCIAL");
    SetControlProps(DBText_Empresa, {.Left = 330, .Top = 7, .Width = 260});
    NewControl<TLabel>(this, Panel_Agente_Cliente, "lblDataEmissao",
                       {.Caption = "Data Emissão", .Left = 600, .Top = 7});
    DBText_DataEmissao = TextoDoPedido(this, Panel_Agente_Cliente, "DBText_DataEmissao", "DATA_EMISSAO");
    SetControlProps(DBText_DataEmissao, {.Left = 680, .Top = 7, .Width = 120});
    NewControl<TLabel>(this, Panel_Agente_Cliente, "lblCriacao",
                       {.Caption = "Criação", .Left = 810, .Top = 7});
    DBText_Criacao = TextoDoPedido(this, Panel_Agente_Cliente, "DBText_Criacao", "CRIACAO");
    SetControlProps(DBText_Criacao, {.Left = 860, .Top = 7, .Width = 130});
}

// The sales team, the agent and the customer, and the customer's commercial section.
void TF_DigitacaoPedidoDetalhe::CriaAgenteCliente() {
    Panel_EquipeVenda = CriaPainel(this, Panel_Abaixo_DbEdits, "Panel_EquipeVenda", 24);
    dbEquipeVenda = Cria<TDBEdit>(this, Panel_EquipeVenda, "dbEquipeVenda");
    dbEquipeVenda->SetDataField("CODIGO_EQUIPE_VENDA");
    dbEquipeVenda->OnExit = [this](TObject* s) { dbEquipeVendaExit(s); };
    b_EquipeVenda = Cria<TSpeedButton>(this, Panel_EquipeVenda, "b_EquipeVenda");
    DBText_EquipeVenda =
        TextoDoPedido(this, Panel_EquipeVenda, "DBText_EquipeVenda", "DESCRICAO_EQUIPE_VENDA");
    LinhaDoCabecalho(this, Panel_EquipeVenda, "lblEquipeVenda", "Equipe Venda", 1, dbEquipeVenda,
                     b_EquipeVenda, DBText_EquipeVenda);

    Panel_AgenteCliente = CriaPainel(this, Panel_Abaixo_DbEdits, "Panel_AgenteCliente", 50);
    DBEdit1 = Cria<TDBEdit>(this, Panel_AgenteCliente, "DBEdit1");
    DBEdit1->SetDataField("CODIGO_ENTIDADE_REPRESENTANTE");
    b_representante = Cria<TSpeedButton>(this, Panel_AgenteCliente, "b_representante");
    DBText_NomeRepresentante =
        TextoDoPedido(this, Panel_AgenteCliente, "DBText_NomeRepresentante", "NOME_FANTASIA_REPRESENTANTE");
    LinhaDoCabecalho(this, Panel_AgenteCliente, "lblAgente", "Agente", 2, DBEdit1, b_representante,
                     DBText_NomeRepresentante);
    DBEdit4 = Cria<TDBEdit>(this, Panel_AgenteCliente, "DBEdit4");
    DBEdit4->SetDataField("CODIGO_ENTIDADE_CLIENTE");
    DBEdit4->OnExit = [this](TObject* s) { DBEdit4Exit(s); };
    B_Cliente = Cria<TSpeedButton>(this, Panel_AgenteCliente, "B_Cliente");
    B_Cliente->OnClick = [this](TObject* s) { B_ClienteClick(s); };
    DBText_NomeCliente = TextoDoPedido(this, Panel_AgenteCliente, "DBText_NomeCliente", "NOME_CLIENTE");
    LinhaDoCabecalho(this, Panel_AgenteCliente, "lblCliente", "Cliente", 26, DBEdit4, B_Cliente,
                     DBText_NomeCliente);

    Panel_Secao = CriaPainel(this, Panel_Abaixo_DbEdits, "Panel_Secao", 24);
    DBEdit9 = Cria<TDBEdit>(this, Panel_Secao, "DBEdit9");
    DBEdit9->SetDataField("ID_SECAO_COMERCIAL");
    b_secao = Cria<TSpeedButton>(this, Panel_Secao, "b_secao");
    DBText_Secao = TextoDoPedido(this, Panel_Secao, "DBText_Secao", "DESCRICAO_SECAO_COMERCIAL");
    LinhaDoCabecalho(this, Panel_Secao, "lblSecao", "Seção", 1, DBEdit9, b_secao, DBText_Secao);
}

// The category, the price table, the payment condition and the collection type.
void TF_DigitacaoPedidoDetalhe::CriaCategoriaTabela() {
    // The panel is the parent of Panel4, the returned-invoice row and the delivery-date row, which
    // add up to 100 + 24 + 24 = 148. AjustaPainelCabecalho later sets the height from those of the
    // three that are visible, and keeps 170 as the minimum while the taxpayer registry box is
    // shown.
    Panel_Categoria_Tabela_Condi_Esp =
        CriaPainel(this, Panel_Abaixo_DbEdits, "Panel_Categoria_Tabela_Condi_Esp", 170);
    // Four rows share this panel at tops 2, 26, 50 and 74, a step of 24 that just fits the height
    // of 100. A fifth row needs a taller panel.
    Panel4 = CriaPainel(this, Panel_Categoria_Tabela_Condi_Esp, "Panel4", 100);
    DBEdit3 = Cria<TDBEdit>(this, Panel4, "DBEdit3");
    DBEdit3->SetDataField("SEQUENCIAL_CATEGORIA_PEDIDO");
    DBEdit3->OnExit = [this](TObject* s) { DBEdit3Exit(s); };
    B_Categoria = Cria<TSpeedButton>(this, Panel4, "B_Categoria");
    DBText_Categoria = TextoDoPedido(this, Panel4, "DBText_Categoria", "DESCRICAO_CATEGORIA");
    LinhaDoCabecalho(this, Panel4, "lblCategoria", "Categoria", 2, DBEdit3, B_Categoria, DBText_Categoria);
    DBEdit5 = Cria<TDBEdit>(this, Panel4, "DBEdit5");
    DBEdit5->SetDataField("NUMERO_TABELA");
    DBEdit5->OnExit = [this](TObject* s) { DBEdit5Exit(s); };
    B_TabelaPreco = Cria<TSpeedButton>(this, Panel4, "B_TabelaPreco");
    B_TabelaPreco->OnClick = [this](TObject* s) { B_TabelaPrecoClick(s); };
    DBText_TabelaPreco = TextoDoPedido(this, Panel4, "DBText_TabelaPreco", "DESCRICAO_TABELA_PRECO");
    LinhaDoCabecalho(this, Panel4, "lblTabelaPreco", "Tabela Preço", 26, DBEdit5, B_TabelaPreco,
                     DBText_TabelaPreco);
    DBEdit6 = Cria<TDBEdit>(this, Panel4, "DBEdit6");
    DBEdit6->SetDataField("CODIGO_CONDICAO_PAGAMENTO");
    DBEdit6->OnExit = [this](TObject* s) { DBEdit6Exit(s); };
    B_CondicaoPagamento = Cria<TSpeedButton>(this, Panel4, "B_CondicaoPagamento");
    DBText_CondicaoPagamento =
        TextoDoPedido(this, Panel4, "DBText_CondicaoPagamento", "DESCRICAO_CONDICAO_PAGAMENTO");
    LinhaDoCabecalho(this, Panel4, "lblCondicaoPagamento", "Condição Pagamento", 50, DBEdit6,
                     B_CondicaoPagamento, DBText_CondicaoPagamento);
    DBEdit11 = Cria<TDBEdit>(this, Panel4, "DBEdit11");
    DBEdit11->SetDataField("ID_ESPECIE_COBRANCA");
    B_EspeciePagamento = Cria<TSpeedButton>(this, Panel4, "B_EspeciePagamento");
    DBText_EspecieCobranca =
        TextoDoPedido(this, Panel4, "DBText_EspecieCobranca", "DESCRICAO_ESPECIE_COBRANCA");
    LinhaDoCabecalho(this, Panel4, "lblEspecieCobranca", "Espécie Cobrança", 74, DBEdit11, B_EspeciePagamento,
                     DBText_EspecieCobranca);
}

// The returned invoice's key and the delivery date.
void TF_DigitacaoPedidoDetalhe::CriaDevolucaoEntrega() {
    // This row and the delivery date have panels of their own, apart from Panel4, so each can be
    // hidden without leaving a gap: AjustaPainelCabecalho leaves a hidden panel out of its sum.
    pnlNotaDevolucao = CriaPainel(this, Panel_Categoria_Tabela_Condi_Esp, "pnlNotaDevolucao", 24);
    DBNotaDevolucao = Cria<TDBEdit>(this, pnlNotaDevolucao, "DBNotaDevolucao");
    DBNotaDevolucao->SetDataField("NOTA_DEVOLUCAO");
    b_nota_dev = Cria<TSpeedButton>(this, pnlNotaDevolucao, "b_nota_dev");
    DBtDev = TextoDoPedido(this, pnlNotaDevolucao, "DBtDev", "DESC_ENTRADA_DEV");
    LinhaDoCabecalho(this, pnlNotaDevolucao, "lblNotaDevolucao", "Chave Nota Devolução", 1, DBNotaDevolucao,
                     b_nota_dev, DBtDev);
    pnlDataEntrega = CriaPainel(this, Panel_Categoria_Tabela_Condi_Esp, "pnlDataEntrega", 24);
    CheckBox1 = Cria<TCheckBox>(this, pnlDataEntrega, "CheckBox1", "Data Entrega");
    SetControlProps(CheckBox1, {.Left = 4, .Top = 3, .Width = 100});
    CheckBox1->OnClick = [this](TObject* s) { CheckBox1Click(s); };
    AdrockDBDateTimeEdit1 = Cria<TcxDBDateEdit>(this, pnlDataEntrega, "AdrockDBDateTimeEdit1");
    AdrockDBDateTimeEdit1->SetDataField("DATA_ENTREGA");
    SetControlProps(AdrockDBDateTimeEdit1, {.Left = 110, .Top = 1, .Width = 100});
    AdrockDBDateTimeEdit1->OnExit = [this](TObject* s) { AdrockDBDateTimeEdit1Exit(s); };
}

namespace {

// A caption and its edit, side by side (the delivery tab).
void CampoDaEntrega(TComponent* Dono, TWinControl* Painel, const char* NomeLegenda, const char* Legenda,
                    int Esquerda, TWinControl* Edit, int Largura) {
    auto* l = NewControl<TLabel>(Dono, Painel, NomeLegenda, {.Caption = Legenda, .Left = Esquerda, .Top = 4});
    l->SetFocusControl(Edit);
    // The edit starts 110 pixels after its caption, which leaves room for two pairs on a line. In
    // the customer order row the first pair starts at 4, so its edit covers 114 to 234; the second
    // caption starts at 250 and its edit at 360.
    SetControlProps(Edit, {.Left = Esquerda + 110, .Top = 1, .Width = Largura});
}

// A caption, its edit, lookup button and description in a row (the export and remittance tabs).
void PesquisaDaPagina(TComponent* Dono, TWinControl* Pagina, const char* NomeLegenda, const char* Legenda,
                      TWinControl* Edit, TControl* Botao, TControl* Descricao) {
    // The vertical position is fixed, so this serves one lookup row per page; a second call for
    // the same page would draw over the first. Further controls on the page have to be placed
    // below it, as the remittance tab does with its panel at 34.
    auto* l = NewControl<TLabel>(Dono, Pagina, NomeLegenda, {.Caption = Legenda, .Left = 4, .Top = 11});
    l->SetFocusControl(Edit);
    SetControlProps(Edit, {.Left = 130, .Top = 8, .Width = 70});
    SetControlProps(Botao, {.Left = 202, .Top = 8, .Width = 22, .Height = 21});
    SetControlProps(Descricao, {.Left = 230, .Top = 11, .Width = 400});
}

}  // namespace

// Makes the sheets first and fills them afterwards, so the order of the calls to the local helper
// is the order of the tabs. CriaMenuItens has to follow CriaPaginaProdutos, because it ties its
// entries to the buttons and the grid made there. The products tab is made active at the end, when
// the pages have their controls.
void TF_DigitacaoPedidoDetalhe::CriaPaginas() {
    PageControl1 = NewControl<TPageControl>(this, this, "PageControl1", {.Align = alClient});
    PageControl1->OnChange = [this](TObject* s) { PageControl1Change(s); };
    auto pagina = [this](const char* nome, const char* legenda) {
        // The sheet is created without a parent, and SetPageControl then attaches it to the page
        // control. The inner delivery pages are made in the same way.
        auto* t = Cria<TTabSheet>(this, nullptr, nome, legenda);
        t->SetPageControl(PageControl1);
        return t;
    };
    Tab_Produto = pagina("Tab_Produto", "&Produtos");
    TabSheet1 = pagina("TabSheet1", "&Descontos");
    Tab_LocalEntrega = pagina("Tab_LocalEntrega", "&Entrega");
    TabFretes = pagina("TabFretes", "&Fretes");
    Tab_Exp = pagina("Tab_Exp", "E&xportação");
    tabRemessaContaOrdem = pagina("tabRemessaContaOrdem", "Remessa por Conta e Ordem");
    tabDistribuicaoRede = pagina("tabDistribuicaoRede", "Distribuição Rede");
    tabComissao = pagina("tabComissao", "Comissão");
    CriaPaginaProdutos();
    CriaMenuItens();
    CriaPaginaDescontos();
    CriaPaginaEntrega();
    CriaPaginaFretes();
    CriaPaginaExportacao();
    CriaPaginaRemessa();
    CriaPaginaDistribuicao();
    CriaPaginaComissao();
    PageControl1->SetActivePage(Tab_Produto);
}

// The products tab: the mix panel, the item buttons, the item grid and its events.
void TF_DigitacaoPedidoDetalhe::CriaPaginaProdutos() {
    Panel_Previsao_Embarque = CriaPainel(this, Tab_Produto, "Panel_Previsao_Embarque", 50);
    gbQtdeNegociadaMixProduto = Cria<TGroupBox>(this, Panel_Previsao_Embarque, "gbQtdeNegociadaMixProduto",
                                                "Quantidade Negociada Por Pedido (Mix de Produtos)");
    edtQuantidadePrevista = Cria<TDBEdit>(this, gbQtdeNegociadaMixProduto, "edtQuantidadePrevista");
    edtQuantidadePrevista->SetDataField("QUANTIDADE_PREVISTA");
    // The quantity is handled when the user leaves the field, not at each key.
    edtQuantidadePrevista->OnExit = [this](TObject* s) { edtQuantidadePrevistaExit(s); };
    NewControl<TLabel>(this, gbQtdeNegociadaMixProduto, "lblQuantidadePrevista",
                       {.Caption = "Quantidade Prevista", .Left = 8, .Top = 18});
    SetControlProps(edtQuantidadePrevista, {.Left = 120, .Top = 15, .Width = 80});
    NewControl<TLabel>(this, gbQtdeNegociadaMixProduto, "lblRestante",
                       {.Caption = "Restante", .Left = 210, .Top = 18});
    DBText9 = Cria<TDBText>(this, gbQtdeNegociadaMixProduto, "DBText9");
    DBText9->SetDataField("RESTANTE_MIX_PRODUTO");
    SetControlProps(DBText9, {.Left = 262, .Top = 18, .Width = 70});
    btnCalcular = Cria<TButton>(this, gbQtdeNegociadaMixProduto, "btnCalcular", "&Calcular");
    btnCalcular->SetHint("Calcula Preço Mínimo para os itens do pedido");
    btnCalcular->SetShowHint(true);
    btnCalcular->OnClick = [this](TObject* s) { mix_->btnCalcularClick(s); };
    ckbDistribuicaoRede =
        Cria<TCheckBox>(this, Panel_Previsao_Embarque, "ckbDistribuicaoRede", "Distribuição Rede");
    ckbDistribuicaoRede->OnClick = [this](TObject* s) { distribuicao_->ckbDistribuicaoRedeClick(s); };
    Panel2 = NewControl<TPanel>(this, Tab_Produto, "Panel2", {.Caption = "", .Width = 40, .Align = alRight});
    B_Adiciona = CriaBotao(this, Panel2, "B_Adiciona", "", "Adicionar Item");
    B_Adiciona->OnClick = [this](TObject* s) { B_AdicionaClick(s); };
    B_Altera = CriaBotao(this, Panel2, "B_Altera", "", "Alterar Item");
    B_Altera->OnClick = [this](TObject* s) { B_AlteraClick(s); };
    B_Exclui = CriaBotao(this, Panel2, "B_Exclui", "", "Excluir Item");
    B_Exclui->OnClick = [this](TObject* s) { B_ExcluiClick(s); };
    btnListaCortesProdutos =
        CriaBotao(this, Panel2, "btnListaCortesProdutos", "", "Lista de Cortes de Produtos");
    btnListaCortesProdutos->OnClick = [this](TObject* s) { cortes_->btnListaCortesProdutosClick(s); };
    btnCortarProdutoPedido =
        CriaBotao(this, Panel2, "btnCortarProdutoPedido", "", "Cortar Produto do Pedido");
    btnCortarProdutoPedido->OnClick = [this](TObject* s) { cortes_->btnCortarProdutoPedidoClick(s); };
    btnLiberarPrecoVenda = CriaBotao(this, Panel2, "btnLiberarPrecoVenda", "", "Liberar Preço de Venda");
    gbAdicionaItensBO = NewControl<TPanel>(this, Panel2, "gbAdicionaItensBO", {.Caption = ""});
    b_Composicao = CriaBotao(this, gbAdicionaItensBO, "b_Composicao", "", "Incluir Produto Composição");
    B_AdicionaItens = CriaBotao(this, gbAdicionaItensBO, "B_AdicionaItens", "", "Incluir Produto do Boletim");
    B_AdicionaItens->OnClick = [this](TObject* s) { B_AdicionaItensClick(s); };
    // The note starts hidden. It explains a mark in the item grid, whose cells are drawn through
    // the custom draw handler connected below.
    pnlMensagemGrid =
        NewControl<TPanel>(this, Tab_Produto, "pnlMensagemGrid",
                           {.Caption = "* Preço unitário venda menor que o preço mínimo permitido",
                            .Height = 18,
                            .Align = alBottom,
                            .Visible = false});
    CriaGradeItens();
    // The drawing handler gets the caller's flag by reference, so it can tell the grid that it has
    // painted the cell itself.
    cxGridItensDBTV->OnCustomDrawCell = [this](TcxGridTableView* v, TcxCanvas* c,
                                               TcxGridTableDataCellViewInfo* i, bool& feito) {
        cxGridItensDBTVCustomDrawCell(v, c, i, feito);
    };
    cxGridItensDBTV->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) {
        cxGridItensDBTVMouseMove(s, sh, x, y);
    };
    cxGridItensDBTV->OnMouseLeave = [this](TObject* s) { cxGridItensDBTVMouseLeave(s); };
    cxHintStyleController1 = NewNamed<TcxHintStyleController>(this, "cxHintStyleController1");
    // The double click is marked as handled before the form's own handler runs, so it stays
    // handled even if that handler opens a dialog or leaves by an exception. The cell and button
    // details are dropped; the handler gets just the view.
    cxGridItensDBTV->OnCellDblClick = [this](TcxGridTableView* v, TcxGridTableDataCellViewInfo*, TMouseButton,
                                             TShiftState, bool& handled) {
        handled = true;
        cxGridItensDBTVDblClick(v);
    };
}

// The item grid's popup menu, each entry standing for its button.
void TF_DigitacaoPedidoDetalhe::CriaMenuItens() {
    // Needs the products page to exist already: the action controls set below are its buttons, and
    // the last line hangs the menu on its grid. The entries captioned "-" are separator lines.
    PopupMenu5 = NewNamed<TPopupMenu>(this, "PopupMenu5");
    Adiciona2 = CriaItemMenu(this, PopupMenu5, "Adiciona2", "&Adiciona", 0);
    Modifica2 = CriaItemMenu(this, PopupMenu5, "Modifica2", "&Modifica", 0);
    Exclui2 = CriaItemMenu(this, PopupMenu5, "Exclui2", "&Exclui", 0);
    N2 = CriaItemMenu(this, PopupMenu5, "N2", "-", 0);
    ListadeCortesdeProdutos1 =
        CriaItemMenu(this, PopupMenu5, "ListadeCortesdeProdutos1", "Lista de Cortes de Produtos", 0);
    CortarProduto1 = CriaItemMenu(this, PopupMenu5, "CortarProduto1", "Cortar Produto", 0);
    N3 = CriaItemMenu(this, PopupMenu5, "N3", "-", 0);
    IncluirProdutodoBoletimOcorrncia1 = CriaItemMenu(this, PopupMenu5, "IncluirProdutodoBoletimOcorrncia1",
                                                     "Incluir Produto do Boletim Ocorrência", 0);
    IncluirProdutoComposio1 =
        CriaItemMenu(this, PopupMenu5, "IncluirProdutoComposio1", "Incluir Produto Composição", 0);
    // Each entry stands for its button beside the grid: nothing while the button is disabled.
    Adiciona2->SetActionControl(B_Adiciona);
    Modifica2->SetActionControl(B_Altera);
    Exclui2->SetActionControl(B_Exclui);
    ListadeCortesdeProdutos1->OnClick = [this](TObject* s) { cortes_->btnListaCortesProdutosClick(s); };
    ListadeCortesdeProdutos1->SetActionControl(btnListaCortesProdutos);
    CortarProduto1->OnClick = [this](TObject* s) { cortes_->btnCortarProdutoPedidoClick(s); };
    CortarProduto1->SetActionControl(btnCortarProdutoPedido);
    IncluirProdutodoBoletimOcorrncia1->OnClick = [this](TObject* s) { B_AdicionaItensClick(s); };
    IncluirProdutodoBoletimOcorrncia1->SetActionControl(B_AdicionaItens);
    cxGridItens->SetPopupMenu(PopupMenu5);
}

// The discounts tab.
void TF_DigitacaoPedidoDetalhe::CriaPaginaDescontos() {
    Label14 = Cria<TLabel>(this, TabSheet1, "Label14", "Desconto Promocional");
    DBEdit2 = Cria<TDBEdit>(this, TabSheet1, "DBEdit2");
    DBEdit2->SetDataField("DESCONTO_PROMOCIONAL");
    Label19 = Cria<TLabel>(this, TabSheet1, "Label19", "%");
    Label15 = Cria<TLabel>(this, TabSheet1, "Label15", "Desconto Especial");
    DBEdit7 = Cria<TDBEdit>(this, TabSheet1, "DBEdit7");
    DBEdit7->SetDataField("DESCONTO_ESPECIAL");
    Label21 = Cria<TLabel>(this, TabSheet1, "Label21", "%");
    Label16 = Cria<TLabel>(this, TabSheet1, "Label16", "Desconto Financeiro");
    DBEdit8 = Cria<TDBEdit>(this, TabSheet1, "DBEdit8");
    DBEdit8->SetDataField("DESCONTO_DUPLICATA");
    Label22 = Cria<TLabel>(this, TabSheet1, "Label22", "%");
    Label34 = Cria<TLabel>(this, TabSheet1, "Label34", "* Desconto referênte ao Suframa");
    Label34->SetVisible(false);
}

// The delivery tab: loading order, the customer's order and branch, the reserved invoice, the
// delivery place and the redelivery history.
void TF_DigitacaoPedidoDetalhe::CriaPaginaEntrega() {
    pnlOrdem = CriaPainel(this, Tab_LocalEntrega, "pnlOrdem", 24);
    DBEdit_OrdemCarregamento = Cria<TDBEdit>(this, pnlOrdem, "DBEdit_OrdemCarregamento");
    DBEdit_OrdemCarregamento->SetDataField("ORDEM_CARREGAMENTO");
    CampoDaEntrega(this, pnlOrdem, "lblOrdemCarregamento", "Ordem Carregamento", 4, DBEdit_OrdemCarregamento,
                   60);
    panelPedidoCliente = CriaPainel(this, Tab_LocalEntrega, "panelPedidoCliente", 24);
    DBEdit12 = Cria<TDBEdit>(this, panelPedidoCliente, "DBEdit12");
    DBEdit12->SetDataField("PEDIDO_CLIENTE");
    // The limit and the hint below state the same 15 characters, so a change to one needs the same
    // change to the other.
    DBEdit12->SetMaxLength(15);
    DBEdit12->SetHint("Tamanho máximo de 15 posições - TecnoSpeed");
    DBEdit12->SetShowHint(true);
    CampoDaEntrega(this, panelPedidoCliente, "lblPedidoCliente", "Pedido Cliente", 4, DBEdit12, 120);
    DBEdit_FilialCliente = Cria<TDBEdit>(this, panelPedidoCliente, "DBEdit_FilialCliente");
    // The customer's branch is kept in the order row's OBS_CONT. The field name says nothing of
    // this, so look for OBS_CONT when tracing where the branch goes.
    DBEdit_FilialCliente->SetDataField("OBS_CONT");
    CampoDaEntrega(this, panelPedidoCliente, "lblFilialCliente", "Filial Cliente", 250, DBEdit_FilialCliente,
                   200);
    pnlNumeroReservado = CriaPainel(this, Tab_LocalEntrega, "pnlNumeroReservado", 24);
    DBEdit_NumeroReservado = Cria<TDBEdit>(this, pnlNumeroReservado, "DBEdit_NumeroReservado");
    DBEdit_NumeroReservado->SetDataField("NUMERO_RESERVADO_NOTA");
    CampoDaEntrega(this, pnlNumeroReservado, "lblNumeroReservado", "Número Nota  Fiscal", 4,
                   DBEdit_NumeroReservado, 100);
    DBEdit_SerieReservado = Cria<TDBEdit>(this, pnlNumeroReservado, "DBEdit_SerieReservado");
    DBEdit_SerieReservado->SetDataField("SERIE_RESERVADO_NOTA");
    CampoDaEntrega(this, pnlNumeroReservado, "lblSerieReservado", "Série", 250, DBEdit_SerieReservado, 40);
    PgC_LocalEntrega =
        NewControl<TPageControl>(this, Tab_LocalEntrega, "PgC_LocalEntrega", {.Align = alClient});
    TbS_Local = Cria<TTabSheet>(this, nullptr, "TbS_Local", "Local");
    TbS_Local->SetPageControl(PgC_LocalEntrega);
    TbS_HistoricoReentrega = Cria<TTabSheet>(this, nullptr, "TbS_HistoricoReentrega", "Histórico Reentrega");
    TbS_HistoricoReentrega->SetPageControl(PgC_LocalEntrega);
    check_enderecoprincipal =
        Cria<TCheckBox>(this, TbS_Local, "check_enderecoprincipal", "Endereço Principal");
    check_enderecoprincipal->OnClick = [this](TObject* s) { check_enderecoprincipalClick(s); };
    check_outro = Cria<TCheckBox>(this, TbS_Local, "check_outro", "Outro");
    check_outro->OnClick = [this](TObject* s) { check_outroClick(s); };
    DBLookupComboBox2 = Cria<TDBLookupComboBox>(this, TbS_Local, "DBLookupComboBox2");
    // Two data sets meet in this box. The chosen key is stored in the order row's
    // SEQUENCIAL_LOCAL_ENTREGA, while the list of places and the address shown for each come from
    // DS_LocalEntrega.
    DBLookupComboBox2->SetDataField("SEQUENCIAL_LOCAL_ENTREGA");
    DBLookupComboBox2->SetListSource(DS_LocalEntrega);
    DBLookupComboBox2->KeyField = "SEQUENCIAL_LOCAL_ENTREGA";
    DBLookupComboBox2->ListField = "ENDERECO_LOCAL_ENTREGA";
    B_Local_Entrega = Cria<TSpeedButton>(this, TbS_Local, "B_Local_Entrega");
    // the customer's main address beside the chosen delivery place's
    SetControlProps(check_enderecoprincipal, {.Left = 4, .Top = 4, .Width = 130});
    SetControlProps(check_outro, {.Left = 400, .Top = 4, .Width = 60});
    SetControlProps(DBLookupComboBox2, {.Left = 400, .Top = 24, .Width = 360});
    SetControlProps(B_Local_Entrega, {.Left = 764, .Top = 24, .Width = 22, .Height = 21});
    // The main address is read from DS_LocalEntrega, the same data set as the list of delivery
    // places. Since these texts get their source at once, LigaAosDadosDaLista passes over them and
    // does not tie them to the order row.
    const std::pair<const char*, const char*> principal[] = {{"dbtEnderecoCliente", "ENDERECO_CLIENTE"},
                                                             {"dbtBairroCliente", "BAIRRO_CLIENTE"},
                                                             {"dbtCidadeCliente", "CIDADE_CLIENTE"},
                                                             {"dbtCepCliente", "CEP_CLIENTE"},
                                                             {"dbtUfCliente", "UF_CLIENTE"}};
    // Five lines, 18 pixels apart, at 28, 46, 64, 82 and 100 in the left column.
    int topo = 28;
    for (const auto& [nome, endereco] : principal) {
        SetControlProps(CriaDB<TDBText>(this, TbS_Local, nome, DS_LocalEntrega, endereco),
                        {.Left = 4, .Top = topo, .Width = 380});
        topo += 18;
    }
    // The right column starts lower because the lookup box stands at 24; its four labels land at
    // 50, 68, 86 and 104. Each pair holds the address of a form member, so the loop both makes the
    // label and stores it where the rest of the form can reach it. They are plain labels without a
    // field, so their text has to be set by code when the place changes.
    topo = 50;
    for (const auto& [rotulo, nome] :
         {std::pair<TLabel**, const char*>{&lb_bairro_local_entrega, "lb_bairro_local_entrega"},
          {&lb_cidade_local_entrega, "lb_cidade_local_entrega"},
          {&lb_cep_local_entrega, "lb_cep_local_entrega"},
          {&lb_uf_local_entrega, "lb_uf_local_entrega"}}) {
        *rotulo = Cria<TLabel>(this, TbS_Local, nome, "");
        SetControlProps(*rotulo, {.Left = 400, .Top = topo, .Width = 380});
        topo += 18;
    }
    cxGridReentregaDBTV = CriaGrade(this, TbS_HistoricoReentrega, "cxGridReentrega", cxGridReentrega,
                                    cxGridReentregaLevel, DS_HistoricoReentrega,
                                    {{"Romaneio", "ROMANEIO"},
                                     {"Boletim Ocorrência", "ID_BOLETIM_OCORRENCIA_DEV"},
                                     {"Motivo", "MOTIVO_OCORRENCIA"},
                                     {"Observação", "OBSERVACAO"},
                                     {"Usuário", "USUARIO"},
                                     {"Data", "DATA"}});
}

// The freight tab.
void TF_DigitacaoPedidoDetalhe::CriaPaginaFretes() {
    lblValorFrete = Cria<TLabel>(this, TabFretes, "lblValorFrete", "Valor Frete");
    edtValorFrete = Cria<TDBEdit>(this, TabFretes, "edtValorFrete");
    edtValorFrete->SetDataField("VALOR_FRETE");
    SetControlProps(lblValorFrete, {.Left = 4, .Top = 56});
    SetControlProps(edtValorFrete, {.Left = 130, .Top = 53, .Width = 100});
    lblValorFrete->SetFocusControl(edtValorFrete);
    dblkModalidadeFrete = Cria<TDBLookupComboBox>(this, TabFretes, "dblkModalidadeFrete");
    dblkModalidadeFrete->SetDataField("CODIGO_MODALIDADE_FRETE");
    dblkModalidadeFrete->SetListSource(DS_ModalidadePadrao);
    dblkModalidadeFrete->KeyField = "CODIGO_MODALIDADE_FRETE";
    dblkModalidadeFrete->ListField = "DESCRICAO";
    dblkModalidadeFrete->OnCloseUp = [this](TObject* s) { dblkModalidadeFreteCloseUp(s); };
    chkCobrarFrete = Cria<TcxDBCheckBox>(this, TabFretes, "chkCobrarFrete");
    chkCobrarFrete->SetCaption("Cobrar Frete do Cliente");
    chkCobrarFrete->SetDataField("COBRAR_FRETE_VENDA");
    // The column holds the numbers 1 and 0, not a boolean, so the box needs both values to show
    // and store its state.
    chkCobrarFrete->ValueChecked = 1;
    chkCobrarFrete->ValueUnchecked = 0;
}

// The export tab.
void TF_DigitacaoPedidoDetalhe::CriaPaginaExportacao() {
    DBEdit14 = Cria<TDBEdit>(this, Tab_Exp, "DBEdit14");
    DBEdit14->SetDataField("SEQUENCIAL_PORTO");
    b_porto = Cria<TSpeedButton>(this, Tab_Exp, "b_porto");
    DBText_Porto = Cria<TDBText>(this, Tab_Exp, "DBText_Porto");
    DBText_Porto->SetDataField("DESCRICAO_PORTO");
    PesquisaDaPagina(this, Tab_Exp, "lblPorto", "Porto Origem", DBEdit14, b_porto, DBText_Porto);
}

// The remittance-on-behalf tab.
void TF_DigitacaoPedidoDetalhe::CriaPaginaRemessa() {
    DBEdit15 = Cria<TDBEdit>(this, tabRemessaContaOrdem, "DBEdit15");
    DBEdit15->SetDataField("CODIGO_CLIENTE_REMESSA");
    SpeedButton4 = Cria<TSpeedButton>(this, tabRemessaContaOrdem, "SpeedButton4");
    DBText_ClienteRemessa = Cria<TDBText>(this, tabRemessaContaOrdem, "DBText_ClienteRemessa");
    DBText_ClienteRemessa->SetDataField("RAZAO_CLIENTE_REMESSA");
    PesquisaDaPagina(this, tabRemessaContaOrdem, "lblClienteRemessa", "Cliente Nota Remessa", DBEdit15,
                     SpeedButton4, DBText_ClienteRemessa);
    // Starts hidden with its warning text already in place, so showing the warning takes no more
    // than making this panel visible.
    tabRemessaContaOrdemPanelSituacaoSEFAZ = NewControl<TPanel>(
        this, tabRemessaContaOrdem, "tabRemessaContaOrdemPanelSituacaoSEFAZ",
        {.Caption = "", .Left = 4, .Top = 34, .Width = 400, .Height = 20, .Visible = false});
    NewControl<TLabel>(this, tabRemessaContaOrdemPanelSituacaoSEFAZ, "lblSituacaoSefazRemessa",
                       {.Caption = "Situação SEFAZ", .Left = 4, .Top = 3});
    NewControl<TLabel>(this, tabRemessaContaOrdemPanelSituacaoSEFAZ, "lblNegativadoSefazRemessa",
                       {.Caption = "NEGATIVADO - INATIVO NA SEFAZ", .Left = 126, .Top = 3});
    DBMemo6 = Cria<TDBMemo>(this, tabRemessaContaOrdem, "DBMemo6");
    DBMemo6->SetDataField("OBSERVACAO_NOTA_REMESSA");
}

// The chain-store distribution tab: its grid of fixed columns and 50 store quantities.
void TF_DigitacaoPedidoDetalhe::CriaPaginaDistribuicao() {
    btnDestinos =
        CriaBotao(this, tabDistribuicaoRede, "btnDestinos", "Destinos", "Adicionar Clientes Distribuição");
    btnDestinos->OnClick = [this](TObject* s) { distribuicao_->btnDestinosClick(s); };
    cxGridDistribuicaoRede = Cria<TcxGrid>(this, tabDistribuicaoRede, "cxGridDistribuicaoRede");
    cxGridDistribuicaoRede->SetAlign(alClient);
    cxGridDistribuicaoRedeDBBTV = New<TcxGridDBBandedTableView>(this);
    cxGridDistribuicaoRedeDBBTV->SetName("cxGridDistribuicaoRedeDBBTV");
    cxGridDistribuicaoRedeDBBTV->DataController().SetDataSource(DS_ItemDistribuicaoRede);
    // The first band keeps the product columns, the second the store quantities. Its 5000 pixels
    // are the 50 quantity columns at 100 each, so the two figures and the loop's limit belong
    // together.
    cxGridDistribuicaoRedeDBBTV->AddBand("").Width = 531;
    cxGridDistribuicaoRedeDBBTV->AddBand("Distribuição").Width = 5000;
    cxGridDistribuicaoRedeDBBTV->OptionsView.HeaderHeight = 32;
    cxGridDistribuicaoRedeDBBTV->OptionsView.GroupByBox = false;
    cxGridDistribuicaoRedeDBBTV->OptionsData.Inserting = false;
    cxGridDistribuicaoRedeDBBTV->OptionsData.Deleting = false;
    cxGridDistribuicaoRedeDBBTV->OptionsBehavior.GoToNextCellOnEnter = true;
    // Posts an edited value at once instead of waiting for the user to leave the row. An edit can
    // still be pending in the data set for other reasons, which is why B_GravaClick posts it
    // before saving.
    cxGridDistribuicaoRedeDBBTV->OptionsBehavior.ImmediatePost = true;
    {
        const std::pair<const char*, const char*> fixas[] = {
            {"Produto", "CODIGO_PRODUTO"},   {"Descrição", "DESCRICAO"},
            {"Qtde", "QUANTIDADE_ITEM"},     {"Peso", "PESO_ITEM"},
            {"Und.", "TIPO_UNIDADE_MEDIDA"}, {"Total   Distribuido", "TOTAL_DISTRIBUIDO"}};
        for (const auto& [legenda, campo] : fixas) {
            TcxGridDBBandedColumn* col = cxGridDistribuicaoRedeDBBTV->CreateColumn();
            col->SetCaption(legenda);
            col->FieldName = campo;
            col->Position.BandIndex = 0;
            col->Options.Editing = false;
            // Of the fixed columns, the distributed total alone can take the focus. None of them
            // can be edited, so moving on with Enter does not stop at the product columns.
            col->Options.Focusing = String(campo) == "TOTAL_DISTRIBUIDO";
        }
        // The key of the distribution row is carried in a hidden column, so code that works on the
        // grid can read it without showing it to the user.
        TcxGridDBBandedColumn* chave = cxGridDistribuicaoRedeDBBTV->CreateColumn();
        chave->FieldName = "ID_PEDIDO_DISTRIBUICAO_REDE";
        chave->Position.BandIndex = 1;
        chave->Options.Editing = false;
        chave->SetVisible(false);
        // Makes one column for each store position, QUANTIDADE_1 to QUANTIDADE_50. They are
        // created hidden and in full here because the number of stores depends on the order;
        // PageControl1Change has distribuicao_ set up the columns when the tab is opened.
        for (int n = 1; n <= 50; ++n) {
            TcxGridDBBandedColumn* col = cxGridDistribuicaoRedeDBBTV->CreateColumn();
            const String campo = "QUANTIDADE_" + std::to_string(n);
            col->SetName("cxGridDistribuicaoRedeDBBTV" + campo);
            col->FieldName = campo;
            col->Position.BandIndex = 1;
            col->Width = 100;
            col->HeaderAlignmentHorz = taCenter;
            col->Properties.Editor = ekCurrency;
            col->Properties.DecimalPlaces = 3;
            col->Properties.ValidateOnEnter = false;
            // The column number is captured by value, so each column's validation knows its own
            // position: the column for QUANTIDADE_7 calls the shared handler with 7. Captured by
            // reference, it would refer to a loop variable that no longer exists. The value, the
            // message and the refusal flag are references, so the handler can change them for the
            // grid.
            col->Properties.OnValidate = [this, n](TObject* s, Variant& valor, String& erro, bool& recusado) {
                distribuicao_->cxGridDistribuicaoRedeDBBTVQUANTIDADEPropertiesValidate(n, s, valor, erro,
                                                                                       recusado);
            };
            col->SetVisible(false);
        }
    }
    cxGridDistribuicaoRedeLevel = cxGridDistribuicaoRede->AddLevel(cxGridDistribuicaoRedeDBBTV);
    cxGridDistribuicaoRedeLevel->SetName("cxGridDistribuicaoRedeLevel");
    cxGridDistribuicaoRede->OnExit = [this](TObject* s) { distribuicao_->cxGridDistribuicaoRedeExit(s); };
}

// The commission tab.
void TF_DigitacaoPedidoDetalhe::CriaPaginaComissao() {
    // The grid is made with its source but not filled here. PageControl1Change calls AbreComissao
    // when this tab is chosen, so an order whose commission nobody looks at does not cost that
    // call.
    cxGridComissaoDBTV =
        CriaGrade(this, tabComissao, "cxGridComissao", cxGridComissao, cxGridComissaoLevel, DS_ItemComissao,
                  {{"Data Criação", "DATA_CRIACAO"},
                   {"Data Liberação", "DATA_LIBERACAO"},
                   {"Espécie", "NOME"},
                   {"Operação", "OPERACAO"},
                   {"Documento", "DOCUMENTO"},
                   {"Título Liberação", "SEQUENCIAL_TITULO_LIBERACAO"},
                   {"Valor Base", "VALOR_BASE"},
                   {"Aliquota (%)", "ALIQUOTA_COMISSAO"},
                   {"Valor Comissão", "VALOR_COMISSAO"}});
}

// The item grid: the columns in the order the user reads them, the hidden ones the minimum-price
// refresh reads, and the footer sums.
void TF_DigitacaoPedidoDetalhe::CriaGradeItens() {
    // Asks for a view without columns because the columns below need more than a caption and a
    // field: some are hidden, some are kept in form members and some feed the footer.
    cxGridItensDBTV =
        CriaGrade(this, Tab_Produto, "cxGridItens", cxGridItens, cxGridItensLevel, DSQ_Item_Pedido, {});
    // One row describes one column. A null name means a hidden column that exists for code to
    // read; a non-null Membro is the address of the form member that receives the column, so other
    // methods can show or hide it later.
    struct Coluna {
        const char* Nome;  // after cxGridItensDBTV; none for a hidden column
        const char* Legenda;
        const char* Campo;
        TcxGridDBColumn** Membro = nullptr;  // the form's member that keeps the column
    };
    // The name and the field of a column can differ: UNIDADES_VENDIDAS shows
    // QUANTIDADE_ITEM_FATOR, QUANTIDADE shows QUANTIDADE_ITEM and PESO shows PESO_ITEM. Look up a
    // column by its name in the footer code below and by its field in data code.
    const Coluna colunas[] = {
        {"CODIGO_PRODUTO", "Produto", "CODIGO_PRODUTO"},
        {"NOME", "Descrição", "NOME"},
        {"DATA_VALIDADE", "Validade", "DATA_VALIDADE"},
        {"UNIDADES_VENDIDAS", "Nº Itens", "QUANTIDADE_ITEM_FATOR", &cxGridItensDBTVUNIDADES_VENDIDAS},
        {"QUANTIDADE", "Quantidade", "QUANTIDADE_ITEM"},
        {"PESO", "Peso", "PESO_ITEM"},
        {"TIPO_UNIDADE_MEDIDA", "Und", "TIPO_UNIDADE_MEDIDA"},
        {"VALOR_UNITARIO", "Unitário", "VALOR_UNITARIO"},
        {"PRECO_MINIMO", "Preço Mínimo", "PRECO_MINIMO", &cxGridItensDBTVPRECO_MINIMO},
        {"VALOR_TOTAL", "Total", "VALOR_TOTAL"},
        {"QUANTIDADE_ORIGINAL", "Qtde Original", "QUANTIDADE_ORIGINAL"},
        {"QUANTIDADE_EXPEDIDO", "Unidade", "QUANTIDADE_EXPEDIDO"},
        {nullptr, "", "SEQUENCIAL_ITEM_PEDIDO"},
        {nullptr, "", "SEQUENCIAL_PRODUTO"},
        {nullptr, "", "TOTAL_QUANTIDADE_ITEM"},
        {nullptr, "", "SEQUENCIAL_LINHA"},
        {nullptr, "", "QUANTIDADE_ITEM_FATOR"},
        {nullptr, "", "ID_CAMPANHA_FIFO"},
        {nullptr, "", "SEQUENCIAL_TABELA_PRECO"},
        {"NUMERO_TABELA", "Código", "NUMERO_TABELA", &cxGridItensDBTVNUMERO_TABELA},
        {"DESCRICAO_TABELA", "Tabela de Preço", "DESCRICAO_TABELA", &cxGridItensDBTVDESCRICAO_TABELA},
    };
    // The keys are the short names from the table above. The footer reads them with at, which
    // throws on an unknown key, so renaming PESO, VALOR_TOTAL or QUANTIDADE_ORIGINAL in the table
    // without changing the footer stops the form from being created.
    std::map<String, TcxGridDBColumn*> criadas;  // the named columns, for the footer
    for (const Coluna& c : colunas) {
        TcxGridDBColumn* col = cxGridItensDBTV->CreateColumn();
        if (c.Nome != nullptr) {
            col->SetName(String("cxGridItensDBTV") + c.Nome);
            criadas[c.Nome] = col;
        }
        if (c.Membro != nullptr) *c.Membro = col;
        col->SetCaption(c.Legenda);
        col->FieldName = c.Campo;
        col->Options.Editing = false;
        // A column is visible when it has a name. The units and minimum-price columns are named
        // and so start visible here; that is why the lines after the loop, and not the table, hide
        // them.
        col->SetVisible(c.Nome != nullptr);
    }
    cxGridItensDBTVUNIDADES_VENDIDAS->SetVisible(false);
    cxGridItensDBTVPRECO_MINIMO->SetVisible(false);
    // Identifies a grid row by the item's key and not by its position, so rows are told apart even
    // when the same product appears twice in the order.
    cxGridItensDBTV->DataController().KeyFieldNames = "SEQUENCIAL_ITEM_PEDIDO";
    // The grid is for reading: items are added, changed and removed through the buttons, the menu
    // and the double click, so their checks cannot be passed over by typing in a cell.
    cxGridItensDBTV->OptionsData.Editing = false;
    cxGridItensDBTV->OptionsData.Inserting = false;
    cxGridItensDBTV->OptionsData.Deleting = false;
    cxGridItensDBTV->OptionsView.GroupByBox = false;
    cxGridItensDBTV->OptionsView.Footer = true;
    auto& dc = cxGridItensDBTV->DataController();
    dc.AddFooterSummary(cxGridItensDBTVUNIDADES_VENDIDAS, skSum, ",##0");
    dc.AddFooterSummary(criadas.at("PESO"), skSum, "###,##0.000");
    dc.AddFooterSummary(criadas.at("VALOR_TOTAL"), skSum, "###,##0.00");
    dc.AddFooterSummary(criadas.at("QUANTIDADE_ORIGINAL"), skSum, "###,##0.000");
    // These two sums name a field and no column, so they are calculated without a place under a
    // visible column. They are there for code that needs the totals of quantity and units.
    dc.AddFooterSummary(nullptr, skSum, "###,##0", "QUANTIDADE_ITEM");
    dc.AddFooterSummary(nullptr, skSum, "###,##0", "QUANTIDADE_ITEM_FATOR");
}

// The side panel: the customer's credit situation and, right below it, the taxpayer registry's.
void TF_DigitacaoPedidoDetalhe::CriaLateral() {
    gbSituacaoCliente = NewControl<TGroupBox>(
        this, this, "gbSituacaoCliente", {.Caption = "Situação do Cliente ", .Width = 300, .Align = alRight});
    CriaFigurasCredito();
    CriaVencimentos();
    CriaSituacaoPagamento();
    CriaAtualizacaoCredito();
    CriaConsultaSefaz();
}

// The credit figures: a row a figure, the customer's column and its network's.
void TF_DigitacaoPedidoDetalhe::CriaFigurasCredito() {
    pnlSituacao = NewControl<TPanel>(this, gbSituacaoCliente, "pnlSituacao",
                                     {.Caption = "", .Height = 116, .Align = alTop});
    // The reference members are aliases of the form's own pointers. When the loop below assigns to
    // l.Cliente or l.Rede it fills dbLimiteCreditoC, dbLimiteCreditoR and so on, although the
    // table itself is constant.
    struct Linha {
        const char* Legenda;  // none: Label20
        TDBText*& Cliente;
        const char* NomeCliente;
        const char* CampoCliente;
        TDBText*& Rede;
        const char* NomeRede;
        const char* CampoRede;
    };
    // The fourth row has no caption here: its label is made apart, as Label20, because the form
    // keeps a pointer to it and can change or hide it.
    const Linha linhas[] = {
        {"Limite Crédito", dbLimiteCreditoC, "dbLimiteCreditoC", "VALOR_CREDITO_TOTAL", dbLimiteCreditoR,
         "dbLimiteCreditoR", "VALOR_CREDITO_TOTAL"},
        {"Débito", dbDebitoC, "dbDebitoC", "VALOR_DEBITO_FINANCEIRO", dbDebitoR, "dbDebitoR",
         "VALOR_DEBITO_FINANCEIRO"},
        {"Saldo", dbSaldoC, "dbSaldoC", "VALOR_DISPONIVEL_EXIBICAO", dbSaldoR, "dbSaldoR",
         "VALOR_DISPONIVEL_EXIBICAO"},
        {nullptr, dbLimitePedidoC, "dbLimitePedidoC", "VALOR_LIMITE_PEDIDO", dbLimitePedidoR,
         "dbLimitePedidoR", "VALOR_LIMITE_PEDIDO_REDE"},
        {"Pedidos Pendentes", dbPedPendenteC, "dbPedPendenteC", "VALOR_DEBITO_PED_EXIBICAO", dbPedPendenteR,
         "dbPedPendenteR", "VALOR_DEBITO_PED_EXIBICAO"},
        {"Tolerância Categ.", dbTolLimiteCreditoC, "dbTolLimiteCreditoC", "VALOR_TOLERANCIA_CTG",
         dbTolLimiteCreditoR, "dbTolLimiteCreditoR", "VALOR_TOLERANCIA_CTG"},
    };
    NewControl<TLabel>(this, pnlSituacao, "lblColunaCliente", {.Caption = "Cliente", .Left = 110, .Top = 2});
    NewControl<TLabel>(this, pnlSituacao, "lblColunaRede", {.Caption = "Rede", .Left = 200, .Top = 2});
    // The six rows stand 14 pixels apart, at 16, 30, 44, 58, 72 and 86, and the situation line
    // that follows uses the final value, 100. The panel's height of 116 leaves room for that last
    // line, so a further row needs 14 more.
    int topo = 16;
    // Counts only the rows that have a caption, so the numbers in the label names skip the fourth
    // row: Saldo is lblSituacao3 and Pedidos Pendentes is lblSituacao4.
    int n = 0;
    for (const Linha& l : linhas) {
        if (l.Legenda != nullptr)
            NewControl<TLabel>(this, pnlSituacao, "lblSituacao" + IntToStr(++n),
                               {.Caption = l.Legenda, .Left = 4, .Top = topo});
        else
            Label20 = NewControl<TLabel>(this, pnlSituacao, "Label20",
                                         {.Caption = "Limite p/ Pedido", .Left = 4, .Top = topo});
        l.Cliente = CriaDB<TDBText>(this, pnlSituacao, l.NomeCliente, DsQ_Credito_Cliente, l.CampoCliente);
        l.Rede = CriaDB<TDBText>(this, pnlSituacao, l.NomeRede, DsQ_Credito_Cliente, l.CampoRede);
        SetControlProps(l.Cliente, {.Left = 110, .Top = topo, .Width = 85});
        SetControlProps(l.Rede, {.Left = 200, .Top = topo, .Width = 85});
        topo += 14;
    }
    NewControl<TLabel>(this, pnlSituacao, "lblSituacaoCliente",
                       {.Caption = "Situação Cliente", .Left = 4, .Top = topo});
    dbDescricaoSituacao =
        CriaDB<TDBText>(this, pnlSituacao, "dbDescricaoSituacao", DsQ_Credito_Cliente, "DESCRICAO_SITUACAO");
    SetControlProps(dbDescricaoSituacao, {.Left = 110, .Top = topo, .Width = 175});
}

// The due dates of the payment condition, the credit request and the minimum instalment.
void TF_DigitacaoPedidoDetalhe::CriaVencimentos() {
    // The height of 35 is exactly where the credit button ends, at 16 + 19.
    pnlVencimentos = NewControl<TPanel>(this, gbSituacaoCliente, "pnlVencimentos",
                                        {.Caption = "", .Height = 35, .Align = alTop});
    NewControl<TLabel>(this, pnlVencimentos, "lblVencimentos",
                       {.Caption = "Vencimentos", .Left = 4, .Top = 2});
    dbSitVencimento =
        CriaDB<TDBText>(this, pnlVencimentos, "dbSitVencimento", DsQ_Credito_Cliente, "VENCIMENTOS");
    SetControlProps(dbSitVencimento, {.Left = 80, .Top = 2, .Width = 210});
    B_SolicitaCredito =
        NewControl<TButton>(this, pnlVencimentos, "B_SolicitaCredito",
                            {.Caption = "Solicitar &Crédito", .Left = 4, .Top = 16, .Height = 19});
    NewControl<TLabel>(this, pnlVencimentos, "lblMinimoParcela",
                       {.Caption = "Mínimo Parcela", .Left = 110, .Top = 18});
    // the order row's text: bound to the list's order row with the header
    dbMinimoParcela = Cria<TDBText>(this, pnlVencimentos, "dbMinimoParcela");
    dbMinimoParcela->SetDataField("DESCR_VALOR_MIN_PARCELA");
    SetControlProps(dbMinimoParcela, {.Left = 190, .Top = 18, .Width = 100});
}

// The card payment's situation (card collection only).
void TF_DigitacaoPedidoDetalhe::CriaSituacaoPagamento() {
    // Hidden until an order calls for it. The panel carries both the situation text and the
    // history button, so hiding it removes the two together and gives their space back to the
    // panels around it.
    pnlSituacaoPagamento =
        NewControl<TPanel>(this, gbSituacaoCliente, "pnlSituacaoPagamento",
                           {.Caption = "", .Height = 24, .Align = alTop, .Visible = false});
    NewControl<TLabel>(this, pnlSituacaoPagamento, "lblSituacaoPagamento",
                       {.Caption = "Situação Pagamento", .Left = 4, .Top = 4});
    dbSituacaoPagamento = Cria<TDBText>(this, pnlSituacaoPagamento, "dbSituacaoPagamento");
    dbSituacaoPagamento->SetDataField("DESCRICAO_CARTAO_SITUACAO");
    SetControlProps(dbSituacaoPagamento, {.Left = 110, .Top = 4, .Width = 150});
    btnSituacaoPagamento = NewControl<TButton>(this, pnlSituacaoPagamento, "btnSituacaoPagamento",
                                               {.Caption = "Situação Pagamento",
                                                .Left = 264,
                                                .Top = 2,
                                                .Width = 22,
                                                .Hint = "Consultar Histórico das Transações de Pagamento"});
}

// The refresh, the outside analyst's logo and the note of the last credit update.
void TF_DigitacaoPedidoDetalhe::CriaAtualizacaoCredito() {
    Panel5 = NewControl<TPanel>(this, gbSituacaoCliente, "Panel5", {.Caption = "", .Align = alClient});
    btnAtualizaLimiteCredito = NewControl<TButton>(
        this, Panel5, "btnAtualizaLimiteCredito",
        {.Caption = "Atualizar", .Left = 4, .Top = 2, .Hint = "Atualizar Situação do Cliente"});
    pnlLogoAnaliseCredito = NewControl<TPanel>(
        this, Panel5, "pnlLogoAnaliseCredito",
        {.Caption = "", .Left = 4, .Top = 28, .Width = 290, .Height = 48, .Visible = false});
    // The outside analyst's logo (a JPEG), stretched keeping its proportions; decoded at the size
    // the panel shows it, however large the stored picture.
    imgFoto = NewControl<TDBImage>(this, pnlLogoAnaliseCredito, "imgFoto",
                                   {.Width = 290, .Height = 48, .Align = alClient});
    imgFoto->SetStretch(true);
    imgFoto->SetProportional(true);
    // This source and the one of the memo below are set at once, which keeps both out of
    // LigaAosDadosDaLista: the logo comes from the analyst's data set and the note from the
    // customer's credit query, not from the order.
    imgFoto->SetDataSource(DsLogoAnaliseCredito);
    imgFoto->SetDataField("SUPPLIER_LOGOTIPO");
    dbObsAtualizacaoLimiteCredito =
        NewControl<TDBMemo>(this, Panel5, "dbObsAtualizacaoLimiteCredito", {.Align = alClient});
    dbObsAtualizacaoLimiteCredito->SetReadOnly(true);
    dbObsAtualizacaoLimiteCredito->SetDataSource(DsQ_Credito_Cliente);
    dbObsAtualizacaoLimiteCredito->SetDataField("OBSERVACAO_ATUALIZACAO");
}

// The taxpayer registry's situation and the release of an order it refused.
void TF_DigitacaoPedidoDetalhe::CriaConsultaSefaz() {
    // The box belongs to the form and not to the credit group, so hiding the group does not hide
    // it. Its visibility also affects the header: AjustaPainelCabecalho keeps the category panel
    // at 170 pixels or more while the box is shown.
    gbConsultaSefaz = NewControl<TGroupBox>(this, this, "gbConsultaSefaz",
                                            {.Caption = "Situação Cliente Sefaz", .Width = 300});
    txtSituacaoConsultaSefaz = Cria<TLabel>(this, gbConsultaSefaz, "txtSituacaoConsultaSefaz", "");
    btnHabilitaPedido = Cria<TButton>(this, gbConsultaSefaz, "btnHabilitaPedido", "&Habilitar Pedido");
}

// Puts four memos side by side at the bottom. The local helper returns each group and memo through
// its reference parameters. Caption and field do not follow from each other: the dispatch notes
// are in OBSERVACAO, the billing notes in OBSERVACAO_NOTA and the invoice body text in
// OBSERVACAO_CORPO_NOTA. A memo added here must also be named in LigaAosDadosDaLista, or it will
// be tied to the order row instead of the observations.
void TF_DigitacaoPedidoDetalhe::CriaObservacoes() {
    pnObervacao =
        NewControl<TPanel>(this, this, "pnObervacao", {.Caption = "", .Height = 110, .Align = alBottom});
    pnObervacao->SetWidth(1016);
    auto grupo = [this](const char* nome, const char* legenda, const char* memo, const char* campo,
                        TGroupBox*& g, TDBMemo*& m) {
        g = NewControl<TGroupBox>(this, pnObervacao, nome, {.Caption = legenda, .Align = alLeft});
        m = Cria<TDBMemo>(this, g, memo);
        m->SetAlign(alClient);
        m->SetDataField(campo);
    };
    grupo("gbObservacaoPedido", " Observações do Pedido ", "DBMemo5", "OBSERVACAO_PEDIDO", gbObservacaoPedido,
          DBMemo5);
    grupo("gbObservacaoCorpoNota", " Observações do Corpo da Nota  ", "DBMemo2", "OBSERVACAO_CORPO_NOTA",
          gbObservacaoCorpoNota, DBMemo2);
    grupo("gbObservacaoExpedicao", " Observações de Expedição ", "DBMemo1", "OBSERVACAO",
          gbObservacaoExpedicao, DBMemo1);
    grupo("gbObservacaoFaturamento", " Observações Faturamento", "DBMemo3", "OBSERVACAO_NOTA",
          gbObservacaoFaturamento, DBMemo3);
}

// The data-aware controls of the header, the status and the memos show the list's order row,
// observations and company.
void TF_DigitacaoPedidoDetalhe::LigaAosDadosDaLista() {
    TListaPedidos* lista = Lista();
    // The binding is done once. Without a list the method leaves before setting the flag, so a
    // later call can still do the work when a list is there.
    if (lista == nullptr || ligadoALista_) return;
    ligadoALista_ = true;
    // the items and the store distribution hang on the list's order row: their saves check it
    Q_Item_Pedido->SetMasterSource(lista->FontePedido());
    Q_ItemDistribuicaoRede->SetMasterSource(lista->FontePedido());
    // Goes through the components the form owns and picks out those that can be bound to a field,
    // so a new header control is included without being listed here.
    for (TComponent* c : ComponentList()) {
        auto* b = dynamic_cast<TDBFieldBinding*>(c);
        // A control that already has a source keeps it. This is what protects the credit figures,
        // the main address and the logo, which read from other data sets.
        if (b == nullptr || b->DataSource() != nullptr) continue;
        const String campo = b->DataField();
        // A control without a field name is left unbound. The field has to be set before this
        // method runs, since the single pass does not come back to it.
        if (campo.empty()) continue;
        // The exceptions are recognised by the control itself: the company name goes to the list's
        // company row and the five memos to its observations. Whatever is not named here falls to
        // the order row.
        if (c == DBText_Empresa)
            b->SetDataSource(lista->FonteEmpresa());
        else if (c == DBMemo5 || c == DBMemo2 || c == DBMemo1 || c == DBMemo3 || c == DBMemo6)
            b->SetDataSource(lista->FonteObservacoes());
        else
            b->SetDataSource(lista->FontePedido());
    }
}

// Finds the list through the form's opener. The result can be null, and the methods that use it
// test for that first.
TListaPedidos* TF_DigitacaoPedidoDetalhe::Lista() const {
    return Abridor<TListaPedidos>(this);
}

// Without a list the answer is a default set of parameters, so callers can read a field without a
// test. A caller that must tell "no list" from "parameter at its default" has to ask Lista itself,
// as FormActivate does.
TParametrosVenda TF_DigitacaoPedidoDetalhe::ParametrosDaLista() const {
    TListaPedidos* lista = Lista();
    return lista != nullptr ? lista->ParametrosVenda() : TParametrosVenda{};
}

// Zero stands both for no list and for a list with no company selected.
Int64 TF_DigitacaoPedidoDetalhe::EmpresaDaLista() const {
    TListaPedidos* lista = Lista();
    return lista != nullptr ? lista->EmpresaSelecionada().value_or(0) : 0;
}

bool TF_DigitacaoPedidoDetalhe::EmEdicaoOuInsercao() const {
    return dados::EmEdicao(MainTable);
}

// Saves the row through the record editor and puts it back in edit state.
void TF_DigitacaoPedidoDetalhe::SalvaEVoltaAEditar() {
    // Grava can leave the table out of edit state, and the fields would then refuse assignments.
    // Edit is called only if the table is in neither edit nor insert state, so a row still being
    // edited keeps its pending state.
    Grava();
    if (!EmEdicaoOuInsercao()) MainTable->Edit();
}

// ---- creation, activation, save, leave and destruction ----------------------------------------

void TF_DigitacaoPedidoDetalhe::FormCreate(TObject* Sender) {
    // Cleared before the inherited creation step, while the three values below are cleared after
    // it. Anything that step puts in those three is therefore lost, but a transfer flag set during
    // it would stay.
    v_gerado_automatico_ordem_transferencia = false;
    TF_DetailGrid5::FormCreate(Sender);
    promocional_ate = 0;
    especial_ate = 0;
    financeiro_ate = 0;
    // Pairs with LiberaLista in FormDestroy; the price-release list lives as long as the form
    // does.
    liberacao_->CriaLista();
}

void TF_DigitacaoPedidoDetalhe::FormDestroy(TObject*) {
    liberacao_->LiberaLista();
}

// An existing order's collection type must be one the customer (or, without types of its own, the
// agent) may use; the check repeats at every activation, so after every dialog the form opens.
void TF_DigitacaoPedidoDetalhe::FormActivate(TObject* Sender) {
    TF_DetailGrid5::FormActivate(Sender);
    // A new order has no stored collection type to check yet, so a row being inserted passes
    // without a question.
    if (MainTable == nullptr || MainTable->State() == dsInsert) return;
    if (Lista() == nullptr || ParametrosDaLista().BuscaEspecieCobrancaVenda != 0) return;

    // The three codes are taken from what the fields show, not from the table's row, so a value on
    // the screen that has not reached the row is what gets checked.
    const String cliente = DBEdit4->Text(), especie = DBEdit11->Text(), agente = DBEdit1->Text();
    // Turns a field's text into a number, or into a null value when it is not one: " 12 " gives
    // 12, while an empty field gives null and not 0. The rule can so tell a missing code from the
    // code zero.
    auto numero = [](const String& t) -> Variant {
        double v = 0;
        return TryStrToFloat(Trim(t), v) ? Variant(v) : Variant();
    };
    const TVeredito recusa =
        regras::VerificaEspecieNaAtivacao(numero(cliente), numero(especie), numero(agente));
    // An empty verdict means the collection type is accepted. From here on it holds the reason for
    // the refusal.
    if (!recusa) return;
    MostraRecusa(*recusa);
    // The field is enabled and made writable before the focus is asked for, because a disabled
    // control cannot take the focus. The lookup button is opened as well, so the user can correct
    // the type either by typing or by searching.
    HabilitaCampo(DBEdit11, true);
    DBEdit11->SetReadOnly(false);
    if (DBEdit11->CanFocus()) DBEdit11->SetFocus();
    B_EspeciePagamento->SetEnabled(true);
    // The activation ends here, silently (an abort would leave the modal loop's showing).
}

void TF_DigitacaoPedidoDetalhe::B_GravaClick(TObject* Sender) {
    // A store quantity still being edited is posted first, so the checks and the closing that
    // follow work with the stored distribution and not with the values before the edit.
    if (Q_ItemDistribuicaoRede->State() == dsEdit) Q_ItemDistribuicaoRede->Post();
    GravandoPedido = true;
    ValidaPedidoMinimoEspecie();
    // The result needs no test: ValidaPedidoCliente either returns true or leaves through Recusa,
    // and then nothing below runs and the order stays unsaved. It has lowered GravandoPedido
    // itself by that time.
    ValidaPedidoCliente();
    // May click the close button by itself when a load list already holds the order. The modal
    // result it can leave behind is tested next, before the question is asked.
    ValidaFecharAutomatico();
    // An order closed just now with its load list does not ask again.
    if (ModalResult() == mrNone && MainTable->FieldByName("SEQUENCIAL_ROMANEIO")->IsNull() &&
        MessageDlg("Fechar o pedido?", mtConfirmation, {mbYes, mbNo}, 0) == mrYes) {
        // The card payment link step comes before the order is closed; B_NovoClick keeps the same
        // order.
        fechamento_->GeraSuperLinkCartao();
        fechamento_->FecharPedido();
    }
    TF_DetailGrid5::B_GravaClick(Sender);
    // Closing runs FormCloseQuery, which raises GravandoPedido again. That is why the flag is
    // lowered after this call; lowered before it, the flag would still be up once the form had
    // closed.
    Close();
    GravandoPedido = false;
}

// Finishes the order on the screen before starting another: it checks it, offers to close it and
// lets the inherited step do its work, and only then asks the list for a new order. The agent and
// customer fields are enabled first because the order just shown may have locked them.
void TF_DigitacaoPedidoDetalhe::B_NovoClick(TObject* Sender) {
    DBEdit1->SetEnabled(true);
    b_representante->SetEnabled(true);
    DBEdit4->SetEnabled(true);
    B_Cliente->SetEnabled(true);
    GravandoPedido = true;
    ValidaPedidoMinimoEspecie();
    ValidaPedidoCliente();
    // The first field to type in is the sales team when its row is shown, otherwise the agent.
    // Both the row's visibility and the enabling above count, since a hidden or disabled field
    // cannot take the focus.
    TWinControl* foco = Panel_EquipeVenda->Visible() ? static_cast<TWinControl*>(dbEquipeVenda) : DBEdit1;
    if (foco->CanFocus()) foco->SetFocus();
    AtualizaBotaoFechar();
    ValidaFecharAutomatico();
    if (ModalResult() == mrNone && MainTable->FieldByName("SEQUENCIAL_ROMANEIO")->IsNull() &&
        MessageDlg("Fechar o pedido?", mtConfirmation, {mbYes, mbNo}, 0) == mrYes) {
        fechamento_->GeraSuperLinkCartao();
        fechamento_->FecharPedido();
    }
    TF_DetailGrid5::B_NovoClick(Sender);
    // Lowered before the list starts the new order, so that the new order does not begin in the
    // saving state of the old one.
    GravandoPedido = false;
    if (TListaPedidos* lista = Lista()) lista->IniciaNovoPedido();
    // Comes last so that the credit panel is asked to refresh once the new order is in place, not
    // while the former customer is still shown.
    painelCredito_->PedeNovaAtualizacao();
}

void TF_DigitacaoPedidoDetalhe::B_SairClick(TObject* Sender) {
    TListaPedidos* lista = Lista();
    // HabilitaObservacoes keeps the notes of a child order open even where other rules disable
    // them, so text can be typed there with no save of the order. Leaving therefore hands the
    // notes to the list to be stored.
    if (PedidoDistribuicaoRede() && lista != nullptr) lista->GravaObservacoes(true);
    GravandoPedido = false;
    // Set before the inherited step, which may run field exit and close events; those can then see
    // that the user is leaving.
    estado_.Saindo = true;
    TF_DetailGrid5::B_SairClick(Sender);
}

// Closing a closed order goes by estado_.PermiteFechar; an open order below its minimum gets the question
// whether to go on typing (OK keeps the form open by a silent abort); once it passes, the form
// closes by estado_.PermiteFechar. The purchase-order check belongs to saving and closing the order.
void TF_DigitacaoPedidoDetalhe::FormCloseQuery(TObject*, bool& CanClose) {
    estado_.Saindo = true;
    GravandoPedido = true;
    // Without a table there is no order to check, and CanClose keeps the value it came with.
    if (MainTable == nullptr) return;
    if (MainTable->FieldByName("FECHADO")->AsInteger() == 1) {
        CanClose = estado_.PermiteFechar;
        return;
    }
    // If the minimum check answers false, CanClose is left as the caller passed it. If it answers
    // true, the decision is PermiteFechar, which ValidaPedidoCliente sets on success and clears on
    // a refusal.
    if (ValidaPedidoMinimoEspecie()) CanClose = estado_.PermiteFechar;
}

void TF_DigitacaoPedidoDetalhe::FormClose(TObject* Sender, TCloseAction& Action) {
    // The inherited close step is taken only while the minimum-order warning is on. If it answers
    // caNone the form stays open, and the return keeps the automatic closing below from acting on
    // an order the user is still typing.
    if (estado_.AvisaPedidoMinimo) {
        TF_DetailGrid5::FormClose(Sender, Action);
        if (Action == caNone) return;
    }
    ValidaFecharAutomatico();
    estado_.Saindo = true;
    DBEdit1->SetEnabled(true);
    b_representante->SetEnabled(true);
    DBEdit4->SetEnabled(true);
    B_Cliente->SetEnabled(true);
}

// Gives the key of the list's current row, or nothing when there is no table, it is closed, it has
// no rows or the key is still null. The tests go in that order because the field can be read only
// from an open table with a row.
std::optional<Int64> TF_DigitacaoPedidoDetalhe::ChaveDaLinha() const {
    if (MainTable == nullptr || !MainTable->Active() || MainTable->IsEmpty()) return std::nullopt;
    TField* chave = MainTable->FieldByName("SEQUENCIAL_PEDIDO");
    if (chave->IsNull()) return std::nullopt;
    return chave->AsLargeInt();
}

bool TF_DigitacaoPedidoDetalhe::MostraOPedidoExibido() const {
    const std::optional<Int64> atual = ChaveDaLinha();
    // The first test is needed because two empty optionals compare as equal: with no current row
    // and no order shown, the comparison alone would answer yes.
    return atual && atual == pedidoExibido_;
}

// An open order that a load list already holds in the database is closed at once (and the form
// with it) by the close button. Only the order the form shows: after a new order was discarded the
// list's row is another order, which stays as it is stored.
void TF_DigitacaoPedidoDetalhe::ValidaFecharAutomatico() {
    if (!MostraOPedidoExibido()) return;
    // Reads the order again from the database and not from the form's row, because another user
    // may have put it on a load list since the row was loaded.
    TOwned<TQuery> q = dados::Abre(
        "select /*PRG#270*/ fechado, sequencial_romaneio from torva_Ven.pedido where sequencial_pedido = "
        ":sequencial_pedido",
        {{"sequencial_pedido", MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value()}});
    if (q->IsEmpty()) return;
    // The button's caption serves as the state of the order: "&Fechar" means it is still open. The
    // comparison includes the ampersand, so a change to the caption given in the constructor has
    // to be made here too. An order without a load list gives 0 for the null field and leaves
    // here.
    if (B_FecharPedido->Caption() != "&Fechar" || q->FieldByName("sequencial_romaneio")->AsFloat() <= 0)
        return;
    // The row is put in edit state first, since the next step takes the stored load-list fields
    // over into it.
    if (!EmEdicaoOuInsercao()) MainTable->Edit();
    // the load list another user put the order on is what this close acts on, not a change it undoes
    MainTable->TakeStoredRowAsOwn(
        {"SEQUENCIAL_ROMANEIO", "USUARIO_INCLUSAO_ROMANEIO", "DATA_INCLUSAO_ROMANEIO", "ORDEM_CARREGAMENTO"});
    // Goes through the button so that the automatic closing follows the same path as one asked for
    // by the user.
    B_FecharPedido->Click();
}

// Records whether a transfer order points to this sales order. BloqueiaPedidoTransferencia reads
// the flag and does no query of its own, so this has to run first for each order shown; otherwise
// the answer is that of the former order.
void TF_DigitacaoPedidoDetalhe::VerificaOrdemTransferencia(dados::Chave SequencialPedido) {
    v_gerado_automatico_ordem_transferencia = dados::Existe(
        "SELECT /*PRG#270*/ 1 FROM TORVA_PCP.ORDEM_TRANSFERENCIA WHERE TRANSF_SEQUENCIAL_PEDIDO = :PEDIDO",
        {{"PEDIDO", SequencialPedido}});
}

void TF_DigitacaoPedidoDetalhe::BloqueiaPedidoTransferencia() {
    if (!v_gerado_automatico_ordem_transferencia) return;
    // Disables the form's controls as a whole and then enables the leave button again. In the
    // other order that button would be disabled too and the user could not leave by it.
    HabilitaControles(this, false);
    B_Sair->SetEnabled(true);
    MessageDlg(
        "Pedido Gerado Automaticamente através do processo de Ordem de Transferência. Somente é permitido visualizar os dados",
        mtInformation, {mbOK}, 0);
}

bool TF_DigitacaoPedidoDetalhe::ValidaPedidoCliente() {
    // The purchase order is asked for only when the parameter is 1 and the order has items. In the
    // other cases the answer is true and Saindo and PermiteFechar keep their values.
    if (vExigeInfPedidoCompraXML != 1 || Q_Item_Pedido->IsEmpty()) return true;
    // A data-aware edit hands its text to the row when it loses the focus. Moving to the next
    // control makes a number just typed reach MainTable before it is checked below; otherwise the
    // check would see the old value.
    if (ActiveControl() == DBEdit12) SelectNext(DBEdit12, true, true);
    const TVeredito recusa =
        regras::VerificaPedidoCliente(MainTable->FieldByName("PEDIDO_CLIENTE")->AsString());
    if (!recusa) {
        // Passing the check also allows the form to close, as FormCloseQuery later answers with
        // PermiteFechar.
        estado_.Saindo = true;
        estado_.PermiteFechar = true;
        return true;
    }
    // The three flags are taken back before the refusal is shown, because Recusa does not return
    // here. Afterwards the form is again in plain typing state and may not close on the strength
    // of an earlier check.
    GravandoPedido = false;
    estado_.Saindo = false;
    estado_.PermiteFechar = false;
    ::Recusa(this, *recusa, MainTable);
}

// An order with no parent answers false. For a child order the answer is true unless its outgoing
// invoice exists with situation 'A'. A child without an invoice number also answers true, since
// comparing a column with null in SQL matches no row.
bool TF_DigitacaoPedidoDetalhe::PedidoFilhoSemNotaAutorizada() {
    if (MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM")->IsNull()) return false;
    return !dados::Existe(
        "SELECT /*PRG#270*/ 1 FROM TORVA_NFE.NOTA_FISCAL WHERE SEQUENCIAL_NOTA = :NOTA AND TIPO_DOCUMENTO = "
        "1 "
        "AND SITUACAO = 'A'",
        {{"NOTA", MainTable->FieldByName("nota_saida")->Value()}});
}

void TF_DigitacaoPedidoDetalhe::PageControl1Change(TObject*) {
    // Taking the focus away from the field in use makes it hand over its text and run its exit
    // event before the new page is prepared.
    if (PageControl1->CanFocus()) PageControl1->SetFocus();
    const bool semFaturamento = MainTable->FieldByName("DATA_FATURAMENTO")->IsNull();
    DBMemo5->SetEnabled(semFaturamento);
    DBMemo2->SetEnabled(semFaturamento);
    // The distribution columns and the commission rows are prepared when their tab is opened, and
    // again at each return to it, so they follow changes made on the other tabs.
    if (PageControl1->ActivePage() == tabDistribuicaoRede) distribuicao_->MontaColunasDistribuicaoRede();
    if (PageControl1->ActivePage() == tabComissao) AbreComissao();
    // Has to come after the two memos are set by the billing date, because it overrides that for
    // child orders of a distribution. In a billed child order DBMemo5 is disabled above and
    // enabled again here; the other way round it would stay locked.
    HabilitaObservacoes();
}

// Works from the inside out: the height of the category panel is set first because it is one of
// the terms in the outer sum. With the rows visible at their created heights and no registry box,
// the inner sum is 100 + 24 + 24 = 148 and the outer 30 + 30 + 24 + 50 + 24 + 148 = 306.
void TF_DigitacaoPedidoDetalhe::AjustaPainelCabecalho() {
    int altura = 0;
    for (TPanel* p : {Panel4, pnlNotaDevolucao, pnlDataEntrega})
        if (p->Visible()) altura += p->Height();
    // Keeps room beside the header for the registry box: 148 is raised to 170, and the whole
    // header from 306 to 328.
    if (gbConsultaSefaz->Visible() && altura < 170) altura = 170;
    Panel_Categoria_Tabela_Condi_Esp->SetHeight(altura);
    altura = 0;
    for (TPanel* p : {Panel7, Panel_Agente_Cliente, Panel_EquipeVenda, Panel_AgenteCliente, Panel_Secao,
                      Panel_Categoria_Tabela_Condi_Esp})
        if (p->Visible()) altura += p->Height();
    Panel_Abaixo_DbEdits->SetHeight(altura);
    // Handles the waiting messages so that the new heights appear at once. Other events, clicks
    // included, can run inside this call, so callers should have their own state in order before
    // they resize the header.
    Application->ProcessMessages();
}

// Opens the four note fields for a child order of a distribution and leaves them as they are for
// other orders, so it never disables one. The remittance memo, DBMemo6, is not among them.
void TF_DigitacaoPedidoDetalhe::HabilitaObservacoes() {
    if (!PedidoDistribuicaoRede()) return;
    for (TDBMemo* m : {DBMemo1, DBMemo2, DBMemo3, DBMemo5}) m->SetEnabled(true);
}

// ---- the list's seam -----------------------------------------------------------------------------

bool TF_DigitacaoPedidoDetalhe::ativaConsultaSEFAZ(dados::Chave categoriaPedido) {
    // The general rule for the company and customer is asked first; if it does not require the
    // registry query, the category does not matter. A category of 0 means none is given, and then
    // the general rule alone decides.
    if (!ConsultaSefazObrigatoria("PEDIDO", MainTable->FieldByName("codigo_empresa")->AsFloat(),
                                  MainTable->FieldByName("ID_ENTIDADE_CLIENTE")->AsFloat()))
        return false;
    if (categoriaPedido == 0) return true;
    // The category can only switch the query off: a null setting counts as 1 through NVL, so a
    // category where nobody filled it in still requires the query. A category key that finds no
    // row gives false.
    return dados::Existe(
        "SELECT /*PRG#270*/ 1 FROM TORVA_VEN.CATEGORIA_PEDIDO C WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = "
        ":CATEGORIA "
        "AND NVL(C.CONSULTA_SIT_CLIENTE_SEFAZ, 1) = 1",
        {{"CATEGORIA", categoriaPedido}});
}

void TF_DigitacaoPedidoDetalhe::DefineIndiceDolar(dados::Chave Codigo) {
    vIndiceDolar = Codigo;
}

TWinControl* TF_DigitacaoPedidoDetalhe::OutroControleDoCampo(const String& Campo) {
    return ControleDoCampo(this, Campo, MainTable);
}

// ---- chain-store distribution questions ----------------------------------------------------------

bool TF_DigitacaoPedidoDetalhe::PedidoDistribuicaoRede() {
    // Asks from the child's side: the order needs a parent, and the mark is read from the parent's
    // stored row, not from the child's own DISTRIBUICAO_REDE. Each call for a child order costs a
    // query, which matters where it is called often, such as at a change of tab.
    if (MainTable == nullptr || MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM")->IsNull()) return false;
    return Inteiro(dados::Primeiro(
               "SELECT /*PRG#270*/ NVL(DISTRIBUICAO_REDE, 0) FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = "
               ":ORIGEM",
               {{"ORIGEM", MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM")->Value()}})) == 1;
}

bool TF_DigitacaoPedidoDetalhe::PossuiPedidosFilhos() {
    // Asks from the parent's side, so an order that has a parent itself is ruled out: for one
    // order this and PedidoDistribuicaoRede are not both true. MainTable has to be set before the
    // call. The two tests on the row come first and spare the query for ordinary orders.
    if (!MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM")->IsNull()) return false;
    if (MainTable->FieldByName("DISTRIBUICAO_REDE")->AsInteger() != 1) return false;
    // The mark alone is not enough; at least one child order must already be stored. A
    // distribution whose child orders have not been created yet still answers false.
    return dados::Existe("SELECT 1 FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = :SEQUENCIAL_PEDIDO",
                         {{"SEQUENCIAL_PEDIDO", MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value()}});
}
