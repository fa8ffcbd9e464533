// The order item form's criteria tab (loading flags, the switch of the sales-order validation, the
// sales order, the slaughter destination) and its billing criterion (the item invoiced as another
// product, unit, quantity and value).
#include "db/DBTables.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/DetalheInterno.h"
#include "order_detail/U_DigitacaoPedidoDetalheProduto.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"

using namespace detalhe;

void TF_DigitacaoPedidoDetalheProduto::LigaCriterios() {
    DBCheckBox2->OnClick = [this](TObject* s) { DBCheckBox2Click(s); };
    btnOrdemVenda->OnClick = [this](TObject* s) { b_OrdemVendaClick(s); };
    edtOrdemVenda->OnExit = [this](TObject* s) { edtOrdemVendaExit(s); };
    btnDestinoAbate->OnClick = [this](TObject* s) { btnDestinoAbateClick(s); };
    edtDestinoAbate->OnExit = [this](TObject* s) { edtDestinoAbateExit(s); };
    b_DescFaturamento->OnClick = [this](TObject* s) { b_DescFaturamentoClick(s); };
    edtProdutoFaturamento->OnExit = [this](TObject* s) { edtProdutoFaturamentoExit(s); };
    btnUnidade->OnClick = [this](TObject* s) { btnUnidadeClick(s); };
    edtUnidadeFaturamento->OnExit = [this](TObject* s) { edtUnidadeFaturamentoExit(s); };
    for (TDBEdit* e : {edtQuantidadeFaturamento, edtValorFaturamento})
        e->OnExit = [this](TObject*) { CalculaValorFaturamento(); };
    // F3 opens the field's lookup; the sales order's and the destination's only while their button is
    // enabled.
    auto f3 = [](TSpeedButton* botao, bool SoHabilitado) {
        return [botao, SoHabilitado](TObject*, Word& k, TShiftState) {
            if (k == VK_F3 && (!SoHabilitado || botao->Enabled())) botao->OnClick(botao);
        };
    };
    edtOrdemVenda->OnKeyDown = f3(btnOrdemVenda, true);
    edtDestinoAbate->OnKeyDown = f3(btnDestinoAbate, true);
    edtProdutoFaturamento->OnKeyDown = f3(b_DescFaturamento, false);
    edtUnidadeFaturamento->OnKeyDown = f3(btnUnidade, false);
}

void TF_DigitacaoPedidoDetalheProduto::CalculaValorFaturamento() {
    TQuery* item = Item();
    const double total = item->FieldByName("QUANTIDADE_FATURAMENTO")->AsFloat() *
                         item->FieldByName("VALOR_UNITARIO_FATURAMENTO")->AsFloat();
    if (!EmEdicaoOuInsercao()) item->Edit();
    item->FieldByName("VALOR_TOTAL_FATURAMENTO")->SetAsFloat(total);
}

// ---- the sales order and the switch of its validation ------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::DBCheckBox2Click(TObject*) {
    TQuery* item = Item();
    if (item->FieldByName("EXPEDIDO_ITEM")->AsFloat() != 0) return;
    const bool desativa = DBCheckBox2->Checked();
    HabilitaCampo(edtOrdemVenda, !desativa);
    dbOrdemVenda->SetEnabled(!desativa);
    btnOrdemVenda->SetEnabled(!desativa);
    if (desativa && EmEdicaoOuInsercao()) {
        item->FieldByName("ID_ORDEM_VENDA")->Clear();
        item->FieldByName("DESC_ORDEM_VENDA")->Clear();
    }
}

void TF_DigitacaoPedidoDetalheProduto::b_OrdemVendaClick(TObject*) {
    if (!btnOrdemVenda->Enabled()) return;
    const String sql =
        "SELECT OV.ID_ORDEM_VENDA \"Código\", OV.DESCRICAO \"Descrição\" FROM TORVA_VEN.ORDEM_VENDA OV "
        "WHERE EXISTS (SELECT 1 FROM TORVA_VEN.ORDEM_VENDA_ITEM I WHERE I.ID_ORDEM_VENDA = OV.ID_ORDEM_VENDA "
        "AND I.SEQUENCIAL_PRODUTO = " +
        FormatFloat("0", sequencial_produto) + ")";
    const Variant escolhido = PesquisaItem()("Pesquisa", sql, 1, 2, 3);
    if (escolhido.IsNull() || escolhido.IsEmpty()) return;
    if (!EmEdicaoOuInsercao()) Item()->Edit();
    Item()->FieldByName("ID_ORDEM_VENDA")->SetValue(escolhido);
    edtOrdemVendaExit(edtOrdemVenda);
}

void TF_DigitacaoPedidoDetalheProduto::edtOrdemVendaExit(TObject*) {
    if (!EmEdicaoOuInsercao()) return;
    TQuery* item = Item();
    const Variant descricao = BuscaValor("TORVA_VEN.ORDEM_VENDA", "DESCRICAO", "ID_ORDEM_VENDA", "",
                                         item->FieldByName("ID_ORDEM_VENDA")->Value());
    item->FieldByName("DESC_ORDEM_VENDA")->SetValue(descricao.IsEmpty() ? Variant(Null) : descricao);
}

// ---- the slaughter destination -------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::btnDestinoAbateClick(TObject*) {
    if (!btnDestinoAbate->Enabled()) return;
    const Variant escolhido = PesquisaItem()("Pesquisa",
                                             "SELECT ID_DESTINO_ABATE \"Código\", DESCRICAO \"Descrição\", "
                                             "SIGLA \"Sigla\" FROM TORVA_PEC.DESTINO_ABATE "
                                             "WHERE NVL(ATIVO, 1) = 1",
                                             1, 2, 3);
    if (escolhido.IsNull() || escolhido.IsEmpty()) return;
    if (!EmEdicaoOuInsercao()) Item()->Edit();
    Item()->FieldByName("ID_DESTINO_ABATE")->SetValue(escolhido);
    edtDestinoAbateExit(edtDestinoAbate);
}

void TF_DigitacaoPedidoDetalheProduto::edtDestinoAbateExit(TObject*) {
    TQuery* item = Item();
    TField* codigo = item->FieldByName("ID_DESTINO_ABATE");
    TField* descricao = item->FieldByName("DESCRICAO_DESTINO_ABATE");
    if (codigo->IsNull() || Trim(codigo->AsString()).empty()) {
        if (!descricao->IsNull()) {
            if (!EmEdicaoOuInsercao()) item->Edit();
            descricao->Clear();
        }
        return;
    }
    const Variant nome = BuscaValor("TORVA_PEC.DESTINO_ABATE", "DESCRICAO", "ID_DESTINO_ABATE",
                                    "NVL(ATIVO,1) = 1 ", codigo->Value());
    if (!EmEdicaoOuInsercao()) item->Edit();
    if (nome.IsNull() || nome.IsEmpty()) {
        MessageDlg("Destino Abate não cadastrado ou inativo!", mtWarning, {mbOK}, 0);
        codigo->Clear();
        descricao->Clear();
        if (edtDestinoAbate->CanFocus()) edtDestinoAbate->SetFocus();
        Abort();
    }
    descricao->SetValue(nome);
}

// ---- the billing product and unit ----------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::b_DescFaturamentoClick(TObject*) {
    const Variant escolhido = PesquisaItem()("Pesquisa",
                                             "SELECT Descricao \"Descrição\", Codigo_Produto \"Cod. "
                                             "Produto\" FROM TORVA_VEN.Produto ORDER BY Descricao",
                                             2, 2, 3);
    if (escolhido.IsNull() || escolhido.IsEmpty()) return;
    if (!EmEdicaoOuInsercao()) Item()->Edit();
    Item()->FieldByName("CODIGO_PRODUTO_FATURAMENTO")->SetValue(escolhido);
    edtProdutoFaturamentoExit(edtProdutoFaturamento);
}

void TF_DigitacaoPedidoDetalheProduto::edtProdutoFaturamentoExit(TObject*) {
    TQuery* item = Item();
    const Variant nome = BuscaValor("TORVA_VEN.PRODUTO", "DESCRICAO", "CODIGO_PRODUTO", "",
                                    item->FieldByName("CODIGO_PRODUTO_FATURAMENTO")->AsString());
    TField* campo = item->FieldByName("NOME_PRODUTO_FATURAMENTO");
    const Variant valor = nome.IsEmpty() ? Variant(Null) : nome;
    if (campo->Value() == valor) return;
    if (!EmEdicaoOuInsercao()) item->Edit();
    campo->SetValue(valor);
}

double TF_DigitacaoPedidoDetalheProduto::MaterialFaturamento() const {
    TQuery* item = Item();
    String codigo = Trim(item->FieldByName("CODIGO_PRODUTO_FATURAMENTO")->AsString());
    if (codigo.empty()) codigo = item->FieldByName("CODIGO_PRODUTO")->AsString();
    return Real(
        Primeiro("SELECT /*PRG#271*/ CODIGO_MATERIAL FROM TORVA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO",
                 {{"CODIGO", codigo}}));
}

// The product code is the user's text: the lookup names the product's material by its number, read
// with the code bound.
void TF_DigitacaoPedidoDetalheProduto::btnUnidadeClick(TObject*) {
    const String sql =
        "SELECT U.DESCRICAO \"Descrição\", U.CODIGO_UNIDADE_MEDIDA \"Código\" FROM TORVA_MAT.UNIDADE_MEDIDA "
        "U "
        "WHERE U.CODIGO_UNIDADE_MEDIDA IN (SELECT C.UNIDADE_MEDIDA_CONVERSAO FROM "
        "TORVA_MAT.CONVERSAO_UNIDADE C "
        "WHERE C.CODIGO_MATERIAL = " +
        FormatFloat("0", MaterialFaturamento()) + ")";
    const Variant escolhido = PesquisaItem()("Pesquisa", sql, 2, 2, 1);
    if (escolhido.IsNull() || escolhido.IsEmpty()) return;
    if (!EmEdicaoOuInsercao()) Item()->Edit();
    Item()->FieldByName("UNIDADE_MEDIDA_FATURAMENTO")->SetValue(escolhido);
    edtUnidadeFaturamentoExit(edtUnidadeFaturamento);
}

void TF_DigitacaoPedidoDetalheProduto::edtUnidadeFaturamentoExit(TObject*) {
    TQuery* item = Item();
    TField* unidade = item->FieldByName("UNIDADE_MEDIDA_FATURAMENTO");
    TField* descricao = item->FieldByName("DESC_UNIDADE_MEDIDA_FAT");
    const String codigo = UpperCase(Trim(unidade->AsString()));
    if (codigo.empty()) {
        if (!descricao->IsNull()) {
            if (!EmEdicaoOuInsercao()) item->Edit();
            descricao->Clear();
        }
        return;
    }
    const Variant nome = Primeiro(
        "SELECT /*PRG#271*/ U.DESCRICAO FROM TORVA_MAT.UNIDADE_MEDIDA U JOIN TORVA_MAT.CONVERSAO_UNIDADE C "
        "ON C.UNIDADE_MEDIDA_CONVERSAO = U.CODIGO_UNIDADE_MEDIDA WHERE C.CODIGO_MATERIAL = :MATERIAL "
        "AND U.CODIGO_UNIDADE_MEDIDA = :UNIDADE",
        {{"MATERIAL", MaterialFaturamento()}, {"UNIDADE", codigo}});
    if (!EmEdicaoOuInsercao()) item->Edit();
    if (nome.IsNull() || nome.IsEmpty()) {
        MessageDlg(
            "Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas conversões "
            "de unidade do cadastro de produto.",
            mtWarning, {mbOK}, 0);
        descricao->Clear();
        if (edtUnidadeFaturamento->CanFocus()) edtUnidadeFaturamento->SetFocus();
        Abort();
    }
    if (unidade->AsString() != codigo) unidade->SetAsString(codigo);
    descricao->SetValue(nome);
}
