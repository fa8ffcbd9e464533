// The Harnecorp sanitary certificate and transit guide: one document per invoice of the orders,
// on RDprint2, over the layouts' own invoice query.
#include "db/DBTables.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas.h"
#include "framework/Rotinas_BD.h"
#include "printing/CamposDoCertificado.h"
#include "printing/U_UmaRotina.h"
#include "rtl/Unicode.h"

namespace {

// Width as an int, so that it can be used in the signed arithmetic with the 126-character pieces.
int Comprimento(const String& Texto) {
    return static_cast<int>(unicode::Width(Texto));
}

// The query is closed while its text is replaced, then opened on the new one. The SQL reads the
// orders under key 0 of the IN list at Open, so that list must be filled beforehand.
void DefineConsulta(TQuery* Relatorio, const std::vector<String>& Linhas) {
    Relatorio->Close();
    Relatorio->SQL().Clear();
    for (const String& l : Linhas) Relatorio->SQL().Add(l);
    Relatorio->Open();
}

// The certificate: twelve rows from line 11, the observation block inside the body (at the foot of
// a page it fills, and after each invoice's last row).
class TCertificadoHarnecorp : TUmaRotina {
  public:
    explicit TCertificadoHarnecorp(TObject** Formulario) : TUmaRotina(Formulario, true) {}

    void Executa() {
        TF_CertificadoInspecao* f = F();
        DefineConsulta(Rel(), ConsultaPorNotaComObservacao());
        MontaBloco();
        // Rounds up to whole lines. An observation 150 wide gives 126 + 4 + 150 = 280, and (280 +
        // 125) / 126 is 3 lines; no observation gives 0, which switches the block off.
        const int linhasObs = Observacao().empty() ? 0 : (Comprimento(bloco_) + 125) / 126;
        atual_ = 11;
        int linhasNota = 0;
        Rel()->First();
        consignatario_ = OuEdit(f->edit_consignatario, Campo("CONSIGNATARIO"));
        if (auto s = RemetenteSorbelha(Campo("REMETENTE"))) {
            remetente_ = s->Remetente;
            embarcador_ = s->Embarcador;
        } else {
            remetente_ = OuEdit(f->edit_remetente, Campo("REMETENTE"));
            embarcador_ = OuEdit(f->edit_embarcador, Campo("EMBARCADOR"));
        }
        emissao_ = TemDataEmissao() ? f->edit_data_emissao->Date() : DataHoraServidor();
        double nota = Numero("NOTAS");
        int aposUltima = 11;
        while (!Rel()->Eof()) {
            // The query already stands on the next invoice here, so the finished invoice's number
            // is handed to Rodape, which would otherwise print the new one.
            if (Numero("NOTAS") != nota) {
                Rodape(NotaGeral(nota));
                atual_ = 11;
                linhasNota = 0;
                NovaPagina();
                nota = Numero("NOTAS");
            }
            if (atual_ - 11 == 12) {
                Rodape();
                atual_ = 11;
                Imp(aposUltima, 124, "CONTINUA...");
                NovaPagina();
            }
            Imp(atual_, 9, Campo("DESCRICAO"));
            Imp(atual_, 76, TextoPeso(Numero("PESO")));
            Imp(atual_, 97, TextoQuantidade(Numero("QUANTIDADE")));
            Imp(atual_, 110, Campo("NATUREZA_VOLUME"));
            // Counts across page breaks and restarts only with a new invoice, because
            // QTDE_ITEM_NOTA covers the whole invoice.
            ++linhasNota;
            Soma(Numero("QUANTIDADE"), Numero("PESO"));
            ++atual_;
            if (linhasObs > 0 &&
                (atual_ - 11 == 12 - linhasObs ||
                 colunas::Campo<campos_certificado::Relatorio>(Rel(), "QTDE_ITEM_NOTA")->AsInteger() ==
                     linhasNota)) {
                // Down to the last body line and no further: a longer block loses its end rather
                // than print over the footer.
                while (atual_ - 11 < 12) {
                    const int n = Comprimento(bloco_);
                    if (n < 126) bloco_ += ReplicaCaractere(U'X', 126 - n);
                    Imp(atual_, 9, f->trocaQuebrasLinha(Trim(InicioTexto(bloco_, 126))));
                    bloco_ = RestoTexto(bloco_, 126);
                    ++atual_;
                }
                // Printing consumed bloco_, so it is rebuilt for the next page or invoice.
                MontaBloco();
            }
            Rel()->Next();
            aposUltima = atual_;
            f->verificaDiversos();
        }
        // Without an observation, one asterisk line closes the rows if the body has room; a page
        // with no rows gets none.
        if (Observacao().empty() && atual_ - 11 < 12 && atual_ != 11)
            Imp(atual_, 9, ReplicaCaractere(U'*', 126));
        Rodape();
    }

  private:
    String Observacao() const { return Trim(F()->Memo1->Text() + " " + Campo("OBSERVACAO_CERTIFICADO")); }
    // The 126 asterisks make up exactly the first piece cut, so "Obs:" starts at the beginning of
    // the second line.
    void MontaBloco() { bloco_ = ReplicaTexto("*", 126) + "Obs:" + Observacao(); }

    void Rodape(const std::optional<String>& Nota = {}) {
        TF_CertificadoInspecao* f = F();
        Imp(24, 22, Nota ? *Nota : Campo("NOTAS"));
        Imp(24, 52, f->edSerie->Text());
        Imp(24, 76, TextoPeso(peso_));
        Imp(24, 97, TextoQuantidade(quantidade_));
        Imp(24, 116, Graus());
        Imp(26, 86, remetente_);
        Imp(27, 86, Diversos(consignatario_));
        Imp(28, 86, embarcador_);
        Imp(29, 29, Campo("MEIO_TRANSPORTE"));
        Imp(29, 86, Diversos(Campo("DESTINO")));
        Imp(30, 30, HoraLacre());
        Imp(30, 86, Campo("NUMERO_LACRE"));
        Imp(31, 61, Vias());
        Imp(34, 76, DiaData(emissao_), normal);
        Imp(34, 86, MesData(emissao_), normal);
        Imp(34, 126, AnoData(emissao_, true), normal);
    }

    String bloco_, consignatario_, remetente_, embarcador_;
    TDateTime emissao_{0};
};

// The guide: fifteen rows from line 12, the memo after the rows in at most five pieces of 126
// characters on ten lines under "OBS:".
class TGuiaHarnecorp : TUmaRotina {
  public:
    explicit TGuiaHarnecorp(TObject** Formulario) : TUmaRotina(Formulario, true) {}

    void Executa() {
        TF_CertificadoInspecao* f = F();
        // Key 0 is cleared and refilled from the grid's selected orders before the query opens,
        // since the query picks its invoices through that list. With nothing selected, no order is
        // inserted.
        LimpaClausulaIn(0);
        TBookmarkList& selecionados = f->DBGrid2->SelectedRows();
        if (selecionados.Count() > 0) {
            const TBookmark onde = f->Q_Pedidos->GetBookmark();
            // Reading the selection moves the order query's cursor; this puts it back on leaving
            // the block, also when an insert throws.
            TFinally volta([&] { f->Q_Pedidos->GotoBookmark(onde); });
            for (int i = 0; i < selecionados.Count(); ++i) {
                f->Q_Pedidos->GotoBookmark(selecionados.Items(i));
                InsereClausulaIn(
                    0, colunas::Campo<campos_certificado::Pedidos>(f->Q_Pedidos, "SEQUENCIAL_PEDIDO")
                           ->AsFloat());
            }
        }
        DefineConsulta(Rel(), ConsultaPorNota());
        atual_ = 12;
        int posicao = 1;
        Rel()->First();
        consignatario_ = Campo("CONSIGNATARIO");
        if (auto s = RemetenteSorbelha(Campo("REMETENTE"))) {
            remetente_ = s->Remetente;
            embarcador_ = s->Embarcador;
        } else {
            remetente_ = Campo("REMETENTE");
            embarcador_ = Campo("EMBARCADOR");
        }
        double nota = Numero("NOTAS");
        while (!Rel()->Eof()) {
            if (Numero("NOTAS") != nota) {
                Rodape(NotaGeral(nota));
                atual_ = 12;
                NovaPagina();
                nota = Numero("NOTAS");
            }
            if (atual_ - 12 == 15) Quebra();
            Imp(atual_, 5, Campo("DESCRICAO"));
            Imp(atual_, 76, PesoEm(Numero("PESO"), 15));
            Imp(atual_, 96, QuantidadeEm(Numero("QUANTIDADE"), 9));
            Imp(atual_, 115, Campo("NATUREZA_VOLUME"));
            Soma(Numero("QUANTIDADE"), Numero("PESO"));
            Rel()->Next();
            ++atual_;
            f->verificaDiversos();
        }
        // A full page breaks only if a memo is to follow. After such a break atual_ is 12, so the
        // new page does not open with asterisks.
        if (LinhasMemo() >= 1 || atual_ - 12 < 15) {
            if (atual_ - 12 == 15) Quebra();
            if (atual_ != 12) {
                Imp(atual_, 5, ReplicaCaractere(U'*', 74), normal);
                ++atual_;
            }
        }
        // The memo is padded and cut only for the print: the user's text comes back afterwards.
        TMemoEmprestado memo(f->Memo1);
        // An empty memo is not filled. The text is copied after the filling, so that the line
        // count and the pieces come from the same content.
        if (!f->Memo1->Text().empty()) PreencheMemo(f->Memo1, ReplicaTexto(" X", 2016), 10);
        const String texto = f->Memo1->Text();
        LinhasSobRotulo(
            f->Memo1->Lines()->Count(), atual_, 12, 24, [&] { Quebra(); },
            [&](int, bool rotulo) {
                if (rotulo) Imp(atual_, 5, "OBS:");
                // Pieces start at positions 1, 127, 253, 379 and 505; the next would be 631, so
                // later calls print no text.
                if (posicao < 631)
                    Imp(atual_, 9,
                        f->trocaQuebrasLinha(Trim(InicioTexto(RestoTexto(texto, posicao - 1), 126))), normal);
                posicao += 126;
            });
        Rodape();
    }

  private:
    // Also handed to the memo printing, so a break there gets the same footer and reset totals as
    // one between rows.
    void Quebra() {
        Rodape();
        atual_ = 12;
        NovaPagina();
    }

    void Rodape(const std::optional<String>& Nota = {}) {
        TF_CertificadoInspecao* f = F();
        Imp(27, 18, Nota ? *Nota : Campo("NOTAS"));
        Imp(27, 58, f->edSerie->Text());
        Imp(27, 122, Graus());
        Imp(27, 76, PesoEm(peso_, 15));
        Imp(27, 96, QuantidadeEm(quantidade_, 9));
        Imp(29, 28, Campo("PONTO_EMBARQUE"));
        Imp(29, 84, remetente_);
        Imp(31, 28, "CARIMBO OFICIAL");
        Imp(31, 84, Diversos(consignatario_));
        // An empty establishment falls back on the row's SIF number.
        Imp(32, 35,
            !Campo("ESTABELECIMENTO_ORIGEM").empty() ? Campo("ESTABELECIMENTO_ORIGEM")
                                                     : "S.I.F " + Campo("SIF"));
        Imp(32, 86, embarcador_);
        Imp(34, 33, Campo("MEIO_TRANSPORTE"));
        if (f->imprimeDiversos)
            Imp(34, 86, "DIVERSOS");
        else
            Imp(34, 84, Campo("DESTINO"));
        Imp(35, 35, HoraLacre());
        Imp(35, 84, Campo("NUMERO_LACRE") + " / S.I.F " + Campo("SIF"));
        Imp(37, 74, Vias());
        // The guide is dated on the day it prints; unlike the certificate, it does not consult the
        // date edit.
        const TDateTime hoje = Date();
        Imp(39, 98, DiaData(hoje), normal);
        Imp(39, 110, MesData(hoje), normal);
        Imp(39, 128, AnoData(hoje), normal);
    }

    String consignatario_, remetente_, embarcador_;
};

}  // namespace

void impressao_certificado_sanitario_harnecorp(TObject** Formulario) {
    TCertificadoHarnecorp(Formulario).Executa();
}
void impressao_guia_transito_harnecorpbeef(TObject** Formulario) {
    TGuiaHarnecorp(Formulario).Executa();
}

namespace {
// The array shares its name with the one in the other layouts' source; the unnamed namespace keeps
// the two apart at link time.
const TRegistroImpressao registros[] = {
    {"impressao_certificado_sanitario_harnecorp", impressao_certificado_sanitario_harnecorp},
    {"impressao_guia_transito_harnecorpbeef", impressao_guia_transito_harnecorpbeef},
};
}  // namespace
