// The item form's checks on its "Critério Expedição" tab: the shipping criteria (a FIFO campaign's
// item gets its criterion by itself, an automatic criterion stays as it is, the criteria of a unit
// item add up to at most the item's units, a criterion's dates or batch), and the slaughter
// destination, which must be registered and active.
#pragma once

#include <optional>

#include "framework/Dados.h"
#include "framework/Recusa.h"

namespace regras {

using dados::Chave;

// A criterion added by hand to an item of a FIFO campaign.
TVeredito CriterioManual(Chave CampanhaFifo);

// A criterion included automatically, to be changed (Exclusao false) or deleted.
TVeredito CriterioAutomatico(bool Automatico, bool Exclusao);

// The criterion being posted on a unit item.
struct TQuantidadeCriterio {
    std::optional<Chave> Item;      // SEQUENCIAL_ITEM_PEDIDO
    double Quantidade = 0;          // the criterion's
    double QuantidadeAnterior = 0;  // what the criterion held before, when it is being changed
    double UnidadesItem = 0;        // the units of the item's composition
};

// A criterion covers a part of the item: its quantity, as CRITERIO_EXPEDICAO.QUANTIDADE keeps it (3
// decimals), is above zero (an empty one is none).
TVeredito QuantidadeCriterioPositiva(const Variant& Quantidade);

// The item's stored criteria (less the changed one's former quantity) and this one must not exceed
// the item's units.
TVeredito QuantidadeCriterio(const TQuantidadeCriterio& Criterio);

// An item in units whose quantity changes to Quantidade keeps at least the units (by its product's
// composition) its stored criteria cover.
TVeredito CriteriosCobertos(std::optional<Chave> Item, std::optional<Chave> Produto, double Quantidade);

// An item whose quantity changes to Quantidade (its save, a cut) keeps at least the units its stored
// box and pallet reservations hold (the reservation tab's total: each reserved box, and what each
// pallet reserves), both counted in whole units as the tab counts what is missing.
TVeredito ReservasCobertas(std::optional<Chave> Item, double Quantidade);

// The criterion's own fields: its dates when it is by date (both given, the first not after the
// last), else its batch number.
struct TCamposCriterio {
    bool PorData = false;
    std::optional<TDateTime> DataInicial, DataFinal;
    bool PorLote = false;
    String NumeroLote;
};
TVeredito CamposCriterio(const TCamposCriterio& Criterio);

// The slaughter destination typed: its description when it is registered and active.
TVeredito DestinoAbate(const Variant& Destino, String& Descricao);

}  // namespace regras
