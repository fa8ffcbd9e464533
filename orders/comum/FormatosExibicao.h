// The display formats of the datasets the order list and the order detail show in grids, one table
// for each dataset: the format of every numeric column its grids show. The place that makes a dataset
// gives its fields these formats each time it opens (AplicaFormatos from its AfterOpen), and a test
// walks the grids of the forms and compares what each numeric column shows with this table.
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
// The table of the dataset of that name ("Form.Dataset" for a dataset whose name other forms use too),
// or null.
const TFormatosDoConjunto* FormatosDe(const char* Conjunto);
// The dataset's table: under its form's name and its own, else under its own name.
const TFormatosDoConjunto* FormatosDe(const TDataSet* Conjunto);
// Gives the dataset's numeric fields the display formats its table names (nothing without a table).
void AplicaFormatos(TDataSet* Conjunto);
