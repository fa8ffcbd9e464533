/*
 * Checks the category of an order being saved, each rule answering with a refusal or nothing. The
 * rules read the order's fields from TPedidoGravado and look up the category, its links and its
 * parameters in the database, without changing either. Several begin with guards that skip the
 * queries when the category was not changed or the order is not in the state concerned.
 * CategoriaPermitida also returns a flag of the category it found, beside its verdict.
 */
#include "orders/regras/Categoria.h"

#include "framework/Colunas.h"
#include "orders/regras/CamposDasConsultas.h"

namespace pedidos::regras {

namespace {

// A number column of the order's category (0 when none).
Int64 DaCategoria(const char* Coluna, const ChaveOpcional& Categoria) {
    // The column name is joined into the text because a bind parameter cannot stand for an
    // identifier; pass fixed names only, as the callers here do. The nvl turns a null column into
    // 0, and value_or does the same when the query gives no value.
    return dados::Valor<Int64>(String("select /*PRG# 0263*/ nvl(") + Coluna +
                                   ", 0) from torva_ven.categoria_pedido where sequencial_categoria_pedido = "
                                   ":categoria",
                               {{"categoria", dados::OuNulo(Categoria)}})
        .value_or(0);
}

}  // namespace

namespace consultas {
const char* const SqlAtiva =
    " Select Ativa \r\n   from torva_ven.categoria_pedido \r\n  where sequencial_categoria_pedido = "
    ":sequencial_categoria_pedido";
constexpr const char* CamposAtiva[] = {"ATIVA"};
constexpr colunas::TConsulta Ativa{CamposAtiva, SqlAtiva};
}  // namespace consultas
using consultas::Ativa;

TVeredito CategoriaAtiva(const TPedidoGravado& Pedido) {
    // A missing category and a key of 0 both count as no category and pass, so requiring one is
    // not this rule's work.
    if (!Pedido.CategoriaAlterada || Pedido.Categoria.value_or(0) == 0) return std::nullopt;
    TOwned<TQuery> q =
        dados::Abre(consultas::SqlAtiva, {{"sequencial_categoria_pedido", dados::OuNulo(Pedido.Categoria)}});
    // An unknown key is told apart from a disabled category, with its own message and a milder
    // icon.
    if (q->IsEmpty())
        return TRecusa{"Categoria não cadastrada!", mtWarning, "SEQUENCIAL_CATEGORIA_PEDIDO", "Atenção"};
    if (colunas::Campo<Ativa>(q, "Ativa")->AsInteger() == 0)
        return TRecusa{"Atenção! Esta categoria está desativada!", mtError, "SEQUENCIAL_CATEGORIA_PEDIDO",
                       "Atenção"};
    return std::nullopt;
}

namespace consultas {
// The count is a subquery rather than a join so that an item whose group has no row for this
// destination and category still comes back, with QTDE 0. Those are the rows GruposIcmsItens looks
// for.
const char* const SqlGruposIcms =
    R"SQL(SELECT /*PRG# 0263*/ PR.CODIGO_PRODUTO, PR.DESCRICAO, GRUPO_ICMS.CODIGO_GRUPO_ICMS,
       (SELECT COUNT(*) FROM TORVA_VEN.ITEM_GRUPO_ICMS IGI
         WHERE IGI.ID_GRUPO_ICMS = GRUPO_ICMS.ID_GRUPO_ICMS
           AND IGI.DESTINO = :DESTINO
           AND IGI.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA) QTDE
  FROM TORVA_VEN.ITEM_PEDIDO IT
  JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
  JOIN TORVA_VEN.GRUPO_ICMS GRUPO_ICMS ON GRUPO_ICMS.ID_GRUPO_ICMS = PR.ID_GRUPO_ICMS
 WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
 ORDER BY IT.SEQUENCIAL_ITEM_PEDIDO)SQL";
constexpr const char* CamposGruposIcms[] = {"CODIGO_PRODUTO", "DESCRICAO", "CODIGO_GRUPO_ICMS", "QTDE"};
constexpr colunas::TConsulta GruposIcms{CamposGruposIcms, SqlGruposIcms};
}  // namespace consultas
using consultas::GruposIcms;

TVeredito GruposIcmsItens(const TPedidoGravado& Pedido) {
    // A category that was cleared is skipped too, as there is nothing to match the items against.
    if (!Pedido.Alterando || !Pedido.Categoria || !Pedido.CategoriaAlterada) return std::nullopt;
    TOwned<TQuery> q =
        dados::Abre(consultas::SqlGruposIcms, {{"DESTINO", dados::OuNulo(Pedido.RegiaoUf)},
                                               {"CATEGORIA", dados::OuNulo(Pedido.Categoria)},
                                               {"SEQUENCIAL_PEDIDO", dados::OuNulo(Pedido.Pedido)}});
    String produtos, grupo;
    for (q->First(); !q->Eof(); q->Next()) {
        grupo = colunas::Campo<GruposIcms>(q, "CODIGO_GRUPO_ICMS")->AsString();
        // One matching row is enough. With two items whose QTDE is 2 and 0, only the second is
        // listed.
        if (colunas::Campo<GruposIcms>(q, "QTDE")->AsInteger() > 0) continue;
        // The separator goes in before every product but the first, so the list neither starts nor
        // ends with a line break. An item repeated in the order is listed again.
        if (!produtos.empty()) produtos += "\r";
        produtos += colunas::Campo<GruposIcms>(q, "CODIGO_PRODUTO")->AsString() + " " +
                    Copy(colunas::Campo<GruposIcms>(q, "DESCRICAO")->AsString(), 1, 20);
    }
    // An order without items also ends here with an empty list and passes.
    if (produtos.empty()) return std::nullopt;
    return TRecusa{
        "Operação cancelada! Os seguintes itens não possuem grupo de icms informado para a categoria " +
            Texto(Pedido.Categoria) + " e destino " + Texto(Pedido.RegiaoUf) + "\rGrupo ICMS: " + grupo +
            "\rProdutos: \r" + produtos,
        mtWarning, ""};
}

constexpr const char* CamposPermitida[] = {"SEQUENCIAL_CATEGORIA_PEDIDO", "DESCRICAO",
                                           "RETORNO_BENEF_TERCEIRO"};
// No SQL is attached, since CategoriaPermitida puts its text together at run time. Both of its
// SELECTs must give these columns in the same order, because they can be joined by a UNION ALL.
constexpr colunas::TConsulta Permitida{CamposPermitida};

TCategoriaPermitida CategoriaPermitida(const TPedidoGravado& Pedido) {
    // The filter mode is read for EmpresaEscolhida, while the permission below is tested for
    // Empresa. Without a parameter value the mode is 0, the agent's link.
    const Int64 modo = dados::Valor<Int64>(
                           "select /*PRG# 0263*/ filtro_categoria_pedido from torva_ven.parametros where "
                           "codigo_empresa = :empresa",
                           {{"empresa", dados::OuNulo(Pedido.EmpresaEscolhida)}})
                           .value_or(0);
    // Shared by both SELECTs. PERMISSAO_EMPRESA 0 lets the category through for any company, 1
    // asks for a row linking it to the order's company, and any other value matches nothing.
    const String permissao =
        "   AND (C.PERMISSAO_EMPRESA = 0\r\n"
        "        OR (C.PERMISSAO_EMPRESA = 1\r\n"
        "            AND EXISTS (SELECT 1 FROM TORVA_VEN.CATEGORIA_PEDIDO_EMPRESA CE\r\n"
        "                         WHERE CE.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO\r\n"
        "                           AND CE.CODIGO_EMPRESA = :EMPRESA)))";
    const String doAgente =
        "SELECT /*PRG# 0263*/ C.SEQUENCIAL_CATEGORIA_PEDIDO, C.DESCRICAO, C.RETORNO_BENEF_TERCEIRO\r\n"
        "  FROM TORVA_VEN.CATEGORIA_PEDIDO C\r\n"
        "  JOIN TORVA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE CR\r\n"
        "    ON CR.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO\r\n"
        " WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA AND CR.CODIGO_REPRESENTANTE = :REPRESENTANTE\r\n" +
        permissao;
    const String doCliente =
        "SELECT C.SEQUENCIAL_CATEGORIA_PEDIDO, C.DESCRICAO, C.RETORNO_BENEF_TERCEIRO\r\n"
        "  FROM TORVA_VEN.CATEGORIA_PEDIDO C\r\n"
        "  JOIN TORVA_VEN.CATEGORIA_PEDIDO_CLIENTE CC\r\n"
        "    ON CC.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO\r\n"
        " WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA AND CC.CODIGO_CLIENTE = :CLIENTE\r\n" +
        permissao;
    String sql;
    const char* mensagem = nullptr;
    switch (modo) {
        case 0:
            sql = doAgente;
            mensagem =
                "Categoria de Pedido inválida para o Agente ou não permitida para a empresa do  Pedido!";
            break;
        case 1:
            // The customer's SELECT has no program tag because it is normally the second half of
            // the union. When it runs alone, substr(7) drops the seven characters of "SELECT " and
            // the tagged start replaces them, so that text must keep beginning exactly so.
            sql = "SELECT /*PRG# 0263*/ " + doCliente.substr(7);
            mensagem =
                "Categoria de Pedido inválida para o Cliente ou não permitida para a empresa do  Pedido!";
            break;
        default:
            // A category linked to both the agent and the customer gives two rows. That does no
            // harm: both come from the same category row, and only the first is read below.
            sql = doAgente + "\r\nUNION ALL\r\n" + doCliente;
            mensagem =
                "Categoria de Pedido inválida para o Agente/Cliente! ou não permitida para a empresa do  Pedido!";
            break;
    }
    TOwned<TQuery> q = dados::Prepara(sql, {{"CATEGORIA", dados::OuNulo(Pedido.Categoria)},
                                            {"EMPRESA", Variant(Pedido.Empresa.value_or(0))}});
    // Each key is set only when its SELECT is in the text: mode 0 has no CLIENTE parameter and
    // mode 1 no REPRESENTANTE, while a mode such as 2 has both. This is why the query is prepared
    // first and opened after these lines.
    if (modo != 1) q->ParamByName("REPRESENTANTE")->SetValue(dados::OuNulo(Pedido.Representante));
    if (modo != 0) q->ParamByName("CLIENTE")->SetValue(dados::OuNulo(Pedido.Cliente));
    q->Open();
    // On a refusal the flag is false, so it says nothing about the category; read Recusa first.
    if (q->IsEmpty()) return {false, TRecusa{mensagem, mtInformation, ""}};
    const TField* retorno = colunas::Campo<Permitida>(q, "RETORNO_BENEF_TERCEIRO");
    return {!retorno->IsNull() && retorno->AsFloat() == 1, std::nullopt};
}

TVeredito CategoriaAposExpedicao(const TPedidoGravado& Pedido) {
    if (!Pedido.Alterando) return std::nullopt;
    // The states are compared as exact text, accents included, so a change in how they are written
    // would switch this rule off.
    if (Pedido.SituacaoPedido != "Expedido" && Pedido.SituacaoPedido != "Em Expedição") return std::nullopt;
    if (!Pedido.CategoriaAlterada) return std::nullopt;
    // What matters is that the two values are equal, not what they are: 1 to 1 passes and 1 to 0
    // is refused. A missing category counts as 0, so going from none to a category with 0 passes.
    if (DaCategoria("GERA_CONSISTENCIA_ENTRADA", Pedido.CategoriaAnterior) ==
        DaCategoria("GERA_CONSISTENCIA_ENTRADA", Pedido.Categoria))
        return std::nullopt;
    return TRecusa{
        "Não é permitido alterar a Categoria Pedido " + Texto(Pedido.CategoriaAnterior) + " para categoria " +
            Texto(Pedido.Categoria) +
            ", pois divergem no parâmetro Gera Consistência Entrada.\rInforme uma categoria com o parâmetro Gera Consistência Entrada, parametrizado conforme a categoria anterior, ou caso \rseja necessário gere um novo pedido com a categoria desejada, e transfira as caixas expedidas pelo programa de \"Exportação Produtos Expedidos\".",
        mtInformation, ""};
}

TVeredito NotaDevolucao(const TPedidoGravado& Pedido) {
    // Only the presence of the return invoice is tested, and only when the caller has set
    // PedeNotaDevolucao; the category is not read here.
    if (!Pedido.PedeNotaDevolucao || Pedido.NotaDevolucao) return std::nullopt;
    return TRecusa{
        "Atenção! Categoria utilizada exige que a nota de devolução seja informada! Por Favor verifique!",
        mtError, "NOTA_DEVOLUCAO"};
}

TVeredito PortoExportacao(const TPedidoGravado& Pedido) {
    // The flag is tested first, so the category is queried only for an export order with items. An
    // order without a port passes; a given one goes on to the lookup.
    if (!Pedido.ExportacaoComItens || DaCategoria("VENDA_EXPORTACAO_INDIRETA", Pedido.Categoria) <= 0 ||
        !Pedido.Porto)
        return std::nullopt;
    if (dados::Existe("select /*PRG# 0263*/ 1 from torva_ven.porto where sequencial_porto = :porto",
                      {{"porto", dados::OuNulo(Pedido.Porto)}}))
        return std::nullopt;
    return TRecusa{
        "ATENÇÃO: O campo Porto de Origem na aba Exportação precisa ser preenchido com um valor válido! Por favor verifique.",
        mtWarning, "SEQUENCIAL_PORTO"};
}

}  // namespace pedidos::regras
