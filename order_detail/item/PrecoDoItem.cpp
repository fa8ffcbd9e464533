// The item's price: the proposal from a product's price row and the item total, the average weight,
// the price lookup, the rounding, and the quantity and unit-type exits.
#include "order_detail/item/PrecoDoItem.h"

#include <cfenv>
#include <cmath>

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/comum/ColunasItem.h"
#include "order_detail/comum/ConsultasDoItem.h"
#include "order_detail/comum/DetalheDoItem.h"
#include "order_detail/regras/PrecoItem.h"
#include "order_detail/regras/TotalItem.h"
#include "orders/comum/ColunasPedido.h"
#include "orders/comum/ListaPedidos.h"
#include "rtl/Math.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

namespace consultas_item {

namespace {

const char* const SqlExpedido =
    "SELECT /*PRG#271*/ SUM(NVL(IP.QUANTIDADE_PESO, 0)) PESO, SUM(NVL(IP.QUANTIDADE_EXPEDIDO, 0)) "
    "UNIDADES FROM TORVA_VEN.ITEM_PEDIDO IP WHERE IP.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO";

}  // namespace

// The weight and the units the item shipped.
constexpr const char* CamposExpedido[] = {"PESO", "UNIDADES"};
constexpr colunas::TConsulta Expedido{.Campos = CamposExpedido, .Sql = SqlExpedido};

}  // namespace consultas_item

namespace {

bool Unidade(const String& Tipo) {
    return Tipo == "U" || Tipo == "UN";
}

}  // namespace

// ---- the price proposal ------------------------------------------------------------------------------

TPropostaPreco PropostaPreco(const TPrecosTabela& P) {
    using F = TPrecoDoItem;
    TPropostaPreco r;
    const double minimo = F::ArredondarCasasItem(4, P.Minimo);
    r.PrecoTabela = minimo > 0 ? minimo : F::ArredondarCasasItem(4, P.Tabela);
    const String valorTabela = " - Valor Tabela: " + FormatFloat("###,###,##0.0000", r.PrecoTabela);
    const double liberado = F::ArredondarCasasItem(4, P.Liberado);
    const double promocao = F::ArredondarCasasItem(4, P.Promocao);
    const double acordo = F::ArredondarCasasItem(4, P.Acordo);
    double preco = 0;
    bool precoLiberado = false;
    if (liberado > 0) {
        r.Descricao = "(*Preço Liberado*)" + valorTabela;
        preco = liberado;
        precoLiberado = true;
    } else if (promocao > 0) {
        r.Descricao = "(*Preço Promocional*)" + valorTabela;
        preco = promocao;
    }
    if (preco == 0) {
        r.Descricao = "";
        preco = r.PrecoTabela;
    }
    if (!precoLiberado && acordo > 0) {
        r.Descricao = "(*Acordo Comercial sobre Preço Tabela*)" + valorTabela;
        preco = acordo;
    }
    r.Preco = preco;
    return r;
}

double TotalItem(double Quantidade, double ValorUnitario, double Desconto, bool MultiplicaPeso, double Peso,
                 bool MantemSemArredondar) {
    return regras::TotalDoItem({.PrecoPorQuilo = MultiplicaPeso,
                                .Quantidade = Quantidade,
                                .ValorUnitario = ValorUnitario,
                                .Desconto = Desconto,
                                .PesoPorUnidade = Peso,
                                .SemArredondar = MantemSemArredondar});
}

TPrecoDoItem::TPrecoDoItem(TVisaoDoItem Visao, const TControlesPreco& Controles)
    : v_(std::move(Visao)), c_(Controles) {}

// ---- average weight ------------------------------------------------------------------------------------

// The item's average: an item shipped with both its weight and its units shows what shipped (a
// weight item its units, a unit item sold by the kilo its weight per unit); any other shows what the
// product weighs per unit.
void TPrecoDoItem::CalculaPesoMedio() {
    TQuery* item = v_.Item();
    using consultas_item::Expedido;
    auto expedido = dados::Abre(
        Expedido.Sql,
        {{"SEQUENCIAL_ITEM_PEDIDO", item_pedido::Campo(item, "SEQUENCIAL_ITEM_PEDIDO")->Value()}});
    const double peso = expedido->IsEmpty() ? 0 : Real(colunas::Campo<Expedido>(expedido, "PESO")->Value());
    const double unidades =
        expedido->IsEmpty() ? 0 : Real(colunas::Campo<Expedido>(expedido, "UNIDADES")->Value());
    xPeso = peso;
    MediaQuantidade = 0;
    MediaPeso = peso;
    const bool unidade = Unidade(item_pedido::Campo(item, "TIPO_UNIDADE_MEDIDA")->AsString());
    const bool kg = item_pedido::Campo(item, "CODIGO_UNIDADE_MEDIDA")->AsString() == "KG";
    if (item_pedido::Campo(item, "EXPEDIDO_ITEM")->AsInteger() == 1 && peso != 0 && unidades != 0) {
        if (!unidade) {
            MediaQuantidade = static_cast<Integer>(std::nearbyint(unidades));
        } else if (kg) {
            xPeso = peso / unidades;
        }
        MostraMedia(unidade, kg);
        return;
    }
    PesoPorUnidade(item_pedido::Campo(item, "QUANTIDADE")->AsFloat());
    MostraMedia(unidade, kg);
}

// The weight per unit of the product: its net weight, or, where the company sells reserved stock,
// the average weight of its stock, and the net weight when the stock has none (the average weight
// is then the quantity's). A weight item's average units follow: the quantity over the weight per
// unit, at least 1, 0 without either.
void TPrecoDoItem::PesoPorUnidade(double Quantidade) {
    TQuery* item = v_.Item();
    const dados::Chave produto = Produto();
    const dados::Chave seq =
        produto != 0 ? produto : dados::ChaveDe(item_pedido::Campo(item, "SEQUENCIAL_PRODUTO")).value_or(0);
    auto pesoLiquido = [seq] {
        return Real(dados::Primeiro(
            "SELECT /*PRG#271*/ PESO_LIQUIDO FROM TORVA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = :PRODUTO",
            {{"PRODUTO", seq}}));
    };
    TListaPedidos* lista = v_.Lista();
    const bool estoqueReservado = lista != nullptr && lista->ParametrosVenda().UtilizaEstoqueReservado;
    const Variant peso =
        estoqueReservado
            ? dados::Primeiro(
                  "SELECT /*PRG#271*/ TORVA_VEN.PKG_ITEM_PEDIDO.PESO_MEDIO(:PRODUTO, :EMPRESA, :DATA, "
                  ":ALMOXARIFADO) FROM DUAL",
                  {{"PRODUTO", seq},
                   {"EMPRESA", pedido::Campo(v_.Pedido(), "CODIGO_EMPRESA")->Value()},
                   {"DATA", Variant(DataHoraServidor())},
                   {"ALMOXARIFADO", Almoxarifado()}})
            : Variant(pesoLiquido());
    const bool achou = !peso.IsNull() && !peso.IsEmpty();
    if (achou) {
        xPeso = peso.AsFloat();
        MediaPeso = xPeso;
    }
    if (estoqueReservado && (!achou || xPeso == 0)) {
        xPeso = pesoLiquido();
        MediaPeso = xPeso * Quantidade;
    }
    if (Unidade(item_pedido::Campo(item, "TIPO_UNIDADE_MEDIDA")->AsString())) return;
    if (xPeso <= 0 || Quantidade <= 0) {
        MediaQuantidade = 0;
    } else {
        MediaQuantidade = static_cast<Integer>(ArredondaMoeda(Quantidade / xPeso));
        if (MediaQuantidade < 1) MediaQuantidade = 1;
    }
}

// A weight item shows its average units, a unit item its weight per unit (by the kilo only).
void TPrecoDoItem::MostraMedia(bool Unidade, bool Kg) {
    if (!Unidade) {
        c_.lbDescMedia->SetCaption("Unidade Média :");
        c_.lbMedia->SetCaption(FormatFloat(",0", MediaQuantidade));
    } else {
        c_.lbDescMedia->SetCaption("Peso Médio :");
        c_.lbMedia->SetCaption(Kg ? FormatFloat(",0.000", xPeso) : String("0,000"));
    }
}

double TPrecoDoItem::PesoMedio() const {
    return dados::ComoGravado(xPeso, "TORVA_VEN.ITEM_PEDIDO.PESO_MEDIO_ESTOQUE");
}

double TPrecoDoItem::MediaExibida() const {
    String texto;
    for (char c : c_.lbMedia->Caption())
        if (c != FormatSettings.ThousandSeparator) texto += c;
    return StrToFloatDef(texto, 0);
}

// ---- price lookup, rounding and total ----------------------------------------------------------------

double TPrecoDoItem::ArredondarCasasItem(Byte Casas, double Valor) {
    return regras::ArredondarCasas(Casas == 2 ? 2 : 4, Valor);
}

double TPrecoDoItem::BuscaPrecoTabelaItem(const String&) {
    c_.lb_descricao_preco->SetCaption("");
    TQuery* item = v_.Item();
    TQuery* pedido = v_.Pedido();
    TDetalheDoItem* d = v_.Detalhe();
    TListaPedidos* lista = v_.Lista();
    if (d == nullptr) return 0;
    // The weight factor: the average weight to three decimals, 1 for a product not sold by the kilo.
    if (xPeso <= 0) CalculaPesoMedio();
    double fator = static_cast<double>(RoundHalfEven(xPeso, 3));
    if (item_pedido::Campo(item, "CODIGO_UNIDADE_MEDIDA")->AsString() != "KG" || fator <= 0) fator = 1;
    const bool mix = lista != nullptr && lista->QtdeNegociadaMix();
    const double quantidade = item_pedido::Campo(item, "QUANTIDADE")->AsFloat();
    const String tipo = item_pedido::Campo(item, "TIPO_UNIDADE_MEDIDA")->AsString();
    double peso = 0, prevista = 0;
    if (mix) {
        const double total = item_pedido::Campo(item, "TOTAL_QUANTIDADE_ITEM")->AsFloat();
        const double doPedido = pedido::Campo(pedido, "QUANTIDADE_PREVISTA")->AsFloat();
        prevista = total > doPedido ? total : doPedido;
    } else {
        peso = tipo == "P" || tipo == "KG" ? quantidade : quantidade * fator;
    }
    const std::optional<Int64> daLista = lista != nullptr ? lista->EmpresaSelecionada() : std::nullopt;
    auto chave = [](const TField* Campo) { return dados::ChaveDe(Campo).value_or(0); };
    const dados::Chave empresa = daLista ? *daLista : chave(pedido::Campo(pedido, "CODIGO_EMPRESA"));
    TDataSet* q =
        d->AbrePrecoTabela(Tabela(), Produto(), empresa, chave(pedido::Campo(pedido, "CODIGO_CLIENTE")),
                           chave(pedido::Campo(pedido, "SEQUENCIAL_CONDICAO_PAGAMENTO")), d->LinhaDoProduto(),
                           chave(pedido::Campo(pedido, "SEQUENCIAL_REGIAO_VENDA")),
                           chave(pedido::Campo(pedido, "CODIGO_REPRESENTANTE")),
                           chave(pedido::Campo(pedido, "ID_ESPECIE_COBRANCA")),
                           chave(pedido::Campo(pedido, "ID_SECAO_COMERCIAL")), peso, prevista,
                           chave(item_pedido::Campo(item, "SEQUENCIAL_ITEM_PEDIDO")),
                           chave(item_pedido::Campo(item, "ID_CAMPANHA_FIFO")),
                           pedido::Campo(pedido, "DATA_EMISSAO")->AsDateTime());
    TPrecosTabela precos;
    if (q->Active() && !q->IsEmpty()) {
        auto valor = [q](const char* nome) {
            TField* f = q->FindField(nome);
            return f == nullptr ? 0.0 : Real(f->Value());
        };
        precos = {valor("PRECO_MINIMO"), valor("PRECO_TABELA"), valor("PRECO_LIBERADO"),
                  valor("PRECO_PROMOCAO"), valor("PRECO_ACORDO")};
    }
    const TPropostaPreco proposta = PropostaPreco(precos);
    v_preco_tabela = proposta.PrecoTabela;
    c_.lb_descricao_preco->SetCaption(proposta.Descricao);
    return proposta.Preco;
}

// The item's total as the save stores it and the grid, the order list, the panel and the limits
// value it (the item total of the stored row, at no discount): the quantity and the unit price as
// their columns keep them; a unit of a product sold by the kilo weighs what the average label shows,
// the weight per unit the save stores with the item; the shipped kilos or units count while the save
// keeps them (the item has picked batches and its quantity is not raised above the one the form
// opened with).
void TPrecoDoItem::ValorTotal() {
    CalculaPesoMedio();
    TQuery* item = v_.Item();
    auto campo = [item](item_pedido::TNome nome) { return item_pedido::Campo(item, nome); };
    const TDetalheDoItem* d = v_.Detalhe();
    regras::TValoresItem v;
    v.TipoUnidade = Unidade(campo("TIPO_UNIDADE_MEDIDA")->AsString()) ? "U" : "P";
    v.PrecoPorQuilo = campo("CODIGO_UNIDADE_MEDIDA")->AsString() == "KG";
    v.Quantidade = dados::ComoGravado(campo("QUANTIDADE")->AsFloat(), "TORVA_VEN.ITEM_PEDIDO.QUANTIDADE");
    v.ValorUnitario = dados::ComoGravado(dados::Truncado(campo("VALOR_UNITARIO")->AsFloat(), 4),
                                         "TORVA_VEN.ITEM_PEDIDO.VALOR_UNITARIO");
    // The item's discount is not among what the stored item's total reads (nor can it be typed here):
    // the form shows the total every other figure of the item shows.
    v.PesoPorUnidade = PesoMedio();
    v.Expedido = Inteiro(campo("EXPEDIDO_ITEM")->Value()) == 1 && Inteiro(campo("EXPEDIDO")->Value()) > 0 &&
                 !(v.Quantidade > Quantidade);
    v.QuantidadePeso = Real(campo("QUANTIDADE_PESO")->Value());
    v.QuantidadeExpedido = Real(campo("QUANTIDADE_EXPEDIDO")->Value());
    v.SemArredondar = Inteiro(LeConfiguracao("CODIGO_PAIS_EMPRESA")) == 5860 &&
                      Real(LeConfiguracao("MOEDA_ESTRANGEIRA1")) == (d != nullptr ? d->IndiceDolar() : 0);
    if (!v_.EmEdicaoOuInsercao()) item->Edit();
    campo("VALOR_TOTAL")->SetAsFloat(regras::TotalDoItem(v));
}

// ---- quantity, unit type, price and commission ------------------------------------------------------------

void TPrecoDoItem::EntraQuantidade() {
    TQuery* item = v_.Item();
    vUnidadeMedida = Unidade(item_pedido::Campo(item, "TIPO_UNIDADE_MEDIDA")->AsString()) ? "UN" : "KG";
    if (Trim(c_.Codigo_Produto->Text()).empty()) {
        if (c_.Codigo_Produto->CanFocus()) c_.Codigo_Produto->SetFocus();
    }
    Old_quantidade = item_pedido::Campo(item, "QUANTIDADE")->AsFloat();
}

void TPrecoDoItem::SaiQuantidade() {
    TQuery* item = v_.Item();
    New_quantidade = item_pedido::Campo(item, "QUANTIDADE")->AsFloat();
    if (!v_.EmEdicaoOuInsercao() || Old_quantidade == New_quantidade) return;
    TListaPedidos* lista = v_.Lista();
    TDetalheDoItem* d = v_.Detalhe();
    const String codigo = item_pedido::Campo(item, "CODIGO_PRODUTO")->AsString();
    const bool precoLivre =
        AlteraPreco && pedido::Campo(v_.Pedido(), "CONDICAO_DESCONTO_ACRESCER")->AsInteger() != 1;
    if (lista != nullptr && lista->QtdeNegociadaPorItem()) {
        item_pedido::Campo(item, "VALOR_UNITARIO")->SetAsFloat(BuscaPrecoTabelaItem(codigo));
    } else if (!precoLivre && ((v_.Inserindo() && d != nullptr && d->ExigeQtdeAuxiliar()) ||
                               (v_.Editando() && item_pedido::Campo(item, "VALOR_UNITARIO")->IsNull()))) {
        item_pedido::Campo(item, "VALOR_UNITARIO")->SetAsFloat(BuscaPrecoTabelaItem(codigo));
    }
    if (item_pedido::Campo(item, "ID_CAMPANHA_FIFO")->AsFloat() != 0)
        item_pedido::Campo(item, "VALOR_UNITARIO")->SetAsFloat(BuscaPrecoTabelaItem(codigo));
    ValorTotal();
}

void TPrecoDoItem::ClicaTipoUnidade() {
    if (v_.EmEdicaoOuInsercao()) item_pedido::Campo(v_.Item(), "QUANTIDADE")->Clear();
}

void TPrecoDoItem::SaiTipoUnidade() {
    TQuery* item = v_.Item();
    if (v_.EmEdicaoOuInsercao()) {
        item_pedido::Campo(item, "QUANTIDADE")->SetDisplayFormat("###,###,##0.000");
        item_pedido::Campo(item, "DESC_UNIDADE")
            ->SetAsString(Unidade(item_pedido::Campo(item, "TIPO_UNIDADE_MEDIDA")->AsString()) ? "UNIDADE"
                                                                                               : "QUILOS");
        CalculaPesoMedio();
    }
    const Variant nome =
        BuscaValor("TORVA_VEN.PRODUTO", "DESCRICAO", "CODIGO_PRODUTO", "", c_.Codigo_Produto->Text());
    if (v_.EmEdicaoOuInsercao()) item_pedido::Campo(item, "NOME")->SetValue(nome);
}

// The table's price for the product: always where the quantity is negotiated per item; for a new
// item unless its price is free (then a counter sale with an auxiliary quantity takes the product's
// unit); for an edited item when it has none and its price is not free, or when its product changed.
void TPrecoDoItem::PropoePrecoProduto(const String& Codigo, const String& Unidade) {
    TQuery* item = v_.Item();
    TDetalheDoItem* d = v_.Detalhe();
    TListaPedidos* lista = v_.Lista();
    const bool precoLivre =
        AlteraPreco && pedido::Campo(v_.Pedido(), "CONDICAO_DESCONTO_ACRESCER")->AsInteger() != 1;
    TField* valor = item_pedido::Campo(item, "VALOR_UNITARIO");
    if (lista != nullptr && lista->QtdeNegociadaPorItem()) {
        valor->SetAsFloat(BuscaPrecoTabelaItem(Codigo));
    } else if (v_.Inserindo()) {
        if (d != nullptr && d->ExigeQtdeAuxiliar())
            item_pedido::Campo(item, "CODIGO_UNIDADE_MEDIDA")->SetAsString(Unidade);
        if (!precoLivre) valor->SetAsFloat(BuscaPrecoTabelaItem(Codigo));
    } else if (v_.Editando()) {
        const bool trocou = item_pedido::Campo(item, "CODIGO_PRODUTO")->AsString() !=
                            item_pedido::Campo(item, "CODIGO_PRODUTO")->OldValue().AsString();
        if ((valor->IsNull() && !precoLivre) || trocou) valor->SetAsFloat(BuscaPrecoTabelaItem(Codigo));
    }
}
