// The field lists the item parts declare for their fixed queries are the fields those queries give:
// each query opened on the demo database (every parameter null) gives exactly the listed fields, in the
// listed order, so that a list cannot let a name through that its query no longer reads.
#include <gtest/gtest.h>

#include <vector>

#include "db/DBTables.h"
#include "framework/Dados.h"
#include "order_detail/comum/ConsultasDoItem.h"
#include "order_detail/detalhe/ConsultasDoCliente.h"
#include "order_detail/regras/LiberacaoPreco.h"
#include "rtl/SysUtils.h"
#include "tests/support/db/CamposDasConsultas.h"
#include "tests/support/db/SharedDatabase.h"

namespace {

namespace item = consultas_item;

class CamposDasConsultasDoItem : public testdb::SharedDatabaseTest {};

TEST_F(CamposDasConsultasDoItem, EachListIsTheFieldsItsQueryGives) {
    const struct {
        const char* Nome;
        const colunas::TConsulta& Consulta;
        const char* Sql;  // where the list's query is not its own
    } casos[] = {
        {"user's rights", item::ParametroFuncionario, nullptr},
        {"product typed", item::Produto, nullptr},
        {"shipping criteria", item::Criterios, nullptr},
        {"export invoices", item::NotasExportacao, nullptr},
        {"shipped weight and units", item::Expedido, nullptr},
        {"commission settings", item::Comissao, nullptr},
        {"customer's product code before", item::CodigoProdutoCliente, nullptr},
        {"units of a unit item", item::UnidadesDoItem, nullptr},
        {"boxes reserved", item::ReservaCaixa, nullptr},
        {"pallets reserved", item::ReservaPallet, nullptr},
        {"total reserved", item::TotalReserva, nullptr},
        {"category's export kind", item::CategoriaExportacao, nullptr},
        {"commercial stock", item::EstoqueVenda, nullptr},
        {"price release offered", item::LiberacaoDoItem, regras::SqlLiberacaoDoItem},
        {"order's category", consultas_detalhe::CamposCategoria, consultas_detalhe::Categoria},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nome);
        const char* sql = c.Sql != nullptr ? c.Sql : c.Consulta.Sql;
        ASSERT_NE(sql, nullptr);
        EXPECT_EQ(testdb::CamposAbertos(sql), testdb::CamposListados(c.Consulta));
    }
}

}  // namespace
