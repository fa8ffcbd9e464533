// The multi-page certificates, run through the registry as the print entries run them, checked on
// the call log of the form's RDprint1 and on the entry batches they stamp.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "db/DBTables.h"
#include "framework/RegistroBiblioteca.h"
#include "print/Render.h"
#include "printing/U_CertificadoInspecao.h"
#include "rtl/Unicode.h"
#include "tests/printing/PedidoFaturado.h"
#include "tests/support/db/HostDatabase.h"
#include "tests/support/ui/TestUiDriver.h"

namespace {

// One row of the simulated report query. The default consignee and destination equal the form's
// first values set by the fixture, so rows left at their defaults do not lead to DIVERSOS.
struct Linha {
    String Observacao;
    int Produto = 1;
    int Empresa = 1;
    String Consignatario = "CLIENTE A";
    String Destino = "RECIFE - PE";
};

// One text call of the print log with its page, line and column, copied out so that tests can
// search by position.
struct Impresso {
    int Pagina, Linha, Coluna;
    String Texto;
};

// Each test fills the report query with Relatorio or Linhas, adjusts the form's controls, and
// calls Imprime, which runs a layout by its registered name and returns the texts it printed. job_
// keeps the whole job for page counts and rendering. The database rows come from FaturaPedidoUm,
// which runs before the form is set up; the batches stamped by a print are read back with Lote.
class MultiPagina : public testdb::HostDatabaseTest {
  protected:
    MultiPagina() {
        db_->SetDatabaseName("Data_Base");
        db_->SetHandle(&session());
        FaturaPedidoUm(session());
        TF_CertificadoInspecao& f = *form_;
        for (TQuery* q : {f.Q_Empresa, f.Q_RelatorioFrig, f.Q_Verifica_Imprime_Dados})
            q->SetDatabaseName("Data_Base");
        // The company and parameter queries get fixed one-row SELECTs, so the expected city and
        // settings do not depend on the demo data. They stay open for the whole test; only the
        // report query is replaced.
        f.Q_Empresa->SQL().SetText("SELECT 'Goiânia - GO' CIDADE, 'SERRA AZUL GO' NOME_EMPRESA FROM DUAL");
        f.Q_Empresa->Open();
        f.Q_Verifica_Imprime_Dados->SQL().SetText(
            "SELECT 1 IMPRIME_DADOS_CERTIFICADO, 0 SOMA_FRETE_NOTA FROM DUAL");
        f.Q_Verifica_Imprime_Dados->Open();
        f.AdrockRadioGroup1->Items()->SetText(
            "Guia de Trânsito\nCertificado Sanitário\nCertificado Adicional");
        // Index 1 is a certificate, which stamps batches with C; tests of guides switch to index
        // 0, which stamps G.
        f.AdrockRadioGroup1->SetItemIndex(1);
        // A first grade of exactly "0" suppresses the grades. The comparison is on the text, as
        // GradesSealTimeAndCopies shows with " 0".
        f.edSerie->SetText("0");
        f.edGrau1->SetText("0");
        f.edGrau2->SetText("GRAUS");
        f.Memo1->SetWrapWidth(63);
        // This is the page a layout starts from. Tests of layouts that set their own page compare
        // against these values to see whether the change took place.
        f.RDprint1->SetTamanhoQteLinhas(66);
        f.RDprint1->SetTamanhoQteColunas(136);
        f.RDprint1->SetFonteTamanhoPadrao(S17cpp);
        f.numeroDocumento = 4321;
        // The count is set by hand and does not follow the number of rows a test supplies. Two
        // permits DIVERSOS; MorvelCutsTheConsignee... lowers it to 1 to forbid it.
        f.quantidadeRegistros = 2;
        f.primeiroConsignatario = "CLIENTE A";
        f.primeiroDestino = "RECIFE - PE";
    }
    ~MultiPagina() override {
        for (TQuery* q : {form_->Q_Empresa, form_->Q_RelatorioFrig, form_->Q_Verifica_Imprime_Dados})
            q->Close();
        db_->SetHandle(nullptr);
    }

    // The report query on these rows, in this order, all of order 1.
    void Relatorio(const std::vector<Linha>& linhas) {
        String sql;
        for (size_t i = 0; i < linhas.size(); ++i) {
            const Linha& l = linhas[i];
            if (i > 0) sql += " UNION ALL ";
            // N carries the row's index and the outer SELECT sorts on it, because UNION ALL by
            // itself promises no order. Descriptions count from 1, so the row with N = 0 is
            // PRODUTO 1, and a test can tell from the description which row landed on which line.
            sql += "SELECT " + IntToStr(static_cast<Int64>(i)) + " N, 'PRODUTO " +
                   IntToStr(static_cast<Int64>(i + 1)) +
                   "' DESCRICAO, 1234.5 PESO, 10 QUANTIDADE, 'CAIXAS' NATUREZA_VOLUME, '15432' NOTAS, "
                   "'" +
                   l.Consignatario + "' CONSIGNATARIO, '" + l.Destino +
                   "' DESTINO, 'SERRA AZUL' REMETENTE, 'SERRA AZUL' "
                   "EMBARCADOR, "
                   "'GOIANIA - GO' PONTO_EMBARQUE, 'BOI' MARCA, '' ESTABELECIMENTO_ORIGEM, '1234' SIF, "
                   "'ABC1234/XYZ9876' PLACAS, 'ABC1234' PLACA_VEICULO, 'L-77' NUMERO_LACRE, "
                   "TO_DATE('11/03/2024', 'DD/MM/YYYY') "
                   "DATA_EMISSAO, " +
                   IntToStr(l.Empresa) + " CODIGO_EMPRESA, " + IntToStr(l.Produto) +
                   " SEQUENCIAL_PRODUTO, 1 SEQUENCIAL_PEDIDO, '" + l.Observacao +
                   "' OBSERVACAO_CERTIFICADO FROM DUAL";
        }
        TQuery* q = form_->Q_RelatorioFrig;
        q->Close();
        q->SQL().SetText("SELECT * FROM (" + sql + ") ORDER BY N");
        q->Open();
    }
    void Linhas(int n, const String& obsUltima = "") {
        std::vector<Linha> v(static_cast<size_t>(n));
        // Only the last row carries the observation, which separates layouts' use of the first row
        // from their use of the last. The guard is needed because back() on an empty vector is
        // undefined.
        if (n > 0) v.back().Observacao = obsUltima;
        Relatorio(v);
    }

    // Runs one layout between Abrir and Fechar and returns its texts in the order they were
    // printed. The layout receives the address of variavel_, a plain TObject pointer, and not the
    // form itself. Calls of other kinds are left out of the result but remain in job_.
    std::vector<Impresso> Imprime(const String& rotina) {
        TRDprint* rd = form_->RDprint1;
        rd->Abrir();
        try {
            ExecutaImpressao(rotina, &variavel_);
        } catch (...) {
            // The printer is closed on failure too, so the same form can print again; the Ovenis
            // test relies on this after its EAbort. job_ is not assigned on this path and still
            // holds the previous job, so a test of a failed print must read RDprint1's own job.
            rd->Fechar();
            throw;
        }
        rd->Fechar();
        job_ = rd->Job();
        std::vector<Impresso> out;
        for (const TPrintCall& c : job_.Calls())
            if (c.kind == TPrintCall::kText) out.push_back({c.Page, c.Line, c.Column, String(job_.Text(c))});
        return out;
    }
    // Keeps the texts of one column on one page in print order, without sorting. Comparing
    // LinhasDe of the result with Faixa therefore checks the order of printing as well as the
    // lines, and a line printed twice shows up as a duplicate.
    static std::vector<Impresso> Em(const std::vector<Impresso>& v, int pagina, int coluna) {
        std::vector<Impresso> out;
        for (const Impresso& i : v)
            if (i.Pagina == pagina && i.Coluna == coluna) out.push_back(i);
        return out;
    }
    // Returns the first text at that place, or null. The pointer refers into v, so the vector must
    // outlive it, and a later text printed over the same place is not seen.
    static const Impresso* Achado(const std::vector<Impresso>& v, int pagina, int linha, int coluna) {
        for (const Impresso& i : v)
            if (i.Pagina == pagina && i.Linha == linha && i.Coluna == coluna) return &i;
        return nullptr;
    }
    // The text printed at a place, or what says that nothing is there and where: a text that is not
    // where a test looks fails that test, with the text it expected.
    static String TextoEm(const std::vector<Impresso>& v, int pagina, int linha, int coluna) {
        const Impresso* i = Achado(v, pagina, linha, coluna);
        return i != nullptr ? i->Texto
                            : "<nada na página " + IntToStr(pagina) + ", linha " + IntToStr(linha) +
                                  ", coluna " + IntToStr(coluna) + ">";
    }
    static std::vector<int> LinhasDe(const std::vector<Impresso>& v) {
        std::vector<int> out;
        for (const Impresso& i : v) out.push_back(i.Linha);
        return out;
    }
    // Both ends are included: Faixa(16, 33) is 18 lines, the full body of an edible Ostrevo page.
    static std::vector<int> Faixa(int de, int ate) {
        std::vector<int> out;
        for (int i = de; i <= ate; ++i) out.push_back(i);
        return out;
    }
    static std::vector<int> Juntas(std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // Gives the batch's stamp as type/number, such as C/4321. Oracle concatenates NULL as empty
    // text, so a batch that was never stamped reads as "/".
    String Lote(int id) {
        return Value(
                   "SELECT TIPO_DOCUMENTO || '/' || NUMERO_DOCUMENTO FROM TORVA_PCP.LOTE_ENTRADA WHERE "
                   "ID_LOTE_ENTRADA = " +
                   IntToStr(id))
            .AsString();
    }

    TTestUiDriver ui_;
    TOwned<TDatabase> db_ = NewOwned<TDatabase>(nullptr);
    TOwned<TF_CertificadoInspecao> form_ = NewOwned<TF_CertificadoInspecao>(nullptr);
    // Initialised from form_, so it has to stay declared after it; members are built in
    // declaration order.
    TObject* variavel_ = form_.get();
    TPrintJob job_;
};

const String kOstrevo = "impressao_certificado_sanitario_ostrevo";
const String kBrisova = "impressao_certificado_sanitario_brisova";

// A text that is not where a test looks fails that one expectation, saying what it expected and
// where it looked, and the test goes on (the test binary does not stop).
TEST_F(MultiPagina, AMissingTextFailsItsExpectationWithWhatAndWhere) {
    const std::vector<Impresso> v{{1, 16, 8, "PRODUTO 1"}};
    // The macro passes only if the inner expectation fails exactly once, without ending the test,
    // and its message contains the given text.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(TextoEm(v, 1, 17, 8), "PRODUTO 2"),
                            "<nada na página 1, linha 17, coluna 8>");
    EXPECT_EQ(TextoEm(v, 1, 16, 8), "PRODUTO 1");
}

TEST_F(MultiPagina, OstrevoEighteenRowsFillOnePageAndStampTheCompanysBatches) {
    Linhas(18);
    const auto v = Imprime(kOstrevo);
    EXPECT_EQ(job_.Pages(), 1);
    EXPECT_EQ(LinhasDe(Em(v, 1, 8)), Faixa(16, 33));  // rows only: no fill, no observation
    ASSERT_NE(Achado(v, 1, 16, 80), nullptr);
    EXPECT_EQ(TextoEm(v, 1, 16, 80), "      1.234,500");
    EXPECT_EQ(TextoEm(v, 1, 16, 103), "     10,00");
    EXPECT_EQ(TextoEm(v, 1, 35, 80), "     22.221,000");  // the page's totals
    EXPECT_EQ(TextoEm(v, 1, 35, 103), "    180,00");
    EXPECT_EQ(TextoEm(v, 1, 35, 30), "15432");
    EXPECT_EQ(TextoEm(v, 1, 41, 49), "SIF - 1234");
    EXPECT_EQ(TextoEm(v, 1, 43, 36), "ROD: ABC1234/XYZ9876");
    EXPECT_EQ(TextoEm(v, 1, 50, 64), "                  Goiânia - GO");
    EXPECT_EQ(TextoEm(v, 1, 50, 101), "11");
    EXPECT_EQ(TextoEm(v, 1, 50, 115), "Março");
    EXPECT_EQ(TextoEm(v, 1, 50, 150), "2024");
    EXPECT_EQ(Achado(v, 1, 35, 122), nullptr);  // grades "0": none
    EXPECT_EQ(Achado(v, 1, 45, 49), nullptr);   // no seal time
    EXPECT_EQ(Achado(v, 1, 47, 99), nullptr);   // copies 0
    // Batch 1 has the SIF of the rows, 1234, and gets C with numeroDocumento. Batch 2 belongs to
    // the same order but has SIF 9999, so it shows that the order alone is not enough to be
    // stamped.
    EXPECT_EQ(Lote(1), "C/4321");
    EXPECT_EQ(Lote(2), "/");  // another SIF: untouched
}

TEST_F(MultiPagina, OstrevoObservationOf200CharactersWith20Rows) {
    Linhas(20);
    form_->Memo1->SetText(String(200, 'o'));
    const auto v = Imprime(kOstrevo);
    EXPECT_EQ(job_.Pages(), 2);
    EXPECT_EQ(LinhasDe(Em(v, 1, 8)), Faixa(16, 33));  // rows 1-16 on 16-31, observation on 32-33
    EXPECT_EQ(TextoEm(v, 1, 31, 8), "PRODUTO 16");
    EXPECT_EQ(TextoEm(v, 1, 32, 8), String(120, 'o'));
    EXPECT_EQ(TextoEm(v, 1, 33, 8), String(80, 'o'));
    EXPECT_EQ(LinhasDe(Em(v, 2, 8)), Faixa(16, 33));
    EXPECT_EQ(TextoEm(v, 2, 16, 8), "PRODUTO 17");
    EXPECT_EQ(TextoEm(v, 2, 19, 8), "PRODUTO 20");
    EXPECT_EQ(TextoEm(v, 2, 20, 8), String(120, 'x'));
    EXPECT_EQ(TextoEm(v, 2, 31, 8), String(120, 'x'));
    EXPECT_EQ(TextoEm(v, 2, 32, 8), String(120, 'o'));  // printed again
    EXPECT_EQ(TextoEm(v, 2, 33, 8), String(80, 'o'));
    EXPECT_EQ(TextoEm(v, 1, 35, 103), "    160,00");  // each page's totals
    EXPECT_EQ(TextoEm(v, 2, 35, 103), "     40,00");
}

TEST_F(MultiPagina, ObservationLengthReservesItsLines) {
    // Pairs of observation length and lines reserved, at 120 characters a line. The pairs sit on
    // the edges: 120 still fits one line, 121 needs a second, and 960 is the largest that fits
    // eight.
    const std::pair<int, int> casos[] = {{1, 1}, {120, 1}, {121, 2}, {960, 8}};
    for (const auto& [n, b] : casos) {
        Linhas(1);
        form_->Memo1->SetText(String(static_cast<size_t>(n), 'o'));
        const auto v = Imprime(kOstrevo);
        const auto corpo = Em(v, 1, 8);
        // Row on 16, fill lines 17 to E = 33 - b, the observation below.
        EXPECT_EQ(LinhasDe(corpo), Faixa(16, 33)) << n;
        for (const Impresso& i : corpo) {
            if (i.Linha > 16 && i.Linha <= 33 - b) {
                EXPECT_EQ(i.Texto, String(120, 'x')) << n << " line " << i.Linha;
            }
        }
        EXPECT_EQ(TextoEm(v, 1, 34 - b, 8), String(static_cast<size_t>(std::min(n, 120)), 'o')) << n;
        EXPECT_EQ(job_.Pages(), 1) << n;
    }
}

TEST_F(MultiPagina, ObservationPastEightLinesEndsAndLosesNothing) {
    // Reserved nowhere: printed whole right below the last row, onto a new page.
    Linhas(5);
    const String texto = String(1000, 'o');
    form_->Memo1->SetText(texto);
    const auto v = Imprime(kOstrevo);
    // Collects the observation from all pages. Lower-case o is found neither in the upper-case
    // product names nor in the x fill, so joining the matches must give the memo back with no
    // piece lost or repeated.
    String impresso;
    for (const Impresso& i : v)
        if (i.Coluna == 8 && i.Texto.find('o') != String::npos) impresso += i.Texto;
    EXPECT_EQ(impresso, texto);
    EXPECT_EQ(TextoEm(v, 1, 21, 8), String(120, 'o'));  // right below row 5
    // The 1,000 characters take nine lines, eight of 120 and one of 40. Below the five rows on 16
    // to 20 they occupy 21 to 29, which is still within the body.
    EXPECT_EQ(job_.Pages(), 1);
}

TEST_F(MultiPagina, ObservationOnlyOnTheLastRowIsPrintedBelowTheRows) {
    // The first row has none (nothing reserved); the text rebuilt from the last row still prints.
    Linhas(10, "CARNE COM OSSO");
    const auto v = Imprime(kOstrevo);
    EXPECT_EQ(job_.Pages(), 1);
    ASSERT_NE(Achado(v, 1, 26, 8), nullptr);
    EXPECT_EQ(TextoEm(v, 1, 26, 8), "CARNE COM OSSO");
    EXPECT_EQ(TextoEm(v, 1, 27, 8), "");  // the rest of the body: empty lines
}

TEST_F(MultiPagina, GradesSealTimeAndCopies) {
    Linhas(1);
    form_->edGrau1->SetText(" 0");
    // A TDateTime's fraction is the part of the day gone by: 0.75 x 24 hours is 18:00:00.
    form_->AdrockDateTimeEdit3->SetTime(TDateTime(0.75));
    form_->edVias->SetText("3");
    const auto v = Imprime(kOstrevo);
    EXPECT_EQ(TextoEm(v, 1, 35, 122), " 0 GRAUS");
    EXPECT_EQ(TextoEm(v, 1, 45, 49), "18:00:00");
    EXPECT_EQ(TextoEm(v, 1, 47, 99), "03");
}

TEST_F(MultiPagina, AGuideStampsG) {
    Linhas(1);
    form_->AdrockRadioGroup1->SetItemIndex(0);
    Imprime(kOstrevo);
    EXPECT_EQ(Lote(1), "G/4321");
}

// With the invoice's items deleted the report query still has three rows, so it is the product
// lookup and not an empty report that stops the layout. It must stop before the first text and
// before the batches are updated.
TEST_F(MultiPagina, NoProductsShowsTheMessagePrintsAndStampsNothing) {
    Linhas(3);
    Exec("DELETE FROM TORVA_VEN.ITEM_SAIDA_PRODUTO");
    ui_.ExpectMessage("Não há produtos para imprimir!");
    EXPECT_THROW(Imprime(kOstrevo), EAbort);
    // Imprime threw before setting job_, so the calls are read from the printer itself.
    for (const TPrintCall& c : form_->RDprint1->Job().Calls()) EXPECT_NE(c.kind, TPrintCall::kText);
    EXPECT_EQ(Lote(1), "/");
}

TEST_F(MultiPagina, NonEdibleOstrevoAndBrisovaForCompanySix) {
    Exec("UPDATE TORVA_VEN.PRODUTO SET COMESTIVEL = 0 WHERE SEQUENCIAL_PRODUTO = 1");
    std::vector<Linha> v(15);
    for (Linha& l : v) l.Empresa = 6;
    Relatorio(v);
    form_->edit_embarcador->SetText("EMBARCADOR DIGITADO");
    auto o = Imprime(kOstrevo);
    EXPECT_EQ(job_.Pages(), 2);  // 14 rows a page
    EXPECT_EQ(LinhasDe(Em(o, 2, 8)), Juntas({19}, Faixa(20, 32)));
    // The typed shipper replaces the one from the query here, while Brisova prints a fixed name
    // for company 6 although the same text is still typed in. The same place is column 106 in one
    // and 110 in the other, by the shift of 4.
    EXPECT_EQ(TextoEm(o, 1, 40, 106), "EMBARCADOR DIGITADO");
    auto b = Imprime(kBrisova);
    EXPECT_EQ(TextoEm(b, 1, 18, 12), "PRODUTO 1");  // shifted by 4
    EXPECT_EQ(TextoEm(b, 1, 40, 110), "IND. COM. ALIM. VIRDESSA LTDA");
}

TEST_F(MultiPagina, FontelObservationThresholdsAtItsWidthAndItsPageStays) {
    const std::pair<int, int> casos[] = {{131, 1}, {132, 2}, {1048, 8}};
    for (const auto& [n, b] : casos) {
        Linhas(1);
        form_->Memo1->SetText(String(static_cast<size_t>(n), 'o'));
        const auto v = Imprime("impressao_guia_transito_fontel");
        EXPECT_EQ(TextoEm(v, 1, 17, 1), "PRODUTO 1") << n;  // column 8 shifted by -7
        EXPECT_EQ(TextoEm(v, 1, 30 - b, 1), String(131, 'x')) << n;
        EXPECT_EQ(TextoEm(v, 1, 31 - b, 1), String(static_cast<size_t>(std::min(n, 131)), 'o')) << n;
        EXPECT_EQ(TextoEm(v, 1, 30, 1), n == 132 ? "o" : String(131, 'o')) << n;
        EXPECT_EQ(TextoEm(v, 1, 48, 123), "2024") << n;  // the rows' emission date, on the form's last line
    }
    // The layout changes the printer's page and leaves it changed: the 66 lines set by the fixture
    // are 48 after the print.
    EXPECT_EQ(form_->RDprint1->TamanhoQteLinhas(), 48);
    EXPECT_EQ(form_->RDprint1->TamanhoQteColunas(), 136);
    EXPECT_EQ(form_->RDprint1->TamanhoQteLPP(), Oito);
}

TEST_F(MultiPagina, GuidesStampTheFirstRowOnceCertificatesEveryRow) {
    // Both batches now have the company's SIF, so the SIF no longer decides; what remains is
    // whether a layout stamps for its first row or for each. The second row gets product 2 to lead
    // to the second batch.
    Exec("UPDATE TORVA_PCP.LOTE_ENTRADA SET CODIGO_SIF = '1234' WHERE ID_LOTE_ENTRADA = 2");
    std::vector<Linha> v(2);
    v[1].Produto = 2;
    for (const char* guia :
         {"impressao_guia_transito_ostrevo", "impressao_guia_transito_fontel",
          "ImpressaoGuiaTransitoOstrevoQuelta", "impressao_guia_transito_ostrevo_lenhal"}) {
        // The stamps are cleared for each layout, otherwise one left by the previous pass could
        // satisfy the expectation.
        Exec("UPDATE TORVA_PCP.LOTE_ENTRADA SET TIPO_DOCUMENTO = NULL, NUMERO_DOCUMENTO = NULL");
        Relatorio(v);
        form_->AdrockRadioGroup1->SetItemIndex(0);
        Imprime(guia);
        EXPECT_EQ(Lote(1), "G/4321") << guia;
        EXPECT_EQ(Lote(2), "/") << guia;
    }
    for (const char* cert :
         {"ImpressaoCertificadoSanitarioOstrevoQuelta", "impressao_certificado_sanitario_ostrevo_lenhal"}) {
        Exec("UPDATE TORVA_PCP.LOTE_ENTRADA SET TIPO_DOCUMENTO = NULL, NUMERO_DOCUMENTO = NULL");
        Relatorio(v);
        // Index 2, the additional certificate, stamps C just as index 1 does.
        form_->AdrockRadioGroup1->SetItemIndex(2);
        Imprime(cert);
        EXPECT_EQ(Lote(1), "C/4321") << cert;
        EXPECT_EQ(Lote(2), "C/4321") << cert;
    }
}

// The year of the closing date sits in column 148 on these two guides and in 150 on the
// certificate. The product is edible through FaturaPedidoUm, and the closing line is 50 or 51
// depending on the layout.
TEST_F(MultiPagina, ClosingYearAt148OnEdibleGuidesThatPrintTheirData) {
    Linhas(1);
    auto g = Imprime("ImpressaoGuiaTransitoOstrevoQuelta");
    EXPECT_NE(Achado(g, 1, 50, 148), nullptr);
    auto c = Imprime("ImpressaoCertificadoSanitarioOstrevoQuelta");
    EXPECT_NE(Achado(c, 1, 50, 150), nullptr);
    auto o = Imprime("impressao_guia_transito_ostrevo");
    EXPECT_NE(Achado(o, 1, 51, 148), nullptr);
}

TEST_F(MultiPagina, MorvelCutsTheConsigneeMarksNoSealTimeAndMovesItsClosingColumns) {
    Exec("UPDATE TORVA_VEN.PRODUTO SET COMESTIVEL = 0 WHERE SEQUENCIAL_PRODUTO = 1");
    std::vector<Linha> v(17);
    // The first row matches the fixed consignee and destination set below, and the other 16 differ
    // in both, which with two records leads to DIVERSOS. Forty characters are more than the
    // layout's 36, so the same name also tests the cut.
    v[0].Consignatario = String(40, 'C');
    for (size_t i = 1; i < v.size(); ++i) {
        v[i].Consignatario = "OUTRO";
        v[i].Destino = "NATAL - RN";
    }
    Relatorio(v);
    form_->primeiroConsignatario = String(40, 'C');
    form_->primeiroDestino = "RECIFE - PE";
    const auto m = Imprime("impressao_certificado_sanitario_ostrevo_morvel");
    EXPECT_EQ(job_.Pages(), 2);
    // Two different routines print the footers: the one at a page break has the consignee in
    // column 112 and the seal number in 115, the closing one has them the other way round.
    // Seventeen non-edible rows make both appear, 14 on page 1 and 3 on page 2.
    EXPECT_EQ(TextoEm(m, 1, 42, 112), "DIVERSOS");  // the row-loop page break
    EXPECT_EQ(TextoEm(m, 1, 48, 115), "L-77");      // its seal number at 115
    EXPECT_EQ(TextoEm(m, 2, 42, 115), "DIVERSOS");  // non-edible closing footer
    EXPECT_EQ(TextoEm(m, 2, 48, 112), "L-77");
    EXPECT_EQ(TextoEm(m, 1, 48, 49), "XXXXXX");
    EXPECT_EQ(TextoEm(m, 1, 53, 150).size(), 2u) << TextoEm(m, 1, 53, 150);  // a two-digit year
    // The decision survives from one print to the next, so it has to be reset for the form to
    // decide again. With one record the answer is false although the rows still differ, and the
    // fixed consignee is printed.
    form_->diversosVerificado = false;
    form_->quantidadeRegistros = 1;
    const auto n = Imprime("impressao_certificado_sanitario_ostrevo_morvel");
    EXPECT_EQ(TextoEm(n, 2, 42, 115), String(36, 'C'));  // the fixed consignee, cut
}

TEST_F(MultiPagina, OvenisSetsItsPageOnlyOnceItFoundProducts) {
    Linhas(1);
    Exec("DELETE FROM TORVA_VEN.ITEM_SAIDA_PRODUTO");
    ui_.ExpectMessage("Não há produtos para imprimir!");
    EXPECT_THROW(Imprime("impressao_certificado_sanitario_ovenis"), EAbort);
    // The failed print must leave the fixture's 66 lines in place, as the layout sets its own page
    // only after finding products.
    EXPECT_EQ(form_->RDprint1->TamanhoQteLinhas(), 66);
    // Puts back the item deleted above, with the same values as FaturaPedidoUm, so that the second
    // print gets past the product check.
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
        "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO_LIQUIDO) VALUES (900, 900, 1, 10, 100)");
    form_->CheckBox2->SetChecked(false);
    // A typed SIF unlike the rows' shows which source is used: the print must still say 1234.
    form_->EdtSIF->SetText("9999");
    const auto v = Imprime("impressao_certificado_sanitario_ovenis");
    EXPECT_EQ(form_->RDprint1->TamanhoQteLinhas(), 57);
    EXPECT_EQ(form_->RDprint1->TamanhoQteColunas(), 155);
    EXPECT_EQ(form_->RDprint1->TamanhoQteLPP(), Oito);
    EXPECT_EQ(form_->RDprint1->FonteTamanhoPadrao(), S17cpp);  // the pitch its grid is laid out in
    EXPECT_EQ(TextoEm(v, 1, 40, 106), "FRIGORIFICO OVENIS LTDA");
    EXPECT_EQ(TextoEm(v, 1, 43, 49), "SIF - 1234");  // EdtSIF not read
    // Only one plate is printed, where Ostrevo shows the pair ABC1234/XYZ9876.
    EXPECT_EQ(TextoEm(v, 1, 44, 36), "ROD: ABC1234");
}

}  // namespace

namespace {

// The text pages of whole documents against files kept beside the tests (TORVA_UPDATE_GOLDEN=1
// rewrites them after a deliberate change; review the difference before committing it).
TEST_F(MultiPagina, GoldenTextPages) {
    struct Caso {
        const char* nome;
        int linhas;
        String memo;
    };
    String longa;
    for (int i = 0; i < 100; ++i) longa += "obs" + IntToStr(i % 10) + "-ABCD ";  // 1,000 characters
    // The four documents cover a body filled exactly by rows, a page break with a repeated
    // observation, a memo with its own line breaks including an empty line, and an observation
    // beyond the eight lines that can be reserved.
    const Caso casos[] = {
        {"uma_pagina", 18, ""},
        {"quebra_de_pagina", 20, String(200, 'o')},
        {"observacao_em_linhas", 3,
         "PRIMEIRA LINHA\r\nSEGUNDA LINHA\r\n\r\nQUARTA LINHA " + String(120, '-')},
        {"observacao_de_1000", 4, longa},
    };
    // Each of the 100 pieces has ten characters, so a change to the piece that alters the length
    // stops the test before files are compared or rewritten.
    ASSERT_EQ(unicode::CharCount(longa), 1000u);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Linhas(c.linhas);
        form_->Memo1->SetText(c.memo);
        Imprime(kOstrevo);
        const String pages = RenderTextPages(job_).Bytes;
        const String file = String(TORVA_GOLDEN_DIR) + "/" + c.nome + ".txt";
        const char* update = std::getenv("TORVA_UPDATE_GOLDEN");
        // Rewriting happens only when the variable is exactly "1"; the null check comes first
        // because getenv returns null when it is unset. The comparison below then reads back what
        // was just written, so a rewriting run says nothing about whether the pages are right.
        if (update != nullptr && String(update) == "1") WriteFileBytes(file, pages);
        EXPECT_EQ(pages, ReadFileBytes(file));
    }
}

}  // namespace
