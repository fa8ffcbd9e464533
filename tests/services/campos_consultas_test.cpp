// The field lists the web-service clients declare for their fixed queries are the fields those queries
// give: each query opened on the demo database (every parameter null) gives exactly the listed fields,
// in the listed order, so that a list cannot let a name through that its query no longer reads.
#include <gtest/gtest.h>

#include <vector>

#include "db/DBTables.h"
#include "framework/Dados.h"
#include "rtl/SysUtils.h"
#include "services/CamposDasConsultas.h"
#include "tests/support/db/SharedDatabase.h"

namespace {

namespace cs = consultas_servicos;

class CamposDasConsultasServicos : public testdb::SharedDatabaseTest {
  protected:
    // The fields the query gives, by name in upper case.
    static std::vector<String> Abertos(const char* Sql) {
        TOwned<TQuery> q = dados::Prepara(Sql);
        for (int i = 0; i < q->Params().Count(); ++i) q->Params()[i]->SetDataType(ftString);
        q->Open();
        std::vector<String> nomes;
        for (int i = 0; i < q->FieldCount(); ++i) nomes.push_back(AnsiUpperCase(q->Fields()[i]->FieldName()));
        return nomes;
    }
    static std::vector<String> Listados(const colunas::TConsulta& Consulta) {
        std::vector<String> nomes;
        for (const char* c : Consulta.Campos) nomes.push_back(AnsiUpperCase(c));
        return nomes;
    }
};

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
        EXPECT_EQ(Abertos(c.Consulta.Sql), Listados(c.Consulta));
    }
}

}  // namespace
