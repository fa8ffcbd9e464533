// A part of the item form on the demo database, without the form: order 1003 (customer 102, agent
// 10, table 2) as the order table holds it (with its agent's entity and its table's number and kind), and its
// item 5 (50 kg of product 1003) with the columns the detail's item query adds, in an item row kept in memory
// (its changes are never written: a part's own datasets write what they write). The part's datasets and
// refusals belong to a bare form.
#pragma once

#include "Fixture.h"
#include "db/DBTables.h"
#include "framework/Dados.h"
#include "order_detail/item/VisaoDoItem.h"
#include "ui/Forms.h"

class ParteDoItem : public FormsTest {
  protected:
    ParteDoItem() {
        Permissoes(0, 0, 0);
        Dono = New<TForm>(nullptr);
        Dono->SetName("F_Parte");
    }
    ~ParteDoItem() override {
        if (Dono) Dono->Free();
    }

    // Reads order 1003 and item Sequencial again (after the test changed their rows).
    void AbreItem(int Sequencial = 5) {
        if (Pedido == nullptr) {
            Pedido = dados::CriaQuery(
                Dono.Get(), "Q_Pedido",
                "SELECT P.*, (SELECT E.CODIGO_ENTIDADE FROM TORVA_FIN.REPRESENTANTE R JOIN TORVA_VEN.ENTIDADE E "
                "ON E.ID_ENTIDADE = R.ID_ENTIDADE WHERE R.CODIGO_REPRESENTANTE = "
                "P.CODIGO_REPRESENTANTE) CODIGO_ENTIDADE_REPRESENTANTE, T.NUMERO_TABELA, T.TIPO_PRECO "
                "FROM TORVA_VEN.PEDIDO P JOIN TORVA_VEN.TABELA_PRECO T ON "
                "T.SEQUENCIAL_TABELA_PRECO = P.SEQUENCIAL_TABELA_PRECO WHERE "
                "P.NUMERO_PEDIDO = 1003");
            Item = dados::CriaQuery(
                Dono.Get(), "Q_Item",
                "SELECT IT.SEQUENCIAL_ITEM_PEDIDO, IT.SEQUENCIAL_PEDIDO, IT.SEQUENCIAL_PRODUTO, IT.QUANTIDADE, "
                "IT.TIPO_UNIDADE_MEDIDA, IT.MODO_EMBARQUE, IT.ID_CAMPANHA_FIFO, IT.ID_ORDEM_VENDA, "
                "IT.ID_DESTINO_ABATE, IT.UNIDADE_MEDIDA_FATURAMENTO, IT.QUANTIDADE_FATURAMENTO, "
                "IT.VALOR_UNITARIO_FATURAMENTO, IT.PRODUTO_ENCOMENDA, IT.COMISSAO, IT.SEQUENCIAL_TABELA_PRECO, "
                "IT.CODIGO_PRODUTO_CLIENTE, IT.PERMITE_CARREGAR_PRODUCAO_DIA, UNP.DESCRICAO DESC_UNIDADE_PRODUTO, "
                "NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA, "
                "IT.QUANTIDADE_FATURAMENTO * IT.VALOR_UNITARIO_FATURAMENTO VALOR_TOTAL_FATURAMENTO, "
                "DEST.DESCRICAO DESCRICAO_DESTINO_ABATE, UN.DESCRICAO DESC_UNIDADE_MEDIDA_FAT, "
                "OV.DESCRICAO DESC_ORDEM_VENDA, PF.CODIGO_PRODUTO CODIGO_PRODUTO_FATURAMENTO, "
                "PF.DESCRICAO NOME_PRODUTO_FATURAMENTO, PR.CODIGO_PRODUTO, PR.DESCRICAO NOME, "
                "NVL(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO) PESO_MEDIO, "
                "CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN IT.QUANTIDADE ELSE 1 END QUANTIDADE_ITEM "
                "FROM TORVA_VEN.ITEM_PEDIDO IT "
                "JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO "
                "LEFT JOIN TORVA_VEN.PRODUTO PF ON PF.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO_FATURAMENTO "
                "LEFT JOIN TORVA_MAT.UNIDADE_MEDIDA UN ON UN.CODIGO_UNIDADE_MEDIDA = "
                "IT.UNIDADE_MEDIDA_FATURAMENTO "
                "LEFT JOIN TORVA_MAT.UNIDADE_MEDIDA UNP ON UNP.CODIGO_UNIDADE_MEDIDA = PR.CODIGO_UNIDADE_MEDIDA "
                "LEFT JOIN TORVA_PEC.DESTINO_ABATE DEST ON DEST.ID_DESTINO_ABATE = IT.ID_DESTINO_ABATE "
                "LEFT JOIN TORVA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = IT.ID_ORDEM_VENDA "
                "WHERE IT.SEQUENCIAL_ITEM_PEDIDO = :ITEM");
            Item->SetCachedUpdates(true);
            Item->OnUpdateRecord = [](TDataSet*, TUpdateKind, TUpdateAction& Acao) { Acao = uaApplied; };
        }
        Pedido->Close();
        Pedido->Open();
        Item->Close();
        Item->ParamByName("ITEM")->SetAsInteger(Sequencial);
        Item->Open();
    }

    // The view the form gives its parts, on these rows; a pending save posts the item row.
    TVisaoDoItem Visao() {
        if (Item == nullptr) AbreItem();
        TVisaoDoItem v;
        v.Dono = Dono.Get();
        v.Item = [this] { return Item; };
        v.Pedido = [this] { return Pedido; };
        v.GravaPendente = [this] {
            if (!v_.EmEdicaoOuInsercao()) return;
            Item->Post();
            Item->Edit();
        };
        v.Propoe = [](TField* Campo, const Variant& Proposta) { Campo->SetValue(Proposta); };
        v.Pesquisa = [this](const String&, const String& Sql, int, int, int) {
            Pesquisas.push_back(Sql);
            return Escolha;
        };
        v_ = v;
        return v;
    }

    TComponentRef<TForm> Dono;
    TQuery* Pedido = nullptr;
    TQuery* Item = nullptr;
    // What the lookups answer, and the SQL each was opened with.
    Variant Escolha = Variant(Null);
    std::vector<String> Pesquisas;

  private:
    TVisaoDoItem v_;
};
