// Showing an order of 300 items in the order detail, opened from the order list, against the same
// reads written by hand for plain SQLite (bench/support/PlainSqlite.h), in one run.
//
//   BM_ShowDetail   the detail as the list opens it (registry, AlteraRegistro, the show step, leave)
//   BM_PlainSqlite  what the show step reads, as statements for SQLite run through its C API in the
//                   order the show step sends them: the companies of the user, the sales parameters
//                   and configuration values, the observations, the customer (twice), the category,
//                   the discounts of the sale, the delivery place, the credit panel (twice) with its
//                   limits, debts and due dates, the credit-request rights, the items with their
//                   totals and each item's price lookup, the weight, the collection types, the agent
//                   of the user, the registry and transfer checks, the freight modes; every value read
//                   into a plain value. What the session holds in memory (its user, company and the
//                   screen's rights) the plain side has as values, without asking.
//   BM_Ratio        both, taking turns at starting, per iteration; counter "ratio" = detail / plain
//                   SQLite, the median of the iterations' ratios of thread CPU time (target: at most
//                   2); each iteration checks that both read the same items and order total
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchLibrary.h"
#include "bench/support/PlainSqlite.h"
#include "bench/support/Ratios.h"
#include "db/DBTables.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/U_DataModule_Library.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "tests/support/db/HostDatabase.h"
#include "ui/Buttons.h"
#include "ui/Forms.h"
#include "ui/UiDriver.h"

namespace {

// The show step's statements for SQLite, in the order it sends them.
const char* const kEmpresas = R"SQL(
SELECT E.CODIGO_EMPRESA, '( ' || printf('%02d', E.CODIGO_EMPRESA) || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL
  FROM "TORVA_FIS.EMPRESA" E
 WHERE EXISTS (SELECT 1 FROM "TORVA.USUARIO_EMPRESA" U WHERE U.USERNAME = ?1 AND U.CODIGO_EMPRESA = E.CODIGO_EMPRESA)
 ORDER BY 2)SQL";
const char* const kParametrosLista = R"SQL(
SELECT UTILIZA_ORDEM_CARREGAMENTO, CONSULTA_SINTEGRA, CONSULTA_SINTEGRA_MARCHANT, UTILIZA_FRETE_PEDIDO,
       DIAS_MAXIMO_ENTREGA, TABELA_PRECO_DESCENTRALIZADA, FILTRO_DIGITACAO_PEDIDO
  FROM "TORVA_VEN.PARAMETROS" WHERE CODIGO_EMPRESA = ?1)SQL";
const char* const kMultiTabela = R"SQL(SELECT MULTI_TABELA_APP_PEDIDO FROM "TORVA.CONFIG_TORVA")SQL";
const char* const kPais = R"SQL(SELECT CODIGO_PAIS_EMPRESA FROM "TORVA.CONFIG_TORVA")SQL";
const char* const kLimiteItens = R"SQL(SELECT LIMITE_ITENS_PEDIDO FROM "TORVA.CONFIG_TORVA")SQL";
const char* const kReplicacao = R"SQL(SELECT UTILIZA_REPLICACAO_DADOS FROM "TORVA.CONFIG_TORVA")SQL";
const char* const kCalculo = R"SQL(SELECT CALCULO_FATURAMENTO FROM "TORVA.CONFIG_TORVA")SQL";
const char* const kForma = R"SQL(SELECT FORMA_FATURAMENTO FROM "TORVA.CONFIG_TORVA")SQL";
const char* const kTotalItensNota = R"SQL(SELECT TOTAL_ITENS_NOTA FROM "TORVA.CONFIG_TORVA")SQL";
const char* const kObservacoes = R"SQL(
SELECT OBSERVACAO, OBSERVACAO_NOTA, OBSERVACAO_CORPO_NOTA, OBSERVACAO_CERTIFICADO, OBSERVACAO_FRETE,
       OBSERVACAO_PEDIDO, OBSERVACAO_NOTA_REMESSA, SEQUENCIAL_PEDIDO
  FROM "TORVA_VEN.PEDIDO" WHERE SEQUENCIAL_PEDIDO = ?1
UNION ALL
SELECT ' ', ' ', ' ', ' ', ' ', ' ', ' ', ?1
 WHERE NOT EXISTS (SELECT 1 FROM "TORVA_VEN.PEDIDO" WHERE SEQUENCIAL_PEDIDO = ?1))SQL";
const char* const kUfCliente = R"SQL(SELECT UF FROM "TORVA_FIN.CLIENTE" WHERE CODIGO_CLIENTE = ?1)SQL";
const char* const kCategoria = R"SQL(
SELECT BLOQUEIO_POR_LIMITE, NECESSITA_APROVACAO, SUB_OPERACAO, GERAR_NOTA_REMESSA, INFORMAR_QTDE_AUX_MOV_ESTOQUE,
       UTILIZA_COTA_ESTOQUE, UTILIZA_NUMERACAO_NF_RESERVADA
  FROM "TORVA_VEN.CATEGORIA_PEDIDO" WHERE SEQUENCIAL_CATEGORIA_PEDIDO = ?1)SQL";
const char* const kFiltroCategoria =
    R"SQL(SELECT FILTRO_CATEGORIA_PEDIDO FROM "TORVA_VEN.PARAMETROS" WHERE CODIGO_EMPRESA = ?1)SQL";
const char* const kFiltroDigitacao =
    R"SQL(SELECT FILTRO_DIGITACAO_PEDIDO FROM "TORVA_VEN.PARAMETROS" WHERE CODIGO_EMPRESA = ?1)SQL";
const char* const kCotaSegmentar =
    R"SQL(SELECT COTA_ESTOQUE_SEGMENTAR FROM "TORVA_VEN.PARAMETROS" WHERE CODIGO_EMPRESA = ?1)SQL";

// The sale's discounts: the agent's and the customer's, and each discount of the most specific
// agreement of the customer itself (?1 company, ?2 agent, ?3 customer, ?4 collection type, ?5
// condition, ?6 category).
String SqlDescontos() {
    String sql =
        "SELECT IFNULL(R.DESCONTO_PROMOCIONAL, 0) DESCONTO_PROMOCIONAL, IFNULL(R.DESCONTO_CONCEDIDO, 0) "
        "DESCONTO_CONCEDIDO, IFNULL(R.DESCONTO_ESPECIAL, 0) DESCONTO_ESPECIAL, "
        "IFNULL(C.PERMITIR_DESCONTO_ESPECIAL, 0) CLIENTE_PERMITE_ESPECIAL";
    for (const char* coluna : {"DESCONTO_PROMOCIONAL", "DESCONTO_PROMOCIONAL_ATE", "DESCONTO_ESPECIAL",
                               "DESCONTO_ESPECIAL_ATE", "DESCONTO_FINANCEIRO", "DESCONTO_FINANCEIRO_ATE"}) {
        sql += String(", IFNULL((SELECT IFNULL(CD.") + coluna +
               ", 0) FROM \"TORVA_VEN.CONDICAO_DESCONTO\" CD WHERE IFNULL(CD.REDE, 0) = 0 "
               "AND (CD.CODIGO_EMPRESA IS NULL OR CD.CODIGO_EMPRESA = ?1) "
               "AND (CD.CODIGO_REPRESENTANTE IS NULL OR CD.CODIGO_REPRESENTANTE = ?2) "
               "AND (CD.CODIGO_CLIENTE IS NULL OR CD.CODIGO_CLIENTE = ?3) "
               "AND (CD.SEQUENCIAL_ESPECIE_COBRANCA IS NULL OR CD.SEQUENCIAL_ESPECIE_COBRANCA = ?4) "
               "AND (CD.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL OR CD.SEQUENCIAL_CONDICAO_PAGAMENTO = ?5) "
               "ORDER BY (CD.CODIGO_EMPRESA IS NOT NULL) + (CD.CODIGO_REPRESENTANTE IS NOT NULL) + "
               "(CD.CODIGO_CLIENTE IS NOT NULL) + (CD.SEQUENCIAL_ESPECIE_COBRANCA IS NOT NULL) + "
               "(CD.SEQUENCIAL_CONDICAO_PAGAMENTO IS NOT NULL) DESC, CD.ID_CONDICAO_DESCONTO LIMIT 1), 0)";
    }
    sql +=
        ", C.SUFRAMA, C.DATA_VALIDADE_SUFRAMA, (SELECT MAX(I.DESCONTO_SUFRAMA) FROM "
        "\"TORVA_VEN.ITEM_GRUPO_ICMS\" I WHERE I.SEQUENCIAL_CATEGORIA_PEDIDO = ?6 AND I.DESTINO = "
        "E.CODIGO_REGIAO_UF) ALIQUOTA_SUFRAMA FROM \"TORVA_FIN.REPRESENTANTE\" R, \"TORVA_MAT.ESTADO\" E, "
        "\"TORVA_FIN.CLIENTE\" C WHERE R.CODIGO_REPRESENTANTE = ?2 AND C.CODIGO_CLIENTE = ?3 AND E.UF = C.UF";
    return sql;
}
const String kDescontos = SqlDescontos();

const char* const kCliente = R"SQL(
SELECT E.ID_ENTIDADE, CLIENTE.CGC_MATRIZ, CLIENTE.TIPO_LIMITE_PEDIDO, CLIENTE.CODIGO_CLIENTE, CLIENTE.UF,
       CLIENTE.RAZAO_SOCIAL NOME, CLIENTE.EXIGE_INF_PEDIDO_COMPRA_XML,
       (SELECT COUNT(*) FROM "TORVA_VEN.SECAO_COMERCIAL_CLIENTE" S WHERE S.CODIGO_CLIENTE = CLIENTE.CODIGO_CLIENTE) TEM_SECAO,
       IFNULL(CLIENTE.IGNORAR_LIMITE_CREDITO_MATRIZ, 0) IGNORAR_LIMITE_CREDITO_MATRIZ
  FROM "TORVA_VEN.ENTIDADE" E
  LEFT JOIN "TORVA_FIN.CLIENTE" CLIENTE ON CLIENTE.ID_ENTIDADE = E.ID_ENTIDADE
 WHERE E.CODIGO_ENTIDADE = ?1)SQL";
// ?1 1 for another place than the customer's address, ?2 customer, ?3 the place (0: any)
const char* const kLocalEntrega = R"SQL(
SELECT CASE WHEN CL.ENDERECO IS NULL THEN NULL ELSE 'Endereço: ' || CL.ENDERECO || ' ' || IFNULL(CL.NUMERO, '') END ENDERECO_CLIENTE,
       CASE WHEN CL.BAIRRO IS NULL THEN NULL ELSE 'Bairro: ' || CL.BAIRRO END BAIRRO_CLIENTE,
       CASE WHEN CL.CIDADE IS NULL THEN NULL ELSE 'Cidade: ' || CL.CIDADE END CIDADE_CLIENTE,
       CASE WHEN CL.CEP IS NULL THEN NULL ELSE 'Cep: ' || CL.CEP END CEP_CLIENTE,
       CASE WHEN CL.UF IS NULL THEN NULL ELSE 'UF: ' || CL.UF END UF_CLIENTE,
       L.SEQUENCIAL_LOCAL_ENTREGA,
       CASE WHEN ?1 = 0 OR L.ENDERECO IS NULL THEN NULL ELSE 'Endereço: ' || L.ENDERECO || ' ' || IFNULL(L.NUMERO, '') END ENDERECO_LOCAL_ENTREGA,
       CASE WHEN ?1 = 0 OR L.BAIRRO IS NULL THEN NULL ELSE 'Bairro: ' || L.BAIRRO END BAIRRO_LOCAL_ENTREGA,
       CASE WHEN ?1 = 0 OR L.CIDADE IS NULL THEN NULL ELSE 'Cidade: ' || L.CIDADE END CIDADE_LOCAL_ENTREGA,
       CASE WHEN ?1 = 0 OR L.CEP IS NULL THEN NULL ELSE 'Cep: ' || L.CEP END CEP_LOCAL_ENTREGA,
       CASE WHEN ?1 = 0 OR L.UF IS NULL THEN NULL ELSE 'UF: ' || L.UF END UF_LOCAL_ENTREGA,
       L.DESCRICAO DESCRICAO_LOCAL_ENTREGA
  FROM "TORVA_FIN.CLIENTE" CL
  LEFT JOIN "TORVA_FIN.LOCAL_ENTREGA" L ON L.CODIGO_CLIENTE = CL.CODIGO_CLIENTE
 WHERE CL.CODIGO_CLIENTE = ?2 AND (IFNULL(L.SEQUENCIAL_LOCAL_ENTREGA, 0) = ?3 OR ?3 = 0))SQL";
// The customer's credit panel: limit, open receivables, orders not invoiced (entered or approved,
// without an invoice), the category's tolerance and the condition's due dates from the delivery
// date. ?1 category, ?2 delivery date, ?3 condition, ?4 customer.
const char* const kCredito = R"SQL(
SELECT X.*,
       IFNULL(X.VALOR_DEBITO_FINANCEIRO, 0) + IFNULL(X.VALOR_DEBITO_PEDIDOS_PENDENTES, 0) VALOR_DEBITO_TOTAL,
       IFNULL(X.VALOR_CREDITO_TOTAL, 0) + X.VALOR_TOLERANCIA_CTG - IFNULL(X.VALOR_DEBITO_FINANCEIRO, 0)
         - IFNULL(X.VALOR_DEBITO_PEDIDOS_PENDENTES, 0) VALOR_DISPONIVEL,
       IFNULL(X.VALOR_CREDITO_TOTAL, 0) + X.VALOR_TOLERANCIA_CTG - IFNULL(X.VALOR_DEBITO_FINANCEIRO, 0)
         - IFNULL(X.VALOR_DEBITO_PED_EXIBICAO, 0) VALOR_DISPONIVEL_EXIBICAO
  FROM (SELECT Y.*, IFNULL(Y.VALOR_CREDITO_TOTAL, 0) * IFNULL((SELECT CP.TOLERANCIA / 100.0 FROM "TORVA_VEN.CATEGORIA_PEDIDO" CP
                                                             WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = ?1), 0) VALOR_TOLERANCIA_CTG
          FROM (SELECT UPPER(TRIM(REPLACE(REPLACE(REPLACE(C.INSCRICAO_ESTADUAL, '.', ''), '-', ''), '/', ''))) INSCRICAO_ESTADUAL,
                       C.UF, C.TIPO_PESSOA, C.CODIGO_CLIENTE, C.FORMA_ANALISE_CREDITO, S.DESCRICAO DESCRICAO_SITUACAO,
                       C.BLOQUEIO_LIMITE BLOQUEIO_LIMITE_CLIENTE, IFNULL(C.LIMITE_PEDIDO, 0) VALOR_LIMITE_PEDIDO,
                       SUBSTR((SELECT GROUP_CONCAT(V.DATA, ' - ')
                                 FROM (SELECT strftime('%d/%m/%Y', CAST(?2 AS INTEGER) + PC.DIAS + 2415018.5) DATA
                                         FROM "TORVA_VEN.PARCELA_CONDICAO" PC
                                        WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = ?3 ORDER BY PC.PARCELA) V), 1, 100) VENCIMENTOS,
                       IFNULL((SELECT M.LIMITE_PEDIDO FROM "TORVA_FIN.CLIENTE" M WHERE M.CGC = C.CGC_MATRIZ LIMIT 1), 0) VALOR_LIMITE_PEDIDO_REDE,
                       IFNULL(C.LIMITE_CREDITO, 0) VALOR_CREDITO_TOTAL,
                       IFNULL((SELECT SUM(T.VALOR - IFNULL(T.VALOR_PAGO, 0)) FROM "TORVA_FIN.TITULO_RECEBER" T
                                WHERE T.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND T.SITUACAO = 'A'), 0) VALOR_DEBITO_FINANCEIRO,
                       IFNULL((SELECT SUM(ROUND(I.QUANTIDADE * I.VALOR_UNITARIO, 2))
                                 FROM "TORVA_VEN.PEDIDO" P JOIN "TORVA_VEN.ITEM_PEDIDO" I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
                                WHERE P.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND P.SITUACAO IN ('E', 'A')
                                  AND IFNULL(I.ROTULO, ' ') <> 'CANCELADO'
                                  AND NOT EXISTS (SELECT 1 FROM "TORVA_MAT.NOTA_SAIDA" N WHERE N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)), 0)
                         VALOR_DEBITO_PEDIDOS_PENDENTES,
                       IFNULL((SELECT SUM(ROUND(I.QUANTIDADE * I.VALOR_UNITARIO, 2))
                                 FROM "TORVA_VEN.PEDIDO" P JOIN "TORVA_VEN.ITEM_PEDIDO" I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
                                WHERE P.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND P.SITUACAO IN ('E', 'A')
                                  AND IFNULL(I.ROTULO, ' ') <> 'CANCELADO'
                                  AND NOT EXISTS (SELECT 1 FROM "TORVA_MAT.NOTA_SAIDA" N WHERE N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)), 0)
                         VALOR_DEBITO_PED_EXIBICAO,
                       ' ' OBSERVACAO_ATUALIZACAO, 1 SITUACAO_ATUALIZACAO
                  FROM "TORVA_FIN.CLIENTE" C
                  LEFT JOIN "TORVA_FIN.SITUACAO_CLIENTE" S ON S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE
                 WHERE C.CODIGO_CLIENTE = ?4) Y) X)SQL";
const char* const kSolicitaCredito = R"SQL(
SELECT P.ATIVAR_CONTROLE_ANALI_CREDITO, AC.SOLICITAR_CREDITO
  FROM "TORVA_VEN.PARAMETROS" P
  JOIN "TORVA_VEN.PERMISSAO_ANALISE_CREDITO" AC ON AC.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND AC.USUARIO = ?2
 WHERE P.CODIGO_EMPRESA = ?1)SQL";
const char* const kPeso = R"SQL(
SELECT IFNULL(SUM(CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'P' THEN IT.QUANTIDADE
                       WHEN IFNULL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN PR.PESO_LIQUIDO * IT.QUANTIDADE
                       ELSE PR.PESO_LIQUIDO * 1.0 / PR.QUANTIDADE_EMBALAGEM * IT.QUANTIDADE END), 0) PESO_BRUTO
  FROM "TORVA_VEN.ITEM_PEDIDO" IT JOIN "TORVA_VEN.PRODUTO" PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
 WHERE IT.SEQUENCIAL_PEDIDO = ?1 AND IFNULL(IT.ROTULO, ' ') <> 'CANCELADO')SQL";
// The customer's collection types allowed with the condition (a type without conditions of its own
// is allowed with every one). ?1 customer, ?2 condition.
const char* const kEspecies = R"SQL(
SELECT COUNT(DISTINCT E.ID_ESPECIE_COBRANCA)
  FROM "TORVA_FIN.ESPECIE_COBRANCA_CLIENTE" C
  JOIN "TORVA_FIN.ESPECIE_COBRANCA" E ON E.ID_ESPECIE_COBRANCA = C.ID_ESPECIE_COBRANCA
 WHERE C.CODIGO_CLIENTE = ?1
   AND (NOT EXISTS (SELECT 1 FROM "TORVA_FIN.ESPECIE_COBRANCA_CONDICAO" X WHERE X.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA)
        OR EXISTS (SELECT 1 FROM "TORVA_FIN.ESPECIE_COBRANCA_CONDICAO" X
                    WHERE X.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA AND X.SEQUENCIAL_CONDICAO_PAGAMENTO = ?2)))SQL";
const char* const kAgenteUsuario = R"SQL(
SELECT E.CODIGO_ENTIDADE, R.CODIGO_REPRESENTANTE, R.TIPO_AGENTE, E.FANTASIA, R.VENDA_PADRAO
  FROM "TORVA_FIN.REPRESENTANTE" R, "TORVA_VEN.ENTIDADE" E, "TORVA_RH.FUNCIONARIO" F
 WHERE F.USERNAME = ?1 AND E.ID_ENTIDADE = F.ID_ENTIDADE AND R.ID_ENTIDADE = E.ID_ENTIDADE)SQL";
const char* const kConsultaSefaz = R"SQL(
SELECT CONSULTAR_SEFAZ_CADASTRO, CONSULTAR_SEFAZ_PEDIDO, CONSULTAR_SEFAZ_ROMANEIO, CONSULTAR_SEFAZ_EXPEDICAO,
       CONSULTAR_SEFAZ_FAT_SAIDA, CONSULTAR_SEFAZ_OC_ORIGINACAO, CONSULTAR_SEFAZ_FAT_ORIGINACAO
  FROM "TORVA_VEN.PARAMETROS" WHERE CODIGO_EMPRESA = ?1)SQL";
const char* const kIgnoraSefaz =
    R"SQL(SELECT IGNORAR_CONSULTA_SEFAZ FROM "TORVA_VEN.ENTIDADE" WHERE ID_ENTIDADE = ?1)SQL";
const char* const kTransferencia =
    R"SQL(SELECT 1 FROM "TORVA_PCP.ORDEM_TRANSFERENCIA" WHERE TRANSF_SEQUENCIAL_PEDIDO = ?1)SQL";
const char* const kLiberaPreco =
    R"SQL(SELECT IFNULL(PERMITE_LIBERAR_PRECO_VENDA, 0) FROM "TORVA_RH.FUNCIONARIO" WHERE USERNAME = ?1)SQL";
const char* const kQuantosItens =
    R"SQL(SELECT COUNT(1) QTD_ITENS FROM "TORVA_VEN.ITEM_PEDIDO" WHERE SEQUENCIAL_PEDIDO = ?1)SQL";
// The freight modes: the customer's own first (?1 company, ?2 customer).
const char* const kModalidadeFrete = R"SQL(
SELECT X.* FROM (
  SELECT M.CODIGO_MODALIDADE_FRETE, SUBSTR(M.CODIGO_MODALIDADE_FRETE || ' - ' || M.DESCRICAO, 1, 120) DESC_MODALIDADE,
         CASE WHEN CAST(M.CODIGO_MODALIDADE_FRETE AS TEXT) = P.FRETE_PADRAO THEN 1 ELSE 0 END PADRAO,
         0 COBRAR_FRETE_VENDA
    FROM "TORVA_FIS.MODALIDADE_FRETE_NFE" M, "TORVA_VEN.PARAMETROS" P, "TORVA_FIN.CLIENTE" C
   WHERE P.CODIGO_EMPRESA = ?1 AND C.CODIGO_CLIENTE = ?2 AND M.CODIGO_MODALIDADE_FRETE <> IFNULL(C.CODIGO_MODALIDADE_FRETE, -1)
     AND (CAST(SUBSTR(IFNULL(P.VERSAO_XML_NFE, '0'), 1, 1) AS INTEGER) >= 4 OR M.CODIGO_MODALIDADE_FRETE NOT IN (3, 4))
  UNION ALL
  SELECT M.CODIGO_MODALIDADE_FRETE, SUBSTR(M.CODIGO_MODALIDADE_FRETE || ' - ' || M.DESCRICAO, 1, 120), 1,
         IFNULL(C.COBRAR_FRETE_VENDA, 0)
    FROM "TORVA_FIS.MODALIDADE_FRETE_NFE" M, "TORVA_VEN.PARAMETROS" P, "TORVA_FIN.CLIENTE" C
   WHERE P.CODIGO_EMPRESA = ?1 AND C.CODIGO_CLIENTE = ?2 AND M.CODIGO_MODALIDADE_FRETE = C.CODIGO_MODALIDADE_FRETE
     AND (CAST(SUBSTR(IFNULL(P.VERSAO_XML_NFE, '0'), 1, 1) AS INTEGER) >= 4 OR M.CODIGO_MODALIDADE_FRETE NOT IN (3, 4))) X
 ORDER BY X.PADRAO DESC, X.CODIGO_MODALIDADE_FRETE)SQL";
const char* const kEspecieCliente =
    R"SQL(SELECT 1 FROM "TORVA_FIN.ESPECIE_COBRANCA_CLIENTE" WHERE CODIGO_CLIENTE = ?1)SQL";
const char* const kEspecieDoCliente = R"SQL(
SELECT 1 FROM "TORVA_FIN.ESPECIE_COBRANCA_CLIENTE" WHERE CODIGO_CLIENTE = ?1 AND ID_ESPECIE_COBRANCA = ?2)SQL";
const char* const kFechado =
    R"SQL(SELECT FECHADO, SEQUENCIAL_ROMANEIO FROM "TORVA_VEN.PEDIDO" WHERE SEQUENCIAL_PEDIDO = ?1)SQL";

class Cenario {
  public:
    Cenario() : host_(), driver_([](const String& m) { std::fprintf(stderr, "driver: %s\n", m.c_str()); }) {
        (void)LinkPagamentoCielo();  // links the detail's unit, which registers the form
        bench::AddItemsTo1003(host_, 300, 2, 42.5);
        lista_ = New<TF_DigitacaoPedido>(nullptr);
        F_DigitacaoPedido = lista_.Get();
        lista_->Show();
        driver_.Pick(Ui(*lista_).ComboPeriodo, "Este Mês");
        driver_.Click(lista_->B_Localiza);
        lista_->MainTable->Locate("NUMERO_PEDIDO", 1003);
        pedido_ = bench::PedidoDe(*lista_->MainTable);  // what the detail knows of the order
        usuario_ = host_.session().UserName();
        Mostra();  // the first showing prepares the statements
        Plano();   // and the first plain run its own
    }
    ~Cenario() { lista_->Free(); }

    // The detail as the list opens it: created through the registry, shown for Alter, left.
    void Mostra() {
        TForm* f = CriaDetalhePedido(lista_.Get()).Editor;
        auto* d = static_cast<TF_DigitacaoPedidoDetalhe*>(f);
        driver_.OnModal("F_DigitacaoPedidoDetalhe", [&](TCustomForm&) {
            itens_ = Ui(*d).Q_Item_Pedido->RecordCount();
            total_ = Ui(*d).Q_Item_Pedido->FieldByName("VALOR_TOTAL_GERAL_PEDIDO")->AsFloat();
            driver_.Click(d->B_Sair);
        });
        d->AlteraRegistro(lista_->MainTable);
        f->Free();
    }

    // Plain SQLite: what the show step reads, in its order; the values read that are not Null.
    size_t Plano() {
        size_t valores = 0;
        auto le = [&](const char* sql, std::initializer_list<Variant> binds) {
            db_.Run(sql, binds, [&](sqlite3_stmt* st) {
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    valores += bench::PlainSqlite::Value(st, c).IsNull() ? 0 : 1;
            });
        };
        const bench::PedidoPlano& p = pedido_;
        const Variant empresa = p.Empresa, cliente = p.Cliente, pedido = p.Pedido, condicao = p.Condicao,
                      categoria = p.Categoria, usuario = usuario_;
        const Variant entrega = static_cast<double>(p.Entrega);
        le(kEmpresas, {usuario});
        le(kParametrosLista, {empresa});
        le(kMultiTabela, {});
        le(kObservacoes, {pedido});
        le(kPais, {});
        le(kUfCliente, {cliente});
        le(kCategoria, {categoria});
        le(kFiltroCategoria, {empresa});
        le(kFiltroDigitacao, {empresa});
        le(kCotaSegmentar, {empresa});
        le(kLimiteItens, {});
        le(kReplicacao, {});
        le(kDescontos.c_str(), {empresa, p.Representante, cliente, p.Especie, condicao, categoria});
        le(kPais, {});
        const ora::Row cli = db_.First(kCliente, {p.Entidade});
        valores += cli.size();
        le(kLocalEntrega, {0, cliente, 0});
        le(kCliente, {p.Entidade});
        le(kCredito, {categoria, entrega, condicao, cliente});
        le(kSolicitaCredito, {empresa, usuario});
        le(kPais, {});
        itens_plano_.Le(p);  // the items, then each item's price lookup
        valores += itens_plano_.Valores;
        le(kPais, {});
        le(kCalculo, {});
        le(kForma, {});
        le(kPeso, {pedido});
        le(kEspecies, {cliente, condicao});
        le(kCliente, {p.Entidade});
        le(kCredito, {categoria, entrega, condicao, cliente});
        le(kSolicitaCredito, {empresa, usuario});
        le(kCalculo, {});
        le(kForma, {});
        le(kAgenteUsuario, {usuario});
        le(kConsultaSefaz, {empresa});
        le(kIgnoraSefaz, {cli.empty() ? Variant(Null) : cli[0]});
        le(kCalculo, {});
        le(kForma, {});
        le(kPais, {});
        le(kTotalItensNota, {});
        le(kTransferencia, {pedido});
        le(kLiberaPreco, {usuario});
        le(kQuantosItens, {pedido});
        le(kEspecies, {cliente, condicao});
        le(kModalidadeFrete, {empresa, cliente});
        le(kSolicitaCredito, {empresa, usuario});
        le(kEspecieCliente, {cliente});
        le(kEspecieDoCliente, {cliente, p.Especie});
        le(kFechado, {pedido});
        return valores;
    }

    int Itens() const { return itens_; }
    // Whether both sides read the same items and the same order total.
    bool Iguais() const {
        return itens_ == static_cast<int>(itens_plano_.Itens.size()) && !itens_plano_.Itens.empty() &&
               std::abs(total_ - itens_plano_.Primeiro("VALOR_TOTAL_GERAL_PEDIDO")) < 1e-6;
    }

  private:
    testdb::HostDatabase host_;
    bench::TBenchLibrary library_{host_};
    TUiDriver driver_;
    TComponentRef<TF_DigitacaoPedido> lista_;
    bench::PlainSqlite db_{host_.db()};
    bench::ItensPlanos itens_plano_{db_};
    bench::PedidoPlano pedido_;
    String usuario_;
    int itens_ = 0;
    double total_ = 0;
};

Cenario& C() {
    static Cenario* c = new Cenario();  // lives to the end of the program
    return *c;
}

void BM_ShowDetail(benchmark::State& state) {
    Cenario& c = C();
    for (auto _ : state) c.Mostra();
    state.counters["items"] = c.Itens();
}
BENCHMARK(BM_ShowDetail)->Unit(benchmark::kMillisecond);

void BM_PlainSqlite(benchmark::State& state) {
    Cenario& c = C();
    for (auto _ : state) benchmark::DoNotOptimize(c.Plano());
}
BENCHMARK(BM_PlainSqlite)->Unit(benchmark::kMillisecond);

void BM_Ratio(benchmark::State& state) {
    Cenario& c = C();
    bench::AlternatingRatio(
        state, "detail of an order of 300 items / the same reads on plain SQLite", "at most 2",
        [&] { c.Mostra(); }, [&] { benchmark::DoNotOptimize(c.Plano()); }, [&] { return c.Iguais(); });
}
BENCHMARK(BM_Ratio)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunRatioBenchmarks(argc, argv);
}
