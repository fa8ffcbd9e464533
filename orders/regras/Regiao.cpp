/*
 * Finds the sales region or team of an order and checks it against the user's way of working, held
 * in FiltroDigitacao. RegiaoVenda supplies the customer's region when the order has none; the
 * caller must put it on the order before the region rules run, since they read Pedido.Regiao.
 * RegiaoPermitida and RegrasRegiao act only for "R" and EquipeVenda only for "E", so another value
 * passes all three. The user is the database session's USER, compared inside the queries.
 */
#include "orders/regras/Regiao.h"

#include "framework/Colunas.h"
#include "framework/Rotinas_BD.h"
#include "orders/regras/CamposDasConsultas.h"

namespace pedidos::regras {

namespace {

// The agent is given by the code of its entity, so the joins go from the region's agents through
// REPRESENTANTE to ENTIDADE. The text ends inside its WHERE so that RegrasRegiao can append a
// further AND, which relies on the alias RR.
const char* const SqlAgenteDaRegiao = R"SQL(SELECT /*PRG# 0263*/ 1
  FROM TORVA_FIN.REGIAO_REPRESENTANTE RR
  JOIN TORVA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = RR.CODIGO_REPRESENTANTE
  JOIN TORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE
 WHERE E.CODIGO_ENTIDADE = :AGENTE AND RR.SEQUENCIAL_REGIAO_VENDA = :REGIAO)SQL";

// The region limits the collection types and the order's is not one of them.
bool EspecieForaDaRegiao(const TPedidoGravado& Pedido) {
    const Variant regiao = dados::OuNulo(Pedido.Regiao);
    const char* const sql = R"SQL(SELECT /*PRG# 0263*/ 1 FROM TORVA_FIN.REGIAO_ESPECIE_COBRANCA
 WHERE SEQUENCIAL_REGIAO_VENDA = :REGIAO)SQL";
    // A region with no row at all limits nothing, and any collection type passes. With rows for
    // types 1 and 3, an order with type 2 is outside and one with type 3 is not.
    if (!dados::Existe(sql, {{"REGIAO", regiao}})) return false;
    return !dados::Existe(String(sql) + " AND ID_ESPECIE_COBRANCA = :ESPECIE",
                          {{"REGIAO", regiao}, {"ESPECIE", dados::OuNulo(Pedido.EspecieCobranca)}});
}

}  // namespace

// There are three results: both members empty when the order has its own region, the customer's
// region alone, or a refusal alone. A region of 0 counts as none, for the order and for the
// customer alike.
TRegiaoVenda RegiaoVenda(const TPedidoGravado& Pedido) {
    if (Pedido.Regiao.value_or(0) != 0) return {};
    const std::optional<dados::Chave> doCliente = dados::Valor<dados::Chave>(
        "select /*PRG# 0263*/ sequencial_regiao_venda from torva_fin.cliente where codigo_cliente = :cliente",
        {{"cliente", dados::OuNulo(Pedido.Cliente)}});
    if (doCliente.value_or(0) != 0) return {doCliente, std::nullopt};
    return {
        std::nullopt,
        TRecusa{
            " Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou informe uma região \r na tela de seleção de pedidos.",
            mtInformation, ""}};
}

TVeredito RegiaoPermitida(const TPedidoGravado& Pedido) {
    if (Pedido.FiltroDigitacao != "R") return std::nullopt;
    // A user who sees every order needs only a region that exists; another user needs a row
    // linking him to it. Both texts take the same single parameter.
    const String sql = Pedido.VisualizarPedidos
                           ? "select /*PRG# 0263*/ 1 from torva_fin.regiao_venda where "
                             "sequencial_regiao_venda = :regiao"
                           : "select /*PRG# 0263*/ 1 from torva_fin.regiao_usuario "
                             " where sequencial_regiao_venda = :regiao and usuario = USER";
    if (dados::Existe(sql, {{"regiao", dados::OuNulo(Pedido.Regiao)}})) return std::nullopt;
    return TRecusa{"Região de Venda não permitida para o usuário! ", mtError, ""};
}

// The collection type is checked first, for every user working by region. After that
// VisualizarPedidos chooses between one joint test of agent and user and two separate tests.
TVeredito RegrasRegiao(const TPedidoGravado& Pedido) {
    if (Pedido.FiltroDigitacao != "R") return std::nullopt;
    if (EspecieForaDaRegiao(Pedido))
        return TRecusa{"Espécie de Cobrança não permitida para esta Região de Venda! ", mtError, ""};
    const Variant regiao = dados::OuNulo(Pedido.Regiao);
    const Variant agente = dados::OuNulo(Pedido.EntidadeRepresentante);
    if (!Pedido.VisualizarPedidos) {
        // Agent and user are tested in one query, so a failure does not tell which of them was
        // wrong, and the message names both possibilities.
        if (dados::Existe(
                String(SqlAgenteDaRegiao) +
                    "\r\n   AND EXISTS (SELECT 1 FROM TORVA_FIN.REGIAO_USUARIO RU\r\n"
                    "                WHERE RU.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA\r\n"
                    "                  AND RU.USUARIO = TRIM(USER))",
                {{"AGENTE", agente}, {"REGIAO", regiao}}))
            return std::nullopt;
        return TRecusa{"Este não é um agente válido ou \rRegião de Venda não permitida para o usuário! ",
                       mtInformation, ""};
    }
    // The agent must belong to the region even when the user sees all regions; VisualizarRegioes
    // lifts only the user's own link to it, and then the last query is not run.
    if (!dados::Existe(SqlAgenteDaRegiao, {{"AGENTE", agente}, {"REGIAO", regiao}}))
        return TRecusa{"Este agente não é permitido para a região do cliente!", mtInformation, ""};
    if (Pedido.VisualizarRegioes ||
        dados::Existe("select /*PRG# 0263*/ 1 from torva_fin.regiao_usuario\r\n"
                      " where sequencial_regiao_venda = :regiao and usuario = trim(USER)",
                      {{"regiao", regiao}}))
        return std::nullopt;
    return TRecusa{
        "Região de Venda não permitida para o usuário!\rUsuário sem permissão de visualizar todas as regiões de venda",
        mtInformation, ""};
}

namespace consultas {
// The join to the team's users makes a team the user does not belong to look the same as one that
// does not exist: both give no row, and the refusal covers both.
const char* const SqlEquipe =
    "select /*PRG# 0263*/ ev.id_equipe_venda, ev.descricao from torva_ven.equipe_venda ev\r\n"
    "  join torva_ven.equipe_venda_usuario evu on evu.id_equipe_venda = ev.id_equipe_venda\r\n"
    " where ev.codigo_equipe_venda = :codigo and evu.username = USER";
constexpr const char* CamposEquipe[] = {"ID_EQUIPE_VENDA", "DESCRICAO"};
constexpr colunas::TConsulta Equipe{CamposEquipe, SqlEquipe};
}  // namespace consultas
using consultas::Equipe;

// The steps go from the way of working to the team typed, the user's membership and the agent's.
// Until a team is found, Id and Descricao are Null.
TEquipeVenda EquipeVenda(const TPedidoGravado& Pedido) {
    if (Pedido.FiltroDigitacao != "E") return {Null, Null, std::nullopt};
    if (!Pedido.EquipeInformada)
        return {Null, Null,
                TRecusa{"Atenção! É Obrigatório informar a Equipe de Venda. Por favor verifique.",
                        mtInformation, ""}};
    const Variant codigo = dados::OuNulo(Pedido.EquipeVenda);
    TOwned<TQuery> equipe = dados::Abre(consultas::SqlEquipe, {{"codigo", codigo}});
    if (equipe->IsEmpty())
        return {
            Null, Null,
            TRecusa{
                "O usuário \"" + UsuarioAtual() +
                    "\" não possui permissão de cadastro de pedidos\rna Equipe de Venda informada ou a equipe de venda não existe.\r\rInforme uma Equipe de Venda válida!",
                mtInformation, "CODIGO_EQUIPE_VENDA"}};
    TEquipeVenda achada{colunas::Campo<Equipe>(equipe, "ID_EQUIPE_VENDA")->Value(),
                        colunas::Campo<Equipe>(equipe, "DESCRICAO")->Value(), std::nullopt};
    // The team is already read when the agent is checked, so this refusal comes back together with
    // its Id and Descricao. A caller must look at Recusa and not take a filled Id as approval.
    if (!dados::Existe(
            "select /*PRG# 0263*/ 1 from torva_ven.equipe_venda_membro evm\r\n"
            "  join torva_fin.representante r on r.codigo_representante = evm.codigo_representante\r\n"
            "  join torva_ven.entidade e on e.id_entidade = r.id_entidade\r\n"
            "  join torva_ven.equipe_venda ev on ev.id_equipe_venda = evm.id_equipe_venda\r\n"
            "  join torva_ven.equipe_venda_usuario evu on evu.id_equipe_venda = ev.id_equipe_venda\r\n"
            " where e.codigo_entidade = :codigo_entidade and ev.codigo_equipe_venda = :codigo and "
            "evu.username = USER",
            {{"codigo_entidade", dados::OuNulo(Pedido.EntidadeRepresentante)}, {"codigo", codigo}}))
        achada.Recusa = TRecusa{
            "Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !",
            mtWarning, "CODIGO_ENTIDADE_REPRESENTANTE"};
    return achada;
}

}  // namespace pedidos::regras
