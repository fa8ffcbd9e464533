#include "order_detail/detalhe/RefaturamentoDoPedido.h"

#include <exception>

#include "db/DBTables.h"
#include "framework/AcoesQueGravam.h"
#include "framework/Colunas.h"
#include "framework/Dados.h"
#include "framework/Rotinas.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/comum/DialogosDoDetalhe.h"
#include "order_detail/detalhe/U_RefaturamentoBoletim.h"
#include "order_detail/regras/Sefaz.h"
#include "orders/comum/ColunasPedido.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"

using dados::Real;

namespace {

// The products of a return report for the order's customer.
const char* const SqlBoletimItens =
    R"SQL(SELECT /*PRG# 8339*/ BI.ID_BOLETIM_OCORRENCIA_DEV_ITEM, BI.SEQUENCIAL_PRODUTO,
       BI.QUANTIDADE, BI.TIPO_UNIDADE_MEDIDA, BI.VALOR_UNITARIO
  FROM TORVA_VEN.BOLETIM_OCORRENCIA_DEV B, TORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI
 WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV
   AND B.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND BI.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV
 ORDER BY BI.ID_BOLETIM_OCORRENCIA_DEV_ITEM)SQL";

// The order's items as the re-invoicing inserts them.
const char* const SqlItemRefaturado =
    R"SQL(SELECT /*PRG# 8339*/ SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,
       SEQUENCIAL_TABELA_PRECO, QUANTIDADE, QUANTIDADE_ORIGINAL, TIPO_UNIDADE_MEDIDA, VALOR_UNITARIO
  FROM TORVA_VEN.ITEM_PEDIDO
 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)SQL";

// Their fields, in the selects' order.
constexpr const char* NomesBoletimItens[] = {"ID_BOLETIM_OCORRENCIA_DEV_ITEM", "SEQUENCIAL_PRODUTO",
                                             "QUANTIDADE", "TIPO_UNIDADE_MEDIDA", "VALOR_UNITARIO"};
constexpr colunas::TConsulta BoletimItens{NomesBoletimItens};
constexpr const char* NomesItemRefaturado[] = {
    "SEQUENCIAL_ITEM_PEDIDO",  "SEQUENCIAL_PEDIDO", "SEQUENCIAL_PRODUTO",
    "SEQUENCIAL_TABELA_PRECO", "QUANTIDADE",        "QUANTIDADE_ORIGINAL",
    "TIPO_UNIDADE_MEDIDA",     "VALOR_UNITARIO"};
constexpr colunas::TConsulta ItemRefaturado{NomesItemRefaturado};

const char* const SqlInsereItemRefaturado = R"SQL(INSERT /*PRG# 8339*/ INTO TORVA_VEN.ITEM_PEDIDO
  (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, SEQUENCIAL_TABELA_PRECO, QUANTIDADE,
   QUANTIDADE_ORIGINAL, TIPO_UNIDADE_MEDIDA, VALOR_UNITARIO)
VALUES
  (:SEQUENCIAL_ITEM_PEDIDO, :SEQUENCIAL_PEDIDO, :SEQUENCIAL_PRODUTO, :SEQUENCIAL_TABELA_PRECO, :QUANTIDADE,
   :QUANTIDADE_ORIGINAL, NVL(:TIPO_UNIDADE_MEDIDA, 'P'), :VALOR_UNITARIO))SQL";

}  // namespace

TRefaturamentoDoPedido::TRefaturamentoDoPedido(TComponent* Detalhe, TItensDoDetalhe& Itens,
                                               TDetalheDoRefaturamento Pedido,
                                               const TControlesRefaturamento& Controles)
    : TComponent(Detalhe), itens_(Itens), pedido_(std::move(Pedido)), c_(Controles) {
    d_.Q_boletim_ocorrencia_dev_item =
        dados::CriaQuery(Detalhe, "Q_boletim_ocorrencia_dev_item", SqlBoletimItens);
    d_.spQuantidadeRefaturar = dados::CriaProcedimento(
        Detalhe, "spQuantidadeRefaturar", "TORVA_VEN.PKG_BOLETIM_PEDIDO_REFATURADO.QUANTIDADEREFATURAMENTO");
    d_.Q_IncluirItemRefaturamento =
        dados::CriaQuery(Detalhe, "Q_IncluirItemRefaturamento", SqlItemRefaturado);
    d_.UpdQ_Item_Refaturado = New<TUpdateSQL>(Detalhe);
    d_.UpdQ_Item_Refaturado->SetName("UpdQ_Item_Refaturado");
    d_.UpdQ_Item_Refaturado->InsertSQL().SetText(SqlInsereItemRefaturado);
    d_.Q_IncluirItemRefaturamento->SetCachedUpdates(true);
    d_.Q_IncluirItemRefaturamento->SetUpdateObject(d_.UpdQ_Item_Refaturado);
    d_.Q_IncluirItemRefaturamento->BeforePost = [this](TDataSet* d) {
        Q_IncluirItemRefaturamentoBeforePost(d);
    };
}

TQuery* TRefaturamentoDoPedido::Pedido() const {
    return itens_.PedidoDoDetalhe();
}

// The report's products still to re-invoice become items of the order (saved first, and put on the
// report's load list); the customer must not be blocked at the taxpayer registry (regras/Sefaz), and one
// not consulted is released by the user's confirmation.
void TRefaturamentoDoPedido::B_AdicionaItensClick(TObject*) {
    if (!c_.B_AdicionaItens->Enabled()) return;
    IEditorBoletimRefaturamento* boletim = pedido_.Boletim ? pedido_.Boletim() : nullptr;
    if (boletim == nullptr) throw Exception("Boletim de ocorrência não informado para o refaturamento.");
    TQuery* MainTable = Pedido();
    const dados::Chave idBoletim = boletim->IdBoletimOcorrenciaDev();
    PoeNoRomaneioDoBoletim(*boletim, idBoletim);
    TField* sintegra = pedido::Campo(MainTable, "SITUACAO_SINTEGRA");
    if (auto recusa = regras::VerificaSefazRefaturamento(sintegra->AsString()))
        ::Recusa(Owner(), *recusa, MainTable);
    if (sintegra->AsString() == "N") {
        if (MessageDlgCaption(
                "",
                "Não foi possível consultar o Cliente na Sefaz.\rDeseja continuar a digitação do pedido?\rObs.: Pode ocasionar problema ao enviar a nota para a Sefaz caso o cliente tenha restrição.",
                mtConfirmation, {mbYes, mbNo}) != mrYes)
            Abort();
        if (!dados::EmEdicao(MainTable)) MainTable->Edit();
        sintegra->SetAsString("F");
    }
    const Variant pedido = pedido::Campo(MainTable, "SEQUENCIAL_PEDIDO")->Value();
    // An item refused or failing stops the insertion; the items inserted before it stay.
    std::exception_ptr erro;
    try {
        IncluiItensDoBoletim(idBoletim, pedido);
    } catch (const EAbort&) {
    } catch (...) {
        erro = std::current_exception();
    }
    TQuery* novos = d_.Q_IncluirItemRefaturamento;
    if (novos->State() == dsInsert) novos->Cancel();
    if (novos->UpdatesPending()) novos->CancelUpdates();
    // Without traceability of the re-invoicing, the order counts as shipped.
    if (dados::Valor<Int64>("SELECT /*PRG# 8339*/ NVL(RASTREABILIDADE_REFATURAMENTO, 0) FROM "
                            "TORVA_VEN.BOLETIM_OCORRENCIA_DEV WHERE ID_BOLETIM_OCORRENCIA_DEV = :ID",
                            {{"ID", idBoletim}})
            .value_or(0) == 0) {
        auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::RefaturaPedido);
        dados::Executa(
            "UPDATE /*PRG #270*/ TORVA_VEN.PEDIDO SET EXPEDIDO = 1 WHERE SEQUENCIAL_PEDIDO = "
            ":SEQUENCIAL_PEDIDO",
            {{"SEQUENCIAL_PEDIDO", pedido}});
        trabalho.Commit();
    }
    pedido_.AbreItens();
    if (erro) std::rethrow_exception(erro);
}

// What is still to re-invoice counts only the items of the report's orders on its load list, so the
// products go only onto an order on that list: the order being typed is saved first, and an order
// not being typed (shown saved, or saved since the last click) that is not on the list yet is put on
// it as well. The order is pointed at by the report and put on the report's load list; a load list
// that fails undoes the order.
void TRefaturamentoDoPedido::PoeNoRomaneioDoBoletim(IEditorBoletimRefaturamento& Boletim,
                                                    dados::Chave IdBoletim) {
    TQuery* MainTable = Pedido();
    if (dados::EmEdicao(MainTable)) {
        pedido_.Grava();  // a failing save ends here
        Boletim.ApontaPedido(MainTable);
        MainTable->Edit();
    } else {
        const Variant chave = pedido::Campo(MainTable, "SEQUENCIAL_PEDIDO")->Value();
        if (dados::Valor<Int64>(
                "SELECT /*PRG# 8339*/ COUNT(*) FROM TORVA_VEN.BOLETIM_PEDIDO_REFATURADO WHERE "
                "ID_BOLETIM_OCORRENCIA_DEV = :ID AND SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
                {{"ID", IdBoletim}, {"SEQUENCIAL_PEDIDO", chave}})
                .value_or(0) > 0)
            return;
        Boletim.ApontaPedido(MainTable);
    }
    const dados::Chave pedido = dados::ChaveDe(pedido::Campo(MainTable, "SEQUENCIAL_PEDIDO")).value_or(0);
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
void TRefaturamentoDoPedido::IncluiItensDoBoletim(dados::Chave IdBoletim, const Variant& Pedido) {
    TQuery* MainTable = this->Pedido();
    TQuery* produtos = d_.Q_boletim_ocorrencia_dev_item;
    TStoredProc* quantidadeRefaturar = d_.spQuantidadeRefaturar;
    produtos->Close();
    produtos->ParamByName("ID_BOLETIM_OCORRENCIA_DEV")->SetValue(IdBoletim);
    produtos->ParamByName("CODIGO_CLIENTE")->SetValue(pedido::Campo(MainTable, "CODIGO_CLIENTE")->Value());
    produtos->Open();
    TQuery* novo = d_.Q_IncluirItemRefaturamento;
    novo->Close();
    novo->ParamByName("SEQUENCIAL_PEDIDO")->SetValue(Pedido);
    novo->Open();
    for (produtos->First(); !produtos->Eof(); produtos->Next()) {
        auto item = [produtos](colunas::TNomeCampo<BoletimItens> Nome) {
            return colunas::Campo<BoletimItens>(produtos, Nome);
        };
        if (quantidadeRefaturar->ParamCount() == 0) quantidadeRefaturar->Prepare();
        quantidadeRefaturar->ParamByName("P_ID_BOLETIM_OCORRENCIA_DEV")->SetValue(IdBoletim);
        quantidadeRefaturar->ParamByName("P_SEQUENCIAL_PRODUTO")
            ->SetValue(item("SEQUENCIAL_PRODUTO")->Value());
        quantidadeRefaturar->ExecProc();
        const double quantidade = Real(quantidadeRefaturar->ParamByName("Result")->Value());
        if (quantidade <= 0) continue;
        novo->Append();
        colunas::Campo<ItemRefaturado>(novo, "SEQUENCIAL_ITEM_PEDIDO")
            ->SetAsFloat(ProximoSequencial("TORVA_VEN.SQ_ITEM_PEDIDO"));
        colunas::Campo<ItemRefaturado>(novo, "SEQUENCIAL_PEDIDO")->SetValue(Pedido);
        colunas::Campo<ItemRefaturado>(novo, "SEQUENCIAL_PRODUTO")
            ->SetValue(item("SEQUENCIAL_PRODUTO")->Value());
        colunas::Campo<ItemRefaturado>(novo, "SEQUENCIAL_TABELA_PRECO")
            ->SetValue(pedido::Campo(MainTable, "SEQUENCIAL_TABELA_PRECO")->Value());
        colunas::Campo<ItemRefaturado>(novo, "QUANTIDADE")->SetAsFloat(quantidade);
        colunas::Campo<ItemRefaturado>(novo, "QUANTIDADE_ORIGINAL")->SetAsFloat(quantidade);
        colunas::Campo<ItemRefaturado>(novo, "TIPO_UNIDADE_MEDIDA")
            ->SetValue(item("TIPO_UNIDADE_MEDIDA")->Value());
        colunas::Campo<ItemRefaturado>(novo, "VALOR_UNITARIO")
            ->SetAsFloat(Real(item("VALOR_UNITARIO")->Value()));
        novo->Post();
        try {
            dados::AplicaAlteracoes(novo);
        } catch (...) {
            // The item was not written: the order's value goes back to what it was.
            TField* total = pedido::Campo(MainTable, "VALOR_TOTAL");
            if (dados::EmEdicao(MainTable)) total->SetAsFloat(total->AsFloat() - valorItemRefaturado_);
            throw;
        }
        novo->CommitUpdates();
    }
}

// The item's value counts against the customer's limits before it is written. (The credit check
// leaves the item grid's current row alone: the item being written is this dataset's.)
void TRefaturamentoDoPedido::Q_IncluirItemRefaturamentoBeforePost(TDataSet* DataSet) {
    TQuery* MainTable = Pedido();
    const double valor =
        Arredonda(2, Real(colunas::Campo<ItemRefaturado>(DataSet, "VALOR_UNITARIO")->Value()) *
                         Real(colunas::Campo<ItemRefaturado>(DataSet, "QUANTIDADE")->Value()));
    valorItemRefaturado_ = 0;
    if (DataSet->State() == dsInsert && valor > 0) {
        TQuery* cliente = c_.Q_Cliente;
        cliente->Close();
        cliente->ParamByName("CODIGO_ENTIDADE")
            ->SetValue(pedido::Campo(MainTable, "CODIGO_ENTIDADE_CLIENTE")->Value());
        cliente->ParamByName("CODIGO_EMPRESA")->SetValue(pedido::Campo(MainTable, "CODIGO_EMPRESA")->Value());
        cliente->Open();
        if (const TVeredito recusa = pedido_.LimitesDoCliente(valor)) {
            MessageDlgCaption(".:: Advertência ::.", recusa->Mensagem, mtWarning, {mbOK});
            DataSet->Cancel();
            Abort();
        }
    }
    if (!dados::EmEdicao(MainTable)) MainTable->Edit();
    TField* total = pedido::Campo(MainTable, "VALOR_TOTAL");
    total->SetAsFloat(Real(total->Value()) + valor);
    valorItemRefaturado_ = valor;
}
