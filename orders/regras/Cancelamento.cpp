#include "orders/regras/Cancelamento.h"

#include "rtl/SysUtils.h"

namespace pedidos::regras {

TVeredito BoletimOcorrencia(const TPedidoCancelado& Pedido) {
    TOwned<TQuery> q = dados::Abre(R"SQL(SELECT /*PRG# 0263*/ ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO
  FROM TORVA_VEN.BOLETIM_PEDIDO_REFATURADO
 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)SQL",
                                   {{"SEQUENCIAL_PEDIDO", Pedido.Pedido}});
    if (q->IsEmpty()) return std::nullopt;
    return TRecusa{"Não é possivel Cancelar o Pedido " + IntToStr(Pedido.Pedido) +
                       ", ele esta vinculado ao Boletim de Ocorrencia " +
                       q->FieldByName("ID_BOLETIM_OCORRENCIA_DEV")->AsString(),
                   mtWarning, ""};
}

TVeredito NotasDoPedido(const TPedidoCancelado& Pedido) {
    if (!Pedido.Faturado) return std::nullopt;
    const std::optional<Int64> notas = dados::Valor<Int64>(R"SQL(SELECT /*PRG# 0263*/ COUNT(*) QUANTIDADE
  FROM TORVA_MAT.NOTA_SAIDA
 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
   AND SITUACAO <> 'C')SQL",
                                                           {{"SEQUENCIAL_PEDIDO", Pedido.Pedido}});
    if (notas.value_or(0) == 0) return std::nullopt;
    return TRecusa{"É necessário cancelar a(s) nota(s) referente(s) a este pedido! ", mtWarning, ""};
}

}  // namespace pedidos::regras
