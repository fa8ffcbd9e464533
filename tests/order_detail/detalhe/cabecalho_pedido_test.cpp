// The order header's fields and customer cascade on the demo database, without the detail form: the
// header's controls on their own, bound to a new order row in memory, the header's datasets with the
// detail's statements, and the user's typing run as the controls' exits.
#include <gtest/gtest.h>

#include <vector>

#include "Fixture.h"
#include "order_detail/detalhe/CabecalhoDoPedido.h"
#include "order_detail/detalhe/ConsultasDoCliente.h"
#include "order_detail/detalhe/EntregaDoPedido.h"
#include "order_detail/detalhe/EstadoDoDetalhe.h"
#include "order_detail/detalhe/PesquisasDoCabecalho.h"
#include "tests/order_detail/LinhaDoPedido.h"
#include "ui/Buttons.h"
#include "ui/ComCtrls.h"
#include "ui/DBCtrls.h"
#include "ui/ExtCtrls.h"
#include "ui/Menus.h"
#include "ui/StdCtrls.h"
#include "ui/cxDBEdits.h"
#include "ui/cxGrid.h"

namespace {

// The order row's columns the header reads and writes.
const char* const SqlNovoPedido =
    "SELECT CAST(NULL AS NUMBER) CODIGO_EMPRESA, CAST(NULL AS NUMBER) CODIGO_ENTIDADE_REPRESENTANTE, CAST(NULL AS NUMBER) "
    "CODIGO_REPRESENTANTE, CAST(NULL AS VARCHAR2(60)) NOME_FANTASIA_REPRESENTANTE, CAST(NULL AS VARCHAR2(10)) "
    "FORMA_PEDIDO, CAST(NULL AS VARCHAR2(10)) CODIGO_EQUIPE_VENDA, CAST(NULL AS NUMBER) ID_EQUIPE_VENDA, "
    "CAST(NULL AS VARCHAR2(60)) DESCRICAO_EQUIPE_VENDA, CAST(NULL AS NUMBER) CODIGO_ENTIDADE_CLIENTE, CAST(NULL AS "
    "NUMBER) CODIGO_CLIENTE, CAST(NULL AS VARCHAR2(100)) NOME_CLIENTE, CAST(NULL AS NUMBER) ID_ENTIDADE_CLIENTE, "
    "CAST(NULL AS NUMBER) SEQUENCIAL_REGIAO_VENDA, CAST(NULL AS VARCHAR2(60)) REGIAO_VENDA, CAST(NULL AS NUMBER) "
    "ID_SECAO_COMERCIAL, CAST(NULL AS VARCHAR2(60)) DESCRICAO_SECAO_COMERCIAL, CAST(NULL AS NUMBER) "
    "SEQUENCIAL_CATEGORIA_PEDIDO, CAST(NULL AS VARCHAR2(60)) DESCRICAO_CATEGORIA, CAST(NULL AS NUMBER) "
    "NUMERO_TABELA, CAST(NULL AS VARCHAR2(60)) DESCRICAO_TABELA_PRECO, CAST(NULL AS VARCHAR2(10)) TIPO_PRECO, "
    "CAST(NULL AS VARCHAR2(10)) TIPO_QTDE_NEGOCIADA, CAST(NULL AS NUMBER) VARIACAO_UNIDADE_VENDIDA, CAST(NULL AS "
    "NUMBER) CODIGO_CONDICAO_PAGAMENTO, CAST(NULL AS VARCHAR2(60)) DESCRICAO_CONDICAO_PAGAMENTO, CAST(NULL AS "
    "NUMBER) SEQUENCIAL_CONDICAO_PAGAMENTO, CAST(NULL AS NUMBER) ID_ESPECIE_COBRANCA, CAST(NULL AS VARCHAR2(60)) "
    "DESCRICAO_ESPECIE_COBRANCA, CAST(NULL AS VARCHAR2(10)) TIPO_ESPECIE_COBRANCA, CAST(NULL AS VARCHAR2(60)) "
    "DESCR_VALOR_MIN_PARCELA, CAST(NULL AS VARCHAR2(60)) DESCRICAO_CARTAO_SITUACAO, CAST(NULL AS NUMBER) "
    "NOTA_DEVOLUCAO, CAST(NULL AS VARCHAR2(60)) DESC_ENTRADA_DEV, CAST(NULL AS VARCHAR2(20)) NRO_NOTA_DEV, "
    "CAST(NULL AS DATE) DATA_ENTREGA, CAST(NULL AS NUMBER) SEQUENCIAL_LOCAL_ENTREGA, CAST(NULL AS NUMBER) "
    "CODIGO_MODALIDADE_FRETE, CAST(NULL AS NUMBER) COBRAR_FRETE_VENDA, CAST(NULL AS NUMBER) VALOR_FRETE, CAST(NULL AS "
    "NUMBER) FECHADO, CAST(NULL AS NUMBER) SEQUENCIAL_PORTO, CAST(NULL AS VARCHAR2(60)) DESCRICAO_PORTO, CAST(NULL AS "
    "NUMBER) CODIGO_CLIENTE_REMESSA, CAST(NULL AS VARCHAR2(100)) RAZAO_CLIENTE_REMESSA, CAST(NULL AS "
    "VARCHAR2(30)) PEDIDO_CLIENTE, CAST(NULL AS NUMBER) SEQUENCIAL_PEDIDO, CAST(NULL AS NUMBER) "
    "SEQUENCIAL_PEDIDO_ORIGEM, CAST(NULL AS VARCHAR2(20)) SITUACAO_PED FROM DUAL WHERE 1 = 0";

// The detail's statement of the delivery-place dataset, as the delivery part reads it.
const char* const SqlLocalEntrega = R"SQL(SELECT /*PRG#270*/ L.SEQUENCIAL_LOCAL_ENTREGA,
       DECODE(:LOCAL_ENTREGA, 0, NULL, L.BAIRRO) BAIRRO_LOCAL_ENTREGA,
       DECODE(:LOCAL_ENTREGA, 0, NULL, L.CIDADE) CIDADE_LOCAL_ENTREGA,
       DECODE(:LOCAL_ENTREGA, 0, NULL, L.CEP) CEP_LOCAL_ENTREGA,
       DECODE(:LOCAL_ENTREGA, 0, NULL, L.UF) UF_LOCAL_ENTREGA
  FROM TORVA_FIN.CLIENTE CL
  LEFT JOIN TORVA_FIN.LOCAL_ENTREGA L ON L.CODIGO_CLIENTE = CL.CODIGO_CLIENTE
 WHERE CL.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND (NVL(L.SEQUENCIAL_LOCAL_ENTREGA, 0) = :SEQUENCIAL_LOCAL_ENTREGA OR :SEQUENCIAL_LOCAL_ENTREGA = 0))SQL";

template <class T>
T* Cria(TComponent* Dono, const char* Nome) {
    T* c = New<T>(Dono);
    c->SetName(Nome);
    return c;
}
template <>
TQuery* Cria<TQuery>(TComponent* Dono, const char* Nome) {
    return dados::CriaQuery(Dono, Nome, "");
}
template <>
TcxGridDBColumn* Cria<TcxGridDBColumn>(TComponent* Dono, const char* Nome) {
    TcxGridDBColumn* c = New<TcxGridDBTableView>(Dono)->CreateColumn();
    c->SetName(Nome);
    return c;
}

class CabecalhoPedido : public FormsTest {
  protected:
    CabecalhoPedido() {
        // The user types orders in the regions of Goiânia and Brasília.
        for (int regiao : {1, 2})
            Exec(
                "INSERT INTO TORVA_FIN.REGIAO_USUARIO (USUARIO, SEQUENCIAL_REGIAO_VENDA) SELECT USER, :1 FROM DUAL",
                {{"1", regiao}});
#define CRIA_CONTROLE(Tipo, Nome) c_.Nome = Cria<Tipo>(dono_.get(), #Nome);
        TORVA_CONTROLES_CABECALHO(CRIA_CONTROLE)
#undef CRIA_CONTROLE
#define CRIA_CONTROLE(Tipo, Nome) e_.Nome = Cria<Tipo>(donoEntrega_.get(), #Nome);
        TORVA_CONTROLES_ENTREGA(CRIA_CONTROLE)
#undef CRIA_CONTROLE
        e_.CheckBox1 = c_.CheckBox1;  // the delivery date's box, which the collection type's exit focuses
        c_.Q_Cliente->SQL().SetText(consultas_detalhe::Cliente);
        c_.Q_Categoria->SQL().SetText(consultas_detalhe::Categoria);
        e_.Q_LocalEntrega->SQL().SetText(SqlLocalEntrega);
        pedido_ = LinhaDoPedido(SqlNovoPedido);
        fonte_->SetDataSet(pedido_.get());
        for (auto [edit, campo] : {std::pair{c_.DBEdit1, "CODIGO_ENTIDADE_REPRESENTANTE"},
                                   {c_.DBEdit4, "CODIGO_ENTIDADE_CLIENTE"},
                                   {c_.DBEdit3, "SEQUENCIAL_CATEGORIA_PEDIDO"},
                                   {c_.DBEdit5, "NUMERO_TABELA"},
                                   {c_.DBEdit6, "CODIGO_CONDICAO_PAGAMENTO"},
                                   {c_.DBEdit11, "ID_ESPECIE_COBRANCA"},
                                   {c_.DBEdit9, "ID_SECAO_COMERCIAL"},
                                   {c_.dbEquipeVenda, "CODIGO_EQUIPE_VENDA"}}) {
            edit->SetDataSource(fonte_.get());
            edit->SetDataField(campo);
        }
        c_.B_Adiciona->OnClick = [this](TObject*) { ++itensAbertos_; };
        TDetalheDoCabecalho d{.Pedido = [this] { return pedido_.get(); },
                              .Lista = [] { return nullptr; },
                              .AtualizaCredito = [this] { ++creditoLido_; },
                              .PedeNovaAtualizacaoCredito = [] {},
                              .AjustaSituacaoCliente = [] {},
                              .AtualizaBotaoFechar = [] {},
                              .AtualizaDataEntrega = [] {},
                              .VisualizaDescontos = [] {},
                              .ExibeLimitesRede = [] {},
                              .AtivaConsultaSefaz = [](dados::Chave) { return false; },
                              .AjustaPainelCabecalho = [] {},
                              .PedidoFilhoSemNotaAutorizada = [] { return false; },
                              .SalvaEVoltaAEditar = [] {},
                              .RecusaJaContada = [](TWinControl*, const String&) { return false; }};
        pesquisas_ = New<TPesquisasDoCabecalho>(
            dono_.get(), [this] { return pedido_.get(); },
            [this] { return TContextoPesquisas{.FiltroDigitacao = filtro_, .Empresa = 1}; }, tabelas_.get());
        entrega_ = New<TEntregaDoPedido>(
            dono_.get(),
            TDetalheDaEntrega{.Pedido = [this] { return pedido_.get(); },
                              .AtualizaCredito = [this] { ++creditoLido_; },
                              .AtualizaDataEntrega = [] {},
                              .SalvaEVoltaAEditar = [] {},
                              .CompletaCabecalho = [this] { cabecalho_->CompletaCabecalho(false); },
                              .RecusaNoCliente = [this](const String& m) { cabecalho_->RecusaNoCliente(m); }},
            e_, estado_, pesquisa_, *pesquisas_);
        cabecalho_ = New<TCabecalhoDoPedido>(
            dono_.get(), d, c_, estado_,
            TVariaveisDoCabecalho{indiceDolar_, uf_, clienteAntigo_, filtroCategoria_, filtro_, digitando_,
                                  exigeXml_, exigeAuxiliar_, cota_, categoriaOk_, especiesDoCliente_},
            pesquisa_, *pesquisas_, *entrega_);
    }
    // A new order row; the user types the agent, then the customer (entity codes).
    void Novo() {
        pedido_->Append();
        // The list's company; an open order.
        pedido_->FieldByName("CODIGO_EMPRESA")->SetAsInteger(1);
        pedido_->FieldByName("FECHADO")->SetAsInteger(0);
        // As the detail's show step leaves them for a new order.
        estado_ = TEstadoDoDetalhe{};
        categoriaOk_ = false;
    }
    bool Digita(TDBEdit* Campo, const char* Texto) {
        return ui.Act(Campo, [&] {
            pedido_->FieldByName(Campo->DataField())->SetAsString(Texto);
            if (Campo == c_.DBEdit1) cabecalho_->DBEdit1Exit(Campo);
            if (Campo == c_.DBEdit4) cabecalho_->DBEdit4Exit(Campo);
        });
    }
    String Campo(const char* Nome) {
        return pedido_->FieldByName(Nome)->AsString();
    }

    TOwned<TComponent> dono_ = NewOwned<TComponent>(nullptr);
    TOwned<TComponent> donoEntrega_ = NewOwned<TComponent>(nullptr);  // the names repeat the header's
    TControlesCabecalho c_;
    TControlesEntrega e_;
    TOwned<TQuery> pedido_;
    TOwned<TDataSource> fonte_ = NewOwned<TDataSource>(nullptr);
    TOwned<TQuery> tabelas_ = dados::Prepara("");
    TEstadoDoDetalhe estado_;
    dados::Chave indiceDolar_ = 0, clienteAntigo_ = 0;
    String uf_, filtro_ = "R";
    Integer filtroCategoria_ = 0, exigeXml_ = 0, exigeAuxiliar_ = 0, especiesDoCliente_ = 0;
    bool digitando_ = false, cota_ = false, categoriaOk_ = false;
    TPesquisaGlobalDetalhe pesquisa_;
    int itensAbertos_ = 0, creditoLido_ = 0;
    TComponentRef<TPesquisasDoCabecalho> pesquisas_;
    TComponentRef<TEntregaDoPedido> entrega_;
    TComponentRef<TCabecalhoDoPedido> cabecalho_;
};

// Agent 10 and each demo customer: the cascade's defaults (region, category, price table, payment
// condition, collection type, state, freight) and which header fields it accepted; an inactive
// customer is refused after its data came in, another agent's customer is refused and emptied.
TEST_F(CabecalhoPedido, TheCustomerCascadesDefaultsForEachDemoCustomer) {
    struct Caso {
        const char* cliente;
        const char* recusa;  // "" when accepted
        const char *codigo, *regiao, *categoria, *tabela, *condicao, *especie, *uf;
        bool tabelaAceita;
    };
    const Caso casos[] = {
        {"100", "", "100", "1", "1", "", "", "1", "GO", false},
        {"102", "", "102", "2", "1", "2", "28", "1", "DF", true},
        {"104", "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
         "104", "1", "1", "", "", "", "GO", false},
        {"101",
         "Este Cliente não é deste Representante ou o Cliente não pertence a Região de Venda informada!", "",
         "", "", "", "", "", "GO", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cliente);
        Novo();
        ASSERT_TRUE(Digita(c_.DBEdit1, "10"));
        EXPECT_EQ(Campo("CODIGO_REPRESENTANTE"), "10");
        EXPECT_TRUE(estado_.Aceitos.Agente);
        if (*c.recusa) ui.ExpectMessage(c.recusa);
        EXPECT_EQ(Digita(c_.DBEdit4, c.cliente), !*c.recusa);
        EXPECT_TRUE(ui.AllMessagesShown());
        EXPECT_EQ(Campo("CODIGO_CLIENTE"), c.codigo);
        EXPECT_EQ(Campo("SEQUENCIAL_REGIAO_VENDA"), c.regiao);
        EXPECT_EQ(Campo("SEQUENCIAL_CATEGORIA_PEDIDO"), c.categoria);
        EXPECT_EQ(Campo("NUMERO_TABELA"), c.tabela);
        EXPECT_EQ(Campo("CODIGO_CONDICAO_PAGAMENTO"), c.condicao);
        EXPECT_EQ(Campo("ID_ESPECIE_COBRANCA"), c.especie);
        EXPECT_EQ(uf_, c.uf);
        EXPECT_EQ(estado_.Aceitos.TabelaPreco, c.tabelaAceita);
        EXPECT_EQ(categoriaOk_, *c.categoria != 0);
        pedido_->Cancel();
    }
    // The customer field emptied clears the customer's columns and checks nothing.
    Novo();
    ASSERT_TRUE(Digita(c_.DBEdit1, "10"));
    ASSERT_TRUE(Digita(c_.DBEdit4, "102"));
    pedido_->FieldByName("CODIGO_ENTIDADE_CLIENTE")->Clear();
    EXPECT_TRUE(ui.Act(c_.DBEdit4, [&] { cabecalho_->DBEdit4Exit(c_.DBEdit4); }));
    EXPECT_EQ(Campo("CODIGO_CLIENTE"), "");
    EXPECT_EQ(Campo("NOME_CLIENTE"), "");
    EXPECT_EQ(uf_, "");
    SemErros();
}

// Customer 102's header completed field by field: the cascade leaves the payment condition and the
// collection type to confirm; once every field is accepted the first item opens.
TEST_F(CabecalhoPedido, TheCompleteHeaderOpensTheFirstItem) {
    Novo();
    ASSERT_TRUE(Digita(c_.DBEdit1, "10"));
    ASSERT_TRUE(Digita(c_.DBEdit4, "102"));
    EXPECT_GT(creditoLido_, 0);  // a new customer's credit is read
    EXPECT_FALSE(estado_.Aceitos.CondicaoPagamento);
    EXPECT_FALSE(estado_.Aceitos.EspeciePagamento);
    EXPECT_TRUE(ui.Act(c_.DBEdit6, [&] { cabecalho_->DBEdit6Exit(c_.DBEdit6); }));
    EXPECT_TRUE(estado_.Aceitos.CondicaoPagamento);
    EXPECT_EQ(Campo("DESCRICAO_CONDICAO_PAGAMENTO").empty(), false);
    EXPECT_EQ(itensAbertos_, 0);
    EXPECT_TRUE(ui.Act(c_.DBEdit11, [&] { cabecalho_->DBEdit11Exit(c_.DBEdit11); }));
    EXPECT_TRUE(estado_.Aceitos.EspeciePagamento);
    EXPECT_EQ(itensAbertos_, 1);
    SemErros();
}

// A return note that is not an open return entry note is refused with its text, and stays unaccepted.
TEST_F(CabecalhoPedido, ARefusedReturnNote) {
    Novo();
    pedido_->FieldByName("NOTA_DEVOLUCAO")->SetAsInteger(2);
    ui.ExpectMessage(
        "Atenção! Nota de Devolução não está aberta ou não pertence ao cliente informado neste pedido! Por favor Verifique!");
    EXPECT_FALSE(ui.Act(c_.DBNotaDevolucao, [&] { cabecalho_->DBNotaDevolucaoExit(nullptr); }));
    EXPECT_TRUE(ui.AllMessagesShown());
    EXPECT_FALSE(estado_.Aceitos.NotaDevolucao);
    // The open note 1 is named and accepted.
    pedido_->FieldByName("NOTA_DEVOLUCAO")->SetAsInteger(1);
    EXPECT_TRUE(ui.Act(c_.DBNotaDevolucao, [&] { cabecalho_->DBNotaDevolucaoExit(nullptr); }));
    EXPECT_TRUE(estado_.Aceitos.NotaDevolucao);
    EXPECT_FALSE(Campo("DESC_ENTRADA_DEV").empty());
    SemErros();
}

// The delivery and freight (TEntregaDoPedido) of customer 102's new order: the customer's default
// modality 0 charged to it; modality 2 clears and locks the charging and empties the freight; the
// other-place box offers the customer's places, the main-address box clears the place chosen.
TEST_F(CabecalhoPedido, DeliveryPlaceAndFreightOfTheCustomer) {
    Novo();
    ASSERT_TRUE(Digita(c_.DBEdit1, "10"));
    ASSERT_TRUE(Digita(c_.DBEdit4, "102"));
    EXPECT_EQ(Campo("CODIGO_MODALIDADE_FRETE"), "0");
    EXPECT_TRUE(e_.check_enderecoprincipal->Checked());
    e_.Q_ModalidadePadrao->Last();
    EXPECT_EQ(e_.Q_ModalidadePadrao->RecordCount(), 6);
    EXPECT_TRUE(ui.Act(e_.dblkModalidadeFrete, [&] {
        pedido_->FieldByName("COBRAR_FRETE_VENDA")->SetAsInteger(1);
        pedido_->FieldByName("VALOR_FRETE")->SetAsFloat(150);
        pedido_->FieldByName("CODIGO_MODALIDADE_FRETE")->SetAsInteger(2);
        entrega_->dblkModalidadeFreteCloseUp(e_.dblkModalidadeFrete);
    }));
    EXPECT_FALSE(e_.chkCobrarFrete->Enabled());
    EXPECT_EQ(Campo("COBRAR_FRETE_VENDA"), "0");
    EXPECT_EQ(Campo("VALOR_FRETE"), "0");
    EXPECT_TRUE(e_.edtValorFrete->ReadOnly());
    // Another place: the combo is enabled and the main address unticked; back to the main address,
    // the place chosen is cleared.
    EXPECT_TRUE(ui.Act(e_.check_outro, [&] {
        e_.check_outro->SetChecked(true);
        entrega_->check_outroClick(e_.check_outro);
    }));
    EXPECT_TRUE(e_.DBLookupComboBox2->Enabled());
    EXPECT_FALSE(e_.check_enderecoprincipal->Checked());
    pedido_->FieldByName("SEQUENCIAL_LOCAL_ENTREGA")->SetAsInteger(1);
    EXPECT_TRUE(ui.Act(e_.check_enderecoprincipal, [&] {
        e_.check_enderecoprincipal->SetChecked(true);
        entrega_->check_enderecoprincipalClick(e_.check_enderecoprincipal);
    }));
    EXPECT_EQ(Campo("SEQUENCIAL_LOCAL_ENTREGA"), "");
    EXPECT_FALSE(e_.DBLookupComboBox2->Enabled());
    // The places' lookup without a customer is refused.
    pedido_->FieldByName("CODIGO_CLIENTE")->Clear();
    ui.ExpectMessage("É necessário informar o Cliente!");
    EXPECT_FALSE(ui.Act(e_.B_Local_Entrega, [&] { entrega_->B_Local_EntregaClick(nullptr); }));
    EXPECT_TRUE(ui.AllMessagesShown());
    SemErros();
}

}  // namespace
