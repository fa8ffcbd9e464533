// The Ostrevo and Brisova sanitary certificates and the Ostrevo transit guide: the multi-page routine
// with their tables.
#include "framework/RegistroBiblioteca.h"
#include "printing/CamposDoCertificado.h"
#include "printing/U_MultiPagina.h"

namespace {

// The coordinates both layouts share (edible or not), before each one's shift and date line.
TGeometriaMultiPagina Base(bool comestivel) {
    // S, F, R and the tag keep their defaults here, and each layout sets what it needs afterwards;
    // an R left at 0 would mean no body lines.
    TGeometriaMultiPagina g;
    const int l = comestivel ? 0 : -1;  // the non-edible footer sits one line higher
    g.ColunaDescricao = 8;
    g.ColunaPeso = comestivel ? 80 : 78;
    g.ColunaQuantidade = comestivel ? 103 : 100;
    g.ColunaNatureza = comestivel ? 122 : 119;
    g.ColunaObservacao = 8;
    g.Notas = {35 + l, 30};
    g.Serie = {35 + l, 60};
    // Takes the body's weight column, so the page total stands under the weights if that column
    // moves; the quantity total does the same.
    g.TotalPeso = {35 + l, g.ColunaPeso};
    g.TotalQuantidade = {35 + l, g.ColunaQuantidade};
    g.Graus = {35 + l, comestivel ? 122 : 120};
    g.PontoEmbarque = {37 + l, 37};
    g.Remetente = {37 + l, 106};
    g.Marca = {39 + l, 37};
    g.Consignatario = {39 + l, 106};
    g.EstabelecimentoOrigem = {41 + l, 49};
    g.Embarcador = {41 + l, 106};
    g.Placas = {43 + l, 36};
    g.Destino = {43 + l, 106};
    g.HoraLacre = {45, 49};
    g.NumeroLacre = {45, 106};
    g.Vias = {47, comestivel ? 99 : 95};
    return g;
}

// The city and the three parts of the date share one line, so a layout gives it once.
void Data(TGeometriaMultiPagina& g, int linha, int cidade, int dia, int mes, int ano) {
    g.Cidade = {linha, cidade};
    g.Dia = {linha, dia};
    g.Mes = {linha, mes};
    g.Ano = {linha, ano};
}

TLayoutMultiPagina Ostrevo() {
    TLayoutMultiPagina l;
    l.Comestivel = Base(true);
    l.Comestivel.F = 16;
    l.Comestivel.R = 18;
    Data(l.Comestivel, 50, 64, 101, 115, 150);
    l.NaoComestivel = Base(false);
    l.NaoComestivel.F = 19;
    l.NaoComestivel.R = 14;
    Data(l.NaoComestivel, 49, 62, 101, 115, 150);
    // Loops over pointers, so the tag is written into the layout itself and not into copies.
    for (TGeometriaMultiPagina* g : {&l.Comestivel, &l.NaoComestivel}) g->Programa = "/*PRG# 6111*/";
    return l;
}

TLayoutMultiPagina Brisova() {
    TLayoutMultiPagina l;
    l.Comestivel = Base(true);
    l.Comestivel.F = 18;
    l.Comestivel.R = 16;
    Data(l.Comestivel, 49, 53, 92, 108, 142);
    l.NaoComestivel = Base(false);
    l.NaoComestivel.F = 18;
    l.NaoComestivel.R = 14;
    Data(l.NaoComestivel, 49, 62, 101, 115, 150);
    for (TGeometriaMultiPagina* g : {&l.Comestivel, &l.NaoComestivel}) {
        // Added to every column when printing: the description goes from 8 to 12 and the edible
        // year from 142 to 146.
        g->S = 4;
        g->Programa = "/*PRG# 8159*/";
    }
    l.MemoSemTrim = true;
    // Asked once at the start of a print, with the query on its first row, so that row's company
    // decides for the whole document. Edible products and other company codes return "" and keep
    // the usual rule. A name returned here wins over edit_embarcador, but not over edtEmbarcador
    // when CheckBox2 is checked.
    l.EmbarcadorFixo = [](TF_CertificadoInspecao* f, bool comestivel) -> String {
        if (comestivel) return "";
        const int empresa =
            colunas::Campo<campos_certificado::Relatorio>(f->Q_RelatorioFrig, "CODIGO_EMPRESA")->AsInteger();
        if (empresa == 2) return "FRIGORIFICO CELMARO S/A";
        if (empresa == 6) return "IND. COM. ALIM. VIRDESSA LTDA";
        return "";
    };
    // Applies to every footer, the closing one included: the emission date is printed only when
    // the flag is 1, otherwise today's.
    l.DataDeHoje = [](TF_CertificadoInspecao* f) {
        return colunas::Campo<campos_certificado::ImprimeDados>(f->Q_Verifica_Imprime_Dados,
                                                                "IMPRIME_DADOS_CERTIFICADO")
                   ->AsInteger() != 1;
    };
    return l;
}

// Ostrevo guide: 18 or 17 rows from line 17, today without an emission date, the edible closing
// year at 148 when the company prints its certificate data.
TLayoutMultiPagina GuiaOstrevo() {
    TLayoutMultiPagina l;
    for (bool comestivel : {true, false}) {
        const int a = comestivel ? 1 : 0;  // the edible footer stands one line lower, down to line 47
        TGeometriaMultiPagina g =
            Geometria(17, comestivel ? 18 : 17, 0, 120, "", {8, 80, 103, 122, 8},
                      {{{35 + a, 30},  {35 + a, 60},  {35 + a, 80},  {35 + a, 103},
                        {35 + a, 122}, {37 + a, 37},  {37 + a, 107}, {39 + a, 37},
                        {39 + a, 107}, {42, 49},      {42, 107},     {44, comestivel ? 37 : 36},
                        {44, 107},     {46 + a, 49},  {46 + a, 107}, {48 + a, 104},
                        {50 + a, 64},  {50 + a, 101}, {50 + a, 115}, {50 + a, 150}}});
        // Affects the closing footer only, where the year moves from 150 to 148 if the flag is 1.
        if (comestivel) g.ColunaAnoFechamentoImprimeDados = 148;
        (comestivel ? l.Comestivel : l.NaoComestivel) = g;
    }
    l.DataEmissaoHoje = true;
    // Stamps the batches of the first row's order and product, once.
    l.CarimbaUmaVez = true;
    return l;
}

}  // namespace

// The layout is a template argument, so each routine has its own static table, built at its first
// print and reused afterwards.
void impressao_certificado_sanitario_ostrevo(TObject** Formulario) {
    ImprimeMultiPagina<Ostrevo>(Formulario);
}
void impressao_certificado_sanitario_brisova(TObject** Formulario) {
    ImprimeMultiPagina<Brisova>(Formulario);
}
void impressao_guia_transito_ostrevo(TObject** Formulario) {
    ImprimeMultiPagina<GuiaOstrevo>(Formulario);
}

// The text has to match the name the print is requested by; the compiler doesn't check it against
// the function.
static TRegistroImpressao registroOstrevo("impressao_certificado_sanitario_ostrevo",
                                          impressao_certificado_sanitario_ostrevo);
static TRegistroImpressao registroBrisova("impressao_certificado_sanitario_brisova",
                                          impressao_certificado_sanitario_brisova);
static TRegistroImpressao registroGuiaOstrevo("impressao_guia_transito_ostrevo",
                                              impressao_guia_transito_ostrevo);
