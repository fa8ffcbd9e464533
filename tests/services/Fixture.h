// Fixture of the outside-service tests: the shared data module as after DBSync (its Database1 attached
// to the stand-in database's host connection, reachable for connections of the library's own under
// the server name TORVA_SERVICOS, the role password as the settings give it), no settings file, the
// services' settings set by the test, and the interaction driver acting as the user.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "db/DBTables.h"
#include "framework/U_DataModule_Library.h"
#include "services/ConfiguracaoServicos.h"
#include "tests/support/db/HostDatabase.h"
#include "tests/support/ui/TestUiDriver.h"
#include "ui/Forms.h"

class ServicosTest : public testdb::HostDatabaseTest {
  protected:
    ServicosTest() {
        setenv("TORVA_VENDAS_CONFIG", "/nonexistent/torva_vendas.ini", 1);  // no stored settings
        Application->OnException = nullptr;
        Application->ClearErrorLog();
        TDatabase::RegisterServer("TORVA_SERVICOS", host().dbPtr());
        DataModule_Library = New<TDataModule_Library>(nullptr);
        DataModule_Library->DefineSenhaPapel(host().RolePassword());
        TDatabase* db = DataModule_Library->Database1;
        db->Params().SetText(
            "SERVER NAME=TORVA_SERVICOS\r\nUSER NAME=ANA\r\nPASSWORD=ana2024\r\nDEFAULT "
            "COMPANY=1\r\nLANGUAGE=1");
        db->SetHandle(&session());
        CarregaConfiguracaoServicos();
        ConfiguracaoServicos().Timeouts = {2000, 5000};
    }
    ~ServicosTest() override {
        Application->ProcessMessages();
        DataModule_Library->Database1->SetHandle(nullptr);
        FreeAndNil(DataModule_Library);
        TDatabase::UnregisterServer("TORVA_SERVICOS");
        CarregaConfiguracaoServicos();
    }

    TTestUiDriver ui;
};
