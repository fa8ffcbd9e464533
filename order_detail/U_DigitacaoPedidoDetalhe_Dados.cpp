// The datasets of the order detail: their SQL, update statements and handlers.
#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/ColunasItem.h"
#include "order_detail/ItensDoPedido.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"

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

const char* const SqlCliente =
    R"SQL(SELECT /*PRG#270*/ E.ID_ENTIDADE, CLIENTE.CGC_MATRIZ, CLIENTE.TIPO_LIMITE_PEDIDO,
       CLIENTE.CODIGO_CLIENTE, CLIENTE.UF,
       TORVA_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE(CLIENTE.CODIGO_CLIENTE, :CODIGO_EMPRESA) NOME,
       CLIENTE.EXIGE_INF_PEDIDO_COMPRA_XML,
       (SELECT COUNT(*) FROM TORVA_VEN.SECAO_COMERCIAL_CLIENTE S WHERE S.CODIGO_CLIENTE = CLIENTE.CODIGO_CLIENTE) TEM_SECAO,
       NVL(CLIENTE.IGNORAR_LIMITE_CREDITO_MATRIZ, 0) IGNORAR_LIMITE_CREDITO_MATRIZ
  FROM TORVA_VEN.ENTIDADE E
  LEFT JOIN TORVA_FIN.CLIENTE CLIENTE ON CLIENTE.ID_ENTIDADE = E.ID_ENTIDADE
 WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE)SQL";

const char* const SqlCategoria =
    R"SQL(SELECT /*PRG#270*/ BLOQUEIO_POR_LIMITE, NECESSITA_APROVACAO, SUB_OPERACAO,
       GERAR_NOTA_REMESSA, INFORMAR_QTDE_AUX_MOV_ESTOQUE, UTILIZA_COTA_ESTOQUE, UTILIZA_NUMERACAO_NF_RESERVADA
  FROM TORVA_VEN.CATEGORIA_PEDIDO
 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO)SQL";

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
               NVL((SELECT SUM(ROUND(
                       CASE WHEN IT.EXPEDIDO = 1 THEN
                              CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' AND NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'
                                     THEN CASE WHEN NVL(IT.QUANTIDADE_PESO, 0) <> 0 THEN IT.QUANTIDADE_PESO
                                               ELSE IT.QUANTIDADE * NVL(IT.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0)) END
                                   WHEN IT.TIPO_UNIDADE_MEDIDA = 'U'
                                     THEN DECODE(NVL(IT.QUANTIDADE_EXPEDIDO, 0), 0, IT.QUANTIDADE, IT.QUANTIDADE_EXPEDIDO)
                                   ELSE DECODE(NVL(IT.QUANTIDADE_PESO, 0), 0, IT.QUANTIDADE, IT.QUANTIDADE_PESO) END
                            ELSE
                              CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' AND NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'
                                     THEN IT.QUANTIDADE * NVL(IT.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))
                                   WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN IT.QUANTIDADE
                                   ELSE NVL(IT.QUANTIDADE, 0) END
                       END * IT.VALOR_UNITARIO, 2))
                      FROM TORVA_VEN.ITEM_PEDIDO IT, TORVA_VEN.PRODUTO PR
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

const char* const SqlEspecieCobranca = R"SQL(SELECT /*PRG#270*/ TIPO, ID_INTEGRACAO_API, TIPO_INTEGRACAO_API,
       ID_AUTO_TEXTO_INTEGRACAO
  FROM TORVA_FIN.ESPECIE_COBRANCA
 WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA)SQL";

}  // namespace

void TF_DigitacaoPedidoDetalhe::CriaDados() {
    CriaDadosDoItem();
    CriaDadosDoCliente();
    CriaDadosDaRede();
    CriaDadosDasAbas();
    CriaConsultas();
}

// The order's items, cached until the order is saved.
void TF_DigitacaoPedidoDetalhe::CriaDadosDoItem() {
    Q_Item_Pedido = dados::CriaQuery(this, "Q_Item_Pedido", SqlItemPedido());
    Q_Item_Pedido->ParamByName("V_INDICE_DOLAR")->SetDataType(ftFloat);
    Q_Item_Pedido->ParamByName("SEQUENCIAL_PEDIDO")->SetDataType(ftFloat);
    UpdQ_Item_Pedido = New<TUpdateSQL>(this);
    UpdQ_Item_Pedido->SetName("UpdQ_Item_Pedido");
    UpdQ_Item_Pedido->RowCaption = "o item do produto :CODIGO_PRODUTO deste pedido";
    Q_Item_Pedido->SetCachedUpdates(true);
    Q_Item_Pedido->SetUpdateObject(UpdQ_Item_Pedido);
    UpdQ_Item_Pedido->DeleteSQL().SetText(
        "DELETE /*PRG#270*/ FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = "
        ":OLD_SEQUENCIAL_ITEM_PEDIDO");
    DSQ_Item_Pedido = dados::CriaFonte(this, "DSQ_Item_Pedido", Q_Item_Pedido);
    Q_Item_Pedido->AfterScroll = [this](TDataSet* d) { Q_Item_PedidoAfterScroll(d); };
    Q_UpdateItemPedido = dados::CriaQuery(this, "Q_UpdateItemPedido", "");
}

// The customer's credit, the customer and the category.
void TF_DigitacaoPedidoDetalhe::CriaDadosDoCliente() {
    Q_Credito_Cliente = dados::CriaQuery(this, "Q_Credito_Cliente", "");
    Q_Credito_Cliente->AfterOpen = [this](TDataSet* d) { painelCredito_->Q_Credito_ClienteAfterOpen(d); };
    DsQ_Credito_Cliente = dados::CriaFonte(this, "DsQ_Credito_Cliente", Q_Credito_Cliente);
    Q_CreditoCliente = dados::CriaQuery(this, "Q_CreditoCliente", "");
    Q_CreditoClienteRPL = dados::CriaQuery(this, "Q_CreditoClienteRPL", "");
    prcAtualizaHistCreditoCliente = dados::CriaProcedimento(this, "prcAtualizaHistCreditoCliente",
                                                            "TORVA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE");

    Q_Cliente = dados::CriaQuery(this, "Q_Cliente", SqlCliente);
    Q_Categoria = dados::CriaQuery(this, "Q_Categoria", SqlCategoria);
}

// The chain-store distribution of the items.
void TF_DigitacaoPedidoDetalhe::CriaDadosDaRede() {
    Q_ItemDistribuicaoRede = dados::CriaQuery(this, "Q_ItemDistribuicaoRede", SqlItemDistribuicaoRede());
    UPD_ItemDistribuicaoRede = New<TUpdateSQL>(this);
    UPD_ItemDistribuicaoRede->SetName("UPD_ItemDistribuicaoRede");
    UPD_ItemDistribuicaoRede->ModifySQL().SetText(SqlModificaDistribuicaoRede());
    Q_ItemDistribuicaoRede->SetCachedUpdates(true);
    Q_ItemDistribuicaoRede->SetUpdateObject(UPD_ItemDistribuicaoRede);
    DS_ItemDistribuicaoRede = dados::CriaFonte(this, "DS_ItemDistribuicaoRede", Q_ItemDistribuicaoRede);
    Q_ItemDistribuicaoRede->AfterOpen = [this](TDataSet* d) {
        distribuicao_->Q_ItemDistribuicaoRedeAfterOpen(d);
    };
    Q_ItemDistribuicaoRede->BeforePost = [this](TDataSet* d) {
        distribuicao_->Q_ItemDistribuicaoRedeBeforePost(d);
    };
    Q_ItemDistribuicaoRede->AfterPost = [this](TDataSet* d) {
        distribuicao_->Q_ItemDistribuicaoRedeAfterPost(d);
    };
    Q_LocalizaColuna = dados::CriaQuery(this, "Q_LocalizaColuna", SqlLocalizaColuna());
}

// What the tabs show: delivery places, freight modality, credit request, the analyst's logo,
// redelivery history and commission.
void TF_DigitacaoPedidoDetalhe::CriaDadosDasAbas() {
    Q_LocalEntrega = dados::CriaQuery(this, "Q_LocalEntrega", SqlLocalEntrega);
    DS_LocalEntrega = dados::CriaFonte(this, "DS_LocalEntrega", Q_LocalEntrega);
    Q_ModalidadePadrao = dados::CriaQuery(this, "Q_ModalidadePadrao", "");
    DS_ModalidadePadrao = dados::CriaFonte(this, "DS_ModalidadePadrao", Q_ModalidadePadrao);
    Q_ValidaBotaoSolicitaCredito =
        dados::CriaQuery(this, "Q_ValidaBotaoSolicitaCredito",
                         R"SQL(SELECT /*PRG#270*/ P.ATIVAR_CONTROLE_ANALI_CREDITO, AC.SOLICITAR_CREDITO
  FROM TORVA_VEN.PARAMETROS P
  JOIN TORVA_VEN.PERMISSAO_ANALISE_CREDITO AC ON AC.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND AC.USUARIO = USER
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA)SQL");
    Q_LogoAnaliseCredito = dados::CriaQuery(this, "Q_LogoAnaliseCredito", "");
    DsLogoAnaliseCredito = dados::CriaFonte(this, "DsLogoAnaliseCredito", Q_LogoAnaliseCredito);
    Q_HistoricoReentrega = dados::CriaQuery(this, "Q_HistoricoReentrega", "");
    DS_HistoricoReentrega = dados::CriaFonte(this, "DS_HistoricoReentrega", Q_HistoricoReentrega);
    Q_ItemComissao = dados::CriaQuery(this, "Q_ItemComissao", "");
    DS_ItemComissao = dados::CriaFonte(this, "DS_ItemComissao", Q_ItemComissao);
}

// The queries the checks and the pricing read.
void TF_DigitacaoPedidoDetalhe::CriaConsultas() {
    Q_ExcluirPedido = dados::CriaQuery(this, "Q_ExcluirPedido", SqlExcluirPedido);
    Q_Peso = dados::CriaQuery(this, "Q_Peso", SqlPeso);
    Q_Pedidos_Dia = dados::CriaQuery(this, "Q_Pedidos_Dia", "");
    Q_Limite = dados::CriaQuery(this, "Q_Limite", "");
    Q_PPL_TABELA_PRECO = dados::CriaQuery(this, "Q_PPL_TABELA_PRECO", "");
    Q_CALCULA_FATOR = dados::CriaQuery(this, "Q_CALCULA_FATOR", "");
    Q_VerificaTabelaPrecoCliente = dados::CriaQuery(this, "Q_VerificaTabelaPrecoCliente", "");
    Q_LiberacaoPreco = dados::CriaQuery(this, "Q_LiberacaoPreco", "");
    Q_Valor = dados::CriaQuery(this, "Q_Valor", "");
    Q_TabelaPreco = dados::CriaQuery(this, "Q_TabelaPreco", "");
    StoredProcPromocao =
        dados::CriaProcedimento(this, "StoredProcPromocao", "TORVA_VEN.PKG_PROMOCAO.VALOR_PROMOCAO");
    Q_Entidade = dados::CriaQuery(this, "Q_Entidade", "");
    Q_PercentualAgente = dados::CriaQuery(this, "Q_PercentualAgente", "");
    Q_TipoComissao = dados::CriaQuery(this, "Q_TipoComissao", "");
    Q_VerificaExpedicao = dados::CriaQuery(this, "Q_VerificaExpedicao", "");
    Q_Composicao = dados::CriaQuery(this, "Q_Composicao", "");
    Q_EspecieCobranca = dados::CriaQuery(this, "Q_EspecieCobranca", SqlEspecieCobranca);
    Q_CondicaoDesconto = dados::CriaQuery(this, "Q_CondicaoDesconto", "");
    Q_BuscaSituacao = dados::CriaQuery(this, "Q_BuscaSituacao", SqlBuscaSituacao);
    Q_BuscaSituacao->ParamByName("SEQUENCIAL_PEDIDO")->SetDataType(ftFloat);
    Q_AnaliseVerificaEstoque = dados::CriaQuery(this, "Q_AnaliseVerificaEstoque", "");
    Q_ConsultaAgente = dados::CriaQuery(this, "Q_ConsultaAgente", "");
    Q_Situacao_Sintegra = dados::CriaQuery(this, "Q_Situacao_Sintegra", "");
    Q_ExisteComposicao = dados::CriaQuery(this, "Q_ExisteComposicao", "");
    Q_ExisteFilho = dados::CriaQuery(this, "Q_ExisteFilho", "");
}
