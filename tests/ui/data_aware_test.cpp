#include "Fixture.h"
#include "db/DBClient.h"
#include "ui/DBCtrls.h"
#include "ui/cxDBEdits.h"

namespace {
// An order header on a client dataset: a code, a name that refuses "RECUSADO" (and silently aborts
// on "ABORTA"), a yes/no flag; a form with data-aware edits on them and a plain edit.
struct OrderForm {
    TClientDataSet* Orders = New<TClientDataSet>(nullptr);
    TDataSource* Source = New<TDataSource>(nullptr);
    TForm* Form = New<TForm>(nullptr);
    TDBEdit* Codigo;
    TDBEdit* Nome;
    TDBCheckBox* Ativo;
    TDBRadioGroup* Tipo;
    TEdit* Outro;
    std::vector<String> Log;

    OrderForm() {
        Orders->FieldDefs().Add("CODIGO", ftInteger);
        Orders->FieldDefs().Add("NOME", ftString, 20);
        Orders->FieldDefs().Add("ATIVO", ftString, 1);
        Orders->FieldDefs().Add("TIPO", ftString, 1);
        Orders->CreateDataSet();
        Orders->AppendRecord({1, "PRIMEIRO", "S", "V"});
        Orders->AppendRecord({2, "SEGUNDO", "N", "T"});
        Orders->First();
        Orders->FieldByName("NOME")->OnValidate = [this](TField* f) {
            Log.push_back("validate " + f->AsString());
            if (f->AsString() == "RECUSADO") throw Exception("Nome inválido!");
            if (f->AsString() == "ABORTA") Abort();
        };
        Source->SetDataSet(Orders);
        Codigo = Place<TDBEdit>(Form, "DBEdit1");
        Codigo->SetDataSource(Source);
        Codigo->SetDataField("CODIGO");
        Nome = Place<TDBEdit>(Form, "DBEdit2");
        Nome->SetDataSource(Source);
        Nome->SetDataField("NOME");
        Nome->OnExit = [this](TObject*) { Log.push_back("exit DBEdit2"); };
        Ativo = Place<TDBCheckBox>(Form, "DBCheckBox1");
        Ativo->ValueChecked = "S";
        Ativo->ValueUnchecked = "N";
        Ativo->SetDataSource(Source);
        Ativo->SetDataField("ATIVO");
        Tipo = Place<TDBRadioGroup>(Form, "DBRadioGroup1");
        Tipo->Items()->SetText("Venda\r\nTransferência");
        Tipo->Values()->SetText("V\r\nT");
        Tipo->SetDataSource(Source);
        Tipo->SetDataField("TIPO");
        Outro = Place<TEdit>(Form, "Edit1");
        Application->OnException = [this](TObject*, Exception& e) { Log.push_back("error " + e.Message); };
    }
    ~OrderForm() {
        Form->Free();
        Source->Free();
        Orders->Free();
    }
};
}  // namespace

TEST_F(UiTest, DataAwareControlsShowTheirFieldAndFollowTheRecord) {
    TTestUiDriver ui;
    OrderForm f;
    f.Form->Show();
    EXPECT_EQ(f.Nome->Text(), "PRIMEIRO");
    EXPECT_TRUE(f.Ativo->Checked());
    EXPECT_EQ(f.Tipo->ItemIndex(), 0);
    f.Orders->Next();
    EXPECT_EQ(f.Codigo->Text(), "2");
    EXPECT_EQ(f.Nome->Text(), "SEGUNDO");
    EXPECT_FALSE(f.Ativo->Checked());
    EXPECT_EQ(f.Tipo->ItemIndex(), 1);
    EXPECT_EQ(f.Orders->State(), dsBrowse);
}

TEST_F(UiTest, TypingEditsTheRecordAndLeavingWritesTheField) {
    TTestUiDriver ui;
    OrderForm f;
    f.Form->Show();
    ui.Type(f.Nome, "NOVO NOME");
    EXPECT_EQ(f.Orders->State(), dsEdit);
    EXPECT_EQ(f.Orders->FieldByName("NOME")->AsString(), "PRIMEIRO");  // not yet written
    ui.Focus(f.Outro);
    EXPECT_EQ(f.Orders->FieldByName("NOME")->AsString(), "NOVO NOME");
    EXPECT_EQ(f.Log, (std::vector<String>{"validate NOVO NOME", "exit DBEdit2"}));

    // A letter in a number field beeps and is dropped; Esc gives the field's value back.
    const int beeps = BeepCount();
    ui.Type(f.Codigo, "7x");
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_EQ(f.Codigo->Text(), "7");
    ui.Key(VK_ESCAPE);
    EXPECT_EQ(f.Codigo->Text(), "1");

    // Post writes what is typed in the focused control, without leaving it.
    ui.Type(f.Codigo, "42");
    f.Orders->Post();
    EXPECT_EQ(f.Orders->FieldByName("CODIGO")->AsInteger(), 42);

    // Ticking and picking edit the record too; leaving writes them.
    ui.Tick(f.Ativo, false);
    ui.Pick(f.Tipo, "Transferência");
    ui.Focus(f.Outro);
    EXPECT_EQ(f.Orders->FieldByName("ATIVO")->AsString(), "N");
    EXPECT_EQ(f.Orders->FieldByName("TIPO")->AsString(), "T");
}

// Entering and leaving an edit only show the field: a number shown with thousands ("1.000,000") is
// not written back as the value when the record is posted after the user passed through the edit.
TEST_F(UiTest, PassingThroughAFormattedNumberLeavesItsValue) {
    TTestUiDriver ui;
    OrderForm f;
    f.Form->Show();
    TField* codigo = f.Orders->FieldByName("CODIGO");
    f.Orders->Edit();
    codigo->SetAsInteger(1000);
    codigo->SetDisplayFormat("###,###,##0.000");
    ui.Focus(f.Codigo);
    ui.Focus(f.Outro);
    EXPECT_EQ(f.Codigo->Text(), "1.000,000");
    f.Orders->Post();
    EXPECT_EQ(codigo->AsInteger(), 1000);
    EXPECT_EQ(f.Log, std::vector<String>{});
}

// The currency edit reads back the formatted text it shows (or that code writes into it), with the
// thousands separators only between groups of three.
TEST_F(UiTest, TheCurrencyEditReadsItsFormattedTextBack) {
    const std::pair<const char*, const char*> casos[] = {
        {"45.000,00", "45000"}, {"45000,5", "45000,5"}, {"1.234.567", "1234567"}, {"-1.000,25", "-1000,25"},
        {" 12 ", "12"},         {",5", "0,5"},          {"45.5", "erro"},         {"4.50,00", "erro"},
        {"1.0000", "erro"},     {".100", "erro"},       {"12a", "erro"},          {",", "erro"}};
    for (const auto& [texto, esperado] : casos) {
        String obtido;
        try {
            obtido = FloatToStr(TRxDBCalcEdit::TextToValue(texto));
        } catch (const EConvertError&) {
            obtido = "erro";
        }
        EXPECT_EQ(obtido, esperado) << texto;
    }

    TTestUiDriver ui;
    auto* dados = New<TClientDataSet>(nullptr);
    dados->FieldDefs().Add("VALOR", ftFloat);
    dados->CreateDataSet();
    dados->AppendRecord({45000});
    auto* fonte = New<TDataSource>(nullptr);
    fonte->SetDataSet(dados);
    TForm* form = New<TForm>(nullptr);
    auto* valor = Place<TRxDBCalcEdit>(form, "DBE_Valor");
    valor->SetDisplayFormat("###,###,##0.00");
    valor->SetDataSource(fonte);
    valor->SetDataField("VALOR");
    auto* outro = Place<TEdit>(form, "Edit1");
    form->Show();
    ui.Focus(outro);
    EXPECT_EQ(form->ActiveControl(), outro);
    EXPECT_EQ(valor->Text(), "45.000,00");
    // A formatted text written into the control by code goes to the field when the record is posted.
    ui.Act(valor, [&] {
        dados->Edit();
        valor->SetText("46.500,00");
        dados->Post();
    });
    EXPECT_DOUBLE_EQ(dados->FieldByName("VALOR")->AsFloat(), 46500);
    EXPECT_TRUE(Application->ErrorLog().empty());
    // Typed with its separators.
    ui.Type(valor, "1.234,50");
    ui.Focus(outro);
    EXPECT_DOUBLE_EQ(dados->FieldByName("VALOR")->AsFloat(), 1234.5);
    EXPECT_EQ(valor->Text(), "1.234,50");
    // A misplaced separator is refused: the focus stays and the value too.
    ui.Type(valor, "12.34");
    ui.Focus(outro);
    EXPECT_EQ(form->ActiveControl(), valor);
    EXPECT_DOUBLE_EQ(dados->FieldByName("VALOR")->AsFloat(), 1234.5);
    form->Free();
    fonte->Free();
    dados->Free();
}

TEST_F(UiTest, AFieldThatRefusesTheValueKeepsTheFocusInTheEdit) {
    TTestUiDriver ui;
    OrderForm f;
    f.Form->Show();
    ui.Type(f.Nome, "RECUSADO");
    EXPECT_FALSE(ui.Focus(f.Outro));  // the error goes to the application's handler
    EXPECT_EQ(f.Form->ActiveControl(), f.Nome);
    EXPECT_EQ(f.Nome->Text(), "RECUSADO");
    EXPECT_EQ(f.Nome->SelLength(), 8);  // all selected, ready to be typed over
    EXPECT_EQ(f.Log, (std::vector<String>{"validate RECUSADO", "error Nome inválido!"}));  // no OnExit

    // A silent abort in the validation: nothing shown, the focus stays as well.
    f.Log.clear();
    ui.Type(f.Nome, "ABORTA");
    EXPECT_FALSE(ui.Click(f.Outro));
    EXPECT_EQ(f.Form->ActiveControl(), f.Nome);
    EXPECT_EQ(f.Log, (std::vector<String>{"validate ABORTA"}));

    // Clearing the form's focus (what a save does first) raises to its caller, which stops.
    f.Log.clear();
    ui.Type(f.Nome, "RECUSADO");
    EXPECT_THROW(f.Form->SetActiveControl(nullptr), Exception);
    EXPECT_EQ(f.Form->ActiveControl(), f.Nome);

    // A good value goes through.
    ui.Type(f.Nome, "ACEITO");
    f.Form->SetActiveControl(nullptr);
    EXPECT_EQ(f.Form->ActiveControl(), nullptr);
    EXPECT_EQ(f.Orders->FieldByName("NOME")->AsString(), "ACEITO");
}

TEST_F(UiTest, ReadOnlyDataAwareEditsDoNotEditTheRecord) {
    TTestUiDriver ui;
    OrderForm f;
    f.Nome->SetReadOnly(true);
    f.Form->Show();
    ui.Type(f.Nome, "OUTRO");
    EXPECT_EQ(f.Nome->Text(), "PRIMEIRO");
    EXPECT_EQ(f.Orders->State(), dsBrowse);
    f.Orders->SetReadOnly(true);
    ui.Type(f.Codigo, "9");
    EXPECT_EQ(f.Codigo->Text(), "1");
}

// An edit or memo bound to a string field takes at most the field's size (20 for NOME): what the
// user sees is what is written, nothing cut at the save. A MaxLength of the form's own stays; a
// number field sets none.
TEST_F(UiTest, DataAwareEditsTakeAtMostTheirStringFieldsSize) {
    TTestUiDriver ui;
    OrderForm f;
    auto* memo = Place<TDBMemo>(f.Form, "DBMemo1");
    memo->SetDataSource(f.Source);
    memo->SetDataField("NOME");
    f.Form->Show();
    EXPECT_EQ(f.Nome->MaxLength(), 20);
    EXPECT_EQ(memo->MaxLength(), 20);
    EXPECT_EQ(f.Codigo->MaxLength(), 0);
    const String longo = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25
    ui.Type(f.Nome, "\b\b\b\b\b\b\b\b" + longo);
    EXPECT_EQ(f.Nome->Text(), "ABCDEFGHIJKLMNOPQRST");
    ui.Focus(f.Outro);
    EXPECT_EQ(f.Orders->FieldByName("NOME")->AsString(), "ABCDEFGHIJKLMNOPQRST");
    ui.Focus(memo);
    ui.Act(memo, [&] { memo->SetSelStart(static_cast<int>(memo->Text().size())); });
    ui.Type(memo, "\b\r");  // a line break that does not fit whole is not typed at all
    EXPECT_EQ(memo->Text(), "ABCDEFGHIJKLMNOPQRS");
    f.Nome->SetMaxLength(5);
    f.Orders->Next();
    EXPECT_EQ(f.Nome->MaxLength(), 5);
    EXPECT_EQ(memo->MaxLength(), 20);
}

#include "ui/DBGrids.h"

namespace {
// A browse form: a grid on the orders and an edit after it; Enter moves to the next control, or to
// the next column inside a grid (from the last back to the first), as the system's base forms do.
struct GridForm : OrderForm {
    TDBGrid* Grid;
    GridForm() {
        Grid = Place<TDBGrid>(Form, "DBGrid1");
        Grid->SetTabOrder(0);
        Grid->SetDataSource(Source);
        Form->SetKeyPreview(true);
        Form->OnKeyPress = [this](TObject*, TKeyChar& key) {
            if (key != '\r') return;
            if (auto* grid = dynamic_cast<TDBGrid*>(Form->ActiveControl())) {
                grid->SetSelectedIndex((grid->SelectedIndex() + 1) % grid->Columns().Count());
            } else {
                Form->SelectNext(Form->ActiveControl(), true, true);
            }
            key = 0;
        };
    }
};
}  // namespace

TEST_F(UiTest, EnterInADataGridMovesToTheNextColumnAndWraps) {
    TTestUiDriver ui;
    GridForm f;
    f.Form->Show();
    ASSERT_EQ(f.Form->ActiveControl(), f.Grid);
    ASSERT_EQ(f.Grid->Columns().Count(), 4);  // one per visible field
    EXPECT_EQ(f.Grid->Columns()[1]->TitleCaption(), "NOME");
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        ui.Key(VK_RETURN);
        seen.push_back(f.Grid->SelectedIndex());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(f.Form->ActiveControl(), f.Grid);
    ui.Tab();  // Tab stays in the grid (next column); Ctrl+Tab would leave it
    EXPECT_EQ(f.Grid->SelectedIndex(), 1);
}

TEST_F(UiTest, TypingInADataGridEditsTheCellAndMovingPostsIt) {
    TTestUiDriver ui;
    GridForm f;
    f.Form->Show();
    ui.ClickCell(f.Grid, 0, 1);
    ui.Type(f.Grid, "NOVO");
    EXPECT_EQ(f.Orders->State(), dsEdit);
    ui.Key(VK_DOWN);  // leaving the row posts it
    EXPECT_EQ(f.Orders->State(), dsBrowse);
    EXPECT_EQ(f.Orders->RecNo(), 2);
    f.Orders->First();
    EXPECT_EQ(f.Orders->FieldByName("NOME")->AsString(), "NOVO");
    // Down on the last row appends a row; Up on it, untouched, cancels it.
    f.Orders->Last();
    ui.Key(VK_DOWN);
    EXPECT_EQ(f.Orders->State(), dsInsert);
    ui.Key(VK_UP);
    EXPECT_EQ(f.Orders->State(), dsBrowse);
    EXPECT_EQ(f.Orders->RecordCount(), 2);
    // A refused cell keeps the grid in edit with the text typed.
    ui.ClickCell(f.Grid, 0, 1);
    ui.Type(f.Grid, "RECUSADO");
    EXPECT_FALSE(ui.Key(VK_DOWN));
    EXPECT_EQ(f.Grid->EditorText(), "RECUSADO");
    EXPECT_EQ(f.Orders->RecNo(), 1);
    ui.Key(VK_ESCAPE);
    ui.Key(VK_ESCAPE);
    EXPECT_EQ(f.Orders->State(), dsBrowse);
    EXPECT_EQ(f.Orders->FieldByName("NOME")->AsString(), "NOVO");
}

// A field whose text handler posts the row (as a lookup that drops a row it cannot fill does): the
// cell is written once, and the post that writes the cell again finds it written.
TEST_F(UiTest, AFieldThatPostsTheRowFromItsTextIsWrittenOnce) {
    TTestUiDriver ui;
    GridForm f;
    int escritas = 0;
    f.Orders->FieldByName("NOME")->OnSetText = [&](TField* Campo, const String& Texto) {
        ++escritas;
        Campo->SetAsString(Texto);
        f.Orders->Post();
    };
    f.Form->Show();
    ui.ClickCell(f.Grid, 0, 1);
    ui.Type(f.Grid, "NOVO");
    EXPECT_TRUE(ui.Key(VK_RETURN));
    EXPECT_EQ(escritas, 1);
    EXPECT_EQ(f.Orders->State(), dsBrowse);
    EXPECT_EQ(f.Orders->FieldByName("NOME")->AsString(), "NOVO");
}

// A title click that re-opens the dataset (as sorting by the column does) still holds the column it
// was given: a grid showing its default columns keeps each column of a field that comes back.
TEST_F(UiTest, DefaultColumnsOutliveTheirDatasetBeingReopened) {
    TTestUiDriver ui;
    GridForm f;
    TColumn* nome = nullptr;
    std::vector<String> seen;
    f.Grid->OnTitleClick = [&](TColumn* c) {
        f.Orders->Close();
        f.Orders->CreateDataSet();
        seen.push_back(c->FieldName() + " " + c->TitleCaption());
        nome = c;
    };
    f.Form->Show();
    ui.ClickTitle(f.Grid, "NOME");
    EXPECT_EQ(seen, (std::vector<String>{"NOME NOME"}));
    ASSERT_EQ(f.Grid->Columns().Count(), 4);
    EXPECT_EQ(f.Grid->Columns()[1], nome);  // the same column, not a copy
    f.Orders->Close();
    EXPECT_EQ(f.Grid->Columns().Count(), 0);  // a closed dataset shows no default columns
    f.Orders->CreateDataSet();
    EXPECT_EQ(f.Grid->Columns()[1], nome);
}

TEST_F(UiTest, MultiSelectGridsListTheSelectedRowsInDatasetOrder) {
    TTestUiDriver ui;
    GridForm f;
    f.Orders->AppendRecord({3, "TERCEIRO", "S", "V"});
    f.Grid->SetOptions(f.Grid->Options() | dgMultiSelect | dgRowSelect);
    std::vector<String> titles;
    f.Grid->OnTitleClick = [&](TColumn* c) { titles.push_back(c->FieldName()); };
    f.Form->Show();
    ui.SelectRows(f.Grid, {2, 0});
    ASSERT_EQ(f.Grid->SelectedRows().Count(), 2);
    std::vector<int> codes;
    for (int i = 0; i < f.Grid->SelectedRows().Count(); ++i) {
        f.Orders->GotoBookmark(f.Grid->SelectedRows()[i]);
        codes.push_back(f.Orders->FieldByName("CODIGO")->AsInteger());
    }
    EXPECT_EQ(codes, (std::vector<int>{1, 3}));
    ui.ClickCell(f.Grid, 1);  // a plain click selects only that row
    EXPECT_EQ(f.Grid->SelectedRows().Count(), 1);
    ui.ClickTitle(f.Grid, "NOME");
    EXPECT_EQ(titles, (std::vector<String>{"NOME"}));
    // Custom drawing is recorded per cell: inactive orders in red.
    f.Grid->OnDrawColumnCell = [&](TObject*, const TRect&, int, TColumn*, TGridDrawState) {
        if (f.Orders->FieldByName("ATIVO")->AsString() == "N") f.Grid->Canvas().Font.SetColor(clRed);
    };
    f.Grid->DrawCells();
    ASSERT_EQ(f.Grid->DrawnCells().size(), 3u);
    EXPECT_EQ(f.Grid->DrawnCells()[1][1].FontColor, clRed);
    EXPECT_EQ(f.Grid->DrawnCells()[1][1].Text, "SEGUNDO");
    EXPECT_NE(f.Grid->DrawnCells()[0][1].FontColor, clRed);
    EXPECT_EQ(f.Orders->RecNo(), 2);  // back where it was
}

TEST_F(UiTest, CompletingTheEntryOfTheFocusedEditBeforeASave) {
    // What a record editor does before saving: detach the edit's exit handler, clear the form's focus
    // (the edit writes its field), run the handler once itself, put it back and give the focus back.
    TTestUiDriver ui;
    OrderForm f;
    f.Form->Show();
    ui.Type(f.Nome, "SALVO");
    auto* edit = dynamic_cast<TDBEdit*>(f.Form->ActiveControl());
    ASSERT_NE(edit, nullptr);
    TNotifyEvent handler = edit->OnExit;
    edit->OnExit = nullptr;
    f.Form->SetActiveControl(nullptr);
    EXPECT_EQ(f.Orders->FieldByName("NOME")->AsString(), "SALVO");
    if (handler) handler(edit);
    edit->OnExit = handler;
    if (edit->CanFocus()) edit->SetFocus();
    EXPECT_EQ(f.Form->ActiveControl(), edit);
    EXPECT_EQ(f.Log, (std::vector<String>{"validate SALVO", "exit DBEdit2"}));  // the handler ran once
    EXPECT_EQ(edit->OnExit != nullptr, true);
}

// The grid pack's check box clicks as the original control does: once for each change of its
// state, by the user (after the tick is in the field), by code and by its field following the record;
// a value that leaves the state as it is does not click.
TEST_F(UiTest, AGridPackCheckBoxClicksOnEachChangeOfItsState) {
    TTestUiDriver ui;
    OrderForm f;
    auto* box = Place<TcxDBCheckBox>(f.Form, "cxDBCheckBox1");
    box->ValueChecked = "S";
    box->ValueUnchecked = "N";
    box->OnClick = [&](TObject*) {
        f.Log.push_back(String(box->Checked() ? "on " : "off ") + f.Orders->FieldByName("ATIVO")->AsString());
    };
    box->DataBinding().SetDataSource(f.Source);
    box->DataBinding().SetDataField("ATIVO");
    f.Form->Show();
    EXPECT_EQ(f.Log, (std::vector<String>{"on S"}));
    f.Orders->Next();
    ui.Tick(box, true);
    box->SetChecked(false);
    box->SetChecked(false);
    f.Orders->Prior();
    EXPECT_EQ(f.Log, (std::vector<String>{"on S", "off N", "on S", "off S", "on S"}));

    auto* plain = Place<TcxCheckBox>(f.Form, "cxCheckBox1");
    int clicks = 0;
    plain->OnClick = [&](TObject*) { ++clicks; };
    ui.Tick(plain, true);
    ui.Tick(plain, true);
    plain->SetChecked(false);
    EXPECT_EQ(clicks, 2);
}
