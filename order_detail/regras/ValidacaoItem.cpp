#include "order_detail/regras/ValidacaoItem.h"

#include <cmath>

#include "framework/Colunas.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/regras/CriterioExpedicao.h"
#include "order_detail/regras/CriterioFaturamento.h"
#include "order_detail/regras/DistribuicaoRede.h"
#include "rtl/Math.h"

using dados::Real;

namespace regras {

const char* const SqlPrecoTabela = R"SQL(SELECT /*PRG#270*/ PPL.*
  FROM TABLE(TORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO(:SEQ_TABELA_PRECO, :SEQ_PRODUTO, :CODIGO_EMPRESA,
             :CODIGO_CLIENTE, :SEQ_CONDICAO_PAGAMENTO, :DATA, :SEQUENCIAL_LINHA, :SEQUENCIAL_REGIAO_VENDA,
             :CODIGO_REPRESENTANTE, :SEQ_ESPECIE_COBRANCA, :ID_SECAO_COMERCIAL, :PESO, :QUANTIDADE_PREVISTA,
             :SEQUENCIAL_ITEM_PEDIDO, :ID_CAMPANHA_FIFO)) PPL)SQL";

// The price row's fields (the lookup's row may hold others).
constexpr const char* NomesLinhaPreco[] = {"VENDA_LIBERADA",
                                           "PRECO_FIFO",
                                           "PRECO_TABELA",
                                           "PRECO_LIBERADO",
                                           "PRECO_ACORDO",
                                           "PRECO_BASE",
                                           "PRECO_PROMOCAO",
                                           "PRECO_MINIMO",
                                           "PRECO_MINIMO_TABELA",
                                           "PRECO_MAXIMO",
                                           "PESO_MINIMO_NEGOCIADO",
                                           "TABELA_PRECO_BASE",
                                           "SEQUENCIAL_PRODUTO_BASE",
                                           "NUMERO_TABELA_BASE"};
constexpr colunas::TCampos LinhaDoPreco{{}, NomesLinhaPreco};

// The product by its code, the item's batches as stored, and the order's platform distribution.
constexpr const char* NomesProduto[] = {"SEQUENCIAL_PRODUTO", "PESO_LIQUIDO", "TIPO_MATERIAL"};
constexpr colunas::TConsulta ProdutoDoCodigo{NomesProduto};
constexpr const char* NomesExpedido[] = {"EXPEDIDO", "QUANTIDADE_EXPEDIDO", "QUANTIDADE_PESO", "LOTES"};
constexpr colunas::TConsulta ExpedidoGravado{NomesExpedido};
constexpr const char* NomesAgrupado[] = {"TEM_DISTRIBUICAO", "TEM_NOTA"};
constexpr colunas::TConsulta DistribuicaoAgrupada{NomesAgrupado};

const char* const SqlCalculaFator =
    "SELECT /*PRG #271 */ TORVA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(:SEQUENCIAL_TABELA_PRECO, "
    ":SEQUENCIAL_PRODUTO, :QUANTIDADE) QUANTIDADE_FATOR FROM DUAL";

const char* const SqlTipoComissao =
    "SELECT /*PRG#270*/ T.COMPOSICAO FROM TORVA_FIN.TIPO_COMISSAO T, TORVA_FIN.REPRESENTANTE R "
    "WHERE T.ID_TIPO_COMISSAO = R.ID_TIPO_COMISSAO AND R.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE";

const char* const SqlValor = "SELECT /*PRG#270*/ TRUNC(:VALOR, 4) VALOR FROM DUAL";

const char* const SqlVerificaExpedicao =
    "SELECT /*PRG#270*/ SEQUENCIAL_ITEM_PEDIDO FROM TORVA_VEN.ITEM_PEDIDO_LOTE "
    "WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO";

namespace {

const char* const MensagemPrecoMinimo = "Valor unitário não pode ser menor que %.4F !";

TRecusa Aviso(const String& Mensagem, const char* Campo = "", TMsgDlgType Tipo = mtWarning) {
    return TRecusa{Mensagem, Tipo, Campo};
}

}  // namespace

bool ValidaTabelaPreco() {
    try {
        const Variant usa = LeConfiguracao("UTILIZA_TABELA_PRECO");
        return !usa.IsNull() && usa.AsInteger() == 1;
    } catch (const Exception&) {
        return false;
    }
}

namespace {

// One run of the validation: the row, the order, the form's settings, and what is computed so far.
class Validacao {
  public:
    Validacao(const TItemPedido& Item, const TPedidoDoItem& Pedido, const TContextoItem& Contexto,
              TItemCalculado& Calculado)
        : item_(Item), pedido_(Pedido), ctx_(Contexto), r_(Calculado) {}

    TVeredito Executa() {
        for (auto etapa : {&Validacao::Produto, &Validacao::Preco, &Validacao::Credito, &Validacao::Expedicao,
                           &Validacao::Faturamento, &Validacao::Formulario, &Validacao::Situacao})
            if (TVeredito v = (this->*etapa)()) return v;
        // The stored weight per unit, counts and unit codes. Units of a product sold by the kilo keep
        // the weight their total was worked out with (the form's average label), so that every figure
        // read from the stored item weighs them as the form did.
        const bool unidadePorQuilo =
            (item_.TipoUnidade == "U" || item_.TipoUnidade == "UN") && item_.PrecoPorQuilo;
        if ((item_.TipoUnidade == "P" || unidadePorQuilo) && ctx_.PesoMedio)
            r_.Escreve("PESO_MEDIO_ESTOQUE", *ctx_.PesoMedio);
        r_.Escreve("QUANTIDADE_ITEM", contagem_);
        r_.Escreve("PESO_ITEM", peso_);
        if (item_.TipoUnidade == "KG") r_.Escreve("TIPO_UNIDADE_MEDIDA", "P");
        if (item_.TipoUnidade == "UN") r_.Escreve("TIPO_UNIDADE_MEDIDA", "U");
        return std::nullopt;
    }

  private:
    TVeredito Produto();
    TVeredito Preco();
    TVeredito PoliticaPreco();
    TVeredito TabelaBase();
    TVeredito Credito();
    TVeredito Expedicao();
    TVeredito Faturamento();
    TVeredito Formulario();
    TVeredito Situacao();
    TVeredito Agrupamento();

    double QuantidadePreco();
    void AbreLinhaPreco(double Quantidade);
    double LinhaPreco(colunas::TNomeCampo<LinhaDoPreco> Coluna) const {
        return Real(colunas::Campo<LinhaDoPreco>(linha_, Coluna)->Value());
    }
    void CopiaPrecos();
    TVeredito Piso(double Limite, double Comparado) const {
        if (Limite > Comparado && item_.CampanhaFifo == 0)
            return Aviso(Format(MensagemPrecoMinimo, {Limite}), "VALOR_UNITARIO");
        return std::nullopt;
    }
    TVeredito Maximo();
    // A refusal after which the focus goes back where the item form types the item.
    TRecusa NoItem(TRecusa Recusada) {
        r_.FocoNoItem = true;
        return Recusada;
    }

    const TItemPedido& item_;
    const TPedidoDoItem& pedido_;
    const TContextoItem& ctx_;
    TItemCalculado& r_;
    Chave tabela_ = 0;
    std::optional<Chave> produto_;
    double contagem_ = 0, peso_ = 0, precoFifo_ = 0, unitario_ = 0;
    double gravado_ = 0;  // the unit price as the item stores it
    TOwned<TQuery> linha_;
};

// The item's price table (the order's when it has none: then it follows the order's), the item
// count per order, the shipping mode of an item with picked batches, the quantity, the agent's
// product lines, the piece count and weight, and the product with its net weight.
TVeredito Validacao::Produto() {
    tabela_ = item_.TabelaPreco.value_or(0);
    if (tabela_ == 0) tabela_ = pedido_.TabelaPreco;
    if (tabela_ == pedido_.TabelaPreco && item_.TabelaPreco) r_.Escreve("SEQUENCIAL_TABELA_PRECO", Null);
    if (tabela_ != pedido_.TabelaPreco && ctx_.TabelaDoItem) ctx_.TabelaDoItem();
    if (item_.Novo && ctx_.LimiteItens > 0 &&
        Real(dados::Primeiro("SELECT /*PRG#4189*/ count(1) QTD_ITENS FROM TORVA_VEN.ITEM_PEDIDO WHERE "
                             "SEQUENCIAL_PEDIDO = :PEDIDO",
                             {{"PEDIDO", pedido_.Sequencial}})) >= ctx_.LimiteItens)
        return NoItem(Aviso("Quantidade de itens maior que a quantidade permitida."));
    if (ctx_.ProdutoAnterior == 0) r_.ProdutoAnterior = item_.Produto.value_or(0);
    if (!item_.Novo && item_.ModoEmbarqueAlterado &&
        dados::Existe(SqlVerificaExpedicao, {{"SEQUENCIAL_ITEM_PEDIDO", dados::OuNulo(item_.Sequencial)}})) {
        r_.FocoNoItem = true;
        throw Exception(
            "Existe Expedição efetuada para este item!\rFaça o estorno para poder alterar a \"Forma de Expedição\"!");
    }
    // The quantity is read as ITEM_PEDIDO.QUANTIDADE keeps it: 0,0004 is stored as 0.
    if (item_.Quantidade <= 0)
        return NoItem(
            Aviso("Valor inválido para o campo quantidade.\rValor informado: " + item_.QuantidadeTexto,
                  "QUANTIDADE"));
    // An item in units is not lowered below the units its stored shipping criteria cover.
    if (!item_.Novo && item_.QuantidadeAlterada && item_.TipoUnidade == "U")
        if (TVeredito v = CriteriosCobertos(item_.Sequencial, item_.Produto, item_.Quantidade))
            return NoItem(*v);
    // ... nor below what the chain's stores take of it in a distributed order, nor below its box and
    // pallet reservations.
    if (!item_.Novo && item_.QuantidadeAlterada && pedido_.DistribuicaoRede)
        if (TVeredito v = DistribuicaoCoberta(item_.Sequencial, item_.Quantidade)) return NoItem(*v);
    if (!item_.Novo && item_.QuantidadeAlterada)
        if (TVeredito v = ReservasCobertas(item_.Sequencial, item_.Quantidade)) return NoItem(*v);
    if (!dados::Existe("SELECT /*PRG #271 */ 1 FROM TORVA_VEN.PRODUTO P, TORVA_VEN.LINHA_REPRESENTANTE L "
                       "WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO AND L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA "
                       "AND L.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE",
                       {{"CODIGO_PRODUTO", item_.CodigoProduto},
                        {"CODIGO_REPRESENTANTE", dados::OuNulo(pedido_.Representante)}}))
        return NoItem(Aviso(
            "Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as preferências do cadastro do agente.",
            "CODIGO_PRODUTO"));
    // The piece count and the weight: a unit item weighs the item form's average weight, a weight
    // item counts its average units.
    contagem_ = item_.TipoUnidade == "U" ? item_.Quantidade : ctx_.MediaQuantidade;
    peso_ = item_.TipoUnidade == "U" ? ctx_.MediaPeso : item_.Quantidade;
    auto q = dados::Abre(
        "SELECT /*PRG #271 */ P.SEQUENCIAL_PRODUTO, P.PESO_LIQUIDO, M.TIPO_MATERIAL FROM TORVA_VEN.PRODUTO P "
        "LEFT JOIN TORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL "
        "WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO",
        {{"CODIGO_PRODUTO", item_.CodigoProduto}});
    produto_ = q->IsEmpty()
                   ? std::nullopt
                   : dados::ChaveDe(colunas::Campo<ProdutoDoCodigo>(q, "SEQUENCIAL_PRODUTO")->Value());
    r_.Escreve("SEQUENCIAL_PRODUTO", dados::OuNulo(produto_));
    if (!q->IsEmpty() && Real(colunas::Campo<ProdutoDoCodigo>(q, "PESO_LIQUIDO")->Value()) <= 0 &&
        colunas::Campo<ProdutoDoCodigo>(q, "TIPO_MATERIAL")->AsString() != "S")
        return NoItem(Aviso("Produto sem Peso Líquido Cadastrado!", "CODIGO_PRODUTO"));
    return std::nullopt;
}

// The quantity the price row is asked for: the planned quantity of a mix order when it is larger,
// the table's factor of a new or changed quantity (of a weight item, of the units the item form
// shows as its average), else the stored factor.
double Validacao::QuantidadePreco() {
    if (ctx_.QtdeNegociadaMix)
        return item_.Quantidade > pedido_.QuantidadePrevista ? item_.Quantidade : pedido_.QuantidadePrevista;
    if (!item_.Novo && !item_.QuantidadeAlterada) return item_.QuantidadeFator;
    const String& tipo = item_.TipoUnidade;
    const double base =
        !tipo.empty() && String("KG,P").find(tipo) != String::npos ? ctx_.MediaExibida : item_.Quantidade;
    return Real(dados::Primeiro(SqlCalculaFator, {{"SEQUENCIAL_TABELA_PRECO", tabela_},
                                                  {"SEQUENCIAL_PRODUTO", dados::OuNulo(produto_)},
                                                  {"QUANTIDADE", base}}));
}

void Validacao::AbreLinhaPreco(double Quantidade) {
    auto real = [](const std::optional<Chave>& c) { return c ? static_cast<double>(*c) : 0.0; };
    linha_ =
        dados::Abre(SqlPrecoTabela, {{"SEQ_TABELA_PRECO", static_cast<double>(tabela_)},
                                     {"SEQ_PRODUTO", real(produto_)},
                                     {"CODIGO_EMPRESA", static_cast<double>(ctx_.Empresa)},
                                     {"CODIGO_CLIENTE", real(pedido_.Cliente)},
                                     {"SEQ_CONDICAO_PAGAMENTO", real(pedido_.CondicaoPagamento)},
                                     {"DATA", pedido_.DataEmissao},
                                     {"SEQUENCIAL_LINHA", static_cast<double>(ctx_.Linha)},
                                     {"SEQUENCIAL_REGIAO_VENDA", real(pedido_.RegiaoVenda)},
                                     {"CODIGO_REPRESENTANTE", real(pedido_.Representante)},
                                     {"SEQ_ESPECIE_COBRANCA", static_cast<double>(pedido_.EspecieCobranca)},
                                     {"ID_SECAO_COMERCIAL", static_cast<double>(pedido_.SecaoComercial)},
                                     {"PESO", 0.0},
                                     {"QUANTIDADE_PREVISTA", Quantidade},
                                     {"SEQUENCIAL_ITEM_PEDIDO", real(item_.Sequencial)},
                                     {"ID_CAMPANHA_FIFO", static_cast<double>(item_.CampanhaFifo)}});
}

void Validacao::CopiaPrecos() {
    r_.Escreve("PESO_MINIMO_NEGOCIADO",
               colunas::Campo<LinhaDoPreco>(linha_, "PESO_MINIMO_NEGOCIADO")->Value());
    r_.Escreve("VALOR_UNITARIO_TABELA", colunas::Campo<LinhaDoPreco>(linha_, "PRECO_MINIMO_TABELA")->Value());
    r_.Escreve("VALOR_UNITARIO_MINIMO", colunas::Campo<LinhaDoPreco>(linha_, "PRECO_MINIMO")->Value());
}

TVeredito Validacao::Maximo() {
    const bool necessita = ctx_.NecessitaAprovacao && ctx_.NecessitaAprovacao();
    r_.NecessitaAprovacao = necessita;
    return ValidaPrecoMaximo(gravado_, ArredondarCasas(4, LinhaPreco("PRECO_LIBERADO")),
                             ArredondarCasas(4, LinhaPreco("PRECO_MAXIMO")), item_.CampanhaFifo, necessita,
                             ctx_.Avisa);
}

// The price row of the product: the sale released in the table, the FIFO campaign's floor, the
// price policy, and the commission's table price.
TVeredito Validacao::Preco() {
    AbreLinhaPreco(QuantidadePreco());
    if (linha_->IsEmpty() || Real(colunas::Campo<LinhaDoPreco>(linha_, "VENDA_LIBERADA")->Value()) != 1)
        return NoItem(Aviso("Este produto não está liberado na tabela de preço ! ", "CODIGO_PRODUTO"));
    const double codigo = item_.CodigoProduto.empty() ? 0 : Real(Variant(item_.CodigoProduto));
    precoFifo_ = codigo > 0 && item_.CampanhaFifo > 0 ? LinhaPreco("PRECO_FIFO") : 0;
    unitario_ = item_.ValorUnitario;
    // The unit price the item stores: the save cuts it to 4 decimals (SqlValor), which its column
    // keeps whole. Every floor and the ceiling compare that price, so no price passes them that is
    // stored under a floor or over the ceiling (59,999951 rounds to 60 but is stored as 59,9999).
    gravado_ = dados::ComoGravado(dados::Truncado(unitario_, 4), "TORVA_VEN.ITEM_PEDIDO.VALOR_UNITARIO");
    if (precoFifo_ > 0 && RoundTo(unitario_, -4) < RoundTo(precoFifo_, -4)) {
        r_.Escreve("QUANTIDADE", Null);
        r_.Escreve("VALOR_UNITARIO", Null);
        return NoItem(Aviso(
            Format("Valor unitário não pode ser menor que o valor cadastrado na Campanha Fifo (R$ %.4F ) !",
                   {precoFifo_}),
            "VALOR_UNITARIO"));
    }
    if (TVeredito v = PoliticaPreco()) return v;
    // The commission over the table price.
    const std::optional<String> composicao = dados::Valor<String>(
        SqlTipoComissao, {{"CODIGO_REPRESENTANTE", dados::OuNulo(pedido_.Representante)}});
    if (composicao && *composicao == "O") {
        if (LeConfiguracao("valor_unitario_tabela_preco").AsString() == "T")
            r_.Escreve("VALOR_UNITARIO_TABELA",
                       dados::Primeiro("SELECT /*PRG #271 */ "
                                       "TORVA_VEN.PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA(:TABELA, :PRODUTO, "
                                       ":LINHA, :CONDICAO, :CLIENTE, :REGIAO) VALOR_TABELA FROM DUAL",
                                       {{"TABELA", tabela_},
                                        {"PRODUTO", dados::OuNulo(produto_)},
                                        {"LINHA", static_cast<double>(ctx_.Linha)},
                                        {"CONDICAO", dados::OuNulo(pedido_.CondicaoPagamento)},
                                        {"CLIENTE", dados::OuNulo(pedido_.Cliente)},
                                        {"REGIAO", dados::OuNulo(pedido_.RegiaoVenda)}}));
        else
            r_.Escreve("VALOR_UNITARIO_TABELA",
                       colunas::Campo<LinhaDoPreco>(linha_, "PRECO_MINIMO_TABELA")->Value());
    }
    return std::nullopt;
}

// The price policy: below the table allowed (only the table price is copied), the agreement prices
// (the released price, else the agreement's), or the price table's floors (the base table's, or the
// minimum) and its ceiling.
TVeredito Validacao::PoliticaPreco() {
    if (ctx_.AbaixoTabela) {
        r_.Escreve("VALOR_UNITARIO_TABELA",
                   colunas::Campo<LinhaDoPreco>(linha_, "PRECO_MINIMO_TABELA")->Value());
        return std::nullopt;
    }
    if (pedido_.CondicaoDescontoAcrescer) {
        double limite = 0;
        if (LinhaPreco("PRECO_LIBERADO") > 0) {
            r_.Escreve("PESO_MINIMO_NEGOCIADO",
                       colunas::Campo<LinhaDoPreco>(linha_, "PESO_MINIMO_NEGOCIADO")->Value());
            limite = ArredondarCasas(4, LinhaPreco("PRECO_LIBERADO"));
        } else {
            limite = ArredondarCasas(4, LinhaPreco("PRECO_ACORDO"));
        }
        if (TVeredito v = Piso(limite, gravado_)) return v;
        return Maximo();
    }
    if (!ValidaTabelaPreco()) return std::nullopt;
    if (LinhaPreco("TABELA_PRECO_BASE") != 0) {
        if (TVeredito v = TabelaBase()) return v;
    } else {
        if (TVeredito v = Piso(ArredondarCasas(4, LinhaPreco("PRECO_MINIMO")), gravado_)) return v;
        CopiaPrecos();
    }
    return Maximo();
}

// The floors of a table with a base table: the product must be in the base table; a price under
// the base price must reach the released price, else the promotion's and the table's.
TVeredito Validacao::TabelaBase() {
    if (colunas::Campo<LinhaDoPreco>(linha_, "SEQUENCIAL_PRODUTO_BASE")->IsNull())
        return Aviso("O Produto " + item_.CodigoProduto + " não está informado na Tabela Base " +
                         colunas::Campo<LinhaDoPreco>(linha_, "NUMERO_TABELA_BASE")->AsString() +
                         " .Verifique!",
                     "CODIGO_PRODUTO");
    if (ArredondarCasas(4, LinhaPreco("PRECO_BASE")) > gravado_) {
        if (LinhaPreco("PRECO_LIBERADO") > 0) {
            r_.Escreve("PESO_MINIMO_NEGOCIADO",
                       colunas::Campo<LinhaDoPreco>(linha_, "PESO_MINIMO_NEGOCIADO")->Value());
            if (TVeredito v =
                    Piso(ArredondarCasas(4, TruncarCasas(4, LinhaPreco("PRECO_LIBERADO"))), gravado_))
                return v;
        } else {
            if (LinhaPreco("PRECO_PROMOCAO") > 0)
                if (TVeredito v = Piso(ArredondarCasas(4, LinhaPreco("PRECO_PROMOCAO")), gravado_)) return v;
            if (TVeredito v = Piso(ArredondarCasas(4, LinhaPreco("PRECO_TABELA")), gravado_)) return v;
        }
    }
    CopiaPrecos();
    return std::nullopt;
}

// The credit limits with the value the item adds (a new item's value, or what an edit raises it by).
TVeredito Validacao::Credito() {
    r_.Pendente =
        ArredondarCasas(2, item_.Novo ? item_.ValorTotal : item_.ValorTotal - item_.ValorTotalOriginal);
    if ((item_.Novo || r_.Pendente > 0) && ctx_.LimitesCredito) ctx_.LimitesCredito(r_.Pendente);
    return std::nullopt;
}

// The product in the item's table; the expedition figures of the stored item (kept when it has
// picked batches), the expedition flag (a raised quantity clears it; counter sale sets it), and the
// unit price: the FIFO price, or the server's truncation to 4 decimals.
TVeredito Validacao::Expedicao() {
    if (!dados::Existe("SELECT /*PRG #271 */ 1 FROM TORVA_VEN.ITEM_PRECO WHERE SEQUENCIAL_PRODUTO = :PRODUTO "
                       "AND SEQUENCIAL_TABELA_PRECO = :TABELA",
                       {{"PRODUTO", dados::OuNulo(produto_)}, {"TABELA", tabela_}}))
        return NoItem(Aviso("Este produto não pertence à esta tabela! ", "CODIGO_PRODUTO"));
    auto q = dados::Abre(
        "SELECT /*PRG #271 */ I.EXPEDIDO, I.QUANTIDADE_EXPEDIDO, I.QUANTIDADE_PESO, (SELECT COUNT(*) FROM "
        "TORVA_VEN.ITEM_PEDIDO_LOTE L WHERE L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO) LOTES "
        "FROM TORVA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_ITEM_PEDIDO = :ITEM",
        {{"ITEM", dados::OuNulo(item_.Sequencial)}});
    double expedido = 0, peso = 0;
    if (!q->IsEmpty() && colunas::Campo<ExpedidoGravado>(q, "LOTES")->AsInteger() > 0) {
        expedido = Real(colunas::Campo<ExpedidoGravado>(q, "QUANTIDADE_EXPEDIDO")->Value());
        peso = Real(colunas::Campo<ExpedidoGravado>(q, "QUANTIDADE_PESO")->Value());
        r_.Escreve("QUANTIDADE_EXPEDIDO", colunas::Campo<ExpedidoGravado>(q, "QUANTIDADE_EXPEDIDO")->Value());
        r_.Escreve("QUANTIDADE_PESO", colunas::Campo<ExpedidoGravado>(q, "QUANTIDADE_PESO")->Value());
        r_.Escreve("EXPEDIDO_ITEM", colunas::Campo<ExpedidoGravado>(q, "EXPEDIDO")->Value());
    } else {
        for (const char* nome : {"QUANTIDADE_EXPEDIDO", "QUANTIDADE_PESO", "EXPEDIDO_ITEM"})
            r_.Escreve(nome, 0.0);
    }
    // A quantity raised above the one the item form opened with ships again.
    if (item_.Quantidade > ctx_.QuantidadeInicial) r_.Escreve("EXPEDIDO_ITEM", 0);
    if (!ctx_.ExpedicaoManual) {
        if (item_.ModoEmbarque == "B")
            r_.Escreve("EXPEDIDO_ITEM", 1);
        else if (item_.ModoEmbarque == "L" && expedido == 0 && peso == 0)
            r_.Escreve("EXPEDIDO_ITEM", 0);
    }
    double unitario = 0;
    if (unitario_ < precoFifo_ && item_.CampanhaFifo > 0) {
        unitario = precoFifo_;
        r_.Escreve("VALOR_UNITARIO", precoFifo_);
    } else {
        const Variant truncado = dados::Primeiro(SqlValor, {{"VALOR", unitario_}});
        unitario = Real(truncado);
        r_.Escreve("VALOR_UNITARIO", truncado);
    }
    if (unitario == 0)
        return Aviso("O item está com o valor unitário zerado. Verifique!", "VALOR_UNITARIO", mtError);
    return std::nullopt;
}

// The billing criterion's values, the billing product and the billing unit among the material's
// conversions.
TVeredito Validacao::Faturamento() {
    if (TVeredito v = ValoresDoCriterio(item_.QuantidadeFaturamento, item_.ValorUnitarioFaturamento))
        return v;
    if (item_.CodigoProdutoFaturamento.empty()) {
        r_.Escreve("SEQUENCIAL_PRODUTO_FATURAMENTO", Null);
    } else {
        r_.Escreve("SEQUENCIAL_PRODUTO_FATURAMENTO",
                   dados::Primeiro("select /*PRG #271 */ sequencial_produto from torva_ven.produto where "
                                   "codigo_produto = :CODIGO",
                                   {{"CODIGO", item_.CodigoProdutoFaturamento}}));
    }
    const String unidade = Trim(item_.UnidadeFaturamento);
    if (unidade.empty()) return std::nullopt;
    String descricao;
    if (TVeredito v = UnidadeFaturamento(
            MaterialFaturamento(item_.CodigoProdutoFaturamento, item_.CodigoProduto), unidade, descricao))
        return NoItem(*v);
    return std::nullopt;
}

// The item form's billing criterion, in a unit of its own, then the form's checks of the shipped
// quantity and the commission right.
TVeredito Validacao::Formulario() {
    if (TVeredito v =
            UnidadeDoCriterio(ctx_.CriterioFaturamento, item_.UnidadeFaturamento, ctx_.UnidadeMedida))
        return v;
    if (ctx_.VerificacoesFormulario) ctx_.VerificacoesFormulario();
    return std::nullopt;
}

// A platform order grouped for invoicing, or an order made by the grouping, may not change what
// it bills.
TVeredito Validacao::Agrupamento() {
    if (pedido_.PedidoPlataforma) {
        auto q = dados::Abre(
            "SELECT /*PRG #271 */ COUNT(*) TEM_DISTRIBUICAO, SUM(CASE WHEN N.SEQUENCIAL_PEDIDO IS NULL OR "
            "NVL(N.SITUACAO, 'X') <> 'C' THEN 1 ELSE 0 END) TEM_NOTA "
            "FROM TORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO I "
            "JOIN TORVA_VEN.DISTRIBUICAO_PEDIDO D ON D.ID_DISTRIBUICAO_PEDIDO = I.ID_DISTRIBUICAO_PEDIDO "
            "LEFT JOIN TORVA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_PEDIDO = D.SEQUENCIAL_PEDIDO "
            "WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
            {{"SEQUENCIAL_PEDIDO", pedido_.Sequencial}});
        if (Real(colunas::Campo<DistribuicaoAgrupada>(q, "TEM_DISTRIBUICAO")->Value()) != 0 &&
            Real(colunas::Campo<DistribuicaoAgrupada>(q, "TEM_NOTA")->Value()) == 1)
            return Aviso(
                "Alteração não permitida! O Pedido já foi agrupado pelo programa de Agrupamento de Pedidos!",
                "", mtError);
    } else if (dados::Existe(
                   "SELECT /*PRG #271 */ 1 FROM TORVA_VEN.DISTRIBUICAO_PEDIDO WHERE SEQUENCIAL_PEDIDO = "
                   ":SEQUENCIAL_PEDIDO",
                   {{"SEQUENCIAL_PEDIDO", pedido_.Sequencial}})) {
        return Aviso(
            "Alteração não permitida! Este Pedido foi gerado pelo Agrupamento de Pedidos. É necessário Desfazer o Agrupamento para efetuar a alteração!",
            "", mtError);
    }
    return std::nullopt;
}

// The order's state: the grouping locks of a changed item, an invoiced order, the items per
// invoice, the customer's purchase data and the auxiliary quantity of a counter sale.
TVeredito Validacao::Situacao() {
    std::optional<Chave> faturamento;
    for (const auto& [coluna, valor] : r_.Colunas)
        if (coluna == "SEQUENCIAL_PRODUTO_FATURAMENTO") faturamento = dados::ChaveDe(valor);
    const bool alterou = faturamento != item_.ProdutoFaturamentoOriginal ||
                         item_.UnidadeFaturamentoAlterada || item_.QuantidadeFaturamentoAlterada ||
                         item_.ValorUnitarioFaturamentoAlterado || produto_ != item_.ProdutoOriginal ||
                         item_.QuantidadeAlterada;
    if (!item_.Novo && alterou && LeConfiguracao("utiliza_pedido_plataforma").AsString() == "1")
        if (TVeredito v = Agrupamento()) return v;
    if (dados::Primeiro("SELECT /*PRG #271 */ SITUACAO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = "
                        ":SEQUENCIAL_PEDIDO",
                        {{"SEQUENCIAL_PEDIDO", pedido_.Sequencial}})
            .AsString() == "F")
        return Aviso("Alteração não permitida! O Pedido já foi faturado!", "", mtError);
    if (ctx_.CodigoPaisEmpresa == 5860 && ctx_.TotalItensNota > 0) {
        const double itens = Real(dados::Primeiro(
            "select /*PRG #271 */ count(1) + 1 from torva_ven.item_pedido where sequencial_pedido = "
            ":SEQUENCIAL_PEDIDO and sequencial_item_pedido <> :SEQUENCIAL_ITEM_PEDIDO",
            {{"SEQUENCIAL_PEDIDO", pedido_.Sequencial},
             {"SEQUENCIAL_ITEM_PEDIDO", dados::OuNulo(item_.Sequencial)}}));
        if (itens > ctx_.TotalItensNota)
            return NoItem(Aviso("Este pedido excedeu o total de " + FloatToStr(ctx_.TotalItensNota) +
                                    " itens! Por favor, gere um novo pedido! ",
                                "", mtError));
    }
    if (ctx_.ExigePedidoCompraXML) {
        if (item_.CodigoItemPedidoCliente <= 0)
            return Aviso("ATENÇÃO! É obrigatório informar o Item Pedido Cliente. Por favor verifique!",
                         "CODIGO_ITEM_PEDIDO_CLIENTE");
        if (item_.CodigoProdutoCliente.empty())
            return Aviso("ATENÇÃO! É obrigatório informar o Código Produto Cliente. Por favor verifique!",
                         "CODIGO_PRODUTO_CLIENTE");
    }
    if (ctx_.ExigeQtdeAuxiliar && item_.ModoEmbarque == "B" && item_.QuantidadeAuxiliar <= 0)
        return Aviso("ATENÇÃO! É obrigatório informar a Quantidade Auxiliar. Por favor verifique!",
                     "QUANTIDADE_AUXILIAR");
    return std::nullopt;
}

}  // namespace

TVeredito ValidaItem(const TItemPedido& Item, const TPedidoDoItem& Pedido, const TContextoItem& Contexto,
                     TItemCalculado& Calculado) {
    return Validacao(Item, Pedido, Contexto, Calculado).Executa();
}

TVeredito ValidaPrecoMaximo(double PrecoUnitario, double PrecoLiberado, double PrecoMaximo,
                            Chave CampanhaFifo, bool NecessitaAprovacao,
                            const std::function<void(const TRecusa&)>& Avisa) {
    if (PrecoUnitario == 0 || PrecoMaximo >= PrecoUnitario || CampanhaFifo != 0) return std::nullopt;
    if (PrecoLiberado > 0 && PrecoLiberado >= PrecoUnitario) return std::nullopt;
    const String valor = FloatToStrF(PrecoLiberado > 0 ? PrecoLiberado : PrecoMaximo, ffCurrency, 12, 4);
    if (NecessitaAprovacao && LeConfiguracao("CALCULO_FATURAMENTO").AsString() == "METODO_O") {
        if (Avisa)
            Avisa(
                Aviso("O valor máximo permitido é de " + valor + ". O Pedido será enviado para Aprovação!"));
        return std::nullopt;
    }
    return Aviso("O valor máximo permitido é de " + valor, "VALOR_UNITARIO");
}

}  // namespace regras
