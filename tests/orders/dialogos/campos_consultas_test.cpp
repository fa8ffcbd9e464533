// The field lists the order dialogs and rules declare for their fixed queries are the fields those
// queries give: each query opened on the demo database (every parameter null) gives exactly the listed
// fields, in the listed order, so that a list cannot let a name through that its query no longer reads.
#include <gtest/gtest.h>

#include <vector>

#include "db/DBTables.h"
#include "framework/Dados.h"
#include "orders/dialogos/CamposDasConsultas.h"
#include "orders/lista/ConsultasDaLista.h"
#include "orders/regras/CamposDasConsultas.h"
#include "rtl/SysUtils.h"
#include "tests/support/db/CamposDasConsultas.h"
#include "tests/support/db/SharedDatabase.h"

namespace {

namespace regra = pedidos::regras::consultas;

class CamposDasConsultas : public testdb::SharedDatabaseTest {};

TEST_F(CamposDasConsultas, EachListIsTheFieldsItsQueryGives) {
    const struct {
        const char* Nome;
        const colunas::TConsulta& Consulta;
    } casos[] = {
        {"cancellation's card link", consultas_pedido::Cartao},
        {"move's destination companies", consultas_pedido::EmpresaDestino},
        {"printed orders", consultas_pedido::Impresso},
        {"printed orders' items", consultas_pedido::ItemImpresso},
        {"list's sales parameters", consultas_lista::Parametros},
        {"list's user rights", consultas_lista::Permissao},
        {"list's price-release right", consultas_lista::Funcionario},
        {"list's companies", consultas_lista::Empresa},
        {"list's installation settings", consultas_lista::Configuracao},
        {"list's pending orders", consultas_lista::PedidosPendentes},
        {"order to cancel as stored", regra::ACancelar},
        {"re-invoicing bulletin", regra::Boletim},
        {"customer of the agent", regra::DoAgente},
        {"SUFRAMA registration", regra::Suframa},
        {"active category", regra::Ativa},
        {"items' ICMS groups", regra::GruposIcms},
        {"invoiced order", regra::Faturado},
        {"grouped order", regra::Agrupado},
        {"reserved invoice number", regra::Inutilizacao},
        {"load list's freight modalities", regra::Modalidades},
        {"cost objects", regra::ObjetoCusto},
        {"order number moved before", regra::MovidoAntes},
        {"order to move as stored", regra::Movido},
        {"user's sales team", regra::Equipe},
        {"other order that day", regra::MesmaEntrega},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nome);
        ASSERT_NE(c.Consulta.Sql, nullptr);
        EXPECT_EQ(testdb::CamposAbertos(c.Consulta.Sql), testdb::CamposListados(c.Consulta));
    }
}

}  // namespace
