// The order's agent, as typed in the header: by sales region it must be an agent of one of the user's
// regions (or of the order's region), by sales team a member of a team of the user's (or of the order's
// team), and its entity must be active.
#pragma once

#include <optional>

#include "framework/Dados.h"
#include "framework/Recusa.h"

namespace regras {

// The order's agent field (CODIGO_ENTIDADE_REPRESENTANTE), which a refusal of the agent points at.
inline constexpr const char* CampoRepresentante = "CODIGO_ENTIDADE_REPRESENTANTE";

// The agent typed for an order, with what the company's typing filter checks it against.
struct TRepresentantePedido {
    dados::Chave EntidadeRepresentante = 0;  // the agent's entity code, as typed
    // The company's typing filter: "R" by sales region, "E" by sales team (others check nothing).
    String Filtro;
    // By region: the order's region (none or 0: any region), and whether the user sees every region
    // (else only the regions assigned to the user).
    std::optional<dados::Chave> Regiao;
    bool TodasRegioes = false;
    // By team: the order's team ("" or "0": any team of the user's), and whether the user typing is an
    // agent (the refusal then points at no field: the agent field is the user's own).
    String Equipe;
    bool RepresentanteDigitando = false;
};

// By region, the agent must be linked to a region (the order's one when it has one) the user may see;
// by team, a member of a team of the user's (the order's team when it has one).
TVeredito VerificaRepresentante(const TRepresentantePedido& Representante);

// The agent's entity (ID_ENTIDADE) must be active.
TVeredito VerificaRepresentanteAtivo(dados::Chave IdEntidade);

}  // namespace regras
