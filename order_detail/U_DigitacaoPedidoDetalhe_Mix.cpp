// The minimum-price column of the item grid and the planned quantity of a mix order (the price
// table negotiates the quantity per order): the quantity still missing and the repricing of every
// item at the minimum price for the quantity reached.
#include <cmath>

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "framework/U_DataModule_Library.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "orders/ListaPedidos.h"
#include "rtl/Math.h"
#include "rtl/SysUtils.h"
#include "ui/Buttons.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"
#include "ui/cxGrid.h"

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

namespace {

// Half to even, as the planned quantity is rounded.
double InteiroPar(double v) {
    return static_cast<double>(RoundTo(v, 0));
}

}  // namespace

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterOpen(TDataSet*) {
    auto formato = [this](const char* nome, const char* f) {
        if (TField* c = Q_Item_Pedido->FindField(nome)) c->SetDisplayFormat(f);
    };
    formato("DESCONTO", "#,###,###,##0.00");
    for (const char* n : {"VALOR_UNITARIO", "VALOR_UNITARIO_FATURAMENTO"}) formato(n, "###,##0.0000");
    for (const char* n : {"PRECO_CUSTO", "PESO_MINIMO_EXPEDICAO", "VALOR_TOTAL_FATURAMENTO"})
        formato(n, "###,##0.00");
    for (const char* n :
         {"QUANTIDADE_FATURAMENTO", "QUANTIDADE_AUXILIAR", "QUANTIDADE_EXPEDIDO", "PESO_ITEM"})
        formato(n, "###,###0.000");
    formato("QUANTIDADE_ITEM", "###,##0.#");
    const bool moedaEstrangeira = Inteiro(LeConfiguracao("CODIGO_PAIS_EMPRESA")) == 5860 &&
                                  Real(LeConfiguracao("MOEDA_ESTRANGEIRA1")) == vIndiceDolar;
    formato("VALOR_TOTAL", moedaEstrangeira ? "###,###0.000" : "#,###,###,##0.00");
    formato("VALOR_TOTAL_GERAL_PEDIDO", moedaEstrangeira ? "###,##0.000" : "###,##0.00");
    // The minimum price a refresh found for the row's item, shown with four decimals.
    if (TField* minimo = Q_Item_Pedido->FindField("PRECO_MINIMO"))
        minimo->OnGetText = [this](TField* f, String& Texto, bool) {
            auto it = precoMinimoItens_.find(
                dados::ChaveDe(f->DataSet()->FieldByName("SEQUENCIAL_ITEM_PEDIDO")).value_or(0));
            Texto = FormatFloat("###,##0.0000", it == precoMinimoItens_.end() ? 0.0 : it->second);
        };
    TListaPedidos* lista = Lista();
    if (lista != nullptr && lista->QtdeNegociadaMix()) AtualizaRestanteMix();
    if (!adiaPrecoMinimo_) AtualizaPrecoMinimoItens();
}

// The quantity still missing for the planned quantity, never below 0.
void TF_DigitacaoPedidoDetalhe::AtualizaRestanteMix() {
    TField* restante = MainTable->FindField("RESTANTE_MIX_PRODUTO");
    if (restante == nullptr) return;
    const double total = Q_Item_Pedido->Active() && !Q_Item_Pedido->IsEmpty()
                             ? InteiroPar(Real(Q_Item_Pedido->FieldByName("TOTAL_QUANTIDADE_ITEM")->Value()))
                             : 0;
    const double falta = Real(MainTable->FieldByName("QUANTIDADE_PREVISTA")->Value()) - total;
    if (MainTable->State() == dsBrowse) MainTable->Edit();
    restante->SetAsFloat(falta < 0 ? 0 : falta);
}

// The minimum price of every item for the order's conditions, read from the item values (a price of
// 1.000 or more shown with separators is still a number).
void TF_DigitacaoPedidoDetalhe::AtualizaPrecoMinimoItens() {
    if (MainTable == nullptr || Real(MainTable->FieldByName("FECHADO")->Value()) > 0) return;
    if (Real(MainTable->FieldByName("VARIACAO_UNIDADE_VENDIDA")->Value()) > 0)
        pnlMensagemGrid->SetVisible(false);
    TQuery* it = Q_Item_Pedido;
    if (!it->Active() || it->IsEmpty() || it->State() != dsBrowse) return;
    TListaPedidos* lista = Lista();
    auto pedido = [this](const char* nome) { return Real(MainTable->FieldByName(nome)->Value()); };
    auto chavePedido = [this](const char* nome) {
        return dados::ChaveDe(MainTable->FieldByName(nome)).value_or(0);
    };
    const int posicao = it->RecNo();
    auto eventoRolagem = it->AfterScroll;
    it->AfterScroll = nullptr;
    it->DisableControls();
    TFinally fim([&] {
        it->SetRecNo(posicao);
        it->AfterScroll = eventoRolagem;
        it->EnableControls();
    });
    precoMinimoItens_.clear();
    for (it->First(); !it->Eof(); it->Next()) {
        auto item = [it](const char* nome) { return Real(it->FieldByName(nome)->Value()); };
        double quantidade = item("QUANTIDADE_ITEM_FATOR");
        if (lista != nullptr && lista->QtdeNegociadaMix()) {
            const double prevista = pedido("QUANTIDADE_PREVISTA");
            const double total = item("TOTAL_QUANTIDADE_ITEM");
            quantidade = prevista >= total ? prevista : total;
        }
        auto chaveItem = [it](const char* nome) { return dados::ChaveDe(it->FieldByName(nome)).value_or(0); };
        const dados::Chave tabela = it->FieldByName("SEQUENCIAL_TABELA_PRECO")->IsNull()
                                        ? chavePedido("SEQUENCIAL_TABELA_PRECO")
                                        : chaveItem("SEQUENCIAL_TABELA_PRECO");
        AbrePrecoTabela(tabela, chaveItem("SEQUENCIAL_PRODUTO"), chavePedido("CODIGO_EMPRESA"),
                        chavePedido("CODIGO_CLIENTE"), chavePedido("SEQUENCIAL_CONDICAO_PAGAMENTO"),
                        chaveItem("SEQUENCIAL_LINHA"), chavePedido("SEQUENCIAL_REGIAO_VENDA"),
                        chavePedido("CODIGO_REPRESENTANTE"), chavePedido("ID_ESPECIE_COBRANCA"),
                        chavePedido("ID_SECAO_COMERCIAL"), 0, quantidade, chaveItem("SEQUENCIAL_ITEM_PEDIDO"),
                        chaveItem("ID_CAMPANHA_FIFO"), MainTable->FieldByName("DATA_EMISSAO")->AsDateTime());
        precoMinimoItens_[chaveItem("SEQUENCIAL_ITEM_PEDIDO")] =
            Q_PPL_TABELA_PRECO->IsEmpty() ? 0
                                          : Real(Q_PPL_TABELA_PRECO->FieldByName("PRECO_MINIMO")->Value());
    }
}

double TF_DigitacaoPedidoDetalhe::PrecoMinimoItem(dados::Chave Item) const {
    auto it = precoMinimoItens_.find(Item);
    return it == precoMinimoItens_.end() ? 0 : it->second;
}

void TF_DigitacaoPedidoDetalhe::edtQuantidadePrevistaExit(TObject*) {
    TListaPedidos* lista = Lista();
    if (lista == nullptr || !lista->QtdeNegociadaMix()) return;
    AtualizaRestanteMix();
    const bool inserindo = MainTable->State() == dsInsert;
    QuantidadePrevista_OK = Real(MainTable->FieldByName("QUANTIDADE_PREVISTA")->Value()) > 0;
    if (inserindo && Agente_OK && Cliente_OK && Categoria_OK && DataEntrega_OK && TabelaPreco_OK &&
        CondicaoPagamento_OK && EspeciePagamento_OK && NotaDevolucao_Ok && QuantidadePrevista_OK)
        B_AdicionaClick(B_Adiciona);
    AtualizaPrecoMinimoItens();
}

// Reprices every item at its minimum price for the items' total. An order that may no longer be
// changed is not repriced, and the items of one click are repriced in one transaction: a failure
// leaves every price as it was.
void TF_DigitacaoPedidoDetalhe::btnCalcularClick(TObject*) {
    if (!btnCalcular->Enabled()) return;
    const bool podeAlterar = alterarPedido();
    TQuery* it = Q_Item_Pedido;
    const double total =
        it->Active() && !it->IsEmpty() ? Real(it->FieldByName("TOTAL_QUANTIDADE_ITEM")->Value()) : 0;
    auto gravaOuCancela = [this] {
        if (!EmEdicaoOuInsercao()) return false;
        const bool pode = alterarPedido();
        if (pode)
            Grava();
        else
            MainTable->Cancel();
        MainTable->Edit();
        return pode;
    };
    if (Real(MainTable->FieldByName("RESTANTE_MIX_PRODUTO")->Value()) > 0) {
        if (MessageDlg(
                "ATENÇÃO! A Quantidade Prevista Negociada não foi atingida. Deseja atualizar a quantidade prevista e prosseguir?\r\n(Obs: O Valor Unitário Mínimo será calculado com base na nova quantidade prevista).",
                mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
            Abort();
        if (EmEdicaoOuInsercao()) {
            modifica_item = true;
            gravaOuCancela();
            MainTable->FieldByName("QUANTIDADE_PREVISTA")->SetAsFloat(InteiroPar(total));
            MainTable->FieldByName("RESTANTE_MIX_PRODUTO")->SetAsFloat(0);
        }
    }
    modifica_item = false;
    if (EmEdicaoOuInsercao()) gravaOuCancela();
    if (!podeAlterar || !it->Active() || it->IsEmpty()) return;
    if (cxGridItens->CanFocus()) cxGridItens->SetFocus();
    if (it->UpdatesPending()) it->CancelUpdates();
    auto chavePedido = [this](const char* nome) {
        return dados::ChaveDe(MainTable->FieldByName(nome)).value_or(0);
    };
    TDatabase* banco = DataModule_Library->Database1;
    const bool propria = !banco->InTransaction();
    it->DisableControls();
    TFinally fim([&] {
        it->EnableControls();
        it->Close();
        it->ParamByName("SEQUENCIAL_PEDIDO")->SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value());
        it->Open();
    });
    if (propria) banco->StartTransaction();
    try {
        for (it->First(); !it->Eof(); it->Next()) {
            auto chaveItem = [it](const char* nome) {
                return dados::ChaveDe(it->FieldByName(nome)).value_or(0);
            };
            AbrePrecoTabela(chavePedido("SEQUENCIAL_TABELA_PRECO"), chaveItem("SEQUENCIAL_PRODUTO"),
                            EmpresaDaLista(), chavePedido("CODIGO_CLIENTE"),
                            chavePedido("SEQUENCIAL_CONDICAO_PAGAMENTO"), 0,
                            chavePedido("SEQUENCIAL_REGIAO_VENDA"), chavePedido("CODIGO_REPRESENTANTE"),
                            chavePedido("ID_ESPECIE_COBRANCA"), chavePedido("ID_SECAO_COMERCIAL"), 0, total,
                            chaveItem("SEQUENCIAL_ITEM_PEDIDO"), chaveItem("ID_CAMPANHA_FIFO"),
                            MainTable->FieldByName("DATA_EMISSAO")->AsDateTime());
            if (Q_PPL_TABELA_PRECO->IsEmpty()) continue;
            const Variant minimo = Q_PPL_TABELA_PRECO->FieldByName("PRECO_MINIMO")->Value();
            if (Real(minimo) <= 0) continue;
            dados::Executa(
                "UPDATE /*PRG#270*/ TORVA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = :PRECO_MINIMO, "
                "VALOR_UNITARIO_MINIMO = :PRECO_MINIMO, PESO_MINIMO_NEGOCIADO = :PESO_MINIMO_NEGOCIADO, "
                "VALOR_UNITARIO_TABELA = :PRECO_MINIMO_TABELA WHERE SEQUENCIAL_ITEM_PEDIDO = :ITEM",
                {{"PRECO_MINIMO", minimo},
                 {"PESO_MINIMO_NEGOCIADO", Q_PPL_TABELA_PRECO->FieldByName("PESO_MINIMO_NEGOCIADO")->Value()},
                 {"PRECO_MINIMO_TABELA", Q_PPL_TABELA_PRECO->FieldByName("PRECO_MINIMO_TABELA")->Value()},
                 {"ITEM", chaveItem("SEQUENCIAL_ITEM_PEDIDO")}});
        }
        if (propria) banco->Commit();
    } catch (...) {
        if (propria) banco->Rollback();
        throw;
    }
}
