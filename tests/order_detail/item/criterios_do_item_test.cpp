// The shipping criteria and reservations of one item (TCriteriosDoItem) on order 1003's item 5,
// without the item form: what a criterion is written with and refused for, the criteria the editor
// may not open, and the boxes and pallets reserved for the item.
#include "framework/Dados.h"
#include "order_detail/item/CriteriosDoItem.h"
#include "tests/order_detail/ParteDoItem.h"

namespace {

class CriteriosDoItem : public ParteDoItem {
  protected:
    // Item 5 as 100 units, with a criterion of 60 (automatic when Automatico).
    void CriterioDe60(int Automatico) {
        Exec(
            "UPDATE TORVA_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = 'U', QUANTIDADE = 100 WHERE "
            "SEQUENCIAL_ITEM_PEDIDO = 5");
        Exec(
            "INSERT INTO TORVA_VEN.CRITERIO_EXPEDICAO (ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO, "
            "QUANTIDADE, CRITERIO, AUTOMATICO) VALUES (900, 5, 60, 'L', :1)",
            {{"1", Automatico}});
        AbreItem();
    }
};

// A criterion takes the item, the user and the order the form's radios chose; a lot criterion keeps
// no dates. Its quantity is above 0 and, with the item's other criteria, within the item's units.
TEST_F(CriteriosDoItem, ACriterionIsWrittenWithinTheItemsUnits) {
    CriterioDe60(0);
    TCriteriosDoItem c(Visao());
    int mudancas = 0;
    c.Ordem = [] { return String("L"); };
    c.CriteriosMudaram = [&] { ++mudancas; };
    c.Abre();
    ASSERT_EQ(c.Q_CriterioExpedicao->RecordCount(), 1);
    EXPECT_EQ(c.UnidadesItem(), 100);
    TQuery* q = c.Q_CriterioExpedicao;
    q->Append();
    EXPECT_EQ(q->FieldByName("SEQUENCIAL_ITEM_PEDIDO")->AsInteger(), 5);
    q->FieldByName("DATA_INICIAL")->SetAsDateTime(Date());
    q->FieldByName("NUMERO_LOTE")->SetAsString("L-1");
    q->FieldByName("QUANTIDADE")->SetAsFloat(0.0004);  // 0 as stored
    ui.ExpectMessage("A quantidade do critério deve ser maior que zero. Por favor verifique.");
    EXPECT_THROW(q->Post(), EAbort);
    q->FieldByName("QUANTIDADE")->SetAsFloat(41);
    ui.ExpectMessage(
        "Quantidade do critério(101) deve ser menor ou igual a quantidade do Pedido(100)!!\r\rObs: "
        "Aqui é considerado a quantidade da composição do produto.");
    EXPECT_THROW(q->Post(), EAbort);
    EXPECT_EQ(mudancas, 0);
    q->FieldByName("QUANTIDADE")->SetAsFloat(40);
    q->Post();
    EXPECT_EQ(mudancas, 1);
    dados::AplicaAlteracoes(q);  // as the record editor saves
    q->CommitUpdates();
    EXPECT_EQ(
        Value("SELECT CRITERIO || '/' || NVL(TO_CHAR(DATA_INICIAL), '-') || '/' || NUMERO_LOTE || '/' || "
              "USUARIO_CRIACAO FROM TORVA_VEN.CRITERIO_EXPEDICAO WHERE QUANTIDADE = 40")
            .AsString(),
        "L/-/L-1/ANA");
    EXPECT_TRUE(ui.AllMessagesShown());
}

// The editor is not opened for an item of a FIFO campaign (its criterion is automatic), nor on an
// automatic criterion; the refusals keep their single Yes button.
TEST_F(CriteriosDoItem, TheEditorRefusesWhatIsAutomatic) {
    CriterioDe60(1);
    Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET ID_CAMPANHA_FIFO = 4 WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    AbreItem();
    TCriteriosDoItem c(Visao());
    c.Abre();
    ui.ExpectMessage("Para a campanha FIFO o critério de Expedição será incluido automaticamente!", mrYes);
    EXPECT_THROW(c.Adiciona(), EAbort);
    ui.ExpectMessage("Critério de Expedição incluido automaticamente, não será possível Alterar !", mrYes);
    EXPECT_THROW(c.Altera(), EAbort);
    ui.ExpectMessage("Critério de Expedição incluido automaticamente, não será possível Excluir !", mrYes);
    EXPECT_THROW(c.Exclui(), EAbort);
    EXPECT_TRUE(ui.AllMessagesShown());
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.CRITERIO_EXPEDICAO").AsInteger(), 1);
}

// The reservations' panel shows the item's units and what is still to reserve; a box or pallet
// leaves the reservation only when the user confirms.
TEST_F(CriteriosDoItem, ReservationsShowWhatIsMissingAndLeaveOnConfirmation) {
    Exec(
        "UPDATE TORVA_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = 'U', QUANTIDADE = 7 WHERE "
        "SEQUENCIAL_ITEM_PEDIDO = 5");
    AbreItem();
    TCriteriosDoItem c(Visao());
    TCriteriosDoItem::TReserva r = c.AtualizaReservas();
    EXPECT_EQ(r.Total, "07");
    EXPECT_EQ(r.Faltam, "07");
    EXPECT_FALSE(c.ExcluiReservaCaixa());  // none: nothing asked
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_RESERVA_CAIXA (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA) VALUES (5, 104)");
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_RESERVA_PALLET (SEQUENCIAL_ITEM_PEDIDO, ID_PALLET, QUANTIDADE_RESERVADA) "
        "VALUES (5, 10, 4)");
    r = c.AtualizaReservas();
    EXPECT_EQ(r.Faltam, "02");
    EXPECT_EQ(c.TotalReservado(), 5);
    ui.ExpectMessage("Deseja excluir o Pallet da reserva?", mrNo);
    EXPECT_FALSE(c.ExcluiReservaPallet());
    ui.ExpectMessage("Deseja excluir a Caixa da reserva?", mrYes);
    EXPECT_TRUE(c.ExcluiReservaCaixa());
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.ITEM_RESERVA_CAIXA").AsInteger(), 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.ITEM_RESERVA_PALLET").AsInteger(), 1);
    // Everything reserved: nothing is missing.
    Exec("UPDATE TORVA_VEN.ITEM_RESERVA_PALLET SET QUANTIDADE_RESERVADA = 9");
    EXPECT_EQ(c.AtualizaReservas().Faltam, "0");
    EXPECT_TRUE(ui.AllMessagesShown());
}

}  // namespace
