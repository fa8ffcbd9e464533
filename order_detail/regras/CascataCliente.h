// The customer cascade of the order header: what is checked when a customer is typed for an order
// (its link to the order's agent, its sales region, its postal codes, its entity being active) and
// where the order's region and agent come from.
//
// Each rule reads the order row's values it needs (keys as dados::Chave, an absent value as nothing)
// and answers a refusal or what the header must show; the form writes the values back and shows the
// refusal (framework/Recusa.h).
#pragma once

#include <optional>

#include "framework/Dados.h"
#include "framework/Recusa.h"

namespace regras {

// The order's customer field (CODIGO_ENTIDADE_CLIENTE), which a refusal of the cascade points at.
inline constexpr const char* CampoCliente = "CODIGO_ENTIDADE_CLIENTE";

// The agent-customer link of an order.
struct TVinculoCliente {
    dados::Chave EntidadeCliente = 0;           // the customer's entity code, as typed
    std::optional<dados::Chave> Representante;  // the order's agent (CODIGO_REPRESENTANTE)
    // The order is typed by sales region (the company's typing filter "R").
    bool PorRegiao = false;
    // The order's region, when the customer typed is the one the order had and the region is set: the
    // customer must be of that region instead of one of the agent's.
    std::optional<dados::Chave> RegiaoMantida;
};

// The customer must be a live customer of the agent; typed by region, a customer of one of the agent's
// regions (or of the kept region). The refusal of the region check asks the form to empty the customer.
TVeredito VerificaVinculoCliente(const TVinculoCliente& Vinculo);

// The customer's sales region and its name, or the refusal of a customer with no region.
struct TRegiaoCliente {
    std::optional<dados::Chave> Regiao;
    String Nome;
    TVeredito Recusa;
};
TRegiaoCliente RegiaoDoCliente(std::optional<dados::Chave> Cliente);

// The agents a customer (entity code) has in a sales region, through the regions assigned to users:
// how many, and the entity code of the first. No agent is a refusal.
struct TAgentesCliente {
    int Quantidade = 0;
    std::optional<dados::Chave> EntidadeRepresentante;
    TVeredito Recusa;
};
TAgentesCliente AgentesDoCliente(dados::Chave EntidadeCliente, std::optional<dados::Chave> Regiao);

// The postal code of the customer's entity and of the customer must be known, with a city that has its
// IBGE code.
TVeredito VerificaCepCliente(std::optional<dados::Chave> Cliente);

// The customer's entity must be active.
TVeredito VerificaClienteAtivo(std::optional<dados::Chave> Cliente);

// The remittance customer typed (CODIGO_CLIENTE_REMESSA) must be a live customer of the order's agent:
// its name, or the refusal of a customer not found among the agent's.
struct TClienteRemessa {
    String Nome;
    TVeredito Recusa;
};
TClienteRemessa ClienteRemessaDoRepresentante(const Variant& Representante, const Variant& ClienteRemessa);

}  // namespace regras
