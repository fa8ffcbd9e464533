// The footer-procedure layouts and the Darvik layouts, run through the registry as the print
// entries run them: the shared footer printers alone on a fixed form state, the lot stamp, each
// layout's page geometry, and golden text pages of whole documents.
#include <gtest/gtest.h>

#include <cstdlib>

#include "db/DBTables.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas.h"
#include "print/Render.h"
#include "printing/U_CertificadoInspecao.h"
#include "printing/U_Rodape.h"
#include "rtl/Unicode.h"
#include "tests/printing/PedidoFaturado.h"
#include "tests/support/db/HostDatabase.h"
#include "tests/support/ui/TestUiDriver.h"

namespace {

// One row of the report query. Relatorio pastes the strings between single quotes in its SQL text,
// so a value holding a quote would break the statement.
struct Linha {
    String Descricao;  // "" : PRODUTO n
    String Consignatario = "CLIENTE A";
    String Destino = "RECIFE - PE";
    String Observacao;
    String Validade;
    // Pasted without quotes as a SQL expression, unlike the other fields. That is why a test can
    // set it to the word NULL and get a row without a date.
    String DataEmissao = "TO_DATE('11/03/2024', 'DD/MM/YYYY')";
};

// One text call of a print job with its place. Lines that were skipped or fonts that were set
// leave no entry here.
struct Impresso {
    int Pagina, Linha, Coluna;
    String Texto;
};
using Saida = std::vector<Impresso>;

// Holds one form whose queries run on literal rows from DUAL, while the settings, lots and
// products come from real tables. A test sets rows and parameters, runs a layout through Imprime
// or a footer alone through Executa, then looks up the returned texts by page, line and column.
// The last run's job stays in job_.
class Rodape : public testdb::HostDatabaseTest {
  protected:
    Rodape() {
        // The queries find this database by its name, so the same text is given to each of them
        // below before one is opened.
        db_->SetDatabaseName("Data_Base");
        db_->SetHandle(&session());
        FaturaPedidoUm(session());
        Exec("DELETE FROM TORVA.CLAUSULA_IN");
        Exec("INSERT INTO TORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 1)");
        // Every test starts without Metodo C. Those that need it switch it on themselves, even
        // between two runs of one layout.
        MetodoC(false);
        TF_CertificadoInspecao& f = *form_;
        for (TQuery* q : {f.Q_Empresa, f.Q_RelatorioFrig, f.Q_Verifica_Imprime_Dados, f.Q_SIF, f.Q_Pedidos})
            q->SetDatabaseName("Data_Base");
        f.Q_Empresa->SQL().SetText("SELECT 'Goiânia - GO' CIDADE, 'SERRA AZUL GO' NOME_EMPRESA FROM DUAL");
        f.Q_Empresa->Open();
        // These three helpers close, rewrite and reopen their query, so a test can call them again
        // at any point before a run.
        Parametros(0, 0);
        SIFs({"1234", "5678"});
        Pedido("");
        f.AdrockRadioGroup1->Items()->SetText(
            "Guia de Trânsito\nCertificado Sanitário\nCertificado Adicional");
        // Item 1 gives the lot stamp the letter C, and item 0 would give G.
        f.AdrockRadioGroup1->SetItemIndex(1);
        f.edSerie->SetText("1");
        f.edGrau1->SetText("-18");
        f.edGrau2->SetText("GRAUS");
        f.Memo1->SetWrapWidth(63);
        for (TRDprint* rd : {f.RDprint1, f.RDprint2}) {
            rd->SetTamanhoQteLinhas(66);
            rd->SetTamanhoQteColunas(136);
        }
        // The number that the lot stamp carries, as in C/4321.
        f.numeroDocumento = 4321;
        f.quantidadeRegistros = 1;
        // Matches the default consignee and destination of a Linha. A test that gives its rows
        // another consignee may have to change this as well.
        f.primeiroConsignatario = "CLIENTE A";
        f.primeiroDestino = "RECIFE - PE";
    }
    // The queries are closed while the database still has its session. The handle is then taken
    // away, because the session comes from the base fixture and not from db_.
    ~Rodape() override {
        for (TQuery* q : {form_->Q_Empresa, form_->Q_RelatorioFrig, form_->Q_Verifica_Imprime_Dados,
                          form_->Q_SIF, form_->Q_Pedidos})
            q->Close();
        db_->SetHandle(nullptr);
    }

    // There is no WHERE, so the setting changes on each row of the table. The two values used are
    // METODO_C and NULL.
    void MetodoC(bool ligado) {
        Exec(ligado ? "UPDATE TORVA.CONFIG_TORVA SET CALCULO_FATURAMENTO = 'METODO_C'"
                    : "UPDATE TORVA.CONFIG_TORVA SET CALCULO_FATURAMENTO = NULL");
    }
    // Both values become columns of a single row. The guides take the reduced footer on 1 and 0,
    // as the footer choice test shows.
    void Parametros(int imprimeDados, int somaFrete) {
        TQuery* q = form_->Q_Verifica_Imprime_Dados;
        q->Close();
        q->SQL().SetText("SELECT " + IntToStr(imprimeDados) + " IMPRIME_DADOS_CERTIFICADO, " +
                         IntToStr(somaFrete) + " SOMA_FRETE_NOTA FROM DUAL");
        q->Open();
    }
    void SIFs(const std::vector<String>& sifs) {
        // This first SELECT names the column and returns no row, so every real SIF can be added
        // with UNION ALL and an empty list still gives a valid, open query with no rows.
        String sql = "SELECT '0' SIF FROM DUAL WHERE 1 = 0";
        for (const String& s : sifs) sql += " UNION ALL SELECT '" + s + "' SIF FROM DUAL";
        form_->Q_SIF->Close();
        // The order is that of the text, not of the list passed in, so the expected columns of a
        // test follow the sorted SIFs.
        form_->Q_SIF->SQL().SetText("SELECT SIF FROM (" + sql + ") ORDER BY SIF");
        form_->Q_SIF->Open();
    }
    // The observation of the order query, which is separate from the OBSERVACAO_CERTIFICADO on the
    // report rows. The Darvik certificates print this one.
    void Pedido(const String& observacao) {
        form_->Q_Pedidos->Close();
        form_->Q_Pedidos->SQL().SetText("SELECT 1 SEQUENCIAL_PEDIDO, '" + observacao +
                                        "' OBSERVACAO_CERTIFICADO FROM DUAL");
        form_->Q_Pedidos->Open();
    }

    // The report query on these rows, in this order.
    void Relatorio(const std::vector<Linha>& linhas) {
        TQuery* q = form_->Q_RelatorioFrig;
        q->Close();
        // One row per product; the other columns alike on every row but those of the Linha.
        String corpo;
        for (size_t i = 0; i < linhas.size(); ++i) {
            const Linha& l = linhas[i];
            if (i > 0) corpo += " UNION ALL ";
            // Each row weighs 1234.5 and counts 10 volumes, so expected totals follow from the
            // number of rows: ten rows give 12.345,000 and 100. UNION ALL keeps rows that are
            // alike.
            corpo +=
                "SELECT " + IntToStr(static_cast<Int64>(i + 1)) + " N, '" +
                (l.Descricao.empty() ? "PRODUTO " + IntToStr(static_cast<Int64>(i + 1)) : l.Descricao) +
                "' DESCRICAO, 1234.5 PESO, 10 QUANTIDADE, 'CAIXAS' NATUREZA_VOLUME, '15432' NOTAS, '" +
                l.Consignatario + "' CONSIGNATARIO, '" + l.Destino +
                "' DESTINO, 'SERRA AZUL' REMETENTE, 'SERRA AZUL EMB' EMBARCADOR, 'GOIANIA - GO' "
                "PONTO_EMBARQUE, 'BOI' MARCA, '' ESTABELECIMENTO_ORIGEM, '1234' SIF, '1234' SIF_EMPRESA, "
                "'SERRA AZUL GO' NOME_FANTASIA, 'RODOVIARIO' MEIO_TRANSPORTE, 'ABC1234' PLACA_VEICULO, "
                "'L-77' NUMERO_LACRE, '08:30' HORA_LACRE, 'Goiânia - GO' CIDADE, " +
                l.DataEmissao + " DATA_EMISSAO, '" + l.Observacao + "' OBSERVACAO_CERTIFICADO, '" +
                l.Validade + "' PRODUCAO_VALIDADE_PRODUTO, 1 CODIGO_EMPRESA FROM DUAL";
        }
        // The same columns with no row, so that a layout reading a field by name still finds it on
        // an empty report.
        if (linhas.empty())
            corpo =
                "SELECT 0 N, '' DESCRICAO, 0 PESO, 0 QUANTIDADE, '' NATUREZA_VOLUME, '' NOTAS, '' "
                "CONSIGNATARIO, "
                "'' DESTINO, '' REMETENTE, '' EMBARCADOR, '' PONTO_EMBARQUE, '' MARCA, '' "
                "ESTABELECIMENTO_ORIGEM, "
                "'' SIF, '' SIF_EMPRESA, '' NOME_FANTASIA, '' MEIO_TRANSPORTE, '' PLACA_VEICULO, '' "
                "NUMERO_LACRE, "
                "'' HORA_LACRE, '' CIDADE, SYSDATE DATA_EMISSAO, '' OBSERVACAO_CERTIFICADO, "
                "'' PRODUCAO_VALIDADE_PRODUTO, 1 CODIGO_EMPRESA FROM DUAL WHERE 1 = 0";
        // A UNION ALL promises no order by itself. N is the position in the list, so sorting on it
        // keeps PRODUTO 1 first.
        q->SQL().SetText("SELECT * FROM (" + corpo + ") ORDER BY N");
        q->Open();
        // The form keeps these between runs. The count must agree with the new rows, and the two
        // flags are cleared so that a finding about the former rows does not carry over.
        form_->quantidadeRegistros = static_cast<std::int32_t>(linhas.size());
        form_->diversosVerificado = false;
        form_->imprimeDiversos = false;
    }
    // Rows that differ only in their number and so in their product name. The observation is
    // repeated on each of them.
    void Linhas(int n, const String& observacao = "") {
        std::vector<Linha> v(static_cast<size_t>(n));
        for (Linha& l : v) l.Observacao = observacao;
        Relatorio(v);
    }

    // Runs the layout (or Acao) with both print jobs open and returns the printed texts of the
    // component that printed.
    Saida Imprime(const String& rotina) {
        // The routine gets the address of the pointer to the form, not the form itself, so
        // variavel_ has to be a member that outlives the call.
        return Executa([&] { ExecutaImpressao(rotina, &variavel_); });
    }
    Saida Executa(const std::function<void()>& acao) {
        TF_CertificadoInspecao& f = *form_;
        // Both components are opened because the layout chooses which one it prints on, and the
        // caller does not know it beforehand.
        f.RDprint1->Abrir();
        f.RDprint2->Abrir();
        try {
            acao();
        } catch (...) {
            // Both jobs are closed on a failure too, so the next Executa can open them again.
            // After a throw job_ is the one of RDprint1, and the exception goes on to the test.
            f.RDprint1->Fechar();
            f.RDprint2->Fechar();
            job_ = f.RDprint1->Job();
            throw;
        }
        f.RDprint1->Fechar();
        f.RDprint2->Fechar();
        // RDprint2 is looked at first and kept if it holds any text. Otherwise job_ becomes that
        // of RDprint1, which is also the result when neither printed.
        job_ = f.RDprint2->Job();
        bool segundo = false;
        for (const TPrintCall& c : job_.Calls()) segundo = segundo || c.kind == TPrintCall::kText;
        if (!segundo) job_ = f.RDprint1->Job();
        Saida out;
        for (const TPrintCall& c : job_.Calls())
            if (c.kind == TPrintCall::kText) out.push_back({c.Page, c.Line, c.Column, String(job_.Text(c))});
        return out;
    }
    // The text printed at that place ("<none>" when nothing; the last one when several).
    static String Em(const Saida& v, int pagina, int linha, int coluna) {
        // The loop does not stop at a match, so later text replaces earlier text, as with
        // overprinting. An empty string means that an empty text was printed there, which differs
        // from the default.
        String r = "<none>";
        for (const Impresso& i : v)
            if (i.Pagina == pagina && i.Linha == linha && i.Coluna == coluna) r = i.Texto;
        return r;
    }
    // Every text printed at that place, in order.
    static std::vector<String> Todos(const Saida& v, int pagina, int linha, int coluna) {
        // For places where a layout prints twice, such as a label and then the line beside it. Em
        // would show the second alone.
        std::vector<String> r;
        for (const Impresso& i : v)
            if (i.Pagina == pagina && i.Linha == linha && i.Coluna == coluna) r.push_back(i.Texto);
        return r;
    }
    // The lines of a page on which something is printed at that column.
    static std::vector<int> LinhasEm(const Saida& v, int pagina, int coluna) {
        // Lines come in print order and a line printed twice appears twice, so comparing with
        // Faixa also proves that there is no gap, repeat or backward step.
        std::vector<int> r;
        for (const Impresso& i : v)
            if (i.Pagina == pagina && i.Coluna == coluna) r.push_back(i.Linha);
        return r;
    }
    // Both ends are included: Faixa(15, 24) is ten lines. It is empty when ate is below de.
    static std::vector<int> Faixa(int de, int ate) {
        std::vector<int> r;
        for (int i = de; i <= ate; ++i) r.push_back(i);
        return r;
    }
    // Type and number joined by a slash. A lot without a stamp has both columns null and reads as
    // a bare "/".
    String Lote(int id) {
        return Value(
                   "SELECT TIPO_DOCUMENTO || '/' || NUMERO_DOCUMENTO FROM TORVA_PCP.LOTE_ENTRADA WHERE "
                   "ID_LOTE_ENTRADA = " +
                   IntToStr(id))
            .AsString();
    }
    // Pages of the last run, so it must be read before the next Imprime.
    int Paginas() const { return job_.Pages(); }

    // Declared before the form, so the date already holds when the form is built. The expected 15,
    // Março and 2024 are this date and not the 11/03/2024 of the rows.
    TScopedClock clock_{EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0, 0)};
    TTestUiDriver ui_;
    // Declared before form_, so the form and its queries are destroyed first and never outlive
    // their database.
    TOwned<TDatabase> db_ = NewOwned<TDatabase>(nullptr);
    TOwned<TF_CertificadoInspecao> form_ = NewOwned<TF_CertificadoInspecao>(nullptr);
    TObject* variavel_ = form_.get();
    TPrintJob job_;
};

// Must be the same text as the default in Em, which has its own copy of it.
const String kNada = "<none>";

// ---- the shared footer printers, alone ---------------------------------------------------------

TEST_F(Rodape, GalvenaGuideFooterUnderMetodoCPrintsTheRunningTotalsAndTheSIFList) {
    // 100 characters are more than one observation line of 82, so 18 are left for the next line.
    Linhas(1, String(100, 'o'));
    MetodoC(true);
    SIFs({"1111", "2222", "3333"});
    TF_CertificadoInspecao& f = *form_;
    // No layout runs here to move through the rows, so the test places the query on its row and
    // sets the totals that the layout would have summed.
    f.Q_RelatorioFrig->First();
    f.totalQuantidade = 30;
    f.totalPeso = 1500.25;
    // A value that must disappear: under Metodo C the footer copies the running totals over the
    // footer totals, so 30 is expected here afterwards.
    f.totalQuantidadeRodape = 999;
    // Shifts the columns to the right. The totals print at 73 and 94 here and at 71 and 92 in the
    // next test, which sets no shift.
    f.deslocamentoColuna = 2;
    const Saida v = Executa([&] { imprimeRodapeGuiaGalvena(&f); });
    EXPECT_EQ(f.totalQuantidadeRodape, 30);
    EXPECT_EQ(f.totalPesoRodape, 1500.25);
    // Weights print with three decimals and quantities with two, with a point for thousands and a
    // comma for decimals, padded on the left.
    EXPECT_EQ(Em(v, 1, 23, 73), "      1.500,250");
    EXPECT_EQ(Em(v, 1, 23, 94), "    30,00");
    EXPECT_EQ(Em(v, 1, 26, 54), ",1111");  // 52, 57, 62 plus the shift of 2
    EXPECT_EQ(Em(v, 1, 26, 59), ",2222");
    EXPECT_EQ(Em(v, 1, 26, 64), ",3333");
    // The SIF list advances by 5 columns for each SIF, yet the shift set by the caller has to come
    // back unchanged.
    EXPECT_EQ(f.deslocamentoColuna, 2);
    EXPECT_EQ(Em(v, 1, 26, 41), "BOI - S.I.F 1234");  // the origin: MARCA and SIF
    EXPECT_EQ(Em(v, 1, 26, 47), kNada);               // no "S.I.F." label
    EXPECT_EQ(Em(v, 1, 30, 17), String(82, 'o'));     // the observation: 82 and 18
    EXPECT_EQ(Em(v, 1, 31, 17), String(18, 'o'));
    // No number of copies was typed, and the footer pads that to two digits.
    EXPECT_EQ(Em(v, 1, 29, 82), "00");
    EXPECT_EQ(Em(v, 1, 32, 27), "            Goiânia - GO");
    EXPECT_EQ(Em(v, 1, 32, 79), "15");
    EXPECT_EQ(Em(v, 1, 32, 97), "Março");
    EXPECT_EQ(Em(v, 1, 32, 128), "2024");
}

TEST_F(Rodape, GalvenaGuideFooterWithoutMetodoCPrintsTheHostsTotals) {
    // Long enough to fill several lines, so that the missing observation below is due to the
    // setting and not to an empty text.
    Linhas(1, String(200, 'o'));
    SIFs({});
    TF_CertificadoInspecao& f = *form_;
    f.Q_RelatorioFrig->First();
    // Without Metodo C this running total is ignored. The footer prints the 12.5 and 99 set below
    // as they are.
    f.totalQuantidade = 30;
    f.totalQuantidadeRodape = 12.5;
    f.totalPesoRodape = 99;
    const Saida v = Executa([&] { imprimeRodapeGuiaGalvena(&f); });
    EXPECT_EQ(f.totalQuantidadeRodape, 12.5);
    EXPECT_EQ(Em(v, 1, 23, 92), "    12,50");
    EXPECT_EQ(Em(v, 1, 23, 71), "         99,000");
    EXPECT_EQ(Em(v, 1, 26, 45), "S.I.F.");  // the label without a SIF
    EXPECT_EQ(Em(v, 1, 26, 50), kNada);
    EXPECT_EQ(Em(v, 1, 26, 39), kNada);  // no origin
    EXPECT_EQ(Em(v, 1, 30, 15), kNada);  // no observation
    EXPECT_EQ(Em(v, 1, 29, 75), "00");
    EXPECT_EQ(Em(v, 1, 33, 96), "Março");
    EXPECT_EQ(Em(v, 1, 34, 125), "2024");
}

TEST_F(Rodape, WenloraGuideFooterObservationOf200CharactersAndTheSIFListOff) {
    // Three letters mark the pieces: 82 of a, 82 of b and 36 of c. The text on a line thus shows
    // where each cut fell.
    Linhas(1, String(82, 'a') + String(82, 'b') + String(36, 'c'));
    MetodoC(true);
    TF_CertificadoInspecao& f = *form_;
    f.Q_RelatorioFrig->First();
    Saida v = Executa([&] { imprimeRodapeGuiaWenlora(&f); });
    EXPECT_EQ(Em(v, 1, 32, 15), String(82, 'a'));
    EXPECT_EQ(Em(v, 1, 33, 15), String(82, 'b'));  // the last 36 are not printed
    EXPECT_EQ(Em(v, 1, 28, 52), ",1234");
    EXPECT_EQ(Em(v, 1, 28, 57), ",5678");
    MetodoC(false);
    v = Executa([&] { imprimeRodapeGuiaWenlora(&f); });
    EXPECT_EQ(Todos(v, 1, 28, 52), std::vector<String>{"S.I.F."});
    EXPECT_EQ(Em(v, 1, 28, 58), " 1234");
    EXPECT_EQ(Em(v, 1, 28, 63), " 5678");
}

TEST_F(Rodape, ReducedAndQueltaFootersPrintATwoDigitYearAndBlankConsignees) {
    Linhas(1);
    TF_CertificadoInspecao& f = *form_;
    f.Q_RelatorioFrig->First();
    // Blanks count as a typed consignee for these footers, because they test the text without
    // trimming it.
    f.edit_consignatario->SetText("   ");
    f.imprimeDiversos = true;
    // The second time on the form. It prints with seconds, while the 08:30 of the row is text and
    // prints as it stands.
    f.AdrockDateTimeEdit3->SetTime(EncodeTime(18, 0, 0, 0));
    Saida v = Executa([&] { imprimeRodapeReduzido(&f); });
    EXPECT_EQ(Em(v, 1, 36, 134), "24");
    EXPECT_EQ(Em(v, 1, 26, 95), "   ");  // the blanks, not DIVERSOS
    EXPECT_EQ(Em(v, 1, 29, 95), "DIVERSOS");
    EXPECT_EQ(Em(v, 1, 26, 31), "WENLORA");
    EXPECT_EQ(Em(v, 1, 28, 31), "WENLORA - S.I.F 1234");
    EXPECT_EQ(Em(v, 1, 30, 40), "08:30");
    EXPECT_EQ(Em(v, 1, 31, 40), "18:00:00");
    EXPECT_EQ(Em(v, 1, 31, 96), "L-77 / S.I.F 1234");
    EXPECT_EQ(Em(v, 1, 33, 71), "00");
    v = Executa([&] { imprimeRodapeGuiaQuelta(&f); });
    EXPECT_EQ(Em(v, 1, 40, 143), "24");
    // This footer prints both times at one place, so both calls are checked in their order.
    EXPECT_EQ(Todos(v, 1, 33, 49), (std::vector<String>{"08:30", "18:00:00"}));
    EXPECT_EQ(Em(v, 1, 31, 40), " - S.I.F 1234");
    EXPECT_EQ(Em(v, 1, 30, 40), "BOI");
}

TEST_F(Rodape, WenloraCertificateFooterBothWaysAndANullIssueDate) {
    std::vector<Linha> l(1);
    // Under Metodo C the date comes from the row, so a null one reaches the footer. The second
    // half keeps this row and takes its date from the form.
    l[0].DataEmissao = "NULL";
    l[0].Observacao = "OBS DO PEDIDO";
    Relatorio(l);
    TF_CertificadoInspecao& f = *form_;
    f.Q_RelatorioFrig->First();
    f.edObsGeral->SetText("GERAL");
    f.edVias->SetText("2");
    Parametros(1, 0);
    MetodoC(true);
    Saida v = Executa([&] { imprimeRodapeCertificadoWenlora(&f); });
    EXPECT_EQ(Em(v, 1, 22, 80), "Totais");
    EXPECT_EQ(Em(v, 1, 24, 5), "GERAL");
    EXPECT_EQ(Em(v, 1, 26, 27), "WENLORA");
    EXPECT_EQ(Em(v, 1, 27, 52), "S.I.F.");
    EXPECT_EQ(Em(v, 1, 28, 47), "S.I.F. 1234");
    EXPECT_EQ(Em(v, 1, 29, 74), "OBS DO PEDIDO");
    // The typed 2 is padded to two digits.
    EXPECT_EQ(Em(v, 1, 31, 93), "02");
    EXPECT_EQ(Em(v, 1, 34, 84), "");  // no date rather than 30/12/1899
    EXPECT_EQ(Em(v, 1, 34, 125), "");
    MetodoC(false);
    // The row still has no date, so the 05, Janeiro and 2024 expected below can come only from
    // this edit.
    f.edit_data_emissao->SetDate(EncodeDate(2024, 1, 5));
    Parametros(0, 0);
    v = Executa([&] { imprimeRodapeCertificadoWenlora(&f); });
    EXPECT_EQ(Em(v, 1, 22, 80), kNada);
    // Nothing was summed before this footer, so the total is zero and is still printed.
    EXPECT_EQ(Em(v, 1, 23, 97), "      0,00");
    EXPECT_EQ(Em(v, 1, 27, 33), "BOI");
    EXPECT_EQ(Em(v, 1, 29, 35), "RODOVIARIO");
    EXPECT_EQ(Em(v, 1, 34, 55), "Goiânia - GO");
    EXPECT_EQ(Em(v, 1, 34, 94), "05");
    EXPECT_EQ(Em(v, 1, 34, 106), "Janeiro");
    EXPECT_EQ(Em(v, 1, 34, 135), "2024");
}

// ---- the lot stamp and the footer choice -------------------------------------------------------

TEST_F(Rodape, TheLotStampTakesTheRadioGroupsLetterAndOnlyTheCompanysLots) {
    // Item of the radio group and the stamp expected for it. The layout is the same each time, so
    // the letter depends on the item and not on the document printed.
    const std::pair<int, const char*> casos[] = {{0, "G/4321"}, {1, "C/4321"}, {2, "C/4321"}};
    for (const auto& [item, esperado] : casos) {
        // Takes off the stamp of the previous case, since two of the cases expect the same text
        // and a leftover would pass.
        Exec("UPDATE TORVA_PCP.LOTE_ENTRADA SET TIPO_DOCUMENTO = NULL, NUMERO_DOCUMENTO = NULL");
        Linhas(2);
        form_->AdrockRadioGroup1->SetItemIndex(item);
        Imprime("impressao_certificado_sanitario_wenlora");
        EXPECT_EQ(Lote(1), esperado) << item;
        EXPECT_EQ(Lote(2), "/") << item;  // another plant's SIF
        EXPECT_EQ(Lote(3), "/") << item;  // an order not printed
    }
}

TEST_F(Rodape, NoRowsNoStampAndAFailingStampUndoesItselfAndPrintsNothing) {
    Relatorio({});
    // An empty report is no error for this guide: one page with its footer and no stamped lot.
    const Saida vazio = Imprime("impressao_guia_transito_wenlora");
    EXPECT_EQ(Lote(1), "/");
    EXPECT_EQ(Em(vazio, 1, 23, 25), "");  // the footer still prints, its columns empty
    EXPECT_EQ(Paginas(), 1);

    // Both lots of the company's SIF; the second refuses the stamp.
    auto admin = host().Admin();
    admin->Execute("DROP TABLE TORVA_PCP.LOTE_ENTRADA");
    // The constraint lets lot 2 exist only while its number is null, so the insert works and the
    // later stamp fails on that lot alone.
    admin->Execute(
        "CREATE TABLE TORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA NUMBER(10) NOT NULL, TIPO_DOCUMENTO "
        "VARCHAR2(5), "
        "NUMERO_DOCUMENTO VARCHAR2(20), ID_ITEM_PEDIDO_LOTE NUMBER(10), CODIGO_SIF VARCHAR2(10), "
        "CONSTRAINT CK_LOTE CHECK (ID_LOTE_ENTRADA <> 2 OR NUMERO_DOCUMENTO IS NULL))");
    // The grants went with the dropped table. Without them the statements below would fail for
    // lack of rights and not on the constraint.
    admin->Execute("GRANT SELECT, INSERT, UPDATE ON TORVA_PCP.LOTE_ENTRADA TO TORVA_USER");
    Exec(
        "INSERT INTO TORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) VALUES (1, 1, "
        "'1234')");
    Exec(
        "INSERT INTO TORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) VALUES (2, 2, "
        "'1234')");
    Linhas(2);
    EXPECT_THROW(Imprime("impressao_guia_transito_wenlora"), EDatabaseError);
    // Lot 1 would accept the stamp, so finding it bare shows that the failure on lot 2 undid the
    // whole update.
    EXPECT_EQ(Lote(1), "/");
    EXPECT_TRUE(form_->RDprint1->Job().Calls().size() <= 2u);  // opened and closed: nothing printed
    for (const TPrintCall& c : form_->RDprint1->Job().Calls()) EXPECT_NE(c.kind, TPrintCall::kText);
}

TEST_F(Rodape, CertificatesWithoutProductsShowTheMessageAndStampAndPrintNothing) {
    // The report rows come from DUAL and are still there. The layouts must therefore find the lack
    // of products in this table.
    Exec("DELETE FROM TORVA_VEN.ITEM_SAIDA_PRODUTO");
    for (const char* rotina :
         {"impressao_certificado_sanitario_cutrello", "ImpressaoGuiaTransitoCutrello",
          "impressao_certificado_sanitario_wxrbeef", "impressao_certificado_sanitario_tkh_alimentos"}) {
        Linhas(3);
        // Announced anew for each routine, before the run that shows it.
        ui_.ExpectMessage("Não há produtos para imprimir!");
        EXPECT_THROW(Imprime(rotina), EAbort) << rotina;
        for (const TPrintCall& c : job_.Calls()) EXPECT_NE(c.kind, TPrintCall::kText) << rotina;
        EXPECT_EQ(Lote(1), "/") << rotina;
    }
}

TEST_F(Rodape, TheGuidesFooterChoiceAtEveryPage) {
    struct Caso {
        int imprimeDados, somaFrete;
        bool reduzido;
    };
    // The reduced footer needs the first parameter on and the second off. Each of the other two
    // cases changes the outcome back to the layout's own footer.
    for (const Caso c : {Caso{1, 0, true}, Caso{1, 1, false}, Caso{0, 0, false}}) {
        Parametros(c.imprimeDados, c.somaFrete);
        // Galvena fits 12 rows on a page, so 13 give two pages and the choice is checked on a page
        // in the middle and on the last one.
        Linhas(13);
        const Saida g = Imprime("ImpressaoGuiaTransitoGalvena");
        ASSERT_EQ(Paginas(), 2);
        for (int p : {1, 2}) {
            // The reduced footer's invoices at 22/25, Galvena's at 23/25.
            EXPECT_EQ(Em(g, p, 22, 25), c.reduzido ? "15432" : kNada) << c.imprimeDados << c.somaFrete;
            EXPECT_EQ(Em(g, p, 23, 25), c.reduzido ? kNada : "15432") << c.imprimeDados << c.somaFrete;
        }
        // The Wenlora guide holds 9 rows a page, so 10 are enough for a second footer.
        Linhas(10);
        const Saida w = Imprime("impressao_guia_transito_wenlora");
        EXPECT_EQ(Em(w, 2, 26, 31), c.reduzido ? "WENLORA" : "GOIANIA - GO");
    }
}

// ---- the layouts -------------------------------------------------------------------------------

TEST_F(Rodape, CutrelloTenAndElevenRowsEdibleAndNot) {
    Linhas(10);
    Saida v = Imprime("impressao_certificado_sanitario_cutrello");
    EXPECT_EQ(Paginas(), 1);
    EXPECT_EQ(LinhasEm(v, 1, 4), Faixa(15, 24));  // rows, no filling
    // 10 x 1234.5.
    EXPECT_EQ(Em(v, 1, 25, 72), "     12.345,000");
    EXPECT_EQ(Em(v, 1, 25, 92), "  100,000");  // the quantity with three decimals
    EXPECT_EQ(Em(v, 1, 35, 62), "                 Goiânia - GO,");
    EXPECT_EQ(Em(v, 1, 35, 130), "24");

    Linhas(11);
    v = Imprime("impressao_certificado_sanitario_cutrello");
    EXPECT_EQ(Paginas(), 2);
    EXPECT_EQ(Em(v, 1, 25, 124), "CONTINUA...");
    EXPECT_EQ(Em(v, 1, 25, 92), "  100,000");  // rows 1-10
    EXPECT_EQ(Em(v, 2, 15, 4), "PRODUTO 11");
    EXPECT_EQ(LinhasEm(v, 2, 4), Faixa(15, 24));  // row 11, then nine filling lines
    EXPECT_EQ(Em(v, 2, 16, 4), String(132, '*'));
    // Totals start again on each page: 100 on the first and 10 for the one row here, not 110.
    EXPECT_EQ(Em(v, 2, 25, 92), "   10,000");

    Exec("UPDATE TORVA_VEN.PRODUTO SET COMESTIVEL = 0 WHERE SEQUENCIAL_PRODUTO = 1");
    Linhas(12);
    v = Imprime("impressao_certificado_sanitario_cutrello");
    EXPECT_EQ(LinhasEm(v, 1, 4), Faixa(12, 23));  // line 24 stays empty
    EXPECT_EQ(Em(v, 1, 12, 76), "      1.234,500");
    // 12 x 1234.5, at column 76 and not 72.
    EXPECT_EQ(Em(v, 1, 25, 76), "     14.814,000");
    EXPECT_EQ(Em(v, 1, 27, 33), kNada);  // no boarding point
    EXPECT_EQ(Em(v, 1, 35, 75), "15");
    EXPECT_EQ(Em(v, 1, 35, 62), kNada);
}

TEST_F(Rodape, CutrelloObservationPiecesOf132) {
    Linhas(1);
    // "OBS: " + 127 = 132 characters: one line, no asterisk; one more gives a second line.
    const std::pair<int, std::vector<String>> casos[] = {
        {127, {"OBS: " + String(127, 'o')}},
        {128, {"OBS: " + String(127, 'o'), "o" + String(131, '*')}},
    };
    for (const auto& [n, linhas] : casos) {
        form_->edObsGeral->SetText(String(static_cast<size_t>(n), 'o'));
        const Saida v = Imprime("ImpressaoGuiaTransitoCutrello");
        for (size_t i = 0; i < linhas.size(); ++i)
            EXPECT_EQ(Em(v, 1, 16 + static_cast<int>(i), 5), linhas[i]) << n;
        // The line after the last piece is plain filling, which shows that no further piece was
        // printed.
        EXPECT_EQ(Em(v, 1, 16 + static_cast<int>(linhas.size()), 5), String(132, '*')) << n;
        EXPECT_EQ(Em(v, 1, 26, 20), "15432") << n;  // the guide's footer from 26
    }
    form_->edObsGeral->SetText("AB");
    form_->Memo1->SetText("CD");
    const Saida v = Imprime("ImpressaoGuiaTransitoCutrello");
    // The typed observation and the memo are joined without a space. The 9 characters are filled
    // with 123 asterisks up to 132.
    EXPECT_EQ(Em(v, 1, 16, 5), "OBS: ABCD" + String(123, '*'));
}

TEST_F(Rodape, TrevaliaValidityLineAndMetodoCsEmptyOrigin) {
    std::vector<Linha> l(22);
    l[21].Validade = "PROD 01/03/2024 VAL 01/09/2024";
    Relatorio(l);
    form_->CheckBox1->SetChecked(true);
    Saida v = Imprime("impressao_certificado_sanitario_trevalia");
    EXPECT_EQ(Em(v, 1, 36, 7), "PRODUTO 22");
    // 30 characters of validity and 120 asterisks make the full width of 150.
    EXPECT_EQ(Em(v, 1, 37, 7), "PROD 01/03/2024 VAL 01/09/2024" + String(120, '*'));
    EXPECT_EQ(Paginas(), 1);  // the filling does not start a page
    EXPECT_EQ(Em(v, 1, 43, 35), "BOI - S.I.F 1234");
    EXPECT_EQ(Em(v, 1, 51, 152), "2024");

    // One more row, the 23rd, has to go to a second page.
    l.push_back({});
    Relatorio(l);
    MetodoC(true);
    v = Imprime("impressao_certificado_sanitario_trevalia");
    EXPECT_EQ(Paginas(), 2);
    EXPECT_EQ(Em(v, 1, 37, 135), "CONTINUA...");  // on the last printed line
    EXPECT_EQ(Em(v, 2, 15, 7), "PRODUTO 23");
    EXPECT_EQ(Em(v, 1, 43, 35), kNada);
    form_->CheckBox1->SetChecked(false);
    v = Imprime("impressao_certificado_sanitario_trevalia");
    EXPECT_EQ(Em(v, 1, 37, 7), kNada);
}

TEST_F(Rodape, WenloraCertificateTenRowsWithAMemoAndEleven) {
    Linhas(10);
    Saida v = Imprime("impressao_certificado_sanitario_wenlora");
    EXPECT_EQ(Paginas(), 1);
    EXPECT_EQ(Em(v, 1, 21, 140), "FINALIZADO   ");
    EXPECT_EQ(Em(v, 1, 22, 15), kNada);  // no asterisk line

    form_->Memo1->SetText(String(127, 'm'));
    v = Imprime("impressao_certificado_sanitario_wenlora");
    // The last row is marked as final and then the memo needs another page, so the notice is
    // printed at the same place afterwards.
    EXPECT_EQ(Todos(v, 1, 21, 140), (std::vector<String>{"FINALIZADO   ", "CONTINUA..."}));
    // The memo is cut in pieces of 126, so 127 characters leave a single one for the next line.
    EXPECT_EQ(Em(v, 2, 12, 15), String(126, 'm'));
    EXPECT_EQ(Em(v, 2, 13, 15), "m");

    form_->Memo1->SetText("");
    Linhas(11);
    MetodoC(true);
    v = Imprime("impressao_certificado_sanitario_wenlora");
    EXPECT_EQ(Em(v, 2, 12, 10), "PRODUTO 11");  // 10 columns to the left
    EXPECT_EQ(Em(v, 2, 12, 130), "FINALIZADO   ");
    EXPECT_EQ(Em(v, 2, 13, 5), String(89, '*'));
    EXPECT_EQ(Em(v, 2, 22, 80), "Totais");  // the footer does not move
}

TEST_F(Rodape, WenloraCertificateMemoPieces) {
    // Memo length and pieces printed. 254 is 126 + 126 + 2 and gives three pieces; at 253 the one
    // character left over is not printed, and a memo of one character prints nothing. At 127 the
    // leftover character does print.
    const std::pair<int, int> casos[] = {{1, 0}, {127, 2}, {253, 2}, {254, 3}};
    for (const auto& [n, pedacos] : casos) {
        Linhas(1);
        form_->Memo1->SetText(String(static_cast<size_t>(n), 'm'));
        const Saida v = Imprime("impressao_certificado_sanitario_wenlora");
        // Row on 12, asterisks on 13, the pieces from 14 (the footer's own line 25 aside).
        std::vector<int> corpo;
        for (int l : LinhasEm(v, 1, 15))
            if (l < 22) corpo.push_back(l);
        EXPECT_EQ(corpo, Faixa(13, 13 + pedacos)) << n;
    }
}

TEST_F(Rodape, WenloraGuideMemoAfterTwoRowsAndAfterAFullPage) {
    Linhas(2);
    form_->Memo1->SetText("UM\r\nDOIS\r\nTRES");
    Saida v = Imprime("impressao_guia_transito_wenlora");
    EXPECT_EQ(Em(v, 1, 15, 8), String(73, '*'));
    // Label and first memo line are two calls at column 6. The six blanks before the text leave
    // room for the label.
    EXPECT_EQ(Todos(v, 1, 16, 6), (std::vector<String>{"OBS : ", "      UM"}));
    EXPECT_EQ(Todos(v, 1, 17, 6), std::vector<String>{"      DOIS"});
    EXPECT_EQ(Todos(v, 1, 18, 6), std::vector<String>{"      TRES"});

    Linhas(9);
    v = Imprime("impressao_guia_transito_wenlora");
    EXPECT_EQ(Paginas(), 2);
    EXPECT_EQ(Todos(v, 2, 13, 6), (std::vector<String>{"OBS : ", "      UM"}));
    EXPECT_EQ(Em(v, 2, 13, 8), kNada);  // no asterisks on a new page
    form_->Memo1->SetText("");
    v = Imprime("impressao_guia_transito_wenlora");
    EXPECT_EQ(Paginas(), 1);
}

TEST_F(Rodape, GalvenaThirteenRowsAndParvellasNestedFooter) {
    Linhas(13);
    Saida v = Imprime("ImpressaoGuiaTransitoGalvena");
    EXPECT_EQ(Em(v, 2, 11, 10), "PRODUTO 13");
    EXPECT_EQ(Em(v, 2, 12, 8), String(73, '*'));

    std::vector<Linha> l(3);
    // Two consignees and two destinations among the rows, which is what makes the footer print
    // DIVERSOS.
    l[1].Consignatario = l[2].Consignatario = "OUTRO";
    l[1].Destino = l[2].Destino = "NATAL - RN";
    Relatorio(l);
    form_->edit_consignatario->SetText("  ");
    v = Imprime("impressao_guia_transito_galvena_parvella");
    EXPECT_EQ(Em(v, 1, 11, 2), "PRODUTO 1");
    EXPECT_EQ(Em(v, 1, 14, 2), String(76, '*'));
    // Two tests on the same blanks give different results: the untrimmed one prints them, and the
    // trimmed one treats them as nothing typed and keeps the consignee of the row.
    EXPECT_EQ(Em(v, 1, 27, 85), "  ");                   // the typed blanks
    EXPECT_EQ(form_->ultimoConsignatario, "CLIENTE A");  // the kept one: the trimmed test
    EXPECT_EQ(Em(v, 1, 29, 79), "DIVERSOS");
    // Without Metodo C the label comes first and the SIFs follow from column 33 in steps of 5.
    // With it they start at 47, each with a comma.
    EXPECT_EQ(Em(v, 1, 28, 28), "S.I.F.");
    EXPECT_EQ(Em(v, 1, 28, 33), " 1234");
    EXPECT_EQ(Em(v, 1, 28, 38), " 5678");
    EXPECT_EQ(Em(v, 1, 36, 120), "2024");
    EXPECT_EQ(Em(v, 1, 24, 91), "    30,00");

    MetodoC(true);
    // Under Metodo C the footer takes the running total of the form. Starting from zero, three
    // rows of 10 give the 30,00 expected below.
    form_->totalQuantidade = 0;
    v = Imprime("impressao_guia_transito_galvena_parvella");
    EXPECT_EQ(Em(v, 1, 34, 115), "24");
    EXPECT_EQ(Em(v, 1, 28, 47), ",1234");
    EXPECT_EQ(Em(v, 1, 28, 52), ",5678");
    EXPECT_EQ(Em(v, 1, 28, 84), "SERRA AZUL EMB");
    EXPECT_EQ(Em(v, 1, 24, 91), "    30,00");  // the form's running totals
}

TEST_F(Rodape, QueltaBreaksItsPageAboveItsFooter) {
    Linhas(8);
    Saida v = Imprime("impressao_guia_transito_quelta");
    EXPECT_EQ(Em(v, 1, 23, 6), String(73, '*'));
    Linhas(9);
    v = Imprime("impressao_guia_transito_quelta");
    EXPECT_EQ(Em(v, 1, 24, 6), kNada);
    EXPECT_EQ(Paginas(), 1);

    // 13 rows: 12 on page 1 (15-26), its footer from 27, row 13 on page 2.
    Linhas(13);
    form_->Memo1->SetText("LINHA");
    v = Imprime("impressao_guia_transito_quelta");
    EXPECT_EQ(Paginas(), 2);
    EXPECT_EQ(Em(v, 1, 26, 7), "PRODUTO 12");
    EXPECT_EQ(Em(v, 1, 27, 7), kNada);
    EXPECT_EQ(Em(v, 1, 27, 26), "15432");
    EXPECT_EQ(Em(v, 2, 15, 7), "PRODUTO 13");
    EXPECT_EQ(Em(v, 2, 16, 6), String(73, '*'));
    EXPECT_EQ(Todos(v, 2, 17, 6), (std::vector<String>{"OBS : ", "      LINHA"}));
}

TEST_F(Rodape, QueltaLendsTheMemoAndGivesItsTextBack) {
    // The observation of the rows is added after the last memo line, as in "B X" below. The memo
    // control is changed for this while the guide prints.
    Linhas(2, "X");
    form_->Memo1->SetText("A\r\nB");
    Saida v = Imprime("impressao_guia_transito_quelta");
    EXPECT_EQ(Todos(v, 1, 18, 6), (std::vector<String>{"OBS : ", "      A"}));
    EXPECT_EQ(Todos(v, 1, 19, 6), std::vector<String>{"      B X"});
    // The control must end with the user's text. Otherwise the next print would add the
    // observation once more.
    EXPECT_EQ(form_->Memo1->Text(), "A\r\nB");
    // After a failure too.
    form_->Q_SIF->Close();
    // Without the lot table the run ends in a database error, which is the failing path for the
    // memo.
    host().Admin()->Execute("DROP TABLE TORVA_PCP.LOTE_ENTRADA");
    EXPECT_THROW(Imprime("impressao_guia_transito_quelta"), EDatabaseError);
    EXPECT_EQ(form_->Memo1->Text(), "A\r\nB");
}

TEST_F(Rodape, WXRBeefElevenRowsAndTheTwelveRowGuide) {
    Linhas(11);
    Saida v = Imprime("impressao_certificado_sanitario_wxrbeef");
    EXPECT_EQ(Paginas(), 2);
    EXPECT_EQ(Em(v, 1, 25, 125), "CONTINUA...");
    EXPECT_EQ(Em(v, 1, 24, 95), "  100,000");
    EXPECT_EQ(Em(v, 2, 14, 5), "PRODUTO 11");
    EXPECT_EQ(LinhasEm(v, 2, 5), Faixa(14, 23));  // nine filling lines
    EXPECT_EQ(Em(v, 2, 15, 5), String(132, '*'));
    EXPECT_EQ(Em(v, 2, 29, 25), "RODOVIARIO - ABC1234");
    EXPECT_EQ(Em(v, 2, 33, 134), "24");

    form_->opcaoLayout = 1;
    Linhas(12);
    v = Imprime("impressao_guia_transito_wxrbeef");
    EXPECT_EQ(Paginas(), 1);
    EXPECT_EQ(LinhasEm(v, 1, 8), Faixa(16, 27));
    EXPECT_EQ(Em(v, 1, 29, 32), "15432");
    EXPECT_EQ(Em(v, 1, 49, 50), "           Goiânia - GO,");
    EXPECT_EQ(Em(v, 1, 49, 134), "24");
    form_->opcaoLayout = 0;
    v = Imprime("impressao_guia_transito_wxrbeef");
    EXPECT_EQ(Em(v, 1, 25, 25), "15432");
    EXPECT_EQ(Em(v, 1, 30, 30), "RODOVIARIO");
    EXPECT_EQ(Em(v, 1, 30, 55), "SERRA AZUL EMB");
}

TEST_F(Rodape, TKHAlimentosConsigneeCutTo34AndGuidesAlike) {
    std::vector<Linha> l(12);
    for (Linha& x : l) x.Consignatario = String(40, 'C');
    Relatorio(l);
    // The fixture starts this with CLIENTE A, so it is set to the consignee of the rows to keep
    // them all alike.
    form_->primeiroConsignatario = String(40, 'C');
    Saida v = Imprime("impressao_certificado_sanitario_tkh_alimentos");
    EXPECT_EQ(Paginas(), 2);
    // A consignee from the rows is cut before printing, but a typed one prints with its full 40
    // characters. In both cases the form keeps the cut one.
    EXPECT_EQ(Em(v, 1, 27, 89), String(34, 'C'));
    EXPECT_EQ(form_->ultimoConsignatario, String(34, 'C'));
    EXPECT_EQ(Em(v, 1, 25, 125), "CONTINUA...");
    EXPECT_EQ(Em(v, 2, 12, 7), "PRODUTO 12");
    form_->edit_consignatario->SetText(String(40, 'D'));
    v = Imprime("impressao_certificado_sanitario_tkh_alimentos");
    EXPECT_EQ(Em(v, 1, 27, 89), String(40, 'D'));
    EXPECT_EQ(form_->ultimoConsignatario, String(34, 'D'));

    form_->edit_consignatario->SetText("");
    Linhas(13);
    const Saida g0 = Imprime("impressao_guia_transito_tkh_alimentos");
    EXPECT_EQ(Em(g0, 1, 24, 125), "CONTINUA...");
    EXPECT_EQ(Em(g0, 1, 26, 34), "BOI");
    form_->opcaoLayout = 1;
    const Saida g1 = Imprime("impressao_guia_transito_tkh_alimentos");
    // Stops the test on different sizes, since the loop indexes both lists together. The loop
    // compares the texts and their order but not their places.
    ASSERT_EQ(g0.size(), g1.size());
    for (size_t i = 0; i < g0.size(); ++i) EXPECT_EQ(g0[i].Texto, g1[i].Texto);
    // With the box checked the typed brand prints at column 30 in place of the row's brand at 34.
    form_->CheckBox2->SetChecked(true);
    form_->edtMarca->SetText("MARCA DIGITADA");
    const Saida g2 = Imprime("impressao_guia_transito_tkh_alimentos");
    EXPECT_EQ(Em(g2, 1, 26, 30), "MARCA DIGITADA");
    EXPECT_EQ(Em(g2, 1, 26, 34), kNada);
}

// ---- Darvik ------------------------------------------------------------------------------------

TEST_F(Rodape, DarvikCertificateElevenRowsTotalsInTheLastFooterOnly) {
    Linhas(11);
    form_->edVias->SetText("3");
    const Saida v = Imprime("impressao_certificado_sanitario_darvik");
    // The certificate prints on RDprint1 and the guide on RDprint2, as the guide test shows.
    EXPECT_EQ(job_.Printer, "RDprint1");
    EXPECT_EQ(form_->RDprint1->FonteTamanhoPadrao(), S17cpp);
    EXPECT_EQ(Paginas(), 2);
    EXPECT_EQ(Em(v, 1, 24, 124), "CONTINUA...");
    // A page that continues has the footer without totals.
    EXPECT_EQ(Em(v, 1, 25, 68), kNada);
    EXPECT_EQ(Em(v, 2, 15, 6), "PRODUTO 11");
    EXPECT_EQ(Em(v, 2, 16, 6), String(73, '*'));
    // Joined from the two temperature edits set in the fixture.
    EXPECT_EQ(Em(v, 2, 17, 6), "Temp.: -18 GRAUS");
    // The quantity of the one row on this page, not the 110 of the document.
    EXPECT_EQ(Em(v, 2, 25, 92), "     10,00");
    EXPECT_EQ(Em(v, 2, 33, 71), "03");
    EXPECT_EQ(Em(v, 2, 27, 90), "1234 - SERRA AZUL");
    EXPECT_EQ(Em(v, 2, 29, 90), "1234 - SERRA AZUL");  // the shipper from REMETENTE
    EXPECT_EQ(Em(v, 2, 35, 132), "24");
}

TEST_F(Rodape, DarvikObservationLengths) {
    // Darvik: unbounded pieces of 126; Darvik_Para: three at most, the grades after the third.
    struct Caso {
        // Length of the observation and the number of lines it takes in each layout. For 254 the
        // second layout has 4: three pieces and the line with the grades.
        int n, darvik, para;
    };
    for (const Caso c : {Caso{1, 0, 0}, Caso{127, 2, 2}, Caso{253, 3, 2}, Caso{254, 3, 4}}) {
        Linhas(1);
        Pedido(String(static_cast<size_t>(c.n), 'p'));
        Saida v = Imprime("impressao_certificado_sanitario_darvik");
        // Row on 15, asterisks on 16, the pieces, then the temperature line.
        EXPECT_EQ(LinhasEm(v, 1, 6), Faixa(15, 17 + c.darvik)) << c.n;
        v = Imprime("impressao_certificado_sanitario_darvik_para");
        EXPECT_EQ(LinhasEm(v, 1, 4), Faixa(15, 17 + c.para)) << c.n;
        if (c.para == 4) {
            // The pieces take 17 to 19, so the grades come right after them on 20.
            EXPECT_EQ(Em(v, 1, 20, 4), "-18 GRAUS");
        }
    }
}

TEST_F(Rodape, DarvikGuideMemoOverAPageGivesTheMemoBack) {
    Linhas(8, "OBSERVACAO DO PEDIDO");
    form_->Memo1->SetText("  PRIMEIRA\r\nSEGUNDA  ");
    Saida v = Imprime("impressao_guia_transito_darvik");
    EXPECT_EQ(job_.Printer, "RDprint2");
    EXPECT_EQ(Em(v, 1, 23, 6), String(74, '*'));
    EXPECT_EQ(Em(v, 1, 24, 6), "OBS:");
    EXPECT_EQ(Em(v, 1, 24, 12), " PRIMEIRA");
    // 8 x 1234.5.
    EXPECT_EQ(Em(v, 1, 25, 70), "      9.876,000");  // the page's totals
    EXPECT_EQ(Em(v, 2, 15, 6), "OBS:");
    // The row's observation joins the last memo line with a space, and the result is justified to
    // 72 characters after one leading blank.
    EXPECT_EQ(Em(v, 2, 15, 12), " " + JustificaTexto("SEGUNDA OBSERVACAO DO PEDIDO", 72));
    // Counts characters and not bytes: the blank and the 72 of the justified text.
    EXPECT_EQ(unicode::CharCount(Em(v, 2, 15, 12)), 73u);
    // Page 2 holds memo text and no rows, and totals are kept per page.
    EXPECT_EQ(Em(v, 2, 25, 70), "          0,000");
    EXPECT_EQ(Em(v, 2, 31, 90), "L-77 / S.I.F 1234");
    // Compared with the outer blanks, which the printed lines have lost: the control gets its
    // exact former text back.
    EXPECT_EQ(form_->Memo1->Text(), "  PRIMEIRA\r\nSEGUNDA  ");

    Imprime("impressao_guia_transito_darvik_para");
    // This layout gives the memo back without its outer blanks, but also without the observation.
    EXPECT_EQ(form_->Memo1->Text(), "PRIMEIRA\r\nSEGUNDA");

    // A report query without the footer's NOTAS fails after the memo took the observation.
    form_->Memo1->SetText("MEMO");
    TQuery* q = form_->Q_RelatorioFrig;
    q->Close();
    // OBSERVACAO_CERTIFICADO is among the columns and NOTAS is not, so the run gets past the memo
    // and fails later.
    q->SQL().SetText(
        "SELECT 'P' DESCRICAO, 1 PESO, 1 QUANTIDADE, 'CX' NATUREZA_VOLUME, 'C' CONSIGNATARIO, 'D' DESTINO, "
        "'R' REMETENTE, 'E' EMBARCADOR, 'OBS' OBSERVACAO_CERTIFICADO, SYSDATE DATA_EMISSAO FROM DUAL");
    q->Open();
    EXPECT_ANY_THROW(Imprime("impressao_guia_transito_darvik"));
    EXPECT_EQ(form_->Memo1->Text(), "MEMO");
}

// ---- golden text pages -------------------------------------------------------------------------

// Whole documents against files kept beside the tests (TORVA_UPDATE_GOLDEN=1 rewrites them after a
// deliberate change; review the difference before committing it).
TEST_F(Rodape, GoldenTextPages) {
    // The name is both the trace label and the file name without its ending. The number of rows
    // decides whether the document breaks: 12 rows need a second page where ten fit.
    struct Caso {
        const char* nome;
        const char* rotina;
        int linhas;
        String memo, obsPedido;
    };
    const Caso casos[] = {
        {"cutrello_certificado", "impressao_certificado_sanitario_cutrello", 6, "CARNE MANTIDA CONGELADA",
         ""},
        {"wxrbeef_certificado_quebra", "impressao_certificado_sanitario_wxrbeef", 12, "", ""},
        {"wenlora_guia_memo_quebra", "impressao_guia_transito_wenlora", 7,
         "PRIMEIRA LINHA DO MEMO\r\nSEGUNDA LINHA\r\nTERCEIRA\r\nQUARTA", ""},
        {"darvik_certificado_observacao", "impressao_certificado_sanitario_darvik", 4, "MEMO DO CERTIFICADO",
         String(150, 'o')},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Linhas(c.linhas);
        // Memo and order observation are set for every case, also when empty, so nothing is left
        // from the case before.
        form_->Memo1->SetText(c.memo);
        Pedido(c.obsPedido);
        Imprime(c.rotina);
        const String pages = RenderTextPages(job_).Bytes;
        const String file = String(TORVA_GOLDEN_DIR) + "/" + c.nome + ".txt";
        const char* update = std::getenv("TORVA_UPDATE_GOLDEN");
        // Only the value 1 rewrites the file. The comparison below still runs and then reads back
        // what was just written.
        if (update != nullptr && String(update) == "1") WriteFileBytes(file, pages);
        EXPECT_EQ(pages, ReadFileBytes(file));
    }
}

}  // namespace
