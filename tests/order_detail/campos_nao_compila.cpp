// Built by ctest, not linked: the order's and the item's fields named right compile; with NOME_ERRADO
// defined, one misspelt name must stop the build at the check of the names.
#include "order_detail/ColunasItem.h"
#include "orders/ColunasPedido.h"

struct TCampoDeTeste {
    int Valor = 0;
};
struct TLinhaDeTeste {
    TCampoDeTeste campo;
    TCampoDeTeste* FieldByName(const char*) { return &campo; }
};

int Le(TLinhaDeTeste* Linha) {
#ifdef NOME_ERRADO
    return pedido::Campo(Linha, "SITUACA")->Valor;
#else
    return pedido::Campo(Linha, "SITUACAO")->Valor + item_pedido::Campo(Linha, "VALOR_UNITARIO")->Valor;
#endif
}
