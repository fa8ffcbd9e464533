// The price-release list and the release check.
#include "order_detail/liberacao/U_LiberacaoPreco.h"

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Colunas.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/Rotinas.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/liberacao/EditorLiberacaoPreco.h"
#include "order_detail/liberacao/PlanilhaLiberacao.h"
#include "order_detail/regras/Confirmacao.h"
#include "order_detail/regras/LiberacaoPreco.h"
#include "orders/comum/FormatosExibicao.h"
#include "rtl/DateUtils.h"
#include "rtl/SysUtils.h"
#include "ui/DBCtrls.h"
#include "ui/DBGrids.h"
#include "ui/Dialogs.h"
#include "ui/StdCtrls.h"

// Lists the price releases of one company and leaves adding, changing and deleting them to an
// editor component that works on the same MainTable. Q_Empresa's current row decides the company:
// its code goes into both the releases query and the sales-parameters query, so Q_Empresa has to
// be open before either is. An order item comes in through AlteraLiberacao or NovaLiberacao, which
// lend the item to the editor and the offer to this form while B_NovoClick runs. A post of
// MainTable first passes MainTableBeforePost, which confirms a lent offer, writes the columns the
// check completes and stops the post on a refusal.
TComponentRef<TF_LiberacaoPreco> F_LiberacaoPreco;

// Each call makes another list and points F_LiberacaoPreco at it; the caller gets the same object
// through its narrower interface.
TListaLiberacaoPreco* CriaListaLiberacaoPreco(TComponent* Owner) {
    F_LiberacaoPreco = New<TF_LiberacaoPreco>(Owner);
    return F_LiberacaoPreco.Get();
}

using dados::Real;

namespace {

// The company's releases with their table, customer, agent, product and payment condition: the
// FROM and WHERE both of the editor's queries take, and their order, the newest first.
const char* const SqlLiberacoesDaEmpresa =
    R"SQL(  FROM TORVA_VEN.LIBERACAO_PRECO L, TORVA_VEN.TABELA_PRECO T, TORVA_FIN.CLIENTE C,
       TORVA_FIN.REPRESENTANTE R, TORVA_VEN.ENTIDADE EC, TORVA_VEN.ENTIDADE ER, TORVA_VEN.PRODUTO P,
       TORVA_VEN.CONDICAO_PAGAMENTO CP
 WHERE T.SEQUENCIAL_TABELA_PRECO = L.SEQUENCIAL_TABELA_PRECO
   AND C.CODIGO_CLIENTE = L.CODIGO_CLIENTE
   AND R.CODIGO_REPRESENTANTE = L.CODIGO_REPRESENTANTE
   AND EC.ID_ENTIDADE = C.ID_ENTIDADE
   AND ER.ID_ENTIDADE = R.ID_ENTIDADE
   AND P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO
   AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO(+) = L.SEQUENCIAL_CONDICAO_PAGAMENTO
   AND L.CODIGO_EMPRESA = :CODIGO_EMPRESA
)SQL";
// The ID decides between releases with the same DATA_VENCIMENTO: of IDs 10 and 12 on one date, 12
// comes first. MainTableAfterInsert takes the first row as the latest release, so a change of this
// order also changes the defaults of a new one.
const char* const SqlMaisNovaPrimeiro = " ORDER BY L.DATA_VENCIMENTO DESC, L.ID_LIBERACAO_PRECO DESC";

// The releases the editor lists, with the places its filter and order fill in.
const String& SqlMainTable() {
    // The outer select lets a filter name aliases such as "Cliente", which Oracle does not accept
    // in the WHERE of the select that defines them. The column order has to stay that of
    // NomesLiberacoes. A release without a payment condition is still listed, as that is the one
    // outer join.
    static const String texto = R"SQL(SELECT * FROM (
SELECT /*PRG#295*/ L.CODIGO_CLIENTE, EC.CODIGO_ENTIDADE CODIGO_ENTIDADE_CLIENTE, EC.CPF_CNPJ CGC_CLIENTE,
       EC.FANTASIA "Cliente", EC.NOME RAZAO_SOCIAL_CLIENTE, L.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO,
       P.DESCRICAO "Produto", L.CODIGO_REPRESENTANTE, ER.CODIGO_ENTIDADE CODIGO_ENTIDADE_REPRESENTANTE,
       ER.NOME RAZAO_SOCIAL_REPRESENTANTE, ER.FANTASIA "Representante", L.DATA_VENCIMENTO "Data",
       L.PRECO_ANTERIOR "Preço Anterior", L.PRECO_LIBERADO "Preço Liberado", L.ID_LIBERACAO_PRECO,
       L.CODIGO_EMPRESA, L.SEQUENCIAL_TABELA_PRECO, L.ALTERA_COMISSAO, T.NUMERO_TABELA "Número Tabela",
       T.DESCRICAO "Tabela Preço", L.SEQUENCIAL_CONDICAO_PAGAMENTO, L.COMISSAO, CP.CODIGO_CONDICAO_PAGAMENTO,
       CP.DESCRICAO "Condição Pagamento", L.USUARIO "Usuário Liberação", L.PRECO_CUSTO_ANTERIOR,
       L.PRECO_CUSTO_LIBERADO, L.ALTERA_PRECO_CUSTO, NVL(L.VENDA_LIBERADA, 1) VENDA_LIBERADA,
       L.LIBERADO_PRECO_FORA_ALCADA, L.PESO_MINIMO_LIBERACAO,
       NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA, L.REDE, L.SEQUENCIAL_ITEM_PEDIDO
)SQL" + String(SqlLiberacoesDaEmpresa) +
                                SqlMaisNovaPrimeiro + R"SQL()
/* Clausula WHERE */
/* Clausula ORDER BY */)SQL";
    return texto;
}

// The latest release of the company on a table that is not cancelled (the defaults of METODO_C).
const String& SqlUltimaLiberacao() {
    // The text limits nothing to one row: the caller reads just the first. The extra condition is
    // appended after the shared WHERE and before the order, so the shared text must keep ending in
    // a condition.
    static const String texto = R"SQL(SELECT /*PRG#295*/ L.CODIGO_REPRESENTANTE, L.CODIGO_CLIENTE,
       L.SEQUENCIAL_TABELA_PRECO, L.SEQUENCIAL_CONDICAO_PAGAMENTO,
       ER.CODIGO_ENTIDADE CODIGO_ENTIDADE_REPRESENTANTE, ER.FANTASIA "Representante",
       EC.CODIGO_ENTIDADE CODIGO_ENTIDADE_CLIENTE, EC.FANTASIA "Cliente", T.NUMERO_TABELA "Número Tabela",
       T.DESCRICAO "Tabela Preço", CP.DESCRICAO "Condição Pagamento", CP.CODIGO_CONDICAO_PAGAMENTO
)SQL" + String(SqlLiberacoesDaEmpresa) +
                                "   AND T.CANCELADO <> 1\n" + SqlMaisNovaPrimeiro;
    return texto;
}

// Sorted by the caption, which starts with the code padded to two digits: company 7 reads "( 07) "
// and its name, and so comes before company 12. The first row is the company the form starts on.
const char* const SqlEmpresa = R"SQL(SELECT /*PRG#295*/ E.CODIGO_EMPRESA,
       '(' || TO_CHAR(E.CODIGO_EMPRESA, '09') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL
  FROM TORVA_FIS.EMPRESA E
 WHERE TORVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1
 ORDER BY 2)SQL";

// A Null company matches no row, which TabelaPrecoDescentralizada then answers as false.
const char* const SqlParametros = R"SQL(SELECT /*PRG#295*/ UTILIZA_ORDEM_CARREGAMENTO, CONSULTA_SINTEGRA,
       CONSULTA_SINTEGRA_MARCHANT, UTILIZA_FRETE_PEDIDO, DIAS_MAXIMO_ENTREGA,
       TABELA_PRECO_DESCENTRALIZADA, FILTRO_DIGITACAO_PEDIDO
  FROM TORVA_VEN.PARAMETROS
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)SQL";
// Their fields, in the selects' order.
constexpr const char* NomesEmpresa[] = {"CODIGO_EMPRESA", "RAZAO_SOCIAL"};
constexpr colunas::TConsulta Empresa{NomesEmpresa};
constexpr const char* NomesParametros[] = {"UTILIZA_ORDEM_CARREGAMENTO", "CONSULTA_SINTEGRA",
                                           "CONSULTA_SINTEGRA_MARCHANT", "UTILIZA_FRETE_PEDIDO",
                                           "DIAS_MAXIMO_ENTREGA",        "TABELA_PRECO_DESCENTRALIZADA",
                                           "FILTRO_DIGITACAO_PEDIDO"};
constexpr colunas::TConsulta Parametros{NomesParametros};

const char* const SqlPermissaoUsuario =
    "SELECT /*PRG#295*/ PERMITE_PREC_FORA_FX_LIBERACAO FROM TORVA_RH.FUNCIONARIO WHERE USERNAME = TRIM(USER)";

}  // namespace

// ---- TCF_LiberacaoPreco -------------------------------------------------------------------------------

TCF_LiberacaoPreco::TCF_LiberacaoPreco(TComponent* AOwner) : TF_EntryGrid5(AOwner) {
    Panel1 = Cria<TPanel>(this, this, "Panel1", "");
    Panel1->SetAlign(alTop);
    Label1 = Cria<TLabel>(this, Panel1, "Label1", "Empresa");
    DBLookupComboBox1 = Cria<TDBLookupComboBox>(this, Panel1, "DBLookupComboBox1");
    DBGrid1 = Cria<TDBGrid>(this, this, "DBGrid1");
    DBGrid1->SetAlign(alClient);
    DBGrid1->SetDataSource(DS_MainTable);
    // Rows are changed through the editor, not typed into the grid.
    DBGrid1->SetReadOnly(true);
}

// ---- TF_LiberacaoPreco --------------------------------------------------------------------------------

TF_LiberacaoPreco::TF_LiberacaoPreco(TComponent* AOwner) : TCF_LiberacaoPreco(AOwner) {
    SetName("F_LiberacaoPreco");
    SetCaption("Liberação de Preço");
    MainTable->SQL().SetText(SqlMainTable());
    // The parameters take the MainTable fields of the same name, quoted where the alias has
    // spaces, accents or lower case. Columns joined from other tables are not written, nor is
    // "Usuário Liberação", which this statement leaves out.
    UPD_MainTable->InsertSQL().SetText(R"SQL(INSERT /*PRG#295*/ INTO TORVA_VEN.LIBERACAO_PRECO
  (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_EMPRESA, CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO,
   SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_PRODUTO, PRECO_ANTERIOR, PRECO_LIBERADO, DATA_VENCIMENTO, COMISSAO,
   ALTERA_COMISSAO, PRECO_CUSTO_ANTERIOR, PRECO_CUSTO_LIBERADO, ALTERA_PRECO_CUSTO, VENDA_LIBERADA,
   LIBERADO_PRECO_FORA_ALCADA, PESO_MINIMO_LIBERACAO, REDE, SEQUENCIAL_ITEM_PEDIDO)
VALUES
  (:ID_LIBERACAO_PRECO, :CODIGO_CLIENTE, :CODIGO_EMPRESA, :CODIGO_REPRESENTANTE, :SEQUENCIAL_TABELA_PRECO,
   :SEQUENCIAL_CONDICAO_PAGAMENTO, :SEQUENCIAL_PRODUTO, :"Preço Anterior", :"Preço Liberado", :"Data", :COMISSAO,
   :ALTERA_COMISSAO, :PRECO_CUSTO_ANTERIOR, :PRECO_CUSTO_LIBERADO, :ALTERA_PRECO_CUSTO, :VENDA_LIBERADA,
   :LIBERADO_PRECO_FORA_ALCADA, :PESO_MINIMO_LIBERACAO, :REDE, :SEQUENCIAL_ITEM_PEDIDO))SQL");
    // Customer, product, table, payment condition, company, date and previous price are not in the
    // SET list, so a change to them on an existing row does not reach the database through this
    // statement. OLD_ binds the ID as it was read, which keeps the update on the row that was
    // loaded.
    UPD_MainTable->ModifySQL().SetText(R"SQL(UPDATE /*PRG#295*/ TORVA_VEN.LIBERACAO_PRECO
   SET PRECO_LIBERADO = :"Preço Liberado", PRECO_CUSTO_LIBERADO = :PRECO_CUSTO_LIBERADO,
       ALTERA_PRECO_CUSTO = :ALTERA_PRECO_CUSTO, ALTERA_COMISSAO = :ALTERA_COMISSAO, COMISSAO = :COMISSAO,
       VENDA_LIBERADA = :VENDA_LIBERADA, LIBERADO_PRECO_FORA_ALCADA = :LIBERADO_PRECO_FORA_ALCADA,
       PESO_MINIMO_LIBERACAO = :PESO_MINIMO_LIBERACAO, REDE = :REDE
 WHERE ID_LIBERACAO_PRECO = :OLD_ID_LIBERACAO_PRECO)SQL");
    UPD_MainTable->DeleteSQL().SetText(
        "DELETE /*PRG#295*/ FROM TORVA_VEN.LIBERACAO_PRECO WHERE ID_LIBERACAO_PRECO = "
        ":OLD_ID_LIBERACAO_PRECO");
    MainTable->AfterInsert = [this](TDataSet* d) { MainTableAfterInsert(d); };
    MainTable->BeforePost = [this](TDataSet* d) { MainTableBeforePost(d); };

    // The queries are only made here; FormCreate opens the companies first and then the parameters
    // that depend on them.
    Q_Empresa = dados::CriaQuery(this, "Q_Empresa", SqlEmpresa);
    DS_Empresa = New<TDataSource>(this);
    DS_Empresa->SetName("DS_Empresa");
    DS_Empresa->SetDataSet(Q_Empresa);
    Q_Parametros = dados::CriaQuery(this, "Q_Parametros", SqlParametros);
    Q_PermissaoUsuario = dados::CriaQuery(this, "Q_PermissaoUsuario", SqlPermissaoUsuario);
    DBLookupComboBox1->SetListSource(DS_Empresa);
    DBLookupComboBox1->KeyField = "CODIGO_EMPRESA";
    DBLookupComboBox1->ListField = "RAZAO_SOCIAL";
    DBLookupComboBox1->OnCloseUp = [this](TObject* s) { DBLookupComboBox1CloseUp(s); };

    Panel2 = Cria<TPanel>(this, this, "Panel2", "");
    Panel2->SetAlign(alBottom);
    SpeedButton1 = Cria<TSpeedButton>(this, Panel2, "SpeedButton1", "Planilha de Liberação");
    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };

    // The three buttons share one handler, which tells them apart by Sender. The casts give the
    // braced list a single element type.
    for (TControl* c :
         {static_cast<TControl*>(B_Novo), static_cast<TControl*>(B_Altera), static_cast<TControl*>(B_Exclui)})
        c->OnClick = [this](TObject* s) { B_NovoClick(s); };
    DBGrid1->OnDblClick = [this](TObject* s) { B_NovoClick(s); };
    Grid = DBGrid1;
}

// Answers from Q_Empresa's current row, not from the selector's KeyValue: after a SetKeyValue by
// program the two can differ until B_LocalizaClick moves the query. Null when the query is closed
// or has no company.
Variant TF_LiberacaoPreco::EmpresaSelecionada() const {
    if (!Q_Empresa->Active() || Q_Empresa->IsEmpty()) return Null;
    return colunas::Campo<Empresa>(Q_Empresa, "CODIGO_EMPRESA")->Value();
}

// The editor's controls share this source with the grid, so both stand on the same release.
TDataSource* TF_LiberacaoPreco::FonteLiberacoes() const {
    return DS_MainTable;
}

bool TF_LiberacaoPreco::ListaNaTela() const {
    return Visible();
}

// Looked up among the form's own components at each call rather than kept in a field, so no stale
// pointer remains once FormDestroy has freed the editor.
TEditorLiberacaoPreco* TF_LiberacaoPreco::Editor() const {
    return Proprio<TEditorLiberacaoPreco>(this);
}

bool TF_LiberacaoPreco::TabelaPrecoDescentralizada() const {
    return Q_Parametros->Active() && !Q_Parametros->IsEmpty() &&
           colunas::Campo<Parametros>(Q_Parametros, "TABELA_PRECO_DESCENTRALIZADA")->AsInteger() == 1;
}

// Closed first so that Open runs the query again with the new company. Call it after Q_Empresa has
// moved, since the company is read from its current row.
void TF_LiberacaoPreco::AbreParametros() {
    Q_Parametros->Close();
    Q_Parametros->ParamByName("CODIGO_EMPRESA")->SetValue(EmpresaSelecionada());
    Q_Parametros->Open();
}

// The order matters: Q_Empresa must be open before AbreParametros and the MainTable parameter read
// EmpresaSelecionada, which would otherwise give them Null.
void TF_LiberacaoPreco::FormCreate(TObject* Sender) {
    TF_EntryGrid5::FormCreate(Sender);
    CriaEditorLiberacaoPreco(this);
    Q_Empresa->Open();
    AbreParametros();
    // The base's show opens MainTable before the current company is selected: until then it lists the
    // company Q_Empresa stands on.
    MainTable->ParamByName("CODIGO_EMPRESA")->SetValue(EmpresaSelecionada());
}

// The base's show comes first and works with the company bound in FormCreate; then the selector is
// set to the current company and the search reopens the releases for it.
void TF_LiberacaoPreco::FormShow(TObject* Sender) {
    TF_EntryGrid5::FormShow(Sender);
    DBLookupComboBox1->SetKeyValue(EmpresaAtual());
    B_Localiza->Click();
}

// The editor is freed here explicitly instead of being left to its owner's destruction.
void TF_LiberacaoPreco::FormDestroy(TObject* Sender) {
    TF_EntryGrid5::FormDestroy(Sender);
    LiberaComponente(Editor());
}

// The company selector set by program (the order detail's way) moves Q_Empresa too, and the sales
// parameters follow the company whose releases are listed.
void TF_LiberacaoPreco::B_LocalizaClick(TObject* Sender) {
    TF_EntryGrid5::B_LocalizaClick(Sender);
    const Variant chave = DBLookupComboBox1->KeyValue();
    // The codes are compared as numbers, so two Variants of different numeric types still match.
    // With Q_Empresa on 1 and the selector on 3, the query moves to 3 and the parameters are
    // reopened; with both on 3 this step is skipped. An empty selector leaves the company as it
    // is.
    if (!chave.IsNull() && !chave.IsEmpty() && Q_Empresa->Active() &&
        (EmpresaSelecionada().IsNull() || Real(EmpresaSelecionada()) != Real(chave))) {
        // A key that is not among the companies the user may see is not found, and the releases
        // stay those of the company Q_Empresa stands on.
        Q_Empresa->Locate("CODIGO_EMPRESA", chave);
        AbreParametros();
    }
    // MainTable is reopened even when the company is unchanged, so a search also brings in what
    // was stored since the last opening. The parameter is bound between Close and Open for the
    // query to run with it.
    MainTable->Close();
    if (!MainTable->Prepared()) MainTable->Prepare();
    MainTable->ParamByName("CODIGO_EMPRESA")->SetValue(EmpresaSelecionada());
    MainTable->Open();
}

// Picking from the drop-down can already have moved Q_Empresa, in which case B_LocalizaClick sees
// no difference and skips the parameters; they are therefore reopened here as well.
void TF_LiberacaoPreco::DBLookupComboBox1CloseUp(TObject* Sender) {
    B_LocalizaClick(Sender);
    AbreParametros();
}

// Sender chooses the action, a double click on the grid counting as a change; a Sender that is
// none of these does nothing. LiberaItemDoPedido relies on this by passing the button itself. The
// editor must exist, as FormCreate sees to.
void TF_LiberacaoPreco::B_NovoClick(TObject* Sender) {
    TEditorLiberacaoPreco* editor = Editor();
    if (Sender == B_Novo) {
        editor->NovaLiberacao(MainTable);
    } else if (Sender == B_Altera || Sender == DBGrid1) {
        editor->AlteraLiberacao(MainTable);
    } else if (Sender == B_Exclui) {
        // Only deletion looks at its button's state; the other two actions run even when their
        // button is disabled.
        if (B_Exclui->Enabled()) editor->ExcluiLiberacao(MainTable);
    }
}

// The key has to be set before the search, which reads it to move Q_Empresa.
void TF_LiberacaoPreco::MostraLiberacoesDaEmpresa(const Variant& Empresa) {
    DBLookupComboBox1->SetKeyValue(Empresa);
    B_LocalizaClick(B_Localiza);
}

// Searches only the releases now open, so the right company has to be shown first. When found, the
// release becomes the current row, which is the one AlteraLiberacao then edits.
bool TF_LiberacaoPreco::LocalizaLiberacao(const Variant& IdLiberacao) {
    return MainTable->Locate("ID_LIBERACAO_PRECO", IdLiberacao);
}

// The editor holds the order item, and the list its offer, from before it opens until it has closed,
// whatever happens.
void TF_LiberacaoPreco::LiberaItemDoPedido(const TLiberacaoTelaPedido& Item,
                                           const regras::TOfertaLiberacao& Oferta, TObject* Sender) {
    // Item and Oferta are held by address, not copied, so the caller must keep both alive until
    // this returns. Without an editor nothing opens.
    TEditorLiberacaoPreco* editor = Editor();
    if (editor == nullptr) return;
    editor->DefineItemDoPedido(&Item);
    // Set before the editor opens because the post happens while it is open. MainTableBeforePost
    // then confirms the offer for a row with an order item that is either new or carries the
    // offer's own ID; other rows skip that step.
    oferta_ = &Oferta;
    // Runs on an exception too. A pointer left behind would have later releases checked against an
    // offer that may no longer exist. The editor is looked up again, not captured, in case it was
    // freed meanwhile.
    TFinally solta([this] {
        oferta_ = nullptr;
        if (TEditorLiberacaoPreco* e = Editor()) e->DefineItemDoPedido(nullptr);
    });
    B_NovoClick(Sender);
}

// Edits the current row, so the caller positions the list first, for instance with
// LocalizaLiberacao.
void TF_LiberacaoPreco::AlteraLiberacao(const TLiberacaoTelaPedido& Item,
                                        const regras::TOfertaLiberacao& Oferta) {
    LiberaItemDoPedido(Item, Oferta, B_Altera);
}

void TF_LiberacaoPreco::NovaLiberacao(const TLiberacaoTelaPedido& Item,
                                      const regras::TOfertaLiberacao& Oferta) {
    LiberaItemDoPedido(Item, Oferta, B_Novo);
}

void TF_LiberacaoPreco::B_PrintClick(TObject* Sender) {
    Grid = DBGrid1;
    TF_EntryGrid5::B_PrintClick(Sender);
}

// The sheet is modal, so the reopening comes after it has closed and shows the releases stored in
// it. The company parameter keeps its last value.
void TF_LiberacaoPreco::SpeedButton1Click(TObject*) {
    MostraPlanilhaLiberacao(this);
    MainTable->Close();
    MainTable->Open();
}

void TF_LiberacaoPreco::MainTableAfterOpen(TDataSet* DataSet) {
    TF_EntryGrid5::MainTableAfterOpen(DataSet);
    AplicaFormatos(MainTable);
}

void TF_LiberacaoPreco::MainTableAfterInsert(TDataSet*) {
    // The number is drawn when the row is started, not when it is posted, so an insert that is
    // cancelled leaves its number unused.
    liberacao_preco::Campo(MainTable, "ID_LIBERACAO_PRECO")
        ->SetAsFloat(ProximoSequencial("TORVA_VEN.SQ_LIBERACAO_PRECO"));
    liberacao_preco::Campo(MainTable, "CODIGO_EMPRESA")->SetValue(EmpresaSelecionada());
    // The day comes from the server's clock and without its time: 14:35 becomes midnight of the
    // same day.
    liberacao_preco::Campo(MainTable, "Data")->SetAsDateTime(DateOf(DataHoraServidor()));
    // VENDA_LIBERADA starts at 0 here, whereas a stored release that has no value in it is listed
    // as 1 by the NVL of the select.
    for (const char* campo : {"ALTERA_COMISSAO", "ALTERA_PRECO_CUSTO", "VENDA_LIBERADA", "REDE"})
        MainTable->FieldByName(campo)->SetAsInteger(0);
    liberacao_preco::Campo(MainTable, "Usuário Liberação")->SetAsString(UsuarioAtual());
    // The defaults below belong to METODO_C alone; with another setting the new row keeps only
    // what was filled above. The same holds when the company has no earlier release.
    if (LeConfiguracao("calculo_faturamento").AsString() != "METODO_C") return;
    auto q = dados::Abre(SqlUltimaLiberacao(), {{"CODIGO_EMPRESA", EmpresaSelecionada()}});
    if (q->IsEmpty()) return;
    // Codes and names are copied together with the keys, because an inserted row does not go
    // through the joins that supply them when the query is read. Product and prices are not
    // copied.
    for (const char* campo : {"CODIGO_REPRESENTANTE", "CODIGO_CLIENTE", "SEQUENCIAL_TABELA_PRECO",
                              "SEQUENCIAL_CONDICAO_PAGAMENTO", "CODIGO_ENTIDADE_REPRESENTANTE",
                              "Representante", "CODIGO_ENTIDADE_CLIENTE", "Cliente", "Número Tabela",
                              "Tabela Preço", "Condição Pagamento", "CODIGO_CONDICAO_PAGAMENTO"})
        MainTable->FieldByName(campo)->SetValue(q->FieldByName(campo)->Value());
}

// The release as the check reads it from the row.
regras::TLiberacao TF_LiberacaoPreco::LeLiberacao() const {
    // The nested helpers read by field name from MainTable's current row, so this is meaningful
    // only while a release is being posted or is current.
    auto campo = [this](liberacao_preco::TNome nome) { return liberacao_preco::Campo(MainTable, nome); };
    auto chave = [&](liberacao_preco::TNome nome) { return dados::ChaveDe(campo(nome)->Value()); };
    regras::TLiberacao l;
    l.Nova = MainTable->State() == dsInsert;
    l.EntidadeCliente = chave("CODIGO_ENTIDADE_CLIENTE");
    l.EntidadeRepresentante = chave("CODIGO_ENTIDADE_REPRESENTANTE");
    l.Cliente = chave("CODIGO_CLIENTE");
    l.Empresa = chave("CODIGO_EMPRESA");
    l.Produto = chave("SEQUENCIAL_PRODUTO");
    // The old value is the product as loaded, which lets the check tell a changed product from an
    // untouched one; the table gets the same treatment below.
    l.ProdutoGravado = dados::ChaveDe(campo("SEQUENCIAL_PRODUTO")->OldValue());
    l.Tabela = chave("SEQUENCIAL_TABELA_PRECO");
    l.TabelaGravada = dados::ChaveDe(campo("SEQUENCIAL_TABELA_PRECO")->OldValue());
    l.Condicao = chave("SEQUENCIAL_CONDICAO_PAGAMENTO");
    l.NumeroTabela = campo("Número Tabela")->AsString();
    l.PrecoAnterior = campo("Preço Anterior")->AsFloat();
    // Assigned only when filled in, so that a missing price is not taken for a price of 0.
    if (!campo("Preço Liberado")->IsNull()) l.PrecoLiberado = campo("Preço Liberado")->AsFloat();
    l.PorQuantidade = campo("VARIACAO_UNIDADE_VENDIDA")->AsInteger() == 1;
    // Converted to what the column would hold, so the check judges the quantity as it will be
    // stored rather than as typed.
    l.QuantidadePrevista = dados::ComoGravado(campo("PESO_MINIMO_LIBERACAO")->AsFloat(),
                                              "TORVA_VEN.LIBERACAO_PRECO.PESO_MINIMO_LIBERACAO");
    l.TabelaDescentralizada = TabelaPrecoDescentralizada();
    return l;
}

// The release check (order_detail/regras/LiberacaoPreco): the columns it completes are written, its
// refusal shown on the editor.
void TF_LiberacaoPreco::MainTableBeforePost(TDataSet*) {
    // A release of an order item confirms what the detail offered for it, as stored now (the save's
    // write lock is held): the item is still there, and no other release was stored for it meanwhile.
    if (oferta_ != nullptr && liberacao_preco::Campo(MainTable, "SEQUENCIAL_ITEM_PEDIDO")->AsFloat() != 0 &&
        (MainTable->State() == dsInsert ||
         regras::MesmoValor(liberacao_preco::Campo(MainTable, "ID_LIBERACAO_PRECO")->Value(),
                            oferta_->Id.value_or(Variant()))))
        regras::ConfereOfertaLiberacao(*oferta_);
    regras::TLiberacaoCompletada completada;
    const TVeredito recusa = regras::VerificaLiberacao(LeLiberacao(), completada);
    // Written before the refusal is looked at, so a refused release also shows the completed
    // columns on the editor.
    for (const auto& [coluna, valor] : completada.Colunas) MainTable->FieldByName(coluna)->SetValue(valor);
    if (!recusa) return;
    // RecusaLiberacao does not return: it ends in a silent abort that stops the post. The general
    // refusal after it is reached only when there is no editor.
    if (TEditorLiberacaoPreco* editor = Editor()) editor->RecusaLiberacao(*recusa, MainTable);
    ::Recusa(this, *recusa, MainTable);
}
