// Oracle's functions and conversions as SQLite user functions ("ora_*"), registered on every
// connection with the session as user data: the catalogue the translator finds them in, and the
// registration of each kind of function (numbers, text, dates, conversions, the session's values).
#include <unordered_map>

#include "oracle/FunctionsSupport.h"

namespace ora {

namespace {

using sqlfn::CatalogueEntry;
using sqlfn::FunctionKind;

const std::vector<const FunctionKind*>& Kinds() {
    static const std::vector<const FunctionKind*> kinds{
        &sqlfn::NumberFunctions(), &sqlfn::TextFunctions(), &sqlfn::DateFunctions(),
        &sqlfn::ConversionFunctions(), &sqlfn::SessionFunctions()};
    return kinds;
}

// The functions no kind implements: the calls the translator builds itself (Sql nullptr), and
// SQLite's own aggregates and window functions. The kind of a result is the first argument's
// when Unknown.
const std::vector<CatalogueEntry>& TranslatedCatalogue() {
    static const std::vector<CatalogueEntry> entries = {
        {{"CAST", nullptr, DataKind::Unknown, 2, 2}},
        {{"NVL", nullptr, DataKind::Unknown, 2, 2}},
        {{"NVL2", nullptr, DataKind::Unknown, 3, 3}},
        {{"COALESCE", nullptr, DataKind::Unknown, 1, 255}},
        {{"NULLIF", nullptr, DataKind::Unknown, 2, 2}},
        {{"DECODE", nullptr, DataKind::Unknown, 3, 255}},
        {{"TRUNC", nullptr, DataKind::Unknown, 1, 2}},
        {{"ROUND", nullptr, DataKind::Unknown, 1, 2}},
        {{"TO_CHAR", nullptr, DataKind::Text, 1, 3}},
        {{"COUNT", nullptr, DataKind::Number, 0, 1}},
        {{"MIN", "min", DataKind::Unknown, 1, 1}},
        {{"MAX", "max", DataKind::Unknown, 1, 1}},
        {{"LISTAGG", nullptr, DataKind::Text, 1, 2}},
        {{"ROW_NUMBER", "row_number", DataKind::Number, 0, 0}},
        {{"RANK", "rank", DataKind::Number, 0, 0}},
        {{"DENSE_RANK", "dense_rank", DataKind::Number, 0, 0}},
        {{"NTILE", "ntile", DataKind::Number, 1, 1}},
        {{"PERCENT_RANK", "percent_rank", DataKind::Number, 0, 0}},
        {{"CUME_DIST", "cume_dist", DataKind::Number, 0, 0}},
        {{"LAG", "lag", DataKind::Unknown, 1, 3}},
        {{"LEAD", "lead", DataKind::Unknown, 1, 3}},
        {{"FIRST_VALUE", "first_value", DataKind::Unknown, 1, 1}},
        {{"LAST_VALUE", "last_value", DataKind::Unknown, 1, 1}},
    };
    return entries;
}

}  // namespace

const SqlFunction* FindSqlFunction(std::string_view upperName) {
    static const std::unordered_map<std::string_view, const SqlFunction*> byName = [] {
        std::unordered_map<std::string_view, const SqlFunction*> m;
        for (const CatalogueEntry& e : TranslatedCatalogue()) m.emplace(e.Function.Name, &e.Function);
        for (const FunctionKind* kind : Kinds())
            for (const CatalogueEntry& e : kind->Catalogue) m.emplace(e.Function.Name, &e.Function);
        return m;
    }();
    auto it = byName.find(upperName);
    return it == byName.end() ? nullptr : it->second;
}

void RegisterSqlFunctions(Session::Impl& s) {
    for (const FunctionKind* kind : Kinds()) {
        for (const sqlfn::InternalFunction& f : kind->Internal) {
            int flags = SQLITE_UTF8 | (f.Deterministic ? SQLITE_DETERMINISTIC : 0);
            sqlite3_create_function_v2(s.con, f.Name, f.Args, flags, &s, f.Impl, nullptr, nullptr, nullptr);
        }
        for (const CatalogueEntry& e : kind->Catalogue) {
            if (!e.Impl) continue;
            int flags = SQLITE_UTF8 | (e.Deterministic ? SQLITE_DETERMINISTIC : 0);
            sqlite3_create_function_v2(s.con, e.Function.Sql, e.SqlArgs, flags, &s, e.Impl, nullptr, nullptr,
                                       nullptr);
        }
        if (kind->RegisterAggregates) kind->RegisterAggregates(s);
    }
}

}  // namespace ora
