#include "framework/C_OrdenacaoTitulo.h"

#include "db/DBTables.h"
#include "rtl/Classes.h"
#include "ui/DBGrids.h"
#include "ui/Forms.h"

namespace {
constexpr const char* kMarcadorWhere = "/* Clausula WHERE */";
constexpr const char* kMarcadorOrderBy = "/* Clausula ORDER BY */";

bool Contem(const String& linha, const char* marcador) {
    return linha.find(marcador) != String::npos;
}
}  // namespace

String IdentificadorEntreAspas(const String& Campo) {
    String r = "\"";
    for (char c : Campo) {
        if (c == '"') r += '"';
        r += c;
    }
    r += '"';
    return r;
}

std::vector<String> SQLOrdenadoPor(const std::vector<String>& Linhas, const String& Campo,
                                   TMarcadorWhere Marcador, const String& Direcao) {
    bool temWhere = false;
    for (const String& l : Linhas)
        if (Contem(l, kMarcadorWhere)) temWhere = true;

    std::vector<String> r = Linhas;
    bool achouOrderBy = false;
    for (size_t i = r.size(); i-- > 0;) {
        if (Contem(r[i], kMarcadorOrderBy)) {
            r.resize(i);
            achouOrderBy = true;
            break;
        }
    }
    const bool poeWhere = Marcador == TMarcadorWhere::SemOrderBy ? !achouOrderBy : !temWhere;
    if (poeWhere) r.emplace_back(kMarcadorWhere);
    r.emplace_back(kMarcadorOrderBy);
    r.push_back("ORDER BY " + IdentificadorEntreAspas(Campo) + Direcao);
    return r;
}

void OrdenaQueryPor(TQuery* Query, const String& Campo, TMarcadorWhere Marcador, const String& Direcao) {
    TCursorGuard ampulheta(crHourGlass);
    TStrings& sql = Query->SQL();
    const std::vector<String> novas = SQLOrdenadoPor(sql.ToVector(), Campo, Marcador, Direcao);
    {
        sql.BeginUpdate();
        TFinally fim([&sql] { sql.EndUpdate(); });
        sql.Clear();
        for (const String& l : novas) sql.Add(l);
    }
    Query->Open();
}

void OrdenaGradePor(TColumn* Column, TMarcadorWhere Marcador) {
    TCustomDBGrid* grade = Column->Grid();
    if (grade == nullptr || grade->DataSource() == nullptr) return;
    auto* query = dynamic_cast<TQuery*>(grade->DataSource()->DataSet());
    if (query == nullptr) return;
    OrdenaQueryPor(query, Column->FieldName(), Marcador);
}
