// The display formats of the order detail's datasets, one table for each dataset: the format of
// every numeric column its grids show. The place that makes a dataset gives its fields these formats
// each time it opens (AplicaFormatos from its AfterOpen), and a test walks every grid of the forms
// and compares what each numeric column shows with this table.
#pragma once

#include <utility>
#include <vector>

class TDataSet;

struct TFormatosDoConjunto {
    const char* Conjunto;                                     // the dataset's name
    std::vector<std::pair<const char*, const char*>> Campos;  // each column and its display format
};

// Every dataset's table.
const std::vector<TFormatosDoConjunto>& FormatosExibicao();
// The table of the dataset of that name, or null.
const TFormatosDoConjunto* FormatosDe(const char* Conjunto);
// Gives the dataset's numeric fields the display formats its table names (nothing without a table).
void AplicaFormatos(TDataSet* Conjunto);
