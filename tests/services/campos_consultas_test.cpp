// The field lists the web-service clients declare for their fixed queries are the fields those queries
// give: each query opened on the demo database (every parameter null) gives exactly the listed fields,
// in the listed order, so that a list cannot let a name through that its query no longer reads.
#include <gtest/gtest.h>

#include <vector>

#include "db/DBTables.h"
#include "framework/Dados.h"
#include "rtl/SysUtils.h"
#include "services/CamposDasConsultas.h"
#include "tests/support/db/CamposDasConsultas.h"
#include "tests/support/db/SharedDatabase.h"

namespace {

namespace cs = consultas_servicos;

class CamposDasConsultasServicos : public testdb::SharedDatabaseTest {};

TEST_F(CamposDasConsultasServicos, EachListIsTheFieldsItsQueryGives) {
    const struct {
        const char* Nome;
        const colunas::TConsulta& Consulta;
    } casos[] = {
        {"card checkout's order", cs::PedidoCielo},
        {"card checkout's items", cs::ItensCielo},
        {"card checkout's integration", cs::DadosApiCielo},
        {"card authorisations", cs::AutorizacaoCielo},
        {"payment link address", cs::UrlLinkCielo},
        {"integration row", cs::DadosApi},
        {"integration resource", cs::Recurso},
        {"resource's service", cs::Servico},
        {"integration log number", cs::SequenciaLog},
        {"postal code's city", cs::Cidade},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nome);
        ASSERT_NE(c.Consulta.Sql, nullptr);
        EXPECT_EQ(testdb::CamposAbertos(c.Consulta.Sql), testdb::CamposListados(c.Consulta));
    }
}

}  // namespace
