// Queries, the database object and the cached-update protocol over the embedded engine.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>

#include "db/DBTables.h"
#include "oracle/Engine.h"

namespace {

String UniqueName(const char* prefix) {
    static std::atomic<int> n{0};
    return String(prefix) + std::to_string(++n);
}

class QueryTest : public ::testing::Test {
  protected:
    TScopedFormatSettings settings;
    std::shared_ptr<ora::Database> engine = ora::Database::OpenMemory(UniqueName("dbtest"));
    std::unique_ptr<ora::Session> host = engine->ConnectAs("TESTE", 7);
    TOwned<TComponent> form = NewOwned<TComponent>();
    TDatabase* db = nullptr;

    QueryTest() {
        host->SetClock([] { return TDateTime(45366.4375); });  // 15/03/2024 10:30
        host->Execute(
            "CREATE TABLE TORVA.ITEM (ID NUMBER(9) PRIMARY KEY, NOME VARCHAR2(30) NOT NULL, VALOR "
            "NUMBER(12,2), "
            "QTD NUMBER(4), DATA DATE, PESO NUMBER)");
        host->Execute(
            "INSERT INTO TORVA.ITEM VALUES (1, 'ARROZ', 10.5, 3, TO_DATE('01/02/2024', 'DD/MM/YYYY'), 1.5)");
        host->Execute("INSERT INTO TORVA.ITEM VALUES (2, 'FEIJAO', 7.25, 1, NULL, 2)");
        host->Execute("INSERT INTO TORVA.ITEM VALUES (3, 'CAFE', 20, 2, NULL, NULL)");
        db = New<TDatabase>(form.get());
        db->SetDatabaseName("Data_Base");
        db->SetHandle(host.get());
    }

    TQuery* NewQuery(const String& sql) {
        auto* q = New<TQuery>(form.get());
        q->SetDatabaseName("data_base");
        q->SQL().SetText(sql);
        return q;
    }

    Variant Value(const char* sql) {
        ora::Result r = host->Execute(sql);
        return r.Rows.empty() ? Null : r.Rows[0][0];
    }

    // The item query with cached updates and its update object.
    TQuery* ItemQuery(TUpdateSQL** updOut = nullptr) {
        TQuery* q = NewQuery("SELECT ID, NOME, VALOR FROM TORVA.ITEM ORDER BY ID");
        auto* upd = New<TUpdateSQL>(form.get());
        upd->InsertSQL().SetText("INSERT INTO TORVA.ITEM (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)");
        upd->ModifySQL().SetText(
            "UPDATE TORVA.ITEM SET ID = :ID, NOME = :NOME, VALOR = :VALOR WHERE ID = :OLD_ID");
        upd->DeleteSQL().SetText("DELETE FROM TORVA.ITEM WHERE ID = :OLD_ID AND NOME = :OLD_NOME");
        q->SetCachedUpdates(true);
        q->SetUpdateObject(upd);
        if (updOut) *updOut = upd;
        return q;
    }
};

}  // namespace

TEST_F(QueryTest, TypedFieldsFromTheResultDescription) {
    TQuery* q = NewQuery(
        "SELECT ID, NOME, VALOR, QTD, DATA, PESO, SYSDATE AGORA, COUNT(*) OVER () N FROM TORVA.ITEM");
    q->Open();
    struct Case {
        const char* field;
        const char* cls;
        TFieldType type;
    } cases[] = {
        {"ID", "TIntegerField", ftInteger},      {"NOME", "TStringField", ftString},
        {"VALOR", "TFloatField", ftFloat},       {"QTD", "TSmallintField", ftSmallint},
        {"DATA", "TDateTimeField", ftDateTime},  {"PESO", "TFloatField", ftFloat},
        {"AGORA", "TDateTimeField", ftDateTime}, {"N", "TFloatField", ftFloat},
    };
    for (const auto& c : cases) {
        TField* f = q->FieldByName(c.field);
        EXPECT_EQ(f->ClassName(), c.cls) << c.field;
        EXPECT_EQ(f->DataType(), c.type) << c.field;
    }
    EXPECT_EQ(q->FieldByName("NOME")->Size(), 30);
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_EQ(q->FieldByName("AGORA")->AsString(), "15/03/2024 10:30:00");
    EXPECT_EQ(q->FieldByName("DATA")->AsString(), "01/02/2024");
    EXPECT_EQ(q->FieldByName("VALOR")->AsString(), "10,5");
    EXPECT_EQ(q->FieldByName("id")->Value().VarType(), varInteger);
    EXPECT_THROW(q->FieldByName("NADA"), EDatabaseError);

    // changing the text closes the query
    q->SQL().SetText("SELECT 1 X FROM DUAL");
    EXPECT_FALSE(q->Active());
    q->Open();
    EXPECT_EQ(q->FieldCount(), 1);

    TQuery* bad = NewQuery("SELECT * FROM TORVA.NAO_EXISTE");
    try {
        bad->Open();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode, 942);
    }
    EXPECT_FALSE(bad->Active());
    TQuery* notSelect = NewQuery("UPDATE TORVA.ITEM SET QTD = QTD WHERE ID = 0");
    EXPECT_THROW(notSelect->Open(), EDatabaseError);  // no result set
}

// Columns of one name (case and accents apart, as SameText compares) get fields of their own; a
// query opened again on other columns, or on the same names with other types, gets each column's
// field of the column's own class, and back again.
TEST_F(QueryTest, ColumnsOfOneNameAndReopenedColumnsGetFieldsOfTheirOwn) {
    TQuery* q =
        NewQuery("SELECT ID, NOME, ID, NOME \"Nome\", 'x' \"AÇÃO\", 1 \"ação\" FROM TORVA.ITEM WHERE ID = 1");
    const auto fields = [&] {
        String out;
        for (TField* f : q->Fields())
            out += f->FieldName() + ":" + f->ClassName() + "=" + f->AsString() + " ";
        return out;
    };
    q->Open();
    const String first = fields();
    EXPECT_EQ(first,
              "ID:TIntegerField=1 NOME:TStringField=ARROZ ID_1:TIntegerField=1 Nome_1:TStringField=ARROZ "
              "AÇÃO:TStringField=x ação_1:TFloatField=1 ");
    q->SQL().SetText("SELECT NOME ID, ID NOME, VALOR FROM TORVA.ITEM WHERE ID = 2");
    q->Open();
    EXPECT_EQ(fields(), "ID:TStringField=FEIJAO NOME:TIntegerField=2 VALOR:TFloatField=7,25 ");
    q->SQL().SetText(
        "SELECT ID, NOME, ID, NOME \"Nome\", 'x' \"AÇÃO\", 1 \"ação\" FROM TORVA.ITEM WHERE ID = 1");
    q->Open();
    EXPECT_EQ(fields(), first);
}

// The engine's cells are not always of the field's type (64-bit integers, text dates, fractions
// under a field made in code): every reader gives what the converted Value gives, or raises as it does.
TEST_F(QueryTest, FieldReadersConvertTheCellsAsValueDoes) {
    TQuery* q = NewQuery(
        "SELECT ID, VALOR AS FRACAO, QTD, NOME, TO_CHAR(DATA, 'DD/MM/YYYY') DATA_TEXTO, PESO * 20000 GRANDE "
        "FROM TORVA.ITEM ORDER BY ID");
    auto* fracao = New<TIntegerField>(q);  // 10.5 and 7.25 under an integer field
    fracao->SetFieldName("FRACAO");
    fracao->SetDataSet(q);
    auto* texto = New<TDateField>(q);
    texto->SetFieldName("DATA_TEXTO");
    texto->SetDataSet(q);
    auto* grande = New<TSmallintField>(q);  // 30000, 40000, null: the second is out of range
    grande->SetFieldName("GRANDE");
    grande->SetDataSet(q);
    int scrolls = 0;
    q->AfterScroll = [&](TDataSet*) { ++scrolls; };
    q->Open();
    int rows = 0;
    for (; !q->Eof(); q->Next(), ++rows) {
        for (TField* f : q->Fields()) {
            SCOPED_TRACE(f->FieldName() + " row " + std::to_string(rows + 1));
            Variant v;
            try {
                v = f->Value();
            } catch (const Exception&) {
                EXPECT_THROW(f->AsInteger(), Exception);
                EXPECT_THROW(f->AsFloat(), Exception);
                continue;
            }
            EXPECT_EQ(f->IsNull(), VarIsNull(v));
            if (VarIsNull(v)) {
                EXPECT_EQ(f->AsString(), "");
                EXPECT_EQ(f->AsInteger(), 0);
                continue;
            }
            if (f->DataType() == ftString) {
                EXPECT_EQ(f->AsString(), v.AsString());
                continue;
            }
            EXPECT_EQ(f->AsFloat(), v.AsFloat());
            EXPECT_EQ(f->AsDateTime(), v.AsDateTime());
            EXPECT_EQ(f->AsInteger(), v.AsInteger());
        }
    }
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(scrolls, 4);  // Open, each Next that moved and the one that reached the end
    q->First();
    EXPECT_EQ(fracao->AsInteger(), 10);                  // 10.5 halves to even
    EXPECT_EQ(texto->AsDateTime(), TDateTime(45323.0));  // 01/02/2024
    EXPECT_EQ(grande->AsInteger(), 30000);
    q->Next();
    EXPECT_EQ(fracao->AsInteger(), 7);
    EXPECT_TRUE(texto->IsNull());
    EXPECT_THROW(grande->AsInteger(), EDatabaseError);  // 40000 is not a small integer
    EXPECT_THROW(grande->Value(), EDatabaseError);
}

// A query of many columns keeps its rows packed as they are fetched: every value of every row reads,
// where it is and as the current row, as its field makes of the value the engine gives.
TEST_F(QueryTest, AWideQueryKeepsTheValuesTheEngineGives) {
    host->Execute(
        "INSERT INTO TORVA.ITEM VALUES (4, 'LEITE EM PÓ INTEGRAL', 0.1, 0, TO_DATE('29/02/2024 23:59:59', "
        "'DD/MM/YYYY HH24:MI:SS'), -1e-7)");
    String sql =
        "SELECT ID, NOME, VALOR, QTD, DATA, PESO, NULL NADA, VALOR * 3 TRIPLO, 1 / 3 TERCO, "
        "TO_CHAR(DATA, 'DD/MM/YYYY') TEXTO, NOME || '''' ASPAS, TRUNC(DATA) DIA, ID * 1e12 GRANDE";
    for (int c = 0; TPackedRows::kPlainColumns + 4 > static_cast<size_t>(13 + c); ++c)
        sql += ", DECODE(MOD(ID + " + std::to_string(c) + ", 3), 0, NULL, 1, ID, ID * 2.5) C" +
               std::to_string(c);
    sql += " FROM TORVA.ITEM ORDER BY ID DESC";
    const ora::Result engine = host->Execute(sql);
    // the rows as kept from the statement's row, packed or (a few columns) as their values, hold the
    // engine's values and their types
    for (const String& query :
         {sql, String("SELECT ID, NOME, VALOR, DATA, NULL NADA FROM TORVA.ITEM ORDER BY ID DESC")}) {
        const ora::Result rows = host->Execute(query);
        TPackedRows kept;
        host->Execute(query, {}, [&kept](const ora::RowView& row) { kept.push_back(row); });
        EXPECT_EQ(rows.Columns.size() <= TPackedRows::kPlainColumns, kept.Plain());
        ASSERT_EQ(rows.Rows.size(), kept.size());
        for (size_t r = 0; r < kept.size(); ++r) {
            const TPackedRows::Row back = kept.get(r);
            ASSERT_EQ(rows.Rows[r].size(), back.size());
            for (size_t c = 0; c < back.size(); ++c) {
                EXPECT_EQ(rows.Rows[r][c].VarType(), back[c].VarType())
                    << rows.Columns[c].Name << " row " << r + 1;
                EXPECT_TRUE(rows.Rows[r][c] == back[c]) << rows.Columns[c].Name << " row " << r + 1;
            }
        }
    }
    TQuery* q = NewQuery(sql);
    q->Open();
    ASSERT_EQ(static_cast<int>(engine.Rows.size()), q->RecordCount());
    ASSERT_EQ(static_cast<int>(engine.Columns.size()), q->FieldCount());
    for (int r = 0; r < q->RecordCount(); ++r) {
        q->First();  // each row read as another than the current one, then as the current one
        for (size_t c = 0; c < engine.Columns.size(); ++c) {
            TField* f = q->Fields()[static_cast<int>(c)];
            SCOPED_TRACE(f->FieldName() + " row " + std::to_string(r + 1));
            const Variant expected = f->Coerce(engine.Rows[static_cast<size_t>(r)][c]);
            const Variant at = q->ValueAt(r, f);
            EXPECT_EQ(expected.VarType(), at.VarType());
            EXPECT_TRUE(expected == at);
        }
        q->SetRecNo(r + 1);
        for (size_t c = 0; c < engine.Columns.size(); ++c) {
            TField* f = q->Fields()[static_cast<int>(c)];
            const Variant expected = f->Coerce(engine.Rows[static_cast<size_t>(r)][c]);
            EXPECT_TRUE(expected == f->Value()) << f->FieldName() << " row " << r + 1;
        }
    }
}

TEST_F(QueryTest, ParametersRepeatedNumericAndConverted) {
    TQuery* q = NewQuery("SELECT ID FROM TORVA.ITEM WHERE ID = :ID OR VALOR > :ID * 100 ORDER BY ID");
    EXPECT_EQ(q->ParamCount(), 1);
    EXPECT_THROW(q->Open(), EDatabaseError);  // No value for parameter 'ID'
    q->ParamByName("id")->SetAsInteger(2);
    q->Open();
    EXPECT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 2);

    // the value survives a change of text that keeps the name
    q->SQL().SetText("SELECT ID FROM TORVA.ITEM WHERE ID >= :ID AND NOME <> :1 ORDER BY ID");
    EXPECT_EQ(q->ParamCount(), 2);
    EXPECT_EQ(q->ParamByName("ID")->AsInteger(), 2);
    q->ParamByName("1")->SetAsString("CAFE");
    q->Open();
    EXPECT_EQ(q->RecordCount(), 1);

    // text bound against number and date columns, converted as the server does
    TQuery* t = NewQuery("SELECT NOME FROM TORVA.ITEM WHERE VALOR = :V OR DATA = :D");
    t->ParamByName("V")->SetAsString("7,25");
    t->ParamByName("D")->SetAsString("01/02/2024");
    t->Open();
    EXPECT_EQ(t->RecordCount(), 2);

    // a typed param left without a value binds null
    TQuery* n = NewQuery("SELECT COUNT(*) C FROM TORVA.ITEM WHERE NVL(:X, 0) = 0");
    n->ParamByName("X")->SetDataType(ftFloat);
    n->Open();
    EXPECT_EQ(n->FieldByName("C")->AsInteger(), 3);

    // '::' is a literal colon in blocks; OUT params come back
    TQuery* b = NewQuery("DECLARE V NUMBER; BEGIN V ::= :A * 2; :R ::= V; END;");
    ASSERT_EQ(b->ParamCount(), 2);
    b->ParamByName("A")->SetAsFloat(21);
    b->ParamByName("R")->SetDataType(ftFloat);
    b->ParamByName("R")->SetParamType(ptOutput);
    b->ExecSQL();
    EXPECT_DOUBLE_EQ(b->ParamByName("R")->AsFloat(), 42);

    // names match without regard to case by the one case table, accented letters too
    host->Execute("CREATE TABLE TORVA.PRECO (preço NUMBER)");
    TQuery* p =
        NewQuery("SELECT preço * 2 DOBRO, preço FROM TORVA.PRECO WHERE preço = :ação OR :AÇÃO IS NULL");
    ASSERT_EQ(p->ParamCount(), 1);
    p->ParamByName("AÇÃO")->SetAsInteger(1);
    p->Open();
    EXPECT_EQ(p->FieldByName("Preço")->FieldName(), "PREÇO");

    TQuery* u = NewQuery("UPDATE TORVA.ITEM SET QTD = QTD + 1 WHERE ID <= :ID");
    u->ParamByName("ID")->SetAsInteger(2);
    u->ExecSQL();
    EXPECT_EQ(u->RowsAffected(), 2);
}

TEST_F(QueryTest, ReadOnlyWithoutCachedUpdates) {
    TQuery* q = NewQuery("SELECT ID FROM TORVA.ITEM");
    std::vector<std::string> events;
    q->BeforeOpen = [&](TDataSet*) { events.push_back("BeforeOpen"); };
    q->AfterOpen = [&](TDataSet* d) { events.push_back("AfterOpen " + std::to_string(d->RecordCount())); };
    q->AfterScroll = [&](TDataSet*) { events.push_back("AfterScroll"); };
    q->Open();
    EXPECT_EQ(events, (std::vector<std::string>{"BeforeOpen", "AfterOpen 3", "AfterScroll"}));
    EXPECT_FALSE(q->CanModify());
    try {
        q->Edit();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_NE(String(e.Message).find("Cannot modify a read-only dataset"), String::npos);
    }
    EXPECT_THROW(q->Append(), EDatabaseError);
    EXPECT_THROW(q->Delete(), EDatabaseError);
}

TEST_F(QueryTest, CachedUpdatesProtocol) {
    TQuery* q = ItemQuery();
    q->Open();
    std::vector<TUpdateStatus> statuses;

    // Post writes only to the cache
    q->Edit();
    q->FieldByName("NOME")->SetAsString("ARROZ 5KG");
    q->Post();
    EXPECT_EQ(q->UpdateStatus(), usModified);
    EXPECT_EQ(q->FieldByName("NOME")->OldValue().AsString(), "ARROZ");
    // re-posting merges into one change that keeps the original old values
    q->Edit();
    q->FieldByName("ID")->SetAsInteger(10);
    q->Post();
    EXPECT_EQ(q->FieldByName("ID")->OldValue().AsInteger(), 1);
    q->Append();
    q->FieldByName("ID")->SetAsInteger(2);  // clashes with an existing key
    q->FieldByName("NOME")->SetAsString("SAL");
    q->Post();
    q->Edit();
    q->FieldByName("VALOR")->SetAsFloat(3);
    q->Post();
    EXPECT_EQ(q->UpdateStatus(), usInserted);  // an unapplied insert stays an insert
    ASSERT_TRUE(q->Locate("NOME", "CAFE"));
    q->Delete();
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_TRUE(q->UpdatesPending());
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA.ITEM").AsInteger(), 3);
    EXPECT_EQ(Value("SELECT NOME FROM TORVA.ITEM WHERE ID = 1").AsString(), "ARROZ");

    // the save protocol: transaction, apply, commit, commit the cache
    db->StartTransaction();
    try {
        q->ApplyUpdates();
        FAIL() << "the insert of key 2 must fail";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode, 1);  // ORA-00001
        db->Rollback();
    }
    EXPECT_TRUE(q->UpdatesPending());
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "SAL");  // the failing row is current
    EXPECT_EQ(Value("SELECT NOME FROM TORVA.ITEM WHERE ID = 1").AsString(), "ARROZ");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA.ITEM").AsInteger(), 3);

    // mend the row and apply everything again
    q->Edit();
    q->FieldByName("ID")->SetAsInteger(4);
    q->Post();
    db->StartTransaction();
    q->ApplyUpdates();
    EXPECT_TRUE(q->UpdatesPending());  // pending until CommitUpdates
    db->Commit();
    q->CommitUpdates();
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_EQ(Value("SELECT NOME FROM TORVA.ITEM WHERE ID = 10").AsString(), "ARROZ 5KG");
    EXPECT_EQ(Value("SELECT VALOR FROM TORVA.ITEM WHERE ID = 4").AsFloat(), 3.0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA.ITEM WHERE ID = 3").AsInteger(), 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA.ITEM").AsInteger(), 3);
}

TEST_F(QueryTest, ApplyingTwiceInOneTransactionSendsEachChangeOnce) {
    // The item editors apply in AfterPost and the save protocol applies again before committing.
    TQuery* q = ItemQuery();
    q->AfterPost = [](TDataSet* d) { d->ApplyUpdates(); };
    q->Open();
    db->StartTransaction();
    q->Append();
    q->FieldByName("ID")->SetAsInteger(5);
    q->FieldByName("NOME")->SetAsString("OVO");
    q->Post();  // sent here
    EXPECT_EQ(q->UpdateStatus(), usInserted);
    q->Edit();
    q->FieldByName("VALOR")->SetAsFloat(9);
    q->Post();  // the row is in the database now: this change is a modify
    q->ApplyUpdates();
    db->Commit();
    q->CommitUpdates();
    EXPECT_EQ(Value("SELECT VALOR FROM TORVA.ITEM WHERE ID = 5").AsFloat(), 9.0);

    // rolled back: everything is sent again, the insert as an insert
    db->StartTransaction();
    q->Append();
    q->FieldByName("ID")->SetAsInteger(6);
    q->FieldByName("NOME")->SetAsString("LEITE");
    q->Post();
    q->Edit();
    q->FieldByName("VALOR")->SetAsFloat(4);
    q->Post();
    db->Rollback();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA.ITEM WHERE ID = 6").AsInteger(), 0);
    q->AfterPost = nullptr;
    q->ApplyUpdates();  // autocommit
    q->CommitUpdates();
    EXPECT_EQ(Value("SELECT VALOR FROM TORVA.ITEM WHERE ID = 6").AsFloat(), 4.0);
}

TEST_F(QueryTest, OldParamsAndUpdateFailures) {
    TUpdateSQL* upd = nullptr;
    TQuery* q = ItemQuery(&upd);
    q->Open();
    // someone else changes the row: the delete by old key and old name finds nothing, and says
    // that the row is no longer as this query read it
    host->Execute("UPDATE TORVA.ITEM SET NOME = 'OUTRO' WHERE ID = 2");
    ASSERT_TRUE(q->Locate("ID", 2));
    q->Delete();
    try {
        q->ApplyUpdates();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(
            String(e.Message).rfind("Outro usuário alterou ou excluiu este registro (TORVA.ITEM: ID 2, NOME "
                                    "FEIJAO) depois que esta tela leu os dados. Nada foi gravado",
                                    0),
            0u)
            << e.Message;
    }
    q->CancelUpdates();
    EXPECT_EQ(q->RecordCount(), 3);
    ASSERT_TRUE(q->Locate("ID", 2));
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "FEIJAO");  // as read

    // the update statements can be replaced at run time
    upd->ModifySQL().SetText("UPDATE TORVA.ITEM SET VALOR = :VALOR * 2 WHERE ID = :OLD_ID");
    q->Edit();
    q->FieldByName("VALOR")->SetAsFloat(1);
    q->Post();
    q->ApplyUpdates();
    q->CommitUpdates();
    EXPECT_EQ(Value("SELECT VALOR FROM TORVA.ITEM WHERE ID = 2").AsFloat(), 2.0);
}

TEST_F(QueryTest, CancelUpdatesAndRevertRecord) {
    TQuery* q = ItemQuery();
    q->Open();
    q->First();
    q->Delete();  // ARROZ
    q->Edit();
    q->FieldByName("NOME")->SetAsString("X");  // FEIJAO
    q->Post();
    q->Append();
    q->FieldByName("ID")->SetAsInteger(9);
    q->FieldByName("NOME")->SetAsString("NOVO");
    q->Post();
    EXPECT_EQ(q->RecordCount(), 3);
    q->RevertRecord();  // the insert goes
    EXPECT_EQ(q->RecordCount(), 2);
    q->CancelUpdates();
    EXPECT_FALSE(q->UpdatesPending());
    std::string names;
    for (q->First(); !q->Eof(); q->Next()) names += q->FieldByName("NOME")->AsString() + ";";
    EXPECT_EQ(names, "ARROZ;FEIJAO;CAFE;");
}

// A mark kept only in the rows (a row-only field) changes its row in place: no update to apply,
// the row shows it; a change to a column beside it is an update as before, and applying sends the
// column's change alone, the mark staying as ticked.
TEST_F(QueryTest, ARowOnlyMarkIsNoUpdateToApply) {
    TQuery* q = ItemQuery();
    q->SQL().SetText("SELECT 0 MARCA, ID, NOME, VALOR FROM TORVA.ITEM ORDER BY ID");
    q->AfterOpen = [](TDataSet* d) { d->FieldByName("MARCA")->SetRowOnly(true); };
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
        q->Edit();
        q->FieldByName("MARCA")->SetAsInteger(1);
        q->Post();
    }
    EXPECT_FALSE(q->UpdatesPending());
    int marcas = 0;
    for (q->First(); !q->Eof(); q->Next()) marcas += q->FieldByName("MARCA")->AsInteger();
    EXPECT_EQ(marcas, 3);
    q->First();  // ARROZ: a column changed beside its mark
    q->Edit();
    q->FieldByName("MARCA")->SetAsInteger(0);
    q->FieldByName("NOME")->SetAsString("ARROZ 2");
    q->Post();
    EXPECT_TRUE(q->UpdatesPending());
    EXPECT_EQ(q->FieldByName("NOME")->OldValue().AsString(), "ARROZ");
    q->Next();  // FEIJAO unticked: still none of its own
    q->Edit();
    q->FieldByName("MARCA")->SetAsInteger(0);
    q->Post();
    db->StartTransaction();
    q->ApplyUpdates();
    db->Commit();
    q->CommitUpdates();
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_EQ(Value("SELECT NOME FROM TORVA.ITEM WHERE ID = 1").AsString(), "ARROZ 2");
    EXPECT_EQ(Value("SELECT NOME FROM TORVA.ITEM WHERE ID = 2").AsString(), "FEIJAO");
    q->Last();
    EXPECT_EQ(q->FieldByName("MARCA")->AsInteger(), 1);
}

TEST_F(QueryTest, CommentOnlyStatementsKeepChangesInTheCache) {
    TQuery* q = NewQuery("SELECT RPAD(' ', 2) CONECTOR, RPAD(' ', 30) CAMPO FROM DUAL WHERE 1 = 0");
    auto* upd = New<TUpdateSQL>(form.get());
    upd->ModifySQL().SetText("/* inserido para permitir alterar */");
    upd->InsertSQL().SetText("/* inserido para permitir inserir */");
    upd->DeleteSQL().SetText("/* inserido para permitir excluir */");
    q->SetCachedUpdates(true);
    q->SetUpdateObject(upd);
    q->Open();
    EXPECT_TRUE(q->IsEmpty());
    EXPECT_EQ(q->FieldByName("CONECTOR")->Size(), 2);
    EXPECT_EQ(q->FieldByName("CAMPO")->Size(), 30);
    q->Append();
    q->FieldByName("CONECTOR")->SetAsString("E");
    q->FieldByName("CAMPO")->SetAsString("NOME");
    q->Post();
    q->Append();
    q->FieldByName("CAMPO")->SetAsString("VALOR");
    q->Post();
    q->First();
    q->Delete();
    q->ApplyUpdates();
    q->CommitUpdates();
    EXPECT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("CAMPO")->AsString(), "VALOR");
}

TEST_F(QueryTest, MasterDetail) {
    host->Execute("CREATE TABLE TORVA.LOTE (ID_ITEM NUMBER(9), LOTE VARCHAR2(10))");
    host->Execute("INSERT INTO TORVA.LOTE VALUES (1, 'A1')");
    host->Execute("INSERT INTO TORVA.LOTE VALUES (1, 'A2')");
    host->Execute("INSERT INTO TORVA.LOTE VALUES (3, 'C1')");
    TQuery* master = NewQuery("SELECT ID FROM TORVA.ITEM ORDER BY ID");
    auto* src = New<TDataSource>(form.get());
    src->SetDataSet(master);
    TQuery* detail = NewQuery("SELECT LOTE FROM TORVA.LOTE WHERE ID_ITEM = :ID ORDER BY LOTE");
    detail->SetDataSource(src);
    int opens = 0;
    detail->AfterOpen = [&](TDataSet*) { ++opens; };
    master->Open();
    detail->Open();
    EXPECT_EQ(detail->RecordCount(), 2);
    master->Next();
    EXPECT_TRUE(detail->IsEmpty());
    master->Next();
    EXPECT_EQ(detail->FieldByName("LOTE")->AsString(), "C1");
    EXPECT_EQ(opens, 3);
    // scrolling with the master's controls disabled refreshes once they are enabled again
    master->DisableControls();
    master->First();
    EXPECT_EQ(detail->FieldByName("LOTE")->AsString(), "C1");
    master->EnableControls();
    EXPECT_EQ(detail->RecordCount(), 2);
    // a param given in code is not taken from the master
    detail->ParamByName("ID")->SetAsInteger(3);
    detail->Close();
    detail->Open();
    EXPECT_EQ(detail->FieldByName("LOTE")->AsString(), "C1");
    src->Free();
    EXPECT_EQ(detail->DataSource(), nullptr);
}

TEST_F(QueryTest, DatabaseRegistryHandleAndOwnConnection) {
    EXPECT_EQ(TDatabase::FindDatabase("DATA_BASE"), db);
    TOwned<TDatabase> dup = NewOwned<TDatabase>();
    EXPECT_THROW(dup->SetDatabaseName("data_base"), EDatabaseError);
    TQuery* orphan = NewQuery("SELECT 1 X FROM DUAL");
    orphan->SetDatabaseName("Outra");
    EXPECT_THROW(orphan->Open(), EDatabaseError);

    engine->SetLoginCheck([](const String& u, const String& p) -> std::optional<Int64> {
        if (u == "ANA" && p == "segredo") return 11;
        return std::nullopt;
    });
    TDatabase::RegisterServer("TORVA_TESTE", engine);
    auto* own = New<TDatabase>(form.get());
    own->SetDatabaseName("Login");
    int afterConnect = 0;
    own->AfterConnect = [&](TObject*) { ++afterConnect; };
    own->Params().SetText("SERVER NAME=TORVA_TESTE\r\nUSER NAME=ANA\r\nPASSWORD=errada");
    try {
        own->Open();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode, 1017);
        EXPECT_EQ(String(e.Message).find("errada"), String::npos);
    }
    EXPECT_FALSE(own->Connected());
    own->Params().SetValues("PASSWORD", "segredo");
    TQuery* q = NewQuery("SELECT USER U, ID FROM TORVA.ITEM ORDER BY ID");
    q->SetDatabaseName("LOGIN");
    q->Open();  // connects on demand
    EXPECT_TRUE(own->Connected());
    EXPECT_EQ(afterConnect, 1);
    EXPECT_EQ(q->FieldByName("U")->AsString(), "ANA");
    EXPECT_EQ(own->DataSetCount(), 1);
    own->Close();
    EXPECT_FALSE(q->Active());
    TDatabase::UnregisterServer("TORVA_TESTE");

    // attaching a handle: connected, no AfterConnect, never closed by us
    {
        TOwned<TDatabase> attached = NewOwned<TDatabase>();
        attached->SetDatabaseName("Anexo");
        int ac = 0;
        attached->AfterConnect = [&](TObject*) { ++ac; };
        attached->SetHandle(host.get());
        EXPECT_TRUE(attached->Connected());
        EXPECT_EQ(ac, 0);
        attached->StartTransaction();
        EXPECT_TRUE(host->InTransaction());
        attached->Rollback();
    }
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA.ITEM").AsInteger(), 3);  // the host's connection lives on
    db->SetHandle(nullptr);
    EXPECT_FALSE(db->Connected());
    EXPECT_EQ(Value("SELECT 1 FROM DUAL").AsInteger(), 1);
}

TEST_F(QueryTest, StoredProcedures) {
    engine->RegisterFunction(
        "TORVA.PKG_TESTE.DOBRO",
        [](ora::Session&, std::span<const Variant> a) { return Variant(a[0].AsFloat() * 2); },
        ora::DataKind::Number,
        {ora::RoutineParam{"P_VALOR", ora::BindDir::In, ora::DataKind::Number, std::nullopt}});
    TOwned<TStoredProc> sp = NewOwned<TStoredProc>(form.get());
    sp->SetDatabaseName("Data_Base");
    sp->SetStoredProcName("TORVA.PKG_TESTE.DOBRO");
    sp->Prepare();
    ASSERT_EQ(sp->ParamCount(), 2);
    sp->ParamByName("P_VALOR")->SetAsFloat(4);
    sp->ExecProc();
    EXPECT_DOUBLE_EQ(sp->ParamByName("Result")->AsFloat(), 8);

    TOwned<TStoredProc> bad = NewOwned<TStoredProc>(form.get());
    bad->SetDatabaseName("Data_Base");
    bad->SetStoredProcName("X; DELETE FROM TORVA.ITEM");
    EXPECT_THROW(bad->ExecProc(), EDatabaseError);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA.ITEM").AsInteger(), 3);
}

TEST_F(QueryTest, ComponentsOfAFormFreedInEitherOrder) {
    for (int order = 0; order < 2; ++order) {
        auto* f = New<TComponent>();
        TDataSource* src = nullptr;
        TQuery* q = nullptr;
        TUpdateSQL* upd = nullptr;
        if (order == 0) {
            src = New<TDataSource>(f);
            upd = New<TUpdateSQL>(f);
            q = New<TQuery>(f);
        } else {
            q = New<TQuery>(f);
            upd = New<TUpdateSQL>(f);
            src = New<TDataSource>(f);
        }
        auto* campo = New<TFloatField>(f);
        campo->SetFieldName("VALOR");
        campo->SetDataSet(q);
        q->SetDatabaseName("Data_Base");
        q->SQL().SetText("SELECT ID, VALOR FROM TORVA.ITEM");
        q->SetCachedUpdates(true);
        q->SetUpdateObject(upd);
        src->SetDataSet(q);
        TQuery* detail = NewQuery("SELECT NOME FROM TORVA.ITEM WHERE ID = :ID");
        detail->SetDataSource(src);
        TFieldDataLink link;
        link.SetDataSource(src);
        link.SetFieldName("VALOR");
        q->Open();
        detail->Open();
        EXPECT_EQ(link.Field(), campo);
        EXPECT_EQ(q->FieldCount(), 2);
        f->Free();
        EXPECT_EQ(detail->DataSource(), nullptr);
        EXPECT_EQ(link.DataSource(), nullptr);
        EXPECT_EQ(link.Field(), nullptr);
    }
    db->Free();  // the datasets of the database are closed and forgotten
    db = nullptr;
}

TEST_F(QueryTest, BookmarkAcrossReopen) {
    // reload keeping the position: a bookmark names the row at the same place after re-opening
    TQuery* q = NewQuery("SELECT ID FROM TORVA.ITEM ORDER BY ID");
    q->Open();
    q->Last();
    TBookmark last = q->GetBookmark();
    q->Prior();
    TBookmark middle = q->GetBookmark();
    host->Execute("DELETE FROM TORVA.ITEM WHERE ID = 1");
    q->Close();
    q->Open();
    EXPECT_TRUE(q->BookmarkValid(middle));
    EXPECT_FALSE(q->BookmarkValid(last));
    q->GotoBookmark(middle);
    EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 3);
    q->Refresh();
    EXPECT_EQ(q->RecNo(), 2);
}

TEST_F(QueryTest, OnUpdateRecordSeesTheChangeBeingSent) {
    TUpdateSQL* upd = nullptr;
    TQuery* q = ItemQuery(&upd);
    std::vector<std::string> seen;
    q->OnUpdateRecord = [&](TDataSet* d, TUpdateKind kind, TUpdateAction& action) {
        seen.push_back(std::to_string(kind) + ":" + d->FieldByName("NOME")->AsString() + "/" +
                       d->FieldByName("NOME")->OldValue().AsString());
        upd->Apply(kind);
        action = uaApplied;
    };
    q->Open();
    q->Edit();
    q->FieldByName("NOME")->SetAsString("A2");
    q->Post();
    q->Last();
    q->Delete();
    q->First();  // the cursor is elsewhere while the changes are sent
    q->ApplyUpdates();
    q->CommitUpdates();
    EXPECT_EQ(seen, (std::vector<std::string>{"0:A2/ARROZ", "2:CAFE/CAFE"}));
    EXPECT_EQ(Value("SELECT NOME FROM TORVA.ITEM WHERE ID = 1").AsString(), "A2");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA.ITEM").AsInteger(), 2);
}

TEST_F(QueryTest, CommitUpdatesKeepsWhatWasNotSent) {
    TQuery* q = ItemQuery();
    q->Open();
    q->First();
    q->Delete();  // ARROZ, sent and committed below
    q->ApplyUpdates();
    q->Edit();  // FEIJAO, posted after the apply: not sent yet
    q->FieldByName("NOME")->SetAsString("FEIJAO PRETO");
    q->Post();
    q->CommitUpdates();
    EXPECT_TRUE(q->UpdatesPending());
    EXPECT_EQ(q->UpdateStatus(), usModified);
    q->CancelUpdates();  // only the unsent change is undone; the committed delete stays
    std::string names;
    for (q->First(); !q->Eof(); q->Next()) names += q->FieldByName("NOME")->AsString() + ";";
    EXPECT_EQ(names, "FEIJAO;CAFE;");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA.ITEM").AsInteger(), 2);
}

// Two sessions on one row: a save that would write over what another session committed since this
// query took the row is refused before anything is written, the cache kept as it was; what the
// other session did not touch, or touched only where the statement does not write, saves.
TEST_F(QueryTest, ASaveNeverWritesOverAnotherSessionsChange) {
    std::unique_ptr<ora::Session> other = engine->ConnectAs("OUTRO", 8);
    struct Case {
        const char* name;
        const char* query;   // the form's query (its VALOR may be computed)
        const char* theirs;  // what the other session commits while the row is being edited
        bool refused;
        const char* nome;  // NOME and VALOR stored afterwards
        double valor;
    } cases[] = {
        {"a column the statement writes and the form left alone", "SELECT ID, NOME, VALOR FROM TORVA.ITEM",
         "UPDATE TORVA.ITEM SET NOME = 'OUTRO' WHERE ID = 2", true, "OUTRO", 7.25},
        {"the column the form edits", "SELECT ID, NOME, VALOR FROM TORVA.ITEM",
         "UPDATE TORVA.ITEM SET VALOR = 8 WHERE ID = 2", true, "FEIJAO", 8},
        {"a column the statement does not write", "SELECT ID, NOME, VALOR FROM TORVA.ITEM",
         "UPDATE TORVA.ITEM SET QTD = 9 WHERE ID = 2", false, "FEIJAO", 99},
        {"the same change", "SELECT ID, NOME, VALOR FROM TORVA.ITEM",
         "UPDATE TORVA.ITEM SET VALOR = 99 WHERE ID = 2", false, "FEIJAO", 99},
        {"a number written again as the engine stores it", "SELECT ID, NOME, VALOR FROM TORVA.ITEM",
         "UPDATE TORVA.ITEM SET VALOR = 7.250 WHERE ID = 2", false, "FEIJAO", 99},
        {"nothing, with a computed column of the same name",
         "SELECT ID, NOME, ROUND(VALOR) VALOR FROM TORVA.ITEM",
         "UPDATE TORVA.ITEM SET QTD = QTD WHERE ID = 2", false, "FEIJAO", 99},
        {"the row deleted", "SELECT ID, NOME, VALOR FROM TORVA.ITEM", "DELETE FROM TORVA.ITEM WHERE ID = 2",
         true, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->Execute("DELETE FROM TORVA.ITEM WHERE ID = 2");
        host->Execute("INSERT INTO TORVA.ITEM VALUES (2, 'FEIJAO', 7.25, 1, NULL, 2)");
        TUpdateSQL* upd = nullptr;
        TQuery* q = ItemQuery(&upd);
        q->SQL().SetText(String(c.query) + " ORDER BY ID");
        q->Open();
        ASSERT_TRUE(q->Locate("ID", 2));
        q->Edit();
        other->Execute(c.theirs);
        q->FieldByName("VALOR")->SetAsFloat(99);
        q->Post();
        if (c.refused) {
            try {
                db->ApplyUpdates({q});
                ADD_FAILURE() << "saved";
            } catch (const EDatabaseError& e) {
                EXPECT_EQ(String(e.Message).rfind(
                              "Outro usuário alterou ou excluiu este registro (TORVA.ITEM: ID 2)", 0),
                          0u)
                    << e.Message;
            }
            EXPECT_TRUE(q->UpdatesPending());
            EXPECT_EQ(q->FieldByName("VALOR")->AsFloat(), 99);  // the form keeps what was typed
        } else {
            EXPECT_NO_THROW(db->ApplyUpdates({q}));
        }
        ora::Result r = host->Execute("SELECT NOME, VALOR FROM TORVA.ITEM WHERE ID = 2");
        if (c.nome == nullptr) {
            EXPECT_TRUE(r.Rows.empty());
        } else {
            ASSERT_EQ(r.Rows.size(), 1u);
            EXPECT_EQ(r.Rows[0][0].AsString(), c.nome);
            EXPECT_EQ(r.Rows[0][1].AsFloat(), c.valor);
        }
        q->Free();
        upd->Free();
    }
}

// A text stored with a combining accent after its letter ("FEIJA" + U+0303 "O") reads composed
// through its field, as the forms show it, while the row keeps what is stored: a save of another
// column leaves the text's bytes as they are, a form writing back the composed text it shows saves
// it, and neither that nor another session writing the same text composed meanwhile is taken for
// another user's change. A text that really changed is still refused.
TEST_F(QueryTest, ATextStoredWithCombiningAccentsReadsComposedAndIsNoChangeOfAnotherUser) {
    std::unique_ptr<ora::Session> other = engine->ConnectAs("OUTRO", 8);
    const String decomposto = "FEIJA\xcc\x83O", composto = "FEIJÃO";
    struct Case {
        const char* name;
        bool writesBack;  // the form writes back the text it shows
        String theirs;    // what the other session commits meanwhile ("" for nothing)
        bool refused;
        String stored;  // NOME stored afterwards
    } cases[] = {
        {"another column saved", false, "", false, decomposto},
        {"the text written back as shown", true, "", false, composto},
        {"the other session wrote the same text composed", false,
         "UPDATE TORVA.ITEM SET NOME = 'FEIJÃO' WHERE ID = 2", false,
         decomposto},  // the form's row written, as read
        {"the other session wrote another text", false, "UPDATE TORVA.ITEM SET NOME = 'FEIJOES' WHERE ID = 2",
         true, "FEIJOES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->Execute("DELETE FROM TORVA.ITEM WHERE ID = 2");
        host->Execute("INSERT INTO TORVA.ITEM VALUES (2, '" + decomposto + "', 7.25, 1, NULL, 2)");
        TUpdateSQL* upd = nullptr;
        TQuery* q = ItemQuery(&upd);
        q->Open();
        ASSERT_TRUE(q->Locate("ID", 2));
        EXPECT_EQ(q->FieldByName("NOME")->AsString(), composto);
        EXPECT_EQ(q->FieldByName("NOME")->DisplayText(), composto);
        q->Edit();
        if (!c.theirs.empty()) other->Execute(c.theirs);
        if (c.writesBack) q->FieldByName("NOME")->SetAsString(q->FieldByName("NOME")->AsString());
        q->FieldByName("VALOR")->SetAsFloat(99);
        q->Post();
        if (c.refused)
            EXPECT_THROW(db->ApplyUpdates({q}), EDatabaseError);
        else
            EXPECT_NO_THROW(db->ApplyUpdates({q}));
        ora::Result r = host->Execute("SELECT NOME, VALOR FROM TORVA.ITEM WHERE ID = 2");
        ASSERT_EQ(r.Rows.size(), 1u);
        EXPECT_EQ(r.Rows[0][0].AsString(), c.stored);
        EXPECT_EQ(r.Rows[0][1].AsFloat(), c.refused ? 7.25 : 99);
        q->Free();
        upd->Free();
    }
}

// The row as read is the row as this query last left it: a second save of the same form passes,
// and so does one after its first save was rolled back; a delete of a row another session deleted
// is told as that, not as a failed update.
TEST_F(QueryTest, ASecondSaveAndARolledBackOnePassAndADeletedRowIsTold) {
    std::unique_ptr<ora::Session> other = engine->ConnectAs("OUTRO", 8);
    TQuery* q = ItemQuery();
    q->Open();
    ASSERT_TRUE(q->Locate("ID", 2));
    q->Edit();
    q->FieldByName("NOME")->SetAsString("PRIMEIRA");
    q->Post();
    db->ApplyUpdates({q});
    q->Edit();
    q->FieldByName("NOME")->SetAsString("SEGUNDA");
    q->Post();
    db->StartTransaction();
    q->ApplyUpdates();
    db->Rollback();
    q->Edit();
    q->FieldByName("VALOR")->SetAsFloat(1);
    q->Post();
    db->ApplyUpdates({q});
    EXPECT_EQ(Value("SELECT NOME || '/' || VALOR FROM TORVA.ITEM WHERE ID = 2").AsString(), "SEGUNDA/1");

    ASSERT_TRUE(q->Locate("ID", 3));
    other->Execute("DELETE FROM TORVA.ITEM WHERE ID = 3");
    q->Delete();
    try {
        db->ApplyUpdates({q});
        ADD_FAILURE() << "deleted";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(String(e.Message).rfind(
                      "Outro usuário alterou ou excluiu este registro (TORVA.ITEM: ID 3, NOME CAFE)", 0),
                  0u)
            << e.Message;
    }
}

namespace {

// An order and its lines on two connections: the form's (a master query with its update object, the
// order's observation in a dataset of its own, the lines linked to the order row) and another
// session's.
class MasterRowTest : public QueryTest {
  protected:
    std::unique_ptr<ora::Session> other = engine->ConnectAs("OUTRO", 8);
    TQuery* master = nullptr;
    TQuery* obs = nullptr;
    TQuery* lines = nullptr;
    TDataSource* src = nullptr;

    // The row's check and the writes that rely on it, as an action runs them: in a unit of work.
    void WriteRowAsReadInAUnit(const std::function<void()>& writes) {
        TUnitOfWork trabalho = TUnitOfWork::ForHostAndTests(master->Database(), {});
        master->WriteRowAsRead(writes);
        trabalho.Commit();
    }

    MasterRowTest() {
        host->Execute(
            "CREATE TABLE TORVA.ORDEM (ID NUMBER(9) PRIMARY KEY, NUMERO NUMBER(9), CLIENTE VARCHAR2(20), "
            "SITUACAO VARCHAR2(1), FECHADO NUMBER(1), OBS VARCHAR2(40), IMPRESSO NUMBER(1))");
        host->Execute("INSERT INTO TORVA.ORDEM VALUES (1, 1001, 'ZE', 'E', NULL, NULL, 0)");
        host->Execute(
            "CREATE TABLE TORVA.LINHA (ID NUMBER(9) PRIMARY KEY, ID_ORDEM NUMBER(9), QTD NUMBER(9))");
        host->Execute("INSERT INTO TORVA.LINHA VALUES (10, 1, 5)");
        master = NewQuery(
            "SELECT ID, NUMERO, CLIENTE, SITUACAO, NVL(FECHADO, 0) FECHADO, OBS FROM TORVA.ORDEM ORDER BY ID");
        auto* upd = New<TUpdateSQL>(form.get());
        upd->InsertSQL().SetText(
            "INSERT INTO TORVA.ORDEM (ID, NUMERO, CLIENTE, SITUACAO) VALUES (:ID, :NUMERO, NVL(:CLIENTE, "
            "'S/N'), 'E')");
        upd->ModifySQL().SetText("UPDATE TORVA.ORDEM SET CLIENTE = NVL(:CLIENTE, 'S/N') WHERE ID = :OLD_ID");
        upd->RowCaption = "a ordem :NUMERO";
        master->SetCachedUpdates(true);
        master->SetUpdateObject(upd);
        src = New<TDataSource>(form.get());
        src->SetDataSet(master);
        obs = NewQuery("SELECT ID, OBS FROM TORVA.ORDEM WHERE ID = :ID");
        auto* updObs = New<TUpdateSQL>(form.get());
        updObs->ModifySQL().SetText("UPDATE TORVA.ORDEM SET OBS = :OBS WHERE ID = :OLD_ID");
        obs->SetCachedUpdates(true);
        obs->SetUpdateObject(updObs);
        lines = NewQuery("SELECT ID, ID_ORDEM, QTD FROM TORVA.LINHA WHERE ID_ORDEM = :ID ORDER BY ID");
        auto* updLines = New<TUpdateSQL>(form.get());
        updLines->InsertSQL().SetText(
            "INSERT INTO TORVA.LINHA (ID, ID_ORDEM, QTD) VALUES (:ID, :ID_ORDEM, :QTD)");
        updLines->ModifySQL().SetText("UPDATE TORVA.LINHA SET QTD = :QTD WHERE ID = :OLD_ID");
        updLines->DeleteSQL().SetText("DELETE FROM TORVA.LINHA WHERE ID = :OLD_ID");
        lines->SetCachedUpdates(true);
        lines->SetUpdateObject(updLines);
    }

    // The order's lines as the form opens them: linked by MasterSource (params its own) or by
    // DataSource (params from the master's row).
    // The order as it starts each case, read again by the master and its lines.
    void ReadOrderAgain(bool byMasterSource = true) {
        host->Execute("DELETE FROM TORVA.ORDEM");
        host->Execute("INSERT INTO TORVA.ORDEM VALUES (1, 1001, 'ZE', 'E', NULL, NULL, 0)");
        master->Close();
        master->Open();
        OpenLines(byMasterSource);
    }
    void OpenLines(bool byMasterSource = true) {
        lines->Close();
        if (byMasterSource) {
            lines->SetDataSource(nullptr);
            lines->SetMasterSource(src);
            lines->ParamByName("ID")->SetValue(master->FieldByName("ID")->Value());
        } else {
            lines->SetMasterSource(nullptr);
            lines->SetDataSource(src);
        }
        lines->Open();
    }

    // A new line of the current order, applied as the form applies it; the refusal, or empty.
    String AddLine(Int64 id, bool ownTransaction = false) {
        lines->Append();
        lines->FieldByName("ID")->SetAsFloat(static_cast<double>(id));
        lines->FieldByName("ID_ORDEM")->SetValue(master->FieldByName("ID")->Value());
        lines->FieldByName("QTD")->SetAsInteger(7);
        lines->Post();
        try {
            if (ownTransaction)
                db->ApplyUpdates({lines});
            else
                lines->ApplyUpdates();
            if (!ownTransaction) lines->CommitUpdates();
            return String();
        } catch (const EDatabaseError& e) {
            lines->CancelUpdates();
            return e.Message;
        }
    }

    Int64 Lines() { return Value("SELECT COUNT(*) FROM TORVA.LINHA").AsInteger(); }
};

constexpr const char* kOrderChanged =
    "Outro usuário alterou ou excluiu a ordem 1001 depois que esta tela leu";

}  // namespace

// While the form has the order open, another session closes it (a column the master reads through
// NVL and its own update never writes), cancels it, changes its customer or deletes it: a line the
// form then adds is not written to it. A column the master does not read is not the form's concern.
TEST_F(MasterRowTest, ALineIsNotWrittenToAnOrderAnotherSessionChanged) {
    struct Case {
        const char* theirs;
        bool refused;
    } cases[] = {
        {"UPDATE TORVA.ORDEM SET FECHADO = 1 WHERE ID = 1", true},
        {"UPDATE TORVA.ORDEM SET SITUACAO = 'C' WHERE ID = 1", true},
        {"UPDATE TORVA.ORDEM SET CLIENTE = 'JOAO' WHERE ID = 1", true},
        {"DELETE FROM TORVA.ORDEM WHERE ID = 1", true},
        {"UPDATE TORVA.ORDEM SET IMPRESSO = 1 WHERE ID = 1", false},
        {"UPDATE TORVA.ORDEM SET FECHADO = NULL WHERE ID = 1", false},
    };
    for (const bool byMasterSource : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(String(c.theirs) + (byMasterSource ? " (MasterSource)" : " (DataSource)"));
            host->Execute("DELETE FROM TORVA.LINHA");
            ReadOrderAgain(byMasterSource);
            other->Execute(c.theirs);
            for (const bool ownTransaction : {false, true}) {
                const String refusal = AddLine(ownTransaction ? 21 : 20, ownTransaction);
                if (c.refused) {
                    EXPECT_EQ(refusal.rfind(kOrderChanged, 0), 0u) << refusal;
                    EXPECT_EQ(Lines(), 0);
                } else {
                    EXPECT_EQ(refusal, "");
                }
            }
            if (!c.refused) {
                EXPECT_EQ(Lines(), 2);
            }
        }
    }
}

// The form's own saves are not another session's: the header saved (its NVL stored as the database
// makes it) and then a line, the observation saved by its own dataset, a header save rolled back, the
// header inserted, and a statement of the session's own on the order all leave the lines savable. A
// header saved in the same transaction as the lines does not make another session's close its own.
TEST_F(MasterRowTest, TheFormsOwnSavesDoNotRefuseItsLines) {
    master->Open();
    OpenLines();
    master->Edit();
    master->FieldByName("CLIENTE")->Clear();
    master->Post();
    db->ApplyUpdates({master});
    EXPECT_EQ(AddLine(20), "");
    EXPECT_EQ(Value("SELECT CLIENTE FROM TORVA.ORDEM WHERE ID = 1").AsString(), "S/N");

    obs->ParamByName("ID")->SetAsInteger(1);
    obs->Open();
    obs->Edit();
    obs->FieldByName("OBS")->SetAsString("entregar cedo");
    obs->Post();
    db->ApplyUpdates({obs});
    EXPECT_EQ(AddLine(21), "");

    master->Edit();
    master->FieldByName("CLIENTE")->SetAsString("MARIA");
    master->Post();
    db->StartTransaction();
    master->ApplyUpdates();
    db->Rollback();
    EXPECT_EQ(AddLine(22), "");
    db->ApplyUpdates({master});
    EXPECT_EQ(AddLine(23), "");

    master->Append();
    master->FieldByName("ID")->SetAsInteger(2);
    master->FieldByName("NUMERO")->SetAsInteger(1002);
    master->Post();
    db->ApplyUpdates({master});
    OpenLines();
    EXPECT_EQ(AddLine(24), "");

    TQuery* fecha = NewQuery("UPDATE TORVA.ORDEM SET FECHADO = 1, SITUACAO = 'A' WHERE ID = 2");
    fecha->ExecSQL();
    EXPECT_EQ(AddLine(25), "");
    EXPECT_EQ(Lines(), 7);

    // the header and a line in one save, after another session closed the order (read afresh: the
    // session's own statement on the order is behind it)
    master->Close();
    master->Open();
    ASSERT_TRUE(master->Locate("ID", 1));
    OpenLines();
    other->Execute("UPDATE TORVA.ORDEM SET FECHADO = 1 WHERE ID = 1");
    master->Edit();
    master->FieldByName("CLIENTE")->SetAsString("PEDRO");
    master->Post();
    lines->Append();
    lines->FieldByName("ID")->SetAsInteger(26);
    lines->FieldByName("ID_ORDEM")->SetAsInteger(1);
    lines->Post();
    try {
        db->ApplyUpdates({master, lines});
        ADD_FAILURE() << "saved";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(String(e.Message).rfind(kOrderChanged, 0), 0u) << e.Message;
    }
    EXPECT_EQ(Value("SELECT CLIENTE FROM TORVA.ORDEM WHERE ID = 1").AsString(), "MARIA");
    EXPECT_EQ(Lines(), 7);
}

// Writes that reach the order row by another road than its cached updates (a procedure that closes
// it) run only while the row is stored as the form read it, in the same piece of work as the check:
// another session's close (a column read through NVL), cancel, change of customer or delete refuses
// them, nothing run; a column the form does not read does not; writes that fail leave nothing.
// Writes that rely on the row's check run in their action's unit: with none open they are refused
// before the check, nothing written; a check alone takes a unit of its own.
TEST_F(MasterRowTest, WritesThatRelyOnTheRowNeedTheirActionsUnit) {
    TQuery* fecha = NewQuery("UPDATE TORVA.ORDEM SET OBS = 'fechada' WHERE ID = 1");
    bool ran = false;
    EXPECT_THROW(master->WriteRowAsRead([&] {
        ran = true;
        fecha->ExecSQL();
    }),
                 EDatabaseError);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(Value("SELECT OBS FROM TORVA.ORDEM WHERE ID = 1").IsNull());
    EXPECT_NO_THROW(master->WriteRowAsRead());
}

TEST_F(MasterRowTest, WritesToTheRowRunOnlyWhileItIsStoredAsRead) {
    struct Case {
        const char* theirs;
        bool refused;
    } cases[] = {
        {"UPDATE TORVA.ORDEM SET FECHADO = 1 WHERE ID = 1", true},
        {"UPDATE TORVA.ORDEM SET SITUACAO = 'C' WHERE ID = 1", true},
        {"UPDATE TORVA.ORDEM SET CLIENTE = 'JOAO' WHERE ID = 1", true},
        {"DELETE FROM TORVA.ORDEM WHERE ID = 1", true},
        {"UPDATE TORVA.ORDEM SET IMPRESSO = 1 WHERE ID = 1", false},
    };
    TQuery* fecha = NewQuery("UPDATE TORVA.ORDEM SET FECHADO = 1, OBS = 'fechada' WHERE ID = 1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theirs);
        ReadOrderAgain();
        other->Execute(c.theirs);
        bool ran = false;
        String refusal;
        try {
            WriteRowAsReadInAUnit([&] {
                ran = true;
                fecha->ExecSQL();
            });
        } catch (const EDatabaseError& e) {
            refusal = e.Message;
        }
        EXPECT_EQ(ran, !c.refused);
        if (c.refused) {
            EXPECT_EQ(refusal.rfind(kOrderChanged, 0), 0u) << refusal;
        } else {
            EXPECT_EQ(refusal, "");
            EXPECT_EQ(Value("SELECT OBS FROM TORVA.ORDEM WHERE ID = 1").AsString(), "fechada");
        }
    }
    // writes that fail after writing: the piece of work is undone
    host->Execute("UPDATE TORVA.ORDEM SET FECHADO = NULL, OBS = NULL WHERE ID = 1");
    master->Close();
    master->Open();
    OpenLines();
    EXPECT_THROW(WriteRowAsReadInAUnit([&] {
                     fecha->ExecSQL();
                     throw Exception("Pedido sem itens ativos.");
                 }),
                 Exception);
    EXPECT_TRUE(Value("SELECT OBS FROM TORVA.ORDEM WHERE ID = 1").IsNull());
}

// The row's own saves pass (the customer stored through its NVL), and so does what the session takes
// as its own: every column a connection of its own wrote (a payment link's client), or only the
// columns named; another session's change of any other column is still refused.
TEST_F(MasterRowTest, TheRowsOwnSavesAndWhatItTakesAsOwnPass) {
    master->Open();
    OpenLines();
    master->Edit();
    master->FieldByName("CLIENTE")->Clear();
    master->Post();
    db->ApplyUpdates({master});
    EXPECT_NO_THROW(master->WriteRowAsRead());

    std::unique_ptr<ora::Session> link = engine->ConnectAs("OUTRO", 8);
    link->Execute("UPDATE TORVA.ORDEM SET SITUACAO = 'P', FECHADO = 0 WHERE ID = 1");
    master->TakeStoredRowAsOwn();
    EXPECT_NO_THROW(master->WriteRowAsRead());

    other->Execute("UPDATE TORVA.ORDEM SET SITUACAO = 'R', CLIENTE = 'JOAO' WHERE ID = 1");
    master->TakeStoredRowAsOwn({"SITUACAO"});
    try {
        master->WriteRowAsRead();
        ADD_FAILURE() << "passed";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(String(e.Message).rfind(kOrderChanged, 0), 0u) << e.Message;
    }
    master->TakeStoredRowAsOwn({"CLIENTE"});
    EXPECT_NO_THROW(master->WriteRowAsRead());
}

// The row's check inside a unit made for an action is part of that unit: the writes it runs are held
// to the action's list as any other write of the unit (one the action does not list is refused,
// nothing of it kept), those it lists pass.
TEST_F(MasterRowTest, TheRowCheckInAnActionsUnitHoldsItsWritesToTheActionsList) {
    const char* anterior = std::getenv("TORVA_WRITES_NEED_UNIT");
    const String antes = anterior != nullptr ? String(anterior) : String();
    setenv("TORVA_WRITES_NEED_UNIT", "1", 1);
    master->Open();
    OpenLines();
    TQuery* linha = NewQuery("UPDATE TORVA.LINHA SET QTD = 6 WHERE ID = 10");
    TQuery* fecha = NewQuery("UPDATE TORVA.ORDEM SET OBS = 'fechada' WHERE ID = 1");
    const auto unidade = [&] {
        return std::make_unique<TUnitOfWork>(db, std::vector<const char*>{},
                                             TWriteAction{"ordem.fecha", {"TORVA.ORDEM"}});
    };
    {
        auto trabalho = unidade();
        try {
            master->WriteRowAsRead([&] { linha->ExecSQL(); });
            ADD_FAILURE() << "a write the action does not list ran";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(String(e.Message).find("TORVA.LINHA is not written by ordem.fecha"), String::npos)
                << e.Message;
        }
        trabalho->Commit();
    }
    EXPECT_EQ(Value("SELECT QTD FROM TORVA.LINHA WHERE ID = 10").AsInteger(), 5);
    {
        auto trabalho = unidade();
        EXPECT_NO_THROW(master->WriteRowAsRead([&] { fecha->ExecSQL(); }));
        trabalho->Commit();
    }
    EXPECT_EQ(Value("SELECT OBS FROM TORVA.ORDEM WHERE ID = 1").AsString(), "fechada");
    if (anterior != nullptr)
        setenv("TORVA_WRITES_NEED_UNIT", antes.c_str(), 1);
    else
        unsetenv("TORVA_WRITES_NEED_UNIT");
}

// A write of the form's own row by a statement of its own, values taken as the session's: written only
// where its condition holds, the checks after it pass over those values and still refuse another
// session's change of any other column (a statement the session cannot tell would leave the row
// unchecked from then on).
TEST_F(MasterRowTest, ValuesWrittenAsOwnPassTheChecksThatStillSeeOtherChanges) {
    master->Open();
    OpenLines();
    int escritas = -1;
    WriteRowAsReadInAUnit([&] { escritas = master->WriteValuesAsOwn({{"SITUACAO", "P"}}, "FECHADO = 7"); });
    EXPECT_EQ(escritas, 0);
    WriteRowAsReadInAUnit([&] { escritas = master->WriteValuesAsOwn({{"SITUACAO", "P"}}); });
    EXPECT_EQ(escritas, 1);
    EXPECT_EQ(Value("SELECT SITUACAO FROM TORVA.ORDEM WHERE ID = 1").AsString(), "P");
    EXPECT_NO_THROW(master->WriteRowAsRead());
    other->Execute("UPDATE TORVA.ORDEM SET CLIENTE = 'JOAO' WHERE ID = 1");
    try {
        master->WriteRowAsRead();
        ADD_FAILURE() << "passed";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(String(e.Message).rfind(kOrderChanged, 0), 0u) << e.Message;
    }
}

// A forward-only query holds its current row alone: each row is computed as Next reaches it, the
// last stays current at the end, First runs the query again, a filter skips rows as they come, and
// what needs other rows is refused, the query staying where it was. It walks the rows, fields and
// events a query holding every row walks.
TEST_F(QueryTest, AForwardOnlyQueryFetchesEachRowAsItMovesOn) {
    int computed = 0;
    engine->RegisterFunction(
        "TORVA.CONTA",
        [&computed](ora::Session&, std::span<const Variant> args) {
            ++computed;
            return args[0];
        },
        ora::DataKind::Number);
    host->StartTransaction();
    for (int id = 4; id <= 200; ++id)
        host->Execute("INSERT INTO TORVA.ITEM (ID, NOME, VALOR, DATA) VALUES (:ID, 'ITEM', :V, SYSDATE)",
                      {{"ID", id}, {"V", id % 7}});
    host->Commit();
    const String sql =
        "SELECT ID, TORVA.CONTA(ID) CONTADO, NOME, VALOR, QTD, DATA FROM TORVA.ITEM ORDER BY ID";
    // what a walk sees: each AfterScroll's row and ends, then the row current at the end
    auto walk = [](TQuery* q) {
        String seen;
        q->AfterScroll = [&seen](TDataSet* d) {
            seen += d->FieldByName("ID")->AsString() + (d->Bof() ? "b" : "") + (d->Eof() ? "e" : "") + " ";
        };
        for (q->First(); !q->Eof(); q->Next()) {
        }
        q->AfterScroll = nullptr;
        return seen + "| " + q->FieldByName("ID")->AsString() + " " + q->FieldByName("DATA")->AsString();
    };
    TQuery* all = NewQuery(sql);
    all->Open();
    const String expected = walk(all);
    computed = 0;

    TQuery* q = NewQuery(sql);
    q->UniDirectional = true;
    q->Open();
    EXPECT_TRUE(q->IsUniDirectional());
    EXPECT_EQ(computed, 1);
    for (int i = 0; i < all->FieldCount(); ++i)
        EXPECT_EQ(q->Fields()[i]->DataType(), all->Fields()[i]->DataType()) << all->Fields()[i]->FieldName();
    q->Next();
    q->Next();
    EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 3);
    EXPECT_EQ(q->RecNo(), 3);
    EXPECT_EQ(computed, 3);
    for (const auto& [name, refused] : std::vector<std::pair<const char*, std::function<void()>>>{
             {"Prior", [&] { q->Prior(); }},
             {"MoveBy back", [&] { q->MoveBy(-1); }},
             {"RecNo back", [&] { q->SetRecNo(2); }},
             {"Locate", [&] { q->Locate("ID", 1); }},
             {"Lookup", [&] { q->Lookup("ID", 1, "NOME"); }},
             {"RecordCount", [&] { q->RecordCount(); }},
             {"Refresh", [&] { q->Refresh(); }},
             {"Edit", [&] { q->Edit(); }},
         }) {
        try {
            refused();
            ADD_FAILURE() << name << " was allowed";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(String(e.Message).find("Operation not allowed on a unidirectional dataset"),
                      String::npos)
                << name << ": " << e.Message;
        }
        EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 3) << name;
    }
    EXPECT_EQ(computed, 3);
    // the walk begins again at the first row, by the query run again
    EXPECT_EQ(walk(q), expected);
    EXPECT_EQ(computed, 3 + 200);
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(q->MoveBy(5), 0);
    // a filter set while it is open: the query runs again and skips what the filter refuses (IDs 1
    // to 3 pass, then each of VALOR 5 or 6)
    all->SetFilter("VALOR > 4");
    all->SetFiltered(true);
    q->SetFilter("VALOR > 4");
    q->SetFiltered(true);
    EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 1);
    EXPECT_TRUE(q->Bof());
    EXPECT_EQ(walk(q), walk(all));
    q->Close();
    EXPECT_FALSE(q->IsUniDirectional());
    // its statement has ended: a write on the connection goes through
    EXPECT_EQ(db->Execute("UPDATE TORVA.ITEM SET VALOR = 1 WHERE ID = 4"), 1);
}

// The test builds' guard (TORVA_WRITES_NEED_UNIT=1): every road of this layer that writes (a
// statement, a block, a stored procedure, a cached update's apply) is an error naming the statement
// outside a unit of work, nothing of it left; inside one it writes as before, and reads and a block
// that writes nothing go through. Without the switch nothing is checked.
TEST_F(QueryTest, AWriteOutsideAUnitOfWorkIsAnErrorNamingItsStatement) {
    engine->RegisterProcedure("TORVA.PKG_TESTE.RENOMEIA", {}, [](ora::Session& s, std::span<Variant>) {
        s.Execute("UPDATE TORVA.ITEM SET NOME = 'RENOMEADO' WHERE ID = 3");
    });
    const char* anterior = std::getenv("TORVA_WRITES_NEED_UNIT");
    const String antes = anterior != nullptr ? String(anterior) : String();
    setenv("TORVA_WRITES_NEED_UNIT", "1", 1);
    TUpdateSQL* upd = nullptr;
    TQuery* itens = ItemQuery(&upd);
    itens->Open();
    itens->Edit();
    itens->FieldByName("VALOR")->SetAsFloat(99);
    itens->Post();
    TOwned<TStoredProc> renomeia = NewOwned<TStoredProc>(form.get());
    renomeia->SetDatabaseName("Data_Base");
    renomeia->SetStoredProcName("TORVA.PKG_TESTE.RENOMEIA");
    TQuery* exec = NewQuery("");
    const std::pair<const char*, std::function<void()>> escritas[] = {
        {"UPDATE TORVA.ITEM SET VALOR = 1 WHERE ID = 1",
         [&] {
             exec->SQL().SetText("UPDATE TORVA.ITEM SET VALOR = 1\n  WHERE ID = 1");
             exec->ExecSQL();
         }},
        {"INSERT INTO TORVA.ITEM (ID, NOME) VALUES (9, 'X')",
         [&] { db->Execute("INSERT INTO TORVA.ITEM (ID, NOME) VALUES (9, 'X')"); }},
        {"BEGIN DELETE FROM TORVA.ITEM WHERE ID = 2; END;",
         [&] { db->Execute("BEGIN DELETE FROM TORVA.ITEM WHERE ID = 2; END;"); }},
        {"TORVA.PKG_TESTE.RENOMEIA", [&] { renomeia->ExecProc(); }},
        {"UPDATE TORVA.ITEM SET ID = :ID, NOME = :NOME, VALOR = :VALOR WHERE ID = :OLD_ID",
         [&] { itens->ApplyUpdates(); }},
    };
    const String linhas = "SELECT ID || ' ' || NOME || ' ' || VALOR FROM TORVA.ITEM ORDER BY ID";
    auto todas = [&] {
        String t;
        for (const ora::Row& r : host->Execute(linhas).Rows) t += r[0].AsString() + "\n";
        return t;
    };
    const String guardadas = todas();
    for (const auto& [sql, escreve] : escritas) {
        try {
            escreve();
            ADD_FAILURE() << sql << " was written outside a unit";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(String(e.Message).find("outside a unit of work"), String::npos) << e.Message;
            EXPECT_NE(String(e.Message).find(sql), String::npos) << e.Message;
        }
        EXPECT_EQ(todas(), guardadas) << sql;
    }
    // reads and a block that writes nothing go through
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA.ITEM").AsInteger(), 3);
    EXPECT_NO_THROW(db->Execute("BEGIN NULL; END;"));
    // in a unit every road writes, and the guard holds again once it ended
    {
        TUnitOfWork trabalho = TUnitOfWork::ForHostAndTests(db, {"TORVA.ITEM"});
        for (const auto& [sql, escreve] : escritas) EXPECT_NO_THROW(escreve()) << sql;
        trabalho.Commit();
    }
    EXPECT_EQ(Value("SELECT NOME FROM TORVA.ITEM WHERE ID = 3").AsString(), "RENOMEADO");
    EXPECT_EQ(Value("SELECT VALOR FROM TORVA.ITEM WHERE ID = 1").AsFloat(), 99);
    EXPECT_THROW(db->Execute("UPDATE TORVA.ITEM SET VALOR = 2 WHERE ID = 1"), EDatabaseError);
    // the users' builds: no switch, no check
    unsetenv("TORVA_WRITES_NEED_UNIT");
    EXPECT_EQ(db->Execute("UPDATE TORVA.ITEM SET VALOR = 2 WHERE ID = 1"), 1);
    if (anterior != nullptr) setenv("TORVA_WRITES_NEED_UNIT", antes.c_str(), 1);
}
