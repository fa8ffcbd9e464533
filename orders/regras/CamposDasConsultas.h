// The field lists of the order rules' fixed queries, each defined beside its query (in the rule's unit)
// and declared here so that a check can open the query and compare the fields it gives with the list.
#pragma once

#include "framework/Colunas.h"

namespace pedidos::regras::consultas {

// Cancelamento.cpp
extern const colunas::TConsulta ACancelar;  // the order to cancel, as stored
extern const colunas::TConsulta Boletim;    // the order's re-invoicing bulletin
// Cliente.cpp
extern const colunas::TConsulta DoAgente;  // the customer among the agent's
extern const colunas::TConsulta Suframa;   // the customer's SUFRAMA registration
// Categoria.cpp
extern const colunas::TConsulta Ativa;       // the category's active flag
extern const colunas::TConsulta GruposIcms;  // the items' ICMS groups for the category
// Pedido.cpp
extern const colunas::TConsulta Faturado;      // the order's invoice state
extern const colunas::TConsulta Agrupado;      // the order's grouping into distributions
extern const colunas::TConsulta Inutilizacao;  // a reserved invoice number's other use
// Romaneio.cpp
extern const colunas::TConsulta Modalidades;  // the load list's freight modalities
extern const colunas::TConsulta ObjetoCusto;  // the order's and the load list's cost objects
// Mover.cpp
extern const colunas::TConsulta MovidoAntes;  // the order number moved here before
extern const colunas::TConsulta Movido;       // the order to move, as stored
// Regiao.cpp
extern const colunas::TConsulta Equipe;  // the user's sales team
// Entrega.cpp
extern const colunas::TConsulta MesmaEntrega;  // another order of the customer that day

}  // namespace pedidos::regras::consultas
