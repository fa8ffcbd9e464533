// The order header acted on as the user on the demo database: a new order typed from agent and
// customer to delivery date, the refusals of each header field with their texts and focus, the
// defaults the customer brings, the header-completion step and the lookup texts.
#include <cctype>

#include "Fixture.h"
#include "db/DBTables.h"
#include "framework/RegistroBiblioteca.h"
#include "order_detail/detalhe/CabecalhoDoPedido.h"
#include "order_detail/detalhe/PesquisasDoCabecalho.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "rtl/Windows.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/StdCtrls.h"
#include "ui/cxDBEdits.h"

namespace {

class Cabecalho : public FormsTest {
  protected:
    Cabecalho() { Permissoes(0, 0, 0); }
    ~Cabecalho() override {
        if (Lista) Lista->Free();
    }
    void AbreLista() {
        Lista = New<TF_DigitacaoPedido>(nullptr);
        F_DigitacaoPedido = Lista.Get();
        Lista->Show();
        ui.Pick(Ui(*Lista).ComboPeriodo, "Este Mês");
        ui.Click(Lista->B_Localiza);
    }
    // Clicks New in the list; Acoes runs while the detail is shown, then the detail is left (saving
    // nothing unless the script saved).
    // Cancela: the order row is cancelled before leaving (a refused field keeps the focus and would
    // refuse again on the way out).
    void Novo(const std::function<void()>& Acoes, bool Cancela = false) {
        if (!Lista) AbreLista();
        ui.OnModal("F_DigitacaoPedidoDetalhe", [&](TCustomForm& f) {
            D = dynamic_cast<TF_DigitacaoPedidoDetalhe*>(&f);
            B_AdicionaClicado = 0;
            Ui(*D).B_Adiciona->OnClick = [this](TObject*) { ++B_AdicionaClicado; };
            Acoes();
            if (Cancela) ui.Act(D, [&] { D->MainTable->Cancel(); });
            if (!D->TakesInput()) return;  // a save closes the detail itself
            if (D->MainTable->State() == dsInsert || D->MainTable->State() == dsEdit)
                ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);
            ui.Click(D->B_Sair);
        });
        ui.Click(Lista->B_Novo);
    }
    // Types a value into a header edit and leaves it (its exit runs).
    void Digita(TDBEdit* Campo, const String& Valor, TWinControl* Depois = nullptr) {
        ui.Type(Campo, Valor);
        ui.Focus(Depois != nullptr ? Depois : static_cast<TWinControl*>(Ui(*D).DBMemo5));
    }
    String Campo(const char* nome) { return D->MainTable->FieldByName(nome)->AsString(); }

    TComponentRef<TF_DigitacaoPedido> Lista;
    TF_DigitacaoPedidoDetalhe* D = nullptr;
    int B_AdicionaClicado = 0;
};

// Ana clicks New, types agent and customer (the entity codes of agent 10 and customer 102), sets
// the delivery date and saves without closing: the stored order carries what the header filled.
TEST_F(Cabecalho, AnaTypesAgentAndCustomerSetsTheDeliveryDateAndSaves) {
    Variant sequencial;
    Novo([&] {
        Digita(Ui(*D).DBEdit1, "10", Ui(*D).DBEdit4);
        Digita(Ui(*D).DBEdit4, "102");
        SemErros();
        EXPECT_EQ(Campo("CODIGO_REPRESENTANTE"), "10");
        EXPECT_EQ(Campo("CODIGO_CLIENTE"), "102");
        EXPECT_EQ(Campo("REGIAO_VENDA"), "BRASÍLIA");
        EXPECT_EQ(Campo("SEQUENCIAL_CATEGORIA_PEDIDO"), "1");  // the agent's default category
        EXPECT_EQ(Campo("NUMERO_TABELA"), "2");                // the customer's only table, locked
        EXPECT_FALSE(Ui(*D).DBEdit5->Enabled());
        EXPECT_FALSE(Campo("CODIGO_CONDICAO_PAGAMENTO").empty());
        EXPECT_EQ(Campo("ID_ESPECIE_COBRANCA"), "1");  // the customer's default of its two types
        EXPECT_EQ(Campo("CODIGO_MODALIDADE_FRETE"), "0");
        EXPECT_EQ(B_AdicionaClicado, 0);  // the header is not complete yet
        ui.Tick(Ui(*D).CheckBox1, true);
        ui.Act(D, [&] { D->MainTable->FieldByName("DATA_ENTREGA")->SetAsDateTime(Date() + 2); });
        ui.Focus(Ui(*D).AdrockDBDateTimeEdit1);
        ui.Focus(Ui(*D).DBMemo5);
        EXPECT_TRUE(D->Estado().Aceitos.DataEntrega);
        ui.ExpectMessage("Fechar o pedido?", mrNo);
        ui.Click(D->B_Grava);
        SemErros();
        sequencial = D->MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value();
    });
    SemErros();
    ASSERT_FALSE(sequencial.IsNull());
    const String onde = " FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = " + sequencial.AsString();
    EXPECT_EQ(Value("SELECT CODIGO_REPRESENTANTE" + onde).AsString(), "10");
    EXPECT_EQ(Value("SELECT CODIGO_CLIENTE" + onde).AsString(), "102");
    EXPECT_EQ(Value("SELECT SEQUENCIAL_REGIAO_VENDA" + onde).AsString(), "2");
    EXPECT_EQ(Value("SELECT SEQUENCIAL_CATEGORIA_PEDIDO" + onde).AsString(), "1");
    EXPECT_EQ(Value("SELECT SEQUENCIAL_TABELA_PRECO" + onde).AsString(), "2");
    EXPECT_EQ(Value("SELECT ID_ESPECIE_COBRANCA" + onde).AsString(), "1");
    EXPECT_EQ(Value("SELECT CODIGO_MODALIDADE_FRETE" + onde).AsString(), "0");
    EXPECT_EQ(Value("SELECT NVL(FECHADO, 0)" + onde).AsInteger(), 0);
    EXPECT_FALSE(Value("SELECT DATA_ENTREGA" + onde).IsNull());
}

// Each refusal of the header with its exact text, the focus it leaves and what it does to the field.
// Agent 10 and customer 102 are typed first (the customer only when the case does not type it).
struct Caso;
class Recusa : public Cabecalho, public ::testing::WithParamInterface<Caso> {
  public:
    static std::vector<Caso> Casos();
};

struct Caso {
    const char* nome;
    std::vector<String> preparo;  // statements run before New
    bool digitaCliente;           // agent and customer typed before the field of the case
    std::function<void(Recusa&)> acao;
    const char* mensagem;
    std::function<TWinControl*(Recusa&)> foco;  // where the refusal leaves the focus (null: not checked)
    std::function<void(Recusa&)> depois;
};
void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nome;
}

std::vector<Caso> Recusa::Casos() {
    return {
        {"customer of another agent",
         {"UPDATE TORVA_FIN.CLIENTE_REPRESENTANTE SET DATA_EXCLUSAO = SYSDATE, USUARIO_EXCLUSAO = 'ANA' "
          "WHERE CODIGO_CLIENTE = 102 AND CODIGO_REPRESENTANTE = 10"},
         false,
         [](Recusa& t) {
             t.Digita(Ui(*t.D).DBEdit1, "10", Ui(*t.D).DBEdit4);
             t.ui.ExpectMessage(
                 "Este Cliente não é deste Representante ou o Cliente não pertence a Região de Venda informada!",
                 mrOk);
             t.Digita(Ui(*t.D).DBEdit4, "102");
         },
         nullptr,
         [](Recusa& t) { return static_cast<TWinControl*>(Ui(*t.D).DBEdit4); },
         [](Recusa& t) { EXPECT_TRUE(t.D->MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE")->IsNull()); }},
        {"customer without a region",
         {"UPDATE TORVA_FIN.CLIENTE SET SEQUENCIAL_REGIAO_VENDA = NULL WHERE CODIGO_CLIENTE = 102"},
         false,
         [](Recusa& t) {
             t.ui.ExpectMessage(
                 " Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou informe uma região \r na tela de seleção de pedidos.");
             t.Digita(Ui(*t.D).DBEdit4, "102");
         },
         nullptr,
         nullptr,
         nullptr},
        {"entity without postal code",
         {"UPDATE TORVA_VEN.ENTIDADE SET CEP = NULL WHERE CODIGO_ENTIDADE = 102"},
         false,
         [](Recusa& t) {
             t.Digita(Ui(*t.D).DBEdit1, "10", Ui(*t.D).DBEdit4);
             t.ui.ExpectMessage(
                 "Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!");
             t.Digita(Ui(*t.D).DBEdit4, "102");
         },
         nullptr,
         nullptr,
         nullptr},
        {"entity postal code unknown: the city message",
         {"UPDATE TORVA_VEN.ENTIDADE SET CEP = '99999-999' WHERE CODIGO_ENTIDADE = 102"},
         false,
         [](Recusa& t) {
             t.Digita(Ui(*t.D).DBEdit1, "10", Ui(*t.D).DBEdit4);
             t.ui.ExpectMessage(
                 "Verifique o cadastro de CEP!\rCidade não informada para o CEP da entidade do cliente!\rCEP: 99999-999");
             t.Digita(Ui(*t.D).DBEdit4, "102");
         },
         nullptr,
         nullptr,
         nullptr},
        {"city without IBGE code",
         {"UPDATE TORVA_FIN.CIDADE SET CODIGO_MUNICIPIO_IBGE = NULL WHERE ID_CIDADE = (SELECT "
          "C.CODIGO_CIDADE "
          "FROM "
          "TORVA_FIN.CEP C, TORVA_VEN.ENTIDADE E WHERE C.CEP = E.CEP AND E.CODIGO_ENTIDADE = 102)"},
         false,
         [](Recusa& t) {
             t.Digita(Ui(*t.D).DBEdit1, "10", Ui(*t.D).DBEdit4);
             t.ui.ExpectMessageContaining(
                 "Verifique o cadastro de cidade!\rCódigo do município no IBGE não informado!\rCidade: ");
             t.Digita(Ui(*t.D).DBEdit4, "102");
         },
         nullptr,
         nullptr,
         nullptr},
        {"inactive customer",
         {"UPDATE TORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE CODIGO_ENTIDADE = 102"},
         false,
         [](Recusa& t) {
             t.Digita(Ui(*t.D).DBEdit1, "10", Ui(*t.D).DBEdit4);
             t.ui.ExpectMessage(
                 "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
             t.Digita(Ui(*t.D).DBEdit4, "102");
         },
         nullptr,
         nullptr,
         nullptr},
        {"inactive category",
         {"UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET ATIVA = 0 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 2"},
         true,
         [](Recusa& t) {
             t.ui.ExpectMessage(
                 "Categoria não localizada! Verifique se a Categoria pertence a este Cliente ou Representante, ou se está ativa!");
             t.Digita(Ui(*t.D).DBEdit3, "2");
         },
         nullptr,
         [](Recusa& t) { return static_cast<TWinControl*>(Ui(*t.D).DBEdit3); },
         [](Recusa& t) { EXPECT_EQ(t.Campo("DESCRICAO_CATEGORIA"), ""); }},
        {"blocked table",
         {"INSERT INTO TORVA_VEN.OCORRENCIA_TABELA_PRECO (ID_OCORRENCIA_TABELA_PRECO, "
          "SEQUENCIAL_TABELA_PRECO, DATA, "
          "SITUACAO) VALUES (900, 2, SYSDATE, 'B')",
          "UPDATE TORVA_FIN.CLIENTE_TABELA_PRECO SET PADRAO = 0 WHERE CODIGO_CLIENTE = 102"},
         true,
         [](Recusa& t) {
             t.ui.Act(t.D, [&t] { t.D->MainTable->FieldByName("NUMERO_TABELA")->SetAsInteger(2); });
             t.ui.ExpectMessage("Não é possível realizar esta operação com uma Tabela Bloqueada!");
             t.ui.Act(Ui(*t.D).DBEdit5, [&t] { Ui(*t.D).DBEdit5->OnExit(Ui(*t.D).DBEdit5); });
         },
         nullptr,
         nullptr,
         nullptr},
        {"a table of the agent for a customer with its own",
         {},
         true,
         [](Recusa& t) {
             t.ui.Act(t.D, [&t] { t.D->MainTable->FieldByName("NUMERO_TABELA")->SetAsInteger(1); });
             t.ui.ExpectMessage("Essa Tabela de Preço não pertence ao Cliente ou ao Representante!");
             t.ui.Act(Ui(*t.D).DBEdit5, [&t] { Ui(*t.D).DBEdit5->OnExit(Ui(*t.D).DBEdit5); });
         },
         nullptr,
         nullptr,
         nullptr},
        {"unknown condition",
         {},
         true,
         [](Recusa& t) {
             t.ui.ExpectMessage("Esta Condição de Pagamento não é autorizada para este Cliente!");
             t.Digita(Ui(*t.D).DBEdit6, "99");
         },
         nullptr,
         nullptr,
         nullptr},
        {"collection type not the customer's",
         {},
         true,
         [](Recusa& t) {
             t.ui.ExpectMessage("Essa Espécie Cobrança não é autorizada para este Cliente!");
             t.Digita(Ui(*t.D).DBEdit11, "3");
         },
         nullptr,
         nullptr,
         nullptr},
    };
}

TEST_P(Recusa, OfAHeaderFieldWithItsText) {
    const Caso& c = GetParam();
    for (const String& sql : c.preparo) Exec(sql);
    Novo(
        [&] {
            if (c.digitaCliente) {
                Digita(Ui(*D).DBEdit1, "10", Ui(*D).DBEdit4);
                Digita(Ui(*D).DBEdit4, "102");
            }
            c.acao(*this);
            EXPECT_TRUE(ui.AllMessagesShown());
            if (c.foco) {
                EXPECT_EQ(D->ActiveControl(), c.foco(*this));
            }
            if (c.depois) c.depois(*this);
        },
        true);
    SemErros();
}

// The case's name as a test name: its words run together, each capitalized.
std::string NomeDoCaso(const ::testing::TestParamInfo<Caso>& i) {
    std::string nome;
    bool maiuscula = true;
    for (const char* p = i.param.nome; *p; ++p) {
        const auto ch = static_cast<unsigned char>(*p);
        if (ch == '\'') continue;  // "customer's" reads CustomerS otherwise
        if (!std::isalnum(ch)) {
            maiuscula = true;
            continue;
        }
        nome += static_cast<char>(maiuscula ? std::toupper(ch) : ch);
        maiuscula = false;
    }
    return nome;
}
INSTANTIATE_TEST_SUITE_P(Cabecalho, Recusa, ::testing::ValuesIn(Recusa::Casos()), NomeDoCaso);

// Price-table defaults: a customer with two tables gets its default one and keeps the field open;
// an agent's two tables (customer without its own) leave the field empty and open.
TEST_F(Cabecalho, PriceTableDefaultsByTheCustomersAndTheAgentsTables) {
    Exec(
        "INSERT INTO TORVA_FIN.CLIENTE_TABELA_PRECO (CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO, PADRAO) VALUES "
        "(102, 1, 1)");
    Novo(
        [&] {
            Digita(Ui(*D).DBEdit1, "10", Ui(*D).DBEdit4);
            Digita(Ui(*D).DBEdit4, "102");
            EXPECT_EQ(Campo("NUMERO_TABELA"), "1");
            EXPECT_TRUE(Ui(*D).DBEdit5->Enabled());
            EXPECT_TRUE(D->Estado().Aceitos.TabelaPreco);
            // The condition is found only as the situation's main one: filled, not confirmed.
            EXPECT_EQ(Campo("CODIGO_CONDICAO_PAGAMENTO"), "28");
            EXPECT_FALSE(D->Estado().Aceitos.CondicaoPagamento);
            EXPECT_TRUE(Ui(*D).DBEdit6->Enabled());
        },
        true);
    Exec("DELETE FROM TORVA_FIN.CLIENTE_TABELA_PRECO WHERE CODIGO_CLIENTE = 102");
    Novo(
        [&] {
            Digita(Ui(*D).DBEdit1, "10", Ui(*D).DBEdit4);
            Digita(Ui(*D).DBEdit4, "102");
            EXPECT_EQ(Campo("NUMERO_TABELA"), "");
            EXPECT_TRUE(Ui(*D).DBEdit5->Enabled());
            EXPECT_FALSE(D->Estado().Aceitos.TabelaPreco);
            // The header-completion step puts the focus on the field before the first one missing.
            EXPECT_EQ(D->ActiveControl(), static_cast<TWinControl*>(Ui(*D).DBEdit3));
            EXPECT_EQ(B_AdicionaClicado, 0);
        },
        true);
    SemErros();
}

// The default collection type: the customer's permitted types (its default first), else (no
// invoiced order of the category) the company's default, else 0.
TEST_F(Cabecalho, CollectionTypeDefaultInItsOrderOfPreference) {
    Novo(
        [&] {
            auto padrao = [&] { return Partes(*D).Cabecalho.buscaEspecieCobrancaPadrao(1, 102, 1, 2); };
            auto parametros = [&] {
                ui.Act(D, [&] {
                    Ui(*Lista).Q_Parametros->Close();
                    Ui(*Lista).Q_Parametros->Open();
                });
            };
            EXPECT_EQ(padrao(), 1);  // the customer's default of its two types
            Exec("DELETE FROM TORVA_FIN.ESPECIE_COBRANCA_CLIENTE WHERE CODIGO_CLIENTE = 102");
            // Without permitted types: the last invoiced order's type of the category in the company.
            Exec(
                "UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'F', ID_ESPECIE_COBRANCA = 2, DATA_CRIACAO = SYSDATE "
                "WHERE SEQUENCIAL_PEDIDO = 3");
            EXPECT_EQ(padrao(), 2);
            Exec("UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'A' WHERE CODIGO_CLIENTE = 102 AND SITUACAO = 'F'");
            Exec("UPDATE TORVA_VEN.PARAMETROS SET ID_ESPECIE_COBRANCA_PADRAO = 3 WHERE CODIGO_EMPRESA = 1");
            parametros();
            EXPECT_EQ(padrao(), 3);  // the company's default
            Exec(
                "UPDATE TORVA_VEN.PARAMETROS SET ID_ESPECIE_COBRANCA_PADRAO = NULL WHERE CODIGO_EMPRESA = 1");
            parametros();
            EXPECT_EQ(padrao(), 0);
        },
        true);
    SemErros();
}

// The price-table lookup text: the customer's tables (upper-cased, the code written in) whatever
// the kind; without them the agent's tables that are not cancelled, the company's only when tables
// are decentralised.
TEST_F(Cabecalho, PriceTableLookupTexts) {
    Novo(
        [&] {
            Digita(Ui(*D).DBEdit1, "10", Ui(*D).DBEdit4);
            Digita(Ui(*D).DBEdit4, "102");
            const String doCliente = D->alimentaSqlTabelaPreco("L");
            EXPECT_NE(doCliente.find("CL.CODIGO_CLIENTE = 102"), String::npos) << doCliente;
            EXPECT_NE(doCliente.find("\"DESCRIçãO\""), String::npos) << doCliente;  // accented letters stay
            EXPECT_EQ(D->alimentaSqlTabelaPreco("P"), doCliente);
            Exec("DELETE FROM TORVA_FIN.CLIENTE_TABELA_PRECO WHERE CODIGO_CLIENTE = 102");
            Exec("UPDATE TORVA_VEN.TABELA_PRECO SET CANCELADO = 1 WHERE SEQUENCIAL_TABELA_PRECO = 1");
            const String l = D->alimentaSqlTabelaPreco("L");
            EXPECT_NE(l.find("TR.Codigo_Representante = 10 AND T.Cancelado <> 1"), String::npos) << l;
            EXPECT_EQ(l.find("Codigo_Empresa"), String::npos) << l;
            EXPECT_EQ(Value("SELECT COUNT(*) FROM (" + l + ")").AsInteger(), 1);  // table 1 is cancelled
            const String p = D->alimentaSqlTabelaPreco("P");
            EXPECT_NE(p.find("T.variacao_unidade_vendida"), String::npos) << p;
            EXPECT_EQ(p.find("PRG#"), String::npos) << p;
            Exec("UPDATE TORVA_VEN.PARAMETROS SET TABELA_PRECO_DESCENTRALIZADA = 1");
            ui.Act(D, [&] {
                Ui(*Lista).Q_Parametros->Close();
                Ui(*Lista).Q_Parametros->Open();
            });
            EXPECT_NE(D->alimentaSqlTabelaPreco("L").find(" AND T.Codigo_Empresa = 1"), String::npos);
            // The condition lookup holds the codes as quoted plain numbers.
            const String condicoes = Pesquisas(*D).CondicaoPagamento();
            EXPECT_NE(condicoes.find("C.CODIGO_CLIENTE = '102'"), String::npos) << condicoes;
        },
        true);
    SemErros();
}

// Freight: layout 3.10 leaves out modalities 3 and 4; modality 2 clears and locks the charging and a
// freight of 150 becomes 0.
TEST_F(Cabecalho, FreightModalitiesByLayoutAndTheChargingRule) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET VERSAO_XML_NFE = '3.10'");
    Novo(
        [&] {
            Digita(Ui(*D).DBEdit1, "10", Ui(*D).DBEdit4);
            Digita(Ui(*D).DBEdit4, "102");
            std::vector<int> oferecidas;
            for (Ui(*D).Q_ModalidadePadrao->First(); !Ui(*D).Q_ModalidadePadrao->Eof();
                 Ui(*D).Q_ModalidadePadrao->Next())
                oferecidas.push_back(
                    Ui(*D).Q_ModalidadePadrao->FieldByName("CODIGO_MODALIDADE_FRETE")->AsInteger());
            EXPECT_EQ(oferecidas, (std::vector<int>{0, 1, 2, 9}));
            EXPECT_TRUE(Ui(*D).chkCobrarFrete->Enabled());
            ui.Act(D, [&] {
                D->MainTable->FieldByName("COBRAR_FRETE_VENDA")->SetAsInteger(1);
                D->MainTable->FieldByName("VALOR_FRETE")->SetAsFloat(150);
                D->MainTable->FieldByName("CODIGO_MODALIDADE_FRETE")->SetAsInteger(2);
                Ui(*D).dblkModalidadeFrete->OnCloseUp(Ui(*D).dblkModalidadeFrete);
            });
            EXPECT_FALSE(Ui(*D).chkCobrarFrete->Enabled());
            EXPECT_EQ(D->MainTable->FieldByName("COBRAR_FRETE_VENDA")->AsInteger(), 0);
            EXPECT_EQ(D->MainTable->FieldByName("VALOR_FRETE")->AsFloat(), 0);
            EXPECT_TRUE(Ui(*D).edtValorFrete->ReadOnly());
        },
        true);
    Exec("UPDATE TORVA_VEN.PARAMETROS SET VERSAO_XML_NFE = '4.00'");
    Novo(
        [&] {
            Digita(Ui(*D).DBEdit1, "10", Ui(*D).DBEdit4);
            Digita(Ui(*D).DBEdit4, "102");
            Ui(*D).Q_ModalidadePadrao->Last();
            EXPECT_EQ(Ui(*D).Q_ModalidadePadrao->RecordCount(), 6);
        },
        true);
    SemErros();
}

// Ana ticks "Cobrar Frete do Cliente" on a new order: the freight value opens for typing at the tick
// and the 150 she types is the order's freight.
TEST_F(Cabecalho, TickingTheFreightChargeOpensTheFreightValue) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET UTILIZA_FRETE_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
    Exec("UPDATE TORVA_RH.FUNCIONARIO SET VISUALIZA_FRETE_PEDIDO = 1 WHERE USERNAME = 'ANA'");
    Novo(
        [&] {
            Digita(Ui(*D).DBEdit1, "10", Ui(*D).DBEdit4);
            Digita(Ui(*D).DBEdit4, "102");
            ui.Act(D, [&] { Ui(*D).PageControl1->SetActivePage(Ui(*D).TabFretes); });
            ASSERT_TRUE(Ui(*D).chkCobrarFrete->Enabled());
            ASSERT_FALSE(Ui(*D).chkCobrarFrete->Checked());
            EXPECT_TRUE(Ui(*D).edtValorFrete->ReadOnly());
            ui.Tick(Ui(*D).chkCobrarFrete, true);
            EXPECT_FALSE(Ui(*D).edtValorFrete->ReadOnly());
            ui.Type(Ui(*D).edtValorFrete, "150");
            ui.Focus(Ui(*D).chkCobrarFrete);
            EXPECT_EQ(D->MainTable->FieldByName("VALOR_FRETE")->AsFloat(), 150);
            ui.Tick(Ui(*D).chkCobrarFrete, false);
            EXPECT_TRUE(Ui(*D).edtValorFrete->ReadOnly());
            EXPECT_EQ(D->MainTable->FieldByName("VALOR_FRETE")->AsFloat(), 0);
        },
        true);
    SemErros();
}

// A remittance customer of another agent is refused and the field emptied; the agent's own is named.
TEST_F(Cabecalho, RemittanceCustomerOfAnotherAgentIsNotFound) {
    Novo(
        [&] {
            Digita(Ui(*D).DBEdit1, "10", Ui(*D).DBEdit4);
            Digita(Ui(*D).DBEdit4, "102");
            const Variant deOutro = Value(
                "SELECT MIN(CODIGO_CLIENTE) FROM TORVA_FIN.CLIENTE C WHERE NOT EXISTS "
                "(SELECT 1 FROM TORVA_FIN.CLIENTE_REPRESENTANTE CR WHERE CR.CODIGO_CLIENTE = "
                "C.CODIGO_CLIENTE AND CR.CODIGO_REPRESENTANTE = 10)");
            ASSERT_FALSE(deOutro.IsNull());
            ui.Act(D, [&] { D->MainTable->FieldByName("CODIGO_CLIENTE_REMESSA")->SetValue(deOutro); });
            ui.ExpectMessage("Cliente não Encontrado");
            Ui(*D).DBEdit15->OnExit(Ui(*D).DBEdit15);
            EXPECT_TRUE(D->MainTable->FieldByName("CODIGO_CLIENTE_REMESSA")->IsNull());
            EXPECT_FALSE(Ui(*D).tabRemessaContaOrdemPanelSituacaoSEFAZ->Visible());
            ui.Act(D, [&] { D->MainTable->FieldByName("CODIGO_CLIENTE_REMESSA")->SetAsInteger(102); });
            Ui(*D).DBEdit15->OnExit(Ui(*D).DBEdit15);
            EXPECT_FALSE(D->MainTable->FieldByName("RAZAO_CLIENTE_REMESSA")->AsString().empty());
        },
        true);
    SemErros();
}

// Country 5860: the table's description carries its index and the detail's vIndiceDolar the index
// code; a table without an index row gives 0; elsewhere ValidaIndiceDolar leaves the value as it was.
TEST_F(Cabecalho, CurrencyIndexOfThePriceTableIn5860) {
    Exec("UPDATE TORVA.CONFIG_TORVA SET CODIGO_PAIS_EMPRESA = 5860");
    Exec("UPDATE TORVA_VEN.TABELA_PRECO SET CODIGO_INDICE = 2 WHERE SEQUENCIAL_TABELA_PRECO = 2");
    Novo(
        [&] {
            Digita(Ui(*D).DBEdit1, "10", Ui(*D).DBEdit4);
            Digita(Ui(*D).DBEdit4, "102");
            EXPECT_EQ(D->IndiceDolar(), 0);
            ui.Act(Ui(*D).DBEdit5, [&] {
                D->MainTable->FieldByName("NUMERO_TABELA")->SetAsInteger(2);
                Ui(*D).DBEdit5->OnExit(Ui(*D).DBEdit5);
            });
            EXPECT_EQ(Campo("DESCRICAO_TABELA_PRECO"), "TABELA ATACADO GO - DÓLAR COMERCIAL");
            EXPECT_EQ(D->IndiceDolar(), 2);
            Partes(*D).Cabecalho.ValidaIndiceDolar();
            EXPECT_EQ(D->IndiceDolar(), 2);
            Exec("UPDATE TORVA_VEN.TABELA_PRECO SET CODIGO_INDICE = NULL WHERE SEQUENCIAL_TABELA_PRECO = 2");
            Partes(*D).Cabecalho.ValidaIndiceDolar();
            EXPECT_EQ(D->IndiceDolar(), 0);
            Exec("UPDATE TORVA.CONFIG_TORVA SET CODIGO_PAIS_EMPRESA = 1058");
            D->DefineIndiceDolar(7);
            Partes(*D).Cabecalho.ValidaIndiceDolar();
            EXPECT_EQ(D->IndiceDolar(), 7);
        },
        true);
    SemErros();
}

}  // namespace

namespace {

// A lookup dialog that records what it was asked and answers the next value (Null: cancelled).
struct PesquisaGravada {
    struct Pedido {
        String sql;
        int resultado, campo, operador;
    };
    std::vector<Pedido> pedidos;
    Variant resposta;
    TPesquisaGlobalDetalhe Funcao() {
        return [this](const String& sql, int resultado, int campo, int operador) {
            pedidos.push_back({sql, resultado, campo, operador});
            return resposta;
        };
    }
};

}  // namespace

// The agent lookup: by sales region (the order's region and the agents of its customer), by sales
// team (the order's team, its code only as a quoted plain number); F3 opens it, a choice runs the
// agent and customer exits, a cancel changes nothing. The team lookup fills and describes the team.
TEST_F(Cabecalho, AgentAndTeamLookups) {
    Novo(
        [&] {
            Digita(Ui(*D).DBEdit1, "10", Ui(*D).DBEdit4);
            Digita(Ui(*D).DBEdit4, "102");
            PesquisaGravada p;
            D->PesquisaGlobal = p.Funcao();
            auto codigos = [&](const String& sql) {
                std::vector<Int64> r;
                TOwned<TQuery> q = NewOwned<TQuery>(nullptr);
                q->SetDatabaseName("Data_Base");
                q->SQL().SetText("SELECT X.\"Código\" FROM (" + sql + ") X ORDER BY 1");
                q->Open();
                for (; !q->Eof(); q->Next()) r.push_back(q->Fields().Fields(0)->AsInteger());
                return r;
            };
            // By region: F3 in the agent field.
            p.resposta = Variant(Int64{10});
            ui.Focus(Ui(*D).DBEdit1);
            ui.Key(VK_F3);
            ASSERT_EQ(p.pedidos.size(), 1u);
            const auto& porRegiao = p.pedidos[0];
            EXPECT_EQ((std::vector<int>{porRegiao.resultado, porRegiao.campo, porRegiao.operador}),
                      (std::vector<int>{1, 2, 3}));
            EXPECT_NE(porRegiao.sql.find("RV.SEQUENCIAL_REGIAO_VENDA = 2"), String::npos) << porRegiao.sql;
            EXPECT_NE(porRegiao.sql.find("EC.CODIGO_ENTIDADE = 102"), String::npos) << porRegiao.sql;
            EXPECT_EQ(codigos(porRegiao.sql), (std::vector<Int64>{10}));
            EXPECT_EQ(Campo("CODIGO_REPRESENTANTE"), "10");
            EXPECT_EQ(Campo("CODIGO_CLIENTE"), "102");
            // By team: narrowed to the order's team; team "0" is no team; a cancel changes nothing.
            ui.Act(D, [&] {
                D->DefineFiltroDigitacao("E");
                D->MainTable->FieldByName("CODIGO_EQUIPE_VENDA")->SetAsString("0");
            });
            EXPECT_EQ(Pesquisas(*D).Representante().find("codigo_equipe_venda"), String::npos);
            ui.Act(D, [&] { D->MainTable->FieldByName("CODIGO_EQUIPE_VENDA")->SetAsString("1"); });
            p.resposta = Variant();
            ui.Focus(Ui(*D).DBEdit1);
            ui.Key(VK_F3);
            ASSERT_EQ(p.pedidos.size(), 2u);
            EXPECT_NE(p.pedidos[1].sql.find("eqp.codigo_equipe_venda    = '1'"), String::npos)
                << p.pedidos[1].sql;
            EXPECT_EQ(codigos(p.pedidos[1].sql), (std::vector<Int64>{12}));
            EXPECT_EQ(Campo("CODIGO_REPRESENTANTE"), "10");
            // a team code typed with a quote trick never widens the lookup: the code field refuses the
            // text, and the agents offered stay those of team 1
            EXPECT_ANY_THROW(D->MainTable->FieldByName("CODIGO_EQUIPE_VENDA")->SetAsString("1' OR '1' = '1"));
            EXPECT_EQ(codigos(Pesquisas(*D).Representante()), (std::vector<Int64>{12}));
            // The team lookup: the user's teams by description, "Iniciado"; the exit describes it.
            ui.Act(D, [&] { D->MainTable->FieldByName("CODIGO_EQUIPE_VENDA")->Clear(); });
            p.resposta = Variant(Int64{1});
            Ui(*D).b_EquipeVenda->SetEnabled(true);
            ui.Act(Ui(*D).dbEquipeVenda, [&] {
                Word k = VK_F3;
                Ui(*D).dbEquipeVenda->OnKeyDown(Ui(*D).dbEquipeVenda, k, {});
            });
            ASSERT_EQ(p.pedidos.size(), 3u);
            EXPECT_EQ(p.pedidos[2].operador, 1);
            EXPECT_EQ(codigos(p.pedidos[2].sql), (std::vector<Int64>{1}));
            EXPECT_EQ(Campo("CODIGO_EQUIPE_VENDA"), "1");
            EXPECT_EQ(Campo("DESCRICAO_EQUIPE_VENDA"), "EQUIPE MATO GROSSO");
            // A disabled button does not open on F3.
            Ui(*D).b_EquipeVenda->SetEnabled(false);
            ui.Act(Ui(*D).dbEquipeVenda, [&] {
                Word k = VK_F3;
                Ui(*D).dbEquipeVenda->OnKeyDown(Ui(*D).dbEquipeVenda, k, {});
            });
            EXPECT_EQ(p.pedidos.size(), 3u);
        },
        true);
    SemErros();
}

// The port lookup (ports by description, "Iniciado") describes the chosen port; the remittance
// lookup offers the agent's customers by their customer code and opens on F3 even with its button
// disabled.
TEST_F(Cabecalho, PortAndRemittanceLookups) {
    Novo(
        [&] {
            Digita(Ui(*D).DBEdit1, "10", Ui(*D).DBEdit4);
            Digita(Ui(*D).DBEdit4, "102");
            PesquisaGravada p;
            D->PesquisaGlobal = p.Funcao();
            p.resposta = Variant(Int64{2});
            Ui(*D).b_porto->SetEnabled(true);
            ui.Act(Ui(*D).DBEdit14, [&] {
                Word k = VK_F3;
                Ui(*D).DBEdit14->OnKeyDown(Ui(*D).DBEdit14, k, {});
            });
            ASSERT_EQ(p.pedidos.size(), 1u);
            EXPECT_EQ((std::vector<int>{p.pedidos[0].resultado, p.pedidos[0].campo, p.pedidos[0].operador}),
                      (std::vector<int>{1, 2, 1}));
            EXPECT_EQ(Value("SELECT COUNT(*) FROM (" + p.pedidos[0].sql + ")").AsInteger(), 2);
            EXPECT_EQ(Campo("SEQUENCIAL_PORTO"), "2");
            EXPECT_EQ(Campo("DESCRICAO_PORTO"), "PARANAGUÁ");

            const String remessa = Pesquisas(*D).ClienteRemessa();
            EXPECT_NE(remessa.find("CR.CODIGO_REPRESENTANTE = 10"), String::npos) << remessa;
            EXPECT_EQ(
                Value("SELECT COUNT(*) FROM (" + remessa +
                      ") X WHERE X.\"Código\" NOT IN (SELECT "
                      "CODIGO_CLIENTE FROM TORVA_FIN.CLIENTE_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = 10 "
                      "AND DATA_EXCLUSAO IS NULL)")
                    .AsInteger(),
                0);
            p.resposta = Variant(Int64{102});
            Ui(*D).SpeedButton4->SetEnabled(false);
            ui.Act(Ui(*D).DBEdit15, [&] {
                Word k = VK_F3;
                Ui(*D).DBEdit15->OnKeyDown(Ui(*D).DBEdit15, k, {});
            });
            ASSERT_EQ(p.pedidos.size(), 2u);
            EXPECT_EQ(Campo("CODIGO_CLIENTE_REMESSA"), "102");
            EXPECT_FALSE(Campo("RAZAO_CLIENTE_REMESSA").empty());
        },
        true);
    SemErros();
}

// The discount tab on a new order of agent 10 (who may grant the financial discount) and customer
// 102 (DF), with a Suframa rate of 7 for category 1 in the customer's state region: the validity date
// decides (equal to the emission date still valid), an agreement's promotional value replaces the rate.
TEST_F(Cabecalho, DiscountTabSuframaAndAgreements) {
    Exec("UPDATE TORVA_VEN.ITEM_GRUPO_ICMS SET DESCONTO_SUFRAMA = 7 WHERE ID_ITEM_GRUPO_ICMS = 10");
    struct Caso {
        const char* nome;
        const char* validade;  // SQL of the validity date, from the order's emission date :E
        double promocionalAcordo;
        double promocional;
        bool nota, editavel;
    };
    const Caso casos[] = {
        {"valid up to the emission date", ":E", 0, 7, true, false},
        {"expired the day before", ":E - 1", 0, 0, false, false},
        {"no validity date", "NULL", 0, 0, false, false},
        {"an agreement's promotional value", ":E", 2, 2, true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Exec(
            "UPDATE TORVA_FIN.CLIENTE SET SUFRAMA = NULL, DATA_VALIDADE_SUFRAMA = NULL WHERE CODIGO_CLIENTE "
            "= 102");
        Novo(
            [&] {
                Digita(Ui(*D).DBEdit1, "10", Ui(*D).DBEdit4);
                Digita(Ui(*D).DBEdit4, "102");
                EXPECT_TRUE(Ui(*D).TabSheet1->TabVisible());  // the agent may grant the financial discount
                EXPECT_TRUE(Ui(*D).DBEdit8->Visible());
                EXPECT_FALSE(Ui(*D).DBEdit2->Visible());
                const Variant emissao = D->MainTable->FieldByName("DATA_EMISSAO")->Value();
                Exec(String("UPDATE TORVA_FIN.CLIENTE SET SUFRAMA = '200123456', DATA_VALIDADE_SUFRAMA = ") +
                         c.validade + " WHERE CODIGO_CLIENTE = 102",
                     {{"E", emissao}});
                Exec("DELETE FROM TORVA_VEN.CONDICAO_DESCONTO WHERE ID_CONDICAO_DESCONTO = 90");
                if (c.promocionalAcordo > 0)
                    Exec(
                        "INSERT INTO TORVA_VEN.CONDICAO_DESCONTO (ID_CONDICAO_DESCONTO, CODIGO_CLIENTE, "
                        "DESCONTO_PROMOCIONAL, DESCONTO_PROMOCIONAL_ATE) VALUES (90, 102, :1, 5)",
                        {{"1", c.promocionalAcordo}});
                ui.Act(D, [&] { D->Visualiza_Descontos(); });
                EXPECT_EQ(D->MainTable->FieldByName("DESCONTO_PROMOCIONAL")->AsFloat(), c.promocional);
                EXPECT_EQ(Ui(*D).Label34->Visible(), c.nota);
                EXPECT_EQ(Ui(*D).DBEdit2->Visible(), c.promocional > 0);
                if (c.promocional > 0) {
                    EXPECT_EQ(Ui(*D).DBEdit2->Enabled(), c.editavel);
                }
                EXPECT_EQ(D->promocional_ate, c.promocionalAcordo > 0 ? 5 : 0);
            },
            true);
    }
    SemErros();
}

// The agreements' query binds the order's keys: the customer's own agreement first.
TEST_F(Cabecalho, AgreementsQueryOfTheOrder) {
    Exec(
        "INSERT INTO TORVA_VEN.CONDICAO_DESCONTO (ID_CONDICAO_DESCONTO, CODIGO_CLIENTE, DESCONTO_INSTRUCAO, "
        "DESCONTO_INSTRUCAO_ACRESCIDO) VALUES (91, 102, 3, 1)");
    Novo(
        [&] {
            Digita(Ui(*D).DBEdit1, "10", Ui(*D).DBEdit4);
            Digita(Ui(*D).DBEdit4, "102");
            ui.Act(D, [&] { Ui(*D).Q_CondicaoDesconto->Open(); });
            ASSERT_FALSE(Ui(*D).Q_CondicaoDesconto->IsEmpty());
            EXPECT_EQ(Ui(*D).Q_CondicaoDesconto->FieldByName("CODIGO_CLIENTE")->AsInteger(), 102);
            EXPECT_EQ(Ui(*D).Q_CondicaoDesconto->FieldByName("CONDICAO_DESCONTO_VALOR")->AsFloat(), 3);
            Ui(*D).Q_CondicaoDesconto->Close();
        },
        true);
    SemErros();
}

// The return note of a category that asks for one: an invoiced entry note is refused with its text,
// an open one is named and completes the flag; the lookup offers only the open ones.
TEST_F(Cabecalho, ReturnNoteOfACategoryThatAsksForOne) {
    Exec(
        "UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET FATURAMENTO_PRODUTO_FALTA = 1 WHERE "
        "SEQUENCIAL_CATEGORIA_PEDIDO = 1");
    Novo(
        [&] {
            Digita(Ui(*D).DBEdit1, "10", Ui(*D).DBEdit4);
            Digita(Ui(*D).DBEdit4, "102");
            EXPECT_TRUE(Ui(*D).pnlNotaDevolucao->Visible());
            EXPECT_FALSE(D->Estado().Aceitos.NotaDevolucao);
            const String sql = Pesquisas(*D).NotaDevolucao();
            EXPECT_EQ(Value("SELECT LISTAGG(X.\"Chave\", ',') WITHIN GROUP (ORDER BY 1) FROM (" + sql + ") X")
                          .AsString(),
                      "1");
            ui.Act(D, [&] { D->MainTable->FieldByName("NOTA_DEVOLUCAO")->SetAsInteger(2); });
            ui.ExpectMessage(
                "Atenção! Nota de Devolução não está aberta ou não pertence ao cliente informado neste pedido! Por favor Verifique!");
            ui.Act(Ui(*D).DBNotaDevolucao, [&] { Ui(*D).DBNotaDevolucao->OnExit(Ui(*D).DBNotaDevolucao); });
            EXPECT_TRUE(ui.AllMessagesShown());
            EXPECT_FALSE(D->Estado().Aceitos.NotaDevolucao);
            PesquisaGravada p;
            D->PesquisaGlobal = p.Funcao();
            p.resposta = Variant(Int64{1});
            ui.Act(Ui(*D).b_nota_dev, [&] { Ui(*D).b_nota_dev->Click(); });
            ASSERT_EQ(p.pedidos.size(), 1u);
            EXPECT_EQ((std::vector<int>{p.pedidos[0].resultado, p.pedidos[0].campo, p.pedidos[0].operador}),
                      (std::vector<int>{1, 4, 3}));
            EXPECT_TRUE(D->Estado().Aceitos.NotaDevolucao);
            EXPECT_EQ(Campo("DESC_ENTRADA_DEV"), "Nota: 3301 Série: 1");
            EXPECT_EQ(Campo("NRO_NOTA_DEV"), "3301");
        },
        true);
    SemErros();
}

namespace {

// What the user types into a code field of the header is read as the code it shows: blanks around it
// are no part of it, letters and exponents are not typed, and a code the column cannot hold finds
// nothing. Each case is one typing and one leaving of the field: its refusal is told once, and no
// conversion error of the field reaches the user.
struct CasoCodigo {
    const char* Nome;
    TDBEdit* (*Edit)(TF_DigitacaoPedidoDetalhe&);
    const char* Digitado;
    const char* Mensagem;  // the one message told, null: none
    const char* Mostrado;  // what the edit shows afterwards
    const char* Cliente;   // CODIGO_CLIENTE afterwards
    int Bipes;             // keys the field refused, each with a beep
};

TDBEdit* EditCliente(TF_DigitacaoPedidoDetalhe& d) {
    return Ui(d).DBEdit4;
}
TDBEdit* EditAgente(TF_DigitacaoPedidoDetalhe& d) {
    return Ui(d).DBEdit1;
}

const char* const kClienteDesconhecido =
    "Este Cliente não é deste Representante ou o Cliente não pertence a Região de Venda informada!";
const char* const kAgenteSemRegiao =
    "Este representante não está relacionado com pelo menos uma região de venda ou \rnão há permissões "
    "nas regiões de venda para o usuário ! ";

TEST_F(Cabecalho, ACodeIsReadAsItShowsAndItsRefusalIsToldOnce) {
    const CasoCodigo casos[] = {
        {"padded customer", EditCliente, " 102 ", nullptr, "102", "102", 2},
        {"customer of 20 digits", EditCliente, "12345678901234567890", kClienteDesconhecido, "", "", 10},
        {"exponent", EditCliente, "1e2", kClienteDesconhecido, "", "", 1},
        {"letters", EditCliente, "abc", nullptr, "", "", 3},
        {"unknown agent", EditAgente, "99", kAgenteSemRegiao, "99", "", 0},
    };
    for (const CasoCodigo& c : casos) {
        SCOPED_TRACE(c.Nome);
        Novo(
            [&] {
                if (c.Edit == EditCliente) Digita(Ui(*D).DBEdit1, "10", Ui(*D).DBEdit4);
                const size_t antes = ui.Messages().size();
                if (c.Mensagem != nullptr) ui.ExpectMessage(c.Mensagem);
                ResetBeepCount();
                ui.Type(c.Edit(*D), c.Digitado);
                EXPECT_EQ(BeepCount(), c.Bipes);
                ui.Focus(Ui(*D).DBMemo5);
                EXPECT_TRUE(ui.AllMessagesShown());
                EXPECT_EQ(ui.Messages().size() - antes, c.Mensagem != nullptr ? 1u : 0u);
                EXPECT_EQ(c.Edit(*D)->Text(), c.Mostrado);
                EXPECT_EQ(Campo("CODIGO_CLIENTE"), c.Cliente);
            },
            true);
        SemErros();
    }
}

// A delivery date at the end of the calendar is a date like any other: leaving it and saving tell the
// term's refusal, never an error of the date arithmetic.
TEST_F(Cabecalho, ADeliveryDateAtTheCalendarsEndIsRefusedByTheTerm) {
    for (const char* data : {"31/12/9999", "31/12/2099"}) {
        SCOPED_TRACE(data);
        Novo([&] {
            Digita(Ui(*D).DBEdit1, "10", Ui(*D).DBEdit4);
            Digita(Ui(*D).DBEdit4, "102");
            ui.Tick(Ui(*D).CheckBox1, true);
            ui.Type(Ui(*D).AdrockDBDateTimeEdit1, data);
            ui.Focus(Ui(*D).DBMemo5);
            EXPECT_EQ(D->MainTable->FieldByName("DATA_ENTREGA")->AsString(), data);
            ui.ExpectMessage("Fechar o pedido?", mrNo);
            ui.ExpectMessageContaining("Data de Entrega ultrapassou o limite permitido de ");
            ui.Click(D->B_Grava);
            EXPECT_TRUE(ui.AllMessagesShown());
        });
        SemErros();
        EXPECT_EQ(
            Value("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE DATA_ENTREGA > SYSDATE + 3650").AsInteger(),
            0);
    }
}

}  // namespace

namespace {

// One typing of an agent without sales regions is told once: leaving the field, typing the customer,
// leaving again and saving put the focus back on the agent without telling it again; typing the agent
// anew tells it again.
TEST_F(Cabecalho, ARefusedAgentIsToldOnceForWhatWasTyped) {
    Novo(
        [&] {
            ui.ExpectMessage(kAgenteSemRegiao);
            ui.Type(Ui(*D).DBEdit1, "99");
            ui.Focus(Ui(*D).DBEdit4);
            ui.Type(Ui(*D).DBEdit4, "102");
            ui.Focus(Ui(*D).DBMemo5);
            ui.ExpectMessage("Fechar o pedido?", mrNo);
            ui.Click(D->B_Grava);
            EXPECT_TRUE(ui.AllMessagesShown());
            EXPECT_EQ(D->ActiveControl(), Ui(*D).DBEdit1);
            ui.ExpectMessage(kAgenteSemRegiao);
            ui.Type(Ui(*D).DBEdit1, "\b\b99");
            ui.Focus(Ui(*D).DBEdit4);
            EXPECT_TRUE(ui.AllMessagesShown());
        },
        true);
    SemErros();
}

}  // namespace
