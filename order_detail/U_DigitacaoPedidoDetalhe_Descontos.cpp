// The discount tab of the order header: the promotional, special and financial discounts the agent
// and the customer may give or receive, the values and limits of the commercial agreements, and the
// tax-free-zone (Suframa) rate; and the binding of the agreements' query.
#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "ui/DBCtrls.h"
#include "ui/StdCtrls.h"

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

namespace {

// The agreement function of TORVA_VEN.PKG_CONDICAO_DESCONTO for the order's keys, named as Alias.
String Funcao(const char* Nome, const char* Alias) {
    return String("NVL(TORVA_VEN.PKG_CONDICAO_DESCONTO.") + Nome +
           "(:CODIGO_EMPRESA, :CODIGO_REPRESENTANTE, :CODIGO_CLIENTE, :ID_ESPECIE_COBRANCA, "
           ":SEQUENCIAL_CONDICAO_PAGAMENTO), 0) " +
           Alias;
}

void Mostra(std::initializer_list<TControl*> Controles, bool Visivel) {
    for (TControl* c : Controles) c->SetVisible(Visivel);
}

}  // namespace

namespace {

// The discounts the order's agent and customer allow, the commercial agreements' values and limits for
// the order's keys, and the customer's Suframa registration with the rate of the order's category at the
// customer's state (one row, none when the agent or customer is not found).
TOwned<TQuery> AbreDescontos(TDataSet* Pedido) {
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
    for (const char* campo :
         {"CODIGO_EMPRESA", "CODIGO_REPRESENTANTE", "CODIGO_CLIENTE", "ID_ESPECIE_COBRANCA",
          "SEQUENCIAL_CONDICAO_PAGAMENTO", "SEQUENCIAL_CATEGORIA_PEDIDO"}) {
        TField* f = Pedido->FieldByName(campo);
        TParam* p = q->ParamByName(campo);
        p->SetDataType(ftFloat);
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
    if (Descontos->IsEmpty() || Descontos->FieldByName("SUFRAMA")->IsNull() ||
        Descontos->FieldByName("DATA_VALIDADE_SUFRAMA")->IsNull())
        return false;
    TField* emissao = Pedido->FieldByName("DATA_EMISSAO");
    const double dia = emissao->IsNull() ? static_cast<double>(Date()) : emissao->AsFloat();
    return static_cast<Int64>(dia) <=
           static_cast<Int64>(Descontos->FieldByName("DATA_VALIDADE_SUFRAMA")->AsFloat());
}

}  // namespace

// The discount tab shows the discounts the order may have: none hides it. Each discount is shown when
// the agent (for the special one, the agent and the customer) allows it, and cleared otherwise; an
// agreement's value is written and fixed; the Suframa rate is the promotional discount of a customer
// with a valid registration.
void TF_DigitacaoPedidoDetalhe::Visualiza_Descontos() {
    if (MainTable == nullptr || !MainTable->Active()) return;
    TOwned<TQuery> q = AbreDescontos(MainTable);
    auto valor = [&](const char* campo) { return q->IsEmpty() ? 0.0 : Real(q->FieldByName(campo)->Value()); };
    const bool permitePromocional = valor("DESCONTO_PROMOCIONAL") == 1;
    const bool permiteFinanceiro = valor("DESCONTO_CONCEDIDO") == 1;
    const bool especialPermitido = valor("CLIENTE_PERMITE_ESPECIAL") == 1 && valor("DESCONTO_ESPECIAL") == 1;
    const double valorPromocional = valor("VALOR_DESCONTO_PROMOCIONAL");
    const double valorFinanceiro = valor("DESCONTO_FINANCEIRO");
    promocional_ate = valor("DESCONTO_PROMOCIONAL_ATE");
    especial_ate = valor("DESCONTO_ESPECIAL_ATE");
    financeiro_ate = valor("DESCONTO_FINANCEIRO_ATE");
    const bool suframaValido = SuframaValido(q.get(), MainTable);
    if (!permitePromocional && valorPromocional <= 0 && !permiteFinanceiro && valorFinanceiro <= 0 &&
        !suframaValido && !especialPermitido) {
        TabSheet1->SetTabVisible(false);
        return;
    }
    TabSheet1->SetTabVisible(true);

    // An invoiced order keeps its discounts; a value already in place is not written again (the order
    // would count as changed).
    const bool faturado = MainTable->FieldByName("SITUACAO")->AsString() == "F";
    auto grava = [&](const char* campo, double v) {
        if (faturado) return;
        TField* f = MainTable->FieldByName(campo);
        if (!f->IsNull() && f->AsFloat() == v) return;
        if (!EmEdicaoOuInsercao()) MainTable->Edit();
        f->SetAsFloat(v);
    };
    // A discount allowed is shown, one not allowed hidden and cleared; an agreement's value overrides.
    auto aplica = [&](bool Permitido, double Acordado, const char* Campo,
                      std::initializer_list<TControl*> Controles, TControl* Edicao) {
        Mostra(Controles, Permitido);
        if (!Permitido) grava(Campo, 0);
        if (Acordado <= 0) return;
        grava(Campo, Acordado);
        Mostra(Controles, true);
        Edicao->SetEnabled(false);
    };
    Label34->SetVisible(suframaValido);
    if (suframaValido) {
        Mostra({Label14, DBEdit2}, true);
        DBEdit2->SetEnabled(false);
        grava("DESCONTO_PROMOCIONAL", valor("ALIQUOTA_SUFRAMA"));
        if (valorPromocional > 0)
            aplica(true, valorPromocional, "DESCONTO_PROMOCIONAL", {Label14, DBEdit2, Label19}, DBEdit2);
    } else {
        if (permitePromocional) DBEdit2->SetEnabled(true);
        aplica(permitePromocional, valorPromocional, "DESCONTO_PROMOCIONAL", {Label14, DBEdit2, Label19},
               DBEdit2);
    }
    aplica(permiteFinanceiro, valorFinanceiro, "DESCONTO_DUPLICATA", {Label16, DBEdit8, Label22}, DBEdit8);
    aplica(especialPermitido, valor("VALOR_DESCONTO_ESPECIAL"), "DESCONTO_ESPECIAL",
           {Label15, DBEdit7, Label21}, DBEdit7);
}

void TF_DigitacaoPedidoDetalhe::Q_CondicaoDescontoBeforeOpen(TDataSet*) {
    auto numero = [](TField* f) { return f->IsNull() ? 0.0 : f->AsFloat(); };
    Q_CondicaoDesconto->ParamByName("p_codigo_empresa")->SetAsFloat(static_cast<double>(EmpresaDaLista()));
    const std::pair<const char*, const char*> campos[] = {
        {"p_codigo_cliente", "CODIGO_CLIENTE"},
        {"p_codigo_representante", "CODIGO_REPRESENTANTE"},
        {"p_seq_especie_cobranca", "ID_ESPECIE_COBRANCA"},
        {"p_seq_condicao_pagamento", "SEQUENCIAL_CONDICAO_PAGAMENTO"},
        {"p_id_secao_comercial", "ID_SECAO_COMERCIAL"}};
    for (const auto& [parametro, campo] : campos)
        Q_CondicaoDesconto->ParamByName(parametro)->SetAsFloat(numero(MainTable->FieldByName(campo)));
}
