// The order's and the item's field names as the program is built: the tables of columns name every
// field the datasets hold, a misspelt name does not compile, and the accessors reach the field.
#include <set>

#include "framework/Dados.h"
#include "order_detail/comum/ColunasItem.h"
#include "orders/comum/ColunasPedido.h"
#include "tests/order_detail/PedidoAberto.h"

namespace {

// The names the build refuses: what the accessors' names are checked against.
static_assert(colunas::TemCampo(pedido::Campos, "SITUACAO"));
static_assert(colunas::TemCampo(pedido::Campos, "situacao"));  // as the dataset: either case
static_assert(!colunas::TemCampo(pedido::Campos, "SITUACA"));
static_assert(!colunas::TemCampo(pedido::Campos, "SITUACAO_"));
static_assert(!colunas::TemCampo(pedido::Campos, "VALOR_UNITARIO"));  // an item's, not the order's
static_assert(colunas::TemCampo(item_pedido::Campos, "VALOR_UNITARIO"));
static_assert(colunas::TemCampo(item_pedido::Campos, "EXPEDIDO_ITEM"));  // the stored EXPEDIDO's field
static_assert(!colunas::TemCampo(item_pedido::Campos, "NUMERO_PEDIDO"));

std::set<String> Maiusculas(const std::vector<String>& Nomes) {
    std::set<String> r;
    for (const String& n : Nomes) r.insert(UpperCase(n));
    return r;
}

std::set<String> DaTabela(const colunas::TCampos& Campos) {
    std::vector<String> n;
    for (const colunas::TColuna& c : Campos.Colunas) n.emplace_back(c.NomeDoCampo());
    for (const char* d : Campos.Derivados) n.emplace_back(d);
    return Maiusculas(n);
}

std::set<String> DoDataSet(TDataSet* D) {
    std::vector<String> n;
    for (TField* f : D->Fields()) n.push_back(f->FieldName());
    return Maiusculas(n);
}

class Campos : public PedidoAberto {};

// The tables hold exactly the fields the order list's row and the detail's items dataset hold, so a
// name the build accepts is a field the dataset has, and every field it has can be named.
TEST_F(Campos, TheTablesNameEveryFieldOfTheOrderAndItsItems) {
    Altera(1003, [&] {
        EXPECT_EQ(DaTabela(pedido::Campos), DoDataSet(Lista->MainTable));
        EXPECT_EQ(DaTabela(item_pedido::Campos), DoDataSet(Ui(*D).Q_Item_Pedido));
        EXPECT_EQ(pedido::Campo(Lista->MainTable, "NUMERO_PEDIDO")->AsInteger(), 1003);
        EXPECT_EQ(item_pedido::Campo(Ui(*D).Q_Item_Pedido, "sequencial_item_pedido")->AsInteger(), 5);
    });
}

}  // namespace

namespace {

constexpr const char* NomesAB[] = {"A", "B"};
constexpr const char* NomesA[] = {"A"};
constexpr const char* NomesABC[] = {"A", "B", "C"};
constexpr const char* NomesC[] = {"C"};
constexpr colunas::TConsulta ListaAB{NomesAB};
constexpr colunas::TConsulta FaltaB{NomesA};
constexpr colunas::TConsulta SobraC{NomesABC};
constexpr colunas::TConsulta OpcionalC{.Campos = NomesAB, .Opcionais = NomesC};

// A query's declared list is its fields: one the list leaves out, or one listed the dataset lacks,
// raises; a field only some texts give may be absent.
TEST_F(Campos, AQueryListThatDriftsFromItsFieldsRaises) {
    TOwned<TQuery> q = dados::Abre("SELECT 1 A, 2 b FROM DUAL", {});
    EXPECT_NO_THROW(colunas::Confere(ListaAB, q.get()));
    EXPECT_NO_THROW(colunas::Confere(OpcionalC, q.get()));
    EXPECT_THROW(colunas::Confere(FaltaB, q.get()), Exception);
    EXPECT_THROW(colunas::Confere(SobraC, q.get()), Exception);
    EXPECT_EQ(colunas::Campo<ListaAB>(q, "B")->AsInteger(), 2);
}

}  // namespace
