/*
 * Reads and writes the database rows behind a customer's standing at the taxpayer registry. The
 * functions share no state and open no unit of work themselves: each runs one statement keyed by
 * the customer or the category. The two inserts run under one action id, and the block row written
 * with tipo_motivo 7 is what the later test for a blocked customer counts.
 */
#include "orders/regras/SituacaoSefaz.h"

#include "db/DB.h"
#include "framework/AcoesQueGravam.h"
#include "framework/Colunas.h"
#include "rtl/DateUtils.h"

namespace pedidos::regras {

constexpr const char* CamposSefaz[] = {"CGC", "UF", "TIPO_PESSOA"};
constexpr colunas::TConsulta DaSefaz{CamposSefaz};

TClienteSefaz ClienteSefaz(dados::Chave Cliente) {
    TOwned<TQuery> cliente = dados::Abre(
        "select /*PRG# 0263*/ cgc, uf, tipo_pessoa from torva_fin.cliente where codigo_cliente = "
        ":codigo_cliente",
        {{"codigo_cliente", Cliente}});
    if (cliente->IsEmpty()) return {};
    // TIPO_PESSOA is trimmed so that a value stored with padding still compares equal to its
    // one-letter code.
    return {colunas::Campo<DaSefaz>(cliente, "CGC")->AsString(),
            colunas::Campo<DaSefaz>(cliente, "UF")->AsString(),
            Trim(colunas::Campo<DaSefaz>(cliente, "TIPO_PESSOA")->AsString())};
}

// The day goes into the file name as day, month and year without separators, so two consultations
// of one customer on the same day carry the same name. The rows stay apart by the sequence's key.
void RegistraOcorrenciaConsultaSefaz(const String& Cnpj, const String& Xml, dados::Chave Cliente) {
    dados::Executa(acoes::Id::RegistraSituacaoSefazCliente,
                   R"SQL(INSERT /*PRG# 0263*/ INTO TORVA_FIN.OCORRENCIA_CLIENTE
  (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, DATA_CRIACAO,
   USUARIO, NOME_ARQUIVO, ARQUIVO)
VALUES (TORVA_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :CODIGO_CLIENTE, SYSDATE, 'Z', 0, 'Consulta Automática Sefaz',
   SYSDATE, USER, :NOME_ARQUIVO, :ARQUIVO))SQL",
                   {{"CODIGO_CLIENTE", Cliente},
                    {"NOME_ARQUIVO", Cnpj + FormatDateTime("ddmmyyyy", Date()) + ".xml"},
                    {"ARQUIVO", Xml}});
}

// Inserts without looking for an earlier block, so a second call leaves a second row.
// BloqueadoInativoSefaz answers the same for one row or for several.
void RegistraBloqueioInativoSefaz(dados::Chave Cliente) {
    dados::Executa(acoes::Id::RegistraSituacaoSefazCliente,
                   R"SQL(INSERT /*PRG# 0263*/ INTO TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE
  (ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO, CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO)
VALUES (TORVA_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE.NEXTVAL, SYSDATE, 'NEGATIVADO - INATIVO NA SEFAZ', 'B',
   :CODIGO_CLIENTE, USER, 7))SQL",
                   {{"CODIGO_CLIENTE", Cliente}});
}

// A null flag becomes 0 in the query and a category that is not found becomes 0 through value_or,
// so both answer false.
bool GeraNotaRemessa(dados::Chave Categoria) {
    return dados::Valor<Int64>(
               "SELECT NVL(GERAR_NOTA_REMESSA,0) GERAR_NOTA_REMESSA FROM "
               "TORVA_VEN.CATEGORIA_PEDIDO\r\n"
               " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA",
               {{"CATEGORIA", Categoria}})
               .value_or(0) == 1;
}

bool BloqueadoInativoSefaz(dados::Chave Cliente) {
    return dados::Valor<Int64>(
               "select /*PRG# 0263*/ count(*) qtde from torva_fin.historico_bloqueio_cliente\r\n"
               " where codigo_cliente = :codigo_cliente and tipo_motivo = 7",
               {{"codigo_cliente", Cliente}})
               .value_or(0) > 0;
}

}  // namespace pedidos::regras
