// The older lookup dialogs, created at load and freed by LibExit beside TF_PesquisaGlobal5; no
// operation of the system opens them.
//
// TF_PesquisaGlobal2: TF_PesquisaGlobal5's dialog without the order field: the operators listed
// "Contendo" first, the search button B_Pesquisa ("&Pesquisar"), ROWID neither hidden nor left out,
// and a search that never ends the dialog by itself.
//
// TF_PesquisaGlobalXE: TF_PesquisaGlobal2 whose grid lists an in-memory copy of the rows (cdsMain),
// made afresh each time the query opens. The copy is made from the shared connection ("Data_Base"):
// the connection the original's query named belongs to a data module this system does not have.
#pragma once

#include "framework/U_PesquisaGlobal5.h"

class TClientDataSet;

class TF_PesquisaGlobal2 : public TF_PesquisaGlobal5 {
    TORVA_CLASS(TF_PesquisaGlobal2, TF_PesquisaGlobal5)
  public:
    explicit TF_PesquisaGlobal2(TComponent* AOwner);

    Variant Open(const String& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    TBitBtn* B_Pesquisa = nullptr;  // the search button
};

class TF_PesquisaGlobalXE : public TF_PesquisaGlobal2 {
    TORVA_CLASS(TF_PesquisaGlobalXE, TF_PesquisaGlobal2)
  public:
    explicit TF_PesquisaGlobalXE(TComponent* AOwner);

    TClientDataSet* cdsMain = nullptr;

  protected:
    void ConsultaAberta() override;
};

extern TComponentRef<TF_PesquisaGlobal2> F_PesquisaGlobal2;
extern TComponentRef<TF_PesquisaGlobalXE> F_PesquisaGlobalXE;
