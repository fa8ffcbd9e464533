// The registry form's factory for the order list, which its unit (U_SEFAZ_Lista) puts in place when
// the library loads.
#include "orders/comum/ConsultaSefaz.h"

namespace {

// A function-local static: the registering unit runs during static initialisation.
TCriaConsultaSefaz& Fabrica() {
    static TCriaConsultaSefaz f;
    return f;
}

}  // namespace

TCriaConsultaSefaz RegistraConsultaSefaz(TCriaConsultaSefaz Cria) {
    Fabrica().swap(Cria);
    return Cria;
}

const TCriaConsultaSefaz& ConsultaSefazRegistrada() {
    return Fabrica();
}
