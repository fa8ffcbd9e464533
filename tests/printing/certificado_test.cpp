// The certificate form's own routines: the DIVERSOS decision and the line-break replacement.
#include <gtest/gtest.h>

#include "db/DBTables.h"
#include "printing/U_CertificadoInspecao.h"
#include "printing/U_ImpressaoComum.h"
#include "tests/support/db/HostDatabase.h"

namespace {

// Runs verificaDiversos against a real session: the form's report query is pointed at the database
// alias that db_ serves, and each test replaces that query's SQL with a one-row SELECT. form_ is
// declared after db_, so it is destroyed first.
class Certificado : public testdb::HostDatabaseTest {
  protected:
    Certificado() {
        db_->SetDatabaseName("Data_Base");
        db_->SetHandle(&session());
        form_->Q_RelatorioFrig->SetDatabaseName("Data_Base");
    }
    // The query is closed while its session is still attached; the handle is taken away only
    // afterwards, because the session belongs to the base fixture and not to db_.
    ~Certificado() override {
        form_->Q_RelatorioFrig->Close();
        db_->SetHandle(nullptr);
    }
    // The report query on one row of that consignee and destination.
    void Linha(const String& consignatario, const String& destino) {
        TQuery* q = form_->Q_RelatorioFrig;
        // An open query has to be closed before its text and parameters change, which lets one
        // test call this repeatedly. The aliases in the SELECT supply the column names that
        // verificaDiversos reads.
        q->Close();
        q->SQL().SetText("SELECT :C CONSIGNATARIO, :D DESTINO FROM DUAL");
        q->ParamByName("C")->SetAsString(consignatario);
        q->ParamByName("D")->SetAsString(destino);
        q->Open();
    }
    void MetodoC(bool on) {
        Exec(String("UPDATE TORVA.CONFIG_TORVA SET CALCULO_FATURAMENTO = ") + (on ? "'METODO_C'" : "NULL"));
    }
    TOwned<TDatabase> db_ = NewOwned<TDatabase>(nullptr);
    TOwned<TF_CertificadoInspecao> form_ = NewOwned<TF_CertificadoInspecao>(nullptr);
};

TEST_F(Certificado, VerificaDiversosDecidesOnceOnConsigneeAndDestinationBothDiffering) {
    MetodoC(false);
    struct Case {
        const char* what;
        String consignatario, destino;
        int registros;
        bool diversos;
    };
    // DIVERSOS needs three things together: another consignee, another destination and more than
    // one record. The last case shows that the comparison is exact, since "primeiro" and "goiania
    // - go" count as different from their upper-case forms.
    const Case cases[] = {
        {"both differ, two rows", "OUTRO", "RECIFE - PE", 2, true},
        {"only the consignee differs", "OUTRO", "GOIANIA - GO", 2, false},
        {"only the destination differs", "PRIMEIRO", "RECIFE - PE", 2, false},
        {"both differ, one row", "OUTRO", "RECIFE - PE", 1, false},
        {"case counts", "primeiro", "goiania - go", 2, true},
    };
    for (const Case& c : cases) {
        TF_CertificadoInspecao& f = *form_;
        f.diversosVerificado = false;
        // Starting from the opposite of the expected answer makes the test fail if
        // verificaDiversos leaves the flag alone.
        f.imprimeDiversos = !c.diversos;
        f.primeiroConsignatario = "PRIMEIRO";
        f.primeiroDestino = "GOIANIA - GO";
        f.quantidadeRegistros = c.registros;
        Linha(c.consignatario, c.destino);
        f.verificaDiversos();
        EXPECT_EQ(f.imprimeDiversos, c.diversos) << c.what;
        EXPECT_TRUE(f.diversosVerificado) << c.what;
        EXPECT_EQ(f.consignatarioAtual, c.consignatario) << c.what;
        // A second call follows the rows but keeps the decision.
        Linha("TERCEIRO", "NATAL - RN");
        // TERCEIRO and NATAL - RN both differ from the first values, so with two records a fresh
        // decision would be true. The false cases therefore prove that diversosVerificado keeps
        // the earlier answer while the current values move on.
        f.verificaDiversos();
        EXPECT_EQ(f.imprimeDiversos, c.diversos) << c.what;
        EXPECT_EQ(f.consignatarioAtual, "TERCEIRO") << c.what;
        EXPECT_EQ(f.destinoAtual, "NATAL - RN") << c.what;
    }
}

TEST_F(Certificado, VerificaDiversosUnderMetodoCComparesWithTheLastPrintedRow) {
    MetodoC(true);
    TF_CertificadoInspecao& f = *form_;
    f.primeiroConsignatario = "PRIMEIRO";  // replaced by the last printed row's (empty) values
    f.primeiroDestino = "PRIMEIRO";
    f.quantidadeRegistros = 2;
    // The row equals both first values, which would normally give false. Under METODO_C the first
    // values become empty before the comparison, so both differ and two records give true.
    Linha("PRIMEIRO", "PRIMEIRO");
    f.verificaDiversos();
    EXPECT_TRUE(f.imprimeDiversos);
    EXPECT_EQ(f.primeiroConsignatario, "");
}

TEST_F(Certificado, VerificaDiversosNeedsTheColumns) {
    TQuery* q = form_->Q_RelatorioFrig;
    // DESTINO is left out, so reading the row has to raise an error instead of comparing with an
    // empty destination.
    q->SQL().SetText("SELECT 'A' CONSIGNATARIO FROM DUAL");
    q->Open();
    EXPECT_ANY_THROW(form_->verificaDiversos());
}

TEST(TrocaQuebrasLinha, ReplacesBreaksWithinTheTrimmedLength) {
    auto form = NewOwned<TF_CertificadoInspecao>(nullptr);
    // n is the character count of the trimmed text, but the replacement runs over the first n
    // characters of the untrimmed one. Each CR or LF becomes one space, so the length never
    // changes: "A\r\nB" gets two spaces.
    const std::pair<String, String> cases[] = {
        {"A\r\nB", "A  B"}, {"  A\r\nB", "  A \nB"},    // n is 4: only the CR lies within it
        {"A\r\n", "A\r\n"},                             // n is 1
        {"", ""},           {"ação\nção", "ação ção"},  // n counts characters, not bytes
        {"\r\n", "\r\n"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(form->trocaQuebrasLinha(in), out) << in;
}

TEST(CertificadoDe, RefusesAnEmptyVariableAndAFormOfAnotherClass) {
    auto form = NewOwned<TF_CertificadoInspecao>(nullptr);
    TObject* variavel = form.get();
    // The routine takes the address of the form variable, as the print entries pass it, so both a
    // null address and a variable holding null must be refused.
    EXPECT_EQ(CertificadoDe(&variavel), form.get());
    auto outro = NewOwned<TForm>(nullptr);
    variavel = outro.get();
    try {
        CertificadoDe(&variavel);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_NE(e.Message.find("TForm"), String::npos);
    }
    variavel = nullptr;
    EXPECT_THROW(CertificadoDe(&variavel), Exception);
    EXPECT_THROW(CertificadoDe(nullptr), Exception);
}

TEST(NumEdit, GetValueReadsDigitsAndTheSeparator) {
    auto form = NewOwned<TF_CertificadoInspecao>(nullptr);
    // Periods and letters are skipped and the comma is the decimal separator: "1.234,5" reads as
    // 1234.5 and "a1b2" as 12. Text with no digit gives 0.
    const std::pair<String, double> cases[] = {
        {"", 0}, {"edVias", 0}, {"3", 3}, {"1.234,5", 1234.5}, {"-2", -2}, {"a1b2", 12}, {",", 0},
    };
    for (const auto& [text, value] : cases) {
        form->edVias->SetText(text);
        EXPECT_DOUBLE_EQ(form->edVias->Value(), value) << text;
    }
}

}  // namespace

namespace {

TEST(ImpressaoComum, AMissingDatePrintsNothingAndNumbersTakeTheirMasks) {
    EXPECT_EQ(DiaData(TDateTime(0)), "");
    EXPECT_EQ(MesData(TDateTime(0)), "");
    EXPECT_EQ(AnoData(TDateTime(0)), "");
    const TDateTime d = EncodeDate(2024, 3, 5);
    EXPECT_EQ(DiaData(d) + " " + MesData(d) + " " + AnoData(d) + " " + AnoData(d, true), "05 Março 2024 24");
    // Weights are padded to 15 characters with three decimals and quantities to 10 with two, so
    // the columns line up on the right.
    EXPECT_EQ(TextoPeso(1234567.8), "  1.234.567,800");
    EXPECT_EQ(TextoQuantidade(0), "      0,00");
    EXPECT_EQ(TextoObservacao("  memo \r\n", "pedido "), "memo pedido");
    // With the last argument true the memo loses only its leading blanks; its trailing space and
    // line break stay ahead of the order's text.
    EXPECT_EQ(TextoObservacao("  memo \r\n", "pedido ", true), "memo \r\n pedido");
    EXPECT_EQ(InicioTexto("ação", 2) + "|" + RestoTexto("ação", 2), "aç|ão");
}

}  // namespace
