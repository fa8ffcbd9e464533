// The show step's steps without the form (TExibicaoDoPedido): the item buttons by the invoicing form,
// the header's checks reset, the customer's state, the freight fields, the agent and customer fixed
// once the order exists, and the registry and return-invoice panels, on order 1003.
#include "order_detail/detalhe/ExibicaoDoPedido.h"
#include "orders/comum/ListaPedidos.h"
#include "tests/order_detail/ParteDoDetalhe.h"
#include "ui/Buttons.h"
#include "ui/ComCtrls.h"
#include "ui/DBCtrls.h"
#include "ui/ExtCtrls.h"
#include "ui/Graphics.h"
#include "ui/Menus.h"
#include "ui/StdCtrls.h"
#include "ui/cxDBEdits.h"
#include "ui/cxGrid.h"

namespace {

class Exibicao : public ParteDoDetalhe {
  protected:
    // The grid view comes first because Coluna adds its columns to c.cxGridItensDBTV, which must
    // exist by then. The queries made here get no SQL; a test whose step reads items puts its own
    // query in c.Q_Item_Pedido.
    Exibicao() {
        c.cxGridItensDBTV = New<TcxGridDBTableView>(Dono.Get());
        c.cxGridItensDBTVNUMERO_TABELA = Coluna("cxGridItensDBTVNUMERO_TABELA");
        c.cxGridItensDBTVDESCRICAO_TABELA = Coluna("cxGridItensDBTVDESCRICAO_TABELA");
        c.Q_Credito_Cliente = New<TQuery>(Dono.Get());
        c.Q_CreditoCliente = New<TQuery>(Dono.Get());
        c.DBEdit4 = Controle<TDBEdit>("DBEdit4");
        c.Tab_Exp = Controle<TTabSheet>("Tab_Exp");
        c.UpdQ_Item_Pedido = New<TUpdateSQL>(Dono.Get());
        c.Q_UpdateItemPedido = New<TQuery>(Dono.Get());
        c.btnListaCortesProdutos = Controle<TSpeedButton>("btnListaCortesProdutos");
        c.btnCortarProdutoPedido = Controle<TSpeedButton>("btnCortarProdutoPedido");
        c.PopupMenu5 = New<TPopupMenu>(Dono.Get());
        c.gbObservacaoCorpoNota = Controle<TGroupBox>("gbObservacaoCorpoNota");
        c.gbObservacaoFaturamento = Controle<TGroupBox>("gbObservacaoFaturamento");
        c.pnObervacao = Controle<TPanel>("pnObervacao");
        c.gbObservacaoPedido = Controle<TGroupBox>("gbObservacaoPedido");
        c.gbObservacaoExpedicao = Controle<TGroupBox>("gbObservacaoExpedicao");
        c.Panel_EquipeVenda = Controle<TPanel>("Panel_EquipeVenda");
        c.dbEquipeVenda = Controle<TDBEdit>("dbEquipeVenda");
        c.DBEdit1 = Controle<TDBEdit>("DBEdit1");
        c.pnlNumeroReservado = Controle<TPanel>("pnlNumeroReservado");
        c.pnlOrdem = Controle<TPanel>("pnlOrdem");
        c.DBEdit3 = Controle<TDBEdit>("DBEdit3");
        c.B_Categoria = Controle<TSpeedButton>("B_Categoria");
        c.Panel_Secao = Controle<TPanel>("Panel_Secao");
        c.Q_Cliente = New<TQuery>(Dono.Get());
        c.Label20 = Controle<TLabel>("Label20");
        c.TabSheet1 = Controle<TTabSheet>("TabSheet1");
        c.tabRemessaContaOrdem = Controle<TTabSheet>("tabRemessaContaOrdem");
        c.Q_LocalEntrega = New<TQuery>(Dono.Get());
        c.check_enderecoprincipal = Controle<TCheckBox>("check_enderecoprincipal");
        c.check_outro = Controle<TCheckBox>("check_outro");
        c.lb_bairro_local_entrega = Controle<TLabel>("lb_bairro_local_entrega");
        c.lb_cidade_local_entrega = Controle<TLabel>("lb_cidade_local_entrega");
        c.lb_cep_local_entrega = Controle<TLabel>("lb_cep_local_entrega");
        c.lb_uf_local_entrega = Controle<TLabel>("lb_uf_local_entrega");
        c.CheckBox1 = Controle<TCheckBox>("CheckBox1");
        c.btnHabilitaPedido = Controle<TButton>("btnHabilitaPedido");
        c.txtSituacaoConsultaSefaz = Controle<TLabel>("txtSituacaoConsultaSefaz");
        c.chkCobrarFrete = Controle<TcxDBCheckBox>("chkCobrarFrete");
        c.lblValorFrete = Controle<TLabel>("lblValorFrete");
        c.edtValorFrete = Controle<TDBEdit>("edtValorFrete");
        c.B_Adiciona = Controle<TSpeedButton>("B_Adiciona");
        c.B_Altera = Controle<TSpeedButton>("B_Altera");
        c.B_Exclui = Controle<TSpeedButton>("B_Exclui");
        c.Q_Item_Pedido = New<TQuery>(Dono.Get());
        c.b_representante = Controle<TSpeedButton>("b_representante");
        c.TabFretes = Controle<TTabSheet>("TabFretes");
        c.B_Cliente = Controle<TSpeedButton>("B_Cliente");
        c.gbAdicionaItensBO = Controle<TPanel>("gbAdicionaItensBO");
        c.gbConsultaSefaz = Controle<TGroupBox>("gbConsultaSefaz");
        c.pnlNotaDevolucao = Controle<TPanel>("pnlNotaDevolucao");
        c.cxGridItensDBTVUNIDADES_VENDIDAS = Coluna("cxGridItensDBTVUNIDADES_VENDIDAS");
        c.cxGridItensDBTVPRECO_MINIMO = Coluna("cxGridItensDBTVPRECO_MINIMO");
        c.btnLiberarPrecoVenda = Controle<TSpeedButton>("btnLiberarPrecoVenda");
        c.B_FecharPedido = Controle<TSpeedButton>("B_FecharPedido");
        c.ckbDistribuicaoRede = Controle<TCheckBox>("ckbDistribuicaoRede");
        c.Q_ItemDistribuicaoRede = New<TQuery>(Dono.Get());
        c.tabDistribuicaoRede = Controle<TTabSheet>("tabDistribuicaoRede");
        c.Q_ValidaBotaoSolicitaCredito = New<TQuery>(Dono.Get());
        c.B_SolicitaCredito = Controle<TButton>("B_SolicitaCredito");
        c.DBEdit11 = Controle<TDBEdit>("DBEdit11");
        c.B_EspeciePagamento = Controle<TSpeedButton>("B_EspeciePagamento");
        c.DBEdit12 = Controle<TDBEdit>("DBEdit12");
        c.Tab_LocalEntrega = Controle<TTabSheet>("Tab_LocalEntrega");
        c.PageControl1 = Controle<TPageControl>("PageControl1");
        c.Tab_Produto = Controle<TTabSheet>("Tab_Produto");
        c.pnlSituacaoPagamento = Controle<TPanel>("pnlSituacaoPagamento");
        c.PgC_LocalEntrega = Controle<TPageControl>("PgC_LocalEntrega");
        c.TbS_Local = Controle<TTabSheet>("TbS_Local");
        c.TbS_HistoricoReentrega = Controle<TTabSheet>("TbS_HistoricoReentrega");
        c.Q_HistoricoReentrega = New<TQuery>(Dono.Get());
        c.cxGridReentrega = Controle<TcxGrid>("cxGridReentrega");
    }
    // Creates the column in the view already held in c and gives it the name of the form's
    // component; the caller stores the pointer in the matching field of c.
    TcxGridDBColumn* Coluna(const char* Nome) {
        TcxGridDBColumn* col = c.cxGridItensDBTV->CreateColumn();
        col->SetName(Nome);
        return col;
    }
    // The part on the order row with the list's columns Colunas, shown in State (edited or new).
    TExibicaoDoPedido& Parte(const String& Colunas, TDataSetState Estado_ = dsEdit) {
        // The row is opened anew on each call, so an UPDATE that a test ran just before is in it.
        // The Pedido callback below reads this field when it is called and thus returns the latest
        // row.
        pedido = Pedido(Colunas);
        // The steps tell an existing order from a new one by this state: dsEdit, the default,
        // stands for the first and dsInsert for the second. The row itself comes from the same
        // order in both cases.
        Estado.AoExibir = Estado_;
        // A new part is built on each call, with Dono as its owner, and gets the controls as they
        // stand in c now. A test that replaces a query in c therefore does so before calling
        // Parte.
        parte = New<TExibicaoDoPedido>(
            Dono.Get(), Estado, c,
            TAjustesExibidos{.ProducaoSobEncomenda = producao,
                             .ExigeInfPedidoCompraXML = exigePedidoCompra,
                             .ExigeInfQtdeAuxiliar = exigeQtdeAuxiliar,
                             .FiltroCategoriaVenda = filtroCategoria,
                             .FiltroDigitacao = filtroDigitacao,
                             .LimiteItensPedido = limiteItens,
                             .ClienteAntigo = clienteAntigo,
                             .UfCliente = uf,
                             .CodigoPaisEmpresa = pais,
                             .TotalItensNota = totalItensNota,
                             .RepresentanteDigitando = representanteDigitando,
                             .TipoRepresentante = tipoRepresentante,
                             .PermiteLiberarPrecoVenda = liberaPreco,
                             .ValidarCotaEstoqueComercial = cotaEstoque,
                             .GravandoPedido = gravando,
                             .ModificaItem = modificaItem,
                             .CategoriaOK = categoria,
                             .EspeciePagamentoCliente = especie},
            TDetalheDaExibicao{
                .Pedido = [this] { return pedido; },
                .Lista = [] { return nullptr; },
                .Parametros = [this] { return parametros; },
                .ValidaIndiceDolar = [] {},
                .ConfiguraAbasExportacaoRemessa = [this] { ++abasExportacao; },
                .VisualizaDescontos = [] {},
                .ConfiguraNumeracaoReservada = [] {},
                .ExibeLimitesMatrizRede = [] {},
                .AtualizaDataEntrega = [] {},
                .BuscaEquipeVendaPadrao = [](String&, dados::Chave) {},
                .SaiDaEquipeVenda = [] {},
                .ConsultaSefazAtiva =
                    [this](dados::Chave Categoria) {
                        // Stored before the possible throw, so the category asked for is known
                        // even when the check fails.
                        categoriaConsultada = Categoria;
                        // Stands for a database connection lost during the check. The step has to
                        // handle it itself: if it let the exception through, the test calling it
                        // would fail.
                        if (consultaFalha) throw Exception("ORA-03113: end-of-file on communication channel");
                        return consultaSefaz;
                    },
                .AtualizaPrecoMinimoItens = [] {},
                .PedidoFilhoSemNotaAutorizada = [] { return false; },
                .FocoInicial = [](TWinControl*) {},
                .DefineLimiteReplicado = [](bool) {},
                .AjustaPainelSituacaoCliente = [] {},
            });
        return *parte;
    }

    // Filled once by the constructor and handed to the parts that Parte builds, so a control keeps
    // its enabled and visible state from one part to the next.
    TControlesExibicao c;
    // Null until Parte opens the row, then the row of the latest call.
    TQuery* pedido = nullptr;
    TComponentRef<TExibicaoDoPedido> parte;
    // Handed out by the Parametros callback when a step asks, so a test changes it before running
    // the step.
    TParametrosVenda parametros;
    bool producao = false, representanteDigitando = false, liberaPreco = false, cotaEstoque = false;
    // These start true, so the header test can see the reset bring categoria and modificaItem to
    // false.
    bool gravando = true, modificaItem = true, categoria = true;
    Integer exigePedidoCompra = 0, exigeQtdeAuxiliar = 0, filtroCategoria = 0, limiteItens = 0, especie = 0;
    String filtroDigitacao, uf = "??", tipoRepresentante;
    // categoriaConsultada stays -1 until the registry check is asked for, which tells "not asked"
    // from a real category such as 1.
    dados::Chave clienteAntigo = 0, pais = 0, categoriaConsultada = -1;
    double totalItensNota = 0;
    // Counts the calls to set up the export and shipment tabs.
    int abasExportacao = 0;
    // consultaSefaz is the answer of the registry check; consultaFalha makes the check throw
    // instead, whatever the answer is set to.
    bool consultaSefaz = false, consultaFalha = false;
};

// Builds the extra columns that Parte adds to the order row, by default a pending, open order
// without a seal or shipping mode. Situacao and Condicao are quoted here, but Lacre goes in as
// written, so that NULL stays a null: a seal's text must bring its own quotes. For example "'L-1'"
// with mode 2 ends in CAST('L-1' AS VARCHAR2(20)) NUMERO_LACRE, 2 MODO_EMBARQUE.
String Colunas(const char* Situacao = "Pendente", const char* Condicao = "ABERTO", const char* Lacre = "NULL",
               int ModoEmbarque = 0) {
    return "CAST('" + String(Situacao) + "' AS VARCHAR2(20)) SITUACAO_PED, CAST('" + Condicao +
           "' AS VARCHAR2(20)) CONDICAO_PEDIDO, CAST(" + Lacre + " AS VARCHAR2(20)) NUMERO_LACRE, " +
           std::to_string(ModoEmbarque) + " MODO_EMBARQUE";
}

// By order, the items are typed until the order is invoiced or re-invoiced; by load list, until the
// list is sealed, or while a sealed one ships the order by a mode and it is not invoiced. An item
// shipped is not deleted.
TEST_F(Exibicao, TheItemButtonsFollowTheInvoicingForm) {
    // adiciona is the expected state of both the add and the change button; exclui that of the
    // delete button, which differs from it just where an item is shipped. With forma "R" the seal
    // decides first: an invoiced order keeps its buttons while the list is not sealed. In the last
    // case the condition is still ABERTO, so the situation Faturado alone closes the buttons that
    // mode 2 would open.
    struct Caso {
        const char* nome;
        const char* forma;  // FORMA_FATURAMENTO
        String colunas;
        int refaturado;
        const char* itens;
        bool adiciona, exclui;
    } casos[] = {
        {"by order, open", "PEDIDO", Colunas(), 0, "SELECT 0 EXPEDIDO FROM DUAL", true, true},
        {"by order, without items", "PEDIDO", Colunas(), 0, "SELECT 0 EXPEDIDO FROM DUAL WHERE 1 = 0", true,
         true},
        {"by order, an item shipped", "PEDIDO", Colunas(), 0, "SELECT 1 EXPEDIDO FROM DUAL", true, false},
        {"by order, invoiced", "PEDIDO", Colunas("Faturado", "FATURADO"), 0, "SELECT 0 EXPEDIDO FROM DUAL",
         false, false},
        {"by order, re-invoiced", "PEDIDO", Colunas(), 1, "SELECT 0 EXPEDIDO FROM DUAL", false, false},
        {"by load list, not sealed", "R", Colunas("Faturado", "FATURADO"), 0, "SELECT 0 EXPEDIDO FROM DUAL",
         true, true},
        {"by load list, sealed", "R", Colunas("Pendente", "ABERTO", "'L-1'"), 0,
         "SELECT 0 EXPEDIDO FROM DUAL", false, false},
        {"by load list, sealed and shipped by a mode", "R", Colunas("Pendente", "ABERTO", "'L-1'", 2), 0,
         "SELECT 0 EXPEDIDO FROM DUAL", true, true},
        {"by load list, sealed, shipped and invoiced", "R", Colunas("Faturado", "ABERTO", "'L-1'", 2), 0,
         "SELECT 0 EXPEDIDO FROM DUAL", false, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Exec("UPDATE TORVA.CONFIG_TORVA SET FORMA_FATURAMENTO = :F", {{"F", caso.forma}});
        // Written in every case, 0 included, so the re-invoiced case does not carry over into
        // those after it.
        Exec("UPDATE TORVA_VEN.PEDIDO SET PEDIDO_REFATURADO = :R WHERE SEQUENCIAL_PEDIDO = 3",
             {{"R", caso.refaturado}});
        // Replaced before Parte, so that the new part works on this case's items. The query with
        // WHERE 1 = 0 gives no row, and an order without items still has its delete button
        // enabled.
        c.Q_Item_Pedido = Consulta(caso.itens);
        // Starts disabled, so where the case expects it enabled, the step must have done it.
        c.B_Altera->SetEnabled(false);
        Parte(caso.colunas).HabilitaItensPorFaturamento();
        EXPECT_EQ(c.B_Adiciona->Enabled(), caso.adiciona);
        EXPECT_EQ(c.B_Altera->Enabled(), caso.adiciona);
        EXPECT_EQ(c.B_Exclui->Enabled(), caso.exclui);
    }
    // the invoicing method C leaves the buttons as they are
    Exec("UPDATE TORVA.CONFIG_TORVA SET CALCULO_FATURAMENTO = 'METODO_C'");
    // The last case left the form "R", and Colunas() gives an order without a seal, for which the
    // rule above would enable the button. Its staying disabled shows that METODO_C passes over
    // that rule.
    c.B_Adiciona->SetEnabled(false);
    Parte(Colunas()).HabilitaItensPorFaturamento();
    EXPECT_FALSE(c.B_Adiciona->Enabled());
}

// Every header field is checked again; the category stays open but in situation F and in a child order;
// the delivery date is accepted at first but where the export layout 3 asks for it.
TEST_F(Exibicao, TheHeadersChecksStartAgain) {
    // The values go to the flags in the order the struct declares them, so a field added or moved
    // there changes what this line sets. The mix of true and false lets the step be seen both
    // clearing and setting flags.
    Estado.Aceitos = {true, true, true, true, true, false, true, false, false};
    Parte(Colunas()).ReiniciaVerificacoesCabecalho();
    EXPECT_FALSE(Estado.Aceitos.Agente || Estado.Aceitos.Cliente || Estado.Aceitos.TabelaPreco ||
                 Estado.Aceitos.CondicaoPagamento || Estado.Aceitos.EspeciePagamento || Estado.Aceitos.Secao);
    EXPECT_TRUE(Estado.Aceitos.NotaDevolucao && Estado.Aceitos.QuantidadePrevista &&
                Estado.Aceitos.DataEntrega);
    // Both were true in the fixture; the step clears them through the settings it was given.
    EXPECT_FALSE(categoria || modificaItem);
    EXPECT_TRUE(c.DBEdit3->Enabled());
    EXPECT_TRUE(c.B_Categoria->Enabled());
    EXPECT_FALSE(c.Panel_Secao->Visible());

    // Layout 3 and situation F are tried in one call because they act on different things: the
    // first on the delivery date's flag, the second on the category's field and button.
    parametros.LayoutExportacaoDados = 3;
    Exec("UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 3");
    Parte(Colunas()).ReiniciaVerificacoesCabecalho();
    EXPECT_FALSE(Estado.Aceitos.DataEntrega);
    EXPECT_FALSE(c.DBEdit3->Enabled());
    EXPECT_EQ(c.DBEdit3->Color(), clMenu);
    EXPECT_FALSE(c.B_Categoria->Enabled());

    // The situation goes back to E, so that the origin order alone is what closes the category
    // here.
    Exec(
        "UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'E', SEQUENCIAL_PEDIDO_ORIGEM = 1 WHERE SEQUENCIAL_PEDIDO = 3");
    Parte(Colunas()).ReiniciaVerificacoesCabecalho();
    EXPECT_FALSE(c.B_Categoria->Enabled());
}

// An edited order reads its customer's state (the export tab only abroad); a new one keeps it; the
// export and shipment tabs follow either way.
TEST_F(Exibicao, TheCustomersStateShowsTheExportTab) {
    // Read from the table rather than written out, so the test follows the test data. It does need
    // customer 102 to have a state other than EX, since the export tab is expected to go.
    const String estado = Value("SELECT UF FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 102").AsString();
    // The customer's code, as the header field shows it.
    c.DBEdit4->SetText("102");
    // Shown beforehand, so that finding it hidden proves the step hid it.
    c.Tab_Exp->SetTabVisible(true);
    Parte(Colunas()).MostraUfDoCliente();
    EXPECT_EQ(uf, estado);
    EXPECT_FALSE(c.Tab_Exp->TabVisible());
    EXPECT_EQ(abasExportacao, 1);

    // EX is the state code of a customer abroad: it is read into uf like another state, but brings
    // the export tab back.
    Exec("UPDATE TORVA_FIN.CLIENTE SET UF = 'EX' WHERE CODIGO_CLIENTE = 102");
    Parte(Colunas()).MostraUfDoCliente();
    EXPECT_EQ(uf, "EX");
    EXPECT_TRUE(c.Tab_Exp->TabVisible());

    // Takes out the EX left by the call before; a new order must leave this mark as it is,
    // although the customer's row now says EX.
    uf = "??";
    Parte(Colunas(), dsInsert).MostraUfDoCliente();
    EXPECT_EQ(uf, "??");
    // One call for each of the three runs, the new order's included.
    EXPECT_EQ(abasExportacao, 3);
}

// The freight fields show where the parameters use freight and the user sees it.
TEST_F(Exibicao, TheFreightFieldsShowToWhomSeesThem) {
    // Of the four combinations, just true with 1 shows the fields; either condition missing hides
    // them.
    for (const bool usa : {false, true})
        for (const int ve : {0, 1}) {
            SCOPED_TRACE(std::to_string(usa) + " " + std::to_string(ve));
            parametros.UtilizaFretePedido = usa;
            // The permission is kept on the employee's row, found by user name, while the use of
            // freight comes from the parameters.
            Exec("UPDATE TORVA_RH.FUNCIONARIO SET VISUALIZA_FRETE_PEDIDO = :V WHERE USERNAME = 'ANA'",
                 {{"V", ve}});
            Parte(Colunas()).MostraFrete();
            // The list's type is written out because the three controls are of different classes,
            // and a plain braced list could not be deduced as one of TControl pointers.
            for (TControl* f :
                 std::initializer_list<TControl*>{c.chkCobrarFrete, c.lblValorFrete, c.edtValorFrete})
                EXPECT_EQ(f->Visible(), usa && ve == 1);
        }
}

// An existing order's agent and customer are fixed; a new order's are open, the agent's lookup by the
// agent's kind when orders are typed by team.
TEST_F(Exibicao, AgentAndCustomerAreFixedOnceTheOrderExists) {
    Parte(Colunas()).FixaAgenteECliente();
    EXPECT_TRUE(c.TabFretes->TabVisible());
    EXPECT_FALSE(c.DBEdit1->Enabled());
    EXPECT_FALSE(c.DBEdit4->Enabled());
    EXPECT_FALSE(c.B_Cliente->Enabled());
    EXPECT_FALSE(c.b_representante->Enabled());

    // The lookup closes in one row: filter E, an agent typing, and kind V. Changing one of the
    // three opens it again: filter R, nobody typing as agent, or kind S or G.
    struct Caso {
        const char* filtro;
        bool digitando;
        const char* tipo;
        bool lookup;
    } casos[] = {{"R", true, "V", true},
                 {"E", false, "", true},
                 {"E", true, "V", false},
                 {"E", true, "S", true},
                 {"E", true, "G", true}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(String(caso.filtro) + caso.tipo);
        // These three are set before Parte, whose settings carry them to the step.
        filtroDigitacao = caso.filtro;
        representanteDigitando = caso.digitando;
        tipoRepresentante = caso.tipo;
        Parte(Colunas(), dsInsert).FixaAgenteECliente();
        // The run on the existing order disabled these controls, so the first case also shows that
        // the step opens them again for a new order.
        EXPECT_TRUE(c.DBEdit1->Enabled());
        EXPECT_TRUE(c.DBEdit4->Enabled());
        EXPECT_TRUE(c.B_Cliente->Enabled());
        EXPECT_EQ(c.b_representante->Enabled(), caso.lookup);
    }
}

// The registry panel by the order's category (a failing check hides it), the company's country and
// invoice item limit read, and the return invoice panel of an edited order that returns one (its field
// then still to be checked).
TEST_F(Exibicao, TheRegistryAndReturnInvoicePanels) {
    c.Q_Item_Pedido = Consulta("SELECT 0 EXPEDIDO FROM DUAL");
    consultaSefaz = true;
    Parte(Colunas()).MostraConsultaSefazENotaDevolucao();
    EXPECT_TRUE(c.gbConsultaSefaz->Visible());
    // The category comes from the order's row and reaches the check through the callback.
    EXPECT_EQ(categoriaConsultada, 1);
    // Starts at 0 in the fixture, so 1058 is what the step read for the company.
    EXPECT_EQ(pais, 1058);
    EXPECT_FALSE(c.pnlNotaDevolucao->Visible());
    // Without a return invoice there is nothing to check, so the field counts as accepted.
    EXPECT_TRUE(Estado.Aceitos.NotaDevolucao);

    // consultaSefaz is still true, so the panel hidden below is due to the failure and not to the
    // answer. The return invoice is set in the same run to show that the step goes on to that
    // panel after the check has failed.
    consultaFalha = true;
    Exec("UPDATE TORVA_VEN.PEDIDO SET NOTA_DEVOLUCAO = 77 WHERE SEQUENCIAL_PEDIDO = 3");
    Parte(Colunas()).MostraConsultaSefazENotaDevolucao();
    EXPECT_FALSE(c.gbConsultaSefaz->Visible());
    EXPECT_TRUE(c.pnlNotaDevolucao->Visible());
    EXPECT_FALSE(Estado.Aceitos.NotaDevolucao);

    // The row still holds return invoice 77; the state of a new order alone hides the panel and
    // sets the flag back to accepted.
    Parte(Colunas(), dsInsert).MostraConsultaSefazENotaDevolucao();
    EXPECT_FALSE(c.pnlNotaDevolucao->Visible());
    EXPECT_TRUE(Estado.Aceitos.NotaDevolucao);
}

}  // namespace
