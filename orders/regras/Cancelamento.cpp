/*
 * Tests against the database whether an order may be cancelled, in two steps that share one query.
 * PedidoACancelar takes a snapshot of the order for the screen; ConfirmaCancelamento later hands
 * that snapshot and the same SQL to the comparison, then runs the bulletin and invoice rules.
 * Those two rules can also be called alone with the flags of a list row.
 */
#include "orders/regras/Cancelamento.h"

#include "framework/Colunas.h"
#include "orders/regras/CamposDasConsultas.h"
#include "orders/regras/Confirmacao.h"
#include "rtl/SysUtils.h"

namespace pedidos::regras {

namespace consultas {
const char* const SqlBoletim =
    R"SQL(SELECT /*PRG# 0263*/ ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO
  FROM TORVA_VEN.BOLETIM_PEDIDO_REFATURADO
 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)SQL";
constexpr const char* CamposBoletim[] = {"ID_BOLETIM_OCORRENCIA_DEV", "SEQUENCIAL_PEDIDO"};
constexpr colunas::TConsulta Boletim{CamposBoletim, SqlBoletim};
}  // namespace consultas
using consultas::Boletim;

TVeredito BoletimOcorrencia(const TPedidoCancelado& Pedido) {
    TOwned<TQuery> q = dados::Abre(consultas::SqlBoletim, {{"SEQUENCIAL_PEDIDO", Pedido.Pedido}});
    if (q->IsEmpty()) return std::nullopt;
    return TRecusa{"Não é possivel Cancelar o Pedido " + IntToStr(Pedido.Pedido) +
                       ", ele esta vinculado ao Boletim de Ocorrencia " +
                       colunas::Campo<Boletim>(q, "ID_BOLETIM_OCORRENCIA_DEV")->AsString(),
                   mtWarning, ""};
}

TVeredito NotasDoPedido(const TPedidoCancelado& Pedido) {
    // The caller's flag decides whether invoices are counted at all, so a caller that wants the
    // stored truth must pass true.
    if (!Pedido.Faturado) return std::nullopt;
    const std::optional<Int64> notas = dados::Valor<Int64>(R"SQL(SELECT /*PRG# 0263*/ COUNT(*) QUANTIDADE
  FROM TORVA_MAT.NOTA_SAIDA
 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
   AND SITUACAO <> 'C')SQL",
                                                           {{"SEQUENCIAL_PEDIDO", Pedido.Pedido}});
    if (notas.value_or(0) == 0) return std::nullopt;
    return TRecusa{"É necessário cancelar a(s) nota(s) referente(s) a este pedido! ", mtWarning, ""};
}

namespace {
// NOTAS counts cancelled invoices too, unlike the count in NotasDoPedido. It serves to notice that
// an invoice was added since the screen was shown, not to decide whether one is in force.
const char* const SqlPedidoACancelar =
    R"SQL(SELECT /*PRG# 0263*/ P.NUMERO_PEDIDO, P.SITUACAO, P.SEQUENCIAL_ROMANEIO,
       (SELECT COUNT(*) FROM TORVA_MAT.NOTA_SAIDA NS WHERE NS.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) NOTAS
  FROM TORVA_VEN.PEDIDO P
 WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)SQL";
}  // namespace

namespace consultas {
constexpr const char* CamposACancelar[] = {"NUMERO_PEDIDO", "SITUACAO", "SEQUENCIAL_ROMANEIO", "NOTAS"};
constexpr colunas::TConsulta ACancelar{CamposACancelar, SqlPedidoACancelar};
}  // namespace consultas
using consultas::ACancelar;

TPedidoACancelar PedidoACancelar(dados::Chave Pedido) {
    TOwned<TQuery> q = dados::Abre(SqlPedidoACancelar, {{"SEQUENCIAL_PEDIDO", Pedido}});
    TPedidoACancelar p;
    p.Pedido = Pedido;
    // An order not found comes back with its key and the other members at their defaults, so
    // Numero is empty and Notas is 0.
    if (q->IsEmpty()) return p;
    p.Numero = colunas::Campo<ACancelar>(q, "NUMERO_PEDIDO")->AsString();
    p.Situacao = colunas::Campo<ACancelar>(q, "SITUACAO")->Value();
    p.Notas = colunas::Campo<ACancelar>(q, "NOTAS")->AsLargeInt();
    p.Romaneio = colunas::Campo<ACancelar>(q, "SEQUENCIAL_ROMANEIO")->Value();
    return p;
}

TVeredito ConfirmaCancelamento(const TPedidoACancelar& Mostrado, bool Situacao) {
    // The first name in each entry must be a column of SqlPedidoACancelar, and the value is the
    // one from the snapshot.
    std::vector<TColunaMostrada> colunas{{"NOTAS", "nota fiscal", Mostrado.Notas},
                                         {"SEQUENCIAL_ROMANEIO", "romaneio", Mostrado.Romaneio}};
    if (Situacao) colunas.push_back({"SITUACAO", "situação", Mostrado.Situacao});
    ConfirmaComoMostrado("o pedido " + Mostrado.Numero, SqlPedidoACancelar,
                         {{"SEQUENCIAL_PEDIDO", Mostrado.Pedido}}, colunas);
    // The comparison comes first, so the rules below judge an order that still matches the screen.
    // BoletimOcorrencia reads just the key; the false has no effect on it.
    if (auto recusa = BoletimOcorrencia({Mostrado.Pedido, false})) return recusa;
    // any invoice in force refuses, whatever the screen called the order
    return NotasDoPedido({Mostrado.Pedido, true});
}

}  // namespace pedidos::regras
