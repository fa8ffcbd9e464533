// The OstrevoQuelta, Ostrevo_Lenhal, Ostrevo_Morvel, Ovenis, Fontel and Ostrevo guide layouts: the
// multi-page routine with their tables and variations.
#include "framework/RegistroBiblioteca.h"
#include "printing/U_CertificadoMultiPagina.h"

namespace {

// OstrevoQuelta: one geometry for both product kinds; the guide stamps once and moves its edible
// closing year to 148 when the company prints its certificate data.
TLayoutMultiPagina OstrevoQuelta(bool guia) {
    // Both kinds pass their tag to the batch stamp, but just the guide also puts it into the
    // product query, through ProgramaNoComestivel below.
    const String tag = guia ? "/*PRG# 8273*/" : "/*PRG# 8274*/";
    const TGeometriaMultiPagina g =
        Geometria(16, 18, 0, 120, tag, {8, 80, 103, 122, 8},
                  {{{35, 30},  {35, 60},  {35, 80}, {35, 103}, {35, 122}, {37, 37},  {37, 106},
                    {39, 37},  {39, 106}, {41, 49}, {41, 106}, {43, 36},  {43, 106}, {45, 49},
                    {45, 106}, {47, 99},  {50, 64}, {50, 101}, {50, 115}, {50, 150}}});
    TLayoutMultiPagina l;
    l.Comestivel = g;
    l.NaoComestivel = g;
    // Set after g is copied to both branches, so the non-edible one keeps its year at 150. It acts
    // on the closing footer alone; page-break footers print the year at 150 in both branches.
    if (guia) l.Comestivel.ColunaAnoFechamentoImprimeDados = 148;
    l.DataEmissaoHoje = true;
    l.ProgramaNoUpdate = true;
    l.ProgramaNoComestivel = guia;
    // The guide stamps the batches of the first row's order and product before the rows; the
    // certificate stamps again at each row.
    l.CarimbaUmaVez = guia;
    return l;
}

// Ostrevo_Lenhal: twelve body lines, the vehicle's own plate; the guide's right-hand column is 107.
TLayoutMultiPagina OstrevoLenhal(bool guia) {
    TLayoutMultiPagina l;
    // Both branches come from one table; the values below carry the column differences between
    // branches and between guide and certificate.
    for (bool comestivel : {true, false}) {
        const int d = guia ? 107 : 106;
        // Of the four combinations, just the non-edible guide prints the plates at 37.
        const int placa = guia && !comestivel ? 37 : 34;
        // The || is evaluated before the ?:, so 62 is left for the non-edible certificate and the
        // other three combinations get 64.
        const int cidade = guia || comestivel ? 64 : 62;
        // Body lines run from 17 to 28 (17 + 12 - 1) and the footer starts on the next line, 29.
        // One more row per page would print over the totals.
        TGeometriaMultiPagina g =
            Geometria(17, 12, 0, 120, guia ? "" : "/*PRG# 6111*/", {8, 85, 106, 130, 8},
                      {{{29, 30}, {29, 60}, {29, 85},     {29, 106}, {29, 132},   {33, 37}, {33, d},
                        {35, 37}, {35, d},  {37, 40},     {37, d},   {39, placa}, {39, d},  {41, 49},
                        {41, d},  {43, 85}, {47, cidade}, {47, 101}, {47, 117},   {47, 150}}});
        if (guia && comestivel) g.ColunaAnoFechamentoImprimeDados = 148;
        (comestivel ? l.Comestivel : l.NaoComestivel) = g;
    }
    l.DataEmissaoHoje = true;
    l.PlacaVeiculo = true;
    l.CarimbaUmaVez = guia;
    return l;
}

// Ostrevo_Morvel: the consignee cut to 36, "XXXXXX" for no seal time, a two-digit year, and the
// closing footers' columns of 115.
TLayoutMultiPagina OstrevoMorvel() {
    TLayoutMultiPagina l;
    for (bool comestivel : {true, false}) {
        TGeometriaMultiPagina g = Geometria(20, 16, 0, 120, "/*PRG# 6111*/", {8, 77, 100, 130, 8},
                                            {{{38, 30},
                                              {38, 60},
                                              {38, 77},
                                              {38, 100},
                                              {38, comestivel ? 132 : 130},
                                              {40, 37},
                                              {40, 110},
                                              {42, 37},
                                              {42, 112},
                                              {44, 40},
                                              {44, 112},
                                              {46, 34},
                                              {46, 112},
                                              {48, 49},
                                              {48, 112},
                                              {50, 90},
                                              {53, comestivel ? 64 : 62},
                                              {53, 101},
                                              {53, 117},
                                              {53, 150}}});
        g.AnoDoisDigitos = true;
        // Each branch moves different fields to 115. The consignee and destination columns take
        // effect only while their edit is empty, because a typed text keeps the table's column of
        // 112.
        if (comestivel) {
            g.ColunaDiversosDestinoFechamento = 115;
            g.ColunaLacreFechamento = 115;
        } else {
            g.ColunaDiversosConsignatarioFechamento = 115;
            // Unlike the others, this acts on page breaks inside the row loop. The closing footer,
            // and a break made while finishing the observation, keep the seal number at 112.
            g.ColunaLacreQuebraLinhas = 115;
        }
        (comestivel ? l.Comestivel : l.NaoComestivel) = g;
    }
    l.DataEmissaoHoje = true;
    // Applies to the typed consignee and to the one fixed at the start, but not to the word
    // "DIVERSOS".
    l.ConsignatarioMaximo = 36;
    l.HoraLacreX = true;
    return l;
}

// Ovenis: its own page, a shorter non-edible page, the firm as sender, no EdtSIF, the vehicle's own
// plate, the memo untrimmed, today on the edible page-break footers unless the company prints its
// certificate data.
TLayoutMultiPagina Ovenis() {
    TLayoutMultiPagina l;
    l.Comestivel = Geometria(20, 16, 0, 120, "/*PRG# 8165*/", {8, 80, 103, 122, 8},
                             {{{37, 30},  {37, 60},  {37, 80}, {37, 103}, {37, 122}, {40, 37},  {40, 106},
                               {41, 37},  {41, 110}, {43, 49}, {43, 110}, {44, 36},  {44, 106}, {44, 49},
                               {45, 106}, {47, 88},  {53, 64}, {53, 101}, {53, 115}, {53, 150}}});
    // Covers both kinds of page break; the closing footer still prints the emission date.
    l.Comestivel.DataHojeNasQuebras = true;
    l.NaoComestivel = Geometria(24, 11, 0, 120, "/*PRG# 8165*/", {8, 78, 100, 119, 8},
                                {{{36, 30},  {36, 60},  {36, 78}, {36, 100}, {39, 120}, {39, 37},  {39, 106},
                                  {41, 37},  {41, 106}, {43, 49}, {43, 106}, {45, 36},  {45, 106}, {45, 49},
                                  {47, 110}, {50, 88},  {53, 52}, {53, 86},  {53, 105}, {53, 140}}});
    l.MemoSemTrim = true;
    // Replaces both edit_remetente and the row's REMETENTE, yet with CheckBox2 checked the footer
    // prints edtRemetente instead.
    l.RemetenteFixo = "FRIGORIFICO OVENIS LTDA";
    l.SemEdtSIF = true;
    l.PlacaVeiculo = true;
    // Runs after the product query, so a print that stops for lack of products leaves the page
    // settings of RDprint1 untouched.
    l.PaginaComProduto = [](TRDprint* rd) {
        rd->SetTamanhoQteLinhas(57);
        rd->SetTamanhoQteColunas(155);
        rd->SetTamanhoQteLPP(Oito);
        rd->SetFonteTamanhoPadrao(S20cpp);
    };
    return l;
}

// Fontel guide: its own page set first, one geometry, every column 7 to the left, observation lines
// of 131 characters.
TLayoutMultiPagina Fontel() {
    TLayoutMultiPagina l;
    // The columns are written before the shift, which is added when printing: the observation's 8
    // becomes 1, so its 131 characters end at column 131 of the 136 set below. Unshifted they
    // would end at 138.
    l.Comestivel = Geometria(17, 14, -7, 131, "", {8, 75, 93, 115, 8},
                             {{{33, 25}, {33, 48}, {33, 75}, {33, 93}, {33, 122}, {36, 29}, {36, 90},
                               {38, 29}, {38, 90}, {40, 39}, {40, 90}, {42, 32},  {42, 90}, {44, 49},
                               {44, 90}, {46, 88}, {49, 40}, {49, 80}, {49, 90},  {49, 130}}});
    // Copies the finished edible geometry, so a later change to that branch has to be made above
    // this line to reach both.
    l.NaoComestivel = l.Comestivel;
    l.CarimbaUmaVez = true;
    // Runs first of all, before the product query, so these settings stay on RDprint1 even when
    // the print then stops without products.
    l.PaginaNaEntrada = [](TRDprint* rd) {
        rd->SetTamanhoQteLPP(Oito);
        rd->SetTamanhoQteLinhas(48);
        rd->SetTamanhoQteColunas(136);
        rd->SetFonteTamanhoPadrao(S17cpp);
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
        if (comestivel) g.ColunaAnoFechamentoImprimeDados = 148;
        (comestivel ? l.Comestivel : l.NaoComestivel) = g;
    }
    l.DataEmissaoHoje = true;
    l.CarimbaUmaVez = true;
    return l;
}

// Each table function gets its own instance with its own static layout, built once. The table
// therefore can't depend on a form; choices that do are callbacks in the layout, called at print
// time. The static also outlives the run, which holds the layout by reference.
template <TLayoutMultiPagina (*Tabela)()>
void Imprime(TObject** Formulario) {
    static const TLayoutMultiPagina layout = Tabela();
    ImprimeCertificadoMultiPagina(Formulario, layout);
}

// The template takes a function without parameters, so these four wrappers fix the guia argument.
TLayoutMultiPagina QueltaCertificado() {
    return OstrevoQuelta(false);
}
TLayoutMultiPagina QueltaGuia() {
    return OstrevoQuelta(true);
}
TLayoutMultiPagina LenhalCertificado() {
    return OstrevoLenhal(false);
}
TLayoutMultiPagina LenhalGuia() {
    return OstrevoLenhal(true);
}

}  // namespace

void ImpressaoCertificadoSanitarioOstrevoQuelta(TObject** Formulario) {
    Imprime<QueltaCertificado>(Formulario);
}
void ImpressaoGuiaTransitoOstrevoQuelta(TObject** Formulario) {
    Imprime<QueltaGuia>(Formulario);
}
void impressao_certificado_sanitario_ostrevo_lenhal(TObject** Formulario) {
    Imprime<LenhalCertificado>(Formulario);
}
void impressao_guia_transito_ostrevo_lenhal(TObject** Formulario) {
    Imprime<LenhalGuia>(Formulario);
}
void impressao_certificado_sanitario_ostrevo_morvel(TObject** Formulario) {
    Imprime<OstrevoMorvel>(Formulario);
}
void impressao_certificado_sanitario_ovenis(TObject** Formulario) {
    Imprime<Ovenis>(Formulario);
}
void impressao_guia_transito_fontel(TObject** Formulario) {
    Imprime<Fontel>(Formulario);
}
void impressao_guia_transito_ostrevo(TObject** Formulario) {
    Imprime<GuiaOstrevo>(Formulario);
}

namespace {
// The name is plain text that the compiler doesn't compare with the function beside it, so
// renaming a routine means changing both.
const TRegistroImpressao registros[] = {
    {"ImpressaoCertificadoSanitarioOstrevoQuelta", ImpressaoCertificadoSanitarioOstrevoQuelta},
    {"ImpressaoGuiaTransitoOstrevoQuelta", ImpressaoGuiaTransitoOstrevoQuelta},
    {"impressao_certificado_sanitario_ostrevo_lenhal", impressao_certificado_sanitario_ostrevo_lenhal},
    {"impressao_guia_transito_ostrevo_lenhal", impressao_guia_transito_ostrevo_lenhal},
    {"impressao_certificado_sanitario_ostrevo_morvel", impressao_certificado_sanitario_ostrevo_morvel},
    {"impressao_certificado_sanitario_ovenis", impressao_certificado_sanitario_ovenis},
    {"impressao_guia_transito_fontel", impressao_guia_transito_fontel},
    {"impressao_guia_transito_ostrevo", impressao_guia_transito_ostrevo},
};
}  // namespace
