// Sessions of several users working at once on one database file, each on its own connection and
// thread, as the host's desktops do: what one session keeps for its own statements is not disturbed
// by another's.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "tests/support/db/HostDatabase.h"

namespace {

// The order header's agent-customer check for a user working by sales region, as each of eight
// sessions types new orders for agent 10 and customer 102: the server-side IN list key 2 is cleared
// and filled with the agent's regions, then the link is read through it. Every check of every session
// finds the link, however the sessions' statements interleave.
TEST(ConcurrentSessions, EachSessionsInListStaysItsOwn) {
    testdb::HostDatabase host;
    constexpr int kSessoes = 8, kVoltas = 60;
    std::vector<std::unique_ptr<ora::Session>> sessoes;
    for (int i = 0; i < kSessoes; ++i) sessoes.push_back(host.Connect(i % 2 ? "BRUNO" : "ANA"));
    std::atomic<int> semVinculo{0};
    std::mutex mutex;
    std::vector<String> erros;
    std::vector<std::thread> threads;
    for (auto& sessao : sessoes)
        threads.emplace_back([&, s = sessao.get()] {
            try {
                for (int v = 0; v < kVoltas; ++v) {
                    s->Execute("DELETE TORVA.CLAUSULA_IN WHERE CHAVE = :Chave", {{"Chave", 2}});
                    const ora::Result regioes = s->Execute(
                        "SELECT DISTINCT SEQUENCIAL_REGIAO_VENDA FROM TORVA_FIN.REGIAO_REPRESENTANTE "
                        "WHERE CODIGO_REPRESENTANTE = :REPRESENTANTE",
                        {{"REPRESENTANTE", 10}});
                    for (const ora::Row& r : regioes.Rows)
                        s->Execute(
                            "INSERT INTO TORVA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )",
                            {{"CHAVE", 2}, {"DADOS", r.at(0).AsString()}});
                    const ora::Result vinculo = s->Execute(
                        "SELECT 1 FROM TORVA_FIN.CLIENTE_REPRESENTANTE CR, TORVA_FIN.CLIENTE C, "
                        "TORVA_VEN.ENTIDADE E WHERE C.CODIGO_CLIENTE = CR.CODIGO_CLIENTE "
                        "AND E.ID_ENTIDADE = C.ID_ENTIDADE AND CR.CODIGO_REPRESENTANTE = :REPRESENTANTE "
                        "AND E.CODIGO_ENTIDADE = :ENTIDADE AND CR.DATA_EXCLUSAO IS NULL "
                        "AND CR.USUARIO_EXCLUSAO IS NULL AND C.SEQUENCIAL_REGIAO_VENDA IN "
                        "(SELECT NUMERO FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2)",
                        {{"REPRESENTANTE", 10}, {"ENTIDADE", 102}});
                    if (vinculo.Rows.empty()) ++semVinculo;
                }
            } catch (const Exception& e) {
                std::lock_guard<std::mutex> l(mutex);
                erros.push_back(e.Message);
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_TRUE(erros.empty()) << erros.front();
    EXPECT_EQ(semVinculo.load(), 0) << "of " << kSessoes * kVoltas << " checks";
    // each session still holds its own list: the agent's two regions, once
    for (auto& s : sessoes)
        EXPECT_EQ(
            s->Execute("SELECT COUNT(*) FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2").Rows.at(0).at(0).AsInt64(),
            2);
}

}  // namespace
