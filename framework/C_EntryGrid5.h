// TF_EntryGrid5: the base of the system's browse screens (the order list, the price-release list,
// the credit-limit request list): a toolbar over a grid listing the rows of MainTable. The base owns
// MainTable and its update statement, reads the host's permissions when shown, keeps the toolbar in
// step with the data, runs the criteria filter dialog against MainTable, prints the grid as a listing
// and sorts MainTable by a clicked grid title. New, alter and delete are the descendants' (they
// usually open a record editor, TF_DetailGrid5, on MainTable).
//
// The filter dialog (TF_FiltroGlobal2) and the listing report (TF_Listagem5) are framework forms of
// their own units; they reach this base through the library's registry (TRegistro<TCriaFiltroGlobal2>
// and TRegistro<TImprimeListagem5>, under their class names), which their units fill when the
// library loads. Using one that is not registered raises an error naming it.
//
// Handlers are virtual: descendants override them and call the base's as the inherited step.
// Translations live in siLang_F_EntryGrid5 (see C_Single_Form5.h for how descendants add to it).
#pragma once

#include <functional>

#include "lang/siLang.h"
#include "ui/Buttons.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"
#include "ui/Menus.h"

class TQuery;
class TUpdateSQL;
class TDataSource;
class TDataSet;
class TColumn;
class TDBGrid;
class TcxGridDBTableView;
class TcxGridDBBandedTableView;
class TcxGridColumn;

// ---- hand-off to the criteria filter dialog (TF_FiltroGlobal2) ----------------------------------
// What the browse form needs of the dialog while it runs it.
class IFiltroGlobal2 {
  public:
    virtual ~IFiltroGlobal2() = default;
    virtual TDataSet* Criterios() = 0;  // the dialog's criteria dataset (Q_Criterio)
    // Runs the dialog on the main query; on OK the query's WHERE part is rewritten and it is reopened.
    virtual void Filtro(TQuery* MTable) = 0;
    virtual bool Aplicado() const = 0;  // OK: the filter was applied
};
// Creates the dialog owned by AOwner; the browse form frees it (through the returned component)
// after every use.
struct TFiltroGlobal2Criado {
    TComponent* Componente = nullptr;
    IFiltroGlobal2* Dialogo = nullptr;
};
using TCriaFiltroGlobal2 = std::function<TFiltroGlobal2Criado(TComponent* AOwner)>;

// ---- hand-off to the listing report (TF_Listagem5) ----------------------------------------------
// The grid a listing is built from: exactly one of the three is set.
struct TGradeListagem {
    TDBGrid* Grid = nullptr;
    TcxGridDBTableView* cxGridTV = nullptr;
    TcxGridDBBandedTableView* cxGridBandTV = nullptr;
};
// Builds the listing from the grid, owned by AOwner, sets its title label to Titulo, previews it and
// frees it.
using TImprimeListagem5 =
    std::function<void(TComponent* AOwner, const TGradeListagem& Grade, const String& Titulo)>;

class TF_EntryGrid5 : public TForm {
    TORVA_CLASS(TF_EntryGrid5, TForm)
  public:
    explicit TF_EntryGrid5(TComponent* AOwner);

    // ---- components ----
    TQuery* MainTable = nullptr;
    TDataSource* DS_MainTable = nullptr;
    TUpdateSQL* UPD_MainTable = nullptr;
    TQuery* Q_Criterio_Filtro2 = nullptr;
    TUpdateSQL* Upd_Criterio = nullptr;
    TsiLang* siLang_F_EntryGrid5 = nullptr;

    TPanel* Panel_ToolBar = nullptr;
    TSpeedButton* B_Novo = nullptr;
    TSpeedButton* B_Altera = nullptr;
    TSpeedButton* B_Exclui = nullptr;
    TSpeedButton* B_Localiza = nullptr;
    TSpeedButton* B_Pesquisa_Principal = nullptr;
    TSpeedButton* B_Filtro = nullptr;
    TSpeedButton* B_Print = nullptr;
    TSpeedButton* B_Sair = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* Novo1 = nullptr;
    TMenuItem* Altera1 = nullptr;
    TMenuItem* Exclui1 = nullptr;
    TMenuItem* Filtro1 = nullptr;
    TMenuItem* Imprime1 = nullptr;
    TMenuItem* Sair1 = nullptr;

    // ---- public fields ----
    TDBGrid* Grid = nullptr;  // the grid to print; a descendant assigns one of the three
    TcxGridDBTableView* cxGridTV = nullptr;
    TcxGridDBBandedTableView* cxGridBandTV = nullptr;
    String Log_Torva;

    // ---- operations and handlers ----
    virtual void FormCreate(TObject* Sender);
    virtual void FormShow(TObject* Sender);
    virtual void FormClose(TObject* Sender, TCloseAction& Action);
    virtual void FormDestroy(TObject* Sender);
    virtual void FormKeyPress(TObject* Sender, TKeyChar& Key);
    // Enables the toolbar by the permissions and by whether MainTable has rows.
    virtual void Ativa_Desativa_Botoes();
    virtual void B_FiltroClick(TObject* Sender);
    virtual void B_PrintClick(TObject* Sender);
    virtual void B_LocalizaClick(TObject* Sender);
    virtual void B_AlteraClick(TObject* Sender);
    virtual void B_ExcluiClick(TObject* Sender);
    virtual void B_SairClick(TObject* Sender);
    // Sorts the query behind the column's grid by the column's field, always ascending.
    virtual void CliqueTitulo(TColumn* Column);
    // The same for a grid-pack view: sorts the dataset behind pGrid by the clicked column's field,
    // descending when that column is sorted ascending now and ascending otherwise, and marks the
    // column with the direction used (the view's other columns unsorted), so that repeated calls
    // alternate. Called by the form's own code, not after the view's built-in header sorting.
    virtual void CliqueTituloCxGrid(TcxGridDBTableView* pGrid, TcxGridColumn* Column);

    bool PermissaoNO_Insert() const { return NO_Insert; }
    bool PermissaoNO_Update() const { return NO_Update; }
    bool PermissaoNO_Delete() const { return NO_Delete; }

  protected:
    // Binds the translations once the whole form (descendants included) exists, then runs OnCreate.
    void DoCreate() override;
    virtual void MainTableAfterOpen(TDataSet* DataSet);
    virtual void MainTableAfterPost(TDataSet* DataSet);
    virtual void MainTableAfterDelete(TDataSet* DataSet);

    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

  private:
    void CriaTabelaPrincipal();
    void CriaBarraPadrao();
    void CriaTraducoesPadrao();
    void LePermissoes();
    static void CopiaCriterios(TDataSet* De, TDataSet* Para);
};
