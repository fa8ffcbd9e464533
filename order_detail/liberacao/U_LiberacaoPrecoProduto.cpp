// The multi-product price-release sheet.
#include "order_detail/liberacao/U_LiberacaoPrecoProduto.h"

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/AcoesQueGravam.h"
#include "framework/C_Componentes.h"
#include "framework/Colunas.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/Rotinas.h"
#include "framework/Rotinas_BD.h"
#include "framework/U_PesquisaGlobal5.h"
#include "order_detail/liberacao/PlanilhaLiberacao.h"
#include "order_detail/liberacao/ProdutosPadraoLiberacao.h"
#include "order_detail/regras/LiberacaoPreco.h"
#include "orders/comum/FormatosExibicao.h"
#include "orders/regras/CondicaoTabela.h"
#include "rtl/DateUtils.h"
#include "rtl/SysUtils.h"
#include "ui/DBCtrls.h"
#include "ui/DBGrids.h"
#include "ui/Dialogs.h"
#include "ui/NumEdit.h"
#include "ui/StdCtrls.h"
#include "ui/cxEdits.h"

using dados::Real;

namespace {

// The row of code 0 comes from DUAL, so the list has it even for a user with no permitted company.
// EmpresaEscolhida reads that 0 as the current company. ORDER BY 2 sorts by the composed label,
// not by the code.
const char* const SqlEmpresa = R"SQL(SELECT E.CODIGO_EMPRESA,
       '(' || TO_CHAR(E.CODIGO_EMPRESA, '09') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL
  FROM TORVA_FIS.EMPRESA E
 WHERE TORVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1
UNION
SELECT 0, '<Todas>' FROM DUAL
 ORDER BY 2)SQL";

// The release of the combination: company, agent, customer, table, condition (0 for none) and a
// period within the release's validity.
const char* const SqlLiberacoes = R"SQL(SELECT L.SEQUENCIAL_PRODUTO, MIN(L.PRECO_ANTERIOR) PRECO_ANTERIOR,
                 MIN(L.PRECO_LIBERADO) PRECO_LIBERADO, MAX(L.ALTERA_COMISSAO) ALTERA_COMISSAO,
                 MAX(L.COMISSAO) COMISSAO, MAX(L.PESO_MINIMO_LIBERACAO) PESO_MINIMO_LIBERACAO,
                 NVL(L.SEQUENCIAL_CONDICAO_PAGAMENTO, 0) SEQUENCIAL_CONDICAO_PAGAMENTO,
                 NVL(L.VENDA_LIBERADA, 0) VENDA_LIBERADA
            FROM TORVA_VEN.LIBERACAO_PRECO L
           WHERE L.CODIGO_EMPRESA = :CODIGO_EMPRESA
             AND L.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE
             AND L.CODIGO_CLIENTE = :CODIGO_CLIENTE
             AND L.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO
             AND NVL(L.SEQUENCIAL_CONDICAO_PAGAMENTO, 0) = :SEQUENCIAL_CONDICAO_PAGAMENTO
             AND :DATA_INICIAL BETWEEN L.DATA_VENCIMENTO AND NVL(L.DATA_VENCIMENTO_FINAL, L.DATA_VENCIMENTO)
             AND :DATA_FINAL BETWEEN L.DATA_VENCIMENTO AND NVL(L.DATA_VENCIMENTO_FINAL, L.DATA_VENCIMENTO)
           GROUP BY L.SEQUENCIAL_PRODUTO, NVL(L.SEQUENCIAL_CONDICAO_PAGAMENTO, 0), NVL(L.VENDA_LIBERADA, 0))SQL";

// Joins three disjoint sets, so UNION ALL cannot repeat a product between them: default products
// with a release, default products without one (priced by PRECO_MINIMO, released price 0), and
// released products outside the defaults. PADRAO is 1 in the first two and 0 in the third, which
// is what allows deletion. The release select is pasted in three times, and its period must hold
// both dates of the sheet: a release from 1 to 31 March matches 10 to 20 March, but not 25 March
// to 5 April.
String SqlProdutos() {
    const String lib = SqlLiberacoes;
    return String(R"SQL(SELECT /*PRG #6575*/ * FROM (
SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, TORVA.SO_NUMERO(SUBSTR(P.CODIGO_PRODUTO, 1, 50)) ORDEM,
       P.DESCRICAO, L.PRECO_ANTERIOR, L.PRECO_LIBERADO, L.ALTERA_COMISSAO, L.COMISSAO,
       L.PESO_MINIMO_LIBERACAO, L.SEQUENCIAL_CONDICAO_PAGAMENTO, L.VENDA_LIBERADA, 1 PADRAO
  FROM TORVA_VEN.LIBERACAO_PRECO_PRODUTO LP, TORVA_VEN.PRODUTO P, ()SQL") +
           lib + R"SQL() L
 WHERE P.SEQUENCIAL_PRODUTO = LP.SEQUENCIAL_PRODUTO
   AND L.SEQUENCIAL_PRODUTO = LP.SEQUENCIAL_PRODUTO
UNION ALL
SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, TORVA.SO_NUMERO(SUBSTR(P.CODIGO_PRODUTO, 1, 50)) ORDEM,
       P.DESCRICAO,
       TORVA_VEN.PKG_TABELA_PRECO.PRECO_MINIMO(:SEQUENCIAL_TABELA_PRECO, P.SEQUENCIAL_PRODUTO, :CODIGO_EMPRESA,
           :CODIGO_CLIENTE, :SEQUENCIAL_CONDICAO_PAGAMENTO, :DATA_INICIAL, P.SEQUENCIAL_LINHA,
           (SELECT C.SEQUENCIAL_REGIAO_VENDA FROM TORVA_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE),
           :CODIGO_REPRESENTANTE) PRECO_ANTERIOR,
       0 PRECO_LIBERADO, 0 ALTERA_COMISSAO, 0 COMISSAO, 0 PESO_MINIMO_LIBERACAO, 0 SEQUENCIAL_CONDICAO_PAGAMENTO,
       0 VENDA_LIBERADA, 1 PADRAO
  FROM TORVA_VEN.LIBERACAO_PRECO_PRODUTO LP, TORVA_VEN.PRODUTO P
 WHERE P.SEQUENCIAL_PRODUTO = LP.SEQUENCIAL_PRODUTO
   AND NOT EXISTS (SELECT 1 FROM ()SQL" +
           lib + R"SQL() X WHERE X.SEQUENCIAL_PRODUTO = LP.SEQUENCIAL_PRODUTO)
UNION ALL
SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, TORVA.SO_NUMERO(SUBSTR(P.CODIGO_PRODUTO, 1, 50)) ORDEM,
       P.DESCRICAO, L.PRECO_ANTERIOR, L.PRECO_LIBERADO, L.ALTERA_COMISSAO, L.COMISSAO,
       L.PESO_MINIMO_LIBERACAO, L.SEQUENCIAL_CONDICAO_PAGAMENTO, L.VENDA_LIBERADA, 0 PADRAO
  FROM TORVA_VEN.PRODUTO P, ()SQL" +
           lib + R"SQL() L
 WHERE P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO
   AND NOT EXISTS (SELECT 1 FROM TORVA_VEN.LIBERACAO_PRECO_PRODUTO LP
                    WHERE LP.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO))
 ORDER BY ORDEM)SQL";
}

// The sheet's rows: the default products and those released for the combination, in the select's order.
constexpr const char* NomesProdutos[] = {"SEQUENCIAL_PRODUTO",
                                         "CODIGO_PRODUTO",
                                         "ORDEM",
                                         "DESCRICAO",
                                         "PRECO_ANTERIOR",
                                         "PRECO_LIBERADO",
                                         "ALTERA_COMISSAO",
                                         "COMISSAO",
                                         "PESO_MINIMO_LIBERACAO",
                                         "SEQUENCIAL_CONDICAO_PAGAMENTO",
                                         "VENDA_LIBERADA",
                                         "PADRAO"};
// The three branches of SqlProdutos are matched by position in the UNION ALL. A column added or
// moved there must change in each branch and in NomesProdutos alike.
constexpr colunas::TConsulta Produtos{NomesProdutos};
using TNomeProduto = colunas::TNomeCampo<Produtos>;

// The fields of the sheet's lookups, in their selects' order.
constexpr const char* NomesParametros[] = {"LIBERAR_PRECO_ACORDO_QTDE_NEG"};
// Describes SqlParametros. Both CheckBox1Click and Q_ProdutosAfterOpen read its field, and treat a
// company with no row as having the option off.
constexpr colunas::TConsulta Parametros{NomesParametros};
constexpr const char* NomesEntidade[] = {"ID_ENTIDADE"};
// Describes the select of Q_Entidade, which the constructor writes inline and IdEntidade runs.
constexpr colunas::TConsulta Entidade{NomesEntidade};
// The customer's agents, and the agent's price tables of the company.
constexpr const char* NomesAgente[] = {"CODIGO_ENTIDADE"};
// Describes the agents select in NumEdit2Exit, where the first row is the one proposed.
constexpr colunas::TConsulta Agente{NomesAgente};
constexpr const char* NomesTabelaDoAgente[] = {"NUMERO_TABELA"};
// Describes the second select in NumEdit2Exit, whose first row fills the table edit before
// NumEdit3Exit resolves it.
constexpr colunas::TConsulta TabelaDoAgente{NomesTabelaDoAgente};
// A price table by its number, and the customer's price tables.
constexpr const char* NomesTabelaDoNumero[] = {"SEQUENCIAL_TABELA_PRECO", "DESCRICAO", "TIPO_PRECO",
                                               "VARIACAO_UNIDADE_VENDIDA"};
// Describes the first select in NumEdit3Exit. TIPO_PRECO decides whether a payment condition can
// be typed, and VARIACAO_UNIDADE_VENDIDA whether the weight column holds a quantity that reprices
// the row.
constexpr colunas::TConsulta TabelaDoNumero{NomesTabelaDoNumero};
constexpr const char* NomesTabelaDoCliente[] = {"SEQUENCIAL_TABELA_PRECO", "NUMERO_TABELA", "DESCRICAO"};
// Describes the fallback select in NumEdit3Exit, used when the typed number matches no table of
// the company.
constexpr colunas::TConsulta TabelaDoCliente{NomesTabelaDoCliente};
// The customer's payment conditions, the main one first.
constexpr const char* NomesCondicaoDoCliente[] = {"CODIGO_CONDICAO_PAGAMENTO"};
constexpr colunas::TConsulta CondicaoDoCliente{NomesCondicaoDoCliente};
// A product by its code, with its table price.
constexpr const char* NomesProduto[] = {"SEQUENCIAL_PRODUTO", "DESCRICAO", "PRECO_MINIMO"};
// Describes the select in preencheProduto. Its PRECO_MINIMO becomes the row's PRECO_ANTERIOR, the
// price a release is compared with.
constexpr colunas::TConsulta Produto{NomesProduto};

// Keyed by company, so it has to be run again when the selection changes; Q_ProdutosBeforeOpen
// does that through AbreParametros.
const char* const SqlParametros =
    "SELECT LIBERAR_PRECO_ACORDO_QTDE_NEG FROM TORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA";

const char* const SqlPermissaoUsuario =
    "SELECT PERMITE_PREC_FORA_FX_LIBERACAO FROM TORVA_RH.FUNCIONARIO WHERE USERNAME = TRIM(USER)";

// The write block: updates the releases of the product and combination whose period holds both
// dates, or inserts one. A release without a condition is matched as condition 0, as the rows are
// read.
const char* const SqlAtualiza = R"SQL(DECLARE
  V_ID NUMBER := :ID_LIBERACAO_PRECO;
BEGIN
  IF :PRECO_LIBERADO <> 0 THEN
    UPDATE TORVA_VEN.LIBERACAO_PRECO
       SET PRECO_ANTERIOR = :PRECO_ANTERIOR,
           PRECO_LIBERADO = :PRECO_LIBERADO,
           PESO_MINIMO_LIBERACAO = DECODE(:REDE, 1, NULL, :PESO_MINIMO_LIBERACAO),
           DATA_VENCIMENTO = :DATA_VENCIMENTO,
           DATA_VENCIMENTO_FINAL = :DATA_VENCIMENTO_FINAL,
           COMISSAO = :COMISSAO,
           ALTERA_COMISSAO = :ALTERA_COMISSAO,
           REDE = :REDE,
           VENDA_LIBERADA = :VENDA_LIBERADA,
           LIBERADO_PRECO_FORA_ALCADA = :LIBERADO_PRECO_FORA_ALCADA
     WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
       AND CODIGO_EMPRESA = :CODIGO_EMPRESA
       AND CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE
       AND CODIGO_CLIENTE = :CODIGO_CLIENTE
       AND SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO
       AND NVL(SEQUENCIAL_CONDICAO_PAGAMENTO, 0) = :SEQUENCIAL_CONDICAO_PAGAMENTO
       AND :DATA_VENCIMENTO BETWEEN DATA_VENCIMENTO AND NVL(DATA_VENCIMENTO_FINAL, DATA_VENCIMENTO)
       AND :DATA_VENCIMENTO_FINAL BETWEEN DATA_VENCIMENTO AND NVL(DATA_VENCIMENTO_FINAL, DATA_VENCIMENTO);
    IF SQL%ROWCOUNT = 0 THEN
      INSERT INTO TORVA_VEN.LIBERACAO_PRECO
        (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_EMPRESA, CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO,
         SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_PRODUTO, PRECO_ANTERIOR, PRECO_LIBERADO,
         PESO_MINIMO_LIBERACAO, DATA_VENCIMENTO, DATA_VENCIMENTO_FINAL, COMISSAO, ALTERA_COMISSAO, REDE,
         VENDA_LIBERADA, LIBERADO_PRECO_FORA_ALCADA)
      VALUES
        (V_ID, :CODIGO_CLIENTE, :CODIGO_EMPRESA, :CODIGO_REPRESENTANTE, :SEQUENCIAL_TABELA_PRECO,
         DECODE(:SEQUENCIAL_CONDICAO_PAGAMENTO, 0, NULL, :SEQUENCIAL_CONDICAO_PAGAMENTO), :SEQUENCIAL_PRODUTO,
         :PRECO_ANTERIOR, :PRECO_LIBERADO, DECODE(:REDE, 1, NULL, :PESO_MINIMO_LIBERACAO), :DATA_VENCIMENTO,
         :DATA_VENCIMENTO_FINAL, :COMISSAO, :ALTERA_COMISSAO, :REDE, :VENDA_LIBERADA,
         :LIBERADO_PRECO_FORA_ALCADA);
    END IF;
  END IF;
  COMMIT;
END;)SQL";

}  // namespace

// Blocks until the sheet is closed. The TOwned handle keeps the form alive during ShowModal and
// releases it on return, so nothing may hold a pointer to the sheet afterwards.
void MostraPlanilhaLiberacao(TComponent* Owner) {
    TOwned<TF_LiberacaoPrecoProduto> planilha = NewOwned<TF_LiberacaoPrecoProduto>(Owner);
    planilha->ShowModal();
}

// Builds the controls and queries without opening any of them; FormShow does the opening.
// Q_Produtos calls AbreParametros from its BeforeOpen, so it must not be opened before
// Q_Parametros is created further down.
TF_LiberacaoPrecoProduto::TF_LiberacaoPrecoProduto(TComponent* AOwner) : TF_Single_Form5(AOwner) {
    SetName("F_LiberacaoPrecoProduto");
    SetCaption("Planilha de Liberação");
    auto* cab = Cria<TPanel>(this, this, "Panel3", "");
    cab->SetAlign(alTop);
    QEmpresa = dados::CriaQuery(this, "QEmpresa", SqlEmpresa);
    DS_Empresa = New<TDataSource>(this);
    DS_Empresa->SetDataSet(QEmpresa);
    dblEmpresa = Cria<TDBLookupComboBox>(this, cab, "dblEmpresa");
    dblEmpresa->SetListSource(DS_Empresa);
    dblEmpresa->KeyField = "CODIGO_EMPRESA";
    dblEmpresa->ListField = "RAZAO_SOCIAL";
    // The rows and the parameters both depend on the company, so closing the list re-queries the
    // sheet through b_executeClick. The Locate keeps the list's own dataset on the chosen company.
    dblEmpresa->OnCloseUp = [this](TObject* s) {
        if (QEmpresa->Active()) QEmpresa->Locate("CODIGO_EMPRESA", dblEmpresa->KeyValue());
        b_executeClick(s);
    };
    CriaCabecalho(cab);
    CriaGrade();
    Q_Entidade =
        dados::CriaQuery(this, "Q_Entidade",
                         "SELECT /*PRG #6575*/ ID_ENTIDADE FROM TORVA_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = "
                         ":CODIGO_ENTIDADE");
    Q_Entidade->ParamByName("CODIGO_ENTIDADE")->SetDataType(ftFloat);
    Q_Parametros = dados::CriaQuery(this, "Q_Parametros", SqlParametros);
    Q_PermissaoUsuario = dados::CriaQuery(this, "Q_PermissaoUsuario", SqlPermissaoUsuario);
    Q_Atualiza = dados::CriaQuery(this, "Q_Atualiza", SqlAtualiza);
    // With key preview the form's key handlers run before those of the focused control. That lets
    // OnKeyDown note the grid column while the grid has not yet moved off it.
    SetKeyPreview(true);
    // The column a key is pressed in: Tab and Enter move on before they are released.
    OnKeyDown = [this](TObject*, Word&, TShiftState) {
        // Null when the focus is outside the grid, so Tab or Enter released after leaving a header
        // edit does not make FormKeyUp post a row.
        colunaTecla_ = DTVProduto->Focused() ? DTVProduto->SelectedField() : nullptr;
    };
    // Acts on the column noted at key down, not on the one selected now, since the grid has moved
    // on by the time the key is released.
    OnKeyUp = [this](TObject* s, Word& k, TShiftState sh) { FormKeyUp(s, k, sh); };
}

// The header: customer, agent, table and condition with their lookups, the period, the network flag
// and the buttons.
void TF_LiberacaoPrecoProduto::CriaCabecalho(TPanel* cab) {
    // F3 in an edit clicks its lookup button.
    auto f3 = [](TSpeedButton* Botao) {
        // The button pointer is copied into the handler, so the button must exist before f3 is
        // called; below, each edit gets its key handler after its lookup is created. The Enabled
        // test keeps F3 from opening a lookup that NumEdit3Exit has switched off.
        return [Botao](TObject*, Word& Key, TShiftState) {
            if (Key == VK_F3 && Botao->Enabled()) Botao->Click();
        };
    };
    auto botao = [&](const char* Nome, const char* Dica, void (TF_LiberacaoPrecoProduto::*Clique)(TObject*)) {
        auto* b = Cria<TSpeedButton>(this, cab, Nome, "");
        b->SetHint(Dica);
        b->SetShowHint(true);
        // Clique is captured by value because the handler outlives this function, while the outer
        // lambda may capture by reference as it runs only during construction.
        b->OnClick = [this, Clique](TObject* s) { (this->*Clique)(s); };
        return b;
    };
    NumEdit2 = Cria<TNumEdit>(this, cab, "NumEdit2");
    // Entity codes are whole numbers; NumEdit2Exit and NumEdit1Exit turn the edit's value straight
    // into a key.
    NumEdit2->SetDecimals(0);
    NumEdit2->OnExit = [this](TObject* s) { NumEdit2Exit(s); };
    SpeedButton8 = botao("SpeedButton8", "Pesquisa Clientes", &TF_LiberacaoPrecoProduto::SpeedButton8Click);
    NumEdit2->OnKeyDown = f3(SpeedButton8);
    Label5 = Cria<TLabel>(this, cab, "Label5", "");
    NumEdit1 = Cria<TNumEdit>(this, cab, "NumEdit1");
    NumEdit1->SetDecimals(0);
    NumEdit1->OnExit = [this](TObject* s) { NumEdit1Exit(s); };
    SpeedButton2 =
        botao("SpeedButton2", "Pesquisa Representantes", &TF_LiberacaoPrecoProduto::SpeedButton2Click);
    NumEdit1->OnKeyDown = f3(SpeedButton2);
    Label2 = Cria<TLabel>(this, cab, "Label2", "");
    // A plain text edit in spite of its name, as is NumEdit4: the table number and the condition
    // code are looked up as trimmed text, not as numbers.
    NumEdit3 = Cria<TEdit>(this, cab, "NumEdit3");
    NumEdit3->OnExit = [this](TObject* s) { NumEdit3Exit(s); };
    SpeedButton3 =
        botao("SpeedButton3", "Pesquisa Tabela de Preços", &TF_LiberacaoPrecoProduto::SpeedButton3Click);
    NumEdit3->OnKeyDown = f3(SpeedButton3);
    Label6 = Cria<TLabel>(this, cab, "Label6", "");
    NumEdit4 = Cria<TEdit>(this, cab, "NumEdit4");
    NumEdit4->OnExit = [this](TObject* s) { NumEdit4Exit(s); };
    SpeedButton4 = botao("SpeedButton4", "Pesquisa Condições de Pagamento",
                         &TF_LiberacaoPrecoProduto::SpeedButton4Click);
    NumEdit4->OnKeyDown = f3(SpeedButton4);
    Label9 = Cria<TLabel>(this, cab, "Label9", "");
    AdrockDateTimeEdit1 = Cria<TcxDateEdit>(this, cab, "AdrockDateTimeEdit1");
    AdrockDateTimeEdit2 = Cria<TcxDateEdit>(this, cab, "AdrockDateTimeEdit2");
    // Leaving the final date completes the period, so the rows are read again. The two dates serve
    // both as the filter of the rows and as the period written with each release.
    AdrockDateTimeEdit2->OnExit = [this](TObject* s) { b_executeClick(s); };
    CheckBox1 = Cria<TCheckBox>(this, cab, "CheckBox1", "Rede");
    CheckBox1->OnClick = [this](TObject* s) { CheckBox1Click(s); };
    b_execute = Cria<TSpeedButton>(this, cab, "b_execute", "Execute");
    b_execute->OnClick = [this](TObject* s) { b_executeClick(s); };
    B_Adiciona = Cria<TSpeedButton>(this, cab, "B_Adiciona", "&Incluir");
    B_Adiciona->OnClick = [this](TObject* s) { B_AdicionaClick(s); };
    B_Exclui = Cria<TSpeedButton>(this, cab, "B_Exclui", "&Excluir");
    B_Exclui->OnClick = [this](TObject* s) { B_ExcluiClick(s); };
    b_produtos = Cria<TSpeedButton>(this, cab, "b_produtos", "&Produtos Padrão");
    b_produtos->OnClick = [this](TObject* s) { b_produtosClick(s); };
}

// The rows (the default products and those already released) and their grid.
void TF_LiberacaoPrecoProduto::CriaGrade() {
    Q_Produtos = dados::CriaQuery(this, "Q_Produtos", SqlProdutos());
    Q_Produtos->SetCachedUpdates(true);  // the rows stay in memory; the write block saves them
    // Nothing is ever applied from the cache: each row is written by Q_Atualiza as it is posted.
    Q_Produtos->OnUpdateRecord = [](TDataSet*, TUpdateKind, TUpdateAction& Acao) { Acao = uaApplied; };
    // Each open binds the current header here, so code that changes a key has only to reopen the
    // query and need not set its parameters.
    Q_Produtos->BeforeOpen = [this](TDataSet* d) { Q_ProdutosBeforeOpen(d); };
    Q_Produtos->AfterOpen = [this](TDataSet* d) { Q_ProdutosAfterOpen(d); };
    Q_Produtos->AfterScroll = [this](TDataSet* d) { Q_ProdutosAfterScroll(d); };
    Q_Produtos->AfterInsert = [this](TDataSet* d) { Q_ProdutosAfterInsert(d); };
    // The save happens before the post, so an exception raised there stops the post and leaves the
    // row in edit for the user to correct.
    Q_Produtos->BeforePost = [this](TDataSet* d) { Q_ProdutosBeforePost(d); };
    DS_Produtos = New<TDataSource>(this);
    DS_Produtos->SetDataSet(Q_Produtos);
    DTVProduto = Cria<TDBGrid>(this, this, "DTVProduto");
    DTVProduto->SetAlign(alClient);
    DTVProduto->SetDataSource(DS_Produtos);
    // The column order matters to FormKeyUp: it goes back to index 0 expecting CODIGO_PRODUTO, and
    // takes COMISSAO as the column that ends a row. A column added before the first or after the
    // last breaks that typing flow.
    for (auto [campo, titulo] : {std::pair<const char*, const char*>{"CODIGO_PRODUTO", "Código"},
                                 {"DESCRICAO", "Descrição"},
                                 {"PESO_MINIMO_LIBERACAO", "Peso Mínimo"},
                                 {"PRECO_ANTERIOR", "Preço Tabela"},
                                 {"PRECO_LIBERADO", "Preço Liberado"},
                                 {"VENDA_LIBERADA", "Forçar Venda Liberada"},
                                 {"ALTERA_COMISSAO", ""},
                                 {"COMISSAO", "Comissão"}}) {
        TColumn* c = DTVProduto->Columns().Add();
        c->SetFieldName(campo);
        c->Title().Caption = titulo;
    }
    DTVProduto->OnDblClick = [this](TObject* s) { SpeedButton8Click(s); };
    DTVProduto->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DTVProdutoKeyDown(s, k, sh); };
    // The hint depends on both the column and the focus, so moving between columns, entering the
    // grid and leaving it each refresh it.
    DTVProduto->OnColEnter = [this](TObject*) { AtualizaPainelDica(); };
    DTVProduto->OnEnter = [this](TObject*) { AtualizaPainelDica(); };
    DTVProduto->OnExit = [this](TObject*) { AtualizaPainelDica(); };
    Panel1 = Cria<TPanel>(this, this, "Panel1", "");
    Panel1->SetAlign(alBottom);
}

namespace {
// A key read from the database, a selector or a numeric edit, 0 for none.
dados::Chave Chave(const Variant& Valor) {
    // Null and absent keys both become 0, the value the sheet uses for "none". Escolhido,
    // EmpresaEscolhida and the condition tests rely on that single marker.
    return dados::ChaveDe(Valor).value_or(0);
}
}  // namespace

// Returns the company chosen in the list, or the current one when the list holds nothing or the
// row of code 0. If the current company is 3, a selection of 7 gives 7, and a selection of 0 gives
// 3.
dados::Chave TF_LiberacaoPrecoProduto::EmpresaEscolhida() const {
    const dados::Chave e = Chave(dblEmpresa->KeyValue());
    return e != 0 ? e : v_codigo_empresa;
}

TCombinacaoLiberacao TF_LiberacaoPrecoProduto::Combinacao() const {
    return {v_codigo_representante, v_codigo_cliente, v_sequencial_tabela_preco,
            v_sequencial_condicao_pagamento};
}

// Tells whether a release can be identified: agent, customer and table are required. The payment
// condition is left out on purpose, because 0 is a valid value there and means a release without a
// condition. Adding, editing in the grid and deleting are enabled by this test.
bool TF_LiberacaoPrecoProduto::Escolhido() const {
    return v_codigo_representante != 0 && v_codigo_cliente != 0 && v_sequencial_tabela_preco != 0;
}

// Saves or drops the row being edited before an action that would lose it. Callers rely on an
// exception from Post to stop them: a refused row then stays on screen, because the reopen, the
// append or the closing that follows is not reached.
void TF_LiberacaoPrecoProduto::PostaPendente() {
    // A new row left without a product is dropped, as its save would.
    if (Q_Produtos->Active() && Q_Produtos->State() == dsInsert &&
        Trim(colunas::Campo<Produtos>(Q_Produtos, "CODIGO_PRODUTO")->AsString()).empty()) {
        // Posting this row would make Q_ProdutosBeforePost cancel it and raise Abort, which would
        // also stop the caller. Cancelling here drops the row quietly and lets the caller go on.
        Q_Produtos->Cancel();
        return;
    }
    if (Q_Produtos->Active() && (Q_Produtos->State() == dsEdit || Q_Produtos->State() == dsInsert))
        Q_Produtos->Post();
}

// Closed first so that the select runs again with the new company; an open query would keep the
// previous company's row.
void TF_LiberacaoPrecoProduto::AbreParametros() {
    Q_Parametros->Close();
    Q_Parametros->ParamByName("CODIGO_EMPRESA")->SetValue(EmpresaEscolhida());
    Q_Parametros->Open();
}

// Reads the rows again for the current header. Closing discards the rows held in memory, so an
// edit that must survive has to be posted first, as b_executeClick does with PostaPendente.
void TF_LiberacaoPrecoProduto::AbreProdutos() {
    Q_Produtos->Close();
    Q_Produtos->Open();
}

// The order matters: the current company and both dates must be set before AbreProdutos, whose
// BeforeOpen binds them. The company is also needed before the list is positioned on it.
void TF_LiberacaoPrecoProduto::FormShow(TObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    v_codigo_empresa = Chave(EmpresaAtual());
    // The time is cut off because the dates are compared with BETWEEN. With a release ending on 31
    // March at 00:00, a value of 31 March 10:00 would fall after its end and the release would not
    // be found on its last day.
    AdrockDateTimeEdit1->SetDate(DateOf(DataHoraServidor()));
    AdrockDateTimeEdit2->SetDate(AdrockDateTimeEdit1->Date());
    QEmpresa->Close();
    QEmpresa->Open();
    QEmpresa->Locate("CODIGO_EMPRESA", v_codigo_empresa);
    dblEmpresa->SetKeyValue(v_codigo_empresa);
    AbreProdutos();
    if (dblEmpresa->CanFocus()) dblEmpresa->SetFocus();
    AbreParametros();
    Panel1->SetCaption("");
}

// The pending row is saved before the base closes the form. If its save raises, the form stays
// open with the row still there.
void TF_LiberacaoPrecoProduto::B_SairClick(TObject* Sender) {
    PostaPendente();
    TF_Single_Form5::B_SairClick(Sender);
}

// The common refresh: the button, the company list, the final date and an accepted payment
// condition all end here. Pending work is written first, because the reopen replaces the rows.
void TF_LiberacaoPrecoProduto::b_executeClick(TObject*) {
    PostaPendente();
    AbreProdutos();
}

// The previous row is posted first, so its refusal keeps the new one from being started. Append
// then runs Q_ProdutosAfterInsert, which fills the flags.
void TF_LiberacaoPrecoProduto::B_AdicionaClick(TObject*) {
    PostaPendente();
    Q_Produtos->Append();
    if (DTVProduto->CanFocus()) DTVProduto->SetFocus();
}

// Locks or frees the minimum weight as the network flag changes. With Rede checked the weight
// cannot be typed, in line with the write block, which stores NULL for it when REDE is 1. An empty
// parameter result counts as the option being off.
void TF_LiberacaoPrecoProduto::CheckBox1Click(TObject*) {
    const bool acordo =
        Q_Parametros->Active() && !Q_Parametros->IsEmpty() &&
        colunas::Campo<Parametros>(Q_Parametros, "LIBERAR_PRECO_ACORDO_QTDE_NEG")->AsInteger() == 1;
    // FindField gives null instead of raising when the field does not exist, so the click does no
    // harm while the rows have not been opened.
    if (TField* f = Q_Produtos->FindField("PESO_MINIMO_LIBERACAO"))
        f->SetReadOnly(CheckBox1->Checked() || !acordo);
}

// The default products decide which rows the sheet lists and the PADRAO of each, so the rows are
// read again once that editor returns.
void TF_LiberacaoPrecoProduto::b_produtosClick(TObject*) {
    MostraProdutosPadraoLiberacao(this);
    AbreProdutos();
}

// ---- header cascade ---------------------------------------------------------------------------------

Variant TF_LiberacaoPrecoProduto::IdEntidade(dados::Chave CodigoEntidade) {
    // Returns the entity's internal id for a typed code, or Null when no entity has it. Callers
    // test for Null before looking up the customer or agent key with it.
    Q_Entidade->Close();
    Q_Entidade->ParamByName("CODIGO_ENTIDADE")->SetValue(CodigoEntidade);
    Q_Entidade->Open();
    return Q_Entidade->IsEmpty() ? Variant(Null)
                                 : colunas::Campo<Entidade>(Q_Entidade, "ID_ENTIDADE")->Value();
}

// Head of the cascade: the customer proposes an agent, the agent a price table, and the table a
// payment condition, each step calling the next edit's exit handler. The key is zeroed first, so
// an unknown code leaves no earlier customer behind. An accepted condition finally refreshes the
// rows, so typing a customer alone can load the sheet.
void TF_LiberacaoPrecoProduto::NumEdit2Exit(TObject*) {
    v_codigo_cliente = 0;
    const Variant id = IdEntidade(Chave(static_cast<double>(NumEdit2->Value())));
    if (!id.IsNull()) {
        v_codigo_cliente = Chave(BuscaValor("torva_fin.cliente", "codigo_cliente", "id_entidade", "", id));
        Label5->SetCaption(BuscaValor("torva_ven.entidade", "fantasia", "id_entidade", "", id).AsString());
        // The key was already filled above, so it is zeroed again before the refusal; otherwise an
        // inactive customer would remain selected behind the message.
        if (Real(id) != 0 && EntidadeAtiva(Real(id)) == 0) {
            v_codigo_cliente = 0;
            Recusa(
                this,
                {"Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
                 mtError});
        }
    } else {
        Label5->SetCaption("");
    }
    // Links marked as excluded are left out, and the descending order makes the highest entity
    // code the proposal: with agents 120 and 305, the edit receives 305. The user can still type
    // the other one.
    TOwned<TQuery> ag = dados::Abre(R"SQL(SELECT E.CODIGO_ENTIDADE
  FROM TORVA_FIN.CLIENTE_REPRESENTANTE CR, TORVA_FIN.REPRESENTANTE R, TORVA_VEN.ENTIDADE E
 WHERE CR.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL
   AND R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE
   AND E.ID_ENTIDADE = R.ID_ENTIDADE
 ORDER BY E.CODIGO_ENTIDADE DESC)SQL",
                                    {{"CODIGO_CLIENTE", v_codigo_cliente}});
    // The line after this block reads the first row without another test, so Recusa must not
    // return here.
    if (ag->IsEmpty())
        Recusa(
            this,
            {"Atenção! O cliente informado não está parametrizado em nenhum Representante. Por favor, verifique!",
             mtError});
    // A value set by code does not fire OnExit, so the handler is called directly. It must run
    // before the table select, which filters by the v_codigo_representante it sets.
    NumEdit1->SetValue(colunas::Campo<Agente>(ag, "CODIGO_ENTIDADE")->AsFloat());
    NumEdit1Exit(NumEdit1);
    TOwned<TQuery> tab = dados::Abre(
        R"SQL(SELECT T.NUMERO_TABELA
  FROM TORVA_VEN.TABELA_PRECO T, TORVA_VEN.TABELA_PRECO_REPRESENTANTE TR
 WHERE TR.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO
   AND TR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE
   AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND NVL(T.CANCELADO, 0) <> 1
 ORDER BY T.NUMERO_TABELA)SQL",
        {{"CODIGO_REPRESENTANTE", v_codigo_representante}, {"CODIGO_EMPRESA", EmpresaEscolhida()}});
    // When the agent has no table in the company, the number already in the edit stays, and
    // NumEdit3Exit resolves that one instead.
    if (!tab->IsEmpty()) NumEdit3->SetText(colunas::Campo<TabelaDoAgente>(tab, "NUMERO_TABELA")->AsString());
    NumEdit3Exit(NumEdit3);
}

// Resolves the agent's key and name. An unknown code just clears the label and leaves the key at
// 0, with no message, which keeps Escolhido false. Changing the agent alone does not propose a new
// table; that step belongs to NumEdit2Exit.
void TF_LiberacaoPrecoProduto::NumEdit1Exit(TObject*) {
    v_codigo_representante = 0;
    const Variant id = IdEntidade(Chave(static_cast<double>(NumEdit1->Value())));
    if (id.IsNull()) {
        Label2->SetCaption("");
        return;
    }
    v_codigo_representante =
        Chave(BuscaValor("torva_fin.representante", "codigo_representante", "id_entidade", "", id));
    if (Real(id) != 0 && EntidadeAtiva(Real(id)) == 0) {
        // Undoes the assignment above, so that a release cannot be written for an inactive agent
        // after the message.
        v_codigo_representante = 0;
        Recusa(this,
               {"Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
                mtError});
    }
    Label2->SetCaption(BuscaValor("torva_ven.entidade", "fantasia", "id_entidade", "", id).AsString());
}

// Resolves the table in two attempts: first the typed number within the chosen company, then the
// customer's own table. Starting from 0 means that when both fail the sheet is left without a
// table, and the next open locks the grid.
void TF_LiberacaoPrecoProduto::NumEdit3Exit(TObject*) {
    v_sequencial_tabela_preco = 0;
    TOwned<TQuery> q =
        dados::Abre(R"SQL(SELECT SEQUENCIAL_TABELA_PRECO, DESCRICAO, TIPO_PRECO,
       NVL(VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA
  FROM TORVA_VEN.TABELA_PRECO
 WHERE NUMERO_TABELA = :NUMERO_TABELA AND CODIGO_EMPRESA = :CODIGO_EMPRESA)SQL",
                    {{"NUMERO_TABELA", Trim(NumEdit3->Text())}, {"CODIGO_EMPRESA", EmpresaEscolhida()}});
    if (!q->IsEmpty()) {
        v_sequencial_tabela_preco =
            Chave(colunas::Campo<TabelaDoNumero>(q, "SEQUENCIAL_TABELA_PRECO")->Value());
        Label6->SetCaption(colunas::Campo<TabelaDoNumero>(q, "DESCRICAO")->AsString());
        v_variacao_unidade_vendida = colunas::Campo<TabelaDoNumero>(q, "VARIACAO_UNIDADE_VENDIDA")->AsFloat();
        // A table of type "UN" locks the condition edit and its lookup. For other types the
        // customer's situation supplies the condition, the main one ahead of the rest because a
        // null PRINCIPAL counts as 0 in the descending order.
        if (Trim(colunas::Campo<TabelaDoNumero>(q, "TIPO_PRECO")->AsString()) != "UN") {
            NumEdit4->SetEnabled(true);
            SpeedButton4->SetEnabled(true);
            TOwned<TQuery> c = dados::Abre(R"SQL(SELECT CP.CODIGO_CONDICAO_PAGAMENTO
  FROM TORVA_FIN.CLIENTE C, TORVA_FIN.CONDICAO_SITUACAO CS, TORVA_VEN.CONDICAO_PAGAMENTO CP
 WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND CS.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE
   AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO = CS.SEQUENCIAL_CONDICAO_PAGAMENTO
 ORDER BY NVL(CS.PRINCIPAL, 0) DESC, CP.CODIGO_CONDICAO_PAGAMENTO)SQL",
                                           {{"CODIGO_CLIENTE", v_codigo_cliente}});
            if (!c->IsEmpty())
                NumEdit4->SetText(
                    colunas::Campo<CondicaoDoCliente>(c, "CODIGO_CONDICAO_PAGAMENTO")->AsString());
            // Runs even when no condition was proposed, so that a code typed earlier is checked
            // again against the new customer and table.
            NumEdit4Exit(NumEdit4);
        } else {
            NumEdit4->SetText("");
            NumEdit4->SetEnabled(false);
            SpeedButton4->SetEnabled(false);
        }
        return;
    }
    // Reached with an empty number as well as an unknown one. The table found replaces what was
    // typed, so that the edit, the label and the key agree.
    TOwned<TQuery> t = dados::Abre(R"SQL(SELECT T.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA, T.DESCRICAO
  FROM TORVA_FIN.CLIENTE_TABELA_PRECO CT, TORVA_VEN.TABELA_PRECO T
 WHERE CT.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND T.SEQUENCIAL_TABELA_PRECO = CT.SEQUENCIAL_TABELA_PRECO
   AND NVL(T.CANCELADO, 0) <> 1)SQL",
                                   {{"CODIGO_CLIENTE", v_codigo_cliente}});
    if (t->IsEmpty()) return;
    v_sequencial_tabela_preco = Chave(colunas::Campo<TabelaDoCliente>(t, "SEQUENCIAL_TABELA_PRECO")->Value());
    NumEdit3->SetText(colunas::Campo<TabelaDoCliente>(t, "NUMERO_TABELA")->AsString());
    Label6->SetCaption(colunas::Campo<TabelaDoCliente>(t, "DESCRICAO")->AsString());
}

// Validates the condition in two steps, that it exists and that the customer and table admit it,
// and refreshes the rows only when both hold. An empty edit is accepted as condition 0 without a
// refresh.
void TF_LiberacaoPrecoProduto::NumEdit4Exit(TObject*) {
    v_sequencial_condicao_pagamento = 0;
    if (Trim(NumEdit4->Text()).empty()) return;
    const Variant chave = BuscaValor("torva_ven.condicao_pagamento", "sequencial_condicao_pagamento",
                                     "codigo_condicao_pagamento", "", Trim(NumEdit4->Text()));
    if (chave.IsNull()) {
        MessageDlgCaption("Atenção", "Condição não informada ou não cadastrada!", mtWarning, {mbOK});
        if (NumEdit4->CanFocus()) NumEdit4->SetFocus();
        return;
    }
    v_sequencial_condicao_pagamento = Chave(chave);
    if (regras::CondicaoPermitida(v_codigo_cliente, v_sequencial_tabela_preco,
                                  v_sequencial_condicao_pagamento)) {
        Label9->SetCaption(BuscaValor("torva_ven.condicao_pagamento", "descricao",
                                      "sequencial_condicao_pagamento", "", chave)
                               .AsString());
        // Goes through b_executeClick, so a pending row is posted before the rows of this
        // condition replace it.
        b_execute->Click();
        return;
    }
    MessageDlg(pedidos::regras::MensagemCondicaoForaDaTabela, mtWarning, {mbOK}, 0);
    // The key had to be set for the test above; it goes back to 0 so that a condition that was not
    // admitted does not reach the queries or the write block.
    v_sequencial_condicao_pagamento = 0;
    if (NumEdit4->CanFocus()) NumEdit4->SetFocus();
    Label9->SetCaption("");
}

// ---- lookups ------------------------------------------------------------------------------------------
// The keys reach the lookups' texts as numbers the sheet holds, never as typed text.

void TF_LiberacaoPrecoProduto::Pesquisa(TCustomEdit* Edit, const String& Sql, int Resultado, int Campo,
                                        int Operador, void (TF_LiberacaoPrecoProduto::*Saida)(TObject*)) {
    // Opens the shared lookup and hands its answer to the edit. A null or empty answer returns
    // early, leaving the edit and the keys as they were. Otherwise the edit's exit handler is
    // called, so a picked code goes through the same checks and cascade as a typed one.
    if (!F_PesquisaGlobal5) throw Exception("Formulário TF_PesquisaGlobal5 não disponível nesta biblioteca.");
    const Variant v = F_PesquisaGlobal5->Open(Sql, Resultado, Campo, Operador, pgWordSearch, "");
    if (v.IsNull() || v.IsEmpty()) return;
    Edit->SetText(VarToStr(v));
    (this->*Saida)(Edit);
}

void TF_LiberacaoPrecoProduto::SpeedButton8Click(TObject*) {
    Pesquisa(NumEdit2,
             R"SQL(SELECT DISTINCT E.CODIGO_ENTIDADE "Código", E.FANTASIA "Fantasia", E.NOME "Razão Social",
       E.CPF_CNPJ "CNPJ"
  FROM TORVA_VEN.V_ENTIDADE E, TORVA_FIN.CLIENTE C, TORVA_FIN.CLIENTE_REPRESENTANTE CR
 WHERE C.ID_ENTIDADE = E.ID_ENTIDADE
   AND CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE
   AND CR.DATA_EXCLUSAO IS NULL
   AND CR.USUARIO_EXCLUSAO IS NULL
 ORDER BY E.FANTASIA)SQL",
             1, 2, 3, &TF_LiberacaoPrecoProduto::NumEdit2Exit);
}

void TF_LiberacaoPrecoProduto::SpeedButton2Click(TObject*) {
    // Lists the agents linked to the current customer, so the customer must be resolved first. The
    // filter uses the key v_codigo_cliente, not the code shown in the edit.
    Pesquisa(NumEdit1,
             R"SQL(SELECT DISTINCT E.CODIGO_ENTIDADE "Código", E.FANTASIA "Fantasia", E.NOME "Razão Social",
       E.CPF_CNPJ "CNPJ"
  FROM TORVA_VEN.V_ENTIDADE E, TORVA_FIN.REPRESENTANTE R, TORVA_FIN.CLIENTE_REPRESENTANTE CR
 WHERE R.ID_ENTIDADE = E.ID_ENTIDADE
   AND CR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE
   AND CR.CODIGO_CLIENTE = )SQL" +
                 IntToStr(v_codigo_cliente) +
                 R"SQL(
   AND CR.DATA_EXCLUSAO IS NULL
   AND CR.USUARIO_EXCLUSAO IS NULL
 ORDER BY E.FANTASIA)SQL",
             1, 2, 3, &TF_LiberacaoPrecoProduto::NumEdit1Exit);
}

void TF_LiberacaoPrecoProduto::SpeedButton3Click(TObject*) {
    // Limited to the tables of the chosen company that are linked to the current agent and not
    // cancelled, so both of those keys should be set before it is opened.
    Pesquisa(NumEdit3,
             R"SQL(SELECT T.NUMERO_TABELA "Número Tabela", T.DESCRICAO "Descrição"
  FROM TORVA_VEN.TABELA_PRECO T, TORVA_VEN.TABELA_PRECO_REPRESENTANTE TR
 WHERE TR.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO
   AND T.CODIGO_EMPRESA = )SQL" +
                 FormatFloat("0", EmpresaEscolhida()) +
                 R"SQL(
   AND TR.CODIGO_REPRESENTANTE = )SQL" +
                 IntToStr(v_codigo_representante) +
                 R"SQL(
   AND NVL(T.CANCELADO, 0) <> 1)SQL",
             1, 1, 3, &TF_LiberacaoPrecoProduto::NumEdit3Exit);
}

void TF_LiberacaoPrecoProduto::SpeedButton4Click(TObject*) {
    // The lookup takes finished text instead of parameters, so the two placeholders of the rule's
    // select are replaced by keys. StringReplace without flags changes just the first occurrence,
    // so that select must contain each placeholder once.
    const String sql =
        "SELECT DISTINCT DESCRICAO \"Descrição\", CODIGO_CONDICAO_PAGAMENTO \"Código\" FROM (" +
        StringReplace(
            StringReplace(regras::SqlCondicaoPermitida(), ":CODIGO_CLIENTE", IntToStr(v_codigo_cliente), {}),
            ":SEQUENCIAL_TABELA_PRECO", IntToStr(v_sequencial_tabela_preco), {}) +
        ")";
    // The result column is 2 because this select puts the description first and the code second;
    // the other header lookups have the code in column 1.
    Pesquisa(NumEdit4, sql, 2, 1, 3, &TF_LiberacaoPrecoProduto::NumEdit4Exit);
}

// Picks a product for the current row. Default products are left out of the list, because
// SqlProdutos already gives them a row in the sheet.
void TF_LiberacaoPrecoProduto::DTVProdutoCODIGO_PRODUTOPropertiesButtonClick(TObject*) {
    if (!F_PesquisaGlobal5) throw Exception("Formulário TF_PesquisaGlobal5 não disponível nesta biblioteca.");
    const Variant codigo = F_PesquisaGlobal5->Open(
        R"SQL(SELECT P.CODIGO_PRODUTO "Código", P.DESCRICAO "Descrição"
  FROM TORVA_VEN.PRODUTO P
 WHERE NOT EXISTS (SELECT 1 FROM TORVA_VEN.LIBERACAO_PRECO_PRODUTO LP
                    WHERE LP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO))SQL",
        1, 2, 1, pgWordSearch, "");
    if (codigo.IsNull() || codigo.IsEmpty()) return;
    // The button can be used on a row that is just being browsed, and a field can be assigned only
    // in edit or insert state.
    if (Q_Produtos->State() != dsEdit && Q_Produtos->State() != dsInsert) Q_Produtos->Edit();
    colunas::Campo<Produtos>(Q_Produtos, "CODIGO_PRODUTO")->SetAsString(VarToStr(codigo));
    preencheProduto();
}

// F3 opens the product lookup from the code column alone; in the other columns the key is left to
// the grid.
void TF_LiberacaoPrecoProduto::DTVProdutoKeyDown(TObject* Sender, Word& Key, TShiftState) {
    TField* f = DTVProduto->SelectedField();
    if (Key == VK_F3 && f != nullptr && SameText(f->FieldName(), "CODIGO_PRODUTO"))
        DTVProdutoCODIGO_PRODUTOPropertiesButtonClick(Sender);
}

// Shows the explanation of the forced-sale flag while its column is selected and the grid has the
// focus, and clears the panel otherwise.
void TF_LiberacaoPrecoProduto::AtualizaPainelDica() {
    TField* f = DTVProduto->SelectedField();
    const bool vendaLiberada =
        DTVProduto->Focused() && f != nullptr && SameText(f->FieldName(), "VENDA_LIBERADA");
    Panel1->SetCaption(
        vendaLiberada
            ? "* Forçar Venda Liberada: A Venda para o produto ficará liberada independentemente de estar bloqueada na tabela de preço"
            : "");
}

// The same column has two uses. Normally the text is stored as it is. When the table's
// v_variacao_unidade_vendida is 1, the value is an expected quantity, and the table price is
// looked up again for it. PRECO_ANTERIOR is what the save compares: if the new quantity lowers it
// from 10.00 to 9.50, a released price of 9.50 is no longer a reduction.
void TF_LiberacaoPrecoProduto::DTVProdutoPESO_MINIMOPropertiesValidate(const String& Texto) {
    TField* peso = colunas::Campo<Produtos>(Q_Produtos, "PESO_MINIMO_LIBERACAO");
    if (v_variacao_unidade_vendida != 1 ||
        (Q_Produtos->State() != dsEdit && Q_Produtos->State() != dsInsert)) {
        peso->SetAsString(Texto);
        return;
    }
    double quantidade = 0;
    // Text that is not a number counts as quantity 0, so "abc" prices the row, and is stored, as
    // 0.
    if (!TryStrToFloat(Trim(Texto), quantidade)) quantidade = 0;
    const std::optional<regras::TPrecoTabela> preco = regras::PrecoTabela(
        v_sequencial_tabela_preco,
        dados::ChaveDe(colunas::Campo<Produtos>(Q_Produtos, "SEQUENCIAL_PRODUTO")->Value()),
        v_sequencial_condicao_pagamento, quantidade);
    // When no price is found for the quantity, the row keeps the previous PRECO_ANTERIOR, but the
    // quantity is still stored.
    if (preco) colunas::Campo<Produtos>(Q_Produtos, "PRECO_ANTERIOR")->SetAsFloat(preco->Preco);
    peso->SetAsFloat(quantidade);
}

// ---- the rows -----------------------------------------------------------------------------------------

void TF_LiberacaoPrecoProduto::Q_ProdutosBeforeOpen(TDataSet*) {
    // Binds the header to the select. Names such as CODIGO_CLIENTE occur many times in the joined
    // text, yet each is set once here. A new parameter in SqlLiberacoes or SqlProdutos needs a
    // line in this method.
    if (!Q_Produtos->Prepared()) Q_Produtos->Prepare();
    Q_Produtos->ParamByName("CODIGO_EMPRESA")->SetValue(EmpresaEscolhida());
    Q_Produtos->ParamByName("CODIGO_REPRESENTANTE")->SetValue(v_codigo_representante);
    Q_Produtos->ParamByName("CODIGO_CLIENTE")->SetValue(v_codigo_cliente);
    Q_Produtos->ParamByName("SEQUENCIAL_TABELA_PRECO")->SetValue(v_sequencial_tabela_preco);
    Q_Produtos->ParamByName("SEQUENCIAL_CONDICAO_PAGAMENTO")->SetValue(v_sequencial_condicao_pagamento);
    Q_Produtos->ParamByName("DATA_INICIAL")->SetAsDateTime(AdrockDateTimeEdit1->Date());
    Q_Produtos->ParamByName("DATA_FINAL")->SetAsDateTime(AdrockDateTimeEdit2->Date());
    // Reopened here so that Q_ProdutosAfterOpen, which decides on the weight column, reads the
    // parameters of the same company as the rows.
    AbreParametros();
}

// Attaches the cell handlers and adapts the controls to the header after each open. The grid and
// the add button stay disabled until customer, agent and table are chosen, since a row could not
// be saved without them.
void TF_LiberacaoPrecoProduto::Q_ProdutosAfterOpen(TDataSet*) {
    // What is typed in the grid's cells.
    colunas::Campo<Produtos>(Q_Produtos, "CODIGO_PRODUTO")->OnSetText = [this](TField*, const String& Texto) {
        DTVProdutoCODIGO_PRODUTOPropertiesValidate(Texto);
    };
    colunas::Campo<Produtos>(Q_Produtos, "PESO_MINIMO_LIBERACAO")->OnSetText =
        [this](TField*, const String& Texto) { DTVProdutoPESO_MINIMOPropertiesValidate(Texto); };
    B_Adiciona->SetEnabled(Escolhido());
    DTVProduto->SetEnabled(Escolhido());
    // Called directly because the delete button also depends on the header and on the result being
    // empty, not just on moving between rows.
    Q_ProdutosAfterScroll(Q_Produtos);
    AplicaFormatos(Q_Produtos);
    auto* peso = dynamic_cast<TNumericField*>(Q_Produtos->FindField("PESO_MINIMO_LIBERACAO"));
    if (peso == nullptr) return;
    const bool acordo =
        Q_Parametros->Active() && !Q_Parametros->IsEmpty() &&
        colunas::Campo<Parametros>(Q_Parametros, "LIBERAR_PRECO_ACORDO_QTDE_NEG")->AsInteger() == 1;
    // The column can be typed when the agreement option is on and Rede is off, or when the table
    // varies by quantity. With Rede checked and variation 0 it is read-only; with Rede checked and
    // variation 1 it is open.
    peso->SetReadOnly(!((!CheckBox1->Checked() && acordo) || v_variacao_unidade_vendida != 0));
    if (v_variacao_unidade_vendida == 1) {
        peso->SetDisplayLabel("Qtde Prevista");
        // Set after AplicaFormatos, so that the whole-number format of the quantity is the last
        // one applied to the field.
        peso->SetDisplayFormat(",0");
    } else if (!CheckBox1->Checked() && acordo) {
        peso->SetDisplayLabel("Peso Mínimo");
    }
}

// Deletion is offered for rows with PADRAO 0, the products listed because of a release. Default
// products belong to the sheet whether or not they have one, so their rows keep the button
// disabled.
void TF_LiberacaoPrecoProduto::Q_ProdutosAfterScroll(TDataSet*) {
    B_Exclui->SetEnabled(Escolhido() && Q_Produtos->Active() && !Q_Produtos->IsEmpty() &&
                         colunas::Campo<Produtos>(Q_Produtos, "PADRAO")->AsInteger() == 0);
}

// PADRAO 0 makes a typed row count as one outside the defaults, and the two flags start as 0
// instead of null.
void TF_LiberacaoPrecoProduto::Q_ProdutosAfterInsert(TDataSet*) {
    for (const char* campo : {"PADRAO", "ALTERA_COMISSAO", "VENDA_LIBERADA"})
        Q_Produtos->FieldByName(campo)->SetAsInteger(0);
}

// Receives the text typed in the code cell. Because it replaces the field's own text handling, it
// has to store the code itself before preencheProduto reads it back.
void TF_LiberacaoPrecoProduto::DTVProdutoCODIGO_PRODUTOPropertiesValidate(const String& Codigo) {
    if (Q_Produtos->State() != dsEdit && Q_Produtos->State() != dsInsert) return;
    colunas::Campo<Produtos>(Q_Produtos, "CODIGO_PRODUTO")->SetAsString(Codigo);
    preencheProduto();
}

// Completes the row from its product code: key, description and table price come from one select,
// and the released price and commission restart at 0. Changing the product of a row therefore
// discards the price typed for the former one.
void TF_LiberacaoPrecoProduto::preencheProduto() {
    TOwned<TQuery> q =
        dados::Abre(R"SQL(SELECT P.SEQUENCIAL_PRODUTO, P.DESCRICAO,
       TORVA_VEN.PKG_TABELA_PRECO.PRECO_MINIMO(:SEQUENCIAL_TABELA_PRECO, P.SEQUENCIAL_PRODUTO, :CODIGO_EMPRESA,
           :CODIGO_CLIENTE, :SEQUENCIAL_CONDICAO_PAGAMENTO, :DATA_INICIAL, P.SEQUENCIAL_LINHA,
           (SELECT C.SEQUENCIAL_REGIAO_VENDA FROM TORVA_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE))
           PRECO_MINIMO
  FROM TORVA_VEN.PRODUTO P
 WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO)SQL",
                    {{"SEQUENCIAL_TABELA_PRECO", v_sequencial_tabela_preco},
                     {"CODIGO_EMPRESA", v_codigo_empresa},
                     {"CODIGO_CLIENTE", v_codigo_cliente},
                     {"SEQUENCIAL_CONDICAO_PAGAMENTO", v_sequencial_condicao_pagamento},
                     {"DATA_INICIAL", AdrockDateTimeEdit1->Date()},
                     {"CODIGO_PRODUTO", colunas::Campo<Produtos>(Q_Produtos, "CODIGO_PRODUTO")->AsString()}});
    if (q->IsEmpty()) {
        MessageDlg("Produto não encontrado!", mtError, {mbOK}, 0);
        colunas::Campo<Produtos>(Q_Produtos, "CODIGO_PRODUTO")->Clear();
        // With the code cleared, the post ends in the Cancel and Abort of Q_ProdutosBeforePost. A
        // new row disappears and an existing one gets its former values back. Catching EAbort ends
        // that quietly; other exceptions still reach the user.
        try {
            Q_Produtos->Post();  // a row without a product is dropped (its save cancels it)
        } catch (const EAbort&) {
        }
        return;
    }
    colunas::Campo<Produtos>(Q_Produtos, "DESCRICAO")
        ->SetValue(colunas::Campo<Produto>(q, "DESCRICAO")->Value());
    colunas::Campo<Produtos>(Q_Produtos, "SEQUENCIAL_PRODUTO")
        ->SetValue(colunas::Campo<Produto>(q, "SEQUENCIAL_PRODUTO")->Value());
    colunas::Campo<Produtos>(Q_Produtos, "PRECO_ANTERIOR")
        ->SetAsFloat(Real(colunas::Campo<Produto>(q, "PRECO_MINIMO")->Value()));
    // While PRECO_LIBERADO is 0 the write block neither updates nor inserts, so the price has to
    // be typed before the release is stored.
    for (const char* campo : {"PRECO_LIBERADO", "COMISSAO", "ALTERA_COMISSAO"})
        Q_Produtos->FieldByName(campo)->SetAsFloat(0);
}

// Lets new rows be typed in sequence: Tab or Enter pressed in the commission column saves the row
// and starts another at the product code. Rows being edited are not affected, since the state must
// be dsInsert.
void TF_LiberacaoPrecoProduto::FormKeyUp(TObject*, Word& Key, TShiftState) {
    if (Key != VK_TAB && Key != VK_RETURN) return;
    if (Q_Produtos->State() != dsInsert) return;
    TField* f = colunaTecla_;
    // The noted column is used once, so a second key release without a new key press does not post
    // again.
    colunaTecla_ = nullptr;
    if (f == nullptr || !SameText(f->FieldName(), "COMISSAO")) return;
    // If the save raises, Append is not reached and the user stays on the refused row.
    Q_Produtos->Post();
    Q_Produtos->Append();
    DTVProduto->SetSelectedIndex(0);
}

// Checks the row and writes it to the database as part of the post. The checks come first and can
// refuse it; the write block then updates the matching releases or inserts one. Since the cached
// rows themselves are not applied, this is where a typed release reaches the table.
void TF_LiberacaoPrecoProduto::Q_ProdutosBeforePost(TDataSet*) {
    auto campo = [this](TNomeProduto nome) { return colunas::Campo<Produtos>(Q_Produtos, nome); };
    // A row without a product is dropped.
    if (Trim(campo("CODIGO_PRODUTO")->AsString()).empty()) {
        // Cancel drops the row, and Abort then stops the Post in progress without a message.
        // Callers that must go on afterwards avoid this path, as PostaPendente does, or catch
        // EAbort, as preencheProduto does.
        Q_Produtos->Cancel();
        Abort();
    }
    // No released price, no commission.
    if (Real(campo("PRECO_LIBERADO")->Value()) == 0) {
        campo("COMISSAO")->SetAsFloat(0);
        campo("ALTERA_COMISSAO")->SetAsInteger(0);
    }
    // Repeated from NumEdit4Exit because the customer or the table may have changed since the
    // condition was accepted. Condition 0 needs no check.
    if (v_sequencial_condicao_pagamento != 0 &&
        !regras::CondicaoPermitida(v_codigo_cliente, v_sequencial_tabela_preco,
                                   v_sequencial_condicao_pagamento))
        Recusa(this, {pedidos::regras::MensagemCondicaoForaDaTabela}, Q_Produtos);
    // A reduction needs the user's bands, grouped by kind.
    int foraAlcada = 0;
    const double anterior = Real(campo("PRECO_ANTERIOR")->Value());
    const double liberado = Real(campo("PRECO_LIBERADO")->Value());
    // From 10.00 to 9.00 is a reduction and is tested against the bands; from 10.00 to 10.00 or
    // 11.00 is not, and foraAlcada stays 0. A reduction the bands accept may still be marked as
    // outside the user's authority, and that mark is saved with the release.
    if (anterior > liberado) {
        const regras::TResultadoFaixa faixa = regras::TestaFaixasAgrupadas(anterior, liberado);
        if (faixa.Recusa) Recusa(this, *faixa.Recusa, Q_Produtos);
        foraAlcada = faixa.ForaAlcada ? 1 : 0;
    }
    // The release written (or updated) for the period.
    const double empresa = EmpresaEscolhida();
    // Each name is bound once although the block uses several of them in both the UPDATE and the
    // INSERT.
    auto p = [this](const char* nome) { return Q_Atualiza->ParamByName(nome); };
    // The number is drawn before it is known whether the block will insert. An update does not use
    // it, so the ids of the table can have gaps.
    p("ID_LIBERACAO_PRECO")->SetAsFloat(ProximoSequencial("TORVA_VEN.SQ_LIBERACAO_PRECO"));
    p("CODIGO_CLIENTE")->SetValue(v_codigo_cliente);
    p("CODIGO_EMPRESA")->SetAsFloat(empresa);
    p("CODIGO_REPRESENTANTE")->SetValue(v_codigo_representante);
    p("SEQUENCIAL_TABELA_PRECO")->SetValue(v_sequencial_tabela_preco);
    // Bound as 0 for no condition. The UPDATE compares it through NVL, and the INSERT turns it
    // back into NULL.
    p("SEQUENCIAL_CONDICAO_PAGAMENTO")->SetValue(v_sequencial_condicao_pagamento);
    p("SEQUENCIAL_PRODUTO")->SetValue(Chave(campo("SEQUENCIAL_PRODUTO")->Value()));
    p("PRECO_ANTERIOR")->SetAsFloat(anterior);
    p("PRECO_LIBERADO")->SetAsFloat(liberado);
    p("PESO_MINIMO_LIBERACAO")->SetAsFloat(Real(campo("PESO_MINIMO_LIBERACAO")->Value()));
    p("COMISSAO")->SetAsFloat(Real(campo("COMISSAO")->Value()));
    p("ALTERA_COMISSAO")->SetAsInteger(static_cast<int>(Real(campo("ALTERA_COMISSAO")->Value())));
    p("VENDA_LIBERADA")->SetAsInteger(static_cast<int>(Real(campo("VENDA_LIBERADA")->Value())));
    // These dates both find the release and become its period. A release from 1 to 31 March saved
    // from a sheet set to 10 to 20 March is matched, and then holds 10 to 20 March.
    p("DATA_VENCIMENTO")->SetAsDateTime(AdrockDateTimeEdit1->Date());
    p("DATA_VENCIMENTO_FINAL")->SetAsDateTime(AdrockDateTimeEdit2->Date());
    p("REDE")->SetAsInteger(CheckBox1->Checked() ? 1 : 0);
    p("LIBERADO_PRECO_FORA_ALCADA")->SetAsInteger(foraAlcada);
    // If ExecSQL raises, Commit is not reached and the exception also stops the post, so the row
    // is not shown as saved.
    auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::LiberaPreco);
    Q_Atualiza->ExecSQL();
    trabalho.Commit();
}

// Deletes the releases behind the current row after confirmation. The filter is the one that reads
// the rows, so it removes each release of the product and combination whose period holds both
// dates, including several that the sheet had grouped into one row.
void TF_LiberacaoPrecoProduto::B_ExcluiClick(TObject*) {
    if (!B_Exclui->Enabled() || !Q_Produtos->Active() || Q_Produtos->IsEmpty()) return;
    if (MessageDlg("Deseja excluir registro?", mtConfirmation, {mbYes, mbNo}, 0) != mrYes) return;
    if (Q_Produtos->State() == dsInsert) Q_Produtos->Cancel();
    if (Q_Produtos->State() == dsEdit) Q_Produtos->Post();
    auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::ExcluiLiberacaoPreco);
    dados::Executa(
        R"SQL(DELETE FROM TORVA_VEN.LIBERACAO_PRECO
 WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
   AND CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE
   AND SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO
   AND NVL(SEQUENCIAL_CONDICAO_PAGAMENTO, 0) = :SEQUENCIAL_CONDICAO_PAGAMENTO
   AND :DATA_INICIAL BETWEEN DATA_VENCIMENTO AND NVL(DATA_VENCIMENTO_FINAL, DATA_VENCIMENTO)
   AND :DATA_FINAL BETWEEN DATA_VENCIMENTO AND NVL(DATA_VENCIMENTO_FINAL, DATA_VENCIMENTO))SQL",
        {{"SEQUENCIAL_PRODUTO", Chave(colunas::Campo<Produtos>(Q_Produtos, "SEQUENCIAL_PRODUTO")->Value())},
         {"CODIGO_EMPRESA", EmpresaEscolhida()},
         {"CODIGO_CLIENTE", v_codigo_cliente},
         {"CODIGO_REPRESENTANTE", v_codigo_representante},
         {"SEQUENCIAL_TABELA_PRECO", v_sequencial_tabela_preco},
         {"SEQUENCIAL_CONDICAO_PAGAMENTO", v_sequencial_condicao_pagamento},
         {"DATA_INICIAL", AdrockDateTimeEdit1->Date()},
         {"DATA_FINAL", AdrockDateTimeEdit2->Date()}});
    trabalho.Commit();
    // The product was listed because of its release, so after the delete the new read no longer
    // returns its row.
    AbreProdutos();
}
