// Two users on one order: while Ana has order 1003 open in the detail, another session commits a
// change to it (or another process holds the database in a write transaction). Ana's save must not
// undo what the other committed: it is refused with a message, nothing is written and the detail
// stays open with what she typed.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/Rotinas_BD.h"
#include "order_detail/cortes/U_DigitacaoPedidoCorteProduto.h"
#include "tests/order_detail/PedidoAberto.h"
#include "ui/DBCtrls.h"
#include "ui/NumEdit.h"
#include "ui/StdCtrls.h"

namespace {

// The checkout client's answer for a link it made and stored on order 1003, as the real client gives it.
TRespostaLinkPagamento LinkGravado(const String& Id) {
    const String url = "https://pagamento.example/" + Id;
    return {"OK", Id, url, {{"ID_LINK", Id}, {"URL_LINK", url}, {"SITUACAO", "E"}, {"CARTAO_SITUACAO", "P"}}};
}

// Run as the test binary with TORVA_TESTE_SEGURA_BANCO=FILE, the process opens the database file,
// takes its write lock, says "pronto" and keeps the lock until its input ends: another process
// holding the database in a write transaction.
const bool kSeguraBanco = [] {
    const char* arquivo = std::getenv("TORVA_TESTE_SEGURA_BANCO");
    if (arquivo == nullptr) return false;
    sqlite3* c = nullptr;
    if (sqlite3_open_v2(arquivo, &c, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(c, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        std::_Exit(3);
    if (::write(1, "pronto\n", 7) != 7) std::_Exit(4);
    char b;
    while (::read(0, &b, 1) > 0) {
    }
    sqlite3_exec(c, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(c);
    std::_Exit(0);
}();

class DuasSessoes : public PedidoAberto {
  protected:
    Variant Pedido(const char* coluna) {
        return Value(String("SELECT ") + coluna + " FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 3");
    }
    Variant Item(const char* coluna) {
        return Value(String("SELECT ") + coluna +
                     " FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    }
    // The detail's save as Ana clicks it (not closing the order), and the error it ends in.
    String Grava() {
        const size_t antes = ui.Errors().size();
        ui.ExpectMessage("Fechar o pedido?", mrNo);
        ui.Click(D->B_Grava);
        EXPECT_EQ(ui.Errors().size(), antes + 1);
        return ui.Errors().size() > antes ? ui.Errors().back() : String();
    }
    // Leaving the detail after a refused save: its changes are not saved.
    void Sai() {
        D->MainTable->Cancel();
        ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);
        ui.Click(D->B_Sair);
    }
    // A new item typed in the item form as Ana types it: product, quantity, price; leaving the price
    // saves the item and starts the next one.
    void AdicionaItem(TCustomForm& f, const char* produto, const char* quantidade, const char* preco) {
        ui.Type(dynamic_cast<TWinControl*>(f.FindComponent("Codigo_Produto")), produto);
        ui.Focus(dynamic_cast<TWinControl*>(f.FindComponent("DBEdit2")));
        ui.Type(dynamic_cast<TWinControl*>(f.FindComponent("DBEdit2")), quantidade);
        ui.Focus(dynamic_cast<TWinControl*>(f.FindComponent("DBEdit3")));
        ui.Type(dynamic_cast<TWinControl*>(f.FindComponent("DBEdit3")), preco);
        ui.Focus(dynamic_cast<TWinControl*>(f.FindComponent("DBEdit2")));
    }
    std::unique_ptr<ora::Session> outra = host().Admin();
};

constexpr const char* Recusa =
    "Outro usuário alterou ou excluiu o pedido 1003 depois que esta tela leu os dados.";

// Another session cancels the order, or changes what it owes, while Ana has it open: her save
// would empty DATA_CANCELAMENTO and put back the discount and the observation as she read them.
TEST_F(DuasSessoes, ASaveDoesNotUndoWhatAnotherSessionCommittedToTheOrder) {
    Altera([&] {
        outra->Execute(
            "UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'C', DATA_CANCELAMENTO = SYSDATE, USUARIO_CANCELAMENTO = "
            "'BRUNO', DESCONTO_DUPLICATA = 3, OBSERVACAO_PEDIDO = 'Cancelado a pedido do cliente' "
            "WHERE SEQUENCIAL_PEDIDO = 3");
        D->MainTable->FieldByName("PEDIDO_CLIENTE")->SetAsString("PC-77");
        const String erro = Grava();
        EXPECT_EQ(erro.rfind(Recusa, 0), 0u) << erro;
        EXPECT_TRUE(D->Visible());
        EXPECT_EQ(D->MainTable->FieldByName("PEDIDO_CLIENTE")->AsString(), "PC-77");
        Sai();
    });
    EXPECT_EQ(Pedido("SITUACAO").AsString(), "C");
    EXPECT_FALSE(Pedido("DATA_CANCELAMENTO").IsNull());
    EXPECT_EQ(Pedido("DESCONTO_DUPLICATA").AsFloat(), 3);
    EXPECT_EQ(Pedido("OBSERVACAO_PEDIDO").AsString(), "Cancelado a pedido do cliente");
    EXPECT_NE(Pedido("PEDIDO_CLIENTE").AsString(), "PC-77");
}

// Another session changes the item's price after Ana opened the order: her change of the quantity
// would put back the price she read.
TEST_F(DuasSessoes, AnItemSavedDoesNotPutBackAStalePrice) {
    Altera([&] {
        outra->Execute(
            "UPDATE TORVA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 56 WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
        TDataSet* it = Ui(*D).Q_Item_Pedido;
        it->Edit();
        it->FieldByName("QUANTIDADE")->SetAsFloat(60);
        it->FieldByName("VALOR_TOTAL")->SetAsFloat(3240);
        String erro;
        try {
            it->Post();
        } catch (const Exception& e) {
            erro = e.Message;
        }
        EXPECT_EQ(erro.rfind("Outro usuário alterou ou excluiu o item do produto 1003 deste pedido", 0), 0u)
            << erro;
        if (it->State() != dsBrowse) it->Cancel();
        it->CancelUpdates();
    });
    EXPECT_EQ(Item("VALOR_UNITARIO").AsFloat(), 56);
    EXPECT_EQ(Item("QUANTIDADE").AsFloat(), 50);
}

// Another session closes the order (or cancels it) while Ana has it open as incomplete: an item she
// then saves is not written to the order the other closed.
TEST_F(DuasSessoes, AnItemIsNotWrittenToAnOrderAnotherSessionClosed) {
    for (const char* mudanca : {"FECHADO = 1", "SITUACAO = 'C'"}) {
        Altera([&] {
            outra->Execute(String("UPDATE TORVA_VEN.PEDIDO SET ") + mudanca + " WHERE SEQUENCIAL_PEDIDO = 3");
            TDataSet* it = Ui(*D).Q_Item_Pedido;
            it->Edit();
            it->FieldByName("QUANTIDADE")->SetAsFloat(60);
            String erro;
            try {
                it->Post();
            } catch (const Exception& e) {
                erro = e.Message;
            }
            EXPECT_EQ(erro.rfind(Recusa, 0), 0u) << mudanca << ": " << erro;
            if (it->State() != dsBrowse) it->Cancel();
            it->CancelUpdates();
        });
        EXPECT_EQ(Item("QUANTIDADE").AsFloat(), 50) << mudanca;
        outra->Execute("UPDATE TORVA_VEN.PEDIDO SET FECHADO = 0, SITUACAO = 'E' WHERE SEQUENCIAL_PEDIDO = 3");
    }
}

// Another session closes the order, cancels it or approves its card payment (for the value it had)
// while Ana has it open: the item she then adds in the item form (leaving its price saves it) is not
// written to that order.
TEST_F(DuasSessoes, AnItemAddedToAnOrderAnotherSessionChangedIsNotWritten) {
    for (const char* mudanca : {"FECHADO = 1", "SITUACAO = 'C'", "CARTAO_SITUACAO = 'A'"}) {
        SCOPED_TRACE(mudanca);
        Altera([&] {
            outra->Execute(String("UPDATE TORVA_VEN.PEDIDO SET ") + mudanca + " WHERE SEQUENCIAL_PEDIDO = 3");
            ui.OnModal("F_DigitacaoPedidoDetalheProduto", [&](TCustomForm& f) {
                const size_t antes = ui.Errors().size();
                AdicionaItem(f, "1001", "5", "64,00");
                ASSERT_EQ(ui.Errors().size(), antes + 1);
                EXPECT_EQ(ui.Errors().back().rfind(Recusa, 0), 0u) << ui.Errors().back();
                ui.Click(dynamic_cast<TControl*>(f.FindComponent("B_Sair")));
            });
            ui.Click(Ui(*D).B_Adiciona);  // the order is saved first: nothing of it changed
        });
        EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 3").AsInteger(),
                  1);
        outra->Execute(
            "UPDATE TORVA_VEN.PEDIDO SET FECHADO = 0, SITUACAO = 'E', CARTAO_SITUACAO = NULL WHERE "
            "SEQUENCIAL_PEDIDO = 3");
    }
}

// Ana's own saves are not another user's: the header saved (its empty purchase order stored as
// "S/N") and an observation typed, then an item added in the item form, which saves it and starts
// the next one, then an item altered, then the header saved twice more: nothing is refused.
TEST_F(DuasSessoes, TheFormsOwnSavesNeverRefuseItsItems) {
    Altera([&] {
        D->MainTable->FieldByName("PEDIDO_CLIENTE")->Clear();
        ui.Type(Ui(*D).DBMemo1, "entregar pela doca 2");
        ui.Act(D, [&] { D->SetActiveControl(nullptr); });  // leaving the memo writes its text
        D->Grava();
        ui.OnModal("F_DigitacaoPedidoDetalheProduto", [&](TCustomForm& f) {
            AdicionaItem(f, "1001", "5", "64,00");
            ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);  // the next item
            ui.Click(dynamic_cast<TControl*>(f.FindComponent("B_Sair")));
        });
        ui.Click(Ui(*D).B_Adiciona);
        ui.OnModal("F_DigitacaoPedidoDetalheProduto", [&](TCustomForm& f) {
            ui.Type(dynamic_cast<TWinControl*>(f.FindComponent("DBEdit2")), "60");
            ui.Focus(dynamic_cast<TWinControl*>(f.FindComponent("DBEdit3")));
            ui.Click(dynamic_cast<TControl*>(f.FindComponent("B_Grava")));
        });
        ASSERT_TRUE(Ui(*D).Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", 5));
        ui.Click(Ui(*D).B_Altera);
        for (const char* pedidoCliente : {"PC-1", "PC-2"}) {
            if (D->MainTable->State() == dsBrowse) D->MainTable->Edit();
            D->MainTable->FieldByName("PEDIDO_CLIENTE")->SetAsString(pedidoCliente);
            D->Grava();
        }
        SemErros();
    });
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 3").AsInteger(), 2);
    EXPECT_EQ(Item("QUANTIDADE").AsFloat(), 60);
    EXPECT_EQ(Pedido("PEDIDO_CLIENTE").AsString(), "PC-2");
    EXPECT_EQ(Pedido("OBSERVACAO").AsString(), "entregar pela doca 2");
}

// Another session closes order 1003 (or, the order paid by card, approves its payment) while Ana's
// detail shows it "Incompleto": her close, with the customer's purchase order typed, is refused with
// the stale save's message before anything is written or a payment link is asked for; the detail stays
// open and the order as the other left it.
TEST_F(DuasSessoes, TheCloseDoesNotGoOverAnotherSessionsCloseOrCardApproval) {
    struct Caso {
        const char* nome;
        bool cartao;
        const char* outra;
    };
    const Caso casos[] = {
        {"closed", false,
         "UPDATE TORVA_VEN.PEDIDO SET FECHADO = 1, SITUACAO = 'A' WHERE SEQUENCIAL_PEDIDO = 3"},
        {"card payment approved", true,
         "UPDATE TORVA_VEN.PEDIDO SET CARTAO_SITUACAO = 'A', SITUACAO = 'A', ID_LINK = 'L-7', URL_LINK = "
         "'https://pagamento.example/L-7' WHERE SEQUENCIAL_PEDIDO = 3"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        outra->Execute(
            String("UPDATE TORVA_VEN.PEDIDO SET FECHADO = 0, SITUACAO = 'E', CARTAO_SITUACAO = NULL, "
                   "ID_LINK = NULL, URL_LINK = NULL, ID_ESPECIE_COBRANCA = ") +
            (c.cartao ? "2" : "1") + " WHERE SEQUENCIAL_PEDIDO = 3");
        const Variant antes = Pedido("PEDIDO_CLIENTE");
        std::vector<String> chamadas;
        TLinkPagamentoPedido link;
        link.Criar = link.Atualizar = [&](const String& pedido) {
            chamadas.push_back(pedido);
            return TRespostaLinkPagamento{"OK"};
        };
        Altera([&] {
            D->LinkPagamento = link;
            EXPECT_EQ(Ui(*D).txtSituacaoPedido->Caption(), "Incompleto");
            outra->Execute(c.outra);
            D->MainTable->FieldByName("PEDIDO_CLIENTE")->SetAsString("OC-90");
            const size_t erros = ui.Errors().size();
            ui.Click(Ui(*D).B_FecharPedido);
            ASSERT_EQ(ui.Errors().size(), erros + 1);
            EXPECT_EQ(ui.Errors().back().rfind(Recusa, 0), 0u) << ui.Errors().back();
            EXPECT_TRUE(D->Visible());
            EXPECT_EQ(D->MainTable->FieldByName("PEDIDO_CLIENTE")->AsString(), "OC-90");
            D->MainTable->Cancel();
            ui.Click(D->B_Sair);
        });
        EXPECT_TRUE(chamadas.empty());
        EXPECT_EQ(Pedido("PEDIDO_CLIENTE"), antes);
        EXPECT_EQ(Pedido("SITUACAO").AsString(), "A");
        EXPECT_TRUE(Pedido("SITUACAO_PRODUCAO").IsNull());
        if (c.cartao) {
            EXPECT_EQ(Pedido("CARTAO_SITUACAO").AsString(), "A");
            EXPECT_EQ(Pedido("URL_LINK").AsString(), "https://pagamento.example/L-7");
            EXPECT_EQ(Pedido("FECHADO").AsInteger(), 0);
        } else {
            EXPECT_EQ(Pedido("FECHADO").AsInteger(), 1);
        }
    }
}

// Another session cancels order 1003 while Ana's detail shows it closed: her reopen does not undo the
// cancel, and the order stays closed.
TEST_F(DuasSessoes, TheReopenDoesNotGoOverAnotherSessionsChange) {
    outra->Execute(
        "UPDATE TORVA_VEN.PEDIDO SET FECHADO = 1, SITUACAO_PRODUCAO = 'ES' WHERE SEQUENCIAL_PEDIDO = 3");
    Altera([&] {
        EXPECT_EQ(Ui(*D).B_FecharPedido->Caption(), "&Reabrir");
        outra->Execute(
            "UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'C', DATA_CANCELAMENTO = SYSDATE WHERE SEQUENCIAL_PEDIDO = 3");
        const size_t erros = ui.Errors().size();
        ui.Click(Ui(*D).B_FecharPedido);
        ASSERT_EQ(ui.Errors().size(), erros + 1);
        EXPECT_EQ(ui.Errors().back().rfind(Recusa, 0), 0u) << ui.Errors().back();
        EXPECT_TRUE(D->Visible());
        ui.Click(D->B_Sair);
    });
    EXPECT_EQ(Pedido("FECHADO").AsInteger(), 1);
    EXPECT_EQ(Pedido("SITUACAO_PRODUCAO").AsString(), "ES");
    EXPECT_EQ(Pedido("SITUACAO").AsString(), "C");
}

// Ana's own saves just before the close are not another user's: the header saved, an item added in
// the item form, then Fechar closes the order; for a card order too, whose link the service's client
// stores on the order through a connection of its own.
TEST_F(DuasSessoes, TheFormsOwnSavesAndPaymentLinkDoNotRefuseTheClose) {
    for (const bool cartao : {false, true}) {
        SCOPED_TRACE(cartao ? "card" : "plain");
        outra->Execute(
            String("UPDATE TORVA_VEN.PEDIDO SET FECHADO = 0, SITUACAO = 'E', CARTAO_SITUACAO = NULL, "
                   "ID_LINK = NULL, URL_LINK = NULL, ID_ESPECIE_COBRANCA = ") +
            (cartao ? "2" : "1") + " WHERE SEQUENCIAL_PEDIDO = 3");
        int chamadas = 0;
        TLinkPagamentoPedido link;
        link.Criar = link.Atualizar = [&](const String&) {
            ++chamadas;
            outra->Execute(
                "UPDATE TORVA_VEN.PEDIDO SET ID_LINK = 'L-1', URL_LINK = 'https://pagamento.example/L-1', "
                "SITUACAO = 'E', CARTAO_SITUACAO = 'P' WHERE SEQUENCIAL_PEDIDO = 3");
            return TRespostaLinkPagamento{"OK"};
        };
        Altera([&] {
            D->LinkPagamento = link;
            D->MainTable->FieldByName("PEDIDO_CLIENTE")->SetAsString(cartao ? "PC-2" : "PC-1");
            D->Grava();
            ui.OnModal("F_DigitacaoPedidoDetalheProduto", [&](TCustomForm& f) {
                AdicionaItem(f, "1001", "5", "64,00");
                ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);  // the next item
                ui.Click(dynamic_cast<TControl*>(f.FindComponent("B_Sair")));
            });
            ui.Click(Ui(*D).B_Adiciona);
            if (D->MainTable->State() == dsBrowse) D->MainTable->Edit();
            ui.Click(Ui(*D).B_FecharPedido);  // closes the order and the form
        });
        SemErros();
        EXPECT_FALSE(D->Visible());
        EXPECT_EQ(chamadas, cartao ? 1 : 0);
        EXPECT_EQ(Pedido("FECHADO").AsInteger(), 1);
        EXPECT_EQ(Pedido("PEDIDO_CLIENTE").AsString(), cartao ? "PC-2" : "PC-1");
        if (cartao) {
            EXPECT_EQ(Pedido("CARTAO_SITUACAO").AsString(), "P");
        }
        EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 3").AsInteger(),
                  cartao ? 3 : 2);
    }
}

// Ana saving twice in a row, with no other session, saves both times.
TEST_F(DuasSessoes, TheSameFormSavesTwice) {
    Altera([&] {
        D->MainTable->FieldByName("PEDIDO_CLIENTE")->SetAsString("PC-1");
        D->Grava();
        D->MainTable->Edit();
        D->MainTable->FieldByName("PEDIDO_CLIENTE")->SetAsString("PC-2");
        D->Grava();
        SemErros();
    });
    EXPECT_EQ(Pedido("PEDIDO_CLIENTE").AsString(), "PC-2");
}

// Another process holds the database in a write transaction: the save waits the time the
// database allows, then says the database is busy and by what, and writes nothing.
TEST_F(DuasSessoes, ASaveThatMeetsABusyDatabaseSaysSo) {
    sqlite3* c = host().db().OpenSqliteConnection();
    const String arquivo = sqlite3_db_filename(c, "main");
    sqlite3_close_v2(c);
    int entrada[2], saida[2];
    ASSERT_EQ(::pipe(entrada), 0);
    ASSERT_EQ(::pipe(saida), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(entrada[0], 0);
        ::dup2(saida[1], 1);
        ::close(entrada[1]);
        ::close(saida[0]);
        ::setenv("TORVA_TESTE_SEGURA_BANCO", arquivo.c_str(), 1);
        ::execl("/proc/self/exe", "segura-banco", static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(entrada[0]);
    ::close(saida[1]);
    char pronto[8] = {};
    ASSERT_EQ(::read(saida[0], pronto, 7), 7);
    host().db().SetOtherProcessLockWait(300);
    Altera([&] {
        D->MainTable->FieldByName("PEDIDO_CLIENTE")->SetAsString("PC-9");
        const String erro = Grava();
        EXPECT_NE(erro.find("ORA-00054"), String::npos) << erro;
        // the holder by its program (this test's own executable) and process, not its command line
        const String programa = std::filesystem::read_symlink("/proc/self/exe").filename().string();
        EXPECT_NE(
            erro.find("is held in a write transaction by " + programa + " (pid " + std::to_string(pid) + ")"),
            String::npos)
            << erro;
        EXPECT_EQ(erro.find("segura-banco"), String::npos) << erro;
        EXPECT_TRUE(D->Visible());
        EXPECT_EQ(D->MainTable->FieldByName("PEDIDO_CLIENTE")->AsString(), "PC-9");  // kept as typed
        D->MainTable->Cancel();
        if (RegistroAlterado(D->MainTable))
            ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);
        ui.Click(D->B_Sair);
    });
    ::close(entrada[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(saida[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(Pedido("PEDIDO_CLIENTE").AsString(), "PC-9");
    // the error form shows it in the user's language
    EXPECT_EQ(Value("SELECT TORVA.PKG_ERRO.MENSAGEM_ERRO('ORA-00054: resource busy') FROM DUAL").AsString(),
              "O banco de dados está ocupado: outro processo mantém uma gravação em andamento. Nada foi "
              "gravado: tente gravar de novo quando ela terminar.");
}

// Ana reopens closed order 1003; another session then puts it on load list 90 at loading position 2
// and commits; Ana's close is refused as another user's change, and leaving closes the order the list
// holds at once, keeping its list and position. Alone, the reopen and close store it closed.
TEST_F(DuasSessoes, TheCloseAfterAReopenDoesNotUndoAnotherSessionsLoadList) {
    outra->Execute(
        "INSERT INTO TORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, SEQUENCIAL_REGIAO_VENDA, "
        "USUARIO_VISTO) VALUES (90, 1, SYSDATE, 1, 'BRUNO')");
    for (const bool sozinha : {true, false}) {
        SCOPED_TRACE(sozinha ? "alone" : "another session put it on list 90");
        outra->Execute(
            "UPDATE TORVA_VEN.PEDIDO SET FECHADO = 1, SITUACAO = 'A', SEQUENCIAL_ROMANEIO = NULL, "
            "ORDEM_CARREGAMENTO = NULL, ID_ESPECIE_COBRANCA = 1 WHERE SEQUENCIAL_PEDIDO = 3");
        Altera([&] {
            ASSERT_EQ(Ui(*D).B_FecharPedido->Caption(), "&Reabrir");
            ui.Click(Ui(*D).B_FecharPedido);
            SemErros();
            ASSERT_EQ(Ui(*D).B_FecharPedido->Caption(), "&Fechar");
            if (!sozinha)
                outra->Execute(
                    "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 90, ORDEM_CARREGAMENTO = 2 WHERE "
                    "SEQUENCIAL_PEDIDO = 3");
            if (D->MainTable->State() == dsBrowse) D->MainTable->Edit();
            const size_t erros = ui.Errors().size();
            ui.Click(Ui(*D).B_FecharPedido);
            if (sozinha) return;
            ASSERT_EQ(ui.Errors().size(), erros + 1);
            EXPECT_EQ(ui.Errors().back().rfind(Recusa, 0), 0u) << ui.Errors().back();
            Application->ClearErrorLog();
            // leaving, the order the load list now holds is closed at once, on that list and position
            D->MainTable->Cancel();
            ui.Click(D->B_Sair);
        });
        if (sozinha) {
            SemErros();
            EXPECT_EQ(Pedido("FECHADO").AsInteger(), 1);
            continue;
        }
        EXPECT_EQ(Pedido("SEQUENCIAL_ROMANEIO").AsInteger(), 90);
        EXPECT_EQ(Pedido("ORDEM_CARREGAMENTO").AsInteger(), 2);
    }
}

}  // namespace

// ---- checks made on the rows as stored when the write is made ----------------------------------------

// Another session adds an item worth 30.000,00 to order 1003 (2.700,00) while Ana has it open: her
// close sees the order's value as stored and is refused by customer 102's per-order limit of
// 15.000,00, as when the item was there before she opened it; the order stays open.
TEST_F(DuasSessoes, ACloseChecksTheLimitsOnTheItemsAsStored) {
    Exec("UPDATE TORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 1 WHERE SEQUENCIAL_PEDIDO = 3");  // a bank slip
    Altera([&] {
        outra->Execute(
            "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
            "SEQUENCIAL_TABELA_PRECO, QUANTIDADE, QUANTIDADE_ORIGINAL, TIPO_UNIDADE_MEDIDA, VALOR_UNITARIO, "
            "VALOR_UNITARIO_TABELA, VALOR_UNITARIO_MINIMO, COMISSAO, EXPEDIDO, MODO_EMBARQUE) "
            "VALUES (900, 3, 3, 2, 500, 500, 'P', 60, 60, 50, 3, 0, 'C')");
        ui.ExpectMessage("Valor do Pedido Ultrapassou o limite por pedido do Cliente !");
        ui.Click(Ui(*D).B_FecharPedido);
        SemErros();
        EXPECT_TRUE(ui.AllMessagesShown());
        EXPECT_TRUE(D->Visible());
    });
    EXPECT_EQ(Pedido("FECHADO").AsInteger(), 0);
}

// Ana's cut dialog read item 5 at 50 kg; another session lowers the item to 10 kg before she cuts 40:
// the cut is checked on the item as stored and refused, nothing cut; 10 kg still cut.
TEST_F(DuasSessoes, ACutIsCheckedOnTheItemAsStored) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
    Altera([&] {
        ui.OnModal<TF_DigitacaoPedidoCorteProduto>([&](TF_DigitacaoPedidoCorteProduto& c) {
            ui.Type(Ui(c).nedtQtdeCortar, "40");
            ui.Type(Ui(c).mmJustificativa, "Sem estoque");
            outra->Execute(
                "UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = 10, QUANTIDADE_ORIGINAL = 10 WHERE "
                "SEQUENCIAL_ITEM_PEDIDO = 5");
            ui.ExpectMessage(
                "Operação não permitida! A Quantidade de Corte não pode ser maior que a Quantidade Original do item do pedido!");
            ui.Click(Ui(c).btnCortarProduto);
            EXPECT_TRUE(ui.AllMessagesShown());
            Ui(c).nedtQtdeCortar->SetValue(10);
            ui.Click(Ui(c).btnCortarProduto);
        });
        ui.Click(Ui(*D).btnCortarProdutoPedido);
    });
    EXPECT_EQ(Item("QUANTIDADE").AsFloat(), 0);
    EXPECT_EQ(Item("QUANTIDADE_ORIGINAL").AsFloat(), 10);
    EXPECT_EQ(Item("QUANTIDADE_CORTE").AsFloat(), 10);
}

// Ana's cut dialog is open on item 5 when another session puts the item on a pick batch: her cut is
// refused as a stale save (the opener's own condition, read again when the cut is written), nothing is
// cut; with the dialog alone the same cut is written.
TEST_F(DuasSessoes, ACutIsNotWrittenOnAnItemAnotherSessionPutOnAPickBatch) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
    Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE_ORIGINAL = 50 WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    for (const bool outraExpede : {true, false}) {
        SCOPED_TRACE(outraExpede ? "another session ships the item" : "alone");
        Altera([&] {
            ui.OnModal<TF_DigitacaoPedidoCorteProduto>([&](TF_DigitacaoPedidoCorteProduto& c) {
                ui.Type(Ui(c).nedtQtdeCortar, "10");
                ui.Type(Ui(c).mmJustificativa, "Sem estoque");
                if (outraExpede)
                    outra->Execute(
                        "INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, "
                        "ID_LOTE_ENTRADA, QUANTIDADE) VALUES (900, 5, 1, 10)");
                const size_t erros = ui.Errors().size();
                ui.Click(Ui(c).btnCortarProduto);
                if (outraExpede) {
                    ASSERT_EQ(ui.Errors().size(), erros + 1);
                    EXPECT_EQ(
                        ui.Errors().back().rfind("Outro usuário alterou ou excluiu o item do produto 1003 "
                                                 "deste pedido (posto em expedição) depois que esta tela "
                                                 "leu os dados.",
                                                 0),
                        0u)
                        << ui.Errors().back();
                    ui.Click(c.B_Sair);
                } else {
                    EXPECT_EQ(ui.Errors().size(), erros);
                }
            });
            ui.Click(Ui(*D).btnCortarProdutoPedido);
        });
        EXPECT_EQ(Item("QUANTIDADE").AsFloat(), outraExpede ? 50 : 40);
        EXPECT_EQ(dados::Real(Item("QUANTIDADE_CORTE")), outraExpede ? 0 : 10);
        outra->Execute("DELETE FROM TORVA_VEN.ITEM_PEDIDO_LOTE");
    }
}

// Another session changes item 5 (its price and observation) while Ana has the order open: her
// delete of the item is refused as its save would be, the item stays with the other's change and what
// hangs on it (a box reservation, an export row, a store's distribution) stays too: the item's own
// rows go in the record editor's delete unit, undone whole with it.
TEST_F(DuasSessoes, AnItemIsNotDeletedOverAnotherSessionsChange) {
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_RESERVA_CAIXA (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA) VALUES (5, 104)");
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_ITEM_PEDIDO) "
        "VALUES (900, 5)");
    Exec(
        "INSERT INTO TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO, "
        "TOTAL_DISTRIBUIDO) VALUES (900, 5, 0)");
    Altera([&] {
        outra->Execute(
            "UPDATE TORVA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 56, OBSERVACAO = 'preço revisto' WHERE "
            "SEQUENCIAL_ITEM_PEDIDO = 5");
        const size_t erros = ui.Errors().size();
        ui.ExpectMessage("Deseja excluir registro?", mrYes);
        ui.Click(Ui(*D).B_Exclui);
        ASSERT_EQ(ui.Errors().size(), erros + 1);
        EXPECT_EQ(ui.Errors().back().rfind("Outro usuário alterou ou excluiu o item do produto 1003", 0), 0u)
            << ui.Errors().back();
    });
    EXPECT_EQ(Item("VALOR_UNITARIO").AsFloat(), 56);
    for (const char* tabela : {"ITEM_RESERVA_CAIXA", "ITEM_PEDIDO_EXPORTACAO", "PEDIDO_DISTRIBUICAO_REDE"})
        EXPECT_EQ(
            Value(String("SELECT COUNT(*) FROM TORVA_VEN.") + tabela + " WHERE SEQUENCIAL_ITEM_PEDIDO = 5")
                .AsInteger(),
            1)
            << tabela;
}

// Deleting an item deletes what hangs on it: its box and pallet reservations and its shipping criteria,
// so that the box is free again for another item.
TEST_F(DuasSessoes, ADeletedItemLeavesNoReservationOrCriterionBehind) {
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_RESERVA_CAIXA (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA) VALUES (5, 104)");
    Exec(
        "INSERT INTO TORVA_VEN.CRITERIO_EXPEDICAO (ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO, DATA_INICIAL, "
        "DATA_FINAL, QUANTIDADE, CRITERIO, AUTOMATICO) VALUES (900, 5, TRUNC(SYSDATE) - 5, TRUNC(SYSDATE), 10, "
        "'P', 0)");
    Altera([&] {
        ui.ExpectMessage("Deseja excluir registro?", mrYes);
        ui.Click(Ui(*D).B_Exclui);
        SemErros();
    });
    EXPECT_EQ(
        Value("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 5").AsInteger(), 0);
    for (const char* tabela : {"ITEM_RESERVA_CAIXA", "ITEM_RESERVA_PALLET", "CRITERIO_EXPEDICAO"})
        EXPECT_EQ(
            Value(String("SELECT COUNT(*) FROM TORVA_VEN.") + tabela + " WHERE SEQUENCIAL_ITEM_PEDIDO = 5")
                .AsInteger(),
            0)
            << tabela;
}

// Ana and Bruno close card order 1003 at the same moment: both pass the check before the link, both
// create a link at the checkout; Bruno's close commits first, holding his link. Ana's close is refused
// as a stale save, and the link her attempt created is deleted at the checkout (with what creating it
// stored), so no live link is left that the order does not hold; Bruno's link stays the order's.
TEST_F(DuasSessoes, TheLinkOfACloseThatLosesIsDeletedAtTheCheckout) {
    outra->Execute("UPDATE TORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 2 WHERE SEQUENCIAL_PEDIDO = 3");
    std::vector<String> desfeitos;
    TLinkPagamentoPedido link;
    link.Criar = [&](const String&) {
        // Ana's link stored by the client, then Bruno's, and Bruno's close
        outra->Execute(
            "UPDATE TORVA_VEN.PEDIDO SET ID_LINK = 'L-ANA', URL_LINK = 'https://pagamento.example/L-ANA', "
            "SITUACAO = 'E', CARTAO_SITUACAO = 'P' WHERE SEQUENCIAL_PEDIDO = 3");
        outra->Execute(
            "UPDATE TORVA_VEN.PEDIDO SET ID_LINK = 'L-BRUNO', URL_LINK = 'https://pagamento.example/L-BRUNO', "
            "FECHADO = 1, SITUACAO_PRODUCAO = 'ES' WHERE SEQUENCIAL_PEDIDO = 3");
        return LinkGravado("L-ANA");
    };
    link.Atualizar = [&](const String&) { return TRespostaLinkPagamento{"OK"}; };
    link.Desfazer = [&](const String& pedido, const String& id, const String& url, String&) {
        desfeitos.push_back(pedido + " " + id + " " + url);
        return String("OK");
    };
    Altera([&] {
        D->LinkPagamento = link;
        const size_t erros = ui.Errors().size();
        ui.Click(Ui(*D).B_FecharPedido);
        ASSERT_EQ(ui.Errors().size(), erros + 1);
        EXPECT_EQ(ui.Errors().back().rfind("Outro usuário alterou ou excluiu o pedido 1003", 0), 0u)
            << ui.Errors().back();
        D->MainTable->Cancel();
    });
    EXPECT_EQ(desfeitos, (std::vector<String>{"3 L-ANA https://pagamento.example/L-ANA"}));
    EXPECT_EQ(Pedido("ID_LINK").AsString(), "L-BRUNO");
    EXPECT_EQ(Pedido("FECHADO").AsInteger(), 1);
}

// Ana and Bruno close card order 1003 at the same moment, the checkout answering in seconds: Bruno's
// close checks the order under the lock while Ana's link is still being made at the checkout. The
// order was taken for Ana's link before she asked for it, so Bruno's close is refused there as a stale
// save and asks for no link: the checkout makes one link, which the closed order holds. (Bruno's
// detail stands in as his form's order row, read before the closes, on a connection of his own.)
TEST_F(DuasSessoes, TwoClosesAtOnceMakeOneLinkAtTheCheckout) {
    outra->Execute(
        "UPDATE TORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 2, SITUACAO = 'A', CARTAO_SITUACAO = NULL, ID_LINK "
        "= NULL, TIPO_FRETE = 'C', ID_SECAO_COMERCIAL = NULL WHERE SEQUENCIAL_PEDIDO = 3");  // as both forms
                                                                                             // save it
    TOwned<TDatabase> banco = NewOwned<TDatabase>(nullptr);
    banco->SetDatabaseName("Bruno");
    banco->SetHandle(outra.get());
    TOwned<TQuery> bruno = NewOwned<TQuery>(nullptr);
    bruno->SetDatabaseName("Bruno");
    bruno->SQL().SetText("SELECT P.* FROM TORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = 3");
    TUpdateSQL* gravacao = New<TUpdateSQL>(bruno.get());
    gravacao->ModifySQL().SetText(
        "UPDATE TORVA_VEN.PEDIDO SET SITUACAO = :SITUACAO, CARTAO_SITUACAO = :CARTAO_SITUACAO, FECHADO = "
        ":FECHADO WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO");
    bruno->SetCachedUpdates(true);
    bruno->SetUpdateObject(gravacao);
    bruno->Open();
    std::vector<String> criados;
    TLinkPagamentoPedido link;
    link.Criar = [&](const String&) {
        // Bruno's close checks the order before it asks the checkout for a link of its own
        bool brunoPede = true;
        try {
            bruno->WriteRowAsRead();
        } catch (const EChangedByOthers&) {
            brunoPede = false;
        }
        if (brunoPede) {
            criados.push_back("L-BRUNO");
            outra->Execute(
                "UPDATE TORVA_VEN.PEDIDO SET ID_LINK = 'L-BRUNO', URL_LINK = 'https://pagamento.example/L-BRUNO', "
                "SITUACAO = 'E', CARTAO_SITUACAO = 'P' WHERE SEQUENCIAL_PEDIDO = 3");
        }
        // Ana's link, stored by her client on its own connection
        criados.push_back("L-ANA");
        outra->Execute(
            "UPDATE TORVA_VEN.PEDIDO SET ID_LINK = 'L-ANA', URL_LINK = 'https://pagamento.example/L-ANA', "
            "SITUACAO = 'E', CARTAO_SITUACAO = 'P' WHERE SEQUENCIAL_PEDIDO = 3");
        return LinkGravado("L-ANA");
    };
    link.Atualizar = [&](const String&) { return TRespostaLinkPagamento{"OK"}; };
    link.Desfazer = [&](const String&, const String& id, const String&, String&) {
        criados.erase(std::remove(criados.begin(), criados.end(), id), criados.end());
        return String("OK");
    };
    Altera([&] {
        D->LinkPagamento = link;
        ui.Click(Ui(*D).B_FecharPedido);
        SemErros();
    });
    EXPECT_EQ(criados, (std::vector<String>{"L-ANA"}));
    EXPECT_EQ(Pedido("ID_LINK").AsString(), "L-ANA");
    EXPECT_EQ(Pedido("FECHADO").AsInteger(), 1);
}

// The checkout client's undo of a link it created for a lost close (what TCieloCheckout does): the
// order forgets the link, with its card state, only while it still holds that link.
namespace {
String DesfazComoOCliente(ora::Session& s, const String& id) {
    s.Execute(
        "UPDATE TORVA_VEN.PEDIDO SET ID_LINK = NULL, URL_LINK = NULL, CARTAO_SITUACAO = NULL "
        "WHERE SEQUENCIAL_PEDIDO = 3 AND ID_LINK = '" +
        id + "'");
    return "OK";
}
}  // namespace

// Bruno's close took card order 1003 for its link and is waiting for a slow checkout when Ana opens
// the order (waiting for the payment, no link yet: as her screen shows it) and closes it, by the
// button or by saving. Her close is refused under the lock before it asks the checkout for anything;
// else her link, made after Bruno's close stored his, would replace his and its undo would leave the
// closed order without a link.
TEST_F(DuasSessoes, ACloseIsRefusedWhileAnotherCloseWaitsForItsLink) {
    outra->Execute(
        "UPDATE TORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 2, SITUACAO = 'E', CARTAO_SITUACAO = 'P', ID_LINK = "
        "NULL, URL_LINK = NULL WHERE SEQUENCIAL_PEDIDO = 3");
    std::vector<String> pedidos;
    TLinkPagamentoPedido link;
    link.Criar = [&](const String&) {
        pedidos.push_back("criar");
        // Bruno's link comes back and his close commits; then Ana's link is stored by her client
        outra->Execute(
            "UPDATE TORVA_VEN.PEDIDO SET ID_LINK = 'L-BRUNO', URL_LINK = 'https://pagamento.example/L-BRUNO', "
            "FECHADO = 1, SITUACAO_PRODUCAO = 'ES' WHERE SEQUENCIAL_PEDIDO = 3");
        outra->Execute(
            "UPDATE TORVA_VEN.PEDIDO SET ID_LINK = 'L-ANA', URL_LINK = 'https://pagamento.example/L-ANA' "
            "WHERE SEQUENCIAL_PEDIDO = 3");
        return LinkGravado("L-ANA");
    };
    link.Atualizar = [&](const String&) {
        pedidos.push_back("atualizar");
        return TRespostaLinkPagamento{"OK"};
    };
    link.Desfazer = [&](const String&, const String& id, const String&, String&) {
        return DesfazComoOCliente(*outra, id);
    };
    // by the close button, and by the save that asks to close the order
    for (const bool pelaGravacao : {false, true}) {
        SCOPED_TRACE(pelaGravacao ? "B_Grava" : "B_FecharPedido");
        Altera([&] {
            D->LinkPagamento = link;
            const size_t erros = ui.Errors().size();
            if (pelaGravacao) {
                ui.ExpectMessage("Fechar o pedido?", mrYes);
                ui.Click(D->B_Grava);
            } else {
                ui.Click(Ui(*D).B_FecharPedido);
            }
            ASSERT_EQ(ui.Errors().size(), erros + 1);
            EXPECT_EQ(ui.Errors().back().rfind("Outro usuário alterou ou excluiu o pedido 1003", 0), 0u)
                << ui.Errors().back();
            D->MainTable->Cancel();
        });
    }
    EXPECT_TRUE(pedidos.empty());
    // the order as Bruno's close left it, for his close to finish
    EXPECT_EQ(Pedido("SITUACAO").AsString(), "E");
    EXPECT_EQ(Pedido("CARTAO_SITUACAO").AsString(), "P");
    EXPECT_TRUE(Pedido("ID_LINK").IsNull());
    EXPECT_EQ(Pedido("FECHADO").AsInteger(), 0);
}

// Ana's close takes card order 1003 (open, its last link cancelled) for a new link; while the checkout
// makes it another user closes the order (on a load list, no link of his), so her close loses. Its
// undo takes back only what it wrote: the link is deleted and the order holds again what it held
// before (open, cancelled card state), not the "waiting for the payment" her close marked it with.
TEST_F(DuasSessoes, ALostCloseGivesTheOrderBackAsItFoundIt) {
    outra->Execute(
        "UPDATE TORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 2, SITUACAO = 'A', CARTAO_SITUACAO = 'C', ID_LINK = "
        "NULL, URL_LINK = NULL WHERE SEQUENCIAL_PEDIDO = 3");
    std::vector<String> desfeitos;
    TLinkPagamentoPedido link;
    link.Criar = [&](const String&) {
        outra->Execute(
            "UPDATE TORVA_VEN.PEDIDO SET ID_LINK = 'L-ANA', URL_LINK = 'https://pagamento.example/L-ANA', "
            "SITUACAO = 'E', CARTAO_SITUACAO = 'P' WHERE SEQUENCIAL_PEDIDO = 3");
        outra->Execute(
            "UPDATE TORVA_VEN.PEDIDO SET FECHADO = 1, SITUACAO_PRODUCAO = 'ES' WHERE SEQUENCIAL_PEDIDO = 3");
        return LinkGravado("L-ANA");
    };
    link.Atualizar = [&](const String&) { return TRespostaLinkPagamento{"OK"}; };
    link.Desfazer = [&](const String&, const String& id, const String&, String&) {
        desfeitos.push_back(id);
        return DesfazComoOCliente(*outra, id);
    };
    Altera([&] {
        D->LinkPagamento = link;
        const size_t erros = ui.Errors().size();
        ui.Click(Ui(*D).B_FecharPedido);
        ASSERT_EQ(ui.Errors().size(), erros + 1);
        EXPECT_EQ(ui.Errors().back().rfind("Outro usuário alterou ou excluiu o pedido 1003", 0), 0u)
            << ui.Errors().back();
        D->MainTable->Cancel();
    });
    EXPECT_EQ(desfeitos, (std::vector<String>{"L-ANA"}));
    EXPECT_EQ(Pedido("SITUACAO").AsString(), "A");
    EXPECT_EQ(Pedido("CARTAO_SITUACAO").AsString(), "C");
    EXPECT_TRUE(Pedido("ID_LINK").IsNull());
    EXPECT_EQ(Pedido("FECHADO").AsInteger(), 1);
}
