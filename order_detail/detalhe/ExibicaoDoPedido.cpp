#include "order_detail/detalhe/ExibicaoDoPedido.h"

#include "db/DBTables.h"
#include "framework/C_Componentes.h"
#include "framework/Colunas.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/comum/ColunasItem.h"
#include "order_detail/detalhe/ConsultasDoCliente.h"
#include "order_detail/detalhe/EstadoDoDetalhe.h"
#include "order_detail/detalhe/PainelCredito.h"
#include "order_detail/regras/EspecieCobranca.h"
#include "orders/comum/ColunasPedido.h"
#include "orders/comum/ListaPedidos.h"
#include "ui/Buttons.h"
#include "ui/ComCtrls.h"
#include "ui/DBCtrls.h"
#include "ui/ExtCtrls.h"
#include "ui/Graphics.h"
#include "ui/Menus.h"
#include "ui/StdCtrls.h"
#include "ui/cxDBEdits.h"
#include "ui/cxGrid.h"

using dados::Inteiro;
using dados::Real;

namespace {

void MostraColuna(TcxGridDBTableView* v, const char* Campo, bool Visivel) {
    if (TcxGridColumn* c = v->GetColumnByFieldName(Campo)) c->SetVisible(Visivel);
}

double Numero(const String& Texto) {
    double v = 0;
    return TryStrToFloat(Trim(Texto), v) ? v : 0;
}

}  // namespace

TExibicaoDoPedido::TExibicaoDoPedido(TComponent* Detalhe, TEstadoDoDetalhe& Estado,
                                     const TControlesExibicao& Controles, const TAjustesExibidos& Ajustes,
                                     TDetalheDaExibicao Pedido)
    : TComponent(Detalhe), estado_(Estado), c_(Controles), a_(Ajustes), detalhe_(std::move(Pedido)) {}

// The company's production to order, the price-table columns, the credit query's text, the order's
// observations open for editing, the dollar index and the save state reset.
void TExibicaoDoPedido::ReiniciaExibicao() {
    TQuery* pedido = Pedido();
    TListaPedidos* lista = detalhe_.Lista();
    a_.ProducaoSobEncomenda = lista->ProducaoSobEncomenda();
    // the price-table columns of the items when orders take several tables
    const bool multiTabela = Inteiro(LeConfiguracao("MULTI_TABELA_APP_PEDIDO")) == 1;
    c_.cxGridItensDBTVNUMERO_TABELA->SetVisible(multiTabela);
    c_.cxGridItensDBTVDESCRICAO_TABELA->SetVisible(multiTabela);
    c_.cxGridItensDBTV->OptionsView.ColumnAutoWidth = !multiTabela;
    // the customer's credit query takes the text of its template
    c_.Q_Credito_Cliente->Close();
    c_.Q_Credito_Cliente->SQL().SetText(c_.Q_CreditoCliente->SQL().Text());
    lista->AbreObservacoes(pedido::Campo(pedido, "SEQUENCIAL_PEDIDO")->Value());
    detalhe_.ValidaIndiceDolar();
    a_.ExigeInfPedidoCompraXML = 0;
    a_.ExigeInfQtdeAuxiliar = 0;
    a_.GravandoPedido = false;
    estado_.PermiteFechar = true;
    estado_.AvisaPedidoMinimo = true;
    // how the negotiated quantity is shown: by product mix or by item
    const bool variacao = pedido::Campo(pedido, "VARIACAO_UNIDADE_VENDIDA")->AsInteger() == 1;
    const String tipo = pedido::Campo(pedido, "TIPO_QTDE_NEGOCIADA")->AsString();
    lista->DefineQtdeNegociada(tipo == "P" && variacao, tipo == "I" && variacao);
}

// The customer's state of an existing order; the export tab only for a foreign customer (EX).
void TExibicaoDoPedido::MostraUfDoCliente() {
    if (estado_.AoExibir != dsInsert) {
        a_.UfCliente =
            dados::Valor<String>(
                "select /*PRG#270*/ uf from torva_fin.cliente where codigo_cliente = :p_codigo_cliente",
                {{"p_codigo_cliente", Numero(c_.DBEdit4->Text())}})
                .value_or("");
        c_.Tab_Exp->SetTabVisible(a_.UfCliente == "EX");
    }
    detalhe_.ConfiguraAbasExportacaoRemessa();
}

// The list's parameters: the item update statement (the one that also writes the commission when the
// parameters allow it), the automatic cuts, and the observation boxes sharing the panel's width.
void TExibicaoDoPedido::AplicaParametrosDaLista() {
    const TParametrosVenda parametros = detalhe_.Parametros();
    updateItemPedido_ = c_.UpdQ_Item_Pedido->ModifySQL().Text();
    if (parametros.AlteraComissaoItemPedido)
        c_.UpdQ_Item_Pedido->ModifySQL().SetText(c_.Q_UpdateItemPedido->SQL().Text());
    else
        c_.UpdQ_Item_Pedido->ModifySQL().SetText(updateItemPedido_);
    const bool corte = parametros.CorteAutomaticoPedido;
    for (TSpeedButton* b : {c_.btnListaCortesProdutos, c_.btnCortarProdutoPedido}) {
        b->SetEnabled(corte);
        b->SetVisible(corte);
    }
    c_.PopupMenu5->Items()->Items(4)->SetVisible(corte);
    c_.PopupMenu5->Items()->Items(5)->SetVisible(corte);
    const int corpo = parametros.PedExibirObsCorpo, faturamento = parametros.PedExibirObsFaturamento;
    c_.gbObservacaoCorpoNota->SetVisible(corpo == 1);
    c_.gbObservacaoFaturamento->SetVisible(faturamento == 1);
    const int largura = c_.pnObervacao->Width() / (corpo + faturamento + 2);
    for (TGroupBox* g : {c_.gbObservacaoPedido, c_.gbObservacaoCorpoNota, c_.gbObservacaoExpedicao,
                         c_.gbObservacaoFaturamento})
        g->SetWidth(largura);
}

// The company's sales parameters (category filter, entry filter, segmented stock quota), the sales
// team panel and the first field focused, the item-count limit, the replication settings and the
// loading-order panel (when the list does not make load lists from orders).
void TExibicaoDoPedido::LeParametrosDaEmpresa() {
    TQuery* pedido = Pedido();
    const Variant empresa = pedido::Campo(pedido, "CODIGO_EMPRESA")->Value();
    auto parametro = [&empresa](const char* nome) {
        return BuscaValor("TORVA_VEN.PARAMETROS", nome, "CODIGO_EMPRESA", "", empresa);
    };
    a_.FiltroCategoriaVenda = Inteiro(parametro("FILTRO_CATEGORIA_PEDIDO"));
    a_.FiltroDigitacao = parametro("FILTRO_DIGITACAO_PEDIDO").AsString();
    cotaEstoqueSegmentar_ = parametro("COTA_ESTOQUE_SEGMENTAR").AsString();
    c_.Panel_EquipeVenda->SetVisible(a_.FiltroDigitacao == "E");
    detalhe_.FocoInicial(c_.Panel_EquipeVenda->Visible() ? static_cast<TWinControl*>(c_.dbEquipeVenda)
                                                         : c_.DBEdit1);
    a_.LimiteItensPedido = Inteiro(LeConfiguracao("limite_itens_pedido"));
    c_.pnlNumeroReservado->SetVisible(false);
    const Variant replicacao = LeConfiguracao("utiliza_replicacao_dados");
    utilizaReplicacaoDados_ = replicacao.IsNull() ? Variant(0) : replicacao;
    detalhe_.DefineLimiteReplicado(detalhe_.Parametros().UtilizaLimiteCreditoRpl);
    a_.ClienteAntigo = dados::ChaveDe(pedido::Campo(pedido, "CODIGO_ENTIDADE_CLIENTE")).value_or(0);
    c_.pnlOrdem->SetVisible(!detalhe_.Lista()->GeraRomaneioPedido());
}

// Every header field is to be checked again; the category stays editable but in situation F and in a
// child order.
void TExibicaoDoPedido::ReiniciaVerificacoesCabecalho() {
    TQuery* pedido = Pedido();
    a_.ModificaItem = false;
    estado_.ItemInserido = false;
    estado_.Aceitos.Agente = estado_.Aceitos.Cliente = a_.CategoriaOK = estado_.Aceitos.TabelaPreco =
        estado_.Aceitos.CondicaoPagamento = estado_.Aceitos.EspeciePagamento = false;
    estado_.Aceitos.Secao = false;
    estado_.Aceitos.NotaDevolucao = true;
    estado_.Aceitos.QuantidadePrevista = true;
    estado_.Aceitos.DataEntrega = detalhe_.Parametros().LayoutExportacaoDados != 3;
    const bool filho = !pedido::Campo(pedido, "SEQUENCIAL_PEDIDO_ORIGEM")->IsNull();
    const bool categoria = pedido::Campo(pedido, "SITUACAO")->AsString() != "F" && !filho;
    HabilitaCampo(c_.DBEdit3, categoria);
    c_.B_Categoria->SetEnabled(categoria);
    c_.Panel_Secao->SetVisible(false);
}

// An order being edited shows its discounts, reserved numbering and the customer's limits; a new order
// hides the discount and third-party shipment tabs.
void TExibicaoDoPedido::MostraDescontosELimites() {
    TQuery* pedido = Pedido();
    if (estado_.AoExibir == dsEdit) {
        detalhe_.VisualizaDescontos();
        a_.ExigeInfQtdeAuxiliar = pedido::Campo(pedido, "INFORMAR_QTDE_AUX_MOV_ESTOQUE")->AsInteger();
        detalhe_.ConfiguraNumeracaoReservada();
        c_.Q_Cliente->Close();
        c_.Q_Cliente->ParamByName("CODIGO_ENTIDADE")
            ->SetValue(pedido::Campo(pedido, "CODIGO_ENTIDADE_CLIENTE")->Value());
        c_.Q_Cliente->ParamByName("CODIGO_EMPRESA")
            ->SetValue(pedido::Campo(pedido, "CODIGO_EMPRESA")->Value());
        c_.Q_Cliente->Open();
        c_.Label20->SetCaption(
            colunas::Campo<consultas_detalhe::CamposCliente>(c_.Q_Cliente, "TIPO_LIMITE_PEDIDO")
                        ->AsString() == "D"
                ? "Limite p/ Dia"
                : "Limite p/ Pedido");
        detalhe_.ExibeLimitesMatrizRede();
    } else if (estado_.AoExibir == dsInsert) {
        c_.TabSheet1->SetTabVisible(false);
        c_.tabRemessaContaOrdem->SetTabVisible(false);
    }
}

// The delivery place: the main address or another one, with its district, city, postal code and state.
void TExibicaoDoPedido::MostraLocalEntrega() {
    TQuery* pedido = Pedido();
    c_.Q_LocalEntrega->Close();
    c_.Q_LocalEntrega->ParamByName("CODIGO_CLIENTE")
        ->SetValue(pedido::Campo(pedido, "CODIGO_CLIENTE")->Value());
    c_.Q_LocalEntrega->ParamByName("SEQUENCIAL_LOCAL_ENTREGA")->SetAsFloat(0);
    const bool principal = pedido::Campo(pedido, "SEQUENCIAL_LOCAL_ENTREGA")->IsNull();
    c_.Q_LocalEntrega->ParamByName("LOCAL_ENTREGA")->SetAsInteger(principal ? 0 : 1);
    (principal ? c_.check_enderecoprincipal : c_.check_outro)->SetChecked(true);
    if (!c_.Q_LocalEntrega->Active()) c_.Q_LocalEntrega->Open();
    const bool local = !c_.Q_LocalEntrega->IsEmpty();
    auto texto = [&](const char* campo) {
        return local ? c_.Q_LocalEntrega->FieldByName(campo)->AsString() : String();
    };
    c_.lb_bairro_local_entrega->SetCaption(texto("BAIRRO_LOCAL_ENTREGA"));
    c_.lb_cidade_local_entrega->SetCaption(texto("CIDADE_LOCAL_ENTREGA"));
    c_.lb_cep_local_entrega->SetCaption(texto("CEP_LOCAL_ENTREGA"));
    c_.lb_uf_local_entrega->SetCaption(texto("UF_LOCAL_ENTREGA"));
}

// Whether the customer of an order being edited has a collection type allowed for the payment
// condition.
void TExibicaoDoPedido::LeEspeciesCobrancaDoCliente() {
    TQuery* pedido = Pedido();
    if (estado_.AoExibir != dsEdit) return;
    const int permitidas =
        regras::EspeciesCobrancaPermitidas(pedido::Campo(pedido, "CODIGO_CLIENTE")->Value(),
                                           pedido::Campo(pedido, "SEQUENCIAL_CONDICAO_PAGAMENTO")->Value());
    a_.EspeciePagamentoCliente = permitidas > 0 ? 1 : 0;
}

// The delivery date, and the taxpayer registry's situation with its release button for a refused one.
void TExibicaoDoPedido::MostraEntregaESefaz() {
    TQuery* pedido = Pedido();
    c_.CheckBox1->SetChecked(!pedido::Campo(pedido, "DATA_ENTREGA")->IsNull());
    detalhe_.AtualizaDataEntrega();
    c_.btnHabilitaPedido->SetEnabled(pedido::Campo(pedido, "SITUACAO_SINTEGRA")->AsString() == "N");
    c_.txtSituacaoConsultaSefaz->SetCaption(pedido::Campo(pedido, "DESCRICAO_SITUACAO_SINTEGRA")->AsString());
}

// The freight fields, when the parameters use freight and the user may see it.
void TExibicaoDoPedido::MostraFrete() {
    const bool frete =
        detalhe_.Parametros().UtilizaFretePedido &&
        dados::Valor<Int64>(
            "select /*PRG#270*/ visualiza_frete_pedido from torva_rh.funcionario where username = USER")
                .value_or(0) == 1;
    for (TControl* c :
         std::initializer_list<TControl*>{c_.chkCobrarFrete, c_.lblValorFrete, c_.edtValorFrete})
        c->SetVisible(frete);
}

// The item buttons by invoicing form: by load list, open until sealed, or while shipped by a mode and
// not invoiced; by order, open until invoiced or re-invoiced.
void TExibicaoDoPedido::HabilitaItensPorFaturamento() {
    TQuery* pedido = Pedido();
    if (LeConfiguracao("CALCULO_FATURAMENTO").AsString() == "METODO_C") return;
    auto campo = [pedido](const char* nome) { return pedido->FieldByName(nome); };
    const bool refaturado = campo("PEDIDO_REFATURADO")->AsInteger() == 1;
    bool aberto;
    if (LeConfiguracao("forma_faturamento").AsString() == "R")
        aberto = campo("NUMERO_LACRE")->IsNull() ||
                 (campo("MODO_EMBARQUE")->AsInteger() > 0 &&
                  campo("SITUACAO_PED")->AsString() != "Faturado" && !refaturado);
    else
        aberto = campo("CONDICAO_PEDIDO")->AsString() != "FATURADO" && !refaturado;
    c_.B_Adiciona->SetEnabled(aberto);
    if (aberto) c_.B_Altera->SetEnabled(true);
    c_.B_Exclui->SetEnabled(aberto && (c_.Q_Item_Pedido->IsEmpty() ||
                                       item_pedido::Campo(c_.Q_Item_Pedido, "EXPEDIDO")->AsInteger() <= 0));
}

// The agent typing the order: brought into a new order, and the agent field open by the agent's kind
// (a supervisor or manager may change it when orders are entered by team).
namespace {
// The agent typing the order (the user's own entity), in the select's order.
constexpr const char* NomesRepresentanteDigitando[] = {"codigo_entidade", "codigo_representante",
                                                       "tipo_agente", "fantasia", "venda_padrao"};
constexpr colunas::TConsulta RepresentanteDigitando{NomesRepresentanteDigitando};
}  // namespace

void TExibicaoDoPedido::AplicaRepresentanteDigitando() {
    TQuery* pedido = Pedido();
    TOwned<TQuery> q = dados::Abre(
        "select /*PRG#270*/ e.codigo_entidade, r.codigo_representante, r.tipo_agente, e.fantasia, "
        "r.venda_padrao "
        "from torva_fin.representante r, torva_ven.entidade e, torva_rh.funcionario f "
        "where f.username = USER and e.id_entidade = f.id_entidade and r.id_entidade = e.id_entidade");
    a_.RepresentanteDigitando = !q->IsEmpty();
    representanteConectado_ =
        a_.RepresentanteDigitando
            ? dados::ChaveDe(colunas::Campo<RepresentanteDigitando>(q, "codigo_entidade")).value_or(0)
            : 0;
    a_.TipoRepresentante = a_.RepresentanteDigitando
                               ? colunas::Campo<RepresentanteDigitando>(q, "tipo_agente")->AsString()
                               : String();
    if (estado_.AoExibir == dsInsert) TrazRepresentanteDigitando(q.get());
    const String condicao = pedido::Campo(pedido, "CONDICAO_PEDIDO")->AsString();
    const bool alteravel = condicao != "FATURADO" && condicao != "CANCELADO" &&
                           pedido::Campo(pedido, "PEDIDO_REFATURADO")->AsInteger() != 1;
    if (!alteravel || (a_.RepresentanteDigitando && a_.FiltroDigitacao != "E")) return;
    const bool muda =
        !a_.RepresentanteDigitando || a_.TipoRepresentante == "S" || a_.TipoRepresentante == "G";
    c_.DBEdit1->SetReadOnly(!muda);
    c_.DBEdit1->SetColor(muda ? clWindow : clMenu);
    c_.b_representante->SetEnabled(muda);
}

// A new order takes the agent typing it (its entity, code, name and sales form, and by team its
// default team), or no agent when the user is none.
void TExibicaoDoPedido::TrazRepresentanteDigitando(TDataSet* Representante) {
    TQuery* pedido = Pedido();
    auto campo = [pedido](pedido::TNome nome) { return pedido::Campo(pedido, nome); };
    if (!a_.RepresentanteDigitando) {
        campo("CODIGO_ENTIDADE_REPRESENTANTE")->Clear();
        campo("NOME_FANTASIA_REPRESENTANTE")->SetAsString("");
        campo("CODIGO_REPRESENTANTE")->Clear();
        campo("Forma_Pedido")->SetAsString("");
        return;
    }
    campo("CODIGO_ENTIDADE_REPRESENTANTE")
        ->SetValue(colunas::Campo<RepresentanteDigitando>(Representante, "codigo_entidade")->Value());
    campo("CODIGO_REPRESENTANTE")
        ->SetValue(colunas::Campo<RepresentanteDigitando>(Representante, "codigo_representante")->Value());
    campo("NOME_FANTASIA_REPRESENTANTE")
        ->SetValue(colunas::Campo<RepresentanteDigitando>(Representante, "fantasia")->Value());
    campo("Forma_Pedido")
        ->SetValue(colunas::Campo<RepresentanteDigitando>(Representante, "venda_padrao")->Value());
    if (campo("CODIGO_EQUIPE_VENDA")->AsString().empty() && a_.FiltroDigitacao == "E") {
        String equipe;
        detalhe_.BuscaEquipeVendaPadrao(equipe, dados::ChaveDe(campo("CODIGO_REPRESENTANTE")).value_or(0));
        campo("CODIGO_EQUIPE_VENDA")->SetAsString(equipe);
        detalhe_.SaiDaEquipeVenda();
    }
}

// Agent and customer are fixed once the order exists; a new order opens them (the agent's lookup by
// the agent's kind when orders are entered by team).
void TExibicaoDoPedido::FixaAgenteECliente() {
    c_.TabFretes->SetTabVisible(true);
    const bool editando = estado_.AoExibir == dsEdit;
    if (!editando && estado_.AoExibir != dsInsert) return;
    HabilitaCampo(c_.DBEdit1, !editando);
    HabilitaCampo(c_.DBEdit4, !editando);
    c_.B_Cliente->SetEnabled(!editando);
    c_.b_representante->SetEnabled(!editando && (a_.FiltroDigitacao != "E" || !a_.RepresentanteDigitando ||
                                                 a_.TipoRepresentante == "S" || a_.TipoRepresentante == "G"));
}

// The back-order item panel and the shipped-quantity column stay hidden.
void TExibicaoDoPedido::EscondeItensBackOrder() {
    c_.B_Altera->SetEnabled(true);
    c_.gbAdicionaItensBO->SetVisible(false);
    c_.PopupMenu5->Items()->Items(7)->SetVisible(false);
    c_.PopupMenu5->Items()->Items(8)->SetVisible(false);
    MostraColuna(c_.cxGridItensDBTV, "QUANTIDADE_EXPEDIDO", false);
    HabilitaControles(c_.gbAdicionaItensBO, false);
}

// The registry consultation panel by the order's category, the company's country and the invoice's
// item limit, and the return invoice panel of an order that returns one.
void TExibicaoDoPedido::MostraConsultaSefazENotaDevolucao() {
    TQuery* pedido = Pedido();
    try {
        c_.gbConsultaSefaz->SetVisible(detalhe_.ConsultaSefazAtiva(
            dados::ChaveDe(pedido::Campo(pedido, "SEQUENCIAL_CATEGORIA_PEDIDO")).value_or(0)));
    } catch (const Exception&) {
        c_.gbConsultaSefaz->SetVisible(false);
    }
    detalhe_.AjustaPainelSituacaoCliente();
    c_.Q_Item_Pedido->First();
    a_.CodigoPaisEmpresa = dados::ChaveDe(LeConfiguracao("codigo_pais_empresa")).value_or(0);
    a_.TotalItensNota = Real(LeConfiguracao("total_itens_nota"));
    const bool notaDevolucao =
        estado_.AoExibir == dsEdit && !pedido::Campo(pedido, "NOTA_DEVOLUCAO")->IsNull();
    c_.pnlNotaDevolucao->SetVisible(notaDevolucao);
    estado_.Aceitos.NotaDevolucao = !notaDevolucao;
}

// Whether the user may release sale prices, the units-sold and minimum-price columns of an order that
// varies the unit sold, the price-release button, and the minimum prices of the items.
void TExibicaoDoPedido::MostraLiberacaoPreco() {
    TQuery* pedido = Pedido();
    a_.PermiteLiberarPrecoVenda =
        Inteiro(BuscaValor("TORVA_RH.FUNCIONARIO", "NVL(PERMITE_LIBERAR_PRECO_VENDA,0)", "USERNAME", "",
                           UsuarioAtual())) == 1;
    const bool unidades = pedido::Campo(pedido, "VARIACAO_UNIDADE_VENDIDA")->AsFloat() > 0;
    c_.cxGridItensDBTVUNIDADES_VENDIDAS->SetVisible(unidades);
    c_.cxGridItensDBTVPRECO_MINIMO->SetVisible(unidades);
    const bool filho = !pedido::Campo(pedido, "SEQUENCIAL_PEDIDO_ORIGEM")->IsNull();
    if (!estado_.GeradoPorTransferencia)
        c_.btnLiberarPrecoVenda->SetEnabled(c_.B_FecharPedido->Caption() == "&Fechar" && !filho);
    c_.btnLiberarPrecoVenda->SetVisible(a_.PermiteLiberarPrecoVenda);
    detalhe_.AtualizaPrecoMinimoItens();
}

// The network distribution tab and its items.
void TExibicaoDoPedido::MostraDistribuicaoRede() {
    TQuery* pedido = Pedido();
    const bool distribuicao = pedido::Campo(pedido, "DISTRIBUICAO_REDE")->AsInteger() == 1;
    c_.ckbDistribuicaoRede->SetChecked(distribuicao);
    if (distribuicao && !c_.Q_ItemDistribuicaoRede->SQL().Text().empty()) {
        c_.Q_ItemDistribuicaoRede->Close();
        c_.Q_ItemDistribuicaoRede->ParamByName("SEQUENCIAL_PEDIDO")
            ->SetValue(pedido::Campo(pedido, "SEQUENCIAL_PEDIDO")->Value());
        c_.Q_ItemDistribuicaoRede->Open();
    }
    c_.tabDistribuicaoRede->SetTabVisible(distribuicao);
}

// The credit request button by the company's credit analysis and the user's right: a user with no
// credit-analysis row has neither the control nor the right.
void TExibicaoDoPedido::MostraSolicitacaoCredito() {
    c_.Q_ValidaBotaoSolicitaCredito->Close();
    c_.Q_ValidaBotaoSolicitaCredito->ParamByName("CODIGO_EMPRESA")->SetValue(EmpresaAtual());
    c_.Q_ValidaBotaoSolicitaCredito->Open();
    c_.B_SolicitaCredito->SetShowHint(true);
    c_.B_SolicitaCredito->SetHint(c_.B_SolicitaCredito->Enabled()
                                      ? "Criar Solicitação de Crédito"
                                      : "Você não possui permissão para Solicitar Crédito!");
    // A customer whose credit an outside service analyses has no request from here.
    const bool analiseExterna =
        c_.Q_Credito_Cliente->Active() && !c_.Q_Credito_Cliente->IsEmpty() &&
        colunas::Campo<painel_credito::Credito>(c_.Q_Credito_Cliente, "forma_analise_credito")->AsString() ==
            "2";
    c_.B_SolicitaCredito->SetVisible(!analiseExterna &&
                                     colunas::Campo<painel_credito::Analise>(c_.Q_ValidaBotaoSolicitaCredito,
                                                                             "ATIVAR_CONTROLE_ANALI_CREDITO")
                                             ->AsInteger() == 1);
    if (!estado_.GeradoPorTransferencia)
        c_.B_SolicitaCredito->SetEnabled(
            colunas::Campo<painel_credito::Analise>(c_.Q_ValidaBotaoSolicitaCredito, "SOLICITAR_CREDITO")
                ->AsInteger() == 1);
}

// A collection type brought from the sale is not typed; a child order without an authorised invoice
// keeps its invoice field open.
void TExibicaoDoPedido::AplicaCamposFixos() {
    if (detalhe_.Parametros().BuscaEspecieCobrancaVenda == 1) {
        HabilitaCampo(c_.DBEdit11, false);
        c_.B_EspeciePagamento->SetEnabled(false);
    }
    if (!estado_.GeradoPorTransferencia && detalhe_.PedidoFilhoSemNotaAutorizada()) {
        c_.DBEdit12->SetReadOnly(false);
        c_.DBEdit12->SetEnabled(true);
    }
}

// The product page shown, the payment situation panel of a card payment, whether the commercial stock
// quota is checked, and the redelivery history tab of a redelivery that has one.
void TExibicaoDoPedido::MostraPaginasIniciais() {
    TQuery* pedido = Pedido();
    if (c_.Tab_LocalEntrega->TabVisible()) c_.PageControl1->SetActivePage(c_.Tab_LocalEntrega);
    c_.PageControl1->SetActivePage(c_.Tab_Produto);
    c_.pnlSituacaoPagamento->SetVisible(pedido::Campo(pedido, "TIPO_ESPECIE_COBRANCA")->AsString() == "CT");
    detalhe_.AjustaPainelSituacaoCliente();
    a_.ValidarCotaEstoqueComercial = pedido::Campo(pedido, "UTILIZA_COTA_ESTOQUE")->AsInteger() == 1;
    c_.PgC_LocalEntrega->SetActivePage(c_.TbS_Local);
    c_.TbS_HistoricoReentrega->SetTabVisible(false);
    if (pedido::Campo(pedido, "REENTREGA")->AsInteger() != 1 || c_.Q_HistoricoReentrega->SQL().Text().empty())
        return;
    c_.Q_HistoricoReentrega->Close();
    c_.Q_HistoricoReentrega->Open();
    if (!c_.Q_HistoricoReentrega->IsEmpty()) {
        c_.TbS_HistoricoReentrega->SetTabVisible(true);
        c_.cxGridReentrega->SetEnabled(true);
    }
}
