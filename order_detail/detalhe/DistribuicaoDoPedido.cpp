/*
 * Distributes an order's items among the stores of the customer's network, through up to 50
 * numbered store columns in each item's row. The check box sets the order's flag and opens the
 * grid's dataset. The stores button saves an order being edited, shows the dialog, then prepares
 * the rows and rebuilds the grid's columns from their store codes. A typed quantity is checked in
 * its cell and again with the whole row before the post, after which the change is sent to the
 * database.
 */
#include "order_detail/detalhe/DistribuicaoDoPedido.h"

#include <cmath>

#include "db/DBTables.h"
#include "framework/AcoesQueGravam.h"
#include "framework/Colunas.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "order_detail/comum/DialogosDoDetalhe.h"
#include "order_detail/regras/DistribuicaoRede.h"
#include "orders/comum/ColunasPedido.h"
#include "orders/comum/FormatosExibicao.h"
#include "ui/ComCtrls.h"
#include "ui/StdCtrls.h"
#include "ui/cxGrid.h"

using dados::Inteiro;
using dados::Real;

namespace {

String N(int n) {
    return std::to_string(n);
}

}  // namespace

// The controls are copied into c_, but detalhe_ stays a reference, so the detail must outlive this
// object.
TDistribuicaoDoPedido::TDistribuicaoDoPedido(TComponent* Detalhe, TDetalheDaDistribuicao& Pedido,
                                             const TControlesDistribuicao& Controles)
    : TComponent(Detalhe), detalhe_(Pedido), c_(Controles) {}

void TDistribuicaoDoPedido::ckbDistribuicaoRedeClick(TObject*) {
    if (!c_.ckbDistribuicaoRede->Enabled()) return;
    const int marcado = c_.ckbDistribuicaoRede->Checked() ? 1 : 0;
    TField* campo = pedido::Campo(Pedido(), "DISTRIBUICAO_REDE");
    // Written only in edit state and when it differs, so a click that changes nothing does not
    // mark the order as changed.
    if (dados::EmEdicao(Pedido()) && campo->AsInteger() != marcado) campo->SetAsInteger(marcado);
    if (marcado == 1) {
        c_.tabDistribuicaoRede->SetTabVisible(true);
        c_.Q_ItemDistribuicaoRede->Close();
        c_.Q_ItemDistribuicaoRede->ParamByName("SEQUENCIAL_PEDIDO")
            ->SetValue(pedido::Campo(Pedido(), "SEQUENCIAL_PEDIDO")->Value());
        c_.Q_ItemDistribuicaoRede->Open();
    } else {
        c_.Q_ItemDistribuicaoRede->Close();
        c_.tabDistribuicaoRede->SetTabVisible(false);
    }
}

// In one unit of work, committed at once (the grid updates these rows right after): every item gets
// its row, then every store column in use is spread over all the order's rows, unless the order is
// cancelled as stored.
void TDistribuicaoDoPedido::PreparaDistribuicaoRede() {
    const Variant pedido = pedido::Campo(Pedido(), "SEQUENCIAL_PEDIDO")->Value();
    auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::DistribuiLojas);
    // NOT EXISTS makes this repeatable: with rows for two of five items, three are inserted and
    // the quantities already stored stay.
    dados::Executa(
        "INSERT INTO /*PRG#270*/ TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, "
        "SEQUENCIAL_ITEM_PEDIDO) "
        "SELECT TORVA_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, IP.SEQUENCIAL_ITEM_PEDIDO "
        "  FROM TORVA_VEN.ITEM_PEDIDO IP "
        " WHERE IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "
        "   AND NOT EXISTS (SELECT 1 FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE D "
        "                    WHERE D.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO)",
        {{"SEQUENCIAL_PEDIDO", pedido}});
    // Read from the table, as the order row on screen may hold an unsaved situation. No stored
    // value counts as not cancelled.
    const bool cancelado = dados::Valor<String>(
                               "SELECT /*PRG#270*/ SITUACAO FROM TORVA_VEN.PEDIDO "
                               "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
                               {{"SEQUENCIAL_PEDIDO", pedido}})
                               .value_or("") == "C";
    if (!cancelado) {
        c_.Q_LocalizaColuna->Close();
        c_.Q_LocalizaColuna->ParamByName("SEQUENCIAL_PEDIDO")->SetValue(pedido);
        c_.Q_LocalizaColuna->Open();
        TFinally fecha([this] { c_.Q_LocalizaColuna->Close(); });
        for (c_.Q_LocalizaColuna->First(); !c_.Q_LocalizaColuna->Eof(); c_.Q_LocalizaColuna->Next()) {
            const int coluna = colunas::Campo<ColunaDaLoja>(c_.Q_LocalizaColuna, "COLUNA")->AsInteger();
            // The number becomes part of a column name in the statement, so only 1 to 50 may pass;
            // 0 or 51 is skipped.
            if (coluna < 1 || coluna > 50) continue;
            dados::Executa("UPDATE /*PRG#270*/ TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE SET CODIGO_CLIENTE_" +
                               N(coluna) + " = :CODIGO_CLIENTE WHERE " + ItensDoPedido(),
                           {{"CODIGO_CLIENTE",
                             colunas::Campo<ColunaDaLoja>(c_.Q_LocalizaColuna, "CODIGO_CLIENTE")->Value()},
                            {"SEQUENCIAL_PEDIDO", pedido}});
        }
    }
    trabalho.Commit();
}

// The rows are prepared before the query opens, so that it returns the new rows and store codes.
void TDistribuicaoDoPedido::MontaColunasDistribuicaoRede() {
    PreparaDistribuicaoRede();
    c_.Q_ItemDistribuicaoRede->Close();
    c_.Q_ItemDistribuicaoRede->ParamByName("SEQUENCIAL_PEDIDO")
        ->SetValue(pedido::Campo(Pedido(), "SEQUENCIAL_PEDIDO")->Value());
    c_.Q_ItemDistribuicaoRede->Open();
    auto& bandas = c_.cxGridDistribuicaoRedeDBBTV->Bands();
    // Hides the store columns first, so one whose store code is now null does not stay visible.
    for (int n = 1; n <= 50; ++n)
        c_.cxGridDistribuicaoRedeDBBTV->GetColumnByFieldName("QUANTIDADE_" + N(n))->SetVisible(false);
    bandas[0].Width = 531;
    bandas[1].Visible = false;
    int mostradas = 0;
    if (c_.Q_ItemDistribuicaoRede->Active() && !c_.Q_ItemDistribuicaoRede->IsEmpty()) {
        for (int n = 1; n <= 50; ++n) {
            const String codigo = "CODIGO_CLIENTE_" + N(n), fantasia = "NOME_FANTASIA_" + N(n);
            // Only the current row, the first after opening, is read: PreparaDistribuicaoRede
            // writes the same code in a given column on all the order's rows, so one row tells
            // which stores are in use.
            TField* loja = c_.Q_ItemDistribuicaoRede->FieldByName(codigo);
            if (loja->IsNull()) continue;
            TcxGridColumn* c = c_.cxGridDistribuicaoRedeDBBTV->GetColumnByFieldName("QUANTIDADE_" + N(n));
            c->SetCaption(loja->AsString() + "\r" +
                          Copy(c_.Q_ItemDistribuicaoRede->FieldByName(fantasia)->AsString(), 1, 11));
            c->SetVisible(true);
            ++mostradas;
        }
    }
    if (mostradas > 0) {
        bandas[1].Visible = true;
        // Automatic width would fit the columns into the view; without it the band takes 80 per
        // store shown, so three stores take 240.
        c_.cxGridDistribuicaoRedeDBBTV->OptionsView.ColumnAutoWidth = false;
        bandas[1].Width = 80 * mostradas;
    }
}

void TDistribuicaoDoPedido::btnDestinosClick(TObject*) {
    if (dados::EmEdicao(Pedido())) detalhe_.SalvaEVoltaAEditar();
    // Runs when the dialog call returns or throws, so the grid follows the stores chosen. It is
    // set up after the save, so a save that throws rebuilds nothing.
    TFinally monta([this] { MontaColunasDistribuicaoRede(); });
    MostraLojasDaRede(Owner());
}

void TDistribuicaoDoPedido::Q_ItemDistribuicaoRedeAfterOpen(TDataSet*) {
    AplicaFormatos(c_.Q_ItemDistribuicaoRede);
}

// The cell validator sees one typed value; this checks the row as it will be stored. Nothing
// returns after a refusal, so stopping the post rests on Recusa throwing.
void TDistribuicaoDoPedido::Q_ItemDistribuicaoRedeBeforePost(TDataSet*) {
    double soma = 0;
    for (int n = 1; n <= 50; ++n) {
        const String loja = "QUANTIDADE_" + N(n);
        const double quantidade = Real(c_.Q_ItemDistribuicaoRede->FieldByName(loja)->Value());
        if (auto recusa = regras::VerificaQuantidadeLoja(quantidade))
            ::Recusa(Owner(), *recusa, c_.Q_ItemDistribuicaoRede);
        soma += quantidade;
    }
    if (auto recusa = regras::VerificaTotalDistribuido(
            colunas::Campo<ItemDistribuicaoRede>(c_.Q_ItemDistribuicaoRede, "QUANTIDADE")->AsFloat(), soma))
        ::Recusa(Owner(), *recusa, c_.Q_ItemDistribuicaoRede);
    // Set while the row is still being edited, so the total goes out in the same post as the
    // quantities it sums.
    colunas::Campo<ItemDistribuicaoRede>(c_.Q_ItemDistribuicaoRede, "TOTAL_DISTRIBUIDO")->SetAsFloat(soma);
}

void TDistribuicaoDoPedido::Q_ItemDistribuicaoRedeAfterPost(TDataSet*) {
    // The post only reaches the dataset's cached updates; this sends them to the database.
    if (c_.Q_ItemDistribuicaoRede->UpdatesPending()) dados::AplicaAlteracoes(c_.Q_ItemDistribuicaoRede);
}

void TDistribuicaoDoPedido::cxGridDistribuicaoRedeExit(TObject*) {
    // Posts the row still being edited when the focus leaves the grid, which runs the checks of
    // the BeforePost handler.
    if (c_.Q_ItemDistribuicaoRede->State() == dsEdit) c_.Q_ItemDistribuicaoRede->Post();
}

void TDistribuicaoDoPedido::cxGridDistribuicaoRedeDBBTVQUANTIDADEPropertiesValidate(int Coluna, TObject*,
                                                                                    Variant& DisplayValue,
                                                                                    String& ErrorText,
                                                                                    bool& Error) {
    const bool vazio = DisplayValue.IsNull() || DisplayValue.IsEmpty() || DisplayValue.AsString() == "";
    if (auto recusa = regras::VerificaQuantidadeLoja(vazio ? 0 : DisplayValue.AsFloat())) {
        ErrorText = recusa->Mensagem;
        Error = true;
        return;
    }
    // The field still holds the old quantity here, so the typed one is passed to replace it in the
    // sum.
    if (auto recusa = regras::VerificaTotalDistribuido(
            colunas::Campo<ItemDistribuicaoRede>(c_.Q_ItemDistribuicaoRede, "QUANTIDADE")->AsFloat(),
            calculaTotalDistribuido(DisplayValue, Coluna))) {
        ErrorText = recusa->Mensagem;
        Error = true;
    }
}

// The row's sum as if the column already held novoValor. With 10, 20 and 5 in columns 1 to 3 and
// 30 typed in column 2, it gives 10 + 30 + 5 = 45. An empty new value adds nothing, and a closed
// or empty dataset gives 0.
double TDistribuicaoDoPedido::calculaTotalDistribuido(const Variant& novoValor, int coluna) {
    if (!c_.Q_ItemDistribuicaoRede->Active() || c_.Q_ItemDistribuicaoRede->IsEmpty()) return 0;
    double total = 0;
    for (int n = 1; n <= 50; ++n) {
        if (n == coluna) {
            if (!novoValor.IsNull() && !novoValor.IsEmpty() && novoValor.AsString() != "")
                total += novoValor.AsFloat();
            continue;
        }
        TField* f = c_.Q_ItemDistribuicaoRede->FindField("QUANTIDADE_" + N(n));
        if (f != nullptr && !f->IsNull()) total += f->AsFloat();
    }
    return total;
}

// The flag comes from the origin order's stored row, found by the key this order carries. With no
// order row or no origin the answer is false without a query.
bool TDistribuicaoDoPedido::PedidoDistribuicaoRede() const {
    TQuery* const linha = Pedido();
    if (linha == nullptr || pedido::Campo(linha, "SEQUENCIAL_PEDIDO_ORIGEM")->IsNull()) return false;
    return Inteiro(dados::Primeiro(
               "SELECT /*PRG#270*/ NVL(DISTRIBUICAO_REDE, 0) FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = "
               ":ORIGEM",
               {{"ORIGEM", pedido::Campo(linha, "SEQUENCIAL_PEDIDO_ORIGEM")->Value()}})) == 1;
}

// The tests on the row come first and spare the query: a child order, or one without the flag, is
// not a parent.
bool TDistribuicaoDoPedido::PossuiPedidosFilhos() const {
    TQuery* const linha = Pedido();
    if (!pedido::Campo(linha, "SEQUENCIAL_PEDIDO_ORIGEM")->IsNull()) return false;
    if (pedido::Campo(linha, "DISTRIBUICAO_REDE")->AsInteger() != 1) return false;
    return dados::Existe("SELECT 1 FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = :SEQUENCIAL_PEDIDO",
                         {{"SEQUENCIAL_PEDIDO", pedido::Campo(linha, "SEQUENCIAL_PEDIDO")->Value()}});
}

// A branch of a network whose limits are the head office's shows the network's column (the per-order
// limit is the head office's) and may distribute the order among the network's stores, unless the
// order was generated from another; any other customer shows its own column and no distribution.
void TDistribuicaoDoPedido::ExibeLimitesMatrizRede(bool ColunasDoCliente) {
    TQuery* const linha = Pedido();
    if (ColunasDoCliente) {
        c_.ckbDistribuicaoRede->SetEnabled(pedido::Campo(linha, "SEQUENCIAL_PEDIDO_ORIGEM")->IsNull());
    } else {
        // Unticked before it is disabled, because ckbDistribuicaoRedeClick ignores a disabled box
        // and would then neither clear the flag nor hide the tab.
        c_.ckbDistribuicaoRede->SetChecked(false);
        c_.ckbDistribuicaoRede->SetEnabled(false);
    }
}
