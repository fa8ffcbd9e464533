// The Cutrello and Trevalia sanitary certificates and transit guides: footer-procedure layouts
// whose observation is cut into pieces padded with "*" and whose body is filled with "*" lines; each
// footer printer is nested in its routine and reads its working values.
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas.h"
#include "framework/Rotinas_BD.h"
#include "printing/CamposDoCertificado.h"
#include "printing/U_ImpressaoComum.h"
#include "printing/U_Rodape.h"
#include "rtl/Unicode.h"

namespace {

// ---- Cutrello --------------------------------------------------------------------------------

// Geometry 0: edible certificate, 1: non-edible certificate, 2: guide. A column of 0 is not printed.
struct TColunasCutrello {
    int F, R, descricao, peso, quantidade, natureza;
};
// The row order is relied on twice: by the index g and by the col helper in the footer, so a new
// or moved row means changing both.
const TColunasCutrello kCutrello[3] = {
    {15, 10, 4, 72, 92, 109},
    {12, 12, 4, 76, 96, 113},
    {15, 10, 5, 77, 97, 114},
};

// The closures hold r by reference and are stored inside r itself. This holds because Executa runs
// them all before the routine returns.
void Cutrello(TObject** Formulario, bool guia) {
    CertificadoDe(Formulario);
    // Called for the guide too, although its geometry ignores the answer: the call aborts when
    // there are no products, before any line is printed.
    const int comestivel = ClasseProduto(guia ? "/*PRG#8637*/" : "/*PRG#8641*/");
    const int g = guia ? 2 : comestivel == 1 ? 0 : 1;
    const TColunasCutrello& c = kCutrello[g];
    TImpressaoRodape r(Formulario);
    r.PrimeiraLinha = c.F;
    r.Linhas = c.R;
    r.ColunaDescricao = c.descricao;
    r.ColunaPeso = c.peso;
    r.ColunaQuantidade = c.quantidade;
    r.ColunaNatureza = c.natureza;
    r.ConsignatarioInicial = ciConsignatario;

    // imprimeRodapeCertificadoCutrello / imprimeRodapeGuiaCutrello: from the current line, which the
    // guide's and the non-edible certificate's printer first move one line down.
    auto rodape = [&r, g, guia, comestivel] {
        TF_CertificadoInspecao* f = r.Form();
        if (guia || comestivel == 0) ++r.Linha;
        const int F = r.Linha;
        // Picks the column for the current geometry; a 0 marks an item that this form doesn't
        // have.
        auto col = [g](int comestivelC, int naoComestivelC, int guiaC) {
            return g == 0 ? comestivelC : g == 1 ? naoComestivelC : guiaC;
        };
        // The 0 is tested here, before r.Imp adds Deslocamento, because afterwards a skipped item
        // could no longer be told from a real column.
        auto imp = [&r](int l, int coluna, const String& t, TFonte fonte = comp17) {
            if (coluna > 0) r.Imp(l, coluna, t, fonte);
        };
        imp(F, col(22, 22, 20), TextoNotas(f));
        imp(F, col(55, 55, 53), f->edSerie->Text());
        imp(F, col(72, 76, 77), AlinhaDireita(FormatFloat(",0.000", r.TotalPeso), 15));
        imp(F, col(92, 96, 97), AlinhaDireita(FormatFloat(",0.000", r.TotalQuantidade), 9));
        imp(F, col(109, 113, 114), TextoGraus(f));
        imp(F + 2, col(33, 0, 34), TextoDesdobramento(f, f->edtPontoEmbarque, r.Campo("PONTO_EMBARQUE")));
        imp(F + 3, col(33, 0, 34), TextoDesdobramento(f, f->edtMarca, r.Campo("MARCA")));
        // With CheckBox2 ticked the typed establishment is printed even when empty; there is no
        // fallback to the query's origin.
        imp(F + 4, col(33, 0, 34),
            f->CheckBox2->Checked() ? f->edtEstabelecimentoOrigem->Text()
                                    : TextoOrigemSIF(f, r.Campo("MARCA")));
        imp(F + 5, col(33, 0, 34), "RODOVIARIO - " + r.Campo("placa_veiculo"));
        const String hora = TextoHoraLacre(f);
        if (!hora.empty()) imp(F + 6, col(33, 33, 34), hora);
        imp(F + 6, col(89, 89, 90), r.Campo("NUMERO_LACRE"));
        imp(F + 2, col(89, 89, 90), TextoDesdobramento(f, f->edtRemetente, r.Campo("REMETENTE")));
        imp(F + 3, col(89, 89, 90), TextoConsignatario(f, r.Consignatario));
        f->Q_SIF->Close();
        f->Q_SIF->Open();
        imp(F + 4, col(89, 89, 90), TextoDesdobramento(f, f->edtEmbarcador, r.Campo("EMBARCADOR")));
        imp(F + 5, col(89, 89, 90), TextoDestino(f));
        imp(F + 8, col(71, 0, 70), TextoVias(f));
        // The comma is joined before aligning, so it counts among the 30 characters and closes the
        // field at column 91, whatever the length of the city. Only the edible certificate prints
        // it.
        imp(F + 10, col(62, 0, 0),
            AlinhaDireita(
                colunas::Campo<campos_certificado::Empresa>(f->Q_Empresa, "CIDADE")->AsString() + ",", 30));
        // Read once so that day, month and year agree even if midnight passes while printing. This
        // is the print date, not the kept DataDocumento.
        const TDateTime hoje = Date();
        imp(F + 10, col(94, 75, 95), DiaData(hoje), normal);
        imp(F + 10, col(107, 103, 108), MesData(hoje), normal);
        imp(F + 10, col(130, 121, 131), AnoData(hoje, true), normal);
    };
    r.Rodape = rodape;
    // The footer leaves r.Linha on its own first line, so a mark printed straight after it lands
    // on the totals line.
    r.Continua = [&r, guia](bool) { r.Imp(r.Linha, guia ? 125 : 124, "CONTINUA..."); };
    // c is copied into the closure; the pieces start under the description column, so edible
    // certificate text spans columns 4 to 135.
    r.Fechamento = [&r, c] { r.FechamentoPedacos(ObservacaoJunta(r.Form(), ""), 132, c.descricao); };
    r.Executa();
}

// ---- Trevalia --------------------------------------------------------------------------------

void Trevalia(TObject** Formulario, bool guia) {
    TImpressaoRodape r(Formulario);
    r.PrimeiraLinha = 15;
    r.Linhas = guia ? 21 : 22;
    r.LinhasObservacao = 22;
    r.ColunaDescricao = 7;
    r.ColunaPeso = 93;
    r.ColunaQuantidade = 113;
    r.LarguraQuantidade = guia ? 9 : 12;
    r.ColunaNatureza = 130;
    r.ConsignatarioInicial = ciDigitado;
    if (!guia) r.ProgramaCarimbo = "/*PRG# 6111*/";
    // The production and validity line under a row, when asked for.
    r.DepoisDaLinha = [&r] {
        TF_CertificadoInspecao* f = r.Form();
        const String validade = Trim(r.Campo("producao_validade_produto"));
        // Both conditions are needed: a blank field takes no line even with the box ticked.
        if (validade.empty() || !f->CheckBox1->Checked()) return;
        // Moves down first, so the text doesn't overprint its product row; that row then uses two
        // body lines.
        ++r.Linha;
        // Asterisks fill up to 150 characters: a text 30 wide gets 120 of them and ends at column
        // 156.
        r.Imp(r.Linha, 7,
              validade + ReplicaCaractere(U'*', 150 - static_cast<int>(unicode::Width(validade))));
    };
    // imprimeRodapeCertificadoTrevalia / imprimeRodapeGuiaTrevalia: fixed lines 38 to 51.
    r.Rodape = [&r, guia] {
        TF_CertificadoInspecao* f = r.Form();
        r.Imp(38, 20, TextoNotas(f));
        r.Imp(38, 78, f->edSerie->Text());
        // Only the weight is totalled on this form; TotalQuantidade isn't printed.
        r.Imp(38, 93, AlinhaDireita(FormatFloat(",0.000", r.TotalPeso), 15));
        r.Imp(38, 130, TextoGraus(f));
        r.Imp(41, 29, TextoDesdobramento(f, f->edtPontoEmbarque, r.Campo("PONTO_EMBARQUE")));
        r.Imp(41, 96, TextoDesdobramento(f, f->edtRemetente, r.Remetente));
        r.Imp(42, 28, TextoDesdobramento(f, f->edtMarca, r.Campo("MARCA")));
        r.Imp(42, 98, TextoConsignatario(f, r.Consignatario));
        // Three outcomes: typed text when ticked, nothing under METODO_C, otherwise the query's
        // origin. The setting is read only when the box is unticked.
        if (f->CheckBox2->Checked())
            r.Imp(43, 35, f->edtEstabelecimentoOrigem->Text());
        else if (!MetodoC())
            r.Imp(43, 35, TextoOrigemSIF(f, r.Campo("MARCA")));
        if (guia) {
            f->Q_SIF->Close();
            f->Q_SIF->Open();
        }
        r.Imp(43, 95, TextoDesdobramento(f, f->edtEmbarcador, r.Embarcador));
        r.Imp(44, 28, r.Campo("MEIO_TRANSPORTE"));
        r.Imp(44, 93, TextoDestino(f));
        const String hora = TextoHoraLacre(f);
        if (!hora.empty()) r.Imp(45, 43, hora);
        r.Imp(46, 25, r.Campo("NUMERO_LACRE"));
        if (f->edVias->Value() > 0) r.Imp(47, 94, TextoVias(f));
        r.Imp(51, 67, AlinhaDireita(r.Campo("CIDADE"), 24), normal);
        // Uses the document's kept date, unlike the Cutrello footer, which prints today's.
        r.Imp(51, 115, DiaData(r.DataDocumento), normal);
        r.Imp(51, 124, MesData(r.DataDocumento), normal);
        r.Imp(51, 152, AnoData(r.DataDocumento), normal);
    };
    // The certificate marks a row-loop break on its last printed line, the guide and every
    // observation break on the current line.
    r.Continua = [&r, guia](bool observacao) {
        r.Imp(guia || observacao ? r.Linha : r.UltimaLinha, 135, "CONTINUA...");
    };
    r.Fechamento = [&r] {
        String texto = JuntaLinhas(Trim(r.Form()->Memo1->Text()));
        // The label is added only to real text; an empty memo goes on unlabelled, leaving just the
        // asterisk filling.
        if (!Trim(texto).empty()) texto = "OBS: " + texto;
        r.FechamentoPedacos(texto, 150, 7);
    };
    r.Executa();
}

}  // namespace

// The registry takes routines with the form as sole parameter, so these wrappers fix the guia
// flag.
void impressao_certificado_sanitario_cutrello(TObject** Formulario) {
    Cutrello(Formulario, false);
}
void ImpressaoGuiaTransitoCutrello(TObject** Formulario) {
    Cutrello(Formulario, true);
}
void impressao_certificado_sanitario_trevalia(TObject** Formulario) {
    Trevalia(Formulario, false);
}
void impressao_guia_transito_trevalia(TObject** Formulario) {
    Trevalia(Formulario, true);
}

namespace {
// The strings are lookup keys, and the compiler doesn't check them against the function names:
// renaming a routine must leave its string as it is.
const TRegistroImpressao registros[] = {
    {"impressao_certificado_sanitario_cutrello", impressao_certificado_sanitario_cutrello},
    {"ImpressaoGuiaTransitoCutrello", ImpressaoGuiaTransitoCutrello},
    {"impressao_certificado_sanitario_trevalia", impressao_certificado_sanitario_trevalia},
    {"impressao_guia_transito_trevalia", impressao_guia_transito_trevalia},
};
}  // namespace
