// The order detail's factory, which the detail's unit puts in place when the library loads.
#include "orders/DetalhePedido.h"

namespace {

// A function-local static: the detail's unit registers during static initialisation.
TCriaDetalhePedido& Fabrica() {
    static TCriaDetalhePedido f;
    return f;
}

}  // namespace

TCriaDetalhePedido RegistraDetalhePedido(TCriaDetalhePedido Cria) {
    Fabrica().swap(Cria);
    return Cria;
}

TDetalheCriado CriaDetalhePedido(TComponent* Lista) {
    if (!Fabrica()) throw Exception("Formulário TF_DigitacaoPedidoDetalhe não disponível nesta biblioteca.");
    return Fabrica()(Lista);
}
