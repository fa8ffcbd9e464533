// The cut of one order item.
#include "order_detail/cortes/U_DigitacaoPedidoCorteProduto.h"

#include <cmath>

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/AcoesQueGravam.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/comum/ColunasItem.h"
#include "order_detail/comum/DialogosDoDetalhe.h"
#include "order_detail/regras/Confirmacao.h"
#include "order_detail/regras/Corte.h"
#include "order_detail/regras/CriterioExpedicao.h"
#include "order_detail/regras/DistribuicaoRede.h"
#include "order_detail/regras/ValidacaoItem.h"
#include "orders/comum/ColunasPedido.h"
#include "rtl/SysUtils.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/NumEdit.h"
#include "ui/StdCtrls.h"

namespace {

// The item's quantities as stored.
constexpr const char* NomesItemGravado[] = {"QUANTIDADE", "QUANTIDADE_ORIGINAL", "QUANTIDADE_CORTE"};
constexpr colunas::TConsulta ItemGravado{NomesItemGravado};

}  // namespace

TComponentRef<TF_DigitacaoPedidoCorteProduto> F_DigitacaoPedidoCorteProduto;

void MostraCorteProduto(TComponent* Detalhe) {
    F_DigitacaoPedidoCorteProduto = New<TF_DigitacaoPedidoCorteProduto>(Detalhe);
    TFinally libera([] {
        if (F_DigitacaoPedidoCorteProduto) F_DigitacaoPedidoCorteProduto->Free();
    });
    F_DigitacaoPedidoCorteProduto->ShowModal();
}

namespace {

// The item keeps what is left to deliver; the cut itself is recorded in replication mode, which is
// turned off again before an error propagates. Everything commits together at the end.
const char* const SqlCorte = R"SQL(BEGIN
  UPDATE /*PRG #8960*/ TORVA_VEN.ITEM_PEDIDO
     SET QUANTIDADE = GREATEST(0, QUANTIDADE - :QUANTIDADE_CORTAR)
   WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;
  TORVA.PKG_RPL.ENABLE_REPLICATION_MODE;
  BEGIN
    UPDATE /*PRG #8960*/ TORVA_VEN.ITEM_PEDIDO
       SET QUANTIDADE_RESGATADA = 0,
           DATA_CORTE = SYSDATE,
           USUARIO_CORTE = USER,
           QUANTIDADE_CORTE = NVL(QUANTIDADE_CORTE, 0) + :QUANTIDADE_CORTAR,
           JUSTIFICATIVA_CORTE = :JUSTIFICATIVA,
           EXPEDIDO = CASE WHEN QUANTIDADE = 0 THEN 1 ELSE 0 END
     WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;
  EXCEPTION
    WHEN OTHERS THEN
      TORVA.PKG_RPL.DISABLE_REPLICATION_MODE;
      RAISE;
  END;
  TORVA.PKG_RPL.DISABLE_REPLICATION_MODE;
  COMMIT;
END;)SQL";

}  // namespace

TF_DigitacaoPedidoCorteProduto::TF_DigitacaoPedidoCorteProduto(TComponent* AOwner) : TF_Single_Form5(AOwner) {
    SetName("F_DigitacaoPedidoCorteProduto");
    SetCaption("Cortar Produto do Pedido");
    // The item's figures in rows, each with its caption and, for a quantity, its unit.
    auto legenda = [this](const char* nome, const char* texto, int topo, TWinControl* campo = nullptr) {
        auto* l = NewControl<TLabel>(this, this, nome, {.Caption = texto, .Left = 8, .Top = topo});
        if (campo != nullptr) l->SetFocusControl(campo);
    };
    auto texto = [this](const char* nome, const char* campo, int esquerda, int topo, int largura) {
        auto* t = NewNamed<TDBText>(this, nome);
        t->SetParent(this);
        t->SetDataField(campo);
        SetControlProps(t, {.Left = esquerda, .Top = topo, .Width = largura});
        return t;
    };
    legenda("lblProduto", "Produto", 40);
    dbtCodigoProduto = texto("dbtCodigoProduto", "CODIGO_PRODUTO", 150, 40, 60);
    dbtNome = texto("dbtNome", "NOME", 214, 40, 300);
    legenda("lblQuantidade", "Quantidade", 60);
    dbtQuantidade = texto("dbtQuantidade", "QUANTIDADE", 150, 60, 90);
    dbtUnidadeQuantidade = texto("dbtUnidadeQuantidade", "DESC_UNIDADE", 244, 60, 80);
    legenda("lblValorUnitario", "Valor Unitário", 80);
    dbtValorUnitario = texto("dbtValorUnitario", "VALOR_UNITARIO", 150, 80, 90);
    legenda("lblQuantidadeOriginal", "Quantidade Original", 100);
    dbtQuantidadeOriginal = texto("dbtQuantidadeOriginal", "QUANTIDADE_ORIGINAL", 150, 100, 90);
    dbtUnidadeOriginal = texto("dbtUnidadeOriginal", "DESC_UNIDADE", 244, 100, 80);
    legenda("lblQuantidadeCorte", "Quantidade Já Cortada", 120);
    dbtQuantidadeCorte = texto("dbtQuantidadeCorte", "QUANTIDADE_CORTE", 150, 120, 90);
    dbtUnidadeCorte = texto("dbtUnidadeCorte", "DESC_UNIDADE", 244, 120, 80);
    nedtQtdeCortar = NewNamed<TNumEdit>(this, "nedtQtdeCortar");
    nedtQtdeCortar->SetParent(this);
    nedtQtdeCortar->SetShowSeparator(true);
    SetControlProps(nedtQtdeCortar, {.Left = 150, .Top = 144, .Width = 90});
    legenda("lblQtdeCortar", "Quantidade à Cortar", 147, nedtQtdeCortar);
    mmJustificativa = NewNamed<TMemo>(this, "mmJustificativa");
    mmJustificativa->SetParent(this);
    mmJustificativa->SetMaxLength(100);
    SetControlProps(mmJustificativa, {.Left = 150, .Top = 172, .Width = 360, .Height = 60});
    legenda("lblJustificativa", "Justificativa", 175, mmJustificativa);
    btnCortarProduto = CriaBotao(this, ToolBar1, "btnCortarProduto", "&Cortar Produto", "Cortar Produto");
    btnCortarProduto->OnClick = [this](TObject* s) { btnCortarProdutoClick(s); };
    CortarProduto1 = CriaItemMenu(this, PopupMenu3, "CortarProduto1", "Cortar Produto", 0);
    CortarProduto1->SetActionControl(btnCortarProduto);
    OnKeyUp = [this](TObject* s, Word& k, TShiftState sh) { FormKeyUp(s, k, sh); };
}

TDataSet* TF_DigitacaoPedidoCorteProduto::Item() const {
    TItensDoDetalhe* d = Abridor<TItensDoDetalhe>(this);
    if (!d) throw Exception("O detalhe do pedido não está aberto.");
    return d->ItensDoDetalhe();
}

// The detail's order is distributed to a chain's stores.
bool TF_DigitacaoPedidoCorteProduto::DistribuidoNoPedido() const {
    TItensDoDetalhe* d = Abridor<TItensDoDetalhe>(this);
    return d != nullptr &&
           dados::Inteiro(pedido::Campo(d->PedidoDoDetalhe(), "DISTRIBUICAO_REDE")->Value()) == 1;
}

void TF_DigitacaoPedidoCorteProduto::FormShow(TObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    TDataSet* it = Item();
    for (TDBText* t : {dbtCodigoProduto, dbtNome, dbtQuantidade, dbtUnidadeQuantidade, dbtValorUnitario,
                       dbtQuantidadeOriginal, dbtUnidadeOriginal, dbtQuantidadeCorte, dbtUnidadeCorte})
        t->SetDataSource(Abridor<TItensDoDetalhe>(this)->FonteItens());
    // A weight item is cut in kilos with three decimals. The detail's item dataset shows the unit as
    // "KG" or "UN" (the table holds 'P' or 'U'): both spellings of a weight item count.
    const String unidade = item_pedido::Campo(it, "TIPO_UNIDADE_MEDIDA")->AsString();
    const bool peso = unidade == "P" || unidade == "KG";
    for (const char* nome : {"QUANTIDADE", "QUANTIDADE_ORIGINAL", "QUANTIDADE_CORTE"}) {
        if (auto* f = dynamic_cast<TNumericField*>(it->FindField(nome)))
            f->SetEditFormat(peso ? "###,##0.000" : "###,##0");
    }
    nedtQtdeCortar->SetDecimals(peso ? 3 : 0);
    nedtQtdeCortar->Clear();
}

// The cut of Q on the item, in one unit of work, checked against the item as stored when it is
// written: another session may have lowered or cut the item since this dialog read it, or put it on a
// pick batch (the opener's own condition, read again: an item in expedition is not cut, the stale
// refusal). Whether the cut fits the item (and was written); Gravado tells whether the item is stored.
bool TF_DigitacaoPedidoCorteProduto::CortaItem(Int64 Item, const String& Produto, double Q, bool& Gravado,
                                               TVeredito& Pendurado) {
    auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::CortaItem);
    if (regras::VerificaCorteItemExpedido(Item))
        regras::MudouPorOutro("o item do produto " + Produto + " deste pedido", "posto em expedição");
    TOwned<TQuery> gravado = dados::Abre(
        "SELECT /*PRG #8960*/ QUANTIDADE, QUANTIDADE_ORIGINAL, QUANTIDADE_CORTE FROM TORVA_VEN.ITEM_PEDIDO "
        "WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO",
        {{"SEQUENCIAL_ITEM_PEDIDO", Item}});
    // Compared in thousandths: the quantities are stored with three decimals, and the binary
    // difference of two of them must not refuse the exact remainder.
    const auto milesimos = [](double v) { return static_cast<long long>(std::llround(v * 1000)); };
    Gravado = !gravado->IsEmpty();
    if (!Gravado) return false;
    const double quantidade = colunas::Campo<ItemGravado>(gravado, "QUANTIDADE")->AsFloat();
    const double original = colunas::Campo<ItemGravado>(gravado, "QUANTIDADE_ORIGINAL")->AsFloat();
    const double cortado = colunas::Campo<ItemGravado>(gravado, "QUANTIDADE_CORTE")->AsFloat();
    // Nor more than the item holds now: an item lowered since it was ordered (its original kept) has
    // only what is left of it to cut.
    if (milesimos(Q) > milesimos(original) - milesimos(cortado) || milesimos(Q) > milesimos(quantidade))
        return false;
    const double restante = static_cast<double>(milesimos(quantidade) - milesimos(Q)) / 1000;
    // What hangs on the item's quantity stays covered: the stores of a distributed order, its
    // reservations, the units its shipping criteria cover.
    TDataSet* it = this->Item();
    if (DistribuidoNoPedido()) Pendurado = regras::DistribuicaoCoberta(Item, restante);
    if (!Pendurado) Pendurado = regras::ReservasCobertas(Item, restante);
    const String unidade = item_pedido::Campo(it, "TIPO_UNIDADE_MEDIDA")->AsString();
    if (!Pendurado && (unidade == "U" || unidade == "UN"))
        Pendurado = regras::CriteriosCobertos(
            Item, dados::ChaveDe(item_pedido::Campo(it, "SEQUENCIAL_PRODUTO")), restante);
    if (Pendurado) return true;
    dados::Executa(SqlCorte, {{"QUANTIDADE_CORTAR", Q},
                              {"JUSTIFICATIVA", mmJustificativa->Text()},
                              {"SEQUENCIAL_ITEM_PEDIDO", Item}});
    trabalho.Commit();
    return true;
}

void TF_DigitacaoPedidoCorteProduto::btnCortarProdutoClick(TObject*) {
    const double q = nedtQtdeCortar->Value();
    if (q <= 0) {
        MessageDlg("A quantidade à cortar deve ser maior que zero!", mtInformation, {mbOK}, 0);
        return;
    }
    if (Trim(mmJustificativa->Text()).empty()) {
        MessageDlg("A Justificativa deve ser preenchida!", mtInformation, {mbOK}, 0);
        if (mmJustificativa->CanFocus()) mmJustificativa->SetFocus();
        return;
    }
    TDataSet* it = Item();
    const Int64 item = item_pedido::Campo(it, "SEQUENCIAL_ITEM_PEDIDO")->AsLargeInt();
    bool gravadoItem = false;
    TVeredito pendurado;
    const bool cabe =
        CortaItem(item, item_pedido::Campo(it, "CODIGO_PRODUTO")->AsString(), q, gravadoItem, pendurado);
    if (!gravadoItem) regras::ItemExcluidoPorOutro(item_pedido::Campo(it, "CODIGO_PRODUTO")->AsString());
    if (pendurado) {
        MessageDlg(pendurado->Mensagem, mtWarning, {mbOK}, 0);
        return;
    }
    if (!cabe) {
        MessageDlg(
            "Operação não permitida! A Quantidade de Corte não pode ser maior que a Quantidade Original do item do pedido!",
            mtWarning, {mbOK}, 0);
        return;
    }
    Close();
}

void TF_DigitacaoPedidoCorteProduto::FormKeyUp(TObject*, Word& Key, TShiftState) {
    if (Key != VK_RETURN && Key != VK_TAB) return;
    if (nedtQtdeCortar->Value() > 0 && !Trim(mmJustificativa->Text()).empty()) btnCortarProduto->Click();
}
