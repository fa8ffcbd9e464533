// How the order list opens one of its dialogs (cancellation, move, print, stock): the dialog's unit
// puts its opener in place when the library loads, the list calls it, and a test may put a stand-in
// in its place. Each dialog's header declares its opening with the arguments the list gives it; the
// list includes that header, never the dialog's unit.
#pragma once

#include <functional>
#include <utility>

#include "rtl/SysUtils.h"

template <class... Argumentos>
class TAberturaDialogo {
  public:
    using TAbre = std::function<void(Argumentos...)>;
    // Classe: the dialog's class name, which the error of a missing opener gives.
    explicit TAberturaDialogo(const char* Classe) : classe_(Classe) {}

    // Puts Abre in place (empty: no dialog) and gives back the opener it replaces.
    TAbre Registra(TAbre Abre) {
        abre_.swap(Abre);
        return Abre;
    }
    // Opens the dialog; raises "Formulário <classe> não disponível nesta biblioteca." while no opener
    // is in place.
    void operator()(Argumentos... Args) const {
        if (!abre_) throw Exception(String("Formulário ") + classe_ + " não disponível nesta biblioteca.");
        abre_(std::forward<Argumentos>(Args)...);
    }

  private:
    const char* classe_;
    TAbre abre_;
};
