// The Galvena, GalvenaParvella and Quelta transit guides: footer-procedure layouts closing with an
// asterisk line and the memo's lines under "OBS : ".
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas.h"
#include "printing/U_ImpressaoComum.h"
#include "printing/U_Rodape.h"

namespace {

// The two Galvena guides: lines 11 to 22, the column offset of -5 in the columns below.
void Galvena(TImpressaoRodape& r, int colunaDescricao) {
    r.PrimeiraLinha = 11;
    r.Linhas = 12;
    r.ColunaDescricao = colunaDescricao;
    r.ColunaPeso = 68;
    r.ColunaQuantidade = 92;
    r.ColunaNatureza = 108;
}

}  // namespace

void ImpressaoGuiaTransitoGalvena(TObject** Formulario) {
    TImpressaoRodape r(Formulario);
    Galvena(r, 10);
    // The reduced footer starts on line 22, the guide's last body line: with it the body ends on
    // line 21 and the page breaks after 11 rows, as it breaks after 12 with the guide's own footer.
    const bool reduzido = UsaRodapeReduzido(r.Form());
    if (reduzido) r.Linhas = kPrimeiraLinhaRodapeReduzido - r.PrimeiraLinha;
    r.ConsignatarioInicial = ciConsignatario;
    r.Rodape = [&r, reduzido] {
        TF_CertificadoInspecao* f = r.Form();
        if (reduzido)
            imprimeRodapeReduzido(f);
        else
            imprimeRodapeGuiaGalvena(f);
    };
    r.Fechamento = [&r] { r.FechamentoMemo(73, 8, r.Linhas); };
    r.Executa();
}

void impressao_guia_transito_galvena_parvella(TObject** Formulario) {
    TImpressaoRodape r(Formulario);
    Galvena(r, 2);
    r.ConsignatarioInicial = ciDigitado;
    // imprimeRodapeGuiaGalvenaParvella: the call's own totals (the form's running totals under
    // METODO_C), kept values and document date; its SIF list moves the call's column offset.
    r.Rodape = [&r] {
        TF_CertificadoInspecao* f = r.Form();
        const bool metodoC = MetodoC();
        if (metodoC) {
            r.TotalQuantidade = f->totalQuantidade;
            r.TotalPeso = f->totalPeso;
        }
        r.Imp(24, 20, TextoNotas(f));
        r.Imp(24, 50, f->edSerie->Text());
        r.Imp(24, 68, AlinhaDireita(FormatFloat(",0.000", r.TotalPeso), 15));
        r.Imp(24, 91, AlinhaDireita(FormatFloat(",0.00", r.TotalQuantidade), 9));
        r.Imp(24, 107, TextoGraus(f));
        r.Imp(26, 21, TextoDesdobramento(f, f->edtPontoEmbarque, r.Campo("PONTO_EMBARQUE")));
        r.Imp(26, 84, TextoDesdobramento(f, f->edtRemetente, r.Remetente));
        r.Imp(27, 20, TextoDesdobramento(f, f->edtMarca, r.Campo("MARCA")));
        r.Imp(27, 85, TextoConsignatario(f, r.Consignatario));
        if (f->CheckBox2->Checked())
            r.Imp(28, 22, f->edtEstabelecimentoOrigem->Text());
        else if (metodoC)
            r.Imp(28, 22, TextoOrigemSIF(f, r.Campo("MARCA")));
        if (metodoC) {
            ListaSIF(f, ",", r.Deslocamento, [&r](const String& t) { r.Imp(28, 47, t); });
        } else {
            r.Imp(28, 28, "S.I.F.");
            ListaSIF(f, " ", r.Deslocamento, [&r](const String& t) { r.Imp(28, 33, t); });
        }
        r.Imp(28, 84, TextoDesdobramento(f, f->edtEmbarcador, r.Embarcador));
        r.Imp(29, 20, r.Campo("MEIO_TRANSPORTE"));
        r.Imp(29, 79, TextoDestino(f));
        r.Imp(30, 83, r.Campo("NUMERO_LACRE"));
        const String hora = TextoHoraLacre(f);
        if (!hora.empty()) r.Imp(30, 31, hora);
        if (f->edVias->Value() > 0) r.Imp(31, metodoC ? 55 : 59, TextoVias(f));
        const TDateTime data = r.DataDocumento;
        const String cidade = AlinhaDireita(r.Campo("CIDADE"), 24);
        if (metodoC) {
            const auto [primeira, segunda] = ObservacaoCertificado(f);
            if (!primeira.empty()) r.Imp(32, 10, primeira);
            if (!segunda.empty()) r.Imp(33, 10, segunda);
            r.Imp(34, 20, cidade, normal);
            r.Imp(34, 70, DiaData(data), normal);
            r.Imp(34, 90, MesData(data), normal);
            r.Imp(34, 115, AnoData(data, true), normal);
        } else {
            r.Imp(35, 40, cidade, normal);
            r.Imp(35, 81, DiaData(data), normal);
            r.Imp(35, 91, MesData(data), normal);
            r.Imp(36, 120, AnoData(data), normal);
        }
    };
    r.Fechamento = [&r] { r.FechamentoMemo(76, 2, 12); };
    r.Executa();
}

// The Quelta guide breaks its page where its footer begins (line 27): rows and memo lines past it
// would otherwise print over the footer. The memo lends itself to the order's certificate
// observation for the print and gets its own text back afterwards, whatever happens.
void impressao_guia_transito_quelta(TObject** Formulario) {
    TImpressaoRodape r(Formulario);
    r.PrimeiraLinha = 15;
    r.Linhas = 12;
    r.ColunaDescricao = 7;
    r.ColunaPeso = 80;
    r.ColunaQuantidade = 101;
    r.ColunaNatureza = 117;
    r.ConsignatarioInicial = ciDigitadoAparado;
    r.Rodape = [&r] { imprimeRodapeGuiaQuelta(r.Form()); };
    r.Fechamento = [&r] { r.FechamentoMemo(73, 6, 9); };

    TF_CertificadoInspecao* f = r.Form();
    const TMemoEmprestado emprestado(f->Memo1);
    const String& memo = emprestado.Texto();
    f->Q_RelatorioFrig->First();
    const String observacao = r.Campo("OBSERVACAO_CERTIFICADO");
    if (!Trim(observacao).empty()) f->Memo1->SetText(Trim(Trim(memo) + " " + observacao));
    r.Executa();
}

namespace {
const TRegistroImpressao registros[] = {
    {"ImpressaoGuiaTransitoGalvena", ImpressaoGuiaTransitoGalvena},
    {"impressao_guia_transito_galvena_parvella", impressao_guia_transito_galvena_parvella},
    {"impressao_guia_transito_quelta", impressao_guia_transito_quelta},
};
}  // namespace
