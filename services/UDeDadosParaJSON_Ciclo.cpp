// The billing-field map's start-up and end: built while the library loads, freed when it unloads. A
// unit of its own, linked whole into the library.
#include "services/UDeDadosParaJSON.h"

namespace {
struct TCicloDeDadosParaJSON {
    TCicloDeDadosParaJSON() { InicializaDeDadosParaJSON(); }
    ~TCicloDeDadosParaJSON() { FinalizaDeDadosParaJSON(); }
    TCicloDeDadosParaJSON(const TCicloDeDadosParaJSON&) = delete;
    TCicloDeDadosParaJSON& operator=(const TCicloDeDadosParaJSON&) = delete;
} ciclo;
}  // namespace
