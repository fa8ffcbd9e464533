// Showing an order: the show step, run at each showing and after save-and-new, and the customer
// lookup of the header.
#include "db/DBTables.h"
#include "framework/Rotinas_BD.h"
#include "framework/U_PesquisaGlobal5.h"
#include "order_detail/DetalheInterno.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "orders/ListaPedidos.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/Graphics.h"
#include "ui/cxDBEdits.h"
#include "ui/cxGrid.h"

using namespace detalhe;

TPesquisaGlobalDetalhe PesquisaGlobalDaBiblioteca() {
    return [](const String& Sql, int Resultado, int Campo, int Operador) {
        if (!F_PesquisaGlobal5)
            throw Exception("Formulário TF_PesquisaGlobal5 não disponível nesta biblioteca.");
        return F_PesquisaGlobal5->Open(Sql, Resultado, Campo, Operador, pgWordSearch, "");
    };
}

namespace {

void MostraColuna(TcxGridDBTableView* v, const char* Campo, bool Visivel) {
    if (TcxGridColumn* c = v->GetColumnByFieldName(Campo)) c->SetVisible(Visivel);
}

double Numero(const String& Texto) {
    double v = 0;
    return TryStrToFloat(Trim(Texto), v) ? v : 0;
}

}  // namespace

void TF_DigitacaoPedidoDetalhe::FormShow(TObject* Sender) {
    LigaAosDadosDaLista();
    TListaPedidos* lista = Lista();
    const TParametrosVenda parametros = lista->ParametrosVenda();
    const bool inserindo = MainTable->State() == dsInsert;
    const bool editando = MainTable->State() == dsEdit;
    auto campo = [this](const char* nome) { return MainTable->FieldByName(nome); };

    // the base form's show; the observations are posted with every save
    TF_DetailGrid5::FormShow(Sender);
    OnCommit = &TF_DigitacaoPedidoDetalhe::PostObservacoesAoGravar;
    // production to order, by the list's company
    vProducaoSobEncomenda = lista->ProducaoSobEncomenda();
    // the price-table columns of the items when orders take several tables
    const bool multiTabela = Inteiro(LeConfiguracao("MULTI_TABELA_APP_PEDIDO")) == 1;
    MostraColuna(cxGridItensDBTV, "NUMERO_TABELA", multiTabela);
    MostraColuna(cxGridItensDBTV, "DESCRICAO_TABELA", multiTabela);
    cxGridItensDBTV->OptionsView.ColumnAutoWidth = !multiTabela;
    // the customer's credit query takes the text of its template
    Q_Credito_Cliente->Close();
    Q_Credito_Cliente->SQL().SetText(Q_CreditoCliente->SQL().Text());
    // the order's observations, open for editing
    lista->AbreObservacoes(campo("SEQUENCIAL_PEDIDO")->Value());
    // the dollar index checked; the requirements and the save state reset
    ValidaIndiceDolar();
    vExigeInfPedidoCompraXML = 0;
    vExigeInfQtdeAuxiliar = 0;
    GravandoPedido = false;
    permiteFechar = true;
    exibeMensagem = true;
    // how the negotiated quantity is shown: by product mix or by item
    const bool variacao = campo("VARIACAO_UNIDADE_VENDIDA")->AsInteger() == 1;
    lista->DefineQtdeNegociada(campo("TIPO_QTDE_NEGOCIADA")->AsString() == "P" && variacao,
                               campo("TIPO_QTDE_NEGOCIADA")->AsString() == "I" && variacao);
    // the customer's state; the export tab only for a foreign customer (EX)
    if (!inserindo) {
        vUf_Cliente =
            Primeiro("select /*PRG#270*/ uf from torva_fin.cliente where codigo_cliente = :p_codigo_cliente",
                     {{"p_codigo_cliente", Numero(DBEdit4->Text())}})
                .AsString();
        Tab_Exp->SetTabVisible(vUf_Cliente == "EX");
    }
    ConfiguraAbasExportacaoRemessa();
    // the item update statement: the one that also writes the commission, when the parameters allow it
    vUpdateItemPedido = UpdQ_Item_Pedido->ModifySQL().Text();
    if (parametros.AlteraComissaoItemPedido)
        UpdQ_Item_Pedido->ModifySQL().SetText(Q_UpdateItemPedido->SQL().Text());
    else
        UpdQ_Item_Pedido->ModifySQL().SetText(vUpdateItemPedido);
    // the automatic cut buttons and menu items, when the parameters use cuts
    const bool corte = parametros.CorteAutomaticoPedido;
    for (TSpeedButton* b : {btnListaCortesProdutos, btnCortarProdutoPedido}) {
        b->SetEnabled(corte);
        b->SetVisible(corte);
    }
    PopupMenu5->Items()->Items(4)->SetVisible(corte);
    PopupMenu5->Items()->Items(5)->SetVisible(corte);
    // the observation boxes shown, sharing the panel's width
    const int corpo = parametros.PedExibirObsCorpo, faturamento = parametros.PedExibirObsFaturamento;
    gbObservacaoCorpoNota->SetVisible(corpo == 1);
    gbObservacaoFaturamento->SetVisible(faturamento == 1);
    const int largura = pnObervacao->Width() / (corpo + faturamento + 2);
    for (TGroupBox* g :
         {gbObservacaoPedido, gbObservacaoCorpoNota, gbObservacaoExpedicao, gbObservacaoFaturamento})
        g->SetWidth(largura);
    // the company's sales parameters: category filter, entry filter, segmented stock quota
    const Variant empresa = campo("CODIGO_EMPRESA")->Value();
    BuscaValor("TORVA_VEN.PARAMETROS", "PERCENTUAL_FRETE_PEDIDO", "CODIGO_EMPRESA", "", empresa);
    vFiltroCategoriaVenda =
        Inteiro(BuscaValor("TORVA_VEN.PARAMETROS", "FILTRO_CATEGORIA_PEDIDO", "CODIGO_EMPRESA", "", empresa));
    vFiltro_digitacao_pedido =
        BuscaValor("TORVA_VEN.PARAMETROS", "FILTRO_DIGITACAO_PEDIDO", "CODIGO_EMPRESA", "", empresa)
            .AsString();
    vCota_Estoque_Segmentar =
        BuscaValor("TORVA_VEN.PARAMETROS", "COTA_ESTOQUE_SEGMENTAR", "CODIGO_EMPRESA", "", empresa)
            .AsString();
    // the sales-team panel when orders are entered by team; the first field focused
    Panel_EquipeVenda->SetVisible(vFiltro_digitacao_pedido == "E");
    SetActiveControl(Panel_EquipeVenda->Visible() ? static_cast<TWinControl*>(dbEquipeVenda) : DBEdit1);
    // the item-count limit, data replication and credit-limit replication settings
    limite_itens_pedido = Inteiro(LeConfiguracao("limite_itens_pedido"));
    pnlNumeroReservado->SetVisible(false);
    const Variant replicacao = LeConfiguracao("utiliza_replicacao_dados");
    vUtilizaReplicacaoDados = replicacao.IsNull() ? Variant(0) : replicacao;
    vUtilizaLimiteCreditoRpl = parametros.UtilizaLimiteCreditoRpl;
    vcodClienteAntigo = campo("CODIGO_ENTIDADE_CLIENTE")->AsFloat();
    // the loading-order panel when the list does not make load lists from orders
    pnlOrdem->SetVisible(!lista->GeraRomaneioPedido());
    // every header field still to be checked
    modifica_item = false;
    inseriu = false;
    Agente_OK = Cliente_OK = Categoria_OK = TabelaPreco_OK = CondicaoPagamento_OK = EspeciePagamento_OK =
        false;
    Secao_OK = false;
    NotaDevolucao_Ok = true;
    QuantidadePrevista_OK = true;
    DataEntrega_OK = parametros.LayoutExportacaoDados != 3;
    // the category stays editable but in situation F and in a child order
    const bool filho = !campo("SEQUENCIAL_PEDIDO_ORIGEM")->IsNull();
    const bool categoria = campo("SITUACAO")->AsString() != "F" && !filho;
    HabilitaCampo(DBEdit3, categoria);
    B_Categoria->SetEnabled(categoria);
    Panel_Secao->SetVisible(false);
    // an order being edited shows its discounts, reserved numbering and the customer's limits
    if (editando) {
        Visualiza_Descontos();
        vExigeInfQtdeAuxiliar = campo("INFORMAR_QTDE_AUX_MOV_ESTOQUE")->AsInteger();
        ConfiguraNumeracaoReservada();
        Q_Cliente->Close();
        Q_Cliente->ParamByName("CODIGO_ENTIDADE")->SetValue(campo("CODIGO_ENTIDADE_CLIENTE")->Value());
        Q_Cliente->ParamByName("CODIGO_EMPRESA")->SetValue(empresa);
        Q_Cliente->Open();
        Label20->SetCaption(Q_Cliente->FieldByName("TIPO_LIMITE_PEDIDO")->AsString() == "D"
                                ? "Limite p/ Dia"
                                : "Limite p/ Pedido");
        ExibeLimitesMatrizRede();
    } else if (inserindo) {
        TabSheet1->SetTabVisible(false);
        tabRemessaContaOrdem->SetTabVisible(false);
    }
    // the delivery place: the main address or another one, with its district, city, postal code and state
    Q_LocalEntrega->Close();
    Q_LocalEntrega->ParamByName("CODIGO_CLIENTE")->SetValue(campo("CODIGO_CLIENTE")->Value());
    Q_LocalEntrega->ParamByName("SEQUENCIAL_LOCAL_ENTREGA")->SetAsFloat(0);
    if (campo("SEQUENCIAL_LOCAL_ENTREGA")->IsNull()) {
        Q_LocalEntrega->ParamByName("LOCAL_ENTREGA")->SetAsInteger(0);
        check_enderecoprincipal->SetChecked(true);
    } else {
        Q_LocalEntrega->ParamByName("LOCAL_ENTREGA")->SetAsInteger(1);
        check_outro->SetChecked(true);
    }
    if (!Q_LocalEntrega->Active()) Q_LocalEntrega->Open();
    const bool local = !Q_LocalEntrega->IsEmpty();
    lb_bairro_local_entrega->SetCaption(
        local ? Q_LocalEntrega->FieldByName("BAIRRO_LOCAL_ENTREGA")->AsString() : "");
    lb_cidade_local_entrega->SetCaption(
        local ? Q_LocalEntrega->FieldByName("CIDADE_LOCAL_ENTREGA")->AsString() : "");
    lb_cep_local_entrega->SetCaption(local ? Q_LocalEntrega->FieldByName("CEP_LOCAL_ENTREGA")->AsString()
                                           : "");
    lb_uf_local_entrega->SetCaption(local ? Q_LocalEntrega->FieldByName("UF_LOCAL_ENTREGA")->AsString() : "");
    // the customer's credit, read afresh
    vExecutouAtualizacaoLimiteCredCliente = false;
    AtualizaCreditoCliente();
    // the items, with the minimum prices read once further down
    {
        adiaPrecoMinimo_ = true;
        TFinally fim([this] { adiaPrecoMinimo_ = false; });
        AbreItens();
    }
    sair = false;
    // whether the customer has a collection type allowed for the payment condition
    if (editando)
        especie_pagamento_cliente =
            Existe(
                "SELECT /*PRG#270*/ 1 FROM TORVA_FIN.ESPECIE_COBRANCA_CLIENTE C, TORVA_FIN.ESPECIE_COBRANCA "
                "E "
                "WHERE C.CODIGO_CLIENTE = :CLIENTE AND E.ID_ESPECIE_COBRANCA = C.ID_ESPECIE_COBRANCA "
                "AND TORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA, "
                ":SEQUENCIAL_CONDICAO_PAGAMENTO) = 1",
                {{"CLIENTE", campo("CODIGO_CLIENTE")->Value()},
                 {"SEQUENCIAL_CONDICAO_PAGAMENTO", campo("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value()}})
                ? 1
                : 0;
    // the delivery date
    CheckBox1->SetChecked(!campo("DATA_ENTREGA")->IsNull());
    AtualizaDataEntrega();
    // the taxpayer registry's situation, and its release button for a refused one
    btnHabilitaPedido->SetEnabled(campo("SITUACAO_SINTEGRA")->AsString() == "N");
    txtSituacaoConsultaSefaz->SetCaption(campo("DESCRICAO_SITUACAO_SINTEGRA")->AsString());
    // the freight fields, when the parameters use freight and the user may see it
    chkCobrarFrete->SetVisible(false);
    lblValorFrete->SetVisible(false);
    edtValorFrete->SetVisible(false);
    if (parametros.UtilizaFretePedido &&
        Inteiro(Primeiro(
            "select /*PRG#270*/ visualiza_frete_pedido from torva_rh.funcionario where username = USER",
            {})) == 1) {
        chkCobrarFrete->SetVisible(true);
        lblValorFrete->SetVisible(true);
        edtValorFrete->SetVisible(true);
    }
    // the item buttons by invoicing form (by load list: open until sealed, or while shipped by a mode
    // and not invoiced; by order: open until invoiced or re-invoiced)
    if (LeConfiguracao("CALCULO_FATURAMENTO").AsString() != "METODO_C") {
        const bool excluivel =
            Q_Item_Pedido->IsEmpty() || Q_Item_Pedido->FieldByName("EXPEDIDO")->AsInteger() <= 0;
        auto libera = [&] {
            B_Adiciona->SetEnabled(true);
            B_Altera->SetEnabled(true);
            B_Exclui->SetEnabled(excluivel);
        };
        auto bloqueia = [&] {
            B_Adiciona->SetEnabled(false);
            B_Exclui->SetEnabled(false);
        };
        const bool refaturado = campo("PEDIDO_REFATURADO")->AsInteger() == 1;
        if (LeConfiguracao("forma_faturamento").AsString() == "R") {
            if (campo("NUMERO_LACRE")->IsNull() ||
                (campo("MODO_EMBARQUE")->AsInteger() > 0 && campo("SITUACAO_PED")->AsString() != "Faturado" &&
                 !refaturado))
                libera();
            else
                bloqueia();
        } else if (campo("CONDICAO_PEDIDO")->AsString() == "FATURADO" || refaturado) {
            bloqueia();
        } else {
            libera();
        }
    }
    // the agent typing the order: brought into a new order, and the agent field open by the agent's kind
    {
        TOwned<TQuery> q = NewOwned<TQuery>(nullptr);
        q->SetDatabaseName(NomeBancoDados);
        q->SQL().SetText(
            "select /*PRG#270*/ e.codigo_entidade, r.codigo_representante, r.tipo_agente, e.fantasia, "
            "r.venda_padrao "
            "from torva_fin.representante r, torva_ven.entidade e, torva_rh.funcionario f "
            "where f.username = USER and e.id_entidade = f.id_entidade and r.id_entidade = e.id_entidade");
        q->Open();
        vRepresentanteDigitando = !q->IsEmpty();
        vCodigoRepresentanteConectado = 0;
        vTipoRepresentante = "";
        const String condicao = campo("CONDICAO_PEDIDO")->AsString();
        const bool alteravel =
            condicao != "FATURADO" && condicao != "CANCELADO" && campo("PEDIDO_REFATURADO")->AsInteger() != 1;
        if (vRepresentanteDigitando) {
            vCodigoRepresentanteConectado = q->FieldByName("codigo_entidade")->AsFloat();
            vTipoRepresentante = q->FieldByName("tipo_agente")->AsString();
            if (inserindo) {
                campo("CODIGO_ENTIDADE_REPRESENTANTE")->SetValue(q->FieldByName("codigo_entidade")->Value());
                campo("CODIGO_REPRESENTANTE")->SetValue(q->FieldByName("codigo_representante")->Value());
                campo("NOME_FANTASIA_REPRESENTANTE")->SetValue(q->FieldByName("fantasia")->Value());
                campo("Forma_Pedido")->SetValue(q->FieldByName("venda_padrao")->Value());
                if (campo("CODIGO_EQUIPE_VENDA")->AsString().empty() && vFiltro_digitacao_pedido == "E") {
                    String equipe;
                    BuscaEquipeVendaPadrao(equipe, campo("CODIGO_REPRESENTANTE")->AsFloat());
                    campo("CODIGO_EQUIPE_VENDA")->SetAsString(equipe);
                    dbEquipeVendaExit(dbEquipeVenda);
                }
            }
            if (vFiltro_digitacao_pedido == "E" && alteravel) {
                const bool muda = vTipoRepresentante == "S" || vTipoRepresentante == "G";
                DBEdit1->SetReadOnly(!muda);
                DBEdit1->SetColor(muda ? clWindow : clMenu);
                b_representante->SetEnabled(muda);
            }
        } else {
            if (inserindo) {
                campo("CODIGO_ENTIDADE_REPRESENTANTE")->Clear();
                campo("NOME_FANTASIA_REPRESENTANTE")->SetAsString("");
                campo("CODIGO_REPRESENTANTE")->Clear();
                campo("Forma_Pedido")->SetAsString("");
            }
            if (alteravel) {
                DBEdit1->SetReadOnly(false);
                DBEdit1->SetColor(clWindow);
                b_representante->SetEnabled(true);
            }
        }
    }
    // agent and customer are fixed once the order exists
    TabFretes->SetTabVisible(true);
    if (editando) {
        HabilitaCampo(DBEdit1, false);
        HabilitaCampo(DBEdit4, false);
        b_representante->SetEnabled(false);
        B_Cliente->SetEnabled(false);
    } else if (inserindo) {
        HabilitaCampo(DBEdit1, true);
        HabilitaCampo(DBEdit4, true);
        B_Cliente->SetEnabled(true);
        b_representante->SetEnabled(vFiltro_digitacao_pedido != "E" || !vRepresentanteDigitando ||
                                    vTipoRepresentante == "S" || vTipoRepresentante == "G");
    }
    // the back-order item panel and the shipped-quantity column stay hidden
    B_Altera->SetEnabled(true);
    gbAdicionaItensBO->SetVisible(false);
    PopupMenu5->Items()->Items(7)->SetVisible(false);
    PopupMenu5->Items()->Items(8)->SetVisible(false);
    MostraColuna(cxGridItensDBTV, "QUANTIDADE_EXPEDIDO", false);
    HabilitaControles(gbAdicionaItensBO, false);
    // the registry consultation panel by the order's category
    try {
        gbConsultaSefaz->SetVisible(ativaConsultaSEFAZ(campo("SEQUENCIAL_CATEGORIA_PEDIDO")->AsFloat()));
    } catch (const Exception&) {
        gbConsultaSefaz->SetVisible(false);
    }
    AjustaPainelSituacaoCliente();
    Q_Item_Pedido->First();
    // the company's country and the invoice's item limit
    v_codigo_pais_empresa = Real(LeConfiguracao("codigo_pais_empresa"));
    v_total_itens_nota = Real(LeConfiguracao("total_itens_nota"));
    // the return invoice panel of an order that returns one
    const bool notaDevolucao = editando && !campo("NOTA_DEVOLUCAO")->IsNull();
    pnlNotaDevolucao->SetVisible(notaDevolucao);
    NotaDevolucao_Ok = !notaDevolucao;
    // an order made by a transfer order is only shown
    VerificaOrdemTransferencia(campo("sequencial_pedido")->AsFloat());
    BloqueiaPedidoTransferencia();
    AtualizaBotaoFechar();
    const bool somenteVisualiza = v_gerado_automatico_ordem_transferencia;
    // whether the user may release sale prices
    vPERMITE_LIBERAR_PRECO_VENDA =
        Inteiro(BuscaValor("TORVA_RH.FUNCIONARIO", "NVL(PERMITE_LIBERAR_PRECO_VENDA,0)", "USERNAME", "",
                           UsuarioAtual())) == 1;
    // the units-sold and minimum-price columns when the order varies the unit sold
    const bool unidades = campo("VARIACAO_UNIDADE_VENDIDA")->AsFloat() > 0;
    MostraColuna(cxGridItensDBTV, "UNIDADES_VENDIDAS", unidades);
    MostraColuna(cxGridItensDBTV, "PRECO_MINIMO", unidades);
    // the price-release button, and the minimum prices of the items
    if (!somenteVisualiza) btnLiberarPrecoVenda->SetEnabled(B_FecharPedido->Caption() == "&Fechar" && !filho);
    btnLiberarPrecoVenda->SetVisible(vPERMITE_LIBERAR_PRECO_VENDA);
    AtualizaPrecoMinimoItens();
    // the network distribution tab and its items
    const bool distribuicao = campo("DISTRIBUICAO_REDE")->AsInteger() == 1;
    ckbDistribuicaoRede->SetChecked(distribuicao);
    if (!distribuicao) {
        tabDistribuicaoRede->SetTabVisible(false);
    } else {
        if (!Q_ItemDistribuicaoRede->SQL().Text().empty()) {
            Q_ItemDistribuicaoRede->Close();
            Q_ItemDistribuicaoRede->ParamByName("SEQUENCIAL_PEDIDO")
                ->SetValue(campo("SEQUENCIAL_PEDIDO")->Value());
            Q_ItemDistribuicaoRede->Open();
        }
        tabDistribuicaoRede->SetTabVisible(true);
    }
    // the controls by the order's situation, its colour, the freight mode and the header panel
    HabilitaControlesPorSituacao();
    atualizaCorSituacaoPedido();
    BuscaModalidadeFretePadrao();
    dblkModalidadeFrete->SetKeyValue(campo("CODIGO_MODALIDADE_FRETE")->Value());
    dblkModalidadeFreteCloseUp(dblkModalidadeFrete);
    AjustaPainelCabecalho();
    // the credit request button by the company's credit analysis and the user's right
    Q_ValidaBotaoSolicitaCredito->Close();
    Q_ValidaBotaoSolicitaCredito->ParamByName("CODIGO_EMPRESA")->SetValue(EmpresaAtual());
    Q_ValidaBotaoSolicitaCredito->Open();
    B_SolicitaCredito->SetShowHint(true);
    B_SolicitaCredito->SetHint(B_SolicitaCredito->Enabled()
                                   ? "Criar Solicitação de Crédito"
                                   : "Você não possui permissão para Solicitar Crédito!");
    B_SolicitaCredito->SetVisible(
        Q_ValidaBotaoSolicitaCredito->FieldByName("ATIVAR_CONTROLE_ANALI_CREDITO")->AsInteger() == 1);
    if (!somenteVisualiza)
        B_SolicitaCredito->SetEnabled(
            Q_ValidaBotaoSolicitaCredito->FieldByName("SOLICITAR_CREDITO")->AsInteger() == 1);
    // a collection type brought from the sale is not typed
    if (parametros.BuscaEspecieCobrancaVenda == 1) {
        HabilitaCampo(DBEdit11, false);
        B_EspeciePagamento->SetEnabled(false);
    }
    // a child order without an authorised invoice keeps its invoice field open
    if (!somenteVisualiza && PedidoFilhoSemNotaAutorizada()) {
        DBEdit12->SetReadOnly(false);
        DBEdit12->SetEnabled(true);
    }
    // the product page shown; the payment situation panel for a card payment
    if (Tab_LocalEntrega->TabVisible()) PageControl1->SetActivePage(Tab_LocalEntrega);
    PageControl1->SetActivePage(Tab_Produto);
    pnlSituacaoPagamento->SetVisible(campo("TIPO_ESPECIE_COBRANCA")->AsString() == "CT");
    AjustaPainelSituacaoCliente();
    // whether the commercial stock quota is checked
    vValidarCotaEstoqueComercial = campo("UTILIZA_COTA_ESTOQUE")->AsInteger() == 1;
    // the redelivery history tab, when the order is a redelivery that has one
    PgC_LocalEntrega->SetActivePage(TbS_Local);
    TbS_HistoricoReentrega->SetTabVisible(false);
    if (campo("REENTREGA")->AsInteger() == 1 && !Q_HistoricoReentrega->SQL().Text().empty()) {
        Q_HistoricoReentrega->Close();
        Q_HistoricoReentrega->Open();
        if (!Q_HistoricoReentrega->IsEmpty()) {
            TbS_HistoricoReentrega->SetTabVisible(true);
            cxGridReentrega->SetEnabled(true);
        }
    }
    HabilitaObservacoes();
}

// ---- customer lookup -------------------------------------------------------------------------------

String TF_DigitacaoPedidoDetalhe::SqlPesquisaCliente() {
    String sql =
        "SELECT DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\", E.NOME \"Razão Social\", "
        "E.CPF_CNPJ \"CNPJ\" FROM TORVA_VEN.V_ENTIDADE E, TORVA_FIN.CLIENTE C, "
        "TORVA_FIN.CLIENTE_REPRESENTANTE CR "
        "WHERE C.ID_ENTIDADE = E.ID_ENTIDADE AND CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE";
    const String ativos =
        " AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL AND CR.CODIGO_REPRESENTANTE = ";
    // The agent code and the region are numbers of the order row, written as whole numbers.
    auto inteiro = [](TField* f) { return IntToStr(static_cast<Int64>(f->AsFloat())); };
    TField* agente = MainTable->FieldByName("CODIGO_REPRESENTANTE");
    if (vFiltro_digitacao_pedido != "R") {
        if (!agente->IsNull()) sql += ativos + inteiro(agente);
    } else if (!MainTable->FieldByName("CODIGO_ENTIDADE_REPRESENTANTE")->IsNull()) {
        TField* regiao = MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA");
        if (!regiao->IsNull() && regiao->AsFloat() != 0) {
            // "IN" with the number alone is no valid SQL: the number goes in parentheses.
            sql += ativos + inteiro(agente) + " AND C.SEQUENCIAL_REGIAO_VENDA IN (" + inteiro(regiao) + ")";
        } else {
            LimpaClausulaIn(2);
            TOwned<TQuery> q = NewOwned<TQuery>(nullptr);
            q->SetDatabaseName(NomeBancoDados);
            q->SQL().SetText(
                "select /*PRG#270*/ sequencial_regiao_venda from torva_fin.regiao_representante "
                "where codigo_representante = :representante");
            q->ParamByName("representante")->SetValue(agente->Value());
            q->Open();
            if (q->IsEmpty()) InsereClausulaIn(2, 0.0);
            for (; !q->Eof(); q->Next()) InsereClausulaIn(2, q->Fields().Fields(0)->AsFloat());
            sql += ativos + inteiro(agente) +
                   " AND C.SEQUENCIAL_REGIAO_VENDA IN (SELECT NUMERO FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2)";
        }
    }
    return sql + " ORDER BY E.FANTASIA";
}

void TF_DigitacaoPedidoDetalhe::B_ClienteClick(TObject*) {
    if (DBEdit4->CanFocus()) DBEdit4->SetFocus();
    const bool porRegiaoDoAgente =
        vFiltro_digitacao_pedido == "R" && !MainTable->FieldByName("CODIGO_ENTIDADE_REPRESENTANTE")->IsNull();
    const String sql = SqlPesquisaCliente();
    const TPesquisaGlobalDetalhe& pesquisa = PesquisaGlobal;
    if (!pesquisa) throw Exception("Formulário TF_PesquisaGlobal5 não disponível nesta biblioteca.");
    const Variant escolhido = pesquisa(sql, 1, 2, 3);
    if (escolhido.IsNull() || escolhido.IsEmpty()) return;
    if (!EmEdicaoOuInsercao()) MainTable->Edit();
    MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE")->SetValue(escolhido);
    if (porRegiaoDoAgente)
        DBEdit4Exit(DBEdit4);
    else
        BuscaAgenteDoCliente();
}
