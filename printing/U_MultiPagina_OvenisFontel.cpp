// The Ovenis sanitary certificate and the Fontel transit guide: the multi-page routine with their
// tables.
#include "framework/RegistroBiblioteca.h"
#include "printing/U_MultiPagina.h"

namespace {

// Ovenis: its own page (155 columns at 17 cpi, the pitch its grid is laid out in: at 20 cpi the
// page was narrower than the columns it prints at), a shorter non-edible page, the firm as sender, no EdtSIF,
// the vehicle's own plate, the memo untrimmed, today on the edible page-break footers unless the company
// prints its certificate data.
TLayoutMultiPagina Ovenis() {
    TLayoutMultiPagina l;
    l.Comestivel = Geometria(20, 16, 0, 120, "/*PRG# 8165*/", {8, 80, 103, 122, 8},
                             {{{37, 30},  {37, 60},  {37, 80}, {37, 103}, {37, 122}, {40, 37},  {40, 106},
                               {41, 37},  {41, 110}, {43, 49}, {43, 110}, {44, 36},  {44, 106}, {44, 49},
                               {45, 106}, {47, 88},  {53, 64}, {53, 101}, {53, 115}, {53, 150}}});
    l.Comestivel.DataHojeNasQuebras = true;
    l.NaoComestivel = Geometria(24, 11, 0, 120, "/*PRG# 8165*/", {8, 78, 100, 119, 8},
                                {{{36, 30},  {36, 60},  {36, 78}, {36, 100}, {39, 120}, {39, 37},  {39, 106},
                                  {41, 37},  {41, 106}, {43, 49}, {43, 106}, {45, 36},  {45, 106}, {45, 49},
                                  {47, 110}, {50, 88},  {53, 52}, {53, 86},  {53, 105}, {53, 140}}});
    l.MemoSemTrim = true;
    l.RemetenteFixo = "FRIGORIFICO OVENIS LTDA";
    l.SemEdtSIF = true;
    l.PlacaVeiculo = true;
    l.PaginaComProduto = [](TRDprint* rd) {
        rd->SetTamanhoQteLinhas(57);
        rd->SetTamanhoQteColunas(155);
        rd->SetTamanhoQteLPP(Oito);
        rd->SetFonteTamanhoPadrao(S17cpp);
    };
    return l;
}

// Fontel guide: its own page set first, one geometry, every column 7 to the left, observation lines
// of 131 characters. The date line stands on line 48, the last of the 48 lines the page is set to
// (on line 49 it went past the form, onto the next one).
TLayoutMultiPagina Fontel() {
    TLayoutMultiPagina l;
    l.Comestivel = Geometria(17, 14, -7, 131, "", {8, 75, 93, 115, 8},
                             {{{33, 25}, {33, 48}, {33, 75}, {33, 93}, {33, 122}, {36, 29}, {36, 90},
                               {38, 29}, {38, 90}, {40, 39}, {40, 90}, {42, 32},  {42, 90}, {44, 49},
                               {44, 90}, {46, 88}, {48, 40}, {48, 80}, {48, 90},  {48, 130}}});
    l.NaoComestivel = l.Comestivel;
    l.CarimbaUmaVez = true;
    l.PaginaNaEntrada = [](TRDprint* rd) {
        rd->SetTamanhoQteLPP(Oito);
        rd->SetTamanhoQteLinhas(48);
        rd->SetTamanhoQteColunas(136);
        rd->SetFonteTamanhoPadrao(S17cpp);
    };
    return l;
}

}  // namespace

void impressao_certificado_sanitario_ovenis(TObject** Formulario) {
    ImprimeMultiPagina<Ovenis>(Formulario);
}
void impressao_guia_transito_fontel(TObject** Formulario) {
    ImprimeMultiPagina<Fontel>(Formulario);
}

namespace {
const TRegistroImpressao registros[] = {
    {"impressao_certificado_sanitario_ovenis", impressao_certificado_sanitario_ovenis},
    {"impressao_guia_transito_fontel", impressao_guia_transito_fontel},
};
}  // namespace
