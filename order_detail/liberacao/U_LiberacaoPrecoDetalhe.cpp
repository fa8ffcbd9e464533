// The price-release record editor: its controls on the list's MainTable, the exit cascade of the key
// fields, the commercial agreement and the filling from an order item.
#include "order_detail/liberacao/U_LiberacaoPrecoDetalhe.h"

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Colunas.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/Rotinas.h"
#include "framework/Rotinas_BD.h"
#include "framework/U_PesquisaGlobal5.h"
#include "order_detail/liberacao/ListaDoEditorLiberacao.h"
#include "order_detail/regras/LiberacaoPreco.h"
#include "orders/regras/CondicaoTabela.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/Graphics.h"
#include "ui/StdCtrls.h"
#include "ui/cxDBEdits.h"

// Points at the editor made last: CriaEditorLiberacaoPreco reassigns it on each call, so code that
// needs the editor of one particular list should keep the pointer that call returned.
TComponentRef<TF_LiberacaoPrecoDetalhe> F_LiberacaoPrecoDetalhe;

// Makes the editor as a component of Owner, so its life ends with Owner's and the caller must not
// delete the returned pointer. The list has to be reachable from the new component already while
// it is being constructed, because the base constructor binds the controls to the list's data
// source.
TEditorLiberacaoPreco* CriaEditorLiberacaoPreco(TComponent* Owner) {
    F_LiberacaoPrecoDetalhe = New<TF_LiberacaoPrecoDetalhe>(Owner);
    return F_LiberacaoPrecoDetalhe.Get();
}

using dados::Real;

namespace {

// The releases of the list that made the editor (its controls are bound to them), none without one.
TDataSource* FonteDaLista(const TComponent* Editor) {
    // Without a list the result is null and the controls are created unbound; the constructors run
    // through all the same.
    auto* lista = Abridor<TListaDoEditorLiberacao>(Editor);
    return lista != nullptr ? lista->FonteLiberacoes() : nullptr;
}

// The first half finds agreements for the customer itself, where a null column means "applies to
// whichever value"; the second finds those of another customer whose CGC is this one's CGC_MATRIZ,
// if INCLUIR_REDE is 1. Callers read only the first row, so the ORDER BY decides which agreement
// applies: NVL(..., 0) DESC puts filled columns ahead of null ones, company first. A row for
// company 3 with no customer therefore beats a row for customer 50 with no company.
const char* const SqlAcordoComercial = R"SQL(SELECT /*PRG#295*/ * FROM (
SELECT CD.DESCONTO_INSTRUCAO DESCONTO_FIXO, CD.DESCONTO_INSTRUCAO_ACRESCIDO DESCONTO_ACRESCIDO, CD.CODIGO_CLIENTE,
       CD.CODIGO_REPRESENTANTE, CD.SEQUENCIAL_ESPECIE_COBRANCA, CD.SEQUENCIAL_CONDICAO_PAGAMENTO,
       CD.CODIGO_EMPRESA, CD.ID_SECAO_COMERCIAL
  FROM TORVA_VEN.CONDICAO_DESCONTO CD
 WHERE (CD.CODIGO_EMPRESA IS NULL OR CD.CODIGO_EMPRESA = :p_codigo_empresa)
   AND (CD.CODIGO_CLIENTE IS NULL OR CD.CODIGO_CLIENTE = :p_codigo_cliente)
   AND (CD.CODIGO_REPRESENTANTE IS NULL OR CD.CODIGO_REPRESENTANTE = :p_codigo_representante)
   AND (CD.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL OR CD.SEQUENCIAL_CONDICAO_PAGAMENTO = :p_condicao_pagamento)
UNION ALL
SELECT CD.DESCONTO_INSTRUCAO, CD.DESCONTO_INSTRUCAO_ACRESCIDO, CD.CODIGO_CLIENTE, CD.CODIGO_REPRESENTANTE,
       CD.SEQUENCIAL_ESPECIE_COBRANCA, CD.SEQUENCIAL_CONDICAO_PAGAMENTO, CD.CODIGO_EMPRESA, CD.ID_SECAO_COMERCIAL
  FROM TORVA_VEN.CONDICAO_DESCONTO CD, TORVA_FIN.CLIENTE C, TORVA_FIN.CLIENTE M
 WHERE C.CODIGO_CLIENTE = :p_codigo_cliente
   AND M.CGC = C.CGC_MATRIZ
   AND M.CODIGO_CLIENTE <> C.CODIGO_CLIENTE
   AND CD.CODIGO_CLIENTE = M.CODIGO_CLIENTE
   AND CD.INCLUIR_REDE = 1
   AND (CD.CODIGO_EMPRESA IS NULL OR CD.CODIGO_EMPRESA = :p_codigo_empresa)
   AND (CD.CODIGO_REPRESENTANTE IS NULL OR CD.CODIGO_REPRESENTANTE = :p_codigo_representante)
   AND (CD.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL OR CD.SEQUENCIAL_CONDICAO_PAGAMENTO = :p_condicao_pagamento))
 ORDER BY NVL(CODIGO_EMPRESA, 0) DESC, NVL(CODIGO_CLIENTE, 0) DESC, NVL(CODIGO_REPRESENTANTE, 0) DESC,
          NVL(SEQUENCIAL_ESPECIE_COBRANCA, 0) DESC, NVL(SEQUENCIAL_CONDICAO_PAGAMENTO, 0) DESC)SQL";

// The fields of the editor's own lookups, in their selects' order.
constexpr const char* NomesAcordoComercial[] = {
    "DESCONTO_FIXO",        "DESCONTO_ACRESCIDO",          "CODIGO_CLIENTE",
    "CODIGO_REPRESENTANTE", "SEQUENCIAL_ESPECIE_COBRANCA", "SEQUENCIAL_CONDICAO_PAGAMENTO",
    "CODIGO_EMPRESA",       "ID_SECAO_COMERCIAL"};
constexpr colunas::TConsulta AcordoComercial{NomesAcordoComercial};
constexpr const char* NomesEntidade[] = {"ID_ENTIDADE", "FANTASIA"};
constexpr colunas::TConsulta Entidade{NomesEntidade};
// The customer's or the agent's price tables (only the agent's count them).
constexpr const char* NomesTabelaSugerida[] = {"SEQUENCIAL_TABELA_PRECO", "NUMERO_TABELA", "DESCRICAO"};
constexpr const char* NomesSoDoAgente[] = {"QTDE"};
// One description serves both suggestion queries of sugereTabelaPreco. QTDE is optional because
// only the agent's select returns it; the three other fields must be in both.
constexpr colunas::TConsulta TabelaSugerida{.Campos = NomesTabelaSugerida, .Opcionais = NomesSoDoAgente};
// A price table by its number.
constexpr const char* NomesTabelaDoNumero[] = {"SEQUENCIAL_TABELA_PRECO", "DESCRICAO", "TIPO_PRECO",
                                               "VARIACAO_UNIDADE_VENDIDA"};
constexpr colunas::TConsulta TabelaDoNumero{NomesTabelaDoNumero};
// A product by its code.
constexpr const char* NomesProduto[] = {"SEQUENCIAL_PRODUTO", "DESCRICAO"};
constexpr colunas::TConsulta Produto{NomesProduto};

}  // namespace

// ---- TCF_LiberacaoPrecoDetalhe ---------------------------------------------------------------------------

TCF_LiberacaoPrecoDetalhe::TCF_LiberacaoPrecoDetalhe(TComponent* AOwner) : TF_DetailGrid5(AOwner) {
    // Every data control below shares this one source, so what the user types goes straight into
    // the current row of the list's dataset. The editor holds no copy of the record.
    TDataSource* ds = FonteDaLista(this);
    Panel1 = Cria<TPanel>(this, this, "Panel1", "");
    Panel1->SetAlign(alTop);
    // The user types entity codes here and in DBEdit1. The keys CODIGO_REPRESENTANTE and
    // CODIGO_CLIENTE have no control of their own: EntidadeExit derives them from what was typed.
    DBEdit3 = CriaDB<TDBEdit>(this, Panel1, "DBEdit3", ds, "CODIGO_ENTIDADE_REPRESENTANTE");
    SpeedButton2 = Cria<TSpeedButton>(this, Panel1, "SpeedButton2");
    SpeedButton2->SetHint("Pesquisa Representantes");
    DBText3 = CriaDB<TDBText>(this, Panel1, "DBText3", ds, "Representante");
    DBEdit1 = CriaDB<TDBEdit>(this, Panel1, "DBEdit1", ds, "CODIGO_ENTIDADE_CLIENTE");
    SpeedButton8 = Cria<TSpeedButton>(this, Panel1, "SpeedButton8");
    SpeedButton8->SetHint("Pesquisa Clientes");
    DBText1 = CriaDB<TDBText>(this, Panel1, "DBText1", ds, "Cliente");
    ckhLiberarRede = CriaDB<TDBCheckBox>(this, Panel1, "ckhLiberarRede", ds, "REDE");
    ckhLiberarRede->SetCaption("Liberar Rede");
    ckhLiberarRede->ValueChecked = "1";
    ckhLiberarRede->ValueUnchecked = "0";
    // The field bound here is the table's number as the user knows it. SEQUENCIAL_TABELA_PRECO,
    // the key the price and condition queries use, is written by DBEdit5Exit or by the suggestion.
    DBEdit5 = CriaDB<TDBEdit>(this, Panel1, "DBEdit5", ds, "Número Tabela");
    SpeedButton3 = Cria<TSpeedButton>(this, Panel1, "SpeedButton3");
    SpeedButton3->SetHint("Pesquisa Tabela de Preços");
    DBText5 = CriaDB<TDBText>(this, Panel1, "DBText5", ds, "Tabela Preço");
    DBEdit6 = CriaDB<TDBEdit>(this, Panel1, "DBEdit6", ds, "CODIGO_CONDICAO_PAGAMENTO");
    SpeedButton4 = Cria<TSpeedButton>(this, Panel1, "SpeedButton4");
    SpeedButton4->SetHint("Pesquisa Condições de Pagamento");
    DBText6 = CriaDB<TDBText>(this, Panel1, "DBText6", ds, "Condição Pagamento");
    DBEdit2 = CriaDB<TDBEdit>(this, Panel1, "DBEdit2", ds, "CODIGO_PRODUTO");
    SpeedButton1 = Cria<TSpeedButton>(this, Panel1, "SpeedButton1");
    SpeedButton1->SetHint("Pesquisa Produtos");
    DBText2 = CriaDB<TDBText>(this, Panel1, "DBText2", ds, "Produto");
    AdrockDBDateTimeEdit1 = Cria<TcxDBDateEdit>(this, Panel1, "AdrockDBDateTimeEdit1");
    AdrockDBDateTimeEdit1->DataBinding().SetDataSource(ds);
    AdrockDBDateTimeEdit1->DataBinding().SetDataField("Data");

    Panel2 = Cria<TPanel>(this, this, "Panel2", "");
    Panel2->SetAlign(alTop);
    Label9 = Cria<TLabel>(this, Panel2, "Label9", "Quantidade Prevista");
    DBEdit9 = CriaDB<TDBEdit>(this, Panel2, "DBEdit9", ds, "PESO_MINIMO_LIBERACAO");

    Panel3 = Cria<TPanel>(this, this, "Panel3", "");
    Panel3->SetAlign(alClient);
    DBText4 = CriaDB<TDBText>(this, Panel3, "DBText4", ds, "Preço Anterior");
    Label6 = Cria<TLabel>(this, Panel3, "Label6", "Preço Liberado");
    DBEdit4 = CriaDB<TDBEdit>(this, Panel3, "DBEdit4", ds, "Preço Liberado");
    DBChk_VendaLiberada = CriaDB<TDBCheckBox>(this, Panel3, "DBChk_VendaLiberada", ds, "VENDA_LIBERADA");
    DBChk_VendaLiberada->SetCaption("Forçar Venda Liberada");
    DBChk_VendaLiberada->SetHint(
        "A venda para o produto ficará liberada, independentemente de estar bloqueada na tabela de preços");
    DBChk_VendaLiberada->ValueChecked = "1";
    DBChk_VendaLiberada->ValueUnchecked = "0";
    DBText8 = CriaDB<TDBText>(this, Panel3, "DBText8", ds, "PRECO_CUSTO_ANTERIOR");
    DBEdit8 = CriaDB<TDBEdit>(this, Panel3, "DBEdit8", ds, "PRECO_CUSTO_LIBERADO");
    cxDBCheckBox1 = Cria<TcxDBCheckBox>(this, Panel3, "cxDBCheckBox1");
    cxDBCheckBox1->SetCaption("Altera Preço Custo");
    cxDBCheckBox1->DataBinding().SetDataSource(ds);
    cxDBCheckBox1->DataBinding().SetDataField("ALTERA_PRECO_CUSTO");
    cxDBCheckBox1->ValueChecked = 1;
    cxDBCheckBox1->ValueUnchecked = 0;
    DBEdit7 = CriaDB<TDBEdit>(this, Panel3, "DBEdit7", ds, "COMISSAO");
    AdrockDBCheckBox1 = CriaDB<TDBCheckBox>(this, Panel3, "AdrockDBCheckBox1", ds, "ALTERA_COMISSAO");
    AdrockDBCheckBox1->SetCaption("Altera Comissão");
    AdrockDBCheckBox1->ValueChecked = "1";
    AdrockDBCheckBox1->ValueUnchecked = "0";
    DBText7 = CriaDB<TDBText>(this, Panel3, "DBText7", ds, "Usuário Liberação");
    gbAcordoComercial = Cria<TGroupBox>(this, Panel3, "gbAcordoComercial", "Acordo Comercial");
    // Hidden until carregaAcordoComercial finds an agreement for the row's keys.
    gbAcordoComercial->SetVisible(false);
    dblblDescontoFixo = Cria<TLabel>(this, gbAcordoComercial, "dblblDescontoFixo", "");
    lblVlrValorTabela = Cria<TLabel>(this, gbAcordoComercial, "lblVlrValorTabela", "");
    chkDescontoAcrescido =
        Cria<TCheckBox>(this, gbAcordoComercial, "chkDescontoAcrescido", "Desconto Acrescido");
    // Display only: it is bound to no field and carregaAcordoComercial sets it, so a user must not
    // be able to toggle it.
    chkDescontoAcrescido->SetEnabled(false);
}

// ---- TF_LiberacaoPrecoDetalhe ----------------------------------------------------------------------------

TF_LiberacaoPrecoDetalhe::TF_LiberacaoPrecoDetalhe(TComponent* AOwner) : TCF_LiberacaoPrecoDetalhe(AOwner) {
    SetName("F_LiberacaoPrecoDetalhe");
    SetCaption("Detalhes da Liberação de Preço");
    // One query serves both agent and customer. EntidadeExit closes, rebinds and reopens it each
    // time, so its row belongs to whichever of the two was looked up last.
    Q_Entidade = dados::CriaQuery(
        this, "Q_Entidade",
        "SELECT /*PRG#295*/ ID_ENTIDADE, FANTASIA FROM TORVA_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = "
        ":CODIGO_ENTIDADE");
    qryAcordoComercial = dados::CriaQuery(this, "qryAcordoComercial", SqlAcordoComercial);

    // The exit handlers turn a typed code into key and description. Writing a field from code does
    // not move the focus and so raises no OnExit, which is why Pesquisa and
    // carregaLiberacaoTelaPedido call these handlers themselves after setting a value.
    DBEdit3->OnExit = [this](TObject* s) { DBEdit3Exit(s); };
    DBEdit1->OnExit = [this](TObject* s) { DBEdit1Exit(s); };
    DBEdit5->OnExit = [this](TObject* s) { DBEdit5Exit(s); };
    DBEdit6->OnExit = [this](TObject* s) { DBEdit6Exit(s); };
    DBEdit2->OnExit = [this](TObject* s) { DBEdit2Exit(s); };
    AdrockDBDateTimeEdit1->OnExit = [this](TObject* s) { AdrockDBDateTimeEdit1Exit(s); };
    DBEdit9->OnExit = [this](TObject* s) { DBEdit9Exit(s); };
    DBEdit4->OnExit = [this](TObject* s) { DBEdit4Exit(s); };
    AdrockDBCheckBox1->OnClick = [this](TObject* s) { AdrockDBCheckBox1Click(s); };
    cxDBCheckBox1->OnClick = [this](TObject* s) { cxDBCheckBox1Click(s); };
    // Pairs each key edit with its search button, so that F3 in the edit does what a click on the
    // button does.
    const std::pair<TDBEdit*, TSpeedButton*> teclas[] = {{DBEdit3, SpeedButton2},
                                                         {DBEdit1, SpeedButton8},
                                                         {DBEdit5, SpeedButton3},
                                                         {DBEdit6, SpeedButton4},
                                                         {DBEdit2, SpeedButton1}};
    for (const auto& [edit, botao] : teclas) {
        // The handler outlives this loop and the local array, so it captures the button's pointer
        // by value and not a reference into the array.
        TSpeedButton* b = botao;
        edit->OnKeyDown = [b](TObject*, Word& Key, TShiftState) {
            // The Enabled test keeps F3 from getting round a lock: TravaChaves, FormShow and
            // habilitaCondicaoPagamento block a search just by disabling its button.
            if (Key == VK_F3 && b->Enabled()) b->Click();
        };
    }
    SpeedButton2->OnClick = [this](TObject* s) { SpeedButton2Click(s); };
    SpeedButton8->OnClick = [this](TObject* s) { SpeedButton8Click(s); };
    SpeedButton3->OnClick = [this](TObject* s) { SpeedButton3Click(s); };
    SpeedButton4->OnClick = [this](TObject* s) { SpeedButton4Click(s); };
    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
}

TQuery* TF_LiberacaoPrecoDetalhe::Tabela() const {
    return MainTable;
}

TListaDoEditorLiberacao* TF_LiberacaoPrecoDetalhe::Lista() const {
    return Abridor<TListaDoEditorLiberacao>(this);
}

bool TF_LiberacaoPrecoDetalhe::Descentralizada() const {
    // False without a list. A true result therefore also guarantees that Lista() is not null,
    // which SpeedButton3Click relies on when it reads the selected company.
    return Lista() != nullptr && Lista()->TabelaPrecoDescentralizada();
}

// ---- what the release list asks of its editor -------------------------------------------------------------

void TF_LiberacaoPrecoDetalhe::NovaLiberacao(TQuery* Liberacoes) {
    NovoRegistro(Liberacoes);
}

void TF_LiberacaoPrecoDetalhe::AlteraLiberacao(TQuery* Liberacoes) {
    AlteraRegistro(Liberacoes);
}

void TF_LiberacaoPrecoDetalhe::ExcluiLiberacao(TQuery* Liberacoes) {
    ExcluiRegistro(Liberacoes, true, mrNone);
}

void TF_LiberacaoPrecoDetalhe::DefineItemDoPedido(const TLiberacaoTelaPedido* Item) {
    // The item is copied into a vector of at most one element; empty means the editor was not
    // opened from an order item. FormShow reads it, so it must be set before the editor is shown,
    // and it stays in force until it is replaced, cleared with null or dropped by B_NovoClick.
    if (Item != nullptr)
        vLiberacaoTelaPedido.assign(1, *Item);
    else
        vLiberacaoTelaPedido.clear();
}

void TF_LiberacaoPrecoDetalhe::RecusaLiberacao(const TRecusa& Recusada, TQuery* Liberacoes) {
    Recusa(this, Recusada, Liberacoes);
}

namespace {
// Keeps "no key" apart from a key of 0, for the rules that take an optional key. ChaveVinculada
// folds the two together for SQL binds.
std::optional<dados::Chave> ChaveDe(TDataSet* Tabela, liberacao_preco::TNome Campo) {
    return dados::ChaveDe(liberacao_preco::Campo(Tabela, Campo)->Value());
}
// A key of the row as the lookups bind it (0 for none).
Variant ChaveVinculada(TDataSet* Tabela, liberacao_preco::TNome Campo) {
    return Variant(ChaveDe(Tabela, Campo).value_or(0));
}
}  // namespace

// ---- agent and customer -----------------------------------------------------------------------------------

void TF_LiberacaoPrecoDetalhe::EntidadeExit(bool Agente) {
    // Resolves a typed entity code in two steps. For example, customer code 120 finds the ENTIDADE
    // row with ID_ENTIDADE 9001, and the customer holding id_entidade 9001 gives codigo_cliente
    // 45; 45 goes into CODIGO_CLIENTE while 120 stays in the edit. A blank code clears key and
    // name. In each of these cases the suggestions and the agreement are then worked out again.
    TQuery* t = Tabela();
    const char* campo = Agente ? "CODIGO_ENTIDADE_REPRESENTANTE" : "CODIGO_ENTIDADE_CLIENTE";
    TField* entidade = Agente ? liberacao_preco::Campo(t, "CODIGO_ENTIDADE_REPRESENTANTE")
                              : liberacao_preco::Campo(t, "CODIGO_ENTIDADE_CLIENTE");
    TField* codigo = Agente ? liberacao_preco::Campo(t, "CODIGO_REPRESENTANTE")
                            : liberacao_preco::Campo(t, "CODIGO_CLIENTE");
    TField* nome = Agente ? liberacao_preco::Campo(t, "Representante") : liberacao_preco::Campo(t, "Cliente");
    if (entidade->IsNull() || Trim(entidade->AsString()).empty()) {
        // The key and the name go together with the code, or the row would still point at the
        // previous agent or customer.
        codigo->Clear();
        nome->Clear();
    } else if (RegistroAlterado(t) && (!Agente || entidade->AsFloat() != 0)) {
        // Reached only when the row was altered, so tabbing through an unchanged release looks
        // nothing up. An agent code of 0 is also let through without a lookup; a customer code of
        // 0 is not.
        Q_Entidade->Close();
        Q_Entidade->ParamByName("CODIGO_ENTIDADE")->SetAsFloat(entidade->AsFloat());
        Q_Entidade->Open();
        const Variant id = Q_Entidade->IsEmpty()
                               ? Variant(Null)
                               : colunas::Campo<Entidade>(Q_Entidade, "ID_ENTIDADE")->Value();
        // With no entity there is nothing to search by, so the second lookup is skipped and Null
        // leads to the same "não cadastrado" refusal as an entity that is no agent or customer.
        const Variant valor =
            id.IsNull()
                ? Variant(Null)
                : BuscaValor(Agente ? "torva_fin.representante" : "torva_fin.cliente",
                             Agente ? "codigo_representante" : "codigo_cliente", "id_entidade", "", id);
        if (valor.IsNull() || valor.IsEmpty())
            Recusa(this,
                   {Agente ? "Representante não cadastrado!" : "Cliente não cadastrado!", mtWarning, campo},
                   t);
        // Relies on the refusal above not returning: from here on valor and id hold values and
        // Q_Entidade stands on the entity's row.
        codigo->SetValue(valor);
        nome->SetValue(colunas::Campo<Entidade>(Q_Entidade, "FANTASIA")->Value());
        // An entity can be registered and still be inactive; a result of 0 from EntidadeAtiva
        // refuses it. Code 0 is exempt from this test.
        if (entidade->AsFloat() != 0 && EntidadeAtiva(id.AsFloat()) == 0)
            Recusa(
                this,
                {Agente
                     ? "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "
                     : "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
                 mtError, campo},
                t);
    }
    // The suggestions come first because they may write the payment condition, which is one of the
    // keys the agreement is searched by.
    sugereTabelaCondicao();
    carregaAcordoComercial();
}

void TF_LiberacaoPrecoDetalhe::DBEdit3Exit(TObject*) {
    EntidadeExit(true);
}

void TF_LiberacaoPrecoDetalhe::DBEdit1Exit(TObject*) {
    EntidadeExit(false);
}

void TF_LiberacaoPrecoDetalhe::sugereTabelaCondicao() {
    TQuery* t = Tabela();
    // Nothing is suggested until both entities are filled. When a new release is typed from the
    // top, the agent's exit stops here and the customer's exit makes the suggestion.
    if (liberacao_preco::Campo(t, "CODIGO_ENTIDADE_CLIENTE")->IsNull() ||
        liberacao_preco::Campo(t, "CODIGO_ENTIDADE_REPRESENTANTE")->IsNull())
        return;
    // The table goes first: the permitted conditions are searched by the row's
    // SEQUENCIAL_TABELA_PRECO, which this call may just have changed.
    sugereTabelaPreco();
    sugereCondicaoPagamento();
}

void TF_LiberacaoPrecoDetalhe::sugereTabelaPreco() {
    TQuery* t = Tabela();
    // Where each company has its own tables, both selects below are narrowed to the row's company.
    // The text uses the alias T, so each select it is appended to must give TABELA_PRECO that
    // alias.
    const String empresa = Descentralizada() ? " AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA" : "";
    // Writes key, number and description from the same row, so the three cannot disagree.
    auto define = [&](TQuery* q) {
        liberacao_preco::Campo(t, "SEQUENCIAL_TABELA_PRECO")
            ->SetValue(colunas::Campo<TabelaSugerida>(q, "SEQUENCIAL_TABELA_PRECO")->Value());
        liberacao_preco::Campo(t, "Número Tabela")
            ->SetValue(colunas::Campo<TabelaSugerida>(q, "NUMERO_TABELA")->Value());
        liberacao_preco::Campo(t, "Tabela Preço")
            ->SetValue(colunas::Campo<TabelaSugerida>(q, "DESCRICAO")->Value());
    };
    // Opened with the company's bind when the tables are the companies'.
    auto abre = [&](const String& Sql, const char* Parametro, liberacao_preco::TNome Campo) {
        TOwned<TQuery> q = dados::Prepara(Sql, {{Parametro, ChaveVinculada(t, Campo)}});
        // The parameter exists only when the company clause is in the text, so it is bound under
        // the same condition, and before the open.
        if (!empresa.empty())
            q->ParamByName("CODIGO_EMPRESA")->SetValue(liberacao_preco::Campo(t, "CODIGO_EMPRESA")->Value());
        q->Open();
        return q;
    };
    {
        // The customer's own tables, cancelled ones left out. However many there are, the first
        // row is taken, and the order puts PADRAO first: with table 10 (PADRAO 0) and table 12
        // (PADRAO 1), 12 is suggested. It replaces a table number already in the row.
        TOwned<TQuery> q = abre(
            "SELECT /*PRG#295*/ T.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA, T.DESCRICAO FROM "
            "TORVA_FIN.CLIENTE_TABELA_PRECO CT, TORVA_VEN.TABELA_PRECO T WHERE CT.CODIGO_CLIENTE = "
            ":CODIGO_CLIENTE "
            "AND T.SEQUENCIAL_TABELA_PRECO = CT.SEQUENCIAL_TABELA_PRECO AND NVL(T.CANCELADO, 0) <> 1" +
                empresa + " ORDER BY NVL(CT.PADRAO, 0) DESC",
            "CODIGO_CLIENTE", "CODIGO_CLIENTE");
        if (!q->IsEmpty()) define(q.get());
    }
    // The agent's tables are only a fallback: a number just suggested, or one that was already in
    // the row, ends the search here.
    if (!liberacao_preco::Campo(t, "Número Tabela")->IsNull() ||
        liberacao_preco::Campo(t, "CODIGO_REPRESENTANTE")->IsNull())
        return;
    // COUNT(*) OVER () repeats the total on each row, so the first row alone tells whether the
    // agent has a single table and no second query is needed.
    TOwned<TQuery> q = abre(
        "SELECT /*PRG#295*/ T.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA, T.DESCRICAO, COUNT(*) OVER () QTDE "
        "FROM "
        "TORVA_VEN.TABELA_PRECO_REPRESENTANTE TR, TORVA_VEN.TABELA_PRECO T WHERE TR.CODIGO_REPRESENTANTE = "
        ":CODIGO_REPRESENTANTE AND T.SEQUENCIAL_TABELA_PRECO = TR.SEQUENCIAL_TABELA_PRECO AND "
        "NVL(T.CANCELADO, 0) "
        "<> 1" +
            empresa,
        "CODIGO_REPRESENTANTE", "CODIGO_REPRESENTANTE");
    // One table is an obvious choice and is filled in. With two or more there is no default to go
    // by, so the user has to choose.
    if (!q->IsEmpty() && colunas::Campo<TabelaSugerida>(q, "QTDE")->AsInteger() == 1) define(q.get());
}

void TF_LiberacaoPrecoDetalhe::sugereCondicaoPagamento() {
    TQuery* t = Tabela();
    auto abre = [&](bool Principal) {
        // The extra condition is appended to the end of the shared statement. That statement must
        // therefore finish inside its WHERE clause, with no ORDER BY after it, and must use the
        // alias CS.
        return dados::Abre(regras::SqlCondicaoPermitida() + (Principal ? "\r\n   AND CS.PRINCIPAL = 1" : ""),
                           {{"CODIGO_CLIENTE", ChaveVinculada(t, "CODIGO_CLIENTE")},
                            {"SEQUENCIAL_TABELA_PRECO", ChaveVinculada(t, "SEQUENCIAL_TABELA_PRECO")}});
    };
    // Code, description and key are written together, as the table's are. No exit handler runs for
    // them, so the key has to be set here.
    auto define = [&](TQuery* q) {
        liberacao_preco::Campo(t, "CODIGO_CONDICAO_PAGAMENTO")
            ->SetValue(
                colunas::Campo<regras::CamposCondicaoPermitida>(q, "CODIGO_CONDICAO_PAGAMENTO")->Value());
        liberacao_preco::Campo(t, "Condição Pagamento")
            ->SetValue(colunas::Campo<regras::CamposCondicaoPermitida>(q, "DESCRICAO")->Value());
        liberacao_preco::Campo(t, "SEQUENCIAL_CONDICAO_PAGAMENTO")
            ->SetValue(
                colunas::Campo<regras::CamposCondicaoPermitida>(q, "SEQUENCIAL_CONDICAO_PAGAMENTO")->Value());
    };
    TOwned<TQuery> todas = abre(false);
    // A single permitted condition is taken even when it is not marked PRINCIPAL.
    if (todas->RecordCount() == 1) {
        define(todas.get());
        return;
    }
    // With several permitted, the main one is suggested. If none is marked, the row keeps the
    // condition it had.
    TOwned<TQuery> principal = abre(true);
    if (!principal->IsEmpty()) define(principal.get());
}

// ---- price table, condition, product ----------------------------------------------------------------------

void TF_LiberacaoPrecoDetalhe::DBEdit5Exit(TObject*) {
    // Turns the typed table number into key and description and adapts the form to the table's
    // kind. A blank number clears both fields; "0" or an unaltered row leaves them alone. The
    // agreement is reloaded whichever way it goes.
    TQuery* t = Tabela();
    TField* numero = liberacao_preco::Campo(t, "Número Tabela");
    if (numero->IsNull()) {
        liberacao_preco::Campo(t, "SEQUENCIAL_TABELA_PRECO")->Clear();
        liberacao_preco::Campo(t, "Tabela Preço")->Clear();
    } else if (numero->AsString() != "0" && RegistroAlterado(t)) {
        String sql =
            "SELECT /*PRG#295*/ SEQUENCIAL_TABELA_PRECO, DESCRICAO, TIPO_PRECO, "
            "NVL(VARIACAO_UNIDADE_VENDIDA, 0) "
            "VARIACAO_UNIDADE_VENDIDA FROM TORVA_VEN.TABELA_PRECO WHERE NUMERO_TABELA = :NUMERO_TABELA";
        // Under decentralised tables the number is searched within the row's company, so
        // CODIGO_EMPRESA must be in the row before this handler runs.
        if (Descentralizada()) sql += " AND CODIGO_EMPRESA = :CODIGO_EMPRESA";
        TOwned<TQuery> q = dados::Prepara(sql, {{"NUMERO_TABELA", numero->AsString()}});
        if (Descentralizada())
            q->ParamByName("CODIGO_EMPRESA")->SetValue(liberacao_preco::Campo(t, "CODIGO_EMPRESA")->Value());
        q->Open();
        if (q->IsEmpty()) Recusa(this, {"Tabela de preço não cadastrada!", mtWarning, "Número Tabela"}, t);
        // The refusal above ends the handler for an unknown number, so q has a row from here on.
        liberacao_preco::Campo(t, "SEQUENCIAL_TABELA_PRECO")
            ->SetValue(colunas::Campo<TabelaDoNumero>(q, "SEQUENCIAL_TABELA_PRECO")->Value());
        liberacao_preco::Campo(t, "Tabela Preço")
            ->SetValue(colunas::Campo<TabelaDoNumero>(q, "DESCRICAO")->Value());
        // A table of TIPO_PRECO "UN" takes no payment condition: the row's condition is cleared
        // and its edit and search are closed. Other types open them again.
        habilitaCondicaoPagamento(Trim(colunas::Campo<TabelaDoNumero>(q, "TIPO_PRECO")->AsString()) != "UN");
        exibeQuantidadePrevista(colunas::Campo<TabelaDoNumero>(q, "VARIACAO_UNIDADE_VENDIDA")->AsInteger() ==
                                1);
    }
    // Runs last because the call above may have cleared the condition the agreement is searched
    // by.
    carregaAcordoComercial();
}

void TF_LiberacaoPrecoDetalhe::habilitaCondicaoPagamento(bool Habilita) {
    TQuery* t = Tabela();
    if (!Habilita) {
        // A field can be written only while the dataset is in edit or insert state, so a row being
        // merely browsed is put into edit first.
        if (t->State() != dsEdit && t->State() != dsInsert) t->Edit();
        liberacao_preco::Campo(t, "CODIGO_CONDICAO_PAGAMENTO")->Clear();
        liberacao_preco::Campo(t, "Condição Pagamento")->Clear();
        liberacao_preco::Campo(t, "SEQUENCIAL_CONDICAO_PAGAMENTO")->Clear();
    }
    // Besides blocking the user, this flag is what carregaLiberacaoTelaPedido tests to learn
    // whether the table accepts a condition.
    DBEdit6->SetReadOnly(!Habilita);
    DBEdit6->SetColor(Habilita ? clWindow : clMenu);
    SpeedButton4->SetEnabled(Habilita);
    CondicaoAtiva = Habilita;
}

void TF_LiberacaoPrecoDetalhe::exibeQuantidadePrevista(bool PorQuantidade) {
    TQuery* t = Tabela();
    // A row that is only being browsed is left untouched, so showing a release does not by itself
    // put it into edit.
    const bool editando = t->State() == dsEdit || t->State() == dsInsert;
    // A table that does not price by quantity takes no expected quantity. A release that holds none
    // already (empty, or the 0 an order item's release is stored with and found again by) keeps it as
    // it is: only a quantity is cleared.
    TField* prevista = liberacao_preco::Campo(t, "PESO_MINIMO_LIBERACAO");
    if (!PorQuantidade && editando && prevista->AsFloat() != 0) prevista->Clear();
    // The flag is kept in the row because later steps read it from there:
    // AdrockDBDateTimeEdit1Exit to decide whether the quantity affects the price, FormShow to call
    // this method again for the row shown.
    if (editando) liberacao_preco::Campo(t, "VARIACAO_UNIDADE_VENDIDA")->SetAsInteger(PorQuantidade ? 1 : 0);
    // The panel is shown in both cases; PorQuantidade decides only what the row holds.
    Panel2->SetVisible(true);
}

void TF_LiberacaoPrecoDetalhe::DBEdit6Exit(TObject*) {
    // Turns the typed condition code into key and description, then checks that customer and table
    // permit it. A blank code clears all three fields and skips the check.
    TQuery* t = Tabela();
    TField* codigo = liberacao_preco::Campo(t, "CODIGO_CONDICAO_PAGAMENTO");
    auto limpa = [&] {
        codigo->Clear();
        liberacao_preco::Campo(t, "Condição Pagamento")->Clear();
        liberacao_preco::Campo(t, "SEQUENCIAL_CONDICAO_PAGAMENTO")->Clear();
    };
    if (codigo->IsNull()) {
        limpa();
    } else {
        if (codigo->AsString() != "0" && RegistroAlterado(t)) {
            const Variant seq = BuscaValor("torva_ven.condicao_pagamento", "sequencial_condicao_pagamento",
                                           "codigo_condicao_pagamento", "", codigo->AsString());
            liberacao_preco::Campo(t, "SEQUENCIAL_CONDICAO_PAGAMENTO")->SetValue(seq);
            // Looked up by the key just found, so an unknown code leaves both key and description
            // empty.
            liberacao_preco::Campo(t, "Condição Pagamento")
                ->SetValue(seq.IsNull() ? Variant(Null)
                                        : BuscaValor("torva_ven.condicao_pagamento", "descricao",
                                                     "sequencial_condicao_pagamento", "", seq));
        }
        // Checked even when nothing was typed, because a change of customer or table can make a
        // condition already in the row invalid.
        if (!regras::CondicaoPermitida(ChaveDe(t, "CODIGO_CLIENTE"), ChaveDe(t, "SEQUENCIAL_TABELA_PRECO"),
                                       ChaveDe(t, "SEQUENCIAL_CONDICAO_PAGAMENTO"))) {
            MessageDlg(pedidos::regras::MensagemCondicaoForaDaTabela, mtWarning, {mbOK}, 0);
            // Cleared before Abort, so the refused condition does not stay in the row. Abort
            // raises a silent exception: the agreement is not reloaded, and a caller such as
            // carregaLiberacaoTelaPedido stops here too.
            limpa();
            Abort();
        }
    }
    carregaAcordoComercial();
}

void TF_LiberacaoPrecoDetalhe::DBEdit2Exit(TObject* Sender) {
    // Resolves the product code, then refreshes the prices that depend on it. Unlike the other key
    // exits it does not test RegistroAlterado, so a filled code is looked up at each exit.
    TQuery* t = Tabela();
    TField* codigo = liberacao_preco::Campo(t, "CODIGO_PRODUTO");
    if (!codigo->IsNull() && !Trim(codigo->AsString()).empty()) {
        TOwned<TQuery> q = dados::Abre(
            "SELECT /*PRG#295*/ SEQUENCIAL_PRODUTO, DESCRICAO FROM TORVA_VEN.PRODUTO WHERE CODIGO_PRODUTO = "
            ":CODIGO",
            {{"CODIGO", codigo->AsString()}});
        if (q->IsEmpty()) Recusa(this, {"Produto não cadastrado!", mtWarning, "CODIGO_PRODUTO"}, t);
        liberacao_preco::Campo(t, "SEQUENCIAL_PRODUTO")
            ->SetValue(colunas::Campo<Produto>(q, "SEQUENCIAL_PRODUTO")->Value());
        liberacao_preco::Campo(t, "Produto")->SetValue(colunas::Campo<Produto>(q, "DESCRICAO")->Value());
    } else {
        liberacao_preco::Campo(t, "SEQUENCIAL_PRODUTO")->Clear();
        liberacao_preco::Campo(t, "Produto")->Clear();
    }
    // Must follow the writing of SEQUENCIAL_PRODUTO, which the price is searched by, and precede
    // the display below, which reads the Preço Anterior this call may have set.
    AdrockDBDateTimeEdit1Exit(Sender);
    // The agreement itself does not depend on the product, so the row already loaded is reused.
    // The query may still be closed or empty, in which case Nulls are passed in place of its
    // fields.
    const bool acordo = qryAcordoComercial->Active() && !qryAcordoComercial->IsEmpty();
    exibeValorTabela(acordo
                         ? colunas::Campo<AcordoComercial>(qryAcordoComercial, "DESCONTO_ACRESCIDO")->Value()
                         : Variant(Null),
                     acordo ? colunas::Campo<AcordoComercial>(qryAcordoComercial, "DESCONTO_FIXO")->Value()
                            : Variant(Null),
                     liberacao_preco::Campo(t, "Preço Anterior")->AsFloat());
}

void TF_LiberacaoPrecoDetalhe::AdrockDBDateTimeEdit1Exit(TObject*) {
    TQuery* t = Tabela();
    // Only a new release takes its reference prices from the table. A stored one keeps the Preço
    // Anterior it was saved with, even if the table has changed since.
    if (t->State() != dsInsert) return;
    // The expected quantity counts only for tables that price by it: with the flag at 1 and 500 in
    // the field the price is sought for 500, with the flag at 0 it is sought for 0 whatever the
    // field holds.
    const double unidade = liberacao_preco::Campo(t, "VARIACAO_UNIDADE_VENDIDA")->AsInteger() == 1
                               ? liberacao_preco::Campo(t, "PESO_MINIMO_LIBERACAO")->AsFloat()
                               : 0;
    const std::optional<regras::TPrecoTabela> preco =
        regras::PrecoTabela(ChaveDe(t, "SEQUENCIAL_TABELA_PRECO"), ChaveDe(t, "SEQUENCIAL_PRODUTO"),
                            ChaveDe(t, "SEQUENCIAL_CONDICAO_PAGAMENTO"), unidade);
    // No price found for these keys, which is normal while the entry is half filled: the fields
    // keep what they had.
    if (!preco) return;
    liberacao_preco::Campo(t, "Preço Anterior")->SetAsFloat(preco->Preco);
    liberacao_preco::Campo(t, "PRECO_CUSTO_ANTERIOR")->SetAsFloat(preco->PrecoCusto);
    // The table's sale flag is copied as well, so each new price lookup replaces a choice already
    // made in that check box.
    liberacao_preco::Campo(t, "VENDA_LIBERADA")->SetValue(preco->VendaLiberada);
}

void TF_LiberacaoPrecoDetalhe::DBEdit9Exit(TObject* Sender) {
    // The quantity can change the price, so leaving it runs the same lookup as leaving the date.
    AdrockDBDateTimeEdit1Exit(Sender);
}

// A warning only: the save decides. Run to complete the entry for a save or the close question, it
// warns of nothing: the save refuses the same price with the same message, once.
void TF_LiberacaoPrecoDetalhe::DBEdit4Exit(TObject*) {
    if (ConcluindoEntrada()) return;
    TQuery* t = Tabela();
    const double anterior = liberacao_preco::Campo(t, "Preço Anterior")->AsFloat();
    const double liberado = liberacao_preco::Campo(t, "Preço Liberado")->AsFloat();
    // A price at or below zero is told at once, as the save will refuse it; the bands measure none.
    if (!liberacao_preco::Campo(t, "Preço Liberado")->IsNull())
        if (TVeredito v = regras::PrecoLiberadoPositivo(liberado)) {
            // MostraRecusa only shows the message and comes back; Recusa, used by the key fields,
            // ends the handler. The price stays as typed.
            MostraRecusa(*v);
            return;
        }
    // Only a reduction is measured. With a previous price of 10.00, releasing 10.00 or 11.00 says
    // nothing, while 9.50 goes on to the bands.
    if (!(anterior > liberado)) return;
    const regras::TResultadoFaixa faixa = regras::TestaFaixas(anterior, liberado);
    if (faixa.Recusa) MessageDlg(faixa.Recusa->Mensagem, faixa.Recusa->Tipo, {mbOK}, 0);
}

// ---- commission and cost price
// ------------------------------------------------------------------------------

void TF_LiberacaoPrecoDetalhe::HabilitaEdicaoComCheck(TWinControl* Edit, bool Marcado,
                                                      liberacao_preco::TNome Campo) {
    // Shared by commission and cost price: the check box opens its edit, and unchecking closes it
    // and zeroes the value, so a switched-off change leaves no amount behind in the row.
    Edit->SetEnabled(Marcado);
    if (Marcado) {
        Edit->SetColor(clWindow);
        // SetFocus on a control that cannot take the focus raises an error, and FormShow can get
        // here while the panels are disabled.
        if (Edit->CanFocus()) Edit->SetFocus();
        return;
    }
    Edit->SetColor(clBtnFace);
    TQuery* t = Tabela();
    // Written only in edit or insert state and only if there is something to zero. Writing 0 over
    // 0 or over an empty field would mark the row as altered merely by showing it, and B_NovoClick
    // decides between cancelling and saving on that mark.
    if (t != nullptr && (t->State() == dsEdit || t->State() == dsInsert) &&
        liberacao_preco::Campo(t, Campo)->AsFloat() != 0)
        liberacao_preco::Campo(t, Campo)->SetAsFloat(0);
}

void TF_LiberacaoPrecoDetalhe::AdrockDBCheckBox1Click(TObject*) {
    // Ativo is true only between FormShow and FormClose. Outside that span a click event raised by
    // the check box following its row must neither move the focus nor zero a field.
    if (!Ativo) return;
    HabilitaEdicaoComCheck(DBEdit7, AdrockDBCheckBox1->Checked(), "COMISSAO");
}

void TF_LiberacaoPrecoDetalhe::cxDBCheckBox1Click(TObject*) {
    // Held back outside FormShow and FormClose for the same reason as the commission's click.
    if (!Ativo) return;
    HabilitaEdicaoComCheck(DBEdit8, cxDBCheckBox1->Checked(), "PRECO_CUSTO_LIBERADO");
}

// ---- the commercial agreement
// ------------------------------------------------------------------------------

void TF_LiberacaoPrecoDetalhe::carregaAcordoComercial() {
    TQuery* t = Tabela();
    // Hidden first, so that the early return for an empty result leaves no previous agreement on
    // screen.
    gbAcordoComercial->SetVisible(false);
    qryAcordoComercial->Close();
    auto inteiro = [&](liberacao_preco::TNome campo) {
        return Real(liberacao_preco::Campo(t, campo)->Value());
    };
    // A key still blank is bound as a number too, so the search can run at any stage of the entry;
    // the agreements that leave that column null are found even then.
    qryAcordoComercial->ParamByName("p_codigo_cliente")->SetAsFloat(inteiro("CODIGO_CLIENTE"));
    qryAcordoComercial->ParamByName("p_codigo_representante")->SetAsFloat(inteiro("CODIGO_REPRESENTANTE"));
    qryAcordoComercial->ParamByName("p_condicao_pagamento")
        ->SetAsFloat(inteiro("SEQUENCIAL_CONDICAO_PAGAMENTO"));
    // The company comes from the list's selector and not from the row's CODIGO_EMPRESA.
    qryAcordoComercial->ParamByName("p_codigo_empresa")
        ->SetAsFloat(Lista() != nullptr ? Real(Lista()->EmpresaSelecionada()) : 0);
    qryAcordoComercial->Open();
    if (qryAcordoComercial->IsEmpty()) return;
    gbAcordoComercial->SetVisible(true);
    // The query stands on its first row, the most specific agreement by the statement's order; the
    // others are ignored.
    dblblDescontoFixo->SetCaption(
        FormatFloat("##0.00",
                    Real(colunas::Campo<AcordoComercial>(qryAcordoComercial, "DESCONTO_FIXO")->Value())) +
        "%");
    chkDescontoAcrescido->SetChecked(
        Real(colunas::Campo<AcordoComercial>(qryAcordoComercial, "DESCONTO_ACRESCIDO")->Value()) == 1);
    exibeValorTabela(colunas::Campo<AcordoComercial>(qryAcordoComercial, "DESCONTO_ACRESCIDO")->Value(),
                     colunas::Campo<AcordoComercial>(qryAcordoComercial, "DESCONTO_FIXO")->Value(),
                     liberacao_preco::Campo(t, "Preço Anterior")->AsFloat());
}

void TF_LiberacaoPrecoDetalhe::exibeValorTabela(const Variant& Acrescido, const Variant& DescontoFixo,
                                                double PrecoTabela) {
    // The discount is taken off only when Acrescido is 1, and the discount amount is rounded, not
    // the result. A price of 12.34 with 5% gives 0.617, rounded to 0.62, and shows 11.7200; with
    // Acrescido 0 it shows 12.3400. The figure goes only to the label, and no field changes.
    const double valor = Real(Acrescido) == 1
                             ? PrecoTabela - Arredonda(2, PrecoTabela * Real(DescontoFixo) / 100)
                             : PrecoTabela;
    lblVlrValorTabela->SetCaption(FormatFloat("##,###,##0.0000", valor));
}

// ---- lookups
// ------------------------------------------------------------------------------------------------

void TF_LiberacaoPrecoDetalhe::Pesquisa(TWinControl* Edit, TSpeedButton*, const String& Sql, int Resultado,
                                        int Campo, int Operador, liberacao_preco::TNome CampoDestino,
                                        void (TF_LiberacaoPrecoDetalhe::*Saida)(TObject*)) {
    // Common path of the five search buttons: search, write the chosen value into the row, then
    // run the edit's exit handler. Resultado is the position, from 1, of the select's column that
    // is written to CampoDestino: it is 2 for the conditions, whose code is the second column, and
    // 1 for the others.
    if (Edit->CanFocus()) Edit->SetFocus();
    const Variant v = F_PesquisaGlobal5->Open(Sql, Resultado, Campo, Operador, pgWordSearch, "");
    // Nothing chosen: the row is not even put into edit.
    if (v.IsNull() || v.IsEmpty()) return;
    TQuery* t = Tabela();
    if (t->State() != dsEdit && t->State() != dsInsert) t->Edit();
    // The value goes to the field directly, so the handler called next does the rest (key,
    // description, suggestions), just as if the user had typed the code and left the edit.
    liberacao_preco::Campo(t, CampoDestino)->SetValue(v);
    (this->*Saida)(Edit);
}

void TF_LiberacaoPrecoDetalhe::SpeedButton2Click(TObject*) {
    // Returns the agent's entity code, not CODIGO_REPRESENTANTE; DBEdit3Exit derives the latter.
    Pesquisa(DBEdit3, SpeedButton2,
             "SELECT /*PRG#295*/ E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Nome Fantasia\" FROM "
             "TORVA_VEN.V_ENTIDADE E, "
             "TORVA_FIN.REPRESENTANTE R WHERE R.ID_ENTIDADE = E.ID_ENTIDADE",
             1, 2, 3, "CODIGO_ENTIDADE_REPRESENTANTE", &TF_LiberacaoPrecoDetalhe::DBEdit3Exit);
}

// The row's keys reach the lookups' texts as numbers read from the row, never as typed text.
void TF_LiberacaoPrecoDetalhe::SpeedButton8Click(TObject*) {
    // Only customers linked to the row's agent are offered, so the agent should be filled first:
    // with none, the text compares against 0.
    const String representante =
        FormatFloat("0", Real(liberacao_preco::Campo(Tabela(), "CODIGO_REPRESENTANTE")->Value()));
    Pesquisa(
        DBEdit1, SpeedButton8,
        "SELECT /*PRG#295*/ DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\", E.NOME \"Razão "
        "Social\", E.CPF_CNPJ \"CNPJ\" FROM TORVA_VEN.V_ENTIDADE E, TORVA_FIN.CLIENTE C, "
        "TORVA_FIN.CLIENTE_REPRESENTANTE CR WHERE C.ID_ENTIDADE = E.ID_ENTIDADE AND CR.CODIGO_CLIENTE = "
        "C.CODIGO_CLIENTE AND CR.CODIGO_REPRESENTANTE = " +
            representante + " ORDER BY E.FANTASIA",
        1, 2, 3, "CODIGO_ENTIDADE_CLIENTE", &TF_LiberacaoPrecoDetalhe::DBEdit1Exit);
}

void TF_LiberacaoPrecoDetalhe::SpeedButton3Click(TObject*) {
    const String representante =
        FormatFloat("0", Real(liberacao_preco::Campo(Tabela(), "CODIGO_REPRESENTANTE")->Value()));
    String sql =
        "SELECT /*PRG#295*/ T.NUMERO_TABELA \"Número Tabela\", T.DESCRICAO \"Descrição\" FROM "
        "TORVA_VEN.TABELA_PRECO T, "
        "TORVA_VEN.TABELA_PRECO_REPRESENTANTE TR WHERE TR.SEQUENCIAL_TABELA_PRECO = "
        "T.SEQUENCIAL_TABELA_PRECO AND "
        "TR.CODIGO_REPRESENTANTE = " +
        representante + " AND NVL(T.CANCELADO, 0) <> 1";
    // Lista() needs no null test here, since Descentralizada is true only with a list. The clause
    // is the counterpart of the company filter in DBEdit5Exit, which then looks the chosen number
    // up.
    if (Descentralizada())
        sql += " AND T.CODIGO_EMPRESA = " + FormatFloat("0", Real(Lista()->EmpresaSelecionada()));
    Pesquisa(DBEdit5, SpeedButton3, sql, 1, 1, 3, "Número Tabela", &TF_LiberacaoPrecoDetalhe::DBEdit5Exit);
}

void TF_LiberacaoPrecoDetalhe::SpeedButton4Click(TObject*) {
    TQuery* t = Tabela();
    // Wraps the statement that the condition suggestion also uses, so the search offers what
    // customer and table permit. The search receives plain text, hence the binds are replaced by
    // the row's numbers. Without flags StringReplace changes only the first match, so each bind
    // may occur just once in that statement.
    const String sql =
        "SELECT DISTINCT DESCRICAO \"Descrição\", CODIGO_CONDICAO_PAGAMENTO \"Código\" FROM (" +
        StringReplace(
            StringReplace(regras::SqlCondicaoPermitida(), ":CODIGO_CLIENTE",
                          FormatFloat("0", Real(liberacao_preco::Campo(t, "CODIGO_CLIENTE")->Value())), {}),
            ":SEQUENCIAL_TABELA_PRECO",
            FormatFloat("0", Real(liberacao_preco::Campo(t, "SEQUENCIAL_TABELA_PRECO")->Value())), {}) +
        ")";
    Pesquisa(DBEdit6, SpeedButton4, sql, 2, 1, 3, "CODIGO_CONDICAO_PAGAMENTO",
             &TF_LiberacaoPrecoDetalhe::DBEdit6Exit);
}

void TF_LiberacaoPrecoDetalhe::SpeedButton1Click(TObject*) {
    // Only products with an item in the row's price table are offered. With no table chosen the
    // key becomes 0.
    const String tabela =
        FormatFloat("0", Real(liberacao_preco::Campo(Tabela(), "SEQUENCIAL_TABELA_PRECO")->Value()));
    Pesquisa(
        DBEdit2, SpeedButton1,
        "SELECT /*PRG#295*/ P.CODIGO_PRODUTO \"Código\", P.DESCRICAO \"Descrição\" FROM TORVA_VEN.PRODUTO P "
        "WHERE "
        "EXISTS (SELECT 1 FROM TORVA_VEN.ITEM_PRECO I WHERE I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO AND "
        "I.SEQUENCIAL_TABELA_PRECO = " +
            tabela + ")",
        1, 2, 1, "CODIGO_PRODUTO", &TF_LiberacaoPrecoDetalhe::DBEdit2Exit);
}

// ---- filling from the order item --------------------------------------------------------------------------

void TF_LiberacaoPrecoDetalhe::TravaChaves(bool Travar) {
    for (TWinControl* c : std::initializer_list<TWinControl*>{DBEdit3, DBEdit1, DBEdit5, DBEdit6, DBEdit2,
                                                              DBEdit9, AdrockDBDateTimeEdit1}) {
        c->SetEnabled(!Travar);
        if (Travar) c->SetColor(clBtnFace);
    }
    // The buttons are locked with the edits, which also turns off F3.
    for (TSpeedButton* b : {SpeedButton2, SpeedButton8, SpeedButton3, SpeedButton4, SpeedButton1})
        b->SetEnabled(!Travar);
}

void TF_LiberacaoPrecoDetalhe::carregaLiberacaoTelaPedido() {
    // Fills the row from the order item. An existing release gets only the proposed price; a new
    // one gets everything, field by field in the order a user would type it, because each exit
    // handler depends on keys set by the earlier ones.
    if (vLiberacaoTelaPedido.empty()) return;
    const TLiberacaoTelaPedido& r = vLiberacaoTelaPedido[0];
    TQuery* t = Tabela();
    auto f = [t](liberacao_preco::TNome nome) { return liberacao_preco::Campo(t, nome); };
    if (t->State() == dsEdit) {
        // The stored price is kept before the next line overwrites it, so that B_NovoClick can put
        // it back if the user leaves the proposal as it is.
        precoProposto_ = TPrecoProposto{f("Preço Liberado")->Value(), r.PRECO_LIBERADO};
        f("Preço Liberado")->SetAsFloat(r.PRECO_LIBERADO);
    } else if (t->State() == dsInsert) {
        // First of all, because the table searches below are narrowed by the row's company when
        // tables are decentralised.
        f("CODIGO_EMPRESA")->SetValue(r.CODIGO_EMPRESA);
        // The item's agent and customer codes are entity codes, as their target fields show; the
        // exit handlers turn them into the release's own keys.
        f("CODIGO_ENTIDADE_REPRESENTANTE")->SetValue(r.CODIGO_REPRESENTANTE);
        DBEdit3Exit(DBEdit3);
        f("CODIGO_ENTIDADE_CLIENTE")->SetValue(r.CODIGO_CLIENTE);
        DBEdit1Exit(DBEdit1);
        // Comes after the customer, whose exit may have suggested another table: the item's table
        // replaces the suggestion.
        f("Número Tabela")->SetAsString(r.NUMERO_TABELA);
        DBEdit5Exit(DBEdit5);
        // The product needs the table in place, since its exit looks up the price by both keys.
        f("CODIGO_PRODUTO")->SetAsString(IntToStr(r.CODIGO_PRODUTO));
        DBEdit2Exit(DBEdit2);
        // Written after the product's exit, which may have put the table's price here. The lookups
        // further down can replace it again.
        f("Preço Anterior")->SetAsFloat(r.PRECO_ANTERIOR);
        f("Preço Liberado")->SetAsFloat(r.PRECO_LIBERADO);
        f("Data")->SetAsDateTime(r.DATA);
        f("COMISSAO")->SetAsFloat(r.COMISSAO);
        f("ALTERA_COMISSAO")->SetAsFloat(r.ALTERA_COMISSAO);
        f("PRECO_CUSTO_ANTERIOR")->SetAsFloat(r.PRECO_CUSTO_ANTERIOR);
        f("PRECO_CUSTO_LIBERADO")->SetAsFloat(r.PRECO_CUSTO_LIBERADO);
        f("ALTERA_PRECO_CUSTO")->SetAsFloat(r.ALTERA_PRECO_CUSTO);
        f("VENDA_LIBERADA")->SetAsFloat(r.VENDA_LIBERADA);
        f("LIBERADO_PRECO_FORA_ALCADA")->SetAsFloat(r.LIBERADO_PRECO_FORA_ALCADA);
        f("SEQUENCIAL_ITEM_PEDIDO")->SetValue(r.SEQUENCIAL_ITEM_PEDIDO);
        // Read-only here means that DBEdit5Exit found a table of type "UN", so the item's
        // condition must not be written back into the row.
        if (!DBEdit6->ReadOnly()) {
            f("SEQUENCIAL_CONDICAO_PAGAMENTO")->SetValue(r.SEQUENCIAL_CONDICAO_PAGAMENTO);
            f("CODIGO_CONDICAO_PAGAMENTO")->SetAsString(r.CODIGO_CONDICAO_PAGAMENTO);
            DBEdit6Exit(DBEdit6);
        }
        // Prices the row again now that the condition is known. If a price is found, it replaces
        // the previous price, previous cost and sale flag copied from the item above.
        AdrockDBDateTimeEdit1Exit(AdrockDBDateTimeEdit1);
        // Set after the table's exit, which clears the quantity when the table does not price by
        // it. The exit that follows looks the price up once more with this quantity.
        f("PESO_MINIMO_LIBERACAO")->SetAsFloat(r.PESO_MINIMO_LIBERACAO);
        DBEdit9Exit(DBEdit9);
        // Warns at once if the item's price falls outside what the rules accept, as it would had
        // the user typed it.
        DBEdit4Exit(DBEdit4);
        B_Novo->SetEnabled(false);
    }
    // The keys tie the release to the order item and must not change here. The price and the sale
    // flag stay open, as the part the user decides.
    TravaChaves(true);
    DBEdit4->SetEnabled(true);
    Label6->SetEnabled(true);
    DBChk_VendaLiberada->SetEnabled(true);
}

// ---- life of the form -------------------------------------------------------------------------------------

void TF_LiberacaoPrecoDetalhe::FormShow(TObject* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    TQuery* t = Tabela();
    // The keys can be typed only while the release is new. On a stored one they are read-only and
    // their searches disabled.
    const bool novo = t->State() == dsInsert;
    for (TDBEdit* e : {DBEdit3, DBEdit1, DBEdit5, DBEdit6, DBEdit2, DBEdit9}) {
        e->SetEnabled(true);
        e->SetReadOnly(!novo);
    }
    AdrockDBDateTimeEdit1->SetEnabled(true);
    AdrockDBDateTimeEdit1->SetReadOnly(!novo);
    for (TSpeedButton* b : {SpeedButton2, SpeedButton8, SpeedButton3, SpeedButton4, SpeedButton1})
        b->SetEnabled(novo);
    AdrockDBCheckBox1Click(AdrockDBCheckBox1);
    // From here on the check boxes' clicks act. The two calls that follow bring the commission and
    // cost edits into line with the row's flags.
    Ativo = true;
    HabilitaEdicaoComCheck(DBEdit7, AdrockDBCheckBox1->Checked(), "COMISSAO");
    HabilitaEdicaoComCheck(DBEdit8, cxDBCheckBox1->Checked(), "PRECO_CUSTO_LIBERADO");
    exibeQuantidadePrevista(liberacao_preco::Campo(t, "VARIACAO_UNIDADE_VENDIDA")->AsInteger() == 1);
    // Dropped before the filling below, which records a new proposal when the row is a stored
    // release.
    precoProposto_.reset();
    // Must follow the enabling above: it locks the same edits and buttons, and run earlier its
    // lock would be undone.
    if (!vLiberacaoTelaPedido.empty()) carregaLiberacaoTelaPedido();
    const bool listaNaTela = Lista() != nullptr && Lista()->ListaNaTela();
    // A release that belongs to an order item can be changed only from the order. With
    // SEQUENCIAL_ITEM_PEDIDO 880 and the list on screen the three panels are disabled; opened
    // through the hidden list, the same release is editable.
    const bool liberado = !listaNaTela || liberacao_preco::Campo(t, "SEQUENCIAL_ITEM_PEDIDO")->IsNull();
    for (TPanel* p : {Panel1, Panel2, Panel3}) p->SetEnabled(liberado);
    if (DBEdit3->CanFocus()) DBEdit3->SetFocus();
    // Last, so that it searches by the final keys, including those filled from the order item.
    carregaAcordoComercial();
}

// Novo saves the release shown and starts another. On an existing release opened from an order item
// the editor proposed the item's price: a proposal the user left as it was is no edit of hers, so it
// goes back to the stored price and is never saved by Novo; what she did change is saved, as Novo
// saves. The new release is the user's own, blank as one started from the list, to fill or abandon.
void TF_LiberacaoPrecoDetalhe::B_NovoClick(TObject*) {
    ExecutaOnExit();
    TQuery* t = Tabela();
    if (precoProposto_ && t->State() == dsEdit) {
        TField* preco = liberacao_preco::Campo(t, "Preço Liberado");
        // Compared with the proposed value, not with the stored one. If 10.00 was stored and 9.20
        // proposed, an untouched 9.20 goes back to 10.00, while 9.00 typed by the user stays and
        // is saved.
        if (!preco->IsNull() && preco->AsFloat() == precoProposto_->Proposto)
            preco->SetValue(precoProposto_->Gravado);
    }
    // Tested after the price was put back, so a release that held nothing but the proposal is
    // cancelled and not saved.
    if (t->State() == dsEdit && !RegistroAlterado(t))
        t->Cancel();
    else
        Grava();
    precoProposto_.reset();
    // Cleared before the form is set up again; otherwise FormShow would fill the new release from
    // the same order item and lock its keys.
    vLiberacaoTelaPedido.clear();
    Novo();
    // The window is already open and will not raise the event by itself, so it is called here to
    // set up the edits and locks for the new row.
    if (OnShow) OnShow(this);
}

void TF_LiberacaoPrecoDetalhe::FormClose(TObject* Sender, TCloseAction& Action) {
    TF_DetailGrid5::FormClose(Sender, Action);
    // Clicks raised by the check boxes after the close are ignored until the next FormShow.
    Ativo = false;
}
