#include "Fixture.h"
#include "db/DBClient.h"
#include "ui/DBGrids.h"
#include "ui/cxDBEdits.h"
#include "ui/cxGrid.h"

namespace {
struct CxForm {
    TClientDataSet* Orders = New<TClientDataSet>(nullptr);
    TDataSource* Source = New<TDataSource>(nullptr);
    TForm* Form = New<TForm>(nullptr);
    TcxGrid* Grid;
    TcxGridDBTableView* View;
    TcxGridDBColumn *Codigo, *Cliente, *Valor;
    TEdit* Outro;

    CxForm() {
        Orders->FieldDefs().Add("CODIGO", ftInteger);
        Orders->FieldDefs().Add("CLIENTE", ftString, 20);
        Orders->FieldDefs().Add("VALOR", ftFloat);
        Orders->FieldDefs().Add("ENTREGA", ftDateTime);
        Orders->FieldDefs().Add("URGENTE", ftString, 1);
        Orders->CreateDataSet();
        Orders->AppendRecord({10, "CARLOS", 300.0, Null, "N"});
        Orders->AppendRecord({20, "ANA", 100.0, Null, "S"});
        Orders->AppendRecord({30, "BRUNO", 200.0, Null, "N"});
        Orders->First();
        Source->SetDataSet(Orders);
        Grid = Place<TcxGrid>(Form, "cxGrid1");
        View = New<TcxGridDBTableView>(Form);
        View->SetName("cxGrid1DBTableView1");
        View->DataController().SetDataSource(Source);
        Codigo = View->CreateColumn();
        Codigo->FieldName = "CODIGO";
        Codigo->SetCaption("Código");
        Cliente = View->CreateColumn();
        Cliente->FieldName = "CLIENTE";
        Cliente->SetCaption("Cliente");
        Valor = View->CreateColumn();
        Valor->FieldName = "VALOR";
        Valor->SetCaption("Valor");
        Grid->AddLevel(View);
        Outro = Place<TEdit>(Form, "Edit1");
    }
    ~CxForm() {
        Form->Free();
        Source->Free();
        Orders->Free();
    }
};
}  // namespace

TEST_F(UiTest, GridPackViewsFollowTheDataSetAndSortByTheirColumns) {
    TTestUiDriver ui;
    CxForm f;
    f.Form->Show();
    EXPECT_EQ(f.Form->ActiveControl()->ClassName(), "TcxGridSite");  // the grid's focus goes to its site
    EXPECT_EQ(f.View->DataController().RecordCount(), 3);
    EXPECT_EQ(f.View->DataController().Values(1, f.Cliente->Index()), Variant("ANA"));
    f.Orders->Last();
    EXPECT_EQ(f.View->Controller().FocusedRecordIndex(), 2);

    ui.ClickTitle(f.Grid, "Cliente");  // ascending by customer
    EXPECT_EQ(f.Cliente->SortOrder(), soAscending);
    EXPECT_EQ(f.View->Rows(0).Values(f.Codigo->Index()), Variant(20));
    EXPECT_EQ(f.View->Controller().FocusedRowIndex(), 1);  // BRUNO, the focused record, is the second row
    ui.ClickTitle(f.Grid, "Cliente");
    EXPECT_EQ(f.Cliente->SortOrder(), soDescending);
    ui.ClickCell(f.Grid, 0);  // CARLOS
    EXPECT_EQ(f.Orders->FieldByName("CODIGO")->AsInteger(), 10);

    f.Valor->SetVisible(false);
    EXPECT_EQ(f.View->VisibleColumnCount(), 2);
    EXPECT_EQ(f.Grid->UserColumnCount(), 2);

    // Typing in the grid edits the focused cell; Enter writes it into the record.
    ui.ClickCell(f.Grid, 0, 1);
    ui.Type(f.Grid, "CARLA\r");
    EXPECT_EQ(f.Orders->FieldByName("CLIENTE")->AsString(), "CARLA");
    EXPECT_EQ(f.Orders->State(), dsEdit);
    ui.Key(VK_DOWN);  // leaving the row posts it
    EXPECT_EQ(f.Orders->State(), dsBrowse);
}

TEST_F(UiTest, GridPackSelectedRowsAreWalkedInTheViewsOrder) {
    TTestUiDriver ui;
    CxForm f;
    f.View->OptionsSelection.MultiSelect = true;
    f.Valor->SetSortOrder(soAscending);  // rows: ANA 100, BRUNO 200, CARLOS 300
    f.Form->Show();
    ui.SelectRows(f.Grid, {2, 0});
    auto& c = f.View->Controller();
    ASSERT_EQ(c.SelectedRowCount(), 2);
    std::vector<String> names;
    for (int i = 0; i < c.SelectedRowCount(); ++i)
        names.push_back(VarToStr(c.SelectedRows(i).Values(f.Cliente->Index())));
    EXPECT_EQ(names, (std::vector<String>{"ANA", "CARLOS"}));
    // Custom drawing is recorded: values above 150 in red.
    f.View->OnCustomDrawCell = [&](TcxGridTableView*, TcxCanvas* canvas, TcxGridTableDataCellViewInfo* info,
                                   bool&) {
        if (info->GridRecord.Values(f.Valor->Index()).AsFloat() > 150) canvas->Font.SetColor(clRed);
    };
    f.Valor->SetVisible(false);
    f.View->DrawCells();
    ASSERT_EQ(f.View->DrawnCells().size(), 3u);
    EXPECT_NE(f.View->DrawnCells()[0][1].FontColor, clRed);
    EXPECT_EQ(f.View->DrawnCells()[2][1].FontColor, clRed);
    EXPECT_EQ(f.View->DrawnCells()[2][1].Text, "CARLOS");
}

TEST_F(UiTest, GridPackDataAwareEditorsWriteTheirField) {
    TTestUiDriver ui;
    CxForm f;
    auto* entrega = Place<TcxDBDateEdit>(f.Form, "cxDBDateEdit1");
    entrega->DataBinding().SetDataSource(f.Source);
    entrega->DataBinding().SetDataField("ENTREGA");
    auto* urgente = Place<TcxDBCheckBox>(f.Form, "cxDBCheckBox1");
    urgente->ValueChecked = "S";
    urgente->ValueUnchecked = "N";
    urgente->DataBinding().SetDataSource(f.Source);
    urgente->DataBinding().SetDataField("URGENTE");
    f.Form->Show();
    EXPECT_TRUE(entrega->EditValue().IsNull());
    EXPECT_FALSE(urgente->Checked());
    ui.Tick(urgente, true);
    EXPECT_EQ(f.Orders->State(), dsEdit);
    EXPECT_EQ(f.Orders->FieldByName("URGENTE")->AsString(), "S");
    ui.Type(entrega, "20/05/2024");
    ui.Focus(f.Outro);
    EXPECT_EQ(f.Orders->FieldByName("ENTREGA")->AsDateTime(), EncodeDate(2024, 5, 20));
    f.Orders->Post();
    f.Orders->Next();
    EXPECT_TRUE(urgente->Checked());  // ANA is urgent
    EXPECT_TRUE(entrega->EditValue().IsNull());
    EXPECT_TRUE(urgente->InheritsFrom("TcxCustomCheckBox"));
    EXPECT_EQ(entrega->ClassName(), "TcxDBDateEdit");
}

// The original hierarchy of the data-aware and grid-pack classes, which routines test by name
// (a class includes its descendants there, so a TcxDBDateEdit must not pass for a TcxDateEdit).
TEST_F(UiTest, DataAwareAndGridPackClassNames) {
    auto* form = New<TForm>(nullptr);
    struct Case {
        TObject* Object;
        const char* Exact;
        std::vector<const char*> Ancestors;
        std::vector<const char*> NotAncestors;
    };
    const std::vector<Case> cases = {
        {New<TDBEdit>(form),
         "TDBEdit",
         {"TCustomMaskEdit", "TCustomEdit", "TWinControl"},
         {"TEdit", "TMaskEdit"}},
        {New<TDBMemo>(form), "TDBMemo", {"TCustomMemo", "TCustomEdit"}, {"TMemo"}},
        {New<TDBCheckBox>(form), "TDBCheckBox", {"TCustomCheckBox", "TButtonControl"}, {"TCheckBox"}},
        {New<TDBRadioGroup>(form),
         "TDBRadioGroup",
         {"TCustomRadioGroup", "TCustomGroupBox"},
         {"TRadioGroup"}},
        {New<TDBComboBox>(form), "TDBComboBox", {"TCustomComboBox"}, {"TComboBox"}},
        {New<TDBLookupComboBox>(form),
         "TDBLookupComboBox",
         {"TDBLookupControl", "TCustomControl"},
         {"TCustomComboBox"}},
        {New<TDBText>(form), "TDBText", {"TCustomLabel", "TGraphicControl"}, {"TLabel"}},
        {New<TDBNavigator>(form), "TDBNavigator", {"TCustomPanel"}, {"TPanel"}},
        {New<TDBGrid>(form), "TDBGrid", {"TCustomDBGrid", "TCustomGrid", "TCustomControl"}, {"TcxGrid"}},
        {New<TcxGrid>(form),
         "TcxGrid",
         {"TcxCustomGrid", "TcxControl", "TCustomControl"},
         {"TDBGrid", "TCustomGrid"}},
        {New<TcxGridDBTableView>(form),
         "TcxGridDBTableView",
         {"TcxGridTableView", "TcxCustomGridTableView", "TcxCustomGridView"},
         {}},
        {New<TcxGridDBBandedTableView>(form),
         "TcxGridDBBandedTableView",
         {"TcxGridBandedTableView", "TcxGridTableView"},
         {"TcxGridDBTableView"}},
        {New<TcxDBDateEdit>(form),
         "TcxDBDateEdit",
         {"TcxCustomDateEdit", "TcxCustomEdit"},
         {"TcxDateEdit", "TCustomEdit"}},
        {New<TcxDBCheckBox>(form),
         "TcxDBCheckBox",
         {"TcxCustomCheckBox", "TcxCustomEdit"},
         {"TcxCheckBox", "TCustomCheckBox"}},
        {New<TcxDBRadioGroup>(form),
         "TcxDBRadioGroup",
         {"TcxCustomRadioGroup", "TcxCustomButtonGroup"},
         {"TcxRadioGroup", "TCustomRadioGroup"}},
        {New<TcxDBTextEdit>(form), "TcxDBTextEdit", {"TcxCustomTextEdit"}, {"TcxTextEdit"}},
        {New<TcxTimeEdit>(form),
         "TcxTimeEdit",
         {"TcxCustomTimeEdit", "TcxCustomMaskEdit"},
         {"TcxCustomDateEdit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Exact);
        EXPECT_EQ(c.Object->ClassName(), c.Exact);
        for (const char* a : c.Ancestors) EXPECT_TRUE(c.Object->InheritsFrom(a)) << a;
        for (const char* n : c.NotAncestors) EXPECT_FALSE(c.Object->InheritsFrom(n)) << n;
    }
    auto* view = New<TcxGridDBTableView>(form);
    EXPECT_EQ(view->CreateColumn()->ClassName(), "TcxGridDBColumn");
    auto* banded = New<TcxGridDBBandedTableView>(form);
    EXPECT_TRUE(banded->CreateColumn()->InheritsFrom("TcxGridBandedColumn"));
    form->Free();
}
