/*
 * Builds the order detail form and hands its events to parts made for closing, saving, leaving,
 * situation and distribution. The constructor makes datasets and controls first, then the list,
 * then the parts that reach it through the form. Save, new and close run their body as a lambda
 * inside gravacao_, where the minimum value and the customer's purchase order are checked before
 * the base class posts the row. The parts share estado_ and GravandoPedido with the form, so the
 * order in which a handler sets them and calls a part matters.
 */
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/detalhe/CortesDoDetalhe.h"
#include "order_detail/detalhe/DistribuicaoDoPedido.h"
#include "order_detail/detalhe/FechamentoPedido.h"
#include "order_detail/detalhe/GravacaoDoDetalhe.h"
#include "order_detail/detalhe/ItensDoPedido.h"
#include "order_detail/detalhe/LiberacaoDoItem.h"
#include "order_detail/detalhe/ListaDoDetalhe.h"
#include "order_detail/detalhe/MixDoPedido.h"
#include "order_detail/detalhe/MontagemDoDetalhe.h"
#include "order_detail/detalhe/PesquisaClienteDoPedido.h"
#include "order_detail/detalhe/SaidaDoDetalhe.h"
#include "order_detail/detalhe/SituacaoDoPedido.h"
#include "order_detail/regras/EspecieCobranca.h"
#include "order_detail/regras/Fechamento.h"
#include "orders/comum/ColunasPedido.h"
#include "orders/comum/ListaPedidos.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/Graphics.h"
#include "ui/cxClasses.h"
#include "ui/cxDBEdits.h"
#include "ui/cxGrid.h"

TComponentRef<TF_DigitacaoPedidoDetalhe> F_DigitacaoPedidoDetalhe;

namespace {

// The order list creates the form through the detail's factory (orders/comum/DetalhePedido.h), owned by the
// list whose row it edits; the latest one made is the unit's global F_DigitacaoPedidoDetalhe.
const bool registrado = [] {
    // The constant exists for its initialiser's side effect: the factory is registered while the
    // unit's statics are initialised, before a list can ask for a detail.
    RegistraDetalhePedido([](TComponent* Lista) {
        auto* d = New<TF_DigitacaoPedidoDetalhe>(Lista);
        F_DigitacaoPedidoDetalhe = d;
        return TDetalheCriado{d, d};
    });
    return true;
}();

}  // namespace

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

// ---- composition -------------------------------------------------------------------------------

TF_DigitacaoPedidoDetalhe::TF_DigitacaoPedidoDetalhe(TComponent* AOwner) : TF_DetailGrid5(AOwner) {
    SetName("F_DigitacaoPedidoDetalhe");
    SetCaption("Detalhe Pedido");
    SetWidth(1016);
    SetHeight(712);

    // Made before the parts, because they take the form's control pointers as they stand at that
    // moment. The handler looks up gravacao_ and fechamento_ at the click, so it can be wired
    // before either exists.
    B_FecharPedido = CriaBotao(this, Panel_ToolBar, "B_FecharPedido", "&Fechar", "Fechar Pedido");
    B_FecharPedido->OnClick = [this](TObject* s) {
        gravacao_->UmaGravacao([&] { fechamento_->B_FecharPedidoClick(s); });
    };

    TMontagemDoDetalhe montagem(*this);
    montagem.CriaDados();
    montagem.CriaControles();
    // the list, before the parts: they reach it through the form
    lista_ = New<TListaDoDetalhe>(
        this, TControlesLista{.Q_Item_Pedido = Q_Item_Pedido,
                              .Q_ItemDistribuicaoRede = Q_ItemDistribuicaoRede,
                              .DBText_Empresa = DBText_Empresa,
                              .Observacoes = {DBMemo5, DBMemo2, DBMemo1, DBMemo3, DBMemo6}});
    montagem.CriaCortes();
    montagem.CriaExibicaoESaida();
    montagem.CriaItens();
    montagem.LigaCabecalho();
    LigaControles(ControlesDetalhePedido(static_cast<const Ui_TF_DigitacaoPedidoDetalhe&>(*this)));
    // These four controls are the ones B_NovoClick and FormClose enable again.
    gravacao_ = New<TGravacaoDoDetalhe>(this, estado_, GravandoPedido, *lista_,
                                        std::vector<TControl*>{DBEdit1, b_representante, DBEdit4, B_Cliente});

    OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };
}

bool TF_DigitacaoPedidoDetalhe::EmEdicaoOuInsercao() const {
    return dados::EmEdicao(MainTable);
}

// Saves the row through the record editor and puts it back in edit state.
void TF_DigitacaoPedidoDetalhe::SalvaEVoltaAEditar() {
    // A save that raises leaves before Edit, so the row keeps the state the failure left it in.
    Grava();
    if (!EmEdicaoOuInsercao()) MainTable->Edit();
}

// ---- creation, activation, save, leave and destruction ----------------------------------------

void TF_DigitacaoPedidoDetalhe::FormCreate(TObject* Sender) {
    // Cleared before the base step, so a value set while that step runs is not lost.
    estado_.GeradoPorTransferencia = false;
    TF_DetailGrid5::FormCreate(Sender);
    promocional_ate = 0;
    especial_ate = 0;
    financeiro_ate = 0;
    liberacao_->CriaLista();
}

void TF_DigitacaoPedidoDetalhe::FormDestroy(TObject*) {
    liberacao_->LiberaLista();
}

// An existing order's collection type must be one the customer (or, without types of its own, the
// agent) may use; the check repeats at every activation, so after every dialog the form opens.
void TF_DigitacaoPedidoDetalhe::FormActivate(TObject* Sender) {
    TF_DetailGrid5::FormActivate(Sender);
    if (MainTable == nullptr || MainTable->State() == dsInsert) return;
    // The check needs the list for its parameters and applies when BuscaEspecieCobrancaVenda is 0;
    // another value skips it.
    if (lista_->Lista() == nullptr || lista_->ParametrosDaLista().BuscaEspecieCobrancaVenda != 0) return;

    const String cliente = DBEdit4->Text(), especie = DBEdit11->Text(), agente = DBEdit1->Text();
    // Text that is blank or not a number becomes an empty Variant, not 0: " 15 " gives 15, ""
    // gives no value, so the rule can tell a missing code from code zero.
    auto numero = [](const String& t) -> Variant {
        double v = 0;
        return TryStrToFloat(Trim(t), v) ? Variant(v) : Variant();
    };
    const TVeredito recusa =
        regras::VerificaEspecieNaAtivacao(numero(cliente), numero(especie), numero(agente));
    if (!recusa) return;
    MostraRecusa(*recusa);
    // The field is opened for correction even if the order's situation had locked it. Enabling
    // comes before the focus, since a disabled control cannot take it.
    HabilitaCampo(DBEdit11, true);
    DBEdit11->SetReadOnly(false);
    if (DBEdit11->CanFocus()) DBEdit11->SetFocus();
    B_EspeciePagamento->SetEnabled(true);
    // The activation ends here, silently (an abort would leave the modal loop's showing).
}

// ---- the roads that post the order ----------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::B_GravaClick(TObject* Sender) {
    gravacao_->UmaGravacao([&] {
        dados::GravaPendente(Q_ItemDistribuicaoRede);
        GravandoPedido = true;
        // A refusal here is a silent abort, so nothing below runs and the row is not posted.
        ValidaPedidoMinimoEspecie();
        // The result is not read because a refusal does not return: it first resets
        // GravandoPedido, Saindo and PermiteFechar, so the form stays open. An accepted purchase
        // order sets PermiteFechar, which the form's close question reads later.
        saida_->ValidaPedidoCliente();
        // This may click B_FecharPedido, whose handler enters UmaGravacao again inside this one,
        // so UmaGravacao must bear nesting.
        saida_->ValidaFecharAutomatico();
        // An order closed just now with its load list does not ask again.
        if (ModalResult() == mrNone && pedido::Campo(MainTable, "SEQUENCIAL_ROMANEIO")->IsNull() &&
            MessageDlg("Fechar o pedido?", mtConfirmation, {mbYes, mbNo}, 0) == mrYes) {
            fechamento_->GeraSuperLinkCartao();
            fechamento_->FecharPedido();
        }
        TF_DetailGrid5::B_GravaClick(Sender);
        Close();
        // Cleared after Close and not before, since the close question sets the flag to true
        // again.
        GravandoPedido = false;
    });
}

void TF_DigitacaoPedidoDetalhe::B_NovoClick(TObject* Sender) {
    gravacao_->UmaGravacao([&] {
        // Enabled before the focus moves below, as DBEdit1 may be the control that receives it.
        DBEdit1->SetEnabled(true);
        b_representante->SetEnabled(true);
        DBEdit4->SetEnabled(true);
        B_Cliente->SetEnabled(true);
        GravandoPedido = true;
        ValidaPedidoMinimoEspecie();
        saida_->ValidaPedidoCliente();
        // Moving the focus also runs the exit of the control being typed in, so its value reaches
        // the row before the order is closed or saved.
        TWinControl* foco = Panel_EquipeVenda->Visible() ? static_cast<TWinControl*>(dbEquipeVenda) : DBEdit1;
        if (foco->CanFocus()) foco->SetFocus();
        // Must precede the automatic close, which acts when the button's caption is "&Fechar" and
        // would otherwise judge by a stale one.
        AtualizaBotaoFechar();
        saida_->ValidaFecharAutomatico();
        if (ModalResult() == mrNone && pedido::Campo(MainTable, "SEQUENCIAL_ROMANEIO")->IsNull() &&
            MessageDlg("Fechar o pedido?", mtConfirmation, {mbYes, mbNo}, 0) == mrYes) {
            fechamento_->GeraSuperLinkCartao();
            fechamento_->FecharPedido();
        }
        TF_DetailGrid5::B_NovoClick(Sender);
        GravandoPedido = false;
    });
    // Runs once the save has ended, so starting the new order is not part of it.
    if (TListaPedidos* lista = lista_->Lista()) lista->IniciaNovoPedido();
    painelCredito_->PedeNovaAtualizacao();
}

void TF_DigitacaoPedidoDetalhe::B_SairClick(TObject* Sender) {
    TListaPedidos* lista = lista_->Lista();
    // The list writes these observations before the base step starts to close the form.
    if (distribuicao_->PedidoDistribuicaoRede() && lista != nullptr) lista->GravaObservacoes(true);
    GravandoPedido = false;
    estado_.Saindo = true;
    TF_DetailGrid5::B_SairClick(Sender);
}

void TF_DigitacaoPedidoDetalhe::FormCloseQuery(TObject*, bool& CanClose) {
    // Must come first: the close question sets Saindo and GravandoPedido, and a later refusal has
    // to bring back the values from before it.
    gravacao_->GuardaAntesDeSair();
    saida_->FormCloseQuery(CanClose);
}

// Leaving with Yes to the changed-data question saves the order: a save like any other, whose refusal
// keeps the form open as it was before the user tried to leave.
void TF_DigitacaoPedidoDetalhe::FormClose(TObject* Sender, TCloseAction& Action) {
    gravacao_->UmaGravacaoAoSair([&] {
        if (estado_.AvisaPedidoMinimo) {
            TF_DetailGrid5::FormClose(Sender, Action);
            // caNone means the user stays, so the order is neither closed nor its fields enabled.
            // The return leaves the lambda, not FormClose.
            if (Action == caNone) return;
        }
        // After a new order is discarded the list's row is a different order; this call compares
        // it with the order shown and leaves that row alone.
        saida_->ValidaFecharAutomatico();
        estado_.Saindo = true;
        DBEdit1->SetEnabled(true);
        b_representante->SetEnabled(true);
        DBEdit4->SetEnabled(true);
        B_Cliente->SetEnabled(true);
    });
}

void TF_DigitacaoPedidoDetalhe::PageControl1Change(TObject*) {
    if (PageControl1->CanFocus()) PageControl1->SetFocus();
    // Both memos stay open until the order has an invoicing date. HabilitaObservacoes runs last
    // and so has the final word on what it covers.
    const bool semFaturamento = pedido::Campo(MainTable, "DATA_FATURAMENTO")->IsNull();
    DBMemo5->SetEnabled(semFaturamento);
    DBMemo2->SetEnabled(semFaturamento);
    if (PageControl1->ActivePage() == tabDistribuicaoRede) distribuicao_->MontaColunasDistribuicaoRede();
    if (PageControl1->ActivePage() == tabComissao) AbreComissao();
    situacao_->HabilitaObservacoes();
}

void TF_DigitacaoPedidoDetalhe::AjustaPainelCabecalho() {
    // The inner panel is sized first because its height enters the second sum. With
    // gbConsultaSefaz visible it gets at least 170: panels of 40 and 60 add up to 100 and become
    // 170, while 210 stays.
    int altura = 0;
    for (TPanel* p : {Panel4, pnlNotaDevolucao, pnlDataEntrega})
        if (p->Visible()) altura += p->Height();
    if (gbConsultaSefaz->Visible() && altura < 170) altura = 170;
    Panel_Categoria_Tabela_Condi_Esp->SetHeight(altura);
    altura = 0;
    for (TPanel* p : {Panel7, Panel_Agente_Cliente, Panel_EquipeVenda, Panel_AgenteCliente, Panel_Secao,
                      Panel_Categoria_Tabela_Condi_Esp})
        if (p->Visible()) altura += p->Height();
    Panel_Abaixo_DbEdits->SetHeight(altura);
    // Pending messages are handled here, so other event handlers may run before this method
    // returns.
    Application->ProcessMessages();
}

// ---- the list's seam -----------------------------------------------------------------------------

bool TF_DigitacaoPedidoDetalhe::ativaConsultaSEFAZ(dados::Chave categoriaPedido) {
    if (!ConsultaSefazObrigatoria("PEDIDO", pedido::Campo(MainTable, "codigo_empresa")->AsFloat(),
                                  pedido::Campo(MainTable, "ID_ENTIDADE_CLIENTE")->AsFloat()))
        return false;
    // Category 0 means none is given, and the consultation then stands. Otherwise the category
    // decides: a null flag counts as 1, while a category not found yields no row and so false.
    if (categoriaPedido == 0) return true;
    return dados::Existe(
        "SELECT /*PRG#270*/ 1 FROM TORVA_VEN.CATEGORIA_PEDIDO C WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = "
        ":CATEGORIA "
        "AND NVL(C.CONSULTA_SIT_CLIENTE_SEFAZ, 1) = 1",
        {{"CATEGORIA", categoriaPedido}});
}

void TF_DigitacaoPedidoDetalhe::DefineIndiceDolar(dados::Chave Codigo) {
    vIndiceDolar = Codigo;
}

TWinControl* TF_DigitacaoPedidoDetalhe::OutroControleDoCampo(const String& Campo) {
    return ControleDoCampo(this, Campo, MainTable);
}

bool TF_DigitacaoPedidoDetalhe::ExigePedidoCliente() const {
    // The same condition under which leaving demands the purchase order, with a closed items
    // dataset counting as no items.
    return ExigePedidoCompraXML() && Q_Item_Pedido->Active() && !Q_Item_Pedido->IsEmpty();
}

Int64 TF_DigitacaoPedidoDetalhe::EmpresaDaLista() const {
    return lista_->EmpresaDaLista();
}

// ---- chain-store distribution questions ----------------------------------------------------------

bool TF_DigitacaoPedidoDetalhe::PossuiPedidosFilhos() {
    return distribuicao_->PossuiPedidosFilhos();
}

TPartesDoDetalhe Partes(TF_DigitacaoPedidoDetalhe& F) {
    // Every part is dereferenced, so this may be called once the constructor has made them all.
    // The values go by position and must follow the order of the struct's members.
    return {*F.itens_,    *F.mix_,          *F.cortes_,         *F.cabecalho_,
            *F.situacao_, *F.distribuicao_, *F.pesquisaCliente_};
}
