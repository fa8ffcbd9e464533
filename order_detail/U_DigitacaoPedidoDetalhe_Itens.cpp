// The order's items on the detail form: the item dataset's writing statements and events, the
// validation of an item before it is posted, and the pricing helpers it uses (rounding, maximum
// price, the server's price row of a product).
//
// Until the item form exists the values read from it count as 0, its texts as empty, and its
// routines and focus moves are skipped.
#include <cmath>

#include "db/DBTables.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/DetalheInterno.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "order_detail/U_DigitacaoPedidoDetalheProduto.h"
#include "orders/U_DigitacaoPedido.h"
#include "rtl/Math.h"
#include "rtl/SysUtils.h"
#include "ui/Buttons.h"
#include "ui/Dialogs.h"

using namespace detalhe;

namespace {

// The price row of one product for the order's conditions; the date is the sixth argument.
const char* const SqlPplTabelaPreco = R"SQL(SELECT /*PRG#270*/ PPL.*
  FROM TABLE(TORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO(:SEQ_TABELA_PRECO, :SEQ_PRODUTO, :CODIGO_EMPRESA,
             :CODIGO_CLIENTE, :SEQ_CONDICAO_PAGAMENTO, :DATA, :SEQUENCIAL_LINHA, :SEQUENCIAL_REGIAO_VENDA,
             :CODIGO_REPRESENTANTE, :SEQ_ESPECIE_COBRANCA, :ID_SECAO_COMERCIAL, :PESO, :QUANTIDADE_PREVISTA,
             :SEQUENCIAL_ITEM_PEDIDO, :ID_CAMPANHA_FIFO)) PPL)SQL";

const char* const SqlCalculaFator =
    "SELECT /*PRG #271 */ TORVA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(:SEQUENCIAL_TABELA_PRECO, "
    ":SEQUENCIAL_PRODUTO, :QUANTIDADE) QUANTIDADE_FATOR FROM DUAL";

const char* const SqlTipoComissao =
    "SELECT /*PRG#270*/ T.COMPOSICAO FROM TORVA_FIN.TIPO_COMISSAO T, TORVA_FIN.REPRESENTANTE R "
    "WHERE T.ID_TIPO_COMISSAO = R.ID_TIPO_COMISSAO AND R.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE";

const char* const SqlValor = "SELECT /*PRG#270*/ TRUNC(:VALOR, 4) VALOR FROM DUAL";

const char* const SqlVerificaExpedicao =
    "SELECT /*PRG#270*/ SEQUENCIAL_ITEM_PEDIDO FROM TORVA_VEN.ITEM_PEDIDO_LOTE "
    "WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO";

const char* const SqlInsereItem = R"SQL(INSERT /*PRG#270*/ INTO TORVA_VEN.ITEM_PEDIDO
  (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, SEQUENCIAL_PEDIDO, QUANTIDADE, VALOR_UNITARIO, VALOR_UNITARIO_TABELA,
   ACRESCIMO_FINANCEIRO, DESCONTO, TIPO_UNIDADE_MEDIDA, MODO_EMBARQUE, PRECO_CUSTO, EXPEDIDO, PESO_MINIMO_EXPEDICAO,
   COMISSAO, QUANTIDADE_ORIGINAL, PERMITE_CARREGAR_PRODUCAO_DIA, PESO_BRUTO, SEQUENCIAL_PRODUTO_FATURAMENTO,
   UNIDADE_MEDIDA_FATURAMENTO, QUANTIDADE_FATURAMENTO, VALOR_UNITARIO_FATURAMENTO, DESATIVAR_CONTRATO,
   ID_ORDEM_VENDA, LIMITE_CREDITO_CLIENTE, ID_DESTINO_ABATE, PESO_MINIMO_NEGOCIADO, VALOR_UNITARIO_MINIMO,
   CODIGO_ITEM_PEDIDO_CLIENTE, CODIGO_PRODUTO_CLIENTE, QUANTIDADE_AUXILIAR, OBSERVACAO, PESO_MEDIO_ESTOQUE,
   NUMERO_DRAWNBACK, ID_CAMPANHA_FIFO, SEQUENCIAL_TABELA_PRECO, PRODUTO_ENCOMENDA)
VALUES
  (:SEQUENCIAL_ITEM_PEDIDO, :SEQUENCIAL_PRODUTO, :SEQUENCIAL_PEDIDO, :QUANTIDADE, :VALOR_UNITARIO, :VALOR_UNITARIO_TABELA,
   NVL(:ACRESCIMO_FINANCEIRO, 0), :DESCONTO, :TIPO_UNIDADE_MEDIDA, :MODO_EMBARQUE, :PRECO_CUSTO, :EXPEDIDO_ITEM,
   :PESO_MINIMO_EXPEDICAO, :COMISSAO, :QUANTIDADE, :PERMITE_CARREGAR_PRODUCAO_DIA, :PESO_BRUTO,
   :SEQUENCIAL_PRODUTO_FATURAMENTO, :UNIDADE_MEDIDA_FATURAMENTO, :QUANTIDADE_FATURAMENTO,
   :VALOR_UNITARIO_FATURAMENTO, NVL(:DESATIVAR_CONTRATO, 0), :ID_ORDEM_VENDA, :LIMITE_CREDITO_CLIENTE,
   :ID_DESTINO_ABATE, :PESO_MINIMO_NEGOCIADO, :VALOR_UNITARIO_MINIMO, :CODIGO_ITEM_PEDIDO_CLIENTE,
   :CODIGO_PRODUTO_CLIENTE, :QUANTIDADE_AUXILIAR, :OBSERVACAO, :PESO_MEDIO_ESTOQUE, :NUMERO_DRAWNBACK,
   :ID_CAMPANHA_FIFO, :SEQUENCIAL_TABELA_PRECO, :PRODUTO_ENCOMENDA))SQL";

// The columns every modify statement writes; the commission variant adds COMISSAO and
// QUANTIDADE_ORIGINAL.
const char* const ColunasModificaItem =
    R"SQL(SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO, QUANTIDADE = :QUANTIDADE,
       VALOR_UNITARIO = :VALOR_UNITARIO, VALOR_UNITARIO_TABELA = :VALOR_UNITARIO_TABELA,
       ACRESCIMO_FINANCEIRO = NVL(:ACRESCIMO_FINANCEIRO, 0), DESCONTO = :DESCONTO,
       TIPO_UNIDADE_MEDIDA = :TIPO_UNIDADE_MEDIDA, DATA_VALIDADE = :DATA_VALIDADE, MODO_EMBARQUE = :MODO_EMBARQUE,
       PRECO_CUSTO = :PRECO_CUSTO, EXPEDIDO = :EXPEDIDO_ITEM, PESO_MINIMO_EXPEDICAO = :PESO_MINIMO_EXPEDICAO,
       PERMITE_CARREGAR_PRODUCAO_DIA = :PERMITE_CARREGAR_PRODUCAO_DIA, PESO_BRUTO = :PESO_BRUTO,
       SEQUENCIAL_PRODUTO_FATURAMENTO = :SEQUENCIAL_PRODUTO_FATURAMENTO,
       UNIDADE_MEDIDA_FATURAMENTO = :UNIDADE_MEDIDA_FATURAMENTO, QUANTIDADE_FATURAMENTO = :QUANTIDADE_FATURAMENTO,
       VALOR_UNITARIO_FATURAMENTO = :VALOR_UNITARIO_FATURAMENTO, DESATIVAR_CONTRATO = NVL(:DESATIVAR_CONTRATO, 0),
       ID_ORDEM_VENDA = :ID_ORDEM_VENDA, LIMITE_CREDITO_CLIENTE = :LIMITE_CREDITO_CLIENTE,
       ID_DESTINO_ABATE = :ID_DESTINO_ABATE, PESO_MINIMO_NEGOCIADO = :PESO_MINIMO_NEGOCIADO,
       VALOR_UNITARIO_MINIMO = :VALOR_UNITARIO_MINIMO, CODIGO_ITEM_PEDIDO_CLIENTE = :CODIGO_ITEM_PEDIDO_CLIENTE,
       CODIGO_PRODUTO_CLIENTE = :CODIGO_PRODUTO_CLIENTE, QUANTIDADE_AUXILIAR = :QUANTIDADE_AUXILIAR,
       OBSERVACAO = :OBSERVACAO, PESO_MEDIO_ESTOQUE = :PESO_MEDIO_ESTOQUE, NUMERO_DRAWNBACK = :NUMERO_DRAWNBACK,
       SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO, PRODUTO_ENCOMENDA = :PRODUTO_ENCOMENDA,
       QUANTIDADE_PESO_BRUTO = :QUANTIDADE_PESO_BRUTO, QUANTIDADE_EXPEDIDO = :QUANTIDADE_EXPEDIDO,
       QUANTIDADE_PESO = :QUANTIDADE_PESO)SQL";

String SqlModificaItem(bool comComissao) {
    return String("UPDATE /*PRG#270*/ TORVA_VEN.ITEM_PEDIDO SET ") + ColunasModificaItem +
           (comComissao ? ", COMISSAO = :COMISSAO, QUANTIDADE_ORIGINAL = :QUANTIDADE" : "") +
           " WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO";
}

// The distribution row of a network order's item: one per item, its stores copied from another
// item of the order (none yet: fifty empty stores).
String SqlLinhaDistribuicao() {
    String colunas, somas;
    for (int n = 1; n <= 50; ++n) {
        const String c = "CODIGO_CLIENTE_" + std::to_string(n);
        colunas += ", " + c;
        somas += ", SUM(" + c + ")";
    }
    String nulos;
    for (int n = 1; n <= 50; ++n) nulos += n == 1 ? "NULL" : ", NULL";
    String copia;
    for (int n = 1; n <= 50; ++n)
        copia += (n == 1 ? "" : ", ") + String("CODIGO_CLIENTE_") + std::to_string(n);
    return "BEGIN\n"
           "  UPDATE /*PRG#270*/ TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE SET SEQUENCIAL_ITEM_PEDIDO = "
           ":SEQUENCIAL_ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;\n"
           "  IF SQL%NOTFOUND THEN\n"
           "    INSERT INTO TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, "
           "SEQUENCIAL_ITEM_PEDIDO" +
           colunas +
           ")\n"
           "    SELECT TORVA_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, :SEQUENCIAL_ITEM_PEDIDO" +
           somas + " FROM (SELECT " + copia +
           " FROM (SELECT D.* FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE D, TORVA_VEN.ITEM_PEDIDO I"
           " WHERE I.SEQUENCIAL_ITEM_PEDIDO = D.SEQUENCIAL_ITEM_PEDIDO AND I.SEQUENCIAL_PEDIDO = "
           ":SEQUENCIAL_PEDIDO) WHERE ROWNUM = 1 UNION ALL SELECT " +
           nulos +
           " FROM DUAL);\n"
           "  END IF;\n"
           "END;";
}

const char* const MensagemPrecoMinimo = "Valor unitário não pode ser menor que %.4F !";

// The number an item-form label shows, made numeric for the decimal separator in use.
double NumeroDoRotulo(const String& Texto) {
    if (Texto.empty()) return 0;
    String t = Texto;
    const char remover = FormatSettings.DecimalSeparator == ',' ? '.' : ',';
    std::erase(t, remover);
    Extended v = 0;
    return TryStrToFloat(t, v) ? static_cast<double>(v) : 0;
}

}  // namespace

void TF_DigitacaoPedidoDetalhe::CriaDadosItens() {
    UpdQ_Item_Pedido->InsertSQL().SetText(SqlInsereItem);
    UpdQ_Item_Pedido->ModifySQL().SetText(SqlModificaItem(false));
    Q_UpdateItemPedido->SQL().SetText(SqlModificaItem(true));
    Q_PPL_TABELA_PRECO->SQL().SetText(SqlPplTabelaPreco);
    Q_CALCULA_FATOR->SQL().SetText(SqlCalculaFator);
    Q_TipoComissao->SQL().SetText(SqlTipoComissao);
    Q_Valor->SQL().SetText(SqlValor);
    Q_VerificaExpedicao->SQL().SetText(SqlVerificaExpedicao);
    Q_Item_Pedido->BeforeInsert = [this](TDataSet* d) { Q_Item_PedidoBeforeInsert(d); };
    Q_Item_Pedido->BeforeDelete = [this](TDataSet* d) { Q_Item_PedidoBeforeDelete(d); };
}

// ---- pricing helpers --------------------------------------------------------------------------------

// Rounds to 2 or 4 decimals: the product in extended precision, rounded to the nearest integer with
// ties to even (the processor's rounding), divided back.
double TF_DigitacaoPedidoDetalhe::ArredondarCasas(Byte Casas, double Valor) {
    const long double escala = Casas == 4 ? 10000.0L : 100.0L;
    return static_cast<double>(std::nearbyint(static_cast<long double>(Valor) * escala) / escala);
}

// Truncates toward zero: the product is stored as a double before it is truncated.
double TF_DigitacaoPedidoDetalhe::TruncarCasas(Byte Casas, double Valor) {
    const double escala = std::pow(10.0, Casas);
    const double produto = Valor * escala;
    return std::trunc(produto) * (1.0 / escala);
}

void TF_DigitacaoPedidoDetalhe::AbrePrecoTabela(double TabelaPreco, double Produto, double Empresa,
                                                double Cliente, double CondicaoPagamento, double Linha,
                                                double RegiaoVenda, double Representante,
                                                double EspecieCobranca, double SecaoComercial, double Peso,
                                                double Quantidade, double ItemPedido, double CampanhaFifo,
                                                TDateTime Data) {
    Q_PPL_TABELA_PRECO->Close();
    const std::pair<const char*, double> numeros[] = {{"SEQ_TABELA_PRECO", TabelaPreco},
                                                      {"SEQ_PRODUTO", Produto},
                                                      {"CODIGO_EMPRESA", Empresa},
                                                      {"CODIGO_CLIENTE", Cliente},
                                                      {"SEQ_CONDICAO_PAGAMENTO", CondicaoPagamento},
                                                      {"SEQUENCIAL_LINHA", Linha},
                                                      {"SEQUENCIAL_REGIAO_VENDA", RegiaoVenda},
                                                      {"CODIGO_REPRESENTANTE", Representante},
                                                      {"SEQ_ESPECIE_COBRANCA", EspecieCobranca},
                                                      {"ID_SECAO_COMERCIAL", SecaoComercial},
                                                      {"PESO", Peso},
                                                      {"QUANTIDADE_PREVISTA", Quantidade},
                                                      {"SEQUENCIAL_ITEM_PEDIDO", ItemPedido},
                                                      {"ID_CAMPANHA_FIFO", CampanhaFifo}};
    for (const auto& [nome, valor] : numeros) Q_PPL_TABELA_PRECO->ParamByName(nome)->SetAsFloat(valor);
    Q_PPL_TABELA_PRECO->ParamByName("DATA")->SetAsDateTime(Data);
    Q_PPL_TABELA_PRECO->Open();
}

void TF_DigitacaoPedidoDetalhe::ValidaPrecoMaximo(double PrecoUnitario, double, double PrecoLiberado,
                                                  double PrecoMaximo) {
    Q_Categoria->Close();
    Q_Categoria->ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO")
        ->SetValue(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->Value());
    Q_Categoria->Open();
    necessitaAprovacao =
        !Q_Categoria->IsEmpty() && Q_Categoria->FieldByName("NECESSITA_APROVACAO")->AsString() == "S";
    if (PrecoUnitario == 0) return;
    if (PrecoMaximo >= PrecoUnitario) return;
    if (Inteiro(Q_Item_Pedido->FieldByName("ID_CAMPANHA_FIFO")->Value()) != 0) return;
    const double teto = PrecoLiberado > 0 ? PrecoLiberado : PrecoMaximo;
    if (PrecoLiberado > 0 && PrecoLiberado >= PrecoUnitario) return;
    const String valor = FloatToStrF(teto, ffCurrency, 12, 4);
    if (necessitaAprovacao && LeConfiguracao("CALCULO_FATURAMENTO").AsString() == "METODO_O") {
        MessageDlg("O valor máximo permitido é de " + valor + ". O Pedido será enviado para Aprovação!",
                   mtWarning, {mbOK}, 0);
        return;
    }
    MessageDlg("O valor máximo permitido é de " + valor, mtWarning, {mbOK}, 0);
    Abort();
}

// ---- the item dataset's events ---------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforeInsert(TDataSet*) {
    if (MainTable->FieldByName("SITUACAO_SINTEGRA")->AsString() == "B") {
        MessageDlg("Operação não permitida! O Cliente está com a Situação Bloqueado na Sefaz", mtError,
                   {mbOK}, 0);
        Abort();
    }
    RecusaMixSemQuantidadePrevista();
}

// A price table that negotiates a quantity per order (mix of products) needs the planned quantity
// before any item is entered.
void TF_DigitacaoPedidoDetalhe::RecusaMixSemQuantidadePrevista() {
    TF_DigitacaoPedido* lista = Lista();
    if (lista != nullptr && lista->vExibirQtdeNegociadaMixProduto &&
        MainTable->FieldByName("QUANTIDADE_PREVISTA")->AsFloat() <= 0) {
        MessageDlg(
            "Operação não permitida, foi utilizado Tabela de Preço que possui Quantidade Negociada por "
            "Pedido "
            "(Mix de Produtos) e não foi informado a Quantidade Prevista!",
            mtError, {mbOK}, 0);
        Abort();
    }
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterInsert(TDataSet*) {
    TF_DigitacaoPedido* lista = Lista();
    Q_Item_Pedido->FieldByName("SEQUENCIAL_ITEM_PEDIDO")
        ->SetAsFloat(ProximoSequencial("torva_ven.SQ_ITEM_PEDIDO"));
    Q_Item_Pedido->FieldByName("SEQUENCIAL_PEDIDO")
        ->SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value());
    Q_Item_Pedido->FieldByName("TIPO_UNIDADE_MEDIDA")->SetAsString("U");
    for (const char* nome : {"DESCONTO", "PRODUTO_ENCOMENDA", "PRECO_CUSTO", "DESATIVAR_CONTRATO"})
        Q_Item_Pedido->FieldByName(nome)->SetAsFloat(0);
    const bool balcao =
        (lista != nullptr && lista->ProcessoSimplificadoExpedicaoManual != 0) || pnlNotaDevolucao->Visible();
    Q_Item_Pedido->FieldByName("MODO_EMBARQUE")->SetAsString(balcao ? "B" : "L");
    Q_Item_Pedido->FieldByName("PERMITE_CARREGAR_PRODUCAO_DIA")
        ->SetAsInteger(LeConfiguracao("CALCULO_FATURAMENTO").AsString() == "METODO_J" ? 1 : 0);
    Q_Credito_Cliente->Close();
    if (!Q_Credito_Cliente->SQL().Text().empty()) Q_Credito_Cliente->Open();
}

// Validates and completes the item being posted; the first check that fails stops the post with
// the item left in edit. The order's value changes only once every check has passed.
void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforePost(TDataSet*) {
    TF_DigitacaoPedido* lista = Lista();
    TQuery* it = Q_Item_Pedido;
    auto campo = [it](const char* nome) { return it->FieldByName(nome); };
    auto pedido = [this](const char* nome) { return MainTable->FieldByName(nome); };
    const bool novo = it->State() == dsInsert;
    auto alterou = [&](const char* nome) {
        TField* f = campo(nome);
        return f->Value() != f->OldValue();
    };
    auto recusa = [](const String& texto, TMsgDlgType tipo = mtWarning) {
        MessageDlg(texto, tipo, {mbOK}, 0);
        Abort();
    };

    // 1. The item's price table, or the order's; the item follows the order's when they match.
    double tabela = Real(campo("SEQUENCIAL_TABELA_PRECO")->Value());
    const double tabelaPedido = Real(pedido("SEQUENCIAL_TABELA_PRECO")->Value());
    if (tabela == 0) tabela = tabelaPedido;
    if (tabela == tabelaPedido && !campo("SEQUENCIAL_TABELA_PRECO")->IsNull())
        campo("SEQUENCIAL_TABELA_PRECO")->Clear();
    // 2. The item form's average label (no item form: empty).
    const double media = NumeroDoRotulo("");
    // 3.
    if (novo || alterou("VALOR_TOTAL")) vExecutouAtualizacaoLimiteCredCliente = false;
    // 4. Item-count limit.
    if (novo && limite_itens_pedido > 0 &&
        QuantidadeItensPedido(Real(pedido("SEQUENCIAL_PEDIDO")->Value())) >= limite_itens_pedido)
        recusa("Quantidade de itens maior que a quantidade permitida.");
    // 5.
    if (old_sequencial_produto == 0) old_sequencial_produto = Real(campo("SEQUENCIAL_PRODUTO")->Value());
    // 6. Shipping mode of an item with picked batches.
    if (!novo && alterou("MODO_EMBARQUE")) {
        Q_VerificaExpedicao->Close();
        Q_VerificaExpedicao->ParamByName("SEQUENCIAL_ITEM_PEDIDO")
            ->SetValue(campo("SEQUENCIAL_ITEM_PEDIDO")->Value());
        Q_VerificaExpedicao->Open();
        if (!Q_VerificaExpedicao->IsEmpty())
            throw Exception(
                "Existe Expedição efetuada para este item!\rFaça o estorno para poder alterar a \"Forma de "
                "Expedição\"!");
    }
    // 7. Quantity.
    const double quantidade = campo("QUANTIDADE")->AsFloat();
    if (quantidade <= 0)
        recusa("Valor inválido para o campo quantidade.\rValor informado: " +
               campo("QUANTIDADE")->AsString());
    // 8. The agent's product lines.
    if (!Existe("SELECT /*PRG #271 */ 1 FROM TORVA_VEN.PRODUTO P, TORVA_VEN.LINHA_REPRESENTANTE L "
                "WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO AND L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA "
                "AND L.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE",
                {{"CODIGO_PRODUTO", campo("CODIGO_PRODUTO")->Value()},
                 {"CODIGO_REPRESENTANTE", pedido("CODIGO_REPRESENTANTE")->Value()}}))
        recusa(
            "Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as "
            "preferências "
            "do cadastro do agente.");
    // 9. Piece count and weight (the item form's averages count as 0).
    const String tipoUnidade = campo("TIPO_UNIDADE_MEDIDA")->AsString();
    const double contagem = tipoUnidade == "U" ? quantidade : 0;
    const double peso = tipoUnidade == "U" ? 0 : quantidade;
    // 10. Product and its net weight.
    {
        TOwned<TQuery> q = NewOwned<TQuery>(nullptr);
        q->SetDatabaseName(NomeBancoDados);
        q->SQL().SetText(
            "SELECT /*PRG #271 */ P.SEQUENCIAL_PRODUTO, P.PESO_LIQUIDO, M.TIPO_MATERIAL FROM "
            "TORVA_VEN.PRODUTO P "
            "LEFT JOIN TORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL "
            "WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO");
        q->ParamByName("CODIGO_PRODUTO")->SetValue(campo("CODIGO_PRODUTO")->Value());
        q->Open();
        campo("SEQUENCIAL_PRODUTO")
            ->SetValue(q->IsEmpty() ? Variant(Null) : q->FieldByName("SEQUENCIAL_PRODUTO")->Value());
        if (!q->IsEmpty() && Real(q->FieldByName("PESO_LIQUIDO")->Value()) <= 0 &&
            q->FieldByName("TIPO_MATERIAL")->AsString() != "S")
            recusa("Produto sem Peso Líquido Cadastrado!");
    }
    // 11. Pricing quantity.
    double qPreco = 0;
    if (lista != nullptr && lista->vExibirQtdeNegociadaMixProduto) {
        const double prevista = pedido("QUANTIDADE_PREVISTA")->AsFloat();
        qPreco = quantidade > prevista ? quantidade : prevista;
    } else if (novo || alterou("QUANTIDADE")) {
        const double base =
            !tipoUnidade.empty() && String("KG,P").find(tipoUnidade) != String::npos ? media : quantidade;
        Q_CALCULA_FATOR->Close();
        Q_CALCULA_FATOR->ParamByName("SEQUENCIAL_TABELA_PRECO")->SetAsFloat(tabela);
        Q_CALCULA_FATOR->ParamByName("SEQUENCIAL_PRODUTO")->SetValue(campo("SEQUENCIAL_PRODUTO")->Value());
        Q_CALCULA_FATOR->ParamByName("QUANTIDADE")->SetAsFloat(base);
        Q_CALCULA_FATOR->Open();
        qPreco = Real(Q_CALCULA_FATOR->FieldByName("QUANTIDADE_FATOR")->Value());
    } else {
        qPreco = Real(campo("QUANTIDADE_ITEM_FATOR")->Value());
    }
    // 12. The price row.
    const double campanha = Real(campo("ID_CAMPANHA_FIFO")->Value());
    AbrePrecoTabela(
        tabela, Real(campo("SEQUENCIAL_PRODUTO")->Value()),
        lista != nullptr ? Real(lista->Q_Empresa->FieldByName("CODIGO_EMPRESA")->Value()) : 0,
        Real(pedido("CODIGO_CLIENTE")->Value()), Real(pedido("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value()),
        sequencial_linha, Real(pedido("SEQUENCIAL_REGIAO_VENDA")->Value()),
        Real(pedido("CODIGO_REPRESENTANTE")->Value()), Real(pedido("ID_ESPECIE_COBRANCA")->Value()),
        Real(pedido("ID_SECAO_COMERCIAL")->Value()), 0, qPreco,
        Real(campo("SEQUENCIAL_ITEM_PEDIDO")->Value()), campanha, pedido("DATA_EMISSAO")->AsDateTime());
    auto preco = [this](const char* nome) { return Real(Q_PPL_TABELA_PRECO->FieldByName(nome)->Value()); };
    // 13.
    if (Q_PPL_TABELA_PRECO->IsEmpty() ||
        Inteiro(Q_PPL_TABELA_PRECO->FieldByName("VENDA_LIBERADA")->Value()) != 1)
        recusa("Este produto não está liberado na tabela de preço ! ");
    // 14. FIFO campaign floor.
    const bool semFifo = campanha == 0;
    const double precoFifo =
        Real(campo("CODIGO_PRODUTO")->Value()) > 0 && campanha > 0 ? preco("PRECO_FIFO") : 0;
    const double unitario = campo("VALOR_UNITARIO")->AsFloat();
    if (precoFifo > 0 && RoundTo(unitario, -4) < RoundTo(precoFifo, -4)) {
        MessageDlg(
            Format("Valor unitário não pode ser menor que o valor cadastrado na Campanha Fifo (R$ %.4F ) !",
                   {precoFifo}),
            mtWarning, {mbOK}, 0);
        campo("QUANTIDADE")->Clear();
        campo("VALOR_UNITARIO")->Clear();
        Abort();
    }
    // 15. Price policy.
    auto piso = [&](double limite, double comparado) {
        if (limite > comparado && semFifo) recusa(Format(MensagemPrecoMinimo, {limite}));
    };
    const double r4u = ArredondarCasas(4, unitario);
    const double r4tu = ArredondarCasas(4, TruncarCasas(4, unitario));
    auto copiaPrecos = [&] {
        campo("PESO_MINIMO_NEGOCIADO")
            ->SetValue(Q_PPL_TABELA_PRECO->FieldByName("PESO_MINIMO_NEGOCIADO")->Value());
        campo("VALOR_UNITARIO_TABELA")
            ->SetValue(Q_PPL_TABELA_PRECO->FieldByName("PRECO_MINIMO_TABELA")->Value());
        campo("VALOR_UNITARIO_MINIMO")->SetValue(Q_PPL_TABELA_PRECO->FieldByName("PRECO_MINIMO")->Value());
    };
    auto maximo = [&] {
        ValidaPrecoMaximo(r4u, ArredondarCasas(4, preco("PRECO_TABELA")),
                          ArredondarCasas(4, preco("PRECO_LIBERADO")),
                          ArredondarCasas(4, preco("PRECO_MAXIMO")));
    };
    const bool abaixoTabela =
        lista != nullptr &&
        Inteiro(lista->Q_Parametros->FieldByName("item_pedido_abaixo_tabela")->Value()) != 0;
    if (abaixoTabela) {
        campo("VALOR_UNITARIO_TABELA")
            ->SetValue(Q_PPL_TABELA_PRECO->FieldByName("PRECO_MINIMO_TABELA")->Value());
    } else if (Inteiro(pedido("CONDICAO_DESCONTO_ACRESCER")->Value()) == 1) {
        double limite = 0;
        if (preco("PRECO_LIBERADO") > 0) {
            campo("PESO_MINIMO_NEGOCIADO")
                ->SetValue(Q_PPL_TABELA_PRECO->FieldByName("PESO_MINIMO_NEGOCIADO")->Value());
            limite = ArredondarCasas(4, preco("PRECO_LIBERADO"));
        } else {
            limite = ArredondarCasas(4, preco("PRECO_ACORDO"));
        }
        piso(limite, r4tu);
        maximo();
    } else if (ValidaTabelaPreco()) {
        if (preco("TABELA_PRECO_BASE") != 0) {
            if (Q_PPL_TABELA_PRECO->FieldByName("SEQUENCIAL_PRODUTO_BASE")->IsNull()) {
                recusa("O Produto " + campo("CODIGO_PRODUTO")->AsString() +
                       " não está informado na Tabela Base " +
                       Q_PPL_TABELA_PRECO->FieldByName("NUMERO_TABELA_BASE")->AsString() + " .Verifique!");
            }
            if (ArredondarCasas(4, preco("PRECO_BASE")) > r4tu) {
                if (preco("PRECO_LIBERADO") > 0) {
                    campo("PESO_MINIMO_NEGOCIADO")
                        ->SetValue(Q_PPL_TABELA_PRECO->FieldByName("PESO_MINIMO_NEGOCIADO")->Value());
                    piso(ArredondarCasas(4, TruncarCasas(4, preco("PRECO_LIBERADO"))), r4tu);
                } else {
                    if (preco("PRECO_PROMOCAO") > 0) piso(ArredondarCasas(4, preco("PRECO_PROMOCAO")), r4u);
                    piso(ArredondarCasas(4, preco("PRECO_TABELA")), r4tu);
                }
            }
            copiaPrecos();
        } else {
            piso(ArredondarCasas(4, preco("PRECO_MINIMO")), r4u);
            copiaPrecos();
        }
        maximo();
    }
    // 16. Commission over the table price.
    Q_TipoComissao->Close();
    Q_TipoComissao->ParamByName("CODIGO_REPRESENTANTE")->SetValue(pedido("CODIGO_REPRESENTANTE")->Value());
    Q_TipoComissao->Open();
    if (!Q_TipoComissao->IsEmpty() && Q_TipoComissao->FieldByName("COMPOSICAO")->AsString() == "O") {
        if (LeConfiguracao("valor_unitario_tabela_preco").AsString() == "T")
            campo("VALOR_UNITARIO_TABELA")
                ->SetValue(Primeiro("SELECT /*PRG #271 */ "
                                    "TORVA_VEN.PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA(:TABELA, :PRODUTO, "
                                    ":LINHA, :CONDICAO, :CLIENTE, :REGIAO) VALOR_TABELA FROM DUAL",
                                    {{"TABELA", tabela},
                                     {"PRODUTO", campo("SEQUENCIAL_PRODUTO")->Value()},
                                     {"LINHA", sequencial_linha},
                                     {"CONDICAO", pedido("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value()},
                                     {"CLIENTE", pedido("CODIGO_CLIENTE")->Value()},
                                     {"REGIAO", pedido("SEQUENCIAL_REGIAO_VENDA")->Value()}}));
        else
            campo("VALOR_UNITARIO_TABELA")
                ->SetValue(Q_PPL_TABELA_PRECO->FieldByName("PRECO_MINIMO_TABELA")->Value());
    }
    // 17. Credit limits with the value the item adds.
    const double valorTotal = Real(campo("VALOR_TOTAL")->Value());
    const double pendente =
        ArredondarCasas(2, novo ? valorTotal : valorTotal - Real(campo("VALOR_TOTAL")->OldValue()));
    if (novo || pendente > 0) {
        Q_Credito_Cliente->Close();
        AtualizaCreditoCliente();
        auto advertencia = [](const char* texto) {
            MessageBox(0, texto, ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
            Abort();
        };
        if (UltrapassouLimiteCredito(pendente, true))
            advertencia("Valor do Pedido Ultrapassou o limite de Crédito do Cliente !");
        const bool porDia =
            !Q_Cliente->IsEmpty() && Q_Cliente->FieldByName("TIPO_LIMITE_PEDIDO")->AsString() == "D";
        if (!porDia && UltrapassouLimitePedido(pendente))
            advertencia("Valor do Pedido Ultrapassou o limite por Pedido do Cliente !");
        if (porDia && UltrapassouLimiteDia(pendente))
            advertencia("Valor do Pedido Ultrapassou o limite por Dia do Cliente !");
    }
    // 19. The product in the table.
    if (!Existe("SELECT /*PRG #271 */ 1 FROM TORVA_VEN.ITEM_PRECO WHERE SEQUENCIAL_PRODUTO = :PRODUTO "
                "AND SEQUENCIAL_TABELA_PRECO = :TABELA",
                {{"PRODUTO", campo("SEQUENCIAL_PRODUTO")->Value()}, {"TABELA", tabela}}))
        recusa("Este produto não pertence à esta tabela! ");
    // 20. Expedition data of the stored item.
    {
        TOwned<TQuery> q = NewOwned<TQuery>(nullptr);
        q->SetDatabaseName(NomeBancoDados);
        q->SQL().SetText(
            "SELECT /*PRG #271 */ I.EXPEDIDO, I.QUANTIDADE_EXPEDIDO, I.QUANTIDADE_PESO, (SELECT COUNT(*) "
            "FROM "
            "TORVA_VEN.ITEM_PEDIDO_LOTE L WHERE L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO) LOTES "
            "FROM TORVA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_ITEM_PEDIDO = :ITEM");
        q->ParamByName("ITEM")->SetValue(campo("SEQUENCIAL_ITEM_PEDIDO")->Value());
        q->Open();
        if (!q->IsEmpty() && q->FieldByName("LOTES")->AsInteger() > 0) {
            campo("QUANTIDADE_EXPEDIDO")->SetValue(q->FieldByName("QUANTIDADE_EXPEDIDO")->Value());
            campo("QUANTIDADE_PESO")->SetValue(q->FieldByName("QUANTIDADE_PESO")->Value());
            campo("EXPEDIDO_ITEM")->SetValue(q->FieldByName("EXPEDIDO")->Value());
        } else {
            for (const char* nome : {"QUANTIDADE_EXPEDIDO", "QUANTIDADE_PESO", "EXPEDIDO_ITEM"})
                campo(nome)->SetAsFloat(0);
        }
    }
    // 21. A raised quantity (the item form's opening quantity counts as 0).
    if (quantidade > 0) campo("EXPEDIDO_ITEM")->SetAsInteger(0);
    // 22. Shipping flag.
    if (lista == nullptr || lista->ProcessoSimplificadoExpedicaoManual == 0) {
        const String modo = campo("MODO_EMBARQUE")->AsString();
        if (modo == "B")
            campo("EXPEDIDO_ITEM")->SetAsInteger(1);
        else if (modo == "L" && Real(campo("QUANTIDADE_EXPEDIDO")->Value()) == 0 &&
                 Real(campo("QUANTIDADE_PESO")->Value()) == 0)
            campo("EXPEDIDO_ITEM")->SetAsInteger(0);
    }
    // 23. Unit price: the FIFO price, or the server's truncation to 4 decimals.
    if (unitario < precoFifo && campanha > 0) {
        campo("VALOR_UNITARIO")->SetAsFloat(precoFifo);
    } else {
        Q_Valor->Close();
        Q_Valor->ParamByName("VALOR")->SetAsFloat(unitario);
        Q_Valor->Open();
        campo("VALOR_UNITARIO")->SetValue(Q_Valor->FieldByName("VALOR")->Value());
    }
    // 24.
    if (Real(campo("VALOR_UNITARIO")->Value()) == 0)
        recusa("O item está com o valor unitário zerado. Verifique!", mtError);
    // 25. Billing product.
    if (campo("CODIGO_PRODUTO_FATURAMENTO")->IsNull())
        campo("SEQUENCIAL_PRODUTO_FATURAMENTO")->Clear();
    else
        campo("SEQUENCIAL_PRODUTO_FATURAMENTO")
            ->SetValue(Primeiro("select /*PRG #271 */ sequencial_produto from torva_ven.produto where "
                                "codigo_produto = :CODIGO",
                                {{"CODIGO", campo("CODIGO_PRODUTO_FATURAMENTO")->Value()}}));
    // 26. Billing unit among the material's conversions.
    const String unidadeFat = Trim(campo("UNIDADE_MEDIDA_FATURAMENTO")->AsString());
    if (!unidadeFat.empty()) {
        String codigo = Trim(campo("CODIGO_PRODUTO_FATURAMENTO")->AsString());
        if (codigo.empty()) codigo = Trim(campo("CODIGO_PRODUTO")->AsString());
        if (!Existe("SELECT /*PRG #271 */ 1 FROM TORVA_MAT.UNIDADE_MEDIDA U, TORVA_MAT.CONVERSAO_UNIDADE C, "
                    "TORVA_VEN.PRODUTO P WHERE U.CODIGO_UNIDADE_MEDIDA = C.UNIDADE_MEDIDA_CONVERSAO "
                    "AND C.UNIDADE_MEDIDA_CONVERSAO = :UNIDADE AND C.CODIGO_MATERIAL = P.CODIGO_MATERIAL "
                    "AND P.CODIGO_PRODUTO = :CODIGO",
                    {{"UNIDADE", unidadeFat}, {"CODIGO", codigo}}))
            recusa(
                "Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas conversões "
                "de "
                "unidade do cadastro de produto.");
    }
    // 27 to 29 are the item form's (billing criterion, its expedition check, the commission right of
    // an edited item or of a new item whose commission was proposed): skipped without it.
    // 30. Grouping locks.
    const bool mudouDados = alterou("SEQUENCIAL_PRODUTO_FATURAMENTO") ||
                            alterou("UNIDADE_MEDIDA_FATURAMENTO") || alterou("QUANTIDADE_FATURAMENTO") ||
                            alterou("VALOR_UNITARIO_FATURAMENTO") || alterou("SEQUENCIAL_PRODUTO") ||
                            alterou("QUANTIDADE");
    if (!novo && mudouDados && LeConfiguracao("utiliza_pedido_plataforma").AsString() == "1") {
        const Variant seqPedido = pedido("SEQUENCIAL_PEDIDO")->Value();
        if (Inteiro(pedido("PEDIDO_PLATAFORMA")->Value()) == 1) {
            TOwned<TQuery> q = NewOwned<TQuery>(nullptr);
            q->SetDatabaseName(NomeBancoDados);
            q->SQL().SetText(
                "SELECT /*PRG #271 */ COUNT(*) TEM_DISTRIBUICAO, SUM(CASE WHEN N.SEQUENCIAL_PEDIDO IS NULL "
                "OR "
                "NVL(N.SITUACAO, 'X') <> 'C' THEN 1 ELSE 0 END) TEM_NOTA "
                "FROM TORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO I "
                "JOIN TORVA_VEN.DISTRIBUICAO_PEDIDO D ON D.ID_DISTRIBUICAO_PEDIDO = I.ID_DISTRIBUICAO_PEDIDO "
                "LEFT JOIN TORVA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_PEDIDO = D.SEQUENCIAL_PEDIDO "
                "WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
            q->ParamByName("SEQUENCIAL_PEDIDO")->SetValue(seqPedido);
            q->Open();
            if (Inteiro(q->FieldByName("TEM_DISTRIBUICAO")->Value()) != 0 &&
                Inteiro(q->FieldByName("TEM_NOTA")->Value()) == 1)
                recusa(
                    "Alteração não permitida! O Pedido já foi agrupado pelo programa de Agrupamento de "
                    "Pedidos!",
                    mtError);
        } else if (Existe(
                       "SELECT /*PRG #271 */ 1 FROM TORVA_VEN.DISTRIBUICAO_PEDIDO WHERE SEQUENCIAL_PEDIDO = "
                       ":SEQUENCIAL_PEDIDO",
                       {{"SEQUENCIAL_PEDIDO", seqPedido}})) {
            recusa(
                "Alteração não permitida! Este Pedido foi gerado pelo Agrupamento de Pedidos. É necessário "
                "Desfazer o Agrupamento para efetuar a alteração!",
                mtError);
        }
    }
    // 31. Invoiced order.
    if (Primeiro("SELECT /*PRG #271 */ SITUACAO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = "
                 ":SEQUENCIAL_PEDIDO",
                 {{"SEQUENCIAL_PEDIDO", pedido("SEQUENCIAL_PEDIDO")->Value()}})
            .AsString() == "F")
        recusa("Alteração não permitida! O Pedido já foi faturado!", mtError);
    // 32. Items per invoice.
    if (v_codigo_pais_empresa == 5860 && v_total_itens_nota > 0) {
        const double itens = Real(
            Primeiro("select /*PRG #271 */ count(1) + 1 from torva_ven.item_pedido where sequencial_pedido = "
                     ":SEQUENCIAL_PEDIDO and sequencial_item_pedido <> :SEQUENCIAL_ITEM_PEDIDO",
                     {{"SEQUENCIAL_PEDIDO", pedido("SEQUENCIAL_PEDIDO")->Value()},
                      {"SEQUENCIAL_ITEM_PEDIDO", campo("SEQUENCIAL_ITEM_PEDIDO")->Value()}}));
        if (itens > v_total_itens_nota)
            recusa("Este pedido excedeu o total de " + FloatToStr(v_total_itens_nota) +
                       " itens! Por favor, gere um novo pedido! ",
                   mtError);
    }
    // 33. The customer's purchase data.
    if (vExigeInfPedidoCompraXML == 1) {
        if (Real(campo("CODIGO_ITEM_PEDIDO_CLIENTE")->Value()) <= 0)
            recusa("ATENÇÃO! É obrigatório informar o Item Pedido Cliente. Por favor verifique!");
        if (campo("CODIGO_PRODUTO_CLIENTE")->AsString().empty())
            recusa("ATENÇÃO! É obrigatório informar o Código Produto Cliente. Por favor verifique!");
    }
    // 34. Auxiliary quantity.
    if (vExigeInfQtdeAuxiliar == 1 && campo("MODO_EMBARQUE")->AsString() == "B" &&
        Real(campo("QUANTIDADE_AUXILIAR")->Value()) <= 0)
        recusa("ATENÇÃO! É obrigatório informar a Quantidade Auxiliar. Por favor verifique!");
    // 35. Final columns; the stored unit codes.
    // (For "P" the average stock weight is the item form's: without it the stored one stays.)
    campo("QUANTIDADE_ITEM")->SetAsFloat(contagem);
    campo("PESO_ITEM")->SetAsFloat(peso);
    if (tipoUnidade == "KG") campo("TIPO_UNIDADE_MEDIDA")->SetAsString("P");
    if (tipoUnidade == "UN") campo("TIPO_UNIDADE_MEDIDA")->SetAsString("U");
    // 36. The order's value, by what the item adds (the after-post handler takes it back when the
    // item cannot be written).
    if (MainTable->State() == dsBrowse) MainTable->Edit();
    TField* total = pedido("VALOR_TOTAL");
    total->SetAsFloat(total->AsFloat() + pendente);
    valorPendenteItem_ = pendente;
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterPost(TDataSet*) {
    const double pendente = valorPendenteItem_;
    valorPendenteItem_ = 0;
    if (Q_Item_Pedido->UpdatesPending()) {
        try {
            Q_Item_Pedido->ApplyUpdates();
        } catch (...) {
            // The item was not written: the order's value goes back to what it was.
            TField* total = MainTable->FieldByName("VALOR_TOTAL");
            if (MainTable->State() == dsEdit || MainTable->State() == dsInsert)
                total->SetAsFloat(total->AsFloat() - pendente);
            throw;
        }
    }
    Q_Peso->Close();
    Q_Peso->ParamByName("SEQUENCIAL_PEDIDO")->SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value());
    Q_Peso->Open();
    vExecutouAtualizacaoLimiteCredCliente = false;
    HabilitaCondicaoPagamento();
    AtualizaCreditoCliente();
    // The automatic cut warning reads the item form's stock: without the item form there is none.
    if (Inteiro(MainTable->FieldByName("DISTRIBUICAO_REDE")->Value()) == 1)
        Executa(SqlLinhaDistribuicao(),
                {{"SEQUENCIAL_ITEM_PEDIDO", Q_Item_Pedido->FieldByName("SEQUENCIAL_ITEM_PEDIDO")->Value()},
                 {"SEQUENCIAL_PEDIDO", Q_Item_Pedido->FieldByName("SEQUENCIAL_PEDIDO")->Value()}});
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforeDelete(TDataSet*) {
    old_sequencial_produto = Real(Q_Item_Pedido->FieldByName("SEQUENCIAL_PRODUTO")->Value());
    if (MainTable->State() == dsBrowse) MainTable->Edit();
    TField* total = MainTable->FieldByName("VALOR_TOTAL");
    total->SetAsFloat(total->AsFloat() - Real(Q_Item_Pedido->FieldByName("VALOR_TOTAL")->Value()));
    if (EmEdicaoOuInsercao()) {
        Grava();
        MainTable->Edit();
    }
    const Variant item = Q_Item_Pedido->FieldByName("SEQUENCIAL_ITEM_PEDIDO")->Value();
    Executa(
        "DELETE /*PRG#270*/ FROM torva_ven.item_pedido_exportacao WHERE sequencial_item_pedido = "
        ":SEQUENCIAL_ITEM_PEDIDO",
        {{"SEQUENCIAL_ITEM_PEDIDO", item}});
    Executa(
        "BEGIN DELETE /*PRG#270*/ FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_ITEM_PEDIDO = "
        ":SEQUENCIAL_ITEM_PEDIDO; END;",
        {{"SEQUENCIAL_ITEM_PEDIDO", item}});
}

void TF_DigitacaoPedidoDetalhe::Q_PesoAfterOpen(TDataSet*) {
    if (TField* f = Q_Peso->FindField("PESO_BRUTO")) f->SetDisplayFormat("#,###,###,##0.000");
}

// ---- the item buttons ------------------------------------------------------------------------------

// The item form for one add, alter or delete: created through the library's registry, owned by this
// form and published in F_DigitacaoPedidoDetalheProduto (the item dataset's events read it there).
TF_DigitacaoPedidoDetalheProduto* TF_DigitacaoPedidoDetalhe::CriaFormularioItem() {
    const TClasseFormulario& classe = ClasseFormulario("TF_DigitacaoPedidoDetalheProduto");
    TForm* f = classe.Cria(this);
    auto* item = dynamic_cast<TF_DigitacaoPedidoDetalheProduto*>(f);
    if (item == nullptr) {
        f->Free();
        throw Exception("Formulário TF_DigitacaoPedidoDetalheProduto não disponível nesta biblioteca.");
    }
    if (classe.Publica) classe.Publica(f);
    F_DigitacaoPedidoDetalheProduto = item;
    return item;
}

void TF_DigitacaoPedidoDetalhe::LiberaFormularioItem() {
    if (!F_DigitacaoPedidoDetalheProduto) return;
    TForm* f = F_DigitacaoPedidoDetalheProduto.Get();
    F_DigitacaoPedidoDetalheProduto = nullptr;
    f->Free();
}

void TF_DigitacaoPedidoDetalhe::B_AdicionaClick(TObject*) {
    RecusaMixSemQuantidadePrevista();
    Visualiza_Descontos();
    if (EmEdicaoOuInsercao()) {
        modifica_item = false;
        Grava();
        MainTable->Edit();
    }
    if (Q_Item_Pedido->UpdatesPending()) Q_Item_Pedido->CancelUpdates();
    AntesEditarItem();
    TFinally libera([this] { LiberaFormularioItem(); });
    CriaFormularioItem()->NovoRegistro(Q_Item_Pedido);
    AbreItens();
}

// Also the item grid's double click. The button's click handler is off while the item form is shown,
// so a second click meanwhile does nothing.
void TF_DigitacaoPedidoDetalhe::B_AlteraClick(TObject*) {
    if (!Q_Item_Pedido->Active() || Q_Item_Pedido->IsEmpty()) return;
    TNotifyEvent clique = std::move(B_Altera->OnClick);
    B_Altera->OnClick = nullptr;
    TFinally fim([&] {
        B_Altera->OnClick = std::move(clique);
        LiberaFormularioItem();
    });
    TF_DigitacaoPedidoDetalheProduto* item = CriaFormularioItem();
    if (B_Altera->Enabled()) {
        if (EmEdicaoOuInsercao()) {
            modifica_item = true;
            if (alterarPedido())
                Grava();
            else
                MainTable->Cancel();
            MainTable->Edit();
        }
        AntesEditarItem();
        item->AlteraRegistro(Q_Item_Pedido);
        Q_Item_Pedido->Close();
        Q_Item_Pedido->ParamByName("SEQUENCIAL_PEDIDO")
            ->SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value());
        Q_Item_Pedido->Open();
    }
    Q_Peso->Close();
    Q_Peso->ParamByName("SEQUENCIAL_PEDIDO")->SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value());
    Q_Peso->Open();
}

void TF_DigitacaoPedidoDetalhe::cxGridItensDBTVDblClick(TObject* Sender) {
    B_AlteraClick(Sender);
}

// Deletes the current item after asking "Deseja excluir registro?".
void TF_DigitacaoPedidoDetalhe::B_ExcluiClick(TObject*) {
    if (!Q_Item_Pedido->Active() || Q_Item_Pedido->IsEmpty()) return;
    TFinally libera([this] { LiberaFormularioItem(); });
    TF_DigitacaoPedidoDetalheProduto* item = CriaFormularioItem();
    if (MainTable->State() == dsEdit) {
        Grava();
        MainTable->Edit();
    }
    item->ExcluiRegistro(Q_Item_Pedido, true, mrNone);
    AbreItens();
}
