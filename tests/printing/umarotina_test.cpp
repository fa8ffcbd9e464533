// The single-routine layouts, run through the registry as the print entries run them, checked on
// the call log of the printing component they print on, on the form they leave behind and on the
// IN list. Layouts that read the host's report query get a report query of made-up rows; layouts
// that set their own query read invoices made in the stand-in's tables.
#include <gtest/gtest.h>

#include <cstdlib>

#include "db/DBTables.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas.h"
#include "print/Render.h"
#include "printing/U_CertificadoInspecao.h"
#include "printing/U_CertificadoInspecaoAvulsa.h"
#include "printing/U_ImpressaoComum.h"
#include "rtl/Unicode.h"
#include "tests/support/db/HostDatabase.h"
#include "tests/support/ui/TestUiDriver.h"

namespace {

// One text call taken from the print log. An empty Texto still means that a call was made at that
// place. ComFonte tells whether the call carried its own font, in which case Fonte holds it.
struct Impresso {
    int Pagina, Linha, Coluna;
    String Texto;
    TFonte Fonte;
    bool ComFonte;
};

// A row of the made-up report query.
struct Linha {
    // These defaults agree with the consignee and destination that the fixture's constructor puts
    // on the form. A test overrides just the field it is about.
    String Notas = "15432";
    String Consignatario = "CLIENTE A";
    String Destino = "RECIFE - PE";
    String Remetente = "SERRA AZUL";
    String Observacao;
    // Goes into the SQL without quotes, so "1" gives a numeric column. A test that wants a text
    // value must bring its own quotes.
    String Empresa = "1";
};

// Holds both certificate forms, wired to the test session, for the whole of one test. A test first
// fills a data source (Relatorio, Notas or LinhasAvulsas), then prints through Imprime or
// ImprimeAvulso, then reads the returned texts with Em, LinhasEm and Onde. Query text, memo and
// edits stay as the last step left them, so a second print in the same test starts from that
// state.
class Fixture : public testdb::HostDatabaseTest {
  protected:
    Fixture() {
        db_->SetDatabaseName("Data_Base");
        // The session belongs to the base fixture; the database object just borrows it. The
        // queries reach it through the shared name "Data_Base", so this has to be in place before
        // the first Open below.
        db_->SetHandle(&session());
        TF_CertificadoInspecao& f = *form_;
        for (TQuery* q : {f.Q_Empresa, f.Q_RelatorioFrig, f.Q_Pedidos}) q->SetDatabaseName("Data_Base");
        f.Q_Empresa->SQL().SetText("SELECT 'Goiânia - GO' CIDADE, 'SERRA AZUL GO' NOME_EMPRESA FROM DUAL");
        f.Q_Empresa->Open();
        // Order 4 becomes the current order until a test calls Grade. Layouts that look at the
        // current order's observation therefore see order 4.
        Pedidos(
            "SELECT SEQUENCIAL_PEDIDO, OBSERVACAO_CERTIFICADO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO "
            "= 4");
        f.edSerie->SetText("1");
        f.edGrau1->SetText("-18");
        f.edGrau2->SetText("GRAUS");
        f.edVias->SetDecimals(0);
        // The wrap width decides where the memo splits a long text into lines, and some layouts
        // print line by line.
        f.Memo1->SetWrapWidth(63);
        f.quantidadeRegistros = 2;
        f.primeiroConsignatario = "CLIENTE A";
        f.primeiroDestino = "RECIFE - PE";
        // Starting page format for both components. Some routines set their own, as the Pellacor
        // and Lorvanta tests check.
        for (TRDprint* rd : {f.RDprint1, f.RDprint2}) {
            rd->SetTamanhoQteLinhas(66);
            rd->SetTamanhoQteColunas(136);
        }
        avulso_->Q_Certificado_Avulsa->SetDatabaseName("Data_Base");
        avulso_->Q_Empresa->SetDatabaseName("Data_Base");
        avulso_->Q_Empresa->SQL().SetText("SELECT 'Goiânia - GO' DESCRICAO_CIDADE FROM DUAL");
        avulso_->Q_Empresa->Open();
        avulso_->Memo1->SetWrapWidth(63);
    }
    // The queries are closed while the session is still attached, and the handle is dropped last.
    // The members are destroyed after this body, in reverse order of declaration, so both forms
    // are gone before db_.
    ~Fixture() override {
        for (TQuery* q : {form_->Q_Empresa, form_->Q_RelatorioFrig, form_->Q_Pedidos, avulso_->Q_Empresa,
                          avulso_->Q_Certificado_Avulsa})
            q->Close();
        db_->SetHandle(nullptr);
    }

    void Pedidos(const String& sql) {
        TQuery* q = form_->Q_Pedidos;
        // Closed first so that Open runs the new text. Afterwards the query stands on its first
        // row.
        q->Close();
        q->SQL().SetText(sql);
        q->Open();
    }

    // The report query on these rows, in this order.
    void Relatorio(const std::vector<Linha>& linhas, bool semPlaca = false) {
        // Builds one SELECT per row and joins them with UNION ALL. Products are numbered from 1
        // and each row weighs 1234.5 with 10 boxes, so 12 rows total 14,814.000 and 120.00.
        String sql;
        for (size_t i = 0; i < linhas.size(); ++i) {
            const Linha& l = linhas[i];
            if (i > 0) sql += " UNION ALL ";
            // The fields are spliced in as they are, so a text holding a single quote would break
            // the statement. With semPlaca the PLACA_VEICULO column is left out altogether, which
            // makes a layout that asks for it fail.
            sql +=
                "SELECT " + IntToStr(static_cast<Int64>(i)) + " N, 'PRODUTO " +
                IntToStr(static_cast<Int64>(i + 1)) +
                "' DESCRICAO, 1234.5 PESO, 10 QUANTIDADE, 10 NUMERO_VOLUMES, 'CAIXAS' NATUREZA_VOLUME, "
                "'CX' EMBALAGEM, '" +
                l.Notas + "' NOTAS, '" + l.Consignatario + "' CONSIGNATARIO, '" + l.Destino + "' DESTINO, '" +
                l.Remetente +
                "' REMETENTE, 'SERRA AZUL' EMBARCADOR, 'GOIANIA - GO' PONTO_EMBARQUE, "
                "'CAMINHAO PLACA: ABC1234' MEIO_TRANSPORTE, 'L-77' NUMERO_LACRE, '' ESTABELECIMENTO_ORIGEM, "
                "'1234' SIF, " +
                (semPlaca ? String() : String("'ABC1234' PLACA_VEICULO, ")) + "'RECIFE' CIDADE, " +
                l.Empresa + " CODIGO_EMPRESA, TO_DATE('11/03/2024', 'DD/MM/YYYY') DATA_EMISSAO, '" +
                l.Observacao + "' OBSERVACAO_CERTIFICADO FROM DUAL";
        }
        // No rows still needs a valid statement. The condition 1 = 0 returns nothing but keeps the
        // column names, so a layout can look its fields up on an empty result.
        if (linhas.empty())
            sql =
                "SELECT 0 N, 'X' DESCRICAO, 0 PESO, 0 QUANTIDADE, 0 NUMERO_VOLUMES, 'X' NATUREZA_VOLUME, 'X' "
                "EMBALAGEM, 'X' NOTAS, 'X' CONSIGNATARIO, 'X' DESTINO, 'X' REMETENTE, 'X' EMBARCADOR, 'X' "
                "PONTO_EMBARQUE, 'X' MEIO_TRANSPORTE, 'X' NUMERO_LACRE, 'X' ESTABELECIMENTO_ORIGEM, 'X' SIF, "
                "'X' PLACA_VEICULO, 'X' CIDADE, 1 CODIGO_EMPRESA, SYSDATE DATA_EMISSAO, 'X' "
                "OBSERVACAO_CERTIFICADO FROM DUAL WHERE 1 = 0";
        TQuery* q = form_->Q_RelatorioFrig;
        q->Close();
        // UNION ALL promises no order of its own; sorting by N, the index in the vector, brings
        // the rows back as the test listed them.
        q->SQL().SetText("SELECT * FROM (" + sql + ") ORDER BY N");
        q->Open();
    }
    // Makes n default rows, which differ in nothing but the product number and so share one
    // invoice, consignee and company.
    void Linhas(int n) { Relatorio(std::vector<Linha>(static_cast<size_t>(n))); }

    // Invoices in the stand-in's tables: for each (order, invoice number, products), the order on
    // load list 2 and an issued invoice of that many products (codes P001..., 10 boxes and
    // 100.5 kg each). The demo's invoice is dropped first.
    struct Nota {
        // Numero serves as key and as printed number of the invoice. Produtos = 3 gives it the
        // products P001 to P003, so two invoices of one test share their first products.
        int Pedido;
        int Numero;
        int Produtos;
    };
    void Notas(const std::vector<Nota>& notas) {
        // Items go before the invoices they point to. Products are not deleted here, which is why
        // produtos_ has to remember them.
        Exec("DELETE FROM TORVA_VEN.ITEM_SAIDA_PRODUTO");
        Exec("DELETE FROM TORVA_MAT.NOTA_SAIDA");
        int maximo = 0;
        for (const Nota& n : notas) maximo = std::max(maximo, n.Produtos);
        // Creates just the products that earlier calls in this test have not made. After a call
        // with 14 products, a call with 12 inserts none, where inserting them again would
        // duplicate their keys.
        for (int p = produtos_ + 1; p <= maximo; ++p) {
            char codigo[16];
            // The zero padding makes text order agree with number order: P002 sorts before P010,
            // which the checks by product code count on.
            std::snprintf(codigo, sizeof codigo, "P%03d", p);
            Exec(
                "INSERT INTO TORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, "
                "CODIGO_UNIDADE_MEDIDA, DESCRICAO_CERTIFICADO, ESPECIE_VOLUME, SIF) VALUES (:S, :C, :D, "
                "'KG', "
                ":D, 'CAIXAS', '1234')",
                {{"S", Int64{100 + p}}, {"C", String(codigo)}, {"D", "CORTE " + String(codigo)}});
        }
        produtos_ = std::max(produtos_, maximo);
        // Runs on across the invoices, so item keys stay unique: invoices of 5 and 3 products take
        // items 1 to 8.
        int item = 1;
        for (const Nota& n : notas) {
            // Puts the order on the same load list as its invoice. An order moved by an earlier
            // call stays on list 2, even when its invoice has been deleted.
            Exec("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 2 WHERE SEQUENCIAL_PEDIDO = :P",
                 {{"P", Int64{n.Pedido}}});
            Exec(
                "INSERT INTO TORVA_MAT.NOTA_SAIDA (ID_NOTA_SAIDA, SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, NR_NF, "
                "SERIE, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, DATA_EMISSAO, SITUACAO, CODIGO_CLIENTE, "
                "SEQUENCIAL_ROMANEIO) VALUES (:N, :N, :N, :N, '1', 1, :P, SYSDATE, 'I', 100, 2)",
                {{"N", Int64{n.Numero}}, {"P", Int64{n.Pedido}}});
            for (int p = 1; p <= n.Produtos; ++p)
                Exec(
                    "INSERT INTO TORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
                    "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO_LIQUIDO, PESO) VALUES (:I, :N, :P, 10, 100.5, "
                    "100.5)",
                    {{"I", Int64{item++}}, {"N", Int64{n.Numero}}, {"P", Int64{100 + p}}});
        }
    }
    // The orders under key 0, as the host leaves them.
    void Chave0(const std::vector<int>& pedidos) {
        // Removes key 0 alone and leaves lists under other keys as they are. Layouts that take
        // their orders from this list need it filled before the print.
        Exec("DELETE FROM TORVA.CLAUSULA_IN WHERE CHAVE = 0");
        for (int p : pedidos)
            Exec("INSERT INTO TORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, :P)", {{"P", Int64{p}}});
    }
    // The order grid over these orders, these selected.
    void Grade(const std::vector<int>& selecionados) {
        Pedidos(
            "SELECT SEQUENCIAL_PEDIDO, OBSERVACAO_CERTIFICADO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO "
            "IN "
            "(1, 2, 3, 4) ORDER BY SEQUENCIAL_PEDIDO");
        // The form owns the data source and frees it. Calling Grade again adds another one and
        // points the grid at it.
        auto* ds = New<TDataSource>(form_.get());
        ds->SetDataSet(form_->Q_Pedidos);
        // Without dgMultiSelect the grid does not keep a selection of several rows.
        form_->DBGrid2->SetOptions(form_->DBGrid2->Options() | dgMultiSelect);
        form_->DBGrid2->SetDataSource(ds);
        // A row is selected by standing on it, so the query is walked to its end. Numbers that are
        // not among orders 1 to 4 select nothing.
        for (TQuery* q = form_->Q_Pedidos; !q->Eof(); q->Next())
            for (int s : selecionados)
                if (q->FieldByName("SEQUENCIAL_PEDIDO")->AsInteger() == s)
                    form_->DBGrid2->SelectedRows().SetCurrentRowSelected(true);
        // The loop above ends at Eof. Order 2 is neither the first nor the last row, so a routine
        // that walks the grid and does not return to its place is noticed.
        form_->Q_Pedidos->First();
        form_->Q_Pedidos->Next();  // the grid stands on order 2
    }
    // Reads back the list that the other Chave0 writes, sorted, so a test can compare it without
    // caring about the order of insertion.
    std::vector<double> Chave0() {
        std::vector<double> out;
        for (const auto& r :
             Exec("SELECT NUMERO FROM TORVA.CLAUSULA_IN WHERE CHAVE = 0 ORDER BY NUMERO").Rows)
            out.push_back(r[0].AsFloat());
        return out;
    }

    // The rows the routine's report query gives, from its first: the named columns of each,
    // joined by "|".
    std::vector<String> LinhasDoRelatorio(std::initializer_list<const char*> colunas) {
        // Walks the live query and leaves it at its end. A test that wants to know where the
        // routine left the query has to check Eof before calling this.
        std::vector<String> out;
        TQuery* q = form_->Q_RelatorioFrig;
        for (q->First(); !q->Eof(); q->Next()) {
            String linha;
            for (const char* c : colunas) linha += (linha.empty() ? "" : "|") + q->FieldByName(c)->AsString();
            out.push_back(linha);
        }
        return out;
    }

    // Opens the component, runs the routine by its registered name and closes the component again,
    // as the routine itself expects an open job. The routine receives the address of the pointer
    // to the form. Returns the text calls in the order they were made; job_ keeps the whole log
    // for page counts and golden pages.
    std::vector<Impresso> Imprime(const String& rotina, TRDprint* rd, TObject** variavel) {
        rd->Abrir();
        try {
            ExecutaImpressao(rotina, variavel);
        } catch (...) {
            // A failing layout must not leave the component open, or the next Abrir in the same
            // test would find a job under way. The partial log is kept before the exception goes
            // on to the test.
            rd->Fechar();
            job_ = rd->Job();
            throw;
        }
        rd->Fechar();
        job_ = rd->Job();
        std::vector<Impresso> out;
        // Other kinds of call are skipped here, so checks on the result speak of text alone.
        for (const TPrintCall& c : job_.Calls())
            if (c.kind == TPrintCall::kText)
                out.push_back({c.Page, c.Line, c.Column, String(job_.Text(c)), c.Font, c.WithFont});
        return out;
    }
    // Most layouts print on RDprint2 of the inspection form. Pellacor prints on RDprint1, so its
    // tests pass false.
    std::vector<Impresso> Imprime(const String& rotina, bool segunda = true) {
        return Imprime(rotina, segunda ? form_->RDprint2 : form_->RDprint1, &variavel_);
    }
    std::vector<Impresso> ImprimeAvulso(const String& rotina) {
        return Imprime(rotina, avulso_->RDprint1, &variavelAvulso_);
    }
    // Writes rows that all name product 1, with 10.5 of weight and 2 volumes each: 15 rows total
    // 157.500. The memo is set here too, so each call replaces the text of the previous one.
    void LinhasAvulsas(int linhas, const String& memo) {
        Exec("DELETE FROM TORVA_VEN.TEMP_CERTIFICADO_AVULSA");
        for (int i = 1; i <= linhas; ++i)
            Exec(
                "INSERT INTO TORVA_VEN.TEMP_CERTIFICADO_AVULSA (USUARIO, SEQUENCIA, SEQUENCIAL_PRODUTO, "
                "PESO, "
                "VOLUME, NATUREZA) VALUES ('ANA', :S, 1, 10.5, 2, 'CAIXAS')",
                {{"S", Int64{i}}});
        TQuery* q = avulso_->Q_Certificado_Avulsa;
        q->Close();
        q->SQL().SetText(
            "SELECT P.DESCRICAO, T.PESO, T.VOLUME, T.NATUREZA FROM TORVA_VEN.TEMP_CERTIFICADO_AVULSA T, "
            "TORVA_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO ORDER BY T.SEQUENCIA");
        q->Open();
        avulso_->Memo1->SetText(memo);
        // Each edit holds its own number, so a printed "E14" shows which edit the layout read. The
        // cast is unchecked: Edit2 to Edit15 all have to exist on the form as TEdit.
        for (int i = 2; i <= 15; ++i)
            static_cast<TEdit*>(avulso_->FindComponent("Edit" + IntToStr(i)))->SetText("E" + IntToStr(i));
    }

    // The text printed at a place ("<nada>" when nothing is, the last one when several are).
    static String Em(const std::vector<Impresso>& v, int pagina, int linha, int coluna) {
        // The marker keeps two cases apart: an empty result means that an empty text was printed
        // there, "<nada>" that no call was made.
        String out = "<nada>";
        for (const Impresso& i : v)
            if (i.Pagina == pagina && i.Linha == linha && i.Coluna == coluna) out = i.Texto;
        return out;
    }
    // The lines printed at a column of a page, in call order.
    static std::vector<int> LinhasEm(const std::vector<Impresso>& v, int pagina, int coluna) {
        // Keeps repeats and does not sort, so a text printed late on a higher line shows up as
        // such, for example {21, 20}.
        std::vector<int> out;
        for (const Impresso& i : v)
            if (i.Pagina == pagina && i.Coluna == coluna) out.push_back(i.Linha);
        return out;
    }
    // Both ends are included: Faixa(11, 13) is 11, 12, 13. The result is empty when ate is below
    // de.
    static std::vector<int> Faixa(int de, int ate) {
        std::vector<int> out;
        for (int i = de; i <= ate; ++i) out.push_back(i);
        return out;
    }
    // Takes the first list by value, so the caller's list stays unchanged while the second is
    // appended.
    static std::vector<int> Mais(std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // Where a text was printed: "page/line/column" of each.
    static std::vector<String> Onde(const std::vector<Impresso>& v, const String& texto) {
        // Compares the whole text, so a label printed together with its content, such as "Obs:z",
        // is not found by the label alone.
        std::vector<String> out;
        for (const Impresso& i : v)
            if (i.Texto == texto)
                out.push_back(IntToStr(i.Pagina) + "/" + IntToStr(i.Linha) + "/" + IntToStr(i.Coluna));
        return out;
    }
    // Compares the rendered pages of the latest print byte for byte with the stored file, so it
    // has to follow the Imprime call it is meant for.
    void ConfereGolden(const String& nome) {
        const String pages = RenderTextPages(job_).Bytes;
        const String file = String(TORVA_GOLDEN_DIR) + "/" + nome + ".txt";
        const char* update = std::getenv("TORVA_UPDATE_GOLDEN");
        // In update mode the file is written first and then read back, so the comparison below
        // just confirms the write. The difference has to be judged from the changed golden file.
        if (update != nullptr && String(update) == "1") WriteFileBytes(file, pages);
        EXPECT_EQ(pages, ReadFileBytes(file)) << file;
    }

    // The order of these members matters. ui_ and db_ are built before the forms and destroyed
    // after them, and each TObject pointer is initialised from the form declared just above it.
    TTestUiDriver ui_;
    TOwned<TDatabase> db_ = NewOwned<TDatabase>(nullptr);
    TOwned<TF_CertificadoInspecao> form_ = NewOwned<TF_CertificadoInspecao>(nullptr);
    // A named variable is needed because the routines take the address of a form pointer, not the
    // pointer itself.
    TObject* variavel_ = form_.get();
    TOwned<TF_CertificadoInspecaoAvulsa> avulso_ = NewOwned<TF_CertificadoInspecaoAvulsa>(nullptr);
    TObject* variavelAvulso_ = avulso_.get();
    // Log of the latest print through Imprime, also when that print threw. Each print replaces it.
    TPrintJob job_;
    // Highest product number made so far in this test; Notas goes on from here.
    int produtos_ = 0;
};

// These names are the keys into the registry of routines, so they have to match the registered
// names letter by letter.
const String kTulmavia = "impressao_certificado_sanitario_tulmavia";
const String kTulmaviaNorte = "impressao_certificado_sanitario_tulmavianorte";
const String kGuiaTulmavia = "impressao_guia_transito_tulmavia";
const String kPellacor = "impressao_certificado_sanitario_pellacor";
const String kGuiaTulmaviaNorte = "impressao_guia_transito_tulmavianorte";
const String kGuiaAvulsa = "impressao_guia_transito_avulso_harnecorp";
const String kCertificadoAvulso = "impressao_certificado_sanitario_avulso_harnecorp";
const String kHarnecorp = "impressao_certificado_sanitario_harnecorp";
const String kGuiaHarnecorp = "impressao_guia_transito_harnecorpbeef";
const String kLorvanta = "impressao_guia_transito_lorvanta";
const String kIsmerra = "impressao_guia_transito_ismerra";

// A filler line as wide as the 126-character observation lines of the certificates and guides that
// pad with "X".
const String k126X = String(126, 'X');

// ---- Tulmavia certificate ------------------------------------------------------------------------

using Tulmavia = Fixture;

// With no rows the footer is still printed, with its totals right-aligned in fixed widths, 15
// characters for the weight and 10 for the boxes.
TEST_F(Tulmavia, AnEmptyQueryPrintsTheObservationFromLine11AndAFooterOfZeros) {
    Relatorio({});
    form_->Memo1->SetText("NADA A DECLARAR");
    const auto v = Imprime(kTulmavia);
    EXPECT_EQ(job_.Pages(), 1);
    EXPECT_EQ(LinhasEm(v, 1, 9), std::vector<int>{11});  // no row, no closing line
    EXPECT_EQ(Em(v, 1, 11, 9), "NADA A DECLARAR");
    EXPECT_EQ(Em(v, 1, 24, 76), "          0,000");
    EXPECT_EQ(Em(v, 1, 24, 97), "      0,00");
    // The invoice numbers are printed as an empty text. "<nada>" here would mean that the footer
    // left the call out.
    EXPECT_EQ(Em(v, 1, 24, 22), "");
    EXPECT_EQ(Em(v, 1, 34, 76), "15");  // the fixed clock's day, month and year
    EXPECT_EQ(Em(v, 1, 34, 86), "Março");
    EXPECT_EQ(Em(v, 1, 34, 126), "24");
}

TEST_F(Tulmavia, TwelveRowsFillThePageAndAMemoMovesTheObservationToASecondPage) {
    Linhas(12);
    auto v = Imprime(kTulmavia);
    EXPECT_EQ(job_.Pages(), 1);
    EXPECT_EQ(LinhasEm(v, 1, 9), Faixa(11, 22));
    EXPECT_EQ(Em(v, 1, 24, 76), "     14.814,000");
    EXPECT_EQ(Em(v, 1, 24, 97), "    120,00");
    EXPECT_TRUE(Onde(v, "CONTINUA...").empty());

    form_->Memo1->SetText("MANTER CONGELADO");
    v = Imprime(kTulmavia);
    EXPECT_EQ(job_.Pages(), 2);
    EXPECT_EQ(Onde(v, "CONTINUA..."), std::vector<String>{"1/22/124"});
    EXPECT_EQ(LinhasEm(v, 2, 9), std::vector<int>{11});  // no asterisks on an empty page
    EXPECT_EQ(Em(v, 2, 11, 9), "MANTER CONGELADO");
    // Totals are counted per page. No row falls on page 2, so it shows zero and not the 14,814.000
    // of page 1.
    EXPECT_EQ(Em(v, 2, 24, 76), "          0,000");
}

TEST_F(Tulmavia, ThirteenRowsBreakAfterTwelveWithTheFirstPagesTotals) {
    Linhas(13);
    const auto v = Imprime(kTulmavia);
    EXPECT_EQ(job_.Pages(), 2);
    EXPECT_EQ(Onde(v, "CONTINUA..."), std::vector<String>{"1/22/124"});
    // Twelve rows of 10 boxes on this page. The thirteenth is counted on page 2, which shows
    // 10.00.
    EXPECT_EQ(Em(v, 1, 24, 97), "    120,00");
    EXPECT_EQ(Em(v, 2, 11, 9), "PRODUTO 13");
    EXPECT_EQ(Em(v, 2, 12, 9), String(73, '*'));
    EXPECT_EQ(Em(v, 2, 24, 97), "     10,00");
}

TEST_F(Tulmavia, ObservationChunksByItsTrimmedLength) {
    struct Caso {
        int comprimento;
        std::vector<int> linhas;  // observation lines after the asterisks on 12
    };
    // The observation is cut into pieces of 126 characters, and these cases sit on the edges. One
    // character prints nothing. A second line starts at 127 characters, a third at 254 and not yet
    // at 253.
    const Caso casos[] = {{1, {}},         {2, {13}},       {126, {13}},
                          {127, {13, 14}}, {253, {13, 14}}, {254, {13, 14, 15}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.comprimento);
        Linhas(1);
        String memo;
        // A running alphabet without blanks: trimming takes nothing off, and a piece cut at the
        // wrong place starts with the wrong letter.
        for (int i = 0; i < c.comprimento; ++i) memo += static_cast<char>('a' + i % 26);
        form_->Memo1->SetText(memo);
        const auto v = Imprime(kTulmavia);
        EXPECT_EQ(LinhasEm(v, 1, 9), Mais({11, 12}, c.linhas));
        if (c.comprimento == 254) {
            // 254 characters are two full pieces of 126 and a rest of two, "st", since position
            // 252 falls on letter 18 of the alphabet counted from 0.
            EXPECT_EQ(Em(v, 1, 15, 9), memo.substr(252));
        }
    }
}

TEST_F(Tulmavia, SorbelhaExactlyTakesCompany3AndTheFixedShipper) {
    Exec(
        "INSERT INTO TORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'SORBELHA ALIMENTOS S.A.')");
    // The second spelling differs just in case and has to be printed as it came. This pins the
    // comparison as case-sensitive.
    for (const String remetente : {"SORBELHA", "Sorbelha"}) {
        SCOPED_TRACE(remetente);
        std::vector<Linha> l(2);
        // The second row keeps the default sender, so the name in the footer is seen to come from
        // the first row.
        l[0].Remetente = remetente;
        Relatorio(l);
        const auto v = Imprime(kTulmavia);
        const bool fixo = remetente == "SORBELHA";
        EXPECT_EQ(Em(v, 1, 26, 86), fixo ? "SORBELHA ALIMENTOS S.A." : "Sorbelha");
        EXPECT_EQ(Em(v, 1, 28, 86), fixo ? "FRIGORIFICO TULMAVIA LTDA" : "SERRA AZUL");
    }
    form_->CheckBox2->SetChecked(true);  // the transfer edits win, even empty
    const auto v = Imprime(kTulmavia);
    EXPECT_EQ(Em(v, 1, 26, 86), "");
    EXPECT_EQ(Em(v, 1, 28, 86), "");
}

// ---- TulmaviaNorte certificate --------------------------------------------------------------------

using TulmaviaNorte = Fixture;

TEST_F(TulmaviaNorte, InvoicesOf5And3OfTheSelectedOrders) {
    Notas({{1, 501, 5}, {2, 502, 3}});
    // This routine takes its orders from the rows selected in the grid and writes them to key 0
    // itself, which the check on Chave0 confirms.
    Grade({1, 2});
    // A text the layout could not print from. The print succeeds because the routine puts its own
    // query in its place.
    form_->Q_RelatorioFrig->SQL().SetText("SELECT 1 FROM DUAL");
    form_->Memo1->SetText("OBS DA CARGA");
    const auto v = Imprime(kTulmaviaNorte);
    EXPECT_EQ(Chave0(), (std::vector<double>{1, 2}));
    EXPECT_TRUE(form_->Q_RelatorioFrig->Eof());
    EXPECT_EQ(LinhasDoRelatorio({"NOTAS", "CODIGO_PRODUTO"}),
              (std::vector<String>{"501|P001", "501|P002", "501|P003", "501|P004", "501|P005", "502|P001",
                                   "502|P002", "502|P003"}));  // by invoice, then product
    EXPECT_EQ(form_->Q_Pedidos->FieldByName("SEQUENCIAL_PEDIDO")->AsInteger(), 2);  // where it stood
    EXPECT_EQ(job_.Pages(), 2);
    // A new invoice starts a new page although seven lines are still free, so each footer names
    // one invoice and totals its own rows: 5 x 10 boxes here, 3 x 10 on page 2.
    EXPECT_EQ(LinhasEm(v, 1, 9), Faixa(11, 15));  // no asterisks at an invoice change
    EXPECT_EQ(Em(v, 1, 24, 22), "501");
    EXPECT_EQ(Em(v, 1, 24, 96), "     50,00");
    EXPECT_EQ(Em(v, 1, 28, 86), "SERRA AZUL GO");
    EXPECT_EQ(Em(v, 1, 29, 29), "CARRETA FRIGORIFICA PLACA: QWE4R56");
    EXPECT_EQ(LinhasEm(v, 2, 9), Faixa(11, 15));  // 3 rows, asterisks on 14, the observation on 15
    EXPECT_EQ(Em(v, 2, 14, 9), String(73, '*'));
    EXPECT_EQ(Em(v, 2, 15, 9), "OBS DA CARGA");
    EXPECT_EQ(Em(v, 2, 24, 22), "502");
    EXPECT_EQ(Em(v, 2, 24, 96), "     30,00");
    EXPECT_TRUE(Onde(v, "CONTINUA...").empty());
    EXPECT_EQ(Em(v, 1, 28, 30), "<nada>");
}

// Two reasons to leave a full page are kept apart. More rows of the same invoice print
// "CONTINUA..."; a different invoice closes the page without it.
TEST_F(TulmaviaNorte, AnInvoiceOf14BreaksWithContinuaAndOneOf12ClosesOnTheInvoiceChange) {
    Notas({{1, 601, 14}});
    Grade({1});
    auto v = Imprime(kTulmaviaNorte);
    EXPECT_EQ(Onde(v, "CONTINUA..."), std::vector<String>{"1/22/124"});
    EXPECT_EQ(Em(v, 2, 12, 9), "CORTE P014");

    Notas({{1, 701, 12}, {2, 702, 2}});
    Grade({1, 2});
    v = Imprime(kTulmaviaNorte);
    EXPECT_TRUE(Onde(v, "CONTINUA...").empty());
    EXPECT_EQ(Em(v, 1, 24, 22), "701");
    // 12 rows of 100.5 kg each. Invoice 702 does not enter this total.
    EXPECT_EQ(Em(v, 1, 24, 76), "      1.206,000");
    EXPECT_EQ(Em(v, 2, 11, 9), "CORTE P001");
}

// Twelve rows leave no line for the memo, so it moves to page 2. The page that was left because of
// the memo prints the company at column 30 as well as at 86; the memo's own page does not print it
// at 30.
TEST_F(TulmaviaNorte, AFullLastPageWithAMemoNamesTheCompanyTwice) {
    Notas({{1, 801, 12}});
    Grade({1});
    form_->Memo1->SetText("OBS");
    const auto v = Imprime(kTulmaviaNorte);
    EXPECT_EQ(Em(v, 1, 28, 30), "SERRA AZUL GO");
    EXPECT_EQ(Em(v, 1, 28, 86), "SERRA AZUL GO");
    EXPECT_EQ(Onde(v, "CONTINUA..."), std::vector<String>{"1/22/124"});
    EXPECT_EQ(Em(v, 2, 11, 9), "OBS");
    EXPECT_EQ(Em(v, 2, 28, 30), "<nada>");
}

// With nothing selected the routine leaves key 0 empty, its query finds no rows, and the result is
// a single page with zero totals.
TEST_F(TulmaviaNorte, NoSelectedOrderLeavesTheListEmptyAndPrintsOnePage) {
    Grade({});
    const auto v = Imprime(kTulmaviaNorte);
    EXPECT_TRUE(Chave0().empty());
    EXPECT_EQ(job_.Pages(), 1);
    EXPECT_EQ(Em(v, 1, 24, 76), "          0,000");
}

// ---- Tulmavia guide --------------------------------------------------------------------------------

using GuiaTulmavia = Fixture;

TEST_F(GuiaTulmavia, AMemoOfOneCharacterIsPrintedOnlyAtTheFootOfAPageOf13Rows) {
    Notas({{1, 901, 13}});
    // This guide reads the orders already stored under key 0, so the test writes the list and does
    // not select in the grid.
    Chave0({1});
    form_->Memo1->SetText("z");
    auto v = Imprime(kGuiaTulmavia);
    EXPECT_EQ(job_.Pages(), 1);
    EXPECT_EQ(LinhasEm(v, 1, 5), Faixa(12, 26));
    EXPECT_EQ(Em(v, 1, 25, 5), String(126, '*'));
    EXPECT_EQ(Em(v, 1, 26, 5), "Obs:z" + String(121, 'X'));
    EXPECT_EQ(Em(v, 1, 27, 18), "901");
    EXPECT_EQ(Em(v, 1, 31, 28), "CARIMBO OFICIAL");
    EXPECT_EQ(Em(v, 1, 32, 35), "Frigorífico Serra Azul - Goiânia/GO");
    EXPECT_EQ(Em(v, 1, 35, 84), "LC-000245 / S.I.F 1234");
    EXPECT_EQ(Em(v, 1, 39, 128), "2024");

    Notas({{1, 902, 3}});  // fewer rows: no block, no asterisks, nothing after the rows
    v = Imprime(kGuiaTulmavia);
    EXPECT_EQ(LinhasEm(v, 1, 5), Faixa(12, 14));
}

// The body has 15 lines, 12 to 26. The asterisks, the label and the memo need three of them on
// each page, so a page carries 12 rows and 30 rows split into 12, 12 and 6.
TEST_F(GuiaTulmavia, ThirtyRowsWithAThreeLineObservation) {
    Notas({{1, 903, 30}});
    Chave0({1});
    const String memo = "PRIMEIRA PARTE " + String(150, 'm');  // 126 + 4 + 165 = 295: three lines
    form_->Memo1->SetText(memo);
    form_->edVias->SetValue(0);
    const auto v = Imprime(kGuiaTulmavia);
    ASSERT_EQ(job_.Pages(), 3);
    for (int p : {1, 2}) {
        EXPECT_EQ(LinhasEm(v, p, 5), Faixa(12, 26));
        EXPECT_EQ(Em(v, p, 24, 5), String(126, '*'));
        EXPECT_EQ(Em(v, p, 27, 96), "   120,00");
    }
    EXPECT_EQ(Em(v, 1, 23, 5), "CORTE P012");
    EXPECT_EQ(Em(v, 2, 23, 5), "CORTE P024");
    EXPECT_EQ(LinhasEm(v, 3, 5), Faixa(12, 26));  // 6 rows, the observation on 18-20, "X" lines to 26
    EXPECT_EQ(Em(v, 3, 17, 5), "CORTE P030");
    EXPECT_EQ(Em(v, 3, 18, 5), String(126, '*'));
    // The first observation line holds the label and 122 characters of the memo. The other 43 of
    // the 165 go here, and 83 "X" complete the 126.
    EXPECT_EQ(Em(v, 3, 20, 5), String(165 - 122, 'm') + String(126 - 43, 'X'));
    EXPECT_EQ(Em(v, 3, 26, 5), k126X);
    EXPECT_EQ(Em(v, 3, 37, 74), "<nada>");  // no copies
}

TEST_F(GuiaTulmavia, AnEmptyMemoClosesTheRowsWithAsterisks) {
    Notas({{1, 904, 2}});
    Chave0({1});
    form_->edit_data_emissao->SetDate(EncodeDate(2024, 1, 5));
    const auto v = Imprime(kGuiaTulmavia);
    EXPECT_EQ(Em(v, 1, 14, 5), String(74, '*'));
    EXPECT_EQ(Em(v, 1, 39, 98), "05");
    EXPECT_EQ(Em(v, 1, 39, 110), "Janeiro");
}

TEST_F(GuiaTulmavia, TheQueryByProductCodeSpansTheInvoicesAndAppliesTheCertificateComposition) {
    Notas({{1, 911, 2}, {2, 912, 1}});
    Chave0({1, 2});
    // Product 101 is P001, the first one Notas makes. Its 10 boxes become 20 and its 100.5 kg
    // become 50.25, while P002 has no composition and keeps its values.
    Exec(
        "INSERT INTO TORVA_VEN.COMPOSICAO_CERTIFICADO (SEQUENCIAL_PRODUTO, DESCRICAO, FATOR, QUANTIDADE, "
        "PERCENTUAL) VALUES (101, 'CORTE COMPOSTO', 1, 2, 50)");
    const auto v = Imprime(kGuiaTulmavia);
    EXPECT_EQ(LinhasDoRelatorio({"CODIGO_PRODUTO"}), (std::vector<String>{"P001", "P001", "P002"}));
    // By product code, one row per order: the composed product twice (quantity doubled, half the
    // weight), then the plain one.
    EXPECT_EQ(Em(v, 1, 12, 5), "CORTE COMPOSTO");
    EXPECT_EQ(Em(v, 1, 13, 5), "CORTE COMPOSTO");
    EXPECT_EQ(Em(v, 1, 14, 5), "CORTE P002");
    EXPECT_EQ(Em(v, 1, 12, 96), "    20,00");
    EXPECT_EQ(Em(v, 1, 12, 76), "         50,250");
    EXPECT_EQ(Em(v, 1, 14, 76), "        100,500");
    EXPECT_EQ(Em(v, 1, 27, 18), "911 a 912");  // the first and last invoices over all rows
    // 20 + 20 + 10 boxes: the total adds the composed quantities, not those on the invoices.
    EXPECT_EQ(Em(v, 1, 27, 96), "    50,00");
}

// Every layout gives the form's memo back as the user left it, after a print and after one that
// fails (here: the printing component's job is not open); Lorvanta gives it back trimmed.
TEST_F(Fixture, EveryLayoutLeavesTheMemoAsTheUserLeftIt) {
    // The layouts in the loop get their rows in three ways, so all three are prepared: invoices
    // with key 0, the selected grid rows, and the made-up query set inside the loop.
    Notas({{1, 921, 2}});
    Chave0({1});
    Grade({1});
    // The blanks at both ends show whether a layout hands the text back exactly or trimmed.
    const String memo = "  LINHA A\r\nLINHA B  ";
    for (const String& rotina : {kTulmavia, kTulmaviaNorte, kGuiaTulmavia, kPellacor, kGuiaTulmaviaNorte,
                                 kHarnecorp, kGuiaHarnecorp, kLorvanta, kIsmerra}) {
        SCOPED_TRACE(rotina);
        const bool segunda = rotina != kPellacor;
        for (bool falha : {false, true}) {
            std::vector<Linha> l(falha ? 0 : 2);
            for (Linha& x : l) x.Observacao = "OBS DO PEDIDO";
            // Set again for each run, because layouts with their own query leave it in
            // Q_RelatorioFrig and the next layout would otherwise print from that.
            Relatorio(l);
            form_->Memo1->SetText(memo);
            if (falha) {
                // Calls the routine directly and not through Imprime, so nobody opens the
                // component. The successful run before it has closed its job.
                EXPECT_THROW(ExecutaImpressao(rotina, &variavel_), EPrintError);
            } else {
                Imprime(rotina, segunda);
            }
            EXPECT_EQ(form_->Memo1->Text(), rotina == kLorvanta ? Trim(memo) : memo);
        }
    }
}

// ---- Pellacor certificate ---------------------------------------------------------------------------

using Pellacor = Fixture;

TEST_F(Pellacor, EightRowsAndThreeChunksBreakBeforeTheSecondChunk) {
    Linhas(8);
    // Order 4 is the current order. Clearing its observation leaves the memo as the one text to
    // print, and the query is reopened because it still holds the old value.
    Exec("UPDATE TORVA_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = NULL WHERE SEQUENCIAL_PEDIDO = 4");
    form_->Q_Pedidos->Close();
    form_->Q_Pedidos->Open();
    String memo;
    for (int i = 0; i < 200; ++i) memo += static_cast<char>('a' + i % 26);
    form_->Memo1->SetText(memo);
    const auto v = Imprime(kPellacor, false);
    const TPrintJob& trabalho = form_->RDprint1->Job();
    // Reads the format in force at the last call, which shows that the routine replaced the 66 by
    // 136 set in the constructor.
    const TPageFormat formato = trabalho.Format(trabalho.Calls().back());
    EXPECT_EQ(formato.Lines, 44);
    EXPECT_EQ(formato.Columns, 94);
    EXPECT_EQ(formato.FontSize, S10cpp);
    EXPECT_EQ(job_.Pages(), 2);
    // The mark is logged after the first piece although it stands one line higher, because the
    // break is found when the second piece no longer fits.
    EXPECT_EQ(LinhasEm(v, 1, 4), Mais(Faixa(12, 19), {21, 20}));  // rows, chunk 1, "CONTINUA..."
    EXPECT_EQ(Em(v, 1, 20, 3), String(90, '*'));
    EXPECT_EQ(Em(v, 1, 20, 4), "CONTINUA...");
    EXPECT_EQ(Em(v, 1, 21, 4), memo.substr(0, 86));
    EXPECT_EQ(Em(v, 2, 12, 4), memo.substr(86, 86));
    EXPECT_EQ(Em(v, 2, 13, 4), memo.substr(172));
    for (const Impresso& i : v)
        if (i.Texto == "CONTINUA...") {
            // The mark goes out in the font of the page, without one of its own.
            EXPECT_FALSE(i.ComFonte);
        }
    EXPECT_EQ(Em(v, 1, 24, 12), "15432");
    EXPECT_EQ(Em(v, 1, 27, 17), "PELLACOR - SIF 1234");
    EXPECT_EQ(Em(v, 1, 30, 24), "<nada>");  // no seal time
    EXPECT_EQ(Em(v, 1, 32, 55), "<nada>");  // no copies
}

TEST_F(Pellacor, TheDateOfIssueFallsBackFromTheEditToTheBillingDateToToday) {
    Linhas(1);
    form_->edit_data_emissao->SetDate(EncodeDate(2024, 2, 20));
    auto v = Imprime(kPellacor, false);
    EXPECT_EQ(Em(v, 1, 34, 66) + " " + Em(v, 1, 34, 71), "20 Fevereiro");

    // A date of zero counts as an empty edit, so the routine moves on to the billing date.
    form_->edit_data_emissao->SetDate(TDateTime(0));
    Exec(
        "UPDATE TORVA_VEN.PARAMETROS SET DATA_FATURAMENTO = TO_DATE('11/03/2024', 'DD/MM/YYYY') WHERE "
        "CODIGO_EMPRESA = 1");
    v = Imprime(kPellacor, false);
    EXPECT_EQ(Em(v, 1, 34, 66), "11");

    Exec("UPDATE TORVA_VEN.PARAMETROS SET DATA_FATURAMENTO = NULL");  // a Null date is no date
    v = Imprime(kPellacor, false);
    // The rows' own DATA_EMISSAO is also the 11th. Getting the 15th here shows that the 11 above
    // came from the billing date and not from the rows.
    EXPECT_EQ(Em(v, 1, 34, 66), "15");

    std::vector<Linha> l(1);
    // The inner quotes make the column a text, as the fixture splices this field into its SQL
    // unquoted.
    l[0].Empresa = "'1 OR 1=1'";  // the function fails on it: today, silently; it is bound, not spliced
    Relatorio(l);
    v = Imprime(kPellacor, false);
    EXPECT_EQ(Em(v, 1, 34, 66), "15");
    EXPECT_EQ(Em(v, 1, 34, 89), "24");
}

TEST_F(Pellacor, TheBillingDateQueryBindsTheCompanyAndNeverRunsItAsSql) {
    Exec(
        "UPDATE TORVA_VEN.PARAMETROS SET DATA_FATURAMENTO = TO_DATE('11/03/2024', 'DD/MM/YYYY') WHERE "
        "CODIGO_EMPRESA = 1");
    // Linha and Data answer different questions: whether a row came back, and which date it holds,
    // with Null read as 0. Company 2 gives a row without a date, an unknown company gives no row
    // at all.
    TFaturamento f = DataFaturamento("1");
    EXPECT_TRUE(f.Linha);
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy", f.Data), "11/03/2024");
    f = DataFaturamento("2");  // a company without a billing date: a row holding Null
    EXPECT_TRUE(f.Linha);
    EXPECT_EQ(static_cast<double>(f.Data), 0);
    // Spliced into the text this would select (2) as Data_Faturamento; bound, it is no company.
    f = DataFaturamento("1) + 1, (2");
    EXPECT_FALSE(f.Linha);
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy", DataFaturamentoOuHoje("1) + 1, (2")), "15/03/2024");
}

// ---- TulmaviaNorte guide ----------------------------------------------------------------------------

using GuiaTulmaviaNorte = Fixture;

TEST_F(GuiaTulmaviaNorte, AnEmptyMemoStillPrintsEightFillerLinesUnderObs) {
    Linhas(3);
    const auto v = Imprime(kGuiaTulmaviaNorte);
    EXPECT_EQ(job_.Pages(), 1);
    EXPECT_EQ(Em(v, 1, 14, 9), String(74, '*'));
    EXPECT_EQ(Onde(v, "OBS:"), std::vector<String>{"1/15/9"});
    EXPECT_EQ(LinhasEm(v, 1, 9), Mais(Faixa(11, 14), {15}));
    EXPECT_EQ(LinhasEm(v, 1, 13), Faixa(15, 22));  // the lines after the label, never over it
    for (int l = 15; l <= 22; ++l) {
        // One leading blank and a text justified to 74. It counts characters and not bytes, so
        // accented letters would not change the result.
        EXPECT_EQ(unicode::CharCount(Em(v, 1, l, 13)), 75u);
        EXPECT_EQ(Trim(Em(v, 1, l, 13)).substr(0, 1), "X");
    }
    EXPECT_EQ(form_->Memo1->Text(), "");  // given back
}

TEST_F(GuiaTulmaviaNorte, FourRowsPushTheEighthMemoLineOntoANewPageAndTheMemoComesBack) {
    Linhas(4);
    const String memo = "LINHA UM\r\nLINHA DOIS";
    form_->Memo1->SetText(memo);
    const auto v = Imprime(kGuiaTulmaviaNorte);
    EXPECT_EQ(job_.Pages(), 2);
    EXPECT_EQ(Onde(v, "OBS:"), (std::vector<String>{"1/16/9", "2/11/9"}));
    EXPECT_EQ(Em(v, 1, 16, 13), " " + JustificaTexto("LINHA UM", 74));
    EXPECT_EQ(Em(v, 1, 24, 76), "      4.938,000");
    EXPECT_EQ(Em(v, 2, 24, 76), "          0,000");
    EXPECT_EQ(Em(v, 1, 28, 30), "<nada>");  // no establishment in these rows
    EXPECT_EQ(form_->Memo1->Text(), memo);
}

// ---- Standalone certificate and guide ---------------------------------------------------------------

using Avulso = Fixture;

TEST_F(Avulso, TheGuideWith15And16Rows) {
    LinhasAvulsas(15, "");
    auto v = ImprimeAvulso(kGuiaAvulsa);
    EXPECT_EQ(job_.Pages(), 1);
    EXPECT_EQ(LinhasEm(v, 1, 5), Faixa(12, 26));
    EXPECT_EQ(Em(v, 1, 27, 76), "        157,500");
    EXPECT_EQ(Em(v, 1, 35, 84), "E6 / E14");
    EXPECT_EQ(Em(v, 1, 39, 72), "Goiânia - GO");

    LinhasAvulsas(16, "MANTER REFRIGERADO");
    v = ImprimeAvulso(kGuiaAvulsa);
    EXPECT_EQ(job_.Pages(), 2);
    EXPECT_EQ(Em(v, 2, 12, 5), "PICANHA BOVINA RESFRIADA");
    EXPECT_EQ(Em(v, 2, 13, 5), String(74, '*'));
    // The label and the memo make 22 characters, and "X" fills the line to 126. Eleven more filler
    // lines follow, so the block runs from 14 to 25.
    EXPECT_EQ(Em(v, 2, 14, 5), "OBS:MANTER REFRIGERADO" + String(126 - 22, 'X'));
    EXPECT_EQ(LinhasEm(v, 2, 5), Mais({12, 13}, Faixa(14, 25)));
    EXPECT_EQ(Em(v, 2, 27, 96), "     2,00");
    EXPECT_TRUE(Onde(v, "CONTINUA...").empty());
    EXPECT_TRUE(avulso_->Q_Certificado_Avulsa->Eof());
}

TEST_F(Avulso, TheCertificateWith12RowsAndAMemo) {
    LinhasAvulsas(12, "LINHA 1\r\nLINHA 2");
    const auto v = ImprimeAvulso(kCertificadoAvulso);
    EXPECT_EQ(job_.Pages(), 2);
    EXPECT_EQ(Onde(v, "CONTINUA..."), std::vector<String>{"1/22/124"});
    EXPECT_EQ(Em(v, 1, 24, 76), "        126,000");
    // The line break of the memo turns into two blanks, one for each of its characters, which
    // gives 7 + 2 + 7 = 16 before the filler.
    EXPECT_EQ(Em(v, 2, 11, 9), "LINHA 1  LINHA 2" + String(126 - 16, 'X'));
    EXPECT_EQ(LinhasEm(v, 2, 9), Faixa(11, 22));
    EXPECT_EQ(Em(v, 2, 24, 76), "          0,000");
    EXPECT_EQ(Em(v, 2, 28, 36), "E14");
    EXPECT_EQ(Em(v, 2, 34, 126), "24");
}

// The variable points to the inspection form, not to the standalone one. The routine has to raise
// an exception and not read that object as the wrong type.
TEST_F(Avulso, TheCertificateRefusesTheOtherForm) {
    EXPECT_THROW(Imprime(kCertificadoAvulso, form_->RDprint1, &variavel_), Exception);
}

// ---- Harnecorp certificate -----------------------------------------------------------------------------

using Harnecorp = Fixture;

TEST_F(Harnecorp, AFortyCharacterObservationOn3And15Rows) {
    const String obs(40, 'o');
    // Clears the observation of all orders, so that the text from the memo is the one that counts
    // in the lengths below.
    Exec("UPDATE TORVA_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = NULL");
    form_->Memo1->SetText(obs);
    Chave0({1});
    Notas({{1, 1001, 3}});
    auto v = Imprime(kHarnecorp);
    EXPECT_EQ(job_.Pages(), 1);
    EXPECT_EQ(LinhasEm(v, 1, 9), Faixa(11, 22));
    EXPECT_EQ(Em(v, 1, 14, 9), String(126, '*'));
    EXPECT_EQ(Em(v, 1, 15, 9), "Obs:" + obs + String(82, 'X'));
    EXPECT_EQ(Em(v, 1, 22, 9), k126X);
    EXPECT_EQ(Em(v, 1, 24, 22), "1001");
    EXPECT_EQ(Em(v, 1, 34, 76), "15");  // the server's date

    Notas({{1, 1002, 15}});
    v = Imprime(kHarnecorp);
    EXPECT_EQ(job_.Pages(), 2);
    EXPECT_EQ(LinhasEm(v, 1, 9), Faixa(11, 22));
    EXPECT_EQ(Em(v, 1, 20, 9), "CORTE P010");
    EXPECT_EQ(Em(v, 1, 21, 9), String(126, '*'));
    EXPECT_EQ(Onde(v, "CONTINUA..."), std::vector<String>{"1/23/124"});
    EXPECT_EQ(Em(v, 2, 15, 9), "CORTE P015");
    EXPECT_EQ(Em(v, 2, 16, 9), String(126, '*'));
    EXPECT_EQ(LinhasEm(v, 2, 9), Faixa(11, 22));
    // Page 2 holds the last five of the 15 rows: 5 x 100.5 kg.
    EXPECT_EQ(Em(v, 2, 24, 76), "        502,500");
}

TEST_F(Harnecorp, TwoInvoicesWithoutObservationAndTheQueryLeftBehind) {
    Exec("UPDATE TORVA_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = NULL");
    Chave0({1, 2});
    Notas({{1, 1101, 3}, {2, 1102, 3}});
    const auto v = Imprime(kHarnecorp);
    EXPECT_EQ(job_.Pages(), 2);
    // Invoice 1101 closes its page without asterisks; they follow the last row of the last page
    // alone.
    EXPECT_EQ(LinhasEm(v, 1, 9), Faixa(11, 13));
    EXPECT_EQ(Em(v, 1, 24, 22), "1101");
    EXPECT_EQ(LinhasEm(v, 2, 9), Faixa(11, 14));
    EXPECT_EQ(Em(v, 2, 14, 9), String(126, '*'));
    EXPECT_EQ(Em(v, 2, 24, 22), "1102");
    // Checked before LinhasDoRelatorio, which moves the query itself.
    EXPECT_TRUE(form_->Q_RelatorioFrig->Eof());
    EXPECT_EQ(
        LinhasDoRelatorio({"NOTAS", "CODIGO_PRODUTO"}),
        (std::vector<String>{"1101|P001", "1101|P002", "1101|P003", "1102|P001", "1102|P002", "1102|P003"}));
}

TEST_F(Harnecorp, ABlockLongerThanTheBodyStopsAtItsLastLine) {
    Exec("UPDATE TORVA_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = NULL");
    form_->Memo1->SetText(String(126 * 14, 'o'));
    Chave0({1});
    Notas({{1, 1201, 1}});
    const auto v = Imprime(kHarnecorp);
    EXPECT_EQ(LinhasEm(v, 1, 9), Faixa(11, 22));
    for (const Impresso& i : v) {
        EXPECT_FALSE(i.Coluna == 9 && i.Linha > 22);
    }
}

// ---- Harnecorp guide -------------------------------------------------------------------------------------

using GuiaHarnecorp = Fixture;

TEST_F(GuiaHarnecorp, ThreeRowsAndAShortObservationPutObsAloneOnLine12OfPage2) {
    // Both invoices are on load list 2, but just order 1 is selected. The rows checked below show
    // that the query goes by the selected orders and not by the load list.
    Notas({{1, 1301, 3}, {3, 1303, 1}});
    Grade({1});
    const String memo = "MANTER A -18 GRAUS";
    form_->Memo1->SetText(memo);
    const auto v = Imprime(kGuiaHarnecorp);
    EXPECT_EQ(Chave0(), std::vector<double>{1});
    EXPECT_EQ(LinhasDoRelatorio({"NOTAS", "CODIGO_PRODUTO"}),
              (std::vector<String>{"1301|P001", "1301|P002", "1301|P003"}));  // order 1's invoice only
    EXPECT_EQ(job_.Pages(), 2);
    EXPECT_EQ(Em(v, 1, 15, 5), String(74, '*'));
    EXPECT_EQ(Onde(v, "OBS:"), (std::vector<String>{"1/16/5", "2/12/5"}));
    EXPECT_EQ(LinhasEm(v, 1, 9), Faixa(16, 20));  // five pieces, 21-23 empty
    // The memo is padded with " X" before it is cut into lines, so the filler follows directly
    // after the user's text.
    EXPECT_EQ(Em(v, 1, 16, 9).substr(0, memo.size() + 4), memo + " X X");
    EXPECT_EQ(Em(v, 1, 27, 96), "    30,00");
    EXPECT_TRUE(LinhasEm(v, 2, 9).empty());
    EXPECT_EQ(Em(v, 2, 27, 76), "          0,000");
    EXPECT_EQ(form_->Memo1->Text(), memo);  // the user's memo, not the padded one
}

TEST_F(GuiaHarnecorp, SixteenRowsAndAnEmptyMemo) {
    Notas({{1, 1401, 16}});
    Grade({1});
    const auto v = Imprime(kGuiaHarnecorp);
    EXPECT_EQ(job_.Pages(), 2);
    EXPECT_EQ(LinhasEm(v, 1, 5), Faixa(12, 26));
    EXPECT_EQ(Em(v, 2, 13, 5), String(74, '*'));
    EXPECT_TRUE(Onde(v, "OBS:").empty());
    EXPECT_EQ(Em(v, 1, 32, 35), "Frigorífico Serra Azul - Goiânia/GO");
    EXPECT_EQ(Em(v, 1, 39, 128), "2024");
}

// ---- Lorvanta guide --------------------------------------------------------------------------------------

using Lorvanta = Fixture;

TEST_F(Lorvanta, EighteenRowsAndATwoLineMemo) {
    Linhas(18);
    form_->Memo1->SetText("  PRIMEIRA\r\nSEGUNDA  ");
    // Both flags serve one print: the routine prints "DIVERSOS" and then clears them, as the
    // checks below show.
    form_->imprimeDiversos = true;
    form_->diversosVerificado = true;
    const auto v = Imprime(kLorvanta);
    const TPrintJob& trabalho = form_->RDprint2->Job();
    const TPageFormat formato = trabalho.Format(trabalho.Calls().back());
    EXPECT_EQ(formato.FontSize, S17cpp);
    EXPECT_EQ(formato.LPP, Oito);
    // The routine sets its own page length, in place of the 66 lines from the constructor.
    EXPECT_EQ(formato.Lines, 68);
    EXPECT_EQ(job_.Pages(), 2);
    EXPECT_EQ(Em(v, 1, 37, 2), String(78, '*'));
    EXPECT_EQ(Onde(v, "OBS:"), std::vector<String>{"2/19/4"});
    EXPECT_EQ(Em(v, 2, 19, 8), " " + JustificaTexto("  PRIMEIRA", 74));  // the memo's own lines
    EXPECT_EQ(Em(v, 2, 20, 8), " " + JustificaTexto("SEGUNDA  ", 74));
    EXPECT_EQ(Em(v, 1, 44, 88), "DIVERSOS");
    EXPECT_EQ(Em(v, 1, 46, 33), "S.I.F.: 4817");
    EXPECT_EQ(Em(v, 1, 54, 127), "2024");
    EXPECT_FALSE(form_->imprimeDiversos);
    EXPECT_FALSE(form_->diversosVerificado);
    EXPECT_EQ(form_->Memo1->Text(), "PRIMEIRA\r\nSEGUNDA");  // its own text, trimmed
}

TEST_F(Lorvanta, TheOrdersObservationIsLentToTheMemoAlsoWhenTheLayoutFails) {
    std::vector<Linha> l(1);
    l[0].Observacao = "OBS DO PEDIDO";
    Relatorio(l);
    auto v = Imprime(kLorvanta);
    EXPECT_EQ(Em(v, 1, 21, 8), " " + JustificaTexto("OBS DO PEDIDO", 74));
    EXPECT_EQ(form_->Memo1->Text(), "");

    form_->Memo1->SetText("MEMO");
    TQuery* q = form_->Q_RelatorioFrig;
    q->Close();
    // Keeps the observation, so there is something to lend to the memo, but leaves out columns
    // that Relatorio gives, such as QUANTIDADE and NOTAS. The print has to fail on the missing
    // ones.
    q->SQL().SetText(
        "SELECT 'P' DESCRICAO, 1 PESO, 'OBS' OBSERVACAO_CERTIFICADO, 'C' CONSIGNATARIO, 'R' REMETENTE, "
        "'E' EMBARCADOR, 1 CODIGO_EMPRESA FROM DUAL");
    q->Open();
    EXPECT_THROW(Imprime(kLorvanta), Exception);
    EXPECT_EQ(form_->Memo1->Text(), "MEMO");
}

// ---- Ismerra guide ---------------------------------------------------------------------------------------

using Ismerra = Fixture;

TEST_F(Ismerra, ThreeRowsAndAnEightLineMemo) {
    Linhas(3);
    String memo;
    // The line break goes between lines and not after the last one, so the memo has exactly eight
    // lines.
    for (int i = 1; i <= 8; ++i) memo += (i > 1 ? "\r\n" : "") + ("LINHA " + IntToStr(i));
    form_->Memo1->SetText(memo);
    // Of the transfer edits just edtMarca is filled. In this layout an empty edit falls back to
    // the row's value, while in the Tulmavia certificate the edits win even when empty.
    form_->CheckBox2->SetChecked(true);
    form_->edtMarca->SetText("MARCA TRANSFERIDA");
    const auto v = Imprime(kIsmerra);
    EXPECT_EQ(form_->RDprint2->Job().Format(form_->RDprint2->Job().Calls().back()).FontSize, S17cpp);
    EXPECT_EQ(job_.Pages(), 2);
    EXPECT_EQ(Em(v, 1, 17, 6), String(74, '*'));
    EXPECT_EQ(Onde(v, "OBS:"), (std::vector<String>{"1/18/6", "2/14/6"}));
    EXPECT_EQ(LinhasEm(v, 1, 12), Faixa(18, 23));
    EXPECT_EQ(Em(v, 2, 14, 12), " LINHA 7");
    EXPECT_EQ(Em(v, 2, 15, 12), " LINHA 8");
    EXPECT_EQ(Em(v, 1, 28, 25), "MARCA TRANSFERIDA");
    EXPECT_EQ(Em(v, 1, 27, 90), "SERRA AZUL");  // ticked but empty: the row's
    EXPECT_EQ(Em(v, 1, 35, 33), "                  Goiânia - GO");
    EXPECT_EQ(Em(v, 1, 35, 88), "11");  // billing date found: the invoice's date
    EXPECT_EQ(form_->Memo1->Text(), memo);
}

TEST_F(Ismerra, TheMemoComesBackWhenTheLayoutFails) {
    std::vector<Linha> l(1);
    l[0].Observacao = "OBS DO PEDIDO";
    Relatorio(l, true);  // no PLACA_VEICULO: the footer fails
    form_->Memo1->SetText("MEMO");
    EXPECT_THROW(Imprime(kIsmerra), Exception);
    EXPECT_EQ(form_->Memo1->Text(), "MEMO");
}

// ---- golden pages -------------------------------------------------------------------------------------

using Golden = Fixture;

// Compares whole pages, so a text moved or added at a place the tests above do not look at shows
// up here. The five prints share one form, so each step sets the memo or the rows that its layout
// needs.
TEST_F(Golden, TextPages) {
    Linhas(5);
    Imprime(kTulmavia);
    ConfereGolden("tulmavia_uma_pagina");

    // Thirteen rows and a memo: a break in the middle of the rows, with the observation after the
    // last row on page 2.
    Linhas(13);
    form_->Memo1->SetText("PRODUTO INSPECIONADO E MANTIDO CONGELADO A -18 GRAUS CELSIUS.");
    Imprime(kTulmavia);
    ConfereGolden("tulmavia_continua");

    // A memo that fits on one line with its label. With 13 rows, the asterisks and that line, the
    // 15 body lines are exactly full.
    form_->Memo1->SetText("CARGA LACRADA NA ORIGEM");
    Notas({{1, 1501, 13}});
    Chave0({1});
    Imprime(kGuiaTulmavia);
    ConfereGolden("guia_tulmavia_observacao_no_pe");

    // Three rows with a short memo, the case in which this guide puts a lone label on page 2.
    form_->Memo1->SetText("PRODUTO MANTIDO CONGELADO");
    Notas({{1, 1601, 3}});
    Grade({1});
    Imprime(kGuiaHarnecorp);
    ConfereGolden("guia_harnecorp_memo_em_duas_paginas");

    // The accented letters take more than one byte each in UTF-8, so this page also checks how
    // such text is rendered.
    LinhasAvulsas(4, "OBSERVAÇÃO DA GUIA AVULSA");
    ImprimeAvulso(kGuiaAvulsa);
    ConfereGolden("guia_avulsa");
}

}  // namespace
