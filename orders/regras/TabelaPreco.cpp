/*
 * Finds the key of an order's price table and decides whether the order may use that table, by
 * queries on the fields of the order passed in; nothing is written. The lookup starts from the
 * table number, while both checks read the key in Pedido.TabelaPreco, so that key has to be filled
 * in before they are asked.
 */
#include "orders/regras/TabelaPreco.h"

namespace pedidos::regras {

dados::Chave SequencialTabelaPreco(const TPedidoGravado& Pedido) {
    const Variant numero = dados::OuNulo(Pedido.NumeroTabela);
    // Without the company, a number used by two companies, say 12 in both, would match two tables
    // and either key could come back.
    const std::optional<dados::Chave> tabela =
        Pedido.TabelaDescentralizada
            ? dados::Valor<dados::Chave>(
                  "select /*PRG# 0263*/ sequencial_tabela_preco from torva_ven.tabela_preco\r\n"
                  " where numero_tabela = :numero_tabela and codigo_empresa = :codigo_empresa",
                  {{"numero_tabela", numero}, {"codigo_empresa", dados::OuNulo(Pedido.EmpresaLista)}})
            : dados::Valor<dados::Chave>(
                  "select /*PRG# 0263*/ sequencial_tabela_preco from torva_ven.tabela_preco\r\n"
                  " where numero_tabela = :numero_tabela",
                  {{"numero_tabela", numero}});
    return tabela.value_or(0);
}

// Occurrences that share the latest date are ordered by descending id, so of ids 40 (B) and 41
// (another letter) number 41 is read and the table is not blocked. A table without occurrences is
// not blocked either.
TVeredito TabelaBloqueada(const TPedidoGravado& Pedido) {
    const std::optional<String> situacao =
        dados::Valor<String>(R"SQL(SELECT /*PRG# 0263*/ O.SITUACAO
  FROM TORVA_VEN.OCORRENCIA_TABELA_PRECO O
 WHERE O.SEQUENCIAL_TABELA_PRECO = :TABELA
   AND O.DATA = (SELECT MAX(X.DATA) FROM TORVA_VEN.OCORRENCIA_TABELA_PRECO X WHERE X.SEQUENCIAL_TABELA_PRECO = :TABELA)
 ORDER BY O.ID_OCORRENCIA_TABELA_PRECO DESC)SQL",
                             {{"TABELA", dados::OuNulo(Pedido.TabelaPreco)}});
    if (Trim(situacao.value_or("")) != "B") return std::nullopt;
    return TRecusa{"Não é possível realizar esta operação com uma Tabela Bloqueada!", mtError, ""};
}

TVeredito TabelaDoRepresentante(const TPedidoGravado& Pedido) {
    // An order that is only being looked at, or whose table is closed to choice, is not checked,
    // so it keeps a table the agent no longer has.
    if (!Pedido.TabelaPrecoAberta || !(Pedido.Inserindo || Pedido.Alterando)) return std::nullopt;
    if (dados::Existe(R"SQL(SELECT /*PRG# 0263*/ 1 FROM TORVA_VEN.TABELA_PRECO_REPRESENTANTE
 WHERE SEQUENCIAL_TABELA_PRECO = :TABELA AND CODIGO_REPRESENTANTE = :REPRESENTANTE
UNION ALL
SELECT 1 FROM TORVA_FIN.CLIENTE_TABELA_PRECO
 WHERE CODIGO_CLIENTE = :CLIENTE AND SEQUENCIAL_TABELA_PRECO = :TABELA)SQL",
                      {{"TABELA", dados::OuNulo(Pedido.TabelaPreco)},
                       {"REPRESENTANTE", dados::OuNulo(Pedido.Representante)},
                       {"CLIENTE", dados::OuNulo(Pedido.Cliente)}}))
        return std::nullopt;
    return TRecusa{"Essa Tabela de Preço não pertence a este Representante!", mtWarning, ""};
}

}  // namespace pedidos::regras
