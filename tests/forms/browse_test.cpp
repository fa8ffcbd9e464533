// The browse base (TF_EntryGrid5) over TORVA_FIN.SETOR_VENDA: permissions and toolbar, the title-
// click sort, and the hand-offs to the criteria filter dialog and the listing report.
#include "Fixture.h"
#include "framework/C_EntryGrid5.h"
#include "framework/C_OrdenacaoTitulo.h"
#include "framework/RegistroBiblioteca.h"
#include "ui/DBGrids.h"
#include "ui/cxGrid.h"

namespace {

class TF_ListaSetor : public TF_EntryGrid5 {
    TORVA_CLASS(TF_ListaSetor, TF_EntryGrid5)
  public:
    explicit TF_ListaSetor(TComponent* AOwner) : TF_EntryGrid5(AOwner) {
        SetName("F_ListaSetor");
        SetCaption("Setores de Venda");
        MainTable->SQL().SetText(
            "SELECT SEQUENCIAL_SETOR_VENDA, DESCRICAO FROM TORVA_FIN.SETOR_VENDA\r\n/* Clausula WHERE */\r\n"
            "/* Clausula ORDER BY */\r\nORDER BY SEQUENCIAL_SETOR_VENDA");
        DBGrid1 = New<TDBGrid>(this);
        DBGrid1->SetName("DBGrid1");
        DBGrid1->SetParent(this);
        DBGrid1->SetDataSource(DS_MainTable);
        Grid = DBGrid1;
    }
    TDBGrid* DBGrid1;
};

class BrowseTest : public FormsTest {
  protected:
    ~BrowseTest() override {
        if (F != nullptr) F->Free();
        TRegistro<TCriaFiltroGlobal2>::Registra("TF_FiltroGlobal2", {});
        TRegistro<TImprimeListagem5>::Registra("TF_Listagem5", {});
    }
    // Shows the list modeless, as the host does.
    void Abre() {
        F = New<TF_ListaSetor>(nullptr);
        F->Show();
        SemErros();
    }
    void Botoes(bool novo, bool altera, bool exclui, bool imprime) {
        EXPECT_EQ(F->B_Novo->Enabled(), novo);
        EXPECT_EQ(F->Novo1->Enabled(), novo);
        EXPECT_EQ(F->B_Altera->Enabled(), altera);
        EXPECT_EQ(F->Altera1->Enabled(), altera);
        EXPECT_EQ(F->B_Exclui->Enabled(), exclui);
        EXPECT_EQ(F->Exclui1->Enabled(), exclui);
        EXPECT_EQ(F->B_Print->Enabled(), imprime);
        EXPECT_EQ(F->Imprime1->Enabled(), imprime);
    }
    // The list's rows as it shows them, in order: the sector's key and name.
    using Linhas_ = std::vector<std::pair<Int64, String>>;
    Linhas_ Linhas() {
        Linhas_ linhas;
        for (F->MainTable->First(); !F->MainTable->Eof(); F->MainTable->Next())
            linhas.emplace_back(F->MainTable->FieldByName("SEQUENCIAL_SETOR_VENDA")->AsLargeInt(),
                                F->MainTable->FieldByName("DESCRICAO")->AsString());
        return linhas;
    }
    TF_ListaSetor* F = nullptr;
};

TEST_F(BrowseTest, ToolbarFollowsPermissionsAndData) {
    Permissoes(0, 0, 0);
    Abre();
    Botoes(true, true, true, true);
    F->Free();

    Permissoes(1, 1, 0);  // no insert, no update: Alter stays (the editor opens read-only)
    Abre();
    Botoes(false, true, true, true);
    F->Free();

    Permissoes(0, 0, 1);
    Abre();
    Botoes(true, true, false, true);

    // an empty result: nothing to alter, delete or print; New stays
    F->MainTable->Close();
    F->MainTable->SQL().Insert(2, "WHERE 1 = 0");
    F->MainTable->Open();
    Botoes(true, false, false, false);
}

TEST_F(BrowseTest, DeleteAndPostReEvaluateTheToolbar) {
    F = New<TF_ListaSetor>(nullptr);
    F->MainTable->SQL().Insert(2, "WHERE SEQUENCIAL_SETOR_VENDA = 2");
    F->Show();
    Botoes(true, true, true, true);
    F->UPD_MainTable->DeleteSQL().SetText("/* nada */");
    F->MainTable->Delete();  // the last row leaves the view
    Botoes(true, false, false, false);
    F->MainTable->Append();
    F->MainTable->FieldByName("SEQUENCIAL_SETOR_VENDA")->SetAsInteger(80);
    F->MainTable->FieldByName("DESCRICAO")->SetAsString("SUL");
    F->MainTable->Post();
    Botoes(true, true, true, true);
}

TEST_F(BrowseTest, HiddenButtonsKeepTheirState) {
    F = New<TF_ListaSetor>(nullptr);
    F->B_Print->SetVisible(false);
    F->B_Print->SetEnabled(true);
    F->MainTable->SQL().Insert(2, "WHERE 1 = 0");
    F->Show();
    EXPECT_TRUE(F->B_Print->Enabled());
    EXPECT_FALSE(F->B_Altera->Enabled());
}

// ---- title-click sort --------------------------------------------------------------------------

TEST(SQLOrdenadoPor, MarkerRules) {
    const String W = "/* Clausula WHERE */", O = "/* Clausula ORDER BY */";
    struct Caso {
        const char* nome;
        std::vector<String> sql;
        TMarcadorWhere marcador;
        std::vector<String> esperado;
    };
    const Caso casos[] = {
        {"no markers: both added",
         {"SELECT * FROM T"},
         TMarcadorWhere::SeAusente,
         {"SELECT * FROM T", W, O, "ORDER BY \"NOME\""}},
        {"editor, no markers",
         {"SELECT * FROM T"},
         TMarcadorWhere::SemOrderBy,
         {"SELECT * FROM T", W, O, "ORDER BY \"NOME\""}},
        {"active filter kept, order replaced",
         {"SELECT * FROM T", W, "WHERE ", "  \"A\" = 1", O, "ORDER BY \"B\" DESC"},
         TMarcadorWhere::SeAusente,
         {"SELECT * FROM T", W, "WHERE ", "  \"A\" = 1", O, "ORDER BY \"NOME\""}},
        {"browse: WHERE marker present, no ORDER BY",
         {"SELECT * FROM T", W, "WHERE X = 1"},
         TMarcadorWhere::SeAusente,
         {"SELECT * FROM T", W, "WHERE X = 1", O, "ORDER BY \"NOME\""}},
        {"editor: a WHERE marker is added whenever no ORDER BY marker was found",
         {"SELECT * FROM T", W, "WHERE X = 1"},
         TMarcadorWhere::SemOrderBy,
         {"SELECT * FROM T", W, "WHERE X = 1", W, O, "ORDER BY \"NOME\""}},
        {"the last ORDER BY marker counts",
         {"SELECT * FROM (SELECT 1 A FROM DUAL", O, ")", O, "ORDER BY 1"},
         TMarcadorWhere::SeAusente,
         {"SELECT * FROM (SELECT 1 A FROM DUAL", O, ")", W, O, "ORDER BY \"NOME\""}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(SQLOrdenadoPor(c.sql, "NOME", c.marcador), c.esperado);
    }
    EXPECT_EQ(SQLOrdenadoPor({"SELECT 1 \"A\"\"B\" FROM DUAL"}, "A\"B", TMarcadorWhere::SeAusente).back(),
              "ORDER BY \"A\"\"B\"");
    EXPECT_EQ(SQLOrdenadoPor({"X"}, "NOME", TMarcadorWhere::SeAusente, " DESC").back(),
              "ORDER BY \"NOME\" DESC");
}

TEST_F(BrowseTest, TitleClickSortsTheQueryAndKeepsTheFilter) {
    Abre();
    F->MainTable->Close();
    F->MainTable->SQL().SetText(
        "SELECT SEQUENCIAL_SETOR_VENDA, DESCRICAO FROM TORVA_FIN.SETOR_VENDA\r\n/* Clausula WHERE "
        "*/\r\nWHERE \r\n"
        "  \"SEQUENCIAL_SETOR_VENDA\" IN (1, 2)\r\n/* Clausula ORDER BY */\r\nORDER BY "
        "\"SEQUENCIAL_SETOR_VENDA\"");
    F->MainTable->Open();
    Exec("INSERT INTO TORVA_FIN.SETOR_VENDA (SEQUENCIAL_SETOR_VENDA, DESCRICAO) VALUES (3, 'AMAZONAS')");
    Exec("UPDATE TORVA_FIN.SETOR_VENDA SET DESCRICAO = 'ZONA NORTE' WHERE SEQUENCIAL_SETOR_VENDA = 1");
    F->CliqueTitulo(F->DBGrid1->Columns().Items(1));  // DESCRICAO
    EXPECT_TRUE(F->MainTable->Active());
    // the filter still holds (AMAZONAS, which would sort first, stays out), the rows by name, no longer
    // by code
    EXPECT_EQ(Linhas(), (Linhas_{{2, "MATO GROSSO"}, {1, "ZONA NORTE"}}));
}

TEST_F(BrowseTest, GridPackTitleClickAlternatesTheDirection) {
    Abre();
    auto* grade = New<TcxGrid>(F);
    grade->SetParent(F);
    auto* view = New<TcxGridDBTableView>(F);
    view->DataController().SetDataSource(F->DS_MainTable);
    grade->AddLevel(view);
    TcxGridDBColumn* codigo = view->CreateColumn();
    codigo->FieldName = "SEQUENCIAL_SETOR_VENDA";
    TcxGridDBColumn* descricao = view->CreateColumn();
    descricao->FieldName = "DESCRICAO";
    codigo->SetSortOrder(soAscending);
    Exec("INSERT INTO TORVA_FIN.SETOR_VENDA (SEQUENCIAL_SETOR_VENDA, DESCRICAO) VALUES (3, 'AMAZONAS')");

    F->CliqueTituloCxGrid(view, descricao);
    EXPECT_EQ(Linhas(), (Linhas_{{3, "AMAZONAS"}, {1, "CENTRO-OESTE"}, {2, "MATO GROSSO"}}));
    EXPECT_EQ(descricao->SortOrder(), soAscending);
    EXPECT_EQ(codigo->SortOrder(), soNone);
    F->CliqueTituloCxGrid(view, descricao);
    // the direction alternates on the same query: the rows by name the other way
    EXPECT_EQ(Linhas(), (Linhas_{{2, "MATO GROSSO"}, {1, "CENTRO-OESTE"}, {3, "AMAZONAS"}}));
}

// ---- the filter hand-off -----------------------------------------------------------------------

// Stands in for TF_FiltroGlobal2: its criteria dataset, and a Filtro that notes how many criteria
// it was given, adds one and answers OK or Cancel.
// The dialog is a form, as the real one, whose OnDestroy handler is a member of the derived form and
// reads the derived form's own fields.
class TFiltroFalso : public TForm, public IFiltroGlobal2 {
    TORVA_CLASS(TFiltroFalso, TForm)
  public:
    struct Registro {
        int recebidos;
        TQuery* tabela;
        int destruido = 0;  // runs of OnDestroy
        String classe;      // the class OnDestroy ran in
    };
    TFiltroFalso(TComponent* AOwner, bool confirma, std::vector<Registro>& log)
        : TForm(AOwner), confirma_(confirma), log_(log), uso_(log.size()) {
        OnDestroy = [this](TObject*) { FormDestroy(); };
        Upd = New<TUpdateSQL>(this);
        Upd->InsertSQL().SetText("/* inserir */");
        Upd->DeleteSQL().SetText("/* excluir */");
        Upd->ModifySQL().SetText("/* alterar */");
        Q_Criterio = New<TQuery>(this);
        Q_Criterio->SetDatabaseName("Data_Base");
        Q_Criterio->SQL().SetText(
            "select rpad(' ',2) conector, rpad(' ',30) campo, rpad(' ',15) operador, rpad(' ',40) valor1, "
            "rpad(' ',40) valor2 from dual where 1 = 0");
        Q_Criterio->SetCachedUpdates(true);
        Q_Criterio->SetUpdateObject(Upd);
        Q_Criterio->Open();
    }
    TDataSet* Criterios() override { return Q_Criterio; }
    void Filtro(TQuery* MTable) override {
        log_.push_back({Q_Criterio->RecordCount(), MTable});
        const bool primeiro = Q_Criterio->IsEmpty();
        Q_Criterio->Append();
        Q_Criterio->Fields()[0]->SetAsString(primeiro ? "" : "E");
        Q_Criterio->Fields()[1]->SetAsString("DESCRICAO");
        Q_Criterio->Fields()[2]->SetAsString("IGUAL");
        Q_Criterio->Fields()[3]->SetAsString("NORTE " + std::to_string(log_.size()));
        Q_Criterio->Post();
    }
    bool Aplicado() const override { return confirma_; }
    virtual void FormDestroy() {
        log_.at(uso_).destruido++;
        log_.at(uso_).classe = ClassName();
    }

    TQuery* Q_Criterio;
    TUpdateSQL* Upd;

  private:
    bool confirma_;
    std::vector<Registro>& log_;
    size_t uso_;
};

TEST_F(BrowseTest, FilterHandOffKeepsTheCriteriaOfAnAppliedFilterOnly) {
    Abre();
    EXPECT_FALSE(ui.Click(F->B_Filtro));  // no dialog registered: an error that names it
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_NE(ui.Errors()[0].find("TF_FiltroGlobal2"), String::npos);

    const std::vector<bool> respostas{true, true, false, true};
    std::vector<TFiltroFalso::Registro> log;
    TRegistro<TCriaFiltroGlobal2>::Registra("TF_FiltroGlobal2", [&](TComponent* dono) {
        EXPECT_EQ(dono, F);
        auto* f = New<TFiltroFalso>(dono, respostas[log.size()], log);
        return TFiltroGlobal2Criado{f, f};
    });
    const int componentes = F->ComponentCount();
    for (size_t i = 0; i < respostas.size(); ++i) {
        ui.Click(F->B_Filtro);
        EXPECT_EQ(F->ComponentCount(), componentes);  // the dialog is freed every time
    }
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].recebidos, 0);
    EXPECT_EQ(log[1].recebidos, 1);
    EXPECT_EQ(log[2].recebidos, 2);
    EXPECT_EQ(log[3].recebidos, 2);  // the cancelled third use left the kept criteria alone
    EXPECT_EQ(log[0].tabela, F->MainTable);
    for (const auto& uso : log) {  // freed through the hand-off: OnDestroy once, on the whole dialog
        EXPECT_EQ(uso.destruido, 1);
        EXPECT_EQ(uso.classe, "TFiltroFalso");
    }
    TQuery* kept = F->Q_Criterio_Filtro2;
    ASSERT_EQ(kept->RecordCount(), 3);
    kept->First();
    EXPECT_EQ(kept->FieldByName("CAMPO")->AsString(), "DESCRICAO");  // copied by position
    EXPECT_EQ(kept->FieldByName("VALOR1")->AsString(), "NORTE 1");
    kept->Last();
    EXPECT_EQ(kept->FieldByName("CONECTOR")->AsString(), "E");
    EXPECT_EQ(kept->FieldByName("VALOR1")->AsString(), "NORTE 4");
    EXPECT_EQ(ui.Errors().size(), 1u);

    F->Close();  // closing the form discards the kept criteria
    EXPECT_FALSE(kept->Active());
}

TEST_F(BrowseTest, ListingHandOffTitlesTheReportAndNeedsAGrid) {
    Abre();
    std::vector<String> titulos;
    TGradeListagem grade;
    TRegistro<TImprimeListagem5>::Registra(
        "TF_Listagem5", [&](TComponent* dono, const TGradeListagem& g, const String& titulo) {
            EXPECT_EQ(dono, F);
            grade = g;
            titulos.push_back(titulo);
        });
    ui.Click(F->B_Print);
    EXPECT_EQ(grade.Grid, F->DBGrid1);
    EXPECT_EQ(grade.cxGridTV, nullptr);
    F->Grid = nullptr;  // no grid assigned: printing does nothing
    ui.Keys("Ctrl+P");
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(2);
    EXPECT_EQ(F->B_Novo->Caption(), "&Nuevo");
    EXPECT_EQ(F->B_Altera->Caption(), "&Edita");
    F->Grid = F->DBGrid1;
    ui.Click(F->B_Print);
    SemErros();
    EXPECT_EQ(titulos, (std::vector<String>{"Listagem Setores de Venda", "ListadoSetores de Venda"}));
}

}  // namespace
