// The order detail's factory and the order's save validation, which the detail's subsystem puts in place
// when the library loads.
#include "orders/comum/DetalhePedido.h"

namespace {

// A function-local static: the detail's unit registers during static initialisation.
TCriaDetalhePedido& Fabrica() {
    static TCriaDetalhePedido f;
    return f;
}

// The same for the save validation.
TValidaGravacaoPedido& Validacao() {
    static TValidaGravacaoPedido v;
    return v;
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

TValidaGravacaoPedido RegistraValidacaoGravacao(TValidaGravacaoPedido Valida) {
    Validacao().swap(Valida);
    return Valida;
}

void ValidaGravacaoPedido(TListaNaGravacao& Lista, TDetalhePedido* Detalhe) {
    if (!Validacao())
        throw Exception("Formulário TF_DigitacaoPedidoDetalhe não disponível nesta biblioteca.");
    Validacao()(Lista, Detalhe);
}
