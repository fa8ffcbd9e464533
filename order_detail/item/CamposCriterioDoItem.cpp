// The criteria tab's fields of one order item: the sales order, the slaughter destination and the
// billing criterion.
#include "order_detail/item/CamposCriterioDoItem.h"

#include "db/DBTables.h"
#include "framework/Recusa.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/comum/ColunasItem.h"
#include "order_detail/regras/CriterioExpedicao.h"
#include "order_detail/regras/CriterioFaturamento.h"

// Multiplies the two fields as they stand in the row, so a quantity of 12.5 at 8.00 gives 100.00.
// An empty field counts as 0 and makes the total 0. Nothing is rounded here.
void TCamposCriterioDoItem::CalculaValorFaturamento() {
    TQuery* item = v_.Item();
    const double total = item_pedido::Campo(item, "QUANTIDADE_FATURAMENTO")->AsFloat() *
                         item_pedido::Campo(item, "VALOR_UNITARIO_FATURAMENTO")->AsFloat();
    if (!v_.EmEdicaoOuInsercao()) item->Edit();
    item_pedido::Campo(item, "VALOR_TOTAL_FATURAMENTO")->SetAsFloat(total);
}

// ---- the sales order and the switch of its validation ------------------------------------------------

void TCamposCriterioDoItem::EscolheOrdemVenda(dados::Chave Produto) {
    // The product goes into the text as a number, so it needs no quoting. EXISTS lists a sales
    // order once even when several of its lines hold the product.
    const String sql =
        "SELECT OV.ID_ORDEM_VENDA \"Código\", OV.DESCRICAO \"Descrição\" FROM TORVA_VEN.ORDEM_VENDA OV "
        "WHERE EXISTS (SELECT 1 FROM TORVA_VEN.ORDEM_VENDA_ITEM I WHERE I.ID_ORDEM_VENDA = OV.ID_ORDEM_VENDA "
        "AND I.SEQUENCIAL_PRODUTO = " +
        IntToStr(Produto) + ")";
    // The first number agrees with the position of the code column in the select: 1 here, 2 in the
    // product and unit lookups, whose description comes first. Reordering the columns means
    // changing it too.
    const Variant escolhido = v_.Pesquisa("Pesquisa", sql, 1, 2, 3);
    // Leaving without a choice must not touch the item, so the row is put in edit only after this
    // test.
    if (escolhido.IsNull() || escolhido.IsEmpty()) return;
    if (!v_.EmEdicaoOuInsercao()) v_.Item()->Edit();
    item_pedido::Campo(v_.Item(), "ID_ORDEM_VENDA")->SetValue(escolhido);
    DescreveOrdemVenda();
}

// Does nothing while the row is only being browsed. EscolheOrdemVenda therefore puts the row in
// edit before it calls this method.
void TCamposCriterioDoItem::DescreveOrdemVenda() {
    if (!v_.EmEdicaoOuInsercao()) return;
    TQuery* item = v_.Item();
    const Variant descricao = BuscaValor("TORVA_VEN.ORDEM_VENDA", "DESCRICAO", "ID_ORDEM_VENDA", "",
                                         item_pedido::Campo(item, "ID_ORDEM_VENDA")->Value());
    // A lookup that finds nothing writes Null, so the description of a previous sales order does
    // not stay beside an unknown code.
    item_pedido::Campo(item, "DESC_ORDEM_VENDA")->SetValue(descricao.IsEmpty() ? Variant(Null) : descricao);
}

// ---- the slaughter destination -------------------------------------------------------------------------

void TCamposCriterioDoItem::EscolheDestinoAbate() {
    const Variant escolhido = v_.Pesquisa("Pesquisa",
                                          "SELECT ID_DESTINO_ABATE \"Código\", DESCRICAO \"Descrição\", "
                                          "SIGLA \"Sigla\" FROM TORVA_PEC.DESTINO_ABATE "
                                          "WHERE NVL(ATIVO, 1) = 1",
                                          1, 2, 3);
    if (escolhido.IsNull() || escolhido.IsEmpty()) return;
    if (!v_.EmEdicaoOuInsercao()) v_.Item()->Edit();
    item_pedido::Campo(v_.Item(), "ID_DESTINO_ABATE")->SetValue(escolhido);
    ConfereDestinoAbate();
}

// A blank code, spaces included, only clears the description, and only when there is one. Passing
// through an empty field thus does not put a browsed item in edit.
void TCamposCriterioDoItem::ConfereDestinoAbate() {
    TQuery* item = v_.Item();
    TField* codigo = item_pedido::Campo(item, "ID_DESTINO_ABATE");
    TField* descricao = item_pedido::Campo(item, "DESCRICAO_DESTINO_ABATE");
    if (codigo->IsNull() || Trim(codigo->AsString()).empty()) {
        if (!descricao->IsNull()) {
            if (!v_.EmEdicaoOuInsercao()) item->Edit();
            descricao->Clear();
        }
        return;
    }
    String nome;
    TVeredito recusa = regras::DestinoAbate(codigo->Value(), nome);
    if (!v_.EmEdicaoOuInsercao()) item->Edit();
    // Code and description are both emptied before the refusal is raised, so the row keeps no half
    // of the refused destination.
    if (recusa) {
        codigo->Clear();
        descricao->Clear();
        Recusa(v_.Dono, *recusa, item);
    }
    descricao->SetValue(nome);
}

// ---- the billing product and unit ----------------------------------------------------------------------

void TCamposCriterioDoItem::EscolheProdutoFaturamento() {
    const Variant escolhido = v_.Pesquisa("Pesquisa",
                                          "SELECT Descricao \"Descrição\", Codigo_Produto \"Cod. "
                                          "Produto\" FROM TORVA_VEN.Produto ORDER BY Descricao",
                                          2, 2, 3);
    if (escolhido.IsNull() || escolhido.IsEmpty()) return;
    if (!v_.EmEdicaoOuInsercao()) v_.Item()->Edit();
    item_pedido::Campo(v_.Item(), "CODIGO_PRODUTO_FATURAMENTO")->SetValue(escolhido);
    DescreveProdutoFaturamento();
}

// Writes only when the name differs from the one in the row, so leaving the field unchanged does
// not put a browsed item in edit. An unknown product code gives Null.
void TCamposCriterioDoItem::DescreveProdutoFaturamento() {
    TQuery* item = v_.Item();
    const Variant nome = BuscaValor("TORVA_VEN.PRODUTO", "DESCRICAO", "CODIGO_PRODUTO", "",
                                    item_pedido::Campo(item, "CODIGO_PRODUTO_FATURAMENTO")->AsString());
    TField* campo = item_pedido::Campo(item, "NOME_PRODUTO_FATURAMENTO");
    const Variant valor = nome.IsEmpty() ? Variant(Null) : nome;
    if (campo->Value() == valor) return;
    if (!v_.EmEdicaoOuInsercao()) item->Edit();
    campo->SetValue(valor);
}

std::optional<dados::Chave> TCamposCriterioDoItem::MaterialFaturamento() const {
    TQuery* item = v_.Item();
    return regras::MaterialFaturamento(item_pedido::Campo(item, "CODIGO_PRODUTO_FATURAMENTO")->AsString(),
                                       item_pedido::Campo(item, "CODIGO_PRODUTO")->AsString());
}

// The product code is the user's text: the lookup names the product's material by its number, read
// with the code bound.
void TCamposCriterioDoItem::EscolheUnidadeFaturamento() {
    // An unknown product has no material and is looked up as material 0, which keeps the statement
    // valid.
    const String sql =
        "SELECT U.DESCRICAO \"Descrição\", U.CODIGO_UNIDADE_MEDIDA \"Código\" FROM TORVA_MAT.UNIDADE_MEDIDA "
        "U "
        "WHERE U.CODIGO_UNIDADE_MEDIDA IN (SELECT C.UNIDADE_MEDIDA_CONVERSAO FROM "
        "TORVA_MAT.CONVERSAO_UNIDADE C "
        "WHERE C.CODIGO_MATERIAL = " +
        IntToStr(MaterialFaturamento().value_or(0)) + ")";
    const Variant escolhido = v_.Pesquisa("Pesquisa", sql, 2, 2, 1);
    if (escolhido.IsNull() || escolhido.IsEmpty()) return;
    if (!v_.EmEdicaoOuInsercao()) v_.Item()->Edit();
    item_pedido::Campo(v_.Item(), "UNIDADE_MEDIDA_FATURAMENTO")->SetValue(escolhido);
    // A unit picked from the list goes through the same check as a typed one, with the refusal
    // shown at once.
    ConfereUnidadeFaturamento(false);
}

// The code is trimmed and upper-cased before the rule sees it, so " kg " is checked as "KG". A
// blank unit is accepted and only loses its description.
void TCamposCriterioDoItem::ConfereUnidadeFaturamento(bool Concluindo) {
    TQuery* item = v_.Item();
    TField* unidade = item_pedido::Campo(item, "UNIDADE_MEDIDA_FATURAMENTO");
    TField* descricao = item_pedido::Campo(item, "DESC_UNIDADE_MEDIDA_FAT");
    const String codigo = UpperCase(Trim(unidade->AsString()));
    if (codigo.empty()) {
        if (!descricao->IsNull()) {
            if (!v_.EmEdicaoOuInsercao()) item->Edit();
            descricao->Clear();
        }
        return;
    }
    String nome;
    TVeredito recusa = regras::UnidadeFaturamento(MaterialFaturamento(), codigo, nome);
    if (!v_.EmEdicaoOuInsercao()) item->Edit();
    // Unlike a refused destination, the refused unit stays in its field as typed, and only the
    // description is cleared.
    if (recusa) {
        descricao->Clear();
        // Completing the entry for a save or the close question: the save's own check of the unit
        // tells the refusal, once, and the form can always be left.
        if (Concluindo) return;
        Recusa(v_.Dono, *recusa, item);
    }
    // The normalised code is written back only when it differs from the typed text, so a unit
    // already typed as "KG" is not set again.
    if (unidade->AsString() != codigo) unidade->SetAsString(codigo);
    descricao->SetValue(nome);
}
