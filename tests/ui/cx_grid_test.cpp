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

// Custom drawing is told which rows are selected as the view shows them: with one row at a time,
// the focused record's row, and no row when the view's filter hides the focused record (drawing
// raised "Row index out of bounds" then); with several, the rows chosen.
TEST_F(UiTest, GridPackDrawsTheSelectedRowsAsTheViewShowsThem) {
    TTestUiDriver ui;
    CxForm f;
    f.Form->Show();
    std::vector<String> drawn;
    f.View->OnCustomDrawCell = [&](TcxGridTableView*, TcxCanvas*, TcxGridTableDataCellViewInfo* info, bool&) {
        if (info->Item == f.Cliente)
            drawn.push_back(VarToStr(info->GridRecord.Values(f.Cliente->Index())) +
                            (info->Selected ? "+" : "") + (info->Focused ? "*" : ""));
    };
    auto draw = [&] {
        drawn.clear();
        f.View->DrawCells();
        return drawn;
    };
    f.Orders->Last();
    EXPECT_EQ(draw(), (std::vector<String>{"CARLOS", "ANA", "BRUNO+*"}));
    f.View->DataController().Filter().AddItem(f.Valor, foNotEqual, 200.0);
    f.View->DataController().Filter().SetActive(true);
    EXPECT_EQ(draw(), (std::vector<String>{"CARLOS", "ANA"}));
    f.View->DataController().Filter().SetActive(false);
    f.View->OptionsSelection.MultiSelect = true;
    ui.SelectRows(f.Grid, {2, 0});
    EXPECT_EQ(draw(),
              (std::vector<String>{"CARLOS+*", "ANA", "BRUNO+"}));  // the last one clicked has the focus
    // one cell drawn alone is drawn as among the others
    drawn.clear();
    const TcxDrawnCell cell = f.View->DrawCell(0, 0, f.Cliente);
    EXPECT_EQ(cell.Text, "CARLOS");
    EXPECT_EQ(drawn, std::vector<String>{"CARLOS+*"});
}

// A record's items are the child view's rows whose detail key equals its master key, in the child's
// order: found for many records at once as for each alone (number keys of either kind, and texts),
// and Expand opens exactly the records that have some.
TEST_F(UiTest, GridPackChildRowsAreFoundByKey) {
    for (const bool textKeys : {false, true}) {
        SCOPED_TRACE(textKeys ? "text keys" : "number keys");
        auto* itens = New<TClientDataSet>(nullptr);
        itens->FieldDefs().Add("PEDIDO", textKeys ? ftString : ftFloat, 10);
        itens->FieldDefs().Add("PRODUTO", ftString, 10);
        itens->CreateDataSet();
        const std::vector<std::pair<Variant, const char*>> linhas = {
            {20, "b"}, {10, "a"}, {Null, "x"}, {20, "c"}, {10.5, "y"}, {30.0, "d"}, {20, "e"}};
        for (const auto& [pedido, produto] : linhas)
            itens->AppendRecord({textKeys && !pedido.IsNull() ? Variant(VarToStr(pedido)) : pedido, produto});
        auto* fonte = New<TDataSource>(nullptr);
        fonte->SetDataSet(itens);
        {
            CxForm f;
            auto* filho = New<TcxGridDBTableView>(f.Form);
            filho->DataController().SetDataSource(fonte);
            filho->DataController().MasterKeyFieldNames = "CODIGO";
            filho->DataController().DetailKeyFieldNames = "PEDIDO";
            TcxGridDBColumn* produto = filho->CreateColumn();
            produto->FieldName = "PRODUTO";
            produto->SetSortOrder(soDescending);
            f.Grid->Levels(0)->Add()->SetGridView(filho);
            f.Form->Show();
            const std::vector<int> registros = {0, 1, 2, 1};  // CODIGO 10, 20, 30, 20
            const auto juntos = f.View->ChildRecordIndexes(registros);
            ASSERT_EQ(juntos.size(), registros.size());
            std::vector<String> vistos;
            for (size_t k = 0; k < registros.size(); ++k) {
                EXPECT_EQ(juntos[k], f.View->ChildRecordIndexes(registros[k])) << k;
                String t;
                for (int r : juntos[k]) t += VarToStr(filho->DataController().Values(r, produto->Index()));
                vistos.push_back(t);
            }
            EXPECT_EQ(vistos, (std::vector<String>{"a", "ecb", "d", "ecb"}));
            f.View->Expand(false);
            EXPECT_TRUE(f.View->Expanded(0) && f.View->Expanded(1) && f.View->Expanded(2));
            itens->Last();
            itens->Delete();  // order 20 keeps its items; 30 loses its one
            itens->Locate("PRODUTO", "d");
            itens->Delete();
            f.View->Collapse(false);
            f.View->Expand(false);
            EXPECT_TRUE(f.View->Expanded(0) && f.View->Expanded(1));
            EXPECT_FALSE(f.View->Expanded(2));
        }
        fonte->Free();
        itens->Free();
    }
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

// A column left to its field shows, on every row and whichever row is current, the text a data-aware
// edit shows for that field: its display format (numbers, money, dates, flags) and its text event,
// which reads the row's other fields; a column that formats on its own keeps its format.
TEST_F(UiTest, GridPackCellsShowTheirFieldsDisplayText) {
    TScopedFormatSettings settings;
    TOwned<TClientDataSet> ds = NewOwned<TClientDataSet>();
    ds->FieldDefs().Add("ITEM", ftInteger);
    ds->FieldDefs().Add("PESO", ftFloat);
    ds->FieldDefs().Add("PRECO", ftCurrency);
    ds->FieldDefs().Add("VALIDADE", ftDateTime);
    ds->FieldDefs().Add("ATIVO", ftBoolean);
    ds->FieldDefs().Add("UNIDADE", ftString, 2);
    auto campo = [&](auto* f, const char* nome) {
        f->SetFieldName(nome);
        f->SetDataSet(ds.get());
    };
    campo(New<TIntegerField>(ds.get()), "ITEM");
    campo(New<TFloatField>(ds.get()), "PESO");
    campo(New<TCurrencyField>(ds.get()), "PRECO");
    campo(New<TDateTimeField>(ds.get()), "VALIDADE");
    campo(New<TBooleanField>(ds.get()), "ATIVO");
    campo(New<TStringField>(ds.get()), "UNIDADE");
    auto* total = New<TFloatField>(ds.get());
    total->SetFieldName("TOTAL");
    total->SetFieldKind(fkCalculated);
    total->SetDataSet(ds.get());
    ds->OnCalcFields = [](TDataSet* d) {
        d->FieldByName("TOTAL")->SetAsFloat(d->FieldByName("PESO")->AsFloat() *
                                            d->FieldByName("PRECO")->AsFloat());
    };
    ds->CreateDataSet();
    ds->AppendRecord({1001, 2700.5, 12.5, EncodeDate(2024, 3, 15), true, "P"});
    ds->AppendRecord({1002, 0.25, 1234.4, Null, false, "U"});
    ds->AppendRecord({1003, Null, Null, EncodeDate(2025, 1, 2), Null, Null});
    ds->FieldByName("ITEM")->SetDisplayFormat("000000");
    ds->FieldByName("PESO")->SetDisplayFormat("###,##0.000");
    ds->FieldByName("VALIDADE")->SetDisplayFormat("dd/mm/yyyy");
    total->SetDisplayFormat("#,###,###,##0.00");
    static_cast<TBooleanField*>(ds->FieldByName("ATIVO"))->SetDisplayValues("Sim;Não");
    // the unit's text names it from the item's own weight: a null one is still described
    ds->FieldByName("UNIDADE")->OnGetText = [](TField* f, String& text, bool display) {
        const String u = f->AsString();
        text = !display   ? u
               : u == "P" ? "KG (" + f->DataSet()->FieldByName("PESO")->DisplayText() + ")"
               : u == "U" ? "UN"
                          : "sem unidade";
    };
    TOwned<TDataSource> source = NewOwned<TDataSource>();
    source->SetDataSet(ds.get());
    TForm* form = New<TForm>(nullptr);
    TFinally fim([&] { form->Free(); });
    auto* grid = Place<TcxGrid>(form, "cxGrid1");
    auto* view = New<TcxGridDBTableView>(form);
    view->DataController().SetDataSource(source.get());
    std::vector<TcxGridDBColumn*> columns;
    for (const char* n : {"ITEM", "PESO", "PRECO", "VALIDADE", "ATIVO", "UNIDADE", "TOTAL"}) {
        columns.push_back(view->CreateColumn());
        columns.back()->FieldName = n;
    }
    grid->AddLevel(view);
    form->Show();

    ds->First();  // the texts are read with the first row current, the others without moving
    std::vector<std::vector<String>> shown;
    for (int r = 0; r < 3; ++r) {
        shown.emplace_back();
        for (TcxGridDBColumn* c : columns) shown.back().push_back(c->DisplayText(r));
    }
    EXPECT_EQ(ds->RecNo(), 1);
    const std::vector<std::vector<String>> expected = {
        {"001001", "2.700,500", "R$ 12,50", "15/03/2024", "Sim", "KG (2.700,500)", "33.756,25"},
        {"001002", "0,250", "R$ 1.234,40", "", "Não", "UN", "308,60"},
        {"001003", "", "", "02/01/2025", "", "sem unidade", "0,00"},
    };
    EXPECT_EQ(shown, expected);
    // the same texts the fields give with each row current
    for (int r = 0; r < 3; ++r) {
        ds->SetRecNo(r + 1);
        for (size_t c = 0; c < columns.size(); ++c)
            EXPECT_EQ(shown[static_cast<size_t>(r)][c], ds->FieldByName(columns[c]->FieldName)->DisplayText())
                << r << " " << columns[c]->FieldName;
    }
    // what the view draws and its grid shows row by row
    view->DrawCells();
    ASSERT_EQ(view->DrawnCells().size(), 3u);
    EXPECT_EQ(view->DrawnCells()[0][5].Text, "KG (2.700,500)");
    EXPECT_EQ(view->DrawnCells()[1][1].Text, "0,250");
    // a column with a format of its own formats the value itself
    columns[1]->Properties.DisplayFormat = "0.0";
    EXPECT_EQ(columns[1]->DisplayText(0), "2700,5");
}
