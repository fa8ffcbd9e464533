// What the credit-limit request editor reads of the request list whose row it edits. The list
// (TF_Solicita_Alteracao_Limite_Credito) derives from TListaSolicitacoesCredito and makes the editor
// as one of its own components, so the editor reaches it as its opener (Abridor,
// framework/Abridor.h), never through the list's global nor by its members.
#pragma once

class TDataSource;
class TQuery;

class TListaSolicitacoesCredito {
  public:
    virtual ~TListaSolicitacoesCredito() = default;

    // The list's requests (its MainTable): the editor edits their current row, and a request filed
    // from outside the list is a new row of them.
    virtual TQuery* Solicitacoes() const = 0;
    // Their data source, which the editor's data-aware controls bind to.
    virtual TDataSource* FonteSolicitacoes() const = 0;
};
