// Internal to orders/: helpers shared by the order list's source files.
#pragma once

#include <initializer_list>
#include <utility>

#include "db/DBTables.h"
#include "framework/Rotinas_BD.h"

namespace pedidos {

// A statement run at once on the library's database, with its binds.
inline TOwned<TQuery> Consulta(const String& Sql,
                               std::initializer_list<std::pair<const char*, Variant>> Binds = {}) {
    TOwned<TQuery> q = NewOwned<TQuery>(nullptr);
    q->SetDatabaseName(NomeBancoDados);
    q->SQL().SetText(Sql);
    for (const auto& [nome, valor] : Binds) q->ParamByName(nome)->SetValue(valor);
    return q;
}

}  // namespace pedidos
