/*
 * Puts a substitute order detail form in place of the one the order list would create. While a
 * TRegistroDetalheSubstituto lives, the registered factory builds the form and leaves it in
 * F_DetalhePedidoSubstituto for the test to reach. The form's constructor creates the controls and
 * queries and then wires them with LigaControles. Its overrides answer from plain fields or
 * constants, so a test steers the credit, order limit and SEFAZ outcomes without the real checks.
 */
#include "tests/support/orders/DetalheSubstituto.h"

#include "db/DBTables.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas_BD.h"
#include "ui/Buttons.h"
#include "ui/ComCtrls.h"
#include "ui/DBCtrls.h"
#include "ui/ExtCtrls.h"
#include "ui/Graphics.h"
#include "ui/StdCtrls.h"

namespace {

// Owner and parent are separate: the form owns every control made here, while pai decides which
// panel or page shows it.
template <class T>
T* Controle(TComponent* dono, TWinControl* pai, const char* nome) {
    auto* c = New<T>(dono);
    c->SetName(nome);
    c->SetParent(pai);
    return c;
}

}  // namespace

TF_DetalhePedidoSubstituto::TF_DetalhePedidoSubstituto(TComponent* AOwner) : TF_DetailGrid5(AOwner) {
    SetName("F_DigitacaoPedidoDetalhe");
    SetCaption("Pedido de Venda");
    Panel_AgenteCliente = Controle<TPanel>(this, this, "Panel_AgenteCliente");
    DBEdit1 = Controle<TEdit>(this, Panel_AgenteCliente, "DBEdit1");
    dbEquipeVenda = Controle<TEdit>(this, Panel_AgenteCliente, "dbEquipeVenda");
    DBEdit3 = Controle<TEdit>(this, Panel_AgenteCliente, "DBEdit3");
    DBEdit5 = Controle<TEdit>(this, Panel_AgenteCliente, "DBEdit5");
    B_TabelaPreco = Controle<TSpeedButton>(this, Panel_AgenteCliente, "B_TabelaPreco");
    B_TabelaPreco->SetEnabled(false);
    DBEdit11 = Controle<TEdit>(this, Panel_AgenteCliente, "DBEdit11");
    CheckBox1 = Controle<TCheckBox>(this, Panel_AgenteCliente, "CheckBox1");
    AdrockDBDateTimeEdit1 = Controle<TEdit>(this, Panel_AgenteCliente, "AdrockDBDateTimeEdit1");
    pnlNumeroReservado = Controle<TPanel>(this, this, "pnlNumeroReservado");
    pnlNumeroReservado->SetVisible(false);
    pnlNotaDevolucao = Controle<TPanel>(this, this, "pnlNotaDevolucao");
    pnlNotaDevolucao->SetVisible(false);
    DBNotaDevolucao = Controle<TEdit>(this, pnlNotaDevolucao, "DBNotaDevolucao");
    btnHabilitaPedido = Controle<TSpeedButton>(this, this, "btnHabilitaPedido");
    txtSituacaoConsultaSefaz = Controle<TLabel>(this, this, "txtSituacaoConsultaSefaz");
    tabRemessaContaOrdemPanelSituacaoSEFAZ =
        Controle<TPanel>(this, this, "tabRemessaContaOrdemPanelSituacaoSEFAZ");
    tabRemessaContaOrdemPanelSituacaoSEFAZ->SetVisible(false);
    PageControl1 = Controle<TPageControl>(this, this, "PageControl1");
    // Rounds 0 to 4 make TabSheet1 to TabSheet5; round 5 makes Tab_Exp, the one page whose pointer
    // is kept.
    for (int i = 0; i < 6; ++i) {
        auto* pagina = New<TTabSheet>(this);
        // The temporary string behind c_str() lives until the end of this statement, so the
        // pointer is valid throughout the SetName call.
        pagina->SetName(i == 5 ? "Tab_Exp" : ("TabSheet" + std::to_string(i + 1)).c_str());
        pagina->SetPageControl(PageControl1);
        if (i == 5) Tab_Exp = pagina;
    }
    Tab_Exp->SetTabVisible(false);
    PageControl1->SetActivePageIndex(0);
    // Has to follow the loop, since its parent Tab_Exp is assigned only in the last round.
    DBEdit14 = Controle<TEdit>(this, Tab_Exp, "DBEdit14");

    Q_LocalEntrega = New<TQuery>(this);
    Q_LocalEntrega->SetName("Q_LocalEntrega");
    Q_LocalEntrega->SetDatabaseName(NomeBancoDados);
    Q_LocalEntrega->SQL().SetText(
        "SELECT SEQUENCIAL_LOCAL_ENTREGA, DESCRICAO FROM TORVA_FIN.LOCAL_ENTREGA ORDER BY "
        "SEQUENCIAL_LOCAL_ENTREGA");
    DS_LocalEntrega = New<TDataSource>(this);
    DS_LocalEntrega->SetDataSet(Q_LocalEntrega);
    // Left closed, with :SEQUENCIAL_PEDIDO unset; it needs an order key before it is opened.
    Q_Item_Pedido = New<TQuery>(this);
    Q_Item_Pedido->SetName("Q_Item_Pedido");
    Q_Item_Pedido->SetDatabaseName(NomeBancoDados);
    Q_Item_Pedido->SQL().SetText(
        "SELECT SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO FROM TORVA_VEN.ITEM_PEDIDO WHERE "
        "SEQUENCIAL_PEDIDO = "
        ":SEQUENCIAL_PEDIDO");
    DBLookupComboBox2 = Controle<TDBLookupComboBox>(this, Panel_AgenteCliente, "DBLookupComboBox2");
    DBLookupComboBox2->SetListSource(DS_LocalEntrega);
    // The combo box shows DESCRICAO but looks rows up by the key, both columns of Q_LocalEntrega's
    // SELECT, so a change there must keep these names.
    DBLookupComboBox2->KeyField = "SEQUENCIAL_LOCAL_ENTREGA";
    DBLookupComboBox2->ListField = "DESCRICAO";
    // Comes last because it is handed this form's controls, and their pointers must all be
    // assigned by then.
    LigaControles(ControlesDetalhePedido(*this));
}

// The key is ignored: every order gets the same answer.
bool TF_DetalhePedidoSubstituto::ativaConsultaSEFAZ(dados::Chave) {
    return ConsultaSefazAtiva;
}

// Counts each call before answering, so a test can check how often the limit was asked about as
// well as what followed from the answer.
bool TF_DetalhePedidoSubstituto::UltrapassouLimiteCredito(double, bool) {
    ++PerguntasLimiteCredito;
    return LimiteCreditoUltrapassado;
}

bool TF_DetalhePedidoSubstituto::UltrapassouLimitePedido(double) {
    return LimitePedidoUltrapassado;
}

// Fixed at false, so the daily limit never interferes with a test of the other two.
bool TF_DetalhePedidoSubstituto::UltrapassouLimiteDia(double) {
    return false;
}

// Only records the key, for a test to compare.
void TF_DetalhePedidoSubstituto::DefineIndiceDolar(dados::Chave Codigo) {
    IndiceDolar = Codigo;
}

// Holds the form created last; a second creation replaces the reference to the first.
TComponentRef<TF_DetalhePedidoSubstituto> F_DetalhePedidoSubstituto;

TRegistroDetalheSubstituto::TRegistroDetalheSubstituto() {
    // Registering returns the factory that was in force, kept so the destructor can put it back.
    anterior_ = RegistraDetalhePedido([](TComponent* Lista) {
        auto* d = New<TF_DetalhePedidoSubstituto>(Lista);
        F_DetalhePedidoSubstituto = d;
        // The same form fills both members of the result.
        return TDetalheCriado{d, d};
    });
}

// Nested registrations must end in reverse order: if B was made after A, B's end restores A's
// factory, and A's end restores the one before both.
TRegistroDetalheSubstituto::~TRegistroDetalheSubstituto() {
    RegistraDetalhePedido(std::move(anterior_));
}
