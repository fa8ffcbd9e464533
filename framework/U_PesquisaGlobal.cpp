/*
 * Runs a lookup query prepared by the caller and hands back the row picked in the grid. Open binds
 * a match-all pattern, opens the query and shows the form modally. While it is up, the search
 * button binds a new pattern and a title click rewrites the statement; both close and reopen the
 * query. After OK the row is copied into results_, which GetResults can still read once the query
 * is closed.
 */
#include "framework/U_PesquisaGlobal.h"

#include "db/DBTables.h"
#include "framework/C_Componentes.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas_BD.h"
#include "ui/DBGrids.h"
#include "ui/Dialogs.h"

TComponentRef<TF_PesquisaGlobal> F_PesquisaGlobal;

namespace {

TRegistroFormulario<TF_PesquisaGlobal> registro(F_PesquisaGlobal);

// Where the statement's own ORDER BY starts (the last one, in any case), or npos.
size_t InicioOrderBy(const String& sql) {
    // The offset found in this copy is used to cut the original text, so UpperCase must keep the
    // length.
    const String maiusculo = UpperCase(sql);
    size_t at = String::npos;
    for (size_t p = maiusculo.find("ORDER"); p != String::npos; p = maiusculo.find("ORDER", p + 1)) {
        size_t q = p + 5;
        while (q < maiusculo.size() && static_cast<unsigned char>(maiusculo[q]) <= ' ') ++q;
        // Spaces and line breaks between the two words have been skipped, so "order   by" counts.
        // The word ORDER inside the sort comment is followed by ASC or DESC and is passed over.
        if (maiusculo.compare(q, 2, "BY") == 0) at = p;
    }
    return at;
}

}  // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(TComponent* AOwner) : TForm(AOwner) {
    SetName("F_PesquisaGlobal");
    SetCaption("Pesquisa");
    SetPosition(poScreenCenter);

    Query = NewNamed<TQuery>(this, "Query");
    Query->SetDatabaseName(NomeBancoDados);
    DataSource1 = NewNamed<TDataSource>(this, "DataSource1");
    DataSource1->SetDataSet(Query);
    Panel1 = NewControl<TPanel>(this, this, "Panel1", {.Caption = "", .Align = alTop});
    Word_Search = NewControl<TEdit>(this, Panel1, "Word_Search", {.TabOrder = 0});
    RadioGroup1 = NewControl<TRadioGroup>(this, Panel1, "RadioGroup1", {.TabOrder = 1});
    for (const char* modo : {"Conteúdo", "Iniciado por", "Finalizado por"}) RadioGroup1->Items()->Add(modo);
    RadioGroup1->SetItemIndex(0);
    DBGrid1 = NewControl<TDBGrid>(this, this, "DBGrid1", {.Align = alClient});
    DBGrid1->SetDataSource(DataSource1);
    DBGrid1->SetReadOnly(true);
    Panel2 = NewControl<TPanel>(this, this, "Panel2", {.Caption = "", .Align = alBottom});
    B_OK = NewControl<TBitBtn>(this, Panel2, "B_OK", {.Caption = "&OK"});
    B_Cancela = NewControl<TBitBtn>(this, Panel2, "B_Cancela", {.Caption = "&Cancela"});
    B_Localiza = NewControl<TBitBtn>(this, Panel2, "B_Localiza", {.Caption = "&Localizar"});
    PopupMenu1 = NewNamed<TPopupMenu>(this, "PopupMenu1");
    OK1 = CriaItemMenu(this, PopupMenu1, "OK1", "OK", ShortCut(VK_RETURN, {}));
    Cancela1 = CriaItemMenu(this, PopupMenu1, "Cancela1", "Cancela", ShortCut(VK_ESCAPE, {}));
    DBGrid1->SetPopupMenu(PopupMenu1);
    SetPopupMenu(PopupMenu1);

    B_OK->OnClick = [this](TObject*) { SetModalResult(mrOk); };
    B_Cancela->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    OK1->SetActionControl(B_OK);
    Cancela1->SetActionControl(B_Cancela);
    B_Localiza->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
    DBGrid1->OnTitleClick = [this](TColumn* c) { DBGrid1TitleClick(c); };
    DBGrid1->OnDblClick = [this](TObject*) { B_OK->Click(); };
}

Variant TF_PesquisaGlobal::Open() {
    results_.clear();
    Query->Close();
    if (TParam* p = Query->Params().FindParam("WordSearch"); p != nullptr) p->SetAsString("%");
    Query->Open();
    // Closes the query on every way out, exceptions included, so the row has to be copied before
    // returning.
    TFinally fecha([this] { Query->Close(); });
    Panel1->SetVisible(WordSearch);
    B_Localiza->SetVisible(WordSearch);
    if (ShowModal() != mrOk || !Query->Active()) return Null;
    for (int i = 0; i < Query->FieldCount(); ++i) results_.push_back(Query->Fields()[i]->Value());
    // Checked after the copy: with ResultField 5 and a row of three columns Open returns Null, yet
    // GetResults(1) to GetResults(3) still give values.
    if (ResultField < 1 || ResultField > static_cast<int>(results_.size())) return Null;
    return results_[static_cast<size_t>(ResultField - 1)];
}

Variant TF_PesquisaGlobal::GetResults(int index) const {
    // Index 1 reads results_[0]. After a cancelled Open the vector is empty and every index gives
    // Null.
    if (index < 1 || index > static_cast<int>(results_.size())) return Null;
    return results_[static_cast<size_t>(index - 1)];
}

// Changes only the bound value and leaves the SQL alone, so a sort chosen by title click survives
// a search. Typing " ana " binds "%ANA%", "ANA%" or "%ANA", depending on the radio group.
void TF_PesquisaGlobal::B_LocalizaClick(TObject*) {
    TCursorGuard ampulheta;
    const String texto = AnsiUpperCase(Trim(Word_Search->Text()));
    String valor;
    switch (RadioGroup1->ItemIndex()) {
        case 1:
            valor = texto + "%";
            break;
        case 2:
            valor = "%" + texto;
            break;
        default:
            valor = "%" + texto + "%";
            break;
    }
    Query->Close();
    if (TParam* p = Query->Params().FindParam("WordSearch"); p != nullptr) p->SetAsString(valor);
    Query->Open();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(TColumn* Column) {
    if (Column == nullptr) return;
    TCursorGuard ampulheta;
    const String anterior = Query->SQL().Text();
    const TParam* p = Query->Params().FindParam("WordSearch");
    // Copied now, because reabre replaces the SQL text and must then bind the value again.
    const Variant valor = p != nullptr ? p->Value() : Variant(Null);
    const String campo = AnsiQuotedStr(Column->FieldName(), '"');
    // This exact text, comment included, is what the next click looks for. A first click on NOME
    // writes "NOME" ASC with its comment, a second finds it and switches to DESC, and a third
    // finds no ASC and returns to it.
    const String ascendente = campo + " ASC /* ORDER ASC */";
    const size_t orderBy = InicioOrderBy(anterior);
    // Only the ORDER BY tail is tested, so the same text earlier in the statement cannot pass for
    // the current order.
    const String atual = orderBy == String::npos ? String() : anterior.substr(orderBy);
    const bool jaAscendente = Pos(ascendente, atual) > 0;
    String sql = orderBy == String::npos ? anterior : anterior.substr(0, orderBy);
    while (!sql.empty() && static_cast<unsigned char>(sql.back()) <= ' ') sql.pop_back();
    sql += "\r\norder by " + (jaAscendente ? campo + " DESC /* ORDER DESC */" : ascendente);
    auto reabre = [&](const String& texto) {
        Query->Close();
        Query->SQL().SetText(texto);
        if (TParam* q = Query->Params().FindParam("WordSearch"); q != nullptr) q->SetValue(valor);
        Query->Open();
    };
    try {
        reabre(sql);
    } catch (const EDatabaseError&) {
        MessageDlg("Erro no filtro!", mtError, {mbOK}, 0);
        reabre(anterior);
    }
}
