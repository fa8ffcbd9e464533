// The shipping criteria of one order item and the boxes and pallets reserved for it.
#include "order_detail/item/CriteriosDoItem.h"

#include <cmath>

#include "db/DBTables.h"
#include "framework/AcoesQueGravam.h"
#include "framework/C_DetailGrid5.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/comum/ColunasItem.h"
#include "order_detail/comum/ConsultasDoItem.h"
#include "order_detail/item/DialogosDoItem.h"
#include "order_detail/regras/Confirmacao.h"
#include "order_detail/regras/CriterioExpedicao.h"
#include "order_detail/regras/ValidacaoItem.h"
#include "ui/Dialogs.h"

using dados::ChaveDe;
using dados::Real;

namespace consultas_item {

// AUTOMATICO is read for the Automatico test only: the insert and update statements set in the
// constructor do not write it.
const char SqlCriterios[] =
    "SELECT /*PRG#271*/ ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO, DATA_INICIAL, "
    "DATA_FINAL, QUANTIDADE, "
    "USUARIO_CRIACAO, AUTOMATICO, NUMERO_LOTE, CRITERIO FROM TORVA_VEN.CRITERIO_EXPEDICAO "
    "WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO ORDER BY ID_CRITERIO_EXPEDICAO";

namespace {

// Units the item stands for. A product without composition counts its own quantity; one with
// composition counts quantity times each component: 10 of a product made of 2 and 3 give 20 + 30 =
// 50. An item not measured in 'U' gives 0. UNION ALL is needed because UNION would merge two
// components of equal quantity into one.
const char* const SqlUnidadesDoItem =
    "SELECT /*PRG#271*/ NVL(SUM(UNIDADES), 0) QUANTIDADE FROM ("
    "SELECT CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' AND NOT EXISTS (SELECT 1 FROM TORVA_VEN.COMPOSICAO C "
    "WHERE C.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO) THEN IT.QUANTIDADE ELSE 0 END UNIDADES "
    "FROM TORVA_VEN.ITEM_PEDIDO IT WHERE IT.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO "
    "UNION ALL "
    "SELECT CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN IT.QUANTIDADE * C.QUANTIDADE ELSE 0 END "
    "FROM TORVA_VEN.ITEM_PEDIDO IT JOIN TORVA_VEN.COMPOSICAO C ON C.SEQUENCIAL_PRODUTO = "
    "IT.SEQUENCIAL_PRODUTO "
    "WHERE IT.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO)";

// The address is that of the box's pallet when it has one, else the box's own. The left joins keep
// a reservation in the list when its pallet, address or chamber is not found.
const char* const SqlReservaCaixa =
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
    "WHERE RC.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO ORDER BY RC.ID_ITEM_RESERVA_CAIXA";

// QUANTIDADE is what the pallet holds now, beside the QUANTIDADE_RESERVADA stored with the
// reservation. Lots of a product moved as 'L' add their quantity and other lots add 1, so one 'L'
// lot of 30 and two others give 32. It is null for a pallet without lots.
const char* const SqlReservaPallet =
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
    "WHERE RP.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO ORDER BY RP.ID_ITEM_RESERVA_PALLET";

// Pallets add their reserved quantity and each box adds 1: pallets reserving 40 and 3 boxes give
// 43. NVL keeps the sum from turning null when the item has boxes but no pallet.
const char* const SqlTotalReserva =
    "SELECT /*PRG#271*/ NVL((SELECT SUM(RP.QUANTIDADE_RESERVADA) FROM TORVA_VEN.ITEM_RESERVA_PALLET RP "
    "WHERE RP.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO), 0) + (SELECT COUNT(*) FROM "
    "TORVA_VEN.ITEM_RESERVA_CAIXA RC WHERE RC.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO) "
    "TOTAL_RESERVA FROM DUAL";

}  // namespace

// Each field list repeats the column names of its select, and colunas::Campo reads the results by
// these names. A column added to or renamed in a statement must change in its list too.
constexpr const char* CamposUnidadesDoItem[] = {"QUANTIDADE"};
constexpr colunas::TConsulta UnidadesDoItem{.Campos = CamposUnidadesDoItem, .Sql = SqlUnidadesDoItem};
constexpr const char* CamposReservaCaixa[] = {
    "ID_ITEM_RESERVA_CAIXA", "SEQUENCIAL_ITEM_PEDIDO",    "ID_LOTE_ENTRADA",   "DATA_RESERVA",
    "USUARIO_RESERVA",       "ID_LOTE_SEPARACAO_LEITURA", "DATA_CANCELAMENTO", "USUARIO_CANCELAMENTO",
    "CAMARA_DESCRICAO",      "ENDERECO_DESCRICAO",        "ID_PALLET"};
constexpr colunas::TConsulta ReservaCaixa{.Campos = CamposReservaCaixa, .Sql = SqlReservaCaixa};
constexpr const char* CamposReservaPallet[] = {
    "ID_ITEM_RESERVA_PALLET", "SEQUENCIAL_ITEM_PEDIDO",    "ID_PALLET",          "DATA_RESERVA",
    "USUARIO_RESERVA",        "ID_LOTE_SEPARACAO_LEITURA", "DATA_CANCELAMENTO",  "USUARIO_CANCELAMENTO",
    "QUANTIDADE_RESERVADA",   "CAMARA_DESCRICAO",          "ENDERECO_DESCRICAO", "QUANTIDADE"};
constexpr colunas::TConsulta ReservaPallet{.Campos = CamposReservaPallet, .Sql = SqlReservaPallet};
constexpr const char* CamposTotalReserva[] = {"TOTAL_RESERVA"};
constexpr colunas::TConsulta TotalReserva{.Campos = CamposTotalReserva, .Sql = SqlTotalReserva};

}  // namespace consultas_item

using consultas_item::Criterios;
using consultas_item::ReservaCaixa;
using consultas_item::ReservaPallet;
using consultas_item::TotalReserva;
using consultas_item::UnidadesDoItem;

// The datasets are created under the owner form, while their event handlers capture this object.
// It must therefore stay at the same address for as long as those events can fire.
TCriteriosDoItem::TCriteriosDoItem(TVisaoDoItem Visao) : v_(std::move(Visao)) {
    Q_CriterioExpedicao = dados::CriaQuery(v_.Dono, "Q_CriterioExpedicao", Criterios.Sql);
    Upd_CriterioExpedicao = New<TUpdateSQL>(v_.Dono);
    Upd_CriterioExpedicao->SetName("Upd_CriterioExpedicao");
    // The row is found by the key's old value, so the statement still finds it if the key itself
    // was changed. AUTOMATICO is left out, so editing a criterion cannot change that mark.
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
    // With cached updates a post changes only the dataset. The statements above run when the
    // updates are applied.
    Q_CriterioExpedicao->SetCachedUpdates(true);
    Q_CriterioExpedicao->SetUpdateObject(Upd_CriterioExpedicao);
    // A new record gets its keys, each post is normalised and checked before it is accepted, and
    // posts and deletions both report the change.
    Q_CriterioExpedicao->OnNewRecord = [this](TDataSet* d) { NovoCriterio(d); };
    Q_CriterioExpedicao->BeforePost = [this](TDataSet* d) { ConfereCriterio(d); };
    Q_CriterioExpedicao->AfterPost = [this](TDataSet*) { CriteriosMudaram(); };
    Q_CriterioExpedicao->AfterDelete = [this](TDataSet*) { CriteriosMudaram(); };
    DS_CriterioExpedicao = New<TDataSource>(v_.Dono);
    DS_CriterioExpedicao->SetName("DS_CriterioExpedicao");
    DS_CriterioExpedicao->SetDataSet(Q_CriterioExpedicao);
    // In spite of its name this query returns the item's units, not a weight.
    Q_Peso = dados::CriaQuery(v_.Dono, "Q_Peso", UnidadesDoItem.Sql);
    Q_ReservaCaixa = dados::CriaQuery(v_.Dono, "Q_ReservaCaixa", ReservaCaixa.Sql);
    Q_ReservaPallet = dados::CriaQuery(v_.Dono, "Q_ReservaPallet", ReservaPallet.Sql);
    Q_Reserva = dados::CriaQuery(v_.Dono, "Q_Reserva", TotalReserva.Sql);
    DS_ReservaCaixa = New<TDataSource>(v_.Dono);
    DS_ReservaCaixa->SetName("DS_ReservaCaixa");
    DS_ReservaCaixa->SetDataSet(Q_ReservaCaixa);
    DS_ReservaPallet = New<TDataSource>(v_.Dono);
    DS_ReservaPallet->SetName("DS_ReservaPallet");
    DS_ReservaPallet->SetDataSet(Q_ReservaPallet);
}

// Reads the stored criteria of the item's current row. Closing first is what makes the new item's
// key take effect, and it also brings a fresh read after the editor has been used.
void TCriteriosDoItem::Abre() {
    Q_CriterioExpedicao->Close();
    Q_CriterioExpedicao->ParamByName("SEQUENCIAL_ITEM_PEDIDO")
        ->SetAsFloat(item_pedido::Campo(v_.Item(), "SEQUENCIAL_ITEM_PEDIDO")->AsFloat());
    Q_CriterioExpedicao->Open();
}

// peso_anterior needs no reset: ConfereCriterio uses it only while situacao_alteracao is 1, and
// Altera sets both together.
void TCriteriosDoItem::Reinicia() {
    situacao_alteracao = 0;
    criterio = 0;
}

// Counts from the item as stored, not from values still being typed. Adiciona and Altera therefore
// call GravaPendente first. The query is closed after reading, so each call asks the database
// again.
double TCriteriosDoItem::UnidadesItem() {
    Q_Peso->Close();
    Q_Peso->ParamByName("SEQUENCIAL_ITEM_PEDIDO")
        ->SetAsFloat(item_pedido::Campo(v_.Item(), "SEQUENCIAL_ITEM_PEDIDO")->AsFloat());
    Q_Peso->Open();
    const double unidades = colunas::Campo<UnidadesDoItem>(Q_Peso, "QUANTIDADE")->AsFloat();
    Q_Peso->Close();
    return unidades;
}

namespace {

// Runs a step with the criterion editor, created for it and freed afterwards, also when the step
// fails (unless something else freed it first).
template <class Passo>
void ComEditorCriterio(TComponent* Dono, const Passo& passo) {
    const TComponentRef<TF_DetailGrid5> editor = CriaEditorCriterioExpedicao(Dono);
    TFinally libera([&editor] {
        if (editor) editor->Free();
    });
    passo(editor);
}

// A closed or empty query answers false before the field is touched, and a null mark counts as not
// automatic.
bool Automatico(TQuery* q) {
    return q->Active() && !q->IsEmpty() && colunas::Campo<Criterios>(q, "AUTOMATICO")->AsInteger() == 1;
}

// The criteria's refusals keep their single Yes button.
void RecusaCriterio(const TVeredito& Recusada) {
    // Returns only when there is no refusal. Otherwise Abort raises its silent exception after the
    // message, so the caller stops there and opens no editor.
    if (!Recusada) return;
    MessageDlg(Recusada->Mensagem, Recusada->Tipo, {mbYes}, 0);
    Abort();
}

}  // namespace

// The refusal comes before the editor is created and the item is saved, so a refused addition
// changes nothing. An item without ID_CAMPANHA_FIFO is passed to the rule as 0.
void TCriteriosDoItem::Adiciona() {
    RecusaCriterio(regras::CriterioManual(
        ChaveDe(item_pedido::Campo(v_.Item(), "ID_CAMPANHA_FIFO")->Value()).value_or(0)));
    ComEditorCriterio(v_.Dialogos(), [this](const TComponentRef<TF_DetailGrid5>& editor) {
        // The item is saved first because the units are counted from the stored row. Setting
        // situacao_alteracao to 0 makes ConfereCriterio pass no previous quantity for the new
        // criterion.
        v_.GravaPendente();
        situacao_alteracao = 0;
        quantidade_pedido = UnidadesItem();
        if (!Q_CriterioExpedicao->Active()) Abre();
        editor->NovoRegistro(Q_CriterioExpedicao);
        // Read again after the editor closes, so the list shows what was stored.
        Abre();
        CriteriosMudaram();
    });
}

void TCriteriosDoItem::Altera() {
    if (!Q_CriterioExpedicao->Active() || Q_CriterioExpedicao->IsEmpty()) return;
    RecusaCriterio(regras::CriterioAutomatico(Automatico(Q_CriterioExpedicao), false));
    ComEditorCriterio(v_.Dialogos(), [this](const TComponentRef<TF_DetailGrid5>& editor) {
        v_.GravaPendente();
        // Taken before the editor opens, since by the time ConfereCriterio runs the field already
        // holds the new quantity. nearbyint rounds halves to the even number in the default
        // rounding mode, so 2.5 is kept as 2 and 3.5 as 4.
        peso_anterior = static_cast<Integer>(
            std::nearbyint(colunas::Campo<Criterios>(Q_CriterioExpedicao, "QUANTIDADE")->AsFloat()));
        situacao_alteracao = 1;
        quantidade_pedido = UnidadesItem();
        editor->AlteraRegistro(Q_CriterioExpedicao);
    });
}

// Same guard as Altera, but the second argument tells the rule that the automatic criterion is
// being deleted and not changed.
void TCriteriosDoItem::Exclui() {
    if (!Q_CriterioExpedicao->Active() || Q_CriterioExpedicao->IsEmpty()) return;
    RecusaCriterio(regras::CriterioAutomatico(Automatico(Q_CriterioExpedicao), true));
    ComEditorCriterio(v_.Dialogos(), [this](const TComponentRef<TF_DetailGrid5>& editor) {
        // the criteria are read again however the deletion ends
        TFinally reabre([this] {
            // Runs also when the user gives up or the deletion fails, so criterio becomes 1 after
            // any attempt that got as far as the editor. Reinicia puts it back to 0.
            Abre();
            CriteriosMudaram();
            criterio = 1;
        });
        editor->ExcluiRegistro(Q_CriterioExpedicao, true, mrNone);
    });
}

// The key is drawn from the sequence as soon as the record is started, so an entry that is then
// cancelled leaves a gap in the numbers.
void TCriteriosDoItem::NovoCriterio(TDataSet* DataSet) {
    colunas::Campo<Criterios>(DataSet, "ID_CRITERIO_EXPEDICAO")
        ->SetAsFloat(ProximoSequencial("Torva_Ven.SQ_Criterio_Expedicao"));
    colunas::Campo<Criterios>(DataSet, "SEQUENCIAL_ITEM_PEDIDO")
        ->SetAsFloat(item_pedido::Campo(v_.Item(), "SEQUENCIAL_ITEM_PEDIDO")->AsFloat());
}

// Runs before each post, of new and changed criteria alike. It first brings the row into a
// consistent shape, then checks it. The user is written every time, so a changed criterion carries
// whoever saved it last.
void TCriteriosDoItem::ConfereCriterio(TDataSet* DataSet) {
    colunas::Campo<Criterios>(DataSet, "USUARIO_CRIACAO")->SetAsString(UsuarioAtual());
    const String ordem = Ordem();
    // A criterion keeps either dates or a lot, never both: orders 'P' and 'V' clear the lot, any
    // other order clears the two dates. Values typed before the order was switched are thus not
    // stored with it.
    const bool datas = ordem == "P" || ordem == "V";
    if (datas) {
        colunas::Campo<Criterios>(DataSet, "NUMERO_LOTE")->Clear();
    } else {
        colunas::Campo<Criterios>(DataSet, "DATA_INICIAL")->Clear();
        colunas::Campo<Criterios>(DataSet, "DATA_FINAL")->Clear();
    }
    colunas::Campo<Criterios>(DataSet, "CRITERIO")->SetAsString(ordem);
    // Placed before the test of the unit type, so a quantity is required of every item and not
    // just of those measured in units.
    if (TVeredito recusa =
            regras::QuantidadeCriterioPositiva(colunas::Campo<Criterios>(DataSet, "QUANTIDADE")->Value()))
        Recusa(v_.Dono, *recusa, DataSet);
    // The criterion's save holds the write lock from here on: the item is read as stored, and one
    // another session deleted meanwhile gets no criterion.
    regras::ConfereItemGravado(colunas::Campo<Criterios>(DataSet, "SEQUENCIAL_ITEM_PEDIDO")->Value(),
                               item_pedido::Campo(v_.Item(), "CODIGO_PRODUTO")->AsString());
    // Items of other unit types end here and have no ceiling on their criteria.
    const String tipo = item_pedido::Campo(v_.Item(), "TIPO_UNIDADE_MEDIDA")->AsString();
    if (tipo != "U" && tipo != "UN") return;
    // The criteria of a unit item add up to at most its units.
    regras::TQuantidadeCriterio quantidade;
    quantidade.Item = ChaveDe(colunas::Campo<Criterios>(DataSet, "SEQUENCIAL_ITEM_PEDIDO")->Value());
    quantidade.Quantidade = colunas::Campo<Criterios>(DataSet, "QUANTIDADE")->AsFloat();
    // When a criterion goes from 30 to 40, the rule receives 40 as the quantity and 30 as the
    // previous one, so the stored 30 can be told apart from the other criteria. An addition passes
    // 0.
    quantidade.QuantidadeAnterior = situacao_alteracao == 1 ? peso_anterior : 0;
    quantidade.UnidadesItem = UnidadesItem();  // as stored now: another session may have lowered it
    if (TVeredito recusa = regras::QuantidadeCriterio(quantidade)) Recusa(v_.Dono, *recusa, DataSet);
}

// Reopens the two reservation lists and the total for the same item, then returns the ordered and
// the missing quantity as text. With 50 ordered and 43 reserved it gives "50" and "07"; with 50 or
// more reserved the second is "0", not "00" or a negative number.
TCriteriosDoItem::TReserva TCriteriosDoItem::AtualizaReservas() {
    const double sequencial = item_pedido::Campo(v_.Item(), "SEQUENCIAL_ITEM_PEDIDO")->AsFloat();
    for (TQuery* q : {Q_ReservaCaixa, Q_ReservaPallet, Q_Reserva}) {
        q->Close();
        q->ParamByName("SEQUENCIAL_ITEM_PEDIDO")->SetAsFloat(sequencial);
        q->Open();
    }
    const double quantidade = std::nearbyint(item_pedido::Campo(v_.Item(), "QUANTIDADE")->AsFloat());
    const double falta =
        quantidade - std::nearbyint(Real(colunas::Campo<TotalReserva>(Q_Reserva, "TOTAL_RESERVA")->Value()));
    return {FormatFloat("00", quantidade), falta < 1 ? String("0") : FormatFloat("00", falta)};
}

// Reads the total left open by AtualizaReservas, which must have run first for this item. The
// value is as old as that refresh.
double TCriteriosDoItem::TotalReservado() const {
    return Real(colunas::Campo<TotalReserva>(Q_Reserva, "TOTAL_RESERVA")->Value());
}

// The dialog is opened by the item's product, not by the item's key; a missing product is passed
// as 0. The pallet dialog works the same way.
void TCriteriosDoItem::ReservaCaixas() {
    MostraReservaCaixas(v_.Dialogos(),
                        dados::ChaveDe(item_pedido::Campo(v_.Item(), "SEQUENCIAL_PRODUTO")).value_or(0));
}

void TCriteriosDoItem::ReservaPallets() {
    MostraReservaPallets(v_.Dialogos(),
                         dados::ChaveDe(item_pedido::Campo(v_.Item(), "SEQUENCIAL_PRODUTO")).value_or(0));
}

namespace {

// The reservation the grid shows deleted in one unit of work, keyed by what the grid showed of it (its
// item, its box or pallet, the units it reserves): one another session deleted or changed meanwhile is
// the stale refusal, and nothing is deleted.
void ExcluiReservaMostrada(const char* Sql, dados::Vinculos Binds, const String& Oque) {
    auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::LiberaReservaCaixaPallet);
    // Exactly one row must have been deleted. Otherwise the check refuses and Commit is not
    // reached.
    regras::ConfereTocadas(dados::Executa(Sql, Binds), 1, Oque);
    trabalho.Commit();
}

}  // namespace

// True means the deletion was committed; false means there was no row or the user did not confirm.
// A stale reservation leaves through the refusal instead. The lists are not read again here, so
// AtualizaReservas has to run for the row to disappear.
bool TCriteriosDoItem::ExcluiReservaCaixa() {
    if (!Q_ReservaCaixa->Active() || Q_ReservaCaixa->IsEmpty()) return false;
    if (MessageDlg("Deseja excluir a Caixa da reserva?", mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
        return false;
    auto campo = [this](colunas::TNomeCampo<ReservaCaixa> nome) {
        return colunas::Campo<ReservaCaixa>(Q_ReservaCaixa, nome)->Value();
    };
    ExcluiReservaMostrada(
        "DELETE /*PRG#271*/ FROM TORVA_VEN.ITEM_RESERVA_CAIXA WHERE ID_ITEM_RESERVA_CAIXA = :ID "
        "AND SEQUENCIAL_ITEM_PEDIDO = :ITEM AND ID_LOTE_ENTRADA = :CAIXA",
        {{"ID", campo("ID_ITEM_RESERVA_CAIXA")},
         {"ITEM", campo("SEQUENCIAL_ITEM_PEDIDO")},
         {"CAIXA", campo("ID_LOTE_ENTRADA")}},
        "a reserva da caixa " + VarToStr(campo("ID_LOTE_ENTRADA")) + " deste item");
    return true;
}

// Follows the same steps and return values as ExcluiReservaCaixa, with the reserved quantity as
// one more condition.
bool TCriteriosDoItem::ExcluiReservaPallet() {
    if (!Q_ReservaPallet->Active() || Q_ReservaPallet->IsEmpty()) return false;
    if (MessageDlg("Deseja excluir o Pallet da reserva?", mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
        return false;
    auto campo = [this](colunas::TNomeCampo<ReservaPallet> nome) {
        return colunas::Campo<ReservaPallet>(Q_ReservaPallet, nome)->Value();
    };
    // The quantity must still be the one shown: if the grid shows 10 and the row now holds 8,
    // nothing matches and the deletion is refused. NVL turns null into -1 on both sides, because
    // in SQL null never equals null and a reservation without quantity could not be deleted.
    ExcluiReservaMostrada(
        "DELETE /*PRG#271*/ FROM TORVA_VEN.ITEM_RESERVA_PALLET WHERE ID_ITEM_RESERVA_PALLET = :ID "
        "AND SEQUENCIAL_ITEM_PEDIDO = :ITEM AND ID_PALLET = :PALLET "
        "AND NVL(QUANTIDADE_RESERVADA, -1) = NVL(:QUANTIDADE, -1)",
        {{"ID", campo("ID_ITEM_RESERVA_PALLET")},
         {"ITEM", campo("SEQUENCIAL_ITEM_PEDIDO")},
         {"PALLET", campo("ID_PALLET")},
         {"QUANTIDADE", campo("QUANTIDADE_RESERVADA")}},
        "a reserva do pallet " + VarToStr(campo("ID_PALLET")) + " deste item");
    return true;
}
