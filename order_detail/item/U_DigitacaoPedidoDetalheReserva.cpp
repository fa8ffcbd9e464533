// The box and pallet selection dialogs of the order item's reservations.
#include "order_detail/item/U_DigitacaoPedidoDetalheReserva.h"

#include <cmath>

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/AcoesQueGravam.h"
#include "framework/C_Componentes.h"
#include "framework/Colunas.h"
#include "framework/Dados.h"
#include "order_detail/comum/ColunasItem.h"
#include "order_detail/item/DialogosDoItem.h"
#include "order_detail/regras/Confirmacao.h"
#include "order_detail/regras/ValidacaoItem.h"
#include "ui/Buttons.h"
#include "ui/DBGrids.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

namespace {

// The boxes that may be reserved: of a main product, past its incubation, on a closed or incomplete
// pallet, in a chamber of a company with sales parameters that sells and is not its separation
// chamber, neither shipped nor cancelled, on a pallet without an open separation problem, and neither
// the box nor its pallet reserved.
const char* const CondicoesCaixa =
    "  FROM TORVA_PCP.LOTE_ENTRADA L "
    "  JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO "
    "  JOIN TORVA_PCP.PALLET PA ON PA.ID_PALLET = L.ID_PALLET "
    "  JOIN TORVA_MAT.ENDERECO_ALMOXARIFADO E "
    "    ON E.ID_ENDERECO_ALMOXARIFADO = NVL(PA.ID_ENDERECO_ALMOXARIFADO, L.ID_ENDERECO_ALMOXARIFADO) "
    "  JOIN TORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO "
    "  JOIN TORVA_VEN.PARAMETROS PP ON PP.CODIGO_EMPRESA = A.CODIGO_EMPRESA "
    "  JOIN TORVA_MAT.CAMARA CA ON CA.ID_CAMARA = E.ID_CAMARA "
    " WHERE L.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO AND PR.PRINCIPAL = 1 "
    "   AND NVL(L.DATA_IMPRESSA, NVL(L.DATA_ETIQUETA, L.DATA_PRODUCAO)) <= SYSDATE - NVL(PR.TEMPO_INCUBACAO, "
    "0) / 24 "
    "   AND PA.SITUACAO IN ('C', 'I') "
    "   AND CA.NAO_DISPONIVEL_VENDA = 0 AND CA.ID_CAMARA <> NVL(PP.ID_CAMARA_SEPARACAO, -1) "
    "   AND L.EXPEDIDO = 0 AND L.CANCELADO = 0 "
    "   AND NOT EXISTS (SELECT 1 FROM TORVA_VEN.LOTE_SEPARACAO_OCORRENCIA O "
    "                    WHERE O.ID_PALLET = L.ID_PALLET AND O.DATA_ESTORNO IS NULL) "
    "   AND NOT EXISTS (SELECT 1 FROM TORVA_VEN.ITEM_RESERVA_PALLET RP WHERE RP.ID_PALLET = L.ID_PALLET) "
    "   AND NOT EXISTS (SELECT 1 FROM TORVA_VEN.ITEM_RESERVA_CAIXA RC WHERE RC.ID_LOTE_ENTRADA = "
    "L.ID_LOTE_ENTRADA) ";

String SqlCaixas() {
    return String(
               "SELECT * FROM (SELECT /*PRG#271*/ 0 SELECIONADO, L.ID_LOTE_ENTRADA, L.NUMERO_CAIXA, "
               "L.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO, "
               "NVL(L.DATA_IMPRESSA, NVL(L.DATA_ETIQUETA, L.DATA_PRODUCAO)) DATA_PRODUCAO, L.DATA_VALIDADE, "
               "CA.CODIGO_CAMARA, CA.ID_CAMARA, CA.DESCRICAO CAMARA_DESCRICAO, E.DESCRICAO "
               "ENDERECO_DESCRICAO, "
               "L.ID_PALLET, E.ID_ENDERECO_ALMOXARIFADO ") +
           CondicoesCaixa + " ORDER BY 7, 12, 2) T";
}

// A pallet is offered with its qualifying boxes; a box of it reserved hides it.
String SqlPallets() {
    return String(
               "SELECT * FROM (SELECT /*PRG#271*/ 0 SELECIONADO, L.ID_PALLET, L.ID_PALLET CODIGO_PALLET, "
               "E.ID_ENDERECO_ALMOXARIFADO, CA.DESCRICAO CAMARA_DESCRICAO, E.DESCRICAO ENDERECO_DESCRICAO, "
               "MIN(NVL(L.DATA_IMPRESSA, NVL(L.DATA_ETIQUETA, L.DATA_PRODUCAO))) DATA_PRODUCAO, "
               "MIN(L.DATA_VALIDADE) DATA_VALIDADE, "
               "SUM(CASE WHEN PR.FORMA_MOVIMENTACAO = 'L' THEN L.QUANTIDADE ELSE 1 END) QUANTIDADE ") +
           CondicoesCaixa +
           "   AND NOT EXISTS (SELECT 1 FROM TORVA_VEN.ITEM_RESERVA_CAIXA RC2 JOIN TORVA_PCP.LOTE_ENTRADA L2 "
           "                     ON L2.ID_LOTE_ENTRADA = RC2.ID_LOTE_ENTRADA WHERE L2.ID_PALLET = "
           "L.ID_PALLET) "
           " GROUP BY L.SEQUENCIAL_PRODUTO, CA.ID_CAMARA, CA.DESCRICAO, E.ID_ENDERECO_ALMOXARIFADO, "
           "E.DESCRICAO, "
           "L.ID_PALLET ORDER BY 7, 6, 2) TMP";
}

// The selections' fields, in their selects' order: the boxes', the pallets', and those of both (each
// selection's own fields optional) that the common base reads.
constexpr const char* NomesCaixas[] = {
    "SELECIONADO",       "ID_LOTE_ENTRADA",    "NUMERO_CAIXA",  "SEQUENCIAL_PRODUTO",      "CODIGO_PRODUTO",
    "DESCRICAO_PRODUTO", "DATA_PRODUCAO",      "DATA_VALIDADE", "CODIGO_CAMARA",           "ID_CAMARA",
    "CAMARA_DESCRICAO",  "ENDERECO_DESCRICAO", "ID_PALLET",     "ID_ENDERECO_ALMOXARIFADO"};
constexpr colunas::TConsulta Caixas{NomesCaixas};
constexpr const char* NomesPallets[] = {
    "SELECIONADO",      "ID_PALLET",          "CODIGO_PALLET", "ID_ENDERECO_ALMOXARIFADO",
    "CAMARA_DESCRICAO", "ENDERECO_DESCRICAO", "DATA_PRODUCAO", "DATA_VALIDADE",
    "QUANTIDADE"};
constexpr colunas::TConsulta Pallets{NomesPallets};
constexpr const char* NomesDeAmbas[] = {"SELECIONADO",      "ID_PALLET",          "ID_ENDERECO_ALMOXARIFADO",
                                        "CAMARA_DESCRICAO", "ENDERECO_DESCRICAO", "DATA_PRODUCAO",
                                        "DATA_VALIDADE"};
constexpr const char* NomesDeUma[] = {"ID_LOTE_ENTRADA", "NUMERO_CAIXA",      "SEQUENCIAL_PRODUTO",
                                      "CODIGO_PRODUTO",  "DESCRICAO_PRODUTO", "CODIGO_CAMARA",
                                      "ID_CAMARA",       "CODIGO_PALLET",     "QUANTIDADE"};
constexpr colunas::TConsulta Selecao{.Campos = NomesDeAmbas, .Opcionais = NomesDeUma};

void Coluna(TDBGrid* Grade, const char* Campo, const char* Titulo, bool SomenteLeitura = true) {
    TColumn* c = Grade->Columns().Add();
    c->SetFieldName(Campo);
    c->Title().Caption = Titulo;
    c->ReadOnly = SomenteLeitura;
}

}  // namespace

// ---- the common base ---------------------------------------------------------------------------------

TF_DigitacaoPedidoDetalheReservaBase::TF_DigitacaoPedidoDetalheReservaBase(
    TComponent* AOwner, const char* Nome, const char* Legenda, const String& Sql, const char* Pesquisa,
    const char* ColunaPesquisa, std::initializer_list<TColunaSelecao> Colunas)
    : TF_DetailGrid5(AOwner), colunaPesquisa_(ColunaPesquisa) {
    SetName(Nome);
    SetCaption(Legenda);
    // Marks stay in the selection: it caches its changes and writes none.
    Q_Selecao = dados::CriaQuery(this, "Q_Selecao", Sql);
    Q_Selecao->SetCachedUpdates(true);
    Q_Selecao->SetUpdateObject(New<TUpdateSQL>(this));
    // a box's tick lives only in the selection's rows
    Q_Selecao->AfterOpen = [](TDataSet* d) {
        if (TField* marca = d->FindField("SELECIONADO")) marca->SetRowOnly(true);
    };
    DS_Selecao = New<TDataSource>(this);
    DS_Selecao->SetName("DS_Selecao");
    DS_Selecao->SetDataSet(Q_Selecao);
    SQL_Original = Q_Selecao->SQL().Text();
    B_Novo->SetVisible(false);
    B_Grava->SetCaption("&Reservar");
    TPanel* pesquisa = Cria<TPanel>(this, this, "pnlPesquisa", "");
    pesquisa->SetAlign(alTop);
    Word_Search = Cria<TEdit>(this, pesquisa, "Word_Search");
    B_Pesquisa = Cria<TButton>(this, pesquisa, "B_Pesquisa", Pesquisa);
    b_SelecionarTodos = Cria<TSpeedButton>(this, pesquisa, "b_SelecionarTodos");
    b_SelecionarTodos->SetHint("Selecionar Todos");
    b_DesmarcarTodos = Cria<TSpeedButton>(this, pesquisa, "b_DesmarcarTodos");
    b_DesmarcarTodos->SetHint("Desmarcar Todos");
    DBGrid1 = Cria<TDBGrid>(this, this, "DBGrid1");
    DBGrid1->SetAlign(alClient);
    DBGrid1->SetDataSource(DS_Selecao);
    // the mark, the one column the user changes, then the selection's own
    Coluna(DBGrid1, "SELECIONADO", "", false);
    for (const TColunaSelecao& c : Colunas) Coluna(DBGrid1, c.Campo, c.Titulo);
    B_Pesquisa->OnClick = [this](TObject* s) { B_PesquisaClick(s); };
    Word_Search->OnKeyDown = [this](TObject* s, Word& k, TShiftState) {
        if (k == VK_RETURN) {
            k = 0;
            B_PesquisaClick(s);
        }
    };
    b_SelecionarTodos->OnClick = [this](TObject*) { MarcaSelecao(1); };
    b_DesmarcarTodos->OnClick = [this](TObject*) { MarcaSelecao(0); };
}

TItemDosDialogos* TF_DigitacaoPedidoDetalheReservaBase::ItemForm() const {
    return dynamic_cast<TItemDosDialogos*>(Owner());
}

namespace {

template <class T>
void MostraSelecao(TComponent* Item, dados::Chave Produto) {
    TComponentRef<T> f = New<T>(Item);
    TFinally libera([&f] {
        if (f) f->Free();
    });
    f->AbreSelecao(Produto);
    f->ShowModal();
}

}  // namespace

void MostraReservaCaixas(TComponent* Item, dados::Chave Produto) {
    MostraSelecao<TF_DigitacaoPedidoDetalheReservaCaixa>(Item, Produto);
}

void MostraReservaPallets(TComponent* Item, dados::Chave Produto) {
    MostraSelecao<TF_DigitacaoPedidoDetalheReservaPallet>(Item, Produto);
}

void TF_DigitacaoPedidoDetalheReservaBase::AbreSelecao(dados::Chave Produto) {
    SequencialProduto = Produto;
    Q_Selecao->Close();
    Q_Selecao->ParamByName("SEQUENCIAL_PRODUTO")->SetDataType(ftFloat);
    Q_Selecao->ParamByName("SEQUENCIAL_PRODUTO")->SetAsFloat(Produto);
    Q_Selecao->Open();
}

// The typed text is a bound parameter compared in the column's text form: a quote in it is just a
// character to look for.
void TF_DigitacaoPedidoDetalheReservaBase::B_PesquisaClick(TObject*) {
    Q_Selecao->Close();
    Q_Selecao->SQL().SetText(SQL_Original);
    const String texto = Trim(Word_Search->Text());
    if (!texto.empty()) {
        Q_Selecao->SQL().Add(" WHERE TO_CHAR(" + colunaPesquisa_ + ") LIKE :PESQUISA");
        Q_Selecao->ParamByName("PESQUISA")->SetDataType(ftString);
        Q_Selecao->ParamByName("PESQUISA")->SetAsString("%" + texto + "%");
    }
    Q_Selecao->ParamByName("SEQUENCIAL_PRODUTO")->SetDataType(ftFloat);
    Q_Selecao->ParamByName("SEQUENCIAL_PRODUTO")->SetValue(SequencialProduto);
    Q_Selecao->Open();
}

void TF_DigitacaoPedidoDetalheReservaBase::MarcaSelecao(int Selecionado) {
    if (!Q_Selecao->Active()) return;
    Q_Selecao->DisableControls();
    TFinally volta([this] { Q_Selecao->EnableControls(); });
    Q_Selecao->First();
    while (!Q_Selecao->Eof()) {
        Q_Selecao->Edit();
        colunas::Campo<Selecao>(Q_Selecao, "SELECIONADO")->SetAsInteger(Selecionado);
        Q_Selecao->Post();
        Q_Selecao->Next();
    }
    Q_Selecao->First();
}

bool TF_DigitacaoPedidoDetalheReservaBase::Confirma(const char* Pergunta) {
    return MessageDlg(Pergunta, mtConfirmation, {mbYes, mbNo}, 0) == mrYes;
}

void TF_DigitacaoPedidoDetalheReservaBase::ParaCadaMarcado(const std::function<bool()>& Reserva) {
    Q_Selecao->First();
    while (!Q_Selecao->Eof()) {
        const bool segue = colunas::Campo<Selecao>(Q_Selecao, "SELECIONADO")->AsInteger() != 1 || Reserva();
        Q_Selecao->Next();
        if (!segue) return;
    }
}

// Enter does not move the focus here as it does in other record editors.
void TF_DigitacaoPedidoDetalheReservaBase::FormKeyPress(TObject*, TKeyChar&) {}

// The marked rows reserved in one unit of work, each checked by the selection's own conditions as
// stored when it is written: a box or pallet another session reserved, shipped or cancelled since this
// dialog read them (or a clash the schema's one reservation a box or pallet refuses) undoes them all; the
// user is told which, the free ones are read again and the dialog stays. An item another session deleted
// meanwhile gets nothing: its delete took its reservations with it. Otherwise the item's reservations are
// read again and the dialog closes.
void TF_DigitacaoPedidoDetalheReservaBase::Reserva(const std::function<void(String& Tomada)>& Marcados) {
    String tomada;
    TQuery* item = ItemForm()->ItemDoFormulario();
    {
        auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::ReservaCaixaPallet);
        regras::ConfereItemGravado(item_pedido::Campo(item, "SEQUENCIAL_ITEM_PEDIDO")->Value(),
                                   item_pedido::Campo(item, "CODIGO_PRODUTO")->AsString());
        try {
            Marcados(tomada);
        } catch (const EDatabaseError& e) {
            if (e.ErrorCode != 1) throw;
            tomada = "Uma caixa ou um pallet marcado foi reservado";
        }
        if (tomada.empty()) trabalho.Commit();
    }
    if (!tomada.empty()) {
        MessageDlg(tomada +
                       " por outro usuário depois que esta tela leu os dados. Nada foi reservado: "
                       "a seleção foi lida de novo, marque outra vez o que deseja reservar.",
                   mtWarning, {mbOK}, 0);
        AbreSelecao(SequencialProduto);
        return;
    }
    ItemForm()->AtualizaDadosReserva();
    Close();
}

// The box is still offered, as the selection's own conditions read it now: of the product, free
// (neither it nor its pallet reserved), neither shipped nor cancelled, on a pallet and in a chamber
// that still sell.
bool TF_DigitacaoPedidoDetalheReservaBase::CaixaLivre(const Variant& Caixa) {
    return dados::Existe(String("SELECT /*PRG#271*/ 1 ") + CondicoesCaixa + " AND L.ID_LOTE_ENTRADA = :CAIXA",
                         {{"SEQUENCIAL_PRODUTO", SequencialProduto}, {"CAIXA", Caixa}});
}

// The pallet is still offered with the units the selection showed, as the selection's own query reads
// it now: neither it nor a box of it reserved, and its qualifying boxes (none shipped or cancelled
// since) the same units.
bool TF_DigitacaoPedidoDetalheReservaBase::PalletLivre(const Variant& Pallet, const Variant& Endereco,
                                                       const Variant& Quantidade) {
    TOwned<TQuery> agora = dados::Abre(
        SqlPallets() + " WHERE TMP.ID_PALLET = :PALLET AND TMP.ID_ENDERECO_ALMOXARIFADO = :ENDERECO",
        {{"SEQUENCIAL_PRODUTO", SequencialProduto}, {"PALLET", Pallet}, {"ENDERECO", Endereco}});
    return !agora->IsEmpty() &&
           regras::MesmoValor(colunas::Campo<Pallets>(agora, "QUANTIDADE")->Value(), Quantidade);
}

// What the item's boxes and pallets reserve, as stored.
double TF_DigitacaoPedidoDetalheReservaBase::TotalReservadoGravado(const Variant& Item) {
    return dados::Valor<double>(
               "SELECT /*PRG#271*/ NVL((SELECT SUM(RP.QUANTIDADE_RESERVADA) FROM TORVA_VEN.ITEM_RESERVA_PALLET RP "
               "WHERE RP.SEQUENCIAL_ITEM_PEDIDO = :ITEM), 0) + (SELECT COUNT(*) FROM TORVA_VEN.ITEM_RESERVA_CAIXA RC "
               "WHERE RC.SEQUENCIAL_ITEM_PEDIDO = :ITEM) FROM DUAL",
               {{"ITEM", Item}})
        .value_or(0);
}

// ---- boxes -------------------------------------------------------------------------------------------

TF_DigitacaoPedidoDetalheReservaCaixa::TF_DigitacaoPedidoDetalheReservaCaixa(TComponent* AOwner)
    : TF_DigitacaoPedidoDetalheReservaBase(AOwner, "F_DigitacaoPedidoDetalheReservaCaixa",
                                           "Detalhe - Seleção de Caixas", SqlCaixas(), "&Pesquisar Caixa",
                                           "T.NUMERO_CAIXA",
                                           {{"NUMERO_CAIXA", "Caixa"},
                                            {"ID_PALLET", "Pallet"},
                                            {"CAMARA_DESCRICAO", "Câmara"},
                                            {"ENDERECO_DESCRICAO", "Endereço"},
                                            {"DATA_PRODUCAO", "Data Produção"},
                                            {"DATA_VALIDADE", " Data Validade"}}) {}

void TF_DigitacaoPedidoDetalheReservaCaixa::B_GravaClick(TObject*) {
    if (!Confirma("Deseja incluir as Caixas selecionados na reserva?")) return;
    TItemDosDialogos* item = ItemForm();
    const Variant sequencialItem =
        item_pedido::Campo(item->ItemDoFormulario(), "SEQUENCIAL_ITEM_PEDIDO")->Value();
    Reserva([&](String& tomada) {
        ParaCadaMarcado([&] {
            const Variant caixa = colunas::Campo<Caixas>(Q_Selecao, "ID_LOTE_ENTRADA")->Value();
            if (!CaixaLivre(caixa)) {
                tomada = "A caixa " + colunas::Campo<Caixas>(Q_Selecao, "NUMERO_CAIXA")->AsString() +
                         " foi reservada, expedida ou cancelada";
                return false;
            }
            dados::Executa(
                "INSERT /*PRG#271*/ INTO TORVA_VEN.ITEM_RESERVA_CAIXA (SEQUENCIAL_ITEM_PEDIDO, "
                "ID_LOTE_ENTRADA, "
                "DATA_RESERVA, USUARIO_RESERVA) VALUES (:SEQUENCIAL_ITEM_PEDIDO, :ID_LOTE_ENTRADA, SYSDATE, "
                "USER)",
                {{"SEQUENCIAL_ITEM_PEDIDO", sequencialItem}, {"ID_LOTE_ENTRADA", caixa}});
            return true;
        });
    });
}

// ---- pallets -----------------------------------------------------------------------------------------

TF_DigitacaoPedidoDetalheReservaPallet::TF_DigitacaoPedidoDetalheReservaPallet(TComponent* AOwner)
    : TF_DigitacaoPedidoDetalheReservaBase(AOwner, "F_DigitacaoPedidoDetalheReservaPallet",
                                           "Detalhe - Seleção de Pallet", SqlPallets(), "&Pesquisar Pallet",
                                           "TMP.ID_PALLET",
                                           {{"ID_PALLET", "Pallet"},
                                            {"CAMARA_DESCRICAO", "Câmara"},
                                            {"ENDERECO_DESCRICAO", "Endereço"},
                                            {"DATA_PRODUCAO", "Menor Data Produção"},
                                            {"DATA_VALIDADE", "Menor Data Validade"},
                                            {"QUANTIDADE", "Disponível"}}) {}

// The marked pallets in the selection's order, each reserving its units up to what the item still
// misses; an item fully reserved gets nothing.
void TF_DigitacaoPedidoDetalheReservaPallet::B_GravaClick(TObject*) {
    if (!Confirma("Deseja incluir os Pallet's selecionados na reserva?")) return;
    TItemDosDialogos* item = ItemForm();
    TQuery* itens = item->ItemDoFormulario();
    const Variant sequencialItem = item_pedido::Campo(itens, "SEQUENCIAL_ITEM_PEDIDO")->Value();
    Reserva([&](String& tomado) {
        // what the item still misses, by its reservations as stored now
        double falta = std::nearbyint(item_pedido::Campo(itens, "QUANTIDADE")->AsFloat()) -
                       std::nearbyint(TotalReservadoGravado(sequencialItem));
        if (falta <= 0) return;
        ParaCadaMarcado([&] {
            const Variant pallet = colunas::Campo<Pallets>(Q_Selecao, "ID_PALLET")->Value();
            if (!PalletLivre(pallet, colunas::Campo<Pallets>(Q_Selecao, "ID_ENDERECO_ALMOXARIFADO")->Value(),
                             colunas::Campo<Pallets>(Q_Selecao, "QUANTIDADE")->Value())) {
                tomado = "O pallet " + colunas::Campo<Pallets>(Q_Selecao, "ID_PALLET")->AsString() +
                         " foi reservado, ou uma caixa dele reservada, expedida ou cancelada,";
                return false;
            }
            const double quantidade = colunas::Campo<Pallets>(Q_Selecao, "QUANTIDADE")->AsFloat();
            dados::Executa(
                "INSERT /*PRG#271*/ INTO TORVA_VEN.ITEM_RESERVA_PALLET (SEQUENCIAL_ITEM_PEDIDO, ID_PALLET, "
                "DATA_RESERVA, USUARIO_RESERVA, QUANTIDADE_RESERVADA) VALUES (:SEQUENCIAL_ITEM_PEDIDO, "
                ":ID_PALLET, SYSDATE, USER, :QUANTIDADE_RESERVADA)",
                {{"SEQUENCIAL_ITEM_PEDIDO", sequencialItem},
                 {"ID_PALLET", pallet},
                 {"QUANTIDADE_RESERVADA", quantidade <= falta ? quantidade : falta}});
            falta -= std::nearbyint(quantidade);
            return falta > 0;
        });
    });
}
