// The order detail's datasets as TMontagemDoDetalhe makes them (MontagemDoDetalhe.h): their SQL,
// update statements and events.
#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/comum/ColunasItem.h"
#include "order_detail/detalhe/ConsultasDoCliente.h"
#include "order_detail/detalhe/GradeItens.h"
#include "order_detail/detalhe/ItensDoPedido.h"
#include "order_detail/detalhe/MontagemDoDetalhe.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"
#include "orders/comum/FormatosExibicao.h"

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

namespace {

// The order's gross weight, cancelled items left out.
const char* const SqlPeso =
    R"SQL(SELECT /*PRG#270*/ NVL(SUM(CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'P' THEN IT.QUANTIDADE
                        WHEN NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN PR.PESO_LIQUIDO * IT.QUANTIDADE
                        ELSE PR.PESO_LIQUIDO / PR.QUANTIDADE_EMBALAGEM * IT.QUANTIDADE END), 0) PESO_BRUTO
  FROM TORVA_VEN.ITEM_PEDIDO IT, TORVA_VEN.PRODUTO PR
 WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
   AND PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
   AND NVL(IT.ROTULO, ' ') <> 'CANCELADO')SQL";

// The customer's main address and its delivery places as the labels show them: each part with its
// caption, an empty text where the part is empty; the places' texts only while a place is chosen.
const char* const SqlLocalEntrega = R"SQL(SELECT /*PRG#270*/
       DECODE(CL.ENDERECO, NULL, NULL, 'Endereço: ' || CL.ENDERECO || ' ' || CL.NUMERO) ENDERECO_CLIENTE,
       DECODE(CL.BAIRRO, NULL, NULL, 'Bairro: ' || CL.BAIRRO) BAIRRO_CLIENTE,
       DECODE(CL.CIDADE, NULL, NULL, 'Cidade: ' || CL.CIDADE) CIDADE_CLIENTE,
       DECODE(CL.CEP, NULL, NULL, 'Cep: ' || CL.CEP) CEP_CLIENTE,
       DECODE(CL.UF, NULL, NULL, 'UF: ' || CL.UF) UF_CLIENTE,
       L.SEQUENCIAL_LOCAL_ENTREGA,
       DECODE(:LOCAL_ENTREGA, 0, NULL, DECODE(L.ENDERECO, NULL, NULL, 'Endereço: ' || L.ENDERECO || ' ' || L.NUMERO)) ENDERECO_LOCAL_ENTREGA,
       DECODE(:LOCAL_ENTREGA, 0, NULL, DECODE(L.BAIRRO, NULL, NULL, 'Bairro: ' || L.BAIRRO)) BAIRRO_LOCAL_ENTREGA,
       DECODE(:LOCAL_ENTREGA, 0, NULL, DECODE(L.CIDADE, NULL, NULL, 'Cidade: ' || L.CIDADE)) CIDADE_LOCAL_ENTREGA,
       DECODE(:LOCAL_ENTREGA, 0, NULL, DECODE(L.CEP, NULL, NULL, 'Cep: ' || L.CEP)) CEP_LOCAL_ENTREGA,
       DECODE(:LOCAL_ENTREGA, 0, NULL, DECODE(L.UF, NULL, NULL, 'UF: ' || L.UF)) UF_LOCAL_ENTREGA,
       TORVA_FIN.PKG_CLIENTE.RETORNA_LOCAL_ENTREGA(:CODIGO_CLIENTE, L.SEQUENCIAL_LOCAL_ENTREGA) DESCRICAO_LOCAL_ENTREGA
  FROM TORVA_FIN.CLIENTE CL
  LEFT JOIN TORVA_FIN.LOCAL_ENTREGA L ON L.CODIGO_CLIENTE = CL.CODIGO_CLIENTE
 WHERE CL.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND (NVL(L.SEQUENCIAL_LOCAL_ENTREGA, 0) = :SEQUENCIAL_LOCAL_ENTREGA OR :SEQUENCIAL_LOCAL_ENTREGA = 0))SQL";

// The COMMIT sits inside the block and ends the session's whole transaction: other work pending on
// the same session is made permanent with it, and a later rollback cannot bring the items back.
// The block deletes the item rows and does not name the PEDIDO row. An order without items deletes
// nothing but still commits.
const char* const SqlExcluirPedido = R"SQL(BEGIN
  DELETE /*PRG#270*/ FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;
  COMMIT;
END;)SQL";

// The order's status as the list computes it, from the stored order and its items.
const char* const SqlBuscaSituacao = R"SQL(SELECT /*PRG#270*/ S.*,
       CASE WHEN S.FECHADO = 1 AND S.SITUACAO = 'E' AND S.QUANTIA_ITENS > 0 AND S.PEDIDO_MIX IN (0, 1)
             AND (S.VALOR_TOTAL >= S.PEDIDO_MINIMO OR S.CORTE_AUTOMATICO_PEDIDO = 1) THEN 'Pendente'
            WHEN S.SITUACAO <> 'C'
             AND (S.FECHADO = 0 OR S.QUANTIA_ITENS = 0
                  OR (S.VALOR_TOTAL < S.PEDIDO_MINIMO AND S.CORTE_AUTOMATICO_PEDIDO = 0)
                  OR S.SITUACAO_SINTEGRA = 'N') THEN 'Incompleto'
            WHEN S.SITUACAO = 'A' AND (S.QUANTIDADE_EXPEDIDO <> 0 OR S.QUANTIDADE_PESO <> 0)
             AND S.QUANTIA_ITENS = S.COUNT_EXPEDIDO AND S.VALOR_TOTAL >= S.PEDIDO_MINIMO THEN 'Em Expedição'
            WHEN S.SITUACAO = 'A' AND S.QUANTIA_ITENS = S.COUNT_EXPEDIDO AND S.VALOR_TOTAL >= S.PEDIDO_MINIMO THEN 'Expedido'
            WHEN S.SITUACAO = 'A' THEN 'Aprovado'
            WHEN S.SITUACAO = 'C' THEN 'Cancelado'
            WHEN S.SITUACAO = 'F' THEN 'Faturado'
            WHEN S.SITUACAO = 'R' THEN 'Reprovado'
            ELSE NULL END SITUACAO_PED,
       CASE WHEN S.SITUACAO = 'C' THEN 'CA'
            WHEN S.QUANTIA_ITENS > 0 AND S.VALOR_TOTAL >= S.PEDIDO_MINIMO THEN 'C'
            ELSE 'E' END SITUACAO_PEDIDO,
       CASE WHEN S.SITUACAO = 'C' THEN 'CANCELADO'
            WHEN S.NOTA_SAIDA > 0 OR S.V_PEDIDO_PLATAFORMA = 1 OR (S.DESCONTO_ESPECIAL = 100 AND S.SITUACAO = 'F')
              THEN 'FATURADO'
            WHEN S.SEQUENCIAL_ROMANEIO IS NULL THEN 'ABERTO'
            ELSE 'EXPEDIDO' END CONDICAO_PEDIDO
  FROM (SELECT P.SITUACAO, P.SITUACAO_SINTEGRA, P.SEQUENCIAL_ROMANEIO, P.DESCONTO_ESPECIAL,
               NVL(P.FECHADO, 0) FECHADO, NVL(PAR.CORTE_AUTOMATICO_PEDIDO, 0) CORTE_AUTOMATICO_PEDIDO,
               (SELECT COUNT(*) FROM TORVA_MAT.NOTA_SAIDA NS WHERE NS.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) NOTA_SAIDA,
               CASE WHEN P.PEDIDO_PLATAFORMA = 1
                     AND EXISTS (SELECT 1 FROM TORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO IDP
                                  WHERE IDP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) THEN 1 ELSE 0 END V_PEDIDO_PLATAFORMA,
               NVL((SELECT SUM(TORVA_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL(
                         IT.EXPEDIDO, IT.TIPO_UNIDADE_MEDIDA, IT.QUANTIDADE_PESO, IT.VALOR_UNITARIO,
                         IT.QUANTIDADE_EXPEDIDO, IT.QUANTIDADE, IT.PESO_MEDIO_ESTOQUE,
                         PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA, PR.PESO_LIQUIDO,
                         CONFIG_TORVA.CODIGO_PAIS_EMPRESA, TP.CODIGO_INDICE, CONFIG_TORVA.MOEDA_ESTRANGEIRA1, 2))
                      FROM TORVA_VEN.ITEM_PEDIDO IT, TORVA_VEN.PRODUTO PR, TORVA.CONFIG_TORVA CONFIG_TORVA
                     WHERE IT.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
                       AND PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO), 0) VALOR_TOTAL,
               NVL((SELECT ECR.PEDIDO_MINIMO FROM TORVA_FIN.ESPECIE_COBRANCA_REPRES ECR
                     WHERE ECR.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE
                       AND ECR.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA), 0) PEDIDO_MINIMO,
               (SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO IT WHERE IT.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) QUANTIA_ITENS,
               (SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO IT
                 WHERE IT.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND IT.EXPEDIDO = 1) COUNT_EXPEDIDO,
               (SELECT NVL(SUM(IT.QUANTIDADE_PESO), 0) FROM TORVA_VEN.ITEM_PEDIDO IT
                 WHERE IT.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) QUANTIDADE_PESO,
               (SELECT NVL(SUM(IT.QUANTIDADE_EXPEDIDO), 0) FROM TORVA_VEN.ITEM_PEDIDO IT
                 WHERE IT.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) QUANTIDADE_EXPEDIDO,
               CASE WHEN TP.TIPO_QTDE_NEGOCIADA = 'P' AND TP.VARIACAO_UNIDADE_VENDIDA = 1 THEN 1
                    WHEN TP.VARIACAO_UNIDADE_VENDIDA = 0 THEN 0
                    WHEN TP.VARIACAO_UNIDADE_VENDIDA = 1 THEN 0
                    ELSE NULL END PEDIDO_MIX
          FROM TORVA_VEN.PEDIDO P
          JOIN TORVA_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO = P.SEQUENCIAL_TABELA_PRECO
          LEFT JOIN TORVA_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = P.CODIGO_EMPRESA
         WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) S)SQL";

// An id that matches no row, a null one included, gives an empty result and not a row of nulls, so
// a reader has to test for that before using TIPO.
const char* const SqlEspecieCobranca = R"SQL(SELECT /*PRG#270*/ TIPO, ID_INTEGRACAO_API, TIPO_INTEGRACAO_API,
       ID_AUTO_TEXTO_INTEGRACAO
  FROM TORVA_FIN.ESPECIE_COBRANCA
 WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA)SQL";

// The agent's commission entries of the order, with their signed total.
const char* const SqlItemComissao =
    R"SQL(SELECT /*PRG#270*/ C.DATA_CRIACAO, C.DATA DATA_LIBERACAO, E.NOME, C.OPERACAO, C.DOCUMENTO,
       C.SEQUENCIAL_TITULO_LIBERACAO, C.VALOR_BASE, C.ALIQUOTA_COMISSAO, C.VALOR VALOR_COMISSAO,
       SUM(DECODE(C.OPERACAO, 'C', C.VALOR, -C.VALOR)) OVER () VALOR_COMISSAO_TOTAL
  FROM TORVA_FIN.CONTA_CORRENTE_AGENTE C, TORVA_FIN.ESPECIE_COMISSAO E
 WHERE E.ID_ESPECIE_COMISSAO = C.ID_ESPECIE_COMISSAO
   AND C.SEQUENCIAL_PEDIDO = :sequencial_pedido
 ORDER BY C.DATA_CRIACAO)SQL";

}  // namespace

namespace consultas_detalhe {

// The search goes by the entity's code, and the customer is joined with a LEFT JOIN. An entity
// that is no customer therefore still returns a row, with CODIGO_CLIENTE and UF null and TEM_SECAO
// 0; finding a row does not prove there is a customer. TEM_SECAO is a count and not a flag: three
// sections give 3, so test it against 0. The name is asked for per company, so CODIGO_EMPRESA has
// to be set along with CODIGO_ENTIDADE.
const char* const Cliente =
    R"SQL(SELECT /*PRG#270*/ E.ID_ENTIDADE, CLIENTE.CGC_MATRIZ, CLIENTE.TIPO_LIMITE_PEDIDO,
       CLIENTE.CODIGO_CLIENTE, CLIENTE.UF,
       TORVA_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE(CLIENTE.CODIGO_CLIENTE, :CODIGO_EMPRESA) NOME,
       CLIENTE.EXIGE_INF_PEDIDO_COMPRA_XML,
       (SELECT COUNT(*) FROM TORVA_VEN.SECAO_COMERCIAL_CLIENTE S WHERE S.CODIGO_CLIENTE = CLIENTE.CODIGO_CLIENTE) TEM_SECAO,
       NVL(CLIENTE.IGNORAR_LIMITE_CREDITO_MATRIZ, 0) IGNORAR_LIMITE_CREDITO_MATRIZ
  FROM TORVA_VEN.ENTIDADE E
  LEFT JOIN TORVA_FIN.CLIENTE CLIENTE ON CLIENTE.ID_ENTIDADE = E.ID_ENTIDADE
 WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE)SQL";

// The flags come without NVL, so an unfilled one reaches the reader as null, which is not the same
// as a stored 0.
const char* const Categoria =
    R"SQL(SELECT /*PRG#270*/ BLOQUEIO_POR_LIMITE, NECESSITA_APROVACAO, SUB_OPERACAO,
       GERAR_NOTA_REMESSA, INFORMAR_QTDE_AUX_MOV_ESTOQUE, UTILIZA_COTA_ESTOQUE, UTILIZA_NUMERACAO_NF_RESERVADA
  FROM TORVA_VEN.CATEGORIA_PEDIDO
 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO)SQL";

}  // namespace consultas_detalhe

// Makes the datasets and ties their events; none of the five steps opens a query itself. It has to
// run before the parts that receive a dataset as an argument are made: CriaCortes passes on
// Q_Peso, and LigaCabecalho passes on Q_VerificaTabelaPrecoCliente, both made in CriaConsultas.
void TMontagemDoDetalhe::CriaDados() {
    CriaDadosDoItem();
    CriaDadosDoCliente();
    CriaDadosDaRede();
    CriaDadosDasAbas();
    CriaConsultas();
}

// The order's items, cached until the order is saved.
void TMontagemDoDetalhe::CriaDadosDoItem() {
    u_.Q_Item_Pedido = dados::CriaQuery(f_, "Q_Item_Pedido", SqlItemPedido());
    // Both names must occur in the text SqlItemPedido returns. With the type fixed here, each
    // parameter is numeric from the start and does not depend on the first value someone gives it.
    u_.Q_Item_Pedido->ParamByName("V_INDICE_DOLAR")->SetDataType(ftFloat);
    u_.Q_Item_Pedido->ParamByName("SEQUENCIAL_PEDIDO")->SetDataType(ftFloat);
    u_.UpdQ_Item_Pedido = New<TUpdateSQL>(f_);
    u_.UpdQ_Item_Pedido->SetName("UpdQ_Item_Pedido");
    u_.UpdQ_Item_Pedido->RowCaption = "o item do produto :CODIGO_PRODUTO deste pedido";
    // From here on, edits and deletions stay in memory until the updates are applied, and closing
    // the query before that loses them. The update object supplies the statements that carry the
    // cached rows to the database.
    u_.Q_Item_Pedido->SetCachedUpdates(true);
    u_.Q_Item_Pedido->SetUpdateObject(u_.UpdQ_Item_Pedido);
    // The OLD_ prefix takes the key as it was fetched, not as it stands in the cache. If a row was
    // read with 501 and its key was changed to 900 in memory, the delete still goes to 501, the
    // row that exists in the table.
    u_.UpdQ_Item_Pedido->DeleteSQL().SetText(
        "DELETE /*PRG#270*/ FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = "
        ":OLD_SEQUENCIAL_ITEM_PEDIDO");
    u_.DSQ_Item_Pedido = dados::CriaFonte(f_, "DSQ_Item_Pedido", u_.Q_Item_Pedido);
    // This fires on each move to another row and also when the query opens. grade_ is read only at
    // that moment, so the grid may be made after this line but must exist before the first
    // opening.
    u_.Q_Item_Pedido->AfterScroll = [f = f_](TDataSet* d) { f->grade_->Q_Item_PedidoAfterScroll(d); };
    // Made with no text: its SQL has to be set before it is run.
    u_.Q_UpdateItemPedido = dados::CriaQuery(f_, "Q_UpdateItemPedido", "");
}

// The customer and the category (the credit panel makes the customer's credit).
void TMontagemDoDetalhe::CriaDadosDoCliente() {
    // Needs both CODIGO_EMPRESA and CODIGO_ENTIDADE set before it is opened.
    u_.Q_Cliente = dados::CriaQuery(f_, "Q_Cliente", consultas_detalhe::Cliente);
    u_.Q_Categoria = dados::CriaQuery(f_, "Q_Categoria", consultas_detalhe::Categoria);
}

// The chain-store distribution of the items.
void TMontagemDoDetalhe::CriaDadosDaRede() {
    u_.Q_ItemDistribuicaoRede = dados::CriaQuery(f_, "Q_ItemDistribuicaoRede", SqlItemDistribuicaoRede());
    u_.UPD_ItemDistribuicaoRede = New<TUpdateSQL>(f_);
    u_.UPD_ItemDistribuicaoRede->SetName("UPD_ItemDistribuicaoRede");
    // Only the modify statement is given here, so the cache can write back changed distribution
    // rows; this method sets no text for inserting or deleting them.
    u_.UPD_ItemDistribuicaoRede->ModifySQL().SetText(SqlModificaDistribuicaoRede());
    u_.Q_ItemDistribuicaoRede->SetCachedUpdates(true);
    u_.Q_ItemDistribuicaoRede->SetUpdateObject(u_.UPD_ItemDistribuicaoRede);
    u_.DS_ItemDistribuicaoRede = dados::CriaFonte(f_, "DS_ItemDistribuicaoRede", u_.Q_ItemDistribuicaoRede);
    // The three events reach distribuicao_ through f when they fire, so the distribution part may
    // be made later than the query but before its first opening.
    u_.Q_ItemDistribuicaoRede->AfterOpen = [f = f_](TDataSet* d) {
        f->distribuicao_->Q_ItemDistribuicaoRedeAfterOpen(d);
    };
    // Runs before the row is accepted, so an exception raised in the handler stops the post and
    // leaves the row in editing.
    u_.Q_ItemDistribuicaoRede->BeforePost = [f = f_](TDataSet* d) {
        f->distribuicao_->Q_ItemDistribuicaoRedeBeforePost(d);
    };
    // At this point the row is in the cache and not yet in the database, because the query keeps
    // its updates cached. SQL that sums the stored table here would still see the old quantities.
    u_.Q_ItemDistribuicaoRede->AfterPost = [f = f_](TDataSet* d) {
        f->distribuicao_->Q_ItemDistribuicaoRedeAfterPost(d);
    };
    u_.Q_LocalizaColuna = dados::CriaQuery(f_, "Q_LocalizaColuna", SqlLocalizaColuna());
}

// What the tabs show: delivery places, freight modality, redelivery history and commission (the
// credit panel makes the credit request's and the analyst's logo's).
void TMontagemDoDetalhe::CriaDadosDasAbas() {
    // SEQUENCIAL_LOCAL_ENTREGA chooses the rows and LOCAL_ENTREGA only blanks the place's texts,
    // so both have to be set. For a customer with three places, 0 in the first returns three rows
    // and 12 returns just place 12. A customer with no places gives one row with the main address
    // for 0, since the missing place counts as 0 in the NVL, but no row at all for 12, and then
    // the main address is missing too.
    u_.Q_LocalEntrega = dados::CriaQuery(f_, "Q_LocalEntrega", SqlLocalEntrega);
    u_.DS_LocalEntrega = dados::CriaFonte(f_, "DS_LocalEntrega", u_.Q_LocalEntrega);
    u_.Q_ModalidadePadrao = dados::CriaQuery(f_, "Q_ModalidadePadrao", "");
    // The source can be tied to a query that has no text yet; controls on it show rows once the
    // SQL is set and the query opened.
    u_.DS_ModalidadePadrao = dados::CriaFonte(f_, "DS_ModalidadePadrao", u_.Q_ModalidadePadrao);
    u_.Q_HistoricoReentrega = dados::CriaQuery(f_, "Q_HistoricoReentrega", "");
    u_.DS_HistoricoReentrega = dados::CriaFonte(f_, "DS_HistoricoReentrega", u_.Q_HistoricoReentrega);
    // The total is a window sum, so it repeats on each row: a credit of 100 ('C') and another
    // operation of 30 give 70 on both. With no entries there is no row, and so no total to read
    // either. AbreComissao closes the query, sets the order and opens it again, which is how the
    // tab moves to another order.
    u_.Q_ItemComissao = dados::CriaQuery(f_, "Q_ItemComissao", SqlItemComissao);
    // The formats are applied at each opening because fields created at run time are made anew
    // then, and what was set on the earlier ones is gone.
    u_.Q_ItemComissao->AfterOpen = [](TDataSet* d) { AplicaFormatos(d); };
    u_.DS_ItemComissao = dados::CriaFonte(f_, "DS_ItemComissao", u_.Q_ItemComissao);
}

// The queries the checks and the pricing read.
void TMontagemDoDetalhe::CriaConsultas() {
    // The text is a block that returns no rows, so it is to be executed, not opened, with
    // SEQUENCIAL_PEDIDO set first.
    u_.Q_ExcluirPedido = dados::CriaQuery(f_, "Q_ExcluirPedido", SqlExcluirPedido);
    // Each item's weight takes one of three ways: sold by weight, a quantity of 10 counts as 10; a
    // KG product of 2.5 net with quantity 4 gives 10; otherwise a net weight of 12 in a pack of 6
    // with quantity 3 gives 12 / 6 * 3 = 6. An order without items gives 0, not null. The item
    // cuts receive this same object through CriaCortes, so a change to its SQL or its columns
    // reaches them as well.
    u_.Q_Peso = dados::CriaQuery(f_, "Q_Peso", SqlPeso);
    // The queries made here with an empty text take their SQL from the code that uses them. Until
    // then they have no columns and no parameters, and opening one would fail.
    u_.Q_Limite = dados::CriaQuery(f_, "Q_Limite", "");
    u_.Q_PPL_TABELA_PRECO = dados::CriaQuery(f_, "Q_PPL_TABELA_PRECO", "");
    u_.Q_CALCULA_FATOR = dados::CriaQuery(f_, "Q_CALCULA_FATOR", "");
    u_.Q_VerificaTabelaPrecoCliente = dados::CriaQuery(f_, "Q_VerificaTabelaPrecoCliente", "");
    u_.Q_LiberacaoPreco = dados::CriaQuery(f_, "Q_LiberacaoPreco", "");
    u_.Q_Valor = dados::CriaQuery(f_, "Q_Valor", "");
    u_.Q_TabelaPreco = dados::CriaQuery(f_, "Q_TabelaPreco", "");
    u_.StoredProcPromocao =
        dados::CriaProcedimento(f_, "StoredProcPromocao", "TORVA_VEN.PKG_PROMOCAO.VALOR_PROMOCAO");
    u_.Q_Entidade = dados::CriaQuery(f_, "Q_Entidade", "");
    u_.Q_PercentualAgente = dados::CriaQuery(f_, "Q_PercentualAgente", "");
    u_.Q_TipoComissao = dados::CriaQuery(f_, "Q_TipoComissao", "");
    u_.Q_VerificaExpedicao = dados::CriaQuery(f_, "Q_VerificaExpedicao", "");
    u_.Q_Composicao = dados::CriaQuery(f_, "Q_Composicao", "");
    u_.Q_EspecieCobranca = dados::CriaQuery(f_, "Q_EspecieCobranca", SqlEspecieCobranca);
    u_.Q_CondicaoDesconto = dados::CriaQuery(f_, "Q_CondicaoDesconto", "");
    // The first CASE branch that fits decides, so their order matters. A closed order in 'E' with
    // three items, a total of 80 and a minimum of 100 is 'Pendente' when the automatic cut is 1
    // and the mix is 0 or 1; with the cut at 0 it falls to the second branch and is 'Incompleto'.
    // In CONDICAO_PEDIDO the cancelled test comes first, so a cancelled order with an invoice
    // still reads 'CANCELADO'. The price table is an inner join: an order without one returns no
    // row, while missing company parameters only make the cut 0.
    u_.Q_BuscaSituacao = dados::CriaQuery(f_, "Q_BuscaSituacao", SqlBuscaSituacao);
    // The status is worked out from the stored tables, so item changes still waiting in the cache
    // of Q_Item_Pedido do not count until they are applied. Reading it before the save gives the
    // status of the old items.
    u_.Q_BuscaSituacao->ParamByName("SEQUENCIAL_PEDIDO")->SetDataType(ftFloat);
    // No parameter type can be fixed here as is done for Q_BuscaSituacao: the parameters come from
    // the SQL text, and this one is still empty.
    u_.Q_AnaliseVerificaEstoque = dados::CriaQuery(f_, "Q_AnaliseVerificaEstoque", "");
    u_.Q_ConsultaAgente = dados::CriaQuery(f_, "Q_ConsultaAgente", "");
    u_.Q_Situacao_Sintegra = dados::CriaQuery(f_, "Q_Situacao_Sintegra", "");
    u_.Q_ExisteComposicao = dados::CriaQuery(f_, "Q_ExisteComposicao", "");
    u_.Q_ExisteFilho = dados::CriaQuery(f_, "Q_ExisteFilho", "");
}
