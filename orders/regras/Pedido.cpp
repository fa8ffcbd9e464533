/*
 * Guards the state of an order and its reserved invoice number. The first two rules stop changes
 * to an order already invoiced or grouped, and leave at once when the kind of change does not
 * concern them. The others deal with the reservation, kept as a row of inutilizacao_nfe tied to
 * the order: its form is checked, its number is looked up among other orders, and
 * RenovaNumeroReservado deletes and inserts the row. That renewal calls the lookup itself, but not
 * SerieNumeroReservado.
 */
#include "orders/regras/Pedido.h"

#include "framework/AcoesQueGravam.h"
#include "framework/Colunas.h"
#include "framework/Rotinas_BD.h"
#include "orders/regras/CamposDasConsultas.h"

namespace pedidos::regras {

namespace consultas {
// The inner joins drop an order without an outgoing invoice or without its electronic counterpart,
// so no row means that nothing was issued. The electronic invoice is matched on both its sequence
// and its ID_NOTA_FISCAL.
const char* const SqlFaturado =
    R"SQL(SELECT /*PRG# 0263*/ P.SITUACAO, NF.SITUACAO SITUACAO_NFE
  FROM TORVA_VEN.PEDIDO P
  JOIN TORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
  JOIN TORVA_NFE.NOTA_FISCAL NF ON NF.SEQUENCIAL_NOTA = NS.SEQUENCIAL_NOTA_SAIDA
                               AND NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL
 WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)SQL";
constexpr const char* CamposFaturado[] = {"SITUACAO", "SITUACAO_NFE"};
constexpr colunas::TConsulta Faturado{CamposFaturado, SqlFaturado};
}  // namespace consultas
using consultas::Faturado;

TVeredito PedidoFaturado(const TPedidoGravado& Pedido) {
    if (!Pedido.Alterando || !Pedido.SituacaoAlterada) return std::nullopt;
    TOwned<TQuery> q =
        dados::Abre(consultas::SqlFaturado, {{"SEQUENCIAL_PEDIDO", dados::OuNulo(Pedido.Pedido)}});
    // Three cases let the change go on: no invoice, an order whose stored state is not F, or an
    // electronic invoice in state D. The stored state is read because the order given already
    // carries the change.
    if (q->IsEmpty() || Trim(colunas::Campo<Faturado>(q, "SITUACAO")->AsString()) != "F" ||
        Trim(colunas::Campo<Faturado>(q, "SITUACAO_NFE")->AsString()) == "D")
        return std::nullopt;
    return TRecusa{"Alteração não permitida! O Pedido já foi faturado e a Nota Fiscal transmitida!", mtError,
                   ""};
}

namespace consultas {
// Selecting from DUAL gives one row even for an order in no distribution, so the counts can be
// read without an IsEmpty test. In TEM_NOTA the invoice belongs to the distribution's own order,
// DP.SEQUENCIAL_PEDIDO, not to the order asked about. The LEFT JOIN with NVL also counts a
// distribution that has no invoice yet; one whose invoice is in state C is not counted.
const char* const SqlAgrupado =
    R"SQL(SELECT /*PRG# 0263*/
       (SELECT COUNT(*) FROM TORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO IDP
          JOIN TORVA_VEN.DISTRIBUICAO_PEDIDO DP ON DP.ID_DISTRIBUICAO_PEDIDO = IDP.ID_DISTRIBUICAO_PEDIDO
         WHERE IDP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) TEM_DISTRIBUICAO,
       (SELECT COUNT(*) FROM TORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO IDP
          JOIN TORVA_VEN.DISTRIBUICAO_PEDIDO DP ON DP.ID_DISTRIBUICAO_PEDIDO = IDP.ID_DISTRIBUICAO_PEDIDO
          LEFT JOIN TORVA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_PEDIDO = DP.SEQUENCIAL_PEDIDO
         WHERE IDP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
           AND NVL(N.SITUACAO, 'X') <> 'C') TEM_NOTA
  FROM DUAL)SQL";
constexpr const char* CamposAgrupado[] = {"TEM_DISTRIBUICAO", "TEM_NOTA"};
constexpr colunas::TConsulta Agrupado{CamposAgrupado, SqlAgrupado};
}  // namespace consultas
using consultas::Agrupado;

TVeredito PedidoPlataformaAgrupado(const TPedidoGravado& Pedido) {
    if (!Pedido.Alterando || Pedido.AlterandoItem || !Pedido.PedidoPlataforma) return std::nullopt;
    // Asked after the flags of the order, so the setting is read only for a platform order being
    // changed other than by item.
    if (VarToStr(LeConfiguracao("utiliza_pedido_plataforma")) != "1") return std::nullopt;
    TOwned<TQuery> q =
        dados::Abre(consultas::SqlAgrupado, {{"SEQUENCIAL_PEDIDO", dados::OuNulo(Pedido.Pedido)}});
    if (colunas::Campo<Agrupado>(q, "TEM_DISTRIBUICAO")->AsInteger() == 0 ||
        colunas::Campo<Agrupado>(q, "TEM_NOTA")->AsInteger() != 1)
        return std::nullopt;
    return TRecusa{
        "Alteração não permitida! O Pedido já foi agrupado pelo programa de Agrupamento de Pedidos!", mtError,
        ""};
}

// With the number asked for, -1 is refused and points at its field, 0 passes as no reservation,
// and 15 passes only with a series that is not blank. When the detail does not ask for the number,
// neither test applies.
TVeredito SerieNumeroReservado(const TPedidoGravado& Pedido) {
    if (Pedido.PedeNumeroReservado &&
        dados::ComoGravado(Pedido.NumeroReservado, "TORVA_VEN.PEDIDO.NUMERO_RESERVADO_NOTA") < 0)
        return TRecusa{"O Número da Nota Fiscal Reservada deve ser maior que zero. Por favor verifique.",
                       mtWarning, "NUMERO_RESERVADO_NOTA"};
    if (!Pedido.PedeNumeroReservado || Pedido.NumeroReservado <= 0 || Trim(Pedido.SerieReservado) != "")
        return std::nullopt;
    return TRecusa{
        "O Campo Número Nota  Fiscal Reservado foi preenchido e o campo série está vazio! Por Favor Verifique!",
        mtWarning, ""};
}

namespace consultas {
// Rows of the order itself are left out, so saving it again with the same number does not collide
// with its own reservation. The reason is read under the alias EXISTE and becomes part of the
// refusal.
const char* const SqlInutilizacao =
    "select t.motivo existe from torva_mat.inutilizacao_nfe t \r\n"
    " where t.serie = :serie and t.numero_inicial = :numero and t.sequencial_pedido <> "
    ":sequencial_pedido";
constexpr const char* CamposInutilizacao[] = {"EXISTE"};
constexpr colunas::TConsulta Inutilizacao{CamposInutilizacao, SqlInutilizacao};
}  // namespace consultas
using consultas::Inutilizacao;

TVeredito NumeroReservadoLivre(const TPedidoGravado& Pedido) {
    if (Pedido.NumeroReservado == 0) return std::nullopt;
    const Variant serie = Pedido.SerieReservado.empty() ? Variant(Null) : Variant(Pedido.SerieReservado);
    TOwned<TQuery> q =
        dados::Abre(consultas::SqlInutilizacao, {{"serie", serie},
                                                 {"numero", Pedido.NumeroReservado},
                                                 {"sequencial_pedido", dados::OuNulo(Pedido.Pedido)}});
    if (q->IsEmpty()) return std::nullopt;
    return TRecusa{"Numeração de Nota Fiscal Reservada não permitida! " +
                       colunas::Campo<Inutilizacao>(q, "EXISTE")->AsString() + "! Verifique!",
                   mtWarning, ""};
}

// Deletes by order alone, whatever the series or number, so a reservation made under an earlier
// number goes too.
void RemoveNumerosReservados(const Variant& Pedido) {
    dados::Executa(
        acoes::Id::ReservaNumeroNota,
        " delete from torva_mat.inutilizacao_nfe \r\n where sequencial_pedido = :sequencial_pedido",
        {{"sequencial_pedido", Pedido}});
}

// The old reservation is deleted before the new number is looked at, so changing the number to 0
// simply releases it. A refusal comes back after that delete has run: the caller must roll the
// transaction back for the earlier reservation to survive.
TVeredito RenovaNumeroReservado(const TPedidoGravado& Pedido, const Variant& Serie, const Variant& Numero) {
    const Variant pedido = dados::OuNulo(Pedido.Pedido);
    RemoveNumerosReservados(pedido);
    if (Pedido.NumeroReservado == 0) return std::nullopt;
    if (TVeredito recusa = NumeroReservadoLivre(Pedido)) return recusa;
    // A reservation covers a single number, so :numero fills both ends of the range. The motivo
    // written here is the text that NumeroReservadoLivre shows to another order asking for the
    // same series and number.
    dados::Executa(
        acoes::Id::ReservaNumeroNota,
        "insert into torva_mat.inutilizacao_nfe \r\n"
        "  (id_inutilizacao_nfe, serie, numero_inicial, numero_final, motivo, usuario_criacao, "
        "data_criacao,\r\n"
        "   codigo_empresa, sequencial_pedido)\r\n"
        "values (torva_mat.sq_inutilizacao_nfe.nextval, :serie, :numero, :numero, :motivo, USER, SYSDATE,\r\n"
        "   :codigo_empresa, :sequencial_pedido)",
        {{"serie", Serie},
         {"numero", Numero},
         {"motivo", "Numeração Reservada para o Pedido " + Texto(Pedido.Pedido)},
         {"codigo_empresa", dados::OuNulo(Pedido.Empresa)},
         {"sequencial_pedido", pedido}});
    return std::nullopt;
}

}  // namespace pedidos::regras
