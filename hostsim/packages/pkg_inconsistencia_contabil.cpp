// TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL: the inconsistencies of a failed accounting run. The run
// notes them as pending for the session's user; GRAVA_INCONSISTENCIA records them for listing and
// ZERA_INCONSISTENCIA discards them.
#include "hostsim/packages/Args.h"
#include "hostsim/packages/Packages.h"

namespace hostsim {

using ora::BindDir;
using ora::DataKind;

void RegisterPkgInconsistenciaContabil(ora::Database& db) {
    // REGISTRA_INCONSISTENCIA(p_empresa, p_data, p_chave, p_especie, p_documento, p_descricao):
    // the accounting run notes one inconsistency of the session's user as pending.
    db.RegisterProcedure("TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA",
                         {{"P_EMPRESA", BindDir::In, DataKind::Number, std::nullopt},
                          {"P_DATA", BindDir::In, DataKind::Date, std::nullopt},
                          {"P_CHAVE", BindDir::In, DataKind::Text, Variant(Null)},
                          {"P_ESPECIE", BindDir::In, DataKind::Text, Variant(Null)},
                          {"P_DOCUMENTO", BindDir::In, DataKind::Text, Variant(Null)},
                          {"P_DESCRICAO", BindDir::In, DataKind::Text, std::nullopt}},
                         [](ora::Session& s, std::span<Variant> a) {
                             std::vector<ora::Bind> b{{"USERNAME", s.UserName()},
                                                      {"EMPRESA", Arg(a, 0), BindDir::In, DataKind::Number},
                                                      {"DATA", Arg(a, 1), BindDir::In, DataKind::Date},
                                                      {"CHAVE", Arg(a, 2), BindDir::In, DataKind::Text},
                                                      {"ESPECIE", Arg(a, 3), BindDir::In, DataKind::Text},
                                                      {"DOCUMENTO", Arg(a, 4), BindDir::In, DataKind::Text},
                                                      {"DESCRICAO", Arg(a, 5), BindDir::In, DataKind::Text}};
                             s.Execute(
                                 "INSERT INTO TORVA_FIS.INCONSISTENCIA_CONTABIL_PEND (ID_PENDENCIA, "
                                 "USERNAME, CODIGO_EMPRESA, DATA, "
                                 "CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) VALUES "
                                 "(TORVA_FIS.SQ_INCONSISTENCIA_CONTABIL_PEND.NEXTVAL, "
                                 ":USERNAME, :EMPRESA, :DATA, :CHAVE, :ESPECIE, :DOCUMENTO, :DESCRICAO)",
                                 b);
                         });

    // GRAVA_INCONSISTENCIA: records the user's pending inconsistencies in
    // TORVA_FIS.INCONSISTENCIA_CONTABILIZACAO and clears them from the pending list.
    db.RegisterProcedure(
        "TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", {},
        [](ora::Session& s, std::span<Variant>) {
            std::vector<ora::Bind> user{{"USERNAME", s.UserName()}};
            ora::Result pend = s.Execute(
                "SELECT ID_PENDENCIA, CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO "
                "FROM TORVA_FIS.INCONSISTENCIA_CONTABIL_PEND WHERE USERNAME = :USERNAME "
                "ORDER BY ID_PENDENCIA",
                user);
            for (const ora::Row& r : pend.Rows) {
                std::vector<ora::Bind> b{{"EMPRESA", r[1]},         {"DATA", r[2]},      {"CHAVE", r[3]},
                                         {"ESPECIE", r[4]},         {"DOCUMENTO", r[5]}, {"DESCRICAO", r[6]},
                                         {"USERNAME", s.UserName()}};
                s.Execute(
                    "INSERT INTO TORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (ID_INCONSISTENCIA, "
                    "CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO, USERNAME) VALUES "
                    "(TORVA_FIS.SQ_INCONSISTENCIA_CONTABILIZ.NEXTVAL, :EMPRESA, :DATA, :CHAVE, :ESPECIE, "
                    ":DOCUMENTO, :DESCRICAO, :USERNAME)",
                    b);
                std::vector<ora::Bind> id{{"ID", r[0]}};
                s.Execute("DELETE FROM TORVA_FIS.INCONSISTENCIA_CONTABIL_PEND WHERE ID_PENDENCIA = :ID", id);
            }
        });

    // ZERA_INCONSISTENCIA: discards the user's pending inconsistencies.
    db.RegisterProcedure(
        "TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", {},
        [](ora::Session& s, std::span<Variant>) {
            std::vector<ora::Bind> user{{"USERNAME", s.UserName()}};
            s.Execute("DELETE FROM TORVA_FIS.INCONSISTENCIA_CONTABIL_PEND WHERE USERNAME = :USERNAME", user);
        });
}

}  // namespace hostsim
