// The order header as the detail wires it (order_detail/detalhe/CabecalhoDoPedido.h fills in the fields and
// runs the customer cascade, EntregaDoPedido.h the delivery and freight, PesquisasDoCabecalho.h builds the
// lookup texts): the parts' making,
// the controls' events, and the header's services the list, the show step and the closing call.
#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "order_detail/detalhe/CabecalhoDoPedido.h"
#include "order_detail/detalhe/EntregaDoPedido.h"
#include "order_detail/detalhe/ListaDoDetalhe.h"
#include "order_detail/detalhe/MontagemDoDetalhe.h"
#include "order_detail/detalhe/PesquisaClienteDoPedido.h"
#include "order_detail/detalhe/PesquisasDoCabecalho.h"
#include "order_detail/detalhe/SituacaoDoPedido.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"
#include "orders/comum/ListaPedidos.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/cxDBEdits.h"

namespace {
// The user sees the orders of every sales region (the list's VISUALIZAR_PEDIDOS right is not 0).
bool VeTodasRegioes(const TListaPedidos* lista) {
    // A null list counts as not having the right: the pointer is tested first, so the call is made
    // only on a list that exists.
    return lista != nullptr && lista->VisualizaTodosPedidos();
}
}  // namespace

// The order of making matters here. The lookups come first because the delivery and the header
// both take them by dereference, and the header comes last because it also takes the delivery
// part. The handlers follow, since they capture pointers to the finished parts.
void TMontagemDoDetalhe::LigaCabecalho() {
    TF_DigitacaoPedidoDetalhe* const f = f_;
    f->pesquisas_ = New<TPesquisasDoCabecalho>(
        f, [f] { return f->MainTable; },
        [f] {
            // The context is put together at each call, not once at wiring, so it carries the
            // filters and the list's parameters as they stand at that moment. The customer's
            // payment kind goes in only as a yes or no: 0 gives false, 7 gives true. lista_ has to
            // exist by the time this runs.
            const TParametrosVenda parametros = f->lista_->ParametrosDaLista();
            return TContextoPesquisas{f->vFiltro_digitacao_pedido,
                                      VeTodasRegioes(f->lista_->Lista()),
                                      f->vFiltroCategoriaVenda,
                                      f->especie_pagamento_cliente != 0,
                                      parametros.TabelaPrecoDescentralizada,
                                      f->EmpresaDaLista()};
        },
        f->Q_VerificaTabelaPrecoCliente);
    LigaDescontos();
    // Two of these callbacks go to cabecalho_, which is made only after this part. They work
    // because they capture f and read the member when they run; capturing the header's pointer
    // here would freeze the value it had before the header existed. For the same reason neither
    // callback may run while the delivery part is being constructed.
    f->entrega_ = New<TEntregaDoPedido>(
        f,
        TDetalheDaEntrega{.Pedido = [f] { return f->MainTable; },
                          .AtualizaCredito = [f] { f->AtualizaCreditoCliente(); },
                          .AtualizaDataEntrega = [f] { f->AtualizaDataEntrega(); },
                          .SalvaEVoltaAEditar = [f] { f->SalvaEVoltaAEditar(); },
                          .CompletaCabecalho = [f] { f->cabecalho_->CompletaCabecalho(false); },
                          .RecusaNoCliente = [f](const String& m) { f->cabecalho_->RecusaNoCliente(m); }},
        ControlesEntrega(static_cast<const Ui_TF_DigitacaoPedidoDetalhe&>(*f)), f->estado_, f->PesquisaGlobal,
        *f->pesquisas_);
    // The credit panel, the distribution and the status part are reached through f inside the
    // callbacks, so they need to exist only when a callback runs. pesquisas_ and entrega_ are
    // dereferenced right here and must already be made.
    f->cabecalho_ = New<TCabecalhoDoPedido>(
        f,
        TDetalheDoCabecalho{
            .Pedido = [f] { return f->MainTable; },
            .Lista = [f] { return f->lista_->Lista(); },
            .AtualizaCredito = [f] { f->AtualizaCreditoCliente(); },
            .PedeNovaAtualizacaoCredito = [f] { f->painelCredito_->PedeNovaAtualizacao(); },
            .AjustaSituacaoCliente = [f] { f->painelCredito_->AjustaPainelSituacaoCliente(); },
            .AtualizaBotaoFechar = [f] { f->AtualizaBotaoFechar(); },
            .AtualizaDataEntrega = [f] { f->AtualizaDataEntrega(); },
            .VisualizaDescontos = [f] { f->Visualiza_Descontos(); },
            .ExibeLimitesRede =
                [f] {
                    // The panel's call runs first, as its result is the argument that tells the
                    // distribution how to show the limits.
                    f->distribuicao_->ExibeLimitesMatrizRede(f->painelCredito_->MostraColunasDoCliente());
                },
            .AtivaConsultaSefaz = [f](dados::Chave c) { return f->ativaConsultaSEFAZ(c); },
            .AjustaPainelCabecalho = [f] { f->AjustaPainelCabecalho(); },
            .PedidoFilhoSemNotaAutorizada = [f] { return f->situacao_->PedidoFilhoSemNotaAutorizada(); },
            .SalvaEVoltaAEditar = [f] { f->SalvaEVoltaAEditar(); },
            .RecusaJaContada = [f](TWinControl* c, const String& m) { return f->RecusaJaContada(c, m); }},
        ControlesCabecalho(static_cast<const Ui_TF_DigitacaoPedidoDetalhe&>(*f)), f->estado_,
        TVariaveisDoCabecalho{f->vIndiceDolar, f->vUf_Cliente, f->vcodClienteAntigo, f->vFiltroCategoriaVenda,
                              f->vFiltro_digitacao_pedido, f->vRepresentanteDigitando,
                              f->vExigeInfPedidoCompraXML, f->vExigeInfQtdeAuxiliar,
                              f->vValidarCotaEstoqueComercial, f->Categoria_OK, f->especie_pagamento_cliente},
        f->PesquisaGlobal, *f->pesquisas_, *f->entrega_);
    // The handlers below copy these two pointers, so they can be taken only after both members are
    // assigned. If cabecalho_ or entrega_ were replaced later, the handlers would go on calling
    // the old objects until wired again.
    TCabecalhoDoPedido* c = f->cabecalho_;
    TEntregaDoPedido* e = f->entrega_;
    f->DBNotaDevolucao->OnExit = [c](TObject* s) { c->DBNotaDevolucaoExit(s); };
    f->b_nota_dev->OnClick = [c](TObject* s) { c->b_nota_devClick(s); };
    // The dataset behind this lookup has to return a column of this name, or the list has nothing
    // to show.
    f->dblkModalidadeFrete->ListField = "DESC_MODALIDADE";
    f->chkCobrarFrete->Properties().OnChange = [e](TObject* s) { e->cxDBCheckBox1PropertiesChange(s); };
    f->AdrockDBDateTimeEdit1->OnEnter = [e](TObject* s) { e->AdrockDBDateTimeEdit1Enter(s); };
    f->DBLookupComboBox2->OnExit = [e](TObject* s) { e->DBLookupComboBox2Exit(s); };
    // Closing the list runs the same method as leaving the field, so a choice takes effect at once
    // instead of waiting for the focus to move. Picking and then leaving runs it twice for one
    // value.
    f->DBLookupComboBox2->OnCloseUp = [e](TObject* s) { e->DBLookupComboBox2Exit(s); };
    f->B_Local_Entrega->OnClick = [e](TObject* s) { e->B_Local_EntregaClick(s); };
    f->DBEdit12->OnExit = [c](TObject* s) { c->DBEdit12Exit(s); };
    f->DBEdit14->OnExit = [c](TObject* s) { c->DBEdit14Exit(s); };
    f->DBEdit15->OnExit = [c](TObject* s) { c->DBEdit15Exit(s); };

    // Makes a key handler for one button. The button is captured by value because the parameter is
    // gone by the time a key is pressed. F3 counts as a click only while the button is enabled, so
    // disabling the button also turns off the key.
    auto f3 = [](TSpeedButton* botao) {
        return [botao](TObject*, Word& Key, TShiftState) {
            if (Key == VK_F3 && botao->Enabled()) botao->Click();
        };
    };
    f->DBEdit1->OnExit = [c](TObject* s) { c->DBEdit1Exit(s); };
    f->DBEdit1->OnKeyDown = [c](TObject* s, Word& k, TShiftState sh) { c->DBEdit1KeyDown(s, k, sh); };
    f->b_representante->OnClick = [c](TObject* s) { c->b_representanteClick(s); };
    f->dbEquipeVenda->OnKeyDown = [c](TObject* s, Word& k, TShiftState sh) {
        c->dbEquipeVendaKeyDown(s, k, sh);
    };
    f->b_EquipeVenda->OnClick = [c](TObject* s) { c->b_EquipeVendaClick(s); };
    // The handler holds the button and not its click event, so b_porto may get its OnClick
    // afterwards, as it does just below.
    f->DBEdit14->OnKeyDown = f3(f->b_porto);
    f->DBNotaDevolucao->OnKeyDown = f3(f->b_nota_dev);
    f->b_porto->OnClick = [c](TObject* s) { c->b_portoClick(s); };
    // The remittance customer's F3 opens its lookup whatever the button's state.
    f->DBEdit15->OnKeyDown = [c, b = f->SpeedButton4](TObject*, Word& k, TShiftState) {
        c->TeclaPesquisa(k, b, true);
    };
    f->SpeedButton4->OnClick = [c](TObject* s) { c->SpeedButton4Click(s); };
    // Made after the header because it takes the header by reference. It shares PesquisaGlobal
    // with the header and the delivery part.
    f->pesquisaCliente_ = New<TPesquisaClienteDoPedido>(
        f, [f] { return f->MainTable; }, f->vFiltro_digitacao_pedido, f->PesquisaGlobal, *c, f->DBEdit4);
    // The date's change once it is in the field (picked, or typed and left), so that a save sees it.
    f->AdrockDBDateTimeEdit1->Properties().OnEditValueChanged = [e](TObject* s) {
        e->AdrockDBDateTimeEdit1PropertiesChange(s);
    };
    // The header's codes as their columns (NUMBER(10)) hold them.
    for (TDBEdit* codigo :
         {f->DBEdit1, f->DBEdit4, f->DBEdit9, f->DBEdit3, f->DBEdit5, f->DBEdit6, f->DBEdit11})
        CampoDeCodigo(codigo, 10);
    f->DBEdit4->OnEnter = [c](TObject* s) { c->DBEdit4Enter(s); };
    f->DBEdit4->OnKeyDown = [c](TObject* s, Word& k, TShiftState sh) { c->DBEdit4KeyDown(s, k, sh); };
    f->DBEdit9->OnExit = [c](TObject* s) { c->DBEdit9Exit(s); };
    f->DBEdit9->OnKeyDown = f3(f->b_secao);
    f->b_secao->OnClick = [c](TObject* s) { c->b_secaoClick(s); };
    f->DBEdit3->OnKeyDown = f3(f->B_Categoria);
    f->B_Categoria->OnClick = [c](TObject* s) { c->B_CategoriaClick(s); };
    f->DBEdit5->OnKeyDown = f3(f->B_TabelaPreco);
    f->DBEdit6->OnKeyDown = f3(f->B_CondicaoPagamento);
    f->B_CondicaoPagamento->OnClick = [c](TObject* s) { c->B_CondicaoPagamentoClick(s); };
    f->DBEdit11->OnExit = [c](TObject* s) { c->DBEdit11Exit(s); };
    f->DBEdit11->OnKeyDown = f3(f->B_EspeciePagamento);
    f->B_EspeciePagamento->OnClick = [c](TObject* s) { c->B_EspeciePagamentoClick(s); };
}

// ---- the header's services ---------------------------------------------------------------------------

String TF_DigitacaoPedidoDetalhe::alimentaSqlTabelaPreco(const String& Tipo) {
    // Valid only once LigaCabecalho has made pesquisas_.
    return pesquisas_->TabelaPreco(Tipo);
}

// Hands out the detail's own lookups object, not a copy, so callers must not keep the reference
// longer than that object lives, nor ask for it before LigaCabecalho has run.
TPesquisasDoCabecalho& Pesquisas(TF_DigitacaoPedidoDetalhe& F) {
    return *F.pesquisas_;
}
