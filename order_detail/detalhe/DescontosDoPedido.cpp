/*
 * Decides which discounts an order may carry, shows or hides their controls and writes agreed
 * values into the order's row. Visualiza drives this: it takes the current order from pedido_,
 * reads permissions, agreed values and limits in one query, settles the tab's visibility, then
 * treats the promotional, financial and special discounts in turn. It edits the row but leaves
 * posting to others, and hands the limits back to its caller. Apart from that, the constructor
 * gives the agreements' query its SQL and a BeforeOpen handler, which fills the parameters from
 * the order at each opening.
 */
#include "order_detail/detalhe/DescontosDoPedido.h"

#include "db/DBTables.h"
#include "framework/Dados.h"
#include "orders/comum/ColunasPedido.h"
#include "ui/ComCtrls.h"
#include "ui/Controls.h"

namespace {

// The agent's and the customer's discounts, their limits and the customer's Suframa registration.
constexpr const char* NomesSuframa[] = {"DESCONTO_PROMOCIONAL",
                                        "DESCONTO_CONCEDIDO",
                                        "DESCONTO_ESPECIAL",
                                        "CLIENTE_PERMITE_ESPECIAL",
                                        "VALOR_DESCONTO_PROMOCIONAL",
                                        "DESCONTO_PROMOCIONAL_ATE",
                                        "VALOR_DESCONTO_ESPECIAL",
                                        "DESCONTO_ESPECIAL_ATE",
                                        "DESCONTO_FINANCEIRO",
                                        "DESCONTO_FINANCEIRO_ATE",
                                        "SUFRAMA",
                                        "DATA_VALIDADE_SUFRAMA",
                                        "ALIQUOTA_SUFRAMA"};
// These names match the aliases of the select in AbreDescontos, in the same order; a column
// renamed in one place has to be renamed in the other.
constexpr colunas::TConsulta Suframa{NomesSuframa};

}  // namespace

using dados::Real;

namespace {

// The agreement function of TORVA_VEN.PKG_CONDICAO_DESCONTO for the order's keys, named as Alias.
String Funcao(const char* Nome, const char* Alias) {
    // Both names are pasted into the SQL text, so pass fixed identifiers. The alias is separate
    // because the agent's flags already use DESCONTO_PROMOCIONAL and DESCONTO_ESPECIAL:
    // Funcao("DESCONTO_ESPECIAL", "VALOR_DESCONTO_ESPECIAL") calls the function of the first name
    // and returns its result under the second. NVL makes "no agreement value" a 0, which Visualiza
    // reads as none.
    return String("NVL(TORVA_VEN.PKG_CONDICAO_DESCONTO.") + Nome +
           "(:CODIGO_EMPRESA, :CODIGO_REPRESENTANTE, :CODIGO_CLIENTE, :ID_ESPECIE_COBRANCA, "
           ":SEQUENCIAL_CONDICAO_PAGAMENTO), 0) " +
           Alias;
}

// The pointers are used unchecked, so the controls handed to the constructor must be filled in
// before Visualiza runs.
void Mostra(std::initializer_list<TControl*> Controles, bool Visivel) {
    for (TControl* c : Controles) c->SetVisible(Visivel);
}

}  // namespace

namespace {

// The discounts the order's agent and customer allow, the commercial agreements' values and limits for
// the order's keys, and the customer's Suframa registration with the rate of the order's category at the
// customer's state (one row, none when the agent or customer is not found).
TOwned<TQuery> AbreDescontos(TDataSet* Pedido) {
    // The joins are inner ones, so a customer whose UF has no row in ESTADO also gives an empty
    // result. MAX keeps the rate to a single value when several tax group items match the category
    // and state.
    TOwned<TQuery> q = dados::Prepara(
        "SELECT /*PRG#270*/ NVL(R.DESCONTO_PROMOCIONAL, 0) DESCONTO_PROMOCIONAL, NVL(R.DESCONTO_CONCEDIDO, "
        "0) "
        "DESCONTO_CONCEDIDO, NVL(R.DESCONTO_ESPECIAL, 0) DESCONTO_ESPECIAL, "
        "NVL(C.PERMITIR_DESCONTO_ESPECIAL, 0) "
        "CLIENTE_PERMITE_ESPECIAL, " +
        Funcao("DESCONTO_PROMOCIONAL", "VALOR_DESCONTO_PROMOCIONAL") + ", " +
        Funcao("DESCONTO_PROMOCIONAL_ATE", "DESCONTO_PROMOCIONAL_ATE") + ", " +
        Funcao("DESCONTO_ESPECIAL", "VALOR_DESCONTO_ESPECIAL") + ", " +
        Funcao("DESCONTO_ESPECIAL_ATE", "DESCONTO_ESPECIAL_ATE") + ", " +
        Funcao("DESCONTO_FINANCEIRO", "DESCONTO_FINANCEIRO") + ", " +
        Funcao("DESCONTO_FINANCEIRO_ATE", "DESCONTO_FINANCEIRO_ATE") +
        ", C.SUFRAMA, C.DATA_VALIDADE_SUFRAMA, (SELECT MAX(I.DESCONTO_SUFRAMA) FROM "
        "TORVA_VEN.ITEM_GRUPO_ICMS I "
        "WHERE I.SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO AND I.DESTINO = "
        "E.CODIGO_REGIAO_UF) "
        "ALIQUOTA_SUFRAMA FROM TORVA_FIN.REPRESENTANTE R, TORVA_MAT.ESTADO E, TORVA_FIN.CLIENTE C "
        "WHERE R.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE "
        "AND E.UF = C.UF");
    // The order's column names double as the parameter names, those inside Funcao included. A new
    // placeholder in the SQL needs its column in this list.
    for (const char* campo :
         {"CODIGO_EMPRESA", "CODIGO_REPRESENTANTE", "CODIGO_CLIENTE", "ID_ESPECIE_COBRANCA",
          "SEQUENCIAL_CONDICAO_PAGAMENTO", "SEQUENCIAL_CATEGORIA_PEDIDO"}) {
        TField* f = Pedido->FieldByName(campo);
        TParam* p = q->ParamByName(campo);
        // The type is set first because a cleared parameter has no value to take one from.
        p->SetDataType(ftFloat);
        // A missing key stays null instead of becoming 0, which would be compared as a real code.
        // A null agent or customer therefore matches no row.
        if (f->IsNull())
            p->Clear();
        else
            p->SetAsFloat(f->AsFloat());
    }
    q->Open();
    return q;
}

// A Suframa registration is valid up to its validity date, inclusive, for the order's issue date (today
// for an order not yet issued); without a date it is not.
bool SuframaValido(TDataSet* Descontos, TDataSet* Pedido) {
    // Emptiness is tested first, since the fields hold no registration to look at without a row.
    if (Descontos->IsEmpty() || colunas::Campo<Suframa>(Descontos, "SUFRAMA")->IsNull() ||
        colunas::Campo<Suframa>(Descontos, "DATA_VALIDADE_SUFRAMA")->IsNull())
        return false;
    TField* emissao = pedido::Campo(Pedido, "DATA_EMISSAO");
    const double dia = emissao->IsNull() ? static_cast<double>(Date()) : emissao->AsFloat();
    // Dates carry the time as a fraction, so both sides are cut to whole days. An order issued at
    // 45000.75 against a validity of 45000.0 compares 45000 <= 45000 and is valid; the raw numbers
    // would refuse the last day.
    return static_cast<Int64>(dia) <=
           static_cast<Int64>(colunas::Campo<Suframa>(Descontos, "DATA_VALIDADE_SUFRAMA")->AsFloat());
}

}  // namespace

// The discount tab shows the discounts the order may have: none hides it. Each discount is shown when
// the agent (for the special one, the agent and the customer) allows it, and cleared otherwise; an
// agreement's value is written and fixed; the Suframa rate is the promotional discount of a customer
// with a valid registration.
std::optional<TLimitesDesconto> TDescontosDoPedido::Visualiza() {
    TQuery* pedido = pedido_();
    // Without an open order the tab and its controls stay as they are.
    if (pedido == nullptr || !pedido->Active()) return std::nullopt;
    TOwned<TQuery> q = AbreDescontos(pedido);
    // With no row each value reads as 0: permissions are off, limits are 0 and the tab ends up
    // hidden.
    auto valor = [&](const char* campo) { return q->IsEmpty() ? 0.0 : Real(q->FieldByName(campo)->Value()); };
    // The agent's columns are permissions, with 1 meaning allowed; the agreed values come from the
    // package functions.
    const bool permitePromocional = valor("DESCONTO_PROMOCIONAL") == 1;
    // The financial discount goes by three names: the agent's permission is DESCONTO_CONCEDIDO,
    // the agreed value DESCONTO_FINANCEIRO, and the order's column DESCONTO_DUPLICATA.
    const bool permiteFinanceiro = valor("DESCONTO_CONCEDIDO") == 1;
    const bool especialPermitido = valor("CLIENTE_PERMITE_ESPECIAL") == 1 && valor("DESCONTO_ESPECIAL") == 1;
    const double valorPromocional = valor("VALOR_DESCONTO_PROMOCIONAL");
    const double valorFinanceiro = valor("DESCONTO_FINANCEIRO");
    // Filled by position: promotional, special, financial. All three are doubles, so a swap would
    // compile unnoticed.
    const TLimitesDesconto limites{valor("DESCONTO_PROMOCIONAL_ATE"), valor("DESCONTO_ESPECIAL_ATE"),
                                   valor("DESCONTO_FINANCEIRO_ATE")};
    const bool suframaValido = SuframaValido(q.get(), pedido);
    if (!permitePromocional && valorPromocional <= 0 && !permiteFinanceiro && valorFinanceiro <= 0 &&
        !suframaValido && !especialPermitido) {
        c_.TabSheet1->SetTabVisible(false);
        // The limits are returned even with the tab hidden; an empty optional is kept for an order
        // that is not open.
        return limites;
    }
    c_.TabSheet1->SetTabVisible(true);

    // An invoiced order keeps its discounts; a value already in place is not written again (the order
    // would count as changed).
    const bool faturado = pedido::Campo(pedido, "SITUACAO")->AsString() == "F";
    auto grava = [&](const char* campo, double v) {
        if (faturado) return;
        TField* f = pedido->FieldByName(campo);
        // A null column does not count as holding 0, so clearing a discount that was never filled
        // in does write the 0.
        if (!f->IsNull() && f->AsFloat() == v) return;
        if (!dados::EmEdicao(pedido)) pedido->Edit();
        f->SetAsFloat(v);
    };
    // A discount allowed is shown, one not allowed hidden and cleared; an agreement's value overrides.
    auto aplica = [&](bool Permitido, double Acordado, const char* Campo,
                      std::initializer_list<TControl*> Controles, TControl* Edicao) {
        // The permission is handled first and the agreement last, so the agreement wins. Not
        // allowed but agreed at 3: the controls are hidden and 0 written, then 3 is written, the
        // controls shown and the edit locked. Allowed with nothing agreed: the controls are shown
        // and the typed value stays.
        Mostra(Controles, Permitido);
        if (!Permitido) grava(Campo, 0);
        if (Acordado <= 0) return;
        grava(Campo, Acordado);
        Mostra(Controles, true);
        Edicao->SetEnabled(false);
    };
    c_.Label34->SetVisible(suframaValido);
    if (suframaValido) {
        Mostra({c_.Label14, c_.DBEdit2}, true);
        c_.DBEdit2->SetEnabled(false);
        // The rate is written before the agreement is looked at, so an agreed promotional value
        // replaces it: with a rate of 7 and an agreement of 5 the order ends with 5.
        grava("DESCONTO_PROMOCIONAL", valor("ALIQUOTA_SUFRAMA"));
        if (valorPromocional > 0)
            aplica(true, valorPromocional, "DESCONTO_PROMOCIONAL", {c_.Label14, c_.DBEdit2, c_.Label19},
                   c_.DBEdit2);
    } else {
        // An earlier call may have locked this edit for a Suframa rate or an agreement. It is
        // unlocked before aplica, which locks it again when a value is agreed.
        if (permitePromocional) c_.DBEdit2->SetEnabled(true);
        aplica(permitePromocional, valorPromocional, "DESCONTO_PROMOCIONAL",
               {c_.Label14, c_.DBEdit2, c_.Label19}, c_.DBEdit2);
    }
    aplica(permiteFinanceiro, valorFinanceiro, "DESCONTO_DUPLICATA", {c_.Label16, c_.DBEdit8, c_.Label22},
           c_.DBEdit8);
    aplica(especialPermitido, valor("VALOR_DESCONTO_ESPECIAL"), "DESCONTO_ESPECIAL",
           {c_.Label15, c_.DBEdit7, c_.Label21}, c_.DBEdit7);
    return limites;
}

// The commercial agreements of the order: its own before its head office's, the most specific first.
namespace {
// A null key in an agreement matches any order, and a section of 0 lifts the section filter. The
// second half finds head office agreements through the customer's CGC_MATRIZ and takes those with
// INCLUIR_REDE = 1; its columns line up with the first half by position. The financial discount
// goes before the instruction one, each with its own ACRESCIDO flag: financial 2 and instruction 5
// give 2, financial 0 or null gives 5.
const char* const SqlCondicaoDesconto =
    "SELECT /*DB# 1325*/ X.* FROM (SELECT 0 REDE, CD.CODIGO_EMPRESA, CD.CODIGO_CLIENTE, "
    "CD.CODIGO_REPRESENTANTE, "
    "CD.SEQUENCIAL_ESPECIE_COBRANCA, CD.SEQUENCIAL_CONDICAO_PAGAMENTO, "
    "CASE WHEN NVL(CD.DESCONTO_FINANCEIRO, 0) > 0 THEN CD.DESCONTO_FINANCEIRO ELSE CD.DESCONTO_INSTRUCAO END "
    "CONDICAO_DESCONTO_VALOR, CASE WHEN NVL(CD.DESCONTO_FINANCEIRO, 0) > 0 THEN "
    "CD.DESCONTO_FINANCEIRO_ACRESCIDO "
    "ELSE CD.DESCONTO_INSTRUCAO_ACRESCIDO END CONDICAO_DESCONTO_ACRESCER FROM TORVA_VEN.CONDICAO_DESCONTO CD "
    "WHERE (CD.CODIGO_EMPRESA IS NULL OR CD.CODIGO_EMPRESA = :p_codigo_empresa) "
    "AND (CD.CODIGO_CLIENTE IS NULL OR CD.CODIGO_CLIENTE = :p_codigo_cliente) "
    "AND (CD.CODIGO_REPRESENTANTE IS NULL OR CD.CODIGO_REPRESENTANTE = :p_codigo_representante) "
    "AND (CD.SEQUENCIAL_ESPECIE_COBRANCA IS NULL OR CD.SEQUENCIAL_ESPECIE_COBRANCA = "
    ":p_seq_especie_cobranca) "
    "AND (CD.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL OR CD.SEQUENCIAL_CONDICAO_PAGAMENTO = "
    ":p_seq_condicao_pagamento) "
    "AND (:p_id_secao_comercial = 0 OR NVL(CD.ID_SECAO_COMERCIAL, 0) = :p_id_secao_comercial) "
    "UNION ALL SELECT 1 REDE, CD.CODIGO_EMPRESA, CD.CODIGO_CLIENTE, CD.CODIGO_REPRESENTANTE, "
    "CD.SEQUENCIAL_ESPECIE_COBRANCA, CD.SEQUENCIAL_CONDICAO_PAGAMENTO, "
    "CASE WHEN NVL(CD.DESCONTO_FINANCEIRO, 0) > 0 THEN CD.DESCONTO_FINANCEIRO ELSE CD.DESCONTO_INSTRUCAO "
    "END, "
    "CASE WHEN NVL(CD.DESCONTO_FINANCEIRO, 0) > 0 THEN CD.DESCONTO_FINANCEIRO_ACRESCIDO "
    "ELSE CD.DESCONTO_INSTRUCAO_ACRESCIDO END FROM TORVA_VEN.CONDICAO_DESCONTO CD, TORVA_FIN.CLIENTE MATRIZ "
    "WHERE MATRIZ.CODIGO_CLIENTE = CD.CODIGO_CLIENTE AND NVL(CD.INCLUIR_REDE, 0) = 1 "
    "AND MATRIZ.CGC = (SELECT C.CGC_MATRIZ FROM TORVA_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = "
    ":p_codigo_cliente) "
    "AND (CD.CODIGO_EMPRESA IS NULL OR CD.CODIGO_EMPRESA = :p_codigo_empresa) "
    "AND (CD.CODIGO_REPRESENTANTE IS NULL OR CD.CODIGO_REPRESENTANTE = :p_codigo_representante) "
    "AND (CD.SEQUENCIAL_ESPECIE_COBRANCA IS NULL OR CD.SEQUENCIAL_ESPECIE_COBRANCA = "
    ":p_seq_especie_cobranca) "
    "AND (CD.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL OR CD.SEQUENCIAL_CONDICAO_PAGAMENTO = "
    ":p_seq_condicao_pagamento) "
    "AND (:p_id_secao_comercial = 0 OR NVL(CD.ID_SECAO_COMERCIAL, 0) = :p_id_secao_comercial)) X "
    "ORDER BY X.REDE, X.CODIGO_EMPRESA DESC, X.CODIGO_CLIENTE DESC, X.CODIGO_REPRESENTANTE DESC, "
    "X.SEQUENCIAL_ESPECIE_COBRANCA DESC, X.SEQUENCIAL_CONDICAO_PAGAMENTO DESC";
}  // namespace

// The order and the company come as functions, asked again at each use, so a change of either is
// followed. The controls and the query are plain pointers that this object does not own.
TDescontosDoPedido::TDescontosDoPedido(TComponent* Detalhe, std::function<TQuery*()> Pedido,
                                       std::function<Int64()> Empresa, const TControlesDescontos& Controles,
                                       TQuery* Acordos)
    : TComponent(Detalhe),
      pedido_(std::move(Pedido)),
      empresa_(std::move(Empresa)),
      c_(Controles),
      acordos_(Acordos) {
    // The SQL goes in before any opening, because the parameters bound in AcordosBeforeOpen are
    // the ones named in this text.
    acordos_->SQL().SetText(SqlCondicaoDesconto);
    // The handler holds this object, so the query must not be opened after the object is gone.
    acordos_->BeforeOpen = [this](TDataSet*) { AcordosBeforeOpen(); };
}

// Parameters are bound at opening time; after the order's keys change, the query has to be closed
// and opened again to follow them. The order's dataset must exist by then.
void TDescontosDoPedido::AcordosBeforeOpen() {
    TQuery* pedido = pedido_();
    // Unlike AbreDescontos, a null key is sent as 0. An order without a payment condition thus
    // matches agreements that leave the condition null, and one without a section is not filtered
    // by section.
    auto numero = [](TField* f) { return f->IsNull() ? 0.0 : f->AsFloat(); };
    // The company is the one chosen in the list, not the order's own CODIGO_EMPRESA; with 0,
    // agreements that leave the company null still match.
    acordos_->ParamByName("p_codigo_empresa")->SetAsFloat(static_cast<double>(empresa_()));
    const std::pair<const char*, const char*> campos[] = {
        {"p_codigo_cliente", "CODIGO_CLIENTE"},
        {"p_codigo_representante", "CODIGO_REPRESENTANTE"},
        {"p_seq_especie_cobranca", "ID_ESPECIE_COBRANCA"},
        {"p_seq_condicao_pagamento", "SEQUENCIAL_CONDICAO_PAGAMENTO"},
        {"p_id_secao_comercial", "ID_SECAO_COMERCIAL"}};
    for (const auto& [parametro, campo] : campos)
        acordos_->ParamByName(parametro)->SetAsFloat(numero(pedido->FieldByName(campo)));
}
