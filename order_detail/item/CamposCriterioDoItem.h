// The criteria tab's fields of one order item (TCamposCriterioDoItem): the sales order it ships
// against, the slaughter destination of a "CCO" product, and its billing criterion (the item invoiced
// as another product, unit, quantity and value). The item form creates it and passes the fields'
// lookups and exits; it reads and writes the item row only.
#pragma once

#include <optional>

#include "framework/Dados.h"
#include "order_detail/item/VisaoDoItem.h"

class TCamposCriterioDoItem {
  public:
    explicit TCamposCriterioDoItem(TVisaoDoItem Visao) : v_(std::move(Visao)) {}

    // ---- the sales order ----
    // The lookup of the sales orders holding the product (its sequence); the chosen one described.
    void EscolheOrdemVenda(dados::Chave Produto);
    // The typed sales order's description (while the item is typed).
    void DescreveOrdemVenda();

    // ---- the slaughter destination ----
    void EscolheDestinoAbate();
    // The destination typed: its description, or emptied and refused when it is not an active one.
    void ConfereDestinoAbate();

    // ---- the billing criterion ----
    void EscolheProdutoFaturamento();
    void DescreveProdutoFaturamento();
    // The material of the billing product when one is typed, else of the item's product; nothing when
    // the product is unknown.
    std::optional<dados::Chave> MaterialFaturamento() const;
    // The lookup of the units the billing material converts to; the chosen one checked.
    void EscolheUnidadeFaturamento();
    // The unit typed, upper-cased: its description, or refused when the material does not convert
    // to it (unless Concluindo: completing the entry for a save or the close question, where the
    // save's own check tells the refusal, once).
    void ConfereUnidadeFaturamento(bool Concluindo);
    // The billing total: the billing quantity times the billing unit value.
    void CalculaValorFaturamento();

  private:
    TVisaoDoItem v_;
};
