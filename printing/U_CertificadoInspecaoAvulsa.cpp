/*
 * Prints the standalone transit guide and sanitary certificate from the form's fields and product
 * query. Each entry function builds a short-lived TImpressaoAvulsa with its own table and runs
 * Executa, which prints the products, then the closing asterisks and the observation as the page
 * allows, and the last footer. Quebra closes a full page with Rodape and opens the next. The
 * methods share atual_, the line about to be printed, and volume_ and peso_, the totals of the
 * current page.
 */
#include "printing/U_CertificadoInspecaoAvulsa.h"

#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas.h"
#include "printing/CamposDoCertificado.h"
#include "printing/U_ImpressaoComum.h"
#include "rtl/Unicode.h"

namespace {

template <class T>
T* Componente(TF_CertificadoInspecaoAvulsa* form, const char* name) {
    T* c = New<T>(form);
    c->SetName(name);
    if constexpr (std::is_base_of_v<TControl, T>) c->SetParent(form);
    return c;
}

}  // namespace

TF_CertificadoInspecaoAvulsa::TF_CertificadoInspecaoAvulsa(TComponent* AOwner) : TForm(AOwner) {
    SetName("F_CertificadoInspecaoAvulsa");
    // The position in this array gives the component its name, entry 0 being Edit1 and entry 14
    // Edit15, so the order must be kept.
    TEdit** edits[] = {&Edit1, &Edit2,  &Edit3,  &Edit4,  &Edit5,  &Edit6,  &Edit7, &Edit8,
                       &Edit9, &Edit10, &Edit11, &Edit12, &Edit13, &Edit14, &Edit15};
    for (size_t i = 0; i < std::size(edits); ++i)
        *edits[i] = Componente<TEdit>(this, ("Edit" + std::to_string(i + 1)).c_str());
    Memo1 = Componente<TMemo>(this, "Memo1");
    Q_Certificado_Avulsa = Componente<TQuery>(this, "Q_Certificado_Avulsa");
    Q_Empresa = Componente<TQuery>(this, "Q_Empresa");
    RDprint1 = Componente<TRDprint>(this, "RDprint1");
}

String TF_CertificadoInspecaoAvulsa::trocaQuebrasLinhaAvulsa(const String& Texto) {
    return TrocaQuebrasLinha(Texto);
}

TF_CertificadoInspecaoAvulsa* CertificadoAvulsoDe(TObject** Formulario) {
    return FormularioDe<TF_CertificadoInspecaoAvulsa>(Formulario, "TF_CertificadoInspecaoAvulsa");
}

namespace {

// Signed, so that the padding can be reckoned as 126 - n.
int Comprimento(const String& Texto) {
    return static_cast<int>(unicode::Width(Texto));
}

// The standalone guide and certificate: one algorithm, the differences in this table.
struct TAvulso {
    bool Guia;
    // The last product line is F + R - 1: 26 for the guide (12 + 15 - 1), 22 for the certificate
    // (11 + 12 - 1). Rodape's fixed lines begin at 27 and 24, so the body must end above them.
    int F, R, B;                       // first body line, product rows, observation rows per page
    int Fechamento, ColunaFechamento;  // asterisks of the closing mark and its column
    int ColunaObservacao;
    int Descricao, Peso, Volume, LarguraVolume, Natureza;
};

const TAvulso kGuia{true, 12, 15, 14, 74, 5, 5, 5, 76, 96, 9, 115};
const TAvulso kCertificado{false, 11, 12, 12, 73, 9, 9, 9, 76, 97, 10, 110};

// Keeps a reference to the layout table, which must outlive it. Form() looks the form up again at
// each call, but Executa holds one pointer throughout, so the host must keep the same form alive
// during the run.
class TImpressaoAvulsa {
  public:
    TImpressaoAvulsa(TObject** Formulario, const TAvulso& Layout) : var_(Formulario), l_(Layout) {
        // Called only for its check: a wrong or empty variable raises here, before anything is
        // printed.
        CertificadoAvulsoDe(Formulario);
    }

    void Executa() {
        TF_CertificadoInspecaoAvulsa* f = Form();
        TQuery* q = f->Q_Certificado_Avulsa;
        // The query is not opened here, only rewound, so it must arrive open.
        q->First();
        // These four are read once for the whole document; Rodape reads the other fields from the
        // form at each footer.
        consignatario_ = f->Edit2->Text();
        destino_ = f->Edit4->Text();
        remetente_ = f->Edit13->Text();
        embarcador_ = f->Edit15->Text();
        atual_ = l_.F;
        const String memo = Trim(f->Memo1->Text());
        String obs = l_.Guia && !memo.empty() ? "OBS:" + memo : memo;
        while (!q->Eof()) {
            if (atual_ - l_.F == l_.R) Quebra();
            Imp(atual_, l_.Descricao, colunas::Campo<campos_certificado::Avulsa>(q, "DESCRICAO")->AsString());
            Imp(atual_, l_.Peso,
                AlinhaDireita(
                    FormatFloat(",0.000", colunas::Campo<campos_certificado::Avulsa>(q, "PESO")->AsFloat()),
                    15));
            Imp(atual_, l_.Volume,
                AlinhaDireita(
                    FormatFloat(",0.00", colunas::Campo<campos_certificado::Avulsa>(q, "VOLUME")->AsFloat()),
                    l_.LarguraVolume));
            Imp(atual_, l_.Natureza, colunas::Campo<campos_certificado::Avulsa>(q, "NATUREZA")->AsString());
            volume_ += colunas::Campo<campos_certificado::Avulsa>(q, "VOLUME")->AsFloat();
            peso_ += colunas::Campo<campos_certificado::Avulsa>(q, "PESO")->AsFloat();
            q->Next();
            ++atual_;
        }
        // A full page without memo lines gets no closing mark. With memo lines the page is turned
        // first, and atual_ is then F, so the mark is left out there as well, as it is when there
        // were no products.
        if (f->Memo1->Lines()->Count() >= 1 || atual_ - l_.F < l_.R) {
            if (atual_ - l_.F == l_.R) Quebra();
            if (atual_ != l_.F) {
                Imp(atual_, l_.ColunaFechamento, ReplicaCaractere(U'*', l_.Fechamento), normal);
                ++atual_;
            }
        }
        if (atual_ - l_.F < l_.B) {
            do {
                if (atual_ - l_.F == l_.B) Quebra();
                const int n = Comprimento(obs);
                // A text of 130 gives one line of 126, then its last 4 characters with 122 X.
                // After that obs is empty, and each row left before B becomes a whole line of X.
                if (n < 126) obs += ReplicaCaractere(U'X', 126 - n);
                Imp(atual_, l_.ColunaObservacao, f->trocaQuebrasLinhaAvulsa(Trim(InicioTexto(obs, 126))));
                obs = RestoTexto(obs, 126);
                ++atual_;
            } while (!obs.empty() || atual_ - l_.F < l_.B);
        }
        Rodape();
    }

  private:
    TF_CertificadoInspecaoAvulsa* Form() const { return CertificadoAvulsoDe(var_); }
    void Imp(int linha, int coluna, const String& texto, TFonte fonte = comp17) {
        Form()->RDprint1->ImpF(linha, coluna, texto, fonte, clNone);
    }

    // The footer comes first because it prints the totals of the page being closed; they are
    // cleared only afterwards. Whatever belongs to the old page must be sent before Novapagina.
    void Quebra() {
        Rodape();
        if (!l_.Guia) Imp(l_.F + l_.R - 1, 124, "CONTINUA...");
        atual_ = l_.F;
        Form()->RDprint1->Novapagina();
        volume_ = 0;
        peso_ = 0;
    }

    void Rodape() {
        TF_CertificadoInspecaoAvulsa* f = Form();
        const String peso = AlinhaDireita(FormatFloat(",0.000", peso_), 15);
        // Read once per footer, so that day, month and year belong to the same date.
        const TDateTime hoje = Date();
        if (l_.Guia) {
            Imp(27, 18, f->Edit8->Text());
            Imp(27, 58, f->Edit9->Text());
            Imp(27, 122, f->Edit10->Text() + " " + f->Edit11->Text());
            // The columns and widths of the totals repeat the table's Peso, Volume and
            // LarguraVolume as plain numbers, here and in the other branch; move them together.
            Imp(27, 76, peso);
            Imp(27, 96, AlinhaDireita(FormatFloat(",0.00", volume_), 9));
            Imp(29, 28, f->Edit12->Text());
            Imp(29, 84, remetente_);
            Imp(31, 28, "CARIMBO OFICIAL");
            Imp(31, 84, consignatario_);
            Imp(32, 35, f->Edit14->Text());
            Imp(32, 86, embarcador_);
            Imp(34, 33, f->Edit3->Text());
            Imp(34, 84, destino_);
            Imp(35, 35, f->Edit5->Text());
            Imp(35, 84, f->Edit6->Text() + " / " + f->Edit14->Text());
            Imp(37, 74, f->Edit7->Text());
            // Q_Empresa is read only for the guide; the certificate does not use it.
            Imp(39, 72,
                colunas::Campo<campos_certificado::EmpresaAvulsa>(f->Q_Empresa, "DESCRICAO_CIDADE")
                    ->AsString());
            Imp(39, 98, DiaData(hoje), normal);
            Imp(39, 110, MesData(hoje), normal);
            Imp(39, 128, AnoData(hoje), normal);
        } else {
            Imp(24, 22, f->Edit8->Text());
            Imp(24, 52, f->Edit9->Text());
            Imp(24, 76, peso);
            Imp(24, 97, AlinhaDireita(FormatFloat(",0.00", volume_), 10));
            Imp(24, 116, f->Edit10->Text() + " " + f->Edit11->Text());
            Imp(26, 86, remetente_);
            Imp(27, 86, consignatario_);
            Imp(28, 86, embarcador_);
            Imp(28, 36, f->Edit14->Text());
            Imp(29, 29, f->Edit3->Text());
            Imp(29, 86, destino_);
            Imp(30, 30, f->Edit5->Text());
            Imp(30, 86, f->Edit6->Text() + " / " + f->Edit14->Text());
            Imp(31, 61, f->Edit7->Text());
            Imp(34, 76, DiaData(hoje), normal);
            Imp(34, 86, MesData(hoje), normal);
            Imp(34, 126, AnoData(hoje, true), normal);
        }
    }

    TObject** var_;
    const TAvulso& l_;
    int atual_ = 0;
    double volume_ = 0, peso_ = 0;
    String consignatario_, destino_, remetente_, embarcador_;
};

}  // namespace

void impressao_guia_transito_avulso_harnecorp(TObject** Formulario) {
    TImpressaoAvulsa(Formulario, kGuia).Executa();
}
void impressao_certificado_sanitario_avulso_harnecorp(TObject** Formulario) {
    TImpressaoAvulsa(Formulario, kCertificado).Executa();
}

namespace {
const TRegistroImpressao registros[] = {
    {"impressao_guia_transito_avulso_harnecorp", impressao_guia_transito_avulso_harnecorp},
    {"impressao_certificado_sanitario_avulso_harnecorp", impressao_certificado_sanitario_avulso_harnecorp},
};
}  // namespace
