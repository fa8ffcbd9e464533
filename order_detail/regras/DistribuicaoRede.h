// The chain-store distribution of an order: what each item's quantity allows the stores to take, and
// which stores may be chosen.
#pragma once

#include <optional>

#include "framework/Dados.h"
#include "framework/Recusa.h"

namespace regras {

// The quantities given to the stores must not add up to more than the item's quantity (compared in
// thousandths, as the quantities are kept).
TVeredito VerificaTotalDistribuido(double QuantidadeItem, double TotalDistribuido);

// What hangs on an item's quantity in a distributed order: the item (SEQUENCIAL_ITEM_PEDIDO) is not
// left with less than its stored distribution row gives the stores, whatever lowers it (the item's
// save, a cut). Refused with the distribution's own message; no item, no row: nothing to keep.
TVeredito DistribuicaoCoberta(std::optional<dados::Chave> Item, double Quantidade);

// The same for every item of the order (SEQUENCIAL_PEDIDO) at its quantity as stored now: what the
// close checks before it makes the stores' orders, whoever lowered an item meanwhile.
TVeredito DistribuicaoDoPedidoCoberta(dados::Chave Pedido);

// A store's quantity is a part of the item: empty, zero or more, never below zero (a negative one
// would let the other stores take more than the item holds).
TVeredito VerificaQuantidadeLoja(double Quantidade);

// A store chosen for the distribution must not be a blocked customer (SITUACAO_CLIENTE "B"), and no more
// than 50 stores are chosen (Escolhidas: the stores already chosen, this one apart).
TVeredito VerificaLojaEscolhida(const String& SituacaoCliente, int Escolhidas);

}  // namespace regras
