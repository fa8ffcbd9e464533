// The footer-procedure layouts: a short main routine prints the report query's product rows on the
// pre-printed form and calls a footer printer at every page break and once at the end, having
// stamped the entry lots of the printed orders with the document's kind and number. A layout is
// TImpressaoRodape run with its table (first line, rows, columns, footer printer, continuation mark,
// closing); a nested footer printer is a closure over the call's working values.
//
// The five footer printers shared by several layouts take the form itself and print at fixed lines,
// adding the form's deslocamentoColuna to every column.
#pragma once

#include <functional>

#include "printing/CamposDoCertificado.h"
#include "printing/U_CertificadoInspecao.h"

// True when calculo_faturamento of TORVA.CONFIG_TORVA is "METODO_C" (read afresh at every call; no
// row or Null is off).
bool MetodoC();

// The company's choice of the reduced footer: IMPRIME_DADOS_CERTIFICADO = 1 and SOMA_FRETE_NOTA = 0.
bool UsaRodapeReduzido(TF_CertificadoInspecao* Form);

// Items the footer printers share, read from the form and the report query's current row.
String TextoNotas(TF_CertificadoInspecao* Form);      // edit_notas when not empty, else NOTAS
String TextoGraus(TF_CertificadoInspecao* Form);      // edGrau1, a blank, edGrau2
String TextoHoraLacre(TF_CertificadoInspecao* Form);  // the seal time, "" when 0
String TextoVias(TF_CertificadoInspecao* Form);       // edVias as "00"
// Digitado's text while CheckBox2 is ticked, else Valor.
String TextoDesdobramento(TF_CertificadoInspecao* Form, TEdit* Digitado, const String& Valor);
// edit_consignatario when not empty (untrimmed test); else "DIVERSOS" when imprimeDiversos; else Mantido.
String TextoConsignatario(TF_CertificadoInspecao* Form, const String& Mantido);
// edit_destino when not empty; else "DIVERSOS" when imprimeDiversos; else DESTINO.
String TextoDestino(TF_CertificadoInspecao* Form);
// ESTABELECIMENTO_ORIGEM when not empty, else Prefixo + " - S.I.F " + SIF.
String TextoOrigemSIF(TF_CertificadoInspecao* Form, const String& Prefixo);
// Closes and reopens Q_SIF and hands each row's Prefixo + SIF to Imprime, Deslocamento 5 further for
// each; Deslocamento is given back afterwards (also when Imprime raises).
void ListaSIF(TF_CertificadoInspecao* Form, const String& Prefixo, int& Deslocamento,
              const std::function<void(const String&)>& Imprime);
// The certificate observation under METODO_C: the first 82 characters of OBSERVACAO_CERTIFICADO and
// the next 82, each trimmed with its line breaks made blanks ("" for none).
std::pair<String, String> ObservacaoCertificado(TF_CertificadoInspecao* Form);

void imprimeRodapeGuiaGalvena(TF_CertificadoInspecao* Form);
void imprimeRodapeGuiaWenlora(TF_CertificadoInspecao* Form);
void imprimeRodapeCertificadoWenlora(TF_CertificadoInspecao* Form);
void imprimeRodapeReduzido(TF_CertificadoInspecao* Form);
// The first line the reduced footer prints on (its totals line): a body that uses the reduced footer
// ends on the line before it.
constexpr int kPrimeiraLinhaRodapeReduzido = 22;
void imprimeRodapeGuiaQuelta(TF_CertificadoInspecao* Form);

// The consignee kept from the first row.
enum TConsignatarioInicial {
    ciConsignatario,    // CONSIGNATARIO
    ciDigitado,         // edit_consignatario when its trimmed text is not empty, else CONSIGNATARIO
    ciDigitadoAparado,  // the same, the typed text trimmed
};

// One call of a footer-procedure layout: its table and its working values. The layout routine sets
// the table, then calls Executa.
class TImpressaoRodape {
  public:
    explicit TImpressaoRodape(TObject** Formulario) : var_(Formulario) { CertificadoDe(Formulario); }

    // ---- the table ----
    int PrimeiraLinha = 0;     // first body line
    int Linhas = 0;            // rows per page
    int LinhasObservacao = 0;  // body lines for observations and filling (0: Linhas)
    int ColunaDescricao = 0, ColunaPeso = 0, ColunaQuantidade = 0, ColunaNatureza = 0;
    int LarguraQuantidade = 9;
    TConsignatarioInicial ConsignatarioInicial = ciConsignatario;
    int ConsignatarioMaximo = 0;                    // the kept consignee cut to these characters (0: whole)
    String ProgramaCarimbo;                         // the stamp's program tag, "/*PRG# 6111*/"
    std::function<void()> Rodape;                   // the footer printer (or the footer choice)
    std::function<void(bool Observacao)> Continua;  // the continuation mark after a page-break footer
    std::function<void()> DepoisDaLinha;            // after a product row is printed, before its totals
    std::function<void()> Fechamento;               // closing lines and observations

    // ---- working values (the nested footer printers read and may move them) ----
    int Linha = 0;            // current line
    int UltimaLinha = 0;      // line of the last printed product row
    int Deslocamento = 0;     // added to every column printed through Imp
    int LinhasImpressas = 0;  // product rows of the whole document
    double TotalQuantidade = 0, TotalPeso = 0;
    String Tipo;  // "C" or "G"
    String Consignatario, Destino, Remetente, Embarcador;
    TDateTime DataDocumento{0};

    TF_CertificadoInspecao* Form() const { return CertificadoDe(var_); }
    TQuery* Rel() const { return Form()->Q_RelatorioFrig; }
    String Campo(colunas::TNomeCampo<campos_certificado::Relatorio> Nome) const;
    // Prints at Coluna + Deslocamento on RDprint1.
    void Imp(int L, int Coluna, const String& Texto, TFonte Fonte = comp17);

    // The family's steps: first row and kept values, type letter, lot stamp, rows with page breaks,
    // Fechamento, the last footer.
    void Executa();
    bool PaginaCheia(bool Observacao = false) const;
    void QuebraPagina(bool Observacao = false);

    // Closing style 1: an asterisk line (when the memo has lines or fewer than Limite body lines
    // are used, and the page has a row) and the lines of Memo1 under "OBS : ".
    void FechamentoMemo(int Asteriscos, int ColunaAsteriscos, int Limite);
    // Closing style 2: Texto in pieces of Largura characters padded with "*", then lines of Largura
    // "*" down to the end of the body; all comp17 at Coluna.
    void FechamentoPedacos(String Texto, int Largura, int Coluna);

  private:
    void Carimba();
    TObject** var_;
};

// The observation of the pieces style: the trimmed texts of edObsGeral, Memo1 and DBMemo1 joined
// with Separador, through JuntaLinhas, with "OBS: " in front when not empty.
String ObservacaoJunta(TF_CertificadoInspecao* Form, const String& Separador);

// The product check of the certificates: COMESTIVEL of the first row of the selected orders' invoiced
// products, with the program tag; none shows "Não há produtos para imprimir!" and aborts.
int ClasseProduto(const String& Programa);

// The layouts' routines (registered by name for the library's print entries).
void impressao_certificado_sanitario_cutrello(TObject** Formulario);
void ImpressaoGuiaTransitoCutrello(TObject** Formulario);
void impressao_certificado_sanitario_trevalia(TObject** Formulario);
void impressao_guia_transito_trevalia(TObject** Formulario);
void impressao_certificado_sanitario_wenlora(TObject** Formulario);
void impressao_guia_transito_wenlora(TObject** Formulario);
void ImpressaoGuiaTransitoGalvena(TObject** Formulario);
void impressao_guia_transito_galvena_parvella(TObject** Formulario);
void impressao_guia_transito_quelta(TObject** Formulario);
void impressao_certificado_sanitario_wxrbeef(TObject** Formulario);
void impressao_guia_transito_wxrbeef(TObject** Formulario);
void impressao_certificado_sanitario_tkh_alimentos(TObject** Formulario);
void impressao_guia_transito_tkh_alimentos(TObject** Formulario);
