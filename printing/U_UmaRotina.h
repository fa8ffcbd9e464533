// The single-routine certificate and transit-guide layouts: each prints its whole document, footer
// included, in one routine on one of the form's printing components, stamps no entry batches and,
// but for the two that refill the IN list, writes nothing to the database. TUmaRotina holds what
// their runs share: the form, the report query, the printing component, the current line and the
// page's totals.
#pragma once

#include "printing/CamposDoCertificado.h"
#include "printing/U_CertificadoInspecao.h"
#include "printing/U_ImpressaoComum.h"

// ---- the layouts' routines (registered by name for the library's print entries) ---------------

void impressao_certificado_sanitario_tulmavia(TObject** Formulario);
void impressao_certificado_sanitario_tulmavianorte(TObject** Formulario);
void impressao_guia_transito_tulmavia(TObject** Formulario);
void impressao_certificado_sanitario_pellacor(TObject** Formulario);
void impressao_guia_transito_tulmavianorte(TObject** Formulario);
void impressao_certificado_sanitario_harnecorp(TObject** Formulario);
void impressao_guia_transito_harnecorpbeef(TObject** Formulario);
void impressao_guia_transito_lorvanta(TObject** Formulario);
void impressao_guia_transito_ismerra(TObject** Formulario);

// Closes the report query, gives it the guide's query by product code over the orders under key 0
// of TORVA.CLAUSULA_IN (one line of SQL) and opens it.
void reabreRelatorioPorCodigoProduto(TQuery* Relatorio);

// The invoice query of the TulmaviaNorte certificate and the Harnecorp guide: one row per product
// of each invoice of the orders under key 0, by invoice number and product code (75 lines). The
// Harnecorp certificate's query (78 lines) adds each invoice's row count and the order's
// certificate observation.
const std::vector<String>& ConsultaPorNota();
const std::vector<String>& ConsultaPorNotaComObservacao();

// ---- what the layouts' runs share ---------------------------------------------------------------

class TUmaRotina {
  protected:
    TUmaRotina(TObject** Formulario, bool Segunda) : var_(Formulario), segunda_(Segunda) {
        CertificadoDe(Formulario);
    }

    TF_CertificadoInspecao* F() const { return CertificadoDe(var_); }
    TQuery* Rel() const { return F()->Q_RelatorioFrig; }
    TRDprint* RD() const { return segunda_ ? F()->RDprint2 : F()->RDprint1; }
    String Campo(colunas::TNomeCampo<campos_certificado::Relatorio> Nome) const {
        return colunas::Campo<campos_certificado::Relatorio>(Rel(), Nome)->AsString();
    }
    double Numero(colunas::TNomeCampo<campos_certificado::Relatorio> Nome) const {
        return colunas::Campo<campos_certificado::Relatorio>(Rel(), Nome)->AsFloat();
    }

    void Imp(int Linha, int Coluna, const String& Texto, TFonte Fonte = comp17) {
        RD()->ImpF(Linha, Coluna, Texto, Fonte, clNone);
    }
    // A new page with the page's totals back at 0.
    void NovaPagina() {
        RD()->Novapagina();
        quantidade_ = 0;
        peso_ = 0;
    }
    void Soma(double Quantidade, double Peso) {
        quantidade_ += Quantidade;
        peso_ += Peso;
    }
    String Diversos(const String& Texto) const { return F()->imprimeDiversos ? String("DIVERSOS") : Texto; }
    String Graus() const { return F()->edGrau1->Text() + " " + F()->edGrau2->Text(); }
    String Vias() const { return FormatFloat("00", F()->edVias->Value()); }
    String HoraLacre() const { return TimeToStr(F()->AdrockDateTimeEdit3->Time()); }
    bool TemHoraLacre() const { return static_cast<double>(F()->AdrockDateTimeEdit3->Time()) != 0; }
    // An edit's text when its trimmed text is not empty, else Padrao.
    static String OuEdit(const TCustomEdit* Edit, const String& Padrao) {
        return Trim(Edit->Text()).empty() ? Padrao : Edit->Text();
    }
    // The date of edit_data_emissao when it holds one above 0.
    bool TemDataEmissao() const { return static_cast<double>(F()->edit_data_emissao->Date()) > 0; }
    int LinhasMemo() const { return F()->Memo1->Lines()->Count(); }

    TObject** var_;
    bool segunda_;
    int atual_ = 0;
    double quantidade_ = 0, peso_ = 0;
};

// A number right-justified to a width: a weight (",0.000") or a quantity (",0.00").
String PesoEm(double Valor, int Largura);
String QuantidadeEm(double Valor, int Largura);
