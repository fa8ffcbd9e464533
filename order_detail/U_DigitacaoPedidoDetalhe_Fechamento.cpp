// Closing and reopening the order, and the card payment link requested before a close.
#include <cmath>

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "order_detail/regras/Fechamento.h"
#include "order_detail/regras/Reabertura.h"
#include "orders/ListaPedidos.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/Graphics.h"
#include "ui/cxGrid.h"

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

namespace {

// Sent as it stands: "::=" is the PL/SQL assignment with its colon written twice.
const char* const SqlFecharPedido =
    "BEGIN\n"
    " DECLARE\n"
    "   V_ERRO VARCHAR2(250);\n"
    " BEGIN\n"
    "   V_ERRO ::= TORVA_VEN.PKG_PEDIDO.VALIDAR_PEDIDO(:SEQUENCIAL_PEDIDO);\n"
    "   IF NOT V_ERRO IS NULL THEN\n"
    "     RAISE_APPLICATION_ERROR(-20001, V_ERRO);\n"
    "   ELSE\n"
    "     UPDATE TORVA_VEN.PEDIDO SET FECHADO = 1, REVALIDAR_PEDIDO = 0, SITUACAO_PRODUCAO = "
    ":SITUACAO_PRODUCAO "
    "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO; \n"
    "     TORVA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE(:SEQUENCIAL_PEDIDO);\n"
    "     COMMIT;\n"
    "   END IF;\n"
    " END;\n"
    "END;";

const char* const SqlReabrirDistribuicao = R"SQL(BEGIN
  UPDATE /*PRG#270*/ TORVA_VEN.PEDIDO
     SET SITUACAO = 'A', DATA_CANCELAMENTO = NULL, SEQUENCIAL_MOTIVO_CANCELAMENTO = NULL,
         FECHADO = 0, SITUACAO_PRODUCAO = NULL
   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;
  TORVA_VEN.PKG_PEDIDO.DESFAZ_PEDIDO_DISTRIB_REDE(:SEQUENCIAL_PEDIDO);
  COMMIT;
END;)SQL";

const char* const SqlReabrir = R"SQL(BEGIN
  UPDATE /*PRG#270*/ TORVA_VEN.PEDIDO SET FECHADO = 0, SITUACAO_PRODUCAO = NULL
   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;
  COMMIT;
END;)SQL";

String Chamada(const TLinkPagamentoPedido& link, bool atualiza, const String& pedido, String& json) {
    const auto& operacao = atualiza ? link.Atualizar : link.Criar;
    if (!operacao) throw Exception("Cliente de links de pagamento não disponível nesta biblioteca.");
    return operacao(pedido, json);
}

}  // namespace

void TF_DigitacaoPedidoDetalhe::B_FecharPedidoClick(TObject* Sender) {
    if (B_FecharPedido->Caption() != "&Fechar") {
        ReabrirPedido();
    } else {
        if (MainTable->FieldByName("DISTRIBUICAO_REDE")->AsInteger() == 1 &&
            (Q_ItemDistribuicaoRede->State() == dsEdit || Q_ItemDistribuicaoRede->State() == dsInsert))
            Q_ItemDistribuicaoRede->Post();
        FechandoPedido = true;
        ValidaPedidoMinimoEspecie();
        GeraSuperLinkCartao();
        FecharPedido();
        if (MainTable->FieldByName("FECHADO")->AsInteger() == 1) {
            if (Sender == B_FecharPedido && MainTable->FieldByName("DISTRIBUICAO_REDE")->AsInteger() == 1) {
                Q_BuscaSituacao->Close();
                Q_BuscaSituacao->ParamByName("SEQUENCIAL_PEDIDO")
                    ->SetAsFloat(MainTable->FieldByName("SEQUENCIAL_PEDIDO")->AsFloat());
                Q_BuscaSituacao->Open();
                const String situacao = Q_BuscaSituacao->FieldByName("SITUACAO_PED")->AsString();
                if (situacao == "Pendente")
                    MessageDlg(
                        "Atenção! Para gerar a Distribuição o pedido precisa primeiro ser Aprovado, sendo que no momento da aprovação a distribuição será gerada automativamente!",
                        mtWarning, {mbOK}, 0);
                else if (situacao == "Cancelado")
                    MessageDlg(
                        "Atenção! A Distribuição Rede foi gerada com sucesso! Este pedido será cancelado.",
                        mtInformation, {mbOK}, 0);
            }
            Close();
        }
    }
    AtualizaBotaoFechar();
    Q_Item_PedidoAfterScroll(Q_Item_Pedido);
    btnLiberarPrecoVenda->SetEnabled(B_FecharPedido->Caption() == "&Fechar" &&
                                     MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM")->IsNull());
    atualizaSituacao();
    dblkModalidadeFreteCloseUp(dblkModalidadeFrete);
}

void TF_DigitacaoPedidoDetalhe::FecharPedido() {
    if (Q_ItemDistribuicaoRede->State() == dsEdit) Q_ItemDistribuicaoRede->Post();
    TFinally fim([this] {
        AtualizaPrecoMinimoItens();
        exibeMensagem = false;
    });
    if (!EmEdicaoOuInsercao()) return;

    if (!CheckBox1->Checked() && !MainTable->FieldByName("DATA_ENTREGA")->IsNull())
        MainTable->FieldByName("DATA_ENTREGA")->Clear();
    SalvaEVoltaAEditar();

    if (auto recusa =
            regras::VerificaClienteRemessa(tabRemessaContaOrdem->TabVisible(),
                                           dados::ChaveDe(MainTable->FieldByName("CODIGO_CLIENTE_REMESSA"))))
        ::Recusa(this, *recusa, MainTable);
    if (!Q_Item_Pedido->Active() || Q_Item_Pedido->IsEmpty()) AbreItens();
    if (auto recusa = regras::VerificaItensDoPedido(Q_Item_Pedido->IsEmpty()))
        ::Recusa(this, *recusa, MainTable);
    TListaPedidos* lista = Lista();
    const bool mix = lista != nullptr && lista->QtdeNegociadaMix();
    if (mix) {
        if (edtQuantidadePrevista->OnExit) edtQuantidadePrevista->OnExit(edtQuantidadePrevista);
        if (auto recusa = regras::VerificaQuantidadePrevista(
                MainTable->FieldByName("QUANTIDADE_PREVISTA")->AsFloat(),
                Q_Item_Pedido->FieldByName("TOTAL_QUANTIDADE_ITEM")->AsFloat()))
            ::Recusa(this, *recusa, MainTable);
    }
    const String producao =
        vProducaoSobEncomenda && Q_Item_Pedido->FieldByName("TOTAL_PRODUTO_ENCOMENDA")->AsFloat() > 0 ? "PL"
                                                                                                      : "ES";
    dados::Executa(SqlFecharPedido,
                   {{"SEQUENCIAL_PEDIDO", MainTable->FieldByName("SEQUENCIAL_PEDIDO")->AsLargeInt()},
                    {"SITUACAO_PRODUCAO", producao}});
    if (mix)
        MainTable->FieldByName("QUANTIDADE_PREVISTA")
            ->SetAsFloat(std::nearbyint(Q_Item_Pedido->FieldByName("TOTAL_QUANTIDADE_ITEM")->AsFloat()));
    SalvaEVoltaAEditar();
    MainTable->FieldByName("FECHADO")->SetAsInteger(1);
    btnCalcular->SetEnabled(false);
    B_FecharPedido->SetCaption("&Reabrir");
}

// The order's card link, for a collection type integrated with the payment-link service. An order
// that already holds a link (a refused close, then a retry) has that link updated, so that no
// second link stays live at the service.
void TF_DigitacaoPedidoDetalhe::GeraSuperLinkCartao() {
    if (EmEdicaoOuInsercao()) SalvaEVoltaAEditar();
    Q_EspecieCobranca->Close();
    Q_EspecieCobranca->ParamByName("ID_ESPECIE_COBRANCA")
        ->SetValue(MainTable->FieldByName("ID_ESPECIE_COBRANCA")->Value());
    Q_EspecieCobranca->Open();
    if (Q_EspecieCobranca->FieldByName("TIPO")->AsString() != "CT" ||
        Q_EspecieCobranca->FieldByName("TIPO_INTEGRACAO_API")->AsInteger() != 1)
        return;
    const String pedido = MainTable->FieldByName("SEQUENCIAL_PEDIDO")->AsString();
    const bool temLink =
        !dados::Primeiro("SELECT /*PRG#270*/ ID_LINK FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
                         {{"PEDIDO", MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value()}})
             .IsNull();
    String resposta;
    try {
        String json;
        resposta = Chamada(LinkPagamento, temLink, pedido, json);
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        throw Exception("Erro ao comunicar com a Cielo \r" + e.Message);
    }
    if (resposta != "OK") throw Exception("Erro ao comunicar com a Cielo \r" + resposta);
}

// The refusals leave the caption as it was ("&Reabrir"), so that it keeps following the row's FECHADO.
void TF_DigitacaoPedidoDetalhe::ReabrirPedido() {
    auto termina = [this] {
        B_FecharPedido->SetCaption("&Fechar");
        exibeMensagem = true;
    };
    if (!EmEdicaoOuInsercao()) return termina();
    const Variant pedido = MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value();
    const String numero = MainTable->FieldByName("NUMERO_PEDIDO")->AsString();

    const regras::TReabertura reabertura{MainTable->FieldByName("SEQUENCIAL_PEDIDO")->AsLargeInt(), numero,
                                         MainTable->FieldByName("ID_ESPECIE_COBRANCA")->Value(),
                                         MainTable->FieldByName("CARTAO_SITUACAO")->AsString()};
    if (auto recusa = regras::VerificaReabertura(reabertura)) ::Recusa(this, *recusa, MainTable);
    if (PossuiPedidosFilhos()) {
        dados::Executa(SqlReabrirDistribuicao, {{"SEQUENCIAL_PEDIDO", pedido}});
        MainTable->FieldByName("FECHADO")->SetAsInteger(0);
    } else {
        dados::Executa(SqlReabrir, {{"SEQUENCIAL_PEDIDO", pedido}});
        MainTable->FieldByName("FECHADO")->SetAsInteger(0);
        if (MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM")->IsNull()) {
            HabilitaControles(this, true);
            cxGridItens->SetEnabled(true);
            Panel2->SetEnabled(true);
        } else {
            HabilitaControles(pnlDataEntrega, true);
        }
        dados::Executa(
            "UPDATE /*PRG#270*/ TORVA_VEN.PEDIDO SET REVALIDAR_PEDIDO = 1 WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
            {{"PEDIDO", pedido}});
        if (!EmEdicaoOuInsercao()) MainTable->Edit();
    }
    btnCalcular->SetEnabled(false);
    termina();
}

void TF_DigitacaoPedidoDetalhe::AtualizaBotaoFechar() {
    TListaPedidos* lista = Lista();
    const bool filho = !MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM")->IsNull();
    gbQtdeNegociadaMixProduto->SetVisible(!filho && lista != nullptr && lista->QtdeNegociadaMix());
    const bool fechado = MainTable->FieldByName("FECHADO")->AsInteger() == 1;
    if (gbQtdeNegociadaMixProduto->Visible()) {
        QuantidadePrevista_OK = MainTable->FieldByName("QUANTIDADE_PREVISTA")->AsFloat() > 0;
        if (!fechado) {
            btnCalcular->SetEnabled(Q_Item_Pedido->Active() && !Q_Item_Pedido->IsEmpty());
            edtQuantidadePrevista->SetReadOnly(false);
            edtQuantidadePrevista->SetColor(clWindow);
        } else {
            btnCalcular->SetEnabled(false);
            edtQuantidadePrevista->SetReadOnly(true);
            edtQuantidadePrevista->SetColor(clBtnFace);
        }
    } else {
        QuantidadePrevista_OK = true;
    }
    B_FecharPedido->SetCaption(fechado ? "&Reabrir" : "&Fechar");
}

void TF_DigitacaoPedidoDetalhe::AbreItens() {
    Q_Item_Pedido->Close();
    Q_Item_Pedido->ParamByName("SEQUENCIAL_PEDIDO")
        ->SetAsFloat(MainTable->FieldByName("Sequencial_pedido")->AsFloat());
    Q_Item_Pedido->Open();
    Q_Peso->Close();
    Q_Peso->ParamByName("SEQUENCIAL_PEDIDO")
        ->SetAsFloat(MainTable->FieldByName("Sequencial_pedido")->AsFloat());
    Q_Peso->Open();
}
