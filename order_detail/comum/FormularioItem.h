// What the order detail reads and asks of the item form it opened: the editor of one item on the
// detail's item dataset, and what the detail's item validation reads of it. The item form
// (TF_DigitacaoPedidoDetalheProduto) answers it; CriaFormularioItem makes one.
#pragma once

#include "rtl/SysUtils.h"

class TForm;
class TQuery;
class TComponent;

class TFormularioItem {
  public:
    virtual ~TFormularioItem() = default;

    // The form itself (shown or not; the detail frees it once the item is done).
    virtual TForm& Formulario() = 0;
    // Runs the editor on the detail's items: a new item, the current one, or the current one's
    // deletion (asking "Deseja excluir registro?").
    virtual void IncluiItem(TQuery* Itens) = 0;
    virtual void AlteraItem(TQuery* Itens) = 0;
    virtual void ExcluiItem(TQuery* Itens) = 0;

    // ---- what the item validation reads of it ----
    // The average the form shows (0 when none); the units and weight of the average; the average
    // weight per unit; the quantity the item had when shown; the unit ("UN" or "KG") the quantity is
    // typed in; whether the billing criterion's tab is shown.
    virtual double MediaExibida() const = 0;
    virtual Integer UnidadesDaMedia() const = 0;
    virtual double PesoDaMedia() const = 0;
    virtual double PesoMedio() const = 0;
    virtual double QuantidadeInicial() const = 0;
    virtual String UnidadeMedida() const = 0;
    virtual bool CriterioFaturamentoVisivel() const = 0;
    // The stock the form shows for the item's product, in boxes (Unidades) or in kilos; 0 when it
    // shows none.
    virtual double EstoqueDisponivel(bool Unidades) const = 0;

    // Works out the item's total (its VALOR_TOTAL) from what it holds now, as the save stores it.
    virtual void Valor_Total() = 0;

    // ---- its checks ----
    // Refuses an item outside the price tables the item may take.
    virtual bool validaTabelaPrecoItem() = 0;
    // Refuses (raises) a quantity below what the item already shipped.
    virtual void VerificaExpedicao() = 0;
    // Whether the user's mode allows the commission Value (a refusal is explained first).
    virtual bool ValidaPermissaoUsuario(double Value) = 0;
    // The focus back where the item is typed after a refusal.
    virtual void FocaEditAposMensagem() = 0;
};

// An item form owned by Detalhe (an order detail form, answering TDetalheDoItem), published as the
// item form the host sees while it lives.
TFormularioItem* CriaFormularioItem(TComponent* Detalhe);
