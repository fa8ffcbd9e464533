// The item form's own rules on the demo database, without forms: each case prepares the database
// beside the demo, runs one rule as the item form runs it for order 1003 (customer 102, agent 10,
// table 2, payment condition 2) and its item 5 (50 kg of product 1003), and pins what the rule
// answers: its refusal (message, kind, field) or its acceptance.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "db/DB.h"
#include "order_detail/regras/CampanhaFifo.h"
#include "order_detail/regras/Comissao.h"
#include "order_detail/regras/CriterioExpedicao.h"
#include "order_detail/regras/CriterioFaturamento.h"
#include "order_detail/regras/Exportacao.h"
#include "order_detail/regras/PrecoItem.h"
#include "order_detail/regras/Produto.h"
#include "order_detail/regras/QuantidadeItem.h"
#include "rtl/SysUtils.h"
#include "tests/support/db/SharedDatabase.h"

namespace {

using namespace regras;

// Entry invoice 501 of supplier 40 with one item of product 1003's material (3): a purchase for
// export (nature 1501), as a return note and as an export link name it.
const char* const NotaEntrada501 =
    "BEGIN INSERT INTO TORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (40, 'FRIGORIFICO "
    "SERRANO'); "
    "INSERT INTO TORVA_NFE.NOTA_FISCAL (SEQUENCIAL_NOTA, ID_NOTA_FISCAL, SITUACAO, ESPECIE, SERIE) VALUES "
    "(9501, 9501, 'A', 'NFE', '1'); "
    "INSERT INTO TORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, "
    "DATA_ENTRADA, "
    "CODIGO_FORNECEDOR, ID_NOTA_FISCAL) VALUES (501, 1, 7501, '1', SYSDATE, 40, 9501); "
    "INSERT INTO TORVA_MAT.ITEM_ENTRADA (ID_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
    "QUANTIDADE, CODIGO_UNIDADE_MEDIDA, CODIGO_NATUREZA_OPERACAO) VALUES (501, 501, 3, 100, 'KG', "
    ":NATUREZA); "
    "END;";

// FIFO campaign 4 of company 1 in force through March 2024, holding product 1003.
const char* const Campanha4 =
    "BEGIN INSERT INTO TORVA_VEN.CAMPANHA_FIFO (ID_CAMPANHA_FIFO, DESCRICAO, CODIGO_EMPRESA, "
    "DATA_VIGENCIA_INICIAL, DATA_VIGENCIA_FINAL) VALUES (4, 'QUEIMA MARÇO', 1, TO_DATE('01/03/2024', "
    "'DD/MM/YYYY'), TO_DATE('31/03/2024', 'DD/MM/YYYY')); "
    "INSERT INTO TORVA_VEN.CAMPANHA_FIFO_ITEM (ID_CAMPANHA_FIFO, SEQUENCIAL_PRODUTO) VALUES (4, 3); END;";

// Two criteria of 30 units on item 5, stored as a unit item.
const char* const Criterios =
    "BEGIN UPDATE TORVA_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = 'U' WHERE SEQUENCIAL_ITEM_PEDIDO = 5; "
    "INSERT INTO TORVA_VEN.CRITERIO_EXPEDICAO (ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE) "
    "VALUES (1, 5, 30); "
    "INSERT INTO TORVA_VEN.CRITERIO_EXPEDICAO (ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE) "
    "VALUES (2, 5, 30); END;";

// The item that TabelaPrecoDoItem accepts on the plain demo data. The cases take a copy and change
// one or two fields, or change the database under it, so a refusal can be traced to that change
// alone.
TTabelaDoItem Tabela2() {
    TTabelaDoItem t;
    t.NumeroTabela = 2;
    t.CondicaoPagamento = 2;
    t.Cliente = 102;
    t.Representante = 10;
    t.Empresa = 1;
    return t;
}

// The product that ProdutoNaTabela accepts on the plain demo data. PorCondicao and NotaDevolucao
// are not set here; the cases that need them set them on their own copy.
TProdutoNaTabela Produto1003() {
    TProdutoNaTabela p;
    p.Codigo = "1003";
    p.TabelaPreco = 2;
    p.CondicaoPagamento = 2;
    return p;
}

// The campaign number is fixed at 4 and the company at 1 because those are the keys the Campanha4
// script inserts; a case varies the product and the emission date. The values are given by
// position, so their order must follow the fields of TCampanhaDoItem.
TCampanhaDoItem Campanha(const char* Produto, TDateTime Emissao) {
    return TCampanhaDoItem{4, Produto, 1, Variant(Emissao)};
}

// Kept at namespace scope so that the lambdas of Casos can pass it by reference without a capture.
// The table's test does not look at it; the descriptions are checked with a local string in
// AcceptedRowsGiveTheirDescriptions.
String nome_;  // what a rule answering a description wrote

// One row of the table, filled by position. The two last members have defaults, so an accepted
// case ends at its empty message and a plain warning without a field ends at its text. A case of
// another kind has to write its field too, even as "", to reach the last member.
struct Caso {
    // Also becomes the test's name, so it must stay unique once its punctuation and blanks are
    // turned into underscores.
    const char* nome;
    const char* sql;  // what the database holds beside the demo ("" nothing)
    // Held as a function and called in the test body, after the case's script has run. Calling the
    // rule while the table is built would query the database before it is prepared.
    std::function<TVeredito()> regra;
    const char* mensagem;  // "" accepted
    const char* campo = "";
    TMsgDlgType tipo = mtWarning;
};

// Serves both the table of cases and the plain test at the end. That last test has no parameter,
// so it must not call GetParam, which is valid just in the parameterised one.
class RegrasFormularioItem : public testdb::SharedDatabaseTest, public ::testing::WithParamInterface<Caso> {};

// Prepares the database, runs the rule and compares the verdict. An empty verdict is an
// acceptance; a filled one carries the message, the field and the kind, and the three are compared
// separately so that a failure shows which of them differs.
TEST_P(RegrasFormularioItem, AnswersItsRefusal) {
    const Caso& c = GetParam();
    // Testing the first character skips the cases whose script is "". The parameter goes along
    // with whatever script is run, though NotaEntrada501 is the one that names it. It is given as
    // 1501.001, so the accepting export case also pins that a nature with a fraction is still
    // taken as a purchase for export.
    if (*c.sql) Exec(c.sql, {{"NATUREZA", 1501.001}});
    const TVeredito v = c.regra();
    // An empty expected message stands for acceptance. The streamed text is evaluated when the
    // expectation fails, that is when a verdict exists, so reading v there does not touch an empty
    // one.
    if (!*c.mensagem) {
        EXPECT_FALSE(v) << v->Mensagem;
        return;
    }
    // Has to be an ASSERT: the comparisons below read through v, and a rule that accepted by
    // mistake leaves it empty.
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Mensagem, c.mensagem);
    EXPECT_EQ(v->Campo, c.campo);
    EXPECT_EQ(v->Tipo, c.tipo);
}

// Expected in three cases: a product out of the table, a condition that does not match and a
// product missing from the return note. The blanks around the exclamation mark are part of the
// comparison.
const char* const ForaDaTabela = "Este produto não pertence à tabela de preço selecionada ! ";
// Expected together with an empty field, so the case that uses it also pins that this refusal
// points at no column of the form.
const char* const CondicaoDaTabela =
    "Esta Condição de Pagamento informada no Pedido não está cadastrada para a tabela de preço informada neste Item !";
// One text for three causes: another customer, another agent, and another company where the tables
// are decentralised. The cases can tell the causes apart by their input, not by the message.
const char* const TabelaAlheia = "Essa Tabela de Preço não pertence ao Cliente ou ao Representante!";

// Grouped by rule, with accepting cases beside refusing ones that differ in as little as possible.
// Reading two neighbours together shows which input the rule depends on. A new case is a new row
// here and needs no change in the test.
const Caso Casos[] = {
    // the product in the item's table
    {"a product of the table", "", [] { return ProdutoNaTabela(Produto1003()); }, ""},
    {"a product out of the table", "",
     [] {
         // Product 1002 replaces 1003 while the table and the condition stay the same, so the
         // refusal comes from that product not being priced in table 2.
         auto p = Produto1003();
         p.Codigo = "1002";
         return ProdutoNaTabela(p);
     },
     ForaDaTabela, "CODIGO_PRODUTO"},
    {"a table by condition without the order's", "",
     [] {
         // The same product and table as the accepted case, but now the price must carry the
         // order's condition. The demo prices of table 2 do not carry condition 2, hence the
         // refusal; the next case supplies it.
         auto p = Produto1003();
         p.PorCondicao = true;
         return ProdutoNaTabela(p);
     },
     ForaDaTabela, "CODIGO_PRODUTO"},
    {"a table by condition with the order's",
     "UPDATE TORVA_VEN.ITEM_PRECO SET SEQUENCIAL_CONDICAO_PAGAMENTO = 2 WHERE SEQUENCIAL_TABELA_PRECO = 2",
     [] {
         // The input equals the previous case's. What turns the refusal into an acceptance is the
         // script, which writes condition 2 on the prices of table 2, the same number as
         // CondicaoPagamento.
         auto p = Produto1003();
         p.PorCondicao = true;
         return ProdutoNaTabela(p);
     },
     ""},
    {"a product not on the return note", "",
     [] {
         // Product 1003 is in table 2 and is still refused: once a return note is named, being in
         // the price table is not enough. No script is run here, so note 501 holds nothing for it.
         auto p = Produto1003();
         p.NotaDevolucao = 501;
         return ProdutoNaTabela(p);
     },
     ForaDaTabela, "CODIGO_PRODUTO"},
    {"a product on the return note", NotaEntrada501,
     [] {
         // The script's note 501 has an item of material 3, not of product 1003 by its code, so
         // this case also pins that the product is matched to the note through its material.
         auto p = Produto1003();
         p.NotaDevolucao = 501;
         return ProdutoNaTabela(p);
     },
     ""},
    // the agent's lines and the blocked material
    {"a line of the agent", "", [] { return LinhaDoRepresentante(1, 10); }, ""},
    {"a line not released to the agent", "", [] { return LinhaDoRepresentante(2, 12); },
     "Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as preferências do cadastro do agente.",
     "CODIGO_PRODUTO"},
    {"an unknown product has no line", "", [] { return LinhaDoRepresentante(std::nullopt, 10); },
     "Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as preferências do cadastro do agente.",
     "CODIGO_PRODUTO"},
    {"a material never blocked", "", [] { return MaterialLiberado(3); }, ""},
    {"a material blocked last",
     "BEGIN INSERT INTO TORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL (CODIGO_MATERIAL, DATA, TIPO) VALUES (3, "
     "SYSDATE - 2, 'L'); INSERT INTO TORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL (CODIGO_MATERIAL, DATA, TIPO) "
     "VALUES (3, SYSDATE - 1, 'B'); END;",
     [] { return MaterialLiberado(3); }, "Não é possível realizar esta operação com um material bloqueado",
     "CODIGO_PRODUTO"},
    {"a material released after its block",
     "BEGIN INSERT INTO TORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL (CODIGO_MATERIAL, DATA, TIPO) VALUES (3, "
     "SYSDATE - 2, 'B'); INSERT INTO TORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL (CODIGO_MATERIAL, DATA, TIPO) "
     "VALUES (3, SYSDATE - 1, 'L'); END;",
     [] { return MaterialLiberado(3); }, ""},
    // the item's price table
    {"the customer's table", "", [] { return TabelaPrecoDoItem(Tabela2()); }, ""},
    {"a condition the table does not list", "",
     [] {
         // Customer, agent and company stay valid; condition 1 is simply not registered for table
         // 2, and that has a message of its own rather than the one for somebody else's table.
         auto t = Tabela2();
         t.CondicaoPagamento = 1;
         return TabelaPrecoDoItem(t);
     },
     CondicaoDaTabela},
    {"a blocked table",
     "INSERT INTO TORVA_VEN.OCORRENCIA_TABELA_PRECO (ID_OCORRENCIA_TABELA_PRECO, SEQUENCIAL_TABELA_PRECO, "
     "DATA, SITUACAO) VALUES (900, 2, SYSDATE, 'B')",
     [] { return TabelaPrecoDoItem(Tabela2()); },
     "Não é possível realizar esta operação com uma Tabela Bloqueada!"},
    {"a table of another customer", "",
     [] {
         // Customer 101 has tables of his own in the demo data and table 2 is not accepted for
         // him, although agent 10 is accepted with it two cases further down. The agent's link
         // does not help here.
         auto t = Tabela2();
         t.Cliente = 101;
         return TabelaPrecoDoItem(t);
     },
     TabelaAlheia},
    {"the agent's table for a customer without tables",
     "DELETE FROM TORVA_FIN.CLIENTE_TABELA_PRECO WHERE CODIGO_CLIENTE = 102",
     [] { return TabelaPrecoDoItem(Tabela2()); }, ""},
    {"another agent's table for a customer without tables",
     "DELETE FROM TORVA_FIN.CLIENTE_TABELA_PRECO WHERE CODIGO_CLIENTE = 102",
     [] {
         // Together with the case before it, this shows who decides when the customer has no table
         // linked: the script removes the links of customer 102, then agent 10 is accepted and
         // agent 12 is refused.
         auto t = Tabela2();
         t.Representante = 12;
         return TabelaPrecoDoItem(t);
     },
     TabelaAlheia},
    {"the customer's table of another company where the company owns its tables", "",
     [] {
         auto t = Tabela2();
         // Two fields change in this one statement, joined by a comma: company 2, and the setting
         // by which a company owns its tables. Customer 102 and his table are as in the accepted
         // case, so the pair is what makes the table foreign.
         t.Empresa = 2, t.Descentralizada = true;
         return TabelaPrecoDoItem(t);
     },
     TabelaAlheia},
    // the commission
    {"a product without a proposal for an agent's type", "",
     [] {
         // The refused combination, and the base for the four cases after it. Each of those
         // changes one value and is accepted: the second to true, the fifth to "R", the third to
         // true, the fourth to false. The values go by position, so a swap between the flags would
         // compile and test something else.
         return ComissaoProposta({true, false, false, true, "O"});
     },
     "Verifique a configuração do Tipo de Comissão do Agente: !"},
    {"a proposal", "",
     [] {
         return ComissaoProposta({true, true, false, true, "O"});
     },
     ""},
    {"a type composed by the agent", "",
     [] {
         return ComissaoProposta({true, false, false, true, "R"});
     },
     ""},
    {"the commission set per order", "",
     [] {
         return ComissaoProposta({true, false, true, true, "O"});
     },
     ""},
    {"an agent without a type", "",
     [] {
         return ComissaoProposta({true, false, false, false, "O"});
     },
     ""},
    {"lowering where the user may not", "", [] { return AlteracaoComissao(0, 1.5, 2); },
     "Usuário não possui permissão para reduzir o percentual de comissão!", "COMISSAO", mtInformation},
    {"raising where the user may only lower", "", [] { return AlteracaoComissao(1, 2.5, 2); },
     "Usuário não possui permissão para aumentar o percentual de comissão!", "COMISSAO", mtInformation},
    {"raising where the user may not lower", "", [] { return AlteracaoComissao(0, 2.5, 2); }, ""},
    {"lowering where the user may change both ways", "", [] { return AlteracaoComissao(2, 0, 2); }, ""},
    // the FIFO campaign
    {"an unknown campaign", "", [] { return CampanhaCadastrada(4, nome_); },
     "Não foi localizado Campanha. Por favor verifique.", "ID_CAMPANHA_FIFO"},
    {"a campaign", Campanha4, [] { return CampanhaCadastrada(4, nome_); }, ""},
    {"a campaign in force for the product", Campanha4,
     [] { return CampanhaVigente(Campanha("1003", EncodeDate(2024, 3, 15))); }, ""},
    {"a campaign over before the emission", Campanha4,
     [] { return CampanhaVigente(Campanha("1003", EncodeDate(2024, 4, 1))); },
     "Data de vigência da campanha 4 está fora da data de emissão deste pedido!", "ID_CAMPANHA_FIFO"},
    {"a campaign without the product", Campanha4,
     [] { return CampanhaVigente(Campanha("1001", EncodeDate(2024, 3, 15))); },
     "Data de vigência da campanha 4 está fora da data de emissão deste pedido!", "ID_CAMPANHA_FIFO"},
    // the shipping criteria
    {"a criterion by hand for a campaign's item", "", [] { return CriterioManual(4); },
     "Para a campanha FIFO o critério de Expedição será incluido automaticamente!"},
    {"a criterion by hand", "", [] { return CriterioManual(0); }, ""},
    {"changing an automatic criterion", "", [] { return CriterioAutomatico(true, false); },
     "Critério de Expedição incluido automaticamente, não será possível Alterar !"},
    {"deleting an automatic criterion", "", [] { return CriterioAutomatico(true, true); },
     "Critério de Expedição incluido automaticamente, não será possível Excluir !"},
    {"changing a criterion by hand", "", [] { return CriterioAutomatico(false, false); }, ""},
    {"criteria up to the units", Criterios,
     [] {
         // The values are the item, the new quantity, the quantity it replaces and the item's
         // units. The script stores 30 and 30, so 60 plus 40 makes exactly 100, and reaching the
         // limit is allowed.
         return QuantidadeCriterio({5, 40, 0, 100});
     },
     ""},
    {"criteria over the units", Criterios,
     [] {
         // One more than the case above: 60 plus 41 is 101 against 100 units, and both numbers are
         // expected in the message.
         return QuantidadeCriterio({5, 41, 0, 100});
     },
     "Quantidade do critério(101) deve ser menor ou igual a quantidade do Pedido(100)!!\r\rObs: Aqui é considerado a quantidade da composição do produto.",
     "QUANTIDADE"},
    {"a criterion a hair over the units as stored is within them", Criterios,
     [] {
         // The sum is 100.0004, which is over 100 if compared as it stands. The acceptance pins
         // that the rule compares at the coarser precision of the stored quantity, where it is
         // 100.
         return QuantidadeCriterio({5, 40.0004, 0, 100});
     },
     ""},
    {"a changed criterion counts once", Criterios,
     [] {
         // A criterion of 30 is being changed to 70, so its old quantity must leave the sum first:
         // 60 minus 30 plus 70 is 100. Without that subtraction it would be 130 and be refused.
         return QuantidadeCriterio({5, 70, 30, 100});
     },
     ""},
    {"a weight item's criteria count nothing stored", "",
     [] {
         // No script runs, so item 5 keeps its demo state, by weight and without the two stored
         // criteria. The new 100 is then compared alone with the 100 units.
         return QuantidadeCriterio({5, 100, 0, 100});
     },
     ""},
    {"a criterion by date without its first day", "",
     [] {
         // The values are the by-date flag, the first day, the last day, the by-batch flag and the
         // batch number. With the first flag on, an absent first day is refused before anything is
         // compared.
         return CamposCriterio({true, std::nullopt, TDateTime(45366.0), false, ""});
     },
     "Data Inicial Deve Ser Preenchida.", "DATA_INICIAL", mtInformation},
    {"a criterion by date without its last day", "",
     [] {
         return CamposCriterio({true, TDateTime(45366.0), std::nullopt, false, ""});
     },
     "Data Final Deve Ser Preenchida.", "DATA_FINAL", mtInformation},
    {"a criterion ending before it starts", "",
     [] {
         // The last day is one less than the first, 45365 against 45366. The focus goes to the
         // first day, not to the last.
         return CamposCriterio({true, TDateTime(45366.0), TDateTime(45365.0), false, ""});
     },
     "Data Inicial Deve Ser Menor Que a Data Final", "DATA_INICIAL", mtInformation},
    {"a criterion of one day", "",
     [] {
         // Equal days are accepted, although the message of the case above says the first must be
         // less than the last.
         return CamposCriterio({true, TDateTime(45366.0), TDateTime(45366.0), false, ""});
     },
     ""},
    {"a criterion by batch without its batch", "",
     [] {
         // Two blanks count as no batch number. The dates are absent as well and are not
         // complained of, because the by-date flag is off.
         return CamposCriterio({false, std::nullopt, std::nullopt, true, "  "});
     },
     "Número do Lote dev ser Preenchido.", "NUMERO_LOTE", mtInformation},
    {"a criterion by batch", "",
     [] {
         return CamposCriterio({false, std::nullopt, std::nullopt, true, "L7"});
     },
     ""},
    {"an active slaughter destination", "", [] { return DestinoAbate(1, nome_); }, ""},
    {"an inactive slaughter destination", "", [] { return DestinoAbate(2, nome_); },
     "Destino Abate não cadastrado ou inativo!", "ID_DESTINO_ABATE"},
    {"an unknown slaughter destination", "", [] { return DestinoAbate(99, nome_); },
     "Destino Abate não cadastrado ou inativo!", "ID_DESTINO_ABATE"},
    // the billing unit
    {"a unit the material converts to", "", [] { return UnidadeFaturamento(3, "CX", nome_); }, ""},
    {"a unit the material does not convert to", "", [] { return UnidadeFaturamento(3, "KG", nome_); },
     "Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas conversões de unidade do cadastro de produto.",
     "UNIDADE_MEDIDA_FATURAMENTO"},
    // the export links
    {"a purchase for export", NotaEntrada501,
     [] {
         // The rule hands a query back through this argument. Here the verdict is what matters and
         // the query is dropped; the last test reads its row.
         TOwned<TQuery> q;
         return NotaEntradaExportacao(501, q);
     },
     ""},
    {"an invoice that is no purchase for export",
     "BEGIN INSERT INTO TORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, "
     "SERIE, "
     "DATA_ENTRADA) VALUES (503, 1, 7503, '1', SYSDATE); INSERT INTO TORVA_MAT.ITEM_ENTRADA "
     "(ID_ITEM_ENTRADA, "
     "SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE, CODIGO_UNIDADE_MEDIDA, CODIGO_NATUREZA_OPERACAO) "
     "VALUES (503, 503, 3, 100, 'KG', 5102); END;",
     [] {
         // Note 503 exists and has an item of material 3, so it is the nature 5102 that gets it
         // refused. The message is worded for a note that was not found or has no balance left,
         // and does not mention the nature.
         TOwned<TQuery> q;
         return NotaEntradaExportacao(503, q);
     },
     "Atenção, nota não encontrada no sistema ou já foi exportado todo o saldo deste item! Por favor verifique!",
     "SEQUENCIAL_NOTA_ENTRADA"},
    {"a link without its registration", "", [] { return LinkExportacao(" ", 10); },
     "Atenção! É obrigatório informar o Número Registro de Exportação (R.E.)! Por favor verifique!",
     "NUMERO_RE", mtError},
    {"a link without a quantity", "", [] { return LinkExportacao("RE-1", 0); },
     "Atenção! A quantidade exportada deve ser maior que zero! Por favor verifique!", "QUANTIDADE_EXPORTADA",
     mtError},
    {"a link", "", [] { return LinkExportacao("RE-1", 0.5); }, ""},
    {"links short of the item", "", [] { return QuantidadeExportada(5, 50); },
     "Atenção! Na aba exportação, a quantidade informada que será exportada está menor que a quantidade do item do Pedido! Quantidade exportada:0, Quantidade do pedido:50.  Por Favor verifique!",
     "", mtError},
    {"links beyond the item",
     "INSERT INTO TORVA_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_ITEM_PEDIDO, "
     "SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE_EXPORTADA) VALUES (1, 5, 501, 3, 50.0004)",
     [] { return QuantidadeExportada(5, 49.5); },
     "Atenção! Na aba exportação, a quantidade informada que será exportada está maior que a quantidade do item do Pedido! Quantidade exportada:50, Quantidade do pedido:49,5.  Por Favor verifique!",
     "", mtError},
    {"links making the item (to the gram)",
     "INSERT INTO TORVA_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_ITEM_PEDIDO, "
     "SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE_EXPORTADA) VALUES (1, 5, 501, 3, 50.0004)",
     [] { return QuantidadeExportada(5, 50); }, ""},
    // the shipped quantity
    {"an item not shipped", "", [] { return QuantidadeExpedida(5, false, 1); }, ""},
    {"a weight item below what shipped",
     "UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE_PESO = 1234.5, QUANTIDADE_EXPEDIDO = 2 WHERE "
     "SEQUENCIAL_ITEM_PEDIDO = 5",
     [] { return QuantidadeExpedida(5, false, 1234); },
     "Este Item está Expedido. Somente quantidades maiores do que a expedida (1.234,500) serão aceitas.",
     "QUANTIDADE", mtError},
    {"a weight item at what shipped",
     "UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE_PESO = 1234.5 WHERE SEQUENCIAL_ITEM_PEDIDO = 5",
     [] { return QuantidadeExpedida(5, false, 1234.5); }, ""},
    {"a unit item counts its units",
     "UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE_PESO = 1234.5, QUANTIDADE_EXPEDIDO = 2 WHERE "
     "SEQUENCIAL_ITEM_PEDIDO = 5",
     [] { return QuantidadeExpedida(5, true, 2); }, ""},
};

// GoogleTest accepts letters, digits and underscores in a test name, so other characters are
// replaced: "a product of the table" becomes a_product_of_the_table. Two names that differ in
// punctuation alone would end up equal and clash.
INSTANTIATE_TEST_SUITE_P(Casos, RegrasFormularioItem, ::testing::ValuesIn(Casos), [](const auto& info) {
    String n;
    // The cast is needed because isalnum is undefined for a negative char, which is what a byte of
    // an accented letter may be.
    for (char ch : String(info.param.nome)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return n;
});

// The rules that find a row answer its description (the form shows it) along with the acceptance.
TEST_F(RegrasFormularioItem, AcceptedRowsGiveTheirDescriptions) {
    // Campaign 4 has to be inserted before the first rule looks for it; the table above shows it
    // refused as unknown without this script.
    Exec(Campanha4);
    String nome;
    // An acceptance is an empty verdict, hence ASSERT_FALSE. The same string is passed to the
    // three rules in turn, so a rule that wrote nothing would leave the previous description in it
    // and fail its comparison.
    ASSERT_FALSE(CampanhaCadastrada(4, nome));
    EXPECT_EQ(nome, "QUEIMA MARÇO");
    ASSERT_FALSE(DestinoAbate(1, nome));
    EXPECT_EQ(nome, "ABATE PRÓPRIO - GOIÂNIA");
    ASSERT_FALSE(UnidadeFaturamento(3, "CX", nome));
    EXPECT_EQ(nome, "CAIXA");
    // Nature 2501 instead of the 1501.001 of the table's test, so that between the two tests both
    // natures are shown to be accepted.
    Exec(NotaEntrada501, {{"NATUREZA", 2501}});
    TOwned<TQuery> q;
    ASSERT_FALSE(NotaEntradaExportacao(501, q));
    // The supplier comes as one text, the code and the name joined by a hyphen: 40 and FRIGORIFICO
    // SERRANO from the script.
    EXPECT_EQ(q->FieldByName("FORNECEDOR")->AsString(), "40-FRIGORIFICO SERRANO");
    // This is the number of the invoice, 7501, and not the key 501 by which the note was asked
    // for.
    EXPECT_EQ(q->FieldByName("NOTA_ENTRADA")->AsInteger(), 7501);
}

}  // namespace
