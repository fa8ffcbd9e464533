// The criteria filter over TORVA_FIN.CIDADE (1 Goiânia GO, 2 Anápolis GO, 3 Brasília DF, 4 Cuiabá MT)
// with a date column DATA (14/03/2024 for 1 down to 11/03/2024 for 4): the rows each criterion
// leaves, its values arriving as parameters, and the refusals.
#include "Fixture.h"
#include "db/DBTables.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/U_FiltroGlobal2.h"

namespace {

const char* const Principal =
    "SELECT * FROM (SELECT ID_CIDADE, DESCRICAO, UF, TRUNC(SYSDATE) - ID_CIDADE DATA FROM TORVA_FIN.CIDADE\n"
    "WHERE UF <> :UF_FORA)\n"
    "/* Clausula WHERE */\n"
    "/* Clausula ORDER BY */\n"
    "ORDER BY ID_CIDADE";

struct Criterio {
    const char* conector;
    const char* campo;
    const char* operador;
    const char* valor1;
    const char* valor2;
};

class Filtro : public FormsTest {
  protected:
    Filtro() {
        M = New<TQuery>(nullptr);
        M->SetDatabaseName("Data_Base");
        M->SQL().SetText(Principal);
        M->ParamByName("UF_FORA")->SetAsString("XX");
        M->Open();
        F = New<TF_FiltroGlobal2>(nullptr);
    }
    ~Filtro() override {
        FreeAndNil(F);
        FreeAndNil(M);
    }
    // Fills the criteria as the browse form does before the call, then confirms.
    void Aplica(const std::vector<Criterio>& criterios, TModalResult resposta = mrOk) {
        TDataSet* q = F->Criterios();
        for (const Criterio& c : criterios) {
            q->Append();
            q->FieldByName("CONECTOR")->SetAsString(c.conector);
            q->FieldByName("CAMPO")->SetAsString(c.campo);
            q->FieldByName("OPERADOR")->SetAsString(c.operador);
            q->FieldByName("VALOR1")->SetAsString(c.valor1);
            q->FieldByName("VALOR2")->SetAsString(c.valor2);
            q->Post();
        }
        ui.OnModal("F_FiltroGlobal2",
                   [this, resposta](TCustomForm&) { ui.Click(resposta == mrOk ? F->B_OK : F->B_Cancela); });
        ui.Act(F, [this] { F->Filtro(M); });
    }
    std::vector<String> Linhas() const {
        std::vector<String> l;
        for (int i = 0; i < M->SQL().Count(); ++i) l.push_back(M->SQL().Get(i));
        return l;
    }
    TQuery* M = nullptr;
    TF_FiltroGlobal2* F = nullptr;
};

TEST_F(Filtro, EveryOperatorAndFieldTypeNarrowsTheRowsWithTheValuesAsParameters) {
    struct Caso {
        Criterio c;
        std::vector<Variant> parametros;
        std::vector<int> cidades;  // ID_CIDADE of the rows listed, in order
    };
    const Caso casos[] = {
        {{"E", "DESCRICAO", "IGUAL", "Cuiabá", ""}, {"Cuiabá"}, {4}},
        {{"E", "DESCRICAO", "CONTENDO", "â", ""}, {"%â%"}, {1}},
        {{"E", "DESCRICAO", "INICIADO", " B ", ""}, {"B%"}, {3}},
        {{"E", "DESCRICAO", "FINALIZADO", "is", ""}, {"%is"}, {2}},
        {{"E", "ID_CIDADE", "DIFERENTE", "1", ""}, {1.0}, {2, 3, 4}},
        {{"E", "ID_CIDADE", "MAIOR", "2", ""}, {2.0}, {3, 4}},
        {{"E", "ID_CIDADE", "MAIOR IGUAL", "2", ""}, {2.0}, {2, 3, 4}},
        {{"E", "ID_CIDADE", "MENOR", "2.5", ""}, {2.5}, {1, 2}},
        {{"E", "ID_CIDADE", "MENOR IGUAL", "2", ""}, {2.0}, {1, 2}},
        {{"E", "ID_CIDADE", "ENTRE", "2", "3"}, {2.0, 3.0}, {2, 3}},
        {{"E", "DATA", "ENTRE", "11/03/2024", "12/03/2024"},
         {Variant(EncodeDate(2024, 3, 11)), Variant(EncodeDate(2024, 3, 12))},
         {3, 4}},
        {{"E", "DATA", "IGUAL", "14/03/2024", ""}, {Variant(EncodeDate(2024, 3, 14))}, {1}},
        {{"E", "ID_CIDADE", "DENTRO", "1, 3", ""}, {1.0, 3.0}, {1, 3}},
        {{"E", "UF", "DENTRO", "'GO','DF'", ""}, {"GO", "DF"}, {1, 2, 3}},
        {{"E", "DESCRICAO", "NULO", "ignorado", "também"}, {}, {}},
        // hostile values find nothing and change nothing
        {{"E", "DESCRICAO", "IGUAL", "x' OR 'a'='a", ""}, {"x' OR 'a'='a"}, {}},
        {{"E", "UF", "DENTRO", "'GO'') OR (''1''=''1'", ""}, {"GO') OR ('1'='1"}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.c.operador) + " " + c.c.campo);
        M->Close();
        M->SQL().SetText(Principal);
        M->ParamByName("UF_FORA")->SetAsString("XX");
        M->Open();
        F->Criterios()->Close();
        F->Criterios()->Open();
        Aplica({c.c});
        EXPECT_TRUE(F->OK);
        std::vector<int> cidades;
        for (M->First(); !M->Eof(); M->Next()) cidades.push_back(M->FieldByName("ID_CIDADE")->AsInteger());
        EXPECT_EQ(cidades, c.cidades);
        EXPECT_EQ(M->ParamByName("UF_FORA")->AsString(), "XX");  // the query's own value came back
        for (size_t i = 0; i < c.parametros.size(); ++i) {
            const Variant v = M->ParamByName("FILTRO_" + std::to_string(i + 1))->Value();
            EXPECT_EQ(VarToStr(v), VarToStr(c.parametros[i])) << i;
        }
    }
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_FIN.CIDADE"), Variant(4));
    SemErros();
}

TEST_F(Filtro, ConnectorsRemovalAndCancel) {
    Aplica({{"", "UF", "IGUAL", "GO", ""},
            {"OU", "ID_CIDADE", "IGUAL", "4", ""},
            {"E", "DESCRICAO", "CONTENDO", "á", ""}});
    const std::vector<String> l = Linhas();
    ASSERT_EQ(l.size(), 9u);
    EXPECT_EQ(l[4], "  \"UF\" = :FILTRO_1");
    EXPECT_EQ(l[5], "OR  \"ID_CIDADE\" = :FILTRO_2");
    EXPECT_EQ(l[6], "AND  \"DESCRICAO\" LIKE :FILTRO_3");
    EXPECT_EQ(M->RecordCount(), 3);  // GO OR (4 AND á): Goiânia, Anápolis, Cuiabá

    // cancel: the query and its statement stay
    Aplica({}, mrCancel);
    EXPECT_EQ(Linhas(), l);
    EXPECT_FALSE(F->OK);

    // every criterion removed: no WHERE part, the ORDER BY part kept
    TDataSet* q = F->Criterios();
    while (!q->IsEmpty()) q->Delete();
    Aplica({});
    EXPECT_EQ(Linhas(), (std::vector<String>{l[0], l[1], "/* Clausula ORDER BY */", "ORDER BY ID_CIDADE"}));
    EXPECT_EQ(M->RecordCount(), 4);
    SemErros();
}

// A statement that filters at its outermost level (a browse form's own condition) keeps its condition:
// the criteria join it with AND, as one condition, so an "OU" does not reach past it; removing them
// gives the statement back.
TEST_F(Filtro, AStatementThatAlreadyFiltersIsNarrowedWithinItsCondition) {
    const String proprio = "SELECT ID_CIDADE, DESCRICAO, UF FROM TORVA_FIN.CIDADE\nWHERE UF <> :UF_FORA";
    M->Close();
    M->SQL().SetText(proprio);
    M->ParamByName("UF_FORA")->SetAsString("GO");
    M->Open();
    auto ids = [&] {
        std::vector<Int64> r;
        for (M->First(); !M->Eof(); M->Next()) r.push_back(M->FieldByName("ID_CIDADE")->AsLargeInt());
        return r;
    };
    Aplica({{"E", "ID_CIDADE", "IGUAL", "3", ""}, {"OU", "ID_CIDADE", "IGUAL", "1", ""}});
    EXPECT_TRUE(F->OK);
    EXPECT_EQ(ids(), std::vector<Int64>{3});  // Goiânia (1) stays out with the statement's own condition
    Aplica({{"E", "DESCRICAO", "INICIADO", "C", ""}});  // added to the criteria: 3 OR (1 AND "C%")
    EXPECT_EQ(ids(), std::vector<Int64>{3});
    TDataSet* q = F->Criterios();
    while (!q->IsEmpty()) q->Delete();
    Aplica({{"E", "DESCRICAO", "INICIADO", "C", ""}});
    EXPECT_EQ(ids(), std::vector<Int64>{4});
    while (!q->IsEmpty()) q->Delete();
    Aplica({});
    EXPECT_TRUE(F->OK);
    EXPECT_EQ(Linhas(), (std::vector<String>{"SELECT ID_CIDADE, DESCRICAO, UF FROM TORVA_FIN.CIDADE",
                                             "WHERE UF <> :UF_FORA"}));
    EXPECT_EQ(ids(), (std::vector<Int64>{3, 4}));
    SemErros();
}

TEST_F(Filtro, RefusedCriteriaAndAFailingTestLeaveTheQueryAsItWas) {
    const Criterio recusados[] = {
        {"E", "ID_CIDADE", "DENTRO", "1) OR (1=1", ""},         // not a list of numbers or texts
        {"E", "ID_CIDADE", "IGUAL", "1 OR 1=1", ""},            // not a number
        {"E", "ID_CIDADE", "CONTENDO", "1", ""},                // "%1%" is not a number
        {"E", "DESCRICAO\" OR \"DESCRICAO", "IGUAL", "x", ""},  // not a field of the query
        {"E", "DESCRICAO", "SEMELHANTE", "x", ""},              // not an operator of the list
    };
    const std::vector<String> antes = Linhas();
    for (const Criterio& c : recusados) {
        SCOPED_TRACE(c.campo + std::string(" ") + c.valor1);
        F->Criterios()->Close();
        F->Criterios()->Open();
        ui.ExpectMessage("Erro no Critério de Seleção!");
        Aplica({c});
        EXPECT_FALSE(F->OK);
        EXPECT_EQ(Linhas(), antes);
        EXPECT_EQ(M->RecordCount(), 4);
    }
    EXPECT_EQ(ui.Messages().back().Kind, mtError);

    // the server refuses the test: a column alias is not known in its own WHERE
    M->Close();
    M->SQL().SetText(
        "SELECT ID_CIDADE, TRUNC(SYSDATE) - ID_CIDADE DATA FROM TORVA_FIN.CIDADE\n/* Clausula WHERE */\n"
        "/* Clausula ORDER BY */");
    M->Open();
    F->Criterios()->Close();
    F->Criterios()->Open();
    ui.ExpectMessage("Erro no Critério de Seleção!");
    Aplica({{"E", "DATA", "IGUAL", "14/03/2024", ""}});
    EXPECT_FALSE(F->OK);
    EXPECT_TRUE(M->Active());
    EXPECT_EQ(M->RecordCount(), 4);  // the statement as it stood: every city
    SemErros();
}

TEST_F(Filtro, AnUnreadableDateStopsSilentlyAfterItsMessage) {
    const std::vector<String> antes = Linhas();
    ui.ExpectMessage("Data Inválida!\n\rFormato válido : DD/MM/AAAA");
    Aplica({{"E", "DATA", "IGUAL", "31/02/2024", ""}});
    EXPECT_FALSE(F->OK);
    EXPECT_EQ(Linhas(), antes);
    EXPECT_TRUE(M->Active());
    SemErros();  // a silent abort
}

TEST_F(Filtro, EntryAidsFollowTheOperator) {
    ui.OnModal("F_FiltroGlobal2", [&](TCustomForm&) {
        TDataSet* q = F->Criterios();
        ui.Act(F, [&] { F->DBNavigator1->BtnClick(nbInsert); });
        EXPECT_EQ(q->FieldByName("CONECTOR")->AsString(), "E");
        EXPECT_EQ(q->FieldByName("OPERADOR")->AsString(), "IGUAL");
        EXPECT_EQ(q->FieldByName("CAMPO")->AsString(), "ID_CIDADE");  // CampoDefault: the first field
        EXPECT_TRUE(F->DBEdit2->ReadOnly());
        ui.Type(F->DBEdit1, "1");
        ui.Pick(F->DBComboBox2, "ENTRE");
        EXPECT_FALSE(F->DBEdit2->ReadOnly());
        ui.Type(F->DBEdit2, "3");
        ui.Pick(F->DBComboBox2, "MAIOR");  // anything but ENTRE clears VALOR2
        EXPECT_EQ(q->FieldByName("VALOR1")->AsString(), "1");
        EXPECT_TRUE(q->FieldByName("VALOR2")->IsNull());
        ui.Pick(F->DBComboBox2, "NULO");  // clears both, VALOR1 read-only
        EXPECT_TRUE(q->FieldByName("VALOR1")->IsNull());
        EXPECT_TRUE(F->DBEdit1->ReadOnly());
        ui.Pick(F->DBComboBox2, "MAIOR");
        ui.Type(F->DBEdit1, "2");
        ui.Click(F->B_OK);
    });
    ui.Act(F, [this] { F->Filtro(M); });
    EXPECT_TRUE(F->OK);
    EXPECT_EQ(M->RecordCount(), 2);
    SemErros();
}

TEST_F(Filtro, TheBrowseFormReachesTheDialogThroughTheRegistry) {
    const TCriaFiltroGlobal2* cria = TRegistro<TCriaFiltroGlobal2>::Procura("TF_FiltroGlobal2");
    ASSERT_NE(cria, nullptr);
    TFiltroGlobal2Criado criado = (*cria)(nullptr);
    TOwned<TComponent> dono(criado.Componente);
    EXPECT_EQ(criado.Componente->ClassName(), "TF_FiltroGlobal2");
}

}  // namespace
