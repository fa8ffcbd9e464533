// The order header: agent, customer and the cascade that follows it (region, category, price table,
// payment condition, collection type, postal-code checks), the fields after the customer with their
// lookups, and the step that opens the first item once the header is complete.
//
// Lookup texts go to the global lookup dialog as SQL text: every code taken from the order row enters
// them as a whole number, and a code that must be a quoted literal is written only when it is a plain
// number (otherwise the list shows no rows). The form's own queries bind every value.
#include <cctype>
#include <set>

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "order_detail/regras/CascataCliente.h"
#include "order_detail/regras/CondicaoPagamento.h"
#include "order_detail/regras/EspecieCobranca.h"
#include "order_detail/regras/Pesquisa.h"
#include "order_detail/regras/Representante.h"
#include "order_detail/regras/TabelaPreco.h"
#include "orders/ListaPedidos.h"
#include "orders/regras/CondicaoTabela.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/Graphics.h"
#include "ui/Menus.h"
#include "ui/cxDBEdits.h"
#include "ui/cxGrid.h"

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

namespace {

// A code of the order row written into a lookup text: its whole number.
String Inteiro(TField* f) {
    return f->IsNull() ? String("0") : IntToStr(static_cast<Int64>(f->AsFloat()));
}

// The code typed in an edit, 0 when the text is not a plain whole number.
dados::Chave ChaveDoTexto(const String& texto) {
    const String t = Trim(texto);
    if (t.empty() || t.size() > 18) return 0;
    for (char c : t)
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    return std::stoll(t);
}

// A key of the order row, 0 for none.
dados::Chave ChaveDoCampo(const TField* Campo) {
    return dados::ChaveDe(Campo).value_or(0);
}

// Upper case of the letters a to z only (accented letters stay as they are).
String MaiusculasAZ(String s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

String TrocaTodos(String s, const String& de, const String& para) {
    for (size_t p = s.find(de); p != String::npos; p = s.find(de, p + para.size()))
        s.replace(p, de.size(), para);
    return s;
}

void Foca(TWinControl* c) {
    try {
        if (c != nullptr && c->CanFocus()) c->SetFocus();
    } catch (const std::exception&) {
    }
}

// Focuses a field of the agent-and-customer panel, else the panel itself (a failed focus change is
// ignored).
void FocaOuPainel(TWinControl* Campo, TWinControl* Painel) {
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
    return lista != nullptr && lista->VisualizaTodosPedidos();
}

String TextoMinimoParcela(const Variant& valida, const Variant& valor) {
    if (Real(valida) != 1) return "Não há";
    return FormatFloat(",0.00", Real(valor));
}

}  // namespace

// The customer's own price tables, for the price-table lookup text.
const char* const SqlVerificaTabelaPrecoCliente =
    "select /*PRG#270*/ t.descricao \"Descrição\", t.Numero_Tabela \"Número\", t.descricao, "
    "t.sequencial_tabela_preco, t.numero_tabela, t.variacao_unidade_vendida, t.tipo_qtde_negociada "
    "from torva_ven.tabela_preco t, torva_fin.cliente_tabela_preco cl "
    "where cl.sequencial_tabela_preco = t.sequencial_tabela_preco and cl.codigo_cliente = :codigo_cliente "
    "order by t.numero_tabela";

// The freight modalities offered: the company's and the customer's own (both marked default), the
// modalities 3 and 4 only from layout 4 of the electronic invoice on.
const char* const SqlModalidadePadrao =
    "SELECT /*PRG#270*/ X.* FROM (SELECT M.CODIGO_MODALIDADE_FRETE, "
    "SUBSTR(M.CODIGO_MODALIDADE_FRETE || ' - ' || M.DESCRICAO, 1, 120) DESC_MODALIDADE, "
    "CASE WHEN TO_CHAR(M.CODIGO_MODALIDADE_FRETE) = P.FRETE_PADRAO THEN 1 ELSE 0 END PADRAO, 0 COBRAR_FRETE_VENDA "
    "FROM TORVA_FIS.MODALIDADE_FRETE_NFE M, TORVA_VEN.PARAMETROS P, TORVA_FIN.CLIENTE C "
    "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE "
    "AND M.CODIGO_MODALIDADE_FRETE <> NVL(C.CODIGO_MODALIDADE_FRETE, -1) "
    "AND (TO_NUMBER(SUBSTR(NVL(P.VERSAO_XML_NFE, '0'), 1, 1)) >= 4 OR M.CODIGO_MODALIDADE_FRETE NOT IN (3, "
    "4)) "
    "UNION ALL SELECT M.CODIGO_MODALIDADE_FRETE, "
    "SUBSTR(M.CODIGO_MODALIDADE_FRETE || ' - ' || M.DESCRICAO, 1, 120), 1, NVL(C.COBRAR_FRETE_VENDA, 0) "
    "FROM TORVA_FIS.MODALIDADE_FRETE_NFE M, TORVA_VEN.PARAMETROS P, TORVA_FIN.CLIENTE C "
    "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE "
    "AND M.CODIGO_MODALIDADE_FRETE = C.CODIGO_MODALIDADE_FRETE "
    "AND (TO_NUMBER(SUBSTR(NVL(P.VERSAO_XML_NFE, '0'), 1, 1)) >= 4 OR M.CODIGO_MODALIDADE_FRETE NOT IN (3, "
    "4))) X "
    "ORDER BY X.PADRAO DESC, X.CODIGO_MODALIDADE_FRETE";

void TF_DigitacaoPedidoDetalhe::LigaCabecalho() {
    Q_VerificaTabelaPrecoCliente->SQL().SetText(SqlVerificaTabelaPrecoCliente);
    Q_Entidade->SQL().SetText(
        "SELECT /*PRG#270*/ ENTIDADE.ID_ENTIDADE FROM TORVA_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = "
        ":CODIGO_ENTIDADE");

    Q_ModalidadePadrao->SQL().SetText(SqlModalidadePadrao);
    // The re-delivery history: the order's return reports with their reason and re-delivery load list.
    Q_HistoricoReentrega->SQL().SetText(
        "SELECT /*PRG#270*/ CPE.SEQUENCIAL_ROMANEIO_REENTREGA ROMANEIO, B.ID_BOLETIM_OCORRENCIA_DEV, "
        "M.CODIGO_MOTIVO || ' - ' || M.DESCRICAO MOTIVO_OCORRENCIA, B.OBSERVACAO, CPE.USUARIO, CPE.DATA "
        "FROM TORVA_VEN.BOLETIM_OCORRENCIA_DEV B LEFT JOIN TORVA_VEN.MOTIVO_DEVOLUCAO_VENDA M "
        "ON M.ID_MOTIVO_DEVOLUCAO_VENDA = B.ID_MOTIVO_DEVOLUCAO_VENDA LEFT JOIN "
        "TORVA_VEN.CONTROLE_PEDIDO_ENTREGAS "
        "CPE ON CPE.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV WHERE B.SEQUENCIAL_PEDIDO = "
        ":SEQUENCIAL_PEDIDO AND B.OPERACAO = 'R' ORDER BY CPE.DATA DESC, B.ID_BOLETIM_OCORRENCIA_DEV");
    LigaDescontos();
    DBNotaDevolucao->OnExit = [this](TObject* s) { DBNotaDevolucaoExit(s); };
    b_nota_dev->OnClick = [this](TObject* s) { b_nota_devClick(s); };
    dblkModalidadeFrete->ListField = "DESC_MODALIDADE";
    chkCobrarFrete->Properties().OnChange = [this](TObject* s) { cxDBCheckBox1PropertiesChange(s); };
    AdrockDBDateTimeEdit1->OnEnter = [this](TObject* s) { AdrockDBDateTimeEdit1Enter(s); };
    DBLookupComboBox2->OnExit = [this](TObject* s) { DBLookupComboBox2Exit(s); };
    DBLookupComboBox2->OnCloseUp = [this](TObject* s) { DBLookupComboBox2Exit(s); };
    B_Local_Entrega->OnClick = [this](TObject* s) { B_Local_EntregaClick(s); };
    DBEdit12->OnExit = [this](TObject* s) { DBEdit12Exit(s); };
    DBEdit14->OnExit = [this](TObject* s) { DBEdit14Exit(s); };
    DBEdit15->OnExit = [this](TObject* s) { DBEdit15Exit(s); };

    auto f3 = [](TSpeedButton* botao) {
        return [botao](TObject*, Word& Key, TShiftState) {
            if (Key == VK_F3 && botao->Enabled()) botao->Click();
        };
    };
    DBEdit1->OnExit = [this](TObject* s) { DBEdit1Exit(s); };
    DBEdit1->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit1KeyDown(s, k, sh); };
    b_representante->OnClick = [this](TObject* s) { b_representanteClick(s); };
    dbEquipeVenda->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) {
        dbEquipeVendaKeyDown(s, k, sh);
    };
    b_EquipeVenda->OnClick = [this](TObject* s) { b_EquipeVendaClick(s); };
    DBEdit14->OnKeyDown = f3(b_porto);
    DBNotaDevolucao->OnKeyDown = f3(b_nota_dev);
    b_porto->OnClick = [this](TObject* s) { b_portoClick(s); };
    // The remittance customer's F3 opens its lookup whatever the button's state.
    DBEdit15->OnKeyDown = [this](TObject*, Word& k, TShiftState) { TeclaPesquisa(k, SpeedButton4, true); };
    SpeedButton4->OnClick = [this](TObject* s) { SpeedButton4Click(s); };
    // The date's change once it is in the field (picked, or typed and left), so that a save sees it.
    AdrockDBDateTimeEdit1->Properties().OnEditValueChanged = [this](TObject* s) {
        AdrockDBDateTimeEdit1PropertiesChange(s);
    };
    // The header's codes as their columns (NUMBER(10)) hold them.
    for (TDBEdit* codigo : {DBEdit1, DBEdit4, DBEdit9, DBEdit3, DBEdit5, DBEdit6, DBEdit11})
        CampoDeCodigo(codigo, 10);
    DBEdit4->OnEnter = [this](TObject* s) { DBEdit4Enter(s); };
    DBEdit4->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit4KeyDown(s, k, sh); };
    DBEdit9->OnExit = [this](TObject* s) { DBEdit9Exit(s); };
    DBEdit9->OnKeyDown = f3(b_secao);
    b_secao->OnClick = [this](TObject* s) { b_secaoClick(s); };
    DBEdit3->OnKeyDown = f3(B_Categoria);
    B_Categoria->OnClick = [this](TObject* s) { B_CategoriaClick(s); };
    DBEdit5->OnKeyDown = f3(B_TabelaPreco);
    DBEdit6->OnKeyDown = f3(B_CondicaoPagamento);
    B_CondicaoPagamento->OnClick = [this](TObject* s) { B_CondicaoPagamentoClick(s); };
    DBEdit11->OnExit = [this](TObject* s) { DBEdit11Exit(s); };
    DBEdit11->OnKeyDown = f3(B_EspeciePagamento);
    B_EspeciePagamento->OnClick = [this](TObject* s) { B_EspeciePagamentoClick(s); };
}

// ---- price-table lookup text and currency index ------------------------------------------------------

String TF_DigitacaoPedidoDetalhe::alimentaSqlTabelaPreco(const String& Tipo) {
    TField* cliente = MainTable->FieldByName("CODIGO_CLIENTE");
    Q_VerificaTabelaPrecoCliente->Close();
    Q_VerificaTabelaPrecoCliente->ParamByName("codigo_cliente")->SetValue(cliente->Value());
    Q_VerificaTabelaPrecoCliente->Open();
    if (!Q_VerificaTabelaPrecoCliente->IsEmpty())
        return TrocaTodos(MaiusculasAZ(Q_VerificaTabelaPrecoCliente->SQL().Text()), ":CODIGO_CLIENTE",
                          Inteiro(cliente));
    const String agente = Inteiro(MainTable->FieldByName("CODIGO_REPRESENTANTE"));
    String sql = Tipo == "L" ? "SELECT /*PRG#270*/ T.descricao \"Descrição\", T.Numero_Tabela \"Número\" "
                             : "SELECT T.descricao, T.numero_tabela, T.sequencial_tabela_preco, "
                               "T.variacao_unidade_vendida, T.tipo_qtde_negociada ";
    sql +=
        "FROM TORVA_VEN.Tabela_Preco T, TORVA_VEN.Tabela_Preco_Representante TR "
        "WHERE TR.Sequencial_Tabela_Preco = T.Sequencial_Tabela_Preco AND TR.Codigo_Representante = " +
        agente + " AND T.Cancelado <> 1";
    if (ParametrosDaLista().TabelaPrecoDescentralizada)
        sql += " AND T.Codigo_Empresa = " + IntToStr(EmpresaDaLista());
    return sql;
}

void TF_DigitacaoPedidoDetalhe::ValidaIndiceDolar() {
    if (LeConfiguracao("codigo_pais_empresa").AsString() != "5860") return;
    vIndiceDolar =
        dados::ChaveDe(
            dados::Primeiro(
                " SELECT /*PRG#270*/ I.CODIGO_INDICE, I.DESCRICAO FROM TORVA_VEN.TABELA_PRECO P, TORVA_FIN.INDICE I "
                "WHERE P.NUMERO_TABELA = :NUMERO_TABELA AND p.CODIGO_EMPRESA = :CODIGO_EMPRESA "
                "AND P.CODIGO_INDICE = I.CODIGO_INDICE",
                {{"NUMERO_TABELA", MainTable->FieldByName("NUMERO_TABELA")->AsString()},
                 {"CODIGO_EMPRESA", EmpresaDaLista()}}))
            .value_or(0);
}

// ---- header completion ----------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::CompletaCabecalho(bool MoveFoco) {
    if (MainTable->State() != dsInsert) return;
    if (MoveFoco) {
        if (!estado_.Aceitos.Agente) return;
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
        return;
    }
    B_Adiciona->Click();
    TListaPedidos* lista = Lista();
    if (lista != nullptr && lista->Origem() == "BO") {
        gbAdicionaItensBO->SetVisible(true);
        IncluirProdutodoBoletimOcorrncia1->SetVisible(true);
        IncluirProdutoComposio1->SetVisible(true);
        if (MainTable->FieldByName("SITUACAO_PED")->AsString() != "Faturado")
            HabilitaControles(gbAdicionaItensBO, true);
    }
}

// ---- price table ------------------------------------------------------------------------------------------

namespace {
// The negotiated-quantity flags of the list and the item grid's unit columns, from an adopted table.
void DerivaQuantidadeNegociada(TListaPedidos* lista, std::initializer_list<TcxGridColumn*> colunasUnidades,
                               const String& tipo, double variacao) {
    if (lista != nullptr)
        lista->DefineQtdeNegociada(tipo == "P" && variacao == 1, tipo == "I" && variacao == 1);
    for (TcxGridColumn* coluna : colunasUnidades) coluna->SetVisible(variacao > 0);
}
}  // namespace

void TF_DigitacaoPedidoDetalhe::B_TabelaPrecoClick(TObject* Sender) {
    Foca(DBEdit5);
    const TPesquisaGlobalDetalhe& pesquisa = PesquisaGlobal;
    if (!pesquisa) throw Exception("Formulário TF_PesquisaGlobal5 não disponível nesta biblioteca.");
    const Variant escolhido = pesquisa(alimentaSqlTabelaPreco("L"), 2, 1, 3);
    if (escolhido.IsNull() || escolhido.IsEmpty()) return;
    if (!EmEdicaoOuInsercao()) MainTable->Edit();
    MainTable->FieldByName("NUMERO_TABELA")->SetValue(escolhido);
    DBEdit5Exit(Sender);
}

// The price table typed is checked (regras/TabelaPreco) when the row changed; the order takes its price
// type, negotiated quantity and description.
void TF_DigitacaoPedidoDetalhe::DBEdit5Exit(TObject*) {
    TField* numero = MainTable->FieldByName("NUMERO_TABELA");
    if (Trim(DBEdit5->Text()).empty()) {
        if (EmEdicaoOuInsercao()) MainTable->FieldByName("DESCRICAO_TABELA_PRECO")->Clear();
        return;
    }
    if (numero->IsNull() || numero->AsFloat() == 0 || !RegistroAlterado(MainTable)) return;
    const bool descentralizada = ParametrosDaLista().TabelaPrecoDescentralizada;
    auto chave = [this](const char* nome) {
        TField* f = MainTable->FieldByName(nome);
        return f->IsNull() ? std::nullopt : std::optional<dados::Chave>(f->AsLargeInt());
    };
    const regras::TTabelaPrecoAdotada tabela = regras::VerificaTabelaPreco(
        {numero->AsLargeInt(), chave("CODIGO_REPRESENTANTE"), chave("CODIGO_CLIENTE"),
         descentralizada ? std::optional<dados::Chave>(chave("CODIGO_EMPRESA").value_or(0)) : std::nullopt});
    if (tabela.Recusa) ::Recusa(this, *tabela.Recusa, MainTable);
    AdotaQuantidadeNegociada(tabela.TipoQtdeNegociada, tabela.VariacaoUnidadeVendida);
    MainTable->FieldByName("TIPO_PRECO")->SetValue(tabela.TipoPreco);
    MostraDescricaoTabela(descentralizada);
    estado_.Aceitos.TabelaPreco = true;
    AtualizaBotaoFechar();
    CompletaCabecalho(false);
}

// How the order's quantities are negotiated, from its table: the list's display and the item grid's
// columns follow.
void TF_DigitacaoPedidoDetalhe::AdotaQuantidadeNegociada(const String& Tipo, double Variacao) {
    DerivaQuantidadeNegociada(Lista(), {cxGridItensDBTVUNIDADES_VENDIDAS, cxGridItensDBTVPRECO_MINIMO}, Tipo,
                              Variacao);
    MainTable->FieldByName("VARIACAO_UNIDADE_VENDIDA")->SetAsFloat(Variacao);
    MainTable->FieldByName("TIPO_QTDE_NEGOCIADA")->SetAsString(Tipo);
}

// The table's description, of the list's company with decentralised tables or in country 5860; there
// the table's currency index follows it (the dollar index of the order, its name after the description,
// and the index's own negotiated quantity).
void TF_DigitacaoPedidoDetalhe::MostraDescricaoTabela(bool Descentralizada) {
    const Int64 empresaLista = EmpresaDaLista();
    TField* numero = MainTable->FieldByName("NUMERO_TABELA");
    const bool pais5860 = Inteiro(LeConfiguracao("codigo_pais_empresa")) == 5860;
    const Variant descricao =
        BuscaValor("TORVA_VEN.TABELA_PRECO", "DESCRICAO", "NUMERO_TABELA",
                   Descentralizada || pais5860 ? "CODIGO_EMPRESA = " + IntToStr(empresaLista) : String(),
                   numero->Value());
    MainTable->FieldByName("DESCRICAO_TABELA_PRECO")
        ->SetAsString(descricao.IsNull() ? "" : descricao.AsString());
    if (!pais5860) return;
    TOwned<TQuery> indice = dados::Abre(
        "SELECT /*PRG#270*/ I.DESCRICAO, I.CODIGO_INDICE, NVL(P.TIPO_QTDE_NEGOCIADA, 'I') "
        "TIPO_QTDE_NEGOCIADA, "
        "NVL(P.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA FROM TORVA_VEN.TABELA_PRECO P, "
        "TORVA_FIN.INDICE I WHERE P.CODIGO_INDICE = I.CODIGO_INDICE AND P.NUMERO_TABELA = :NUMERO "
        "AND P.CODIGO_EMPRESA = :EMPRESA",
        {{"NUMERO", numero->Value()}, {"EMPRESA", empresaLista}});
    vIndiceDolar = indice->IsEmpty() ? 0 : dados::ChaveDe(indice->FieldByName("CODIGO_INDICE")).value_or(0);
    if (indice->IsEmpty()) return;
    TField* d = MainTable->FieldByName("DESCRICAO_TABELA_PRECO");
    d->SetAsString(d->AsString() + " - " + indice->FieldByName("DESCRICAO")->AsString());
    AdotaQuantidadeNegociada(indice->FieldByName("TIPO_QTDE_NEGOCIADA")->AsString(),
                             indice->FieldByName("VARIACAO_UNIDADE_VENDIDA")->AsFloat());
}

// ---- category ---------------------------------------------------------------------------------------------

namespace {
// The candidate categories of the company's category filter (0 the agent's, 1 the customer's, 2 both
// with the agent's first, 3 both with the customer's first; other values none). Agente and Cliente
// are the SQL of the two codes (a bind or a whole number); Extra narrows each half.
String TextoCategorias(Integer Filtro, const String& Agente, const String& Cliente, const String& Extra) {
    const String colunas = "SELECT CP.SEQUENCIAL_CATEGORIA_PEDIDO \"Código\", CP.DESCRICAO \"Descrição\", ";
    const String resto =
        ", NVL(CP.FATURAMENTO_PRODUTO_FALTA, 0) FATURAMENTO_PRODUTO_FALTA, "
        "NVL(CP.CATEGORIA_DEFAULT, 0) CATEGORIA_DEFAULT ";
    const String agente = colunas + "NVL(CR.\"DEFAULT\", 0) \"Padrão\", 'R' TIPO" + resto +
                          "FROM TORVA_VEN.CATEGORIA_PEDIDO CP, TORVA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE CR "
                          "WHERE CR.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO "
                          "AND CR.CODIGO_REPRESENTANTE = " +
                          Agente + Extra;
    const String cliente = colunas + "NVL(CC.\"DEFAULT\", 0) \"Padrão\", 'C' TIPO" + resto +
                           "FROM TORVA_VEN.CATEGORIA_PEDIDO CP, TORVA_VEN.CATEGORIA_PEDIDO_CLIENTE CC "
                           "WHERE CC.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO "
                           "AND CC.CODIGO_CLIENTE = " +
                           Cliente + Extra;
    String uniao, ordem;
    switch (Filtro) {
        case 0:
            uniao = agente;
            ordem = "X.\"Padrão\" DESC, X.CATEGORIA_DEFAULT DESC";
            break;
        case 1:
            uniao = cliente;
            ordem = "X.\"Padrão\" DESC, X.CATEGORIA_DEFAULT DESC";
            break;
        case 2:
        case 3:
            uniao = agente + " UNION ALL " + cliente;
            ordem = String("X.TIPO ") + (Filtro == 2 ? "DESC" : "ASC") +
                    ", X.\"Padrão\" DESC, X.CATEGORIA_DEFAULT DESC";
            break;
        default:
            uniao = agente + " AND 1 = 0";
            ordem = "1";
    }
    return "SELECT /*PRG#270*/ X.* FROM (" + uniao + ") X ORDER BY " + ordem;
}

// The candidate categories of the filter for the order's agent and customer, opened; Extra narrows each
// half (binding the category as :PEDIDO when it names one).
TOwned<TQuery> CategoriasCandidatas(Integer Filtro, TDataSet* Pedido, const String& Extra = "") {
    TOwned<TQuery> q = dados::Prepara(TextoCategorias(Filtro, ":REPRESENTANTE", ":CLIENTE", Extra));
    // Only the agent's half names the agent, and only the customer's half the customer.
    if (Filtro != 1)
        q->ParamByName("REPRESENTANTE")->SetValue(Pedido->FieldByName("CODIGO_REPRESENTANTE")->Value());
    if (Filtro >= 1 && Filtro <= 3)
        q->ParamByName("CLIENTE")->SetValue(Pedido->FieldByName("CODIGO_CLIENTE")->Value());
    if (Extra.find(":PEDIDO") != String::npos)
        q->ParamByName("PEDIDO")->SetValue(Pedido->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->Value());
    q->Open();
    return q;
}
}  // namespace

String TF_DigitacaoPedidoDetalhe::SqlPesquisaCategoria() {
    return TextoCategorias(vFiltroCategoriaVenda, Inteiro(MainTable->FieldByName("CODIGO_REPRESENTANTE")),
                           Inteiro(MainTable->FieldByName("CODIGO_CLIENTE")),
                           " AND CP.ATIVA = 1 AND ((CP.PERMISSAO_EMPRESA = 1 AND EXISTS (SELECT 1 FROM "
                           "TORVA_VEN.CATEGORIA_PEDIDO_EMPRESA CE WHERE CE.SEQUENCIAL_CATEGORIA_PEDIDO = "
                           "CP.SEQUENCIAL_CATEGORIA_PEDIDO AND CE.CODIGO_EMPRESA = " +
                               Inteiro(MainTable->FieldByName("CODIGO_EMPRESA")) +
                               ")) OR CP.PERMISSAO_EMPRESA = 0)");
}

namespace {
// Opens the form's lookup and writes its answer into the order field; false when the user cancelled.
bool Pesquisa(const TPesquisaGlobalDetalhe& pesquisa, TDataSet* Pedido, const char* Campo, const String& Sql,
              int Resultado, int Busca, int Operador) {
    if (!pesquisa) throw Exception("Formulário TF_PesquisaGlobal5 não disponível nesta biblioteca.");
    const Variant escolhido = pesquisa(Sql, Resultado, Busca, Operador);
    if (escolhido.IsNull() || escolhido.IsEmpty()) return false;
    if (Pedido->State() != dsEdit && Pedido->State() != dsInsert) Pedido->Edit();
    Pedido->FieldByName(Campo)->SetValue(escolhido);
    return true;
}
}  // namespace

void TF_DigitacaoPedidoDetalhe::B_CategoriaClick(TObject* Sender) {
    Foca(DBEdit3);
    if (Pesquisa(PesquisaGlobal, MainTable, "SEQUENCIAL_CATEGORIA_PEDIDO", SqlPesquisaCategoria(), 1, 2, 3))
        DBEdit3Exit(Sender);
}

void TF_DigitacaoPedidoDetalhe::DBEdit3Exit(TObject*) {
    TField* categoria = MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO");
    if (Trim(DBEdit3->Text()).empty()) {
        if (EmEdicaoOuInsercao()) MainTable->FieldByName("DESCRICAO_CATEGORIA")->Clear();
        return;
    }
    const bool alterado = RegistroAlterado(MainTable);
    if (!categoria->IsNull() && categoria->AsFloat() != 0 && alterado) {
        ConfiguraAbasExportacaoRemessa();
        const Variant descricao = BuscaValor("TORVA_VEN.CATEGORIA_PEDIDO", "DESCRICAO",
                                             "SEQUENCIAL_CATEGORIA_PEDIDO", "ativa = 1", categoria->Value());
        MainTable->FieldByName("DESCRICAO_CATEGORIA")
            ->SetAsString(descricao.IsNull() ? "" : descricao.AsString());
        TOwned<TQuery> q =
            CategoriasCandidatas(vFiltroCategoriaVenda, MainTable,
                                 " AND CP.SEQUENCIAL_CATEGORIA_PEDIDO = :PEDIDO AND CP.ATIVA = 1");
        Categoria_OK = !q->IsEmpty();
        AtualizaCreditoCliente();
        if (q->IsEmpty() || q->FieldByName("FATURAMENTO_PRODUTO_FALTA")->AsInteger() != 1) {
            if (!MainTable->FieldByName("NOTA_DEVOLUCAO")->IsNull())
                MainTable->FieldByName("NOTA_DEVOLUCAO")->Clear();
            pnlNotaDevolucao->SetVisible(false);
            estado_.Aceitos.NotaDevolucao = true;
        } else {
            pnlNotaDevolucao->SetVisible(true);
            estado_.Aceitos.NotaDevolucao = false;
        }
        if (q->IsEmpty())
            ::Recusa(
                this,
                TRecusa{
                    "Categoria não localizada! Verifique se a Categoria pertence a este Cliente ou Representante, ou se está ativa!",
                    mtWarning, "SEQUENCIAL_CATEGORIA_PEDIDO"},
                MainTable);
        Q_Categoria->Close();
        Q_Categoria->ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO")->SetValue(categoria->Value());
        Q_Categoria->Open();
        gbConsultaSefaz->SetVisible(ativaConsultaSEFAZ(dados::ChaveDe(categoria).value_or(0)));
        CompletaCabecalho(false);
    }
    ConfiguraNumeracaoReservada();
    AjustaPainelCabecalho();
    if (ParametrosDaLista().BuscaEspecieCobrancaVenda == 1 && RegistroAlterado(MainTable)) {
        const dados::Chave especie =
            buscaEspecieCobrancaPadrao(ChaveDoCampo(MainTable->FieldByName("CODIGO_EMPRESA")),
                                       ChaveDoTexto(DBEdit4->Text()), ChaveDoTexto(DBEdit3->Text()),
                                       ChaveDoCampo(MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")));
        MainTable->FieldByName("ID_ESPECIE_COBRANCA")->SetValue(especie);
        const Variant descricao =
            BuscaValor("TORVA_FIN.ESPECIE_COBRANCA", "DESCRICAO", "ID_ESPECIE_COBRANCA", "", especie);
        MainTable->FieldByName("DESCRICAO_ESPECIE_COBRANCA")
            ->SetAsString(descricao.IsNull() ? "" : descricao.AsString());
        DBEdit11->SetReadOnly(true);
        B_EspeciePagamento->SetEnabled(false);
    }
}

// ---- payment condition ------------------------------------------------------------------------------------

String TF_DigitacaoPedidoDetalhe::SqlPesquisaCondicaoPagamento() {
    // The customer, company and table codes are quoted literals of plain numbers.
    const String fit = pedidos::regras::SqlCondicaoDaTabela(
        "P.SEQUENCIAL_CONDICAO_PAGAMENTO", pedidos::regras::TabelaPor::Numero,
        regras::LiteralCodigo(MainTable->FieldByName("NUMERO_TABELA")->AsString()));
    return "SELECT /*PRG#270*/ DISTINCT P.DESCRICAO \"Descrição\", P.CODIGO_CONDICAO_PAGAMENTO \"Código\" "
           "FROM TORVA_VEN.CONDICAO_PAGAMENTO P, TORVA_FIN.CONDICAO_SITUACAO S, TORVA_FIN.CLIENTE C "
           "WHERE S.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO "
           "AND S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE AND C.CODIGO_CLIENTE = " +
           regras::LiteralCodigo(Inteiro(MainTable->FieldByName("CODIGO_CLIENTE"))) +
           " AND EXISTS (SELECT 1 FROM TORVA_VEN.PARCELA_CONDICAO PC WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO "
           "= "
           "P.SEQUENCIAL_CONDICAO_PAGAMENTO) AND (S.CODIGO_EMPRESA IS NULL OR S.CODIGO_EMPRESA = " +
           regras::LiteralCodigo(Inteiro(MainTable->FieldByName("CODIGO_EMPRESA"))) + ") AND " + fit;
}

void TF_DigitacaoPedidoDetalhe::B_CondicaoPagamentoClick(TObject* Sender) {
    Foca(DBEdit6);
    if (Pesquisa(PesquisaGlobal, MainTable, "CODIGO_CONDICAO_PAGAMENTO", SqlPesquisaCondicaoPagamento(), 2, 1,
                 3))
        DBEdit6Exit(Sender);
}

void TF_DigitacaoPedidoDetalhe::DBEdit6Exit(TObject*) {
    TField* codigo = MainTable->FieldByName("CODIGO_CONDICAO_PAGAMENTO");
    const String texto = Trim(DBEdit6->Text());
    if (texto.empty()) {
        if (EmEdicaoOuInsercao()) {
            MainTable->FieldByName("DESCRICAO_CONDICAO_PAGAMENTO")->Clear();
            MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")->Clear();
        }
        return;
    }
    const bool existe = dados::Existe(
        "SELECT /*PRG#270*/ 1 FROM TORVA_VEN.CONDICAO_PAGAMENTO WHERE "
        "CODIGO_CONDICAO_PAGAMENTO = :CODIGO",
        {{"CODIGO", codigo->AsString()}});
    if (!(existe || texto != "0") || !RegistroAlterado(MainTable)) return;
    TOwned<TQuery> condicao = dados::Abre(
        "SELECT /*PRG#270*/ DESCRICAO, SEQUENCIAL_CONDICAO_PAGAMENTO FROM TORVA_VEN.CONDICAO_PAGAMENTO "
        "WHERE CODIGO_CONDICAO_PAGAMENTO = :CODIGO",
        {{"CODIGO", codigo->AsString()}});
    MainTable->FieldByName("DESCRICAO_CONDICAO_PAGAMENTO")
        ->SetAsString(condicao->IsEmpty() ? "" : condicao->FieldByName("DESCRICAO")->AsString());
    MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")
        ->SetValue(condicao->IsEmpty() ? Variant()
                                       : condicao->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value());
    const regras::TCondicaoPedido pedido{
        MainTable->FieldByName("CODIGO_CLIENTE")->Value(), MainTable->FieldByName("CODIGO_EMPRESA")->Value(),
        MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value(), codigo->AsString(),
        MainTable->FieldByName("NUMERO_TABELA")->Value()};
    if (auto recusa = regras::VerificaCondicaoPagamento(pedido)) ::Recusa(this, *recusa, MainTable);
    estado_.Aceitos.CondicaoPagamento = true;
    CompletaCabecalho(false);
    Visualiza_Descontos();
    AtualizaCreditoCliente();
}

// ---- collection type
// ----------------------------------------------------------------------------------------

namespace {
const char* const SqlDescricaoEspecie =
    "SELECT /*PRG#270*/ E.ID_ESPECIE_COBRANCA, E.DESCRICAO, E.TIPO, E.VALIDA_MINIMO_PARCELAS, "
    "E.VALOR_MINIMO_PARCELA FROM TORVA_FIN.ESPECIE_COBRANCA E WHERE E.ID_ESPECIE_COBRANCA = :ESPECIE";
}  // namespace

String TF_DigitacaoPedidoDetalhe::SqlPesquisaEspecieCobranca() {
    const bool doCliente = especie_pagamento_cliente != 0;
    const String dono =
        doCliente ? "TORVA_FIN.ESPECIE_COBRANCA_CLIENTE X WHERE X.CODIGO_CLIENTE = " +
                        regras::LiteralCodigo(Inteiro(MainTable->FieldByName("CODIGO_CLIENTE")))
                  : "TORVA_FIN.ESPECIE_COBRANCA_REPRES X WHERE X.CODIGO_REPRESENTANTE = " +
                        regras::LiteralCodigo(Inteiro(MainTable->FieldByName("CODIGO_REPRESENTANTE")));
    return "SELECT /*PRG#270*/ DISTINCT E.DESCRICAO \"Descrição\", E.ID_ESPECIE_COBRANCA \"Código\", "
           "DECODE(E.TIPO, 'CO', 'Cobrança', 'CA', 'Carteira', 'CH', 'Cheque-Pré', 'AV', 'À Vista', 'CT', "
           "'Cartão de Crédito', E.TIPO) \"Tipo\" FROM TORVA_FIN.ESPECIE_COBRANCA E WHERE "
           "TORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA, " +
           Inteiro(MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")) +
           ") = 1 AND E.ID_ESPECIE_COBRANCA IN (SELECT X.ID_ESPECIE_COBRANCA FROM " + dono + ")";
}

void TF_DigitacaoPedidoDetalhe::B_EspeciePagamentoClick(TObject* Sender) {
    Foca(DBEdit11);
    if (ParametrosDaLista().BuscaEspecieCobrancaVenda != 0) return;
    const String sql = SqlPesquisaEspecieCobranca();
    if (dados::Abre(sql, {})->IsEmpty())
        ::Recusa(
            this,
            TRecusa{
                especie_pagamento_cliente != 0
                    ? "As Espécies de Cobrança permitidas neste Cliente não estão cadastradas na Condição, verifique!"
                    : "As Espécies de Cobrança permitidas neste Representante não estão cadastradas na Condição, verifique!",
                mtWarning, ""},
            MainTable);
    if (Pesquisa(PesquisaGlobal, MainTable, "ID_ESPECIE_COBRANCA", sql, 2, 1, 3)) DBEdit11Exit(Sender);
}

void TF_DigitacaoPedidoDetalhe::DBEdit11Exit(TObject*) {
    TField* especie = MainTable->FieldByName("ID_ESPECIE_COBRANCA");
    if (Trim(DBEdit11->Text()).empty()) {
        if (EmEdicaoOuInsercao()) {
            MainTable->FieldByName("DESCRICAO_ESPECIE_COBRANCA")->Clear();
            MainTable->FieldByName("TIPO_ESPECIE_COBRANCA")->Clear();
            MainTable->FieldByName("DESCR_VALOR_MIN_PARCELA")->Clear();
        }
        return;
    }
    if (especie->IsNull() || especie->AsFloat() == 0 || !RegistroAlterado(MainTable)) return;
    const Variant condicao = MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value();
    if (Real(condicao) > 0) {
        const regras::TEspecieDaCondicao e = regras::EspecieDaCondicao(especie->Value(), condicao);
        if (e.Recusa) {
            MostraRecusa(*e.Recusa);
            MainTable->FieldByName("DESCRICAO_ESPECIE_COBRANCA")->Clear();
            MainTable->FieldByName("DESCR_VALOR_MIN_PARCELA")->Clear();
            Abort();
        }
        MainTable->FieldByName("DESCRICAO_ESPECIE_COBRANCA")->SetAsString(e.Descricao);
        MainTable->FieldByName("TIPO_ESPECIE_COBRANCA")->SetAsString(e.Tipo);
        MainTable->FieldByName("DESCR_VALOR_MIN_PARCELA")
            ->SetAsString(TextoMinimoParcela(e.ValidaMinimoParcelas, e.ValorMinimoParcela));
    }
    if (ParametrosDaLista().BuscaEspecieCobrancaVenda == 0) {
        if (auto recusa =
                regras::VerificaEspecieAutorizada(especie->Value(), especie_pagamento_cliente != 0,
                                                  MainTable->FieldByName("CODIGO_CLIENTE")->Value(),
                                                  MainTable->FieldByName("CODIGO_REPRESENTANTE")->Value()))
            ::Recusa(this, *recusa, MainTable);
    }
    estado_.Aceitos.EspeciePagamento = true;
    const bool cartao = MainTable->FieldByName("TIPO_ESPECIE_COBRANCA")->AsString() == "CT";
    pnlSituacaoPagamento->SetVisible(cartao);
    if (cartao && EmEdicaoOuInsercao() && MainTable->FieldByName("DESCRICAO_CARTAO_SITUACAO")->IsNull())
        MainTable->FieldByName("DESCRICAO_CARTAO_SITUACAO")->SetAsString("Aguardando geração do link.");
    painelCredito_->AjustaPainelSituacaoCliente();
    CompletaCabecalho(false);
    Foca(CheckBox1);
}

dados::Chave TF_DigitacaoPedidoDetalhe::buscaEspecieCobrancaPadrao(dados::Chave codigoEmpresa,
                                                                   dados::Chave codigoCliente,
                                                                   dados::Chave codigoCategoria,
                                                                   dados::Chave sequencialCondicaoPagamento) {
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
    if (candidato == 0) {
        candidato = ParametrosDaLista().IdEspecieCobrancaPadrao;
    }
    return candidato;
}

// ---- agent ------------------------------------------------------------------------------------------------

// The agent typed is checked against the company's typing filter (regras/Representante) when the row
// changed; its code, name and sales form (and by team its default team) come into the order; its entity
// must be active.
void TF_DigitacaoPedidoDetalhe::DBEdit1Exit(TObject*) {
    TField* agente = MainTable->FieldByName("CODIGO_ENTIDADE_REPRESENTANTE");
    const bool informado = !agente->IsNull() && agente->AsFloat() != 0;
    if (informado && RegistroAlterado(MainTable) && !estado_.Saindo) {
        TField* regiao = MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA");
        const regras::TRepresentantePedido representante{
            agente->AsLargeInt(),
            vFiltro_digitacao_pedido,
            regiao->IsNull() ? std::nullopt : std::optional<dados::Chave>(regiao->AsLargeInt()),
            VeTodasRegioes(Lista()),
            MainTable->FieldByName("CODIGO_EQUIPE_VENDA")->AsString(),
            vRepresentanteDigitando};
        if (auto recusa = regras::VerificaRepresentante(representante)) ::Recusa(this, *recusa, MainTable);
    }
    if (informado)
        TrazDadosDoRepresentante(agente->Value());
    else {
        MainTable->FieldByName("CODIGO_REPRESENTANTE")->Clear();
        MainTable->FieldByName("NOME_FANTASIA_REPRESENTANTE")->Clear();
        if (TField* f = MainTable->FindField("FORMA_PEDIDO")) f->Clear();
    }
    Visualiza_Descontos();
    estado_.Aceitos.Agente = Q_Entidade->Active() && !Q_Entidade->IsEmpty();
    if (!estado_.Aceitos.Agente) return;
    if (auto recusa = regras::VerificaRepresentanteAtivo(
            dados::ChaveDe(Q_Entidade->FieldByName("ID_ENTIDADE")).value_or(0)))
        ::Recusa(this, *recusa, MainTable);
}

// The agent's code, name and sales form from its entity, and by team its default team.
void TF_DigitacaoPedidoDetalhe::TrazDadosDoRepresentante(const Variant& Entidade) {
    Q_Entidade->Close();
    Q_Entidade->ParamByName("CODIGO_ENTIDADE")->SetValue(Entidade);
    Q_Entidade->Open();
    const Variant idEntidade =
        Q_Entidade->IsEmpty() ? Variant() : Q_Entidade->FieldByName("ID_ENTIDADE")->Value();
    const Variant representante =
        BuscaValor("TORVA_FIN.REPRESENTANTE", "CODIGO_REPRESENTANTE", "ID_ENTIDADE", "", idEntidade);
    MainTable->FieldByName("CODIGO_REPRESENTANTE")->SetValue(representante);
    const Variant fantasia = BuscaValor("TORVA_VEN.ENTIDADE", "FANTASIA", "ID_ENTIDADE", "", idEntidade);
    MainTable->FieldByName("NOME_FANTASIA_REPRESENTANTE")
        ->SetAsString(fantasia.IsNull() ? "" : fantasia.AsString());
    const Variant forma =
        BuscaValor("TORVA_FIN.REPRESENTANTE", "VENDA_PADRAO", "CODIGO_REPRESENTANTE", "", representante);
    if (TField* f = MainTable->FindField("FORMA_PEDIDO"))
        f->SetAsString(forma.IsNull() ? "" : forma.AsString());
    if (MainTable->FieldByName("CODIGO_EQUIPE_VENDA")->AsString().empty() &&
        vFiltro_digitacao_pedido == "E") {
        String equipe;
        BuscaEquipeVendaPadrao(equipe, dados::ChaveDe(representante).value_or(0));
        MainTable->FieldByName("CODIGO_EQUIPE_VENDA")->SetAsString(equipe);
        dbEquipeVendaExit(nullptr);
    }
}

// ---- customer
// -----------------------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::DBEdit4Enter(TObject*) {
    vcodClienteAntigo = dados::ChaveDe(MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE")).value_or(0);
}

void TF_DigitacaoPedidoDetalhe::DBEdit4KeyDown(TObject*, Word& Key, TShiftState) {
    if (Key == VK_F3) {
        if (B_Cliente->Enabled()) B_Cliente->Click();
    } else if (Key == VK_ESCAPE) {
        FocaOuPainel(DBEdit1, Panel_AgenteCliente);
    }
}

// A refusal that sends the user back to the customer field: warning, focus, silent abort.
void TF_DigitacaoPedidoDetalhe::RecusaNoCliente(const String& Mensagem) {
    if (!RecusaJaContada(DBEdit4, Mensagem)) MessageDlg(Mensagem, mtWarning, {mbOK}, 0);
    FocaOuPainel(DBEdit4, Panel_AgenteCliente);
    Abort();
}

using dados::ChaveDe;

// The order's sales region from the customer's, or the refusal of a customer with none.
void TF_DigitacaoPedidoDetalhe::RegiaoDoCliente() {
    const regras::TRegiaoCliente regiao =
        regras::RegiaoDoCliente(ChaveDe(MainTable->FieldByName("CODIGO_CLIENTE")));
    if (regiao.Recusa) ::Recusa(this, *regiao.Recusa, MainTable);
    MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA")->SetValue(dados::OuNulo(regiao.Regiao));
    MainTable->FieldByName("REGIAO_VENDA")->SetAsString(regiao.Nome);
}

// The agent from the customer: the customer's region, then its only agent in that region.
void TF_DigitacaoPedidoDetalhe::BuscaAgenteDoCliente() {
    TField* cliente = MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE");
    if (!cliente->IsNull() && RegistroAlterado(MainTable) && !estado_.Saindo) AbreCliente(false);
    RegiaoDoCliente();
    const regras::TAgentesCliente agentes =
        regras::AgentesDoCliente(static_cast<dados::Chave>(cliente->AsFloat()),
                                 ChaveDe(MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA")));
    if (agentes.Recusa) RecusaNoCliente(agentes.Recusa->Mensagem);
    if (!Trim(DBEdit1->Text()).empty() && agentes.Quantidade == 1) {
        MainTable->FieldByName("CODIGO_ENTIDADE_REPRESENTANTE")
            ->SetValue(dados::OuNulo(agentes.EntidadeRepresentante));
        DBEdit1Exit(nullptr);
        DBEdit4Exit(nullptr);
    }
}

// The customer's queries reopened for the customer typed, and its code, name and state on the order
// (with its entity and what shows its limits when Completo).
void TF_DigitacaoPedidoDetalhe::AbreCliente(bool Completo) {
    const Variant entidade = MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE")->Value();
    Q_Entidade->Close();
    Q_Entidade->ParamByName("CODIGO_ENTIDADE")->SetValue(entidade);
    Q_Entidade->Open();
    Q_Cliente->Close();
    Q_Cliente->ParamByName("CODIGO_ENTIDADE")->SetValue(entidade);
    Q_Cliente->ParamByName("CODIGO_EMPRESA")->SetValue(MainTable->FieldByName("CODIGO_EMPRESA")->Value());
    Q_Cliente->Open();
    MainTable->FieldByName("CODIGO_CLIENTE")->SetValue(Q_Cliente->FieldByName("CODIGO_CLIENTE")->Value());
    MainTable->FieldByName("NOME_CLIENTE")->SetAsString(Q_Cliente->FieldByName("NOME")->AsString());
    vUf_Cliente = Q_Cliente->FieldByName("UF")->AsString();
    if (!Completo) return;
    MainTable->FieldByName("ID_ENTIDADE_CLIENTE")->SetValue(Q_Cliente->FieldByName("ID_ENTIDADE")->Value());
    Tab_Exp->SetTabVisible(vUf_Cliente == "EX");
    if (!Q_Cliente->IsEmpty()) {
        ExibeLimitesMatrizRede();
        Label20->SetCaption(Q_Cliente->FieldByName("TIPO_LIMITE_PEDIDO")->AsString() == "D"
                                ? "Limite p/ Dia"
                                : "Limite p/ Pedido");
    }
}

// The customer's delivery place: its main address, or the other place the order names.
void TF_DigitacaoPedidoDetalhe::MostraLocalEntregaDoCliente() {
    const bool semLocal = MainTable->FieldByName("SEQUENCIAL_LOCAL_ENTREGA")->IsNull();
    Q_LocalEntrega->Close();
    Q_LocalEntrega->ParamByName("CODIGO_CLIENTE")
        ->SetValue(MainTable->FieldByName("CODIGO_CLIENTE")->Value());
    Q_LocalEntrega->ParamByName("SEQUENCIAL_LOCAL_ENTREGA")->SetAsFloat(0);
    Q_LocalEntrega->ParamByName("LOCAL_ENTREGA")->SetAsFloat(semLocal ? 0 : 1);
    Q_LocalEntrega->Open();
    (semLocal ? check_enderecoprincipal : check_outro)->SetChecked(true);
    const bool vazio = Q_LocalEntrega->IsEmpty();
    auto texto = [&](const char* campo) {
        return vazio ? String() : Q_LocalEntrega->FieldByName(campo)->AsString();
    };
    lb_bairro_local_entrega->SetCaption(texto("BAIRRO_LOCAL_ENTREGA"));
    lb_cidade_local_entrega->SetCaption(texto("CIDADE_LOCAL_ENTREGA"));
    lb_cep_local_entrega->SetCaption(texto("CEP_LOCAL_ENTREGA"));
    lb_uf_local_entrega->SetCaption(texto("UF_LOCAL_ENTREGA"));
}

// The category default: the only candidate category of the agent or customer, or the one marked
// default, taken for a new order or an order without one.
void TF_DigitacaoPedidoDetalhe::CategoriaPadraoDoCliente() {
    TField* categoria = MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO");
    if (!((categoria->IsNull() || RegistroAlterado(MainTable)) && !estado_.Saindo)) return;
    TOwned<TQuery> c = CategoriasCandidatas(vFiltroCategoriaVenda, MainTable);
    std::set<double> distintas;
    for (; !c->Eof(); c->Next()) distintas.insert(c->FieldByName("Código")->AsFloat());
    c->First();
    if (!c->IsEmpty() && (distintas.size() == 1 || c->FieldByName("Padrão")->AsInteger() == 1) &&
        (MainTable->State() == dsInsert || categoria->IsNull())) {
        categoria->SetValue(c->FieldByName("Código")->Value());
        MainTable->FieldByName("DESCRICAO_CATEGORIA")->SetAsString(c->FieldByName("Descrição")->AsString());
        DBEdit3Exit(nullptr);
    }
    Categoria_OK = categoria->AsFloat() != 0;
}

// The customer typed: its data on the order and the defaults that follow it (region, category, price
// table, payment condition, collection type), its postal codes checked, then the header's next field.
void TF_DigitacaoPedidoDetalhe::AplicaCliente(bool MesmaRegiao) {
    MainTable->FieldByName("ID_ESPECIE_COBRANCA")->Clear();
    TabelaPrecoUnica = false;
    AbreCliente(true);
    Visualiza_Descontos();
    estado_.Aceitos.Cliente = true;
    MostraLocalEntregaDoCliente();
    if (!MesmaRegiao) RegiaoDoCliente();
    CategoriaPadraoDoCliente();
    // A customer without a commercial section takes the price-table default.
    if (Q_Cliente->FieldByName("TEM_SECAO")->AsInteger() == 0) {
        estado_.Aceitos.Secao = true;
        if ((MainTable->FieldByName("NUMERO_TABELA")->IsNull() || RegistroAlterado(MainTable)) &&
            !estado_.Saindo)
            TabelaPrecoPadrao();
    }
    if ((MainTable->FieldByName("CODIGO_CONDICAO_PAGAMENTO")->IsNull() || RegistroAlterado(MainTable)) &&
        !estado_.Saindo)
        CondicaoPagamentoPadrao();
    EspecieCobrancaPadrao();
    if (!MainTable->FieldByName("CODIGO_CLIENTE")->IsNull())
        if (auto recusa = regras::VerificaCepCliente(ChaveDe(MainTable->FieldByName("CODIGO_CLIENTE"))))
            ::Recusa(this, *recusa, MainTable);
    // The card payment's situation shows for a card collection type.
    pnlSituacaoPagamento->SetVisible(MainTable->FieldByName("TIPO_ESPECIE_COBRANCA")->AsString() == "CT");
    painelCredito_->AjustaPainelSituacaoCliente();
    CompletaCabecalho(true);
}

void TF_DigitacaoPedidoDetalhe::DBEdit4Exit(TObject*) {
    if (MovendoFoco) return;
    TField* entidade = MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE");
    // An emptied customer clears its columns and checks nothing.
    if (Trim(DBEdit4->Text()).empty()) {
        if (EmEdicaoOuInsercao()) {
            MainTable->FieldByName("CODIGO_CLIENTE")->Clear();
            MainTable->FieldByName("NOME_CLIENTE")->Clear();
            vUf_Cliente = "";
            MainTable->FieldByName("ID_ENTIDADE_CLIENTE")->SetAsFloat(0);
        }
        return;
    }
    TField* agente = MainTable->FieldByName("CODIGO_ENTIDADE_REPRESENTANTE");
    if (agente->IsNull() && !entidade->IsNull() && RegistroAlterado(MainTable)) BuscaAgenteDoCliente();
    vcodClienteNovo = dados::ChaveDe(entidade).value_or(0);
    TField* regiao = MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA");
    const bool mesmaRegiao =
        !regiao->IsNull() && regiao->AsFloat() != 0 && vcodClienteAntigo == vcodClienteNovo;
    if (!agente->IsNull()) {
        if (!entidade->IsNull() && RegistroAlterado(MainTable)) {
            const regras::TVinculoCliente vinculo{static_cast<dados::Chave>(entidade->AsFloat()),
                                                  ChaveDe(MainTable->FieldByName("CODIGO_REPRESENTANTE")),
                                                  vFiltro_digitacao_pedido == "R",
                                                  mesmaRegiao ? ChaveDe(regiao) : std::nullopt};
            if (auto recusa = regras::VerificaVinculoCliente(vinculo)) {
                // Out of the agent's regions, the customer typed is emptied.
                if (vinculo.PorRegiao) entidade->Clear();
                ::Recusa(this, *recusa, MainTable);
            }
        }
        if (!entidade->IsNull() && RegistroAlterado(MainTable) && !estado_.Saindo) AplicaCliente(mesmaRegiao);
    }
    AtualizaBotaoFechar();
    Visualiza_Descontos();
    // Another customer: the credit is read again and the freight takes the customer's default.
    if (vcodClienteAntigo != vcodClienteNovo) {
        painelCredito_->PedeNovaAtualizacao();
        BuscaModalidadeFretePadrao();
    }
    if (!Trim(entidade->AsString()).empty()) AtualizaCreditoCliente();
    if (estado_.Aceitos.Cliente)
        if (auto recusa = regras::VerificaClienteAtivo(ChaveDe(MainTable->FieldByName("CODIGO_CLIENTE"))))
            ::Recusa(this, *recusa, MainTable);
}

// Price-table default: the customer's tables (its default first), else the agent's only table.
void TF_DigitacaoPedidoDetalhe::TabelaPrecoPadrao() {
    const String empresa = ParametrosDaLista().TabelaPrecoDescentralizada
                               ? " AND T.CODIGO_EMPRESA = " + IntToStr(EmpresaDaLista())
                               : "";
    auto adota = [&](TDataSet* q) {
        MainTable->FieldByName("NUMERO_TABELA")->SetValue(q->FieldByName("NUMERO_TABELA")->Value());
        MainTable->FieldByName("DESCRICAO_TABELA_PRECO")
            ->SetAsString(q->FieldByName("DESCRICAO")->AsString());
        MainTable->FieldByName("TIPO_QTDE_NEGOCIADA")
            ->SetValue(q->FieldByName("TIPO_QTDE_NEGOCIADA")->Value());
        MainTable->FieldByName("VARIACAO_UNIDADE_VENDIDA")
            ->SetValue(q->FieldByName("VARIACAO_UNIDADE_VENDIDA")->Value());
        estado_.Aceitos.TabelaPreco = true;
        DerivaQuantidadeNegociada(Lista(), {cxGridItensDBTVUNIDADES_VENDIDAS, cxGridItensDBTVPRECO_MINIMO},
                                  q->FieldByName("TIPO_QTDE_NEGOCIADA")->AsString(),
                                  q->FieldByName("VARIACAO_UNIDADE_VENDIDA")->AsFloat());
    };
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
        {{"CLIENTE", MainTable->FieldByName("CODIGO_CLIENTE")->Value()}});
    if (!doCliente->IsEmpty()) {
        adota(doCliente.get());
        habilita(doCliente->RecordCount() >= 2);
    } else {
        habilita(true);
    }
    if (!MainTable->FieldByName("NUMERO_TABELA")->IsNull()) return;
    TOwned<TQuery> doAgente = dados::Abre(
        "SELECT /*PRG#270*/ T.NUMERO_TABELA, T.DESCRICAO, T.TIPO_QTDE_NEGOCIADA, T.VARIACAO_UNIDADE_VENDIDA, "
        "COUNT(1) OVER () QTDE_TABELA FROM TORVA_VEN.TABELA_PRECO T, TORVA_VEN.TABELA_PRECO_REPRESENTANTE R "
        "WHERE R.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO AND R.CODIGO_REPRESENTANTE = "
        ":REPRESENTANTE "
        "AND NVL(T.CANCELADO, 0) <> 1" +
            empresa,
        {{"REPRESENTANTE", MainTable->FieldByName("CODIGO_REPRESENTANTE")->Value()}});
    if (doAgente->IsEmpty()) {
        habilita(true);
    } else if (doAgente->FieldByName("QTDE_TABELA")->AsInteger() == 1) {
        adota(doAgente.get());
        habilita(false);
    }
}

// Payment-condition default: the one condition of the customer's situation that fits the table, else
// the situation's main condition (filled, left for the user to confirm).
void TF_DigitacaoPedidoDetalhe::CondicaoPagamentoPadrao() {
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
        return dados::Abre(sql, {{"CLIENTE", MainTable->FieldByName("CODIGO_CLIENTE")->Value()},
                                 {"NUMERO_TABELA", MainTable->FieldByName("NUMERO_TABELA")->Value()}});
    };
    auto copia = [&](TDataSet* q) {
        MainTable->FieldByName("CODIGO_CONDICAO_PAGAMENTO")
            ->SetValue(q->FieldByName("CODIGO_CONDICAO_PAGAMENTO")->Value());
        MainTable->FieldByName("DESCRICAO_CONDICAO_PAGAMENTO")
            ->SetAsString(q->FieldByName("DESCRICAO")->AsString());
        MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")
            ->SetValue(q->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value());
    };
    TOwned<TQuery> todas = abre(base);
    todas->Last();
    if (todas->RecordCount() == 1) {
        copia(todas.get());
        HabilitaCampo(DBEdit6, false);
        B_CondicaoPagamento->SetEnabled(false);
        estado_.Aceitos.CondicaoPagamento = true;
        return;
    }
    TOwned<TQuery> principal = abre(base + " AND S.PRINCIPAL = 1");
    if (!principal->IsEmpty()) copia(principal.get());
    HabilitaCampo(DBEdit6, true);
    B_CondicaoPagamento->SetEnabled(true);
}

namespace {
// The collection type E (a row with its id, description, type and minimum instalment) into the order.
void PreencheEspecie(TDataSet* Pedido, TDataSet* E) {
    Pedido->FieldByName("ID_ESPECIE_COBRANCA")->SetValue(E->FieldByName("ID_ESPECIE_COBRANCA")->Value());
    Pedido->FieldByName("DESCRICAO_ESPECIE_COBRANCA")->SetAsString(E->FieldByName("DESCRICAO")->AsString());
    Pedido->FieldByName("TIPO_ESPECIE_COBRANCA")->SetAsString(E->FieldByName("TIPO")->AsString());
    Pedido->FieldByName("DESCR_VALOR_MIN_PARCELA")
        ->SetAsString(TextoMinimoParcela(E->FieldByName("VALIDA_MINIMO_PARCELAS")->Value(),
                                         E->FieldByName("VALOR_MINIMO_PARCELA")->Value()));
}
}  // namespace

// Collection-type default, in two phases: the customer's (or agent's) single type, then the types the
// customer may use with the payment condition.
void TF_DigitacaoPedidoDetalhe::EspecieCobrancaPadrao() {
    const Integer busca = ParametrosDaLista().BuscaEspecieCobrancaVenda;
    if (EmEdicaoOuInsercao()) EspecieCobrancaUnica(busca);
    if (!(MainTable->FieldByName("ID_ESPECIE_COBRANCA")->IsNull() || RegistroAlterado(MainTable)) ||
        estado_.Saindo)
        return;
    EspecieCobrancaPermitida(busca);
}

// The only type the customer has; a customer without types takes, when the sale brings the type
// (Busca), the default of its company, category and condition, else the agent's only type.
void TF_DigitacaoPedidoDetalhe::EspecieCobrancaUnica(Integer Busca) {
    TOwned<TQuery> doCliente = dados::Abre(
        "SELECT /*PRG#270*/ ID_ESPECIE_COBRANCA FROM TORVA_FIN.ESPECIE_COBRANCA_CLIENTE "
        "WHERE CODIGO_CLIENTE = :CLIENTE",
        {{"CLIENTE", ChaveDoTexto(DBEdit4->Text())}});
    doCliente->Last();
    if (doCliente->RecordCount() == 1) return AdotaEspecieUnica(doCliente.get());
    if (!doCliente->IsEmpty()) return;
    if (Busca == 0) {
        TOwned<TQuery> doAgente = dados::Abre(
            "SELECT /*PRG#270*/ ID_ESPECIE_COBRANCA FROM TORVA_FIN.ESPECIE_COBRANCA_REPRES "
            "WHERE CODIGO_REPRESENTANTE = :REPRESENTANTE",
            {{"REPRESENTANTE", ChaveDoTexto(DBEdit1->Text())}});
        doAgente->Last();
        if (doAgente->RecordCount() == 1) AdotaEspecieUnica(doAgente.get());
        return;
    }
    const dados::Chave especie = buscaEspecieCobrancaPadrao(
        ChaveDoCampo(MainTable->FieldByName("CODIGO_EMPRESA")), ChaveDoTexto(DBEdit4->Text()),
        ChaveDoTexto(DBEdit3->Text()), ChaveDoCampo(MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")));
    MainTable->FieldByName("ID_ESPECIE_COBRANCA")->SetValue(especie);
    TOwned<TQuery> e = dados::Abre(SqlDescricaoEspecie, {{"ESPECIE", especie}});
    if (!e->IsEmpty()) {
        MainTable->FieldByName("DESCRICAO_ESPECIE_COBRANCA")
            ->SetAsString(e->FieldByName("DESCRICAO")->AsString());
        MainTable->FieldByName("DESCR_VALOR_MIN_PARCELA")
            ->SetAsString(TextoMinimoParcela(e->FieldByName("VALIDA_MINIMO_PARCELAS")->Value(),
                                             e->FieldByName("VALOR_MINIMO_PARCELA")->Value()));
    }
    DBEdit11->SetReadOnly(true);
    B_EspeciePagamento->SetEnabled(false);
}

// A single type (a row of Tipos) is the order's and is not typed.
void TF_DigitacaoPedidoDetalhe::AdotaEspecieUnica(TDataSet* Tipos) {
    DBEdit11->SetText(Tipos->FieldByName("ID_ESPECIE_COBRANCA")->AsString());
    MainTable->FieldByName("ID_ESPECIE_COBRANCA")
        ->SetValue(Tipos->FieldByName("ID_ESPECIE_COBRANCA")->Value());
    DBEdit11Exit(this);
    DBEdit11->SetReadOnly(true);
    B_EspeciePagamento->SetEnabled(false);
}

// The types the customer may use with the payment condition: one is the order's and is not typed; of
// several, the one marked default is taken (typed only when the sale does not bring the type), else the
// agent's only type.
void TF_DigitacaoPedidoDetalhe::EspecieCobrancaPermitida(Integer Busca) {
    especie_pagamento_cliente_padrao = 0;
    TOwned<TQuery> permitidas = dados::Abre(
        "SELECT /*PRG#270*/ E.ID_ESPECIE_COBRANCA, E.DESCRICAO, E.TIPO, E.VALIDA_MINIMO_PARCELAS, "
        "E.VALOR_MINIMO_PARCELA, NVL(EC.PADRAO,0) PADRAO FROM TORVA_FIN.ESPECIE_COBRANCA E, "
        "TORVA_FIN.ESPECIE_COBRANCA_CLIENTE EC WHERE EC.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA "
        "AND TORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA, "
        ":SEQUENCIAL_CONDICAO_PAGAMENTO) = 1 AND EC.CODIGO_CLIENTE = :CLIENTE ORDER BY NVL(EC.PADRAO,0) DESC",
        {{"SEQUENCIAL_CONDICAO_PAGAMENTO", MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value()},
         {"CLIENTE", MainTable->FieldByName("CODIGO_CLIENTE")->Value()}});
    // The number of distinct types and the sum of their default marks.
    std::set<double> tipos;
    Integer padroes = 0;
    for (; !permitidas->Eof(); permitidas->Next()) {
        tipos.insert(permitidas->FieldByName("ID_ESPECIE_COBRANCA")->AsFloat());
        padroes += permitidas->FieldByName("PADRAO")->AsInteger();
    }
    permitidas->First();
    especie_pagamento_cliente = static_cast<Integer>(tipos.size());
    especie_pagamento_cliente_padrao = padroes;
    if (especie_pagamento_cliente == 1) {
        PreencheEspecie(MainTable, permitidas.get());
        HabilitaCampo(DBEdit11, false);
        B_EspeciePagamento->SetEnabled(false);
        estado_.Aceitos.EspeciePagamento = true;
    } else if (especie_pagamento_cliente > 1 && especie_pagamento_cliente_padrao == 1) {
        PreencheEspecie(MainTable, permitidas.get());
        HabilitaCampo(DBEdit11, Busca == 0);
        B_EspeciePagamento->SetEnabled(Busca == 0);
    } else if (especie_pagamento_cliente > 1) {
        TOwned<TQuery> doAgente = dados::Abre(
            "SELECT /*PRG#270*/ E.ID_ESPECIE_COBRANCA, E.DESCRICAO, E.TIPO, E.VALIDA_MINIMO_PARCELAS, "
            "E.VALOR_MINIMO_PARCELA FROM TORVA_FIN.ESPECIE_COBRANCA E, TORVA_FIN.ESPECIE_COBRANCA_REPRES R "
            "WHERE R.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA AND R.CODIGO_REPRESENTANTE = :REPRESENTANTE",
            {{"REPRESENTANTE", MainTable->FieldByName("CODIGO_REPRESENTANTE")->Value()}});
        doAgente->Last();
        if (doAgente->RecordCount() == 1) PreencheEspecie(MainTable, doAgente.get());
    }
}

// ---- customer purchase order and commercial section -----------------------------------------------------

void TF_DigitacaoPedidoDetalhe::DBEdit12Exit(TObject*) {
    TField* pedidoCliente = MainTable->FieldByName("PEDIDO_CLIENTE");
    if (!PedidoFilhoSemNotaAutorizada() || pedidoCliente->IsNull()) return;
    dados::Executa(
        "UPDATE /*PRG#270*/ TORVA_VEN.PEDIDO SET PEDIDO_CLIENTE = :PEDIDO_CLIENTE WHERE SEQUENCIAL_PEDIDO = "
        ":SEQUENCIAL_PEDIDO",
        {{"PEDIDO_CLIENTE", pedidoCliente->AsString()},
         {"SEQUENCIAL_PEDIDO", MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value()}});
}

void TF_DigitacaoPedidoDetalhe::b_secaoClick(TObject* Sender) {
    Foca(DBEdit9);
    const String sql =
        "SELECT /*PRG#270*/ S.descricao \"Descrição\", S.id_secao_comercial \"Código\" FROM "
        "TORVA_VEN.SECAO_COMERCIAL S "
        "WHERE EXISTS (SELECT 1 FROM TORVA_VEN.SECAO_COMERCIAL_CLIENTE SC WHERE SC.ID_SECAO_COMERCIAL = "
        "S.ID_SECAO_COMERCIAL AND SC.CODIGO_CLIENTE = " +
        Inteiro(MainTable->FieldByName("CODIGO_CLIENTE")) + ")";
    if (Pesquisa(PesquisaGlobal, MainTable, "ID_SECAO_COMERCIAL", sql, 2, 1, 3)) DBEdit9Exit(Sender);
}

void TF_DigitacaoPedidoDetalhe::DBEdit9Exit(TObject*) {
    TField* secao = MainTable->FieldByName("ID_SECAO_COMERCIAL");
    if (secao->IsNull() || !RegistroAlterado(MainTable)) return;
    TOwned<TQuery> q = dados::Abre(
        "SELECT /*PRG#270*/ SC.DESCRICAO DESCRICAO_SECAO, T.NUMERO_TABELA, T.DESCRICAO DESCRICAO_TABELA "
        "FROM TORVA_VEN.SECAO_COMERCIAL SC, TORVA_VEN.SECAO_COMERCIAL_CLIENTE SCC, TORVA_VEN.TABELA_PRECO T "
        "WHERE SCC.ID_SECAO_COMERCIAL = SC.ID_SECAO_COMERCIAL AND SCC.CODIGO_CLIENTE = :CODIGO_CLIENTE "
        "AND T.SEQUENCIAL_TABELA_PRECO = SCC.SEQUENCIAL_TABELA_PRECO AND SC.ID_SECAO_COMERCIAL = "
        ":ID_SECAO_COMERCIAL",
        {{"CODIGO_CLIENTE", MainTable->FieldByName("CODIGO_CLIENTE")->Value()},
         {"ID_SECAO_COMERCIAL", secao->Value()}});
    if (q->IsEmpty()) return;
    MainTable->FieldByName("DESCRICAO_SECAO_COMERCIAL")
        ->SetAsString(q->FieldByName("DESCRICAO_SECAO")->AsString());
    MainTable->FieldByName("NUMERO_TABELA")->SetValue(q->FieldByName("NUMERO_TABELA")->Value());
    MainTable->FieldByName("DESCRICAO_TABELA_PRECO")
        ->SetAsString(q->FieldByName("DESCRICAO_TABELA")->AsString());
    estado_.Aceitos.Secao = true;
    estado_.Aceitos.TabelaPreco = true;
}

// ---- delivery date ----------------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::CheckBox1Click(TObject*) {
    AtualizaDataEntrega();
    AtualizaCreditoCliente();
}

void TF_DigitacaoPedidoDetalhe::AdrockDBDateTimeEdit1Enter(TObject*) {
    if (CheckBox1->Checked()) return;
    AdrockDBDateTimeEdit1->SetEnabled(false);
    if (EmEdicaoOuInsercao() && !MainTable->FieldByName("DATA_ENTREGA")->IsNull())
        MainTable->FieldByName("DATA_ENTREGA")->Clear();
}

// A child order whose closing is not available stores each change of its delivery date at once.
void TF_DigitacaoPedidoDetalhe::AdrockDBDateTimeEdit1PropertiesChange(TObject*) {
    if (MainTable == nullptr || !MainTable->Active()) return;
    if (MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM")->IsNull() || B_FecharPedido->Enabled() ||
        !RegistroAlterado(MainTable))
        return;
    SalvaEVoltaAEditar();
}

void TF_DigitacaoPedidoDetalhe::AdrockDBDateTimeEdit1Exit(TObject*) {
    AtualizaCreditoCliente();
    estado_.Aceitos.DataEntrega = !MainTable->FieldByName("DATA_ENTREGA")->IsNull();
    CompletaCabecalho(false);
}

// ---- delivery place
// ----------------------------------------------------------------------------------------

namespace {
void PreencheRotulos(TDataSet* q, std::initializer_list<std::pair<TLabel*, const char*>> rotulos,
                     bool vazios) {
    for (const auto& [rotulo, campo] : rotulos)
        rotulo->SetCaption(vazios || q->IsEmpty() ? String() : q->FieldByName(campo)->AsString());
}
}  // namespace

void TF_DigitacaoPedidoDetalhe::DBLookupComboBox2Exit(TObject*) {
    const bool semChave = MainTable->FieldByName("SEQUENCIAL_LOCAL_ENTREGA")->IsNull();
    PreencheRotulos(Q_LocalEntrega,
                    {{lb_bairro_local_entrega, "BAIRRO_LOCAL_ENTREGA"},
                     {lb_cidade_local_entrega, "CIDADE_LOCAL_ENTREGA"},
                     {lb_cep_local_entrega, "CEP_LOCAL_ENTREGA"},
                     {lb_uf_local_entrega, "UF_LOCAL_ENTREGA"}},
                    semChave || !Q_LocalEntrega->Active());
}

// The two boxes switch between the customer's main address and another delivery place; the place
// the combo keeps (the order's SEQUENCIAL_LOCAL_ENTREGA) is what the save stores.
void TF_DigitacaoPedidoDetalhe::check_enderecoprincipalClick(TObject*) {
    const bool principal = check_enderecoprincipal->Checked();
    if (principal == check_outro->Checked() || !principal) {
        // Cleared: the other place.
        if (!principal) {
            check_outro->SetEnabled(true);
            if (!check_outro->Checked()) check_outro->SetChecked(true);
            B_Local_Entrega->SetEnabled(true);
        }
    }
    if (!principal) return;
    if (check_outro->Checked()) check_outro->SetChecked(false);
    check_outro->SetEnabled(false);
    B_Local_Entrega->SetEnabled(false);
    DBLookupComboBox2->SetEnabled(false);
    TField* local = MainTable->FieldByName("SEQUENCIAL_LOCAL_ENTREGA");
    if (!local->IsNull()) {
        if (!EmEdicaoOuInsercao()) MainTable->Edit();
        local->Clear();
    }
    Q_LocalEntrega->Close();
    Q_LocalEntrega->ParamByName("CODIGO_CLIENTE")
        ->SetValue(MainTable->FieldByName("CODIGO_CLIENTE")->Value());
    Q_LocalEntrega->ParamByName("SEQUENCIAL_LOCAL_ENTREGA")->SetAsFloat(0);
    Q_LocalEntrega->ParamByName("LOCAL_ENTREGA")->SetAsFloat(0);
    Q_LocalEntrega->Open();
    DBLookupComboBox2Exit(nullptr);
}

void TF_DigitacaoPedidoDetalhe::check_outroClick(TObject*) {
    const bool outro = check_outro->Checked();
    if (!outro) {
        if (!check_enderecoprincipal->Checked()) {
            check_enderecoprincipal->SetEnabled(true);
            check_enderecoprincipal->SetChecked(true);  // its handler empties the labels and the place
        }
        return;
    }
    DBLookupComboBox2->SetEnabled(true);
    if (check_enderecoprincipal->Checked()) check_enderecoprincipal->SetChecked(false);
    check_enderecoprincipal->SetEnabled(false);
    B_Local_Entrega->SetEnabled(true);
    Q_LocalEntrega->Close();
    Q_LocalEntrega->ParamByName("CODIGO_CLIENTE")
        ->SetValue(MainTable->FieldByName("CODIGO_CLIENTE")->Value());
    Q_LocalEntrega->ParamByName("SEQUENCIAL_LOCAL_ENTREGA")->SetAsFloat(0);
    Q_LocalEntrega->ParamByName("LOCAL_ENTREGA")->SetAsFloat(1);
    Q_LocalEntrega->Open();
    DBLookupComboBox2Exit(nullptr);
}

void TF_DigitacaoPedidoDetalhe::B_Local_EntregaClick(TObject*) {
    TField* cliente = MainTable->FieldByName("CODIGO_CLIENTE");
    if (cliente->IsNull()) RecusaNoCliente("É necessário informar o Cliente!");
    Foca(DBLookupComboBox2);
    const String sql =
        " select l.sequencial_local_entrega \"Local\", l.endereco \"Endereço\", l.numero \"Número\", "
        "l.bairro \"Bairro\", l.cidade \"Cidade\" from torva_fin.cliente cl, torva_fin.local_entrega l "
        "where l.codigo_cliente = cl.codigo_cliente and cl.codigo_cliente = " +
        Inteiro(cliente);
    if (!Pesquisa(PesquisaGlobal, MainTable, "SEQUENCIAL_LOCAL_ENTREGA", sql, 1, 1, 3)) return;
    TField* local = MainTable->FieldByName("SEQUENCIAL_LOCAL_ENTREGA");
    Q_LocalEntrega->Close();
    Q_LocalEntrega->ParamByName("CODIGO_CLIENTE")->SetValue(cliente->Value());
    Q_LocalEntrega->ParamByName("SEQUENCIAL_LOCAL_ENTREGA")->SetValue(local->Value());
    Q_LocalEntrega->ParamByName("LOCAL_ENTREGA")->SetAsFloat(local->IsNull() ? 0 : 1);
    Q_LocalEntrega->Open();
    DBLookupComboBox2Exit(nullptr);
}

// ---- freight
// --------------------------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::BuscaModalidadeFretePadrao() {
    Q_ModalidadePadrao->Close();
    Q_ModalidadePadrao->ParamByName("CODIGO_EMPRESA")
        ->SetValue(MainTable->FieldByName("CODIGO_EMPRESA")->Value());
    Q_ModalidadePadrao->ParamByName("CODIGO_CLIENTE")
        ->SetValue(MainTable->FieldByName("CODIGO_CLIENTE")->Value());
    Q_ModalidadePadrao->Open();
    if (Q_ModalidadePadrao->IsEmpty() || MainTable->State() != dsInsert) return;
    Q_ModalidadePadrao->First();
    const Variant modalidade = Q_ModalidadePadrao->FieldByName("CODIGO_MODALIDADE_FRETE")->Value();
    MainTable->FieldByName("CODIGO_MODALIDADE_FRETE")->SetValue(modalidade);
    dblkModalidadeFrete->SetKeyValue(modalidade);
    const bool cobrar = Q_ModalidadePadrao->FieldByName("COBRAR_FRETE_VENDA")->AsInteger() == 1;
    dblkModalidadeFreteCloseUp(dblkModalidadeFrete);
    if (chkCobrarFrete->Enabled() || !chkCobrarFrete->ReadOnly()) {
        if (chkCobrarFrete->Checked() != cobrar) chkCobrarFrete->SetChecked(cobrar);
        TField* f = MainTable->FieldByName("COBRAR_FRETE_VENDA");
        if (f->AsInteger() != (cobrar ? 1 : 0)) f->SetAsInteger(cobrar ? 1 : 0);
    }
}

// Modalities other than 0 and 3 do not charge the freight to the customer.
void TF_DigitacaoPedidoDetalhe::dblkModalidadeFreteCloseUp(TObject*) {
    const double modalidade = MainTable->FieldByName("CODIGO_MODALIDADE_FRETE")->AsFloat();
    if (modalidade != 0 && modalidade != 3) {
        chkCobrarFrete->SetChecked(false);
        TField* cobrar = MainTable->FieldByName("COBRAR_FRETE_VENDA");
        if (EmEdicaoOuInsercao() && cobrar->AsInteger() != 0) cobrar->SetAsInteger(0);
        chkCobrarFrete->SetEnabled(false);
    } else if (MainTable->FieldByName("FECHADO")->AsInteger() == 0) {
        chkCobrarFrete->SetEnabled(true);
    }
    cxDBCheckBox1PropertiesChange(chkCobrarFrete);
}

// The freight value is typed only while the freight is charged to the customer. The box's value is
// read, not the field: a user's tick reaches the field only after the box's change has run.
void TF_DigitacaoPedidoDetalhe::cxDBCheckBox1PropertiesChange(TObject*) {
    if (!chkCobrarFrete->Checked()) {
        edtValorFrete->SetReadOnly(true);
        edtValorFrete->SetColor(clBtnFace);
        TField* valor = MainTable->FieldByName("VALOR_FRETE");
        if (EmEdicaoOuInsercao() && valor->AsFloat() > 0) valor->SetAsFloat(0);
    } else if (MainTable->FieldByName("FECHADO")->AsInteger() == 0) {
        edtValorFrete->SetReadOnly(false);
        edtValorFrete->SetColor(clWindow);
    }
}

// ---- export port and remittance customer
// -------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::DBEdit14Exit(TObject*) {
    if (Trim(DBEdit14->Text()).empty()) return;
    const Variant d = BuscaValor("TORVA_VEN.PORTO", "DESCRICAO", "SEQUENCIAL_PORTO", "",
                                 MainTable->FieldByName("SEQUENCIAL_PORTO")->Value());
    MainTable->FieldByName("DESCRICAO_PORTO")->SetAsString(d.IsNull() ? "" : d.AsString());
}

// The remittance customer must be a live customer of the order's agent; another is refused and the
// field emptied, the focus moving on.
void TF_DigitacaoPedidoDetalhe::DBEdit15Exit(TObject*) {
    TField* remessa = MainTable->FieldByName("CODIGO_CLIENTE_REMESSA");
    if (remessa->IsNull()) {
        tabRemessaContaOrdemPanelSituacaoSEFAZ->SetVisible(false);
        return;
    }
    const regras::TClienteRemessa cliente = regras::ClienteRemessaDoRepresentante(
        MainTable->FieldByName("CODIGO_REPRESENTANTE")->Value(), remessa->Value());
    if (!cliente.Recusa) {
        MainTable->FieldByName("RAZAO_CLIENTE_REMESSA")->SetAsString(cliente.Nome);
        if (TListaPedidos* lista = Lista()) lista->ConsultaClienteNotaRemessaSituacaoSEFAZ();
        return;
    }
    MostraRecusa(*cliente.Recusa);
    MainTable->FieldByName("RAZAO_CLIENTE_REMESSA")->Clear();
    remessa->Clear();
    tabRemessaContaOrdemPanelSituacaoSEFAZ->SetVisible(false);
}

// ---- agent and sales-team lookups -----------------------------------------------------------------------

// The agents the lookup offers: by sales team (the user's teams, narrowed to the order's team), or by
// sales region (the regions assigned to users, narrowed to the user's, the order's region and the
// agents of the order's customer). The order's team code goes in only as a quoted plain number.
String TF_DigitacaoPedidoDetalhe::SqlPesquisaRepresentante() {
    if (vFiltro_digitacao_pedido != "R") {
        String sql =
            "SELECT /*PRG#270*/ DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Nome Fantasia\", "
            "E.NOME \"Razão Social\" FROM TORVA_VEN.EQUIPE_VENDA EQP, TORVA_VEN.EQUIPE_VENDA_MEMBRO EM, "
            "TORVA_VEN.EQUIPE_VENDA_USUARIO EU, TORVA_FIN.REPRESENTANTE R, TORVA_VEN.V_ENTIDADE E "
            "WHERE EM.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA AND EU.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA "
            "AND EU.USERNAME = USER AND R.CODIGO_REPRESENTANTE = EM.CODIGO_REPRESENTANTE "
            "AND E.ID_ENTIDADE = R.ID_ENTIDADE";
        const String equipe = Trim(MainTable->FieldByName("CODIGO_EQUIPE_VENDA")->AsString());
        if (!equipe.empty() && equipe != "0")
            sql += " AND eqp.codigo_equipe_venda    = " + regras::LiteralCodigo(equipe);
        return sql;
    }
    String sql =
        "SELECT /*PRG#270*/ DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Nome Fantasia\" "
        "FROM TORVA_VEN.V_ENTIDADE E, TORVA_FIN.REPRESENTANTE R, TORVA_FIN.REGIAO_REPRESENTANTE RR, "
        "TORVA_FIN.REGIAO_VENDA RV, TORVA_FIN.REGIAO_USUARIO RU WHERE R.ID_ENTIDADE = E.ID_ENTIDADE "
        "AND RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE AND RV.SEQUENCIAL_REGIAO_VENDA = "
        "RR.SEQUENCIAL_REGIAO_VENDA AND RU.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA";
    if (!VeTodasRegioes(Lista())) sql += " AND RU.USUARIO = USER";
    TField* regiao = MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA");
    if (!regiao->IsNull() && regiao->AsFloat() != 0)
        sql += " AND RV.SEQUENCIAL_REGIAO_VENDA = " + Inteiro(regiao);
    TField* cliente = MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE");
    if (!cliente->IsNull())
        sql +=
            " AND EXISTS (SELECT 1 FROM TORVA_FIN.CLIENTE_REPRESENTANTE CR, TORVA_FIN.CLIENTE C, "
            "TORVA_VEN.ENTIDADE EC WHERE CR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE "
            "AND C.CODIGO_CLIENTE = CR.CODIGO_CLIENTE AND EC.ID_ENTIDADE = C.ID_ENTIDADE "
            "AND CR.USUARIO_EXCLUSAO IS NULL AND CR.DATA_EXCLUSAO IS NULL AND EC.CODIGO_ENTIDADE = " +
            Inteiro(cliente) + ")";
    return sql;
}

void TF_DigitacaoPedidoDetalhe::b_representanteClick(TObject* Sender) {
    Foca(DBEdit1);
    const bool tinhaCliente = !MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE")->IsNull();
    if (!Pesquisa(PesquisaGlobal, MainTable, "CODIGO_ENTIDADE_REPRESENTANTE", SqlPesquisaRepresentante(), 1,
                  2, 3))
        return;
    DBEdit1Exit(nullptr);
    if (vFiltro_digitacao_pedido != "R" || tinhaCliente) DBEdit4Exit(Sender);
}

void TF_DigitacaoPedidoDetalhe::b_EquipeVendaClick(TObject*) {
    Foca(dbEquipeVenda);
    const String sql =
        "SELECT /*PRG#270*/ DISTINCT EV.CODIGO_EQUIPE_VENDA \"Código\", EV.DESCRICAO \"Descrição\" "
        "FROM TORVA_VEN.EQUIPE_VENDA EV, TORVA_VEN.EQUIPE_VENDA_USUARIO EU "
        "WHERE EU.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA AND EU.USERNAME = USER ORDER BY EV.DESCRICAO";
    if (Pesquisa(PesquisaGlobal, MainTable, "CODIGO_EQUIPE_VENDA", sql, 1, 2, 1)) dbEquipeVendaExit(nullptr);
}

// F3 in a header field clicks its lookup button (only when the button is enabled, unless Sempre).
void TF_DigitacaoPedidoDetalhe::TeclaPesquisa(Word Key, TSpeedButton* Botao, bool Sempre) {
    if (Key == VK_F3 && (Sempre || Botao->Enabled())) Botao->Click();
}

void TF_DigitacaoPedidoDetalhe::DBEdit1KeyDown(TObject*, Word& Key, TShiftState) {
    TeclaPesquisa(Key, b_representante, false);
}

void TF_DigitacaoPedidoDetalhe::dbEquipeVendaKeyDown(TObject*, Word& Key, TShiftState) {
    TeclaPesquisa(Key, b_EquipeVenda, false);
}

// ---- export port and remittance-customer lookups ----------------------------------------------------

void TF_DigitacaoPedidoDetalhe::b_portoClick(TObject*) {
    Foca(DBEdit14);
    const String sql =
        "SELECT /*PRG#270*/ P.SEQUENCIAL_PORTO \"Código\", P.DESCRICAO \"Descrição\", P.UF \"UF\" "
        "FROM TORVA_VEN.PORTO P ORDER BY P.DESCRICAO";
    if (Pesquisa(PesquisaGlobal, MainTable, "SEQUENCIAL_PORTO", sql, 1, 2, 1)) DBEdit14Exit(nullptr);
}

// The remittance customers: customers with an agent link, only the order agent's live links when the
// order has an agent. The lookup gives the customer code, which the exit and the list read.
String TF_DigitacaoPedidoDetalhe::SqlPesquisaClienteRemessa() {
    String sql =
        "SELECT /*PRG#270*/ DISTINCT C.CODIGO_CLIENTE \"Código\", E.FANTASIA \"Fantasia\", E.NOME \"Razão "
        "Social\", E.CPF_CNPJ \"CNPJ\" FROM TORVA_VEN.V_ENTIDADE E, TORVA_FIN.CLIENTE C, "
        "TORVA_FIN.CLIENTE_REPRESENTANTE CR WHERE C.ID_ENTIDADE = E.ID_ENTIDADE AND CR.CODIGO_CLIENTE = "
        "C.CODIGO_CLIENTE";
    TField* agente = MainTable->FieldByName("CODIGO_REPRESENTANTE");
    if (!agente->IsNull())
        sql +=
            " AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL AND CR.CODIGO_REPRESENTANTE = " +
            Inteiro(agente);
    return sql + " ORDER BY E.FANTASIA";
}

void TF_DigitacaoPedidoDetalhe::SpeedButton4Click(TObject*) {
    Foca(DBEdit15);
    if (Pesquisa(PesquisaGlobal, MainTable, "CODIGO_CLIENTE_REMESSA", SqlPesquisaClienteRemessa(), 1, 2, 3))
        DBEdit15Exit(SpeedButton4);
}

// ---- return note ----------------------------------------------------------------------------------------

namespace {
// The open entry notes (neither invoiced nor cancelled) of a category that asks for an occurrence report.
const char* const NotaDevolucaoAberta =
    " T.SITUACAO NOT IN ('F', 'C') AND CN.SOLICITAR_BOLETIM_OCORRENCIA = 1";
}  // namespace

// The return notes the lookup offers: the open return entry notes of the order's company, with their
// customer, newest entry first.
String TF_DigitacaoPedidoDetalhe::SqlPesquisaNotaDevolucao() {
    return "SELECT /*PRG#270*/ T.SEQUENCIAL_NOTA_ENTRADA \"Chave\", T.ESPECIE \"Espécie\", T.SERIE "
           "\"Série\", "
           "T.NOTA_ENTRADA \"Documento\", T.DATA_EMISSAO \"Data Emissão\", T.DATA_ENTRADA \"Data Entrada\", "
           "C.CODIGO_CLIENTE \"Código Cliente\", E.NOME \"Razão Social\", E.CPF_CNPJ \"CNPJ\" "
           "FROM TORVA_MAT.NOTA_ENTRADA T JOIN TORVA_MAT.CATEGORIA_NOTA_ENTRADA CN "
           "ON CN.ID_CATEGORIA_NOTA_ENTRADA = T.ID_CATEGORIA_NOTA_ENTRADA LEFT JOIN TORVA_VEN.V_ENTIDADE E "
           "ON E.ID_ENTIDADE = T.ID_ENTIDADE LEFT JOIN TORVA_FIN.CLIENTE C ON C.ID_ENTIDADE = T.ID_ENTIDADE "
           "WHERE T.CODIGO_EMPRESA = " +
           Inteiro(MainTable->FieldByName("CODIGO_EMPRESA")) + " AND" + NotaDevolucaoAberta +
           " ORDER BY T.DATA_ENTRADA DESC";
}

void TF_DigitacaoPedidoDetalhe::b_nota_devClick(TObject*) {
    Foca(DBNotaDevolucao);
    if (Pesquisa(PesquisaGlobal, MainTable, "NOTA_DEVOLUCAO", SqlPesquisaNotaDevolucao(), 1, 4, 3))
        DBNotaDevolucaoExit(b_nota_dev);
}

// The return note must be an open return entry note; a valid one may complete the header.
void TF_DigitacaoPedidoDetalhe::DBNotaDevolucaoExit(TObject*) {
    TField* nota = MainTable->FieldByName("NOTA_DEVOLUCAO");
    if (nota->IsNull() || nota->AsFloat() == 0 || !EmEdicaoOuInsercao()) return;
    TOwned<TQuery> q = dados::Abre(
        String("SELECT /*PRG#270*/ T.NOTA_ENTRADA, 'Nota: ' || TO_CHAR(T.NOTA_ENTRADA) || ' Série: ' || "
               "T.SERIE DESC_ENTRADA_DEV FROM TORVA_MAT.NOTA_ENTRADA T, TORVA_MAT.CATEGORIA_NOTA_ENTRADA CN "
               "WHERE CN.ID_CATEGORIA_NOTA_ENTRADA = T.ID_CATEGORIA_NOTA_ENTRADA AND "
               "T.SEQUENCIAL_NOTA_ENTRADA = :NOTA "
               "AND") +
            NotaDevolucaoAberta,
        {{"NOTA", nota->Value()}});
    if (q->IsEmpty()) {
        estado_.Aceitos.NotaDevolucao = false;
        ::Recusa(
            this,
            TRecusa{
                "Atenção! Nota de Devolução não está aberta ou não pertence ao cliente informado neste pedido! Por favor Verifique!",
                mtError, ""},
            MainTable);
    }
    MainTable->FieldByName("DESC_ENTRADA_DEV")->SetAsString(q->FieldByName("DESC_ENTRADA_DEV")->AsString());
    MainTable->FieldByName("NRO_NOTA_DEV")->SetAsString(q->FieldByName("NOTA_ENTRADA")->AsString());
    estado_.Aceitos.NotaDevolucao = true;
    CompletaCabecalho(false);
}
