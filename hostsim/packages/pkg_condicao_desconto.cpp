// TORVA_VEN.PKG_CONDICAO_DESCONTO: the discounts and discount limits of the commercial agreements
// (TORVA_VEN.CONDICAO_DESCONTO) that apply to a sale.
#include "hostsim/packages/Args.h"
#include "hostsim/packages/Packages.h"

namespace hostsim {

using ora::BindDir;
using ora::DataKind;

void RegisterPkgCondicaoDesconto(ora::Database& db) {
    // Each function takes (empresa, representante, cliente, especie de cobranca, condicao de pagamento)
    // and answers its column of the most specific agreement of the customer itself that matches (a
    // key left empty in the agreement matches any value; more keys given is more specific, the lower
    // id first among equals), 0 when no agreement matches or the column is empty.
    const std::pair<const char*, const char*> funcoes[] = {
        {"DESCONTO_PROMOCIONAL", "DESCONTO_PROMOCIONAL"},
        {"DESCONTO_PROMOCIONAL_ATE", "DESCONTO_PROMOCIONAL_ATE"},
        {"DESCONTO_ESPECIAL", "DESCONTO_ESPECIAL"},
        {"DESCONTO_ESPECIAL_ATE", "DESCONTO_ESPECIAL_ATE"},
        {"DESCONTO_FINANCEIRO", "DESCONTO_FINANCEIRO"},
        {"DESCONTO_FINANCEIRO_ATE", "DESCONTO_FINANCEIRO_ATE"},
    };
    for (const auto& [funcao, coluna] : funcoes) {
        const String sql =
            String("SELECT NVL(CD.") + coluna +
            ", 0) FROM TORVA_VEN.CONDICAO_DESCONTO CD WHERE NVL(CD.REDE, 0) = 0 "
            "AND (CD.CODIGO_EMPRESA IS NULL OR CD.CODIGO_EMPRESA = :EMPRESA) "
            "AND (CD.CODIGO_REPRESENTANTE IS NULL OR CD.CODIGO_REPRESENTANTE = :REPRESENTANTE) "
            "AND (CD.CODIGO_CLIENTE IS NULL OR CD.CODIGO_CLIENTE = :CLIENTE) "
            "AND (CD.SEQUENCIAL_ESPECIE_COBRANCA IS NULL OR CD.SEQUENCIAL_ESPECIE_COBRANCA = :ESPECIE) "
            "AND (CD.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL OR CD.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO) "
            "ORDER BY NVL2(CD.CODIGO_EMPRESA, 1, 0) + NVL2(CD.CODIGO_REPRESENTANTE, 1, 0) + "
            "NVL2(CD.CODIGO_CLIENTE, 1, 0) + NVL2(CD.SEQUENCIAL_ESPECIE_COBRANCA, 1, 0) + "
            "NVL2(CD.SEQUENCIAL_CONDICAO_PAGAMENTO, 1, 0) DESC, CD.ID_CONDICAO_DESCONTO";
        db.RegisterFunction(
            String("TORVA_VEN.PKG_CONDICAO_DESCONTO.") + funcao,
            [sql](ora::Session& s, std::span<const Variant> a) -> Variant {
                std::vector<ora::Bind> b;
                const char* nomes[] = {"EMPRESA", "REPRESENTANTE", "CLIENTE", "ESPECIE", "CONDICAO"};
                for (size_t i = 0; i < 5; ++i)
                    b.push_back({nomes[i], Arg(a, i), BindDir::In, DataKind::Number});
                ora::Result r = s.Execute(sql, b);
                return r.Rows.empty() ? Variant(Int64{0}) : r.Rows[0][0];
            },
            DataKind::Number,
            [] {
                std::vector<ora::RoutineParam> p;
                for (const char* nome : {"P_CODIGO_EMPRESA", "P_CODIGO_REPRESENTANTE", "P_CODIGO_CLIENTE",
                                         "P_SEQ_ESPECIE_COBRANCA", "P_SEQ_CONDICAO_PAGAMENTO"})
                    p.push_back({nome, BindDir::In, DataKind::Number, std::nullopt});
                return p;
            }());
    }
}

}  // namespace hostsim
