// The module of the trip-monitoring query texts: five texts, constants from the moment the library
// is loaded, that read a company's trip-monitoring settings and a load list as a trip of the
// trip-monitoring contract (WSIntegracaoRavex): the trip (Viagem), its delivery stops (Entrega), the
// invoices delivered at a stop (NotaFiscal) and the lines of an invoice (Item). Each output column
// bears the name of the member it fills in upper case with underscores (CUBAGEM_UNITARIO stands for
// CubagemUnitaria); the keys that chain one text to the next and the row count QTDE_REG are the
// others. The texts take named binds. Nothing in the library runs them: they stand ready for the
// client that fills a trip message.
//
// The settings text reads the service's password (web_service_senha): whoever runs it never logs or
// shows that column.
#pragma once

#include <array>

namespace contracts::consultasravex {

// 1. The company's trip-monitoring settings. Bind :codigo_empresa.
extern const char* const kParametros;
// 2. One row per load list: the members of Viagem. Bind :sequencial_romaneio.
extern const char* const kViagem;
// 3. One row per delivery stop, by loading order: the members of Entrega, with the stop's keys
//    CODIGO_CLIENTE and SEQUENCIAL_LOCAL_ENTREGA (0 for a customer's own address). Bind
//    :sequencial_romaneio.
extern const char* const kEntregas;
// 4. One row per invoice delivered at a stop: the members of NotaFiscal, with the invoice's key
//    sequencial_nota_saida. Binds :sequencial_romaneio, :sequencial_local_entrega, :codigo_cliente.
extern const char* const kNotasFiscais;
// 5. One row per invoice line: the members of Item. Bind :SEQUENCIAL_NOTA_SAIDA.
extern const char* const kItens;

// The five in the module's order.
inline const std::array<const char* const*, 5> kConsultas{&kParametros, &kViagem, &kEntregas, &kNotasFiscais,
                                                          &kItens};

}  // namespace contracts::consultasravex
