// Showing an order: the show step, run at each showing and after save-and-new, and the customer
// lookup of the header.
#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "framework/U_PesquisaGlobal5.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "order_detail/regras/EspecieCobranca.h"
#include "orders/ListaPedidos.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/Graphics.h"
#include "ui/cxDBEdits.h"
#include "ui/cxGrid.h"

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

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

// The show step: each showing of the form (and each save-and-new) lays the order out afresh, in this
// order: the settings of the list and the company, the header's checks reset, the order's own data
// (discounts, delivery place, credit, items), who may change what, and the pages.
void TF_DigitacaoPedidoDetalhe::FormShow(TObject* Sender) {
    LigaAosDadosDaLista();
    // the state the order is shown in (edited or new), which every step below reads
    estado_.AoExibir = MainTable->State();
    pedidoExibido_ = ChaveDaLinha();
    // the base form's show; the observations are posted with every save
    TF_DetailGrid5::FormShow(Sender);
    OnCommit = [this](int Flag) { PostObservacoesAoGravar(Flag); };
    ReiniciaExibicao();
    MostraUfDoCliente();
    AplicaParametrosDaLista();
    LeParametrosDaEmpresa();
    ReiniciaVerificacoesCabecalho();
    MostraDescontosELimites();
    MostraLocalEntrega();
    // the customer's credit, read afresh
    painelCredito_->PedeNovaAtualizacao();
    AtualizaCreditoCliente();
    // the items, with the minimum prices read once further down
    {
        adiaPrecoMinimo_ = true;
        TFinally fim([this] { adiaPrecoMinimo_ = false; });
        AbreItens();
    }
    estado_.Saindo = false;
    LeEspeciesCobrancaDoCliente();
    MostraEntregaESefaz();
    MostraFrete();
    HabilitaItensPorFaturamento();
    AplicaRepresentanteDigitando();
    FixaAgenteECliente();
    EscondeItensBackOrder();
    MostraConsultaSefazENotaDevolucao();
    // an order made by a transfer order is only shown
    VerificaOrdemTransferencia(dados::ChaveDe(MainTable->FieldByName("sequencial_pedido")).value_or(0));
    BloqueiaPedidoTransferencia();
    AtualizaBotaoFechar();
    MostraLiberacaoPreco();
    MostraDistribuicaoRede();
    // the controls by the order's situation, its colour, the freight mode and the header panel
    HabilitaControlesPorSituacao();
    atualizaCorSituacaoPedido();
    BuscaModalidadeFretePadrao();
    dblkModalidadeFrete->SetKeyValue(MainTable->FieldByName("CODIGO_MODALIDADE_FRETE")->Value());
    dblkModalidadeFreteCloseUp(dblkModalidadeFrete);
    AjustaPainelCabecalho();
    MostraSolicitacaoCredito();
    AplicaCamposFixos();
    MostraPaginasIniciais();
    HabilitaObservacoes();
}

// The company's production to order, the price-table columns, the credit query's text, the order's
// observations open for editing, the dollar index and the save state reset.
void TF_DigitacaoPedidoDetalhe::ReiniciaExibicao() {
    TListaPedidos* lista = Lista();
    vProducaoSobEncomenda = lista->ProducaoSobEncomenda();
    // the price-table columns of the items when orders take several tables
    const bool multiTabela = Inteiro(LeConfiguracao("MULTI_TABELA_APP_PEDIDO")) == 1;
    cxGridItensDBTVNUMERO_TABELA->SetVisible(multiTabela);
    cxGridItensDBTVDESCRICAO_TABELA->SetVisible(multiTabela);
    cxGridItensDBTV->OptionsView.ColumnAutoWidth = !multiTabela;
    // the customer's credit query takes the text of its template
    Q_Credito_Cliente->Close();
    Q_Credito_Cliente->SQL().SetText(Q_CreditoCliente->SQL().Text());
    lista->AbreObservacoes(MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value());
    ValidaIndiceDolar();
    vExigeInfPedidoCompraXML = 0;
    vExigeInfQtdeAuxiliar = 0;
    GravandoPedido = false;
    estado_.PermiteFechar = true;
    estado_.AvisaPedidoMinimo = true;
    // how the negotiated quantity is shown: by product mix or by item
    const bool variacao = MainTable->FieldByName("VARIACAO_UNIDADE_VENDIDA")->AsInteger() == 1;
    const String tipo = MainTable->FieldByName("TIPO_QTDE_NEGOCIADA")->AsString();
    lista->DefineQtdeNegociada(tipo == "P" && variacao, tipo == "I" && variacao);
}

// The customer's state of an existing order; the export tab only for a foreign customer (EX).
void TF_DigitacaoPedidoDetalhe::MostraUfDoCliente() {
    if (estado_.AoExibir != dsInsert) {
        vUf_Cliente =
            dados::Valor<String>(
                "select /*PRG#270*/ uf from torva_fin.cliente where codigo_cliente = :p_codigo_cliente",
                {{"p_codigo_cliente", Numero(DBEdit4->Text())}})
                .value_or("");
        Tab_Exp->SetTabVisible(vUf_Cliente == "EX");
    }
    ConfiguraAbasExportacaoRemessa();
}

// The list's parameters: the item update statement (the one that also writes the commission when the
// parameters allow it), the automatic cuts, and the observation boxes sharing the panel's width.
void TF_DigitacaoPedidoDetalhe::AplicaParametrosDaLista() {
    const TParametrosVenda parametros = ParametrosDaLista();
    vUpdateItemPedido = UpdQ_Item_Pedido->ModifySQL().Text();
    if (parametros.AlteraComissaoItemPedido)
        UpdQ_Item_Pedido->ModifySQL().SetText(Q_UpdateItemPedido->SQL().Text());
    else
        UpdQ_Item_Pedido->ModifySQL().SetText(vUpdateItemPedido);
    const bool corte = parametros.CorteAutomaticoPedido;
    for (TSpeedButton* b : {btnListaCortesProdutos, btnCortarProdutoPedido}) {
        b->SetEnabled(corte);
        b->SetVisible(corte);
    }
    PopupMenu5->Items()->Items(4)->SetVisible(corte);
    PopupMenu5->Items()->Items(5)->SetVisible(corte);
    const int corpo = parametros.PedExibirObsCorpo, faturamento = parametros.PedExibirObsFaturamento;
    gbObservacaoCorpoNota->SetVisible(corpo == 1);
    gbObservacaoFaturamento->SetVisible(faturamento == 1);
    const int largura = pnObervacao->Width() / (corpo + faturamento + 2);
    for (TGroupBox* g :
         {gbObservacaoPedido, gbObservacaoCorpoNota, gbObservacaoExpedicao, gbObservacaoFaturamento})
        g->SetWidth(largura);
}

// The company's sales parameters (category filter, entry filter, segmented stock quota), the sales
// team panel and the first field focused, the item-count limit, the replication settings and the
// loading-order panel (when the list does not make load lists from orders).
void TF_DigitacaoPedidoDetalhe::LeParametrosDaEmpresa() {
    const Variant empresa = MainTable->FieldByName("CODIGO_EMPRESA")->Value();
    auto parametro = [&empresa](const char* nome) {
        return BuscaValor("TORVA_VEN.PARAMETROS", nome, "CODIGO_EMPRESA", "", empresa);
    };
    vFiltroCategoriaVenda = Inteiro(parametro("FILTRO_CATEGORIA_PEDIDO"));
    vFiltro_digitacao_pedido = parametro("FILTRO_DIGITACAO_PEDIDO").AsString();
    vCota_Estoque_Segmentar = parametro("COTA_ESTOQUE_SEGMENTAR").AsString();
    Panel_EquipeVenda->SetVisible(vFiltro_digitacao_pedido == "E");
    SetActiveControl(Panel_EquipeVenda->Visible() ? static_cast<TWinControl*>(dbEquipeVenda) : DBEdit1);
    limite_itens_pedido = Inteiro(LeConfiguracao("limite_itens_pedido"));
    pnlNumeroReservado->SetVisible(false);
    const Variant replicacao = LeConfiguracao("utiliza_replicacao_dados");
    vUtilizaReplicacaoDados = replicacao.IsNull() ? Variant(0) : replicacao;
    painelCredito_->DefineLimiteReplicado(ParametrosDaLista().UtilizaLimiteCreditoRpl);
    vcodClienteAntigo = dados::ChaveDe(MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE")).value_or(0);
    pnlOrdem->SetVisible(!Lista()->GeraRomaneioPedido());
}

// Every header field is to be checked again; the category stays editable but in situation F and in a
// child order.
void TF_DigitacaoPedidoDetalhe::ReiniciaVerificacoesCabecalho() {
    modifica_item = false;
    estado_.ItemInserido = false;
    estado_.Aceitos.Agente = estado_.Aceitos.Cliente = Categoria_OK = estado_.Aceitos.TabelaPreco =
        estado_.Aceitos.CondicaoPagamento = estado_.Aceitos.EspeciePagamento = false;
    estado_.Aceitos.Secao = false;
    estado_.Aceitos.NotaDevolucao = true;
    estado_.Aceitos.QuantidadePrevista = true;
    estado_.Aceitos.DataEntrega = ParametrosDaLista().LayoutExportacaoDados != 3;
    const bool filho = !MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM")->IsNull();
    const bool categoria = MainTable->FieldByName("SITUACAO")->AsString() != "F" && !filho;
    HabilitaCampo(DBEdit3, categoria);
    B_Categoria->SetEnabled(categoria);
    Panel_Secao->SetVisible(false);
}

// An order being edited shows its discounts, reserved numbering and the customer's limits; a new order
// hides the discount and third-party shipment tabs.
void TF_DigitacaoPedidoDetalhe::MostraDescontosELimites() {
    if (estado_.AoExibir == dsEdit) {
        Visualiza_Descontos();
        vExigeInfQtdeAuxiliar = MainTable->FieldByName("INFORMAR_QTDE_AUX_MOV_ESTOQUE")->AsInteger();
        ConfiguraNumeracaoReservada();
        Q_Cliente->Close();
        Q_Cliente->ParamByName("CODIGO_ENTIDADE")
            ->SetValue(MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE")->Value());
        Q_Cliente->ParamByName("CODIGO_EMPRESA")->SetValue(MainTable->FieldByName("CODIGO_EMPRESA")->Value());
        Q_Cliente->Open();
        Label20->SetCaption(Q_Cliente->FieldByName("TIPO_LIMITE_PEDIDO")->AsString() == "D"
                                ? "Limite p/ Dia"
                                : "Limite p/ Pedido");
        ExibeLimitesMatrizRede();
    } else if (estado_.AoExibir == dsInsert) {
        TabSheet1->SetTabVisible(false);
        tabRemessaContaOrdem->SetTabVisible(false);
    }
}

// The delivery place: the main address or another one, with its district, city, postal code and state.
void TF_DigitacaoPedidoDetalhe::MostraLocalEntrega() {
    Q_LocalEntrega->Close();
    Q_LocalEntrega->ParamByName("CODIGO_CLIENTE")
        ->SetValue(MainTable->FieldByName("CODIGO_CLIENTE")->Value());
    Q_LocalEntrega->ParamByName("SEQUENCIAL_LOCAL_ENTREGA")->SetAsFloat(0);
    const bool principal = MainTable->FieldByName("SEQUENCIAL_LOCAL_ENTREGA")->IsNull();
    Q_LocalEntrega->ParamByName("LOCAL_ENTREGA")->SetAsInteger(principal ? 0 : 1);
    (principal ? check_enderecoprincipal : check_outro)->SetChecked(true);
    if (!Q_LocalEntrega->Active()) Q_LocalEntrega->Open();
    const bool local = !Q_LocalEntrega->IsEmpty();
    auto texto = [&](const char* campo) {
        return local ? Q_LocalEntrega->FieldByName(campo)->AsString() : String();
    };
    lb_bairro_local_entrega->SetCaption(texto("BAIRRO_LOCAL_ENTREGA"));
    lb_cidade_local_entrega->SetCaption(texto("CIDADE_LOCAL_ENTREGA"));
    lb_cep_local_entrega->SetCaption(texto("CEP_LOCAL_ENTREGA"));
    lb_uf_local_entrega->SetCaption(texto("UF_LOCAL_ENTREGA"));
}

// Whether the customer of an order being edited has a collection type allowed for the payment
// condition.
void TF_DigitacaoPedidoDetalhe::LeEspeciesCobrancaDoCliente() {
    if (estado_.AoExibir != dsEdit) return;
    const int permitidas =
        regras::EspeciesCobrancaPermitidas(MainTable->FieldByName("CODIGO_CLIENTE")->Value(),
                                           MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value());
    especie_pagamento_cliente = permitidas > 0 ? 1 : 0;
}

// The delivery date, and the taxpayer registry's situation with its release button for a refused one.
void TF_DigitacaoPedidoDetalhe::MostraEntregaESefaz() {
    CheckBox1->SetChecked(!MainTable->FieldByName("DATA_ENTREGA")->IsNull());
    AtualizaDataEntrega();
    btnHabilitaPedido->SetEnabled(MainTable->FieldByName("SITUACAO_SINTEGRA")->AsString() == "N");
    txtSituacaoConsultaSefaz->SetCaption(MainTable->FieldByName("DESCRICAO_SITUACAO_SINTEGRA")->AsString());
}

// The freight fields, when the parameters use freight and the user may see it.
void TF_DigitacaoPedidoDetalhe::MostraFrete() {
    const bool frete =
        ParametrosDaLista().UtilizaFretePedido &&
        dados::Valor<Int64>(
            "select /*PRG#270*/ visualiza_frete_pedido from torva_rh.funcionario where username = USER")
                .value_or(0) == 1;
    for (TControl* c : std::initializer_list<TControl*>{chkCobrarFrete, lblValorFrete, edtValorFrete})
        c->SetVisible(frete);
}

// The item buttons by invoicing form: by load list, open until sealed, or while shipped by a mode and
// not invoiced; by order, open until invoiced or re-invoiced.
void TF_DigitacaoPedidoDetalhe::HabilitaItensPorFaturamento() {
    if (LeConfiguracao("CALCULO_FATURAMENTO").AsString() == "METODO_C") return;
    auto campo = [this](const char* nome) { return MainTable->FieldByName(nome); };
    const bool refaturado = campo("PEDIDO_REFATURADO")->AsInteger() == 1;
    bool aberto;
    if (LeConfiguracao("forma_faturamento").AsString() == "R")
        aberto = campo("NUMERO_LACRE")->IsNull() ||
                 (campo("MODO_EMBARQUE")->AsInteger() > 0 &&
                  campo("SITUACAO_PED")->AsString() != "Faturado" && !refaturado);
    else
        aberto = campo("CONDICAO_PEDIDO")->AsString() != "FATURADO" && !refaturado;
    B_Adiciona->SetEnabled(aberto);
    if (aberto) B_Altera->SetEnabled(true);
    B_Exclui->SetEnabled(
        aberto && (Q_Item_Pedido->IsEmpty() || Q_Item_Pedido->FieldByName("EXPEDIDO")->AsInteger() <= 0));
}

// The agent typing the order: brought into a new order, and the agent field open by the agent's kind
// (a supervisor or manager may change it when orders are entered by team).
void TF_DigitacaoPedidoDetalhe::AplicaRepresentanteDigitando() {
    TOwned<TQuery> q = dados::Abre(
        "select /*PRG#270*/ e.codigo_entidade, r.codigo_representante, r.tipo_agente, e.fantasia, "
        "r.venda_padrao "
        "from torva_fin.representante r, torva_ven.entidade e, torva_rh.funcionario f "
        "where f.username = USER and e.id_entidade = f.id_entidade and r.id_entidade = e.id_entidade");
    vRepresentanteDigitando = !q->IsEmpty();
    vCodigoRepresentanteConectado =
        vRepresentanteDigitando ? dados::ChaveDe(q->FieldByName("codigo_entidade")).value_or(0) : 0;
    vTipoRepresentante = vRepresentanteDigitando ? q->FieldByName("tipo_agente")->AsString() : String();
    if (estado_.AoExibir == dsInsert) TrazRepresentanteDigitando(q.get());
    const String condicao = MainTable->FieldByName("CONDICAO_PEDIDO")->AsString();
    const bool alteravel = condicao != "FATURADO" && condicao != "CANCELADO" &&
                           MainTable->FieldByName("PEDIDO_REFATURADO")->AsInteger() != 1;
    if (!alteravel || (vRepresentanteDigitando && vFiltro_digitacao_pedido != "E")) return;
    const bool muda = !vRepresentanteDigitando || vTipoRepresentante == "S" || vTipoRepresentante == "G";
    DBEdit1->SetReadOnly(!muda);
    DBEdit1->SetColor(muda ? clWindow : clMenu);
    b_representante->SetEnabled(muda);
}

// A new order takes the agent typing it (its entity, code, name and sales form, and by team its
// default team), or no agent when the user is none.
void TF_DigitacaoPedidoDetalhe::TrazRepresentanteDigitando(TDataSet* Representante) {
    auto campo = [this](const char* nome) { return MainTable->FieldByName(nome); };
    if (!vRepresentanteDigitando) {
        campo("CODIGO_ENTIDADE_REPRESENTANTE")->Clear();
        campo("NOME_FANTASIA_REPRESENTANTE")->SetAsString("");
        campo("CODIGO_REPRESENTANTE")->Clear();
        campo("Forma_Pedido")->SetAsString("");
        return;
    }
    campo("CODIGO_ENTIDADE_REPRESENTANTE")->SetValue(Representante->FieldByName("codigo_entidade")->Value());
    campo("CODIGO_REPRESENTANTE")->SetValue(Representante->FieldByName("codigo_representante")->Value());
    campo("NOME_FANTASIA_REPRESENTANTE")->SetValue(Representante->FieldByName("fantasia")->Value());
    campo("Forma_Pedido")->SetValue(Representante->FieldByName("venda_padrao")->Value());
    if (campo("CODIGO_EQUIPE_VENDA")->AsString().empty() && vFiltro_digitacao_pedido == "E") {
        String equipe;
        BuscaEquipeVendaPadrao(equipe, dados::ChaveDe(campo("CODIGO_REPRESENTANTE")).value_or(0));
        campo("CODIGO_EQUIPE_VENDA")->SetAsString(equipe);
        dbEquipeVendaExit(dbEquipeVenda);
    }
}

// Agent and customer are fixed once the order exists; a new order opens them (the agent's lookup by
// the agent's kind when orders are entered by team).
void TF_DigitacaoPedidoDetalhe::FixaAgenteECliente() {
    TabFretes->SetTabVisible(true);
    const bool editando = estado_.AoExibir == dsEdit;
    if (!editando && estado_.AoExibir != dsInsert) return;
    HabilitaCampo(DBEdit1, !editando);
    HabilitaCampo(DBEdit4, !editando);
    B_Cliente->SetEnabled(!editando);
    b_representante->SetEnabled(!editando && (vFiltro_digitacao_pedido != "E" || !vRepresentanteDigitando ||
                                              vTipoRepresentante == "S" || vTipoRepresentante == "G"));
}

// The back-order item panel and the shipped-quantity column stay hidden.
void TF_DigitacaoPedidoDetalhe::EscondeItensBackOrder() {
    B_Altera->SetEnabled(true);
    gbAdicionaItensBO->SetVisible(false);
    PopupMenu5->Items()->Items(7)->SetVisible(false);
    PopupMenu5->Items()->Items(8)->SetVisible(false);
    MostraColuna(cxGridItensDBTV, "QUANTIDADE_EXPEDIDO", false);
    HabilitaControles(gbAdicionaItensBO, false);
}

// The registry consultation panel by the order's category, the company's country and the invoice's
// item limit, and the return invoice panel of an order that returns one.
void TF_DigitacaoPedidoDetalhe::MostraConsultaSefazENotaDevolucao() {
    try {
        gbConsultaSefaz->SetVisible(ativaConsultaSEFAZ(
            dados::ChaveDe(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")).value_or(0)));
    } catch (const Exception&) {
        gbConsultaSefaz->SetVisible(false);
    }
    painelCredito_->AjustaPainelSituacaoCliente();
    Q_Item_Pedido->First();
    v_codigo_pais_empresa = dados::ChaveDe(LeConfiguracao("codigo_pais_empresa")).value_or(0);
    v_total_itens_nota = Real(LeConfiguracao("total_itens_nota"));
    const bool notaDevolucao =
        estado_.AoExibir == dsEdit && !MainTable->FieldByName("NOTA_DEVOLUCAO")->IsNull();
    pnlNotaDevolucao->SetVisible(notaDevolucao);
    estado_.Aceitos.NotaDevolucao = !notaDevolucao;
}

// Whether the user may release sale prices, the units-sold and minimum-price columns of an order that
// varies the unit sold, the price-release button, and the minimum prices of the items.
void TF_DigitacaoPedidoDetalhe::MostraLiberacaoPreco() {
    vPERMITE_LIBERAR_PRECO_VENDA =
        Inteiro(BuscaValor("TORVA_RH.FUNCIONARIO", "NVL(PERMITE_LIBERAR_PRECO_VENDA,0)", "USERNAME", "",
                           UsuarioAtual())) == 1;
    const bool unidades = MainTable->FieldByName("VARIACAO_UNIDADE_VENDIDA")->AsFloat() > 0;
    cxGridItensDBTVUNIDADES_VENDIDAS->SetVisible(unidades);
    cxGridItensDBTVPRECO_MINIMO->SetVisible(unidades);
    const bool filho = !MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM")->IsNull();
    if (!v_gerado_automatico_ordem_transferencia)
        btnLiberarPrecoVenda->SetEnabled(B_FecharPedido->Caption() == "&Fechar" && !filho);
    btnLiberarPrecoVenda->SetVisible(vPERMITE_LIBERAR_PRECO_VENDA);
    AtualizaPrecoMinimoItens();
}

// The network distribution tab and its items.
void TF_DigitacaoPedidoDetalhe::MostraDistribuicaoRede() {
    const bool distribuicao = MainTable->FieldByName("DISTRIBUICAO_REDE")->AsInteger() == 1;
    ckbDistribuicaoRede->SetChecked(distribuicao);
    if (distribuicao && !Q_ItemDistribuicaoRede->SQL().Text().empty()) {
        Q_ItemDistribuicaoRede->Close();
        Q_ItemDistribuicaoRede->ParamByName("SEQUENCIAL_PEDIDO")
            ->SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value());
        Q_ItemDistribuicaoRede->Open();
    }
    tabDistribuicaoRede->SetTabVisible(distribuicao);
}

// The credit request button by the company's credit analysis and the user's right: a user with no
// credit-analysis row has neither the control nor the right.
void TF_DigitacaoPedidoDetalhe::MostraSolicitacaoCredito() {
    Q_ValidaBotaoSolicitaCredito->Close();
    Q_ValidaBotaoSolicitaCredito->ParamByName("CODIGO_EMPRESA")->SetValue(EmpresaAtual());
    Q_ValidaBotaoSolicitaCredito->Open();
    B_SolicitaCredito->SetShowHint(true);
    B_SolicitaCredito->SetHint(B_SolicitaCredito->Enabled()
                                   ? "Criar Solicitação de Crédito"
                                   : "Você não possui permissão para Solicitar Crédito!");
    // A customer whose credit an outside service analyses has no request from here.
    const bool analiseExterna = Q_Credito_Cliente->Active() && !Q_Credito_Cliente->IsEmpty() &&
                                Q_Credito_Cliente->FieldByName("forma_analise_credito")->AsString() == "2";
    B_SolicitaCredito->SetVisible(
        !analiseExterna &&
        Q_ValidaBotaoSolicitaCredito->FieldByName("ATIVAR_CONTROLE_ANALI_CREDITO")->AsInteger() == 1);
    if (!v_gerado_automatico_ordem_transferencia)
        B_SolicitaCredito->SetEnabled(
            Q_ValidaBotaoSolicitaCredito->FieldByName("SOLICITAR_CREDITO")->AsInteger() == 1);
}

// A collection type brought from the sale is not typed; a child order without an authorised invoice
// keeps its invoice field open.
void TF_DigitacaoPedidoDetalhe::AplicaCamposFixos() {
    if (ParametrosDaLista().BuscaEspecieCobrancaVenda == 1) {
        HabilitaCampo(DBEdit11, false);
        B_EspeciePagamento->SetEnabled(false);
    }
    if (!v_gerado_automatico_ordem_transferencia && PedidoFilhoSemNotaAutorizada()) {
        DBEdit12->SetReadOnly(false);
        DBEdit12->SetEnabled(true);
    }
}

// The product page shown, the payment situation panel of a card payment, whether the commercial stock
// quota is checked, and the redelivery history tab of a redelivery that has one.
void TF_DigitacaoPedidoDetalhe::MostraPaginasIniciais() {
    if (Tab_LocalEntrega->TabVisible()) PageControl1->SetActivePage(Tab_LocalEntrega);
    PageControl1->SetActivePage(Tab_Produto);
    pnlSituacaoPagamento->SetVisible(MainTable->FieldByName("TIPO_ESPECIE_COBRANCA")->AsString() == "CT");
    painelCredito_->AjustaPainelSituacaoCliente();
    vValidarCotaEstoqueComercial = MainTable->FieldByName("UTILIZA_COTA_ESTOQUE")->AsInteger() == 1;
    PgC_LocalEntrega->SetActivePage(TbS_Local);
    TbS_HistoricoReentrega->SetTabVisible(false);
    if (MainTable->FieldByName("REENTREGA")->AsInteger() != 1 || Q_HistoricoReentrega->SQL().Text().empty())
        return;
    Q_HistoricoReentrega->Close();
    Q_HistoricoReentrega->Open();
    if (!Q_HistoricoReentrega->IsEmpty()) {
        TbS_HistoricoReentrega->SetTabVisible(true);
        cxGridReentrega->SetEnabled(true);
    }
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
            TOwned<TQuery> q = dados::Abre(
                "select /*PRG#270*/ sequencial_regiao_venda from torva_fin.regiao_representante "
                "where codigo_representante = :representante",
                {{"representante", agente->Value()}});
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
