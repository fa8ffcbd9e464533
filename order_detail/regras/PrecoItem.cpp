/*
 * Decides whether a price table may price an order's item, answering with the first refusal met or
 * nothing. The payment condition and the table's blocking come first and can only refuse.
 * Ownership comes last and is where acceptance happens: the customer's link to the table is tried,
 * then the agent's. The checks only read, so they can be repeated.
 */
#include "order_detail/regras/PrecoItem.h"

#include "orders/regras/CondicaoTabela.h"

namespace regras {

namespace {

// Gives the refusals here the same form: a warning that points at no field.
TRecusa Aviso(const char* Mensagem) {
    return TRecusa{Mensagem, mtWarning, ""};
}

}  // namespace

TVeredito TabelaPrecoDoItem(const TTabelaDoItem& Tabela) {
    // The same number serves the checks below, which find the table by NUMERO_TABELA and not by
    // its sequential key. A table without any occurrence is not blocked, since there is no "B" to
    // find.
    const Variant numero = Tabela.NumeroTabela;
    // The order's payment condition fits the table (a table of the number taking it).
    if (pedidos::regras::CondicaoDaTabela(Tabela.CondicaoPagamento, pedidos::regras::TabelaPor::Numero,
                                          dados::ChaveDe(numero)))
        return Aviso(
            "Esta Condição de Pagamento informada no Pedido não está cadastrada para a tabela de preço informada neste Item !");
    // The table's latest occurrence blocks it.
    if (dados::Valor<String>(
            "SELECT /*PRG#271*/ O.SITUACAO FROM TORVA_VEN.OCORRENCIA_TABELA_PRECO O "
            "JOIN TORVA_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = O.SEQUENCIAL_TABELA_PRECO "
            "WHERE T.NUMERO_TABELA = :NUMERO AND O.DATA = (SELECT MAX(O2.DATA) FROM "
            "TORVA_VEN.OCORRENCIA_TABELA_PRECO O2 "
            "JOIN TORVA_VEN.TABELA_PRECO T2 ON T2.SEQUENCIAL_TABELA_PRECO = O2.SEQUENCIAL_TABELA_PRECO "
            "WHERE T2.NUMERO_TABELA = :NUMERO)",
            {{"NUMERO", numero}}) == String("B"))
        return Aviso("Não é possível realizar esta operação com uma Tabela Bloqueada!");
    // The customer's tables, else the agent's for a customer without any; of the order's company
    // where the company owns its tables.
    const String empresa = Tabela.Descentralizada ? " AND T.CODIGO_EMPRESA = :EMPRESA" : "";
    // The condition on :EMPRESA IS NULL OR 1 = 1 is always true; it keeps the bind in the
    // statement when the company filter is not appended, so one parameter list fits both forms.
    if (dados::Existe(
            "SELECT /*PRG#271*/ 1 FROM TORVA_VEN.TABELA_PRECO T JOIN TORVA_FIN.CLIENTE_TABELA_PRECO C "
            "ON C.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO WHERE T.NUMERO_TABELA = :NUMERO "
            "AND C.CODIGO_CLIENTE = :CLIENTE AND (:EMPRESA IS NULL OR 1 = 1)" +
                empresa,
            {{"NUMERO", numero},
             {"CLIENTE", dados::OuNulo(Tabela.Cliente)},
             {"EMPRESA", dados::OuNulo(Tabela.Empresa)}}))
        return std::nullopt;
    // Looks for any table of the customer, whatever its number or company. A customer linked only
    // to table 10 is refused table 20 even if the agent has it.
    const bool semTabelas = !dados::Existe(
        "SELECT /*PRG#271*/ 1 FROM TORVA_FIN.CLIENTE_TABELA_PRECO WHERE CODIGO_CLIENTE = :CLIENTE",
        {{"CLIENTE", dados::OuNulo(Tabela.Cliente)}});
    // The agent's tables are queried only when the customer has none, because && stops at a false
    // semTabelas.
    if (semTabelas &&
        dados::Existe(
            "SELECT /*PRG#271*/ 1 FROM TORVA_VEN.TABELA_PRECO T JOIN "
            "TORVA_VEN.TABELA_PRECO_REPRESENTANTE R "
            "ON R.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO WHERE T.NUMERO_TABELA = :NUMERO "
            "AND R.CODIGO_REPRESENTANTE = :AGENTE AND (:EMPRESA IS NULL OR 1 = 1)" +
                empresa,
            {{"NUMERO", numero},
             {"AGENTE", dados::OuNulo(Tabela.Representante)},
             {"EMPRESA", dados::OuNulo(Tabela.Empresa)}}))
        return std::nullopt;
    // Reached both by a customer whose own tables do not include this one and by a customer
    // without tables whose agent lacks it too.
    return Aviso("Essa Tabela de Preço não pertence ao Cliente ou ao Representante!");
}

}  // namespace regras
