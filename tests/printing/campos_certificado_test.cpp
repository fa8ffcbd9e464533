// The fields the layouts read from the certificate forms' datasets are fields the host gives them:
// each form set up as the host sets it before a print (its queries open on the demo database, with no
// order under the key) has every field its list names.
#include <gtest/gtest.h>

#include <set>

#include "db/DBTables.h"
#include "hostsim/torva-host/Certificado.h"
#include "printing/CamposDoCertificado.h"
#include "printing/U_CertificadoInspecao.h"
#include "printing/U_CertificadoInspecaoAvulsa.h"
#include "rtl/SysUtils.h"
#include "tests/support/db/HostDatabase.h"

namespace {

namespace cc = campos_certificado;

class CamposDoCertificado : public testdb::HostDatabaseTest {
  protected:
    CamposDoCertificado() {
        db_->SetDatabaseName("Data_Base");
        db_->SetHandle(&session());
    }
    ~CamposDoCertificado() override { db_->SetHandle(nullptr); }

    // The listed fields the dataset does not give, by name in upper case.
    static std::set<String> Ausentes(TDataSet* Dados, const colunas::TConsulta& Consulta) {
        std::set<String> abertos;
        for (int i = 0; i < Dados->FieldCount(); ++i)
            abertos.insert(AnsiUpperCase(Dados->Fields()[i]->FieldName()));
        std::set<String> ausentes;
        for (const char* c : Consulta.Campos)
            if (!abertos.contains(AnsiUpperCase(c))) ausentes.insert(AnsiUpperCase(c));
        return ausentes;
    }

    TOwned<TDatabase> db_ = NewOwned<TDatabase>(nullptr);
};

TEST_F(CamposDoCertificado, EachListNamesOnlyFieldsTheHostsFormGives) {
    auto form = NewOwned<TF_CertificadoInspecao>(nullptr);
    torvahost::PreparaCertificado(*form, {});
    auto avulsa = NewOwned<TF_CertificadoInspecaoAvulsa>(nullptr);
    torvahost::PreparaCertificadoAvulso(*avulsa, "DEMO");
    const struct {
        const char* Nome;
        TDataSet* Dados;
        const colunas::TConsulta& Consulta;
    } casos[] = {
        {"report query", form->Q_RelatorioFrig, cc::Relatorio},
        {"company", form->Q_Empresa, cc::Empresa},
        {"sales parameters", form->Q_Verifica_Imprime_Dados, cc::ImprimeDados},
        {"SIF numbers", form->Q_SIF, cc::Sif},
        {"orders", form->Q_Pedidos, cc::Pedidos},
        {"standalone rows", avulsa->Q_Certificado_Avulsa, cc::Avulsa},
        {"standalone company", avulsa->Q_Empresa, cc::EmpresaAvulsa},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nome);
        ASSERT_TRUE(c.Dados->Active());
        EXPECT_EQ(Ausentes(c.Dados, c.Consulta), std::set<String>{});
    }
}

}  // namespace
