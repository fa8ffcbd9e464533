// The OstrevoQuelta sanitary certificate and transit guide, the Ostrevo_Lenhal sanitary certificate
// and transit guide and the Ostrevo_Morvel sanitary certificate: the multi-page routine with their
// tables and variations.
#include "framework/RegistroBiblioteca.h"
#include "printing/U_MultiPagina.h"

namespace {

// OstrevoQuelta: one geometry for both product kinds; the guide stamps once and moves its edible
// closing year to 148 when the company prints its certificate data.
TLayoutMultiPagina OstrevoQuelta(bool guia) {
    // The tag has the form of an SQL comment, so a statement that carries it keeps its meaning.
    // The certificate and the guide carry different ones.
    const String tag = guia ? "/*PRG# 8273*/" : "/*PRG# 8274*/";
    // The second argument is the body length, here 18 lines, the third the column shift and the
    // fourth the width of an observation line. In the last table each pair is a line, then a
    // column, and its meaning comes from its position, so the pairs must keep their order.
    const TGeometriaMultiPagina g =
        Geometria(16, 18, 0, 120, tag, {8, 80, 103, 122, 8},
                  {{{35, 30},  {35, 60},  {35, 80}, {35, 103}, {35, 122}, {37, 37},  {37, 106},
                    {39, 37},  {39, 106}, {41, 49}, {41, 106}, {43, 36},  {43, 106}, {45, 49},
                    {45, 106}, {47, 99},  {50, 64}, {50, 101}, {50, 115}, {50, 150}}});
    TLayoutMultiPagina l;
    l.Comestivel = g;
    l.NaoComestivel = g;
    // This has to follow the two copies above, which would overwrite an earlier value. The copies
    // are separate, so the non-edible geometry keeps the year column that Geometria gave it.
    if (guia) l.Comestivel.ColunaAnoFechamentoImprimeDados = 148;
    l.DataEmissaoHoje = true;
    l.ProgramaNoUpdate = true;
    l.ProgramaNoComestivel = guia;
    l.CarimbaUmaVez = guia;
    return l;
}

// Ostrevo_Lenhal: twelve body lines, the vehicle's own plate; the guide's right-hand column is 107.
TLayoutMultiPagina OstrevoLenhal(bool guia) {
    TLayoutMultiPagina l;
    // One pass per product class: the first fills l.Comestivel, the second l.NaoComestivel, picked
    // by the conditional that ends the loop body.
    for (bool comestivel : {true, false}) {
        const int d = guia ? 107 : 106;
        // Column 37 is for the non-edible guide alone; the other three combinations take 34. The
        // city below splits differently: 62 for the non-edible certificate, 64 for the rest.
        const int placa = guia && !comestivel ? 37 : 34;
        const int cidade = guia || comestivel ? 64 : 62;
        TGeometriaMultiPagina g =
            Geometria(17, 12, 0, 120, guia ? "" : "/*PRG# 6111*/", {8, 85, 106, 130, 8},
                      {{{29, 30}, {29, 60}, {29, 85},     {29, 106}, {29, 132},   {33, 37}, {33, d},
                        {35, 37}, {35, d},  {37, 40},     {37, d},   {39, placa}, {39, d},  {41, 49},
                        {41, d},  {43, 85}, {47, cidade}, {47, 101}, {47, 117},   {47, 150}}});
        // Set on g before g is copied into l below; after the copy the value would be lost with g.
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
        // Two pairs depend on the product class: the fifth, {38, 132} for edible and {38, 130}
        // otherwise, and the seventeenth, {53, 64} or {53, 62}.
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
        // Each class moves two footer columns, but not the same two; the fields not set here keep
        // what Geometria gave them.
        if (comestivel) {
            g.ColunaDiversosDestinoFechamento = 115;
            g.ColunaLacreFechamento = 115;
        } else {
            g.ColunaDiversosConsignatarioFechamento = 115;
            g.ColunaLacreQuebraLinhas = 115;
        }
        (comestivel ? l.Comestivel : l.NaoComestivel) = g;
    }
    l.DataEmissaoHoje = true;
    l.ConsignatarioMaximo = 36;
    l.HoraLacreX = true;
    return l;
}

// ImprimeMultiPagina takes the layout function as a template argument, which leaves no room for a
// call argument, so the flag is fixed in a function without parameters.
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
    ImprimeMultiPagina<QueltaCertificado>(Formulario);
}
void ImpressaoGuiaTransitoOstrevoQuelta(TObject** Formulario) {
    ImprimeMultiPagina<QueltaGuia>(Formulario);
}
void impressao_certificado_sanitario_ostrevo_lenhal(TObject** Formulario) {
    ImprimeMultiPagina<LenhalCertificado>(Formulario);
}
void impressao_guia_transito_ostrevo_lenhal(TObject** Formulario) {
    ImprimeMultiPagina<LenhalGuia>(Formulario);
}
void impressao_certificado_sanitario_ostrevo_morvel(TObject** Formulario) {
    ImprimeMultiPagina<OstrevoMorvel>(Formulario);
}

namespace {
// Each string repeats its function's spelling, case included, but the compiler does not check one
// against the other when either is renamed.
const TRegistroImpressao registros[] = {
    {"ImpressaoCertificadoSanitarioOstrevoQuelta", ImpressaoCertificadoSanitarioOstrevoQuelta},
    {"ImpressaoGuiaTransitoOstrevoQuelta", ImpressaoGuiaTransitoOstrevoQuelta},
    {"impressao_certificado_sanitario_ostrevo_lenhal", impressao_certificado_sanitario_ostrevo_lenhal},
    {"impressao_guia_transito_ostrevo_lenhal", impressao_guia_transito_ostrevo_lenhal},
    {"impressao_certificado_sanitario_ostrevo_morvel", impressao_certificado_sanitario_ostrevo_morvel},
};
}  // namespace
