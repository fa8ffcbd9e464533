// What the tests of the field lists share: the fields a query gives when opened on the test database
// (every parameter null), and the fields its declared list names, both by name in upper case, so
// that a test can check that a list is exactly its query's fields, in order.
#pragma once

#include <vector>

#include "db/DBTables.h"
#include "framework/Colunas.h"
#include "framework/Dados.h"
#include "rtl/SysUtils.h"

namespace testdb {

inline std::vector<String> CamposAbertos(const char* Sql) {
    TOwned<TQuery> q = dados::Prepara(Sql);
    for (int i = 0; i < q->Params().Count(); ++i) q->Params()[i]->SetDataType(ftString);
    q->Open();
    std::vector<String> nomes;
    for (int i = 0; i < q->FieldCount(); ++i) nomes.push_back(AnsiUpperCase(q->Fields()[i]->FieldName()));
    return nomes;
}

inline std::vector<String> CamposListados(const colunas::TConsulta& Consulta) {
    std::vector<String> nomes;
    for (const char* c : Consulta.Campos) nomes.push_back(AnsiUpperCase(c));
    return nomes;
}

}  // namespace testdb
