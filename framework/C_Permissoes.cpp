#include "framework/C_Permissoes.h"

#include <memory>

#include "db/DBTables.h"
#include "framework/Colunas.h"
#include "framework/Rotinas_BD.h"

constexpr const char* CamposPermissoes[] = {"NO_INSERT", "NO_UPDATE", "NO_DELETE"};
constexpr colunas::TConsulta Permissoes{CamposPermissoes};

TPermissoesTela LePermissoesTela() {
    auto q = NewOwned<TQuery>(nullptr);
    q->SetDatabaseName(NomeBancoDados);
    q->SQL().Add(
        "SELECT NVL(torva.pkg_torva.get_NO_INSERT,0) NO_INSERT, NVL(torva.pkg_torva.get_NO_UPDATE,0) "
        "NO_UPDATE, "
        "NVL(torva.pkg_torva.get_NO_DELETE,0) NO_DELETE from DUAL");
    q->Open();
    TPermissoesTela p;
    p.NO_Insert = colunas::Campo<Permissoes>(q, "NO_INSERT")->AsInteger() == 1;
    p.NO_Update = colunas::Campo<Permissoes>(q, "NO_UPDATE")->AsInteger() == 1;
    p.NO_Delete = colunas::Campo<Permissoes>(q, "NO_DELETE")->AsInteger() == 1;
    return p;
}
