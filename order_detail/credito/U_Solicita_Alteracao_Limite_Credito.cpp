// Credit-limit change requests: the list and its editor.
#include "order_detail/credito/U_Solicita_Alteracao_Limite_Credito.h"

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Colunas.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "framework/U_PesquisaGlobal5.h"
#include "order_detail/comum/SolicitacaoLimiteCredito.h"
#include "orders/comum/FormatosExibicao.h"
#include "rtl/DateUtils.h"
#include "ui/DBCtrls.h"
#include "ui/DBGrids.h"
#include "ui/Dialogs.h"
#include "ui/Graphics.h"
#include "ui/NumEdit.h"
#include "ui/StdCtrls.h"
#include "ui/cxEdits.h"
#include "ui/cxGrid.h"

// Lists credit-limit change requests for a period and customer, and opens one modal editor to
// create, change or delete them. The list owns the cached request query and creates the editor as
// its component; the editor binds to that same query through TListaSolicitacoesCredito, so both
// work on the same current row. A new row gets its key, date, user and pending situation in the
// list's after-insert handler, and the editor then fills in the customer, value and reason. The
// list's FormCreate must have run before the editor is used, because it creates the editor and
// gives the query its first dates.
TComponentRef<TF_Solicita_Alteracao_Limite_Credito> F_Solicita_Alteracao_Limite_Credito;
TComponentRef<TF_Solicita_Alteracao_Limite_Credito_Detalhe> F_Solicita_Alteracao_Limite_Credito_Detalhe;

// Files a request for one customer without showing the list. The list form is still needed,
// because it owns the query and the editor that SolicitaDoCliente uses. The call returns once the
// modal editor has closed.
void SolicitaLimiteCredito(dados::Chave CodigoCliente, const String& Origem) {
    // Without an owner component, the form depends on this local holder, which keeps it alive for
    // the whole modal call.
    TOwned<TF_Solicita_Alteracao_Limite_Credito> lista =
        NewOwned<TF_Solicita_Alteracao_Limite_Credito>(nullptr);
    lista->SolicitaDoCliente(CodigoCliente, Origem);
}

using dados::Real;

namespace {

// The outer SELECT turns aliases such as ORIGEM_SOLICITACAO into plain columns of the result. A
// customer code of 0 disables the customer condition. DATA carries a time, so one day is added to
// the final date to take in the whole of it: with both dates at 10 March, the range runs from 10
// March 00:00 to 11 March 00:00. The customer join supplies the name and document columns, which
// the insert and update statements leave out.
const char* const SqlSolicitacoes = R"SQL(SELECT * FROM (
SELECT L.ID_LIMITE_SOLICITACAO, L.CODIGO_CLIENTE, L.DATA, L.USUARIO, L.VALOR_SOLICITADO, L.SITUACAO,
       DECODE(L.SITUACAO, 'P', 'Pendente', 'E', 'Em Avaliação', 'A', 'Aprovada', 'C', 'Recusada') "Info_Situacao",
       L.DATA_SITUACAO, L.VALOR_ANTERIOR, L.MOTIVO, L.VALOR_APROVADO, L.VALOR_RECOMENDADO, L.OBSERVACAO,
       L.SEQUENCIAL_SITUACAO_CLIENTE, L.SITUACAO_APROVADA, L.DATA_APROVACAO, L.USUARIO_APROVACAO,
       C.TIPO_PESSOA, C.CGC, C.RAZAO_SOCIAL, C.NOME_FANTAZIA, L.ORIGEM,
       DECODE(L.ORIGEM, 'MA', 'Manual', 'TE', 'Telemarketing', 'EN', 'Entidade Novo', 'ES', 'Entidade Solicitação',
              'PD', 'Pedido Desktop', 'PW', 'Pedido Web', 'FC', 'Perfil Cliente') ORIGEM_SOLICITACAO
  FROM TORVA_FIN.LIMITE_SOLICITACAO L, TORVA_FIN.CLIENTE C
 WHERE C.CODIGO_CLIENTE = L.CODIGO_CLIENTE
   AND (L.CODIGO_CLIENTE = :codigo_cliente OR :codigo_cliente = 0)
   AND L.DATA BETWEEN :DATA_INICIO AND :DATA_FINAL + 1
 ORDER BY L.DATA)
/* Clausula WHERE */
/* Clausula ORDER BY */)SQL";

// The inner query gathers the figures under names, so that the outer one can add them up. Example:
// a limit of 10,000 with a category tolerance of 10 gives 1,000 of tolerance; with 4,000 of
// financial debt and 2,000 of pending orders, the total debt is 6,000 and the available balance
// 10,000 + 1,000 - 4,000 - 2,000 = 5,000. NVL keeps one missing figure from turning the whole sum
// null. The outer join keeps customers without a situation, and ROWNUM = 1 keeps the head-office
// subquery to one row.
const char* const SqlSituacaoCliente =
    R"SQL(SELECT X.*, NVL(X.VALOR_DEBITO_FINANCEIRO, 0) + NVL(X.VALOR_DEBITO_PED_EXIBICAO, 0) VALOR_DEBITO_TOTAL,
       NVL(X.VALOR_CREDITO_TOTAL, 0) + X.VALOR_TOLERANCIA_CTG - NVL(X.VALOR_DEBITO_FINANCEIRO, 0)
         - NVL(X.VALOR_DEBITO_PED_EXIBICAO, 0) VALOR_DISPONIVEL_EXIBICAO
  FROM (SELECT C.CGC_MATRIZ, C.TIPO_PESSOA, S.DESCRICAO DESCRICAO_SITUACAO,
               TORVA_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE) VALOR_CREDITO_TOTAL,
               NVL(TORVA_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE), 0)
                 * NVL((SELECT CP.TOLERANCIA / 100 FROM TORVA_VEN.CATEGORIA_PEDIDO CP
                         WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO), 0) VALOR_TOLERANCIA_CTG,
               TORVA_FIN.PKG_CLIENTE.VALOR_DEBITO(C.CODIGO_CLIENTE) VALOR_DEBITO_FINANCEIRO,
               TORVA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(C.CODIGO_CLIENTE, 0, 0) VALOR_DEBITO_PED_EXIBICAO,
               NVL(C.LIMITE_PEDIDO, 0) VALOR_LIMITE_PEDIDO,
               NVL((SELECT M.LIMITE_PEDIDO FROM TORVA_FIN.CLIENTE M WHERE M.CGC = C.CGC_MATRIZ AND ROWNUM = 1), 0)
                 VALOR_LIMITE_PEDIDO_REDE
          FROM TORVA_FIN.CLIENTE C, TORVA_FIN.SITUACAO_CLIENTE S
         WHERE S.SEQUENCIAL_SITUACAO_CLIENTE(+) = C.SEQUENCIAL_SITUACAO_CLIENTE
           AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE) X)SQL";

// The requests' fields (the list's MainTable, which its editor edits), in the select's order.
constexpr const char* NomesSolicitacoes[] = {"ID_LIMITE_SOLICITACAO",
                                             "CODIGO_CLIENTE",
                                             "DATA",
                                             "USUARIO",
                                             "VALOR_SOLICITADO",
                                             "SITUACAO",
                                             "Info_Situacao",
                                             "DATA_SITUACAO",
                                             "VALOR_ANTERIOR",
                                             "MOTIVO",
                                             "VALOR_APROVADO",
                                             "VALOR_RECOMENDADO",
                                             "OBSERVACAO",
                                             "SEQUENCIAL_SITUACAO_CLIENTE",
                                             "SITUACAO_APROVADA",
                                             "DATA_APROVACAO",
                                             "USUARIO_APROVACAO",
                                             "TIPO_PESSOA",
                                             "CGC",
                                             "RAZAO_SOCIAL",
                                             "NOME_FANTAZIA",
                                             "ORIGEM",
                                             "ORIGEM_SOLICITACAO"};
constexpr colunas::TConsulta CamposSolicitacao{NomesSolicitacoes};
// The customer's credit figures.
constexpr const char* NomesSituacaoCliente[] = {"CGC_MATRIZ",
                                                "TIPO_PESSOA",
                                                "DESCRICAO_SITUACAO",
                                                "VALOR_CREDITO_TOTAL",
                                                "VALOR_TOLERANCIA_CTG",
                                                "VALOR_DEBITO_FINANCEIRO",
                                                "VALOR_DEBITO_PED_EXIBICAO",
                                                "VALOR_LIMITE_PEDIDO",
                                                "VALOR_LIMITE_PEDIDO_REDE",
                                                "VALOR_DEBITO_TOTAL",
                                                "VALOR_DISPONIVEL_EXIBICAO"};
constexpr colunas::TConsulta CamposSituacao{NomesSituacaoCliente};
// The user's credit permissions of the company, and a customer by its code.
constexpr const char* NomesValidaUsuario[] = {"ATIVAR_CONTROLE_ANALI_CREDITO", "SOLICITAR_CREDITO"};
constexpr colunas::TConsulta CamposPermissao{NomesValidaUsuario};
// These names match the one-row customer select in DBE_CodigoExit, which reads the person type
// through them.
constexpr const char* NomesCliente[] = {"CODIGO_CLIENTE", "CGC", "RAZAO_SOCIAL", "NOME_FANTAZIA",
                                        "TIPO_PESSOA"};
constexpr colunas::TConsulta CamposCliente{NomesCliente};

// Every customer, by name, for the customer lookups of the list and the editor.
const char* const SqlPesquisaCliente =
    "SELECT /*PRG# 9086*/ C.CODIGO_CLIENTE \"Código\", C.RAZAO_SOCIAL \"Razão Social\", C.CGC \"CNPJ\" "
    "FROM TORVA_FIN.CLIENTE C ORDER BY C.RAZAO_SOCIAL";

// Runs the shared customer search and returns its result. Both callers take a null or empty result
// as nothing chosen and leave the current customer alone; anything else they use as the customer
// code.
Variant PesquisaCliente() {
    return F_PesquisaGlobal5->Open(SqlPesquisaCliente, 1, 2, 3, pgWordSearch, "");
}

}  // namespace

// ---- the list
// -----------------------------------------------------------------------------------------------

TF_Solicita_Alteracao_Limite_Credito::TF_Solicita_Alteracao_Limite_Credito(TComponent* AOwner)
    : TF_EntryGrid5(AOwner) {
    SetName("F_Solicita_Alteracao_Limite_Credito");
    SetCaption("Solicitação de Limite de Crédito");
    MainTable->SQL().SetText(SqlSolicitacoes);
    // Both period parameters are typed as date-time here, before they have a value; FormCreate
    // supplies the first dates.
    TParam* inicio = MainTable->ParamByName("DATA_INICIO");
    inicio->SetDataType(ftDateTime);
    TParam* fim = MainTable->ParamByName("DATA_FINAL");
    fim->SetDataType(ftDateTime);
    // Zero means every customer, the same value an empty customer filter has in edtClienteExit.
    MainTable->ParamByName("codigo_cliente")->SetAsFloat(0);
    // Only columns of LIMITE_SOLICITACAO are written. The customer's name and document and the two
    // description texts also sit in the cached row, but they come from the join and the DECODEs
    // and are for display.
    UPD_MainTable->InsertSQL().SetText(
        "INSERT INTO TORVA_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, "
        "MOTIVO, "
        "VALOR_SOLICITADO, SITUACAO, ORIGEM) VALUES (:ID_LIMITE_SOLICITACAO, :CODIGO_CLIENTE, :DATA, "
        ":USUARIO, :MOTIVO, "
        ":VALOR_SOLICITADO, :SITUACAO, :ORIGEM)");
    // The request's situation is written back as the editor read it (it never changes it), so that the
    // save confirms it: a request another user evaluated or approved meanwhile is the stale refusal.
    UPD_MainTable->ModifySQL().SetText(
        "UPDATE TORVA_FIN.LIMITE_SOLICITACAO SET MOTIVO = :MOTIVO, VALOR_SOLICITADO = :VALOR_SOLICITADO, "
        "SITUACAO = :SITUACAO WHERE ID_LIMITE_SOLICITACAO = :OLD_ID_LIMITE_SOLICITACAO");
    // OLD_ refers to the key as it was read, so the row is found by its stored value and not by an
    // edited one.
    UPD_MainTable->DeleteSQL().SetText(
        "DELETE FROM TORVA_FIN.LIMITE_SOLICITACAO WHERE ID_LIMITE_SOLICITACAO = :OLD_ID_LIMITE_SOLICITACAO");
    // The defaults hang on the dataset event and not on the New button, so an insert made by the
    // editor's DadosCliente gets them as well.
    MainTable->AfterInsert = [this](TDataSet* d) { MainTableAfterInsert(d); };

    Panel_Top = Cria<TPanel>(this, this, "Panel_Top", "");
    Panel_Top->SetAlign(alTop);
    edtDataInicial = Cria<TcxDateEdit>(this, Panel_Top, "edtDataInicial");
    edtDataFinal = Cria<TcxDateEdit>(this, Panel_Top, "edtDataFinal");
    edtCliente = Cria<TNumEdit>(this, Panel_Top, "edtCliente");
    edtCliente->OnExit = [this](TObject* s) { edtClienteExit(s); };
    B_ClienteSolicitaLimite = Cria<TSpeedButton>(this, Panel_Top, "B_ClienteSolicitaLimite");
    B_ClienteSolicitaLimite->OnClick = [this](TObject* s) { B_ClienteSolicitaLimiteClick(s); };
    edtCliente->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { edtClienteKeyDown(s, k, sh); };
    lblCliente = Cria<TLabel>(this, Panel_Top, "lblCliente", "< Todos >");

    CriaGrade();
    // The menu item gives the search its F9 shortcut; its click goes through B_Localiza, so both
    // routes run the same handler.
    Localiza1 = CriaItemMenu(this, PopupMenu1, "Localiza1", "&Localiza", ShortCut(VK_F9, {}));
    Localiza1->OnClick = [this](TObject* s) { Localiza1Click(s); };
    Localiza1->SetActionControl(B_Localiza);
    // The inner join yields a row only when the company has parameters and the user has a
    // permission entry for it. ValidaPermissaoSolicitacao reads an empty result as both flags off.
    Q_ValidaUsuario = dados::CriaQuery(
        this, "Q_ValidaUsuario",
        "SELECT P.ATIVAR_CONTROLE_ANALI_CREDITO, AC.SOLICITAR_CREDITO FROM TORVA_VEN.PARAMETROS P, "
        "TORVA_VEN.PERMISSAO_ANALISE_CREDITO AC WHERE AC.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND "
        "P.CODIGO_EMPRESA = "
        ":CODIGO_EMPRESA AND AC.USUARIO = :USUARIO");
    B_Novo->OnClick = [this](TObject* s) { B_NovoClick(s); };
}

// The requests found: what was asked and what the credit analysis answered; read-only.
void TF_Solicita_Alteracao_Limite_Credito::CriaGrade() {
    gridManutencaoCredito = Cria<TcxGrid>(this, this, "gridManutencaoCredito");
    gridManutencaoCredito->SetAlign(alClient);
    // The view is read-only in its options and again column by column; changes to a request go
    // through the editor.
    gridManutencaoCreditoDBBandedTableView1 =
        NewNamed<TcxGridDBBandedTableView>(this, "gridManutencaoCreditoDBBandedTableView1");
    TcxGridDBBandedTableView* v = gridManutencaoCreditoDBBandedTableView1;
    v->DataController().SetDataSource(DS_MainTable);
    v->DataController().KeyFieldNames = "ID_LIMITE_SOLICITACAO";
    v->OptionsData.Editing = false;
    v->OptionsData.Inserting = false;
    v->OptionsData.Deleting = false;
    v->OptionsView.GroupByBox = false;
    // The order of the AddBand calls fixes the band numbers used in the table below: 0 is the
    // request, 1 the approval.
    v->AddBand("Solicitação");
    v->AddBand("Aprovação");
    // One entry per grid column. A null formato leaves the column's display format untouched.
    struct Coluna {
        int banda;
        const char* legenda;
        const char* campo;
        const char* formato;
    };
    const Coluna colunas[] = {
        {0, "ID", "ID_LIMITE_SOLICITACAO", nullptr},
        {0, "Origem", "ORIGEM_SOLICITACAO", nullptr},
        {0, "Código Cliente", "CODIGO_CLIENTE", nullptr},
        {0, "Razão Social", "RAZAO_SOCIAL", nullptr},
        {0, "Data", "DATA", "dd/mm/yyyy hh:nn"},
        {0, "Usuário", "USUARIO", nullptr},
        {0, "Motivo", "MOTIVO", nullptr},
        {0, "Valor", "VALOR_SOLICITADO", nullptr},
        {1, "Valor", "VALOR_APROVADO", nullptr},
        {1, "Data", "DATA_APROVACAO", "dd/mm/yyyy hh:nn"},
        {1, "Usuário", "USUARIO_APROVACAO", nullptr},
        {1, "Situação", "INFO_SITUACAO", nullptr},
    };
    for (const Coluna& c : colunas) {
        TcxGridDBBandedColumn* col = v->CreateColumn();
        // The name is built from the field and not from the caption, because "Valor", "Data" and
        // "Usuário" each appear in both bands while the fields differ. VALOR_APROVADO, for
        // example, gives gridManutencaoCreditoDBBandedTableView1VALOR_APROVADO.
        col->SetName(String("gridManutencaoCreditoDBBandedTableView1") + c.campo);
        col->SetCaption(c.legenda);
        col->FieldName = c.campo;
        col->Position.BandIndex = c.banda;
        col->Options.Editing = false;
        if (c.formato != nullptr) col->Properties.DisplayFormat = c.formato;
    }
    v->OnCustomDrawCell = [this](TcxGridTableView* s, TcxCanvas* c, TcxGridTableDataCellViewInfo* i,
                                 bool& feito) {
        gridManutencaoCreditoDBBandedTableView1CustomDrawCell(s, c, i, feito);
    };
    // A double click acts as the Alter button and is marked as handled. The Enabled test keeps it
    // from opening the editor while that button is disabled.
    v->OnCellDblClick = [this](TcxGridTableView*, TcxGridTableDataCellViewInfo*, TMouseButton, TShiftState,
                               bool& tratado) {
        tratado = true;
        if (B_Altera->Enabled()) B_Altera->Click();
    };
    gridManutencaoCreditoLevel1 = gridManutencaoCredito->AddLevel(v);
    gridManutencaoCreditoLevel1->SetName("gridManutencaoCreditoLevel1");
    cxGridBandTV = v;  // the listing prints this view
}

// Creates the editor once, and the list reuses it for every request. Since the same instance comes
// back each time, whatever one opening disables has to be restored in the editor's FormClose.
void TF_Solicita_Alteracao_Limite_Credito::FormCreate(TObject* Sender) {
    TF_EntryGrid5::FormCreate(Sender);
    F_Solicita_Alteracao_Limite_Credito = this;
    // Passing this as owner is what lets the editor find the list: its constructor asks for its
    // opener to get the data source that its controls bind to.
    editor_ = New<TF_Solicita_Alteracao_Limite_Credito_Detalhe>(this);
    F_Solicita_Alteracao_Limite_Credito_Detalhe = editor_;
    // DateOf drops the time, so 14:35 today becomes 00:00 today and the period starts at the
    // beginning of the day.
    const TDateTime hoje = DateOf(Now());
    edtDataInicial->SetDate(hoje);
    edtDataFinal->SetDate(hoje);
    // The parameters are set as well as the date edits because DadosCliente reopens the query
    // without going through AbreSolicitacoes, and would otherwise run it without dates.
    MainTable->ParamByName("DATA_INICIO")->SetAsDateTime(hoje);
    MainTable->ParamByName("DATA_FINAL")->SetAsDateTime(hoje);
}

TQuery* TF_Solicita_Alteracao_Limite_Credito::Solicitacoes() const {
    return MainTable;
}

TDataSource* TF_Solicita_Alteracao_Limite_Credito::FonteSolicitacoes() const {
    return DS_MainTable;
}

// Hands the work to the editor created in FormCreate. The list itself is not shown; its query is
// only the place where the new row is inserted.
void TF_Solicita_Alteracao_Limite_Credito::SolicitaDoCliente(dados::Chave CodigoCliente,
                                                             const String& Origem) {
    editor_->DadosCliente(CodigoCliente, Origem);
}

// Reruns the query with the filters now on screen. It closes first, so the parameters change while
// no result is open and Open fetches fresh rows. FormShow and B_LocalizaClick both load the list
// through here.
void TF_Solicita_Alteracao_Limite_Credito::AbreSolicitacoes() {
    MainTable->Close();
    MainTable->ParamByName("codigo_cliente")->SetAsFloat(static_cast<double>(edtCliente->Value()));
    MainTable->ParamByName("DATA_INICIO")->SetAsDateTime(edtDataInicial->Date());
    MainTable->ParamByName("DATA_FINAL")->SetAsDateTime(edtDataFinal->Date());
    MainTable->Open();
}

// Loads the requests first and then the user's permissions, since ValidaPermissaoSolicitacao needs
// Q_ValidaUsuario open. A user who lacks either flag sees the message over the loaded list, and
// the form then closes.
void TF_Solicita_Alteracao_Limite_Credito::FormShow(TObject* Sender) {
    TF_EntryGrid5::FormShow(Sender);
    AbreSolicitacoes();
    Q_ValidaUsuario->Close();
    Q_ValidaUsuario->ParamByName("CODIGO_EMPRESA")->SetValue(EmpresaAtual());
    Q_ValidaUsuario->ParamByName("USUARIO")->SetAsString(UsuarioAtual());
    Q_ValidaUsuario->Open();
    ValidaPermissaoSolicitacao();
}

// Both flags must be non-zero for the form to stay open. The control parameter is judged before
// the user's own permission: the permission message appears only when the control is active, and
// the parameter message in the other failing cases.
void TF_Solicita_Alteracao_Limite_Credito::ValidaPermissaoSolicitacao() {
    // The fields are read only when there is a row; with none, the short-circuit leaves both flags
    // false.
    const bool linha = !Q_ValidaUsuario->IsEmpty();
    const bool ativo =
        linha &&
        colunas::Campo<CamposPermissao>(Q_ValidaUsuario, "ATIVAR_CONTROLE_ANALI_CREDITO")->AsInteger() != 0;
    const bool solicita =
        linha && colunas::Campo<CamposPermissao>(Q_ValidaUsuario, "SOLICITAR_CREDITO")->AsInteger() != 0;
    if (ativo && solicita) return;
    MessageDlg(
        ativo
            ? "Atenção! Usuário concectado não possui permissão para Solicitar Crédito! Por favor, verifique em Parâmetros de Vendas, abas Crédito e Cobrança, Análise de Crédito."
            : "Atenção! Só é permitido utilizar esse programa se o Parâmetro de Vendas \"Ativar Controle de Análise de Crédito\" estiver marcado. Por favor, verifique!",
        mtError, {mbOK}, 0);
    PostClose();  // the form closes once the message has been dismissed and the show has returned
}

void TF_Solicita_Alteracao_Limite_Credito::FormClose(TObject* Sender, TCloseAction& Action) {
    TF_EntryGrid5::FormClose(Sender, Action);
    MainTable->Close();
}

// Reloads the list and then brings the customer's name up to date. The second step is called by
// hand because F9 can start the search while edtCliente still has the focus, before its exit event
// has run.
void TF_Solicita_Alteracao_Limite_Credito::B_LocalizaClick(TObject* Sender) {
    TF_EntryGrid5::B_LocalizaClick(Sender);
    AbreSolicitacoes();
    edtClienteExit(edtCliente);
}

// Once the editor returns, the search runs again, so the list shows rows as the database now has
// them, including the joined names and decoded texts. A new request outside the current filters
// does not appear.
void TF_Solicita_Alteracao_Limite_Credito::B_NovoClick(TObject*) {
    editor_->NovoRegistro(MainTable);
    B_Localiza->Click();
}

void TF_Solicita_Alteracao_Limite_Credito::B_AlteraClick(TObject* Sender) {
    TF_EntryGrid5::B_AlteraClick(Sender);
    editor_->AlteraRegistro(MainTable);
}

void TF_Solicita_Alteracao_Limite_Credito::B_ExcluiClick(TObject* Sender) {
    TF_EntryGrid5::B_ExcluiClick(Sender);
    editor_->ExcluiRegistro(MainTable, true, mrNone);
}

// Tied to the open event, the formats are applied after every opening, whether AbreSolicitacoes or
// the editor's DadosCliente caused it.
void TF_Solicita_Alteracao_Limite_Credito::MainTableAfterOpen(TDataSet* DataSet) {
    TF_EntryGrid5::MainTableAfterOpen(DataSet);
    AplicaFormatos(MainTable);
}

void TF_Solicita_Alteracao_Limite_Credito::Localiza1Click(TObject*) {
    B_Localiza->Click();
}

// Runs for each cell, but tests the situation of the cell's whole row, so a pending request is red
// in all its columns. The selection test comes last and overrides that red with white, which keeps
// the text readable on the selection colour.
void TF_Solicita_Alteracao_Limite_Credito::gridManutencaoCreditoDBBandedTableView1CustomDrawCell(
    TcxGridTableView*, TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* AViewInfo, bool&) {
    // The column is looked up by field name, so moving it does not matter. If it is absent, only
    // the red marking is skipped.
    TcxGridColumn* situacao = gridManutencaoCreditoDBBandedTableView1->GetColumnByFieldName("INFO_SITUACAO");
    if (situacao != nullptr && VarToStr(AViewInfo->GridRecord.Values(situacao->Index())) == "Pendente")
        ACanvas->Font.SetColor(clRed);
    if (AViewInfo->Selected || AViewInfo->Focused) {
        ACanvas->Brush.Color = static_cast<TColor>(6956042);
        ACanvas->Font.SetColor(clWhite);
    }
}

// F3 in the customer edit opens the same search as the button beside it.
void TF_Solicita_Alteracao_Limite_Credito::edtClienteKeyDown(TObject*, Word& Key, TShiftState) {
    if (Key == VK_F3) B_ClienteSolicitaLimiteClick(B_ClienteSolicitaLimite);
}

// The edit receives the chosen code as a number. Setting it from code is not leaving the edit, so
// the exit handler is called directly to update the name label.
void TF_Solicita_Alteracao_Limite_Credito::B_ClienteSolicitaLimiteClick(TObject*) {
    const Variant v = PesquisaCliente();
    if (v.IsNull() || v.IsEmpty()) return;
    edtCliente->SetValue(Real(v));
    edtClienteExit(edtCliente);
}

// Fills a new row as soon as it is inserted, before the editor shows it. The key comes from the
// database sequence and the date from the server, so neither depends on the workstation.
void TF_Solicita_Alteracao_Limite_Credito::MainTableAfterInsert(TDataSet*) {
    colunas::Campo<CamposSolicitacao>(MainTable, "ID_LIMITE_SOLICITACAO")
        ->SetAsFloat(ProximoSequencial("TORVA_FIN.SQ_LIMITE_SOLICITACAO"));
    colunas::Campo<CamposSolicitacao>(MainTable, "DATA")->SetAsDateTime(DataHoraServidor());
    colunas::Campo<CamposSolicitacao>(MainTable, "USUARIO")->SetAsString(UsuarioAtual());
    colunas::Campo<CamposSolicitacao>(MainTable, "SITUACAO")->SetAsString("P");
    // The description is normally decoded by the select, which has not run for a row that exists
    // only in the cache. It is written here so that the editor shows "Pendente" and colours it
    // red; it must agree with the "P" above.
    colunas::Campo<CamposSolicitacao>(MainTable, "Info_Situacao")->SetAsString("Pendente");
    // Manual is the default origin. DadosCliente overwrites it after its Insert with the origin
    // its caller passes.
    colunas::Campo<CamposSolicitacao>(MainTable, "ORIGEM")->SetAsString("MA");
}

void TF_Solicita_Alteracao_Limite_Credito::edtClienteExit(TObject*) {
    const double codigo = static_cast<double>(edtCliente->Value());
    if (codigo == 0) {
        lblCliente->SetCaption("< Todos >");
        return;
    }
    const Variant nome = BuscaValor("torva_fin.cliente", "razao_social", "codigo_cliente", "", codigo);
    if (!nome.IsNull() && !nome.IsEmpty()) {
        lblCliente->SetCaption(nome.AsString());
        return;
    }
    MessageDlg("Cliente não Cadastrado no Sistema!", mtWarning, {mbOK}, 0);
    edtCliente->SetValue(0);
    lblCliente->SetCaption("< Todos >");
    // CanFocus is asked first because the handler is also called directly, at times when the edit
    // may be unable to take the focus.
    if (edtCliente->CanFocus()) edtCliente->SetFocus();
}

// ---- the editor
// ---------------------------------------------------------------------------------------------

namespace {

// Sets position and width only; the height is not among the values passed.
void Posiciona(TControl* c, int esquerda, int topo, int largura) {
    SetControlProps(c, {.Left = esquerda, .Top = topo, .Width = largura});
}

}  // namespace

// Builds the form in three blocks. The first two bind to the list's data source, so they follow
// the request being edited; the third has a query and source of its own. Without an opener, ds is
// null and the request controls are created with no source.
TF_Solicita_Alteracao_Limite_Credito_Detalhe::TF_Solicita_Alteracao_Limite_Credito_Detalhe(TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
    SetName("F_Solicita_Alteracao_Limite_Credito_Detalhe");
    SetCaption("Detalhes Solicitação de Limite de Crédito");
    TDataSource* ds = Lista() != nullptr ? Lista()->FonteSolicitacoes() : nullptr;
    CriaSolicitacao(ds);
    CriaSituacaoDaSolicitacao(ds);
    CriaSituacaoDoCliente();
}

// The request: the customer, the limit asked for and the reason.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::CriaSolicitacao(TDataSource* ds) {
    NewControl<TLabel>(this, this, "LBL_Codigo", {.Caption = "Cliente", .Left = 8, .Top = 44});
    DBE_Codigo = CriaDB<TDBEdit>(this, this, "DBE_Codigo", ds, "CODIGO_CLIENTE");
    // Leaving the code edit loads the customer's name and document into the row, which the bound
    // texts below then display.
    DBE_Codigo->OnExit = [this](TObject* s) { DBE_CodigoExit(s); };
    Posiciona(DBE_Codigo, 120, 41, 80);
    B_ProcuraCliente = Cria<TSpeedButton>(this, this, "B_ProcuraCliente");
    B_ProcuraCliente->OnClick = [this](TObject* s) { B_ProcuraClienteClick(s); };
    Posiciona(B_ProcuraCliente, 202, 41, 22);
    LBL_CNPJ = Cria<TLabel>(this, this, "LBL_CNPJ", "CNPJ ");
    Posiciona(LBL_CNPJ, 8, 68, 100);
    DBT_CNPJ = CriaDB<TDBText>(this, this, "DBT_CNPJ", ds, "CGC");
    Posiciona(DBT_CNPJ, 120, 68, 200);
    LBL_RazaoSocial = Cria<TLabel>(this, this, "LBL_RazaoSocial", "Razão Social ");
    Posiciona(LBL_RazaoSocial, 8, 88, 100);
    DBT_RazaoSocial = CriaDB<TDBText>(this, this, "DBT_RazaoSocial", ds, "RAZAO_SOCIAL");
    Posiciona(DBT_RazaoSocial, 120, 88, 380);
    DBT_NomeFantasia = CriaDB<TDBText>(this, this, "DBT_NomeFantasia", ds, "NOME_FANTAZIA");
    Posiciona(DBT_NomeFantasia, 120, 106, 380);
    DBE_LimiteSolicitado = CriaDB<TRxDBCalcEdit>(this, this, "DBE_LimiteSolicitado", ds, "VALOR_SOLICITADO");
    // This format serves the edit's own display; ConfiguraMascaraValorSolicitado writes its text
    // with the same pattern, so the two must stay alike.
    DBE_LimiteSolicitado->SetDisplayFormat("###,###,##0.00");
    Posiciona(DBE_LimiteSolicitado, 120, 128, 120);
    NewControl<TLabel>(this, this, "LBL_LimiteSolicitado",
                       {.Caption = "Limite Solicitado", .Left = 8, .Top = 131})
        ->SetFocusControl(DBE_LimiteSolicitado);
    NewControl<TLabel>(this, this, "LBL_Motivo", {.Caption = "Motivo", .Left = 8, .Top = 156});
    DBM_Motivo = CriaDB<TDBMemo>(this, this, "DBM_Motivo", ds, "MOTIVO");
    SetControlProps(DBM_Motivo, {.Left = 120, .Top = 154, .Width = 380, .Height = 50});
    DBM_Motivo->SetMaxLength(128);
}

// This request's situation, who asked for it and who approved it.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::CriaSituacaoDaSolicitacao(TDataSource* ds) {
    gbEstaSolicitacao = Cria<TGroupBox>(this, this, "gbEstaSolicitacao", "Esta Solicitação");
    SetControlProps(gbEstaSolicitacao, {.Left = 8, .Top = 212, .Width = 492, .Height = 92});
    // Creates a caption and its bound text on one line of the group. texto is a reference to a
    // pointer, so each call stores the new control in the form's own member.
    auto solicitacao = [&](const char* nomeLegenda, const char* legenda, TDBText*& texto, const char* nome,
                           const char* campo, int topo) {
        NewControl<TLabel>(this, gbEstaSolicitacao, nomeLegenda,
                           {.Caption = legenda, .Left = 8, .Top = topo});
        texto = CriaDB<TDBText>(this, gbEstaSolicitacao, nome, ds, campo);
        Posiciona(texto, 112, topo, 200);
    };
    solicitacao("LBL_Situacao", "Situação", DBT_Situacao, "DBT_Situacao", "Info_Situacao", 16);
    solicitacao("LBL_User", "Solicitado Por", DBT_User, "DBT_User", "USUARIO", 32);
    solicitacao("LBL_DataUser", "Data Situação", DBT_DataUser, "DBT_DataUser", "DATA_SITUACAO", 48);
    solicitacao("LBL_AprovadoPor", "Aprovado Por", DBT_AprovadoPor, "DBT_AprovadoPor", "USUARIO_APROVACAO",
                64);
    solicitacao("LBL_Origem", "Origem", DBT_Origem, "DBT_Origem", "ORIGEM_SOLICITACAO", 80);
}

// The customer's credit figures, a row a figure, in the customer's column and its network's.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::CriaSituacaoDoCliente() {
    Q_Situacao_Cliente = dados::CriaQuery(this, "Q_Situacao_Cliente", SqlSituacaoCliente);
    // The category stays null because a request belongs to no order category. The tolerance
    // subquery then finds no row, NVL makes it 0, and the tolerance is 0: a limit of 10,000 with
    // debts of 6,000 leaves a balance of 4,000. The type is set first, so that the null is a
    // numeric one.
    Q_Situacao_Cliente->ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO")->SetDataType(ftFloat);
    Q_Situacao_Cliente->ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO")->Clear();
    // Attached before the query is first opened in FormShow, so the first set of figures is
    // formatted too.
    Q_Situacao_Cliente->AfterOpen = [this](TDataSet* d) { Q_Situacao_ClienteAfterOpen(d); };
    DS_Situacao_Cliente = New<TDataSource>(this);
    DS_Situacao_Cliente->SetDataSet(Q_Situacao_Cliente);
    // The customer's credit figures, a row a figure, in the customer's column and its network's.
    gbSituacaoCliente = Cria<TGroupBox>(this, this, "gbSituacaoCliente", "Situação do Cliente");
    SetControlProps(gbSituacaoCliente, {.Left = 510, .Top = 40, .Width = 300, .Height = 150});
    NewControl<TLabel>(this, gbSituacaoCliente, "LBL_ColunaCliente",
                       {.Caption = "Cliente", .Left = 110, .Top = 16});
    LBL_ColunaRede = NewControl<TLabel>(this, gbSituacaoCliente, "LBL_ColunaRede",
                                        {.Caption = "Rede", .Left = 200, .Top = 16});
    // One line of the figures table. Cliente and Rede are references to the form's pointer
    // members, so the loop below fills those members as it creates the controls.
    struct Linha {
        const char* NomeLegenda;
        const char* Legenda;
        TDBText*& Cliente;
        const char* NomeCliente;
        TDBText*& Rede;
        const char* NomeRede;
        const char* CampoCliente;
        const char* CampoRede;
    };
    const Linha linhas[] = {
        {"LBL_LimiteCredito", "Limite Crédito", dbLimiteCreditoC, "dbLimiteCreditoC", dbLimiteCreditoR,
         "dbLimiteCreditoR", "VALOR_CREDITO_TOTAL", "VALOR_CREDITO_TOTAL"},
        {"LBL_TolLimiteCredito", "Tolerância Categ.", dbTolLimiteCreditoC, "dbTolLimiteCreditoC",
         dbTolLimiteCreditoR, "dbTolLimiteCreditoR", "VALOR_TOLERANCIA_CTG", "VALOR_TOLERANCIA_CTG"},
        {"LBL_Debito", "Débito", dbDebitoC, "dbDebitoC", dbDebitoR, "dbDebitoR", "VALOR_DEBITO_FINANCEIRO",
         "VALOR_DEBITO_FINANCEIRO"},
        {"LBL_PedPendente", "Pedidos Pendentes", dbPedPendenteC, "dbPedPendenteC", dbPedPendenteR,
         "dbPedPendenteR", "VALOR_DEBITO_PED_EXIBICAO", "VALOR_DEBITO_PED_EXIBICAO"},
        {"LBL_LimitePedido", "Limite p/ Pedido", dbLimitePedidoC, "dbLimitePedidoC", dbLimitePedidoR,
         "dbLimitePedidoR", "VALOR_LIMITE_PEDIDO", "VALOR_LIMITE_PEDIDO_REDE"},
        {"LBL_Saldo", "Saldo", dbSaldoC, "dbSaldoC", dbSaldoR, "dbSaldoR", "VALOR_DISPONIVEL_EXIBICAO",
         "VALOR_DISPONIVEL_EXIBICAO"},
    };
    // Rows start under the column titles and are 16 apart: the six tops are 32, 48, 64, 80, 96 and
    // 112. The loop ends with topo at 128, which places the situation text at 132; another row
    // moves it down by itself.
    int topo = 32;
    for (const Linha& l : linhas) {
        NewControl<TLabel>(this, gbSituacaoCliente, l.NomeLegenda,
                           {.Caption = l.Legenda, .Left = 8, .Top = topo});
        l.Cliente =
            CriaDB<TDBText>(this, gbSituacaoCliente, l.NomeCliente, DS_Situacao_Cliente, l.CampoCliente);
        Posiciona(l.Cliente, 110, topo, 85);
        l.Rede = CriaDB<TDBText>(this, gbSituacaoCliente, l.NomeRede, DS_Situacao_Cliente, l.CampoRede);
        Posiciona(l.Rede, 200, topo, 85);
        topo += 16;
    }
    DBT_Dias =
        CriaDB<TDBText>(this, gbSituacaoCliente, "DBT_Dias", DS_Situacao_Cliente, "DESCRICAO_SITUACAO");
    Posiciona(DBT_Dias, 8, topo + 4, 280);
}

// Returns the opener as the list's interface, or null when there is none. The constructor and
// DadosCliente both test for that null.
TListaSolicitacoesCredito* TF_Solicita_Alteracao_Limite_Credito_Detalhe::Lista() const {
    return Abridor<TListaSolicitacoesCredito>(this);
}

// Inserts a request for a given customer and shows the editor on it. The steps depend on their
// order: the query is opened, the insert fires the list's defaults, the caller's values replace
// some of them, the customer data is loaded, and only then is the form shown.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::DadosCliente(dados::Chave ACodigoCliente,
                                                                const String& AOrigem) {
    if (Lista() == nullptr) return;
    TQuery* lista = Lista()->Solicitacoes();
    // The editor's other methods work on MainTable, so it has to point to the list's query before
    // DBE_CodigoExit and FormShow run.
    MainTable = lista;
    // Reopens with the parameters the list already holds; for a list that was never shown, these
    // are today's dates and customer 0. The rows read matter little here, as the query is opened
    // to receive the new one.
    lista->Close();
    lista->Open();
    lista->Insert();
    // Set after Insert, because the after-insert handler writes the manual origin and would
    // otherwise replace the caller's.
    colunas::Campo<CamposSolicitacao>(lista, "CODIGO_CLIENTE")->SetValue(ACodigoCliente);
    colunas::Campo<CamposSolicitacao>(lista, "ORIGEM")->SetAsString(AOrigem);
    // The origin text is for display and is not saved. "PD" gets its description here, as the
    // select's DECODE has not run for this row; for another origin, such as "PW", the field keeps
    // the value it had.
    colunas::Campo<CamposSolicitacao>(lista, "ORIGEM_SOLICITACAO")
        ->SetValue(AOrigem == "PD" ? Variant(String("Pedido Desktop"))
                                   : colunas::Campo<CamposSolicitacao>(lista, "ORIGEM_SOLICITACAO")->Value());
    // The code was assigned from code and not typed, so no exit event brings in the customer's
    // name and document.
    DBE_CodigoExit(DBE_Codigo);
    // The customer is fixed by the caller, so changing it and starting another request are both
    // blocked. FormClose enables these controls again.
    B_Novo->SetEnabled(false);
    DBE_Codigo->SetEnabled(false);
    B_ProcuraCliente->SetEnabled(false);
    Novo1->SetEnabled(false);
    ShowModal();
    // ShowModal can return with the row still being inserted or edited. Cancelling discards it, so
    // no half-filled request stays pending in the list's query.
    if (lista->State() == dsInsert || lista->State() == dsEdit) lista->Cancel();
}

// The requested value (0 when empty) written formatted into its edit, which reads it back as written.
// A row that cannot change (browse) shows the same text through the edit's display format.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::ConfiguraMascaraValorSolicitado() {
    // The null-to-zero step below assigns a field, which a dataset accepts only while editing or
    // inserting.
    if (MainTable->State() != dsEdit && MainTable->State() != dsInsert) return;
    TField* v = colunas::Campo<CamposSolicitacao>(MainTable, "VALOR_SOLICITADO");
    if (v->IsNull()) v->SetAsFloat(0);
    // For example, 1234.5 becomes 1,234.50 and an empty value 0.00, with the separators the
    // system's settings give.
    DBE_LimiteSolicitado->SetText(FormatFloat("###,###,##0.00", v->AsFloat()));
}

// Adapts the document and name captions and the document mask to a person ("F") or a company
// ("J"). Any other value, including the empty one passed for an unknown customer, leaves the
// previous captions and mask in place.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::ConfiguraTipoPessoa(const String& TipoPessoa) {
    auto configura = [this](const char* documento, const char* nome, const char* mascara) {
        LBL_CNPJ->SetCaption(documento);
        // The mask goes on the field and not on the control, so the text bound to CGC picks it up.
        // Its middle part, 0, means the punctuation is not stored: 12345678901 is shown as
        // 123.456.789-01 and stays eleven digits in the field.
        if (TField* f = MainTable->FindField("CGC")) f->SetEditMask(mascara);
        LBL_RazaoSocial->SetCaption(nome);
    };
    if (TipoPessoa == "F")
        configura("CPF ", "Nome ", "999.999.999-99;0;_");
    else if (TipoPessoa == "J")
        configura("CNPJ ", "Razão Social ", "99.999.999/9999-99;0;_");
}

// Shows the network column only for a customer with a head-office document. It reads the open
// credit query, so it must follow its Open; an empty result hides the column, and so does a
// document made only of blanks.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::ExibeValoresRede() {
    const bool rede =
        !Q_Situacao_Cliente->IsEmpty() &&
        !Trim(colunas::Campo<CamposSituacao>(Q_Situacao_Cliente, "CGC_MATRIZ")->AsString()).empty();
    for (TControl* t : std::initializer_list<TControl*>{LBL_ColunaRede, dbLimiteCreditoR, dbTolLimiteCreditoR,
                                                        dbDebitoR, dbPedPendenteR, dbLimitePedidoR, dbSaldoR})
        t->SetVisible(rede);
}

// Prepares the editor for the current row, whose state says how it was opened: inserting for a new
// request, editing for an existing one. The locks come first, then the credit figures, then the
// focus, so that a disabled code edit is not given the focus.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::FormShow(TObject* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    // Closed first, so the figures of the customer shown last are gone before this row's code is
    // set.
    Q_Situacao_Cliente->Close();
    ConfiguraTipoPessoa(colunas::Campo<CamposSolicitacao>(MainTable, "TIPO_PESSOA")->AsString());
    if (MainTable->State() == dsEdit) {
        // An existing request keeps its customer, so the code, the search and the New commands are
        // disabled.
        for (TControl* c : std::initializer_list<TControl*>{DBE_Codigo, B_ProcuraCliente, B_Novo})
            c->SetEnabled(false);
        Novo1->SetEnabled(false);
        // An approved request can be opened for reading, but its value, reason and save button are
        // locked.
        if (colunas::Campo<CamposSolicitacao>(MainTable, "SITUACAO")->AsString() == "A")
            for (TControl* c : std::initializer_list<TControl*>{DBE_LimiteSolicitado, DBM_Motivo, B_Grava})
                c->SetEnabled(false);
    }
    // A new request from the list has no customer yet, so the query finds no row and the figures
    // stay blank. Through DadosCliente the code is already set, and the figures appear at once.
    Q_Situacao_Cliente->ParamByName("CODIGO_CLIENTE")
        ->SetValue(colunas::Campo<CamposSolicitacao>(MainTable, "CODIGO_CLIENTE")->Value());
    Q_Situacao_Cliente->Open();
    DBT_Situacao->Font()->SetColor(
        colunas::Campo<CamposSolicitacao>(MainTable, "Info_Situacao")->AsString() == "Pendente" ? clRed
                                                                                                : clNavy);
    ExibeValoresRede();
    if (DBE_Codigo->CanFocus()) DBE_Codigo->SetFocus();
    if (MainTable->State() == dsBrowse) DBE_CodigoExit(DBE_Codigo);
    // Comes last because DBE_CodigoExit can move the row from browse to edit, and the routine acts
    // on the state it finds.
    ConfiguraMascaraValorSolicitado();
}

// Undoes the locks that FormShow and DadosCliente set. The list keeps one editor and shows it
// again, so without this an approved request would leave the next one with its value, reason and
// save button disabled.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::FormClose(TObject* Sender, TCloseAction& Action) {
    TF_DetailGrid5::FormClose(Sender, Action);
    for (TControl* c : std::initializer_list<TControl*>{DBE_Codigo, B_ProcuraCliente, B_Novo,
                                                        DBE_LimiteSolicitado, DBM_Motivo, B_Grava})
        c->SetEnabled(true);
    B_ProcuraCliente->SetVisible(true);
    Novo1->SetEnabled(true);
}

// Reads the customer of the row's current code and copies the name and document into the row. It
// serves as the exit event and is also called wherever code sets the customer. An unknown or empty
// code clears the three fields, so no earlier customer's name remains beside it.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::DBE_CodigoExit(TObject*) {
    TOwned<TQuery> q = dados::Abre(
        "SELECT CODIGO_CLIENTE, CGC, RAZAO_SOCIAL, NOME_FANTAZIA, TIPO_PESSOA FROM TORVA_FIN.CLIENTE WHERE "
        "CODIGO_CLIENTE = :CODIGO_CLIENTE",
        {{"CODIGO_CLIENTE", colunas::Campo<CamposSolicitacao>(MainTable, "CODIGO_CLIENTE")->Value()}});
    // Assigning fields needs a row in edit or insert state; a row only being browsed is put into
    // edit first.
    if (MainTable->State() == dsBrowse) MainTable->Edit();
    // The three columns have the same names in both queries, so each value is copied by name.
    for (const char* campo : {"CGC", "RAZAO_SOCIAL", "NOME_FANTAZIA"})
        MainTable->FieldByName(campo)->SetValue(q->IsEmpty() ? Variant(Null)
                                                             : q->FieldByName(campo)->Value());
    ConfiguraTipoPessoa(q->IsEmpty() ? String()
                                     : colunas::Campo<CamposCliente>(q, "TIPO_PESSOA")->AsString());
}

// Puts the chosen customer into the row and then loads its data. Cancelling the search returns
// before the row is put into edit, so it stays as it was.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::B_ProcuraClienteClick(TObject*) {
    const Variant v = PesquisaCliente();
    if (v.IsNull() || v.IsEmpty()) return;
    if (MainTable->State() != dsEdit && MainTable->State() != dsInsert) MainTable->Edit();
    colunas::Campo<CamposSolicitacao>(MainTable, "CODIGO_CLIENTE")->SetValue(v);
    DBE_CodigoExit(DBE_Codigo);
}

// Gives each numeric figure two decimals and thousands separators, so 1234567.8 shows as
// 1,234,567.80. The cast passes over text columns such as the situation description. Running after
// every open, it also covers fields created by that opening.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::Q_Situacao_ClienteAfterOpen(TDataSet*) {
    for (TField* f : Q_Situacao_Cliente->Fields())
        if (auto* n = dynamic_cast<TNumericField*>(f)) n->SetDisplayFormat("#,###,###,##0.00");
}
