// The multi-page certificate and transit-guide printing that ten layouts share: one body line per
// row of the form's report query, page footers with the page's totals, an observation block kept
// at the bottom of the body, the rest of the last page filled with lines of "x", and the entry
// batches of the printed orders stamped with the document's kind and number. A layout is this
// routine run with its table (TLayoutMultiPagina).
#pragma once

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
};

// Prints the document of the form the host's variable holds on RDprint1 with the layout's table.
void ImprimeCertificadoMultiPagina(TObject** Formulario, const TLayoutMultiPagina& Layout);

// The layouts' routines (registered by name for the library's print entries).
void impressao_certificado_sanitario_ostrevo(TObject** Formulario);
void impressao_certificado_sanitario_brisova(TObject** Formulario);
