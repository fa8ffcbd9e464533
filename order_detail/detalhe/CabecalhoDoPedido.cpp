/*
 * Drives the header fields of one order: what is typed or picked for agent, customer, section,
 * category, price table, payment condition and collection type is checked against the rules, then
 * copied with its descriptions into the current row of Pedido(). Each field has an exit handler
 * doing this, and the lookup buttons write the picked key and call that handler themselves.
 * Handlers record their result in estado_.Aceitos or Categoria_OK, and CompletaCabecalho reads
 * those flags to move a new order to its next open field or on to its items. The customer's
 * handler starts the longest chain, filling region, category, price table, condition and
 * collection type in that order, because later defaults are queried with earlier ones. Opening
 * Q_Cliente or Q_Categoria also refreshes flags and controls through their AfterOpen events.
 */
#include "order_detail/detalhe/CabecalhoDoPedido.h"

#include <cctype>
#include <set>

#include "db/DBTables.h"
#include "framework/AcoesQueGravam.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/detalhe/ConsultasDoCliente.h"
#include "order_detail/detalhe/EntregaDoPedido.h"
#include "order_detail/detalhe/EstadoDoDetalhe.h"
#include "order_detail/detalhe/PesquisasDoCabecalho.h"
#include "order_detail/regras/CascataCliente.h"
#include "order_detail/regras/CondicaoPagamento.h"
#include "order_detail/regras/Confirmacao.h"
#include "order_detail/regras/EspecieCobranca.h"
#include "order_detail/regras/Pesquisa.h"
#include "order_detail/regras/Representante.h"
#include "order_detail/regras/TabelaPreco.h"
#include "orders/comum/ColunasPedido.h"
#include "orders/comum/ListaPedidos.h"
#include "orders/regras/CondicaoTabela.h"
#include "ui/Buttons.h"
#include "ui/ComCtrls.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/Graphics.h"
#include "ui/Menus.h"
#include "ui/StdCtrls.h"
#include "ui/cxDBEdits.h"
#include "ui/cxGrid.h"

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

namespace {
// The fields of the header's own lookups, in their selects' order.
// A collection type (the customer's permitted ones add whether it is the default).
constexpr const char* NomesEspecie[] = {"ID_ESPECIE_COBRANCA", "DESCRICAO", "TIPO", "VALIDA_MINIMO_PARCELAS",
                                        "VALOR_MINIMO_PARCELA"};
constexpr const char* NomesSoDoCliente[] = {"PADRAO"};
// One column set reads three selects: a type by its id, the customer's permitted types and the
// agent's types. PADRAO comes in the second alone, so it is listed as optional and may be read
// from that result only.
constexpr colunas::TConsulta Especie{.Campos = NomesEspecie, .Opcionais = NomesSoDoCliente};
// The customer's or the agent's collection types, by their key.
constexpr const char* NomesEspecieUnica[] = {"ID_ESPECIE_COBRANCA"};
constexpr colunas::TConsulta EspecieUnica{NomesEspecieUnica};
// The price table's currency index and negotiated quantity.
constexpr const char* NomesIndiceDaTabela[] = {"DESCRICAO", "CODIGO_INDICE", "TIPO_QTDE_NEGOCIADA",
                                               "VARIACAO_UNIDADE_VENDIDA"};
constexpr colunas::TConsulta IndiceDaTabela{NomesIndiceDaTabela};
// A payment condition by its code, and the conditions of the customer's situation.
constexpr const char* NomesCondicaoDoCodigo[] = {"DESCRICAO", "SEQUENCIAL_CONDICAO_PAGAMENTO"};
constexpr colunas::TConsulta CondicaoDoCodigo{NomesCondicaoDoCodigo};
constexpr const char* NomesCondicaoPadrao[] = {"CODIGO_CONDICAO_PAGAMENTO", "DESCRICAO",
                                               "SEQUENCIAL_CONDICAO_PAGAMENTO"};
constexpr colunas::TConsulta CondicaoPadrao{NomesCondicaoPadrao};
// The customer's and the agent's price tables (only the agent's count them).
constexpr const char* NomesTabelaPadrao[] = {"NUMERO_TABELA", "DESCRICAO", "TIPO_QTDE_NEGOCIADA",
                                             "VARIACAO_UNIDADE_VENDIDA"};
constexpr const char* NomesSoDoAgente[] = {"QTDE_TABELA"};
// QTDE_TABELA is optional because the customer's select does not bring it; TabelaPrecoPadrao reads
// it from the agent's rows alone.
constexpr colunas::TConsulta TabelaPadrao{.Campos = NomesTabelaPadrao, .Opcionais = NomesSoDoAgente};
// The customer's commercial section and its price table.
constexpr const char* NomesSecao[] = {"DESCRICAO_SECAO", "NUMERO_TABELA", "DESCRICAO_TABELA"};
constexpr colunas::TConsulta Secao{NomesSecao};
// The return invoice still open for the customer.
constexpr const char* NomesNotaDevolucao[] = {"NOTA_ENTRADA", "DESC_ENTRADA_DEV"};
constexpr colunas::TConsulta NotaDevolucao{NomesNotaDevolucao};
// The user's sales team by its code, and the agent's only team.
constexpr const char* NomesEquipeDoUsuario[] = {"ID_EQUIPE_VENDA", "DESCRICAO"};
constexpr colunas::TConsulta EquipeDoUsuario{NomesEquipeDoUsuario};
constexpr const char* NomesEquipePadrao[] = {"CODIGO_EQUIPE_VENDA", "QTDE"};
constexpr colunas::TConsulta EquipePadrao{NomesEquipePadrao};
// The agent's entity.
constexpr const char* NomesEntidade[] = {"ID_ENTIDADE"};
constexpr colunas::TConsulta EntidadeDoAgente{NomesEntidade};

// The code typed in an edit, 0 when the text is not a plain whole number.
dados::Chave ChaveDoTexto(const String& texto) {
    const String t = Trim(texto);
    // Eighteen digits always fit a 64-bit integer, whose largest value has nineteen, so the
    // conversion below cannot overflow. A longer text gives 0, as an empty one does. The digit
    // test also refuses signs and separators: " 120 " gives 120, while "-5" and "1.5" give 0.
    if (t.empty() || t.size() > 18) return 0;
    for (char c : t)
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    return std::stoll(t);
}

// A key of the order row, 0 for none.
dados::Chave ChaveDoCampo(const TField* Campo) {
    return dados::ChaveDe(Campo).value_or(0);
}

// A null control, or one that cannot take the focus now, is skipped, and a std::exception raised
// while the focus moves is dropped, so the caller goes on with its work. Other kinds of exception
// still pass through, which CompletaCabecalho allows for.
void Foca(TWinControl* c) {
    try {
        if (c != nullptr && c->CanFocus()) c->SetFocus();
    } catch (const std::exception&) {
    }
}

// Focuses a field of the agent-and-customer panel, else the panel itself (a failed focus change is
// ignored).
void FocaOuPainel(TWinControl* Campo, TWinControl* Painel) {
    // Unlike Foca, this needs a control that is not null, and it has somewhere else to put the
    // focus when the field is disabled or hidden.
    try {
        if (Campo->CanFocus())
            Campo->SetFocus();
        else
            Painel->SetFocus();
    } catch (const std::exception&) {
    }
}

// The user sees the orders of every sales region (the list's VISUALIZAR_PEDIDOS right is not 0).
bool VeTodasRegioes(const TListaPedidos* lista) {
    // Without a list the answer is false, so the agent's check treats the user as one limited to
    // some regions.
    return lista != nullptr && lista->VisualizaTodosPedidos();
}

// The minimum instalment as the header shows it. With the flag at 1 and a value of 50 the text is
// 50 with two decimals; with any other flag it is "Não há", whatever the value.
String TextoMinimoParcela(const Variant& valida, const Variant& valor) {
    if (Real(valida) != 1) return "Não há";
    return FormatFloat(",0.00", Real(valor));
}

}  // namespace

// The detail form becomes the owner, which is why Owner() is what the refusals below receive. The
// base TControlesCabecalho is filled from Controles before the body runs, so the queries used in
// the body must already exist when this object is built.
TCabecalhoDoPedido::TCabecalhoDoPedido(TComponent* Detalhe, const TDetalheDoCabecalho& Detalhe_,
                                       const TControlesCabecalho& Controles, TEstadoDoDetalhe& Estado,
                                       const TVariaveisDoCabecalho& Variaveis,
                                       const TPesquisaGlobalDetalhe& PesquisaGlobal_,
                                       TPesquisasDoCabecalho& Pesquisas, TEntregaDoPedido& Entrega)
    : TComponent(Detalhe),
      TControlesCabecalho(Controles),
      d_(Detalhe_),
      estado_(Estado),
      PesquisaGlobal(PesquisaGlobal_),
      pesquisas_(&Pesquisas),
      entrega_(&Entrega),
      vIndiceDolar(Variaveis.IndiceDolar),
      vUf_Cliente(Variaveis.UfCliente),
      vcodClienteAntigo(Variaveis.ClienteAntigo),
      vFiltroCategoriaVenda(Variaveis.FiltroCategoria),
      vFiltro_digitacao_pedido(Variaveis.FiltroDigitacao),
      vRepresentanteDigitando(Variaveis.RepresentanteDigitando),
      vExigeInfPedidoCompraXML(Variaveis.ExigePedidoCompraXML),
      vExigeInfQtdeAuxiliar(Variaveis.ExigeQtdeAuxiliar),
      vValidarCotaEstoqueComercial(Variaveis.ValidaCotaEstoque),
      Categoria_OK(Variaveis.CategoriaOK),
      especie_pagamento_cliente(Variaveis.EspeciesDoCliente) {
    // The agent's and the customer's steps share this query, so its current row belongs to
    // whichever of them opened it last. Read it right after opening it, as DBEdit1Exit does, and
    // do not count on it across the two fields.
    Q_Entidade->SQL().SetText(
        "SELECT /*PRG#270*/ ENTIDADE.ID_ENTIDADE FROM TORVA_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = "
        ":CODIGO_ENTIDADE");

    // The re-delivery history: the order's return reports with their reason and re-delivery load list.
    Q_HistoricoReentrega->SQL().SetText(
        "SELECT /*PRG#270*/ CPE.SEQUENCIAL_ROMANEIO_REENTREGA ROMANEIO, B.ID_BOLETIM_OCORRENCIA_DEV, "
        "M.CODIGO_MOTIVO || ' - ' || M.DESCRICAO MOTIVO_OCORRENCIA, B.OBSERVACAO, CPE.USUARIO, CPE.DATA "
        "FROM TORVA_VEN.BOLETIM_OCORRENCIA_DEV B LEFT JOIN TORVA_VEN.MOTIVO_DEVOLUCAO_VENDA M "
        "ON M.ID_MOTIVO_DEVOLUCAO_VENDA = B.ID_MOTIVO_DEVOLUCAO_VENDA LEFT JOIN "
        "TORVA_VEN.CONTROLE_PEDIDO_ENTREGAS "
        "CPE ON CPE.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV WHERE B.SEQUENCIAL_PEDIDO = "
        ":SEQUENCIAL_PEDIDO AND B.OPERACAO = 'R' ORDER BY CPE.DATA DESC, B.ID_BOLETIM_OCORRENCIA_DEV");
    // Q_Cliente and Q_Categoria are reopened from several methods, and these events make the flags
    // and panels that depend on their rows follow each opening without a call at every place. The
    // handlers hold a pointer to this object, so the queries must not be opened after it is gone.
    Q_Cliente->AfterOpen = [this](TDataSet* d) { Q_ClienteAfterOpen(d); };
    Q_Categoria->AfterOpen = [this](TDataSet* d) { Q_CategoriaAfterOpen(d); };
    Q_HistoricoReentrega->BeforeOpen = [this](TDataSet* d) { Q_HistoricoReentregaBeforeOpen(d); };
}

// With no list behind the detail, the parameters are a default-constructed set, so callers read
// them without testing for the list.
TParametrosVenda TCabecalhoDoPedido::ParametrosDaLista() const {
    TListaPedidos* lista = d_.Lista();
    return lista != nullptr ? lista->ParametrosVenda() : TParametrosVenda{};
}

// No list and no company selected both give 0. That 0 goes into the queries as a company code, so
// it must not be the code of a real company.
Int64 TCabecalhoDoPedido::EmpresaDaLista() const {
    TListaPedidos* lista = d_.Lista();
    return lista != nullptr ? lista->EmpresaSelecionada().value_or(0) : 0;
}

bool TCabecalhoDoPedido::EmEdicaoOuInsercao() const {
    return dados::EmEdicao(Pedido());
}

// ---- price-table lookup text and currency index ------------------------------------------------------

void TCabecalhoDoPedido::ValidaIndiceDolar() {
    // Outside this country the index held so far is left alone. Inside it, the index comes from
    // the order's table in the list's company, and a table with no match there sets it to 0.
    if (LeConfiguracao("codigo_pais_empresa").AsString() != "5860") return;
    vIndiceDolar =
        dados::ChaveDe(
            dados::Primeiro(
                " SELECT /*PRG#270*/ I.CODIGO_INDICE, I.DESCRICAO FROM TORVA_VEN.TABELA_PRECO P, TORVA_FIN.INDICE I "
                "WHERE P.NUMERO_TABELA = :NUMERO_TABELA AND p.CODIGO_EMPRESA = :CODIGO_EMPRESA "
                "AND P.CODIGO_INDICE = I.CODIGO_INDICE",
                {{"NUMERO_TABELA", pedido::Campo(Pedido(), "NUMERO_TABELA")->AsString()},
                 {"CODIGO_EMPRESA", EmpresaDaLista()}}))
            .value_or(0);
}

// ---- header completion ----------------------------------------------------------------------------------

void TCabecalhoDoPedido::CompletaCabecalho(bool MoveFoco) {
    // A row that is not a new order is never completed or moved on, so handlers call this without
    // testing the state. With MoveFoco, the first step still open gets the focus; without it, an
    // open step just ends the call. When no step checked is open, both ways go on to the items.
    if (Pedido()->State() != dsInsert) return;
    if (MoveFoco) {
        if (!estado_.Aceitos.Agente) return;
        // The pairs are tried from top to bottom and the first step not accepted wins. With
        // section and category accepted but the price table open, the focus goes to DBEdit3 and
        // the pairs after it are not looked at.
        const std::pair<bool, TWinControl*> passos[] = {
            {estado_.Aceitos.Secao, DBEdit4},
            {Categoria_OK, DBEdit9},
            {estado_.Aceitos.TabelaPreco, DBEdit3},
            {estado_.Aceitos.CondicaoPagamento, DBEdit5},
            {estado_.Aceitos.EspeciePagamento, DBEdit6},
            {estado_.Aceitos.NotaDevolucao, DBEdit11},
            {estado_.Aceitos.DataEntrega, DBNotaDevolucao},
            {estado_.Aceitos.QuantidadePrevista, edtQuantidadePrevista}};
        for (const auto& [ok, foco] : passos)
            if (!ok) {
                // Moving the focus leaves the customer field again: its exit must not run the
                // cascade a second time from inside itself.
                MovendoFoco = true;
                // Foca drops std::exception only, so anything else would leave here with
                // MovendoFoco still set. DBEdit4Exit returns at once while it is set, and the
                // customer would no longer be checked at all; hence the reset on both ways out.
                try {
                    Foca(foco);
                } catch (...) {
                    MovendoFoco = false;
                    throw;
                }
                MovendoFoco = false;
                return;
            }
    } else if (!(estado_.Aceitos.Agente && estado_.Aceitos.Cliente && Categoria_OK &&
                 estado_.Aceitos.DataEntrega && estado_.Aceitos.TabelaPreco &&
                 estado_.Aceitos.CondicaoPagamento && estado_.Aceitos.EspeciePagamento &&
                 estado_.Aceitos.NotaDevolucao && estado_.Aceitos.QuantidadePrevista)) {
        // Nothing is shown here: this call comes from each field as it is accepted, and the usual
        // case is that others are still open. The call made by the last of them to be accepted is
        // the one that gets past this point.
        return;
    }
    // From here the order goes on as if the user had pressed the add button himself, with whatever
    // that button's own handler does.
    B_Adiciona->Click();
    TListaPedidos* lista = d_.Lista();
    // The extra ways of adding items belong to lists of origin "BO". Their group is shown for an
    // invoiced order too, but its controls are enabled here only while the situation is not
    // "Faturado".
    if (lista != nullptr && lista->Origem() == "BO") {
        gbAdicionaItensBO->SetVisible(true);
        IncluirProdutodoBoletimOcorrncia1->SetVisible(true);
        IncluirProdutoComposio1->SetVisible(true);
        if (pedido::Campo(Pedido(), "SITUACAO_PED")->AsString() != "Faturado")
            HabilitaControles(gbAdicionaItensBO, true);
    }
}

// ---- price table ------------------------------------------------------------------------------------------

namespace {
// The negotiated-quantity flags of the list and the item grid's unit columns, from an adopted table.
void DerivaQuantidadeNegociada(TListaPedidos* lista, std::initializer_list<TcxGridColumn*> colunasUnidades,
                               const String& tipo, double variacao) {
    // The two flags exclude each other and both need a variation of exactly 1: "P" with 1 gives
    // true and false, "I" with 1 gives false and true. The unit columns follow the variation
    // alone, so with 0 they are hidden and with 2 they show although both flags are false.
    if (lista != nullptr)
        lista->DefineQtdeNegociada(tipo == "P" && variacao == 1, tipo == "I" && variacao == 1);
    for (TcxGridColumn* coluna : colunasUnidades) coluna->SetVisible(variacao > 0);
}
}  // namespace

void TCabecalhoDoPedido::B_TabelaPrecoClick(TObject* Sender) {
    // The edit gets the focus before the search opens, so the user is on the price table
    // afterwards. As picking a table does not leave that edit, its exit check is called by hand at
    // the end.
    Foca(DBEdit5);
    const TPesquisaGlobalDetalhe& pesquisa = PesquisaGlobal;
    if (!pesquisa) throw Exception("Formulário TF_PesquisaGlobal5 não disponível nesta biblioteca.");
    const Variant escolhido = pesquisa(pesquisas_->TabelaPreco("L"), 2, 1, 3);
    // A null or empty answer means no table was chosen, and the order stays as it was, not even
    // put into edit state.
    if (escolhido.IsNull() || escolhido.IsEmpty()) return;
    // A field can be written only while its dataset is in edit or insert state, so an order that
    // is just being viewed is put into edit first.
    if (!EmEdicaoOuInsercao()) Pedido()->Edit();
    pedido::Campo(Pedido(), "NUMERO_TABELA")->SetValue(escolhido);
    DBEdit5Exit(Sender);
}

// The price table typed is checked (regras/TabelaPreco) when the row changed; the order takes its price
// type, negotiated quantity and description.
void TCabecalhoDoPedido::DBEdit5Exit(TObject*) {
    TField* numero = pedido::Campo(Pedido(), "NUMERO_TABELA");
    // An emptied field takes its description with it, but only while the order can be written. The
    // acceptance flag is not touched on this way out.
    if (Trim(DBEdit5->Text()).empty()) {
        if (EmEdicaoOuInsercao()) pedido::Campo(Pedido(), "DESCRICAO_TABELA_PRECO")->Clear();
        return;
    }
    // RegistroAlterado looks at the row, not at this one field, so merely tabbing through an order
    // nobody changed runs no check and writes nothing.
    if (numero->IsNull() || numero->AsFloat() == 0 || !RegistroAlterado(Pedido())) return;
    const bool descentralizada = ParametrosDaLista().TabelaPrecoDescentralizada;
    auto chave = [this](const char* nome) {
        TField* f = Pedido()->FieldByName(nome);
        return f->IsNull() ? std::nullopt : std::optional<dados::Chave>(f->AsLargeInt());
    };
    // With decentralised tables the company is part of the check, and an order without one is
    // checked as company 0. Otherwise no company is passed at all, which is not the same as
    // passing 0.
    const regras::TTabelaPrecoAdotada tabela = regras::VerificaTabelaPreco(
        {numero->AsLargeInt(), chave("CODIGO_REPRESENTANTE"), chave("CODIGO_CLIENTE"),
         descentralizada ? std::optional<dados::Chave>(chave("CODIGO_EMPRESA").value_or(0)) : std::nullopt});
    if (tabela.Recusa) ::Recusa(Owner(), *tabela.Recusa, Pedido());
    // The table's own quantity rule is adopted before the description is shown, because in country
    // 5860 MostraDescricaoTabela adopts a second one, read together with the currency index, and
    // that later one must prevail.
    AdotaQuantidadeNegociada(tabela.TipoQtdeNegociada, tabela.VariacaoUnidadeVendida);
    pedido::Campo(Pedido(), "TIPO_PRECO")->SetValue(tabela.TipoPreco);
    MostraDescricaoTabela(descentralizada);
    estado_.Aceitos.TabelaPreco = true;
    d_.AtualizaBotaoFechar();
    CompletaCabecalho(false);
}

// How the order's quantities are negotiated, from its table: the list's display and the item grid's
// columns follow.
void TCabecalhoDoPedido::AdotaQuantidadeNegociada(const String& Tipo, double Variacao) {
    // The display and the two columns of the order change together. The order must be in edit or
    // insert state, since its fields are written here.
    DerivaQuantidadeNegociada(d_.Lista(), {cxGridItensDBTVUNIDADES_VENDIDAS, cxGridItensDBTVPRECO_MINIMO},
                              Tipo, Variacao);
    pedido::Campo(Pedido(), "VARIACAO_UNIDADE_VENDIDA")->SetAsFloat(Variacao);
    pedido::Campo(Pedido(), "TIPO_QTDE_NEGOCIADA")->SetAsString(Tipo);
}

// The table's description, of the list's company with decentralised tables or in country 5860; there
// the table's currency index follows it (the dollar index of the order, its name after the description,
// and the index's own negotiated quantity).
void TCabecalhoDoPedido::MostraDescricaoTabela(bool Descentralizada) {
    const Int64 empresaLista = EmpresaDaLista();
    TField* numero = pedido::Campo(Pedido(), "NUMERO_TABELA");
    const bool pais5860 = Inteiro(LeConfiguracao("codigo_pais_empresa")) == 5860;
    // The company narrows the search when the same table number may mean different tables in
    // different companies. Otherwise the filter is empty and the number alone finds the
    // description.
    const Variant descricao =
        BuscaValor("TORVA_VEN.TABELA_PRECO", "DESCRICAO", "NUMERO_TABELA",
                   Descentralizada || pais5860 ? "CODIGO_EMPRESA = " + IntToStr(empresaLista) : String(),
                   numero->Value());
    pedido::Campo(Pedido(), "DESCRICAO_TABELA_PRECO")
        ->SetAsString(descricao.IsNull() ? "" : descricao.AsString());
    if (!pais5860) return;
    TOwned<TQuery> indice = dados::Abre(
        "SELECT /*PRG#270*/ I.DESCRICAO, I.CODIGO_INDICE, NVL(P.TIPO_QTDE_NEGOCIADA, 'I') "
        "TIPO_QTDE_NEGOCIADA, "
        "NVL(P.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA FROM TORVA_VEN.TABELA_PRECO P, "
        "TORVA_FIN.INDICE I WHERE P.CODIGO_INDICE = I.CODIGO_INDICE AND P.NUMERO_TABELA = :NUMERO "
        "AND P.CODIGO_EMPRESA = :EMPRESA",
        {{"NUMERO", numero->Value()}, {"EMPRESA", empresaLista}});
    // A table without a currency index sets the dollar index to 0, so no index of a previously
    // chosen table stays behind. The method then ends with the plain description and the quantity
    // rule adopted by the caller.
    vIndiceDolar = indice->IsEmpty()
                       ? 0
                       : dados::ChaveDe(colunas::Campo<IndiceDaTabela>(indice, "CODIGO_INDICE")).value_or(0);
    if (indice->IsEmpty()) return;
    TField* d = pedido::Campo(Pedido(), "DESCRICAO_TABELA_PRECO");
    // The text is built on what was just written above, so the two steps cannot change places. A
    // table "Atacado" with the index "Dólar" reads "Atacado - Dólar".
    d->SetAsString(d->AsString() + " - " + colunas::Campo<IndiceDaTabela>(indice, "DESCRICAO")->AsString());
    AdotaQuantidadeNegociada(colunas::Campo<IndiceDaTabela>(indice, "TIPO_QTDE_NEGOCIADA")->AsString(),
                             colunas::Campo<IndiceDaTabela>(indice, "VARIACAO_UNIDADE_VENDIDA")->AsFloat());
}

// ---- category ---------------------------------------------------------------------------------------------

void TCabecalhoDoPedido::B_CategoriaClick(TObject* Sender) {
    Foca(DBEdit3);
    if (PesquisaNoPedido(PesquisaGlobal, Pedido(), "SEQUENCIAL_CATEGORIA_PEDIDO", pesquisas_->Categoria(), 1,
                         2, 3))
        DBEdit3Exit(Sender);
}

void TCabecalhoDoPedido::DBEdit3Exit(TObject*) {
    TField* categoria = pedido::Campo(Pedido(), "SEQUENCIAL_CATEGORIA_PEDIDO");
    if (Trim(DBEdit3->Text()).empty()) {
        if (EmEdicaoOuInsercao()) pedido::Campo(Pedido(), "DESCRICAO_CATEGORIA")->Clear();
        return;
    }
    // Taken once, before the steps below write to the order and before the tabs are set up, which
    // may clear columns of it.
    const bool alterado = RegistroAlterado(Pedido());
    if (!categoria->IsNull() && categoria->AsFloat() != 0 && alterado) {
        // The tabs are set before the category is judged, so even a category refused further down
        // has already shown or hidden them and cleared the port or remittance customer that no
        // longer apply.
        ConfiguraAbasExportacaoRemessa();
        const Variant descricao = BuscaValor("TORVA_VEN.CATEGORIA_PEDIDO", "DESCRICAO",
                                             "SEQUENCIAL_CATEGORIA_PEDIDO", "ativa = 1", categoria->Value());
        pedido::Campo(Pedido(), "DESCRICAO_CATEGORIA")
            ->SetAsString(descricao.IsNull() ? "" : descricao.AsString());
        // This is the query that proposes the default category, narrowed to the one typed. An
        // empty result therefore means that the category is not among those of this agent or
        // customer, or is not active.
        TOwned<TQuery> q =
            CategoriasCandidatas(vFiltroCategoriaVenda, Pedido(),
                                 " AND CP.SEQUENCIAL_CATEGORIA_PEDIDO = :PEDIDO AND CP.ATIVA = 1");
        // Stored before the refusal below, so that a refused category keeps CompletaCabecalho from
        // going on.
        Categoria_OK = !q->IsEmpty();
        d_.AtualizaCredito();
        // The emptiness test comes first because there is no row to read the flag from otherwise.
        // A category without the flag needs no return note: the note is cleared and its step
        // counts as done.
        if (q->IsEmpty() ||
            colunas::Campo<CamposCategoriasCandidatas>(q, "FATURAMENTO_PRODUTO_FALTA")->AsInteger() != 1) {
            if (!pedido::Campo(Pedido(), "NOTA_DEVOLUCAO")->IsNull())
                pedido::Campo(Pedido(), "NOTA_DEVOLUCAO")->Clear();
            pnlNotaDevolucao->SetVisible(false);
            estado_.Aceitos.NotaDevolucao = true;
        } else {
            // This kind of category does need a return note, so its step is opened again, even if
            // an earlier category had closed it, until DBNotaDevolucaoExit accepts a note.
            pnlNotaDevolucao->SetVisible(true);
            estado_.Aceitos.NotaDevolucao = false;
        }
        // The refusal waits until flags, panel and return note agree with the category typed, so
        // the header is consistent while the user reads the message.
        if (q->IsEmpty())
            ::Recusa(
                Owner(),
                TRecusa{
                    "Categoria não localizada! Verifique se a Categoria pertence a este Cliente ou Representante, ou se está ativa!",
                    mtWarning, "SEQUENCIAL_CATEGORIA_PEDIDO"},
                Pedido());
        Q_Categoria->Close();
        Q_Categoria->ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO")->SetValue(categoria->Value());
        Q_Categoria->Open();
        gbConsultaSefaz->SetVisible(d_.AtivaConsultaSefaz(dados::ChaveDe(categoria).value_or(0)));
        CompletaCabecalho(false);
    }
    ConfiguraNumeracaoReservada();
    d_.AjustaPainelCabecalho();
    // When the sale brings the collection type, a change of category may change it, since the
    // latest invoiced order is looked up by category. It is worked out again here, and the row is
    // tested anew because the steps above may have written to it.
    if (ParametrosDaLista().BuscaEspecieCobrancaVenda == 1 && RegistroAlterado(Pedido())) {
        const dados::Chave especie = buscaEspecieCobrancaPadrao(
            ChaveDoCampo(pedido::Campo(Pedido(), "CODIGO_EMPRESA")), ChaveDoTexto(DBEdit4->Text()),
            ChaveDoTexto(DBEdit3->Text()),
            ChaveDoCampo(pedido::Campo(Pedido(), "SEQUENCIAL_CONDICAO_PAGAMENTO")));
        pedido::Campo(Pedido(), "ID_ESPECIE_COBRANCA")->SetValue(especie);
        const Variant descricao =
            BuscaValor("TORVA_FIN.ESPECIE_COBRANCA", "DESCRICAO", "ID_ESPECIE_COBRANCA", "", especie);
        pedido::Campo(Pedido(), "DESCRICAO_ESPECIE_COBRANCA")
            ->SetAsString(descricao.IsNull() ? "" : descricao.AsString());
        // The type is derived and not typed in this mode, so both ways of changing it by hand are
        // closed.
        DBEdit11->SetReadOnly(true);
        B_EspeciePagamento->SetEnabled(false);
    }
}

// ---- payment condition ------------------------------------------------------------------------------------

void TCabecalhoDoPedido::B_CondicaoPagamentoClick(TObject* Sender) {
    Foca(DBEdit6);
    if (PesquisaNoPedido(PesquisaGlobal, Pedido(), "CODIGO_CONDICAO_PAGAMENTO",
                         pesquisas_->CondicaoPagamento(), 2, 1, 3))
        DBEdit6Exit(Sender);
}

// Turns the condition code typed into its description and its sequence number, and then lets the
// rule judge the result. An emptied field clears both, since the sequence is what the queries of
// collection types use and a leftover one would permit types of the old condition.
void TCabecalhoDoPedido::DBEdit6Exit(TObject*) {
    TField* codigo = pedido::Campo(Pedido(), "CODIGO_CONDICAO_PAGAMENTO");
    const String texto = Trim(DBEdit6->Text());
    if (texto.empty()) {
        if (EmEdicaoOuInsercao()) {
            pedido::Campo(Pedido(), "DESCRICAO_CONDICAO_PAGAMENTO")->Clear();
            pedido::Campo(Pedido(), "SEQUENCIAL_CONDICAO_PAGAMENTO")->Clear();
        }
        return;
    }
    const bool existe = dados::Existe(
        "SELECT /*PRG#270*/ 1 FROM TORVA_VEN.CONDICAO_PAGAMENTO WHERE "
        "CODIGO_CONDICAO_PAGAMENTO = :CODIGO",
        {{"CODIGO", codigo->AsString()}});
    // The code "0" is ignored unless a condition with that code is registered. Any other code goes
    // on, registered or not: "37" without a condition gets an empty description and no sequence,
    // and is then left to the rule below.
    if (!(existe || texto != "0") || !RegistroAlterado(Pedido())) return;
    TOwned<TQuery> condicao = dados::Abre(
        "SELECT /*PRG#270*/ DESCRICAO, SEQUENCIAL_CONDICAO_PAGAMENTO FROM TORVA_VEN.CONDICAO_PAGAMENTO "
        "WHERE CODIGO_CONDICAO_PAGAMENTO = :CODIGO",
        {{"CODIGO", codigo->AsString()}});
    pedido::Campo(Pedido(), "DESCRICAO_CONDICAO_PAGAMENTO")
        ->SetAsString(
            condicao->IsEmpty() ? "" : colunas::Campo<CondicaoDoCodigo>(condicao, "DESCRICAO")->AsString());
    pedido::Campo(Pedido(), "SEQUENCIAL_CONDICAO_PAGAMENTO")
        ->SetValue(
            condicao->IsEmpty()
                ? Variant()
                : colunas::Campo<CondicaoDoCodigo>(condicao, "SEQUENCIAL_CONDICAO_PAGAMENTO")->Value());
    // The rule receives the sequence just written above, so this must come after it. The variable
    // has the name of the namespace it is built with, which works because a name in front of :: is
    // looked up among namespaces and types, not variables.
    const regras::TCondicaoPedido pedido{pedido::Campo(Pedido(), "CODIGO_CLIENTE")->Value(),
                                         pedido::Campo(Pedido(), "CODIGO_EMPRESA")->Value(),
                                         pedido::Campo(Pedido(), "SEQUENCIAL_CONDICAO_PAGAMENTO")->Value(),
                                         codigo->AsString(),
                                         pedido::Campo(Pedido(), "NUMERO_TABELA")->Value()};
    if (auto recusa = regras::VerificaCondicaoPagamento(pedido)) ::Recusa(Owner(), *recusa, Pedido());
    // Set after the rule and before CompletaCabecalho, which reads it. If this was the last open
    // step, the order moves on to its items from there, and the discounts and the credit are
    // brought up to date afterwards.
    estado_.Aceitos.CondicaoPagamento = true;
    CompletaCabecalho(false);
    d_.VisualizaDescontos();
    d_.AtualizaCredito();
}

// ---- collection type
// ----------------------------------------------------------------------------------------

namespace {
const char* const SqlDescricaoEspecie =
    "SELECT /*PRG#270*/ E.ID_ESPECIE_COBRANCA, E.DESCRICAO, E.TIPO, E.VALIDA_MINIMO_PARCELAS, "
    "E.VALOR_MINIMO_PARCELA FROM TORVA_FIN.ESPECIE_COBRANCA E WHERE E.ID_ESPECIE_COBRANCA = :ESPECIE";

}  // namespace

void TCabecalhoDoPedido::B_EspeciePagamentoClick(TObject* Sender) {
    Foca(DBEdit11);
    // In the other modes the sale decides the type, so there is nothing to pick.
    if (ParametrosDaLista().BuscaEspecieCobrancaVenda != 0) return;
    const String sql = pesquisas_->EspecieCobranca();
    // The select is run once before the search window to find out whether it would offer anything,
    // so that the user is told why instead of facing an empty list.
    if (dados::Abre(sql, {})->IsEmpty())
        ::Recusa(
            Owner(),
            TRecusa{
                // The count comes from EspecieCobrancaPermitida. When it is not 0 the customer has
                // types of its own and the message speaks of the customer; at 0 it speaks of the
                // agent.
                especie_pagamento_cliente != 0
                    ? "As Espécies de Cobrança permitidas neste Cliente não estão cadastradas na Condição, verifique!"
                    : "As Espécies de Cobrança permitidas neste Representante não estão cadastradas na Condição, verifique!",
                mtWarning, ""},
            Pedido());
    if (PesquisaNoPedido(PesquisaGlobal, Pedido(), "ID_ESPECIE_COBRANCA", sql, 2, 1, 3)) DBEdit11Exit(Sender);
}

void TCabecalhoDoPedido::DBEdit11Exit(TObject*) {
    TField* especie = pedido::Campo(Pedido(), "ID_ESPECIE_COBRANCA");
    if (Trim(DBEdit11->Text()).empty()) {
        if (EmEdicaoOuInsercao()) {
            pedido::Campo(Pedido(), "DESCRICAO_ESPECIE_COBRANCA")->Clear();
            pedido::Campo(Pedido(), "TIPO_ESPECIE_COBRANCA")->Clear();
            pedido::Campo(Pedido(), "DESCR_VALOR_MIN_PARCELA")->Clear();
        }
        return;
    }
    // The typed id is judged only if the row changed. AdotaEspecieUnica calls this handler right
    // after writing the id, so a type set by the program goes through the same checks as one
    // typed.
    if (especie->IsNull() || especie->AsFloat() == 0 || !RegistroAlterado(Pedido())) return;
    const Variant condicao = pedido::Campo(Pedido(), "SEQUENCIAL_CONDICAO_PAGAMENTO")->Value();
    // Description, type and minimum instalment are read for the pair of collection type and
    // condition. Without a condition they are left as they are, and only the authorisation below
    // is checked.
    if (Real(condicao) > 0) {
        const regras::TEspecieDaCondicao e = regras::EspecieDaCondicao(especie->Value(), condicao);
        // The texts are cleared between the message and the abort, so the refused type does not
        // keep the description of another. Abort then ends the handler, and neither the acceptance
        // flag nor the later focus change is reached.
        if (e.Recusa) {
            MostraRecusa(*e.Recusa);
            pedido::Campo(Pedido(), "DESCRICAO_ESPECIE_COBRANCA")->Clear();
            pedido::Campo(Pedido(), "DESCR_VALOR_MIN_PARCELA")->Clear();
            Abort();
        }
        pedido::Campo(Pedido(), "DESCRICAO_ESPECIE_COBRANCA")->SetAsString(e.Descricao);
        pedido::Campo(Pedido(), "TIPO_ESPECIE_COBRANCA")->SetAsString(e.Tipo);
        pedido::Campo(Pedido(), "DESCR_VALOR_MIN_PARCELA")
            ->SetAsString(TextoMinimoParcela(e.ValidaMinimoParcelas, e.ValorMinimoParcela));
    }
    // Authorisation matters only where the user chooses the type. The second argument tells the
    // rule whether the customer has types of its own, by the count of the last
    // EspecieCobrancaPermitida.
    if (ParametrosDaLista().BuscaEspecieCobrancaVenda == 0) {
        if (auto recusa =
                regras::VerificaEspecieAutorizada(especie->Value(), especie_pagamento_cliente != 0,
                                                  pedido::Campo(Pedido(), "CODIGO_CLIENTE")->Value(),
                                                  pedido::Campo(Pedido(), "CODIGO_REPRESENTANTE")->Value()))
            ::Recusa(Owner(), *recusa, Pedido());
    }
    estado_.Aceitos.EspeciePagamento = true;
    // "CT" is the card type, the same test AplicaCliente makes. It reads the column written above,
    // so it must follow the lookup of the type.
    const bool cartao = pedido::Campo(Pedido(), "TIPO_ESPECIE_COBRANCA")->AsString() == "CT";
    pnlSituacaoPagamento->SetVisible(cartao);
    // The starting text goes in only where there is none, so reopening the field does not put a
    // payment that has moved on back to waiting.
    if (cartao && EmEdicaoOuInsercao() && pedido::Campo(Pedido(), "DESCRICAO_CARTAO_SITUACAO")->IsNull())
        pedido::Campo(Pedido(), "DESCRICAO_CARTAO_SITUACAO")->SetAsString("Aguardando geração do link.");
    d_.AjustaSituacaoCliente();
    CompletaCabecalho(false);
    Foca(CheckBox1);
}

// Tries three sources in order and stops at the first that gives a key: the customer's types
// allowed with the condition, the type of its latest invoiced order, and the default of the sale
// parameters. Nothing is written to the order; the callers do that. The category and the company
// count in the second source only.
dados::Chave TCabecalhoDoPedido::buscaEspecieCobrancaPadrao(dados::Chave codigoEmpresa,
                                                            dados::Chave codigoCliente,
                                                            dados::Chave codigoCategoria,
                                                            dados::Chave sequencialCondicaoPagamento) {
    // The default mark sorts first, and only the first row is used. With type 4 unmarked and type
    // 9 marked the result is 9; with none marked it is one of the allowed types, in no fixed
    // order.
    const Variant doCliente = dados::Primeiro(
        "SELECT /*PRG#270*/ E.ID_ESPECIE_COBRANCA FROM TORVA_FIN.ESPECIE_COBRANCA E, "
        "TORVA_FIN.ESPECIE_COBRANCA_CLIENTE EC WHERE EC.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA "
        "AND EC.CODIGO_CLIENTE = :CLIENTE AND TORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA("
        "E.ID_ESPECIE_COBRANCA, :CONDICAO) = 1 ORDER BY NVL(EC.PADRAO,0) DESC",
        {{"CLIENTE", codigoCliente}, {"CONDICAO", sequencialCondicaoPagamento}});
    dados::Chave candidato = dados::ChaveDe(doCliente).value_or(0);
    // No row of the customer's comes back as an empty value, not as Null.
    if (doCliente.IsNull() || doCliente.IsEmpty()) {
        // The type of the customer's latest invoiced order of the category in the company.
        candidato =
            dados::ChaveDe(
                dados::Primeiro(
                    "SELECT /*PRG#270*/ P.ID_ESPECIE_COBRANCA FROM TORVA_VEN.PEDIDO P WHERE P.CODIGO_CLIENTE = "
                    ":CLIENTE "
                    "AND P.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA AND P.CODIGO_EMPRESA = :EMPRESA AND P.SITUACAO = "
                    "'F' "
                    "AND P.DATA_CRIACAO IS NOT NULL ORDER BY P.DATA_CRIACAO DESC",
                    {{"CLIENTE", codigoCliente}, {"CATEGORIA", codigoCategoria}, {"EMPRESA", codigoEmpresa}}))
                .value_or(0);
    }
    // This also catches a latest order that had no type of its own. With no default in the
    // parameters either, 0 is what the caller gets.
    if (candidato == 0) {
        candidato = ParametrosDaLista().IdEspecieCobrancaPadrao;
    }
    return candidato;
}

// ---- agent ------------------------------------------------------------------------------------------------

// The agent typed is checked against the company's typing filter (regras/Representante) when the row
// changed; its code, name and sales form (and by team its default team) come into the order; its entity
// must be active.
void TCabecalhoDoPedido::DBEdit1Exit(TObject*) {
    TField* agente = pedido::Campo(Pedido(), "CODIGO_ENTIDADE_REPRESENTANTE");
    const bool informado = !agente->IsNull() && agente->AsFloat() != 0;
    // While the form is being left the agent is no longer checked, so a bad code cannot hold the
    // user there. Its data is still brought in below.
    if (informado && RegistroAlterado(Pedido()) && !estado_.Saindo) {
        TField* regiao = pedido::Campo(Pedido(), "SEQUENCIAL_REGIAO_VENDA");
        // The filter decides which of these values matter, so all are passed: the region may be
        // missing on an order without a customer, and the team is taken as the text in the order.
        const regras::TRepresentantePedido representante{
            agente->AsLargeInt(),
            vFiltro_digitacao_pedido,
            regiao->IsNull() ? std::nullopt : std::optional<dados::Chave>(regiao->AsLargeInt()),
            VeTodasRegioes(d_.Lista()),
            pedido::Campo(Pedido(), "CODIGO_EQUIPE_VENDA")->AsString(),
            vRepresentanteDigitando};
        if (auto recusa = regras::VerificaRepresentante(representante)) ::Recusa(Owner(), *recusa, Pedido());
    }
    // Unlike the check above, this runs for an unchanged row too, so the agent's data is refreshed
    // each time the field is left with a code in it.
    if (informado)
        TrazDadosDoRepresentante(agente->Value());
    else {
        pedido::Campo(Pedido(), "CODIGO_REPRESENTANTE")->Clear();
        pedido::Campo(Pedido(), "NOME_FANTASIA_REPRESENTANTE")->Clear();
        // FindField gives null where the column is absent, while FieldByName would raise an error.
        // An order dataset without FORMA_PEDIDO is therefore accepted here and in
        // TrazDadosDoRepresentante.
        if (TField* f = Pedido()->FindField("FORMA_PEDIDO")) f->Clear();
    }
    d_.VisualizaDescontos();
    // Relies on TrazDadosDoRepresentante having just opened the query for the code typed: an
    // unknown code leaves it empty, and the agent is then not accepted.
    estado_.Aceitos.Agente = Q_Entidade->Active() && !Q_Entidade->IsEmpty();
    if (!estado_.Aceitos.Agente) return;
    if (auto recusa = regras::VerificaRepresentanteAtivo(
            dados::ChaveDe(colunas::Campo<EntidadeDoAgente>(Q_Entidade, "ID_ENTIDADE")).value_or(0)))
        ::Recusa(Owner(), *recusa, Pedido());
}

// The agent's code, name and sales form from its entity, and by team its default team.
void TCabecalhoDoPedido::TrazDadosDoRepresentante(const Variant& Entidade) {
    // A new parameter value takes effect only when the query is opened again, hence the close
    // first. The rest is a chain: the typed code gives the entity, the entity gives the agent's
    // own code and trade name, and that code gives the sales form.
    Q_Entidade->Close();
    Q_Entidade->ParamByName("CODIGO_ENTIDADE")->SetValue(Entidade);
    Q_Entidade->Open();
    const Variant idEntidade = Q_Entidade->IsEmpty()
                                   ? Variant()
                                   : colunas::Campo<EntidadeDoAgente>(Q_Entidade, "ID_ENTIDADE")->Value();
    const Variant representante =
        BuscaValor("TORVA_FIN.REPRESENTANTE", "CODIGO_REPRESENTANTE", "ID_ENTIDADE", "", idEntidade);
    pedido::Campo(Pedido(), "CODIGO_REPRESENTANTE")->SetValue(representante);
    const Variant fantasia = BuscaValor("TORVA_VEN.ENTIDADE", "FANTASIA", "ID_ENTIDADE", "", idEntidade);
    pedido::Campo(Pedido(), "NOME_FANTASIA_REPRESENTANTE")
        ->SetAsString(fantasia.IsNull() ? "" : fantasia.AsString());
    const Variant forma =
        BuscaValor("TORVA_FIN.REPRESENTANTE", "VENDA_PADRAO", "CODIGO_REPRESENTANTE", "", representante);
    if (TField* f = Pedido()->FindField("FORMA_PEDIDO"))
        f->SetAsString(forma.IsNull() ? "" : forma.AsString());
    // A team already in the order is kept. Under the other typing filters the team is not filled
    // here, because only "E" goes by sales team.
    if (pedido::Campo(Pedido(), "CODIGO_EQUIPE_VENDA")->AsString().empty() &&
        vFiltro_digitacao_pedido == "E") {
        String equipe;
        BuscaEquipeVendaPadrao(equipe, dados::ChaveDe(representante).value_or(0));
        pedido::Campo(Pedido(), "CODIGO_EQUIPE_VENDA")->SetAsString(equipe);
        // The default gives just the team's code; this handler adds its description and id. It
        // ignores its sender, so null will do.
        dbEquipeVendaExit(nullptr);
    }
}

// ---- customer
// -----------------------------------------------------------------------------------------------

void TCabecalhoDoPedido::DBEdit4Enter(TObject*) {
    // The customer as it was before typing, 0 for none. DBEdit4Exit compares it with the one found
    // on leaving, and from that decides whether the region can be kept and whether credit and
    // freight must be renewed.
    vcodClienteAntigo = dados::ChaveDe(pedido::Campo(Pedido(), "CODIGO_ENTIDADE_CLIENTE")).value_or(0);
}

void TCabecalhoDoPedido::DBEdit4KeyDown(TObject*, Word& Key, TShiftState) {
    if (Key == VK_F3) {
        if (B_Cliente->Enabled()) B_Cliente->Click();
    } else if (Key == VK_ESCAPE) {
        FocaOuPainel(DBEdit1, Panel_AgenteCliente);
    }
}

// A refusal that sends the user back to the customer field: warning, focus, silent abort.
void TCabecalhoDoPedido::RecusaNoCliente(const String& Mensagem) {
    // The message may be left out, but the focus change and the abort always follow. Abort ends
    // the caller as well, so code placed after a call of this method does not run.
    if (!d_.RecusaJaContada(DBEdit4, Mensagem)) MessageDlg(Mensagem, mtWarning, {mbOK}, 0);
    FocaOuPainel(DBEdit4, Panel_AgenteCliente);
    Abort();
}

using dados::ChaveDe;

// The order's sales region from the customer's, or the refusal of a customer with none.
void TCabecalhoDoPedido::RegiaoDoCliente() {
    // Goes by CODIGO_CLIENTE, which AbreCliente writes from the entity code typed. Calling this
    // first would look up the region of the previous customer.
    const regras::TRegiaoCliente regiao =
        regras::RegiaoDoCliente(ChaveDe(pedido::Campo(Pedido(), "CODIGO_CLIENTE")));
    if (regiao.Recusa) ::Recusa(Owner(), *regiao.Recusa, Pedido());
    pedido::Campo(Pedido(), "SEQUENCIAL_REGIAO_VENDA")->SetValue(dados::OuNulo(regiao.Regiao));
    pedido::Campo(Pedido(), "REGIAO_VENDA")->SetAsString(regiao.Nome);
}

// The agent from the customer: the customer's region, then its only agent in that region.
void TCabecalhoDoPedido::BuscaAgenteDoCliente() {
    TField* cliente = pedido::Campo(Pedido(), "CODIGO_ENTIDADE_CLIENTE");
    // The short form is enough here: it puts the customer's code in the order, which the region
    // lookup on the next line needs.
    if (!cliente->IsNull() && RegistroAlterado(Pedido()) && !estado_.Saindo) AbreCliente(false);
    RegiaoDoCliente();
    const regras::TAgentesCliente agentes =
        regras::AgentesDoCliente(static_cast<dados::Chave>(cliente->AsFloat()),
                                 ChaveDe(pedido::Campo(Pedido(), "SEQUENCIAL_REGIAO_VENDA")));
    if (agentes.Recusa) RecusaNoCliente(agentes.Recusa->Mensagem);
    if (!Trim(DBEdit1->Text()).empty() && agentes.Quantidade == 1) {
        pedido::Campo(Pedido(), "CODIGO_ENTIDADE_REPRESENTANTE")
            ->SetValue(dados::OuNulo(agentes.EntidadeRepresentante));
        // The agent's data must be in place before the customer is applied. This method is itself
        // called from DBEdit4Exit, and the second run of that handler finds the agent filled, so
        // it does not come back here.
        DBEdit1Exit(nullptr);
        DBEdit4Exit(nullptr);
    }
}

// The customer's queries reopened for the customer typed, and its code, name and state on the order
// (with its entity and what shows its limits when Completo).
void TCabecalhoDoPedido::AbreCliente(bool Completo) {
    // Puts the customer typed into both queries and then into the order. If nobody matches, the
    // fields of the empty query read as null, so code and name are emptied instead of keeping
    // those of the last customer.
    const Variant entidade = pedido::Campo(Pedido(), "CODIGO_ENTIDADE_CLIENTE")->Value();
    Q_Entidade->Close();
    Q_Entidade->ParamByName("CODIGO_ENTIDADE")->SetValue(entidade);
    Q_Entidade->Open();
    Q_Cliente->Close();
    Q_Cliente->ParamByName("CODIGO_ENTIDADE")->SetValue(entidade);
    Q_Cliente->ParamByName("CODIGO_EMPRESA")->SetValue(pedido::Campo(Pedido(), "CODIGO_EMPRESA")->Value());
    // Opening runs Q_ClienteAfterOpen, which sets the section panel and, for a new order, locks or
    // frees the price table using TabelaPrecoUnica. That flag has to be right before this line.
    Q_Cliente->Open();
    pedido::Campo(Pedido(), "CODIGO_CLIENTE")
        ->SetValue(colunas::Campo<consultas_detalhe::CamposCliente>(Q_Cliente, "CODIGO_CLIENTE")->Value());
    pedido::Campo(Pedido(), "NOME_CLIENTE")
        ->SetAsString(colunas::Campo<consultas_detalhe::CamposCliente>(Q_Cliente, "NOME")->AsString());
    vUf_Cliente = colunas::Campo<consultas_detalhe::CamposCliente>(Q_Cliente, "UF")->AsString();
    // BuscaAgenteDoCliente stops here, because it only needs the code for its region and agent
    // lookups. The full form follows when the customer is applied.
    if (!Completo) return;
    pedido::Campo(Pedido(), "ID_ENTIDADE_CLIENTE")
        ->SetValue(colunas::Campo<consultas_detalhe::CamposCliente>(Q_Cliente, "ID_ENTIDADE")->Value());
    // Goes by the customer's state alone for now. ConfiguraAbasExportacaoRemessa may show the tab
    // again for an export category, whatever the state.
    Tab_Exp->SetTabVisible(vUf_Cliente == "EX");
    if (!Q_Cliente->IsEmpty()) {
        d_.ExibeLimitesRede();
        Label20->SetCaption(
            colunas::Campo<consultas_detalhe::CamposCliente>(Q_Cliente, "TIPO_LIMITE_PEDIDO")->AsString() ==
                    "D"
                ? "Limite p/ Dia"
                : "Limite p/ Pedido");
    }
}

// The category default: the only candidate category of the agent or customer, or the one marked
// default, taken for a new order or an order without one.
void TCabecalhoDoPedido::CategoriaPadraoDoCliente() {
    TField* categoria = pedido::Campo(Pedido(), "SEQUENCIAL_CATEGORIA_PEDIDO");
    if (!((categoria->IsNull() || RegistroAlterado(Pedido())) && !estado_.Saindo)) return;
    TOwned<TQuery> c = CategoriasCandidatas(vFiltroCategoriaVenda, Pedido());
    // Categories are counted by distinct code because a category may come in several rows. Rows 5
    // and 5 count as one and 5 is taken; rows 5 and 8 count as two, and the first is taken only if
    // it is marked as default.
    std::set<double> distintas;
    for (; !c->Eof(); c->Next())
        distintas.insert(colunas::Campo<CamposCategoriasCandidatas>(c, "Código")->AsFloat());
    // The loop leaves the cursor at the end, and the lines below read the current row.
    c->First();
    // Being the only one, or being marked, is not enough: a saved order that already has a
    // category keeps it.
    if (!c->IsEmpty() &&
        (distintas.size() == 1 ||
         colunas::Campo<CamposCategoriasCandidatas>(c, "Padrão")->AsInteger() == 1) &&
        (Pedido()->State() == dsInsert || categoria->IsNull())) {
        categoria->SetValue(colunas::Campo<CamposCategoriasCandidatas>(c, "Código")->Value());
        pedido::Campo(Pedido(), "DESCRICAO_CATEGORIA")
            ->SetAsString(colunas::Campo<CamposCategoriasCandidatas>(c, "Descrição")->AsString());
        DBEdit3Exit(nullptr);
    }
    // A category that was already in the order counts as accepted, even if no default was found. A
    // null column reads as 0 and leaves the step open.
    Categoria_OK = categoria->AsFloat() != 0;
}

// The customer typed: its data on the order and the defaults that follow it (region, category, price
// table, payment condition, collection type), its postal codes checked, then the header's next field.
void TCabecalhoDoPedido::AplicaCliente(bool MesmaRegiao) {
    // The previous customer's type may not be allowed for this one. With the column empty, the
    // second phase of EspecieCobrancaPadrao also runs regardless of the state of the row.
    pedido::Campo(Pedido(), "ID_ESPECIE_COBRANCA")->Clear();
    // Must be reset before AbreCliente, as opening the query reads it: a customer with several
    // tables would otherwise find the field locked by the one before.
    TabelaPrecoUnica = false;
    AbreCliente(true);
    d_.VisualizaDescontos();
    estado_.Aceitos.Cliente = true;
    entrega_->MostraLocalEntregaDoCliente();
    // The region is kept only if the customer did not change and the order already has one.
    if (!MesmaRegiao) RegiaoDoCliente();
    CategoriaPadraoDoCliente();
    // A customer without a commercial section takes the price-table default.
    if (colunas::Campo<consultas_detalhe::CamposCliente>(Q_Cliente, "TEM_SECAO")->AsInteger() == 0) {
        // There is no section to wait for, so its step is closed. For a customer with sections
        // both steps stay with DBEdit9Exit, which takes the table tied to the section chosen.
        estado_.Aceitos.Secao = true;
        if ((pedido::Campo(Pedido(), "NUMERO_TABELA")->IsNull() || RegistroAlterado(Pedido())) &&
            !estado_.Saindo)
            TabelaPrecoPadrao();
    }
    // Comes after the price table because the conditions offered are limited to those that fit it,
    // and before the collection type because the permitted types depend on the condition.
    if ((pedido::Campo(Pedido(), "CODIGO_CONDICAO_PAGAMENTO")->IsNull() || RegistroAlterado(Pedido())) &&
        !estado_.Saindo)
        CondicaoPagamentoPadrao();
    EspecieCobrancaPadrao();
    if (!pedido::Campo(Pedido(), "CODIGO_CLIENTE")->IsNull())
        if (auto recusa = regras::VerificaCepCliente(ChaveDe(pedido::Campo(Pedido(), "CODIGO_CLIENTE"))))
            ::Recusa(Owner(), *recusa, Pedido());
    // The card payment's situation shows for a card collection type.
    pnlSituacaoPagamento->SetVisible(pedido::Campo(Pedido(), "TIPO_ESPECIE_COBRANCA")->AsString() == "CT");
    d_.AjustaSituacaoCliente();
    // The one place that asks for the focus to move: with the defaults filled in, the user is
    // taken to the first step still open, or to the items if there is none.
    CompletaCabecalho(true);
}

void TCabecalhoDoPedido::DBEdit4Exit(TObject*) {
    // CompletaCabecalho is moving the focus out of this very field, at the end of the work this
    // handler started.
    if (MovendoFoco) return;
    TField* entidade = pedido::Campo(Pedido(), "CODIGO_ENTIDADE_CLIENTE");
    // An emptied customer clears its columns and checks nothing.
    if (Trim(DBEdit4->Text()).empty()) {
        if (EmEdicaoOuInsercao()) {
            pedido::Campo(Pedido(), "CODIGO_CLIENTE")->Clear();
            pedido::Campo(Pedido(), "NOME_CLIENTE")->Clear();
            vUf_Cliente = "";
            pedido::Campo(Pedido(), "ID_ENTIDADE_CLIENTE")->SetAsFloat(0);
        }
        return;
    }
    TField* agente = pedido::Campo(Pedido(), "CODIGO_ENTIDADE_REPRESENTANTE");
    // The customer was typed before the agent. The lookup may fill the agent, which is why the
    // agent is tested again further down and not remembered from here.
    if (agente->IsNull() && !entidade->IsNull() && RegistroAlterado(Pedido())) BuscaAgenteDoCliente();
    vcodClienteNovo = dados::ChaveDe(entidade).value_or(0);
    TField* regiao = pedido::Campo(Pedido(), "SEQUENCIAL_REGIAO_VENDA");
    // Leaving customer 120 as 120 with region 7 in the order keeps the region. Changing 120 to
    // 305, or having no region, makes AplicaCliente look it up again.
    const bool mesmaRegiao =
        !regiao->IsNull() && regiao->AsFloat() != 0 && vcodClienteAntigo == vcodClienteNovo;
    if (!agente->IsNull()) {
        if (!entidade->IsNull() && RegistroAlterado(Pedido())) {
            // By region, under filter "R", a refusal also empties the customer. The region is
            // passed only when it is being kept; otherwise the order still holds the one of the
            // old customer and the rule gets none.
            const regras::TVinculoCliente vinculo{static_cast<dados::Chave>(entidade->AsFloat()),
                                                  ChaveDe(pedido::Campo(Pedido(), "CODIGO_REPRESENTANTE")),
                                                  vFiltro_digitacao_pedido == "R",
                                                  mesmaRegiao ? ChaveDe(regiao) : std::nullopt};
            if (auto recusa = regras::VerificaVinculoCliente(vinculo)) {
                // Out of the agent's regions, the customer typed is emptied.
                if (vinculo.PorRegiao) entidade->Clear();
                ::Recusa(Owner(), *recusa, Pedido());
            }
        }
        // The row is asked again because the steps before may have changed it. Without an agent
        // the customer is not applied, and just the refreshes below take place.
        if (!entidade->IsNull() && RegistroAlterado(Pedido()) && !estado_.Saindo) AplicaCliente(mesmaRegiao);
    }
    d_.AtualizaBotaoFechar();
    d_.VisualizaDescontos();
    // Another customer: the credit is read again and the freight takes the customer's default.
    if (vcodClienteAntigo != vcodClienteNovo) {
        // Asked for before the credit update further down, so that this update already knows the
        // customer is another one.
        d_.PedeNovaAtualizacaoCredito();
        entrega_->BuscaModalidadeFretePadrao();
    }
    if (!Trim(entidade->AsString()).empty()) d_.AtualizaCredito();
    // Checked last, and only once the customer has been accepted, when CODIGO_CLIENTE belongs to
    // the one typed.
    if (estado_.Aceitos.Cliente)
        if (auto recusa = regras::VerificaClienteAtivo(ChaveDe(pedido::Campo(Pedido(), "CODIGO_CLIENTE"))))
            ::Recusa(Owner(), *recusa, Pedido());
}

// Price-table default: the customer's tables (its default first), else the agent's only table.
void TCabecalhoDoPedido::TabelaPrecoPadrao() {
    // The company is a number turned into text, so it can stand in the SQL without quotes. Both
    // selects call the price table T, which lets them share this condition.
    const String empresa = ParametrosDaLista().TabelaPrecoDescentralizada
                               ? " AND T.CODIGO_EMPRESA = " + IntToStr(EmpresaDaLista())
                               : "";
    // Does for a default table what DBEdit5Exit does for a typed one, but from the row at hand:
    // number, description and quantity rule go to the order, the step is accepted, and the list
    // and the grid columns follow.
    auto adota = [&](TDataSet* q) {
        pedido::Campo(Pedido(), "NUMERO_TABELA")
            ->SetValue(colunas::Campo<TabelaPadrao>(q, "NUMERO_TABELA")->Value());
        pedido::Campo(Pedido(), "DESCRICAO_TABELA_PRECO")
            ->SetAsString(colunas::Campo<TabelaPadrao>(q, "DESCRICAO")->AsString());
        pedido::Campo(Pedido(), "TIPO_QTDE_NEGOCIADA")
            ->SetValue(colunas::Campo<TabelaPadrao>(q, "TIPO_QTDE_NEGOCIADA")->Value());
        pedido::Campo(Pedido(), "VARIACAO_UNIDADE_VENDIDA")
            ->SetValue(colunas::Campo<TabelaPadrao>(q, "VARIACAO_UNIDADE_VENDIDA")->Value());
        estado_.Aceitos.TabelaPreco = true;
        DerivaQuantidadeNegociada(d_.Lista(), {cxGridItensDBTVUNIDADES_VENDIDAS, cxGridItensDBTVPRECO_MINIMO},
                                  colunas::Campo<TabelaPadrao>(q, "TIPO_QTDE_NEGOCIADA")->AsString(),
                                  colunas::Campo<TabelaPadrao>(q, "VARIACAO_UNIDADE_VENDIDA")->AsFloat());
    };
    // Edit, button and flag always change together. The flag lets Q_ClienteAfterOpen keep the
    // field locked when the customer is read again.
    auto habilita = [this](bool h) {
        HabilitaCampo(DBEdit5, h);
        B_TabelaPreco->SetEnabled(h);
        TabelaPrecoUnica = !h;
    };
    TOwned<TQuery> doCliente = dados::Abre(
        "SELECT /*PRG#270*/ T.NUMERO_TABELA, T.DESCRICAO, T.TIPO_QTDE_NEGOCIADA, T.VARIACAO_UNIDADE_VENDIDA "
        "FROM TORVA_VEN.TABELA_PRECO T, TORVA_FIN.CLIENTE_TABELA_PRECO C WHERE C.SEQUENCIAL_TABELA_PRECO = "
        "T.SEQUENCIAL_TABELA_PRECO AND C.CODIGO_CLIENTE = :CLIENTE AND NVL(T.CANCELADO, 0) <> 1" +
            empresa + " ORDER BY NVL(C.PADRAO,0) DESC",
        {{"CLIENTE", pedido::Campo(Pedido(), "CODIGO_CLIENTE")->Value()}});
    // The customer's tables go first. The default, sorted to the top, is adopted in either case;
    // with a single table the field is locked, with two or more it stays open so another can be
    // picked.
    if (!doCliente->IsEmpty()) {
        adota(doCliente.get());
        habilita(doCliente->RecordCount() >= 2);
    } else {
        habilita(true);
    }
    // A table from the customer, or one the order already had, ends the search. The agent's tables
    // matter only when there is still none.
    if (!pedido::Campo(Pedido(), "NUMERO_TABELA")->IsNull()) return;
    TOwned<TQuery> doAgente = dados::Abre(
        "SELECT /*PRG#270*/ T.NUMERO_TABELA, T.DESCRICAO, T.TIPO_QTDE_NEGOCIADA, T.VARIACAO_UNIDADE_VENDIDA, "
        "COUNT(1) OVER () QTDE_TABELA FROM TORVA_VEN.TABELA_PRECO T, TORVA_VEN.TABELA_PRECO_REPRESENTANTE R "
        "WHERE R.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO AND R.CODIGO_REPRESENTANTE = "
        ":REPRESENTANTE "
        "AND NVL(T.CANCELADO, 0) <> 1" +
            empresa,
        {{"REPRESENTANTE", pedido::Campo(Pedido(), "CODIGO_REPRESENTANTE")->Value()}});
    // An agent with exactly one table has it adopted and locked. With several, nothing is chosen
    // and the field stays open, as the branch above left it. The count comes along in each row, so
    // the first one is enough to know it.
    if (doAgente->IsEmpty()) {
        habilita(true);
    } else if (colunas::Campo<TabelaPadrao>(doAgente, "QTDE_TABELA")->AsInteger() == 1) {
        adota(doAgente.get());
        habilita(false);
    }
}

// Payment-condition default: the one condition of the customer's situation that fits the table, else
// the situation's main condition (filled, left for the user to confirm).
void TCabecalhoDoPedido::CondicaoPagamentoPadrao() {
    // The text ends in a complete condition, so a further one can be added behind it, as is done
    // below for the main condition. Both versions need the same two parameters, which the helper
    // fills from the order.
    const String base =
        String(
            "SELECT /*PRG#270*/ P.CODIGO_CONDICAO_PAGAMENTO, P.DESCRICAO, P.SEQUENCIAL_CONDICAO_PAGAMENTO "
            "FROM TORVA_VEN.CONDICAO_PAGAMENTO P, TORVA_FIN.CONDICAO_SITUACAO S, TORVA_FIN.CLIENTE C "
            "WHERE S.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO "
            "AND S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE AND C.CODIGO_CLIENTE = "
            ":CLIENTE AND ") +
        pedidos::regras::SqlCondicaoDaTabela("P.SEQUENCIAL_CONDICAO_PAGAMENTO",
                                             pedidos::regras::TabelaPor::Numero, ":NUMERO_TABELA");
    auto abre = [&](const String& sql) {
        return dados::Abre(sql, {{"CLIENTE", pedido::Campo(Pedido(), "CODIGO_CLIENTE")->Value()},
                                 {"NUMERO_TABELA", pedido::Campo(Pedido(), "NUMERO_TABELA")->Value()}});
    };
    auto copia = [&](TDataSet* q) {
        pedido::Campo(Pedido(), "CODIGO_CONDICAO_PAGAMENTO")
            ->SetValue(colunas::Campo<CondicaoPadrao>(q, "CODIGO_CONDICAO_PAGAMENTO")->Value());
        pedido::Campo(Pedido(), "DESCRICAO_CONDICAO_PAGAMENTO")
            ->SetAsString(colunas::Campo<CondicaoPadrao>(q, "DESCRICAO")->AsString());
        pedido::Campo(Pedido(), "SEQUENCIAL_CONDICAO_PAGAMENTO")
            ->SetValue(colunas::Campo<CondicaoPadrao>(q, "SEQUENCIAL_CONDICAO_PAGAMENTO")->Value());
    };
    TOwned<TQuery> todas = abre(base);
    // Moving to the last row makes the dataset fetch them all; before that, the count may cover
    // only the rows read so far.
    todas->Last();
    // With nothing to choose from, the condition is taken, the field is locked and the step is
    // closed. If two fit and the second is the main one, that one is copied instead, but the field
    // stays open and the step is not accepted until DBEdit6Exit has checked it.
    if (todas->RecordCount() == 1) {
        copia(todas.get());
        HabilitaCampo(DBEdit6, false);
        B_CondicaoPagamento->SetEnabled(false);
        estado_.Aceitos.CondicaoPagamento = true;
        return;
    }
    TOwned<TQuery> principal = abre(base + " AND S.PRINCIPAL = 1");
    if (!principal->IsEmpty()) copia(principal.get());
    // Undoes the lock that an earlier customer with a single condition may have left, and does so
    // even if no main condition was found.
    HabilitaCampo(DBEdit6, true);
    B_CondicaoPagamento->SetEnabled(true);
}

namespace {
// The collection type E (a row with its id, description, type and minimum instalment) into the order.
void PreencheEspecie(TDataSet* Pedido, TDataSet* E) {
    // Writes the columns without going through DBEdit11Exit, so neither its checks nor the
    // acceptance flag take place. The caller decides whether the type counts as accepted.
    pedido::Campo(Pedido, "ID_ESPECIE_COBRANCA")
        ->SetValue(colunas::Campo<Especie>(E, "ID_ESPECIE_COBRANCA")->Value());
    pedido::Campo(Pedido, "DESCRICAO_ESPECIE_COBRANCA")
        ->SetAsString(colunas::Campo<Especie>(E, "DESCRICAO")->AsString());
    pedido::Campo(Pedido, "TIPO_ESPECIE_COBRANCA")
        ->SetAsString(colunas::Campo<Especie>(E, "TIPO")->AsString());
    pedido::Campo(Pedido, "DESCR_VALOR_MIN_PARCELA")
        ->SetAsString(TextoMinimoParcela(colunas::Campo<Especie>(E, "VALIDA_MINIMO_PARCELAS")->Value(),
                                         colunas::Campo<Especie>(E, "VALOR_MINIMO_PARCELA")->Value()));
}
}  // namespace

// Collection-type default, in two phases: the customer's (or agent's) single type, then the types the
// customer may use with the payment condition.
void TCabecalhoDoPedido::EspecieCobrancaPadrao() {
    const Integer busca = ParametrosDaLista().BuscaEspecieCobrancaVenda;
    // The first phase writes to the order and therefore needs it in edit or insert. If the row has
    // changed, the second runs even when a type was found, and may replace it by one that fits the
    // payment condition.
    if (EmEdicaoOuInsercao()) EspecieCobrancaUnica(busca);
    if (!(pedido::Campo(Pedido(), "ID_ESPECIE_COBRANCA")->IsNull() || RegistroAlterado(Pedido())) ||
        estado_.Saindo)
        return;
    EspecieCobrancaPermitida(busca);
}

// The only type the customer has; a customer without types takes, when the sale brings the type
// (Busca), the default of its company, category and condition, else the agent's only type.
void TCabecalhoDoPedido::EspecieCobrancaUnica(Integer Busca) {
    TOwned<TQuery> doCliente = dados::Abre(
        "SELECT /*PRG#270*/ ID_ESPECIE_COBRANCA FROM TORVA_FIN.ESPECIE_COBRANCA_CLIENTE "
        "WHERE CODIGO_CLIENTE = :CLIENTE",
        {{"CLIENTE", ChaveDoTexto(DBEdit4->Text())}});
    doCliente->Last();
    // One type is adopted at once and several are left to the second phase. Only a customer with
    // no types at all goes on to the agent or to the default search.
    if (doCliente->RecordCount() == 1) return AdotaEspecieUnica(doCliente.get());
    if (!doCliente->IsEmpty()) return;
    // Where the user chooses the type, the agent's only one is adopted; with none or several the
    // field is left for typing.
    if (Busca == 0) {
        TOwned<TQuery> doAgente = dados::Abre(
            "SELECT /*PRG#270*/ ID_ESPECIE_COBRANCA FROM TORVA_FIN.ESPECIE_COBRANCA_REPRES "
            "WHERE CODIGO_REPRESENTANTE = :REPRESENTANTE",
            {{"REPRESENTANTE", ChaveDoTexto(DBEdit1->Text())}});
        doAgente->Last();
        if (doAgente->RecordCount() == 1) AdotaEspecieUnica(doAgente.get());
        return;
    }
    const dados::Chave especie =
        buscaEspecieCobrancaPadrao(ChaveDoCampo(pedido::Campo(Pedido(), "CODIGO_EMPRESA")),
                                   ChaveDoTexto(DBEdit4->Text()), ChaveDoTexto(DBEdit3->Text()),
                                   ChaveDoCampo(pedido::Campo(Pedido(), "SEQUENCIAL_CONDICAO_PAGAMENTO")));
    pedido::Campo(Pedido(), "ID_ESPECIE_COBRANCA")->SetValue(especie);
    TOwned<TQuery> e = dados::Abre(SqlDescricaoEspecie, {{"ESPECIE", especie}});
    // An id with no registered type stays in the order but brings no description or minimum
    // instalment.
    if (!e->IsEmpty()) {
        pedido::Campo(Pedido(), "DESCRICAO_ESPECIE_COBRANCA")
            ->SetAsString(colunas::Campo<Especie>(e, "DESCRICAO")->AsString());
        pedido::Campo(Pedido(), "DESCR_VALOR_MIN_PARCELA")
            ->SetAsString(TextoMinimoParcela(colunas::Campo<Especie>(e, "VALIDA_MINIMO_PARCELAS")->Value(),
                                             colunas::Campo<Especie>(e, "VALOR_MINIMO_PARCELA")->Value()));
    }
    DBEdit11->SetReadOnly(true);
    B_EspeciePagamento->SetEnabled(false);
}

// A single type (a row of Tipos) is the order's and is not typed.
void TCabecalhoDoPedido::AdotaEspecieUnica(TDataSet* Tipos) {
    // DBEdit11Exit looks at the text of the edit first and would clear the descriptions and return
    // if it were empty, so the text is set along with the column.
    DBEdit11->SetText(colunas::Campo<EspecieUnica>(Tipos, "ID_ESPECIE_COBRANCA")->AsString());
    pedido::Campo(Pedido(), "ID_ESPECIE_COBRANCA")
        ->SetValue(colunas::Campo<EspecieUnica>(Tipos, "ID_ESPECIE_COBRANCA")->Value());
    // The adopted type is checked like a typed one. If it is refused with an abort, the two lines
    // below are not reached and the field is not locked here.
    DBEdit11Exit(this);
    DBEdit11->SetReadOnly(true);
    B_EspeciePagamento->SetEnabled(false);
}

// The types the customer may use with the payment condition: one is the order's and is not typed; of
// several, the one marked default is taken (typed only when the sale does not bring the type), else the
// agent's only type.
void TCabecalhoDoPedido::EspecieCobrancaPermitida(Integer Busca) {
    especie_pagamento_cliente_padrao = 0;
    TOwned<TQuery> permitidas = dados::Abre(
        "SELECT /*PRG#270*/ E.ID_ESPECIE_COBRANCA, E.DESCRICAO, E.TIPO, E.VALIDA_MINIMO_PARCELAS, "
        "E.VALOR_MINIMO_PARCELA, NVL(EC.PADRAO,0) PADRAO FROM TORVA_FIN.ESPECIE_COBRANCA E, "
        "TORVA_FIN.ESPECIE_COBRANCA_CLIENTE EC WHERE EC.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA "
        "AND TORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA, "
        ":SEQUENCIAL_CONDICAO_PAGAMENTO) = 1 AND EC.CODIGO_CLIENTE = :CLIENTE ORDER BY NVL(EC.PADRAO,0) DESC",
        {{"SEQUENCIAL_CONDICAO_PAGAMENTO", pedido::Campo(Pedido(), "SEQUENCIAL_CONDICAO_PAGAMENTO")->Value()},
         {"CLIENTE", pedido::Campo(Pedido(), "CODIGO_CLIENTE")->Value()}});
    // The number of distinct types and the sum of their default marks.
    std::set<double> tipos;
    // Types are counted once each, while the marks are added up: types 3 (marked) and 7 give a
    // count of 2 and a sum of 1, so there is one clear default. Two marked types give a sum of 2,
    // and none of them is preferred.
    Integer padroes = 0;
    for (; !permitidas->Eof(); permitidas->Next()) {
        tipos.insert(colunas::Campo<Especie>(permitidas, "ID_ESPECIE_COBRANCA")->AsFloat());
        padroes += colunas::Campo<Especie>(permitidas, "PADRAO")->AsInteger();
    }
    // Back to the first row, which by the sort order is the marked one if there is any. The
    // branches below copy from it.
    permitidas->First();
    // Kept beyond this method: the search button and DBEdit11Exit read it to know whether the
    // customer has types of its own. No permitted type gives 0, and then none of the branches
    // below applies.
    especie_pagamento_cliente = static_cast<Integer>(tipos.size());
    especie_pagamento_cliente_padrao = padroes;
    if (especie_pagamento_cliente == 1) {
        PreencheEspecie(Pedido(), permitidas.get());
        HabilitaCampo(DBEdit11, false);
        B_EspeciePagamento->SetEnabled(false);
        estado_.Aceitos.EspeciePagamento = true;
    } else if (especie_pagamento_cliente > 1 && especie_pagamento_cliente_padrao == 1) {
        // The default is filled in but its step is not accepted here, unlike the single type
        // above. Whether the user may change it depends on the mode.
        PreencheEspecie(Pedido(), permitidas.get());
        HabilitaCampo(DBEdit11, Busca == 0);
        B_EspeciePagamento->SetEnabled(Busca == 0);
    } else if (especie_pagamento_cliente > 1) {
        TOwned<TQuery> doAgente = dados::Abre(
            "SELECT /*PRG#270*/ E.ID_ESPECIE_COBRANCA, E.DESCRICAO, E.TIPO, E.VALIDA_MINIMO_PARCELAS, "
            "E.VALOR_MINIMO_PARCELA FROM TORVA_FIN.ESPECIE_COBRANCA E, TORVA_FIN.ESPECIE_COBRANCA_REPRES R "
            "WHERE R.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA AND R.CODIGO_REPRESENTANTE = :REPRESENTANTE",
            {{"REPRESENTANTE", pedido::Campo(Pedido(), "CODIGO_REPRESENTANTE")->Value()}});
        doAgente->Last();
        // Several types without one clear default: the agent's only type decides. If the agent has
        // none or several, the order is left as it is.
        if (doAgente->RecordCount() == 1) PreencheEspecie(Pedido(), doAgente.get());
    }
}

// ---- customer purchase order and commercial section -----------------------------------------------------

void TCabecalhoDoPedido::DBEdit12Exit(TObject*) {
    TField* pedidoCliente = pedido::Campo(Pedido(), "PEDIDO_CLIENTE");
    // Only a child order whose invoice is not yet authorised is written at once. For the others
    // the number stays in the row and goes with the normal save.
    if (!d_.PedidoFilhoSemNotaAutorizada() || pedidoCliente->IsNull()) return;
    GravaPedidoClienteDoFilho(pedidoCliente->AsString());
}

// The child order's purchase order written at once, in one unit of work, only while the order is
// stored as this form read it, and as the form's own value: its later save and checks see it as theirs.
void TCabecalhoDoPedido::GravaPedidoClienteDoFilho(const String& PedidoCliente) {
    dados::ConfereLinha(acoes::Id::GravaPedidoCliente, Pedido(), [&] {
        regras::ConfereTocadas(Pedido()->WriteValuesAsOwn({{"PEDIDO_CLIENTE", PedidoCliente}}), 1,
                               "o pedido " + pedido::Campo(Pedido(), "NUMERO_PEDIDO")->AsString());
    });
}

void TCabecalhoDoPedido::b_secaoClick(TObject* Sender) {
    Foca(DBEdit9);
    if (PesquisaNoPedido(PesquisaGlobal, Pedido(), "ID_SECAO_COMERCIAL", pesquisas_->Secao(), 2, 1, 3))
        DBEdit9Exit(Sender);
}

// A section brings its own price table, so one lookup closes two steps of the header.
// CompletaCabecalho is not called here; the next field accepted does that.
void TCabecalhoDoPedido::DBEdit9Exit(TObject*) {
    TField* secao = pedido::Campo(Pedido(), "ID_SECAO_COMERCIAL");
    if (secao->IsNull() || !RegistroAlterado(Pedido())) return;
    TOwned<TQuery> q = dados::Abre(
        "SELECT /*PRG#270*/ SC.DESCRICAO DESCRICAO_SECAO, T.NUMERO_TABELA, T.DESCRICAO DESCRICAO_TABELA "
        "FROM TORVA_VEN.SECAO_COMERCIAL SC, TORVA_VEN.SECAO_COMERCIAL_CLIENTE SCC, TORVA_VEN.TABELA_PRECO T "
        "WHERE SCC.ID_SECAO_COMERCIAL = SC.ID_SECAO_COMERCIAL AND SCC.CODIGO_CLIENTE = :CODIGO_CLIENTE "
        "AND T.SEQUENCIAL_TABELA_PRECO = SCC.SEQUENCIAL_TABELA_PRECO AND SC.ID_SECAO_COMERCIAL = "
        ":ID_SECAO_COMERCIAL",
        {{"CODIGO_CLIENTE", pedido::Campo(Pedido(), "CODIGO_CLIENTE")->Value()},
         {"ID_SECAO_COMERCIAL", secao->Value()}});
    // The section is not tied to this customer, or has no price table. Nothing is copied and
    // neither step is closed, so the header cannot be completed by it.
    if (q->IsEmpty()) return;
    pedido::Campo(Pedido(), "DESCRICAO_SECAO_COMERCIAL")
        ->SetAsString(colunas::Campo<Secao>(q, "DESCRICAO_SECAO")->AsString());
    pedido::Campo(Pedido(), "NUMERO_TABELA")->SetValue(colunas::Campo<Secao>(q, "NUMERO_TABELA")->Value());
    pedido::Campo(Pedido(), "DESCRICAO_TABELA_PRECO")
        ->SetAsString(colunas::Campo<Secao>(q, "DESCRICAO_TABELA")->AsString());
    estado_.Aceitos.Secao = true;
    estado_.Aceitos.TabelaPreco = true;
}

// ---- export port and remittance customer
// -------------------------------------------------------------------

void TCabecalhoDoPedido::DBEdit14Exit(TObject*) {
    if (Trim(DBEdit14->Text()).empty()) return;
    const Variant d = BuscaValor("TORVA_VEN.PORTO", "DESCRICAO", "SEQUENCIAL_PORTO", "",
                                 pedido::Campo(Pedido(), "SEQUENCIAL_PORTO")->Value());
    pedido::Campo(Pedido(), "DESCRICAO_PORTO")->SetAsString(d.IsNull() ? "" : d.AsString());
}

// The remittance customer must be a live customer of the order's agent; another is refused and the
// field emptied, the focus moving on.
void TCabecalhoDoPedido::DBEdit15Exit(TObject*) {
    TField* remessa = pedido::Campo(Pedido(), "CODIGO_CLIENTE_REMESSA");
    if (remessa->IsNull()) {
        tabRemessaContaOrdemPanelSituacaoSEFAZ->SetVisible(false);
        return;
    }
    const regras::TClienteRemessa cliente = regras::ClienteRemessaDoRepresentante(
        pedido::Campo(Pedido(), "CODIGO_REPRESENTANTE")->Value(), remessa->Value());
    if (!cliente.Recusa) {
        pedido::Campo(Pedido(), "RAZAO_CLIENTE_REMESSA")->SetAsString(cliente.Nome);
        // The list is asked for the SEFAZ situation of the customer just accepted, so the panel
        // concerns the new one.
        if (TListaPedidos* lista = d_.Lista()) lista->ConsultaClienteNotaRemessaSituacaoSEFAZ();
        return;
    }
    // Shown without an abort, because the columns still have to be cleared and the user is allowed
    // to leave the field.
    MostraRecusa(*cliente.Recusa);
    pedido::Campo(Pedido(), "RAZAO_CLIENTE_REMESSA")->Clear();
    remessa->Clear();
    tabRemessaContaOrdemPanelSituacaoSEFAZ->SetVisible(false);
}

// ---- agent and sales-team lookups -----------------------------------------------------------------------

void TCabecalhoDoPedido::b_representanteClick(TObject* Sender) {
    Foca(DBEdit1);
    // Noted before the search and the agent's handler run, as both work on the order.
    const bool tinhaCliente = !pedido::Campo(Pedido(), "CODIGO_ENTIDADE_CLIENTE")->IsNull();
    if (!PesquisaNoPedido(PesquisaGlobal, Pedido(), "CODIGO_ENTIDADE_REPRESENTANTE",
                          pesquisas_->Representante(), 1, 2, 3))
        return;
    DBEdit1Exit(nullptr);
    // A new agent means that the customer must be checked against him. Under filter "R" this is
    // skipped if the order had no customer before; under the other filters the handler runs anyway
    // and, with the customer still empty, only clears its columns.
    if (vFiltro_digitacao_pedido != "R" || tinhaCliente) DBEdit4Exit(Sender);
}

void TCabecalhoDoPedido::b_EquipeVendaClick(TObject*) {
    Foca(dbEquipeVenda);
    if (PesquisaNoPedido(PesquisaGlobal, Pedido(), "CODIGO_EQUIPE_VENDA", pesquisas_->EquipeVenda(), 1, 2, 1))
        dbEquipeVendaExit(nullptr);
}

// F3 in a header field clicks its lookup button (only when the button is enabled, unless Sempre).
void TCabecalhoDoPedido::TeclaPesquisa(Word Key, TSpeedButton* Botao, bool Sempre) {
    if (Key == VK_F3 && (Sempre || Botao->Enabled())) Botao->Click();
}

void TCabecalhoDoPedido::DBEdit1KeyDown(TObject*, Word& Key, TShiftState) {
    TeclaPesquisa(Key, b_representante, false);
}

void TCabecalhoDoPedido::dbEquipeVendaKeyDown(TObject*, Word& Key, TShiftState) {
    TeclaPesquisa(Key, b_EquipeVenda, false);
}

// ---- export port and remittance-customer lookups ----------------------------------------------------

void TCabecalhoDoPedido::b_portoClick(TObject*) {
    Foca(DBEdit14);
    if (PesquisaNoPedido(PesquisaGlobal, Pedido(), "SEQUENCIAL_PORTO", pesquisas_->Porto(), 1, 2, 1))
        DBEdit14Exit(nullptr);
}

void TCabecalhoDoPedido::SpeedButton4Click(TObject*) {
    Foca(DBEdit15);
    if (PesquisaNoPedido(PesquisaGlobal, Pedido(), "CODIGO_CLIENTE_REMESSA", pesquisas_->ClienteRemessa(), 1,
                         2, 3))
        DBEdit15Exit(SpeedButton4);
}

// ---- return note ----------------------------------------------------------------------------------------

void TCabecalhoDoPedido::b_nota_devClick(TObject*) {
    Foca(DBNotaDevolucao);
    if (PesquisaNoPedido(PesquisaGlobal, Pedido(), "NOTA_DEVOLUCAO", pesquisas_->NotaDevolucao(), 1, 4, 3))
        DBNotaDevolucaoExit(b_nota_dev);
}

// The return note must be an open return entry note; a valid one may complete the header.
void TCabecalhoDoPedido::DBNotaDevolucaoExit(TObject*) {
    TField* nota = pedido::Campo(Pedido(), "NOTA_DEVOLUCAO");
    if (nota->IsNull() || nota->AsFloat() == 0 || !EmEdicaoOuInsercao()) return;
    // The select ends in a bare AND, so NotaDevolucaoAberta must be a complete condition and begin
    // with a blank or a bracket. It holds what makes a return note open, and is shared with
    // nothing else in this method.
    TOwned<TQuery> q = dados::Abre(
        String("SELECT /*PRG#270*/ T.NOTA_ENTRADA, 'Nota: ' || TO_CHAR(T.NOTA_ENTRADA) || ' Série: ' || "
               "T.SERIE DESC_ENTRADA_DEV FROM TORVA_MAT.NOTA_ENTRADA T, TORVA_MAT.CATEGORIA_NOTA_ENTRADA CN "
               "WHERE CN.ID_CATEGORIA_NOTA_ENTRADA = T.ID_CATEGORIA_NOTA_ENTRADA AND "
               "T.SEQUENCIAL_NOTA_ENTRADA = :NOTA "
               "AND") +
            NotaDevolucaoAberta,
        {{"NOTA", nota->Value()}});
    if (q->IsEmpty()) {
        // The step is opened again before the refusal, since an earlier note may have closed it.
        estado_.Aceitos.NotaDevolucao = false;
        ::Recusa(
            Owner(),
            TRecusa{
                "Atenção! Nota de Devolução não está aberta ou não pertence ao cliente informado neste pedido! Por favor Verifique!",
                mtError, ""},
            Pedido());
    }
    pedido::Campo(Pedido(), "DESC_ENTRADA_DEV")
        ->SetAsString(colunas::Campo<NotaDevolucao>(q, "DESC_ENTRADA_DEV")->AsString());
    pedido::Campo(Pedido(), "NRO_NOTA_DEV")
        ->SetAsString(colunas::Campo<NotaDevolucao>(q, "NOTA_ENTRADA")->AsString());
    estado_.Aceitos.NotaDevolucao = true;
    CompletaCabecalho(false);
}

// ---- sales team, the tabs the category switches on, the datasets' events ----------------------------

void TCabecalhoDoPedido::dbEquipeVendaExit(TObject*) {
    TField* codigo = pedido::Campo(Pedido(), "CODIGO_EQUIPE_VENDA");
    if (codigo->IsNull() || !RegistroAlterado(Pedido())) return;
    // USER is the database login, so a team is found only if the person connected belongs to it.
    TOwned<TQuery> q = dados::Abre(
        "SELECT /*PRG#270*/ EV.ID_EQUIPE_VENDA, EV.DESCRICAO FROM TORVA_VEN.EQUIPE_VENDA EV, "
        "TORVA_VEN.EQUIPE_VENDA_USUARIO EU WHERE EU.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA AND EU.USERNAME = "
        "USER "
        "AND EV.CODIGO_EQUIPE_VENDA = :CODIGO",
        {{"CODIGO", codigo->AsString()}});
    // An unknown team, or one the user is not in, raises no refusal: description and id are
    // emptied and the code typed stays.
    if (q->IsEmpty()) {
        pedido::Campo(Pedido(), "DESCRICAO_EQUIPE_VENDA")->Clear();
        pedido::Campo(Pedido(), "ID_EQUIPE_VENDA")->Clear();
    } else {
        pedido::Campo(Pedido(), "DESCRICAO_EQUIPE_VENDA")
            ->SetValue(colunas::Campo<EquipeDoUsuario>(q, "DESCRICAO")->Value());
        pedido::Campo(Pedido(), "ID_EQUIPE_VENDA")
            ->SetValue(colunas::Campo<EquipeDoUsuario>(q, "ID_EQUIPE_VENDA")->Value());
    }
}

// The export and remittance tabs by the order's category.
void TCabecalhoDoPedido::ConfiguraAbasExportacaoRemessa() {
    Q_Categoria->Close();
    Q_Categoria->ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO")
        ->SetValue(pedido::Campo(Pedido(), "SEQUENCIAL_CATEGORIA_PEDIDO")->Value());
    Q_Categoria->Open();
    // Clears a column only if it holds something and the order can be written, so an order just
    // being viewed is neither changed nor made to raise an error.
    auto limpa = [this](const char* nome) {
        TField* f = Pedido()->FieldByName(nome);
        if (!f->IsNull() && EmEdicaoOuInsercao()) f->Clear();
    };
    if (Q_Categoria->IsEmpty()) {
        Tab_Exp->SetTabVisible(false);
        limpa("SEQUENCIAL_PORTO");
        return;
    }
    // Either side is enough: a category that is not "EXP" still shows the tab for a customer whose
    // state is "EX". That state is set by AbreCliente, so the tab is right only after the customer
    // has been read.
    if (colunas::Campo<consultas_detalhe::CamposCategoria>(Q_Categoria, "SUB_OPERACAO")->AsString() ==
            "EXP" ||
        vUf_Cliente == "EX") {
        Tab_Exp->SetTabVisible(true);
    } else {
        Tab_Exp->SetTabVisible(false);
        limpa("SEQUENCIAL_PORTO");
    }
    if (colunas::Campo<consultas_detalhe::CamposCategoria>(Q_Categoria, "GERAR_NOTA_REMESSA")->AsInteger() ==
        1) {
        tabRemessaContaOrdem->SetTabVisible(true);
        // The panel depends on the block history of the remittance customer already in the order.
        // DBEdit15Exit hides it again when that customer is emptied or refused.
        tabRemessaContaOrdemPanelSituacaoSEFAZ->SetVisible(dados::Existe(
            "SELECT /*PRG#270*/ 1 FROM TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE "
            "AND TIPO_MOTIVO = 7",
            {{"CLIENTE", pedido::Campo(Pedido(), "CODIGO_CLIENTE_REMESSA")->Value()}}));
    } else {
        // Leaving such a category removes what belonged to it: tab, panel, the remittance customer
        // in the order and the note's remark kept by the list.
        tabRemessaContaOrdem->SetTabVisible(false);
        tabRemessaContaOrdemPanelSituacaoSEFAZ->SetVisible(false);
        limpa("CODIGO_CLIENTE_REMESSA");
        if (TListaPedidos* lista = d_.Lista()) lista->LimpaObservacaoNotaRemessa();
    }
}

void TCabecalhoDoPedido::ConfiguraNumeracaoReservada() {
    if (Inteiro(LeConfiguracao("codigo_pais_empresa")) != 5860) return;
    Q_Categoria->Close();
    Q_Categoria->ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO")
        ->SetValue(pedido::Campo(Pedido(), "SEQUENCIAL_CATEGORIA_PEDIDO")->Value());
    Q_Categoria->Open();
    // The test for a row comes first, so an order without a category hides the panel and no column
    // is read from an empty result.
    pnlNumeroReservado->SetVisible(
        !Q_Categoria->IsEmpty() &&
        colunas::Campo<consultas_detalhe::CamposCategoria>(Q_Categoria, "UTILIZA_NUMERACAO_NF_RESERVADA")
                ->AsInteger() == 1);
}

void TCabecalhoDoPedido::BuscaEquipeVendaPadrao(String& CodigoEquipe, dados::Chave CodigoRepresentante) {
    // Emptied first, so the caller gets an empty code unless exactly one is found; the method does
    // not pick among several. An agent code of 0 switches the agent condition off and leaves the
    // user's own teams as the only limit.
    CodigoEquipe = "";
    TOwned<TQuery> q = dados::Abre(
        "SELECT /*PRG#270*/ DISTINCT EV.CODIGO_EQUIPE_VENDA, COUNT(*) OVER () QTDE FROM "
        "TORVA_VEN.EQUIPE_VENDA EV, "
        "TORVA_VEN.EQUIPE_VENDA_MEMBRO EM, TORVA_VEN.EQUIPE_VENDA_USUARIO EU "
        "WHERE EM.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA AND EU.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA "
        "AND (EM.CODIGO_REPRESENTANTE = :REPRESENTANTE OR :REPRESENTANTE = 0) AND EU.USERNAME = USER "
        "ORDER BY EV.CODIGO_EQUIPE_VENDA",
        {{"REPRESENTANTE", CodigoRepresentante}});
    if (!q->IsEmpty() && colunas::Campo<EquipePadrao>(q, "QTDE")->AsInteger() == 1)
        CodigoEquipe = colunas::Campo<EquipePadrao>(q, "CODIGO_EQUIPE_VENDA")->AsString();
}

void TCabecalhoDoPedido::Q_ClienteAfterOpen(TDataSet*) {
    // The query may be opened before there is an order, or while one is only viewed. The panel is
    // then left alone, but the purchase-order flag at the end is still refreshed.
    if (Pedido() != nullptr && EmEdicaoOuInsercao()) {
        const int secao =
            Q_Cliente->IsEmpty()
                ? 0
                : colunas::Campo<consultas_detalhe::CamposCliente>(Q_Cliente, "tem_secao")->AsInteger();
        Panel_Secao->SetVisible(secao > 0);
        if (Pedido()->State() == dsInsert) {
            // For a new order the table is typed only if nothing else sets it: with a section it
            // comes from there, and a single default table is fixed. A section count of 0 with no
            // single table leaves the field open.
            const bool habilita = secao <= 0 && !TabelaPrecoUnica;
            HabilitaCampo(DBEdit5, habilita);
            B_TabelaPreco->SetEnabled(habilita);
        }
    }
    // Without a customer row the requirement is off, so that of the previous customer does not
    // linger.
    vExigeInfPedidoCompraXML = Q_Cliente->IsEmpty() ? 0
                                                    : colunas::Campo<consultas_detalhe::CamposCliente>(
                                                          Q_Cliente, "EXIGE_INF_PEDIDO_COMPRA_XML")
                                                          ->AsInteger();
}

void TCabecalhoDoPedido::Q_CategoriaAfterOpen(TDataSet*) {
    TListaPedidos* lista = d_.Lista();
    // The auxiliary quantity is asked for only under this calculation method of the list. With no
    // category or no list it is 0, and the tests stand in that order so neither is read when
    // absent.
    vExigeInfQtdeAuxiliar =
        !Q_Categoria->IsEmpty() && lista != nullptr && lista->CalculoFaturamento() == "METODO_M"
            ? colunas::Campo<consultas_detalhe::CamposCategoria>(Q_Categoria, "INFORMAR_QTDE_AUX_MOV_ESTOQUE")
                  ->AsInteger()
            : 0;
    vValidarCotaEstoqueComercial =
        !Q_Categoria->IsEmpty() &&
        colunas::Campo<consultas_detalhe::CamposCategoria>(Q_Categoria, "UTILIZA_COTA_ESTOQUE")
                ->AsInteger() == 1;
}

void TCabecalhoDoPedido::Q_HistoricoReentregaBeforeOpen(TDataSet*) {
    // Bound at each opening, so the history belongs to the order current at that moment. Whoever
    // shows it only has to close and open the query, without knowing its parameter.
    Q_HistoricoReentrega->ParamByName("SEQUENCIAL_PEDIDO")
        ->SetValue(pedido::Campo(Pedido(), "SEQUENCIAL_PEDIDO")->Value());
}
