/*
 * Answers two separate questions about a collection type: whether the payment condition permits
 * it, and whether the customer or the agent is entitled to it. EspecieDaCondicao and
 * EspeciesCobrancaPermitidas ask the first through the database function
 * ESPECIE_COBRANCA_PERMITIDA. VerificaEspecieAutorizada and VerificaEspecieNaAtivacao ask the
 * second and do not look at the condition, so a type has to pass a check of each kind to be fully
 * accepted.
 */
#include "order_detail/regras/EspecieCobranca.h"

#include "framework/Colunas.h"

namespace {

// The collection type permitted with the payment condition.
constexpr const char* NomesLinhaEspecie[] = {"ID_ESPECIE_COBRANCA", "DESCRICAO", "TIPO",
                                             "VALIDA_MINIMO_PARCELAS", "VALOR_MINIMO_PARCELA"};
constexpr colunas::TConsulta LinhaEspecie{NomesLinhaEspecie};

}  // namespace

namespace regras {

TEspecieDaCondicao EspecieDaCondicao(const Variant& Especie, const Variant& CondicaoPagamento) {
    TOwned<TQuery> e = dados::Abre(
        "SELECT /*PRG#270*/ E.ID_ESPECIE_COBRANCA, E.DESCRICAO, E.TIPO, E.VALIDA_MINIMO_PARCELAS, "
        "E.VALOR_MINIMO_PARCELA FROM TORVA_FIN.ESPECIE_COBRANCA E WHERE E.ID_ESPECIE_COBRANCA = :ESPECIE "
        "AND TORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA, :CONDICAO) = 1",
        {{"ESPECIE", Especie}, {"CONDICAO", CondicaoPagamento}});
    // An unknown type and one the condition does not permit both give an empty result, which is
    // why the message names both cases. The other members stay empty here, so a caller must look
    // at Recusa before using them.
    if (e->IsEmpty())
        return {{},
                {},
                {},
                {},
                TRecusa{"Essa Espécie Cobrança não localizada ou não permitida para a Condição de Pagamento!",
                        mtWarning, ""}};
    return {colunas::Campo<LinhaEspecie>(e, "DESCRICAO")->AsString(),
            colunas::Campo<LinhaEspecie>(e, "TIPO")->AsString(),
            colunas::Campo<LinhaEspecie>(e, "VALIDA_MINIMO_PARCELAS")->Value(),
            colunas::Campo<LinhaEspecie>(e, "VALOR_MINIMO_PARCELA")->Value(), std::nullopt};
}

// Counts the customer's own types only: a customer without any gives 0, even if the agent has
// permitted types.
int EspeciesCobrancaPermitidas(const Variant& Cliente, const Variant& CondicaoPagamento) {
    return static_cast<int>(
        dados::Valor<Int64>(
            "SELECT /*PRG#270*/ COUNT(DISTINCT E.ID_ESPECIE_COBRANCA) "
            "FROM TORVA_FIN.ESPECIE_COBRANCA_CLIENTE C, TORVA_FIN.ESPECIE_COBRANCA E "
            "WHERE C.CODIGO_CLIENTE = :CLIENTE AND E.ID_ESPECIE_COBRANCA = C.ID_ESPECIE_COBRANCA "
            "AND TORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA, "
            ":SEQUENCIAL_CONDICAO_PAGAMENTO) = 1",
            {{"CLIENTE", Cliente}, {"SEQUENCIAL_CONDICAO_PAGAMENTO", CondicaoPagamento}})
            .value_or(0));
}

// DoCliente is taken from the caller and not checked against the tables. If it is true for a
// customer without types, every type is refused, because the agent's list is not consulted in that
// branch.
TVeredito VerificaEspecieAutorizada(const Variant& Especie, bool DoCliente, const Variant& Cliente,
                                    const Variant& Representante) {
    if (DoCliente) {
        if (dados::Existe("SELECT /*PRG#270*/ 1 FROM TORVA_FIN.ESPECIE_COBRANCA_CLIENTE WHERE "
                          "ID_ESPECIE_COBRANCA = "
                          ":ESPECIE AND CODIGO_CLIENTE = :CLIENTE",
                          {{"ESPECIE", Especie}, {"CLIENTE", Cliente}}))
            return std::nullopt;
        return TRecusa{"Essa Espécie Cobrança não é autorizada para este Cliente!", mtWarning, ""};
    }
    if (dados::Existe("SELECT /*PRG#270*/ 1 FROM TORVA_FIN.ESPECIE_COBRANCA_REPRES WHERE "
                      "ID_ESPECIE_COBRANCA = "
                      ":ESPECIE AND CODIGO_REPRESENTANTE = :REPRESENTANTE",
                      {{"ESPECIE", Especie}, {"REPRESENTANTE", Representante}}))
        return std::nullopt;
    return TRecusa{"Essa Espécie Cobrança não é deste Representante!", mtWarning, ""};
}

TVeredito VerificaEspecieNaAtivacao(const Variant& Cliente, const Variant& Especie,
                                    const Variant& Representante) {
    // Unlike VerificaEspecieAutorizada, this finds out from the stored rows which list applies, so
    // it does not depend on what a form worked out earlier.
    const bool temProprias = dados::Existe(
        "SELECT /*PRG#270*/ 1 FROM TORVA_FIN.ESPECIE_COBRANCA_CLIENTE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE",
        {{"CODIGO_CLIENTE", Cliente}});
    // The agent's list is a replacement for an empty customer list, not an addition to it. A
    // customer with types 1 and 2 is refused type 3 even when the agent has it; a customer with no
    // types is accepted with type 3 if the agent has it.
    const bool autorizada =
        temProprias ? dados::Existe(
                          "SELECT /*PRG#270*/ 1 FROM TORVA_FIN.ESPECIE_COBRANCA_CLIENTE WHERE "
                          "CODIGO_CLIENTE = :CODIGO_CLIENTE AND ID_ESPECIE_COBRANCA = :ESPECIE",
                          {{"CODIGO_CLIENTE", Cliente}, {"ESPECIE", Especie}})
                    : dados::Existe(
                          "SELECT /*PRG#270*/ 1 FROM TORVA_FIN.ESPECIE_COBRANCA_REPRES WHERE "
                          "ID_ESPECIE_COBRANCA = :ESPECIE AND CODIGO_REPRESENTANTE = :REPRESENTANTE",
                          {{"ESPECIE", Especie}, {"REPRESENTANTE", Representante}});
    if (autorizada) return std::nullopt;
    return TRecusa{"Essa Espécie Cobrança não é autorizada para este Cliente!", mtError, ""};
}

}  // namespace regras
