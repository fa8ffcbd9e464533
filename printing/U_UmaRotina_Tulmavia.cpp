// The Tulmavia and TulmaviaNorte sanitary certificates and transit guides: single-routine layouts
// on RDprint2 with twelve body rows from line 11 (the Tulmavia guide: fifteen from line 12).
#include <cmath>

#include "db/DBTables.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas.h"
#include "framework/Rotinas_BD.h"
#include "printing/CamposDoCertificado.h"
#include "printing/U_UmaRotina.h"
#include "rtl/Unicode.h"

namespace {

// Prints four documents that share one scheme: rows are written at the line cursor atual_, a full
// body brings the footer and a new page, and after the last row come the observation and a final
// footer. They differ in the observation: the certificate cuts it into pieces after the rows, the
// Tulmavia guide keeps room for it at the foot of a page while rows are still being printed, and
// the TulmaviaNorte guide pads the form's memo and prints it beside a label. Where a query is
// reopened, that comes before the rewind and the first field read.
int Comprimento(const String& Texto) {
    return static_cast<int>(unicode::Width(Texto));
}

// The Tulmavia certificate and its TulmaviaNorte variant (the invoice query, one certificate per
// invoice, the company as shipper).
class TCertificadoTulmavia : TUmaRotina {
  public:
    TCertificadoTulmavia(TObject** Formulario, bool Norte) : TUmaRotina(Formulario, true), norte_(Norte) {}

    void Executa() {
        if (norte_) ConsultaDasNotas();
        Rel()->First();
        consignatario_ = Campo("CONSIGNATARIO");
        if (norte_) {
            // Seeded from the first row so that the first comparison in the loop finds no change.
            // remetente_ and embarcador_ stay empty in this branch; the footer takes both names
            // from elsewhere when norte_ is set.
            notaAnterior_ = Numero("NOTAS");
        } else if (auto s = RemetenteSorbelha(Campo("REMETENTE"))) {
            remetente_ = s->Remetente;
            embarcador_ = s->Embarcador;
        } else {
            remetente_ = Campo("REMETENTE");
            embarcador_ = Campo("EMBARCADOR");
        }
        atual_ = 11;
        ultima_ = 11;
        while (!Rel()->Eof()) {
            // This test must stay ahead of the full-page test. If an invoice ends with its twelfth
            // row, atual_ is 23 and both would apply; the change of invoice resets it to 11, so
            // one page break is made and no "CONTINUA..." is printed.
            if (norte_ && Numero("NOTAS") != notaAnterior_) {
                // Rel() already stands on the next invoice's row, so the number of the finished
                // one is handed to the footer.
                Rodape(NotaGeral(notaAnterior_));
                atual_ = 11;
                NovaPagina();
                notaAnterior_ = Numero("NOTAS");
            }
            if (atual_ - 11 == 12) Quebra();
            Imp(atual_, 9, Campo("DESCRICAO"));
            Imp(atual_, 76, TextoPeso(Numero("PESO")));
            Imp(atual_, 97, TextoQuantidade(Numero("QUANTIDADE")));
            Imp(atual_, 110, Campo("NATUREZA_VOLUME"));
            Soma(Numero("QUANTIDADE"), Numero("PESO"));
            Rel()->Next();
            ultima_ = atual_;
            ++atual_;
            F()->verificaDiversos();
        }
        if (LinhasMemo() >= 1 || atual_ - 11 < 12) {
            if (atual_ == 23) Quebra(true);
            if (atual_ != 11) {
                Imp(atual_, 9, ReplicaCaractere(U'*', 73), normal);
                ++atual_;
            }
        }
        const String memo = F()->Memo1->Text();
        for (const String& pedaco : PedacosObservacao(memo, Comprimento(Trim(memo)), 126)) {
            if (atual_ == 23) Quebra();
            Imp(atual_, 9, F()->trocaQuebrasLinha(Trim(pedaco)));
            ++atual_;
        }
        Rodape();
    }

  private:
    // The invoice query over the orders selected in the order grid.
    void ConsultaDasNotas() {
        TF_CertificadoInspecao* f = F();
        // The list is emptied first because InsereClausulaIn adds to it order by order; with no
        // order selected it stays empty.
        LimpaClausulaIn(0);
        TBookmarkList& selecionados = f->DBGrid2->SelectedRows();
        if (selecionados.Count() > 0) {
            // Reading the selected orders moves Q_Pedidos. volta puts the cursor back when the
            // block ends, after an exception too; onde is declared before it and so still exists
            // at that moment.
            const TBookmark onde = f->Q_Pedidos->GetBookmark();
            TFinally volta([&] { f->Q_Pedidos->GotoBookmark(onde); });
            for (int i = 0; i < selecionados.Count(); ++i) {
                f->Q_Pedidos->GotoBookmark(selecionados.Items(i));
                InsereClausulaIn(
                    0, colunas::Campo<campos_certificado::Pedidos>(f->Q_Pedidos, "SEQUENCIAL_PEDIDO")
                           ->AsFloat());
            }
        }
        Rel()->Close();
        Rel()->SQL().Clear();
        for (const String& l : ConsultaPorNota()) Rel()->SQL().Add(l);
        Rel()->Open();
    }

    // A full page: its footer, "CONTINUA..." on the last body row and a new page. Fechamento: the
    // page filled up before the closing line (the TulmaviaNorte footer then names the company at
    // column 30 too).
    void Quebra(bool Fechamento = false) {
        Rodape({}, Fechamento);
        atual_ = 11;
        // Uses ultima_ because atual_ has just been reset, and comes before NovaPagina so that the
        // notice lands on the page being closed. Its eleven characters fill columns 124 to 134.
        Imp(ultima_, 124, "CONTINUA...");
        NovaPagina();
    }

    // An empty Nota means that the current row's NOTAS is right for this page; the change of
    // invoice is the case that passes a value.
    void Rodape(const std::optional<String>& Nota = {}, bool Fechamento = false) {
        TF_CertificadoInspecao* f = F();
        const bool desdobra = f->CheckBox2->Checked();
        Imp(24, 22, Nota ? *Nota : Campo("NOTAS"));
        Imp(24, 52, f->edSerie->Text());
        if (norte_) {
            Imp(24, 116, Graus());
            Imp(24, 76, TextoPeso(peso_));
            Imp(24, 96, TextoQuantidade(quantidade_));
            Imp(26, 86, Campo("REMETENTE"));
        } else {
            Imp(24, 76, TextoPeso(peso_));
            Imp(24, 97, TextoQuantidade(quantidade_));
            Imp(24, 116, Graus());
            Imp(26, 86, desdobra ? f->edtRemetente->Text() : remetente_);
        }
        Imp(27, 86, Diversos(consignatario_));
        if (norte_) {
            Imp(28, 86,
                colunas::Campo<campos_certificado::Empresa>(f->Q_Empresa, "NOME_EMPRESA")->AsString());
            if (Fechamento)
                Imp(28, 30,
                    colunas::Campo<campos_certificado::Empresa>(f->Q_Empresa, "NOME_EMPRESA")->AsString());
        } else {
            Imp(28, 86, desdobra ? f->edtEmbarcador->Text() : embarcador_);
        }
        Imp(29, 29, Campo("MEIO_TRANSPORTE"));
        Imp(29, 86, Diversos(Campo("DESTINO")));
        Imp(30, 30, HoraLacre());
        Imp(30, 86, Campo("NUMERO_LACRE"));
        Imp(31, 61, Vias());
        // Taken once, so that day, month and year belong to the same date even if the print runs
        // past midnight.
        const TDateTime hoje = Date();
        Imp(34, 76, DiaData(hoje), normal);
        Imp(34, 86, MesData(hoje), normal);
        Imp(34, 126, AnoData(hoje, true), normal);
    }

    bool norte_;
    int ultima_ = 11;
    double notaAnterior_ = 0;
    String consignatario_, remetente_, embarcador_;
};

// The Tulmavia guide: fifteen rows from line 12 over the query by product code, the observation
// block at the foot of every page it fills, "X" lines after the last row.
class TGuiaTulmavia : TUmaRotina {
  public:
    explicit TGuiaTulmavia(TObject** Formulario) : TUmaRotina(Formulario, true) {}

    void Executa() {
        TF_CertificadoInspecao* f = F();
        MontaObservacao();
        // Rounds up to whole lines of 126 and counts the row of asterisks that MontaObservacao
        // puts in front, so obs_ must be built first. A memo of 200 columns gives 126 + 4 + 200 =
        // 330, and (330 + 125) / 126 is 3 lines.
        const int linhasObs = Trim(f->Memo1->Text()).empty() ? 0 : (Comprimento(obs_) + 125) / 126;
        reabreRelatorioPorCodigoProduto(Rel());
        Rel()->First();
        consignatario_ = OuEdit(f->edit_consignatario, Campo("CONSIGNATARIO"));
        emissao_ = TemDataEmissao() ? f->edit_data_emissao->Date() : Date();
        if (auto s = RemetenteSorbelha(Campo("REMETENTE"))) {
            remetente_ = s->Remetente;
            embarcador_ = s->Embarcador;
        } else {
            remetente_ = OuEdit(f->edit_remetente, Campo("REMETENTE"));
            embarcador_ = OuEdit(f->edit_embarcador, Campo("EMBARCADOR"));
        }
        atual_ = 12;
        while (!Rel()->Eof()) {
            if (atual_ - 12 == 15) {
                Rodape();
                atual_ = 12;
                NovaPagina();
            }
            Imp(atual_, 5, Campo("DESCRICAO"));
            Imp(atual_, 76, PesoEm(Numero("PESO"), 15));
            Imp(atual_, 96, QuantidadeEm(Numero("QUANTIDADE"), 9));
            Imp(atual_, 115, Campo("NATUREZA_VOLUME"));
            Soma(Numero("QUANTIDADE"), Numero("PESO"));
            ++atual_;
            if (linhasObs > 0 && 15 - linhasObs == atual_ - 12) {
                while (Comprimento(obs_) > 1) LinhaObservacao();
                // Printing used obs_ up; the next page needs the whole text again.
                MontaObservacao();
            }
            Rel()->Next();
            f->verificaDiversos();
        }
        const String memo = Trim(f->Memo1->Text());
        if (memo.empty() && atual_ - 12 < 15 && atual_ != 12) {
            Imp(atual_, 5, ReplicaCaractere(U'*', 74), normal);
            ++atual_;
        }
        while (Comprimento(memo) >= 2 && atual_ - 12 < 15) LinhaObservacao();
        Rodape();
    }

  private:
    // The asterisks fill exactly one line of 126, which puts "Obs:" at the start of the second.
    void MontaObservacao() { obs_ = ReplicaTexto("*", 126) + "Obs:" + Trim(F()->Memo1->Text()); }

    // Takes one line off the front of obs_ and advances atual_ itself, so callers must not. A last
    // part of 78 columns is filled with 48 "X"; an empty obs_ gives a whole line of them.
    void LinhaObservacao() {
        const int n = Comprimento(obs_);
        if (n < 126) obs_ += ReplicaCaractere(U'X', 126 - n);
        Imp(atual_, 5, F()->trocaQuebrasLinha(Trim(InicioTexto(obs_, 126))));
        obs_ = RestoTexto(obs_, 126);
        ++atual_;
    }

    void Rodape() {
        TF_CertificadoInspecao* f = F();
        const bool desdobra = f->CheckBox2->Checked();
        Imp(27, 18, Campo("NOTAS"));
        Imp(27, 58, f->edSerie->Text());
        Imp(27, 122, Graus());
        Imp(27, 76, PesoEm(peso_, 15));
        Imp(27, 96, QuantidadeEm(quantidade_, 9));
        Imp(29, 28, desdobra ? f->edtPontoEmbarque->Text() : Campo("PONTO_EMBARQUE"));
        Imp(29, 84, desdobra ? f->edtRemetente->Text() : remetente_);
        Imp(31, 28, "CARIMBO OFICIAL");
        Imp(31, 84, Diversos(consignatario_));
        // The form's text wins while the box is ticked, then the report's establishment; the S.I.F
        // number stands in when that is empty.
        String origem;
        if (desdobra)
            origem = f->edtEstabelecimentoOrigem->Text();
        else if (!Campo("ESTABELECIMENTO_ORIGEM").empty())
            origem = Campo("ESTABELECIMENTO_ORIGEM");
        else
            origem = "S.I.F " + Campo("SIF");
        Imp(32, 35, origem);
        Imp(32, 86, desdobra ? f->edtEmbarcador->Text() : embarcador_);
        Imp(34, 33, Campo("MEIO_TRANSPORTE"));
        if (f->imprimeDiversos)
            Imp(34, 86, "DIVERSOS");
        else
            Imp(34, 84, Campo("DESTINO"));
        Imp(35, 35, HoraLacre());
        Imp(35, 84, Campo("NUMERO_LACRE") + " / S.I.F " + Campo("SIF"));
        if (f->edVias->Value() > 0) Imp(37, 74, Vias());
        Imp(39, 72, Campo("CIDADE"));
        Imp(39, 98, DiaData(emissao_), normal);
        Imp(39, 110, MesData(emissao_), normal);
        Imp(39, 128, AnoData(emissao_), normal);
    }

    String obs_, consignatario_, remetente_, embarcador_;
    TDateTime emissao_{0};
};

// The TulmaviaNorte guide: the certificate's page, the memo padded with " X" and cut to eight lines,
// printed justified to 74 beside "OBS:" (the label at column 9, the lines after it, so that the label
// and the first characters of a line never share a column).
class TGuiaTulmaviaNorte : TUmaRotina {
  public:
    explicit TGuiaTulmaviaNorte(TObject** Formulario) : TUmaRotina(Formulario, true) {}

    void Executa() {
        TF_CertificadoInspecao* f = F();
        Rel()->First();
        consignatario_ = Campo("CONSIGNATARIO");
        atual_ = 11;
        while (!Rel()->Eof()) {
            // Calls Rodape(true) directly: Quebra passes false, which would move the establishment
            // from column 24 to column 30.
            if (atual_ == 23) {
                Rodape(true);
                atual_ = 11;
                NovaPagina();
            }
            Imp(atual_, 9, Campo("DESCRICAO"));
            Imp(atual_, 76, PesoEm(Numero("PESO"), 15));
            Imp(atual_, 97, QuantidadeEm(Numero("QUANTIDADE"), 9));
            Imp(atual_, 110, Campo("NATUREZA_VOLUME"));
            Soma(Numero("QUANTIDADE"), Numero("PESO"));
            Rel()->Next();
            ++atual_;
            f->verificaDiversos();
        }
        // LinhasMemo has to be asked before PreencheMemo runs, while the memo still holds the
        // user's own lines; afterwards the padding would count as text.
        if (LinhasMemo() >= 1 || atual_ - 11 < 12) {
            if (atual_ == 23) Quebra();
            if (atual_ != 11) {
                Imp(atual_, 9, ReplicaCaractere(U'*', 74), normal);
                ++atual_;
            }
        }
        // The memo is padded and cut only for the print: the user's text comes back afterwards.
        TMemoEmprestado memo(f->Memo1);
        // Must come before linhas->Count() is read, so that the count covers the padded memo.
        PreencheMemo(f->Memo1, ReplicaTexto(" X", 584), 8);
        TStrings* linhas = f->Memo1->Lines();
        LinhasSobRotulo(
            linhas->Count(), atual_, 11, 23, [&] { Quebra(); },
            [&](int i, bool rotulo) {
                // The label fills columns 9 to 12, column 13 stays blank and the text runs from 14
                // to 87.
                if (rotulo) Imp(atual_, 9, "OBS:", normal);
                Imp(atual_, 13, " " + JustificaTexto(linhas->Strings(i), 74), normal);
            });
        Rodape(false);
    }

  private:
    void Quebra() {
        Rodape(false);
        atual_ = 11;
        NovaPagina();
    }

    // EntreLinhas: the footer of a page filled by body rows (the establishment at column 24).
    void Rodape(bool EntreLinhas) {
        TF_CertificadoInspecao* f = F();
        Imp(24, 22, Campo("NOTAS"));
        Imp(24, 52, f->edSerie->Text());
        Imp(24, 116, Graus());
        Imp(24, 76, TextoPeso(peso_));
        Imp(24, 96, TextoQuantidade(quantidade_));
        Imp(26, 86, Campo("REMETENTE"));
        Imp(27, 86, Diversos(consignatario_));
        if (!Campo("ESTABELECIMENTO_ORIGEM").empty())
            Imp(28, EntreLinhas ? 24 : 30, Campo("ESTABELECIMENTO_ORIGEM"));
        Imp(28, 86, Campo("EMBARCADOR"));
        Imp(29, 28, Campo("MEIO_TRANSPORTE"));
        Imp(29, 86, Diversos(Campo("DESTINO")));
        Imp(30, 30, HoraLacre());
        Imp(30, 86, Campo("NUMERO_LACRE") + " / S.I.F " + Campo("SIF"));
        Imp(31, 61, Vias());
        const TDateTime hoje = Date();
        Imp(34, 78, DiaData(hoje), normal);
        Imp(34, 88, MesData(hoje), normal);
        Imp(34, 128, AnoData(hoje, true), normal);
    }

    String consignatario_;
};

}  // namespace

void impressao_certificado_sanitario_tulmavia(TObject** Formulario) {
    TCertificadoTulmavia(Formulario, false).Executa();
}
// Shares its class with the Tulmavia certificate; true switches on the invoice query, the page per
// invoice and the other footer.
void impressao_certificado_sanitario_tulmavianorte(TObject** Formulario) {
    TCertificadoTulmavia(Formulario, true).Executa();
}
void impressao_guia_transito_tulmavia(TObject** Formulario) {
    TGuiaTulmavia(Formulario).Executa();
}
void impressao_guia_transito_tulmavianorte(TObject** Formulario) {
    TGuiaTulmaviaNorte(Formulario).Executa();
}

namespace {
// The unnamed namespace keeps this table local to its source file, so the same name can be used in
// another one without a clash at link time.
const TRegistroImpressao registros[] = {
    {"impressao_certificado_sanitario_tulmavia", impressao_certificado_sanitario_tulmavia},
    {"impressao_certificado_sanitario_tulmavianorte", impressao_certificado_sanitario_tulmavianorte},
    {"impressao_guia_transito_tulmavia", impressao_guia_transito_tulmavia},
    {"impressao_guia_transito_tulmavianorte", impressao_guia_transito_tulmavianorte},
};
}  // namespace
