// The Pellacor sanitary certificate (RDprint1, 44 lines of 94 columns at 10 cpi) and the Lorvanta
// and Ismerra transit guides (RDprint2 at 17 cpi): single-routine layouts that take their date of
// issue from the company's billing date when the form gives none.
#include "db/DBTables.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas.h"
#include "printing/CamposDoCertificado.h"
#include "printing/U_UmaRotina.h"
#include "rtl/Unicode.h"

namespace {

// Prints three documents by placing text at fixed lines and columns. An Executa sets up the
// printer, rewinds the report, keeps the values its footers repeat, then writes the rows at
// atual_, the line cursor; a full body brings the footer and a new page before the next row. The
// two guides share that loop in TGuiaMemo and supply their footer through the virtual Rodape,
// while the certificate has a loop of its own. Whatever a footer prints must be set before the
// rows start, because a page break calls it from inside the loop.
class TCertificadoPellacor : TUmaRotina {
  public:
    explicit TCertificadoPellacor(TObject** Formulario) : TUmaRotina(Formulario, false) {}

    void Executa() {
        TF_CertificadoInspecao* f = F();
        TRDprint* rd = RD();
        rd->SetTamanhoQteLinhas(44);
        rd->SetTamanhoQteColunas(94);
        rd->SetFonteTamanhoPadrao(S10cpp);
        atual_ = 12;
        ultima_ = 12;
        Rel()->First();
        emissao_ =
            TemDataEmissao()
                ? f->edit_data_emissao->Date()
                : DataFaturamentoOuHoje(
                      colunas::Campo<campos_certificado::Relatorio>(Rel(), "CODIGO_EMPRESA")->AsString());
        const String obs = TextoObservacao(
            f->Memo1->Text(),
            colunas::Campo<campos_certificado::Pedidos>(f->Q_Pedidos, "OBSERVACAO_CERTIFICADO")->AsString(),
            true);
        remetente_ = OuEdit(f->edit_remetente, Campo("REMETENTE"));
        consignatario_ = OuEdit(f->edit_consignatario, Campo("CONSIGNATARIO"));
        while (!Rel()->Eof()) {
            // Body lines are 12 to 21. The test stands before the print, so a report of exactly
            // ten rows opens no second page here; an eleventh finds atual_ at 22 and breaks.
            if (atual_ - 12 == 10) Quebra();
            Imp(atual_, 4, InicioTexto(Campo("DESCRICAO"), 50));
            rd->Imp(atual_, 55, PesoEm(Numero("PESO"), 10));
            rd->Imp(atual_, 66, QuantidadeEm(Numero("QUANTIDADE"), 7));
            rd->Imp(atual_, 78, Campo("NATUREZA_VOLUME"));
            Rel()->Next();
            ultima_ = atual_;
            ++atual_;
            f->verificaDiversos();
        }
        if (!obs.empty() || atual_ - 12 < 10) {
            if (atual_ - 12 == 10) Quebra();
            if (atual_ != 12) {
                rd->Imp(atual_, 3, ReplicaCaractere(U'*', 90));
                ++atual_;
            }
        }
        for (const String& pedaco : PedacosObservacao(obs, static_cast<int>(unicode::Width(obs)), 86)) {
            if (atual_ - 12 == 10) Quebra();
            rd->Imp(atual_, 4, f->trocaQuebrasLinha(Trim(pedaco)));
            ++atual_;
        }
        Rodape();
    }

  private:
    // The footer, "CONTINUA..." on the line after the last body row, a new page.
    void Quebra() {
        // The footer and the notice must both be printed before NovaPagina leaves the page. The
        // notice goes by ultima_, as atual_ has already been reset.
        Rodape();
        atual_ = 12;
        RD()->Imp(ultima_ + 1, 4, "CONTINUA...");
        NovaPagina();
    }

    // remetente_, consignatario_ and emissao_ were fixed on the first row; the Campo() values are
    // those of the row Rel() stands on when the footer is printed.
    void Rodape() {
        TF_CertificadoInspecao* f = F();
        TRDprint* rd = RD();
        rd->Imp(24, 12, Campo("NOTAS"));
        rd->Imp(24, 45, f->edSerie->Text());
        rd->Imp(24, 75, Graus());
        rd->Imp(26, 18, remetente_);
        rd->Imp(26, 56, Diversos(consignatario_));
        rd->Imp(27, 17, "PELLACOR - SIF " + Campo("SIF"));
        rd->Imp(28, 23, "PELLACOR");
        rd->Imp(28, 56,
                colunas::Campo<campos_certificado::Empresa>(f->Q_Empresa, "NOME_EMPRESA")->AsString());
        rd->Imp(29, 18, Campo("PLACA_VEICULO"));
        rd->Imp(29, 53, Diversos(Campo("DESTINO")));
        if (TemHoraLacre()) rd->Imp(30, 24, HoraLacre());
        rd->Imp(31, 13, Campo("NUMERO_LACRE"));
        if (f->edVias->Value() > 0) rd->Imp(32, 55, f->edVias->Text());
        Imp(34, 47, InicioTexto(Campo("PONTO_EMBARQUE"), 21));
        rd->Imp(34, 66, DiaData(emissao_));
        rd->Imp(34, 71, MesData(emissao_));
        rd->Imp(34, 89, AnoData(emissao_, true));
    }

    int ultima_ = 12;
    TDateTime emissao_{0};
    String remetente_, consignatario_;
};

// Where a guide prints: a row's description, its weight (15 wide), the quantity of CampoQuantidade
// (9 wide) and the text of CampoVolume; the closing line of asterisks; a memo line's "OBS:" and the
// line itself, justified or cut to its width.
struct TColunasGuia {
    int Descricao, Peso, Quantidade, Volume;
    // Corpo both prints this field and adds it to the total, so the quantity column and the
    // footer's sum stay on the same field.
    colunas::TNomeCampo<campos_certificado::Relatorio> CampoQuantidade;
    colunas::TNomeCampo<campos_certificado::Relatorio> CampoVolume;
    int Fechamento, Asteriscos;
    int Rotulo, Memo, LarguraMemo;
    bool Justifica;
};

// What the Lorvanta and Ismerra guides share: rows from a first line F, R lines a page for rows and
// observation alike, at the guide's columns; the closing line, the memo lines under "OBS:".
class TGuiaMemo : protected TUmaRotina {
  protected:
    TGuiaMemo(TObject** Formulario, int F, int R, const TColunasGuia& Colunas)
        : TUmaRotina(Formulario, true), f_(F), r_(R), c_(Colunas) {}

    virtual void Rodape() = 0;

    // Expects atual_ to equal f_, Rel() to be on its first row and the memo to hold its final text
    // already.
    void Linhas() {
        while (!Rel()->Eof()) {
            if (atual_ - f_ == r_) Quebra();
            Corpo();
            Rel()->Next();
            ++atual_;
            F()->verificaDiversos();
        }
        if (LinhasMemo() >= 1 || atual_ - f_ < r_) {
            if (atual_ - f_ == r_) Quebra();
            if (atual_ != f_) {
                Fechamento();
                ++atual_;
            }
        }
        TStrings* linhas = F()->Memo1->Lines();
        // The limit f_ + r_ is the first line below the body: 38 for Lorvanta, 24 for Ismerra.
        // LinhaMemo prints at atual_ without advancing it, so stepping through the lines is left
        // to LinhasSobRotulo.
        LinhasSobRotulo(
            linhas->Count(), atual_, f_, f_ + r_, [&] { Quebra(); },
            [&](int i, bool rotulo) { LinhaMemo(linhas->Strings(i), rotulo); });
        Rodape();
    }

    void Quebra() {
        Rodape();
        atual_ = f_;
        NovaPagina();
    }

    void Corpo() {
        Imp(atual_, c_.Descricao, Campo("DESCRICAO"));
        Imp(atual_, c_.Peso, PesoEm(Numero("PESO"), 15));
        Imp(atual_, c_.Quantidade, QuantidadeEm(Numero(c_.CampoQuantidade), 9));
        Imp(atual_, c_.Volume, Campo(c_.CampoVolume));
        // Quantity goes first and weight second; both are plain numbers, so the compiler would not
        // notice them swapped.
        Soma(Numero(c_.CampoQuantidade), Numero("PESO"));
    }
    void Fechamento() { Imp(atual_, c_.Fechamento, ReplicaCaractere(U'*', c_.Asteriscos), normal); }
    // The memo column holds a blank that parts label and text. For Lorvanta the label fills
    // columns 4 to 7, the blank is at 8 and the 74 columns of text run from 9 to 82.
    void LinhaMemo(const String& Linha, bool Rotulo) {
        if (Rotulo) Imp(atual_, c_.Rotulo, "OBS:");
        Imp(atual_, c_.Memo,
            " " +
                (c_.Justifica ? JustificaTexto(Linha, c_.LarguraMemo) : InicioTexto(Linha, c_.LarguraMemo)));
    }

    // The order's certificate observation joined to the memo for the print, when it has one.
    void EmprestaObservacao(bool MemoAparado) {
        // Overwrites the form's own memo, so the caller must hold a TMemoEmprestado beforehand and
        // call this before Linhas reads the lines. A blank observation leaves the memo untouched.
        const String obs = Trim(Campo("OBSERVACAO_CERTIFICADO"));
        if (obs.empty()) return;
        const String memo = F()->Memo1->Text();
        // The outer Trim drops the joining space when the memo is empty. MemoAparado decides
        // whether blanks at the memo's end stay between the two texts.
        F()->Memo1->SetText(Trim((MemoAparado ? Trim(memo) : memo) + " " + Campo("OBSERVACAO_CERTIFICADO")));
    }

    int f_, r_;
    const TColunasGuia& c_;
    TDateTime emissao_{0};
};

const TColunasGuia kColunasLorvanta{4, 73, 95, 115, "NUMERO_VOLUMES", "EMBALAGEM", 2, 78, 4, 8, 74, true};
const TColunasGuia kColunasIsmerra{6, 70, 90, 110, "QUANTIDADE", "NATUREZA_VOLUME", 6, 74, 6, 12, 72, false};

class TGuiaLorvanta : TGuiaMemo {
  public:
    explicit TGuiaLorvanta(TObject** Formulario) : TGuiaMemo(Formulario, 19, 19, kColunasLorvanta) {}

    void Executa() {
        TF_CertificadoInspecao* f = F();
        RD()->SetFonteTamanhoPadrao(S17cpp);
        RD()->SetTamanhoQteLPP(Oito);
        RD()->SetTamanhoQteLinhas(68);
        // Must be the same first line the constructor passes on, since Linhas counts a page's rows
        // as atual_ - f_.
        atual_ = 19;
        Rel()->First();
        consignatario_ = OuEdit(f->edit_consignatario, Campo("CONSIGNATARIO"));
        remetente_ = OuEdit(f->edit_remetente, Campo("REMETENTE"));
        embarcador_ = OuEdit(f->edit_embarcador, Campo("EMBARCADOR"));
        {
            TMemoEmprestado memo(f->Memo1, true);
            EmprestaObservacao(false);
            emissao_ =
                TemDataEmissao()
                    ? f->edit_data_emissao->Date()
                    : DataFaturamentoOuHoje(
                          colunas::Campo<campos_certificado::Relatorio>(Rel(), "CODIGO_EMPRESA")->AsString());
            Linhas();
            // Both flags belong to the form and would outlive this guide. They are cleared after
            // Linhas because its last step is still a footer.
            f->diversosVerificado = false;
            f->imprimeDiversos = false;
        }
    }

  private:
    void Rodape() override {
        TF_CertificadoInspecao* f = F();
        Imp(39, 19, Campo("NOTAS"));
        Imp(39, 56, f->edSerie->Text());
        Imp(39, 73, PesoEm(peso_, 15));
        Imp(39, 95, QuantidadeEm(quantidade_, 10));
        Imp(42, 23, Campo("PONTO_EMBARQUE"), comp20);
        Imp(42, 84, remetente_, comp20);
        Imp(44, 23, "LORVANTA", comp20);
        Imp(44, 88, Diversos(consignatario_), comp20);
        Imp(46, 33, "S.I.F.: 4817", comp20);
        Imp(46, 88, embarcador_, comp20);
        Imp(48, 26, Campo("MEIO_TRANSPORTE"), comp20);
        Imp(48, 84, Diversos(Campo("DESTINO")), comp20);
        if (TemHoraLacre()) Imp(50, 23, HoraLacre(), comp20);
        if (!Campo("NUMERO_LACRE").empty())
            Imp(50, 84, Campo("NUMERO_LACRE") + " / S.I.F " + Campo("SIF"), comp20);
        Imp(51, 71, Vias());
        Imp(54, 66, InicioTexto(Campo("CIDADE"), 20));
        Imp(54, 97, DiaData(emissao_));
        Imp(54, 107, MesData(emissao_));
        Imp(54, 127, AnoData(emissao_));
    }

    String consignatario_, remetente_, embarcador_;
};

class TGuiaIsmerra : TGuiaMemo {
  public:
    explicit TGuiaIsmerra(TObject** Formulario) : TGuiaMemo(Formulario, 14, 10, kColunasIsmerra) {}

    void Executa() {
        TF_CertificadoInspecao* f = F();
        RD()->SetFonteTamanhoPadrao(S17cpp);
        atual_ = 14;
        Rel()->First();
        consignatario_ = Campo("CONSIGNATARIO");
        // The memo comes back on every path: after an error the order's observation must not stay
        // in it and reach the next document.
        TMemoEmprestado memo(f->Memo1);
        EmprestaObservacao(true);
        // The billing date only tells whether the company is invoicing; the date is the invoice's.
        emissao_ = DataFaturamento(
                       colunas::Campo<campos_certificado::Relatorio>(Rel(), "CODIGO_EMPRESA")->AsString())
                           .Linha
                       ? colunas::Campo<campos_certificado::Relatorio>(Rel(), "DATA_EMISSAO")->AsDateTime()
                       : Date();
        Linhas();
    }

  private:
    // The edit's text while "Com Desdobramento de Transferência" is ticked and the text is not empty.
    String Desdobra(const TCustomEdit* Edit, const String& Padrao) const {
        // A ticked box with an empty edit still gives Padrao, so a field left blank prints the
        // usual value.
        return F()->CheckBox2->Checked() && !Edit->Text().empty() ? Edit->Text() : Padrao;
    }
    void Rodape() override {
        TF_CertificadoInspecao* f = F();
        Imp(24, 25, Campo("NOTAS"));
        Imp(24, 52, f->edSerie->Text());
        Imp(24, 70, PesoEm(peso_, 15));
        Imp(24, 90, QuantidadeEm(quantidade_, 9));
        Imp(24, 110, "Temp.: " + Graus());
        Imp(27, 31, InicioTexto(Desdobra(f->edtPontoEmbarque, Campo("PONTO_EMBARQUE")), 21));
        Imp(27, 90, Desdobra(f->edtRemetente, Campo("REMETENTE")));
        Imp(28, 25, Desdobra(f->edtMarca, "ISMERRA - S.I.F.: 5361"));
        Imp(28, 90, Diversos(consignatario_));
        Imp(29, 35, Desdobra(f->edtEstabelecimentoOrigem, Campo("ESTABELECIMENTO_ORIGEM")));
        Imp(29, 90, Desdobra(f->edtEmbarcador, Campo("EMBARCADOR")));
        Imp(30, 50, Campo("PLACA_VEICULO"));
        Imp(30, 90, Diversos(Campo("DESTINO")));
        if (TemHoraLacre()) Imp(31, 39, HoraLacre());
        Imp(31, 90, Campo("NUMERO_LACRE") + " / S.I.F " + Campo("SIF"));
        Imp(32, 80, f->edVias->Text());
        // Right alignment in 30 columns from column 33 makes the city end at column 62: a name of
        // nine letters fills 54 to 62.
        Imp(35, 33,
            AlinhaDireita(colunas::Campo<campos_certificado::Empresa>(f->Q_Empresa, "CIDADE")->AsString(),
                          30),
            normal);
        Imp(35, 88, DiaData(emissao_), normal);
        Imp(35, 99, MesData(emissao_), normal);
        Imp(35, 126, AnoData(emissao_, true), normal);
    }

    String consignatario_;
};

}  // namespace

// The printing object is a temporary, so its line cursor, dates and names start afresh at every
// call.
void impressao_certificado_sanitario_pellacor(TObject** Formulario) {
    TCertificadoPellacor(Formulario).Executa();
}
void impressao_guia_transito_lorvanta(TObject** Formulario) {
    TGuiaLorvanta(Formulario).Executa();
}
void impressao_guia_transito_ismerra(TObject** Formulario) {
    TGuiaIsmerra(Formulario).Executa();
}

namespace {
// An entry pairs a routine's name as text with its function. The compiler checks the function
// alone, so a rename leaves the text as it was.
const TRegistroImpressao registros[] = {
    {"impressao_certificado_sanitario_pellacor", impressao_certificado_sanitario_pellacor},
    {"impressao_guia_transito_lorvanta", impressao_guia_transito_lorvanta},
    {"impressao_guia_transito_ismerra", impressao_guia_transito_ismerra},
};
}  // namespace
