// The global lookup dialog over TORVA_FIN.CIDADE (1 Goiânia GO, 2 Anápolis GO, 3 Brasília DF,
// 4 Cuiabá MT), acted on as the user.
#include "Fixture.h"
#include "db/DBClient.h"
#include "db/DBTables.h"
#include "framework/U_PesquisaGlobal.h"
#include "framework/U_PesquisaGlobal2.h"
#include "framework/U_PesquisaGlobal5.h"
#include "ui/DBGrids.h"

namespace {

// Columns count from 1 here: 1 is ID_CIDADE, 2 DESCRICAO, 3 UF. The three numbers given to Open
// are the result column, the default search field and the default operator, so (1, 2, 3) returns
// the id and starts on DESCRICAO with Contendo.
const char* const Cidades = "SELECT ID_CIDADE, DESCRICAO, UF FROM TORVA_FIN.CIDADE\nORDER BY ID_CIDADE";

class Pesquisa : public FormsTest {
  protected:
    // The form has no owner, so the destructor must free it. Tests that call Open several times
    // reuse this one instance.
    Pesquisa() { F = New<TF_PesquisaGlobal5>(nullptr); }
    ~Pesquisa() override { FreeAndNil(F); }
    TF_PesquisaGlobal5* F = nullptr;
};

enum Modo { Maiusculas, Minusculas, Identico };

// Open is modal, so the user's part is registered beforehand and runs while Open waits. A search
// that leaves exactly one row closes the dialog with that row's id; the cases without a match have
// to be cancelled, which gives Null.
TEST_F(Pesquisa, WordSearchModesConfirmASingleRowByThemselves) {
    struct Caso {
        Modo modo;
        const char* operador;
        const char* texto;
        Variant esperado;  // Null: no single row, the test cancels
    };
    const Caso casos[] = {
        {Maiusculas, "Contendo", "ânia", 1},    // upper-case fold of accents: GOIÂNIA
        {Maiusculas, "Iniciado", " an ", 2},    // trimmed: ANÁPOLIS
        {Minusculas, "Finalizado", "LIA", 3},   // brasília
        {Identico, "=", "Cuiabá", 4},           // exact text
        {Identico, "Contendo", "goi", Null},    // exact case: no row
        {Maiusculas, "<", "B", 2},              // ANÁPOLIS only sorts before B
        {Identico, "=", "x' OR 'a'='a", Null},  // the value is bound: no row, no SQL change
        {Identico, "=", "') OR (1=1", Null},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.operador) + " " + c.texto);
        ui.OnModal("F_PesquisaGlobal5", [&](TCustomForm&) {
            EXPECT_EQ(F->ActiveControl(), F->Word_Search);
            ui.Click(c.modo == Maiusculas   ? F->RadioMaiuscula
                     : c.modo == Minusculas ? F->RadioMinuscula
                                            : F->RadioIdentico);
            ui.Pick(F->ComboBox1, "DESCRICAO");
            ui.Pick(F->ComboBox2, c.operador);
            ui.Type(F->Word_Search, c.texto);
            ui.Click(F->B_Localiza);
            // After a confirming search ModalResult is already set and the dialog is on its way
            // out, so B_Cancela is clicked only when nothing was found.
            if (F->ModalResult() == mrNone) {  // no single row: still open
                EXPECT_EQ(F->Query->RecordCount(), 0);
                ui.Click(F->B_Cancela);
            }
        });
        const Variant v = F->Open(Cidades, 1, 2, 3, pgWordSearch, "");
        EXPECT_EQ(VarToStr(v), VarToStr(c.esperado));
        // VarToStr turns Null into an empty text, so the comparison above cannot tell the two
        // apart; this one does.
        EXPECT_EQ(VarIsNull(v), VarIsNull(c.esperado));
        // Runs after each case, the quoted texts included: the table must still hold its four
        // cities.
        EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_FIN.CIDADE"), Variant(4));
    }
    SemErros();
}

TEST_F(Pesquisa, SeveralRowsSelectTheFirstAndATitleClickKeepsTheSearch) {
    ui.OnModal("F_PesquisaGlobal5", [&](TCustomForm&) {
        // defaults: field 2 (DESCRICAO), operator 3 (Contendo), upper case
        EXPECT_EQ(F->ComboBox1->Text(), "DESCRICAO");
        EXPECT_EQ(F->ComboBox2->Text(), "Contendo");
        // Folded to Á, it matches ANÁPOLIS and CUIABÁ but neither BRASÍLIA nor GOIÂNIA. Two rows
        // are not a single match, so the dialog stays open for the steps that follow.
        ui.Type(F->Word_Search, "á");  // ANÁPOLIS, BRASÍLIA has Í, CUIABÁ
        ui.Keys("Enter");              // Localizar1: search, then the grid
        EXPECT_EQ(F->Query->RecordCount(), 2);
        EXPECT_EQ(F->ActiveControl(), F->DBGrid1);
        ui.Click(F->B_Localiza);
        // Sorting must reopen the query with the search still in force. If the search were
        // dropped, four rows would come back, with Brasília (DF) first.
        ui.ClickTitle(F->DBGrid1, "UF");  // GO Anápolis, MT Cuiabá: still the search's rows
        EXPECT_EQ(F->Query->RecordCount(), 2);
        EXPECT_EQ(F->Query->FieldByName("DESCRICAO")->AsString(), "Anápolis");
        F->Query->Next();
        EXPECT_EQ(F->Query->FieldByName("DESCRICAO")->AsString(), "Cuiabá");
        // The confirmed row is the current one. Without going back to Anápolis, Open would return
        // Cuiabá's 4 instead of 2.
        F->Query->First();
        ui.Keys("Enter");  // OK1 from the grid
    });
    EXPECT_EQ(F->Open(Cidades, 1, 2, 3, pgWordSearch, "DESCRICAO"), Variant(2));
    SemErros();
}

TEST_F(Pesquisa, ContendoOnAnEmptyTextListsEveryRowAndOrderFieldSorts) {
    ui.OnModal("F_PesquisaGlobal5", [&](TCustomForm&) {
        // The button is disabled while the text is empty, yet Enter still runs the search, and
        // Contendo with nothing to look for matches all four rows.
        EXPECT_FALSE(F->B_Localiza->Enabled());
        ui.Keys("Enter");
        EXPECT_EQ(F->Query->RecordCount(), 4);
        EXPECT_EQ(F->Query->FieldByName("DESCRICAO")->AsString(), "Anápolis");  // ORDER BY "DESCRICAO"
        // Rows count from 0: sorted by name they are Anápolis, Brasília, Cuiabá, Goiânia, so row 2
        // is Cuiabá, id 4. The double click confirms it.
        ui.DblClickCell(F->DBGrid1, 2);                                         // Cuiabá
    });
    // The order field is given with spaces around it and must still sort.
    EXPECT_EQ(F->Open(Cidades, 1, 2, 3, pgWordSearch, " DESCRICAO "), Variant(4));
    EXPECT_FALSE(F->Query->Active());
    SemErros();
}

TEST_F(Pesquisa, CancelEscAndTheCloseBoxReturnNull) {
    // The lambdas capture by reference and run only inside the dialog, once per opening of the
    // same form.
    const std::function<void()> saidas[] = {[&] { ui.Click(F->B_Cancela); }, [&] { ui.Keys("Esc"); },
                                            [&] { ui.CloseBox(F); }};
    for (const auto& sai : saidas) {
        ui.OnModal("F_PesquisaGlobal5", [&](TCustomForm&) {
            EXPECT_FALSE(F->Panel1->Visible());  // pgSingle
            EXPECT_EQ(F->ActiveControl(), F->DBGrid1);
            sai();
        });
        EXPECT_TRUE(VarIsNull(F->Open(Cidades, 2, 1, 1, pgSingle, "")));
    }
    // The same call confirmed with B_OK returns column 2 of the first row, which shows that the
    // Nulls above come from the way out and not from the arguments.
    ui.OnModal("F_PesquisaGlobal5", [&](TCustomForm&) { ui.Click(F->B_OK); });
    EXPECT_EQ(F->Open(Cidades, 2, 1, 1, pgSingle, ""), Variant("Goiânia"));
    SemErros();
}

// The three columns are ROWID, ID_CIDADE and DESCRICAO. Default position 3 means DESCRICAO only if
// it is resolved while ROWID is still in the list; afterwards just two entries remain.
TEST_F(Pesquisa, RowIdIsHiddenAndNotOfferedDefaultFieldCountsBeforeItsRemoval) {
    ui.OnModal("F_PesquisaGlobal5", [&](TCustomForm&) {
        for (int i = 0; i < F->DBGrid1->Columns().Count(); ++i) {
            if (F->DBGrid1->Columns()[i]->FieldName() == "ROWID") {
                EXPECT_FALSE(F->DBGrid1->Columns()[i]->Visible);
            }
        }
        EXPECT_EQ(F->ComboBox1->Items()->IndexOf("ROWID"), -1);
        EXPECT_EQ(F->ComboBox1->Items()->Count(), 2);
        EXPECT_EQ(F->ComboBox1->Text(), "DESCRICAO");  // position 3 before ROWID went
        ui.Click(F->B_Cancela);
    });
    F->Open("SELECT ROWID, ID_CIDADE, DESCRICAO FROM TORVA_FIN.CIDADE", 2, 3, 3, pgWordSearch, "");
    SemErros();
}

TEST_F(Pesquisa, AnInvalidQueryRaisesBeforeTheDialogShowsAndARefusedSearchKeepsItOpen) {
    // No modal handler is registered for this call: the exception leaves Open before there is a
    // dialog to act on.
    EXPECT_THROW(F->Open("SELECT NADA FROM TORVA_FIN.NAO_EXISTE", 1, 1, 1, pgWordSearch, ""), EDatabaseError);
    EXPECT_FALSE(F->Visible());

    ui.OnModal("F_PesquisaGlobal5", [&](TCustomForm&) {
        // Without case folding ID_CIDADE stays a number, so the server has to convert 'abc' and
        // refuses.
        ui.Click(F->RadioIdentico);  // the number column itself, compared with a text
        ui.Pick(F->ComboBox1, "ID_CIDADE");
        ui.Pick(F->ComboBox2, "<");
        ui.Type(F->Word_Search, "abc");
        EXPECT_FALSE(ui.Click(F->B_Localiza));  // ORA-01722 reaches the handler
        EXPECT_TRUE(F->Visible());
        // The failed search leaves the query closed, so nothing may read its rows until another
        // search has opened it.
        EXPECT_FALSE(F->Query->Active());
        ui.Pick(F->ComboBox2, "=");  // a new search opens it again
        // Replaces the whole text. ID_CIDADE = '3' then finds one row and confirms by itself,
        // returning column 2, Brasília.
        ui.Act(F, [&] { F->Word_Search->SetText("3"); });
        ui.Click(F->B_Localiza);
    });
    EXPECT_EQ(F->Open(Cidades, 2, 2, 3, pgWordSearch, ""), Variant("Brasília"));
    // The refused search was recorded as an error, which is why this test does not end with
    // SemErros.
    EXPECT_FALSE(ui.Errors().empty());
}

// The older variants: no confirmation by a single row, ROWID kept, "Contendo" first; the XE one lists
// an in-memory copy.
TEST_F(Pesquisa, TheSecondVariantNeverConfirmsByItselfAndKeepsRowId) {
    TOwned<TF_PesquisaGlobal2> f = NewOwned<TF_PesquisaGlobal2>(nullptr);
    ui.OnModal("F_PesquisaGlobal2", [&](TCustomForm&) {
        EXPECT_EQ(f->ComboBox2->Items()->Get(0), "Contendo");
        EXPECT_EQ(f->ComboBox2->Text(), "Iniciado");  // position 2
        EXPECT_NE(f->ComboBox1->Items()->IndexOf("ROWID"), -1);
        // ROWID stays in this list as its first column, so the field to search is picked by name.
        // It also counts for the result: column 2 is ID_CIDADE, hence the 4 returned below.
        ui.Pick(f->ComboBox1, "DESCRICAO");
        ui.Type(f->Word_Search, "cuiab");
        ui.Click(f->B_Pesquisa);
        EXPECT_EQ(f->B_Pesquisa->Name(), "B_Pesquisa");
        EXPECT_EQ(f->ModalResult(), mrNone);  // one row: still open
        EXPECT_EQ(f->Query->RecordCount(), 1);
        ui.Click(f->B_OK);
    });
    EXPECT_EQ(f->Open("SELECT ROWID, ID_CIDADE, DESCRICAO FROM TORVA_FIN.CIDADE", 2, 1, 2, pgWordSearch),
              Variant(4));

    TOwned<TF_PesquisaGlobalXE> xe = NewOwned<TF_PesquisaGlobalXE>(nullptr);
    ui.OnModal("F_PesquisaGlobalXE", [&](TCustomForm&) {
        EXPECT_EQ(xe->DBGrid1->DataSet(), xe->cdsMain);
        EXPECT_EQ(xe->cdsMain->RecordCount(), 4);
        ui.Pick(xe->ComboBox1, "UF");
        ui.Pick(xe->ComboBox2, "=");
        ui.Type(xe->Word_Search, "go");
        ui.Click(xe->B_Pesquisa);
        EXPECT_EQ(xe->cdsMain->RecordCount(), 2);
        // UF = GO leaves Goiânia and Anápolis in id order; row 1, counting from 0, is the second
        // of them.
        ui.DblClickCell(xe->DBGrid1, 1);
    });
    EXPECT_EQ(xe->Open(Cidades, 2, 1, 1, pgWordSearch), Variant("Anápolis"));
    SemErros();
}

TEST_F(Pesquisa, TheOldestVariantBindsItsParameterAndTogglesTheTitleSort) {
    TOwned<TF_PesquisaGlobal> f = NewOwned<TF_PesquisaGlobal>(nullptr);
    // This variant takes its statement and ResultField from the form before Open, which has no
    // arguments. The search text goes in through :WordSearch.
    f->Query->SQL().SetText(
        "SELECT ID_CIDADE, DESCRICAO, UF FROM TORVA_FIN.CIDADE\r\nwhere UPPER(DESCRICAO) LIKE "
        ":WordSearch\r\norder by "
        "ID_CIDADE");
    f->ResultField = 2;
    ui.OnModal("F_PesquisaGlobal", [&](TCustomForm&) {
        EXPECT_EQ(f->Query->RecordCount(), 4);
        // Hides the enum of the same name inside this handler. In modo, 0 looks anywhere in the
        // name, 1 at its start and 2 at its end.
        struct Modo {
            int modo;
            const char* texto;
            const char* cidade;
        };
        const Modo modos[] = {{0, " ápo ", "Anápolis"}, {1, "bra", "Brasília"}, {2, "bá", "Cuiabá"}};
        for (const Modo& m : modos) {
            ui.Pick(f->RadioGroup1, m.modo);
            ui.Act(f.get(), [&] { f->Word_Search->SetText(m.texto); });
            ui.Click(f->B_Localiza);
            EXPECT_EQ(f->Query->RecordCount(), 1) << m.texto;
            EXPECT_EQ(f->Query->FieldByName("DESCRICAO")->AsString(), m.cidade);
            // Only the first case checks the count after the switch: ÁPO lies inside ANÁPOLIS, but
            // no city starts with it.
            ui.Pick(f->RadioGroup1,
                    m.modo == 0 ? 1 : 0);  // the text in the middle finds nothing at the start
            ui.Click(f->B_Localiza);
            if (m.modo == 0) {
                EXPECT_EQ(f->Query->RecordCount(), 0);
            }
        }
        // Each of the four names contains an unaccented A once folded, so the search lists them
        // all and leaves several UFs to sort.
        ui.Act(f.get(), [&] { f->Word_Search->SetText("a"); });
        ui.Pick(f->RadioGroup1, 0);
        ui.Click(f->B_Localiza);
        EXPECT_EQ(f->Query->RecordCount(), 4);
        ui.ClickTitle(f->DBGrid1, "UF");  // ascending: DF first
        EXPECT_EQ(f->Query->FieldByName("UF")->AsString(), "DF");
        ui.ClickTitle(f->DBGrid1, "UF");  // again: descending
        EXPECT_EQ(f->Query->FieldByName("UF")->AsString(), "MT");
        EXPECT_EQ(f->Query->RecordCount(), 4);  // the search's value went with it
        ui.Click(f->B_OK);
    });
    EXPECT_EQ(f->Open(), Variant("Cuiabá"));
    // The descending sort put Cuiabá first, and that is the row confirmed. Its other columns can
    // still be read after the dialog has closed; a column number beyond the last gives Null.
    EXPECT_EQ(f->GetResults(3), Variant("MT"));
    EXPECT_TRUE(VarIsNull(f->GetResults(9)));

    // a sort the server refuses: the message, and the previous statement back
    f->Query->SQL().SetText(
        "SELECT ID_CIDADE, DESCRICAO FROM TORVA_FIN.CIDADE WHERE DESCRICAO LIKE :WordSearch FOR UPDATE");
    ui.OnModal("F_PesquisaGlobal", [&](TCustomForm&) {
        // Reads the names in their current order and returns to the first row, so two readings can
        // be compared.
        auto nomes = [&] {
            std::vector<String> n;
            for (f->Query->First(); !f->Query->Eof(); f->Query->Next())
                n.push_back(f->Query->FieldByName("DESCRICAO")->AsString());
            f->Query->First();
            return n;
        };
        const std::vector<String> antes = nomes();
        EXPECT_FALSE(antes.empty());
        // Announced before the click, because the message appears while the click is being
        // handled.
        ui.ExpectMessage("Erro no filtro!");
        ui.ClickTitle(f->DBGrid1, 0);
        EXPECT_TRUE(f->Query->Active());
        EXPECT_EQ(nomes(), antes);
        ui.Keys("Esc");
    });
    EXPECT_TRUE(VarIsNull(f->Open()));
    SemErros();
}

}  // namespace
