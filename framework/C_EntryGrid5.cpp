#include "framework/C_EntryGrid5.h"

#include <memory>

#include "db/DBTables.h"
#include "framework/C_Componentes.h"
#include "framework/C_OrdenacaoTitulo.h"
#include "framework/C_Permissoes.h"
#include "framework/C_TeclaEnter.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas_BD.h"
#include "framework/Traducao.h"
#include "ui/DBGrids.h"
#include "ui/cxGrid.h"

namespace {

// A popup-menu item that stands for its tool-bar button (and does nothing while that is disabled).
TMenuItem* Item(TF_EntryGrid5* f, const char* name, const char* caption, TShortCut shortCut,
                TSpeedButton* botao) {
    TMenuItem* i = CriaItemMenu(f, f->PopupMenu1, name, caption, shortCut);
    i->SetActionControl(botao);
    return i;
}

}  // namespace

TF_EntryGrid5::TF_EntryGrid5(TComponent* AOwner) : TForm(AOwner) {
    SetName("F_EntryGrid5");
    SetKeyPreview(true);
    SetPosition(poScreenCenter);

    CriaTabelaPrincipal();
    CriaBarraPadrao();
    CriaTraducoesPadrao();

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };
    OnKeyPress = [this](TObject* s, TKeyChar& k) { FormKeyPress(s, k); };
}

// The main table (cached, with its update object and events) and the filter's criteria.
void TF_EntryGrid5::CriaTabelaPrincipal() {
    UPD_MainTable = NewNamed<TUpdateSQL>(this, "UPD_MainTable");

    MainTable = NewNamed<TQuery>(this, "MainTable");
    MainTable->SetDatabaseName(NomeBancoDados);
    MainTable->SetCachedUpdates(true);
    MainTable->SetUpdateObject(UPD_MainTable);
    MainTable->AfterOpen = [this](TDataSet* d) { MainTableAfterOpen(d); };
    MainTable->AfterPost = [this](TDataSet* d) { MainTableAfterPost(d); };
    MainTable->AfterDelete = [this](TDataSet* d) { MainTableAfterDelete(d); };

    DS_MainTable = NewNamed<TDataSource>(this, "DS_MainTable");
    DS_MainTable->SetDataSet(MainTable);

    Upd_Criterio = NewNamed<TUpdateSQL>(this, "Upd_Criterio");
    Upd_Criterio->ModifySQL().Add("/* inserido para permitir alterar */");
    Upd_Criterio->InsertSQL().Add("/* inserido para permitir inserir */");
    Upd_Criterio->DeleteSQL().Add("/* inserido para permitir excluir */");

    Q_Criterio_Filtro2 = NewNamed<TQuery>(this, "Q_Criterio_Filtro2");
    Q_Criterio_Filtro2->SetDatabaseName("Data_base");
    Q_Criterio_Filtro2->SetCachedUpdates(true);
    Q_Criterio_Filtro2->SetUpdateObject(Upd_Criterio);
    for (const char* linha : {"select  rpad(' ',2) conector, ", "           rpad(' ',30) campo,",
                              "           rpad(' ',15) operador,", "           rpad(' ',40) valor1,",
                              "           rpad(' ',40) valor2", "    from dual", "where 1 = 0"})
        Q_Criterio_Filtro2->SQL().Add(linha);
}

// The toolbar's buttons and the popup entries that stand for them, with their shortcuts.
void TF_EntryGrid5::CriaBarraPadrao() {
    Panel_ToolBar = NewControl<TPanel>(this, this, "Panel_ToolBar", {.Caption = "", .Align = alTop});

    B_Novo = CriaBotao(this, Panel_ToolBar, "B_Novo", "&Novo", "Cria um novo registro");
    B_Altera = CriaBotao(this, Panel_ToolBar, "B_Altera", "&Altera", "Altera o registro corrente");
    B_Exclui = CriaBotao(this, Panel_ToolBar, "B_Exclui", "&Exclui", "Exclui o registro corrente");
    B_Localiza = CriaBotao(this, Panel_ToolBar, "B_Localiza", "&Localiza", "Localiza um registro");
    B_Pesquisa_Principal =
        CriaBotao(this, Panel_ToolBar, "B_Pesquisa_Principal", "&Pesquisa", "Localiza um registro");
    B_Pesquisa_Principal->SetVisible(false);
    B_Filtro = CriaBotao(this, Panel_ToolBar, "B_Filtro", "&Filtro", "Filtra os dados");
    B_Print = CriaBotao(this, Panel_ToolBar, "B_Print", "&Imprime", "Imprime relatório de conferência");
    B_Sair = CriaBotao(this, Panel_ToolBar, "B_Sair", "&Sair", "Fechar a janela");

    B_Altera->OnClick = [this](TObject* s) { B_AlteraClick(s); };
    B_Exclui->OnClick = [this](TObject* s) { B_ExcluiClick(s); };
    B_Localiza->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
    B_Filtro->OnClick = [this](TObject* s) { B_FiltroClick(s); };
    B_Print->OnClick = [this](TObject* s) { B_PrintClick(s); };
    B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };

    PopupMenu1 = NewNamed<TPopupMenu>(this, "PopupMenu1");
    Novo1 = Item(this, "Novo1", "&Novo", ShortCut(VK_INSERT, {}), B_Novo);
    Altera1 = Item(this, "Altera1", "&Altera", ShortCut(VK_RETURN, ssAlt), B_Altera);
    Exclui1 = Item(this, "Exclui1", "&Exclui", ShortCut(VK_DELETE, ssCtrl), B_Exclui);
    Filtro1 = Item(this, "Filtro1", "&Filtro", ShortCut('F', ssCtrl), B_Filtro);
    Imprime1 = Item(this, "Imprime1", "&Imprime", ShortCut('P', ssCtrl), B_Print);
    Sair1 = Item(this, "Sair1", "&Sair", ShortCut(VK_F4, ssAlt), B_Sair);
    SetPopupMenu(PopupMenu1);
}

// The form's texts and captions in the three languages.
void TF_EntryGrid5::CriaTraducoesPadrao() {
    siLang_F_EntryGrid5 = CriaTraducao(this, "siLang_F_EntryGrid5");
    AdicionaTextos(siLang_F_EntryGrid5, {{"IDS_0", "Listagem ", "Listado", "Report"}});
    AdicionaLegendas(siLang_F_EntryGrid5, {{"B_Novo", "&Novo", "&Nuevo", "&New"},
                                           {"Novo1", "&Novo", "&Nuevo", "&New"},
                                           {"B_Altera", "&Altera", "&Edita", "&Edit"},
                                           {"Altera1", "&Altera", "&Edita", "&Edit"},
                                           {"B_Exclui", "&Exclui", "&Borra", "&Delete"},
                                           {"Exclui1", "&Exclui", "&Borra", "&Delete"},
                                           {"B_Localiza", "&Localiza", "En&contra", "&Find"},
                                           {"B_Filtro", "&Filtro", "&Filtro", "&Filter"},
                                           {"Filtro1", "&Filtro", "&Filtro", "&Filter"},
                                           {"B_Print", "&Imprime", "&Imprime", "&Print"},
                                           {"Imprime1", "&Imprime", "&Imprime", "&Print"},
                                           {"B_Sair", "&Sair", "&Salir", "E&xit"},
                                           {"Sair1", "&Sair", "&Salir", "E&xit"}});
}

void TF_EntryGrid5::DoCreate() {
    LigaAoDespachante(siLang_F_EntryGrid5);
    TForm::DoCreate();
}

void TF_EntryGrid5::LePermissoes() {
    const TPermissoesTela p = LePermissoesTela();
    NO_Insert = p.NO_Insert;
    NO_Update = p.NO_Update;
    NO_Delete = p.NO_Delete;
}

void TF_EntryGrid5::FormCreate(TObject*) {}

void TF_EntryGrid5::FormShow(TObject*) {
    Q_Criterio_Filtro2->Open();
    Application->ProcessMessages();
    LePermissoes();
    MainTable->Open();
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::FormClose(TObject*, TCloseAction&) {
    Q_Criterio_Filtro2->Close();
}

void TF_EntryGrid5::FormDestroy(TObject*) {
    MainTable->Close();
}

void TF_EntryGrid5::FormKeyPress(TObject*, TKeyChar& Key) {
    EnterComoTab(this, Key, NenhumControle);
}

void TF_EntryGrid5::MainTableAfterOpen(TDataSet*) {
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::MainTableAfterPost(TDataSet*) {
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::MainTableAfterDelete(TDataSet*) {
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::Ativa_Desativa_Botoes() {
    B_Novo->SetEnabled(!NO_Insert);
    const bool temLinhas = MainTable->Active() && !MainTable->IsEmpty();
    if (temLinhas) {
        if (B_Altera->Visible()) B_Altera->SetEnabled(true);
        if (B_Print->Visible()) B_Print->SetEnabled(true);
        if (B_Exclui->Visible())
            B_Exclui->SetEnabled(!NO_Delete);
        else if (NO_Delete)
            B_Exclui->SetEnabled(false);
    } else {
        if (B_Altera->Visible()) B_Altera->SetEnabled(false);
        if (B_Exclui->Visible()) B_Exclui->SetEnabled(false);
        if (B_Print->Visible()) B_Print->SetEnabled(false);
    }
    Novo1->SetEnabled(B_Novo->Enabled());
    Altera1->SetEnabled(B_Altera->Enabled());
    Exclui1->SetEnabled(B_Exclui->Enabled());
    Imprime1->SetEnabled(B_Print->Enabled());
}

void TF_EntryGrid5::CopiaCriterios(TDataSet* De, TDataSet* Para) {
    Para->First();
    while (!Para->IsEmpty()) Para->Delete();
    De->First();
    while (!De->Eof()) {
        Para->Append();
        const int n = std::min(De->FieldCount(), Para->FieldCount());
        for (int i = 0; i < n; ++i) Para->Fields()[i]->SetValue(De->Fields()[i]->Value());
        Para->Post();
        De->Next();
    }
}

void TF_EntryGrid5::B_FiltroClick(TObject*) {
    const auto& cria = TRegistro<TCriaFiltroGlobal2>::Obtem("TF_FiltroGlobal2", "Formulário");
    TFiltroGlobal2Criado criado = cria(this);
    TOwned<TComponent> dono(criado.Componente);
    IFiltroGlobal2* dialogo = criado.Dialogo;
    CopiaCriterios(Q_Criterio_Filtro2, dialogo->Criterios());
    dialogo->Filtro(MainTable);
    if (dialogo->Aplicado()) CopiaCriterios(dialogo->Criterios(), Q_Criterio_Filtro2);
}

void TF_EntryGrid5::B_PrintClick(TObject*) {
    TGradeListagem grade;
    if (Grid != nullptr)
        grade.Grid = Grid;
    else if (cxGridTV != nullptr)
        grade.cxGridTV = cxGridTV;
    else if (cxGridBandTV != nullptr)
        grade.cxGridBandTV = cxGridBandTV;
    else
        return;
    const auto& imprime = TRegistro<TImprimeListagem5>::Obtem("TF_Listagem5", "Formulário");
    imprime(this, grade, TextoTraduzido(siLang_F_EntryGrid5, "IDS_0") + Caption());
}

void TF_EntryGrid5::B_LocalizaClick(TObject*) {
    SetActiveControl(nullptr);
}

void TF_EntryGrid5::B_AlteraClick(TObject*) {}

void TF_EntryGrid5::B_ExcluiClick(TObject*) {}

void TF_EntryGrid5::B_SairClick(TObject*) {
    Close();
}

void TF_EntryGrid5::CliqueTitulo(TColumn* Column) {
    OrdenaGradePor(Column, TMarcadorWhere::SeAusente);
}

void TF_EntryGrid5::CliqueTituloCxGrid(TcxGridDBTableView* pGrid, TcxGridColumn* Column) {
    if (pGrid == nullptr || Column == nullptr) return;
    auto* query = dynamic_cast<TQuery*>(pGrid->DataController().DataSet());
    if (query == nullptr) return;
    const bool descendente = Column->SortOrder() == soAscending;
    OrdenaQueryPor(query, Column->FieldName, TMarcadorWhere::SeAusente, descendente ? " DESC" : " ASC");
    for (int i = 0; i < pGrid->ColumnCount(); ++i)
        if (pGrid->Columns(i) != Column) pGrid->Columns(i)->SetSortOrder(soNone);
    Column->SetSortOrder(descendente ? soDescending : soAscending);
}
