// TF_PesquisaGlobal5: the global lookup dialog. The caller hands it any query text; the dialog lists
// the rows, lets the user narrow them with a one-condition word search and sort them by a clicked
// column title, and returns one column of the chosen row:
//
//   Variant v = F_PesquisaGlobal5->Open("SELECT CODIGO, NOME FROM TORVA_FIN.CLIENTE", 1, 2, 3,
//                                       pgWordSearch, "");
//   if (!VarIsNull(v)) ...
//
// Open wraps the text as "SELECT * FROM (" text ")" with the marker lines "/* Clausula WHERE */" and
// "/* Clausula ORDER BY */" (and an ORDER BY on OrderField when given) and shows the dialog modally.
// OK (B_OK, Enter or a double click in the grid) returns column ResultField (1-based) of the row
// under the cursor; Cancel, Esc and the close box return Null. The word search finds the rows whose
// chosen field matches the typed text through the chosen operator; the text is bound as a parameter,
// never written into the statement. A search that finds exactly one row confirms it at once; a
// title click sorts ascending by that column and keeps the search.
//
// The single instance F_PesquisaGlobal5 is created when the library loads and freed by LibExit.
#pragma once

#include "lang/siLang.h"
#include "rtl/Variants.h"
#include "ui/Buttons.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"
#include "ui/Menus.h"
#include "ui/StdCtrls.h"

class TQuery;
class TDataSource;
class TDBGrid;
class TColumn;

enum pgStyle { pgSingle, pgWordSearch };

class TF_PesquisaGlobal5 : public TForm {
    TORVA_CLASS(TF_PesquisaGlobal5, TForm)
  public:
    explicit TF_PesquisaGlobal5(TComponent* AOwner);

    Variant Open(const String& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                 const String& OrderField);

    TQuery* Query = nullptr;
    TDataSource* DataSource1 = nullptr;
    TDBGrid* DBGrid1 = nullptr;
    TPanel* Panel1 = nullptr;
    TEdit* Word_Search = nullptr;
    TComboBox* ComboBox1 = nullptr;  // the field searched
    TComboBox* ComboBox2 = nullptr;  // the operator
    TRadioButton* RadioMaiuscula = nullptr;
    TRadioButton* RadioMinuscula = nullptr;
    TRadioButton* RadioIdentico = nullptr;
    TPanel* Panel2 = nullptr;
    TBitBtn* B_OK = nullptr;
    TBitBtn* B_Cancela = nullptr;
    TBitBtn* B_Localiza = nullptr;
    TBitBtn* B_Tabela = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* Pesquisar1 = nullptr;
    TMenuItem* OK1 = nullptr;
    TMenuItem* Cancela1 = nullptr;
    TPopupMenu* PopupMenu2 = nullptr;
    TMenuItem* Localizar1 = nullptr;
    TsiLang* siLang_F_PesquisaGlobal5 = nullptr;

    virtual void FormShow(TObject* Sender);
    virtual void B_OKClick(TObject* Sender);
    virtual void B_CancelaClick(TObject* Sender);
    virtual void B_LocalizaClick(TObject* Sender);
    virtual void Word_SearchChange(TObject* Sender);
    virtual void Localizar1Click(TObject* Sender);
    virtual void DBGrid1TitleClick(TColumn* Column);
    virtual void DBGrid1DblClick(TObject* Sender);

    // The condition of the word search for an operator of ComboBox2 and the value (trimmed): the
    // SQL after the column expression, with the value's place as the bind :PALAVRA_PESQUISA, and the
    // value to bind ("%" + value + "%" for "Contendo", value + "%" for "Iniciado", "%" + value for
    // "Finalizado", the value itself for the comparison operators).
    struct TPredicado {
        String SQL;
        String Valor;
    };
    static TPredicado Predicado(const String& operador, const String& valor);

  protected:
    void DoCreate() override;
    // After every opening of Query: hides the grid's ROWID columns (when ocultaRowId_).
    virtual void ConsultaAberta();
    bool ocultaRowId_ = true;       // ROWID hidden in the grid and left out of the field list
    bool confirmaUmaLinha_ = true;  // a search that finds one row confirms it

  private:
    pgStyle style_ = pgWordSearch;
};

extern TComponentRef<TF_PesquisaGlobal5> F_PesquisaGlobal5;
