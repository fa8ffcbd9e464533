// The WXRBeef and TKHAlimentos sanitary certificates and transit guides: footer-procedure layouts
// built alike (observation pieces padded with "*", "*" filling down to the footer, a nested footer
// printer at lines counted from the current line, which it may move down).
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas.h"
#include "printing/U_ImpressaoComum.h"
#include "printing/U_Rodape.h"

namespace {

struct P {
    int l = 0, c = 0;
};

// A nested footer printer's table: whether it moves the current line before its first line and
// after it; lines as printed when called on the layout's footer line (Primeira: the first line).
struct TRodapeNested {
    bool SomaAntes, SomaDepois;
    int Primeira;
    P notas, serie, peso, quantidade, graus, embarque, remetente, marcaDigitada, marca, consignatario, origem,
        embarcador;
    bool EmbarcadorDaLinha;  // EMBARCADOR of the current row instead of the shipper kept
    P rodoviario;
    bool Placa;  // "RODOVIARIO - " + PLACA_VEICULO; false: "RODOVIARIO" and the shipper kept
    P embarcadorRodoviario, destino, hora, lacre, vias, cidade, dia, mes, ano;
};

const TRodapeNested kCertificadoWXRBeef = {
    false,    true,     24,       {24, 20}, {24, 54}, {24, 78}, {24, 95}, {24, 111}, {26, 25},
    {26, 93}, {27, 24}, {27, 24}, {27, 94}, {28, 28}, {28, 93}, false,    {29, 25},  true,
    {},       {29, 92}, {30, 29}, {30, 93}, {31, 61}, {},       {33, 95}, {33, 105}, {33, 134}};
const TRodapeNested kGuiaWXRBeef = {true,      true,     25,       {25, 25}, {25, 57},  {25, 70}, {25, 90},
                                    {25, 110}, {27, 32}, {27, 92}, {28, 30}, {28, 30},  {28, 97}, {29, 37},
                                    {29, 95},  true,     {30, 30}, false,    {30, 55},  {30, 90}, {31, 39},
                                    {31, 92},  {33, 78}, {35, 50}, {35, 95}, {35, 108}, {35, 134}};
const TRodapeNested kGuiaWXRBeef2 = {true,      true,     29,       {29, 32}, {29, 63},  {29, 70},  {29, 90},
                                     {29, 114}, {31, 27}, {31, 98}, {33, 26}, {33, 26},  {33, 103}, {35, 35},
                                     {35, 102}, false,    {37, 28}, true,     {},        {37, 97},  {39, 36},
                                     {39, 100}, {41, 75}, {49, 50}, {49, 92}, {49, 103}, {49, 134}};
const TRodapeNested kCertificadoTKH = {true,      true,     24,       {24, 25}, {24, 55}, {24, 75}, {24, 95},
                                       {24, 120}, {26, 25}, {26, 87}, {27, 23}, {27, 23}, {27, 89}, {28, 32},
                                       {28, 88},  false,    {29, 25}, true,     {},       {29, 84}, {30, 32},
                                       {30, 87},  {31, 64}, {},       {34, 87}, {34, 95}, {34, 132}};
const TRodapeNested kGuiaTKH = {false,     false,    24,        {24, 33}, {24, 64}, {24, 75},  {24, 95},
                                {24, 119}, {25, 36}, {25, 100}, {26, 30}, {26, 34}, {26, 104}, {27, 44},
                                {27, 102}, false,    {28, 36},  true,     {},       {28, 97},  {29, 45},
                                {29, 101}, {30, 87}, {33, 38},  {33, 84}, {33, 95}, {33, 132}};

void RodapeNested(TImpressaoRodape& r, const TRodapeNested& t) {
    TF_CertificadoInspecao* f = r.Form();
    if (t.SomaAntes) ++r.Linha;
    const int primeira = r.Linha;
    auto imp = [&](P p, const String& texto, TFonte fonte = comp17) {
        if (p.l > 0) r.Imp(p.l - t.Primeira + primeira, p.c, texto, fonte);
    };
    imp(t.notas, TextoNotas(f));
    imp(t.serie, f->edSerie->Text());
    imp(t.peso, AlinhaDireita(FormatFloat(",0.000", r.TotalPeso), 15));
    imp(t.quantidade, AlinhaDireita(FormatFloat(",0.000", r.TotalQuantidade), 9));
    imp(t.graus, TextoGraus(f));
    if (t.SomaDepois) ++r.Linha;
    const bool desdobra = f->CheckBox2->Checked();
    imp(t.embarque, TextoDesdobramento(f, f->edtPontoEmbarque, r.Campo("PONTO_EMBARQUE")));
    imp(t.remetente, TextoDesdobramento(f, f->edtRemetente, r.Remetente));
    if (desdobra)
        imp(t.marcaDigitada, f->edtMarca->Text());
    else
        imp(t.marca, r.Campo("MARCA"));
    imp(t.consignatario, TextoConsignatario(f, r.Consignatario));
    imp(t.origem, desdobra ? f->edtEstabelecimentoOrigem->Text() : TextoOrigemSIF(f, r.Campo("MARCA")));
    imp(t.embarcador,
        TextoDesdobramento(f, f->edtEmbarcador, t.EmbarcadorDaLinha ? r.Campo("EMBARCADOR") : r.Embarcador));
    if (t.Placa) {
        imp(t.rodoviario, "RODOVIARIO - " + r.Campo("PLACA_VEICULO"));
    } else {
        imp(t.rodoviario, "RODOVIARIO");
        imp(t.embarcadorRodoviario, r.Embarcador);
    }
    imp(t.destino, TextoDestino(f));
    const String hora = TextoHoraLacre(f);
    if (!hora.empty()) imp(t.hora, hora);
    imp(t.lacre, r.Campo("NUMERO_LACRE"));
    if (f->edVias->Value() > 0) imp(t.vias, TextoVias(f));
    imp(t.cidade, AlinhaDireita(r.Campo("CIDADE") + ",", 24));
    imp(t.dia, DiaData(r.DataDocumento), normal);
    imp(t.mes, MesData(r.DataDocumento), normal);
    imp(t.ano, AnoData(r.DataDocumento, true), normal);
}

// The layout: body from F, R rows a page, the footer at F + R; observation pieces of W characters
// with the three texts joined by Separador.
struct TGeometriaNested {
    int F, R, descricao, peso, quantidade, natureza, W;
    const char* Separador;
};

void ImprimeNested(TObject** Formulario, const TGeometriaNested& g, const TRodapeNested& rodape,
                   int consignatarioMaximo = 0) {
    TImpressaoRodape r(Formulario);
    r.PrimeiraLinha = g.F;
    r.Linhas = g.R;
    r.ColunaDescricao = g.descricao;
    r.ColunaPeso = g.peso;
    r.ColunaQuantidade = g.quantidade;
    r.ColunaNatureza = g.natureza;
    r.ConsignatarioInicial = ciDigitado;
    r.ConsignatarioMaximo = consignatarioMaximo;
    r.Rodape = [&r, &rodape] { RodapeNested(r, rodape); };
    r.Continua = [&r](bool) { r.Imp(r.Linha, 125, "CONTINUA..."); };
    r.Fechamento = [&r, &g] {
        r.FechamentoPedacos(ObservacaoJunta(r.Form(), g.Separador), g.W, g.descricao);
    };
    r.Executa();
}

}  // namespace

void impressao_certificado_sanitario_wxrbeef(TObject** Formulario) {
    CertificadoDe(Formulario);
    ClasseProduto("/*PRG#8936*/");
    // imprimeRodapeCertificadoWXRBeef
    ImprimeNested(Formulario, {14, 10, 5, 78, 95, 111, 132, " "}, kCertificadoWXRBeef);
}

void impressao_guia_transito_wxrbeef(TObject** Formulario) {
    // imprimeRodapeGuiaWXRBeef (opcaoLayout 0) or imprimeRodapeGuiaWXRBeef2.
    if (CertificadoDe(Formulario)->opcaoLayout == 0)
        ImprimeNested(Formulario, {15, 9, 8, 70, 90, 110, 128, ""}, kGuiaWXRBeef);
    else
        ImprimeNested(Formulario, {16, 12, 8, 70, 90, 114, 128, ""}, kGuiaWXRBeef2);
}

void impressao_certificado_sanitario_tkh_alimentos(TObject** Formulario) {
    CertificadoDe(Formulario);
    ClasseProduto("/*PRG#8992*/");
    // imprimeRodapeCertificadoTKHAlimentos; the consignee kept is cut to 34 characters.
    ImprimeNested(Formulario, {12, 11, 7, 75, 95, 120, 130, " "}, kCertificadoTKH, 34);
}

void impressao_guia_transito_tkh_alimentos(TObject** Formulario) {
    // imprimeRodapeGuiaTKHAlimentos and imprimeRodapeGuiaTKHAlimentos2 print alike: opcaoLayout
    // chooses between the same table.
    CertificadoDe(Formulario);
    ImprimeNested(Formulario, {12, 12, 13, 75, 95, 119, 125, ""}, kGuiaTKH);
}

namespace {
const TRegistroImpressao registros[] = {
    {"impressao_certificado_sanitario_wxrbeef", impressao_certificado_sanitario_wxrbeef},
    {"impressao_guia_transito_wxrbeef", impressao_guia_transito_wxrbeef},
    {"impressao_certificado_sanitario_tkh_alimentos", impressao_certificado_sanitario_tkh_alimentos},
    {"impressao_guia_transito_tkh_alimentos", impressao_guia_transito_tkh_alimentos},
};
}  // namespace
