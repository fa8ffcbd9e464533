// The order list's filter panel: the search field and operator, the period, the states and the
// production stages, and the filters they put on the list's statement.
#include "orders/lista/FiltroDaLista.h"

#include "db/DBTables.h"
#include "framework/Dados.h"
#include "framework/Rotinas.h"
#include "framework/Rotinas_BD.h"
#include "rtl/DateUtils.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"
#include "ui/cxEdits.h"

// Turns the filter panel's boxes into conditions on the order query and keeps those boxes
// consistent with one another. Filtra drives the first part: it reads the search text, then each
// step replaces a marker comment in MainTable's SQL and binds its values, so the statement must
// still hold its markers when Filtra starts. The event methods do the second part. They share
// mudandoCaixas_, raised while code sets a box so that the click this causes does not start
// another round.
TFiltroDaLista::TFiltroDaLista(TComponent* Lista, const TControlesFiltro& Controles, TListaDoFiltro Pede)
    : TComponent(Lista), TControlesFiltro(Controles), lista_(std::move(Pede)) {}

// The text is read once and the same value decides both the search condition and whether the
// period applies. Production stages are added in either case, so a search by order number can
// still be narrowed by them.
void TFiltroDaLista::Filtra() {
    const int campo = ComboCampo->ItemIndex();
    const String v = TextoBusca();
    FiltraBusca(v);
    for (const char* nome : {"CODIGO_EMPRESA", "SOMENTE_AGUARDANDO_LIBERACAO", "CONSULTA", "REGIAO_VENDA",
                             "CODIGO_EQUIPE_VENDA"})
        MainTable->ParamByName(nome)->SetDataType(ftFloat);
    // Both dates are typed even when FiltraPeriodo is skipped, because only that method gives them
    // a value.
    MainTable->ParamByName("DATA")->SetDataType(ftDate);
    MainTable->ParamByName("DATA_FINAL")->SetDataType(ftDate);
    // a search by order or load-list number ignores the period and the states
    if (!(v != "" && (campo == cNumeroPedido || campo == cRomaneio))) FiltraPeriodo();
    FiltraProducao();
}

// Looks at the chosen field only, so it is true with an empty search box as well.
bool TFiltroDaLista::BuscaPorNumeroPedido() const {
    return ComboCampo->ItemIndex() == cNumeroPedido;
}

void TFiltroDaLista::DesmarcaAguardandoLiberacao() {
    mudandoCaixas_ = true;
    cb_somente_aguardando_liberacao->SetChecked(false);
    mudandoCaixas_ = false;
}

// Both bounds are inclusive days. Inicio and Fim matter only for the custom period; the other
// choices are worked out from Hoje.
void TFiltroDaLista::LimitesPeriodo(int Periodo, TDateTime Hoje, TDateTime Inicio, TDateTime Fim,
                                    TDateTime& De, TDateTime& Ate) {
    const TDateTime d = DateOf(Hoje);
    // DayOfTheWeek counts Monday as 1 and Sunday as 7. On a Wednesday this gives d - 3 + 1, two
    // days back; on a Sunday it gives d - 6, so Sunday closes the week.
    const TDateTime segunda = d - DayOfTheWeek(d) + 1;
    switch (Periodo) {
        case 0:
            De = d;
            Ate = d;
            break;
        case 1:
            De = d - 1;
            Ate = d - 1;
            break;
        case 2:
            De = segunda;
            Ate = d;
            break;
        case 3:
            De = segunda - 7;
            Ate = segunda - 1;
            break;
        case 4:
            De = StartOfTheMonth(d);
            Ate = d;
            break;
        // Steps back one day from the first of this month to land in the previous one, whatever
        // its length. For 15 March, primeiro is 1 March and the period runs from 1 February to the
        // last day of February; in January it crosses into the previous year.
        case 5: {
            const TDateTime primeiro = StartOfTheMonth(d);
            De = StartOfTheMonth(primeiro - 1);
            Ate = primeiro - 1;
            break;
        }
        // Index 6, the custom period, ends here, as does an index outside the list, such as -1
        // when nothing is selected.
        default:
            De = DateOf(Inicio);
            Ate = DateOf(Fim);
            break;
    }
}

// With "12" typed, "Contendo" binds "%12%", "Iniciado" "12%" and "Finalizado" "%12".
String TFiltroDaLista::CondicaoBusca(const String& Valor, bool Texto, bool& Numerica, String& Busca) const {
    const String op = ComboOperador->Text();
    // a LIKE compares the column's text with the typed one, a text field compares texts
    Numerica = false;
    if (op == "Contendo")
        Busca = "%" + Valor + "%";
    else if (op == "Iniciado")
        Busca = Valor + "%";
    else if (op == "Finalizado")
        Busca = "%" + Valor;
    else {
        // Other operators enter the statement as they are written in ComboOperador, so its
        // remaining items must be SQL comparison operators. Texto keeps the bind a string: an
        // order number typed as "007" is compared as "007", not as 7.
        Busca = Valor;
        Numerica = !Texto;
        return op + " :VALOR_BUSCA";
    }
    return " LIKE :VALOR_BUSCA";
}

String TFiltroDaLista::TextoBusca() const {
    const String v = Trim(Word_Search->Text());
    // a team is searched by the digits of its code
    return ComboCampo->ItemIndex() == cEquipeVenda ? SomenteNumeros(v) : v;
}

void TFiltroDaLista::FiltraBusca(const String& v) {
    // With no text the markers stay in the statement as plain SQL comments and VALOR_BUSCA is not
    // bound.
    if (v == "") return;
    const int campo = ComboCampo->ItemIndex();
    bool numerica = false;
    String busca;
    const String cond = CondicaoBusca(v, campo == cNumeroPedido || campo == cCnpjCliente, numerica, busca);
    switch (campo) {
        case cNumeroPedido:
            SubstituiNoSQL(MainTable, "/*FILTRO_PEDIDO*/", " AND PEDIDO.NUMERO_PEDIDO " + cond);
            break;
        case cRomaneio:
            SubstituiNoSQL(MainTable, "/*FILTRO_ROMANEIO*/", " AND ROMANEIO.SEQUENCIAL_ROMANEIO" + cond);
            break;
        case cCategoria:
            SubstituiNoSQL(MainTable, "/*FILTRO*/", " AND SEQUENCIAL_CATEGORIA_PEDIDO" + cond);
            break;
        case cCliente:
            SubstituiNoSQL(MainTable, "/*FILTRO*/", " AND CODIGO_CLIENTE" + cond);
            break;
        case cCnpjCliente:
            SubstituiNoSQL(MainTable, "/*FILTRO*/", " AND CGC_CLIENTE " + cond);
            break;
        case cEquipeVenda:
            SubstituiNoSQL(MainTable, "/*FILTRO*/", " AND CODIGO_EQUIPE_VENDA" + cond);
            break;
        case cRegiaoVenda:
            SubstituiNoSQL(MainTable, "/*FILTRO*/", " AND SEQUENCIAL_REGIAO_VENDA" + cond);
            break;
        default:
            break;
    }
    // the typed value is bound, never put in the statement's text
    TParam* p = MainTable->ParamByName("VALOR_BUSCA");
    // StrToFloat raises on text such as "12a", and Filtra then ends before the period, states and
    // stages are added.
    if (numerica) {
        p->SetDataType(ftFloat);
        p->SetValue(StrToFloat(v));
    } else {
        p->SetDataType(ftString);
        p->SetAsString(busca);
    }
}

// TIPO_DATA 0 compares the issue date and other values the invoicing date. In the second case an
// order not yet invoiced drops out, since a null date never satisfies BETWEEN.
void TFiltroDaLista::FiltraPeriodo() {
    SubstituiNoSQL(MainTable, "/*FILTRO_DATA*/",
                   " AND  DECODE(:TIPO_DATA, 0, TRUNC(PEDIDO.DATA_EMISSAO), TRUNC(PEDIDO.DATA_FATURAMENTO)) "
                   "BETWEEN TRUNC(:DATA) AND TRUNC(:DATA_FINAL)");
    MainTable->ParamByName("TIPO_DATA")->SetDataType(ftInteger);
    MainTable->ParamByName("TIPO_DATA")->SetValue(ComboTipoData->ItemIndex());
    TDateTime de = 0, ate = 0;
    LimitesPeriodo(ComboPeriodo->ItemIndex(), DataHoraServidor(), Data->Date(), DataFinal->Date(), de, ate);
    MainTable->ParamByName("DATA")->SetAsDate(de);
    MainTable->ParamByName("DATA_FINAL")->SetAsDate(ate);
    // the states ticked, unless all or none are
    const std::pair<TCheckBox*, const char*> estados[] = {
        {cbIncompletos, " 'Incompleto' "},   {cbPendentes, " 'Pendente' "},   {cbExpedidos, " 'Expedido' "},
        {cbEmExpedicao, " 'Em Expedição' "}, {cbAprovados, " 'Aprovado' "},   {cbCancelados, " 'Cancelado' "},
        {cbFaturados, " 'Faturado' "},       {cbReprovados, " 'Reprovado' "},
    };
    String lista;
    int marcados = 0;
    for (const auto& [caixa, texto] : estados) {
        if (!caixa->Checked()) continue;
        // The comma goes before each state but the first: two ticked boxes give " 'Pendente' ,
        // 'Aprovado' ".
        lista += (marcados++ > 0 ? "," : "") + String(texto);
    }
    // The upper limit is one less than the eight entries of estados, so a new state must raise it.
    if (marcados >= 1 && marcados <= 7)
        SubstituiNoSQL(MainTable, "/*FILTRO_SITUACAO*/", " AND (SITUACAO_PED IN ( " + lista + " ) ) ");
}

void TFiltroDaLista::FiltraProducao() {
    // the production stages ticked, unless all or none are
    if (ckbProducaoSobEncomenda->Checked() && pnlProducaoEncomenda->Visible()) {
        const std::pair<TCheckBox*, const char*> etapas[] = {
            {ckbPlanejamento, " 'Planejamento' "},
            {ckbProduzindo, " 'Produzindo' "},
            {ckbFinalizado, " 'Finalizado' "},
            {ckbEstoque, " 'Estoque' "},
        };
        String lista;
        int marcados = 0;
        for (const auto& [caixa, texto] : etapas) {
            if (!caixa->Checked()) continue;
            lista += (marcados++ > 0 ? "," : "") + String(texto);
        }
        if (marcados >= 1 && marcados <= 3)
            SubstituiNoSQL(MainTable, "/*FILTRO_PRODUCAO_ENCOMENDA*/",
                           " AND (DESCRICAO_SITUACAO_PRODUCAO IN ( " + lista + " ) ) ");
    }
}

// The same test as in Filtra decides which controls have an effect, so the two must change
// together. Blanks alone count as no value.
void TFiltroDaLista::habilitaFiltroPeriodo() {
    const int campo = ComboCampo->ItemIndex();
    const bool habilita =
        !((campo == cNumeroPedido || campo == cRomaneio) && Trim(Word_Search->Text()) != "");
    for (TControl* c : std::initializer_list<TControl*>{
             lbPeriodo, ComboTipoData, ComboPeriodo, Data, DataFinal, lb1, cb_somente_aguardando_liberacao,
             gbSituacoes, cbSituacoes, cbIncompletos, cbPendentes, cbAprovados, cbEmExpedicao, cbFaturados,
             cbCancelados, cbReprovados, cbExpedidos})
        c->SetEnabled(habilita);
}

void TFiltroDaLista::ComboCampoCloseUp(TObject*) {
    // The box is emptied before habilitaFiltroPeriodo runs, so changing the field enables the
    // period and the states again.
    Word_Search->SetText("");
    lbCliente->SetCaption("");
    lbEquipeVendas->SetCaption("");
    lbRegiaoVenda->SetCaption("");
    const int campo = ComboCampo->ItemIndex();
    pnPesqCliente->SetVisible(campo == cCliente);
    pnPesqEquipeVendas->SetVisible(campo == cEquipeVenda);
    pnPesqRegiaoVenda->SetVisible(campo == cRegiaoVenda);
    habilitaFiltroPeriodo();
    ComboOperador->SetItemIndex(3);
    if (Word_Search->CanFocus()) Word_Search->SetFocus();
}

void TFiltroDaLista::ComboPeriodoCloseUp(TObject*) {
    const bool personalizado = ComboPeriodo->ItemIndex() == 6;
    pnData->SetVisible(personalizado);
    if (personalizado && Data->CanFocus()) Data->SetFocus();
}

void TFiltroDaLista::Word_SearchChange(TObject*) {
    // Modified is set by typing and not by SetText, so code that changes the text must call
    // habilitaFiltroPeriodo itself, as ComboCampoCloseUp does.
    if (!Word_Search->Modified()) return;
    habilitaFiltroPeriodo();
}

void TFiltroDaLista::cbSituacoesClick(TObject*) {
    if (mudandoCaixas_) return;
    // Without the flag, the first box set could call verificaTodasSituacoes while the others still
    // hold their old state, and cbSituacoes would be changed midway.
    mudandoCaixas_ = true;
    const bool marcado = cbSituacoes->Checked();
    for (TCheckBox* c : {cbIncompletos, cbPendentes, cbAprovados, cbEmExpedicao, cbFaturados, cbCancelados,
                         cbReprovados, cbExpedidos})
        c->SetChecked(marcado);
    mudandoCaixas_ = false;
}

// The reverse of cbSituacoesClick: unticking one state clears the "all" box and leaves the other
// states alone.
void TFiltroDaLista::verificaTodasSituacoes() {
    if (mudandoCaixas_) return;
    bool todas = true;
    for (TCheckBox* c : {cbIncompletos, cbPendentes, cbAprovados, cbEmExpedicao, cbFaturados, cbCancelados,
                         cbReprovados, cbExpedidos})
        todas = todas && c->Checked();
    mudandoCaixas_ = true;
    cbSituacoes->SetChecked(todas);
    mudandoCaixas_ = false;
}

void TFiltroDaLista::ckbProducaoSobEncomendaClick(TObject*) {
    if (mudandoCaixas_) return;
    // Unticking the main box clears all four stages; the flag stops verificaTodasProducaoEncomenda
    // from ticking one again.
    mudandoCaixas_ = true;
    const bool marcado = ckbProducaoSobEncomenda->Checked();
    for (TCheckBox* c : {ckbPlanejamento, ckbProduzindo, ckbFinalizado, ckbEstoque}) c->SetChecked(marcado);
    mudandoCaixas_ = false;
}

// Keeps at least one stage ticked when the user unticks them one by one.
void TFiltroDaLista::verificaTodasProducaoEncomenda(TCheckBox* Focado) {
    if (mudandoCaixas_) return;
    TCheckBox* const ordem[] = {ckbPlanejamento, ckbProduzindo, ckbFinalizado, ckbEstoque};
    for (TCheckBox* c : ordem)
        if (c->Checked()) return;
    for (int i = 0; i < 4; ++i)
        if (ordem[i] == Focado) {
            mudandoCaixas_ = true;
            // Ticks the stage after the one just cleared, wrapping at the end: clearing
            // ckbEstoque, at index 3, ticks index (3 + 1) % 4 = 0, ckbPlanejamento. If Focado is
            // none of the four, nothing is ticked.
            ordem[(i + 1) % 4]->SetChecked(true);
            mudandoCaixas_ = false;
        }
}
