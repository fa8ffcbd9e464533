// An order row for the detail's parts tested without the form: the columns a part reads, selected
// from DUAL, open and editable in memory (its changes are kept in the cache, never written).
#pragma once

#include "db/DBTables.h"
#include "framework/Dados.h"

inline TOwned<TQuery> LinhaDoPedido(const String& Sql, dados::Vinculos Binds = {}) {
    TOwned<TQuery> q = dados::Prepara(Sql, Binds);
    q->SetCachedUpdates(true);
    q->OnUpdateRecord = [](TDataSet*, TUpdateKind, TUpdateAction& Acao) { Acao = uaApplied; };
    q->Open();
    return q;
}
