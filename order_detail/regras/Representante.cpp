/*
 * Checks the representative of an order in two ways: whether the user may use it, and whether its
 * entity is active. The first check follows the order's filter, going through sales regions or
 * through sales teams, and accepts any representative under another filter. Both routes build a
 * query from optional conditions and accept as soon as one row comes back. The active check is
 * separate and has to be called on its own.
 */
#include "order_detail/regras/Representante.h"

#include "framework/Rotinas_BD.h"

namespace regras {

namespace {

TVeredito VerificaPorRegiao(const TRepresentantePedido& R) {
    // A region of 0 counts as none given, and the search then covers all the regions linked to the
    // representative.
    const bool comRegiao = R.Regiao && *R.Regiao != 0;
    String sql =
        "SELECT /*PRG#270*/ R.CODIGO_REPRESENTANTE FROM TORVA_FIN.REPRESENTANTE R, "
        "TORVA_VEN.ENTIDADE E, "
        "TORVA_FIN.REGIAO_REPRESENTANTE RR, TORVA_FIN.REGIAO_USUARIO RU WHERE R.ID_ENTIDADE = "
        "E.ID_ENTIDADE "
        "AND RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE AND RR.SEQUENCIAL_REGIAO_VENDA = "
        "RU.SEQUENCIAL_REGIAO_VENDA AND E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE";
    // Without this condition the region may be linked to any user, but the join still needs it to
    // be linked to one.
    if (!R.TodasRegioes) sql += " AND RU.USUARIO = USER";
    if (comRegiao) sql += " AND RU.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA";
    TOwned<TQuery> q = dados::Prepara(sql, {{"CODIGO_ENTIDADE", R.EntidadeRepresentante}});
    // Set under the same test that added the parameter to the text.
    if (comRegiao) q->ParamByName("SEQUENCIAL_REGIAO_VENDA")->SetValue(*R.Regiao);
    q->Open();
    if (!q->IsEmpty()) return std::nullopt;
    // Without a region the refusal points at no field; with one, it points at the
    // representative's.
    if (!comRegiao)
        return TRecusa{
            "Este representante não está relacionado com pelo menos uma região de venda ou \rnão há permissões nas regiões de venda para o usuário ! ",
            mtWarning, ""};
    return TRecusa{
        R.TodasRegioes
            ? "Este representante não está relacionado com a região de venda ou \rnão há permissões na região de venda para o usuário ! "
            : "Este representante não está relacionado com pelo a região de venda ou \rnão há permissões nas região de venda para o usuário ! ",
        mtWarning, CampoRepresentante};
}

TVeredito VerificaPorEquipe(const TRepresentantePedido& R) {
    // A blank team or "0" means none was chosen, so any team that has both the user and the
    // representative is enough.
    const bool daEquipe = !Trim(R.Equipe).empty() && R.Equipe != "0";
    String sql =
        "SELECT /*PRG#270*/ 1 FROM TORVA_VEN.EQUIPE_VENDA EQP, TORVA_VEN.EQUIPE_VENDA_MEMBRO EM, "
        "TORVA_VEN.EQUIPE_VENDA_USUARIO EU, TORVA_FIN.REPRESENTANTE R, TORVA_VEN.ENTIDADE E "
        "WHERE EM.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA AND EU.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA "
        "AND EU.USERNAME = USER AND R.CODIGO_REPRESENTANTE = EM.CODIGO_REPRESENTANTE "
        "AND E.ID_ENTIDADE = R.ID_ENTIDADE AND E.CODIGO_ENTIDADE = :codigo_entidade_representante";
    // Narrows the search to the chosen team; the user must belong to it in either case, as USER is
    // in the fixed part of the query.
    if (daEquipe) sql += " AND EQP.CODIGO_EQUIPE_VENDA = :EQUIPE";
    TOwned<TQuery> q = dados::Prepara(sql, {{"codigo_entidade_representante", R.EntidadeRepresentante}});
    if (daEquipe) q->ParamByName("EQUIPE")->SetAsString(R.Equipe);
    q->Open();
    if (!q->IsEmpty()) return std::nullopt;
    // While the representative is being typed the refusal names no field.
    return TRecusa{"Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !",
                   mtWarning, R.RepresentanteDigitando ? "" : CampoRepresentante};
}

}  // namespace

TVeredito VerificaRepresentante(const TRepresentantePedido& Representante) {
    // "R" checks by region and "E" by team; with any other value no query runs and the
    // representative is accepted.
    if (Representante.Filtro == "R") return VerificaPorRegiao(Representante);
    if (Representante.Filtro == "E") return VerificaPorEquipe(Representante);
    return std::nullopt;
}

TVeredito VerificaRepresentanteAtivo(dados::Chave IdEntidade) {
    // Any result other than 0 counts as active. The key is cast because it is handed over as a
    // double.
    if (EntidadeAtiva(static_cast<double>(IdEntidade)) != 0) return std::nullopt;
    return TRecusa{
        "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", mtError,
        ""};
}

}  // namespace regras
