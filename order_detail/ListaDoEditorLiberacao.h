// What the price-release editor reads of the release list whose current row it edits. The list
// (U_LiberacaoPreco) derives from TListaDoEditorLiberacao and makes the editor as one of its own
// components, so the editor reaches it as its opener (Abridor, framework/Abridor.h), never by including
// the list's unit nor through its global.
#pragma once

#include "rtl/Variants.h"

class TDataSource;

class TListaDoEditorLiberacao {
  public:
    virtual ~TListaDoEditorLiberacao() = default;

    // The list's releases (its MainTable), which the editor's data-aware controls bind to.
    virtual TDataSource* FonteLiberacoes() const = 0;
    // The company chosen in the list's selector (CODIGO_EMPRESA), Null when there is none.
    virtual Variant EmpresaSelecionada() const = 0;
    // The price tables belong to a company (TABELA_PRECO_DESCENTRALIZADA of the list's sales parameters).
    virtual bool TabelaPrecoDescentralizada() const = 0;
    // The list is shown as a screen (not only made hidden by the order detail).
    virtual bool ListaNaTela() const = 0;
};
