/*
 * Holds the rules for load lists: who may generate or change one, which orders may enter, stay or
 * leave, and which company a list belongs to. User permissions are flags read from the employee's
 * row for the session user. The conditions on orders are built as SQL text, so that the check of a
 * single order and any larger query that embeds the text apply the same test. The candidate's
 * condition is the stay condition plus being on no load list.
 */
#include "orders/regras/Romaneio.h"

#include "framework/Colunas.h"
#include "orders/regras/CamposDasConsultas.h"
#include "rtl/SysUtils.h"

namespace pedidos::regras {

namespace {

// The register's flag of the session's employee (none without a row).
bool FuncionarioPermite(const char* Coluna) {
    // A column name cannot be a bind parameter, so it is joined into the text; the callers here
    // pass fixed literals, and a value typed by a user must not reach it. A user without an
    // employee row gets 0 and is denied.
    return dados::Valor<int>(String("SELECT ") + Coluna + " FROM TORVA_RH.FUNCIONARIO WHERE USERNAME = USER")
               .value_or(0) == 1;
}

}  // namespace

TVeredito GeraRomaneioNaLista() {
    if (FuncionarioPermite("PERMITE_GERAR_ROM_TELA_PEDIDO")) return std::nullopt;
    return TRecusa{"Atenção! Usuário sem permissão para gerar romaneio! Verifique!", mtWarning, ""};
}

namespace consultas {
// The window count runs after the GROUP BY, so it counts groups and not orders. Orders with
// modalities 1, 1 and 2 give two rows, each with REGISTROS 2. Orders without a modality form a
// group of their own.
const char* const SqlModalidades =
    " select p.codigo_modalidade_frete \r\n       ,count(*) over() Registros \r\n   from "
    "torva_ven.pedido p \r\n"
    "  where p.sequencial_romaneio = :sequencial_romaneio \r\n group by p.codigo_modalidade_frete ";
constexpr const char* CamposModalidades[] = {"CODIGO_MODALIDADE_FRETE", "REGISTROS"};
constexpr colunas::TConsulta Modalidades{CamposModalidades, SqlModalidades};
}  // namespace consultas
using consultas::Modalidades;

TVeredito ModalidadesFreteRomaneio(dados::Chave Romaneio) {
    // one row a modality, each with the number of modalities
    TOwned<TQuery> q = dados::Abre(consultas::SqlModalidades, {{"sequencial_romaneio", Romaneio}});
    // A load list without orders gives no row and passes, and so does one whose orders share a
    // single modality. The first row is enough, as each carries the same count.
    if (q->IsEmpty() || colunas::Campo<Modalidades>(q, "REGISTROS")->AsInteger() == 1) return std::nullopt;
    return TRecusa{
        "Atenção!\rNão podem ser misturados em um mesmo Romaneio pedidos com Modalidades de Frete diferentes. Verifique!",
        mtWarning, ""};
}

TVeredito AlteraRomaneioIntegrado(const TRoteirizacao& Romaneio) {
    // The permission is looked up only for an integrated load list; any other may be changed
    // without it.
    if (!Romaneio.Integrado || FuncionarioPermite("PERMITE_ALTERAR_ROM_INTEGRADO")) return std::nullopt;
    return TRecusa{
        "Atenção! Usuário sem permissão para alterar a carga de um romaneio que já foi integrado no " +
            Romaneio.Roteirizador + "! Verifique!",
        mtWarning, ""};
}

namespace consultas {
// The order's cost object comes from its category, the load list's from its own row. NVL turns a
// missing one into 0 on both sides, so two without a cost object match, while 12 against 0 is
// refused. An order without a category is dropped by the join and passes as an empty result.
const char* const SqlObjetoCusto =
    "SELECT /*PRG# 6544*/ NVL(C.CODIGO_OBJETO_CUSTO, 0) OBJETO_PEDIDO,\n"
    "       (SELECT NVL(R.CODIGO_OBJETO_CUSTO, 0) FROM TORVA_VEN.ROMANEIO R\n"
    "         WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO) OBJETO_ROMANEIO\n"
    "  FROM TORVA_VEN.PEDIDO P, TORVA_VEN.CATEGORIA_PEDIDO C\n"
    " WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO\n"
    "   AND P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO";
constexpr const char* CamposObjetoCusto[] = {"OBJETO_PEDIDO", "OBJETO_ROMANEIO"};
constexpr colunas::TConsulta ObjetoCusto{CamposObjetoCusto, SqlObjetoCusto};
}  // namespace consultas
using consultas::ObjetoCusto;

TVeredito ObjetoCustoRomaneio(dados::Chave Romaneio, dados::Chave Pedido) {
    TOwned<TQuery> q = dados::Abre(consultas::SqlObjetoCusto,
                                   {{"SEQUENCIAL_ROMANEIO", Romaneio}, {"SEQUENCIAL_PEDIDO", Pedido}});
    if (q->IsEmpty() || colunas::Campo<ObjetoCusto>(q, "OBJETO_PEDIDO")->AsLargeInt() ==
                            colunas::Campo<ObjetoCusto>(q, "OBJETO_ROMANEIO")->AsLargeInt())
        return std::nullopt;
    return TRecusa{
        "A categoria do pedido (" + IntToStr(Pedido) + ") não possui o mesmo objeto de custo do romaneio!",
        mtError, ""};
}

TVeredito PedidoEmProducao(const TPedidoRomaneio& Pedido) {
    const String& producao = Pedido.SituacaoProducao;
    // Only an order made to order can be held back, and only while its production state is filled
    // and is neither ES nor FI.
    if (producao.empty() || !Pedido.ProducaoEncomenda || producao == "ES" || producao == "FI")
        return std::nullopt;
    return TRecusa{
        "Atenção! Pedido " + IntToStr(Pedido.Pedido) +
            " está em produção! É necessário fazer a Liberação para Expedição antes de incluir no Romaneio.",
        mtInformation, ""};
}

TVeredito RemovePedidoFaturado(const TPedidoRomaneio& Pedido) {
    if (Pedido.Situacao != "F") return std::nullopt;
    return TRecusa{"Operação não Permitida! O Pedido (" + IntToStr(Pedido.Pedido) + "), está Faturado!",
                   mtError, ""};
}

// The added line opens with AND and relies on the shared condition ending in a line break. It is
// what separates entering a load list from staying on one.
String CondicaoCandidatoRomaneio(bool Carregamento) {
    return CondicaoPedidoRomaneio(Carregamento) + "           AND PEDIDO.SEQUENCIAL_ROMANEIO IS NULL\n";
}

// The fragment starts without AND and names its table PEDIDO, so the query around it must use that
// alias, supply the WHERE or AND before it, and bind :CODIGO_EMPRESA. While loading, only state C
// is excluded; otherwise R and E are excluded too and the order must be closed. In both cases it
// needs at least one item.
String CondicaoPedidoRomaneio(bool Carregamento) {
    return String("PEDIDO.SEQUENCIAL_PEDIDO > 0\n") +
           (Carregamento ? "           AND PEDIDO.SITUACAO <> 'C'\n"
                         : "           AND PEDIDO.SITUACAO NOT IN ('C','R','E')\n"
                           "           AND PEDIDO.FECHADO = 1\n") +
           "           AND PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
           "           AND NVL(PEDIDO.SITUACAO_SINTEGRA, 'X') NOT IN ('N', 'B')\n"
           "           AND EXISTS (SELECT 1 FROM TORVA_VEN.ITEM_PEDIDO IT WHERE IT.SEQUENCIAL_PEDIDO = "
           "PEDIDO.SEQUENCIAL_PEDIDO)\n";
}

bool CandidatoRomaneio(dados::Chave Pedido, const Variant& Empresa, bool Carregamento) {
    return dados::Existe(
        "SELECT 1 FROM TORVA_VEN.PEDIDO PEDIDO WHERE PEDIDO.SEQUENCIAL_PEDIDO = :PEDIDO\n"
        "           AND " +
            CondicaoCandidatoRomaneio(Carregamento),
        {{"PEDIDO", Pedido}, {"CODIGO_EMPRESA", Empresa}});
}

// Tests an order already on a load list, so it leaves out the IS NULL condition, which would fail
// for each such order.
bool PedidoSegueNoRomaneio(dados::Chave Pedido, const Variant& Empresa, bool Carregamento) {
    return dados::Existe(
        "SELECT 1 FROM TORVA_VEN.PEDIDO PEDIDO WHERE PEDIDO.SEQUENCIAL_PEDIDO = :PEDIDO\n"
        "           AND " +
            CondicaoPedidoRomaneio(Carregamento),
        {{"PEDIDO", Pedido}, {"CODIGO_EMPRESA", Empresa}});
}

// The fragment relies on the alias r for romaneio. The company goes in as digits from an integer
// key, so a query using it needs no further parameter.
String RomaneioDaEmpresa(dados::Chave Empresa) {
    return "r.codigo_empresa = " + IntToStr(Empresa);
}

bool RomaneioEhDaEmpresa(dados::Chave Romaneio, dados::Chave Empresa) {
    return dados::Existe("SELECT 1 FROM torva_ven.romaneio r WHERE r.sequencial_romaneio = :romaneio AND " +
                             RomaneioDaEmpresa(Empresa),
                         {{"romaneio", Romaneio}});
}

}  // namespace pedidos::regras
