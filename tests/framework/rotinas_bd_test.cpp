// The shared database routines on the stand-in database.
#include "framework/Rotinas_BD.h"

#include <gtest/gtest.h>

#include "db/DBClient.h"
#include "db/DBTables.h"
#include "rtl/Classes.h"
#include "tests/support/db/SharedDatabase.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"
#include "ui/Graphics.h"
#include "ui/StdCtrls.h"

namespace {

// The shared database "Data_Base" attached to the host's connection, as after DBSync.
class RotinasBDBanco : public testdb::SharedDatabaseTest {
  protected:
    // Runs a query that gives a single value, such as a COUNT(*), and reads it as a 64-bit
    // integer.
    Int64 Conta(std::string_view sql) { return Value(sql).AsInt64(); }
};

TEST_F(RotinasBDBanco, BuscaValorNoRowSeveralRowsAndBothShapes) {
    Exec("INSERT INTO TORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (7, 10)");
    Exec("INSERT INTO TORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (7, 20)");

    // Both rows were stored under key 7, so key 8 finds nothing, and that is a null result, not an
    // error.
    EXPECT_TRUE(VarIsNull(BuscaValor("TORVA.CLAUSULA_IN", "NUMERO", "CHAVE", "", 8)));
    EXPECT_EQ(BuscaValor("TORVA.CLAUSULA_IN", "NUMERO", "CHAVE", "", 7).AsInteger(), 10);  // the first row
    // With two columns listed, the result is the first one, NUMERO. The extra condition drops the
    // row of 10 and leaves 20. The key is given as the text "7" and still matches the rows stored
    // with the number 7.
    EXPECT_EQ(BuscaValor("TORVA.CLAUSULA_IN", "NUMERO, CHAVE", "CHAVE", "NUMERO > 15", "7").AsInteger(), 20);

    // The form with an output argument must overwrite it in both cases: "antes" gives way to the
    // name found for company 2, and that name gives way to null when company 99 is not found. A
    // caller that reuses one variable would otherwise take the previous answer for the new one.
    Variant v = "antes";
    BuscaValor("TORVA_FIS.EMPRESA", "NOME_FANTASIA", "CODIGO_EMPRESA", "", 2, v);
    EXPECT_EQ(v.AsString(), "SERRA AZUL MT");
    BuscaValor("TORVA_FIS.EMPRESA", "NOME_FANTASIA", "CODIGO_EMPRESA", "", 99, v);
    EXPECT_TRUE(VarIsNull(v));
}

// Pasted into the statement, this key would close the literal and add a condition true for each
// row, so some company's name would come back instead of null.
TEST_F(RotinasBDBanco, BuscaValorKeepsTheKeyOutOfTheStatement) {
    // The key travels as a bind: a quote in it is just a value that matches nothing.
    EXPECT_TRUE(
        VarIsNull(BuscaValor("TORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "NOME_FANTASIA", "", "x' OR '1'='1")));
}

TEST_F(RotinasBDBanco, BuscaRegistroGivesOneParameterPerColumn) {
    // The parameters follow the order of the column list and carry the column names, so Items(1)
    // is NOME_FANTASIA here.
    auto p = BuscaRegistro("TORVA_FIS.EMPRESA", "CODIGO_EMPRESA, NOME_FANTASIA, SIF, PROXY", "CODIGO_EMPRESA",
                           "", 1);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->Count(), 4);
    EXPECT_EQ(p->Items(0)->Name(), "CODIGO_EMPRESA");
    EXPECT_EQ(p->Items(0)->AsString(), "1");
    EXPECT_EQ(p->Items(1)->AsString(), "SERRA AZUL GO");
    EXPECT_EQ(p->Items(1)->ParamType(), ptInputOutput);
    EXPECT_EQ(p->Items(3)->AsString(), "");  // null column: empty text
    // No row gives a null pointer, so a caller has to test the result before using it. This keeps
    // a missing record apart from one whose columns are null, which still gives its parameters.
    EXPECT_EQ(BuscaRegistro("TORVA_FIS.EMPRESA", "*", "CODIGO_EMPRESA", "", 99), nullptr);
}

TEST_F(RotinasBDBanco, LeConfiguracaoBothShapesAndNoRow) {
    EXPECT_EQ(LeConfiguracao("CALCULO_FATURAMENTO").AsString(), "METODO_P");
    Variant v;
    LeConfiguracao("CODIGO_PAIS_EMPRESA", v);
    EXPECT_EQ(v.AsInteger(), 1058);
    // With the table emptied there is no configuration row at all. Both forms must then give null,
    // and the second must also replace the 1058 that v still holds.
    Exec("DELETE TORVA.CONFIG_TORVA");
    EXPECT_TRUE(VarIsNull(LeConfiguracao("CALCULO_FATURAMENTO")));
    LeConfiguracao("CODIGO_PAIS_EMPRESA", v);
    EXPECT_TRUE(VarIsNull(v));
}

TEST_F(RotinasBDBanco, ValuesOfTheConnection) {
    EXPECT_EQ(UsuarioAtual(), "ANA");
    EXPECT_EQ(CodigoUsuarioAtual(), 101);
    EXPECT_EQ(EmpresaAtual().AsInteger(), 1);
    // The test database's clock stands at FixedNow, which is why a reading of the time can be
    // compared with a known value.
    EXPECT_DOUBLE_EQ(DataHoraServidor(), testdb::FixedNow());
}

TEST_F(RotinasBDBanco, EntidadeAtivaAndNomeEmpresa) {
    EXPECT_EQ(EntidadeAtiva(1001), 1);
    EXPECT_EQ(EntidadeAtiva(1005), 0);
    // A code with no entity behind it gives 0 and raises nothing.
    EXPECT_EQ(EntidadeAtiva(424242), 0);
    EXPECT_EQ(NomeEmpresa(2), "FRIGORÍFICO SERRA AZUL LTDA - FILIAL CUIABÁ");
    EXPECT_EQ(NomeEmpresa(77), "");
    // Zero gives the label for all companies, unlike 77, an unknown code, which gives an empty
    // text.
    EXPECT_EQ(NomeEmpresa(0), "<Todas>");
}

// A 2 x 3 bitmap file of 24 bits per pixel (rows padded to 4 bytes).
String BitmapFile() {
    // Appends the low n bytes of v, least significant first, as the BMP format stores its
    // integers: le(b, 54, 4) adds the bytes 36 00 00 00 in hexadecimal.
    auto le = [](String& b, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    String b = "BM";
    // A row of 2 pixels takes 6 bytes and is padded to 8, the next multiple of 4, so three rows
    // take 24.
    const std::uint32_t pixels = 3 * 8;
    // The rest of the file header: the total size 14 + 40 + 24 = 78, a reserved zero and the
    // offset 54 at which the pixels start.
    le(b, 14 + 40 + pixels, 4), le(b, 0, 4), le(b, 14 + 40, 4);
    // The info header: its own size, width 2, height -3, one plane and 24 bits per pixel. A
    // negative height marks rows stored from the top down, so the height to report is its absolute
    // value, 3.
    le(b, 40, 4), le(b, 2, 4), le(b, static_cast<std::uint32_t>(-3), 4), le(b, 1, 2), le(b, 24, 2);
    // No compression, 24 bytes of pixels, the resolution in pixels per metre for both directions,
    // and no palette.
    le(b, 0, 4), le(b, pixels, 4), le(b, 2835, 4), le(b, 2835, 4), le(b, 0, 4), le(b, 0, 4);
    return b + String(pixels, '\x7f');
}

TEST_F(RotinasBDBanco, LogotipoEmpresaLoadsTheCurrentCompanysLogoOrGivesNone) {
    // The logo is written to the row of the session's current company, since LogotipoEmpresa takes
    // no argument and looks that company up by itself.
    const Int64 empresa = Value("SELECT TORVA.PKG_TORVA.GET_EMPRESA FROM DUAL").AsInt64();
    // Binding the value explicitly as a Blob lets one statement store null, bitmap bytes and plain
    // text alike.
    auto grava = [&](const Variant& logo) {
        Exec("UPDATE TORVA_FIS.EMPRESA SET LOGOTIPO = :L WHERE CODIGO_EMPRESA = :E",
             {ora::Bind("L", logo, ora::BindDir::In, ora::DataKind::Blob), ora::Bind("E", empresa)});
    };
    grava(Null);
    EXPECT_EQ(LogotipoEmpresa(), nullptr);

    grava(BitmapFile());
    auto logo = LogotipoEmpresa();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->Width(), 2);
    EXPECT_EQ(logo->Height(), 3);  // stored top-down
    // The picture gives back exactly the stored bytes, so loading must not re-encode them or turn
    // the rows round.
    EXPECT_EQ(logo->Bytes(), BitmapFile());

    // Content that is no bitmap counts as no logo: the caller gets a null pointer, as for a null
    // column, and no exception.
    grava(String("GIF89a not a bitmap"));
    EXPECT_EQ(LogotipoEmpresa(), nullptr);
}

// A plain TEST and not a TEST_F, so the fixture that attaches the shared database is not set up.
TEST(RotinasBDSemBanco, NomeEmpresaOfANegativeCodeRunsNoQuery) {
    // No database named "Data_Base" exists here: a query would fail.
    EXPECT_EQ(NomeEmpresa(-5), "<Todas>");
}

TEST_F(RotinasBDBanco, ProximoSequencial) {
    // The blanks around the name are trimmed, so both calls draw from the same sequence and the
    // second gives a + 1. That holds as long as nothing else draws from it in between.
    const double a = ProximoSequencial("  TORVA.SQ_PREFERENCIA_USUARIO ");
    EXPECT_EQ(ProximoSequencial("TORVA.SQ_PREFERENCIA_USUARIO"), a + 1);
    // A missing sequence, a text that is more than a name and an empty name must all end in the
    // same message.
    for (const char* nome : {"TORVA.SQ_NAO_EXISTE", "DUAL; DELETE TORVA.CLAUSULA_IN", ""}) {
        try {
            ProximoSequencial(nome);
            // Reached only if no exception came. ADD_FAILURE does not leave the test, so the
            // remaining names are still tried.
            ADD_FAILURE() << nome;
        } catch (const Exception& e) {
            // The message shows the trimmed name. For the empty name it has two blanks in a row,
            // with nothing between the fixed parts.
            EXPECT_EQ(e.Message, "Sequence " + Trim(nome) + " não existe!");
        }
    }
}

TEST_F(RotinasBDBanco, InListInsertsNumberDateAndTextAndRefusesOtherKinds) {
    // The row of key 3 is there to show that the clean-up removes one key's rows and does not
    // empty the table.
    Exec("INSERT INTO TORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 999)");
    Exec("INSERT INTO TORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (3, 1)");
    LimpaClausulaIn(2);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TORVA.CLAUSULA_IN WHERE CHAVE = 3"), 1);

    // The kind of the value picks the column: numbers go to NUMERO, dates to DATA and text to
    // CARACTER.
    InsereClausulaIn(2, 1234);
    InsereClausulaIn(2, 12.5);
    InsereClausulaIn(2, TDateTime(45366.0));         // 15/03/2024
    // A TDateTime counts days and its fraction is the time of day: 0.75 x 24 = 18 hours.
    InsereClausulaIn(2, TDateTime(45366.0 + 0.75));  // 15/03/2024 18:00
    InsereClausulaIn(2, "ABC");
    // Oracle puts nulls last in ascending order. The numbers therefore come first, 12.5 before
    // 1234, then the two dates, whose NUMERO is null, and last the text, whose DATA is null as
    // well.
    auto r = Exec(
        "SELECT NUMERO, TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI:SS') D, CARACTER FROM TORVA.CLAUSULA_IN "
        "WHERE CHAVE = 2 ORDER BY NUMERO, DATA, CARACTER");
    // ASSERT and not EXPECT, because the lines below index five rows and must not run on fewer.
    ASSERT_EQ(r.Rows.size(), 5u);
    EXPECT_EQ(r.Rows[0][0].AsFloat(), 12.5);
    EXPECT_EQ(r.Rows[1][0].AsInteger(), 1234);
    EXPECT_EQ(r.Rows[2][1].AsString(), "15/03/2024 00:00:00");
    EXPECT_EQ(r.Rows[3][1].AsString(), "15/03/2024 18:00:00");
    EXPECT_EQ(r.Rows[4][2].AsString(), "ABC");

    // The Variant's type decides, not its value: 5 held as a long long is refused although 1234
    // held as an int was accepted above.
    for (const Variant& v : {Variant(true), Variant(static_cast<long long>(5)), Null, Unassigned}) {
        try {
            InsereClausulaIn(2, v);
            ADD_FAILURE() << "accepted type " << v.VarType();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, "Tipo de dado inválido!");
        }
    }
    // Still the five rows from before: a refused value leaves nothing behind in the table.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2"), 5);
}

TEST_F(RotinasBDBanco, ConsultaSefazObrigatoria) {
    // The first update gives each company the same flags and the second makes company 2 differ in
    // ROMANEIO, so the answers below show which company's row was read.
    Exec("UPDATE TORVA_VEN.PARAMETROS SET CONSULTAR_SEFAZ_PEDIDO = 1, CONSULTAR_SEFAZ_ROMANEIO = 0");
    Exec("UPDATE TORVA_VEN.PARAMETROS SET CONSULTAR_SEFAZ_ROMANEIO = 1 WHERE CODIGO_EMPRESA = 2");
    EXPECT_TRUE(ConsultaSefazObrigatoria("PEDIDO", 0, 1001));   // current company, entity consulted
    EXPECT_FALSE(ConsultaSefazObrigatoria("pedido", 0, 1001));  // points compare exactly
    // The company's flag and the entity must both ask for the consultation: PEDIDO is on here, yet
    // entity 1003 turns the answer to false.
    EXPECT_FALSE(ConsultaSefazObrigatoria("PEDIDO", 0, 1003));  // the entity skips the consultation
    EXPECT_TRUE(ConsultaSefazObrigatoria("PEDIDO", 0, 0));      // entity 0: the flag decides
    EXPECT_FALSE(ConsultaSefazObrigatoria("ROMANEIO", 0, 0));   // company 1's flag
    EXPECT_TRUE(ConsultaSefazObrigatoria("ROMANEIO", 2, 0));    // company 2: the name bound twice
    EXPECT_FALSE(ConsultaSefazObrigatoria("ROMANEIO", 99, 0));  // no parameters row
    EXPECT_FALSE(ConsultaSefazObrigatoria("OUTRO", 2, 0));
    // An unknown entity requires the consultation, the stricter answer. EntidadeAtiva goes the
    // other way and gives 0 for the same code.
    EXPECT_TRUE(EntidadeExigeConsultaSefaz(424242));  // no such entity
}

TEST_F(RotinasBDBanco, SubstituiNoSQLChangesEveryLineAndClosesTheQuery) {
    TOwned<TQuery> q = NewOwned<TQuery>(nullptr);
    q->SetDatabaseName("Data_Base");
    // the marker stands where only a value reads, on two lines: both must be replaced for the
    // statement to run
    q->SQL().Add("SELECT CODIGO_EMPRESA, 0 /*N*/ AS N");
    // To SQL the markers are comments, so the statement first runs as it stands and looks for
    // company 0, which is not there. Once replaced, both places read "0 + 2": the condition finds
    // company 2 and N gives 2. A replacement that stopped after one line would fail one of the two
    // checks.
    q->SQL().Add("FROM TORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 0 /*N*/ ORDER BY 1");
    q->Open();
    EXPECT_TRUE(q->IsEmpty());
    // Called on an open query. It comes back closed, and the caller has to open it again to run
    // the changed text.
    SubstituiNoSQL(q.get(), "/*N*/", "+ 2");
    EXPECT_FALSE(q->Active());
    q->Open();
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("CODIGO_EMPRESA")->AsInteger(), 2);
    EXPECT_EQ(q->FieldByName("N")->AsInteger(), 2);
}

// Answers every message box with its first button and records it.
class Usuario : public TInteraction {
  public:
    std::vector<TMessageBoxRecord> caixas;
    // Closes the form at once, so that no modal form keeps the test waiting.
    void RunModal(TCustomForm& form) override { form.Close(); }
    TModalResult AskMessageBox(const TMessageBoxRecord& box) override {
        caixas.push_back(box);
        // A box that lists no buttons is answered with mrOk, since front() on an empty list is
        // undefined.
        return box.Buttons.empty() ? mrOk : box.Buttons.front();
    }
    bool ExecuteDialog(TCommonDialog&) override { return false; }
    bool InputQuery(const String&, const String&, String&) override { return false; }
};

TEST_F(RotinasBDBanco, CategoriaPedidoAtiva) {
    Usuario usuario;
    // Application now points at a local object, so the previous interaction has to be put back
    // before the test returns.
    TInteraction* anterior = Application->SetInteraction(&usuario);
    // Zero passes without a message, although 99, a category that is not there, is refused.
    EXPECT_TRUE(CategoriaPedidoAtiva(0));
    EXPECT_TRUE(CategoriaPedidoAtiva(1));
    EXPECT_TRUE(usuario.caixas.empty());
    EXPECT_FALSE(CategoriaPedidoAtiva(3));   // inactive
    EXPECT_FALSE(CategoriaPedidoAtiva(99));  // does not exist
    // Put back ahead of the ASSERT below, which could leave the test early. The checks before this
    // line are EXPECTs and cannot skip it.
    Application->SetInteraction(anterior);
    ASSERT_EQ(usuario.caixas.size(), 2u);
    // Both refusals return false; only the box tells them apart, an error for the inactive
    // category and a warning for the unknown one.
    EXPECT_EQ(usuario.caixas[0].Kind, mtError);
    EXPECT_EQ(usuario.caixas[0].Caption, "Atenção");
    EXPECT_EQ(usuario.caixas[0].Text, "Atenção! Esta categoria está desativada!");
    EXPECT_EQ(usuario.caixas[1].Kind, mtWarning);
    EXPECT_EQ(usuario.caixas[1].Text, "Categoria não cadastrada!");
}

TEST(RegistroAlterado, EditAndInsertStates) {
    TOwned<TClientDataSet> cds = NewOwned<TClientDataSet>(nullptr);
    cds->FieldDefs().Add("CODIGO", ftInteger);
    cds->FieldDefs().Add("NOME", ftString, 20);
    cds->FieldDefs().Add("FOTO", ftBlob);
    EXPECT_FALSE(RegistroAlterado(nullptr));
    EXPECT_FALSE(RegistroAlterado(cds.get()));  // closed
    cds->CreateDataSet();
    EXPECT_FALSE(RegistroAlterado(cds.get()));  // empty
    cds->Append();                              // the first record of an empty dataset is not lost
    cds->FieldByName("NOME")->SetAsString("novo");
    EXPECT_TRUE(RegistroAlterado(cds.get()));
    cds->Cancel();
    cds->AppendRecord({1, "um", Null});
    cds->AppendRecord({2, "dois", Null});

    cds->First();
    cds->Edit();
    // The edit state alone is no change: a field has to differ from its old value.
    EXPECT_FALSE(RegistroAlterado(cds.get()));
    cds->FieldByName("NOME")->SetAsString("outro");
    EXPECT_TRUE(RegistroAlterado(cds.get()));
    cds->FieldByName("NOME")->SetAsString("um");  // back to the old value
    // The comparison goes by value: the float 1 written over the integer 1 does not count as a
    // change.
    cds->FieldByName("CODIGO")->SetAsFloat(1);
    EXPECT_FALSE(RegistroAlterado(cds.get()));
    cds->FieldByName("FOTO")->SetAsString("bytes");  // a blob marked modified
    EXPECT_TRUE(RegistroAlterado(cds.get()));
    cds->Cancel();

    cds->Append();
    // A new record in which nothing has been filled in is not a change either; the first field set
    // makes it one.
    EXPECT_FALSE(RegistroAlterado(cds.get()));
    cds->FieldByName("CODIGO")->SetAsInteger(3);
    EXPECT_TRUE(RegistroAlterado(cds.get()));
    cds->Cancel();
    EXPECT_FALSE(RegistroAlterado(cds.get()));  // browse state
}

// Check boxes in a group box, one nested in a panel.
struct Caixas {
    // The box owns the other controls, so freeing it frees them too. It has to be declared first,
    // because members are initialised in order and the others take it as their owner.
    TOwned<TGroupBox> box = NewOwned<TGroupBox>(nullptr);
    TPanel* painel = New<TPanel>(box.get());
    TCheckBox* a = New<TCheckBox>(box.get());
    TCheckBox* b = New<TCheckBox>(box.get());
    TCheckBox* c = New<TCheckBox>(box.get());
    Caixas() {
        painel->SetParent(box.get());
        a->SetParent(box.get());
        b->SetParent(box.get());
        // The owner frees a control and the parent contains it. This one is owned by the box but
        // placed in the panel, so it is reached only by walking nested parents.
        c->SetParent(painel);
        // The names become the section names of the stored text, such as [cbC].
        a->SetName("cbA");
        b->SetName("cbB");
        c->SetName("cbC");
    }
    void Marca(bool x, bool y, bool z) {
        a->SetChecked(x);
        b->SetChecked(y);
        c->SetChecked(z);
    }
};

TEST_F(RotinasBDBanco, PreferencesRoundTripMissingRowAndUnconvertibleValue) {
    Caixas caixas;
    caixas.Marca(true, false, true);
    CarregaPreferencias("TF_TestePreferencias", caixas.box.get());  // nothing stored: unchanged
    EXPECT_TRUE(caixas.a->Checked());
    EXPECT_FALSE(caixas.b->Checked());
    EXPECT_TRUE(caixas.c->Checked());

    SalvaPreferencias("TF_TestePreferencias", caixas.box.get());
    // The reverse of the first state, so a second save that did nothing would show up in the
    // stored text.
    caixas.Marca(false, true, false);
    SalvaPreferencias("TF_TestePreferencias", caixas.box.get());  // updates the same row
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TORVA.PREFERENCIA_USUARIO WHERE FORM = 'TF_TestePreferencias'"), 1);
    const String texto =
        Value("SELECT PREFERENCIA FROM TORVA.PREFERENCIA_USUARIO WHERE FORM = 'TF_TestePreferencias'")
            .AsString();
    // The text has the layout of an INI file, with one section per check box; cbC was unchecked at
    // the second save.
    EXPECT_NE(texto.find("[cbC]\r\nChecked=False\r\n"), String::npos) << texto;

    // Set to the opposite of what was saved, so the load has to change all three.
    caixas.Marca(true, false, true);
    CarregaPreferencias("TF_TestePreferencias", caixas.box.get());
    EXPECT_FALSE(caixas.a->Checked());
    EXPECT_TRUE(caixas.b->Checked());
    EXPECT_FALSE(caixas.c->Checked());
    // The preferences pass through an INI file named after the form in the temporary folder, and
    // it is still there afterwards.
    EXPECT_TRUE(FileExists(DiretorioTemporario() + "TF_TestePreferencias.INI"));

    // A value that is not a Boolean leaves its box alone; the others are still read.
    std::vector<ora::Bind> b{{"P", "[cbA]\r\nChecked=talvez\r\n[cbB]\r\nChecked=False\r\n", ora::BindDir::In,
                              ora::DataKind::Blob}};
    // Written straight to the table, because SalvaPreferencias stores the real state of the boxes
    // and would not produce "talvez".
    session().Execute(
        "UPDATE TORVA.PREFERENCIA_USUARIO SET PREFERENCIA = :P WHERE FORM = 'TF_TestePreferencias'", b);
    caixas.Marca(true, true, true);
    CarregaPreferencias("TF_TestePreferencias", caixas.box.get());
    EXPECT_TRUE(caixas.a->Checked());
    EXPECT_FALSE(caixas.b->Checked());
    EXPECT_TRUE(caixas.c->Checked());  // no section: kept

    // Another user's preferences are their own.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TORVA.PREFERENCIA_USUARIO WHERE USERNAME = 'ANA'"), 1);
}

TEST_F(RotinasBDBanco, PreferencesRefuseAFormNameThatIsAPath) {
    Caixas caixas;
    // The form name becomes part of a file name, as the INI file above shows, so a name with path
    // parts would lead out of the temporary folder. It has to be refused with an exception.
    EXPECT_THROW(CarregaPreferencias("../../etc/x", caixas.box.get()), Exception);
}

TEST(HabilitaControles, EditsBecomeReadOnlyOthersDisabledLabelsKept) {
    TOwned<TGroupBox> box = NewOwned<TGroupBox>(nullptr);
    auto* painel = New<TPanel>(box.get());
    painel->SetParent(box.get());
    auto* edit = New<TEdit>(box.get());
    edit->SetParent(painel);  // nested: walked too
    auto* memo = New<TMemo>(box.get());
    memo->SetParent(box.get());
    auto* botao = New<TButton>(box.get());
    botao->SetParent(box.get());
    auto* caixa = New<TCheckBox>(box.get());
    caixa->SetParent(painel);
    auto* rotulo = New<TLabel>(box.get());
    rotulo->SetParent(box.get());

    HabilitaControles(box.get(), false);
    // Read-only and still enabled, so the text can be selected and copied but not changed.
    EXPECT_TRUE(edit->ReadOnly());
    EXPECT_TRUE(edit->Enabled());
    // The memo is treated like the buttons and check boxes, disabled and not made read-only.
    EXPECT_FALSE(memo->Enabled());
    EXPECT_FALSE(botao->Enabled());
    EXPECT_FALSE(caixa->Enabled());
    EXPECT_TRUE(rotulo->Enabled());
    // The panel has to stay enabled, because a disabled parent blocks input to the controls inside
    // it, the read-only edit among them.
    EXPECT_TRUE(painel->Enabled());

    // Enabling has to undo both treatments: the read-only mark of the edit and the disabled state
    // of the others.
    HabilitaControles(box.get(), true);
    EXPECT_FALSE(edit->ReadOnly());
    EXPECT_TRUE(memo->Enabled());
    EXPECT_TRUE(botao->Enabled());
    EXPECT_TRUE(caixa->Enabled());
}

}  // namespace
