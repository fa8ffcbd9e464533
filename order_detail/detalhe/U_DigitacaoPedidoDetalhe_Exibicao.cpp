// Showing an order: the show step the form runs at each showing and after save-and-new (its steps:
// order_detail/detalhe/ExibicaoDoPedido.h), and the making of the show step's, situation's, leaving's and
// closing's parts.
#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "framework/U_PesquisaGlobal5.h"
#include "order_detail/detalhe/CabecalhoDoPedido.h"
#include "order_detail/detalhe/DistribuicaoDoPedido.h"
#include "order_detail/detalhe/EntregaDoPedido.h"
#include "order_detail/detalhe/ExibicaoDoPedido.h"
#include "order_detail/detalhe/GradeItens.h"
#include "order_detail/detalhe/ListaDoDetalhe.h"
#include "order_detail/detalhe/MontagemDoDetalhe.h"
#include "order_detail/detalhe/SaidaDoDetalhe.h"
#include "order_detail/detalhe/SituacaoDoPedido.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"
#include "order_detail/regras/EspecieCobranca.h"
#include "orders/comum/ColunasPedido.h"
#include "orders/comum/ListaPedidos.h"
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

// The show step: each showing of the form (and each save-and-new) lays the order out afresh, in this
// order: the settings of the list and the company, the header's checks reset, the order's own data
// (discounts, delivery place, credit, items), who may change what, and the pages.
void TF_DigitacaoPedidoDetalhe::FormShow(TObject* Sender) {
    lista_->LigaAosDadosDaLista();
    // the form's state is the order's: made anew for every order shown, with the state it is shown in
    // (edited or new), which every step below reads
    estado_ = TEstadoDoDetalhe{};
    estado_.AoExibir = MainTable->State();
    saida_->GuardaPedidoExibido();
    // the base form's show; the observations are posted with every save
    TF_DetailGrid5::FormShow(Sender);
    OnCommit = [this](int Flag) { lista_->PostObservacoesAoGravar(Flag); };
    exibicao_->ReiniciaExibicao();
    exibicao_->MostraUfDoCliente();
    exibicao_->AplicaParametrosDaLista();
    exibicao_->LeParametrosDaEmpresa();
    exibicao_->ReiniciaVerificacoesCabecalho();
    exibicao_->MostraDescontosELimites();
    exibicao_->MostraLocalEntrega();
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
    exibicao_->LeEspeciesCobrancaDoCliente();
    exibicao_->MostraEntregaESefaz();
    exibicao_->MostraFrete();
    exibicao_->HabilitaItensPorFaturamento();
    exibicao_->AplicaRepresentanteDigitando();
    exibicao_->FixaAgenteECliente();
    exibicao_->EscondeItensBackOrder();
    exibicao_->MostraConsultaSefazENotaDevolucao();
    // an order made by a transfer order is only shown
    saida_->VerificaOrdemTransferencia(
        dados::ChaveDe(pedido::Campo(MainTable, "sequencial_pedido")).value_or(0));
    saida_->BloqueiaPedidoTransferencia();
    AtualizaBotaoFechar();
    exibicao_->MostraLiberacaoPreco();
    exibicao_->MostraDistribuicaoRede();
    // the controls by the order's situation, its colour, the freight mode and the header panel
    situacao_->HabilitaControlesPorSituacao();
    situacao_->atualizaCorSituacaoPedido();
    entrega_->BuscaModalidadeFretePadrao();
    dblkModalidadeFrete->SetKeyValue(pedido::Campo(MainTable, "CODIGO_MODALIDADE_FRETE")->Value());
    entrega_->dblkModalidadeFreteCloseUp(dblkModalidadeFrete);
    AjustaPainelCabecalho();
    exibicao_->MostraSolicitacaoCredito();
    exibicao_->AplicaCamposFixos();
    exibicao_->MostraPaginasIniciais();
    situacao_->HabilitaObservacoes();
}

// The show step, the order's situation, leaving and closing, each a part of its own owned by the form,
// on the form's state, controls and settings.
void TMontagemDoDetalhe::CriaExibicaoESaida() {
    TF_DigitacaoPedidoDetalhe* const f = f_;
    const Ui_TF_DigitacaoPedidoDetalhe& ui = *f;
    f->exibicao_ = New<TExibicaoDoPedido>(
        f, f->estado_, ControlesDaExibicao(ui),
        TAjustesExibidos{.ProducaoSobEncomenda = f->vProducaoSobEncomenda,
                         .ExigeInfPedidoCompraXML = f->vExigeInfPedidoCompraXML,
                         .ExigeInfQtdeAuxiliar = f->vExigeInfQtdeAuxiliar,
                         .FiltroCategoriaVenda = f->vFiltroCategoriaVenda,
                         .FiltroDigitacao = f->vFiltro_digitacao_pedido,
                         .LimiteItensPedido = f->limite_itens_pedido,
                         .ClienteAntigo = f->vcodClienteAntigo,
                         .UfCliente = f->vUf_Cliente,
                         .CodigoPaisEmpresa = f->v_codigo_pais_empresa,
                         .TotalItensNota = f->v_total_itens_nota,
                         .RepresentanteDigitando = f->vRepresentanteDigitando,
                         .TipoRepresentante = f->vTipoRepresentante,
                         .PermiteLiberarPrecoVenda = f->vPERMITE_LIBERAR_PRECO_VENDA,
                         .ValidarCotaEstoqueComercial = f->vValidarCotaEstoqueComercial,
                         .GravandoPedido = f->GravandoPedido,
                         .ModificaItem = f->modifica_item,
                         .CategoriaOK = f->Categoria_OK,
                         .EspeciePagamentoCliente = f->especie_pagamento_cliente},
        TDetalheDaExibicao{
            .Pedido = [f] { return f->MainTable; },
            .Lista = [f] { return f->lista_->Lista(); },
            .Parametros = [f] { return f->lista_->ParametrosDaLista(); },
            .ValidaIndiceDolar = [f] { f->cabecalho_->ValidaIndiceDolar(); },
            .ConfiguraAbasExportacaoRemessa = [f] { f->cabecalho_->ConfiguraAbasExportacaoRemessa(); },
            .VisualizaDescontos = [f] { f->Visualiza_Descontos(); },
            .ConfiguraNumeracaoReservada = [f] { f->cabecalho_->ConfiguraNumeracaoReservada(); },
            .ExibeLimitesMatrizRede =
                [f] {
                    f->distribuicao_->ExibeLimitesMatrizRede(f->painelCredito_->MostraColunasDoCliente());
                },
            .AtualizaDataEntrega = [f] { f->AtualizaDataEntrega(); },
            .BuscaEquipeVendaPadrao =
                [f](String& Equipe, dados::Chave Agente) {
                    f->cabecalho_->BuscaEquipeVendaPadrao(Equipe, Agente);
                },
            .SaiDaEquipeVenda = [f] { f->cabecalho_->dbEquipeVendaExit(f->dbEquipeVenda); },
            .ConsultaSefazAtiva = [f](dados::Chave Categoria) { return f->ativaConsultaSEFAZ(Categoria); },
            .AtualizaPrecoMinimoItens = [f] { f->AtualizaPrecoMinimoItens(); },
            .PedidoFilhoSemNotaAutorizada = [f] { return f->situacao_->PedidoFilhoSemNotaAutorizada(); },
            .FocoInicial = [f](TWinControl* Controle) { f->SetActiveControl(Controle); },
            .DefineLimiteReplicado =
                [f](bool Replicado) { f->painelCredito_->DefineLimiteReplicado(Replicado); },
            .AjustaPainelSituacaoCliente = [f] { f->painelCredito_->AjustaPainelSituacaoCliente(); },
        });
    f->situacao_ = New<TSituacaoDoPedido>(
        f, f->estado_, f->especie_pagamento_cliente, ControlesDaSituacao(ui),
        TDetalheDaSituacao{
            .Pedido = [f] { return f->MainTable; },
            .Parametros = [f] { return f->lista_->ParametrosDaLista(); },
            .PossuiPedidosFilhos = [f] { return f->PossuiPedidosFilhos(); },
            .PedidoDistribuicaoRede = [f] { return f->distribuicao_->PedidoDistribuicaoRede(); },
            .HabilitaCondicaoPagamento = [f] { f->HabilitaCondicaoPagamento(); },
            .MostraItemAtual = [f] { f->grade_->Q_Item_PedidoAfterScroll(f->Q_Item_Pedido); },
            .Detalhe = f,
            .B_Grava = f->B_Grava,
            .B_Sair = f->B_Sair,
        });
    f->saida_ =
        New<TSaidaDoDetalhe>(f, f->estado_, f->GravandoPedido,
                             TControlesSaida{.Detalhe = f,
                                             .B_FecharPedido = f->B_FecharPedido,
                                             .B_Sair = f->B_Sair,
                                             .Q_Item_Pedido = f->Q_Item_Pedido},
                             TDetalheDaSaida{
                                 .Pedido = [f] { return f->MainTable; },
                                 .ValidaPedidoMinimoEspecie = [f] { return f->ValidaPedidoMinimoEspecie(); },
                                 .ExigePedidoCompraXML = [f] { return f->vExigeInfPedidoCompraXML == 1; },
                                 .SaiDoPedidoCliente =
                                     [f] {
                                         if (f->ActiveControl() == f->DBEdit12)
                                             f->SelectNext(f->DBEdit12, true, true);
                                     },
                             });
    f->fechamento_ = New<TFechamentoPedido>(
        f, *f, f->estado_,
        TControlesFechamento{
            .Detalhe = f,
            .cxGridItens = f->cxGridItens,
            .Panel2 = f->Panel2,
            .pnlDataEntrega = f->pnlDataEntrega,
            .B_FecharPedido = f->B_FecharPedido,
            .CheckBox1 = f->CheckBox1,
            .tabRemessaContaOrdem = f->tabRemessaContaOrdem,
            .edtQuantidadePrevista = f->edtQuantidadePrevista,
            .btnCalcular = f->btnCalcular,
            .Q_Item_Pedido = f->Q_Item_Pedido,
            .Q_ItemDistribuicaoRede = f->Q_ItemDistribuicaoRede,
            .Q_BuscaSituacao = f->Q_BuscaSituacao,
            .Q_EspecieCobranca = f->Q_EspecieCobranca,
        },
        [f] { return f->painelCredito_->LimitesDoPedidoGravado(); }, f->LinkPagamento);
}
