// Built by ctest, not linked: the order's and the item's fields named right compile; with NOME_ERRADO
// defined, one misspelt name must stop the build at the check of the names.
#include "order_detail/comum/ColunasItem.h"
#include "orders/comum/ColunasPedido.h"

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

// A query's own field list refuses a name it does not hold the same way.
inline constexpr const char* CamposDeTeste[] = {"CODIGO_CLIENTE", "NOME"};
inline constexpr colunas::TConsulta ConsultaDeTeste{CamposDeTeste};

int LeConsulta(TLinhaDeTeste* Linha) {
#ifdef NOME_ERRADO_CONSULTA
    return colunas::Campo<ConsultaDeTeste>(Linha, "NOMES")->Valor;
#else
    return colunas::Campo<ConsultaDeTeste>(Linha, "nome")->Valor;
#endif
}
