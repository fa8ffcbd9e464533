// The order header as the detail wires it (order_detail/CabecalhoDoPedido.h fills in the fields and runs
// the customer cascade, EntregaDoPedido.h the delivery and freight, PesquisasDoCabecalho.h builds the
// lookup texts): the parts' making,
// the controls' events, and the header's services the list, the show step and the closing call.
#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "order_detail/CabecalhoDoPedido.h"
#include "order_detail/EntregaDoPedido.h"
#include "order_detail/PesquisasDoCabecalho.h"
#include "order_detail/SituacaoDoPedido.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "orders/ListaPedidos.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/cxDBEdits.h"

namespace {
// The user sees the orders of every sales region (the list's VISUALIZAR_PEDIDOS right is not 0).
bool VeTodasRegioes(const TListaPedidos* lista) {
    return lista != nullptr && lista->VisualizaTodosPedidos();
}
}  // namespace

void TF_DigitacaoPedidoDetalhe::LigaCabecalho() {
    pesquisas_ = New<TPesquisasDoCabecalho>(
        this, [this] { return MainTable; },
        [this] {
            const TParametrosVenda parametros = ParametrosDaLista();
            return TContextoPesquisas{vFiltro_digitacao_pedido,
                                      VeTodasRegioes(Lista()),
                                      vFiltroCategoriaVenda,
                                      especie_pagamento_cliente != 0,
                                      parametros.TabelaPrecoDescentralizada,
                                      EmpresaDaLista()};
        },
        Q_VerificaTabelaPrecoCliente);
    entrega_ = New<TEntregaDoPedido>(
        this,
        TDetalheDaEntrega{.Pedido = [this] { return MainTable; },
                          .AtualizaCredito = [this] { AtualizaCreditoCliente(); },
                          .AtualizaDataEntrega = [this] { AtualizaDataEntrega(); },
                          .SalvaEVoltaAEditar = [this] { SalvaEVoltaAEditar(); },
                          .CompletaCabecalho = [this] { cabecalho_->CompletaCabecalho(false); },
                          .RecusaNoCliente = [this](const String& m) { cabecalho_->RecusaNoCliente(m); }},
        ControlesEntrega(static_cast<const Ui_TF_DigitacaoPedidoDetalhe&>(*this)), estado_, PesquisaGlobal,
        *pesquisas_);
    cabecalho_ = New<TCabecalhoDoPedido>(
        this,
        TDetalheDoCabecalho{
            .Pedido = [this] { return MainTable; },
            .Lista = [this] { return Lista(); },
            .AtualizaCredito = [this] { AtualizaCreditoCliente(); },
            .PedeNovaAtualizacaoCredito = [this] { painelCredito_->PedeNovaAtualizacao(); },
            .AjustaSituacaoCliente = [this] { painelCredito_->AjustaPainelSituacaoCliente(); },
            .AtualizaBotaoFechar = [this] { AtualizaBotaoFechar(); },
            .AtualizaDataEntrega = [this] { AtualizaDataEntrega(); },
            .VisualizaDescontos = [this] { Visualiza_Descontos(); },
            .ExibeLimitesRede = [this] { ExibeLimitesMatrizRede(); },
            .AtivaConsultaSefaz = [this](dados::Chave c) { return ativaConsultaSEFAZ(c); },
            .AjustaPainelCabecalho = [this] { AjustaPainelCabecalho(); },
            .PedidoFilhoSemNotaAutorizada = [this] { return situacao_->PedidoFilhoSemNotaAutorizada(); },
            .SalvaEVoltaAEditar = [this] { SalvaEVoltaAEditar(); },
            .RecusaJaContada = [this](TWinControl* c, const String& m) { return RecusaJaContada(c, m); }},
        ControlesCabecalho(static_cast<const Ui_TF_DigitacaoPedidoDetalhe&>(*this)), estado_,
        TVariaveisDoCabecalho{vIndiceDolar, vUf_Cliente, vcodClienteAntigo, vFiltroCategoriaVenda,
                              vFiltro_digitacao_pedido, vRepresentanteDigitando, vExigeInfPedidoCompraXML,
                              vExigeInfQtdeAuxiliar, vValidarCotaEstoqueComercial, Categoria_OK,
                              especie_pagamento_cliente},
        PesquisaGlobal, *pesquisas_, *entrega_);
    TCabecalhoDoPedido* c = cabecalho_;
    TEntregaDoPedido* e = entrega_;
    DBNotaDevolucao->OnExit = [c](TObject* s) { c->DBNotaDevolucaoExit(s); };
    b_nota_dev->OnClick = [c](TObject* s) { c->b_nota_devClick(s); };
    dblkModalidadeFrete->ListField = "DESC_MODALIDADE";
    chkCobrarFrete->Properties().OnChange = [e](TObject* s) { e->cxDBCheckBox1PropertiesChange(s); };
    AdrockDBDateTimeEdit1->OnEnter = [e](TObject* s) { e->AdrockDBDateTimeEdit1Enter(s); };
    DBLookupComboBox2->OnExit = [e](TObject* s) { e->DBLookupComboBox2Exit(s); };
    DBLookupComboBox2->OnCloseUp = [e](TObject* s) { e->DBLookupComboBox2Exit(s); };
    B_Local_Entrega->OnClick = [e](TObject* s) { e->B_Local_EntregaClick(s); };
    DBEdit12->OnExit = [c](TObject* s) { c->DBEdit12Exit(s); };
    DBEdit14->OnExit = [c](TObject* s) { c->DBEdit14Exit(s); };
    DBEdit15->OnExit = [c](TObject* s) { c->DBEdit15Exit(s); };

    auto f3 = [](TSpeedButton* botao) {
        return [botao](TObject*, Word& Key, TShiftState) {
            if (Key == VK_F3 && botao->Enabled()) botao->Click();
        };
    };
    DBEdit1->OnExit = [c](TObject* s) { c->DBEdit1Exit(s); };
    DBEdit1->OnKeyDown = [c](TObject* s, Word& k, TShiftState sh) { c->DBEdit1KeyDown(s, k, sh); };
    b_representante->OnClick = [c](TObject* s) { c->b_representanteClick(s); };
    dbEquipeVenda->OnKeyDown = [c](TObject* s, Word& k, TShiftState sh) {
        c->dbEquipeVendaKeyDown(s, k, sh);
    };
    b_EquipeVenda->OnClick = [c](TObject* s) { c->b_EquipeVendaClick(s); };
    DBEdit14->OnKeyDown = f3(b_porto);
    DBNotaDevolucao->OnKeyDown = f3(b_nota_dev);
    b_porto->OnClick = [c](TObject* s) { c->b_portoClick(s); };
    // The remittance customer's F3 opens its lookup whatever the button's state.
    DBEdit15->OnKeyDown = [c, b = SpeedButton4](TObject*, Word& k, TShiftState) {
        c->TeclaPesquisa(k, b, true);
    };
    SpeedButton4->OnClick = [c](TObject* s) { c->SpeedButton4Click(s); };
    // The date's change once it is in the field (picked, or typed and left), so that a save sees it.
    AdrockDBDateTimeEdit1->Properties().OnEditValueChanged = [e](TObject* s) {
        e->AdrockDBDateTimeEdit1PropertiesChange(s);
    };
    // The header's codes as their columns (NUMBER(10)) hold them.
    for (TDBEdit* codigo : {DBEdit1, DBEdit4, DBEdit9, DBEdit3, DBEdit5, DBEdit6, DBEdit11})
        CampoDeCodigo(codigo, 10);
    DBEdit4->OnEnter = [c](TObject* s) { c->DBEdit4Enter(s); };
    DBEdit4->OnKeyDown = [c](TObject* s, Word& k, TShiftState sh) { c->DBEdit4KeyDown(s, k, sh); };
    DBEdit9->OnExit = [c](TObject* s) { c->DBEdit9Exit(s); };
    DBEdit9->OnKeyDown = f3(b_secao);
    b_secao->OnClick = [c](TObject* s) { c->b_secaoClick(s); };
    DBEdit3->OnKeyDown = f3(B_Categoria);
    B_Categoria->OnClick = [c](TObject* s) { c->B_CategoriaClick(s); };
    DBEdit5->OnKeyDown = f3(B_TabelaPreco);
    DBEdit6->OnKeyDown = f3(B_CondicaoPagamento);
    B_CondicaoPagamento->OnClick = [c](TObject* s) { c->B_CondicaoPagamentoClick(s); };
    DBEdit11->OnExit = [c](TObject* s) { c->DBEdit11Exit(s); };
    DBEdit11->OnKeyDown = f3(B_EspeciePagamento);
    B_EspeciePagamento->OnClick = [c](TObject* s) { c->B_EspeciePagamentoClick(s); };
}

// ---- the header's services ---------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::ValidaIndiceDolar() {
    cabecalho_->ValidaIndiceDolar();
}

dados::Chave TF_DigitacaoPedidoDetalhe::buscaEspecieCobrancaPadrao(dados::Chave codigoEmpresa,
                                                                   dados::Chave codigoCliente,
                                                                   dados::Chave codigoCategoria,
                                                                   dados::Chave sequencialCondicaoPagamento) {
    return cabecalho_->buscaEspecieCobrancaPadrao(codigoEmpresa, codigoCliente, codigoCategoria,
                                                  sequencialCondicaoPagamento);
}

String TF_DigitacaoPedidoDetalhe::alimentaSqlTabelaPreco(const String& Tipo) {
    return pesquisas_->TabelaPreco(Tipo);
}

TPesquisasDoCabecalho& Pesquisas(TF_DigitacaoPedidoDetalhe& F) {
    return *F.pesquisas_;
}
