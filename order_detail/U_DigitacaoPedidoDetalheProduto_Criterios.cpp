// The order item form's criteria tab (loading flags, the switch of the sales-order validation, the
// sales order, the slaughter destination) and its billing criterion (the item invoiced as another
// product, unit, quantity and value).
#include <cmath>

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/DialogosDoItem.h"
#include "order_detail/U_DigitacaoPedidoDetalheProduto.h"
#include "order_detail/regras/CriterioExpedicao.h"
#include "order_detail/regras/CriterioFaturamento.h"
#include "order_detail/regras/Exportacao.h"
#include "order_detail/regras/ValidacaoItem.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/DBGrids.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

void TF_DigitacaoPedidoDetalheProduto::LigaCriterios() {
    DBCheckBox2->OnClick = [this](TObject* s) { DBCheckBox2Click(s); };
    b_OrdemVenda->OnClick = [this](TObject* s) { b_OrdemVendaClick(s); };
    DBEdit9->OnExit = [this](TObject* s) { DBEdit9Exit(s); };
    btnDestinoAbate->OnClick = [this](TObject* s) { btnDestinoAbateClick(s); };
    dbedtDestinoAbate->OnExit = [this](TObject* s) { dbedtDestinoAbateExit(s); };
    b_DescFaturamento->OnClick = [this](TObject* s) { b_DescFaturamentoClick(s); };
    DBEdit4->OnExit = [this](TObject* s) { DBEdit4Exit(s); };
    btnUnidade->OnClick = [this](TObject* s) { btnUnidadeClick(s); };
    DBEdit6->OnExit = [this](TObject* s) { DBEdit6Exit(s); };
    for (TDBEdit* e : {DBEdit7, DBEdit8}) e->OnExit = [this](TObject*) { CalculaValorFaturamento(); };
    // F3 opens the field's lookup; the sales order's and the destination's only while their button is
    // enabled.
    auto f3 = [](TSpeedButton* botao, bool SoHabilitado) {
        return [botao, SoHabilitado](TObject*, Word& k, TShiftState) {
            if (k == VK_F3 && (!SoHabilitado || botao->Enabled())) botao->OnClick(botao);
        };
    };
    DBEdit9->OnKeyDown = f3(b_OrdemVenda, true);
    dbedtDestinoAbate->OnKeyDown = f3(btnDestinoAbate, true);
    DBEdit4->OnKeyDown = f3(b_DescFaturamento, false);
    DBEdit6->OnKeyDown = f3(btnUnidade, false);
}

void TF_DigitacaoPedidoDetalheProduto::CalculaValorFaturamento() {
    TQuery* item = Item();
    const double total = item->FieldByName("QUANTIDADE_FATURAMENTO")->AsFloat() *
                         item->FieldByName("VALOR_UNITARIO_FATURAMENTO")->AsFloat();
    if (!EmEdicaoOuInsercao()) item->Edit();
    item->FieldByName("VALOR_TOTAL_FATURAMENTO")->SetAsFloat(total);
}

// ---- the sales order and the switch of its validation ------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::DBCheckBox2Click(TObject*) {
    TQuery* item = Item();
    if (item->FieldByName("EXPEDIDO_ITEM")->AsFloat() != 0) return;
    const bool desativa = DBCheckBox2->Checked();
    HabilitaCampo(DBEdit9, !desativa);
    DBText9->SetEnabled(!desativa);
    b_OrdemVenda->SetEnabled(!desativa);
    if (desativa && EmEdicaoOuInsercao()) {
        item->FieldByName("ID_ORDEM_VENDA")->Clear();
        item->FieldByName("DESC_ORDEM_VENDA")->Clear();
    }
}

void TF_DigitacaoPedidoDetalheProduto::b_OrdemVendaClick(TObject*) {
    if (!b_OrdemVenda->Enabled()) return;
    const String sql =
        "SELECT OV.ID_ORDEM_VENDA \"Código\", OV.DESCRICAO \"Descrição\" FROM TORVA_VEN.ORDEM_VENDA OV "
        "WHERE EXISTS (SELECT 1 FROM TORVA_VEN.ORDEM_VENDA_ITEM I WHERE I.ID_ORDEM_VENDA = OV.ID_ORDEM_VENDA "
        "AND I.SEQUENCIAL_PRODUTO = " +
        IntToStr(sequencial_produto) + ")";
    const Variant escolhido = PesquisaItem("Pesquisa", sql, 1, 2, 3);
    if (escolhido.IsNull() || escolhido.IsEmpty()) return;
    if (!EmEdicaoOuInsercao()) Item()->Edit();
    Item()->FieldByName("ID_ORDEM_VENDA")->SetValue(escolhido);
    DBEdit9Exit(DBEdit9);
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit9Exit(TObject*) {
    if (!EmEdicaoOuInsercao()) return;
    TQuery* item = Item();
    const Variant descricao = BuscaValor("TORVA_VEN.ORDEM_VENDA", "DESCRICAO", "ID_ORDEM_VENDA", "",
                                         item->FieldByName("ID_ORDEM_VENDA")->Value());
    item->FieldByName("DESC_ORDEM_VENDA")->SetValue(descricao.IsEmpty() ? Variant(Null) : descricao);
}

// ---- the slaughter destination -------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::btnDestinoAbateClick(TObject*) {
    if (!btnDestinoAbate->Enabled()) return;
    const Variant escolhido = PesquisaItem("Pesquisa",
                                           "SELECT ID_DESTINO_ABATE \"Código\", DESCRICAO \"Descrição\", "
                                           "SIGLA \"Sigla\" FROM TORVA_PEC.DESTINO_ABATE "
                                           "WHERE NVL(ATIVO, 1) = 1",
                                           1, 2, 3);
    if (escolhido.IsNull() || escolhido.IsEmpty()) return;
    if (!EmEdicaoOuInsercao()) Item()->Edit();
    Item()->FieldByName("ID_DESTINO_ABATE")->SetValue(escolhido);
    dbedtDestinoAbateExit(dbedtDestinoAbate);
}

void TF_DigitacaoPedidoDetalheProduto::dbedtDestinoAbateExit(TObject*) {
    TQuery* item = Item();
    TField* codigo = item->FieldByName("ID_DESTINO_ABATE");
    TField* descricao = item->FieldByName("DESCRICAO_DESTINO_ABATE");
    if (codigo->IsNull() || Trim(codigo->AsString()).empty()) {
        if (!descricao->IsNull()) {
            if (!EmEdicaoOuInsercao()) item->Edit();
            descricao->Clear();
        }
        return;
    }
    String nome;
    TVeredito recusa = regras::DestinoAbate(codigo->Value(), nome);
    if (!EmEdicaoOuInsercao()) item->Edit();
    if (recusa) {
        codigo->Clear();
        descricao->Clear();
        Recusa(this, *recusa, item);
    }
    descricao->SetValue(nome);
}

// ---- the billing product and unit ----------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::b_DescFaturamentoClick(TObject*) {
    const Variant escolhido = PesquisaItem("Pesquisa",
                                           "SELECT Descricao \"Descrição\", Codigo_Produto \"Cod. "
                                           "Produto\" FROM TORVA_VEN.Produto ORDER BY Descricao",
                                           2, 2, 3);
    if (escolhido.IsNull() || escolhido.IsEmpty()) return;
    if (!EmEdicaoOuInsercao()) Item()->Edit();
    Item()->FieldByName("CODIGO_PRODUTO_FATURAMENTO")->SetValue(escolhido);
    DBEdit4Exit(DBEdit4);
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit4Exit(TObject*) {
    TQuery* item = Item();
    const Variant nome = BuscaValor("TORVA_VEN.PRODUTO", "DESCRICAO", "CODIGO_PRODUTO", "",
                                    item->FieldByName("CODIGO_PRODUTO_FATURAMENTO")->AsString());
    TField* campo = item->FieldByName("NOME_PRODUTO_FATURAMENTO");
    const Variant valor = nome.IsEmpty() ? Variant(Null) : nome;
    if (campo->Value() == valor) return;
    if (!EmEdicaoOuInsercao()) item->Edit();
    campo->SetValue(valor);
}

std::optional<dados::Chave> TF_DigitacaoPedidoDetalheProduto::MaterialFaturamento() const {
    TQuery* item = Item();
    return regras::MaterialFaturamento(item->FieldByName("CODIGO_PRODUTO_FATURAMENTO")->AsString(),
                                       item->FieldByName("CODIGO_PRODUTO")->AsString());
}

// The product code is the user's text: the lookup names the product's material by its number, read
// with the code bound.
void TF_DigitacaoPedidoDetalheProduto::btnUnidadeClick(TObject*) {
    const String sql =
        "SELECT U.DESCRICAO \"Descrição\", U.CODIGO_UNIDADE_MEDIDA \"Código\" FROM TORVA_MAT.UNIDADE_MEDIDA "
        "U "
        "WHERE U.CODIGO_UNIDADE_MEDIDA IN (SELECT C.UNIDADE_MEDIDA_CONVERSAO FROM "
        "TORVA_MAT.CONVERSAO_UNIDADE C "
        "WHERE C.CODIGO_MATERIAL = " +
        IntToStr(MaterialFaturamento().value_or(0)) + ")";
    const Variant escolhido = PesquisaItem("Pesquisa", sql, 2, 2, 1);
    if (escolhido.IsNull() || escolhido.IsEmpty()) return;
    if (!EmEdicaoOuInsercao()) Item()->Edit();
    Item()->FieldByName("UNIDADE_MEDIDA_FATURAMENTO")->SetValue(escolhido);
    DBEdit6Exit(DBEdit6);
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit6Exit(TObject*) {
    TQuery* item = Item();
    TField* unidade = item->FieldByName("UNIDADE_MEDIDA_FATURAMENTO");
    TField* descricao = item->FieldByName("DESC_UNIDADE_MEDIDA_FAT");
    const String codigo = UpperCase(Trim(unidade->AsString()));
    if (codigo.empty()) {
        if (!descricao->IsNull()) {
            if (!EmEdicaoOuInsercao()) item->Edit();
            descricao->Clear();
        }
        return;
    }
    String nome;
    TVeredito recusa = regras::UnidadeFaturamento(MaterialFaturamento(), codigo, nome);
    if (!EmEdicaoOuInsercao()) item->Edit();
    if (recusa) {
        descricao->Clear();
        // Completing the entry for a save or the close question: the save's own check of the unit
        // tells the refusal, once, and the form can always be left.
        if (ConcluindoEntrada()) return;
        Recusa(this, *recusa, item);
    }
    if (unidade->AsString() != codigo) unidade->SetAsString(codigo);
    descricao->SetValue(nome);
}

// ---- shipping criteria (FIFO / FEFO) -----------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::CriaCriteriosExpedicao(TWinControl* Pai) {
    Q_CriterioExpedicao = dados::CriaQuery(
        this, "Q_CriterioExpedicao",
        "SELECT /*PRG#271*/ ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO, DATA_INICIAL, "
        "DATA_FINAL, QUANTIDADE, "
        "USUARIO_CRIACAO, AUTOMATICO, NUMERO_LOTE, CRITERIO FROM TORVA_VEN.CRITERIO_EXPEDICAO "
        "WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO ORDER BY ID_CRITERIO_EXPEDICAO");
    Upd_CriterioExpedicao = New<TUpdateSQL>(this);
    Upd_CriterioExpedicao->SetName("Upd_CriterioExpedicao");
    Upd_CriterioExpedicao->ModifySQL().SetText(
        "UPDATE TORVA_VEN.CRITERIO_EXPEDICAO SET ID_CRITERIO_EXPEDICAO = :ID_CRITERIO_EXPEDICAO, "
        "SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO, DATA_INICIAL = :DATA_INICIAL, DATA_FINAL = "
        ":DATA_FINAL, QUANTIDADE = :QUANTIDADE, USUARIO_CRIACAO = :USUARIO_CRIACAO, NUMERO_LOTE = "
        ":NUMERO_LOTE, "
        "CRITERIO = :CRITERIO WHERE ID_CRITERIO_EXPEDICAO = :OLD_ID_CRITERIO_EXPEDICAO");
    Upd_CriterioExpedicao->InsertSQL().SetText(
        "INSERT INTO TORVA_VEN.CRITERIO_EXPEDICAO (ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO, "
        "DATA_INICIAL, "
        "DATA_FINAL, QUANTIDADE, USUARIO_CRIACAO, NUMERO_LOTE, CRITERIO) VALUES (:ID_CRITERIO_EXPEDICAO, "
        ":SEQUENCIAL_ITEM_PEDIDO, :DATA_INICIAL, :DATA_FINAL, :QUANTIDADE, :USUARIO_CRIACAO, :NUMERO_LOTE, "
        ":CRITERIO)");
    Upd_CriterioExpedicao->DeleteSQL().SetText(
        "DELETE FROM TORVA_VEN.CRITERIO_EXPEDICAO WHERE ID_CRITERIO_EXPEDICAO = :OLD_ID_CRITERIO_EXPEDICAO");
    Q_CriterioExpedicao->SetCachedUpdates(true);
    Q_CriterioExpedicao->SetUpdateObject(Upd_CriterioExpedicao);
    Q_CriterioExpedicao->OnNewRecord = [this](TDataSet* d) { Q_CriterioExpedicaoNewRecord(d); };
    Q_CriterioExpedicao->BeforePost = [this](TDataSet* d) { Q_CriterioExpedicaoBeforePost(d); };
    Q_CriterioExpedicao->AfterPost = [this](TDataSet*) { AtualizaCriterioFifo(); };
    Q_CriterioExpedicao->AfterDelete = [this](TDataSet*) { AtualizaCriterioFifo(); };
    DS_CriterioExpedicao = New<TDataSource>(this);
    DS_CriterioExpedicao->SetName("DS_CriterioExpedicao");
    DS_CriterioExpedicao->SetDataSet(Q_CriterioExpedicao);
    Q_Peso = dados::CriaQuery(
        this, "Q_Peso",
        "SELECT /*PRG#271*/ NVL(SUM(UNIDADES), 0) QUANTIDADE FROM ("
        "SELECT CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' AND NOT EXISTS (SELECT 1 FROM TORVA_VEN.COMPOSICAO C "
        "WHERE C.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO) THEN IT.QUANTIDADE ELSE 0 END UNIDADES "
        "FROM TORVA_VEN.ITEM_PEDIDO IT WHERE IT.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO "
        "UNION ALL "
        "SELECT CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN IT.QUANTIDADE * C.QUANTIDADE ELSE 0 END "
        "FROM TORVA_VEN.ITEM_PEDIDO IT JOIN TORVA_VEN.COMPOSICAO C ON C.SEQUENCIAL_PRODUTO = "
        "IT.SEQUENCIAL_PRODUTO "
        "WHERE IT.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO)");

    gbFifoFefo = Cria<TGroupBox>(this, Pai, "gbFifoFefo", " FIFO / FEFO ");
    gbFifoFefo->SetAlign(alTop);
    Cria<TLabel>(this, gbFifoFefo, "lblCriterio", "Critério");
    RBDataProducao = Cria<TRadioButton>(this, gbFifoFefo, "RBDataProducao", "Data de Produção");
    RBDataProducao->SetChecked(true);
    RbDataValidade = Cria<TRadioButton>(this, gbFifoFefo, "RbDataValidade", "Data de Validade");
    DBGrid1 = Cria<TDBGrid>(this, gbFifoFefo, "DBGrid1");
    DBGrid1->SetDataSource(DS_CriterioExpedicao);
    DBGrid1->SetReadOnly(true);
    for (const auto& [campo, titulo] :
         {std::pair("DATA_INICIAL", "Data Inicial"), std::pair("DATA_FINAL", "Data Final"),
          std::pair("QUANTIDADE", "Quantidade")}) {
        TColumn* c = DBGrid1->Columns().Add();
        c->SetFieldName(campo);
        c->Title().Caption = titulo;
    }
    B_Adiciona->SetHint("Inclui Itens Pedido");
    B_Altera->SetHint("Altera Itens Pedido");
    B_Exclui->SetHint("Exclui Itens Pedido");
    RBDataProducao->OnClick = [this](TObject*) { ExibeColunasCriterio(); };
    RbDataValidade->OnClick = [this](TObject*) { ExibeColunasCriterio(); };
    B_Adiciona->OnClick = [this](TObject* s) { B_AdicionaClick(s); };
    B_Altera->OnClick = [this](TObject* s) { B_AlteraClick(s); };
    B_Exclui->OnClick = [this](TObject* s) { B_ExcluiClick(s); };
    DBGrid1->OnDblClick = [this](TObject* s) { B_AlteraClick(s); };
}

void TF_DigitacaoPedidoDetalheProduto::AbreCriteriosExpedicao() {
    Q_CriterioExpedicao->Close();
    Q_CriterioExpedicao->ParamByName("SEQUENCIAL_ITEM_PEDIDO")
        ->SetAsFloat(Item()->FieldByName("SEQUENCIAL_ITEM_PEDIDO")->AsFloat());
    Q_CriterioExpedicao->Open();
}

void TF_DigitacaoPedidoDetalheProduto::AtualizaCriterioFifo() {
    const bool vazio = !Q_CriterioExpedicao->Active() || Q_CriterioExpedicao->IsEmpty();
    RBDataProducao->SetEnabled(vazio);
    RbDataValidade->SetEnabled(vazio);
    if (!vazio) {
        Q_CriterioExpedicao->First();
        const String tipo = Q_CriterioExpedicao->FieldByName("CRITERIO")->AsString();
        RBDataProducao->SetChecked(tipo == "P");
        RbDataValidade->SetChecked(tipo == "V");
    }
    ExibeColunasCriterio();
}

void TF_DigitacaoPedidoDetalheProduto::ExibeColunasCriterio() {
    const bool datas = RBDataProducao->Checked() || RbDataValidade->Checked();
    for (int i = 0; i < DBGrid1->Columns().Count(); ++i) {
        TColumn* c = DBGrid1->Columns()[i];
        c->Visible = c->FieldName() == "QUANTIDADE" ? !datas : datas;
    }
}

double TF_DigitacaoPedidoDetalheProduto::UnidadesItem() {
    Q_Peso->Close();
    Q_Peso->ParamByName("SEQUENCIAL_ITEM_PEDIDO")
        ->SetAsFloat(Item()->FieldByName("SEQUENCIAL_ITEM_PEDIDO")->AsFloat());
    Q_Peso->Open();
    const double unidades = Q_Peso->FieldByName("QUANTIDADE")->AsFloat();
    Q_Peso->Close();
    return unidades;
}

void TF_DigitacaoPedidoDetalheProduto::GravaItemPendente() {
    if (!EmEdicaoOuInsercao()) return;
    Grava();
    if (!EmEdicaoOuInsercao()) Item()->Edit();
}

namespace {

// Runs a step with the criterion editor, created for it and freed afterwards, also when the step
// fails (unless something else freed it first).
template <class Passo>
void ComEditorCriterio(TF_DigitacaoPedidoDetalheProduto* Dono, const Passo& passo) {
    const TComponentRef<TF_DetailGrid5> editor = CriaEditorCriterioExpedicao(Dono);
    TFinally libera([&editor] {
        if (editor) editor->Free();
    });
    passo(editor);
}

bool Automatico(TQuery* q) {
    return q->Active() && !q->IsEmpty() && q->FieldByName("AUTOMATICO")->AsInteger() == 1;
}

// The criteria's refusals keep their single Yes button.
void RecusaCriterio(const TVeredito& Recusada) {
    if (!Recusada) return;
    MessageDlg(Recusada->Mensagem, Recusada->Tipo, {mbYes}, 0);
    Abort();
}

}  // namespace

void TF_DigitacaoPedidoDetalheProduto::B_AdicionaClick(TObject*) {
    RecusaCriterio(
        regras::CriterioManual(ChaveDe(Item()->FieldByName("ID_CAMPANHA_FIFO")->Value()).value_or(0)));
    ComEditorCriterio(this, [this](const TComponentRef<TF_DetailGrid5>& editor) {
        GravaItemPendente();
        situacao_alteracao = 0;
        quantidade_pedido = UnidadesItem();
        if (!Q_CriterioExpedicao->Active()) AbreCriteriosExpedicao();
        editor->NovoRegistro(Q_CriterioExpedicao);
        AbreCriteriosExpedicao();
        AtualizaCriterioFifo();
    });
}

void TF_DigitacaoPedidoDetalheProduto::B_AlteraClick(TObject*) {
    if (!Q_CriterioExpedicao->Active() || Q_CriterioExpedicao->IsEmpty()) return;
    RecusaCriterio(regras::CriterioAutomatico(Automatico(Q_CriterioExpedicao), false));
    ComEditorCriterio(this, [this](const TComponentRef<TF_DetailGrid5>& editor) {
        GravaItemPendente();
        peso_anterior =
            static_cast<Integer>(std::nearbyint(Q_CriterioExpedicao->FieldByName("QUANTIDADE")->AsFloat()));
        situacao_alteracao = 1;
        quantidade_pedido = UnidadesItem();
        editor->AlteraRegistro(Q_CriterioExpedicao);
    });
}

void TF_DigitacaoPedidoDetalheProduto::B_ExcluiClick(TObject*) {
    if (!Q_CriterioExpedicao->Active() || Q_CriterioExpedicao->IsEmpty()) return;
    RecusaCriterio(regras::CriterioAutomatico(Automatico(Q_CriterioExpedicao), true));
    ComEditorCriterio(this, [this](const TComponentRef<TF_DetailGrid5>& editor) {
        // the criteria are read again however the deletion ends
        TFinally reabre([this] {
            AbreCriteriosExpedicao();
            AtualizaCriterioFifo();
            criterio = 1;
        });
        editor->ExcluiRegistro(Q_CriterioExpedicao, true, mrNone);
    });
}

void TF_DigitacaoPedidoDetalheProduto::Q_CriterioExpedicaoNewRecord(TDataSet* DataSet) {
    DataSet->FieldByName("ID_CRITERIO_EXPEDICAO")
        ->SetAsFloat(ProximoSequencial("Torva_Ven.SQ_Criterio_Expedicao"));
    DataSet->FieldByName("SEQUENCIAL_ITEM_PEDIDO")
        ->SetAsFloat(Item()->FieldByName("SEQUENCIAL_ITEM_PEDIDO")->AsFloat());
}

void TF_DigitacaoPedidoDetalheProduto::Q_CriterioExpedicaoBeforePost(TDataSet* DataSet) {
    DataSet->FieldByName("USUARIO_CRIACAO")->SetAsString(UsuarioAtual());
    const bool datas = RBDataProducao->Checked() || RbDataValidade->Checked();
    if (datas) {
        DataSet->FieldByName("NUMERO_LOTE")->Clear();
    } else {
        DataSet->FieldByName("DATA_INICIAL")->Clear();
        DataSet->FieldByName("DATA_FINAL")->Clear();
    }
    DataSet->FieldByName("CRITERIO")
        ->SetAsString(RBDataProducao->Checked()   ? "P"
                      : RbDataValidade->Checked() ? "V"
                                                  : "L");
    if (TVeredito recusa = regras::QuantidadeCriterioPositiva(DataSet->FieldByName("QUANTIDADE")->Value()))
        Recusa(this, *recusa, DataSet);
    // The criterion's save holds the write lock from here on: the item is read as stored, and one
    // another session deleted meanwhile gets no criterion.
    regras::ConfereItemGravado(DataSet->FieldByName("SEQUENCIAL_ITEM_PEDIDO")->Value(),
                               Item()->FieldByName("CODIGO_PRODUTO")->AsString());
    const String tipo = Item()->FieldByName("TIPO_UNIDADE_MEDIDA")->AsString();
    if (tipo != "U" && tipo != "UN") return;
    // The criteria of a unit item add up to at most its units.
    regras::TQuantidadeCriterio quantidade;
    quantidade.Item = ChaveDe(DataSet->FieldByName("SEQUENCIAL_ITEM_PEDIDO")->Value());
    quantidade.Quantidade = DataSet->FieldByName("QUANTIDADE")->AsFloat();
    quantidade.QuantidadeAnterior = situacao_alteracao == 1 ? peso_anterior : 0;
    quantidade.UnidadesItem = UnidadesItem();  // as stored now: another session may have lowered it
    if (TVeredito recusa = regras::QuantidadeCriterio(quantidade)) Recusa(this, *recusa, DataSet);
}

// ---- box and pallet reservations -----------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::CriaReservas(TWinControl* Pai) {
    Q_ReservaCaixa = dados::CriaQuery(
        this, "Q_ReservaCaixa",
        "SELECT /*PRG#271*/ RC.ID_ITEM_RESERVA_CAIXA, RC.SEQUENCIAL_ITEM_PEDIDO, RC.ID_LOTE_ENTRADA, "
        "RC.DATA_RESERVA, "
        "RC.USUARIO_RESERVA, RC.ID_LOTE_SEPARACAO_LEITURA, RC.DATA_CANCELAMENTO, RC.USUARIO_CANCELAMENTO, "
        "CA.DESCRICAO CAMARA_DESCRICAO, E.DESCRICAO ENDERECO_DESCRICAO, L.ID_PALLET "
        "FROM TORVA_VEN.ITEM_RESERVA_CAIXA RC "
        "JOIN TORVA_PCP.LOTE_ENTRADA L ON L.ID_LOTE_ENTRADA = RC.ID_LOTE_ENTRADA "
        "LEFT JOIN TORVA_PCP.PALLET PA ON PA.ID_PALLET = L.ID_PALLET "
        "LEFT JOIN TORVA_MAT.ENDERECO_ALMOXARIFADO E "
        "  ON E.ID_ENDERECO_ALMOXARIFADO = NVL(PA.ID_ENDERECO_ALMOXARIFADO, L.ID_ENDERECO_ALMOXARIFADO) "
        "LEFT JOIN TORVA_MAT.CAMARA CA ON CA.ID_CAMARA = E.ID_CAMARA "
        "WHERE RC.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO ORDER BY RC.ID_ITEM_RESERVA_CAIXA");
    Q_ReservaPallet = dados::CriaQuery(
        this, "Q_ReservaPallet",
        "SELECT /*PRG#271*/ RP.ID_ITEM_RESERVA_PALLET, RP.SEQUENCIAL_ITEM_PEDIDO, RP.ID_PALLET, "
        "RP.DATA_RESERVA, "
        "RP.USUARIO_RESERVA, RP.ID_LOTE_SEPARACAO_LEITURA, RP.DATA_CANCELAMENTO, RP.USUARIO_CANCELAMENTO, "
        "RP.QUANTIDADE_RESERVADA, CA.DESCRICAO CAMARA_DESCRICAO, E.DESCRICAO ENDERECO_DESCRICAO, "
        "(SELECT SUM(CASE WHEN PR.FORMA_MOVIMENTACAO = 'L' THEN L.QUANTIDADE ELSE 1 END) "
        "   FROM TORVA_PCP.LOTE_ENTRADA L JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = "
        "L.SEQUENCIAL_PRODUTO "
        "  WHERE L.ID_PALLET = RP.ID_PALLET) QUANTIDADE "
        "FROM TORVA_VEN.ITEM_RESERVA_PALLET RP "
        "LEFT JOIN TORVA_PCP.PALLET PA ON PA.ID_PALLET = RP.ID_PALLET "
        "LEFT JOIN TORVA_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = "
        "PA.ID_ENDERECO_ALMOXARIFADO "
        "LEFT JOIN TORVA_MAT.CAMARA CA ON CA.ID_CAMARA = E.ID_CAMARA "
        "WHERE RP.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO ORDER BY RP.ID_ITEM_RESERVA_PALLET");
    Q_Reserva = dados::CriaQuery(
        this, "Q_Reserva",
        "SELECT /*PRG#271*/ NVL((SELECT SUM(RP.QUANTIDADE_RESERVADA) FROM TORVA_VEN.ITEM_RESERVA_PALLET RP "
        "WHERE RP.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO), 0) + (SELECT COUNT(*) FROM "
        "TORVA_VEN.ITEM_RESERVA_CAIXA RC WHERE RC.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO) "
        "TOTAL_RESERVA FROM DUAL");
    DS_ReservaCaixa = New<TDataSource>(this);
    DS_ReservaCaixa->SetName("DS_ReservaCaixa");
    DS_ReservaCaixa->SetDataSet(Q_ReservaCaixa);
    DS_ReservaPallet = New<TDataSource>(this);
    DS_ReservaPallet->SetName("DS_ReservaPallet");
    DS_ReservaPallet->SetDataSet(Q_ReservaPallet);

    gbReservas = Cria<TGroupBox>(this, Pai, "gbReservas", " Reservas ");
    gbReservas->SetAlign(alTop);
    Cria<TLabel>(this, gbReservas, "lblTotalDoITem", "Total do Ítem:");
    lblTotalDoITemValor = Cria<TLabel>(this, gbReservas, "lblTotalDoITemValor", "");
    Cria<TLabel>(this, gbReservas, "lblFaltam", "Faltam:");
    lblFaltamValor = Cria<TLabel>(this, gbReservas, "lblFaltamValor", "");
    btnReservaCaixa = Cria<TSpeedButton>(this, gbReservas, "btnReservaCaixa");
    btnExcluiReservaCaixa = Cria<TSpeedButton>(this, gbReservas, "btnExcluiReservaCaixa");
    DBGridReservaCaixas = Cria<TDBGrid>(this, gbReservas, "DBGridReservaCaixas");
    DBGridReservaCaixas->SetDataSource(DS_ReservaCaixa);
    DBGridReservaCaixas->SetReadOnly(true);
    btnReservaPallet = Cria<TSpeedButton>(this, gbReservas, "btnReservaPallet");
    btnExcluiReservaPallet = Cria<TSpeedButton>(this, gbReservas, "btnExcluiReservaPallet");
    DBGridResrvaPallet = Cria<TDBGrid>(this, gbReservas, "DBGridResrvaPallet");
    DBGridResrvaPallet->SetDataSource(DS_ReservaPallet);
    DBGridResrvaPallet->SetReadOnly(true);
    auto coluna = [](TDBGrid* g, const char* campo, const char* titulo) {
        TColumn* c = g->Columns().Add();
        c->SetFieldName(campo);
        c->Title().Caption = titulo;
    };
    coluna(DBGridReservaCaixas, "ID_LOTE_ENTRADA", "Número Caixa");
    coluna(DBGridReservaCaixas, "ID_PALLET", "Pallet");
    coluna(DBGridReservaCaixas, "CAMARA_DESCRICAO", "Câmara");
    coluna(DBGridReservaCaixas, "ENDERECO_DESCRICAO", "Endereço");
    coluna(DBGridResrvaPallet, "ID_PALLET", "Pallet");
    coluna(DBGridResrvaPallet, "CAMARA_DESCRICAO", "Câmara");
    coluna(DBGridResrvaPallet, "ENDERECO_DESCRICAO", "Endereço");
    coluna(DBGridResrvaPallet, "QUANTIDADE", "Qtde.");
    coluna(DBGridResrvaPallet, "QUANTIDADE_RESERVADA", "Reserva");
    for (TSpeedButton* b : {btnReservaCaixa, btnReservaPallet}) b->SetHint("Inclui Itens Pedido");
    for (TSpeedButton* b : {btnExcluiReservaCaixa, btnExcluiReservaPallet}) b->SetHint("Exclui Itens Pedido");
    btnReservaCaixa->OnClick = [this](TObject* s) { btnReservaCaixaClick(s); };
    btnReservaPallet->OnClick = [this](TObject* s) { btnReservaPalletClick(s); };
    btnExcluiReservaCaixa->OnClick = [this](TObject* s) { btnExcluiReservaCaixaClick(s); };
    btnExcluiReservaPallet->OnClick = [this](TObject* s) { btnExcluiReservaPalletClick(s); };
}

void TF_DigitacaoPedidoDetalheProduto::AtualizaDadosReserva() {
    const double sequencial = Item()->FieldByName("SEQUENCIAL_ITEM_PEDIDO")->AsFloat();
    for (TQuery* q : {Q_ReservaCaixa, Q_ReservaPallet, Q_Reserva}) {
        q->Close();
        q->ParamByName("SEQUENCIAL_ITEM_PEDIDO")->SetAsFloat(sequencial);
        q->Open();
    }
    const double quantidade = std::nearbyint(Item()->FieldByName("QUANTIDADE")->AsFloat());
    const double falta = quantidade - std::nearbyint(Real(Q_Reserva->FieldByName("TOTAL_RESERVA")->Value()));
    lblFaltamValor->SetCaption(falta < 1 ? String("0") : FormatFloat("00", falta));
    lblTotalDoITemValor->SetCaption(FormatFloat("00", quantidade));
}

bool TF_DigitacaoPedidoDetalheProduto::CriterioPorData() const {
    return RBDataProducao->Checked() || RbDataValidade->Checked();
}

double TF_DigitacaoPedidoDetalheProduto::TotalReservado() const {
    return Real(Q_Reserva->FieldByName("TOTAL_RESERVA")->Value());
}

void TF_DigitacaoPedidoDetalheProduto::btnReservaCaixaClick(TObject*) {
    MostraReservaCaixas(this, dados::ChaveDe(Item()->FieldByName("SEQUENCIAL_PRODUTO")).value_or(0));
}

void TF_DigitacaoPedidoDetalheProduto::btnReservaPalletClick(TObject*) {
    MostraReservaPallets(this, dados::ChaveDe(Item()->FieldByName("SEQUENCIAL_PRODUTO")).value_or(0));
}

void TF_DigitacaoPedidoDetalheProduto::btnExcluiReservaCaixaClick(TObject*) {
    if (!Q_ReservaCaixa->Active() || Q_ReservaCaixa->IsEmpty()) return;
    if (MessageDlg("Deseja excluir a Caixa da reserva?", mtConfirmation, {mbYes, mbNo}, 0) != mrYes) return;
    dados::Executa("DELETE /*PRG#271*/ FROM TORVA_VEN.ITEM_RESERVA_CAIXA WHERE ID_ITEM_RESERVA_CAIXA = :ID",
                   {{"ID", Q_ReservaCaixa->FieldByName("ID_ITEM_RESERVA_CAIXA")->Value()}});
    AtualizaDadosReserva();
}

void TF_DigitacaoPedidoDetalheProduto::btnExcluiReservaPalletClick(TObject*) {
    if (!Q_ReservaPallet->Active() || Q_ReservaPallet->IsEmpty()) return;
    if (MessageDlg("Deseja excluir o Pallet da reserva?", mtConfirmation, {mbYes, mbNo}, 0) != mrYes) return;
    dados::Executa("DELETE /*PRG#271*/ FROM TORVA_VEN.ITEM_RESERVA_PALLET WHERE ID_ITEM_RESERVA_PALLET = :ID",
                   {{"ID", Q_ReservaPallet->FieldByName("ID_ITEM_RESERVA_PALLET")->Value()}});
    AtualizaDadosReserva();
}

// ---- indirect export ---------------------------------------------------------------------------------

// The export tab belongs to the export categories, and only where the configuration does not export
// through its own module (UTILIZA_EXPORTACAO 0); a category of indirect export shows the entry
// invoices the item's goods come from, and its items ship by hand.
void TF_DigitacaoPedidoDetalheProduto::ConfiguraExportacaoIndireta() {
    GroupBoxExp->SetVisible(false);
    TabSheetExport->SetTabVisible(false);
    if (Inteiro(dados::Primeiro("SELECT /*PRG#271*/ UTILIZA_EXPORTACAO FROM TORVA.CONFIG_TORVA")) != 0)
        return;
    TQuery* pedido = Pedido();
    if (pedido == nullptr) return;
    auto categoria = dados::Abre(
        "SELECT /*PRG#271*/ SUB_OPERACAO, VENDA_EXPORTACAO_INDIRETA FROM TORVA_VEN.CATEGORIA_PEDIDO "
        "WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO",
        {{"SEQUENCIAL_CATEGORIA_PEDIDO", pedido->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->Value()}});
    if (categoria->IsEmpty() || categoria->FieldByName("SUB_OPERACAO")->AsString() != "EXP") return;
    TabSheetExport->SetTabVisible(true);
    if (Inteiro(categoria->FieldByName("VENDA_EXPORTACAO_INDIRETA")->Value()) != 1) return;
    GroupBoxExp->SetVisible(true);
    AbreNotasExportacao();
    TField* modo = Item()->FieldByName("MODO_EMBARQUE");
    if (modo->AsString() != "B") {
        if (!EmEdicaoOuInsercao()) Item()->Edit();
        modo->SetAsString("B");
    }
    AdrockDBRadioGroup2->SetEnabled(false);
}

void TF_DigitacaoPedidoDetalheProduto::validaQuantidadeExpIndireta() {
    if (!TabSheetExport->TabVisible() || !GroupBoxExp->Visible()) return;
    if (Pedido()->FieldByName("FECHADO")->AsInteger() != 0) return;
    TQuery* item = Item();
    const String tipo = item->FieldByName("TIPO_UNIDADE_MEDIDA")->AsString();
    const bool unidade = tipo == "U" || tipo == "UN";
    double peso = item->FieldByName("PESO_MEDIO")->AsFloat();
    if (unidade && peso == 0) peso = PesoMedioArmazenado();
    const double quantidade = unidade ? item->FieldByName("QUANTIDADE_ITEM")->AsFloat() * peso
                                      : item->FieldByName("QUANTIDADE")->AsFloat();
    if (TVeredito recusa = regras::QuantidadeExportada(
            ChaveDe(item->FieldByName("SEQUENCIAL_ITEM_PEDIDO")->Value()), quantidade))
        RecusaNoItem(*recusa);
}
