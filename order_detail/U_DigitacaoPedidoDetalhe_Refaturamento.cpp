// The order detail's entry for re-invoicing: the products a return report still has to re-invoice
// become items of the order, which goes on the report's load list. Only a return-report editor opens
// the detail that way (it fills vBoletimRefaturamento and shows gbAdicionaItensBO); for orders entered
// through the order list the button stays hidden.
#include <exception>

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/Rotinas.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "order_detail/U_RefaturamentoBoletim.h"
#include "order_detail/regras/Sefaz.h"
#include "ui/Buttons.h"
#include "ui/Dialogs.h"

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

// The report's products still to re-invoice become items of the order (saved first, and put on the
// report's load list); the customer must not be blocked at the taxpayer registry (regras/Sefaz), and one
// not consulted is released by the user's confirmation.
void TF_DigitacaoPedidoDetalhe::B_AdicionaItensClick(TObject*) {
    if (!B_AdicionaItens->Enabled()) return;
    IEditorBoletimRefaturamento* boletim = vBoletimRefaturamento;
    if (boletim == nullptr) throw Exception("Boletim de ocorrência não informado para o refaturamento.");
    const dados::Chave idBoletim = boletim->IdBoletimOcorrenciaDev();
    if (EmEdicaoOuInsercao()) GravaPedidoRefaturamento(*boletim, idBoletim);
    TField* sintegra = MainTable->FieldByName("SITUACAO_SINTEGRA");
    if (auto recusa = regras::VerificaSefazRefaturamento(sintegra->AsString()))
        ::Recusa(this, *recusa, MainTable);
    if (sintegra->AsString() == "N") {
        if (MessageDlgCaption(
                "",
                "Não foi possível consultar o Cliente na Sefaz.\rDeseja continuar a digitação do pedido?\rObs.: Pode ocasionar problema ao enviar a nota para a Sefaz caso o cliente tenha restrição.",
                mtConfirmation, {mbYes, mbNo}) != mrYes)
            Abort();
        if (!EmEdicaoOuInsercao()) MainTable->Edit();
        sintegra->SetAsString("F");
    }
    const Variant pedido = MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value();
    // An item refused or failing stops the insertion; the items inserted before it stay.
    std::exception_ptr erro;
    try {
        IncluiItensDoBoletim(idBoletim, pedido);
    } catch (const EAbort&) {
    } catch (...) {
        erro = std::current_exception();
    }
    if (Q_IncluirItemRefaturamento->State() == dsInsert) Q_IncluirItemRefaturamento->Cancel();
    if (Q_IncluirItemRefaturamento->UpdatesPending()) Q_IncluirItemRefaturamento->CancelUpdates();
    // Without traceability of the re-invoicing, the order counts as shipped.
    if (dados::Valor<Int64>("SELECT /*PRG# 8339*/ NVL(RASTREABILIDADE_REFATURAMENTO, 0) FROM "
                            "TORVA_VEN.BOLETIM_OCORRENCIA_DEV WHERE ID_BOLETIM_OCORRENCIA_DEV = :ID",
                            {{"ID", idBoletim}})
            .value_or(0) == 0)
        dados::Executa(
            "UPDATE /*PRG #270*/ TORVA_VEN.PEDIDO SET EXPEDIDO = 1 WHERE SEQUENCIAL_PEDIDO = "
            ":SEQUENCIAL_PEDIDO",
            {{"SEQUENCIAL_PEDIDO", pedido}});
    AbreItens();
    if (erro) std::rethrow_exception(erro);
}

// The order being typed is saved, pointed at by the report and put on the report's load list; a load
// list that fails undoes the order.
void TF_DigitacaoPedidoDetalhe::GravaPedidoRefaturamento(IEditorBoletimRefaturamento& Boletim,
                                                         dados::Chave IdBoletim) {
    Grava();  // a failing save ends here
    Boletim.ApontaPedido(MainTable);
    MainTable->Edit();
    const dados::Chave pedido = dados::ChaveDe(MainTable->FieldByName("SEQUENCIAL_PEDIDO")).value_or(0);
    try {
        GeraRomaneioRefaturamento(Boletim, IdBoletim, pedido);
    } catch (const Exception& e) {
        DesfazPedidoRefaturamento(Boletim, pedido);
        MessageDlg("Não foi possível incluir o pedido. \r" + e.Message, mtError, {mbOK}, 0);
        Abort();
    }
}

// Each product of the report the server still has a quantity to re-invoice for becomes an item of the
// order, at the report's unit value and in the order's price table.
void TF_DigitacaoPedidoDetalhe::IncluiItensDoBoletim(dados::Chave IdBoletim, const Variant& Pedido) {
    Q_boletim_ocorrencia_dev_item->Close();
    Q_boletim_ocorrencia_dev_item->ParamByName("ID_BOLETIM_OCORRENCIA_DEV")->SetValue(IdBoletim);
    Q_boletim_ocorrencia_dev_item->ParamByName("CODIGO_CLIENTE")
        ->SetValue(MainTable->FieldByName("CODIGO_CLIENTE")->Value());
    Q_boletim_ocorrencia_dev_item->Open();
    Q_IncluirItemRefaturamento->Close();
    Q_IncluirItemRefaturamento->ParamByName("SEQUENCIAL_PEDIDO")->SetValue(Pedido);
    Q_IncluirItemRefaturamento->Open();
    for (Q_boletim_ocorrencia_dev_item->First(); !Q_boletim_ocorrencia_dev_item->Eof();
         Q_boletim_ocorrencia_dev_item->Next()) {
        auto item = [this](const char* Nome) { return Q_boletim_ocorrencia_dev_item->FieldByName(Nome); };
        if (spQuantidadeRefaturar->ParamCount() == 0) spQuantidadeRefaturar->Prepare();
        spQuantidadeRefaturar->ParamByName("P_ID_BOLETIM_OCORRENCIA_DEV")->SetValue(IdBoletim);
        spQuantidadeRefaturar->ParamByName("P_SEQUENCIAL_PRODUTO")
            ->SetValue(item("SEQUENCIAL_PRODUTO")->Value());
        spQuantidadeRefaturar->ExecProc();
        const double quantidade = Real(spQuantidadeRefaturar->ParamByName("Result")->Value());
        if (quantidade <= 0) continue;
        TQuery* novo = Q_IncluirItemRefaturamento;
        novo->Append();
        novo->FieldByName("SEQUENCIAL_ITEM_PEDIDO")
            ->SetAsFloat(ProximoSequencial("TORVA_VEN.SQ_ITEM_PEDIDO"));
        novo->FieldByName("SEQUENCIAL_PEDIDO")->SetValue(Pedido);
        novo->FieldByName("SEQUENCIAL_PRODUTO")->SetValue(item("SEQUENCIAL_PRODUTO")->Value());
        novo->FieldByName("SEQUENCIAL_TABELA_PRECO")
            ->SetValue(MainTable->FieldByName("SEQUENCIAL_TABELA_PRECO")->Value());
        novo->FieldByName("QUANTIDADE")->SetAsFloat(quantidade);
        novo->FieldByName("QUANTIDADE_ORIGINAL")->SetAsFloat(quantidade);
        novo->FieldByName("TIPO_UNIDADE_MEDIDA")->SetValue(item("TIPO_UNIDADE_MEDIDA")->Value());
        novo->FieldByName("VALOR_UNITARIO")->SetAsFloat(Real(item("VALOR_UNITARIO")->Value()));
        novo->Post();
        try {
            novo->ApplyUpdates();
        } catch (...) {
            // The item was not written: the order's value goes back to what it was.
            TField* total = MainTable->FieldByName("VALOR_TOTAL");
            if (EmEdicaoOuInsercao()) total->SetAsFloat(total->AsFloat() - valorItemRefaturado_);
            throw;
        }
        novo->CommitUpdates();
    }
}

// The item's value counts against the customer's limits before it is written. (The credit check
// leaves the item grid's current row alone: the item being written is this dataset's.)
void TF_DigitacaoPedidoDetalhe::Q_IncluirItemRefaturamentoBeforePost(TDataSet* DataSet) {
    const double valor = Arredonda(2, Real(DataSet->FieldByName("VALOR_UNITARIO")->Value()) *
                                          Real(DataSet->FieldByName("QUANTIDADE")->Value()));
    valorItemRefaturado_ = 0;
    if (DataSet->State() == dsInsert && valor > 0) {
        Q_Cliente->Close();
        Q_Cliente->ParamByName("CODIGO_ENTIDADE")
            ->SetValue(MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE")->Value());
        Q_Cliente->ParamByName("CODIGO_EMPRESA")->SetValue(MainTable->FieldByName("CODIGO_EMPRESA")->Value());
        Q_Cliente->Open();
        if (const TVeredito recusa = LimitesDoCliente(valor, false)) {
            MessageDlgCaption(".:: Advertência ::.", recusa->Mensagem, mtWarning, {mbOK});
            DataSet->Cancel();
            Abort();
        }
    }
    if (!EmEdicaoOuInsercao()) MainTable->Edit();
    TField* total = MainTable->FieldByName("VALOR_TOTAL");
    total->SetAsFloat(Real(total->Value()) + valor);
    valorItemRefaturado_ = valor;
}
