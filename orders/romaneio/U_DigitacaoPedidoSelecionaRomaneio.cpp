/*
 * Runs a modal dialog that picks one unsealed load list for the form that opened it.
 * TextoRomaneios builds one query used two ways: the lookup button shows its rows, and confirming
 * runs it again with the number bound, so a typed number meets the same conditions as a picked
 * one. An accepted number goes straight to the opener, and EscolheRomaneio returns just whether
 * the user confirmed.
 */
#include "orders/romaneio/U_DigitacaoPedidoSelecionaRomaneio.h"

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/Traducao.h"
#include "framework/U_PesquisaGlobal5.h"
#include "orders/regras/Romaneio.h"
#include "orders/romaneio/EscolhaRomaneio.h"
#include "ui/Dialogs.h"

TF_DigitacaoPedidoSelecionaRomaneio::TF_DigitacaoPedidoSelecionaRomaneio(TComponent* AOwner)
    : TF_Single_Form5(AOwner) {
    SetName("F_DigitacaoPedidoSelecionaRomaneio");
    SetCaption("Selecione o Romaneio");
    Label1 = NewControl<TLabel>(this, this, "Label1", {.Caption = "Romaneio", .Left = 8, .Top = 48});
    NumEdit1 = NewControl<TNumEdit>(this, this, "NumEdit1", {.Left = 8, .Top = 64, .Width = 120});
    NumEdit1->SetDecimals(0);
    SpeedButton1 = NewControl<TSpeedButton>(this, this, "SpeedButton1", {.Left = 132, .Top = 64});
    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
    B_Sair->SetCaption("&Ok");
    SpeedButton3 = NewControl<TSpeedButton>(this, ToolBar1, "SpeedButton3",
                                            {.Caption = "&Cancel", .Hint = "Sair do programa"});
    SpeedButton3->OnClick = [this](TObject* s) { SpeedButton3Click(s); };
    // Each row holds a component name and its Portuguese, Spanish and English texts; the
    // Portuguese ones repeat the captions set above, so change both together.
    AdicionaLegendas(siLang_F_Single_Form5, {{"F_DigitacaoPedidoSelecionaRomaneio", "Selecione o Romaneio",
                                              "Seleccione el Romaneio", "Select the Load List"},
                                             {"B_Sair", "&Ok", "&Ok", "&Ok"},
                                             {"SpeedButton3", "&Cancel", "&Cancelar", "&Cancel"}});
}

String TF_DigitacaoPedidoSelecionaRomaneio::TextoRomaneios(bool Numero) const {
    // the lists of the company the assembly works for, none without one
    const TEscolhaRomaneio* montagem = Abridor<TEscolhaRomaneio>(this);
    // These conditions are appended to either query, so both must end inside their WHERE clause.
    // With Numero the text contains a bind the caller must supply.
    const String numero = "   AND " +
                          pedidos::regras::RomaneioDaEmpresa(montagem ? montagem->EmpresaDoRomaneio() : 0) +
                          "\n" + (Numero ? "   AND r.sequencial_romaneio = :sequencial_romaneio\n" : "");
    if (vFiltroDigitacaoPedido == "R")
        return "SELECT DISTINCT /*PRG# 0274*/ r.sequencial_romaneio \"Romaneio\", r.data \"Data\", re.nome "
               "\"Região de Venda\"\n"
               "  FROM torva_ven.romaneio r, torva_fin.regiao_venda re, torva_fin.regiao_usuario ru\n"
               " WHERE re.sequencial_regiao_venda = r.sequencial_regiao_venda\n"
               "   AND ru.sequencial_regiao_venda = r.sequencial_regiao_venda\n"
               "   AND ru.usuario = r.usuario_visto\n"
               "   AND r.numero_lacre IS NULL\n"
               "   AND TRUNC(r.data) >= TRUNC(SYSDATE) - 90\n" +
               numero;
    // Joining through the orders repeats a list once per order, and DISTINCT folds the repeats:
    // three orders of one team give one row, but orders of two teams the user belongs to give two,
    // as the team name differs. TRUNC on both dates keeps a list dated 90 days ago whatever its
    // hour.
    return "SELECT DISTINCT /*PRG# 0274*/ r.sequencial_romaneio \"Romaneio\", r.data \"Data\", eqp.descricao "
           "\"Equipe de Venda\"\n"
           "  FROM torva_ven.romaneio r, torva_ven.pedido p, torva_ven.equipe_venda eqp,\n"
           "       torva_ven.equipe_venda_usuario eqp_u\n"
           " WHERE p.sequencial_romaneio = r.sequencial_romaneio\n"
           "   AND eqp.id_equipe_venda = p.id_equipe_venda\n"
           "   AND eqp_u.id_equipe_venda = eqp.id_equipe_venda\n"
           "   AND eqp_u.username = r.usuario_visto\n"
           "   AND r.numero_lacre IS NULL\n"
           "   AND TRUNC(r.data) >= TRUNC(SYSDATE) - 90\n" +
           numero;
}

void TF_DigitacaoPedidoSelecionaRomaneio::SpeedButton1Click(TObject*) {
    NumEdit1->SetFocus();
    const Variant v = F_PesquisaGlobal5->Open(TextoRomaneios(false), 1, 2, 3, pgWordSearch, "");
    // A null result leaves the number already typed; a picked one is still checked on confirming.
    if (!v.IsNull()) NumEdit1->SetValue(v.AsFloat());
}

void TF_DigitacaoPedidoSelecionaRomaneio::B_SairClick(TObject* Sender) {
    const dados::Chave romaneio = static_cast<dados::Chave>(NumEdit1->Value());
    // a list the user sees, still without its seal, of the last 90 days
    if (!dados::Existe(TextoRomaneios(true), {{"sequencial_romaneio", romaneio}}))
        Recusa(this, {"Atenção! Romaneio não encontrado.", mtInformation, "NumEdit1"});
    const String numero = IntToStr(romaneio);
    // the load-list form that opened the dialog (by loading order or not) takes the list chosen
    if (auto* destino = Abridor<TEscolhaRomaneio>(this)) destino->RomaneioEscolhido(numero);
    // Cleared only after the check and the hand-over, so an exception from either leaves the
    // dialog's answer as cancelled.
    cancela = false;
    TF_Single_Form5::B_SairClick(Sender);
}

void TF_DigitacaoPedidoSelecionaRomaneio::SpeedButton3Click(TObject*) {
    cancela = true;
    Close();
}

bool EscolheRomaneio(TComponent* Montagem, const String& FiltroDigitacaoPedido) {
    TOwned<TF_DigitacaoPedidoSelecionaRomaneio> d = NewOwned<TF_DigitacaoPedidoSelecionaRomaneio>(Montagem);
    // Must precede ShowModal, since the handlers read the filter each time they build the query.
    d->vFiltroDigitacaoPedido = FiltroDigitacaoPedido;
    d->ShowModal();
    return !d->cancela;
}
