/*
 * Wraps a caller's query in an outer SELECT and edits that wrapper to search and sort it. Open
 * writes the statement with two marker lines, opens it and shows the form modally. A search
 * replaces the lines under the WHERE marker, a title click those under the ORDER BY marker, so
 * each leaves the other's clause in place. Each opening of the query must be followed by
 * ConsultaAberta, where subclasses adjust what the grid shows. The result is read through
 * DataSource1, whose dataset need not be Query.
 */
#include "framework/U_PesquisaGlobal5.h"

#include "db/DBTables.h"
#include "framework/C_Componentes.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas_BD.h"
#include "framework/Traducao.h"
#include "ui/DBGrids.h"

TComponentRef<TF_PesquisaGlobal5> F_PesquisaGlobal5;

namespace {

TRegistroFormulario<TF_PesquisaGlobal5> registro(F_PesquisaGlobal5);

constexpr const char* ParametroPesquisa = "PALAVRA_PESQUISA";

// The last line of Lines holding Texto, or -1.
int UltimaLinha(const TStrings& Lines, const char* Texto) {
    // Searching from the end finds the wrapper's own marker even when the caller's SQL contains
    // the same text.
    for (int i = Lines.Count() - 1; i >= 0; --i)
        if (Pos(Texto, Lines.Get(i)) > 0) return i;
    return -1;
}

// A name as a quoted identifier (a double quote inside it doubled).
String NomeEntreAspas(const String& Nome) {
    return AnsiQuotedStr(Trim(Nome), '"');
}

TBitBtn* Botao(TComponent* Owner, TWinControl* Parent, const char* Nome, const char* Legenda) {
    return NewControl<TBitBtn>(Owner, Parent, Nome, {.Caption = Legenda});
}

}  // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(TComponent* AOwner) : TForm(AOwner) {
    SetName("F_PesquisaGlobal5");
    SetCaption("Pesquisa ");
    SetPosition(poScreenCenter);

    Query = NewNamed<TQuery>(this, "Query");
    Query->SetDatabaseName(NomeBancoDados);
    DataSource1 = NewNamed<TDataSource>(this, "DataSource1");
    DataSource1->SetDataSet(Query);

    Panel1 = NewControl<TPanel>(this, this, "Panel1", {.Caption = "", .Align = alTop});
    Word_Search = NewControl<TEdit>(this, Panel1, "Word_Search", {.TabOrder = 0});
    ComboBox1 = NewControl<TComboBox>(this, Panel1, "ComboBox1", {.TabOrder = 1});
    ComboBox1->SetStyle(csDropDownList);
    ComboBox2 = NewControl<TComboBox>(this, Panel1, "ComboBox2", {.TabOrder = 2});
    ComboBox2->SetStyle(csDropDownList);
    for (const char* op : {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"})
        ComboBox2->Items()->Add(op);
    RadioMaiuscula = NewControl<TRadioButton>(this, Panel1, "RadioMaiuscula", {.Caption = "&Maiúsculas"});
    RadioMaiuscula->SetChecked(true);
    RadioMinuscula = NewControl<TRadioButton>(this, Panel1, "RadioMinuscula", {.Caption = "Mi&núsculas"});
    RadioIdentico = NewControl<TRadioButton>(this, Panel1, "RadioIdentico", {.Caption = "&Idêntico"});

    DBGrid1 = NewControl<TDBGrid>(this, this, "DBGrid1", {.Align = alClient});
    DBGrid1->SetDataSource(DataSource1);
    DBGrid1->SetReadOnly(true);

    Panel2 = NewControl<TPanel>(this, this, "Panel2", {.Caption = "", .Align = alBottom});
    B_OK = Botao(this, Panel2, "B_OK", "&OK");
    B_Cancela = Botao(this, Panel2, "B_Cancela", "&Cancela");
    B_Localiza = Botao(this, Panel2, "B_Localiza", "&Localizar");
    B_Localiza->SetHint("Localiza um registro");
    B_Localiza->SetShowHint(true);
    // Off while the search box is empty; Word_SearchChange switches it with each edit.
    B_Localiza->SetEnabled(false);
    B_Tabela = Botao(this, Panel2, "B_Tabela", "&Tabela");
    B_Tabela->SetVisible(false);

    PopupMenu1 = NewNamed<TPopupMenu>(this, "PopupMenu1");
    Pesquisar1 = CriaItemMenu(this, PopupMenu1, "Pesquisar1", "&Localizar", ShortCut(VK_F3, {}));
    OK1 = CriaItemMenu(this, PopupMenu1, "OK1", "OK", ShortCut(VK_RETURN, {}));
    Cancela1 = CriaItemMenu(this, PopupMenu1, "Cancela1", "Cancela", ShortCut(VK_ESCAPE, {}));
    Pesquisar1->SetActionControl(B_Localiza);
    OK1->SetActionControl(B_OK);
    Cancela1->SetActionControl(B_Cancela);
    SetPopupMenu(PopupMenu1);
    DBGrid1->SetPopupMenu(PopupMenu1);

    // Enter means OK in PopupMenu1 but search in this menu, which is attached to the search box
    // alone.
    PopupMenu2 = NewNamed<TPopupMenu>(this, "PopupMenu2");
    Localizar1 = CriaItemMenu(this, PopupMenu2, "Localizar1", "Localizar", ShortCut(VK_RETURN, {}));
    Localizar1->OnClick = [this](TObject* s) { Localizar1Click(s); };
    Word_Search->SetPopupMenu(PopupMenu2);

    siLang_F_PesquisaGlobal5 = CriaTraducao(this, "siLang_F_PesquisaGlobal5");
    AdicionaLegendas(siLang_F_PesquisaGlobal5,
                     {{"F_PesquisaGlobal5", "Pesquisa ", "Búsqueda ", "Search "},
                      {"RadioMaiuscula", "&Maiúsculas", "&Mayúsculas", "&Upper case"},
                      {"RadioMinuscula", "Mi&núsculas", "Mi&núsculas", "&Lower case"},
                      {"RadioIdentico", "&Idêntico", "&Idéntico", "&Exact"},
                      {"B_OK", "&OK", "&OK", "&OK"},
                      {"B_Cancela", "&Cancela", "&Cancela", "&Cancel"},
                      {"B_Localiza", "&Localizar", "&Localizar", "&Find"},
                      {"Pesquisar1", "&Localizar", "&Localizar", "&Find"},
                      {"OK1", "OK", "OK", "OK"},
                      {"Cancela1", "Cancela", "Cancela", "Cancel"},
                      {"Localizar1", "Localizar", "Localizar", "Find"}});

    B_OK->OnClick = [this](TObject* s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](TObject* s) { B_CancelaClick(s); };
    B_Localiza->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
    Word_Search->OnChange = [this](TObject* s) { Word_SearchChange(s); };
    DBGrid1->OnTitleClick = [this](TColumn* c) { DBGrid1TitleClick(c); };
    DBGrid1->OnDblClick = [this](TObject* s) { DBGrid1DblClick(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

void TF_PesquisaGlobal5::DoCreate() {
    LigaAoDespachante(siLang_F_PesquisaGlobal5);
    TForm::DoCreate();
}

// Builds the statement line by line: the outer SELECT, the caller's text, the closing parenthesis,
// the WHERE marker, the ORDER BY marker and, for a non-blank OrderField, the sort. The caller's
// text becomes a subquery, so the columns that are searched and sorted are those it exposes, under
// their result names. DefaultField and DefaultOperator matter only for pgWordSearch.
Variant TF_PesquisaGlobal5::Open(const String& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                 pgStyle Style, const String& OrderField) {
    style_ = Style;
    Query->Close();
    TStrings& sql = Query->SQL();
    sql.BeginUpdate();
    {
        // The inner block makes the update end before Query opens, and also if an Add throws.
        TFinally fim([&] { sql.EndUpdate(); });
        sql.Clear();
        sql.Add("SELECT * FROM (");
        sql.Add(SQL);
        sql.Add(")");
        sql.Add(MarcadorWhere);
        sql.Add(MarcadorOrderBy);
        if (!Trim(OrderField).empty()) sql.Add("ORDER BY " + NomeEntreAspas(OrderField));
    }
    Query->Open();
    // Installed once the opening has succeeded. It runs after the return value has been read, so
    // the field below is still available.
    TFinally fecha([this] { Query->Close(); });
    ConsultaAberta();

    const bool pesquisa = Style == pgWordSearch;
    B_Localiza->SetVisible(pesquisa);
    Panel1->SetVisible(pesquisa);
    Pesquisar1->SetEnabled(pesquisa);
    if (pesquisa) {
        ComboBox1->Items()->Clear();
        for (int i = 0; i < Query->FieldCount(); ++i)
            ComboBox1->Items()->Add(Query->Fields()[i]->FieldName());
        // DefaultField is 1-based and counts ROWID, which is still in the list at this point. A
        // number out of range selects nothing.
        ComboBox1->SetItemIndex(
            DefaultField >= 1 && DefaultField <= ComboBox1->Items()->Count() ? DefaultField - 1 : -1);
        const int rowid = ocultaRowId_ ? ComboBox1->Items()->IndexOf("ROWID") : -1;
        if (rowid >= 0) {
            // the selection stays on the same field; on ROWID itself it goes
            const int escolhido = ComboBox1->ItemIndex();
            ComboBox1->Items()->Delete(rowid);
            // With ROWID, CODIGO, NOME and DefaultField 3, the index was 2; deleting entry 0 moves
            // NOME to 1, so the index drops by one. Fields before ROWID keep their index.
            ComboBox1->SetItemIndex(escolhido == rowid ? -1 : escolhido > rowid ? escolhido - 1 : escolhido);
        }
        ComboBox2->SetItemIndex(DefaultOperator >= 1 && DefaultOperator <= ComboBox2->Items()->Count()
                                    ? DefaultOperator - 1
                                    : -1);
    }

    if (ShowModal() != mrOk) return Null;
    // Taken from the data source and not from Query, because TF_PesquisaGlobalXE puts its own
    // dataset there and its Query has been read to the end.
    TDataSet* linhas = DataSource1->DataSet();
    // ResultField counts all the dataset's fields, a hidden ROWID included, unlike the positions
    // in ComboBox1.
    if (linhas == nullptr || ResultField < 1 || ResultField > linhas->FieldCount() || !linhas->Active())
        return Null;
    return linhas->Fields()[ResultField - 1]->Value();
}

void TF_PesquisaGlobal5::ConsultaAberta() {
    if (!ocultaRowId_) return;
    TDBGridColumns& colunas = DBGrid1->Columns();
    // Hides only the grid column; the field stays in the dataset and Open can still return it.
    for (int i = 0; i < colunas.Count(); ++i)
        if (SameText(colunas[i]->FieldName(), "ROWID")) colunas[i]->Visible = false;
}

// Focus goes to the search box, with its old text selected for overtyping, or to the grid when the
// search panel is hidden. CanFocus is asked first because focusing a control that cannot take it
// raises an exception in the VCL.
void TF_PesquisaGlobal5::FormShow(TObject*) {
    if (style_ == pgWordSearch) {
        if (Word_Search->CanFocus()) {
            Word_Search->SetFocus();
            Word_Search->SelectAll();
        }
    } else if (DBGrid1->CanFocus()) {
        DBGrid1->SetFocus();
    }
}

void TF_PesquisaGlobal5::B_OKClick(TObject*) {
    SetModalResult(mrOk);
}

void TF_PesquisaGlobal5::B_CancelaClick(TObject*) {
    SetModalResult(mrCancel);
}

void TF_PesquisaGlobal5::Word_SearchChange(TObject*) {
    B_Localiza->SetEnabled(!Word_Search->Text().empty());
}

void TF_PesquisaGlobal5::Localizar1Click(TObject*) {
    B_Localiza->Click();
    // The click may have found a single row and confirmed it. ModalResult is then already set and
    // the focus stays put; otherwise it moves to the grid so that Enter means OK next.
    if (Visible() && ModalResult() == mrNone && DBGrid1->CanFocus()) DBGrid1->SetFocus();
}

TF_PesquisaGlobal5::TPredicado TF_PesquisaGlobal5::Predicado(const String& operador, const String& valor) {
    const String v = Trim(valor);
    const String bind = String(":") + ParametroPesquisa;
    if (operador == "Contendo") return {"LIKE " + bind + " ", "%" + v + "%"};
    if (operador == "Iniciado") return {"LIKE " + bind + " ", v + "%"};
    if (operador == "Finalizado") return {"LIKE " + bind + " ", "%" + v};
    // The operator is written into the SQL as it comes, so callers must pass one from the list, as
    // B_LocalizaClick does. For "=" and " 10 " this gives "= :PALAVRA_PESQUISA " and the value
    // "10".
    return {operador + " " + bind + " ", v};
}

void TF_PesquisaGlobal5::B_LocalizaClick(TObject*) {
    TCursorGuard ampulheta;
    TStrings& sql = Query->SQL();
    const int where = UltimaLinha(sql, MarcadorWhere);
    const int orderBy = UltimaLinha(sql, MarcadorOrderBy);
    const String campo = NomeEntreAspas(ComboBox1->Text());
    String expressao;
    String valor;
    // Column and typed text are converted the same way, or they could not match: "ana" becomes
    // "ANA" and is compared with Upper of the column. The third choice compares both unchanged.
    if (RadioMaiuscula->Checked()) {
        expressao = "Upper(" + campo + ")";
        valor = AnsiUpperCase(Word_Search->Text());
    } else if (RadioMinuscula->Checked()) {
        expressao = "Lower(" + campo + ")";
        valor = AnsiLowerCase(Word_Search->Text());
    } else {
        expressao = campo;
        valor = Word_Search->Text();
    }
    // Only the operators of the list reach the statement.
    String operador = ComboBox2->Text();
    // With nothing selected the text is empty and not in the list, so the search falls back to
    // "Contendo".
    if (ComboBox2->Items()->IndexOf(operador) < 0) operador = "Contendo";
    const TPredicado predicado = Predicado(operador, valor);

    Query->Close();
    sql.BeginUpdate();
    {
        TFinally fim([&] { sql.EndUpdate(); });
        int insere = where;
        if (where >= 0) {
            const int ate = orderBy > where ? orderBy : sql.Count();
            // Deletes from the bottom up, so the indexes still to be visited do not shift. Without
            // an ORDER BY marker below, everything to the end goes.
            for (int i = ate - 1; i >= where; --i) sql.Delete(i);
        } else {
            // Without a WHERE marker the condition goes before the ORDER BY marker, since SQL
            // wants WHERE first, or else at the end.
            insere = orderBy >= 0 ? orderBy : sql.Count();
        }
        sql.Insert(insere, MarcadorWhere);
        sql.Insert(insere + 1, "WHERE " + expressao + " " + predicado.SQL);
    }
    // Bound after the update has ended, because the parameter exists only once the statement names
    // it.
    Query->ParamByName(ParametroPesquisa)->SetAsString(predicado.Valor);
    Query->Open();
    ConsultaAberta();

    TDataSet* linhas = DataSource1->DataSet();
    // Counted after ConsultaAberta, which may have just refilled this dataset. An empty result
    // leaves the dialog open with an empty grid.
    if (linhas->RecordCount() == 1 && confirmaUmaLinha_)
        B_OK->Click();
    else if (linhas->RecordCount() >= 1)
        linhas->First();
}

// Rewrites the sort at the end of the statement and reopens the query. Clicking the same title
// again gives the same ascending order, since the direction is never switched.
void TF_PesquisaGlobal5::DBGrid1TitleClick(TColumn* Column) {
    if (Column == nullptr) return;
    TCursorGuard ampulheta;
    const String campo = Column->FieldName();
    // the search's bound value goes with the statement
    Variant valor = Null;
    // Saved before the SQL changes, as the new statement needs its parameter bound again. Before
    // the first search there is no such parameter and the value stays Null.
    if (TParam* p = Query->Params().FindParam(ParametroPesquisa); p != nullptr) valor = p->Value();
    Query->Close();
    TStrings& sql = Query->SQL();
    sql.BeginUpdate();
    {
        TFinally fim([&] { sql.EndUpdate(); });
        const int orderBy = UltimaLinha(sql, MarcadorOrderBy);
        // Everything from the marker down belongs to the sort, so it is cut to the end; the WHERE
        // lines above it stay.
        if (orderBy >= 0)
            while (sql.Count() > orderBy) sql.Delete(sql.Count() - 1);
        sql.Add(MarcadorOrderBy);
        sql.Add("ORDER BY " + NomeEntreAspas(campo));
    }
    // Found only if a search has put its condition into the statement; without one there is
    // nothing to bind.
    if (TParam* p = Query->Params().FindParam(ParametroPesquisa); p != nullptr)
        p->SetAsString(VarToStr(valor));
    Query->Open();
    ConsultaAberta();
}

void TF_PesquisaGlobal5::DBGrid1DblClick(TObject*) {
    // Goes through the button, so a double click takes the same path as OK.
    B_OK->Click();
}
