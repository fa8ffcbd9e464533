// The outside parties' hosts that form the namespaces of the trip-monitoring, freight-payment and
// meat-traceability contracts. No deployment has named them yet, so they stand under the reserved
// ".invalid" domain: a namespace is only a name on the wire, and nothing here is ever dialled. A
// deployment that learns the real hosts changes them here and nowhere else.
//
// Macros, so that the generated tables join them to a path by literal concatenation.
#pragma once

// Trip monitoring: the host followed by the service's path.
#define TORVA_TRIP_MONITORING_NS "http://monitoramento-viagem.invalid/sivirafull/Service.asmx"
// Freight payment: the host alone, with no path and no closing slash.
#define TORVA_FREIGHT_PAYMENT_NS "http://pagamento-frete.invalid"
// Meat traceability: the host followed by a closing slash.
#define TORVA_MEAT_TRACEABILITY_NS "http://rastreabilidade-carnes.invalid/"
