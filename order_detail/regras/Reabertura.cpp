/*
 * Runs the checks that decide whether a closed order may be reopened and answers with the first
 * refusal, changing nothing itself. The child orders come first, then the user's right, the card,
 * the transfer and the load list. That order decides which message the user sees when several
 * reasons hold at once. The child orders are read in one query and walked twice, once for each
 * reason they can give.
 */
#include "order_detail/regras/Reabertura.h"

#include "framework/Colunas.h"

namespace {

// The network distribution's child orders.
constexpr const char* NomesPedidosFilhos[] = {"NUMERO_PEDIDO", "SEQUENCIAL_ROMANEIO", "CODIGO_EMPRESA",
                                              "CODIGO_EMPRESA_MOVIDO"};
// Holds the column names the child-order query selects; a column read through Campo below should
// stay in both this list and the SELECT.
constexpr colunas::TConsulta PedidosFilhos{NomesPedidosFilhos};

}  // namespace

namespace regras {

namespace {

// Shared opening of both child-order messages; it ends in a space because the quoted order number
// follows.
const char* const AberturaDistribuicao = "Atenção! Este pedido possui Distribuição de Rede e o pedido filho ";

// A child order of the network distribution that is on a load list, or was moved to another company.
TVeredito VerificaPedidosFilhos(dados::Chave Pedido) {
    TOwned<TQuery> q = dados::Abre(
        "SELECT /*PRG#270*/ NUMERO_PEDIDO, SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, CODIGO_EMPRESA_MOVIDO "
        "FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = :PEDIDO ORDER BY SEQUENCIAL_PEDIDO",
        {{"PEDIDO", Pedido}});
    // Reads the number from the query's current row, so it must be called while the cursor still
    // stands on the offending child.
    auto filho = [&q] {
        return String(AberturaDistribuicao) + "\"" +
               colunas::Campo<PedidosFilhos>(q, "NUMERO_PEDIDO")->AsString() + "\"";
    };
    // A load list on any child is reported before a move on any other: if the first child was
    // moved and the second is on a load list, the message names the second.
    for (q->First(); !q->Eof(); q->Next())
        if (!colunas::Campo<PedidosFilhos>(q, "SEQUENCIAL_ROMANEIO")->IsNull())
            return TRecusa{
                filho() + " está adicionado ao romaneio " +
                    colunas::Campo<PedidosFilhos>(q, "SEQUENCIAL_ROMANEIO")->AsString() + "." +
                    " Remova o pedido filho da carga para que seja possível reabrir o pedido principal.",
                mtWarning, ""};
    // The cursor is at the end after the first pass, so First rewinds it for the second.
    for (q->First(); !q->Eof(); q->Next())
        if (!colunas::Campo<PedidosFilhos>(q, "CODIGO_EMPRESA_MOVIDO")->IsNull())
            return TRecusa{filho() + " foi movido da Empresa " +
                               colunas::Campo<PedidosFilhos>(q, "CODIGO_EMPRESA_MOVIDO")->AsString() +
                               " para a empresa " +
                               colunas::Campo<PedidosFilhos>(q, "CODIGO_EMPRESA")->AsString() +
                               ". Desfaça a movimentação inicial para que seja possível reabri-lo.",
                           mtWarning, ""};
    // An order without child orders also ends here, as neither loop runs.
    return std::nullopt;
}

}  // namespace

TVeredito VerificaReabertura(const TReabertura& Pedido) {
    if (TVeredito filhos = VerificaPedidosFilhos(Pedido.Pedido)) return filhos;
    // The right belongs to the database user of the session, matched by USERNAME = USER. A user
    // with no employee row counts as 0 and is refused.
    if (dados::Valor<Int64>(
            "SELECT /*PRG#270*/ PERMITE_REABRIR_PEDIDO FROM TORVA_RH.FUNCIONARIO WHERE USERNAME = USER")
            .value_or(0) != 1)
        return TRecusa{"Atenção! Usuário sem permissão para Reabrir pedido. Verifique!", mtWarning, ""};
    // An order whose collection type finds no row gives an empty text, which is not "CT", so the
    // card check lets it pass.
    const String tipoEspecie =
        dados::Valor<String>(
            "SELECT /*PRG#270*/ TIPO FROM TORVA_FIN.ESPECIE_COBRANCA WHERE ID_ESPECIE_COBRANCA = :ESPECIE",
            {{"ESPECIE", Pedido.EspecieCobranca}})
            .value_or("");
    // Both conditions are needed: a card order with a blank situation can still be reopened.
    if (tipoEspecie == "CT" && !Trim(Pedido.CartaoSituacao).empty())
        return TRecusa{
            "Operação não permitida! Não é permitido Reabrir e/ou Alterar um Pedido que possui Pagamento por meio de Cartão de Crédito, porque já foi enviado Requisição de Pré-Autorização para a Operadora do Cartão!",
            mtError, ""};
    // The link is held on the transfer's side, so the order's own row does not show it.
    if (dados::Existe(
            "SELECT /*PRG#270*/ 1 FROM TORVA_PCP.ORDEM_TRANSFERENCIA WHERE TRANSF_SEQUENCIAL_PEDIDO = "
            ":PEDIDO",
            {{"PEDIDO", Pedido.Pedido}}))
        return TRecusa{"Operação não permitida! O Pedido " + Pedido.Numero +
                           " é proveniente de uma transferência e não pode ser alterado nesta tela.",
                       mtError, ""};
    // The load list counts as closed only with both a vehicle plate and a seal number; a list with
    // just the plate does not hold the order.
    if (dados::Existe("SELECT /*PRG#270*/ 1 FROM TORVA_VEN.PEDIDO P, TORVA_VEN.ROMANEIO R "
                      "WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO AND R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO "
                      "AND R.PLACA_VEICULO IS NOT NULL AND R.NUMERO_LACRE IS NOT NULL",
                      {{"PEDIDO", Pedido.Pedido}}))
        return TRecusa{"Operação não permitida! O Pedido " + Pedido.Numero +
                           " já teve seu romaneio encerrado ao receber o lacre.",
                       mtError, ""};
    return std::nullopt;
}

}  // namespace regras
