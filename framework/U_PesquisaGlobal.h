// TF_PesquisaGlobal: the oldest lookup dialog, created at load and freed by LibExit; no operation of
// the system opens it. The caller sets Query's SQL (which uses the parameter :WordSearch), ResultField,
// WordSearch (whether the search panel shows) and TableForm, then calls Open: column ResultField of
// the chosen row, or Null; GetResults(index) gives every column of that row (1-based).
//
// The search binds WordSearch to the typed text, trimmed and in upper case, with "%" on both sides
// ("Conteúdo"), after it ("Iniciado por") or before it ("Finalizado por"). A title click sorts by
// the column, ascending, or descending when that ascending order is already in force, by rewriting
// the statement's own ORDER BY; a statement the server refuses shows "Erro no filtro!" and the
// previous one comes back.
#pragma once

#include <vector>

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

class TF_PesquisaGlobal : public TForm {
    TORVA_CLASS(TF_PesquisaGlobal, TForm)
  public:
    explicit TF_PesquisaGlobal(TComponent* AOwner);

    Variant Open();
    Variant GetResults(int index) const;

    TQuery* Query = nullptr;
    TDataSource* DataSource1 = nullptr;
    TDBGrid* DBGrid1 = nullptr;
    TPanel* Panel1 = nullptr;
    TEdit* Word_Search = nullptr;
    TRadioGroup* RadioGroup1 = nullptr;  // "Conteúdo", "Iniciado por", "Finalizado por"
    TPanel* Panel2 = nullptr;
    TBitBtn* B_OK = nullptr;
    TBitBtn* B_Cancela = nullptr;
    TBitBtn* B_Localiza = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* OK1 = nullptr;
    TMenuItem* Cancela1 = nullptr;

    int ResultField = 1;
    bool WordSearch = true;
    TComponent* TableForm = nullptr;

    virtual void B_LocalizaClick(TObject* Sender);
    virtual void DBGrid1TitleClick(TColumn* Column);

  private:
    std::vector<Variant> results_;
};

extern TComponentRef<TF_PesquisaGlobal> F_PesquisaGlobal;
