#include "hostsim/packages/Packages.h"

#include "hostsim/Passwords.h"

namespace hostsim {

void RegisterPackages(ora::Database& db) {
    RegisterPkgTorva(db);
    RegisterPkgErro(db);
    RegisterPkgRpl(db);
    RegisterPkgInconsistenciaContabil(db);
    RegisterTorvaRoutines(db);
    RegisterPkgVendas(db);
    RegisterPkgPedido(db);
    RegisterPkgPedidoCartao(db);
    RegisterPkgCliente(db);
    RegisterPkgTabelaPreco(db);
    RegisterPkgNotaSaida(db);
    RegisterPkgFinanceiro(db);
    RegisterPkgSaldoEstoque(db);
    RegisterPkgCondicaoDesconto(db);
    // Login check: the user's id for a matching password hash in TORVA.USUARIO. It runs on a
    // connection of its own, so that it never touches the state of the connecting session. The
    // passwords that CREATE/ALTER USER ... IDENTIFIED BY set go to the same table (the one store of
    // the host's passwords), in the statement's own transaction.
    std::weak_ptr<ora::Database> weak = db.shared_from_this();
    db.SetLoginCheck(
        [weak](const String& user, const String& password) -> std::optional<Int64> {
            auto database = weak.lock();
            if (!database) return std::nullopt;
            auto admin = database->ConnectAs("SYS");
            return CheckLogin(*admin, user, password);
        },
        StorePasswordHash);
}

}  // namespace hostsim
