// The price-release list and the release check.
#include "order_detail/U_LiberacaoPreco.h"

#include "db/DBTables.h"
#include "framework/Rotinas.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/DetalheInterno.h"
#include "order_detail/U_LiberacaoPrecoDetalhe.h"
#include "order_detail/U_LiberacaoPrecoProduto.h"
#include "rtl/DateUtils.h"
#include "rtl/SysUtils.h"
#include "ui/DBCtrls.h"
#include "ui/DBGrids.h"
#include "ui/Dialogs.h"
#include "ui/StdCtrls.h"

// Lists a company's price releases, opens the editor on them and checks a release before it is
// saved. FormCreate makes the editor and opens the companies, on which the rest depends;
// B_LocalizaClick then reloads MainTable for the selected company. The buttons pass MainTable to
// the editor, so its inserts and posts come back here: MainTableAfterInsert fills the defaults and
// MainTableBeforePost renews the previous price, tests the cut against the user's bands and
// validates table, condition and quantity. The price, condition and band checks are free functions
// that work without the form.
TComponentRef<TF_LiberacaoPreco> F_LiberacaoPreco;

using detalhe::Consulta;
using detalhe::Cria;
using detalhe::CriaQuery;
using detalhe::Real;

namespace {

// The query is wrapped in an outer SELECT so that a clause put at the two markers can use the
// aliases, such as "Cliente" or "Data". Those aliases are also the field names used by the code
// below and by the insert's parameters, so renaming one breaks both. The outer join on the payment
// condition keeps releases that have none, as happens with tables of type UN.
const char* const SqlMainTable = R"SQL(SELECT * FROM (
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
  FROM TORVA_VEN.LIBERACAO_PRECO L, TORVA_VEN.TABELA_PRECO T, TORVA_FIN.CLIENTE C,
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
 ORDER BY L.DATA_VENCIMENTO DESC, L.ID_LIBERACAO_PRECO DESC)
/* Clausula WHERE */
/* Clausula ORDER BY */)SQL";

// The latest release of the company on a table that is not cancelled (the defaults of METODO_C).
const char* const SqlUltimaLiberacao = R"SQL(SELECT /*PRG#295*/ L.CODIGO_REPRESENTANTE, L.CODIGO_CLIENTE,
       L.SEQUENCIAL_TABELA_PRECO, L.SEQUENCIAL_CONDICAO_PAGAMENTO,
       ER.CODIGO_ENTIDADE CODIGO_ENTIDADE_REPRESENTANTE, ER.FANTASIA "Representante",
       EC.CODIGO_ENTIDADE CODIGO_ENTIDADE_CLIENTE, EC.FANTASIA "Cliente", T.NUMERO_TABELA "Número Tabela",
       T.DESCRICAO "Tabela Preço", CP.DESCRICAO "Condição Pagamento", CP.CODIGO_CONDICAO_PAGAMENTO
  FROM TORVA_VEN.LIBERACAO_PRECO L, TORVA_VEN.TABELA_PRECO T, TORVA_FIN.CLIENTE C,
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
   AND T.CANCELADO <> 1
 ORDER BY L.DATA_VENCIMENTO DESC, L.ID_LIBERACAO_PRECO DESC)SQL";

// Lists only the companies the database grants to the user. Sorting by column 2 uses the composed
// text, which starts with the two-digit code, so the list runs by code and not by name: company 5
// reads "( 05) " before its name.
const char* const SqlEmpresa = R"SQL(SELECT /*PRG#295*/ E.CODIGO_EMPRESA,
       '(' || TO_CHAR(E.CODIGO_EMPRESA, '09') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL
  FROM TORVA_FIS.EMPRESA E
 WHERE TORVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1
 ORDER BY 2)SQL";

// Read for one company at a time; AbreParametros runs it again when the company changes.
const char* const SqlParametros = R"SQL(SELECT /*PRG#295*/ UTILIZA_ORDEM_CARREGAMENTO, CONSULTA_SINTEGRA,
       CONSULTA_SINTEGRA_MARCHANT, UTILIZA_FRETE_PEDIDO, DIAS_MAXIMO_ENTREGA,
       TABELA_PRECO_DESCENTRALIZADA, FILTRO_DIGITACAO_PEDIDO
  FROM TORVA_VEN.PARAMETROS
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)SQL";

// The user is the one logged in to the database, so this permission follows the connection and not
// a name kept by the program. It counts only when no band covers the cut.
const char* const SqlPermissaoUsuario =
    "SELECT /*PRG#295*/ PERMITE_PREC_FORA_FX_LIBERACAO FROM TORVA_RH.FUNCIONARIO WHERE USERNAME = TRIM(USER)";

// The limits are percentages unless TIPO_FAIXA is V, in which case the same two columns hold
// amounts of money. The order matters beyond display: the type of the last band read decides how
// the refusal message is worded.
const char* const SqlFaixas = R"SQL(SELECT /*PRG#295*/ F.PERCENTUAL_MINIMO, F.PERCENTUAL_MAXIMO, F.TIPO_FAIXA
  FROM TORVA_VEN.FAIXA_LIBERACAO_PRECO F, TORVA_VEN.FAIXA_LIBERACAO_PRECO_USER U
 WHERE U.ID_FAIXA_LIBERACAO_PRECO = F.ID_FAIXA_LIBERACAO_PRECO
   AND TRIM(U.USUARIO) = TRIM(USER)
 ORDER BY F.PERCENTUAL_MINIMO)SQL";

// The table price: the discounted price plus the quantity band's value for tables that price by
// quantity, then the condition's addition and discount limit.
const char* const SqlPrecoTabela = R"SQL(SELECT /*PRG#295*/ BASE
       + DECODE(NVL(TC.ACRESCIMO, 0), 0, 0, ROUND(BASE * TC.ACRESCIMO / 100, NVL(TC.PRECISAO, 0)))
       - DECODE(NVL(TC.LIMITE_DESCONTO, 0), 0, 0, ROUND(BASE * TC.LIMITE_DESCONTO / 100, NVL(TC.PRECISAO, 0))) PRECO,
       PRECO_CUSTO, VENDA_LIBERADA
  FROM (SELECT V.SEQUENCIAL_TABELA_PRECO, NVL(V.PRECO_CUSTO, 0) PRECO_CUSTO, V.VENDA_LIBERADA,
               CASE WHEN NVL(V.VARIACAO_UNIDADE_VENDIDA, 0) = 1 THEN
                      DECODE(NVL(V.PERMITE_DESCONTO, 0), 1, V.PRECO * (1 - NVL(V.DESCONTO, 0) / 100), V.PRECO)
                      + CASE WHEN :UNIDADE <= V.FAIXA1 OR V.FAIXA2 IS NULL THEN NVL(V.VLR_DESCONTO_FAIXA, 0)
                             WHEN :UNIDADE <= V.FAIXA2 OR V.FAIXA3 IS NULL THEN NVL(V.VLR_DESCONTO_FAIXA2, 0)
                             WHEN :UNIDADE <= V.FAIXA3 OR V.FAIXA4 IS NULL THEN NVL(V.VLR_DESCONTO_FAIXA3, 0)
                             WHEN :UNIDADE <= V.FAIXA4 OR V.FAIXA5 IS NULL THEN NVL(V.VLR_DESCONTO_FAIXA4, 0)
                             WHEN :UNIDADE <= V.FAIXA5 OR V.FAIXA6 IS NULL THEN NVL(V.VLR_DESCONTO_FAIXA5, 0)
                             ELSE NVL(V.VLR_DESCONTO_FAIXA6, 0) END
                    ELSE NVL(V.PRECO, 0) END BASE
          FROM TORVA_VEN.V_TABELA_PRECO_VARIACAO V
         WHERE V.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO
           AND V.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO) X,
       TORVA_VEN.TABELA_PRECO_CONDICAO TC
 WHERE TC.SEQUENCIAL_TABELA_PRECO(+) = X.SEQUENCIAL_TABELA_PRECO
   AND TC.SEQUENCIAL_CONDICAO_PAGAMENTO(+) = :SEQUENCIAL_CONDICAO_PAGAMENTO)SQL";

// Does not return: Abort raises a silent exception, which stops the post when called from
// MainTableBeforePost. Code after a call can therefore count on its check having passed.
void Recusa(const String& Mensagem, TMsgDlgType Tipo, TWinControl* Foco = nullptr) {
    MessageDlg(Mensagem, Tipo, {mbOK}, 0);
    // Focusing a control that is hidden or disabled raises an error of its own, which would take
    // the place of the Abort.
    if (Foco != nullptr && Foco->CanFocus()) Foco->SetFocus();
    Abort();
}

}  // namespace

// ---- shared queries ---------------------------------------------------------------------------------

TPrecoTabelaLiberacao PrecoTabelaLiberacao(const Variant& TabelaPreco, const Variant& Produto,
                                           const Variant& CondicaoPagamento, double Unidade) {
    // Addition and discount limit are both taken from the base price, not one on top of the other.
    // With a base of 10.00, an addition of 5, a limit of 2 and a precision of 2, the price is
    // 10.00 + 0.50 - 0.20 = 10.30.
    TOwned<TQuery> q = Consulta(SqlPrecoTabela);
    q->ParamByName("SEQUENCIAL_TABELA_PRECO")->SetAsFloat(Real(TabelaPreco));
    q->ParamByName("SEQUENCIAL_PRODUTO")->SetAsFloat(Real(Produto));
    q->ParamByName("SEQUENCIAL_CONDICAO_PAGAMENTO")->SetAsFloat(Real(CondicaoPagamento));
    // Matters only for tables that price by quantity. With FAIXA1 at 100, FAIXA2 at 500 and a
    // quantity of 300, the first test fails and the second holds, so VLR_DESCONTO_FAIXA2 is added
    // to the price; a negative value lowers it.
    q->ParamByName("UNIDADE")->SetAsFloat(Unidade);
    q->Open();
    TPrecoTabelaLiberacao r;
    // No price for this table and product: the result goes back without Encontrado being set, and
    // the caller has to test that before it uses the prices.
    if (q->IsEmpty()) return r;
    r.Encontrado = true;
    r.Preco = q->FieldByName("PRECO")->AsFloat();
    r.PrecoCusto = q->FieldByName("PRECO_CUSTO")->AsFloat();
    r.VendaLiberada = q->FieldByName("VENDA_LIBERADA")->Value();
    return r;
}

// Returns text so that a caller can append its own condition, as CondicaoPermitida does; the OR
// group is in parentheses for that reason. A condition must belong to the customer's situation.
// Beyond that, a CA table needs it among the table's conditions, a CO table needs an item price
// for it, and a UN table takes it as it is.
String SqlCondicaoPermitida() {
    return R"SQL(SELECT /*PRG#295*/ CP.SEQUENCIAL_CONDICAO_PAGAMENTO, CP.CODIGO_CONDICAO_PAGAMENTO, CP.DESCRICAO,
       CS.PRINCIPAL
  FROM TORVA_FIN.CLIENTE C, TORVA_FIN.CONDICAO_SITUACAO CS, TORVA_VEN.CONDICAO_PAGAMENTO CP,
       TORVA_VEN.TABELA_PRECO T
 WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND CS.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE
   AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO = CS.SEQUENCIAL_CONDICAO_PAGAMENTO
   AND T.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO
   AND ((T.TIPO_PRECO = 'CA' AND EXISTS (SELECT 1 FROM TORVA_VEN.TABELA_PRECO_CONDICAO TC
                                           WHERE TC.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO
                                             AND TC.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO))
     OR (T.TIPO_PRECO = 'CO' AND EXISTS (SELECT 1 FROM TORVA_VEN.ITEM_PRECO IP
                                           WHERE IP.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO
                                             AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO))
     OR T.TIPO_PRECO = 'UN'))SQL";
}

// Narrows the list of permitted conditions to a single one and asks whether a row is left. An
// empty answer can come from the customer's situation as well as from the table.
bool CondicaoPermitida(const Variant& Cliente, const Variant& TabelaPreco, const Variant& Condicao) {
    TOwned<TQuery> q =
        Consulta(SqlCondicaoPermitida() + "\r\n   AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO");
    q->ParamByName("CODIGO_CLIENTE")->SetAsFloat(Real(Cliente));
    q->ParamByName("SEQUENCIAL_TABELA_PRECO")->SetAsFloat(Real(TabelaPreco));
    q->ParamByName("CONDICAO")->SetAsFloat(Real(Condicao));
    q->Open();
    return !q->IsEmpty();
}

// Decides whether the user may lower a price from Anterior to Liberado. A matching band allows it
// plainly; without one, the user's special permission allows it but sets ForaAlcada; otherwise
// Permitido becomes false and Mensagem says why. Nothing is shown or aborted here, which is left
// to the caller.
TResultadoFaixa TestaFaixasLiberacao(double Anterior, double Liberado) {
    TResultadoFaixa r;
    // A previous price of 0 or less has no percentage: the whole price is taken off.
    const double percentual = Anterior > 0 ? Arredonda(2, (Anterior - Liberado) / Anterior * 100) : 100;
    // Both measures are rounded to two decimals before the comparison. A cut from 10.0000 to
    // 9.9960 thus counts as 0.00 in value and 0.04 in percent.
    const double valor = Arredonda(2, Anterior - Liberado);
    // Kept as a function so that the query runs only when no band settles the matter. A user
    // without an employee row counts as having no permission.
    auto permissaoForaFaixa = [] {
        TOwned<TQuery> q = Consulta(SqlPermissaoUsuario);
        q->Open();
        return !q->IsEmpty() && Real(q->FieldByName("PERMITE_PREC_FORA_FX_LIBERACAO")->Value()) != 0;
    };
    TOwned<TQuery> faixas = Consulta(SqlFaixas);
    faixas->Open();
    // A user without a single band depends wholly on the special permission, and gets a message of
    // its own because there is no limit to mention.
    if (faixas->IsEmpty()) {
        if (!permissaoForaFaixa()) {
            r.Permitido = false;
            r.Mensagem = "Usuário não tem permissão para liberação de preço.";
        } else {
            r.ForaAlcada = true;
        }
        return r;
    }
    String tipoUltima;
    for (faixas->First(); !faixas->Eof(); faixas->Next()) {
        tipoUltima = faixas->FieldByName("TIPO_FAIXA")->AsString();
        // A band of type V is held against the amount taken off, any other type against the
        // percentage. From 10.00 to 9.00 the measures are 1.00 and 10: a percentage band of 0 to 5
        // does not fit, while a V band of 0 to 2 does.
        const double medida = tipoUltima == "V" ? valor : percentual;
        // Both limits belong to the band, and the first one that fits ends the search with
        // ForaAlcada untouched.
        if (faixas->FieldByName("PERCENTUAL_MINIMO")->AsFloat() <= medida &&
            medida <= faixas->FieldByName("PERCENTUAL_MAXIMO")->AsFloat())
            return r;  // inside a band of the user
    }
    // The cut is allowed although no band holds it; the mark lets the saved release show that it
    // went beyond the user's range.
    if (permissaoForaFaixa()) {
        r.ForaAlcada = true;
        return r;
    }
    r.Permitido = false;
    // The wording follows the last band read: for type V it names the released price itself,
    // otherwise the percentage of the cut.
    r.Mensagem =
        "Usuário não tem permissão de liberação de preço de " +
        (tipoUltima == "V" ? FormatFloat("R$ ##,###,##0.0000", Liberado) : FloatToStr(percentual) + "%");
    return r;
}

// ---- TCF_LiberacaoPreco -------------------------------------------------------------------------------

TCF_LiberacaoPreco::TCF_LiberacaoPreco(TComponent* AOwner) : TF_EntryGrid5(AOwner) {
    Panel1 = Cria<TPanel>(this, this, "Panel1", "");
    Panel1->SetAlign(alTop);
    Label1 = Cria<TLabel>(this, Panel1, "Label1", "Empresa");
    DBLookupComboBox1 = Cria<TDBLookupComboBox>(this, Panel1, "DBLookupComboBox1");
    DBGrid1 = Cria<TDBGrid>(this, this, "DBGrid1");
    DBGrid1->SetAlign(alClient);
    DBGrid1->SetDataSource(DS_MainTable);
    // The list itself cannot be typed into; changes go through the editor that B_NovoClick opens.
    DBGrid1->SetReadOnly(true);
}

// ---- TF_LiberacaoPreco --------------------------------------------------------------------------------

TF_LiberacaoPreco::TF_LiberacaoPreco(TComponent* AOwner) : TCF_LiberacaoPreco(AOwner) {
    SetName("F_LiberacaoPreco");
    SetCaption("Liberação de Preço");
    MainTable->SQL().SetText(SqlMainTable);
    // The parameters take their values from the MainTable fields of the same name, which is why
    // some carry quoted aliases. A column added here also has to be in SqlMainTable, or its
    // parameter finds no field.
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
    // OLD_ stands for the value the row had before the edit, so the statement finds the stored
    // release by its original key.
    UPD_MainTable->ModifySQL().SetText(R"SQL(UPDATE /*PRG#295*/ TORVA_VEN.LIBERACAO_PRECO
   SET PRECO_LIBERADO = :"Preço Liberado", PRECO_CUSTO_LIBERADO = :PRECO_CUSTO_LIBERADO,
       ALTERA_PRECO_CUSTO = :ALTERA_PRECO_CUSTO, ALTERA_COMISSAO = :ALTERA_COMISSAO, COMISSAO = :COMISSAO,
       VENDA_LIBERADA = :VENDA_LIBERADA, LIBERADO_PRECO_FORA_ALCADA = :LIBERADO_PRECO_FORA_ALCADA,
       PESO_MINIMO_LIBERACAO = :PESO_MINIMO_LIBERACAO, REDE = :REDE
 WHERE ID_LIBERACAO_PRECO = :OLD_ID_LIBERACAO_PRECO)SQL");
    UPD_MainTable->DeleteSQL().SetText(
        "DELETE /*PRG#295*/ FROM TORVA_VEN.LIBERACAO_PRECO WHERE ID_LIBERACAO_PRECO = "
        ":OLD_ID_LIBERACAO_PRECO");
    // Hooked to the dataset and not to a button, so the defaults and checks also run when the
    // editor inserts or posts through MainTable.
    MainTable->AfterInsert = [this](TDataSet* d) { MainTableAfterInsert(d); };
    MainTable->BeforePost = [this](TDataSet* d) { MainTableBeforePost(d); };

    Q_Empresa = CriaQuery(this, "Q_Empresa", SqlEmpresa);
    DS_Empresa = New<TDataSource>(this);
    DS_Empresa->SetName("DS_Empresa");
    DS_Empresa->SetDataSet(Q_Empresa);
    Q_Parametros = CriaQuery(this, "Q_Parametros", SqlParametros);
    Q_PermissaoUsuario = CriaQuery(this, "Q_PermissaoUsuario", SqlPermissaoUsuario);
    DBLookupComboBox1->SetListSource(DS_Empresa);
    // The combo's key is the company code, the same value B_LocalizaClick compares with the row
    // Q_Empresa stands on.
    DBLookupComboBox1->KeyField = "CODIGO_EMPRESA";
    DBLookupComboBox1->ListField = "RAZAO_SOCIAL";
    DBLookupComboBox1->OnCloseUp = [this](TObject* s) { DBLookupComboBox1CloseUp(s); };

    Panel2 = Cria<TPanel>(this, this, "Panel2", "");
    Panel2->SetAlign(alBottom);
    SpeedButton1 = Cria<TSpeedButton>(this, Panel2, "SpeedButton1", "Planilha de Liberação");
    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };

    // One handler serves the three buttons and tells them apart by the sender. The casts give the
    // list a single element type.
    for (TControl* c :
         {static_cast<TControl*>(B_Novo), static_cast<TControl*>(B_Altera), static_cast<TControl*>(B_Exclui)})
        c->OnClick = [this](TObject* s) { B_NovoClick(s); };
    DBGrid1->OnDblClick = [this](TObject* s) { B_NovoClick(s); };
    Grid = DBGrid1;
}

// Answers with the row Q_Empresa stands on, not with what the combo shows. The two can differ
// until B_LocalizaClick brings them together. A closed or empty query gives Null.
Variant TF_LiberacaoPreco::EmpresaSelecionada() const {
    if (!Q_Empresa->Active() || Q_Empresa->IsEmpty()) return Null;
    return Q_Empresa->FieldByName("CODIGO_EMPRESA")->Value();
}

// Counts as false while the parameters are closed or the company has no row; the table check on
// saving then looks at the table number alone, whatever its company.
bool TF_LiberacaoPreco::TabelaPrecoDescentralizada() const {
    return Q_Parametros->Active() && !Q_Parametros->IsEmpty() &&
           Q_Parametros->FieldByName("TABELA_PRECO_DESCENTRALIZADA")->AsInteger() == 1;
}

// Closing first makes Open run the query with the new company. With no company the parameter is
// Null, which matches no row.
void TF_LiberacaoPreco::AbreParametros() {
    Q_Parametros->Close();
    Q_Parametros->ParamByName("CODIGO_EMPRESA")->SetValue(EmpresaSelecionada());
    Q_Parametros->Open();
}

void TF_LiberacaoPreco::FormCreate(TObject* Sender) {
    TF_EntryGrid5::FormCreate(Sender);
    // The buttons use the editor without testing for it, so it has to exist before the form can be
    // used.
    F_LiberacaoPrecoDetalhe = New<TF_LiberacaoPrecoDetalhe>(this);
    // Opened before the parameters because its current row supplies their company.
    Q_Empresa->Open();
    AbreParametros();
    // The base's show opens MainTable before the current company is selected: until then it lists the
    // company Q_Empresa stands on.
    MainTable->ParamByName("CODIGO_EMPRESA")->SetValue(EmpresaSelecionada());
}

void TF_LiberacaoPreco::FormShow(TObject* Sender) {
    TF_EntryGrid5::FormShow(Sender);
    // Setting the combo's key does not reload the list; the click that follows does, moving
    // Q_Empresa to the same company on the way.
    DBLookupComboBox1->SetKeyValue(EmpresaAtual());
    B_Localiza->Click();
}

void TF_LiberacaoPreco::FormDestroy(TObject* Sender) {
    TF_EntryGrid5::FormDestroy(Sender);
    // The editor lives as long as the list that created it; an empty reference is passed over.
    if (F_LiberacaoPrecoDetalhe) F_LiberacaoPrecoDetalhe->Free();
}

// The company selector set by program (the order detail's way) moves Q_Empresa too, and the sales
// parameters follow the company whose releases are listed.
void TF_LiberacaoPreco::B_LocalizaClick(TObject* Sender) {
    TF_EntryGrid5::B_LocalizaClick(Sender);
    const Variant chave = DBLookupComboBox1->KeyValue();
    // Nothing moves when the combo has no key or Q_Empresa already stands on it. The Null test
    // comes before the comparison, so a missing company is never turned into a number; comparing
    // numbers also avoids a difference of mere type between the two values.
    if (!chave.IsNull() && !chave.IsEmpty() && Q_Empresa->Active() &&
        (EmpresaSelecionada().IsNull() || Real(EmpresaSelecionada()) != Real(chave))) {
        Q_Empresa->Locate("CODIGO_EMPRESA", chave);
        AbreParametros();
    }
    // The company is a query parameter, so the list has to be closed and opened again to show
    // another company's releases.
    MainTable->Close();
    if (!MainTable->Prepared()) MainTable->Prepare();
    MainTable->ParamByName("CODIGO_EMPRESA")->SetValue(EmpresaSelecionada());
    MainTable->Open();
}

void TF_LiberacaoPreco::DBLookupComboBox1CloseUp(TObject* Sender) {
    B_LocalizaClick(Sender);
    // If picking from the list has already moved Q_Empresa, B_LocalizaClick finds no difference
    // and leaves the parameters alone. Opening them here keeps them with the chosen company in
    // that case too.
    AbreParametros();
}

// The sender picks the action: a double click on the list counts as B_Altera, and a sender other
// than these does nothing. The editor works on MainTable itself, not on a copy.
void TF_LiberacaoPreco::B_NovoClick(TObject* Sender) {
    if (Sender == B_Novo) {
        F_LiberacaoPrecoDetalhe->NovoRegistro(MainTable);
    } else if (Sender == B_Altera || Sender == DBGrid1) {
        F_LiberacaoPrecoDetalhe->AlteraRegistro(MainTable);
    } else if (Sender == B_Exclui) {
        // The button's state is tested again here, so a call that does not come from a real click
        // cannot delete while deletion is disabled.
        if (B_Exclui->Enabled()) F_LiberacaoPrecoDetalhe->ExcluiRegistro(MainTable, true, mrNone);
    }
}

void TF_LiberacaoPreco::B_PrintClick(TObject* Sender) {
    // Grid is set to the list again before the base class handles the printing.
    Grid = DBGrid1;
    TF_EntryGrid5::B_PrintClick(Sender);
}

void TF_LiberacaoPreco::SpeedButton1Click(TObject*) {
    {
        // The inner block destroys the dialog before the list is read again.
        TOwned<TF_LiberacaoPrecoProduto> planilha = NewOwned<TF_LiberacaoPrecoProduto>(this);
        planilha->ShowModal();
    }
    // What the dialog wrote to the database shows up in the list only after a new query.
    MainTable->Close();
    MainTable->Open();
}

void TF_LiberacaoPreco::MainTableAfterOpen(TDataSet* DataSet) {
    TF_EntryGrid5::MainTableAfterOpen(DataSet);
    // A column that is missing or not numeric fails the test and keeps its own format. Prices get
    // four decimals, the commission two.
    for (const char* campo :
         {"Preço Anterior", "Preço Liberado", "PRECO_CUSTO_ANTERIOR", "PRECO_CUSTO_LIBERADO"})
        if (auto* f = dynamic_cast<TNumericField*>(MainTable->FindField(campo)))
            f->SetDisplayFormat("##,###,##0.0000");
    if (auto* f = dynamic_cast<TNumericField*>(MainTable->FindField("COMISSAO")))
        f->SetDisplayFormat("##,###,##0.00");
}

void TF_LiberacaoPreco::MainTableAfterInsert(TDataSet*) {
    // The key is taken when the row is started, not when it is saved, so an insert that is
    // cancelled leaves a gap in the sequence.
    MainTable->FieldByName("ID_LIBERACAO_PRECO")
        ->SetAsFloat(ProximoSequencial("TORVA_VEN.SQ_LIBERACAO_PRECO"));
    MainTable->FieldByName("CODIGO_EMPRESA")->SetValue(EmpresaSelecionada());
    // The expiry date starts as the server's current day with the time cut off, so the clock of
    // the user's machine plays no part.
    MainTable->FieldByName("Data")->SetAsDateTime(DateOf(DataHoraServidor()));
    // The zeros are set explicitly because Null does not mean the same everywhere: the list reads
    // a Null VENDA_LIBERADA as 1.
    for (const char* campo : {"ALTERA_COMISSAO", "ALTERA_PRECO_CUSTO", "VENDA_LIBERADA", "REDE"})
        MainTable->FieldByName(campo)->SetAsInteger(0);
    MainTable->FieldByName("Usuário Liberação")->SetAsString(UsuarioAtual());
    // Only METODO_C starts from the latest release; with another setting the row keeps just the
    // defaults above.
    if (LeConfiguracao("calculo_faturamento").AsString() != "METODO_C") return;
    TOwned<TQuery> q = Consulta(SqlUltimaLiberacao);
    q->ParamByName("CODIGO_EMPRESA")->SetValue(EmpresaSelecionada());
    q->Open();
    if (q->IsEmpty()) return;
    // Keys and their display texts are copied together, so the new row shows names at once.
    // Product and prices are left out and still have to be entered. Each name must exist under the
    // same spelling in both queries.
    for (const char* campo : {"CODIGO_REPRESENTANTE", "CODIGO_CLIENTE", "SEQUENCIAL_TABELA_PRECO",
                              "SEQUENCIAL_CONDICAO_PAGAMENTO", "CODIGO_ENTIDADE_REPRESENTANTE",
                              "Representante", "CODIGO_ENTIDADE_CLIENTE", "Cliente", "Número Tabela",
                              "Tabela Preço", "Condição Pagamento", "CODIGO_CONDICAO_PAGAMENTO"})
        MainTable->FieldByName(campo)->SetValue(q->FieldByName(campo)->Value());
}

// Runs before each post of a release. A failed check ends in Recusa, whose Abort keeps the row in
// edit so the user can correct it. The order counts: the previous price is renewed first, because
// the band test measures the cut against it.
void TF_LiberacaoPreco::MainTableBeforePost(TDataSet*) {
    // Fetched once and possibly null; the refusals then show their message without moving the
    // focus.
    TF_LiberacaoPrecoDetalhe* editor = F_LiberacaoPrecoDetalhe.Get();
    auto campo = [this](const char* nome) { return MainTable->FieldByName(nome); };
    // 1. and 2. inactive entities
    auto entidadeInativa = [&](const char* nome) {
        // Goes from the entity's code to its id and then to its state. An empty or zero code, or
        // one not found, does not count as inactive, so this check refuses only an entity known to
        // be inactive.
        const double codigo = campo(nome)->AsFloat();
        if (campo(nome)->IsNull() || codigo == 0) return false;
        const Variant id = BuscaValor("torva_ven.entidade", "id_entidade", "codigo_entidade", "", codigo);
        return !id.IsNull() && EntidadeAtiva(id.AsFloat()) == 0;
    };
    if (entidadeInativa("CODIGO_ENTIDADE_CLIENTE"))
        Recusa("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
               mtError);
    if (entidadeInativa("CODIGO_ENTIDADE_REPRESENTANTE"))
        Recusa("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
               mtError);
    // 3. and 4.
    if (campo("SEQUENCIAL_PRODUTO")->IsNull())
        Recusa("Não foi informado o produto. Por favor, verifique!", mtError,
               editor != nullptr ? editor->DBEdit2 : nullptr);
    // Only an empty price is refused. A price of 0 goes on to the band test, where against a
    // previous price of 10.00 it is a cut of 100 percent.
    if (campo("Preço Liberado")->IsNull())
        Recusa("Não foi informado o Preço Liberado. Por favor, verifique!", mtError,
               editor != nullptr ? editor->DBEdit4 : nullptr);
    // 5.
    campo("LIBERADO_PRECO_FORA_ALCADA")->SetAsInteger(0);
    // The table price of step 8 is read before the band test: the reduction is measured against the
    // price of the table and product being saved, never against one the row kept from another table.
    const bool atualizaPreco =
        MainTable->State() == dsInsert ||
        !(campo("SEQUENCIAL_PRODUTO")->Value() == campo("SEQUENCIAL_PRODUTO")->OldValue()) ||
        !(campo("SEQUENCIAL_TABELA_PRECO")->Value() == campo("SEQUENCIAL_TABELA_PRECO")->OldValue());
    // Fills the previous price and cost from the price table. The expected quantity goes along
    // only for tables that price by quantity; the others get 0, which their branch of the query
    // does not look at.
    auto atualizaPrecoAnterior = [&] {
        const double unidade = campo("VARIACAO_UNIDADE_VENDIDA")->AsInteger() == 1
                                   ? campo("PESO_MINIMO_LIBERACAO")->AsFloat()
                                   : 0;
        const TPrecoTabelaLiberacao preco = PrecoTabelaLiberacao(
            campo("SEQUENCIAL_TABELA_PRECO")->Value(), campo("SEQUENCIAL_PRODUTO")->Value(),
            campo("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value(), unidade);
        // Without a table price the row keeps the previous price and cost it already has.
        if (!preco.Encontrado) return;
        campo("Preço Anterior")->SetAsFloat(preco.Preco);
        campo("PRECO_CUSTO_ANTERIOR")->SetAsFloat(preco.PrecoCusto);
    };
    // An edit that leaves product and table as they were keeps its stored previous price, even if
    // the table has changed since.
    if (atualizaPreco) atualizaPrecoAnterior();
    // 6. the bands
    const double anterior = campo("Preço Anterior")->AsFloat();
    const double liberado = campo("Preço Liberado")->AsFloat();
    // Only a reduction needs authority: going from 10.00 to 10.50, or staying at 10.00, skips the
    // bands and goes straight to the table check.
    if (anterior > liberado) {
        const TResultadoFaixa faixa = TestaFaixasLiberacao(anterior, liberado);
        if (!faixa.Permitido) Recusa(faixa.Mensagem, mtWarning);
        // The release is put in the name of the user who makes the cut, even if another user
        // created the row.
        campo("Usuário Liberação")->SetAsString(UsuarioAtual());
        if (!faixa.ForaAlcada) return;  // inside a band: the check ends here
        // Set to 0 further up and to 1 only here, so a mark from an earlier save does not outlive
        // a price that no longer needs it.
        campo("LIBERADO_PRECO_FORA_ALCADA")->SetAsInteger(1);
    }
    // 7. the price table
    {
        String sql = "SELECT /*PRG#295*/ 1 FROM TORVA_VEN.TABELA_PRECO WHERE NUMERO_TABELA = :NUMERO_TABELA";
        // The company is part of the condition only when price tables belong to companies. The
        // parameter exists only in that case, so the same test has to guard its assignment below.
        if (TabelaPrecoDescentralizada()) sql += " AND CODIGO_EMPRESA = :CODIGO_EMPRESA";
        TOwned<TQuery> q = Consulta(sql);
        q->ParamByName("NUMERO_TABELA")->SetAsString(campo("Número Tabela")->AsString());
        if (TabelaPrecoDescentralizada())
            q->ParamByName("CODIGO_EMPRESA")->SetValue(campo("CODIGO_EMPRESA")->Value());
        q->Open();
        if (q->IsEmpty())
            Recusa("Tabela de Preço não existente ou não permitida para a empresa selecionada! ", mtError);
    }
    // 8. has run above.
    // 9. the payment condition
    const Variant tipo = BuscaValor("torva_ven.tabela_preco", "tipo_preco", "sequencial_tabela_preco", "",
                                    campo("SEQUENCIAL_TABELA_PRECO")->Value());
    // A UN table has one price whatever the condition, so a condition left on the row is cleared
    // instead of refused. The type is trimmed in case the column comes padded with blanks.
    if (!tipo.IsNull() && Trim(tipo.AsString()) == "UN") {
        campo("SEQUENCIAL_CONDICAO_PAGAMENTO")->Clear();
    } else if (!CondicaoPermitida(campo("CODIGO_CLIENTE")->Value(), campo("SEQUENCIAL_TABELA_PRECO")->Value(),
                                  campo("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value())) {
        // Also reached when the table's type could not be read, since a Null type does not count
        // as UN.
        Recusa("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !",
               mtWarning);
    }
    // 10. the expected quantity
    if (campo("VARIACAO_UNIDADE_VENDIDA")->AsInteger() == 1 && campo("PESO_MINIMO_LIBERACAO")->AsFloat() <= 0)
        Recusa(
            "A Tabela de Preço informada exige que seja informado a Quantidade Prevista. Por favor "
            "verifique.",
            mtError);
}
