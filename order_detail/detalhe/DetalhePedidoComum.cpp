#include "order_detail/detalhe/DetalhePedidoComum.h"

#include <initializer_list>

#include "db/DB.h"
#include "framework/C_DetailGrid5.h"
#include "framework/Colunas.h"
#include "order_detail/regras/GravacaoPedido.h"
#include "ui/ComCtrls.h"
#include "ui/DBCtrls.h"
#include "ui/Graphics.h"
#include "ui/StdCtrls.h"

// The delivery places' dataset of the detail, as this part reads it: the chosen place's key only (the
// detail's select of the places gives their labels too; a stand-in detail, its own); not compared.
constexpr const char* NomesLocalEntrega[] = {"SEQUENCIAL_LOCAL_ENTREGA"};
constexpr colunas::TConsulta LocalEntrega{.Campos = NomesLocalEntrega, .Conferida = false};

namespace {

// The save rules' view of the row: the list's row and part, and the detail editing it (null: none,
// when what the detail shows and does is left out).
class TGravacaoNaLista : public regras::TGravacaoPedido {
  public:
    TGravacaoNaLista(TListaNaGravacao& Lista, TDetalhePedido* Detalhe) : l_(Lista), d_(Detalhe) {}

    TDataSet& Linha() override { return l_.LinhaGravada(); }
    void LeContexto(pedidos::regras::TPedidoGravado& p) override {
        l_.LeContextoGravacao(p);
        if (d_ == nullptr) return;
        p.EspecieDoCliente = d_->EspecieCobrancaDoCliente();
        p.AlterandoItem = d_->AlterandoItem();
        p.PedeNumeroReservado = d_->PedeNumeroReservado();
        p.PedeNotaDevolucao = d_->PedeNotaDevolucao();
        p.TabelaPrecoAberta = d_->TabelaPrecoAberta();
        p.ExportacaoComItens = d_->ExportacaoComItens();
        p.ExigePedidoCliente = d_->ExigePedidoCliente();
        const TLimitesDesconto ate = d_->LimitesDesconto();
        p.PromocionalAte = ate.Promocional;
        p.EspecialAte = ate.Especial;
        p.FinanceiroAte = ate.Financeiro;
    }
    bool UltrapassouLimiteCredito() override {
        return d_ != nullptr && d_->UltrapassouLimiteCredito(0, false);
    }
    bool UltrapassouLimitePedido() override { return d_ != nullptr && d_->UltrapassouLimitePedido(0); }
    bool ConsultaSefazAtiva(dados::Chave Categoria) override {
        return d_ != nullptr && d_->ativaConsultaSEFAZ(Categoria);
    }
    std::optional<Variant> LocalEntregaEscolhido() override {
        if (d_ == nullptr) return std::nullopt;
        return d_->LocalEntregaEscolhido();
    }
    void AbreEspecieCobranca() override {
        if (d_ != nullptr) d_->AbreEspecieCobranca();
    }
    void PedeCategoriaNovamente() override {
        if (d_ != nullptr) d_->PedeCategoriaNovamente();
    }
    void MarcaDataEntrega() override {
        if (d_ != nullptr) d_->MarcaDataEntrega();
    }
    void MostraSituacaoSefaz(const String& Situacao, bool PermiteHabilitar) override {
        if (d_ == nullptr) return;
        d_->MostraSituacaoSefaz(Situacao);
        d_->PermiteHabilitarPedido(PermiteHabilitar);
    }
    void DescartaGravacao() override {
        if (d_ == nullptr || !d_->Gravando()) return;
        if (auto* editor = dynamic_cast<TF_DetailGrid5*>(d_)) editor->Descarta();
    }
    String TituloDaLista() override { return l_.TituloDaLista(); }
    String SituacaoSefazCliente(dados::Chave Cliente, dados::Chave Empresa) override {
        return l_.SituacaoSefazCliente(Cliente, Empresa);
    }
    void SituacaoSefazRemessa() override { l_.SituacaoSefazRemessa(); }
    void AgenteValidado(dados::Chave Agente) override { l_.AgenteValidado(Agente); }
    bool DuplicidadeRecusada() override { return l_.DuplicidadeRecusada(); }
    void RecusaDuplicidade() override { l_.RecusaDuplicidade(); }
    bool Confirma(const String& Pergunta) override {
        return MessageDlg(Pergunta, mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, 0) == mrYes;
    }

  private:
    TListaNaGravacao& l_;
    TDetalhePedido* d_;
};

// The order's save validation: the save rules in their order; the first refusal shows its message
// (none: a silent stop), moves the detail's focus to its column's control (a rule may send it to the
// pages when that control cannot take it) and stops the post.
void ValidaGravacao(TListaNaGravacao& Lista, TDetalhePedido* Detalhe) {
    // a post outside any save of the order is a save of its own
    const TGravacaoDoPedido<TListaNaGravacao> umaGravacao(Lista);
    TGravacaoNaLista gravacao(Lista, Detalhe);
    const std::optional<regras::TRecusaGravacao> recusa = regras::PrimeiraRecusa(gravacao);
    if (!recusa) return;
    if (!recusa->Recusa.Mensagem.empty()) MostraRecusa(recusa->Recusa);
    const String& campo = recusa->Recusa.Campo;
    if (Detalhe != nullptr && !campo.empty() && !Detalhe->FocaCampo(campo) &&
        campo == recusa->Regra->PaginasSemFoco)
        Detalhe->FocaPaginas();
    Abort();
}

// The list reaches the save validation through its registry (orders/comum/DetalhePedido.h), put in place
// when the library loads.
const bool validacaoRegistrada = [] {
    RegistraValidacaoGravacao(ValidaGravacao);
    return true;
}();

}  // namespace

bool TDetalhePedidoComum::Gravando() const {
    return GravandoPedido;
}

bool TDetalhePedidoComum::EspecieCobrancaDoCliente() const {
    return especie_pagamento_cliente != 0;
}

bool TDetalhePedidoComum::AlterandoItem() const {
    return modifica_item;
}

void TDetalhePedidoComum::PedeCategoriaNovamente() {
    Categoria_OK = false;
}

TLimitesDesconto TDetalhePedidoComum::LimitesDesconto() const {
    return {promocional_ate, especial_ate, financeiro_ate};
}

bool TDetalhePedidoComum::PedeNumeroReservado() const {
    return c_.pnlNumeroReservado->Visible();
}

bool TDetalhePedidoComum::PedeNotaDevolucao() const {
    return c_.pnlNotaDevolucao->Visible();
}

bool TDetalhePedidoComum::TabelaPrecoAberta() const {
    return c_.B_TabelaPreco->Enabled();
}

bool TDetalhePedidoComum::DataEntregaMarcada() const {
    return c_.CheckBox1->Checked();
}

bool TDetalhePedidoComum::ExportacaoComItens() const {
    return c_.Tab_Exp->TabVisible() && c_.Q_Item_Pedido->Active() && !c_.Q_Item_Pedido->IsEmpty();
}

Variant TDetalhePedidoComum::LocalEntregaEscolhido() const {
    const Variant escolhido = c_.DBLookupComboBox2->KeyValue();
    if (escolhido.IsNull() || VarToStr(escolhido) == "" || !c_.Q_LocalEntrega->Active() ||
        c_.Q_LocalEntrega->IsEmpty())
        return Null;
    return colunas::Campo<LocalEntrega>(c_.Q_LocalEntrega, "SEQUENCIAL_LOCAL_ENTREGA")->Value();
}

void TDetalhePedidoComum::FechaTabelaPreco() {
    c_.DBEdit5->SetEnabled(false);
    c_.DBEdit5->SetColor(clBtnFace);
    c_.B_TabelaPreco->SetEnabled(false);
}

void TDetalhePedidoComum::MarcaDataEntrega() {
    c_.CheckBox1->SetChecked(true);
}

void TDetalhePedidoComum::AbreEspecieCobranca() {
    c_.DBEdit11->SetEnabled(true);
    c_.DBEdit11->SetColor(clWhite);
}

void TDetalhePedidoComum::AbreAgente() {
    c_.DBEdit1->SetEnabled(true);
}

void TDetalhePedidoComum::MostraSituacaoSefaz(const String& Situacao) {
    c_.txtSituacaoConsultaSefaz->SetCaption(Situacao);
}

void TDetalhePedidoComum::PermiteHabilitarPedido(bool Permite) {
    c_.btnHabilitaPedido->SetEnabled(Permite);
}

void TDetalhePedidoComum::MostraBloqueioRemessa(bool Bloqueado) {
    c_.tabRemessaContaOrdemPanelSituacaoSEFAZ->SetVisible(Bloqueado);
}

namespace {

bool FocaSePuder(TWinControl* c) {
    if (c == nullptr || !c->CanFocus()) return false;
    c->SetFocus();
    return true;
}

}  // namespace

TWinControl* TDetalhePedidoComum::OutroControleDoCampo(const String&) {
    return nullptr;
}

bool TDetalhePedidoComum::FocaCampo(const String& Campo) {
    const struct {
        const char* campo;
        TWinControl* controle;
    } controles[] = {
        {"CODIGO_ENTIDADE_REPRESENTANTE", c_.DBEdit1},
        {"SEQUENCIAL_CATEGORIA_PEDIDO", c_.DBEdit3},
        {"CODIGO_EQUIPE_VENDA", c_.dbEquipeVenda},
        {"ID_ESPECIE_COBRANCA", c_.DBEdit11},
        {"SEQUENCIAL_PORTO", c_.DBEdit14},
        {"NOTA_DEVOLUCAO", c_.DBNotaDevolucao},
        {"DATA_ENTREGA", c_.AdrockDBDateTimeEdit1},
    };
    // the export port is typed on the export page, shown first
    if (SameText(Campo, "SEQUENCIAL_PORTO")) c_.PageControl1->SetActivePage(c_.Tab_Exp);
    for (const auto& c : controles)
        if (SameText(Campo, c.campo)) return FocaSePuder(c.controle);
    return FocaSePuder(OutroControleDoCampo(Campo));
}

bool TDetalhePedidoComum::FocaPaginas() {
    return FocaSePuder(c_.PageControl1);
}

void TDetalhePedidoComum::FocaInicio() {
    for (TWinControl* c : std::initializer_list<TWinControl*>{c_.DBEdit1, c_.dbEquipeVenda,
                                                              c_.Panel_AgenteCliente, c_.PageControl1}) {
        try {
            if (FocaSePuder(c)) return;
        } catch (const Exception&) {
            // the next control
        }
    }
}
