// The multi-page certificate and transit-guide printing that ten layouts share: one body line per
// row of the form's report query, page footers with the page's totals, an observation block kept
// at the bottom of the body, the rest of the last page filled with lines of "x", and the entry
// batches of the printed orders stamped with the document's kind and number. A layout is this
// routine run with its table (TLayoutMultiPagina).
#pragma once

#include <array>
#include <functional>

#include "printing/U_CertificadoInspecao.h"

// A place on the page; Linha 0 prints nothing there.
struct TPosicao {
    int Linha = 0;
    int Coluna = 0;
};

// The geometry and coordinates of one branch (edible or not) of a layout. Columns are before the
// shift S.
struct TGeometriaMultiPagina {
    int F = 0;        // first body line
    int R = 0;        // rows per page
    int S = 0;        // column shift
    int W = 120;      // observation width
    String Programa;  // the batch stamp's program tag, "/*PRG# 6111*/"
    int ColunaDescricao = 0, ColunaPeso = 0, ColunaQuantidade = 0, ColunaNatureza = 0, ColunaObservacao = 0;
    TPosicao Notas, Serie, TotalPeso, TotalQuantidade, Graus, PontoEmbarque, Remetente, Marca, Consignatario,
        EstabelecimentoOrigem, Embarcador, Placas, Destino, HoraLacre, NumeroLacre, Vias, Cidade, Dia, Mes,
        Ano;
    bool AnoDoisDigitos = false;
    // Footer variations of one branch (0: none).
    int ColunaAnoFechamentoImprimeDados = 0;  // the closing footer's year when IMPRIME_DADOS_CERTIFICADO is 1
    int ColunaDiversosConsignatarioFechamento = 0;  // closing footer: "DIVERSOS" or the fixed consignee
    int ColunaDiversosDestinoFechamento = 0;        // closing footer: "DIVERSOS" or the row's destination
    int ColunaLacreFechamento = 0;                  // closing footer: the seal number
    int ColunaLacreQuebraLinhas = 0;                // a row-loop page-break footer: the seal number
    bool DataHojeNasQuebras = false;  // page-break footers: today unless IMPRIME_DADOS_CERTIFICADO is 1
};

struct TLayoutMultiPagina {
    TGeometriaMultiPagina Comestivel;
    TGeometriaMultiPagina NaoComestivel;
    // Variations of the listed layouts.
    bool MemoSemTrim = false;  // the memo joins the observation untrimmed
    // The shipper fixed at the start in place of the rule (edit, else the row's); "" keeps the rule.
    std::function<String(TF_CertificadoInspecao* Form, bool Comestivel)> EmbarcadorFixo;
    // The footer's date: the emission date, or the computer's date when this returns true.
    std::function<bool(TF_CertificadoInspecao* Form)> DataDeHoje;
    bool DataEmissaoHoje = false;       // without edit_data_emissao: today, not the row's DATA_EMISSAO
    bool PlacaVeiculo = false;          // "ROD: " and PLACA_VEICULO in place of PLACAS
    int ConsignatarioMaximo = 0;        // the consignee (edit or fixed) cut to these characters
    bool HoraLacreX = false;            // a seal time of 0 prints "XXXXXX"
    String RemetenteFixo;               // the sender in place of the rule (edtRemetente still wins)
    bool SemEdtSIF = false;             // the origin never takes the EdtSIF text
    bool CarimbaUmaVez = false;         // the first row's batches once, before the rows (guides)
    bool ProgramaNoUpdate = false;      // the stamp's tag also in its UPDATE line
    bool ProgramaNoComestivel = false;  // the tag in the product query's first line
    // The page the routine sets on RDprint1: before the product query, or once it found a product.
    std::function<void(TRDprint* RD)> PaginaNaEntrada;
    std::function<void(TRDprint* RD)> PaginaComProduto;
};

// Fills a branch's table: body (F, R, S, W, tag, description, weight, quantity, packing and
// observation columns), then the footer's places in the order of TGeometriaMultiPagina's members
// (Notas to Ano).
TGeometriaMultiPagina Geometria(int F, int R, int S, int W, const String& Programa,
                                std::array<int, 5> Colunas, std::array<TPosicao, 20> Rodape);

// Prints the document of the form the host's variable holds on RDprint1 with the layout's table.
void ImprimeCertificadoMultiPagina(TObject** Formulario, const TLayoutMultiPagina& Layout);

// A layout's print routine: its table, built at the first print, run by ImprimeCertificadoMultiPagina.
template <TLayoutMultiPagina (*Tabela)()>
void ImprimeMultiPagina(TObject** Formulario) {
    static const TLayoutMultiPagina layout = Tabela();
    ImprimeCertificadoMultiPagina(Formulario, layout);
}

// The layouts' routines (registered by name for the library's print entries).
void impressao_certificado_sanitario_ostrevo(TObject** Formulario);
void impressao_certificado_sanitario_brisova(TObject** Formulario);
void ImpressaoCertificadoSanitarioOstrevoQuelta(TObject** Formulario);
void ImpressaoGuiaTransitoOstrevoQuelta(TObject** Formulario);
void impressao_certificado_sanitario_ostrevo_lenhal(TObject** Formulario);
void impressao_guia_transito_ostrevo_lenhal(TObject** Formulario);
void impressao_certificado_sanitario_ostrevo_morvel(TObject** Formulario);
void impressao_certificado_sanitario_ovenis(TObject** Formulario);
void impressao_guia_transito_fontel(TObject** Formulario);
void impressao_guia_transito_ostrevo(TObject** Formulario);
