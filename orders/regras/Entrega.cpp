#include "orders/regras/Entrega.h"

#include "framework/Colunas.h"
#include "orders/regras/CamposDasConsultas.h"

namespace pedidos::regras {

TVeredito DataEntregaExigida(const TPedidoGravado& Pedido) {
    const int layout = Pedido.LayoutExportacao;
    if ((layout != 3 && layout != 5) || Pedido.DataEntrega) return std::nullopt;
    return TRecusa{"É necessário informar a data de entrega!", mtInformation, "DATA_ENTREGA"};
}

namespace consultas {
const char* const SqlMesmaEntrega =
    R"SQL(SELECT /*PRG# 0263*/ DATA_ENTREGA, NVL(DATA_EMISSAO, DATA_CRIACAO) DATA_DIGITACAO
  FROM TORVA_VEN.PEDIDO
 WHERE SEQUENCIAL_PEDIDO <> :SEQUENCIAL_PEDIDO
   AND CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND SITUACAO IN ('E', 'A')
   AND SEQUENCIAL_ROMANEIO IS NULL
   AND TRUNC(DATA_ENTREGA) = TRUNC(:DATA_ENTREGA))SQL";
constexpr const char* CamposMesmaEntrega[] = {"DATA_ENTREGA", "DATA_DIGITACAO"};
constexpr colunas::TConsulta MesmaEntrega{CamposMesmaEntrega, SqlMesmaEntrega};
}  // namespace consultas
using consultas::MesmaEntrega;

TVeredito OutroPedidoMesmaEntrega(const TPedidoGravado& Pedido) {
    if (!Pedido.ValidarDuplicidade || !(Pedido.Inserindo || Pedido.Alterando)) return std::nullopt;
    TOwned<TQuery> q =
        dados::Prepara(consultas::SqlMesmaEntrega, {{"SEQUENCIAL_PEDIDO", dados::OuNulo(Pedido.Pedido)},
                                                    {"CODIGO_EMPRESA", dados::OuNulo(Pedido.EmpresaLista)},
                                                    {"CODIGO_CLIENTE", dados::OuNulo(Pedido.Cliente)},
                                                    {"DATA_ENTREGA", dados::OuNulo(Pedido.DataEntrega)}});
    q->ParamByName("DATA_ENTREGA")->SetDataType(ftDateTime);
    q->Open();
    if (q->IsEmpty()) return std::nullopt;
    return TRecusa{
        "Esse cliente já possui pedido para a entrega no dia " +
            FormatDateTime("dd/mm/yyyy", colunas::Campo<MesmaEntrega>(q, "DATA_ENTREGA")->AsDateTime()) +
            ". Este pedido foi digitado em " +
            FormatDateTime("dd/mm/yyyy", colunas::Campo<MesmaEntrega>(q, "DATA_DIGITACAO")->AsDateTime()) +
            "! Deseja continuar?",
        mtConfirmation, ""};
}

TVeredito PrazoEntrega(const TPrazoEntrega& Prazo) {
    TDateTime limite = Prazo.Emissao + Prazo.Dias;
    if (Prazo.Uteis) {
        limite = Prazo.Emissao;
        for (int i = 0; i < Prazo.Dias; ++i) {
            TOwned<TQuery> q = dados::Prepara(
                "select torva_fin.pkg_financeiro.vencimento_prorrogado(:codigo_empresa, :data) data from "
                "dual",
                {{"codigo_empresa", dados::OuNulo(Prazo.Empresa)}});
            q->ParamByName("data")->SetAsDateTime(limite + 1);
            q->Open();
            limite = q->Fields()[0]->AsDateTime();
        }
    }
    if (Prazo.Entrega <= limite && Prazo.Emissao <= Prazo.Entrega) return std::nullopt;
    return TRecusa{"Data de Entrega ultrapassou o limite permitido de " + IntToStr(Prazo.Dias) + " dias" +
                       (Prazo.Uteis ? " úteis" : "") +
                       "! Verificar o Parametro \"Dias Máximo Entrega\" nos cadastro de Parametro Comercial!",
                   mtError, ""};
}

TVeredito ValorFrete(const TPedidoGravado& Pedido) {
    if (dados::ComoGravado(Pedido.ValorFrete, "TORVA_VEN.PEDIDO.VALOR_FRETE") >= 0) return std::nullopt;
    return TRecusa{"O valor do frete não pode ser negativo. Por favor verifique.", mtError, "VALOR_FRETE"};
}

TVeredito CobrancaFrete(const TPedidoGravado& Pedido) {
    const double m = Pedido.ModalidadeFrete;
    if (m == 0 || m == 3 || Pedido.CobrarFrete != 1) return std::nullopt;
    return TRecusa{"Atenção! Só é permitido cobrar frete do cliente caso a modalidade for ZERO ou TRÊS! ",
                   mtError, ""};
}

}  // namespace pedidos::regras
