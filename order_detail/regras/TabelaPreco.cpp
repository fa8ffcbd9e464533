/*
 * Decides whether a price table may be used on an order and hands back the terms the order takes
 * from it. The block check runs first, so a blocked table is refused whoever it belongs to; a
 * single query then looks for its link to the customer or the agent. On a refusal the other
 * members hold only Null, an empty string and 0, so callers must look at Recusa before using them.
 */
#include "order_detail/regras/TabelaPreco.h"

#include "framework/Colunas.h"

namespace {

// The price table of the customer or the agent.
constexpr const char* NomesDonoDaTabela[] = {"NUMERO_TABELA", "TIPO_PRECO", "TIPO_QTDE_NEGOCIADA",
                                             "VARIACAO_UNIDADE_VENDIDA"};
constexpr colunas::TConsulta DonoDaTabela{NomesDonoDaTabela};

}  // namespace

namespace regras {

namespace {

bool Bloqueada(dados::Chave Numero) {
    const std::optional<String> situacao = dados::Valor<String>(
        "SELECT /*PRG#270*/ O.SITUACAO FROM TORVA_VEN.OCORRENCIA_TABELA_PRECO O, TORVA_VEN.TABELA_PRECO T "
        "WHERE O.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO AND T.NUMERO_TABELA = :NUMERO "
        "AND O.DATA = (SELECT MAX(O2.DATA) FROM TORVA_VEN.OCORRENCIA_TABELA_PRECO O2, TORVA_VEN.TABELA_PRECO "
        "T2 "
        "WHERE O2.SEQUENCIAL_TABELA_PRECO = T2.SEQUENCIAL_TABELA_PRECO AND T2.NUMERO_TABELA = :NUMERO)",
        {{"NUMERO", Numero}});
    // A table with no occurrence has no situation and counts as not blocked.
    return situacao && *situacao == "B";
}

}  // namespace

TTabelaPrecoAdotada VerificaTabelaPreco(const TTabelaPrecoPedido& Tabela) {
    if (Bloqueada(Tabela.Numero))
        return {Null, "", 0,
                TRecusa{"Não é possível realizar esta operação com uma Tabela Bloqueada!", mtWarning,
                        CampoTabelaPreco}};
    // With decentralised tables both halves keep to the order's company.
    const String daEmpresa = Tabela.Empresa ? " AND T.CODIGO_EMPRESA = :EMPRESA" : "";
    // The NOT EXISTS looks at all of the customer's tables, not just the typed one: a customer
    // linked only to table 10 is refused table 20 even if the agent has it. With a null customer
    // no link can match, so the agent's half alone decides. The column aliases of the first SELECT
    // name the whole union, and the reads below rely on them.
    TOwned<TQuery> dono = dados::Prepara(
        "SELECT /*PRG#270*/ T.NUMERO_TABELA, T.TIPO_PRECO, NVL(T.TIPO_QTDE_NEGOCIADA, 'I') "
        "TIPO_QTDE_NEGOCIADA, "
        "NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA "
        "FROM TORVA_VEN.TABELA_PRECO T, TORVA_VEN.TABELA_PRECO_REPRESENTANTE TR "
        "WHERE TR.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO AND T.NUMERO_TABELA = :NUMERO "
        "AND TR.CODIGO_REPRESENTANTE = :REPRESENTANTE "
        "AND NOT EXISTS (SELECT 1 FROM TORVA_FIN.CLIENTE_TABELA_PRECO CT WHERE CT.CODIGO_CLIENTE = "
        ":CLIENTE)" +
            daEmpresa +
            " UNION SELECT T.NUMERO_TABELA, T.TIPO_PRECO, NVL(T.TIPO_QTDE_NEGOCIADA, 'I'), "
            "NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) FROM TORVA_VEN.TABELA_PRECO T, "
            "TORVA_FIN.CLIENTE_TABELA_PRECO CT "
            "WHERE CT.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO AND T.NUMERO_TABELA = :NUMERO "
            "AND CT.CODIGO_CLIENTE = :CLIENTE" +
            daEmpresa,
        {{"NUMERO", Tabela.Numero},
         {"REPRESENTANTE", dados::OuNulo(Tabela.Representante)},
         {"CLIENTE", dados::OuNulo(Tabela.Cliente)}});
    // The parameter exists only when the company clause was added, so it is bound under the same
    // condition, and before Open.
    if (Tabela.Empresa) dono->ParamByName("EMPRESA")->SetValue(*Tabela.Empresa);
    dono->Open();
    if (dono->IsEmpty())
        return {Null, "", 0,
                TRecusa{"Essa Tabela de Preço não pertence ao Cliente ou ao Representante!", mtWarning,
                        CampoTabelaPreco}};
    return {colunas::Campo<DonoDaTabela>(dono, "TIPO_PRECO")->Value(),
            colunas::Campo<DonoDaTabela>(dono, "TIPO_QTDE_NEGOCIADA")->AsString(),
            colunas::Campo<DonoDaTabela>(dono, "VARIACAO_UNIDADE_VENDIDA")->AsFloat(), std::nullopt};
}

}  // namespace regras
