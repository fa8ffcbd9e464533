// Fixture of the base-form tests: the shared data module as after DBSync (its Database1, named
// "Data_Base", attached to the stand-in database's host connection and reachable for connections
// of their own under the server name TORVA_FORMS), and the interaction driver acting as the user.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "db/DBTables.h"
#include "framework/U_DataModule_Library.h"
#include "tests/support/db/HostDatabase.h"
#include "tests/support/ui/TestUiDriver.h"
#include "ui/Forms.h"

class FormsTest : public testdb::HostDatabaseTest {
  protected:
    FormsTest() {
        setenv("TORVA_VENDAS_CONFIG", "/nonexistent/torva_vendas.ini", 1);  // no stored settings
        Application->OnException = nullptr;
        Application->ClearErrorLog();
        TDatabase::RegisterServer("TORVA_FORMS", host().dbPtr());
        DataModule_Library = New<TDataModule_Library>(nullptr);
        TDatabase* db = DataModule_Library->Database1;
        db->Params().SetText("SERVER NAME=TORVA_FORMS\r\nUSER NAME=ANA\r\nDEFAULT COMPANY=1\r\nLANGUAGE=1");
        db->SetHandle(&session());
    }
    ~FormsTest() override {
        Application->ProcessMessages();
        DataModule_Library->Database1->SetHandle(nullptr);
        FreeAndNil(DataModule_Library);
        TDatabase::UnregisterServer("TORVA_FORMS");
    }

    // The permissions the host sets for the screen it opened (1 = denied).
    void Permissoes(int noInsert, int noUpdate, int noDelete) {
        Exec("BEGIN TORVA.PKG_TORVA.SET_NO_INSERT(:1); END;", {{"1", noInsert}});
        Exec("BEGIN TORVA.PKG_TORVA.SET_NO_UPDATE(:1); END;", {{"1", noUpdate}});
        Exec("BEGIN TORVA.PKG_TORVA.SET_NO_DELETE(:1); END;", {{"1", noDelete}});
    }

    // Errors that reached the application's handler, for tests that expect none.
    void SemErros() {
        for (const String& e : ui.Errors()) ADD_FAILURE() << "unexpected error: " << e;
    }

    // The error log is emptied before the driver starts: the driver counts errors from the log's
    // length at its start, so a log emptied after it would hide this test's first errors.
    struct LimpaErros {
        LimpaErros() { Application->ClearErrorLog(); }
    } limpaErros_;
    TTestUiDriver ui;
};
