// The order list as the forms it opens see it (TDadosDaLista, orders/lista/DadosDaLista.h): the chosen
// company's sales parameters and flags, the order row and its observations, and what the detail asks of the
// list.
#include <cmath>

#include "db/DBTables.h"
#include "framework/AcoesQueGravam.h"
#include "framework/Dados.h"
#include "orders/comum/ColunasPedido.h"
#include "orders/lista/ConsultasDaLista.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "ui/DBCtrls.h"
#include "ui/cxEdits.h"

namespace {
// The number in the parameter Nome of the open row of Q, 0 when the row is not open, the column is
// missing or Null.
Int64 Numero(TQuery* Q, const char* Nome) {
    // Callers cannot tell a missing value from a stored 0, so a flag read from a closed query is
    // simply off.
    if (!Q->Active() || Q->IsEmpty()) return 0;
    TField* f = Q->FindField(Nome);
    if (f == nullptr || f->IsNull()) return 0;
    // Rounded to the nearest whole number, halves away from zero: 2.5 gives 3 and 0.4 gives 0.
    return static_cast<Int64>(std::llround(f->AsFloat()));
}
}  // namespace

TDadosDaLista::TDadosDaLista(TComponent* AOwner) : TF_EntryGrid5(AOwner) {}

// Each value goes through Numero, so with Q_Parametros closed or empty the whole structure comes
// back as zeros and false instead of failing.
TParametrosVenda TDadosDaLista::ParametrosVenda() const {
    auto n = [this](const char* nome) { return Numero(Q_Parametros, nome); };
    TParametrosVenda p;
    p.BuscaEspecieCobrancaVenda = static_cast<int>(n("BUSCA_ESPECIE_COBRANCA_VENDA"));
    p.TabelaPrecoDescentralizada = n("TABELA_PRECO_DESCENTRALIZADA") == 1;
    p.UtilizaEstoqueReservado = n("UTILIZA_ESTOQUE_RESERVADO") == 1;
    p.IdEspecieCobrancaPadrao = n("ID_ESPECIE_COBRANCA_PADRAO");
    // Flags compared with 0 are on for any other number, those compared with 1 only for 1: a
    // stored 2 turns ItemPedidoAbaixoTabela on but leaves UtilizaEstoqueReservado off.
    p.ItemPedidoAbaixoTabela = n("ITEM_PEDIDO_ABAIXO_TABELA") != 0;
    p.AlteraComissaoItemPedido = n("ALTERA_COMISSAO_ITEM_PEDIDO") != 0;
    p.CorteAutomaticoPedido = n("CORTE_AUTOMATICO_PEDIDO") != 0;
    p.PedExibirObsCorpo = static_cast<int>(n("PED_EXIBIR_OBS_CORPO"));
    p.PedExibirObsFaturamento = static_cast<int>(n("PED_EXIBIR_OBS_FATURAMENTO"));
    p.UtilizaLimiteCreditoRpl = static_cast<int>(n("UTILIZA_LIMITE_CREDITO_RPL"));
    p.LayoutExportacaoDados = static_cast<int>(n("LAYOUT_EXPORTACAO_DADOS"));
    p.UtilizaFretePedido = n("UTILIZA_FRETE_PEDIDO") == 1;
    return p;
}

std::optional<Int64> TDadosDaLista::EmpresaSelecionada() const {
    // No company row gives nullopt, while an open row with a Null code gives 0, so the two cases
    // stay apart for the caller.
    if (!Q_Empresa->Active() || Q_Empresa->IsEmpty()) return std::nullopt;
    return Numero(Q_Empresa, "CODIGO_EMPRESA");
}

bool TDadosDaLista::ProducaoSobEncomenda() const {
    return Numero(Q_Empresa, "UTILIZA_PRODUCAO_ENCOMENDA") == 1;
}

int TDadosDaLista::ExpedicaoManualSimplificada() const {
    return ProcessoSimplificadoExpedicaoManual;
}

bool TDadosDaLista::VisualizaTodosPedidos() const {
    // With the permission query closed this answers false, the narrower view.
    return Numero(Q_VerificaPermissao, "VISUALIZAR_PEDIDOS") != 0;
}

String TDadosDaLista::Origem() const {
    return origem;
}

bool TDadosDaLista::GeraRomaneioPedido() const {
    return vGerarRomaneioPedido != 0;
}

String TDadosDaLista::CalculoFaturamento() const {
    return vCalculoFaturamento;
}

bool TDadosDaLista::QtdeNegociadaMix() const {
    return vExibirQtdeNegociadaMixProduto;
}

bool TDadosDaLista::QtdeNegociadaPorItem() const {
    return vQtdeNegociadaPorItem;
}

void TDadosDaLista::DefineQtdeNegociada(bool Mix, bool PorItem) {
    vExibirQtdeNegociadaMixProduto = Mix;
    vQtdeNegociadaPorItem = PorItem;
}

// Hands out the list's own dataset, so a caller that scrolls or edits it moves or edits the list
// itself.
TQuery* TDadosDaLista::Pedido() const {
    return MainTable;
}

void TDadosDaLista::AbreObservacoes(const Variant& SequencialPedido) {
    // Closed first because the new key only takes effect when the query is opened again.
    Q_Observacoes->Close();
    Q_Observacoes->ParamByName("SEQUENCIAL_PEDIDO")->SetValue(SequencialPedido);
    Q_Observacoes->Open();
    if (Q_Observacoes->State() != dsEdit) Q_Observacoes->Edit();
}

// Every save of the order saves its observations: posted when edited (their after-post applies
// them), applied again when an earlier save's apply was refused and left them pending.
void TDadosDaLista::GravaObservacoes(bool Inseridas) {
    // Only a row still in insert state is posted directly. With Inseridas true but the dataset in
    // dsEdit, the save goes through GravaPendente, which is given AplicaObservacoes for changes
    // left pending.
    if (Inseridas && Q_Observacoes->State() == dsInsert)
        Q_Observacoes->Post();
    else
        dados::GravaPendente(Q_Observacoes, [this] { AplicaObservacoes(); });
}

// Works in two steps: the cached changes are written and committed in a unit of work, and only
// then dropped from the cache.
void TDadosDaLista::AplicaObservacoes() {
    {
        TUnitOfWork trabalho =
            dados::UnidadeDeTrabalho(Q_Observacoes->Database(), acoes::Id::GravaObservacoesPedido);
        Q_Observacoes->ApplyUpdates();
        trabalho.Commit();
    }
    // Reached only when the commit went through. If the apply or the commit throws, the changes
    // stay cached and the next GravaObservacoes can try them again.
    Q_Observacoes->CommitUpdates();
}

void TDadosDaLista::LimpaObservacaoNotaRemessa() {
    if (!Q_Observacoes->Active()) return;
    TField* obs = colunas::Campo<pedido::CamposObservacoes>(Q_Observacoes, "OBSERVACAO_NOTA_REMESSA");
    // Text that is empty or only spaces is left alone, so the row is not put into edit for
    // nothing.
    if (Trim(obs->AsString()).empty()) return;
    // A field can only be changed in edit or insert state; a row already in one of them keeps it.
    if (Q_Observacoes->State() != dsEdit && Q_Observacoes->State() != dsInsert) Q_Observacoes->Edit();
    obs->Clear();
}

TDataSource* TDadosDaLista::FontePedido() const {
    return DS_MainTable;
}

TDataSource* TDadosDaLista::FonteObservacoes() const {
    return DS_Observacoes;
}

TDataSource* TDadosDaLista::FonteEmpresa() const {
    return DsQ_Empresa;
}

// Sets the same two flags as B_NovoClick, without making a detail or reading the list again.
void TF_DigitacaoPedido::IniciaNovoPedido() {
    novo = 1;
    altera = 0;
}

// ---- the list as the load-list assembly and the dialogs see it ----------------------------------------

Variant TDadosDaLista::EmpresaEscolhida() const {
    // Takes the company from the combo box, whereas EmpresaSelecionada reads it from the open row
    // of Q_Empresa.
    return ComboEmpresa->KeyValue();
}

TDateTime TDadosDaLista::InicioPeriodo() const {
    return Data->Date();
}

TDateTime TDadosDaLista::FimPeriodo() const {
    return DataFinal->Date();
}

// Answers the period from the columns of the focused row, not from the date boxes that
// InicioPeriodo and FimPeriodo read, so dates changed since the search do not show here. On false,
// De and Ate are left untouched.
bool TDadosDaLista::PeriodoDaBusca(Variant& De, Variant& Ate) const {
    if (!MainTable->Active() || MainTable->IsEmpty() || !MainTable->FindField("DATA") ||
        !MainTable->FindField("DATA_FINAL"))
        return false;
    De = pedido::Campo(MainTable, "DATA")->Value();
    Ate = pedido::Campo(MainTable, "DATA_FINAL")->Value();
    return true;
}

// Expects Q_VerificaPermissao to be open already; VisualizaPedidosUsuario opens it by itself when
// needed.
bool TDadosDaLista::AlteraPedidos() const {
    return colunas::Campo<consultas_lista::Permissao>(Q_VerificaPermissao, "ALTERAR_PEDIDOS")->AsInteger() ==
           1;
}

bool TDadosDaLista::VisualizaPedidosUsuario() {
    if (!Q_VerificaPermissao->Active()) BuscaPermissaoUsuario();
    return colunas::Campo<consultas_lista::Permissao>(Q_VerificaPermissao, "VISUALIZA_PEDIDOS_USUARIO")
               ->AsInteger() == 1;
}

// validaClienteInadimplenteRomaneio sets this together with dataInclusaoRomaneio when it lets an
// order in; a false answer leaves the earlier pair in place.
String TDadosDaLista::UsuarioInclusaoRomaneio() const {
    return usuarioInclusaoRomaneio;
}

TDateTime TDadosDaLista::DataInclusaoRomaneio() const {
    return dataInclusaoRomaneio;
}

String TDadosDaLista::RazaoSocialEmpresa() const {
    return Q_Empresa->Active()
               ? colunas::Campo<consultas_lista::Empresa>(Q_Empresa, "RAZAO_SOCIAL")->AsString()
               : String();
}
