// The order detail's controls as TMontagemDoDetalhe makes them (MontagemDoDetalhe.h): the credit
// panel (which makes the side panel), the header, the pages and the observations, and the header's
// events and lookup texts.
#include "db/DBTables.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "order_detail/detalhe/CabecalhoDoPedido.h"
#include "order_detail/detalhe/CortesDoDetalhe.h"
#include "order_detail/detalhe/EntregaDoPedido.h"
#include "order_detail/detalhe/MontagemDoDetalhe.h"
#include "order_detail/detalhe/PainelCredito.h"
#include "order_detail/detalhe/PesquisaClienteDoPedido.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/ExtCtrls.h"
#include "ui/Graphics.h"
#include "ui/Menus.h"
#include "ui/cxClasses.h"
#include "ui/cxDBEdits.h"
#include "ui/cxGrid.h"

namespace {

// Makes the order detail's controls in code and puts those the other parts need into members of
// the form. CriaControles runs the steps, and each step makes a control under its parent, binds it
// to a field by name, places it and sets its events. The handlers capture the form and look up the
// part that serves them only when the event fires, so the parts can be made after the controls.
// The small helpers keep header rows, tab rows and read-only grids alike.
TPanel* CriaPainel(TComponent* Owner, TWinControl* Parent, const char* Nome, int Altura) {
    auto* p = NewControl<TPanel>(Owner, Parent, Nome, {.Caption = "", .Height = Altura, .Align = alTop});
    return p;
}

// Makes a read-only grid that fills its parent. The grid and its level come back through the
// reference arguments, the view as the result. All the names derive from Nome: cxGridReentrega
// gives the view cxGridReentregaDBTV, a column cxGridReentregaDBTVROMANEIO and the level
// cxGridReentregaLevel. Nome must therefore be unique within the owner.
TcxGridDBTableView* CriaGrade(TComponent* Owner, TWinControl* Parent, const char* Nome, TcxGrid*& Grade,
                              TcxGridLevel*& Nivel, TDataSource* Fonte,
                              std::initializer_list<std::pair<const char*, const char*>> Colunas) {
    Grade = Cria<TcxGrid>(Owner, Parent, Nome);
    Grade->SetAlign(alClient);
    auto* v = New<TcxGridDBTableView>(Owner);
    v->SetName(String(Nome) + "DBTV");
    v->DataController().SetDataSource(Fonte);
    // An empty list is allowed and leaves the view without columns, which is how CriaGradeItens
    // gets a bare grid to fill by its own table.
    for (const auto& [legenda, campo] : Colunas) {
        TcxGridDBColumn* col = v->CreateColumn();
        col->SetName(String(Nome) + "DBTV" + campo);
        col->SetCaption(legenda);
        col->FieldName = campo;
        col->Options.Editing = false;
    }
    // A view appears in the grid only through a level, so this step is what puts the view and its
    // columns on screen.
    Nivel = Grade->AddLevel(v);
    Nivel->SetName(String(Nome) + "Level");
    return v;
}

}  // namespace

// Both members come from the same form: f_ is used for its methods and parts, u_ for its controls.
// A control stored through u_ is the one the other parts later find on the form.
TMontagemDoDetalhe::TMontagemDoDetalhe(TF_DigitacaoPedidoDetalhe& Detalhe) : f_(&Detalhe), u_(Detalhe) {}

// The controls in the order the form shows them: the side panel first (aligned right, the credit
// panel makes it), then the header above the pages, the pages and the observations below them; the
// side panel's height once they are all in place.
void TMontagemDoDetalhe::CriaControles() {
    CriaPainelCredito();
    CriaCabecalho();
    CriaPaginas();
    CriaObservacoes();
    f_->painelCredito_->AjustaPainelSituacaoCliente();
}

// The credit panel, which makes its datasets and the side panel on the form: the form keeps their
// names.
void TMontagemDoDetalhe::CriaPainelCredito() {
    // The customer, category and item queries go into the panel, while the datasets it makes
    // itself come back through Controles below. The three must therefore be set before the
    // controls are made.
    auto* painel = New<TPainelCredito>(
        f_, *f_,
        TDadosDoCredito{
            .Q_Cliente = u_.Q_Cliente, .Q_Categoria = u_.Q_Categoria, .Q_Item_Pedido = u_.Q_Item_Pedido},
        f_->PausaCredito);
    f_->painelCredito_ = painel;
    const TControlesCredito& c = painel->Controles();
    // The names are carried over one by one. A control added to the panel's own set needs its line
    // here too, or the form's member for it stays unset.
    u_.gbSituacaoCliente = c.gbSituacaoCliente;
    u_.pnlSituacao = c.pnlSituacao;
    u_.Label20 = c.Label20;
    u_.dbLimiteCreditoC = c.dbLimiteCreditoC;
    u_.dbLimiteCreditoR = c.dbLimiteCreditoR;
    u_.dbDebitoC = c.dbDebitoC;
    u_.dbDebitoR = c.dbDebitoR;
    u_.dbSaldoC = c.dbSaldoC;
    u_.dbSaldoR = c.dbSaldoR;
    u_.dbLimitePedidoC = c.dbLimitePedidoC;
    u_.dbLimitePedidoR = c.dbLimitePedidoR;
    u_.dbPedPendenteC = c.dbPedPendenteC;
    u_.dbPedPendenteR = c.dbPedPendenteR;
    u_.dbTolLimiteCreditoC = c.dbTolLimiteCreditoC;
    u_.dbTolLimiteCreditoR = c.dbTolLimiteCreditoR;
    u_.dbDescricaoSituacao = c.dbDescricaoSituacao;
    u_.pnlVencimentos = c.pnlVencimentos;
    u_.dbSitVencimento = c.dbSitVencimento;
    u_.B_SolicitaCredito = c.B_SolicitaCredito;
    u_.dbMinimoParcela = c.dbMinimoParcela;
    u_.pnlSituacaoPagamento = c.pnlSituacaoPagamento;
    u_.dbSituacaoPagamento = c.dbSituacaoPagamento;
    u_.btnSituacaoPagamento = c.btnSituacaoPagamento;
    u_.Panel5 = c.Panel5;
    u_.btnAtualizaLimiteCredito = c.btnAtualizaLimiteCredito;
    u_.pnlLogoAnaliseCredito = c.pnlLogoAnaliseCredito;
    u_.imgFoto = c.imgFoto;
    u_.dbObsAtualizacaoLimiteCredito = c.dbObsAtualizacaoLimiteCredito;
    u_.gbConsultaSefaz = c.gbConsultaSefaz;
    u_.txtSituacaoConsultaSefaz = c.txtSituacaoConsultaSefaz;
    u_.btnHabilitaPedido = c.btnHabilitaPedido;
    // The datasets the panel made. ControlesItens later hands Q_Credito_Cliente to the item part,
    // so the credit panel has to be made before CriaItens runs.
    u_.Q_Credito_Cliente = c.Q_Credito_Cliente;
    u_.DsQ_Credito_Cliente = c.DsQ_Credito_Cliente;
    u_.Q_CreditoCliente = c.Q_CreditoCliente;
    u_.Q_CreditoClienteRPL = c.Q_CreditoClienteRPL;
    u_.prcAtualizaHistCreditoCliente = c.prcAtualizaHistCreditoCliente;
    u_.Q_LogoAnaliseCredito = c.Q_LogoAnaliseCredito;
    u_.DsLogoAnaliseCredito = c.DsLogoAnaliseCredito;
    u_.Q_ValidaBotaoSolicitaCredito = c.Q_ValidaBotaoSolicitaCredito;
    u_.Q_Pedidos_Dia = c.Q_Pedidos_Dia;
}

namespace {

// A caption at a header row's left, for the field it names.
TLabel* LegendaDaLinha(TComponent* Dono, TWinControl* Painel, const char* Nome, const char* Texto, int Topo,
                       TWinControl* Campo = nullptr) {
    // The caption sits 3 lower than the row's top, to line up with the text inside the edit beside
    // it: a row at 26 has its caption at 29.
    auto* l = NewControl<TLabel>(Dono, Painel, Nome, {.Caption = Texto, .Left = 4, .Top = Topo + 3});
    // Campo is null for a caption that names a plain text, such as the sales region, since there
    // is nothing to focus.
    if (Campo != nullptr) l->SetFocusControl(Campo);
    return l;
}

// A header row: caption, edit, lookup button and description.
void LinhaDoCabecalho(TComponent* Dono, TWinControl* Painel, const char* NomeLegenda, const char* Texto,
                      int Topo, TDBEdit* Campo, TSpeedButton* Botao, TDBText* Descricao) {
    // The columns are fixed, so rows on different panels line up: caption from 4, edit from 110 to
    // 180, button from 182 to 204, description from 210. With Topo 26 the edit and button stand at
    // 26, the caption and description at 29.
    LegendaDaLinha(Dono, Painel, NomeLegenda, Texto, Topo, Campo);
    SetControlProps(Campo, {.Left = 110, .Top = Topo, .Width = 70});
    SetControlProps(Botao, {.Left = 182, .Top = Topo, .Width = 22, .Height = 21});
    SetControlProps(Descricao, {.Left = 210, .Top = Topo + 3, .Width = 380});
}

// A text of the order row.
TDBText* TextoDoPedido(TComponent* Dono, TWinControl* Painel, const char* Nome, const char* Campo) {
    // Only the field name is set here. The text has no place or width until the caller gives it
    // one, either directly or through LinhaDoCabecalho.
    auto* t = Cria<TDBText>(Dono, Painel, Nome);
    t->SetDataField(Campo);
    return t;
}

}  // namespace

// The header: each field with its caption on its left, its lookup button and the description the
// order row carries beside it.
void TMontagemDoDetalhe::CriaCabecalho() {
    // The container of all header rows. Each row is a panel of its own aligned to the top, so that
    // a hidden row leaves no gap and the rows under it move up.
    u_.Panel_Abaixo_DbEdits = CriaPainel(f_, f_, "Panel_Abaixo_DbEdits", 250);

    u_.Panel7 = CriaPainel(f_, u_.Panel_Abaixo_DbEdits, "Panel7", 30);
    u_.Label1 = Cria<TLabel>(f_, u_.Panel7, "Label1", "Pedido");
    SetControlProps(u_.Label1, {.Left = 4, .Top = 8});
    u_.DBText_NumeroPedido = Cria<TDBText>(f_, u_.Panel7, "DBText_NumeroPedido");
    u_.DBText_NumeroPedido->SetDataField("NUMERO_PEDIDO");
    SetControlProps(u_.DBText_NumeroPedido, {.Left = 110, .Top = 8, .Width = 80});
    u_.txtSituacaoPedido = Cria<TDBText>(f_, u_.Panel7, "txtSituacaoPedido");
    u_.txtSituacaoPedido->SetDataField("SITUACAO_PED");
    SetControlProps(u_.txtSituacaoPedido, {.Left = 200, .Top = 8, .Width = 150});

    // The rows are made in the order they stand on the form, from top to bottom.
    // CriaDevolucaoEntrega has to come after CriaCategoriaTabela, because it puts its rows on a
    // panel made there.
    CriaLinhaDoPedido();
    CriaAgenteCliente();
    CriaCategoriaTabela();
    CriaDevolucaoEntrega();
}

// The row of the order's region, company, issue and creation dates.
void TMontagemDoDetalhe::CriaLinhaDoPedido() {
    // Easily mistaken for Panel_AgenteCliente, which CriaAgenteCliente makes. This one holds only
    // texts, for the region, the company and the dates; the other holds the agent and customer
    // edits.
    u_.Panel_Agente_Cliente = CriaPainel(f_, u_.Panel_Abaixo_DbEdits, "Panel_Agente_Cliente", 30);
    // A top of 4 puts this caption at 7, level with the other captions and texts of the row, which
    // are placed at 7 directly.
    LegendaDaLinha(f_, u_.Panel_Agente_Cliente, "lblRegiaoVenda", "Região Venda", 4);
    u_.DBText_RegiaoVenda = TextoDoPedido(f_, u_.Panel_Agente_Cliente, "DBText_RegiaoVenda", "REGIAO_VENDA");
    SetControlProps(u_.DBText_RegiaoVenda, {.Left = 110, .Top = 7, .Width = 150});
    // The captions of this row are kept in no member, only under their names. Positions are
    // counted by hand: the company's text runs from 330 to 590 and the next caption starts at 600,
    // so widening one text means moving those to its right.
    NewControl<TLabel>(f_, u_.Panel_Agente_Cliente, "lblEmpresa",
                       {.Caption = "Empresa", .Left = 270, .Top = 7});
    u_.DBText_Empresa = TextoDoPedido(f_, u_.Panel_Agente_Cliente, "DBText_Empresa", "RAZAO_SOCIAL");
    SetControlProps(u_.DBText_Empresa, {.Left = 330, .Top = 7, .Width = 260});
    NewControl<TLabel>(f_, u_.Panel_Agente_Cliente, "lblDataEmissao",
                       {.Caption = "Data Emissão", .Left = 600, .Top = 7});
    u_.DBText_DataEmissao = TextoDoPedido(f_, u_.Panel_Agente_Cliente, "DBText_DataEmissao", "DATA_EMISSAO");
    SetControlProps(u_.DBText_DataEmissao, {.Left = 680, .Top = 7, .Width = 120});
    NewControl<TLabel>(f_, u_.Panel_Agente_Cliente, "lblCriacao",
                       {.Caption = "Criação", .Left = 810, .Top = 7});
    u_.DBText_Criacao = TextoDoPedido(f_, u_.Panel_Agente_Cliente, "DBText_Criacao", "CRIACAO");
    SetControlProps(u_.DBText_Criacao, {.Left = 860, .Top = 7, .Width = 130});
}

// The sales team, the agent and the customer, and the customer's commercial section.
void TMontagemDoDetalhe::CriaAgenteCliente() {
    u_.Panel_EquipeVenda = CriaPainel(f_, u_.Panel_Abaixo_DbEdits, "Panel_EquipeVenda", 24);
    u_.dbEquipeVenda = Cria<TDBEdit>(f_, u_.Panel_EquipeVenda, "dbEquipeVenda");
    u_.dbEquipeVenda->SetDataField("CODIGO_EQUIPE_VENDA");
    // The show step calls this same handler through SaiDaEquipeVenda, so it must also work when
    // the user has not been in the field.
    u_.dbEquipeVenda->OnExit = [f = f_](TObject* s) { f->cabecalho_->dbEquipeVendaExit(s); };
    u_.b_EquipeVenda = Cria<TSpeedButton>(f_, u_.Panel_EquipeVenda, "b_EquipeVenda");
    u_.DBText_EquipeVenda =
        TextoDoPedido(f_, u_.Panel_EquipeVenda, "DBText_EquipeVenda", "DESCRICAO_EQUIPE_VENDA");
    LinhaDoCabecalho(f_, u_.Panel_EquipeVenda, "lblEquipeVenda", "Equipe Venda", 1, u_.dbEquipeVenda,
                     u_.b_EquipeVenda, u_.DBText_EquipeVenda);

    // This panel is 50 high because it takes two rows, the agent at 2 and the customer at 26. The
    // team and section panels hold one row each and are 24 high.
    u_.Panel_AgenteCliente = CriaPainel(f_, u_.Panel_Abaixo_DbEdits, "Panel_AgenteCliente", 50);
    u_.DBEdit1 = Cria<TDBEdit>(f_, u_.Panel_AgenteCliente, "DBEdit1");
    u_.DBEdit1->SetDataField("CODIGO_ENTIDADE_REPRESENTANTE");
    u_.b_representante = Cria<TSpeedButton>(f_, u_.Panel_AgenteCliente, "b_representante");
    u_.DBText_NomeRepresentante =
        TextoDoPedido(f_, u_.Panel_AgenteCliente, "DBText_NomeRepresentante", "NOME_FANTASIA_REPRESENTANTE");
    LinhaDoCabecalho(f_, u_.Panel_AgenteCliente, "lblAgente", "Agente", 2, u_.DBEdit1, u_.b_representante,
                     u_.DBText_NomeRepresentante);
    u_.DBEdit4 = Cria<TDBEdit>(f_, u_.Panel_AgenteCliente, "DBEdit4");
    u_.DBEdit4->SetDataField("CODIGO_ENTIDADE_CLIENTE");
    u_.DBEdit4->OnExit = [f = f_](TObject* s) { f->cabecalho_->DBEdit4Exit(s); };
    u_.B_Cliente = Cria<TSpeedButton>(f_, u_.Panel_AgenteCliente, "B_Cliente");
    // The customer search is a part of its own, so the button goes to pesquisaCliente_, while
    // leaving the customer field goes to the header part.
    u_.B_Cliente->OnClick = [f = f_](TObject* s) { f->pesquisaCliente_->B_ClienteClick(s); };
    u_.DBText_NomeCliente = TextoDoPedido(f_, u_.Panel_AgenteCliente, "DBText_NomeCliente", "NOME_CLIENTE");
    LinhaDoCabecalho(f_, u_.Panel_AgenteCliente, "lblCliente", "Cliente", 26, u_.DBEdit4, u_.B_Cliente,
                     u_.DBText_NomeCliente);

    u_.Panel_Secao = CriaPainel(f_, u_.Panel_Abaixo_DbEdits, "Panel_Secao", 24);
    u_.DBEdit9 = Cria<TDBEdit>(f_, u_.Panel_Secao, "DBEdit9");
    u_.DBEdit9->SetDataField("ID_SECAO_COMERCIAL");
    u_.b_secao = Cria<TSpeedButton>(f_, u_.Panel_Secao, "b_secao");
    u_.DBText_Secao = TextoDoPedido(f_, u_.Panel_Secao, "DBText_Secao", "DESCRICAO_SECAO_COMERCIAL");
    LinhaDoCabecalho(f_, u_.Panel_Secao, "lblSecao", "Seção", 1, u_.DBEdit9, u_.b_secao, u_.DBText_Secao);
}

// The category, the price table, the payment condition and the collection type.
void TMontagemDoDetalhe::CriaCategoriaTabela() {
    // An outer panel of 170 for three inner ones: Panel4 with 100 and the two rows of 24 that
    // CriaDevolucaoEntrega adds, 148 in all.
    u_.Panel_Categoria_Tabela_Condi_Esp =
        CriaPainel(f_, u_.Panel_Abaixo_DbEdits, "Panel_Categoria_Tabela_Condi_Esp", 170);
    // Four rows at steps of 24, with tops at 2, 26, 50 and 74, fit into the height of 100. A fifth
    // row at 98 would need a taller panel, and with it a taller outer one.
    u_.Panel4 = CriaPainel(f_, u_.Panel_Categoria_Tabela_Condi_Esp, "Panel4", 100);
    u_.DBEdit3 = Cria<TDBEdit>(f_, u_.Panel4, "DBEdit3");
    u_.DBEdit3->SetDataField("SEQUENCIAL_CATEGORIA_PEDIDO");
    u_.DBEdit3->OnExit = [f = f_](TObject* s) { f->cabecalho_->DBEdit3Exit(s); };
    u_.B_Categoria = Cria<TSpeedButton>(f_, u_.Panel4, "B_Categoria");
    u_.DBText_Categoria = TextoDoPedido(f_, u_.Panel4, "DBText_Categoria", "DESCRICAO_CATEGORIA");
    LinhaDoCabecalho(f_, u_.Panel4, "lblCategoria", "Categoria", 2, u_.DBEdit3, u_.B_Categoria,
                     u_.DBText_Categoria);
    u_.DBEdit5 = Cria<TDBEdit>(f_, u_.Panel4, "DBEdit5");
    // The user works with the table's number here, not with its key. The item grid carries the key
    // separately, in the hidden column SEQUENCIAL_TABELA_PRECO.
    u_.DBEdit5->SetDataField("NUMERO_TABELA");
    u_.DBEdit5->OnExit = [f = f_](TObject* s) { f->cabecalho_->DBEdit5Exit(s); };
    u_.B_TabelaPreco = Cria<TSpeedButton>(f_, u_.Panel4, "B_TabelaPreco");
    u_.B_TabelaPreco->OnClick = [f = f_](TObject* s) { f->cabecalho_->B_TabelaPrecoClick(s); };
    u_.DBText_TabelaPreco = TextoDoPedido(f_, u_.Panel4, "DBText_TabelaPreco", "DESCRICAO_TABELA_PRECO");
    LinhaDoCabecalho(f_, u_.Panel4, "lblTabelaPreco", "Tabela Preço", 26, u_.DBEdit5, u_.B_TabelaPreco,
                     u_.DBText_TabelaPreco);
    u_.DBEdit6 = Cria<TDBEdit>(f_, u_.Panel4, "DBEdit6");
    u_.DBEdit6->SetDataField("CODIGO_CONDICAO_PAGAMENTO");
    u_.DBEdit6->OnExit = [f = f_](TObject* s) { f->cabecalho_->DBEdit6Exit(s); };
    u_.B_CondicaoPagamento = Cria<TSpeedButton>(f_, u_.Panel4, "B_CondicaoPagamento");
    u_.DBText_CondicaoPagamento =
        TextoDoPedido(f_, u_.Panel4, "DBText_CondicaoPagamento", "DESCRICAO_CONDICAO_PAGAMENTO");
    LinhaDoCabecalho(f_, u_.Panel4, "lblCondicaoPagamento", "Condição Pagamento", 50, u_.DBEdit6,
                     u_.B_CondicaoPagamento, u_.DBText_CondicaoPagamento);
    u_.DBEdit11 = Cria<TDBEdit>(f_, u_.Panel4, "DBEdit11");
    u_.DBEdit11->SetDataField("ID_ESPECIE_COBRANCA");
    u_.B_EspeciePagamento = Cria<TSpeedButton>(f_, u_.Panel4, "B_EspeciePagamento");
    u_.DBText_EspecieCobranca =
        TextoDoPedido(f_, u_.Panel4, "DBText_EspecieCobranca", "DESCRICAO_ESPECIE_COBRANCA");
    LinhaDoCabecalho(f_, u_.Panel4, "lblEspecieCobranca", "Espécie Cobrança", 74, u_.DBEdit11,
                     u_.B_EspeciePagamento, u_.DBText_EspecieCobranca);
}

// The returned invoice's key and the delivery date.
void TMontagemDoDetalhe::CriaDevolucaoEntrega() {
    // The return row has a panel to itself, so that it can be shown or hidden as a whole.
    // ControlesItens also hands this panel to the item part.
    u_.pnlNotaDevolucao = CriaPainel(f_, u_.Panel_Categoria_Tabela_Condi_Esp, "pnlNotaDevolucao", 24);
    u_.DBNotaDevolucao = Cria<TDBEdit>(f_, u_.pnlNotaDevolucao, "DBNotaDevolucao");
    u_.DBNotaDevolucao->SetDataField("NOTA_DEVOLUCAO");
    u_.b_nota_dev = Cria<TSpeedButton>(f_, u_.pnlNotaDevolucao, "b_nota_dev");
    u_.DBtDev = TextoDoPedido(f_, u_.pnlNotaDevolucao, "DBtDev", "DESC_ENTRADA_DEV");
    LinhaDoCabecalho(f_, u_.pnlNotaDevolucao, "lblNotaDevolucao", "Chave Nota Devolução", 1,
                     u_.DBNotaDevolucao, u_.b_nota_dev, u_.DBtDev);
    u_.pnlDataEntrega = CriaPainel(f_, u_.Panel_Categoria_Tabela_Condi_Esp, "pnlDataEntrega", 24);
    // The checkbox stands where other rows have a caption, and the date edit starts at 110 like
    // the other edits. Its click and the date's exit both go to the delivery part; the closing
    // part is given the panel and the checkbox too.
    u_.CheckBox1 = Cria<TCheckBox>(f_, u_.pnlDataEntrega, "CheckBox1", "Data Entrega");
    SetControlProps(u_.CheckBox1, {.Left = 4, .Top = 3, .Width = 100});
    u_.CheckBox1->OnClick = [f = f_](TObject* s) { f->entrega_->CheckBox1Click(s); };
    u_.AdrockDBDateTimeEdit1 = Cria<TcxDBDateEdit>(f_, u_.pnlDataEntrega, "AdrockDBDateTimeEdit1");
    u_.AdrockDBDateTimeEdit1->SetDataField("DATA_ENTREGA");
    SetControlProps(u_.AdrockDBDateTimeEdit1, {.Left = 110, .Top = 1, .Width = 100});
    u_.AdrockDBDateTimeEdit1->OnExit = [f = f_](TObject* s) { f->entrega_->AdrockDBDateTimeEdit1Exit(s); };
}

namespace {

// A caption and its edit, side by side (the delivery tab).
void CampoDaEntrega(TComponent* Dono, TWinControl* Painel, const char* NomeLegenda, const char* Legenda,
                    int Esquerda, TWinControl* Edit, int Largura) {
    // The edit always starts 110 to the right of its caption, so two pairs fit in a row: a caption
    // at 4 with a width of 120 ends at 234, and the next caption at 250 has its edit at 360.
    auto* l = NewControl<TLabel>(Dono, Painel, NomeLegenda, {.Caption = Legenda, .Left = Esquerda, .Top = 4});
    l->SetFocusControl(Edit);
    SetControlProps(Edit, {.Left = Esquerda + 110, .Top = 1, .Width = Largura});
}

// A caption, its edit, lookup button and description in a row (the export and remittance tabs).
void PesquisaDaPagina(TComponent* Dono, TWinControl* Pagina, const char* NomeLegenda, const char* Legenda,
                      TWinControl* Edit, TControl* Botao, TControl* Descricao) {
    // The row's place is fixed near the top of the page, so a page can hold only one such row; a
    // second call on the same page would lay its controls over the first.
    auto* l = NewControl<TLabel>(Dono, Pagina, NomeLegenda, {.Caption = Legenda, .Left = 4, .Top = 11});
    l->SetFocusControl(Edit);
    SetControlProps(Edit, {.Left = 130, .Top = 8, .Width = 70});
    SetControlProps(Botao, {.Left = 202, .Top = 8, .Width = 22, .Height = 21});
    SetControlProps(Descricao, {.Left = 230, .Top = 11, .Width = 400});
}

}  // namespace

void TMontagemDoDetalhe::CriaPaginas() {
    // The pages take whatever room the aligned panels around them leave, so they need no size of
    // their own.
    u_.PageControl1 = NewControl<TPageControl>(f_, f_, "PageControl1", {.Align = alClient});
    u_.PageControl1->OnChange = [f = f_](TObject* s) { f->PageControl1Change(s); };
    // A sheet is made without a parent, because SetPageControl is what attaches it to the pages.
    auto pagina = [this](const char* nome, const char* legenda) {
        auto* t = Cria<TTabSheet>(f_, nullptr, nome, legenda);
        t->SetPageControl(u_.PageControl1);
        return t;
    };
    // The tabs appear in the order they are made here. All sheets exist before any of them is
    // filled, so the methods below can rely on the tab they work on.
    u_.Tab_Produto = pagina("Tab_Produto", "&Produtos");
    u_.TabSheet1 = pagina("TabSheet1", "&Descontos");
    u_.Tab_LocalEntrega = pagina("Tab_LocalEntrega", "&Entrega");
    u_.TabFretes = pagina("TabFretes", "&Fretes");
    u_.Tab_Exp = pagina("Tab_Exp", "E&xportação");
    u_.tabRemessaContaOrdem = pagina("tabRemessaContaOrdem", "Remessa por Conta e Ordem");
    u_.tabDistribuicaoRede = pagina("tabDistribuicaoRede", "Distribuição Rede");
    u_.tabComissao = pagina("tabComissao", "Comissão");
    CriaPaginaProdutos();
    // The menu names the item buttons and is attached to the item grid, so it can only follow the
    // products tab that makes them.
    CriaMenuItens();
    CriaPaginaDescontos();
    CriaPaginaEntrega();
    CriaPaginaFretes();
    CriaPaginaExportacao();
    CriaPaginaRemessa();
    CriaPaginaDistribuicao();
    CriaPaginaComissao();
    // Set once all the pages are filled, so that the form starts on the items whatever was made
    // last.
    u_.PageControl1->SetActivePage(u_.Tab_Produto);
}

// The products tab: the mix panel, the item buttons and the item grid (their events: the detail's
// CriaItens).
void TMontagemDoDetalhe::CriaPaginaProdutos() {
    // This panel holds two separate things, the mix group and the distribution checkbox.
    // AtualizaBotaoFechar hides only the group, so the checkbox remains for an order without a
    // mix.
    u_.Panel_Previsao_Embarque = CriaPainel(f_, u_.Tab_Produto, "Panel_Previsao_Embarque", 50);
    u_.gbQtdeNegociadaMixProduto =
        Cria<TGroupBox>(f_, u_.Panel_Previsao_Embarque, "gbQtdeNegociadaMixProduto",
                        "Quantidade Negociada Por Pedido (Mix de Produtos)");
    // The edit gets its exit event in LigaItens, once the item part exists. AtualizaBotaoFechar
    // makes it read-only and grey when the order is closed.
    u_.edtQuantidadePrevista = Cria<TDBEdit>(f_, u_.gbQtdeNegociadaMixProduto, "edtQuantidadePrevista");
    u_.edtQuantidadePrevista->SetDataField("QUANTIDADE_PREVISTA");
    NewControl<TLabel>(f_, u_.gbQtdeNegociadaMixProduto, "lblQuantidadePrevista",
                       {.Caption = "Quantidade Prevista", .Left = 8, .Top = 18});
    SetControlProps(u_.edtQuantidadePrevista, {.Left = 120, .Top = 15, .Width = 80});
    NewControl<TLabel>(f_, u_.gbQtdeNegociadaMixProduto, "lblRestante",
                       {.Caption = "Restante", .Left = 210, .Top = 18});
    u_.DBText9 = Cria<TDBText>(f_, u_.gbQtdeNegociadaMixProduto, "DBText9");
    u_.DBText9->SetDataField("RESTANTE_MIX_PRODUTO");
    SetControlProps(u_.DBText9, {.Left = 262, .Top = 18, .Width = 70});
    u_.btnCalcular = Cria<TButton>(f_, u_.gbQtdeNegociadaMixProduto, "btnCalcular", "&Calcular");
    u_.btnCalcular->SetHint("Calcula Preço Mínimo para os itens do pedido");
    // A hint set on a control appears only when hints are also switched on for it.
    u_.btnCalcular->SetShowHint(true);
    u_.btnCalcular->OnClick = [f = f_](TObject* s) { f->mix_->btnCalcularClick(s); };
    u_.ckbDistribuicaoRede =
        Cria<TCheckBox>(f_, u_.Panel_Previsao_Embarque, "ckbDistribuicaoRede", "Distribuição Rede");
    u_.ckbDistribuicaoRede->OnClick = [f = f_](TObject* s) { f->distribuicao_->ckbDistribuicaoRedeClick(s); };
    u_.Panel2 =
        NewControl<TPanel>(f_, u_.Tab_Produto, "Panel2", {.Caption = "", .Width = 40, .Align = alRight});
    // The add, alter and delete buttons get no click handler here; LigaItens sets them after the
    // item part is made. The two cut buttons can be wired at once, because their handlers find
    // cortes_ through the form at the time of the click.
    u_.B_Adiciona = CriaBotao(f_, u_.Panel2, "B_Adiciona", "", "Adicionar Item");
    u_.B_Altera = CriaBotao(f_, u_.Panel2, "B_Altera", "", "Alterar Item");
    u_.B_Exclui = CriaBotao(f_, u_.Panel2, "B_Exclui", "", "Excluir Item");
    u_.btnListaCortesProdutos =
        CriaBotao(f_, u_.Panel2, "btnListaCortesProdutos", "", "Lista de Cortes de Produtos");
    u_.btnListaCortesProdutos->OnClick = [f = f_](TObject* s) { f->cortes_->btnListaCortesProdutosClick(s); };
    u_.btnCortarProdutoPedido =
        CriaBotao(f_, u_.Panel2, "btnCortarProdutoPedido", "", "Cortar Produto do Pedido");
    u_.btnCortarProdutoPedido->OnClick = [f = f_](TObject* s) { f->cortes_->btnCortarProdutoPedidoClick(s); };
    u_.btnLiberarPrecoVenda = CriaBotao(f_, u_.Panel2, "btnLiberarPrecoVenda", "", "Liberar Preço de Venda");
    u_.gbAdicionaItensBO = NewControl<TPanel>(f_, u_.Panel2, "gbAdicionaItensBO", {.Caption = ""});
    u_.b_Composicao = CriaBotao(f_, u_.gbAdicionaItensBO, "b_Composicao", "", "Incluir Produto Composição");
    u_.B_AdicionaItens =
        CriaBotao(f_, u_.gbAdicionaItensBO, "B_AdicionaItens", "", "Incluir Produto do Boletim");
    // The note on prices below the minimum starts hidden. Both the grid part and the mix part are
    // given this panel.
    u_.pnlMensagemGrid =
        NewControl<TPanel>(f_, u_.Tab_Produto, "pnlMensagemGrid",
                           {.Caption = "* Preço unitário venda menor que o preço mínimo permitido",
                            .Height = 18,
                            .Align = alBottom,
                            .Visible = false});
    CriaGradeItens();
    u_.cxHintStyleController1 = NewNamed<TcxHintStyleController>(f_, "cxHintStyleController1");
}

// The item grid's popup menu, each entry standing for its button.
void TMontagemDoDetalhe::CriaMenuItens() {
    u_.PopupMenu5 = NewNamed<TPopupMenu>(f_, "PopupMenu5");
    u_.Adiciona2 = CriaItemMenu(f_, u_.PopupMenu5, "Adiciona2", "&Adiciona", 0);
    u_.Modifica2 = CriaItemMenu(f_, u_.PopupMenu5, "Modifica2", "&Modifica", 0);
    u_.Exclui2 = CriaItemMenu(f_, u_.PopupMenu5, "Exclui2", "&Exclui", 0);
    // A caption of a single dash makes the entry a separator line.
    u_.N2 = CriaItemMenu(f_, u_.PopupMenu5, "N2", "-", 0);
    u_.ListadeCortesdeProdutos1 =
        CriaItemMenu(f_, u_.PopupMenu5, "ListadeCortesdeProdutos1", "Lista de Cortes de Produtos", 0);
    u_.CortarProduto1 = CriaItemMenu(f_, u_.PopupMenu5, "CortarProduto1", "Cortar Produto", 0);
    u_.N3 = CriaItemMenu(f_, u_.PopupMenu5, "N3", "-", 0);
    u_.IncluirProdutodoBoletimOcorrncia1 = CriaItemMenu(
        f_, u_.PopupMenu5, "IncluirProdutodoBoletimOcorrncia1", "Incluir Produto do Boletim Ocorrência", 0);
    u_.IncluirProdutoComposio1 =
        CriaItemMenu(f_, u_.PopupMenu5, "IncluirProdutoComposio1", "Incluir Produto Composição", 0);
    // Each entry stands for its button beside the grid: nothing while the button is disabled.
    u_.Adiciona2->SetActionControl(u_.B_Adiciona);
    // Altering and deleting work like adding: the entry has no handler of its own here and is tied
    // only to its button.
    u_.Modifica2->SetActionControl(u_.B_Altera);
    u_.Exclui2->SetActionControl(u_.B_Exclui);
    // The two cut entries have a handler of their own besides the button they are tied to. It is
    // the one their button uses, so both ways end in the same method of cortes_.
    u_.ListadeCortesdeProdutos1->OnClick = [f = f_](TObject* s) {
        f->cortes_->btnListaCortesProdutosClick(s);
    };
    u_.ListadeCortesdeProdutos1->SetActionControl(u_.btnListaCortesProdutos);
    u_.CortarProduto1->OnClick = [f = f_](TObject* s) { f->cortes_->btnCortarProdutoPedidoClick(s); };
    u_.CortarProduto1->SetActionControl(u_.btnCortarProdutoPedido);
    // The click handler of this entry is set in LigaItens, together with that of its button,
    // because both need the re-invoicing part.
    u_.IncluirProdutodoBoletimOcorrncia1->SetActionControl(u_.B_AdicionaItens);
    u_.cxGridItens->SetPopupMenu(u_.PopupMenu5);
}

// The discounts tab.
void TMontagemDoDetalhe::CriaPaginaDescontos() {
    // LigaDescontos passes these controls on to the discount part, so it can run only after this
    // tab has been made.
    u_.Label14 = Cria<TLabel>(f_, u_.TabSheet1, "Label14", "Desconto Promocional");
    u_.DBEdit2 = Cria<TDBEdit>(f_, u_.TabSheet1, "DBEdit2");
    u_.DBEdit2->SetDataField("DESCONTO_PROMOCIONAL");
    u_.Label19 = Cria<TLabel>(f_, u_.TabSheet1, "Label19", "%");
    u_.Label15 = Cria<TLabel>(f_, u_.TabSheet1, "Label15", "Desconto Especial");
    u_.DBEdit7 = Cria<TDBEdit>(f_, u_.TabSheet1, "DBEdit7");
    u_.DBEdit7->SetDataField("DESCONTO_ESPECIAL");
    u_.Label21 = Cria<TLabel>(f_, u_.TabSheet1, "Label21", "%");
    u_.Label16 = Cria<TLabel>(f_, u_.TabSheet1, "Label16", "Desconto Financeiro");
    u_.DBEdit8 = Cria<TDBEdit>(f_, u_.TabSheet1, "DBEdit8");
    // The financial discount is stored under a name unlike its caption, DESCONTO_DUPLICATA; the
    // other two fields match theirs.
    u_.DBEdit8->SetDataField("DESCONTO_DUPLICATA");
    u_.Label22 = Cria<TLabel>(f_, u_.TabSheet1, "Label22", "%");
    u_.Label34 = Cria<TLabel>(f_, u_.TabSheet1, "Label34", "* Desconto referênte ao Suframa");
    // The Suframa note starts hidden. It is handed to the discount part with the other controls of
    // the tab.
    u_.Label34->SetVisible(false);
}

// The delivery tab: loading order, the customer's order and branch, the reserved invoice, the
// delivery place and the redelivery history.
void TMontagemDoDetalhe::CriaPaginaEntrega() {
    u_.pnlOrdem = CriaPainel(f_, u_.Tab_LocalEntrega, "pnlOrdem", 24);
    u_.DBEdit_OrdemCarregamento = Cria<TDBEdit>(f_, u_.pnlOrdem, "DBEdit_OrdemCarregamento");
    u_.DBEdit_OrdemCarregamento->SetDataField("ORDEM_CARREGAMENTO");
    CampoDaEntrega(f_, u_.pnlOrdem, "lblOrdemCarregamento", "Ordem Carregamento", 4,
                   u_.DBEdit_OrdemCarregamento, 60);
    u_.panelPedidoCliente = CriaPainel(f_, u_.Tab_LocalEntrega, "panelPedidoCliente", 24);
    u_.DBEdit12 = Cria<TDBEdit>(f_, u_.panelPedidoCliente, "DBEdit12");
    u_.DBEdit12->SetDataField("PEDIDO_CLIENTE");
    // The limit of 15 characters is also written in the hint below, so the two have to be changed
    // together.
    u_.DBEdit12->SetMaxLength(15);
    u_.DBEdit12->SetHint("Tamanho máximo de 15 posições - TecnoSpeed");
    u_.DBEdit12->SetShowHint(true);
    CampoDaEntrega(f_, u_.panelPedidoCliente, "lblPedidoCliente", "Pedido Cliente", 4, u_.DBEdit12, 120);
    u_.DBEdit_FilialCliente = Cria<TDBEdit>(f_, u_.panelPedidoCliente, "DBEdit_FilialCliente");
    // The customer's branch is kept in OBS_CONT, a field whose name does not tell what the caption
    // says.
    u_.DBEdit_FilialCliente->SetDataField("OBS_CONT");
    CampoDaEntrega(f_, u_.panelPedidoCliente, "lblFilialCliente", "Filial Cliente", 250,
                   u_.DBEdit_FilialCliente, 200);
    u_.pnlNumeroReservado = CriaPainel(f_, u_.Tab_LocalEntrega, "pnlNumeroReservado", 24);
    u_.DBEdit_NumeroReservado = Cria<TDBEdit>(f_, u_.pnlNumeroReservado, "DBEdit_NumeroReservado");
    u_.DBEdit_NumeroReservado->SetDataField("NUMERO_RESERVADO_NOTA");
    CampoDaEntrega(f_, u_.pnlNumeroReservado, "lblNumeroReservado", "Número Nota  Fiscal", 4,
                   u_.DBEdit_NumeroReservado, 100);
    u_.DBEdit_SerieReservado = Cria<TDBEdit>(f_, u_.pnlNumeroReservado, "DBEdit_SerieReservado");
    u_.DBEdit_SerieReservado->SetDataField("SERIE_RESERVADO_NOTA");
    CampoDaEntrega(f_, u_.pnlNumeroReservado, "lblSerieReservado", "Série", 250, u_.DBEdit_SerieReservado,
                   40);
    // The nested pages fill what the three rows above leave of the tab. Their sheets are attached
    // through SetPageControl, just as the main pages are.
    u_.PgC_LocalEntrega =
        NewControl<TPageControl>(f_, u_.Tab_LocalEntrega, "PgC_LocalEntrega", {.Align = alClient});
    u_.TbS_Local = Cria<TTabSheet>(f_, nullptr, "TbS_Local", "Local");
    u_.TbS_Local->SetPageControl(u_.PgC_LocalEntrega);
    u_.TbS_HistoricoReentrega = Cria<TTabSheet>(f_, nullptr, "TbS_HistoricoReentrega", "Histórico Reentrega");
    u_.TbS_HistoricoReentrega->SetPageControl(u_.PgC_LocalEntrega);
    u_.check_enderecoprincipal =
        Cria<TCheckBox>(f_, u_.TbS_Local, "check_enderecoprincipal", "Endereço Principal");
    u_.check_enderecoprincipal->OnClick = [f = f_](TObject* s) {
        f->entrega_->check_enderecoprincipalClick(s);
    };
    u_.check_outro = Cria<TCheckBox>(f_, u_.TbS_Local, "check_outro", "Outro");
    u_.check_outro->OnClick = [f = f_](TObject* s) { f->entrega_->check_outroClick(s); };
    u_.DBLookupComboBox2 = Cria<TDBLookupComboBox>(f_, u_.TbS_Local, "DBLookupComboBox2");
    u_.DBLookupComboBox2->SetDataField("SEQUENCIAL_LOCAL_ENTREGA");
    u_.DBLookupComboBox2->SetListSource(u_.DS_LocalEntrega);
    // The order keeps the key of the delivery place, while the list shows its address. KeyField
    // has to match the key column of the list's own dataset, DS_LocalEntrega.
    u_.DBLookupComboBox2->KeyField = "SEQUENCIAL_LOCAL_ENTREGA";
    u_.DBLookupComboBox2->ListField = "ENDERECO_LOCAL_ENTREGA";
    u_.B_Local_Entrega = Cria<TSpeedButton>(f_, u_.TbS_Local, "B_Local_Entrega");
    // the customer's main address beside the chosen delivery place's
    SetControlProps(u_.check_enderecoprincipal, {.Left = 4, .Top = 4, .Width = 130});
    SetControlProps(u_.check_outro, {.Left = 400, .Top = 4, .Width = 60});
    SetControlProps(u_.DBLookupComboBox2, {.Left = 400, .Top = 24, .Width = 360});
    SetControlProps(u_.B_Local_Entrega, {.Left = 764, .Top = 24, .Width = 22, .Height = 21});
    // Each pair is a control's name and the field it shows. The texts are read from the delivery
    // place's dataset, not from the order row, although they show the customer's main address.
    const std::pair<const char*, const char*> principal[] = {{"dbtEnderecoCliente", "ENDERECO_CLIENTE"},
                                                             {"dbtBairroCliente", "BAIRRO_CLIENTE"},
                                                             {"dbtCidadeCliente", "CIDADE_CLIENTE"},
                                                             {"dbtCepCliente", "CEP_CLIENTE"},
                                                             {"dbtUfCliente", "UF_CLIENTE"}};
    // The five texts stand at 28, 46, 64, 82 and 100 in the left column, which ends at 384. The
    // chosen place's column starts at 400.
    int topo = 28;
    for (const auto& [nome, endereco] : principal) {
        SetControlProps(CriaDB<TDBText>(f_, u_.TbS_Local, nome, u_.DS_LocalEntrega, endereco),
                        {.Left = 4, .Top = topo, .Width = 380});
        topo += 18;
    }
    // The second column starts lower, at 50, to leave room for the lookup box at 24. Its four
    // labels stand at 50, 68, 86 and 104.
    topo = 50;
    // Each pair holds the address of the form's member, so that the loop can store the label it
    // makes there. The labels start empty: unlike the texts on the left they are bound to no
    // field, so their captions have to be set by code.
    for (const auto& [rotulo, nome] :
         {std::pair<TLabel**, const char*>{&u_.lb_bairro_local_entrega, "lb_bairro_local_entrega"},
          {&u_.lb_cidade_local_entrega, "lb_cidade_local_entrega"},
          {&u_.lb_cep_local_entrega, "lb_cep_local_entrega"},
          {&u_.lb_uf_local_entrega, "lb_uf_local_entrega"}}) {
        *rotulo = Cria<TLabel>(f_, u_.TbS_Local, nome, "");
        SetControlProps(*rotulo, {.Left = 400, .Top = topo, .Width = 380});
        topo += 18;
    }
    // CriaGrade fills the grid and level members through its reference arguments and returns the
    // view, so this one call sets all three members.
    u_.cxGridReentregaDBTV = CriaGrade(f_, u_.TbS_HistoricoReentrega, "cxGridReentrega", u_.cxGridReentrega,
                                       u_.cxGridReentregaLevel, u_.DS_HistoricoReentrega,
                                       {{"Romaneio", "ROMANEIO"},
                                        {"Boletim Ocorrência", "ID_BOLETIM_OCORRENCIA_DEV"},
                                        {"Motivo", "MOTIVO_OCORRENCIA"},
                                        {"Observação", "OBSERVACAO"},
                                        {"Usuário", "USUARIO"},
                                        {"Data", "DATA"}});
}

// The freight tab.
void TMontagemDoDetalhe::CriaPaginaFretes() {
    u_.lblValorFrete = Cria<TLabel>(f_, u_.TabFretes, "lblValorFrete", "Valor Frete");
    u_.edtValorFrete = Cria<TDBEdit>(f_, u_.TabFretes, "edtValorFrete");
    u_.edtValorFrete->SetDataField("VALOR_FRETE");
    SetControlProps(u_.lblValorFrete, {.Left = 4, .Top = 56});
    SetControlProps(u_.edtValorFrete, {.Left = 130, .Top = 53, .Width = 100});
    u_.lblValorFrete->SetFocusControl(u_.edtValorFrete);
    u_.dblkModalidadeFrete = Cria<TDBLookupComboBox>(f_, u_.TabFretes, "dblkModalidadeFrete");
    u_.dblkModalidadeFrete->SetDataField("CODIGO_MODALIDADE_FRETE");
    // The list of modes comes from DS_ModalidadePadrao, and the chosen mode's code goes into the
    // order's own field of the same name.
    u_.dblkModalidadeFrete->SetListSource(u_.DS_ModalidadePadrao);
    u_.dblkModalidadeFrete->KeyField = "CODIGO_MODALIDADE_FRETE";
    u_.dblkModalidadeFrete->ListField = "DESCRICAO";
    // Choosing from the list is not the only way here: FormShow and MostraFechamento call the same
    // handler themselves, to bring the tab in line with the order's mode without the user opening
    // the list.
    u_.dblkModalidadeFrete->OnCloseUp = [f = f_](TObject* s) { f->entrega_->dblkModalidadeFreteCloseUp(s); };
    u_.chkCobrarFrete = Cria<TcxDBCheckBox>(f_, u_.TabFretes, "chkCobrarFrete");
    u_.chkCobrarFrete->SetCaption("Cobrar Frete do Cliente");
    u_.chkCobrarFrete->SetDataField("COBRAR_FRETE_VENDA");
    // The field holds a number, so the box has to be told which values stand for checked and
    // unchecked.
    u_.chkCobrarFrete->ValueChecked = 1;
    u_.chkCobrarFrete->ValueUnchecked = 0;
}

// The export tab.
void TMontagemDoDetalhe::CriaPaginaExportacao() {
    u_.DBEdit14 = Cria<TDBEdit>(f_, u_.Tab_Exp, "DBEdit14");
    // The edit holds the port's key, and the description beside it is a separate field of the
    // order row.
    u_.DBEdit14->SetDataField("SEQUENCIAL_PORTO");
    u_.b_porto = Cria<TSpeedButton>(f_, u_.Tab_Exp, "b_porto");
    u_.DBText_Porto = Cria<TDBText>(f_, u_.Tab_Exp, "DBText_Porto");
    u_.DBText_Porto->SetDataField("DESCRICAO_PORTO");
    PesquisaDaPagina(f_, u_.Tab_Exp, "lblPorto", "Porto Origem", u_.DBEdit14, u_.b_porto, u_.DBText_Porto);
}

// The remittance-on-behalf tab.
void TMontagemDoDetalhe::CriaPaginaRemessa() {
    u_.DBEdit15 = Cria<TDBEdit>(f_, u_.tabRemessaContaOrdem, "DBEdit15");
    u_.DBEdit15->SetDataField("CODIGO_CLIENTE_REMESSA");
    u_.SpeedButton4 = Cria<TSpeedButton>(f_, u_.tabRemessaContaOrdem, "SpeedButton4");
    u_.DBText_ClienteRemessa = Cria<TDBText>(f_, u_.tabRemessaContaOrdem, "DBText_ClienteRemessa");
    u_.DBText_ClienteRemessa->SetDataField("RAZAO_CLIENTE_REMESSA");
    PesquisaDaPagina(f_, u_.tabRemessaContaOrdem, "lblClienteRemessa", "Cliente Nota Remessa", u_.DBEdit15,
                     u_.SpeedButton4, u_.DBText_ClienteRemessa);
    // The panel starts hidden and its two captions are fixed texts, so showing or hiding it is
    // what tells the customer's situation. Its top of 34 puts it just under the lookup row, which
    // is 8 from the top.
    u_.tabRemessaContaOrdemPanelSituacaoSEFAZ = NewControl<TPanel>(
        f_, u_.tabRemessaContaOrdem, "tabRemessaContaOrdemPanelSituacaoSEFAZ",
        {.Caption = "", .Left = 4, .Top = 34, .Width = 400, .Height = 20, .Visible = false});
    NewControl<TLabel>(f_, u_.tabRemessaContaOrdemPanelSituacaoSEFAZ, "lblSituacaoSefazRemessa",
                       {.Caption = "Situação SEFAZ", .Left = 4, .Top = 3});
    NewControl<TLabel>(f_, u_.tabRemessaContaOrdemPanelSituacaoSEFAZ, "lblNegativadoSefazRemessa",
                       {.Caption = "NEGATIVADO - INATIVO NA SEFAZ", .Left = 126, .Top = 3});
    u_.DBMemo6 = Cria<TDBMemo>(f_, u_.tabRemessaContaOrdem, "DBMemo6");
    u_.DBMemo6->SetDataField("OBSERVACAO_NOTA_REMESSA");
}

// The chain-store distribution tab: its grid of fixed columns and 50 store quantities.
void TMontagemDoDetalhe::CriaPaginaDistribuicao() {
    u_.btnDestinos =
        CriaBotao(f_, u_.tabDistribuicaoRede, "btnDestinos", "Destinos", "Adicionar Clientes Distribuição");
    u_.btnDestinos->OnClick = [f = f_](TObject* s) { f->distribuicao_->btnDestinosClick(s); };
    u_.cxGridDistribuicaoRede = Cria<TcxGrid>(f_, u_.tabDistribuicaoRede, "cxGridDistribuicaoRede");
    u_.cxGridDistribuicaoRede->SetAlign(alClient);
    // Made by hand instead of through CriaGrade, since this grid needs bands and lets the user
    // type quantities.
    u_.cxGridDistribuicaoRedeDBBTV = New<TcxGridDBBandedTableView>(f_);
    u_.cxGridDistribuicaoRedeDBBTV->SetName("cxGridDistribuicaoRedeDBBTV");
    u_.cxGridDistribuicaoRedeDBBTV->DataController().SetDataSource(u_.DS_ItemDistribuicaoRede);
    // The order of the two bands matters, because columns refer to them by index: 0 is the unnamed
    // band with the item's data, 1 the stores.
    u_.cxGridDistribuicaoRedeDBBTV->AddBand("").Width = 531;
    // The width has room for all 50 store columns of 100 each.
    u_.cxGridDistribuicaoRedeDBBTV->AddBand("Distribuição").Width = 5000;
    u_.cxGridDistribuicaoRedeDBBTV->OptionsView.HeaderHeight = 32;
    u_.cxGridDistribuicaoRedeDBBTV->OptionsView.GroupByBox = false;
    // The rows follow the order's items, and SqlModificaDistribuicaoRede only updates quantities,
    // so the user may change cells but neither add nor remove rows.
    u_.cxGridDistribuicaoRedeDBBTV->OptionsData.Inserting = false;
    u_.cxGridDistribuicaoRedeDBBTV->OptionsData.Deleting = false;
    u_.cxGridDistribuicaoRedeDBBTV->OptionsBehavior.GoToNextCellOnEnter = true;
    u_.cxGridDistribuicaoRedeDBBTV->OptionsBehavior.ImmediatePost = true;
    {
        // These field names must match the column aliases of SqlItemDistribuicaoRede, which
        // computes QUANTIDADE_ITEM, PESO_ITEM and TOTAL_DISTRIBUIDO.
        const std::pair<const char*, const char*> fixas[] = {
            {"Produto", "CODIGO_PRODUTO"},   {"Descrição", "DESCRICAO"},
            {"Qtde", "QUANTIDADE_ITEM"},     {"Peso", "PESO_ITEM"},
            {"Und.", "TIPO_UNIDADE_MEDIDA"}, {"Total   Distribuido", "TOTAL_DISTRIBUIDO"}};
        for (const auto& [legenda, campo] : fixas) {
            TcxGridDBBandedColumn* col = u_.cxGridDistribuicaoRedeDBBTV->CreateColumn();
            col->SetCaption(legenda);
            col->FieldName = campo;
            col->Position.BandIndex = 0;
            col->Options.Editing = false;
            // Of the fixed columns only the distributed total can take the focus, and even that
            // one can't be edited.
            col->Options.Focusing = String(campo) == "TOTAL_DISTRIBUIDO";
        }
        // The hidden column keeps the key of the distribution row, the one the update statement
        // uses in its WHERE.
        TcxGridDBBandedColumn* chave = u_.cxGridDistribuicaoRedeDBBTV->CreateColumn();
        chave->FieldName = "ID_PEDIDO_DISTRIBUICAO_REDE";
        chave->Position.BandIndex = 1;
        chave->Options.Editing = false;
        chave->SetVisible(false);
        // The numbers run from 1 as in the SQL, so column 7 shows QUANTIDADE_7 and belongs to the
        // store in CODIGO_CLIENTE_7.
        for (int n = 1; n <= 50; ++n) {
            TcxGridDBBandedColumn* col = u_.cxGridDistribuicaoRedeDBBTV->CreateColumn();
            const String campo = "QUANTIDADE_" + std::to_string(n);
            col->SetName("cxGridDistribuicaoRedeDBBTV" + campo);
            col->FieldName = campo;
            col->Position.BandIndex = 1;
            col->Width = 100;
            col->HeaderAlignmentHorz = taCenter;
            col->Properties.Editor = ekCurrency;
            col->Properties.DecimalPlaces = 3;
            col->Properties.ValidateOnEnter = false;
            // One method validates all the store columns, so each handler carries its own copy of
            // n: column 7 calls it with 7. The value, the error text and the refusal are
            // references, through which the method can correct or reject what was typed.
            col->Properties.OnValidate = [f = f_, n](TObject* s, Variant& valor, String& erro,
                                                     bool& recusado) {
                f->distribuicao_->cxGridDistribuicaoRedeDBBTVQUANTIDADEPropertiesValidate(n, s, valor, erro,
                                                                                          recusado);
            };
            // All the store columns start hidden, as an order may use only a few of them. The
            // distribution part holds the view and can show the ones it needs.
            col->SetVisible(false);
        }
    }
    u_.cxGridDistribuicaoRedeLevel = u_.cxGridDistribuicaoRede->AddLevel(u_.cxGridDistribuicaoRedeDBBTV);
    u_.cxGridDistribuicaoRedeLevel->SetName("cxGridDistribuicaoRedeLevel");
    // Leaving the grid as a whole is a separate event from the validation of a single cell.
    u_.cxGridDistribuicaoRede->OnExit = [f = f_](TObject* s) {
        f->distribuicao_->cxGridDistribuicaoRedeExit(s);
    };
}

// The commission tab.
void TMontagemDoDetalhe::CriaPaginaComissao() {
    // As with the redelivery history, the grid is read-only and its field names must exist in the
    // dataset behind DS_ItemComissao.
    u_.cxGridComissaoDBTV = CriaGrade(f_, u_.tabComissao, "cxGridComissao", u_.cxGridComissao,
                                      u_.cxGridComissaoLevel, u_.DS_ItemComissao,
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
void TMontagemDoDetalhe::CriaGradeItens() {
    // No columns are passed, because the ones below need more than a caption and a field: some are
    // hidden and some are kept in members of the form.
    u_.cxGridItensDBTV = CriaGrade(f_, u_.Tab_Produto, "cxGridItens", u_.cxGridItens, u_.cxGridItensLevel,
                                   u_.DSQ_Item_Pedido, {});
    // One row of the column table. Nome decides two things at once: it completes the component's
    // name, and a column without it is hidden.
    struct Coluna {
        const char* Nome;  // after cxGridItensDBTV; none for a hidden column
        const char* Legenda;
        const char* Campo;
        TcxGridDBColumn** Membro = nullptr;  // the form's member that keeps the column
    };
    // The component's name may differ from its field: QUANTIDADE shows QUANTIDADE_ITEM and PESO
    // shows PESO_ITEM. QUANTIDADE_ITEM_FATOR has two columns, the named UNIDADES_VENDIDAS and a
    // hidden one.
    const Coluna colunas[] = {
        {"CODIGO_PRODUTO", "Produto", "CODIGO_PRODUTO"},
        {"NOME", "Descrição", "NOME"},
        {"DATA_VALIDADE", "Validade", "DATA_VALIDADE"},
        {"UNIDADES_VENDIDAS", "Nº Itens", "QUANTIDADE_ITEM_FATOR", &u_.cxGridItensDBTVUNIDADES_VENDIDAS},
        {"QUANTIDADE", "Quantidade", "QUANTIDADE_ITEM"},
        {"PESO", "Peso", "PESO_ITEM"},
        {"TIPO_UNIDADE_MEDIDA", "Und", "TIPO_UNIDADE_MEDIDA"},
        {"VALOR_UNITARIO", "Unitário", "VALOR_UNITARIO"},
        {"PRECO_MINIMO", "Preço Mínimo", "PRECO_MINIMO", &u_.cxGridItensDBTVPRECO_MINIMO},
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
        {"NUMERO_TABELA", "Código", "NUMERO_TABELA", &u_.cxGridItensDBTVNUMERO_TABELA},
        {"DESCRICAO_TABELA", "Tabela de Preço", "DESCRICAO_TABELA", &u_.cxGridItensDBTVDESCRICAO_TABELA},
    };
    // The keys are the names from the table, not the fields, so the weight is found under PESO and
    // not under PESO_ITEM.
    std::map<String, TcxGridDBColumn*> criadas;  // the named columns, for the footer
    for (const Coluna& c : colunas) {
        TcxGridDBColumn* col = u_.cxGridItensDBTV->CreateColumn();
        if (c.Nome != nullptr) {
            col->SetName(String("cxGridItensDBTV") + c.Nome);
            criadas[c.Nome] = col;
        }
        // Fills the form's member for the columns that other parts work on, such as
        // UNIDADES_VENDIDAS, which ControlesGrade passes to the grid part.
        if (c.Membro != nullptr) *c.Membro = col;
        col->SetCaption(c.Legenda);
        col->FieldName = c.Campo;
        col->Options.Editing = false;
        col->SetVisible(c.Nome != nullptr);
    }
    // These two have a name, so the loop has just made them visible. They start hidden all the
    // same, and this must stay after the loop or it would be undone.
    u_.cxGridItensDBTVUNIDADES_VENDIDAS->SetVisible(false);
    u_.cxGridItensDBTVPRECO_MINIMO->SetVisible(false);
    // The item's key identifies a row in the grid. It comes from one of the hidden columns, so
    // that column has to stay in the table.
    u_.cxGridItensDBTV->DataController().KeyFieldNames = "SEQUENCIAL_ITEM_PEDIDO";
    u_.cxGridItensDBTV->OptionsData.Editing = false;
    u_.cxGridItensDBTV->OptionsData.Inserting = false;
    u_.cxGridItensDBTV->OptionsData.Deleting = false;
    u_.cxGridItensDBTV->OptionsView.GroupByBox = false;
    u_.cxGridItensDBTV->OptionsView.Footer = true;
    auto& dc = u_.cxGridItensDBTV->DataController();
    // The count of units is summed without decimals. Its column starts hidden, so the sum shows
    // only once the column does.
    dc.AddFooterSummary(u_.cxGridItensDBTVUNIDADES_VENDIDAS, skSum, ",##0");
    // The lookup by name throws if the column has been renamed or removed from the table above. A
    // weight of 1234.5 is shown with three decimals, the total value with two.
    dc.AddFooterSummary(criadas.at("PESO"), skSum, "###,##0.000");
    dc.AddFooterSummary(criadas.at("VALOR_TOTAL"), skSum, "###,##0.00");
    dc.AddFooterSummary(criadas.at("QUANTIDADE_ORIGINAL"), skSum, "###,##0.000");
    // The last two sums belong to no column and name their field instead. They have no footer cell
    // to appear under, but the data controller still holds them.
    dc.AddFooterSummary(nullptr, skSum, "###,##0", "QUANTIDADE_ITEM");
    dc.AddFooterSummary(nullptr, skSum, "###,##0", "QUANTIDADE_ITEM_FATOR");
}

// The four kinds of observations stand side by side in one panel at the bottom, each a group
// aligned to the left with a memo that fills it.
void TMontagemDoDetalhe::CriaObservacoes() {
    u_.pnObervacao =
        NewControl<TPanel>(f_, f_, "pnObervacao", {.Caption = "", .Height = 110, .Align = alBottom});
    u_.pnObervacao->SetWidth(1016);
    // The group and the memo come back through references to the form's members, so one call makes
    // both and stores them. The memo's parent is the new group, which is why the group is made
    // first.
    auto grupo = [this](const char* nome, const char* legenda, const char* memo, const char* campo,
                        TGroupBox*& g, TDBMemo*& m) {
        g = NewControl<TGroupBox>(f_, u_.pnObervacao, nome, {.Caption = legenda, .Align = alLeft});
        m = Cria<TDBMemo>(f_, g, memo);
        m->SetAlign(alClient);
        m->SetDataField(campo);
    };
    // The groups stand from left to right in the order of these calls.
    grupo("gbObservacaoPedido", " Observações do Pedido ", "DBMemo5", "OBSERVACAO_PEDIDO",
          u_.gbObservacaoPedido, u_.DBMemo5);
    grupo("gbObservacaoCorpoNota", " Observações do Corpo da Nota  ", "DBMemo2", "OBSERVACAO_CORPO_NOTA",
          u_.gbObservacaoCorpoNota, u_.DBMemo2);
    // The field names are easy to mix up: OBSERVACAO alone is the dispatch text, OBSERVACAO_NOTA
    // the invoicing text below, and OBSERVACAO_CORPO_NOTA above is what goes under the invoice
    // body's caption.
    grupo("gbObservacaoExpedicao", " Observações de Expedição ", "DBMemo1", "OBSERVACAO",
          u_.gbObservacaoExpedicao, u_.DBMemo1);
    grupo("gbObservacaoFaturamento", " Observações Faturamento", "DBMemo3", "OBSERVACAO_NOTA",
          u_.gbObservacaoFaturamento, u_.DBMemo3);
}

// ---- the header's texts and events -----------------------------------------------------------------
