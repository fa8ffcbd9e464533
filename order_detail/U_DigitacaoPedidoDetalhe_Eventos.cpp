// The order detail's sales team (its exit and the agent's default team), the tabs and panels the
// order's category and customer switch on (export, remittance on behalf of a third party, reserved
// invoice numbering, sections), and the open and delete events of the customer, category, redelivery
// and item datasets.
#include <cmath>

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "orders/ListaPedidos.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/cxDBEdits.h"
#include "ui/cxGrid.h"

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

// ---- header ---------------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::dbEquipeVendaExit(TObject*) {
    TField* codigo = MainTable->FieldByName("CODIGO_EQUIPE_VENDA");
    if (codigo->IsNull() || !RegistroAlterado(MainTable)) return;
    TOwned<TQuery> q = dados::Abre(
        "SELECT /*PRG#270*/ EV.ID_EQUIPE_VENDA, EV.DESCRICAO FROM TORVA_VEN.EQUIPE_VENDA EV, "
        "TORVA_VEN.EQUIPE_VENDA_USUARIO EU WHERE EU.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA AND EU.USERNAME = "
        "USER "
        "AND EV.CODIGO_EQUIPE_VENDA = :CODIGO",
        {{"CODIGO", codigo->AsString()}});
    if (q->IsEmpty()) {
        MainTable->FieldByName("DESCRICAO_EQUIPE_VENDA")->Clear();
        MainTable->FieldByName("ID_EQUIPE_VENDA")->Clear();
    } else {
        MainTable->FieldByName("DESCRICAO_EQUIPE_VENDA")->SetValue(q->FieldByName("DESCRICAO")->Value());
        MainTable->FieldByName("ID_EQUIPE_VENDA")->SetValue(q->FieldByName("ID_EQUIPE_VENDA")->Value());
    }
}

// The export and remittance tabs by the order's category.
void TF_DigitacaoPedidoDetalhe::ConfiguraAbasExportacaoRemessa() {
    Q_Categoria->Close();
    Q_Categoria->ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO")
        ->SetValue(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->Value());
    Q_Categoria->Open();
    auto limpa = [this](const char* nome) {
        TField* f = MainTable->FieldByName(nome);
        if (!f->IsNull() && EmEdicaoOuInsercao()) f->Clear();
    };
    if (Q_Categoria->IsEmpty()) {
        Tab_Exp->SetTabVisible(false);
        limpa("SEQUENCIAL_PORTO");
        return;
    }
    if (Q_Categoria->FieldByName("SUB_OPERACAO")->AsString() == "EXP" || vUf_Cliente == "EX") {
        Tab_Exp->SetTabVisible(true);
    } else {
        Tab_Exp->SetTabVisible(false);
        limpa("SEQUENCIAL_PORTO");
    }
    if (Q_Categoria->FieldByName("GERAR_NOTA_REMESSA")->AsInteger() == 1) {
        tabRemessaContaOrdem->SetTabVisible(true);
        tabRemessaContaOrdemPanelSituacaoSEFAZ->SetVisible(dados::Existe(
            "SELECT /*PRG#270*/ 1 FROM TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE "
            "AND TIPO_MOTIVO = 7",
            {{"CLIENTE", MainTable->FieldByName("CODIGO_CLIENTE_REMESSA")->Value()}}));
    } else {
        tabRemessaContaOrdem->SetTabVisible(false);
        tabRemessaContaOrdemPanelSituacaoSEFAZ->SetVisible(false);
        limpa("CODIGO_CLIENTE_REMESSA");
        if (TListaPedidos* lista = Lista()) lista->LimpaObservacaoNotaRemessa();
    }
}

void TF_DigitacaoPedidoDetalhe::ConfiguraNumeracaoReservada() {
    if (Inteiro(LeConfiguracao("codigo_pais_empresa")) != 5860) return;
    Q_Categoria->Close();
    Q_Categoria->ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO")
        ->SetValue(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->Value());
    Q_Categoria->Open();
    pnlNumeroReservado->SetVisible(!Q_Categoria->IsEmpty() &&
                                   Q_Categoria->FieldByName("UTILIZA_NUMERACAO_NF_RESERVADA")->AsInteger() ==
                                       1);
}

void TF_DigitacaoPedidoDetalhe::BuscaEquipeVendaPadrao(String& CodigoEquipe,
                                                       dados::Chave CodigoRepresentante) {
    CodigoEquipe = "";
    TOwned<TQuery> q = dados::Abre(
        "SELECT /*PRG#270*/ DISTINCT EV.CODIGO_EQUIPE_VENDA, COUNT(*) OVER () QTDE FROM "
        "TORVA_VEN.EQUIPE_VENDA EV, "
        "TORVA_VEN.EQUIPE_VENDA_MEMBRO EM, TORVA_VEN.EQUIPE_VENDA_USUARIO EU "
        "WHERE EM.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA AND EU.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA "
        "AND (EM.CODIGO_REPRESENTANTE = :REPRESENTANTE OR :REPRESENTANTE = 0) AND EU.USERNAME = USER "
        "ORDER BY EV.CODIGO_EQUIPE_VENDA",
        {{"REPRESENTANTE", CodigoRepresentante}});
    if (!q->IsEmpty() && q->FieldByName("QTDE")->AsInteger() == 1)
        CodigoEquipe = q->FieldByName("CODIGO_EQUIPE_VENDA")->AsString();
}

void TF_DigitacaoPedidoDetalhe::Q_ClienteAfterOpen(TDataSet*) {
    if (MainTable != nullptr && EmEdicaoOuInsercao()) {
        const int secao = Q_Cliente->IsEmpty() ? 0 : Q_Cliente->FieldByName("tem_secao")->AsInteger();
        Panel_Secao->SetVisible(secao > 0);
        if (MainTable->State() == dsInsert) {
            const bool habilita = secao <= 0 && !TabelaPrecoUnica;
            HabilitaCampo(DBEdit5, habilita);
            B_TabelaPreco->SetEnabled(habilita);
        }
    }
    vExigeInfPedidoCompraXML =
        Q_Cliente->IsEmpty() ? 0 : Q_Cliente->FieldByName("EXIGE_INF_PEDIDO_COMPRA_XML")->AsInteger();
}

void TF_DigitacaoPedidoDetalhe::Q_CategoriaAfterOpen(TDataSet*) {
    TListaPedidos* lista = Lista();
    vExigeInfQtdeAuxiliar =
        !Q_Categoria->IsEmpty() && lista != nullptr && lista->CalculoFaturamento() == "METODO_M"
            ? Q_Categoria->FieldByName("INFORMAR_QTDE_AUX_MOV_ESTOQUE")->AsInteger()
            : 0;
    vValidarCotaEstoqueComercial =
        !Q_Categoria->IsEmpty() && Q_Categoria->FieldByName("UTILIZA_COTA_ESTOQUE")->AsInteger() == 1;
}

void TF_DigitacaoPedidoDetalhe::Q_HistoricoReentregaBeforeOpen(TDataSet*) {
    Q_HistoricoReentrega->ParamByName("SEQUENCIAL_PEDIDO")
        ->SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value());
}
