// The dataset core over an in-memory dataset: states and events, navigation, fields, calculated
// fields, locate/lookup/bookmarks, data sources and links, filters, the index, parameters parsing.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/DBClient.h"

namespace {

// A fresh, open and empty dataset of five fields for each test. Members are built in declaration
// order and destroyed in reverse, so the settings object spans the dataset's whole life.
struct People {
    TScopedFormatSettings settings;
    TOwned<TClientDataSet> ds = NewOwned<TClientDataSet>();
    People() {
        ds->SetName("CDS");
        ds->FieldDefs().Add("ID", ftInteger);
        ds->FieldDefs().Add("NOME", ftString, 10);
        ds->FieldDefs().Add("VALOR", ftFloat);
        ds->FieldDefs().Add("DATA", ftDateTime);
        ds->FieldDefs().Add("OBS", ftMemo);
        ds->CreateDataSet();
    }
    // Appends and posts one record, leaving the dataset in browse state on it. DATA and OBS are
    // never set and stay null, which the filter test relies on for its DATA IS NULL case.
    void Add(int id, const char* nome, double valor) {
        ds->Append();
        ds->FieldByName("ID")->SetAsInteger(id);
        ds->FieldByName("NOME")->SetAsString(nome);
        ds->FieldByName("VALOR")->SetAsFloat(valor);
        ds->Post();
    }
};

// Records the dataset events in order.
struct EventLog {
    std::vector<std::string> log;
    void Attach(TDataSet* ds) {
        // The outer lambda binds a name and returns the handler that logs it. The name is kept as
        // a bare pointer, which works because each one passed below is a literal.
        auto rec = [this](const char* name) { return [this, name](TDataSet*) { log.push_back(name); }; };
        ds->BeforeInsert = rec("BeforeInsert");
        ds->AfterInsert = rec("AfterInsert");
        ds->OnNewRecord = rec("OnNewRecord");
        ds->BeforeEdit = rec("BeforeEdit");
        ds->AfterEdit = rec("AfterEdit");
        ds->BeforePost = rec("BeforePost");
        ds->AfterPost = rec("AfterPost");
        ds->BeforeCancel = rec("BeforeCancel");
        ds->AfterCancel = rec("AfterCancel");
        ds->BeforeDelete = rec("BeforeDelete");
        ds->AfterDelete = rec("AfterDelete");
        ds->BeforeScroll = rec("BeforeScroll");
        ds->AfterScroll = rec("AfterScroll");
        ds->BeforeClose = rec("BeforeClose");
        ds->AfterClose = rec("AfterClose");
    }
    // Hands over the log and leaves an empty one, so each check sees only the events since the
    // last call.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

using V = std::vector<std::string>;

}  // namespace

TEST(DataSet, StatesAndEventOrder) {
    People p;
    EventLog ev;
    ev.Attach(p.ds.get());
    TClientDataSet& ds = *p.ds;
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_TRUE(ds.IsEmpty());

    ds.Append();
    EXPECT_EQ(ds.State(), dsInsert);
    // An append is also a move to a new record, so the scroll pair is woven into the insert pair.
    // The post that follows stays on the record and fires no scroll.
    EXPECT_EQ(ev.Take(), (V{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}));
    ds.FieldByName("ID")->SetAsInteger(1);
    EXPECT_TRUE(ds.Modified());
    ds.Post();
    EXPECT_EQ(ev.Take(), (V{"BeforePost", "AfterPost"}));
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.RecordCount(), 1);

    ds.Edit();
    ds.Edit();  // no effect in edit state
    EXPECT_EQ(ev.Take(), (V{"BeforeEdit", "AfterEdit"}));
    ds.FieldByName("NOME")->SetAsString("X");
    ds.Cancel();
    EXPECT_EQ(ev.Take(), (V{"BeforeCancel", "AfterCancel"}));
    // NOME was never set before the first post, so cancelling takes it back to null and not to an
    // empty text.
    EXPECT_TRUE(ds.FieldByName("NOME")->IsNull());

    // scrolling while editing posts a modified record first
    ds.Edit();
    ds.FieldByName("NOME")->SetAsString("Y");
    // With a single record the cursor has nowhere else to go, yet First still fires the scroll
    // pair after the implied post.
    ds.First();
    EXPECT_EQ(ev.Take(),
              (V{"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}));
    EXPECT_EQ(ds.FieldByName("NOME")->AsString(), "Y");

    // an unmodified insert is dropped by a scroll
    ds.Insert();
    ds.Next();
    EXPECT_EQ(ds.RecordCount(), 1);
    // Throws away the events of the dropped insert, so that the delete below is checked against a
    // clean log.
    ev.Take();

    ds.Delete();
    EXPECT_EQ(ev.Take(), (V{"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_THROW(ds.Delete(), EDatabaseError);
    EXPECT_THROW(ds.Post(), EDatabaseError);  // not in edit or insert mode
    EXPECT_THROW(ds.FieldByName("ID")->SetAsInteger(2), EDatabaseError);

    // Edit on an empty dataset inserts
    ds.Edit();
    EXPECT_EQ(ds.State(), dsInsert);
    // Ending the insert and emptying the log first leaves only the close pair for the check after
    // Close.
    ds.Cancel();
    ev.Take();
    ds.Close();
    EXPECT_EQ(ev.Take(), (V{"BeforeClose", "AfterClose"}));
    EXPECT_EQ(ds.State(), dsInactive);
    // Fields that the dataset built from its definitions are gone once it closes. Fields created
    // by hand stay, as the wide dataset test shows.
    EXPECT_TRUE(ds.FindField("ID") == nullptr);
}

TEST(DataSet, BeforePostThatAbortsLeavesTheRecordUnposted) {
    People p;
    TClientDataSet& ds = *p.ds;
    p.Add(1, "ANA", 10);
    int refusals = 0;
    // Abort raises EAbort, which passes out of Post to the caller. The handler runs before the
    // record is stored, so the count stays at 1 and the insert stays open for correction.
    ds.BeforePost = [&](TDataSet* d) {
        if (d->FieldByName("VALOR")->AsFloat() < 0) {
            ++refusals;
            Abort();
        }
    };
    ds.Append();
    ds.FieldByName("ID")->SetAsInteger(2);
    ds.FieldByName("VALOR")->SetAsFloat(-1);
    EXPECT_THROW(ds.Post(), EAbort);
    EXPECT_EQ(ds.State(), dsInsert);
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 2);  // what was typed stays

    // The same handler now lets the record through: 5 is not negative, so the open insert can be
    // posted without typing the ID again.
    ds.FieldByName("VALOR")->SetAsFloat(5);
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 2);

    ds.First();
    ds.Edit();
    ds.FieldByName("VALOR")->SetAsFloat(-3);
    // Replaces the counting handler, which is why refusals is still 1 at the end. An ordinary
    // exception leaves the edit open just as EAbort left the insert open.
    ds.BeforePost = [&](TDataSet*) { throw Exception("refused"); };
    EXPECT_THROW(ds.Post(), Exception);
    EXPECT_EQ(ds.State(), dsEdit);
    ds.Cancel();
    EXPECT_DOUBLE_EQ(ds.FieldByName("VALOR")->AsFloat(), 10);
    EXPECT_EQ(refusals, 1);
}

TEST(DataSet, Navigation) {
    People p;
    TClientDataSet& ds = *p.ds;
    // An empty dataset is at its beginning and its end at once, so a loop on Eof does not run at
    // all.
    EXPECT_TRUE(ds.Eof() && ds.Bof());
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    for (int i = 1; i <= 3; ++i) p.Add(i, "N", i);

    ds.First();
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    std::vector<int> seen;
    while (!ds.Eof()) {
        seen.push_back(ds.FieldByName("ID")->AsInteger());
        ds.Next();
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    // Eof turned true when Next found no row after the third; the cursor itself still stands on
    // record 3, which is why Prior then goes to 2.
    EXPECT_EQ(ds.RecNo(), 3);
    ds.Prior();
    EXPECT_EQ(ds.RecNo(), 2);
    // MoveBy returns the steps really made, with their sign. From record 2 of 3, asking for 5
    // gives 1 and sets Eof; from record 3, asking for -5 gives -2 and sets Bof.
    EXPECT_EQ(ds.MoveBy(5), 1);
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.MoveBy(-5), -2);
    EXPECT_TRUE(ds.Bof());
    ds.Last();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 3);
    ds.SetRecNo(2);
    EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 2);

    // delete in a loop
    ds.First();
    // A delete brings the following row under the cursor, so Next is called only for a row that is
    // kept. Calling it after a delete as well would skip a row: with 1 deleted, the cursor is
    // already on 2.
    while (!ds.Eof()) {
        if (ds.FieldByName("ID")->AsInteger() != 2)
            ds.Delete();
        else
            ds.Next();
    }
    EXPECT_EQ(ds.RecordCount(), 1);
}

TEST(DataSet, TypedFieldValuesAndText) {
    People p;
    TClientDataSet& ds = *p.ds;
    ds.Append();
    TField* id = ds.FieldByName("id");
    TField* nome = ds.FieldByName("NOME");
    TField* valor = ds.FieldByName("VALOR");
    TField* data = ds.FieldByName("DATA");
    EXPECT_TRUE(id->InheritsFrom("TNumericField"));
    EXPECT_TRUE(valor->ClassNameIs("TFloatField"));
    EXPECT_EQ(data->ClassName(), "TDateTimeField");
    EXPECT_EQ(valor->Alignment(), taRightJustify);

    // null reads as empty / zero; Value is Null
    EXPECT_EQ(valor->AsString(), "");
    EXPECT_EQ(valor->AsFloat(), 0.0);
    EXPECT_TRUE(VarIsNull(valor->Value()));

    // Text is read with the comma as decimal mark, and without a display format it is written back
    // the same way, with no grouping.
    valor->SetAsString("1234,5");
    EXPECT_DOUBLE_EQ(valor->AsFloat(), 1234.5);
    EXPECT_EQ(valor->AsString(), "1234,5");
    // In the format itself the comma stands for grouping and the dot for the decimals, whatever
    // marks the output uses: 1234.5 becomes "1.234,50". Until an edit format is set, Text uses
    // this one too; with "0.00" the grouping goes and it gives "1234,50".
    valor->SetDisplayFormat("###,##0.00");
    EXPECT_EQ(valor->DisplayText(), "1.234,50");
    EXPECT_EQ(valor->Text(), "1.234,50");
    valor->SetEditFormat("0.00");
    EXPECT_EQ(valor->Text(), "1234,50");
    EXPECT_THROW(valor->SetAsString("abc"), EDatabaseError);
    EXPECT_THROW(id->SetAsString("1,5"), EDatabaseError);
    id->SetAsString("42");
    EXPECT_EQ(id->AsInteger(), 42);
    // The field converts what it is given to its own type, so a floating 7.0 is read back as an
    // integer variant.
    id->SetValue(Variant(7.0));
    EXPECT_EQ(id->Value().VarType(), varInteger);

    // A text longer than the field's size is refused with the sizes, never cut; the field keeps
    // its value; one of the size in characters (accents are two bytes) fits.
    nome->SetAsString("ABCDEFGHIJ");
    try {
        nome->SetAsString("ABCDEFGHIJKLMNO");
        ADD_FAILURE() << "a text of 15 characters went into a field of 10";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message,
                  "O campo NOME aceita no máximo 10 caracteres e o texto informado tem 15. Encurte o "
                  "texto e grave novamente.");
    }
    // SetValue keeps to the same limit as SetAsString: 11 characters are refused and the earlier
    // 10 stay.
    EXPECT_THROW(nome->SetValue(Variant(String("ABCDEFGHIJK"))), EDatabaseError);
    EXPECT_EQ(nome->AsString(), "ABCDEFGHIJ");
    nome->SetAsString("ÁÉÍÓÚÇÃÕÂÊ");
    EXPECT_EQ(nome->AsString(), "ÁÉÍÓÚÇÃÕÂÊ");
    // A string field does not tell an empty text from no value: storing "" makes it null.
    nome->SetAsString("");
    EXPECT_TRUE(nome->IsNull());

    data->SetAsString("15/03/2024 10:30:00");
    EXPECT_EQ(data->AsString(), "15/03/2024 10:30:00");
    data->SetDisplayFormat("dd/mm/yy");
    EXPECT_EQ(data->DisplayText(), "15/03/24");
    // A date that does not exist raises the conversion error, not the database error that the
    // number fields raise for bad text.
    EXPECT_THROW(data->SetAsString("31/02/2024"), EConvertError);

    // AsString gives the stored value without going through this handler, so calling it here does
    // not recurse. The display flag separates the text shown from the text offered for editing,
    // hence "<oi!>" and "e".
    nome->OnGetText = [](TField* f, String& text, bool display) {
        text = display ? "<" + f->AsString() + ">" : "e";
    };
    // SetText hands the typed text to this handler, which must store it itself; it does so through
    // SetAsString, so "oi" ends up as "oi!".
    nome->OnSetText = [](TField* f, const String& text) { f->SetAsString(text + "!"); };
    nome->SetText("oi");
    EXPECT_EQ(nome->AsString(), "oi!");
    EXPECT_EQ(nome->DisplayText(), "<oi!>");
    EXPECT_EQ(nome->Text(), "e");

    auto* obs = static_cast<TMemoField*>(ds.FieldByName("OBS"));
    EXPECT_FALSE(obs->Modified());
    // The letter case carries the meaning: "(Memo)" while the field is null, "(MEMO)" once it
    // holds text. The contents are reached through AsString only.
    EXPECT_EQ(obs->DisplayText(), "(Memo)");
    obs->SetAsString("linha 1\r\nlinha 2");
    EXPECT_TRUE(obs->Modified());
    EXPECT_EQ(obs->AsString(), "linha 1\r\nlinha 2");
    EXPECT_EQ(obs->DisplayText(), "(MEMO)");

    nome->SetReadOnly(true);
    EXPECT_THROW(nome->SetAsString("x"), EDatabaseError);
    nome->SetReadOnly(false);
    nome->SetRequired(true);
    nome->Clear();
    // The required check fails before anything is stored, so the insert stays open and the user
    // can still fill the field in.
    EXPECT_THROW(ds.Post(), EDatabaseError);  // Field 'NOME' must have a value
    EXPECT_EQ(ds.State(), dsInsert);
}

TEST(DataSet, CalculatedFieldsAndFieldEvents) {
    TScopedFormatSettings settings;
    TOwned<TClientDataSet> ds = NewOwned<TClientDataSet>();
    // Only the two stored columns get a definition. TOTAL exists as a field object alone, marked
    // calculated before it joins the dataset, and still counts as the third field with index 2.
    ds->FieldDefs().Add("QTD", ftInteger);
    ds->FieldDefs().Add("PRECO", ftFloat);
    auto* qtd = New<TIntegerField>(ds.get());
    qtd->SetFieldName("QTD");
    qtd->SetDataSet(ds.get());
    auto* preco = New<TFloatField>(ds.get());
    preco->SetFieldName("PRECO");
    preco->SetDataSet(ds.get());
    auto* total = New<TFloatField>(ds.get());
    total->SetFieldName("TOTAL");
    total->SetFieldKind(fkCalculated);
    total->SetDataSet(ds.get());
    int calcs = 0;
    ds->OnCalcFields = [&](TDataSet* d) {
        ++calcs;
        // The dataset is in this state only while the handler runs, and that is what allows the
        // write to TOTAL; the same write from browse state is refused further down.
        EXPECT_EQ(d->State(), dsCalcFields);
        d->FieldByName("TOTAL")->SetAsFloat(d->FieldByName("QTD")->AsFloat() *
                                            d->FieldByName("PRECO")->AsFloat());
    };
    std::vector<int> changes;
    qtd->OnChange = [&](TField* f) { changes.push_back(f->AsInteger()); };
    // Runs with the new value already readable but not yet kept. When it throws for -1, the field
    // goes back to 3 and OnChange is not called, so changes holds just the 3.
    qtd->OnValidate = [](TField* f) {
        if (f->AsInteger() < 0) throw Exception("negative");  // sees the new value
    };
    ds->CreateDataSet();
    EXPECT_EQ(ds->FieldCount(), 3);
    EXPECT_EQ(total->Index(), 2);

    ds->Append();
    qtd->SetAsInteger(3);
    preco->SetAsFloat(2.5);
    EXPECT_DOUBLE_EQ(total->AsFloat(), 7.5);  // recalculated as fields change
    EXPECT_THROW(qtd->SetAsInteger(-1), Exception);
    EXPECT_EQ(qtd->AsInteger(), 3);
    EXPECT_EQ(changes, (std::vector<int>{3}));
    ds->Post();
    ds->Append();
    qtd->SetAsInteger(2);
    preco->SetAsFloat(1);
    ds->Post();
    ds->First();
    EXPECT_DOUBLE_EQ(total->AsFloat(), 7.5);
    // ValueAt counts rows from 0, so row 1 is the second record, 2 * 1 = 2, while the cursor stays
    // on the first.
    EXPECT_DOUBLE_EQ(ds->ValueAt(1, total).AsFloat(), 2.0);
    EXPECT_THROW(total->SetAsFloat(1), EDatabaseError);  // only in OnCalcFields

    // With automatic calculation off, setting QTD leaves the handler uncalled and TOTAL behind.
    // The post brings it up to date: 10 * 2.5 = 25.
    ds->SetAutoCalcFields(false);
    ds->Edit();
    int before = calcs;
    qtd->SetAsInteger(10);
    EXPECT_EQ(calcs, before);
    ds->Post();
    EXPECT_DOUBLE_EQ(total->AsFloat(), 25.0);  // posting recalculates
    EXPECT_TRUE(ds->Locate("TOTAL", 2.0));     // calculated fields can be searched
    EXPECT_EQ(ds->RecNo(), 2);
}

// Reading another row's values or text leaves the cursor where it is and fires no scroll event.
// A wide dataset finds its fields by name as a narrow one does: whatever the letters' case, the
// name outside ASCII as SameText compares it, a name given again by a field renamed while closed.
TEST(DataSet, FieldsOfAWideDatasetAreFoundByNameAsInANarrowOne) {
    TOwned<TClientDataSet> ds = NewOwned<TClientDataSet>();
    std::vector<TIntegerField*> fields;
    // Twenty fields, CAMPO_0 to CAMPO_19, except that number 7 has the one name with a letter
    // outside ASCII. The fields are created by hand, so they outlive Close and can be renamed
    // after it.
    for (int i = 0; i < 20; ++i) {
        auto* f = New<TIntegerField>(ds.get());
        f->SetFieldName(i == 7 ? "PREÇO" : "CAMPO_" + std::to_string(i));
        f->SetDataSet(ds.get());
        fields.push_back(f);
        ds->FieldDefs().Add(f->FieldName(), ftInteger);
    }
    // each field by its name in small letters, as often as a caller reading rows looks them up
    auto cadaUm = [&] {
        // Compares pointers, so finding some other field under the name counts as a failure too.
        // PREÇO is left out and looked up on its own below.
        for (int vez = 0; vez < 3; ++vez)
            for (TIntegerField* f : fields)
                if (f->FieldName() != "PREÇO" && ds->FindField(LowerCase(f->FieldName())) != f) return false;
        return true;
    };
    ds->CreateDataSet();
    EXPECT_TRUE(cadaUm());
    EXPECT_EQ(ds->FieldByName("preço"), fields[7]);
    // Every name but one starts with CAMPO_, yet a mere beginning finds nothing: the whole name
    // has to match.
    EXPECT_EQ(ds->FindField("CAMPO_"), nullptr);
    EXPECT_THROW(ds->FieldByName("CAMPO_20"), EDatabaseError);

    ds->Close();
    fields[7]->SetFieldName("PRECO");  // every name ASCII now
    EXPECT_TRUE(cadaUm());             // a closed dataset's fields are its own
    // A rename has to retire the old name as well as bring in the new one: campo_3 must stop being
    // found and Codigo must lead to the same field object.
    fields[3]->SetFieldName("CODIGO");
    EXPECT_TRUE(cadaUm());
    EXPECT_EQ(ds->FindField("campo_3"), nullptr);
    EXPECT_EQ(ds->FindField("Codigo"), fields[3]);
    EXPECT_EQ(ds->FindField("preço"), nullptr);
    EXPECT_EQ(ds->FindField("preco"), fields[7]);
    // From here cadaUm would return false, since the name of fields[4] now leads to fields[3],
    // which joined the dataset earlier.
    fields[3]->SetFieldName("CAMPO_4");  // two fields of one name: the first is found
    EXPECT_EQ(ds->FindField("CAMPO_4"), fields[3]);
}

TEST(DataSet, ValueAtAndAsStringAtReadRowsWithoutMoving) {
    People p;
    p.Add(1, "João", 10.25);
    p.Add(2, "MARIA", 20);
    // This row is added by hand because People::Add would set a name and an amount; here NOME,
    // VALOR and DATA must all be null.
    p.ds->Append();
    p.ds->FieldByName("ID")->SetAsInteger(3);
    p.ds->Post();
    p.ds->First();
    EventLog events;
    events.Attach(p.ds.get());
    const std::vector<TField*> fields{p.ds->FieldByName("ID"), p.ds->FieldByName("NOME"),
                                      p.ds->FieldByName("VALOR"), p.ds->FieldByName("DATA")};
    for (int r = 0; r < p.ds->RecordCount(); ++r) {
        // Record numbers count from 1, while ValueAt and AsStringAt count from 0. The row is first
        // read through the cursor to get the values that the direct reads must equal.
        p.ds->SetRecNo(r + 1);
        std::vector<Variant> values;
        V texts;
        for (TField* f : fields) {
            values.push_back(f->Value());
            texts.push_back(f->AsString());
        }
        // Puts the cursor back on the first row, so that rows 1 and 2 are read from elsewhere, and
        // drops the scroll events that this preparation caused.
        p.ds->First();
        events.Take();
        for (size_t i = 0; i < fields.size(); ++i) {
            const Variant v = p.ds->ValueAt(r, fields[i]);
            EXPECT_EQ(v.VarType(), values[i].VarType()) << "row " << r << ", " << fields[i]->FieldName();
            EXPECT_TRUE(v == values[i]) << "row " << r << ", " << fields[i]->FieldName();
            EXPECT_EQ(p.ds->AsStringAt(r, fields[i]), texts[i])
                << "row " << r << ", " << fields[i]->FieldName();
        }
        EXPECT_EQ(p.ds->RecNo(), 1);
        EXPECT_TRUE(events.Take().empty());
    }
    EXPECT_TRUE(p.ds->ValueAt(2, fields[2]).IsNull());
    EXPECT_EQ(p.ds->AsStringAt(2, fields[2]), "");
    EXPECT_EQ(p.ds->AsStringAt(0, fields[2]), "10,25");
}

TEST(DataSet, LocateLookupAndBookmarks) {
    People p;
    TClientDataSet& ds = *p.ds;
    p.Add(1, "João", 10);
    p.Add(2, "MARIA", 20);
    p.Add(3, "Mariana", 30);

    int scrolls = 0;
    ds.AfterScroll = [&](TDataSet*) { ++scrolls; };
    EXPECT_TRUE(ds.Locate("NOME", "maria", loCaseInsensitive));
    EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 2);
    // A successful search counts as one scroll, not one for each row looked at on the way.
    EXPECT_EQ(scrolls, 1);
    EXPECT_FALSE(ds.Locate("NOME", "maria"));
    EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 2);  // a failed search does not move
    // Case still counts with a partial key, so "Mari" passes over MARIA and stops at Mariana.
    EXPECT_TRUE(ds.Locate("NOME", "Mari", loPartialKey));
    EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 3);
    EXPECT_TRUE(ds.Locate("NOME", "JOÃO", loCaseInsensitive));
    // Several field names take a list of values in the same order, and a record must match them
    // all. The text "20" is compared as a number with VALOR.
    EXPECT_TRUE(ds.Locate("ID;VALOR", std::vector<Variant>{Variant(2), Variant("20")}));
    EXPECT_TRUE(ds.Locate("ID", "3"));  // text key against a number field
    // A text that is no number matches nothing and gives false, whereas a field name that does not
    // exist is an error.
    EXPECT_FALSE(ds.Locate("ID", "x"));
    EXPECT_THROW(ds.Locate("NADA", 1), EDatabaseError);

    ds.First();
    EXPECT_EQ(ds.Lookup("ID", 3, "NOME").AsString(), "Mariana");
    // Lookup answers with null when no record matches, and hit or miss it leaves the cursor on the
    // first record.
    EXPECT_TRUE(VarIsNull(ds.Lookup("ID", 9, "NOME")));
    EXPECT_EQ(ds.RecNo(), 1);

    ds.Last();
    // A bookmark follows its record, not a position. Deleting the first row moves record 3 from
    // place 3 to place 2 and the bookmark still finds it; it loses its validity only when that
    // record is deleted.
    TBookmark b = ds.GetBookmark();
    ds.First();
    ds.Delete();
    EXPECT_TRUE(ds.BookmarkValid(b));
    ds.GotoBookmark(b);
    EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 3);
    ds.Delete();
    EXPECT_FALSE(ds.BookmarkValid(b));
    EXPECT_THROW(ds.GotoBookmark(b), EDatabaseError);
}

TEST(DataSet, IndexKeepsOrder) {
    People p;
    TClientDataSet& ds = *p.ds;
    ds.SetIndexFieldNames("NOME");
    p.Add(1, "C", 0);
    p.Add(2, "A", 0);
    // "A" sorts before "C", so the new row goes to place 1 and the cursor goes with it.
    EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 2);  // the posted row, now at its place
    EXPECT_EQ(ds.RecNo(), 1);
    p.Add(3, "B", 0);
    std::string order;
    for (ds.First(); !ds.Eof(); ds.Next()) order += ds.FieldByName("NOME")->AsString();
    EXPECT_EQ(order, "ABC");
    ds.EmptyDataSet();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(ds.State(), dsBrowse);

    TOwned<TClientDataSet> closed = NewOwned<TClientDataSet>();
    closed->FieldDefs().Add("X", ftString, 5);
    EXPECT_THROW(closed->Open(), EDatabaseError);  // no data packet without CreateDataSet
}

TEST(DataSet, DataSourceLinksAndDisableControls) {
    People p;
    TClientDataSet& ds = *p.ds;
    TOwned<TDataSource> src = NewOwned<TDataSource>();
    std::vector<std::string> log;
    src->OnStateChange = [&](TObject*) { log.push_back("state"); };
    src->OnDataChange = [&](TObject*, TField* f) { log.push_back(f ? "field " + f->FieldName() : "data"); };
    // Attaching a dataset reports at once, state first and data second, so whatever listens can
    // show the current record without waiting for a move.
    src->SetDataSet(&ds);
    EXPECT_EQ(src->State(), dsBrowse);
    EXPECT_EQ(log, (V{"state", "data"}));
    log.clear();

    // a field link: the control writes its text when the dataset posts
    TFieldDataLink link;
    String shown, typed;
    // Field is null while the link has no active dataset behind it, so it is tested before use.
    link.OnDataChange = [&](TObject*) { shown = link.Field() ? link.Field()->AsString() : "-"; };
    link.OnUpdateData = [&](TObject*) { link.Field()->SetAsString(typed); };
    link.SetDataSource(src.get());
    link.SetFieldName("NOME");
    ASSERT_NE(link.Field(), nullptr);
    EXPECT_TRUE(link.Edit());  // AutoEdit: the dataset goes to insert (empty)
    EXPECT_EQ(ds.State(), dsInsert);
    typed = "TYPED";
    // Tells the link that the control holds text not yet written. The post then calls
    // OnUpdateData, which copies "TYPED" into the field before the record is stored.
    link.Modified();
    ds.FieldByName("ID")->SetAsInteger(1);
    ds.Post();
    EXPECT_EQ(ds.FieldByName("NOME")->AsString(), "TYPED");
    EXPECT_EQ(shown, "TYPED");

    // Posts through the same link, but nothing has marked it modified since, so "TYPED" is not
    // written again; the "B" shown later depends on that.
    p.Add(2, "B", 0);
    log.clear();
    ds.DisableControls();
    EXPECT_TRUE(ds.ControlsDisabled());
    ds.First();
    ds.Next();
    ds.Edit();
    ds.Cancel();
    EXPECT_TRUE(log.empty());
    // The moves and the edit made meanwhile come down to a single data event. First and then Next
    // end on the second record, hence "B".
    ds.EnableControls();
    EXPECT_EQ(log, (V{"data"}));
    EXPECT_EQ(shown, "B");  // the link caught up with the current record

    // A disabled source looks inactive to those attached to it though the dataset stays open. The
    // link gives up its field, and finds it again by the name it keeps.
    src->SetEnabled(false);
    EXPECT_EQ(src->State(), dsInactive);
    EXPECT_EQ(link.Field(), nullptr);
    src->SetEnabled(true);
    EXPECT_NE(link.Field(), nullptr);

    // freeing the dataset leaves the source and the link without it
    p.ds.reset();
    EXPECT_EQ(src->DataSet(), nullptr);
    EXPECT_FALSE(link.Active());
}

TEST(DataSet, Filter) {
    People p;
    TClientDataSet& ds = *p.ds;
    p.Add(1, "ANA", 0);
    p.Add(2, "BIA", 1);
    p.Add(3, "ANTONIO", 0);
    // The ids are those of the accepted records, joined in order. With VALOR 0, 1, 0 the first
    // filter keeps 1 and 3; 'AN*' matches ANA and ANTONIO by their beginning; and as every DATA is
    // null, NOT (ID = 1) alone decides, giving "23". An empty filter accepts all.
    struct Case {
        const char* filter;
        const char* ids;
    } cases[] = {
        {" VALOR = 0 ", "13"},           {"VALOR = 0 AND NOME = 'AN*'", "13"},
        {"VALOR <> 0 OR ID >= 3", "23"}, {"NOT (ID = 1) AND DATA IS NULL", "23"},
        {"NOME = 'ANA'", "1"},           {"", "123"},
    };
    // Filtering is on before the loop, so each SetFilter takes effect at once.
    ds.SetFiltered(true);
    for (const auto& c : cases) {
        ds.SetFilter(c.filter);
        std::string ids;
        for (ds.First(); !ds.Eof(); ds.Next()) ids += ds.FieldByName("ID")->AsString();
        EXPECT_EQ(ids, c.ids) << c.filter;
    }
    ds.SetFilter("VALOR = 0");
    // A record must pass both the filter text and this handler: VALOR = 0 leaves 1 and 3, and ID >
    // 1 then leaves only 3. Switching Filtered off and on makes the dataset choose its rows anew
    // with the handler in place.
    ds.OnFilterRecord = [](TDataSet* d, bool& accept) { accept = d->FieldByName("ID")->AsInteger() > 1; };
    ds.SetFiltered(false);
    ds.SetFiltered(true);
    EXPECT_EQ(ds.RecordCount(), 1);
    ds.SetFiltered(false);
    EXPECT_EQ(ds.RecordCount(), 3);
    // A faulty expression is refused as soon as it is set, even though filtering is off here.
    EXPECT_THROW(ds.SetFilter("ID = "), EDatabaseError);
}

// The packed rows give back every value as it was put in: its type and its value, the extremes of
// each integer width, a text holding a NUL and a text longer than any length byte, empty and null.
TEST(PackedRows, GiveBackEveryValueAsItWasPutIn) {
    const std::string longText(100000, 'x');
    // The smallest 32-bit integer is written as a subtraction because 2147483648 does not fit in
    // an int. The text with a NUL is given its length of 3, without which it would end after "a".
    const TPackedRows::Row row = {
        Variant(),
        Null,
        true,
        false,
        std::int16_t{-32768},
        std::int16_t{32767},
        -2147483647 - 1,
        2147483647,
        static_cast<long long>(INT64_MIN),
        static_cast<long long>(INT64_MAX),
        0LL,
        -1LL,
        1.5f,
        -0.1,
        1e308,
        Currency::FromRaw(-123456789),
        TDateTime(46000.75),
        String(),
        String("a\0b", 3),
        String("Açougue São João"),
        String(longText),
    };
    TPackedRows rows;
    rows.push_back(row);
    rows.push_back(TPackedRows::Row{});
    // Inserting in front shifts the others: the big row is now at 1 and the empty one at 2.
    rows.insert(0, TPackedRows::Row{1LL, String("first")});
    ASSERT_EQ(rows.size(), 3u);
    const auto same = [](const Variant& a, const Variant& b) {
        // The types are compared first, so a value that comes back under another type fails even
        // if it would compare equal, such as a 16-bit 32767 returned as a wider integer. Empty and
        // null have no content, so for them the type is enough.
        if (a.VarType() != b.VarType()) return false;
        if (a.IsEmpty() || a.IsNull()) return true;
        if (a.IsString()) return a.AsString() == b.AsString();
        return a == b;
    };
    const TPackedRows::Row back = rows.get(1);
    ASSERT_EQ(back.size(), row.size());
    for (size_t c = 0; c < row.size(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(same(back[c], row[c]));
        // Reads a single cell, where get above unpacked the whole row; both ways must agree.
        EXPECT_TRUE(same(rows.value(1, c), row[c]));
    }
    EXPECT_TRUE(rows.value(1, row.size()).IsNull());  // past the row's end
    EXPECT_TRUE(rows.get(2).empty());

    // changes, and a new order, keep each row whole
    const std::uint64_t before = rows.Generation();
    // Traced from first, big, empty: the set gives first, big, third; the reorder turns them round
    // to third, big, first; the erase takes out the middle one and leaves third, first.
    rows.set(2, TPackedRows::Row{String("third")});
    rows.reorder({2, 1, 0});
    rows.erase(1);
    EXPECT_GT(rows.Generation(), before);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.value(0, 0).AsString(), "third");
    EXPECT_EQ(rows.value(1, 1).AsString(), "first");
}

// A dataset of many columns keeps its rows packed: sorting, editing, cancelling, deleting, filtering,
// finding and the cached changes behave as with a dataset of few columns, whose rows are kept as
// they are. The same steps on both give the same trace.
TEST(DataSet, WideRowsBehaveAsNarrowOnes) {
    // Runs the steps and returns what was seen as one string. The extra columns are never filled
    // or printed; they only make the rows wider, so the trace must not depend on their number.
    const auto trace = [](int extra) {
        TOwned<TClientDataSet> ds = NewOwned<TClientDataSet>();
        ds->FieldDefs().Add("ID", ftInteger);
        ds->FieldDefs().Add("NOME", ftString, 10);
        ds->FieldDefs().Add("VALOR", ftFloat);
        for (int i = 0; i < extra; ++i) ds->FieldDefs().Add("X" + std::to_string(i), ftInteger);
        ds->CreateDataSet();
        ds->SetIndexFieldNames("NOME");
        // Sorted by name, these give the ids 2, 4, 1, 3. Only even ids get an amount, 3 and 6, so
        // the first listing is "2A3,4B6,1C,3D,".
        const char* nomes[] = {"C", "A", "D", "B"};
        for (int id = 1; id <= 4; ++id) {
            ds->Append();
            ds->FieldByName("ID")->SetAsInteger(id);
            ds->FieldByName("NOME")->SetAsString(nomes[id - 1]);
            if (id % 2 == 0) ds->FieldByName("VALOR")->SetAsFloat(id * 1.5);
            ds->Post();
        }
        std::string out;
        // Walks the whole dataset and so leaves the cursor at the end; steps that need a certain
        // record afterwards locate it first.
        const auto rows = [&] {
            for (ds->First(); !ds->Eof(); ds->Next())
                out += ds->FieldByName("ID")->AsString() + ds->FieldByName("NOME")->AsString() +
                       ds->FieldByName("VALOR")->AsString() + ",";
            out += "|";
        };
        rows();
        ds->Locate("ID", 3);
        ds->Edit();
        ds->FieldByName("NOME")->SetAsString("AA");  // moves to the front once posted
        ds->Post();
        // "AA" sorts after "A" and before "B", so record 3 is now number 2 and the trace gets
        // "32;".
        out += ds->FieldByName("ID")->AsString() + std::to_string(ds->RecNo()) + ";";
        ds->Edit();
        ds->FieldByName("VALOR")->SetAsFloat(9);
        ds->Cancel();
        rows();
        for (int r = 0; r < ds->RecordCount(); ++r)
            out += ds->AsStringAt(r, ds->FieldByName("NOME")) + ds->AsStringAt(r, ds->FieldByName("VALOR"));
        // The name D is gone since the edit, so the lookup gives null, which adds nothing between
        // the two bars.
        out += "|" + VarToStr(ds->Lookup("NOME", "D", "ID")) + "|";
        // A null VALOR counts as different from 0, so ids 3 and 1 pass along with 2 and 4 and the
        // listing shows all four.
        ds->SetFilter("VALOR <> 0");
        ds->SetFiltered(true);
        rows();
        ds->SetFiltered(false);
        ds->SetCachedUpdates(true);
        ds->Locate("ID", 1);
        ds->Delete();
        ds->Locate("ID", 2);
        ds->Edit();
        ds->FieldByName("VALOR")->SetAsFloat(7);
        ds->Post();
        // OldValue is the amount from before the cached edit, 3, although the record has been
        // posted with 7.
        out += ds->FieldByName("VALOR")->OldValue().AsString() + ";";
        rows();
        // Undoes both cached changes: id 1 comes back in its place and the amount of id 2 returns
        // from 7 to 3.
        ds->CancelUpdates();
        rows();
        return out;
    };
    const std::string narrow = trace(0);
    // With the three named columns added, the dataset has more than kPlainColumns in all. The
    // literal below is checked as well, so a mistake common to both layouts does not go unnoticed.
    EXPECT_EQ(narrow, trace(TPackedRows::kPlainColumns));
    EXPECT_EQ(narrow,
              "2A3,4B6,1C,3D,|32;2A3,3AA,4B6,1C,|A3AAB6C||2A3,3AA,4B6,1C,|3;2A7,3AA,4B6,|2A3,3AA,4B6,1C,|");
}

TEST(Params, ParsingSqlText) {
    // A null sent means the text goes out unchanged. A name repeated in other letters is listed
    // once, as first written, so :ID and :id give "ID". Colons inside quotes, comments and
    // q'[...]' literals start no parameter, and an unclosed quote hides the rest. Outside these a
    // doubled colon stands for a single one, so "::=" is sent as ":=".
    struct Case {
        const char* sql;
        std::vector<std::string> names;
        const char* sent;
    } cases[] = {
        {"SELECT * FROM T WHERE A = :A AND B = :b", {"A", "b"}, nullptr},
        {"WHERE A = :ID OR B = :id", {"ID"}, nullptr},
        {"VALUES (:1, :2, :1)", {"1", "2"}, nullptr},
        {"SELECT ':X', \":Y\" FROM T -- :Z\n/* :W */ WHERE C = :C", {"C"}, nullptr},
        {"BEGIN V ::= F(:P); END;", {"P"}, "BEGIN V := F(:P); END;"},
        {"SELECT TO_CHAR(D, 'HH24:MI') FROM T", {}, nullptr},
        {"UPDATE T SET A = :NOVO WHERE K = :OLD_K", {"NOVO", "OLD_K"}, nullptr},
        // read as the engine reads them: q'[...]' literals hold no parameter and keep their "::"
        {"SELECT q'[:X it's ::]', Q'{:Y}' FROM T WHERE C = :C", {"C"}, nullptr},
        {"BEGIN :R ::= q'<a::b>'; END; -- :Z", {"R"}, "BEGIN :R := q'<a::b>'; END; -- :Z"},
        {"SELECT `x` FROM T WHERE A = :A", {"A"}, nullptr},  // a stray character hides nothing after it
        {"SELECT 'open :X", {}, nullptr},
    };
    for (const auto& c : cases) {
        String sent;
        auto names = ParseSqlParams(c.sql, &sent);
        EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), c.names) << c.sql;
        EXPECT_EQ(sent, c.sent ? c.sent : c.sql);
    }
    EXPECT_TRUE(SqlIsOnlyComments("/* inserido para permitir alterar */"));
    EXPECT_TRUE(SqlIsOnlyComments("  -- x\n"));
    EXPECT_FALSE(SqlIsOnlyComments("/* x */ DELETE T"));
    EXPECT_FALSE(SqlIsOnlyComments("/* left open"));  // the engine reports it

    TParams params;
    params.ParseSQL("SELECT :A, :B FROM DUAL", true);
    params.ParamByName("a")->SetAsInteger(5);
    EXPECT_EQ(params.ParamByName("A")->DataType(), ftInteger);
    // Setting a value is what binds a parameter; B was only found in the text and stays unbound.
    EXPECT_TRUE(params.ParamByName("A")->Bound());
    EXPECT_FALSE(params.ParamByName("B")->Bound());
    EXPECT_THROW(params.ParamByName("C"), EDatabaseError);
    TParams other;
    other.ParseSQL("SELECT :B, :A, :C FROM DUAL", true);
    // Values are matched by name, not by position: A is first in params and second in other. The
    // receiving list keeps its own order, so B is still its first entry.
    other.AssignValues(params);
    EXPECT_EQ(other.ParamByName("A")->AsInteger(), 5);
    EXPECT_EQ(other[0]->Name(), "B");
    // Clearing sets the value to null but leaves the parameter bound, which keeps a deliberate
    // null apart from a value never given.
    params.ParamByName("A")->Clear();
    EXPECT_TRUE(params.ParamByName("A")->IsNull());
    EXPECT_TRUE(params.ParamByName("A")->Bound());
}
