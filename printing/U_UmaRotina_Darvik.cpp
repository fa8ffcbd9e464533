// The Darvik and Darvik_Para sanitary certificates and transit guides: single-routine layouts at
// 17 cpi (no SQL of their own, no lot stamp). The certificates cut the observation into pieces of
// 126 characters and mark a continued page; the guides print the memo line by line after lending it
// the order's certificate observation, and close every page with the same footer.
#include "db/DBTables.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas.h"
#include "printing/CamposDoCertificado.h"
#include "printing/U_CertificadoInspecao.h"
#include "printing/U_ImpressaoComum.h"
#include "rtl/Unicode.h"

namespace {

// Prints one of four documents in a single run: guia_ picks guide or certificate and para_ the
// taller body, while rows, closing text and footers share one line counter. Executa does not reset
// linha_ or the totals, so an object serves one run; the entry functions below build a temporary
// for each print.
class TDarvik {
  public:
    TDarvik(TObject** formulario, bool guia, bool para) : var_(formulario), guia_(guia), para_(para) {
        CertificadoDe(formulario);
    }

    // The names are settled from the first row before the loop because Rodape prints them on every
    // page, whichever row is current by then. With no rows the loop is skipped, yet the closing
    // text and one footer still print.
    void Executa() {
        TF_CertificadoInspecao* f = Form();
        RD()->SetFonteTamanhoPadrao(S17cpp);
        linhas_ = para_ ? 14 : 10;
        Rel()->First();
        const String sif = Campo("SIF_EMPRESA");
        const String digitado = f->edit_consignatario->Text();
        if (guia_) {
            // Names only: the footer puts the current row's SIF_EMPRESA in front.
            consignatario_ = Trim(digitado).empty() ? Campo("CONSIGNATARIO") : digitado;
            remetente_ =
                Trim(f->edit_remetente->Text()).empty() ? Campo("REMETENTE") : f->edit_remetente->Text();
            embarcador_ =
                Trim(f->edit_embarcador->Text()).empty() ? Campo("EMBARCADOR") : f->edit_embarcador->Text();
        } else {
            consignatario_ = Trim(digitado).empty() ? Campo("CONSIGNATARIO") : Trim(digitado);
            remetente_ =
                sif + " - " +
                (Trim(f->edit_remetente->Text()).empty() ? Campo("REMETENTE") : f->edit_remetente->Text());
            // The certificates' shipper falls back on the sender column.
            embarcador_ =
                sif + " - " +
                (Trim(f->edit_embarcador->Text()).empty() ? Campo("REMETENTE") : f->edit_embarcador->Text());
            observacao_ = TextoObservacao(f->Memo1->Text(), colunas::Campo<campos_certificado::Pedidos>(
                                                                f->Q_Pedidos, "OBSERVACAO_CERTIFICADO")
                                                                ->AsString());
        }
        // A date edit at 0 counts as unset, and the first row's issue date then serves all pages.
        const double emissao = static_cast<double>(f->edit_data_emissao->Date());
        data_ = emissao > 0
                    ? TDateTime(emissao)
                    : colunas::Campo<campos_certificado::Relatorio>(Rel(), "data_emissao")->AsDateTime();

        const int coluna = para_ ? 4 : 6;
        while (!Rel()->Eof()) {
            // Checked before a row prints, so a row that fills the page causes no break by itself:
            // with ten body lines, the break comes when the eleventh row is about to print.
            if (Cheia()) Quebra();
            const double peso = colunas::Campo<campos_certificado::Relatorio>(Rel(), "PESO")->AsFloat();
            const double quantidade =
                colunas::Campo<campos_certificado::Relatorio>(Rel(), "QUANTIDADE")->AsFloat();
            Imp(linha_, coluna, Campo("DESCRICAO"));
            // Weight and quantity use the columns where Rodape prints their totals (66 and 85, 70
            // and 90, or 68 and 92), so a column moved here must move there too.
            Imp(linha_, para_ ? 66 : guia_ ? 70 : 68, TextoPeso(peso));
            Imp(linha_,
                para_   ? 85
                : guia_ ? 90
                        : 92,
                AlinhaDireita(FormatFloat(",0.00", quantidade), guia_ ? 9 : 10));
            Imp(linha_, para_ ? 108 : 110, Campo("NATUREZA_VOLUME"));
            totalQuantidade_ += quantidade;
            totalPeso_ += peso;
            Rel()->Next();
            // Kept before the counter advances, because Quebra needs the line of the last product
            // row and not the next free one.
            ultimaLinha_ = linha_;
            ++linha_;
            Form()->verificaDiversos();
        }
        // The closing text runs before the final footer because it may break the page, and that
        // footer belongs on the page where the text ends.
        guia_ ? FechamentoGuia(coluna) : FechamentoCertificado(coluna);
        Rodape(true);
    }

  private:
    TF_CertificadoInspecao* Form() const { return CertificadoDe(var_); }
    // The plain certificate alone prints on RDprint1.
    TRDprint* RD() const { return guia_ || para_ ? Form()->RDprint2 : Form()->RDprint1; }
    TQuery* Rel() const { return Form()->Q_RelatorioFrig; }
    String Campo(colunas::TNomeCampo<campos_certificado::Relatorio> nome) const {
        return colunas::Campo<campos_certificado::Relatorio>(Rel(), nome)->AsString();
    }
    void Imp(int l, int c, const String& t, TFonte fonte = comp17) { RD()->ImpF(l, c, t, fonte, clNone); }
    // True at the line just after the body: 15 + 10 = 25, or 29 in the Para layouts.
    bool Cheia() const { return linha_ - kPrimeira == linhas_; }

    // The footer goes first because it belongs to the page being left and needs that page's
    // totals; only then do the totals return to 0, so a printed total covers the rows of one page.
    void Quebra() {
        Rodape(false);
        if (!guia_) Imp(ultimaLinha_, para_ ? 122 : 124, "CONTINUA...");
        RD()->Novapagina();
        totalQuantidade_ = 0;
        totalPeso_ = 0;
        linha_ = kPrimeira;
    }

    // Draws the asterisk line between the rows and the closing text. When imprime is false a full
    // page is left as it is; when true the page breaks first, and no asterisks open the new page.
    // With room left the line prints either way: seven rows leave linha_ at 22 for the asterisks,
    // and the text starts at 23.
    void Asteriscos(bool imprime, int coluna, int quantos) {
        if (!imprime && linha_ - kPrimeira >= linhas_) return;
        if (Cheia()) Quebra();
        if (linha_ != kPrimeira) {
            Imp(linha_, coluna, ReplicaCaractere(U'*', quantos), normal);
            ++linha_;
        }
    }

    void FechamentoCertificado(int coluna) {
        TF_CertificadoInspecao* f = Form();
        // The plain certificate looks at the memo alone here. When only the order has an
        // observation and the page is full, the break is left to the printing loop below.
        Asteriscos(para_ ? !observacao_.empty() : f->Memo1->Lines()->Count() > 0, coluna, 73);
        if (para_) {
            // Up to three pieces of 126 characters, then the grades on a line of their own.
            const std::vector<String> pedacos =
                PedacosObservacao(observacao_, static_cast<int>(unicode::Width(observacao_)), 126);
            for (size_t i = 0; i < pedacos.size(); ++i) {
                if (Cheia()) Quebra();
                Imp(linha_, 4, f->trocaQuebrasLinha(Trim(pedacos[i])));
                ++linha_;
                // Reached only when there is a third piece; the Temp. line at the end of the
                // method prints for any number of pieces.
                if (i == 2) {
                    Imp(linha_, 4, f->edGrau1->Text() + " " + f->edGrau2->Text());
                    ++linha_;
                }
            }
        } else {
            const String obsPedido =
                colunas::Campo<campos_certificado::Pedidos>(f->Q_Pedidos, "OBSERVACAO_CERTIFICADO")
                    ->AsString();
            String resto = TextoObservacao(f->Memo1->Text(), obsPedido);
            // A combined width of 1 or less counts as no observation, so a lone dot prints
            // nothing.
            if (unicode::Width(Trim(f->Memo1->Text()) + Trim(obsPedido)) > 1) {
                // Takes 126 characters a turn: 300 characters need three lines of 126, 126 and 48.
                // Testing the trimmed rest keeps trailing blanks from using up a line.
                while (!Trim(resto).empty()) {
                    if (Cheia()) Quebra();
                    Imp(linha_, 6, f->trocaQuebrasLinha(Trim(InicioTexto(resto, 126))));
                    resto = RestoTexto(resto, 126);
                    ++linha_;
                }
            }
        }
        Imp(linha_, coluna, "Temp.: " + f->edGrau1->Text() + " " + f->edGrau2->Text());
    }

    // The memo lends itself to the first row's certificate observation and gets its text back
    // (the Para guide's trimmed) on every path.
    void FechamentoGuia(int coluna) {
        TF_CertificadoInspecao* f = Form();
        TStrings* linhas = f->Memo1->Lines();
        Asteriscos(linhas->Count() > 0, coluna, 74);
        for (int i = 0; i < linhas->Count(); ++i) {
            if (Cheia()) Quebra();
            // The label is repeated at the top of a continued page, so the memo's remainder is
            // still marked there.
            if (i == 0 || linha_ == kPrimeira) Imp(linha_, coluna, "OBS:", para_ ? normal : comp17);
            Imp(linha_, para_ ? 10 : 12, " " + JustificaTexto(linhas->Strings(i), 72),
                para_ ? normal : comp17);
            ++linha_;
        }
    }

    // With CheckBox2 checked the edit replaces the value even when it is empty, which leaves that
    // field blank on the paper.
    String Desdobra(TEdit* e, const String& valor) const {
        return Form()->CheckBox2->Checked() ? e->Text() : valor;
    }

    // What Campo returns comes from the row current at the call, while names, date and totals come
    // from members. Only the plain certificate makes a difference between a page break (false) and
    // the end of the run (true).
    void Rodape(bool fechamento) {
        TF_CertificadoInspecao* f = Form();
        const bool diversos = f->imprimeDiversos;
        // A time of 0 counts as not filled in, so midnight prints nothing.
        const String hora = static_cast<double>(f->AdrockDateTimeEdit3->Time()) != 0
                                ? TimeToStr(f->AdrockDateTimeEdit3->Time())
                                : String();
        const String graus = "Temp.: " + f->edGrau1->Text() + " " + f->edGrau2->Text();
        const String lacre = Campo("NUMERO_LACRE") + (guia_ ? " / S.I.F " + Campo("SIF") : String());
        const String destino = diversos ? String("DIVERSOS") : Campo("DESTINO");
        const String consignatario = diversos ? String("DIVERSOS") : consignatario_;
        // The certificates' names already received their SIF prefix in Executa; adding it here for
        // them as well would print it twice.
        const String prefixo = guia_ ? Campo("SIF_EMPRESA") + " - " : String();
        const String remetente = prefixo + remetente_;
        const String embarcador = prefixo + embarcador_;
        if (para_) {
            Imp(30, 23, Campo("NOTAS"));
            Imp(30, 53, f->edSerie->Text());
            if (guia_) Imp(30, 108, graus);
            Imp(30, 66, TextoPeso(totalPeso_));
            Imp(30, 85, TextoQuantidade(totalQuantidade_));
            Imp(32, 88, Desdobra(f->edtRemetente, remetente));
            Imp(33, 88, consignatario);
            if (!guia_) Imp(34, 36, Desdobra(f->edtEstabelecimentoOrigem, Campo("ESTABELECIMENTO_ORIGEM")));
            Imp(34, guia_ ? 90 : 88, Desdobra(f->edtEmbarcador, embarcador));
            Imp(35, 50, Campo("PLACA_VEICULO"));
            Imp(35, 88, destino);
            if (!hora.empty()) Imp(36, 35, hora);
            Imp(36, 88, lacre);
            Imp(40, 75, DiaData(data_), normal);
            Imp(40, 98, MesData(data_), normal);
            Imp(40, 125, AnoData(data_), normal);
            return;
        }
        Imp(25, 22, Campo("NOTAS"));
        Imp(25, 52, f->edSerie->Text());
        // The certificate prints its totals in the closing footer only.
        if (guia_ || fechamento) {
            Imp(25, guia_ ? 70 : 68, TextoPeso(totalPeso_));
            Imp(25, guia_ ? 90 : 92, AlinhaDireita(FormatFloat(",0.00", totalQuantidade_), guia_ ? 9 : 10));
        }
        if (guia_) Imp(25, 110, graus);
        Imp(27, 90, Desdobra(f->edtRemetente, remetente));
        Imp(28, 90, consignatario);
        Imp(28, guia_ ? 25 : 28,
            Desdobra(f->edtMarca, Campo("NOME_FANTASIA") + " - S.I.F.: " + Campo("SIF_EMPRESA")));
        Imp(29, 35, Desdobra(f->edtEstabelecimentoOrigem, Campo("ESTABELECIMENTO_ORIGEM")));
        Imp(29, 90, Desdobra(f->edtEmbarcador, embarcador));
        Imp(30, guia_ ? 50 : 52, Campo("PLACA_VEICULO"));
        Imp(30, 90, destino);
        if (!hora.empty()) Imp(31, 35, hora);
        Imp(31, 90, lacre);
        // A value of 0 leaves the field blank; 2 prints as 02.
        if (!guia_ && f->edVias->Value() > 0) RD()->Imp(33, 71, FormatFloat("00", f->edVias->Value()));
        Imp(35, 54, InicioTexto(Desdobra(f->edtPontoEmbarque, Campo("PONTO_EMBARQUE")), 21), normal);
        Imp(35, guia_ ? 91 : 92, DiaData(data_), normal);
        Imp(35, guia_ ? 103 : 102, MesData(data_), normal);
        Imp(35, 132, AnoData(data_, true), normal);
    }

    // Cheia and the top-of-page tests count from this line, but the footer's line numbers are
    // fixed and do not move with it.
    static constexpr int kPrimeira = 15;
    TObject** var_;
    bool guia_, para_;
    int linhas_ = 10, linha_ = kPrimeira, ultimaLinha_ = kPrimeira;
    double totalQuantidade_ = 0, totalPeso_ = 0;
    String consignatario_, remetente_, embarcador_, observacao_;
    TDateTime data_{0};
};

// Memo1 is prepared before the run because FechamentoGuia prints the memo's lines without
// consulting the order's observation. The borrowing object is declared first so that it outlives
// the run.
void Guia(TObject** formulario, bool para) {
    TF_CertificadoInspecao* f = CertificadoDe(formulario);
    const TMemoEmprestado emprestado(f->Memo1, para);
    f->Q_RelatorioFrig->First();
    const String obs =
        colunas::Campo<campos_certificado::Relatorio>(f->Q_RelatorioFrig, "OBSERVACAO_CERTIFICADO")
            ->AsString();
    // Memo "A" and observation "B" give "A B"; with an empty memo the outer Trim drops the joining
    // space and leaves "B". A blank observation skips the change.
    if (!Trim(obs).empty()) f->Memo1->SetText(Trim(Trim(emprestado.Texto()) + " " + obs));
    TDarvik(formulario, true, para).Executa();
}

}  // namespace

void impressao_certificado_sanitario_darvik(TObject** Formulario) {
    TDarvik(Formulario, false, false).Executa();
}
void impressao_certificado_sanitario_darvik_para(TObject** Formulario) {
    TDarvik(Formulario, false, true).Executa();
}
void impressao_guia_transito_darvik(TObject** Formulario) {
    Guia(Formulario, false);
}
void impressao_guia_transito_darvik_para(TObject** Formulario) {
    Guia(Formulario, true);
}

namespace {
// The strings are separate from the function names, so renaming a function does not change the
// name it is registered under.
const TRegistroImpressao registros[] = {
    {"impressao_certificado_sanitario_darvik", impressao_certificado_sanitario_darvik},
    {"impressao_certificado_sanitario_darvik_para", impressao_certificado_sanitario_darvik_para},
    {"impressao_guia_transito_darvik", impressao_guia_transito_darvik},
    {"impressao_guia_transito_darvik_para", impressao_guia_transito_darvik_para},
};
}  // namespace
