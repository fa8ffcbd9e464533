// The order list's print marks: the orders the grid shows ticked, and ticking, unticking or inverting
// them all.
#include "orders/lista/MarcasDaLista.h"

#include <vector>

#include "db/DBTables.h"
#include "orders/comum/ColunasPedido.h"
#include "rtl/SysUtils.h"
#include "ui/cxGrid.h"

TMarcasDaLista::TMarcasDaLista(TComponent* Lista, const TControlesMarcas& Controles)
    : TComponent(Lista), TControlesMarcas(Controles) {}

int TMarcasDaLista::quantidadeSelecionados() {
    const int coluna = view_Pedido->GetColumnByFieldName("SELECIONA")->Index();
    int n = 0;
    for (int registro : view_Pedido->FilteredRecordIndexes())
        if (VarToStr(view_Pedido->DataController().Values(registro, coluna)) == "1") ++n;
    return n;
}

namespace {

// Disables the list's data controls and remembers the current record; the guard puts both back
// (and ends the list's own posting) when the marking ends, also when it fails.
auto GuardaMarcas(TQuery* Tabela, bool& Selecao) {
    const int registro = Tabela->RecNo();
    Tabela->DisableControls();
    return TFinally([Tabela, &Selecao, registro] {
        Selecao = false;
        try {
            if (registro > 0 && registro <= Tabela->RecordCount()) Tabela->SetRecNo(registro);
        } catch (const Exception&) {
            // the record went away
        }
        Tabela->EnableControls();
    });
}

// Goes to the order of a record of the grid. The grid's record is the dataset's row of the same
// index, so the order is normally there at once; a row that holds another order is found by its key.
bool VaiParaPedido(TQuery* Tabela, int Registro, const Variant& Pedido) {
    if (Registro >= 0 && Registro < Tabela->RecordCount() &&
        Tabela->ValueAt(Registro, pedido::Campo(Tabela, "SEQUENCIAL_PEDIDO")) == Pedido) {
        Tabela->SetRecNo(Registro + 1);
        return true;
    }
    return Tabela->Locate("SEQUENCIAL_PEDIDO", Pedido);
}

}  // namespace

void TMarcasDaLista::marcaSelecao(int Value) {
    const auto guarda = GuardaMarcas(MainTable, *vSelecao);
    const int coluna = view_Pedido->GetColumnByFieldName("SELECIONA")->Index();
    const int chave = view_Pedido->GetColumnByFieldName("SEQUENCIAL_PEDIDO")->Index();
    struct Registro {
        int Indice;
        Variant Pedido;
    };
    // the records whose mark changes, gathered before the first post moves the dataset
    const std::vector<int> indices = view_Pedido->FilteredRecordIndexes();
    std::vector<Registro> registros;
    registros.reserve(indices.size());
    const String valor = IntToStr(Value);
    for (int r : indices)
        if (VarToStr(view_Pedido->DataController().Values(r, coluna)) != valor)
            registros.push_back({r, view_Pedido->DataController().Values(r, chave)});
    for (const Registro& r : registros) {
        if (!VaiParaPedido(MainTable, r.Indice, r.Pedido)) continue;
        MainTable->Edit();
        pedido::Campo(MainTable, "SELECIONA")->SetAsInteger(Value);
        *vSelecao = true;
        MainTable->Post();
    }
}

void TMarcasDaLista::inverteSelecao() {
    const auto guarda = GuardaMarcas(MainTable, *vSelecao);
    const int chave = view_Pedido->GetColumnByFieldName("SEQUENCIAL_PEDIDO")->Index();
    std::vector<std::pair<int, Variant>> pedidos;
    for (int r : view_Pedido->FilteredRecordIndexes())
        pedidos.emplace_back(r, view_Pedido->DataController().Values(r, chave));
    for (const auto& [registro, pedido] : pedidos) {
        if (!VaiParaPedido(MainTable, registro, pedido)) continue;
        MainTable->Edit();
        TField* marca = pedido::Campo(MainTable, "SELECIONA");
        marca->SetAsInteger(marca->AsInteger() == 1 ? 0 : 1);
        *vSelecao = true;
        MainTable->Post();
    }
}
