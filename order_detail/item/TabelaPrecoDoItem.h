// The price table of one order item (TTabelaPrecoDoItem): the order's table, or, in the multi-table
// mode of the configuration (MULTI_TABELA_APP_PEDIDO), the tables offered for the order that the
// item chooses from; whether the table lets the price change, and the item's table refused by its
// rule. The item form creates it and shows its tables in its combo; its datasets are owned by the
// form under their own names.
#pragma once

#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "order_detail/item/VisaoDoItem.h"

class TDataSource;
class TQuery;

class TTabelaPrecoDoItem {
  public:
    explicit TTabelaPrecoDoItem(TVisaoDoItem Visao);

    TQuery* Q_TabelaPreco = nullptr;
    TDataSource* dsTabelaPreco = nullptr;

    // Reads the mode and the item's table: the order's, or in the multi-table mode (with a detail)
    // the one the item holds, a new item the order's (else the first offered), which it takes.
    void Configura();
    bool MultiTabela() const { return vMultiTabelaAppPedido; }
    // The tables offered are open (the multi-table mode, with a detail).
    bool Oferecidas() const;
    // The item's table.
    dados::Chave Sequencial() const { return vSequencialTabelaPreco; }
    // The table chosen in the combo (Escolhida, Null when none): another table than the item's
    // empties its product; whether it was another.
    bool Escolhe(const Variant& Escolhida);
    // The item's own table (the one chosen, else the order's) by its rule.
    TVeredito ConfereTabela() const;
    // The item's table lets its price change (its kind's PERMITIR_ALTERAR_PRECO, 1 when none).
    bool PermiteAlterarPreco() const;

  private:
    TVisaoDoItem v_;
    dados::Chave vSequencialTabelaPreco = 0;
    bool vMultiTabelaAppPedido = false;
};
