// The form that opened a form. A form opened by another is owned by it (New<T>(this)), so the owner
// chain is the chain of openers: the item form's detail, the detail's order list. A form asks its
// opener for what it needs instead of reading a unit's global, which holds only the latest form of
// its class (the host may open the order list more than once).
#pragma once

#include "rtl/Component.h"

// The nearest owner of Form that is a T, or null.
template <class T>
T* Abridor(const TComponent* Form) {
    for (TComponent* c = Form != nullptr ? Form->Owner() : nullptr; c != nullptr; c = c->Owner())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

// The latest component Owner owns that is a T: a form Owner made through the factory of one of its
// interfaces (the item form of the order detail, the release list of the detail, the editor of the
// release list); null when none.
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
