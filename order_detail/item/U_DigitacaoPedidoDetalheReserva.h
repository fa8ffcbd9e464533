// The box and pallet selection dialogs of the order item form's reservations, twins on one base:
// TF_DigitacaoPedidoDetalheReservaCaixa ("Detalhe - Seleção de Caixas") and
// TF_DigitacaoPedidoDetalheReservaPallet ("Detalhe - Seleção de Pallet"). The item form creates one
// (owned by itself), opens its selection for the item's product and shows it modally; marks stay in
// the selection (cached, never written), "&Reservar" writes the reservations of the marked rows at
// once, runs the item form's refresh and closes.
#pragma once

#include <functional>
#include <initializer_list>

#include "framework/C_DetailGrid5.h"
#include "framework/Dados.h"

class TDataSource;
class TDBGrid;
class TEdit;
class TItemDosDialogos;

// The controls and datasets of the form, under the names the host and scripts address them by.
struct Ui_TF_DigitacaoPedidoDetalheReservaBase {
    TQuery* Q_Selecao = nullptr;
    TDataSource* DS_Selecao = nullptr;
    TDBGrid* DBGrid1 = nullptr;
    TSpeedButton* b_SelecionarTodos = nullptr;
    TSpeedButton* b_DesmarcarTodos = nullptr;
    TEdit* Word_Search = nullptr;
    TButton* B_Pesquisa = nullptr;
};

class TF_DigitacaoPedidoDetalheReservaBase : public TF_DetailGrid5,
                                             protected Ui_TF_DigitacaoPedidoDetalheReservaBase {
    TORVA_CLASS(TF_DigitacaoPedidoDetalheReservaBase, TF_DetailGrid5)
  public:
    // Opens the selection for the product.
    void AbreSelecao(dados::Chave SequencialProduto);

  protected:
    // A column the grid shows of the selection, read only: its field and title.
    struct TColunaSelecao {
        const char* Campo;
        const char* Titulo;
    };
    TF_DigitacaoPedidoDetalheReservaBase(TComponent* AOwner, const char* Nome, const char* Legenda,
                                         const String& Sql, const char* Pesquisa, const char* ColunaPesquisa,
                                         std::initializer_list<TColunaSelecao> Colunas);
    TItemDosDialogos* ItemForm() const;
    // Whether the user answers Yes to the reservation's question.
    bool Confirma(const char* Pergunta);
    // Each marked row of the selection, in its order, as the current row of Q_Selecao: Reserva
    // reserves it and answers whether the rows go on.
    void ParaCadaMarcado(const std::function<bool()>& Reserva);
    // The marked rows written in one unit of work; Marcados names in Tomada what another session took.
    void Reserva(const std::function<void(String& Tomada)>& Marcados);
    // Whether the box, or the pallet with the units the selection showed at that address, is still
    // offered: the selection's own conditions, read now (in the reservation's unit of work).
    bool CaixaLivre(const Variant& Caixa);
    bool PalletLivre(const Variant& Pallet, const Variant& Endereco, const Variant& Quantidade);
    static double TotalReservadoGravado(const Variant& Item);
    dados::Chave SequencialProduto = 0;

  private:
    String SQL_Original;
    // Marks (1) or unmarks (0) the rows the grid shows.
    void MarcaSelecao(int Selecionado);
    void B_PesquisaClick(TObject* Sender);
    void FormKeyPress(TObject* Sender, TKeyChar& Key) override;

    String colunaPesquisa_;

    // For the tests, which drive the form as its user does (clicks, typing) and read what it shows.
    friend Ui_TF_DigitacaoPedidoDetalheReservaBase& Ui(TF_DigitacaoPedidoDetalheReservaBase& F) { return F; }
};

class TF_DigitacaoPedidoDetalheReservaCaixa : public TF_DigitacaoPedidoDetalheReservaBase {
    TORVA_CLASS(TF_DigitacaoPedidoDetalheReservaCaixa, TF_DigitacaoPedidoDetalheReservaBase)
  public:
    explicit TF_DigitacaoPedidoDetalheReservaCaixa(TComponent* AOwner);

  private:
    void B_GravaClick(TObject* Sender) override;
};

class TF_DigitacaoPedidoDetalheReservaPallet : public TF_DigitacaoPedidoDetalheReservaBase {
    TORVA_CLASS(TF_DigitacaoPedidoDetalheReservaPallet, TF_DigitacaoPedidoDetalheReservaBase)
  public:
    explicit TF_DigitacaoPedidoDetalheReservaPallet(TComponent* AOwner);

  private:
    void B_GravaClick(TObject* Sender) override;
};
