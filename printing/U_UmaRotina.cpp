// The invoice and product-code queries of the single-routine layouts, as the layouts set them.
#include "printing/U_UmaRotina.h"

#include <span>

#include "framework/Rotinas.h"

// clang-format off
namespace {

// The outer columns both queries end with: a value common to the rows, else 'DIVERSOS'.
const char* const kDiversos[] = {
    "DECODE(CONSIGNATARIO_INI, CONSIGNATARIO_FIM, CONSIGNATARIO_INI, 'DIVERSOS') CONSIGNATARIO",
    "DECODE(DESTINO_INI, DESTINO_FIM, DESTINO_INI, 'DIVERSOS') DESTINO",
    "DECODE(ENDERECO_DESTINO_INI, ENDERECO_DESTINO_FIM, ENDERECO_DESTINO_INI, 'DIVERSOS') ENDERECO_DESTINO",
};

// The inner select's columns: the load's (after the description, the first) and the weights'.
const char* const kDescricao = "DECODE(C.DESCRICAO,NULL,NVL(PROD.DESCRICAO_CERTIFICADO,PROD.DESCRICAO_FATURAMENTO), C.DESCRICAO) DESCRICAO";
const char* const kColunasCarga[] = {
    "PROD.ESPECIE_VOLUME NATUREZA_VOLUME",
    "EMPRESA.CIDADE||' - '||EMPRESA.UF PONTO_EMBARQUE",
    "EMPRESA.CIDADE",
    "EMPRESA.ENDERECO||' '||EMPRESA.NUMERO ENDERECO_ORIGEM",
    "EMPRESA.RAZAO_SOCIAL REMETENTE",
    "MAX(NVL(NOTA.MARCA, ' ')) MARCA",
    "MIN(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_INI",
    "MAX(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_FIM",
    "EMPRESA.ESTABELECIMENTO_ORIGEM",
    "EMPRESA.RAZAO_SOCIAL EMBARCADOR",
    "SUBSTR(TORVA_FRO.DESCRICAO_EQUIPAMENTO(ROMANEIO.CODIGO_VEICULO),1,100)||' PLACA: '||ROMANEIO.PLACA_VEICULO MEIO_TRANSPORTE",
    "ROMANEIO.PLACA_VEICULO",
    "MIN(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_INI",
    "MAX(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_FIM",
    "MIN(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_INI",
    "MAX(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_FIM",
    "TO_CHAR(ROMANEIO.DATA_SAIDA, 'HH24:MI') HORA_LACRE",
    "ROMANEIO.NUMERO_LACRE",
};
const char* const kColunasPeso[] = {
    "DECODE(NVL(C.QUANTIDADE,0), 0, SUM(ITEM.QUANTIDADE), SUM(ITEM.QUANTIDADE) * NVL(C.QUANTIDADE,0)) QUANTIDADE",
    "DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), (SUM(ITEM.PESO) * NVL(C.PERCENTUAL,0))/100)) PESO",
    "COUNT(*) OVER() QUANTIDADE_TOTAL",
    "SUM(DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), (SUM(ITEM.PESO) * NVL(C.PERCENTUAL,0))/100))) OVER() PESO_TOTAL",
    "NOTA.DATA_EMISSAO",
};

// The inner select's tables and conditions: the invoices of the orders under key 0.
const char* const kTabelas[] = {
    "TORVA_MAT.NOTA_SAIDA NOTA",
    "TORVA_FIN.CLIENTE",
    "TORVA_FIS.EMPRESA",
    "TORVA_VEN.ROMANEIO",
    "TORVA_VEN.ITEM_SAIDA_PRODUTO ITEM",
    "TORVA_VEN.PRODUTO PROD",
    "TORVA_VEN.PEDIDO PED",
    "TORVA_VEN.COMPOSICAO_CERTIFICADO C",
};
const char* const kCondicoes[] = {
    "NOTA.CODIGO_CLIENTE = CLIENTE.CODIGO_CLIENTE",
    "NOTA.CODIGO_EMPRESA = EMPRESA.CODIGO_EMPRESA",
    "NOTA.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO",
    "NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA",
    "NOTA.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO",
    "ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO",
    "PED.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO",
    "ITEM.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO(+)",
    "PED.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM TORVA.CLAUSULA_IN WHERE CHAVE=0)",
    "(NOTA.SITUACAO = 'G' OR NOTA.SITUACAO = 'I')",
};

// The inner select's groupings of the place and the load, and of the certificate composition.
const char* const kGruposCarga[] = {
    "EMPRESA.CIDADE||' - '||EMPRESA.UF",
    "EMPRESA.CIDADE",
    "EMPRESA.ENDERECO||' '||EMPRESA.NUMERO",
    "EMPRESA.RAZAO_SOCIAL",
    "EMPRESA.ESTABELECIMENTO_ORIGEM",
    "EMPRESA.RAZAO_SOCIAL",
    "ROMANEIO.NUMERO_LACRE",
    "ROMANEIO.DATA_SAIDA",
    "ROMANEIO.CODIGO_VEICULO",
    "ROMANEIO.PLACA_VEICULO",
    "NOTA.DATA_EMISSAO",
};
const char* const kGruposComposicao[] = {
    "C.QUANTIDADE",
    "C.PERCENTUAL",
    "C.DESCRICAO",
};

// clang-format on

// How a query lays its inner select out: the indent before each kind of line.
struct Recuos {
    const char* Select;        // the SELECT line, whole
    const char* Primeira;      // before the first column
    const char* Virgula;       // before each other column and table
    const char* From;          // before the first table
    const char* Where;         // before the first condition
    const char* And;           // before each other condition
    const char* GroupBy;       // before the first grouping
    const char* SegundoGrupo;  // before the second grouping
    const char* Grupo;         // before each further grouping
};

// What the queries' inner selects hold of their own: the columns after the load's (the invoice
// number or range) and after the weights', the product's groupings after its volume and the
// groupings after the load's.
struct Proprias {
    std::vector<const char*> ColunasNota;
    std::vector<const char*> ColunasFim;
    std::vector<const char*> GruposProduto;
    std::vector<const char*> GruposFim;
};

void Acrescenta(std::vector<String>& Linhas, const char* Recuo, std::span<const char* const> Partes) {
    for (const char* parte : Partes) Linhas.push_back(String(Recuo) + parte);
}

// The inner select, a line a column, table, condition and grouping: one row per product of each
// invoice of the orders under key 0.
void SelectInterno(std::vector<String>& Linhas, const Recuos& r, const Proprias& p) {
    Linhas.emplace_back(r.Select);
    Linhas.push_back(String(r.Primeira) + kDescricao);
    Acrescenta(Linhas, r.Virgula, kColunasCarga);
    Acrescenta(Linhas, r.Virgula, p.ColunasNota);
    Acrescenta(Linhas, r.Virgula, kColunasPeso);
    Acrescenta(Linhas, r.Virgula, p.ColunasFim);
    Linhas.push_back(String(r.From) + kTabelas[0]);
    Acrescenta(Linhas, r.Virgula, std::span(kTabelas).subspan(1));
    Linhas.push_back(String(r.Where) + kCondicoes[0]);
    Acrescenta(Linhas, r.And, std::span(kCondicoes).subspan(1));
    Linhas.push_back(String(r.GroupBy) + "PROD.DESCRICAO_CERTIFICADO");
    Linhas.push_back(String(r.SegundoGrupo) + "PROD.DESCRICAO_FATURAMENTO");
    Linhas.push_back(String(r.Grupo) + "PROD.ESPECIE_VOLUME");
    Acrescenta(Linhas, r.Grupo, p.GruposProduto);
    Acrescenta(Linhas, r.Grupo, kGruposCarga);
    Acrescenta(Linhas, r.Grupo, p.GruposFim);
    Acrescenta(Linhas, r.Grupo, kGruposComposicao);
}

// The invoice query, a line each (75 lines): by invoice number and product code.
std::vector<String> PorNota() {
    std::vector<String> l{" SELECT TMP.*"};
    Acrescenta(l, "      , ", kDiversos);
    l.emplace_back(" FROM (");
    SelectInterno(l,
                  {"       SELECT", "              ", "            , ", "         FROM ", "        WHERE ",
                   "          AND ", "        GROUP BY ", "               , ", "               , "},
                  {{"NOTA.NOTA_SAIDA NOTAS"},
                   {"PROD.SIF", "PROD.CODIGO_PRODUTO", "PED.SEQUENCIAL_PEDIDO"},
                   {"PROD.CODIGO_PRODUTO"},
                   {"NOTA.NOTA_SAIDA", "PED.SEQUENCIAL_PEDIDO", "PROD.SIF"}});
    l.emplace_back("       ) TMP");
    l.emplace_back(" ORDER BY NOTAS, CODIGO_PRODUTO");
    return l;
}

// The guide's query by product code, its invoices as a range, a line each before they are joined.
std::vector<String> PorCodigoProduto() {
    std::vector<String> l{
        "SELECT TMP.*",
        "      , DECODE(NOTA_INI, NOTA_FIM, TO_CHAR(NOTA_INI), NOTA_INI||' a '||NOTA_FIM) NOTAS"};
    Acrescenta(l, "      , ", kDiversos);
    l.emplace_back("   FROM (");
    SelectInterno(l,
                  {"           SELECT", "                ", "                , ", "             FROM ",
                   "            WHERE ", "              AND ", "            GROUP BY ",
                   "                  , ", "                   , "},
                  {{"MIN(MIN(NOTA.NOTA_SAIDA)) OVER() NOTA_INI", "MAX(MAX(NOTA.NOTA_SAIDA)) OVER() NOTA_FIM"},
                   {"EMPRESA.SIF", "PROD.SEQUENCIAL_PRODUTO", "PED.SEQUENCIAL_PEDIDO", "PROD.CODIGO_PRODUTO"},
                   {"PROD.SEQUENCIAL_PRODUTO", "PROD.CODIGO_PRODUTO"},
                   {"PED.SEQUENCIAL_PEDIDO", "EMPRESA.SIF"}});
    l.emplace_back("           ) TMP ORDER BY CODIGO_PRODUTO");
    return l;
}

}  // namespace

const std::vector<String>& ConsultaPorNota() {
    static const std::vector<String> linhas = PorNota();
    return linhas;
}

// The 78-line variant of the invoice query: each invoice's row count after the three DECODE lines,
// and the order's certificate observation in the inner select and its grouping; one grouping line
// spaced apart.
const std::vector<String>& ConsultaPorNotaComObservacao() {
    static const std::vector<String> linhas = [] {
        std::vector<String> l;
        for (const String& linha : ConsultaPorNota()) {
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
    static const String linha = [] {
        String texto;
        for (const String& parte : PorCodigoProduto()) texto += parte;
        return texto;
    }();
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
