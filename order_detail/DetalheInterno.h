// Internal to order_detail: small helpers shared by the files of the order detail unit.
#pragma once

#include <initializer_list>
#include <optional>
#include <utility>

#include "db/DBTables.h"
#include "framework/Dados.h"
#include "rtl/Variants.h"
#include "ui/Controls.h"

namespace detalhe {

// A component of class T owned by Owner and named Nome, on Parent and with Legenda as its caption when
// they are given.
template <class T>
T* Cria(TComponent* Owner, TWinControl* Parent, const char* Nome, const char* Legenda = nullptr) {
    auto* c = New<T>(Owner);
    c->SetName(Nome);
    if (Parent != nullptr) c->SetParent(Parent);
    if (Legenda != nullptr) c->SetCaption(Legenda);
    return c;
}
// A data-aware control made as Cria makes it, bound to Campo of Fonte.
template <class T>
T* CriaDB(TComponent* Owner, TWinControl* Parent, const char* Nome, TDataSource* Fonte, const char* Campo) {
    auto* c = Cria<T>(Owner, Parent, Nome);
    c->SetDataSource(Fonte);
    c->SetDataField(Campo);
    return c;
}

// The latest component Owner owns that is a T: a form Owner made through the factory of one of its
// interfaces (the release list of the order detail, the editor of the release list); null when none.
template <class T>
T* Proprio(const TComponent* Owner) {
    const auto& proprios = Owner->ComponentList();
    for (auto it = proprios.rbegin(); it != proprios.rend(); ++it)
        if (auto* t = dynamic_cast<T*>(*it)) return t;
    return nullptr;
}
// Frees the component that answers as Interface (nothing for null).
template <class T>
void LiberaComponente(T* Interface) {
    if (auto* c = dynamic_cast<TComponent*>(Interface)) c->Free();
}

// A number read from the database, 0 for Null.
inline Integer Inteiro(const Variant& v) {
    return v.IsNull() || v.IsEmpty() ? 0 : v.AsInteger();
}
inline double Real(const Variant& v) {
    return v.IsNull() || v.IsEmpty() ? 0 : v.AsFloat();
}
// A key read from the database (a sequence, a code), nothing for Null.
using dados::ChaveDe;

// The chain-store distribution: the grid's query and its update, the union that lists each store
// column in use with its store (:SEQUENCIAL_PEDIDO at every select), the column finder over it, and
// the condition "SEQUENCIAL_ITEM_PEDIDO is an item of :SEQUENCIAL_PEDIDO".
String SqlItemDistribuicaoRede();
String SqlModificaDistribuicaoRede();
String SqlColunasLojas();
String SqlLocalizaColuna();
String ItensDoPedido();

// Enables or disables a data field and paints it: window colour when enabled, menu colour otherwise.
void HabilitaCampo(TControl* Campo, bool Habilita);

}  // namespace detalhe
