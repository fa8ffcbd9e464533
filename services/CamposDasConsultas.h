// The field lists of the web-service clients' fixed queries, each defined beside its query and declared
// here so that a check can open the query and compare the fields it gives with the list.
#pragma once

#include "framework/Colunas.h"

namespace consultas_servicos {

extern const colunas::TConsulta PedidoCielo;       // the card checkout's order and its amounts
extern const colunas::TConsulta ItensCielo;        // the order's items as the link describes them
extern const colunas::TConsulta DadosApiCielo;     // the checkout integration's credentials and token
extern const colunas::TConsulta AutorizacaoCielo;  // the order's card authorisations
extern const colunas::TConsulta UrlLinkCielo;      // the order's payment link address
extern const colunas::TConsulta DadosApi;          // the integration row a request is sent with
extern const colunas::TConsulta Recurso;           // an integration's resource by name
extern const colunas::TConsulta Servico;           // the routine that names a resource's service
extern const colunas::TConsulta SequenciaLog;      // the next integration log number
extern const colunas::TConsulta Cidade;            // the city of a postal code's state and name

}  // namespace consultas_servicos
