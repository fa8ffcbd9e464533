// What the benchmarks of the library's forms share: the library connected to a host database as the
// host connects it (user ANA, company 1, the server's write flags on), order 1003's extra items, and
// a wall-clock timer.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <functional>

#include "db/DBTables.h"
#include "framework/U_DataModule_Library.h"
#include "tests/support/db/HostDatabase.h"

namespace bench {

// The library's data module on host's session, from construction to destruction (forms made on it
// must be freed first).
class TBenchLibrary {
  public:
    explicit TBenchLibrary(testdb::HostDatabase& host) {
        setenv("TORVA_VENDAS_CONFIG", "/nonexistent/torva_vendas.ini", 1);
        TDatabase::RegisterServer("TORVA_BENCH", host.dbPtr());
        DataModule_Library = New<TDataModule_Library>(nullptr);
        TDatabase* db = DataModule_Library->Database1;
        db->Params().SetText("SERVER NAME=TORVA_BENCH\r\nUSER NAME=ANA\r\nDEFAULT COMPANY=1\r\nLANGUAGE=1");
        db->SetHandle(&host.session());
        host.Exec(
            "BEGIN TORVA.PKG_TORVA.SET_NO_INSERT(0); TORVA.PKG_TORVA.SET_NO_UPDATE(0); "
            "TORVA.PKG_TORVA.SET_NO_DELETE(0); END;");
    }
    ~TBenchLibrary() {
        DataModule_Library->Database1->SetHandle(nullptr);
        FreeAndNil(DataModule_Library);
        TDatabase::UnregisterServer("TORVA_BENCH");
    }
    TBenchLibrary(const TBenchLibrary&) = delete;
    TBenchLibrary& operator=(const TBenchLibrary&) = delete;
};

// Adds `count` items to order 1003 (keys from 5000), of products 1 to `products` in turn, at `price`
// from price table 2, quantities 10 to 16.
inline void AddItemsTo1003(testdb::HostDatabase& host, int count, int products, double price) {
    for (int i = 0; i < count; ++i)
        host.Exec(
            "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
            "SEQUENCIAL_PRODUTO, "
            "SEQUENCIAL_TABELA_PRECO, QUANTIDADE, QUANTIDADE_ORIGINAL, TIPO_UNIDADE_MEDIDA, VALOR_UNITARIO, "
            "VALOR_UNITARIO_TABELA, EXPEDIDO, MODO_EMBARQUE) VALUES (:ITEM, 3, :PRODUTO, 2, :QTD, :QTD, 'P', "
            ":PRECO, :PRECO, 0, 'C')",
            {{"ITEM", 5000 + i}, {"PRODUTO", 1 + i % products}, {"QTD", 10 + i % 7}, {"PRECO", price}});
}

// Wall-clock seconds f takes.
inline double Seconds(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace bench
