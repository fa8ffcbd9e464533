// The order row's save validation from the category rules on, the after-post rule and the taxpayer
// registry status, on the demo database with the order detail's stand-in editing the row.
#include "Fixture.h"
#include "framework/RegistroBiblioteca.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "rtl/DateUtils.h"
#include "tests/support/orders/DetalheSubstituto.h"
#include "ui/ComCtrls.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"
#include "ui/cxEdits.h"

namespace {

class Gravacao : public FormsTest {
  protected:
    Gravacao() { Permissoes(0, 0, 0); }
    // D was created with F as its owner, so it is freed first, while its owner is still there.
    // Both are tested because a test can end before AbreMes has made them.
    ~Gravacao() override {
        if (D) D->Free();
        if (F) F->Free();
    }
    // The list searched for this month, with the stand-in as the detail editing its row.
    // CriaConsulta: the registry consultation handed to the list (none: the library's).
    void AbreMes(TCriaConsultaSefaz CriaConsulta = {}) {
        // The factory is moved into the constructor because the list creates its consultation
        // itself. The period is picked before the click, since the search takes the month from the
        // box.
        F = New<TF_DigitacaoPedido>(nullptr, std::move(CriaConsulta));
        F->Show();
        ui.Pick(Ui(*F).ComboPeriodo, "Este Mês");
        ui.Click(F->B_Localiza);
        SemErros();
        D = New<TF_DetalhePedidoSubstituto>(F.Get());  // opened by the list
    }
    // Takes NUMERO_PEDIDO, not the key used in the SQL: order 1002 is SEQUENCIAL_PEDIDO 2 and 1004
    // is 4. It looks only in the rows the search loaded, and returns void because ASSERT_TRUE
    // requires that.
    void Edita(Int64 numero) {
        ASSERT_TRUE(F->MainTable->Locate("NUMERO_PEDIDO", numero)) << numero;
        F->MainTable->Edit();
    }
    // Posts the row as the detail's save does; false when the validation stopped it.
    bool Grava() {
        // Only EAbort, raised once the user has been told, counts as a refusal. Another exception
        // passes through and fails the test, so a database error can't be taken for a working
        // check.
        try {
            F->MainTable->Post();
            return true;
        } catch (const EAbort&) {
            return false;
        }
    }
    TField* Campo(const char* nome) { return F->MainTable->FieldByName(nome); }

    TComponentRef<TF_DigitacaoPedido> F;
    TComponentRef<TF_DetalhePedidoSubstituto> D;
};

// ---- one refusal per check ------------------------------------------------------------------------

struct Recusa {
    // Read by PrintTo for failure output. The suite names its tests by index, as "Caso0", because
    // test names may not hold the spaces and commas used here.
    const char* nome;
    std::vector<const char*> preparo;  // statements run before the list opens
    // The NUMERO_PEDIDO handed to Edita, which must be an order the month's search returns.
    Int64 pedido;
    // Runs when the row is already in edit and before the post, so it may set fields of the list's
    // row or flags and controls of the detail.
    std::function<void(TF_DigitacaoPedido&, TF_DetalhePedidoSubstituto&)> altera;
    TMsgDlgType tipo;
    // The text handed to ExpectMessage before the save. It follows the program's own wording,
    // double and trailing spaces included.
    const char* mensagem;
};

// Found by the test library through the argument's type. It makes a failing case print its name
// instead of the bytes of the structure.
void PrintTo(const Recusa& r, std::ostream* os) {
    *os << r.nome;
}

// Joins the forms fixture to the table of cases, so a case gets its own forms and its own prepared
// data.
class Recusas : public Gravacao, public testing::WithParamInterface<Recusa> {};

// The order of steps matters: the SQL runs before the list reads its rows, the change needs a row
// in edit, and the message is announced before the post that shows it.
TEST_P(Recusas, TheCheckStopsTheSaveWithItsMessage) {
    const Recusa& r = GetParam();
    for (const char* sql : r.preparo) Exec(sql);
    AbreMes();
    Edita(r.pedido);
    r.altera(*F, *D);
    // The answer is registered beforehand because the dialog comes up inside Post, when the test
    // has no chance to press a button.
    ui.ExpectMessage(r.mensagem, mrOk);
    EXPECT_FALSE(Grava());
    // An ASSERT, since back() on an empty list of messages would be undefined behaviour.
    ASSERT_FALSE(ui.Messages().empty());
    EXPECT_EQ(ui.Messages().back().Kind, r.tipo);
    // A refused save leaves the row in edit, so what the user typed is still there to be
    // corrected.
    EXPECT_EQ(F->MainTable->State(), dsEdit);
}

// For cases where the prepared data alone breaks the rule. Posting an edited row runs the
// validation even when no field was changed.
auto nada = [](TF_DigitacaoPedido&, TF_DetalhePedidoSubstituto&) {};
// Builds the change for cases that set one field. The name and value are captured by copy because
// the closure runs long after this call has returned; the name must be a literal, as only its
// pointer is kept.
auto campo = [](const char* nome, Variant valor) {
    return [nome, valor](TF_DigitacaoPedido& f, TF_DetalhePedidoSubstituto&) {
        f.MainTable->FieldByName(nome)->SetValue(valor);
    };
};

// Order 1002 saves when left as it is, which the agreement test below shows, so the refusals on it
// come from the case's own SQL or change. A new case should disturb one thing only, or an earlier
// check may answer with another message.
INSTANTIATE_TEST_SUITE_P(
    Cadeia, Recusas,
    testing::Values(
        Recusa{"20 condition not for the customer's situation",
               {"UPDATE TORVA_FIN.CLIENTE SET SEQUENCIAL_SITUACAO_CLIENTE = 2 WHERE CODIGO_CLIENTE = 101"},
               1002,
               campo("CODIGO_CONDICAO_PAGAMENTO", 28),
               mtError,
               "Esta Condição de Pagamento não é autorizada para este Cliente!"},
        Recusa{"22 condition not listed for a CA table",
               {},
               1002,
               campo("NUMERO_TABELA", 2),
               mtWarning,
               "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !"},
        Recusa{"22 a CO table without a price for the condition",
               {"UPDATE TORVA_VEN.TABELA_PRECO SET TIPO_PRECO = 'CO' WHERE SEQUENCIAL_TABELA_PRECO = 1"},
               1002,
               nada,
               mtWarning,
               "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !"},
        Recusa{
            "23 collection type not the agent's",
            {},
            1002,
            campo("ID_ESPECIE_COBRANCA", 2),
            mtError,
            "Essa Espécie Cobrança não é desse Representante ou não permitida para a Condição de Pagamento!"},
        Recusa{
            "24 collection type not of the region",
            {"INSERT INTO TORVA_FIN.REGIAO_ESPECIE_COBRANCA (SEQUENCIAL_REGIAO_VENDA, ID_ESPECIE_COBRANCA) "
             "VALUES (1, 3)"},
            1002,
            nada,
            mtError,
            "Espécie de Cobrança não permitida para esta Região de Venda! "},
        Recusa{"24 agent not of the region",
               {"DELETE FROM TORVA_FIN.REGIAO_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = 11"},
               1002,
               nada,
               mtInformation,
               "Este agente não é permitido para a região do cliente!"},
        Recusa{
            "24 a user limited to his regions",
            {"UPDATE TORVA_RH.FUNCIONARIO SET VISUALIZAR_REGIOES = 0 WHERE USERNAME = 'ANA'"},
            1002,
            nada,
            mtInformation,
            "Região de Venda não permitida para o usuário!\rUsuário sem permissão de visualizar todas as regiões de venda"},
        Recusa{"25 mode 0, category not the agent's",
               {"DELETE FROM TORVA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = 11"},
               1002,
               nada,
               mtInformation,
               "Categoria de Pedido inválida para o Agente ou não permitida para a empresa do  Pedido!"},
        Recusa{"25 mode 1, a category linked only to the agent",
               {"UPDATE TORVA_VEN.PARAMETROS SET FILTRO_CATEGORIA_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1"},
               1002,
               nada,
               mtInformation,
               "Categoria de Pedido inválida para o Cliente ou não permitida para a empresa do  Pedido!"},
        Recusa{
            "25 mode 3, category not allowed for the company",
            {"UPDATE TORVA_VEN.PARAMETROS SET FILTRO_CATEGORIA_PEDIDO = 3 WHERE CODIGO_EMPRESA = 1",
             "UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET PERMISSAO_EMPRESA = 1 WHERE "
             "SEQUENCIAL_CATEGORIA_PEDIDO = 1"},
            1002,
            nada,
            mtInformation,
            "Categoria de Pedido inválida para o Agente/Cliente! ou não permitida para a empresa do  Pedido!"},
        Recusa{"26 customer not the agent's, by entity",
               {},
               1002,
               campo("CODIGO_ENTIDADE_CLIENTE", 102),
               mtInformation,
               "Este Cliente não pertence ao Agente informado! "},
        Recusa{
            "26 processing return without the third party's stock place",
            {"UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET RETORNO_BENEF_TERCEIRO = 1 WHERE "
             "SEQUENCIAL_CATEGORIA_PEDIDO = 1"},
            1002,
            nada,
            mtError,
            "Não existe almoxarifado cadastrado com o tipo 'Estoque de Terceiro' para o terceiro 101 - Açougue Boi Gordo ME"},
        Recusa{
            "27 category change after dispatch",
            {"UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET GERA_CONSISTENCIA_ENTRADA = 1 WHERE "
             "SEQUENCIAL_CATEGORIA_PEDIDO "
             "= 2"},
            1001,
            campo("SEQUENCIAL_CATEGORIA_PEDIDO", 2),
            mtInformation,
            "Não é permitido alterar a Categoria Pedido 1 para categoria 2, pois divergem no parâmetro Gera Consistência Entrada.\rInforme uma categoria com o parâmetro Gera Consistência Entrada, parametrizado conforme a categoria anterior, ou caso \rseja necessário gere um novo pedido com a categoria desejada, e transfira as caixas expedidas pelo programa de \"Exportação Produtos Expedidos\"."},
        Recusa{"29 per-order limit",
               {},
               1002,
               [](TF_DigitacaoPedido&, TF_DetalhePedidoSubstituto& d) { d.LimitePedidoUltrapassado = true; },
               mtWarning,
               "Valor do Pedido Ultrapassou o limite por pedido do Cliente !"},
        Recusa{"30 promotional discount above the agent's limit",
               {},
               1002,
               [](TF_DigitacaoPedido& f, TF_DetalhePedidoSubstituto& d) {
                   // The agent's limit is set on the detail, not in the database: 5.5 is over 5
                   // and is refused. A limit left at 0 would let it through, as the test of
                   // accepted values shows with 50.
                   d.promocional_ate = 5;
                   f.MainTable->FieldByName("DESCONTO_PROMOCIONAL")->SetAsFloat(5.5);
               },
               mtError,
               "O desconto promocional informado é maior que o desconto promocional máximo permitido."},
        Recusa{"32 a section not the customer's",
               {},
               1002,
               campo("ID_SECAO_COMERCIAL", 3),
               mtError,
               "Seção inválida para o cliente informado !"},
        Recusa{
            "33 expired SUFRAMA",
            {"UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET VALIDA_SUFRAMA = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1",
             "UPDATE TORVA_FIN.CLIENTE SET SUFRAMA = '200123456', DATA_VALIDADE_SUFRAMA = "
             "TO_DATE('14/03/2024 "
             "18:00', 'DD/MM/YYYY HH24:MI') WHERE CODIGO_CLIENTE = 101"},
            1002,
            nada,
            mtError,
            "A data de validade SUFRAMA deste cliente venceu dia 14/03/2024!\r\nAtualize o cadastro do Cliente ou escolha outra Categoria de Pedido que não valide clientes suframa."},
        Recusa{
            "34 platform order already grouped",
            {"UPDATE TORVA.CONFIG_TORVA SET UTILIZA_PEDIDO_PLATAFORMA = 1",
             "UPDATE TORVA_VEN.PEDIDO SET PEDIDO_PLATAFORMA = 1 WHERE SEQUENCIAL_PEDIDO = 2",
             "INSERT INTO TORVA_VEN.DISTRIBUICAO_PEDIDO (ID_DISTRIBUICAO_PEDIDO, SEQUENCIAL_PEDIDO_ORIGEM, "
             "SEQUENCIAL_PEDIDO, CODIGO_CLIENTE) VALUES (1, 2, 3, 102)",
             "INSERT INTO TORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO (ID_ITEM_DISTRIBUICAO_PEDIDO, "
             "ID_DISTRIBUICAO_PEDIDO, "
             "SEQUENCIAL_PEDIDO) VALUES (1, 1, 2)"},
            1002,
            nada,
            mtError,
            "Alteração não permitida! O Pedido já foi agrupado pelo programa de Agrupamento de Pedidos!"},
        Recusa{"35 invoiced order with its invoice sent",
               {"UPDATE TORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_NOTA_SAIDA = 77, ID_NOTA_FISCAL = 9 WHERE "
                "SEQUENCIAL_PEDIDO = 4",
                "INSERT INTO TORVA_NFE.NOTA_FISCAL (SEQUENCIAL_NOTA, ID_NOTA_FISCAL, SITUACAO) VALUES (77, "
                "9, 'A')"},
               1004,
               campo("SITUACAO", "A"),
               mtError,
               "Alteração não permitida! O Pedido já foi faturado e a Nota Fiscal transmitida!"},
        Recusa{
            "36 export port that does not exist",
            {"UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET VENDA_EXPORTACAO_INDIRETA = 1 WHERE "
             "SEQUENCIAL_CATEGORIA_PEDIDO "
             "= 1"},
            1002,
            [](TF_DigitacaoPedido& f, TF_DetalhePedidoSubstituto& d) {
                d.Tab_Exp->SetTabVisible(true);
                // Key 2 is order 1002. The parameter has to be set before the query is opened, or
                // it would read the items of another order or of none.
                d.Q_Item_Pedido->ParamByName("SEQUENCIAL_PEDIDO")->SetAsInteger(2);
                d.Q_Item_Pedido->Open();
                // Port 9 is the one that does not exist. The field is filled, so the case covers
                // an invalid value and not an empty one.
                f.MainTable->FieldByName("SEQUENCIAL_PORTO")->SetAsInteger(9);
            },
            mtWarning,
            "ATENÇÃO: O campo Porto de Origem na aba Exportação precisa ser preenchido com um valor válido! Por favor verifique."},
        Recusa{
            "40 return invoice the category demands",
            {},
            1002,
            [](TF_DigitacaoPedido&, TF_DetalhePedidoSubstituto& d) { d.pnlNotaDevolucao->SetVisible(true); },
            mtError,
            "Atenção! Categoria utilizada exige que a nota de devolução seja informada! Por Favor verifique!"},
        Recusa{"43 delivery date for export layout 5",
               {"UPDATE TORVA_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = 5 WHERE CODIGO_EMPRESA = 1"},
               1002,
               campo("DATA_ENTREGA", Variant(Null)),
               mtInformation,
               "É necessário informar a data de entrega!"},
        Recusa{"44 customer inactive",
               {"UPDATE TORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = (SELECT ID_ENTIDADE FROM "
                "TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 101)"},
               1002,
               nada,
               mtError,
               "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        Recusa{"45 agent inactive",
               {"UPDATE TORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = (SELECT ID_ENTIDADE FROM "
                "TORVA_FIN.REPRESENTANTE WHERE CODIGO_REPRESENTANTE = 11)"},
               1002,
               nada,
               mtError,
               "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        Recusa{"46 freight charged with modality 1",
               {},
               1002,
               [](TF_DigitacaoPedido& f, TF_DetalhePedidoSubstituto&) {
                   // Both fields are needed for the refusal: modality 1 is wrong only together
                   // with the charge. The same charge with modality 3 is accepted in the next
                   // test.
                   f.MainTable->FieldByName("CODIGO_MODALIDADE_FRETE")->SetAsInteger(1);
                   f.MainTable->FieldByName("COBRAR_FRETE_VENDA")->SetAsInteger(1);
               },
               mtError,
               "Atenção! Só é permitido cobrar frete do cliente caso a modalidade for ZERO ou TRÊS! "}),
    [](const testing::TestParamInfo<Recusa>& i) { return "Caso" + std::to_string(i.index); });

// ---- what the chain lets through and writes ------------------------------------------------------

TEST_F(Gravacao, WhatPassesAndTheValuesWritten) {
    // a UN table accepts any condition; modes 2 and 3 accept a category linked only to the agent
    Exec("UPDATE TORVA_VEN.TABELA_PRECO SET TIPO_PRECO = 'UN' WHERE SEQUENCIAL_TABELA_PRECO = 2");
    Exec("UPDATE TORVA_VEN.PARAMETROS SET FILTRO_CATEGORIA_PEDIDO = 2 WHERE CODIGO_EMPRESA = 1");
    // Opened after both updates, so the list works with the changed table type and category
    // filter.
    AbreMes();
    Edita(1002);
    // The same table 2 is refused for this order's condition in the cases above, where its type is
    // CA. Only the change to UN lets it pass here.
    Campo("NUMERO_TABELA")->SetAsInteger(2);
    // a limit of 0 is none; freight modality 3 may be charged
    Campo("DESCONTO_PROMOCIONAL")->SetAsFloat(50);
    Campo("CODIGO_MODALIDADE_FRETE")->SetAsInteger(3);
    Campo("COBRAR_FRETE_VENDA")->SetAsInteger(1);
    // the chosen delivery place; the customer's own section
    D->Q_LocalEntrega->Open();
    // The place is chosen in the detail's lookup box, not in the row. The save copies the key into
    // SEQUENCIAL_LOCAL_ENTREGA, and the query behind the box is opened first so that key 1 can be
    // found.
    D->DBLookupComboBox2->SetKeyValue(1);
    Campo("ID_SECAO_COMERCIAL")->SetAsInteger(1);
    // Emptied on purpose, so that the 1 found after the save can only have been filled in by the
    // save.
    Campo("SEQUENCIAL_SETOR_VENDA")->Clear();
    EXPECT_TRUE(Grava());
    SemErros();
    EXPECT_EQ(Campo("SEQUENCIAL_LOCAL_ENTREGA")->AsInteger(), 1);
    EXPECT_EQ(Campo("ID_SECAO_COMERCIAL")->AsInteger(), 1);
    EXPECT_EQ(Campo("SEQUENCIAL_SETOR_VENDA")->AsInteger(), 1);  // of region 1
    EXPECT_EQ(D->PerguntasLimiteCredito, 0);                     // nothing the credit depends on changed

    // no delivery place chosen, no section: both cleared
    F->MainTable->Edit();
    // An empty box must overwrite the place stored by the first save, not leave the old 1 in the
    // row.
    D->DBLookupComboBox2->SetKeyValue(Null);
    Campo("ID_SECAO_COMERCIAL")->Clear();
    EXPECT_TRUE(Grava());
    EXPECT_TRUE(Campo("SEQUENCIAL_LOCAL_ENTREGA")->IsNull());
    EXPECT_TRUE(Campo("ID_SECAO_COMERCIAL")->IsNull());

    // a customer change asks for the credit limit; the detail's answer stops the save
    F->MainTable->Edit();
    // Customer and entity move together, because an entity that does not fit is refused by an
    // earlier check. The section was cleared by the save before, so customer 100 is not stopped
    // for a section of customer 101.
    Campo("CODIGO_CLIENTE")->SetAsInteger(100);
    Campo("CODIGO_ENTIDADE_CLIENTE")->SetAsInteger(100);
    D->LimiteCreditoUltrapassado = true;
    ui.ExpectMessage("Valor do Pedido Ultrapassou o limite de Crédito do Cliente !", mrOk);
    EXPECT_FALSE(Grava());
    EXPECT_EQ(ui.Messages().back().Caption, ".:: Advertência ::.");
    EXPECT_EQ(ui.Messages().back().Kind, mtWarning);
    // A total of 1 after three saves shows that the second one, which changed only place and
    // section, did not ask either.
    EXPECT_EQ(D->PerguntasLimiteCredito, 1);
}

// A discount is measured against its limit as its column stores it: 3,00004 (shown "3,00", stored as 3)
// passes a limit of 3 as the 0..100 range of the same rule sees it; 3,0001 is over it.
TEST_F(Gravacao, ADiscountMeetsItsLimitAsItIsStored) {
    AbreMes();
    // Set after AbreMes, which creates the detail that holds the limit.
    D->promocional_ate = 3;
    Edita(1002);
    // At four decimals 3.00004 becomes 3.0000, equal to the limit, and passes. Comparing the raw
    // value would refuse a discount the user sees as 3,00.
    Campo("DESCONTO_PROMOCIONAL")->SetAsFloat(3.00004);
    EXPECT_TRUE(Grava());
    SemErros();
    F->MainTable->Edit();
    // At four decimals this keeps its last digit, so it is over 3 by the smallest step that
    // counts.
    Campo("DESCONTO_PROMOCIONAL")->SetAsFloat(3.0001);
    ui.ExpectMessage("O desconto promocional informado é maior que o desconto promocional máximo permitido.");
    EXPECT_FALSE(Grava());
    EXPECT_TRUE(ui.AllMessagesShown());
    // The refused row is still in edit; the cancel drops the change before the forms are freed.
    F->MainTable->Cancel();
}

TEST_F(Gravacao, TheAgreementWithANullCustomerComesFirst) {
    // one agreement for the customer, one for any customer of the same company and agent
    Exec("DELETE FROM TORVA_VEN.CONDICAO_DESCONTO");
    // If this agreement were chosen, the row would get 3 as its value and 0 as its increase.
    Exec(
        "INSERT INTO TORVA_VEN.CONDICAO_DESCONTO (ID_CONDICAO_DESCONTO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
        "DESCONTO_FINANCEIRO, DESCONTO_FINANCEIRO_ACRESCIDO) VALUES (1, 1, 101, 3, 0)");
    // This one yields 4 and 1. The figures differ from the first agreement's on purpose, so the
    // values in the row tell which of the two was used.
    Exec(
        "INSERT INTO TORVA_VEN.CONDICAO_DESCONTO (ID_CONDICAO_DESCONTO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
        "DESCONTO_FINANCEIRO, DESCONTO_INSTRUCAO, DESCONTO_INSTRUCAO_ACRESCIDO) VALUES (2, 1, NULL, 0, 4, "
        "1)");
    AbreMes();
    // an edit reads the agreement only when one of its keys changed
    Edita(1002);
    // Both agreements already exist at this point, yet the value stays null because no key of the
    // order has changed.
    EXPECT_TRUE(Grava());
    EXPECT_TRUE(Campo("CONDICAO_DESCONTO_VALOR")->IsNull());
    F->MainTable->Edit();
    // The collection type is one of the agreement's keys, so this change alone makes the next save
    // look the agreement up.
    Campo("ID_ESPECIE_COBRANCA")->SetAsInteger(3);
    Campo("ID_SECAO_COMERCIAL")->Clear();  // any section
    EXPECT_TRUE(Grava());
    EXPECT_EQ(Campo("CONDICAO_DESCONTO_VALOR")->AsFloat(),
              4);  // the instruction discount of the null customer
    EXPECT_EQ(Campo("CONDICAO_DESCONTO_ACRESCER")->AsInteger(), 1);
    // no agreement at all: both cleared
    Exec("DELETE FROM TORVA_VEN.CONDICAO_DESCONTO");
    F->MainTable->Edit();
    // Another change of the same key forces a new lookup. With the table empty the save must clear
    // the 4 and the 1 written before, not keep them.
    Campo("ID_ESPECIE_COBRANCA")->SetAsInteger(1);
    EXPECT_TRUE(Grava());
    EXPECT_TRUE(Campo("CONDICAO_DESCONTO_VALOR")->IsNull());
    EXPECT_TRUE(Campo("CONDICAO_DESCONTO_ACRESCER")->IsNull());
}

TEST_F(Gravacao, ChainDistributionGoesWhenSwitchedOff) {
    // Gives the order items one distribution row apiece. The item's key serves as the row's own
    // key too, which keeps it unique without a sequence.
    Exec(
        "INSERT INTO TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, "
        "SEQUENCIAL_ITEM_PEDIDO) "
        "SELECT SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_ITEM_PEDIDO FROM TORVA_VEN.ITEM_PEDIDO");
    // Counts the rows of all orders, while the next count takes only the items of order 1002. The
    // difference is what must remain, so deleting another order's rows would also fail the test.
    const int todas = Value("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE").AsInteger();
    const int doPedido =
        Value("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2").AsInteger();
    // With no items in the order the final comparison would hold even if nothing had been deleted.
    ASSERT_GT(doPedido, 0);
    // The flag is stored as 1 before the list opens, so that setting it to 0 later is a real
    // switch-off.
    Exec("UPDATE TORVA_VEN.PEDIDO SET DISTRIBUICAO_REDE = 1 WHERE SEQUENCIAL_PEDIDO = 2");
    AbreMes();
    Edita(1002);
    EXPECT_TRUE(Grava());  // still 1: nothing deleted
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE").AsInteger(), todas);
    F->MainTable->Edit();
    Campo("DISTRIBUICAO_REDE")->SetAsInteger(0);
    EXPECT_TRUE(Grava());
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE").AsInteger(), todas - doPedido);
}

// ---- after post: the delivery-date limit ---------------------------------------------------------

TEST_F(Gravacao, DeliveryLimitInCalendarDays) {
    // With 'C' the term is counted in plain calendar days from the issue date.
    Exec(
        "UPDATE TORVA_VEN.PARAMETROS SET DIAS_MAXIMO_ENTREGA = 10, TIPO_DIAS_MAXIMO_ENTREGA = 'C' WHERE "
        "CODIGO_EMPRESA = 1");
    AbreMes();
    D->CheckBox1->SetChecked(true);
    // Enabled by hand so that finding it disabled after the save proves the save did it.
    D->B_TabelaPreco->SetEnabled(true);
    Edita(1002);
    Campo("DATA_EMISSAO")->SetAsDateTime(EncodeDate(2024, 3, 1));
    // Exactly on the term: 1 March plus 10 days is 11 March, and the last day is still accepted.
    // 12 March is the first one refused.
    Campo("DATA_ENTREGA")->SetAsDateTime(EncodeDate(2024, 3, 11));
    EXPECT_TRUE(Grava());
    SemErros();
    EXPECT_FALSE(D->B_TabelaPreco->Enabled());  // a saved order keeps its table
    EXPECT_FALSE(D->DBEdit5->Enabled());
    const String recusa =
        "Data de Entrega ultrapassou o limite permitido de 10 dias! Verificar o Parametro \"Dias Máximo Entrega\" nos cadastro de Parametro Comercial!";
    for (TDateTime entrega :
         {EncodeDate(2024, 3, 12), EncodeDate(2024, 2, 29)}) {  // past the term; before issue
        F->MainTable->Edit();
        Campo("DATA_ENTREGA")->SetAsDateTime(entrega);
        // Set by hand as if the duplicate question had been answered, so the check after the save
        // sees it go from true to false.
        F->vValidouDuplicidadePedido = true;
        ui.ExpectMessage(recusa, mrOk);
        EXPECT_FALSE(Grava());
        EXPECT_EQ(ui.Messages().back().Kind, mtError);
        EXPECT_FALSE(F->vValidouDuplicidadePedido);  // the answers of a save go with it, refused or not
    }
    // the box unchecked: no limit, and the focus goes to the agent
    D->CheckBox1->SetChecked(false);
    // The detail has to be on screen before the save, since a hidden form cannot take the focus
    // that is checked below.
    D->Show();
    F->MainTable->Edit();
    // This is 60 days after the issue date of 1 March, far over the 10 allowed, so only the
    // unchecked box can explain that it passes.
    Campo("DATA_ENTREGA")->SetAsDateTime(EncodeDate(2024, 4, 30));
    EXPECT_TRUE(Grava());
    EXPECT_EQ(D->ActiveControl(), D->DBEdit1);
    EXPECT_FALSE(F->vValidouDuplicidadePedido);
}

TEST_F(Gravacao, DeliveryLimitInBusinessDaysFromAFriday) {
    // With 'U' only business days count towards the term of 2.
    Exec(
        "UPDATE TORVA_VEN.PARAMETROS SET DIAS_MAXIMO_ENTREGA = 2, TIPO_DIAS_MAXIMO_ENTREGA = 'U' WHERE "
        "CODIGO_EMPRESA = 1");
    AbreMes();
    D->CheckBox1->SetChecked(true);
    Edita(1002);
    Campo("DATA_EMISSAO")->SetAsDateTime(EncodeDate(2024, 3, 15));  // a Friday
    // Monday 18 is the first business day and Tuesday 19 the second, so the date passes although
    // it lies four calendar days after the issue.
    Campo("DATA_ENTREGA")->SetAsDateTime(EncodeDate(2024, 3, 19));  // Monday, then Tuesday
    EXPECT_TRUE(Grava());
    F->MainTable->Edit();
    // Wednesday 20 is the third business day, one over the term.
    Campo("DATA_ENTREGA")->SetAsDateTime(EncodeDate(2024, 3, 20));
    ui.ExpectMessage(
        "Data de Entrega ultrapassou o limite permitido de 2 dias úteis! Verificar o Parametro \"Dias Máximo Entrega\" nos cadastro de Parametro Comercial!",
        mrOk);
    EXPECT_FALSE(Grava());
    // Good Friday is a holiday: from Thursday 28 March, Monday 1 April, then Tuesday 2 April
    F->MainTable->Cancel();
    // Starts again from the last saved row, after the cancel has dropped the refused date.
    F->MainTable->Edit();
    Campo("DATA_EMISSAO")->SetAsDateTime(EncodeDate(2024, 3, 28));
    // If Good Friday counted, Monday would already be the second day and 2 April the third, and
    // the save would be refused. Passing proves that the holiday is skipped.
    Campo("DATA_ENTREGA")->SetAsDateTime(EncodeDate(2024, 4, 2));
    EXPECT_TRUE(Grava());
}

// ---- the taxpayer registry -----------------------------------------------------------------------

// The registry form's double: answers a result, an XML and a status, or raises.
class ConsultaDupla : public TComponent, public IConsultaCadastroSefaz {
  public:
    using TComponent::TComponent;
    // The tests use 0 for enabled, 1 for not enabled and -1 for no usable answer.
    int Resultado = 0;
    // The line break inside is there to show how the text is stored: the saved file ends up with
    // carriage returns.
    String Xml = "<retConsCad><cStat>111</cStat>\n<cSit>1</cSit></retConsCad>";
    // Matters when the result is -1: with a status the answer is recorded, while an empty one
    // together with an empty XML counts as no answer.
    String Situacao = "111";
    bool Falha = false;
    int Chamadas = 0;
    int ConsultaCNPJ(dados::Chave, const String&, const String&) override {
        // Counted before the failure is raised, so a call that fails is counted too. The arguments
        // are ignored: the answer depends only on the fields above.
        ++Chamadas;
        if (Falha) throw Exception("tempo esgotado");
        return Resultado;
    }
    // Returns what the test has set, whatever the result is, so tests can combine a result with
    // any XML and status.
    String XMLCadastroXML() const override { return Xml; }
    String SituacaoRetorno() const override { return Situacao; }
};

// Adds the registry double to the fixture. Tests change the double through consulta between saves
// and count the rows that a save leaves in the database.
class Registro : public Gravacao {
  protected:
    // The list, with the double as its registry consultation.
    void AbreMes() {
        // The base method is named in full because this one hides it. The closure also keeps a
        // pointer to the double, which the list creates and owns, so tests can steer it without
        // ever deleting it.
        Gravacao::AbreMes([this](TComponent* dono) {
            auto* d = New<ConsultaDupla>(dono);
            consulta = d;
            // One object fills both members, first as a component and then as the consultation
            // interface.
            return TConsultaSefazCriada{d, d};
        });
    }
    // Counts the occurrences of all customers, so the totals in a test grow from one save to the
    // next.
    int Ocorrencias() { return Value("SELECT COUNT(*) FROM TORVA_FIN.OCORRENCIA_CLIENTE").AsInteger(); }
    // Only reason 7, the one written by the registry check. Tests compare before and after, since
    // the demo data may hold other blocks.
    int Bloqueios() {
        return Value("SELECT COUNT(*) FROM TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE TIPO_MOTIVO = 7")
            .AsInteger();
    }
    // Saves order 1002 with the consultation applying, after a customer change; the letter written.
    String Consulta(int cliente) {
        // Prepares a customer change that no other check refuses: entity and customer agree, the
        // section is empty, and the customer is linked to agent 11. The letter then depends on the
        // consultation alone.
        Edita(1002);
        Campo("CODIGO_CLIENTE")->SetAsInteger(cliente);
        Campo("CODIGO_ENTIDADE_CLIENTE")->SetAsInteger(cliente);
        Campo("ID_SECAO_COMERCIAL")->Clear();
        // Without this link the save would stop because the customer is not the agent's. NOT
        // EXISTS lets a test use the same customer twice without inserting a second link.
        Exec(
            "INSERT INTO TORVA_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) SELECT :1, "
            "11 FROM "
            "DUAL WHERE NOT EXISTS (SELECT 1 FROM TORVA_FIN.CLIENTE_REPRESENTANTE WHERE CODIGO_CLIENTE = :1 "
            "AND "
            "CODIGO_REPRESENTANTE = 11)",
            {{"1", cliente}});
        // An EXPECT, because an ASSERT cannot be used in a function that returns a value. The save
        // must succeed for any letter, as a blocked customer does not stop it.
        EXPECT_TRUE(Grava());
        return Campo("SITUACAO_SINTEGRA")->AsString();
    }
    // Null until AbreMes has run, and valid only while the list exists.
    ConsultaDupla* consulta = nullptr;
};

TEST_F(Registro, TheLettersAndTheRowsWritten) {
    AbreMes();
    ASSERT_NE(consulta, nullptr);
    EXPECT_EQ(Ui(*F).F_SEFAZ, consulta);  // created with the list, owned by it
    // Without this flag on the detail, the saves of this test would not reach the consultation.
    D->ConsultaSefazAtiva = true;

    // enabled: one occurrence with the answer's XML
    EXPECT_EQ(Consulta(100), "H");
    EXPECT_EQ(Ocorrencias(), 1);
    // The file name joins the customer's registration number, the day of the consultation as
    // ddmmyyyy and the extension.
    EXPECT_EQ(Value("SELECT NOME_ARQUIVO FROM TORVA_FIN.OCORRENCIA_CLIENTE").AsString(),
              "23.456.789/0001-01" + FormatDateTime("ddmmyyyy", Date()) + ".xml");
    // The stored text is the double's XML with its line feed turned into a carriage return and
    // line feed, and one more such break at the end.
    EXPECT_EQ(Value("SELECT ARQUIVO FROM TORVA_FIN.OCORRENCIA_CLIENTE").AsString(),
              "<retConsCad><cStat>111</cStat>\r\n<cSit>1</cSit></retConsCad>\r\n");
    EXPECT_EQ(D->txtSituacaoConsultaSefaz->Caption(), "HABILITADO");
    EXPECT_FALSE(D->btnHabilitaPedido->Enabled());

    // not enabled: an occurrence and a block of reason 7 (the row keeps its stored customer, 101, as
    // its old value: every other customer is a change)
    consulta->Resultado = 1;
    // Taken just before the save, so the check sees only the block this save adds.
    const int bloqueios = Bloqueios();
    EXPECT_EQ(Consulta(102), "B");
    EXPECT_EQ(Ocorrencias(), 2);
    EXPECT_EQ(Bloqueios(), bloqueios + 1);
    EXPECT_EQ(D->txtSituacaoConsultaSefaz->Caption(), "NÃO HABILITADO - VENDA BLOQUEADA!");

    // no usable answer with a status: recorded, and enabled as before
    consulta->Resultado = -1;
    // The status is what separates this case from the next: the result is -1 in both, but here
    // there is something to record.
    consulta->Situacao = "999";
    EXPECT_EQ(Consulta(103), "H");
    EXPECT_EQ(Ocorrencias(), 3);

    // nothing answered at all: "N", nothing written, the user may release the order
    consulta->Situacao = "";
    consulta->Xml = "";
    // The save still goes through, and the letter "N" with the enabled button leaves the decision
    // to the user.
    EXPECT_EQ(Consulta(100), "N");
    EXPECT_EQ(Ocorrencias(), 3);
    EXPECT_TRUE(D->btnHabilitaPedido->Enabled());
    EXPECT_EQ(D->txtSituacaoConsultaSefaz->Caption(), "Não foi possível consultar...");

    // a failing consultation: "N", nothing written
    consulta->Falha = true;
    // The exception raised by the double must not escape from the save, which ends normally with
    // the same letter as an empty answer.
    EXPECT_EQ(Consulta(100), "N");
    EXPECT_EQ(Ocorrencias(), 3);

    // a person is enabled without asking
    const int chamadas = consulta->Chamadas;
    // The double is still set to fail, so asking it would have given "N". The "H" and the
    // unchanged call count both show that customer 105 was never looked up.
    EXPECT_EQ(Consulta(105), "H");
    EXPECT_EQ(consulta->Chamadas, chamadas);
}

TEST_F(Registro, TheRemittanceCustomersStatusAndPanel) {
    Exec(
        "UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET GERAR_NOTA_REMESSA = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1");
    // an old block of reason 7 of customer 103, released since
    Exec("UPDATE TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE SET TIPO_MOTIVO = 7 WHERE ID_HISTORICO_BLOQUEIO = 3");
    AbreMes();
    D->ConsultaSefazAtiva = true;
    consulta->Resultado = 1;
    Edita(1002);
    // Only the remittance customer changes here, and the letter goes to its own field,
    // SITUACAO_SEFAZ_REMESSA, apart from that of the order's customer.
    Campo("CODIGO_CLIENTE_REMESSA")->SetAsInteger(103);
    EXPECT_TRUE(Grava());
    EXPECT_EQ(Campo("SITUACAO_SEFAZ_REMESSA")->AsString(), "B");
    EXPECT_TRUE(D->tabRemessaContaOrdemPanelSituacaoSEFAZ->Visible());
    // the category does not generate a remittance: cleared; the panel follows the history
    Exec(
        "UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET GERAR_NOTA_REMESSA = 0 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1");
    // The method is called directly instead of through a save, and it writes to the row, so the
    // row has to be in edit first.
    F->MainTable->Edit();
    F->ConsultaClienteNotaRemessaSituacaoSEFAZ();
    EXPECT_TRUE(Campo("SITUACAO_SEFAZ_REMESSA")->IsNull());
    // The panel stays although the letter is gone, because customer 103 still has blocks of reason
    // 7 in the history.
    EXPECT_TRUE(D->tabRemessaContaOrdemPanelSituacaoSEFAZ->Visible());
    // without a remittance customer: cleared and hidden
    Campo("CODIGO_CLIENTE_REMESSA")->Clear();
    // The step before left this field null, so a letter is put back to make the clearing visible.
    Campo("SITUACAO_SEFAZ_REMESSA")->SetAsString("H");
    F->ConsultaClienteNotaRemessaSituacaoSEFAZ();
    EXPECT_TRUE(Campo("SITUACAO_SEFAZ_REMESSA")->IsNull());
    EXPECT_FALSE(D->tabRemessaContaOrdemPanelSituacaoSEFAZ->Visible());
}

}  // namespace

namespace {

// Opens the list with no factory, as the program does by default. It checks only which form was
// created and that the list owns it, so that it is freed with the list; no consultation is made.
TEST_F(Gravacao, WithoutADoubleTheListKeepsTheServicesRegistryForm) {
    AbreMes();
    ASSERT_NE(Ui(*F).F_SEFAZ, nullptr);
    EXPECT_EQ(Ui(*F).F_SEFAZ->Owner(), F.Get());
    EXPECT_EQ(Ui(*F).F_SEFAZ->ClassName(), "TF_SEFAZ");
}

}  // namespace
