// The invoice and product-code queries of the single-routine layouts, as the layouts set them.
#include "printing/U_UmaRotina.h"

#include "framework/Rotinas.h"

// clang-format off
namespace {

// One row per product of each invoice (75 lines).
const char* const kPorNota[] = {
    " SELECT TMP.*",
    "      , DECODE(CONSIGNATARIO_INI, CONSIGNATARIO_FIM, CONSIGNATARIO_INI, 'DIVERSOS') CONSIGNATARIO",
    "      , DECODE(DESTINO_INI, DESTINO_FIM, DESTINO_INI, 'DIVERSOS') DESTINO",
    "      , DECODE(ENDERECO_DESTINO_INI, ENDERECO_DESTINO_FIM, ENDERECO_DESTINO_INI, 'DIVERSOS') ENDERECO_DESTINO",
    " FROM (",
    "       SELECT",
    "              DECODE(C.DESCRICAO,NULL,NVL(PROD.DESCRICAO_CERTIFICADO,PROD.DESCRICAO_FATURAMENTO), C.DESCRICAO) DESCRICAO",
    "            , PROD.ESPECIE_VOLUME NATUREZA_VOLUME",
    "            , EMPRESA.CIDADE||' - '||EMPRESA.UF PONTO_EMBARQUE",
    "            , EMPRESA.CIDADE",
    "            , EMPRESA.ENDERECO||' '||EMPRESA.NUMERO ENDERECO_ORIGEM",
    "            , EMPRESA.RAZAO_SOCIAL REMETENTE",
    "            , MAX(NVL(NOTA.MARCA, ' ')) MARCA",
    "            , MIN(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_INI",
    "            , MAX(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_FIM",
    "            , EMPRESA.ESTABELECIMENTO_ORIGEM",
    "            , EMPRESA.RAZAO_SOCIAL EMBARCADOR",
    "            , SUBSTR(TORVA_FRO.DESCRICAO_EQUIPAMENTO(ROMANEIO.CODIGO_VEICULO),1,100)||' PLACA: '||ROMANEIO.PLACA_VEICULO MEIO_TRANSPORTE",
    "            , ROMANEIO.PLACA_VEICULO",
    "            , MIN(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_INI",
    "            , MAX(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_FIM",
    "            , MIN(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_INI",
    "            , MAX(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_FIM",
    "            , TO_CHAR(ROMANEIO.DATA_SAIDA, 'HH24:MI') HORA_LACRE",
    "            , ROMANEIO.NUMERO_LACRE",
    "            , NOTA.NOTA_SAIDA NOTAS",
    "            , DECODE(NVL(C.QUANTIDADE,0), 0, SUM(ITEM.QUANTIDADE), SUM(ITEM.QUANTIDADE) * NVL(C.QUANTIDADE,0)) QUANTIDADE",
    "            , DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), (SUM(ITEM.PESO) * NVL(C.PERCENTUAL,0))/100)) PESO",
    "            , COUNT(*) OVER() QUANTIDADE_TOTAL",
    "            , SUM(DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), (SUM(ITEM.PESO) * NVL(C.PERCENTUAL,0))/100))) OVER() PESO_TOTAL",
    "            , NOTA.DATA_EMISSAO",
    "            , PROD.SIF",
    "            , PROD.CODIGO_PRODUTO",
    "            , PED.SEQUENCIAL_PEDIDO",
    "         FROM TORVA_MAT.NOTA_SAIDA NOTA",
    "            , TORVA_FIN.CLIENTE",
    "            , TORVA_FIS.EMPRESA",
    "            , TORVA_VEN.ROMANEIO",
    "            , TORVA_VEN.ITEM_SAIDA_PRODUTO ITEM",
    "            , TORVA_VEN.PRODUTO PROD",
    "            , TORVA_VEN.PEDIDO PED",
    "            , TORVA_VEN.COMPOSICAO_CERTIFICADO C",
    "        WHERE NOTA.CODIGO_CLIENTE = CLIENTE.CODIGO_CLIENTE",
    "          AND NOTA.CODIGO_EMPRESA = EMPRESA.CODIGO_EMPRESA",
    "          AND NOTA.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO",
    "          AND NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA",
    "          AND NOTA.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO",
    "          AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO",
    "          AND PED.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO",
    "          AND ITEM.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO(+)",
    "          AND PED.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM TORVA.CLAUSULA_IN WHERE CHAVE=0)",
    "          AND (NOTA.SITUACAO = 'G' OR NOTA.SITUACAO = 'I')",
    "        GROUP BY PROD.DESCRICAO_CERTIFICADO",
    "               , PROD.DESCRICAO_FATURAMENTO",
    "               , PROD.ESPECIE_VOLUME",
    "               , PROD.CODIGO_PRODUTO",
    "               , EMPRESA.CIDADE||' - '||EMPRESA.UF",
    "               , EMPRESA.CIDADE",
    "               , EMPRESA.ENDERECO||' '||EMPRESA.NUMERO",
    "               , EMPRESA.RAZAO_SOCIAL",
    "               , EMPRESA.ESTABELECIMENTO_ORIGEM",
    "               , EMPRESA.RAZAO_SOCIAL",
    "               , ROMANEIO.NUMERO_LACRE",
    "               , ROMANEIO.DATA_SAIDA",
    "               , ROMANEIO.CODIGO_VEICULO",
    "               , ROMANEIO.PLACA_VEICULO",
    "               , NOTA.DATA_EMISSAO",
    "               , NOTA.NOTA_SAIDA",
    "               , PED.SEQUENCIAL_PEDIDO",
    "               , PROD.SIF",
    "               , C.QUANTIDADE",
    "               , C.PERCENTUAL",
    "               , C.DESCRICAO",
    "       ) TMP",
    " ORDER BY NOTAS, CODIGO_PRODUTO",
};

// The guide's query by product code: fragments joined into one line.
const char* const kPorCodigoProduto[] = {
    "SELECT TMP.*",
    "      , DECODE(NOTA_INI, NOTA_FIM, TO_CHAR(NOTA_INI), NOTA_INI||' a '||NOTA_FIM) NOTAS",
    "      , DECODE(CONSIGNATARIO_INI, CONSIGNATARIO_FIM, CONSIGNATARIO_INI, 'DIVERSOS') CONSIGNATARIO",
    "      , DECODE(DESTINO_INI, DESTINO_FIM, DESTINO_INI, 'DIVERSOS') DESTINO",
    "      , DECODE(ENDERECO_DESTINO_INI, ENDERECO_DESTINO_FIM, ENDERECO_DESTINO_INI, 'DIVERSOS') ENDERECO_DESTINO",
    "   FROM (",
    "           SELECT",
    "                DECODE(C.DESCRICAO,NULL,NVL(PROD.DESCRICAO_CERTIFICADO,PROD.DESCRICAO_FATURAMENTO), C.DESCRICAO) DESCRICAO",
    "                , PROD.ESPECIE_VOLUME NATUREZA_VOLUME",
    "                , EMPRESA.CIDADE||' - '||EMPRESA.UF PONTO_EMBARQUE",
    "                , EMPRESA.CIDADE",
    "                , EMPRESA.ENDERECO||' '||EMPRESA.NUMERO ENDERECO_ORIGEM",
    "                , EMPRESA.RAZAO_SOCIAL REMETENTE",
    "                , MAX(NVL(NOTA.MARCA, ' ')) MARCA",
    "                , MIN(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_INI",
    "                , MAX(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_FIM",
    "                , EMPRESA.ESTABELECIMENTO_ORIGEM",
    "                , EMPRESA.RAZAO_SOCIAL EMBARCADOR",
    "                , SUBSTR(TORVA_FRO.DESCRICAO_EQUIPAMENTO(ROMANEIO.CODIGO_VEICULO),1,100)||' PLACA: '||ROMANEIO.PLACA_VEICULO MEIO_TRANSPORTE",
    "                , ROMANEIO.PLACA_VEICULO",
    "                , MIN(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_INI",
    "                , MAX(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_FIM",
    "                , MIN(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_INI",
    "                , MAX(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_FIM",
    "                , TO_CHAR(ROMANEIO.DATA_SAIDA, 'HH24:MI') HORA_LACRE",
    "                , ROMANEIO.NUMERO_LACRE",
    "                , MIN(MIN(NOTA.NOTA_SAIDA)) OVER() NOTA_INI",
    "                , MAX(MAX(NOTA.NOTA_SAIDA)) OVER() NOTA_FIM",
    "                , DECODE(NVL(C.QUANTIDADE,0), 0, SUM(ITEM.QUANTIDADE), SUM(ITEM.QUANTIDADE) * NVL(C.QUANTIDADE,0)) QUANTIDADE",
    "                , DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), (SUM(ITEM.PESO) * NVL(C.PERCENTUAL,0))/100)) PESO",
    "                , COUNT(*) OVER() QUANTIDADE_TOTAL",
    "                , SUM(DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), (SUM(ITEM.PESO) * NVL(C.PERCENTUAL,0))/100))) OVER() PESO_TOTAL",
    "                , NOTA.DATA_EMISSAO",
    "                , EMPRESA.SIF",
    "                , PROD.SEQUENCIAL_PRODUTO",
    "                , PED.SEQUENCIAL_PEDIDO",
    "                , PROD.CODIGO_PRODUTO",
    "             FROM TORVA_MAT.NOTA_SAIDA NOTA",
    "                , TORVA_FIN.CLIENTE",
    "                , TORVA_FIS.EMPRESA",
    "                , TORVA_VEN.ROMANEIO",
    "                , TORVA_VEN.ITEM_SAIDA_PRODUTO ITEM",
    "                , TORVA_VEN.PRODUTO PROD",
    "                , TORVA_VEN.PEDIDO PED",
    "                , TORVA_VEN.COMPOSICAO_CERTIFICADO C",
    "            WHERE NOTA.CODIGO_CLIENTE = CLIENTE.CODIGO_CLIENTE",
    "              AND NOTA.CODIGO_EMPRESA = EMPRESA.CODIGO_EMPRESA",
    "              AND NOTA.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO",
    "              AND NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA",
    "              AND NOTA.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO",
    "              AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO",
    "              AND PED.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO",
    "              AND ITEM.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO(+)",
    "              AND PED.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM TORVA.CLAUSULA_IN WHERE CHAVE=0)",
    "              AND (NOTA.SITUACAO = 'G' OR NOTA.SITUACAO = 'I')",
    "            GROUP BY PROD.DESCRICAO_CERTIFICADO",
    "                  , PROD.DESCRICAO_FATURAMENTO",
    "                   , PROD.ESPECIE_VOLUME",
    "                   , PROD.SEQUENCIAL_PRODUTO",
    "                   , PROD.CODIGO_PRODUTO",
    "                   , EMPRESA.CIDADE||' - '||EMPRESA.UF",
    "                   , EMPRESA.CIDADE",
    "                   , EMPRESA.ENDERECO||' '||EMPRESA.NUMERO",
    "                   , EMPRESA.RAZAO_SOCIAL",
    "                   , EMPRESA.ESTABELECIMENTO_ORIGEM",
    "                   , EMPRESA.RAZAO_SOCIAL",
    "                   , ROMANEIO.NUMERO_LACRE",
    "                   , ROMANEIO.DATA_SAIDA",
    "                   , ROMANEIO.CODIGO_VEICULO",
    "                   , ROMANEIO.PLACA_VEICULO",
    "                   , NOTA.DATA_EMISSAO",
    "                   , PED.SEQUENCIAL_PEDIDO",
    "                   , EMPRESA.SIF",
    "                   , C.QUANTIDADE",
    "                   , C.PERCENTUAL",
    "                   , C.DESCRICAO",
    "           ) TMP ORDER BY CODIGO_PRODUTO",
};

}  // namespace
// clang-format on

const std::vector<String>& ConsultaPorNota() {
    static const std::vector<String> linhas(std::begin(kPorNota), std::end(kPorNota));
    return linhas;
}

// The 78-line variant of the invoice query: each invoice's row count after the three DECODE lines,
// and the order's certificate observation in the inner select and its grouping; one grouping line
// spaced apart.
const std::vector<String>& ConsultaPorNotaComObservacao() {
    static const std::vector<String> linhas = [] {
        std::vector<String> l;
        for (const String linha : kPorNota) {
            if (linha == "               , EMPRESA.ENDERECO||' '||EMPRESA.NUMERO") {
                l.emplace_back("               , EMPRESA.ENDERECO||' ' ||EMPRESA.NUMERO");
                continue;
            }
            l.push_back(linha);
            if (linha.starts_with("      , DECODE(ENDERECO_DESTINO_INI"))
                l.emplace_back("      , COUNT(1) OVER(PARTITION BY NOTAS) QTDE_ITEM_NOTA");
            else if (linha == "            , PED.SEQUENCIAL_PEDIDO")
                l.emplace_back("            , PED.OBSERVACAO_CERTIFICADO ");
            else if (linha == "               , PED.SEQUENCIAL_PEDIDO")
                l.emplace_back("               , PED.OBSERVACAO_CERTIFICADO ");
        }
        return l;
    }();
    return linhas;
}

void reabreRelatorioPorCodigoProduto(TQuery* Relatorio) {
    String linha;
    for (const char* f : kPorCodigoProduto) linha += f;
    Relatorio->Close();
    Relatorio->SQL().Clear();
    Relatorio->SQL().Add(linha);
    Relatorio->Open();
}

String PesoEm(double Valor, int Largura) {
    return AlinhaDireita(FormatFloat(",0.000", Valor), Largura);
}

String QuantidadeEm(double Valor, int Largura) {
    return AlinhaDireita(FormatFloat(",0.00", Valor), Largura);
}
