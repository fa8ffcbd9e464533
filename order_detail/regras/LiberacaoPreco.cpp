#include "order_detail/regras/LiberacaoPreco.h"

#include "framework/Colunas.h"
#include "framework/Rotinas.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/regras/Confirmacao.h"
#include "orders/regras/CondicaoTabela.h"

using dados::Real;

namespace regras {

namespace {

// The table price: the discounted price plus the quantity band's value for tables that price by
// quantity, then the condition's addition and discount limit.
const char* const SqlPrecoTabela = R"SQL(SELECT /*PRG#295*/ BASE
       + DECODE(NVL(TC.ACRESCIMO, 0), 0, 0, ROUND(BASE * TC.ACRESCIMO / 100, NVL(TC.PRECISAO, 0)))
       - DECODE(NVL(TC.LIMITE_DESCONTO, 0), 0, 0, ROUND(BASE * TC.LIMITE_DESCONTO / 100, NVL(TC.PRECISAO, 0))) PRECO,
       PRECO_CUSTO, VENDA_LIBERADA
  FROM (SELECT V.SEQUENCIAL_TABELA_PRECO, NVL(V.PRECO_CUSTO, 0) PRECO_CUSTO, V.VENDA_LIBERADA,
               CASE WHEN NVL(V.VARIACAO_UNIDADE_VENDIDA, 0) = 1 THEN
                      DECODE(NVL(V.PERMITE_DESCONTO, 0), 1, V.PRECO * (1 - NVL(V.DESCONTO, 0) / 100), V.PRECO)
                      + CASE WHEN :UNIDADE <= V.FAIXA1 OR V.FAIXA2 IS NULL THEN NVL(V.VLR_DESCONTO_FAIXA, 0)
                             WHEN :UNIDADE <= V.FAIXA2 OR V.FAIXA3 IS NULL THEN NVL(V.VLR_DESCONTO_FAIXA2, 0)
                             WHEN :UNIDADE <= V.FAIXA3 OR V.FAIXA4 IS NULL THEN NVL(V.VLR_DESCONTO_FAIXA3, 0)
                             WHEN :UNIDADE <= V.FAIXA4 OR V.FAIXA5 IS NULL THEN NVL(V.VLR_DESCONTO_FAIXA4, 0)
                             WHEN :UNIDADE <= V.FAIXA5 OR V.FAIXA6 IS NULL THEN NVL(V.VLR_DESCONTO_FAIXA5, 0)
                             ELSE NVL(V.VLR_DESCONTO_FAIXA6, 0) END
                    ELSE NVL(V.PRECO, 0) END BASE
          FROM TORVA_VEN.V_TABELA_PRECO_VARIACAO V
         WHERE V.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO
           AND V.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO) X,
       TORVA_VEN.TABELA_PRECO_CONDICAO TC
 WHERE TC.SEQUENCIAL_TABELA_PRECO(+) = X.SEQUENCIAL_TABELA_PRECO
   AND TC.SEQUENCIAL_CONDICAO_PAGAMENTO(+) = :SEQUENCIAL_CONDICAO_PAGAMENTO)SQL";

const char* const SqlPermissaoUsuario =
    "SELECT /*PRG#295*/ PERMITE_PREC_FORA_FX_LIBERACAO FROM TORVA_RH.FUNCIONARIO WHERE USERNAME = TRIM(USER)";

const char* const SqlFaixas = R"SQL(SELECT /*PRG#295*/ F.PERCENTUAL_MINIMO, F.PERCENTUAL_MAXIMO, F.TIPO_FAIXA
  FROM TORVA_VEN.FAIXA_LIBERACAO_PRECO F, TORVA_VEN.FAIXA_LIBERACAO_PRECO_USER U
 WHERE U.ID_FAIXA_LIBERACAO_PRECO = F.ID_FAIXA_LIBERACAO_PRECO
   AND TRIM(U.USUARIO) = TRIM(USER)
 ORDER BY F.PERCENTUAL_MINIMO)SQL";

// The user's bands grouped by kind (percent or value).
const char* const SqlFaixasAgrupadas = R"SQL(SELECT F.TIPO_FAIXA, MIN(F.PERCENTUAL_MINIMO) PERCENTUAL_MINIMO,
       MAX(F.PERCENTUAL_MAXIMO) PERCENTUAL_MAXIMO
  FROM TORVA_VEN.FAIXA_LIBERACAO_PRECO F, TORVA_VEN.FAIXA_LIBERACAO_PRECO_USER U
 WHERE U.ID_FAIXA_LIBERACAO_PRECO = F.ID_FAIXA_LIBERACAO_PRECO
   AND TRIM(U.USUARIO) = TRIM(USER)
 GROUP BY F.TIPO_FAIXA
 ORDER BY 2)SQL";

// Their fields, in the selects' order.
constexpr const char* NomesPrecoTabela[] = {"PRECO", "PRECO_CUSTO", "VENDA_LIBERADA"};
constexpr colunas::TConsulta PrecoDaTabela{NomesPrecoTabela};
constexpr const char* NomesFaixas[] = {"PERCENTUAL_MINIMO", "PERCENTUAL_MAXIMO", "TIPO_FAIXA"};
constexpr colunas::TConsulta Faixas{NomesFaixas};
constexpr const char* NomesFaixasAgrupadas[] = {"TIPO_FAIXA", "PERCENTUAL_MINIMO", "PERCENTUAL_MAXIMO"};
constexpr colunas::TConsulta FaixasAgrupadas{NomesFaixasAgrupadas};

// A key as the release's statements bind it: 0 for none.
Variant ChaveOuZero(const std::optional<dados::Chave>& Chave) {
    return Variant(Chave.value_or(0));
}

TRecusa Erro(const char* Mensagem, const char* Campo = "") {
    return TRecusa{Mensagem, mtError, Campo};
}

// The reduction's two measures, each rounded to two decimals; a previous price of 0 or less has no
// percentage: the whole price is taken off.
struct TReducao {
    double Percentual, Valor;
};
TReducao Reducao(double Anterior, double Liberado) {
    return {Anterior > 0 ? Arredonda(2, (Anterior - Liberado) / Anterior * 100) : 100,
            Arredonda(2, Anterior - Liberado)};
}

bool PermiteForaDasFaixas() {
    return Real(dados::Primeiro(SqlPermissaoUsuario)) != 0;
}

// No band holds the reduction: out of the bands when the user may go outside them, else refused with
// the measure of the band of type Tipo.
TResultadoFaixa ForaDasFaixas(const String& Tipo, const TReducao& Medidas, double Liberado) {
    TResultadoFaixa r;
    if (PermiteForaDasFaixas()) {
        r.ForaAlcada = true;
        return r;
    }
    r.Recusa = TRecusa{
        "Usuário não tem permissão de liberação de preço de " +
        (Tipo == "V" ? FormatFloat("R$ ##,###,##0.0000", Liberado) : FloatToStr(Medidas.Percentual) + "%")};
    return r;
}

// No band at all: only the permission to go outside the bands releases.
TResultadoFaixa SemFaixas() {
    TResultadoFaixa r;
    if (PermiteForaDasFaixas())
        r.ForaAlcada = true;
    else
        r.Recusa = TRecusa{"Usuário não tem permissão para liberação de preço."};
    return r;
}

// The band of the user's bands (one by one, or grouped by kind) that is the current row of Linha.
template <const colunas::TConsulta& Campos>
bool NaFaixa(TQuery* Linha, const TReducao& Medidas) {
    const double medida =
        colunas::Campo<Campos>(Linha, "TIPO_FAIXA")->AsString() == "V" ? Medidas.Valor : Medidas.Percentual;
    return colunas::Campo<Campos>(Linha, "PERCENTUAL_MINIMO")->AsFloat() <= medida &&
           medida <= colunas::Campo<Campos>(Linha, "PERCENTUAL_MAXIMO")->AsFloat();
}

}  // namespace

std::optional<TPrecoTabela> PrecoTabela(std::optional<dados::Chave> Tabela,
                                        std::optional<dados::Chave> Produto,
                                        std::optional<dados::Chave> Condicao, double Unidade) {
    auto q = dados::Abre(SqlPrecoTabela, {{"SEQUENCIAL_TABELA_PRECO", ChaveOuZero(Tabela)},
                                          {"SEQUENCIAL_PRODUTO", ChaveOuZero(Produto)},
                                          {"SEQUENCIAL_CONDICAO_PAGAMENTO", ChaveOuZero(Condicao)},
                                          {"UNIDADE", Unidade}});
    if (q->IsEmpty()) return std::nullopt;
    return TPrecoTabela{colunas::Campo<PrecoDaTabela>(q, "PRECO")->AsFloat(),
                        colunas::Campo<PrecoDaTabela>(q, "PRECO_CUSTO")->AsFloat(),
                        colunas::Campo<PrecoDaTabela>(q, "VENDA_LIBERADA")->Value()};
}

String SqlCondicaoPermitida() {
    return R"SQL(SELECT /*PRG#295*/ CP.SEQUENCIAL_CONDICAO_PAGAMENTO, CP.CODIGO_CONDICAO_PAGAMENTO, CP.DESCRICAO,
       CS.PRINCIPAL
  FROM TORVA_FIN.CLIENTE C, TORVA_FIN.CONDICAO_SITUACAO CS, TORVA_VEN.CONDICAO_PAGAMENTO CP
 WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND CS.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE
   AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO = CS.SEQUENCIAL_CONDICAO_PAGAMENTO
   AND )SQL" +
           pedidos::regras::SqlCondicaoDaTabela("CP.SEQUENCIAL_CONDICAO_PAGAMENTO",
                                                pedidos::regras::TabelaPor::Chave,
                                                ":SEQUENCIAL_TABELA_PRECO");
}

bool CondicaoPermitida(std::optional<dados::Chave> Cliente, std::optional<dados::Chave> Tabela,
                       std::optional<dados::Chave> Condicao) {
    // One of the conditions of the customer's situation, and one the table takes.
    return dados::Existe(R"SQL(SELECT /*PRG#295*/ 1
  FROM TORVA_FIN.CLIENTE C, TORVA_FIN.CONDICAO_SITUACAO CS, TORVA_VEN.CONDICAO_PAGAMENTO CP
 WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND CS.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE
   AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO = CS.SEQUENCIAL_CONDICAO_PAGAMENTO
   AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO)SQL",
                         {{"CODIGO_CLIENTE", ChaveOuZero(Cliente)}, {"CONDICAO", ChaveOuZero(Condicao)}}) &&
           !pedidos::regras::CondicaoDaTabela(Condicao, pedidos::regras::TabelaPor::Chave, Tabela);
}

TResultadoFaixa TestaFaixas(double Anterior, double Liberado) {
    const TReducao medidas = Reducao(Anterior, Liberado);
    auto faixas = dados::Abre(SqlFaixas);
    if (faixas->IsEmpty()) return SemFaixas();
    String tipoUltima;
    for (faixas->First(); !faixas->Eof(); faixas->Next()) {
        tipoUltima = colunas::Campo<Faixas>(faixas, "TIPO_FAIXA")->AsString();
        if (NaFaixa<Faixas>(faixas.get(), medidas)) return {};
    }
    return ForaDasFaixas(tipoUltima, medidas, Liberado);
}

TResultadoFaixa TestaFaixasAgrupadas(double Anterior, double Liberado) {
    const TReducao medidas = Reducao(Anterior, Liberado);
    auto faixas = dados::Abre(SqlFaixasAgrupadas);
    if (faixas->IsEmpty()) return SemFaixas();
    faixas->Last();
    if (NaFaixa<FaixasAgrupadas>(faixas.get(), medidas)) return {};
    return ForaDasFaixas(colunas::Campo<FaixasAgrupadas>(faixas, "TIPO_FAIXA")->AsString(), medidas,
                         Liberado);
}

namespace {

// An entity (by its code) that exists and is inactive.
bool EntidadeInativa(const std::optional<dados::Chave>& Codigo) {
    if (!Codigo || *Codigo == 0) return false;
    const Variant id =
        BuscaValor("torva_ven.entidade", "id_entidade", "codigo_entidade", "", static_cast<double>(*Codigo));
    return !id.IsNull() && EntidadeAtiva(id.AsFloat()) == 0;
}

// The table of the release's number, of the release's company when the tables are the companies'.
bool TabelaExiste(const TLiberacao& l) {
    const String sql =
        "SELECT /*PRG#295*/ 1 FROM TORVA_VEN.TABELA_PRECO WHERE NUMERO_TABELA = :NUMERO_TABELA";
    if (!l.TabelaDescentralizada) return dados::Existe(sql, {{"NUMERO_TABELA", l.NumeroTabela}});
    return dados::Existe(sql + " AND CODIGO_EMPRESA = :CODIGO_EMPRESA",
                         {{"NUMERO_TABELA", l.NumeroTabela}, {"CODIGO_EMPRESA", dados::OuNulo(l.Empresa)}});
}

// The table, the condition and the quantity, for a release the user's bands do not hold.
TVeredito VerificaTabelaCondicaoQuantidade(const TLiberacao& l, TLiberacaoCompletada& c) {
    if (!TabelaExiste(l))
        return Erro("Tabela de Preço não existente ou não permitida para a empresa selecionada! ");
    const Variant tipo = BuscaValor("torva_ven.tabela_preco", "tipo_preco", "sequencial_tabela_preco", "",
                                    dados::OuNulo(l.Tabela));
    if (!tipo.IsNull() && Trim(tipo.AsString()) == "UN")
        c.Escreve("SEQUENCIAL_CONDICAO_PAGAMENTO", Null);
    else if (!CondicaoPermitida(l.Cliente, l.Tabela, l.Condicao))
        return TRecusa{pedidos::regras::MensagemCondicaoForaDaTabela};
    if (l.PorQuantidade && l.QuantidadePrevista <= 0)
        return Erro(
            "A Tabela de Preço informada exige que seja informado a Quantidade Prevista. Por favor verifique.");
    return std::nullopt;
}

}  // namespace

TVeredito PrecoLiberadoPositivo(double PrecoLiberado) {
    const double gravado = dados::ComoGravado(PrecoLiberado, "TORVA_VEN.LIBERACAO_PRECO.PRECO_LIBERADO");
    if (gravado <= 0)
        return Erro("O Preço Liberado deve ser maior que zero. Por favor, verifique!", "Preço Liberado");
    // what LIBERACAO_PRECO.PRECO_LIBERADO (NUMBER(15,4)) holds: eleven whole digits
    if (gravado >= 1e11)
        return Erro("O Preço Liberado é maior do que o sistema pode guardar. Por favor, verifique!",
                    "Preço Liberado");
    return std::nullopt;
}

TVeredito VerificaLiberacao(const TLiberacao& l, TLiberacaoCompletada& c) {
    if (EntidadeInativa(l.EntidadeCliente))
        return Erro(
            "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    if (EntidadeInativa(l.EntidadeRepresentante))
        return Erro(
            "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    if (!l.Produto) return Erro("Não foi informado o produto. Por favor, verifique!", "CODIGO_PRODUTO");
    if (!l.PrecoLiberado)
        return Erro("Não foi informado o Preço Liberado. Por favor, verifique!", "Preço Liberado");
    if (TVeredito v = PrecoLiberadoPositivo(*l.PrecoLiberado)) return v;
    c.Escreve("LIBERADO_PRECO_FORA_ALCADA", 0);
    // The table price is read before the band test: the reduction is measured against the price of
    // the table and product being saved, never against one the row kept from another table.
    double anterior = l.PrecoAnterior;
    if (l.Nova || l.Produto != l.ProdutoGravado || l.Tabela != l.TabelaGravada) {
        if (auto preco =
                PrecoTabela(l.Tabela, l.Produto, l.Condicao, l.PorQuantidade ? l.QuantidadePrevista : 0)) {
            anterior = preco->Preco;
            c.Escreve("Preço Anterior", preco->Preco);
            c.Escreve("PRECO_CUSTO_ANTERIOR", preco->PrecoCusto);
        }
    }
    // A reduction needs the user's bands; a release within them is saved as it is.
    if (anterior > *l.PrecoLiberado) {
        const TResultadoFaixa faixa = TestaFaixas(anterior, *l.PrecoLiberado);
        if (faixa.Recusa) return faixa.Recusa;
        c.Escreve("Usuário Liberação", UsuarioAtual());
        if (!faixa.ForaAlcada) return std::nullopt;
        c.Escreve("LIBERADO_PRECO_FORA_ALCADA", 1);
    }
    return VerificaTabelaCondicaoQuantidade(l, c);
}

// The release offered to an order item, and its one field.
constexpr const char* NomesLiberacaoDoItem[] = {"ID_LIBERACAO_PRECO"};
constexpr colunas::TConsulta LiberacaoDoItem{NomesLiberacaoDoItem};
// A release tied to the item comes before a general one (nulls sort after values).
const char* const SqlLiberacaoDoItem = R"SQL(SELECT ID_LIBERACAO_PRECO
  FROM TORVA_VEN.LIBERACAO_PRECO L
 WHERE L.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND L.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE
   AND L.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO
   AND L.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
   AND L.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND L.DATA_VENCIMENTO = :DATA_VENCIMENTO
   AND L.PESO_MINIMO_LIBERACAO = :QUANTIDADE
   AND (L.SEQUENCIAL_ITEM_PEDIDO IS NULL OR L.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO)
 ORDER BY L.SEQUENCIAL_ITEM_PEDIDO)SQL";

std::optional<Variant> LiberacaoOferecida(const TOfertaLiberacao& o) {
    TOwned<TQuery> q = dados::Prepara(SqlLiberacaoDoItem);
    q->ParamByName("CODIGO_CLIENTE")->SetValue(o.Cliente);
    q->ParamByName("CODIGO_REPRESENTANTE")->SetValue(o.Representante);
    q->ParamByName("SEQUENCIAL_TABELA_PRECO")->SetValue(o.Tabela);
    q->ParamByName("SEQUENCIAL_PRODUTO")->SetValue(o.Produto);
    q->ParamByName("CODIGO_EMPRESA")->SetValue(o.Empresa);
    q->ParamByName("DATA_VENCIMENTO")->SetAsDate(o.Data);
    q->ParamByName("QUANTIDADE")->SetAsFloat(o.Quantidade);
    q->ParamByName("SEQUENCIAL_ITEM_PEDIDO")->SetValue(o.Item);
    q->Open();
    if (q->IsEmpty()) return std::nullopt;
    return colunas::Campo<LiberacaoDoItem>(q, "ID_LIBERACAO_PRECO")->Value();
}

void ConfereOfertaLiberacao(const TOfertaLiberacao& o) {
    ConfereItemGravado(o.Item, o.CodigoProduto);
    const std::optional<Variant> agora = LiberacaoOferecida(o);
    if (agora.has_value() != o.Id.has_value() || (agora && !MesmoValor(*agora, *o.Id)))
        MudouPorOutro("as liberações de preço do item do produto " + o.CodigoProduto + " deste pedido",
                      agora ? "outra liberação gravada para ele" : "a liberação aberta excluída");
}

}  // namespace regras
