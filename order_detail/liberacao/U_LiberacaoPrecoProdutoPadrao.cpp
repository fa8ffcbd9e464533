// The release sheet's default products.
#include "order_detail/liberacao/U_LiberacaoPrecoProdutoPadrao.h"

#include "db/DBTables.h"
#include "framework/AcoesQueGravam.h"
#include "framework/Colunas.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "framework/U_PesquisaGlobal5.h"
#include "order_detail/liberacao/ProdutosPadraoLiberacao.h"
#include "order_detail/regras/Confirmacao.h"
#include "ui/DBGrids.h"
#include "ui/Dialogs.h"

namespace {

// The default products.
constexpr const char* NomesProdutosPadrao[] = {"SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "DESCRICAO", "ORDEM"};
constexpr colunas::TConsulta ProdutosPadrao{NomesProdutosPadrao};

}  // namespace

void MostraProdutosPadraoLiberacao(TComponent* Owner) {
    TOwned<TF_LiberacaoPrecoProdutoPadrao> padrao = NewOwned<TF_LiberacaoPrecoProdutoPadrao>(Owner);
    padrao->ShowModal();
}

TF_LiberacaoPrecoProdutoPadrao::TF_LiberacaoPrecoProdutoPadrao(TComponent* AOwner) : TF_Single_Form5(AOwner) {
    SetName("F_LiberacaoPrecoProdutoPadrao");
    SetCaption("Produtos Padrão");
    auto* barra = New<TPanel>(this);
    barra->SetName("Panel1");
    barra->SetParent(this);
    barra->SetAlign(alTop);
    barra->SetCaption("");
    B_Adiciona = New<TSpeedButton>(this);
    B_Adiciona->SetName("B_Adiciona");
    B_Adiciona->SetParent(barra);
    B_Adiciona->SetCaption("&Incluir");
    B_Adiciona->OnClick = [this](TObject* s) { B_AdicionaClick(s); };
    B_Exclui = New<TSpeedButton>(this);
    B_Exclui->SetName("B_Exclui");
    B_Exclui->SetParent(barra);
    B_Exclui->SetCaption("&Excluir");
    B_Exclui->OnClick = [this](TObject* s) { B_ExcluiClick(s); };
    Q_ProdutosPadrao = dados::CriaQuery(this, "Q_ProdutosPadrao",
                                        R"SQL(SELECT LP.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO,
       TORVA.SO_NUMERO(SUBSTR(P.CODIGO_PRODUTO, 1, 50)) ORDEM
  FROM TORVA_VEN.LIBERACAO_PRECO_PRODUTO LP, TORVA_VEN.PRODUTO P
 WHERE P.SEQUENCIAL_PRODUTO = LP.SEQUENCIAL_PRODUTO
 ORDER BY ORDEM)SQL");
    DS_ProdutosPadrao = New<TDataSource>(this);
    DS_ProdutosPadrao->SetDataSet(Q_ProdutosPadrao);
    DBGrid1 = New<TDBGrid>(this);
    DBGrid1->SetName("DBGrid1");
    DBGrid1->SetParent(this);
    DBGrid1->SetAlign(alClient);
    DBGrid1->SetDataSource(DS_ProdutosPadrao);
    DBGrid1->SetReadOnly(true);
    for (auto [campo, titulo] :
         {std::pair<const char*, const char*>{"CODIGO_PRODUTO", "Produto"}, {"DESCRICAO", "Descrição"}}) {
        TColumn* c = DBGrid1->Columns().Add();
        c->SetFieldName(campo);
        c->Title().Caption = titulo;
    }
}

void TF_LiberacaoPrecoProdutoPadrao::FormShow(TObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    Q_ProdutosPadrao->Close();
    Q_ProdutosPadrao->Open();
}

void TF_LiberacaoPrecoProdutoPadrao::B_AdicionaClick(TObject*) {
    const Variant codigo = F_PesquisaGlobal5->Open(
        "SELECT P.CODIGO_PRODUTO \"Código\", P.DESCRICAO \"Descrição\" FROM TORVA_VEN.PRODUTO P "
        "WHERE NOT EXISTS (SELECT 1 FROM TORVA_VEN.LIBERACAO_PRECO_PRODUTO LP "
        "WHERE LP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)",
        1, 2, 1, pgWordSearch, "");
    if (codigo.IsNull() || codigo.IsEmpty()) return;
    const Variant produto =
        BuscaValor("torva_ven.produto", "sequencial_produto", "codigo_produto", "", codigo);
    if (produto.IsNull()) return;
    // in one unit of work, while the product is still one the search offered (not yet a default)
    {
        auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::LiberaPrecoPadrao);
        if (dados::Existe("SELECT 1 FROM TORVA_VEN.LIBERACAO_PRECO_PRODUTO WHERE SEQUENCIAL_PRODUTO = "
                          ":SEQUENCIAL_PRODUTO",
                          {{"SEQUENCIAL_PRODUTO", Variant(produto.AsInt64())}}))
            regras::MudouPorOutro("os produtos padrão da liberação",
                                  "o produto " + VarToStr(codigo) + " já incluído");
        dados::Executa(
            "INSERT INTO TORVA_VEN.LIBERACAO_PRECO_PRODUTO (ID_LIBERACAO_PRECO_PRODUTO, SEQUENCIAL_PRODUTO) "
            "VALUES (TORVA_VEN.SQ_LIBERACAO_PRECO_PRODUTO.NEXTVAL, :SEQUENCIAL_PRODUTO)",
            {{"SEQUENCIAL_PRODUTO", Variant(produto.AsInt64())}});
        trabalho.Commit();
    }
    Q_ProdutosPadrao->Close();
    Q_ProdutosPadrao->Open();
}

void TF_LiberacaoPrecoProdutoPadrao::B_ExcluiClick(TObject*) {
    if (!Q_ProdutosPadrao->Active() || Q_ProdutosPadrao->IsEmpty()) return;
    if (MessageDlg("Deseja excluir registro?", mtConfirmation, {mbYes, mbNo}, 0) != mrYes) return;
    {
        auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::LiberaPrecoPadrao);
        regras::ConfereTocadas(
            dados::Executa("DELETE FROM TORVA_VEN.LIBERACAO_PRECO_PRODUTO WHERE SEQUENCIAL_PRODUTO = "
                           ":SEQUENCIAL_PRODUTO",
                           {{"SEQUENCIAL_PRODUTO",
                             Variant(colunas::Campo<ProdutosPadrao>(Q_ProdutosPadrao, "SEQUENCIAL_PRODUTO")
                                         ->AsLargeInt())}}),
            1, "os produtos padrão da liberação");
        trabalho.Commit();
    }
    Q_ProdutosPadrao->Close();
    Q_ProdutosPadrao->Open();
}
