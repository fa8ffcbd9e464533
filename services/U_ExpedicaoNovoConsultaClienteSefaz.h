// TF_ExpedicaoNovoConsultaClienteSefaz ("Consulta Cliente Sefaz"): before a load list goes to
// expedition, consults one by one the customers and remittance customers of its orders in the
// taxpayer registry, writes a coloured report, records the outcome on each order
// (SITUACAO_SEFAZ_EXPEDICAO / SITUACAO_SEFAZ_REMESSA), blocks customers that are not enabled and
// stores every answer as a customer occurrence.
//
//   TF_ExpedicaoNovoConsultaClienteSefaz* f = New<TF_ExpedicaoNovoConsultaClienteSefaz>(this);
//   f->gerenciaConsultaClienteSefaz(romaneio);  // shows the form modally when there is work
//   if (f->bloqueado) ... refuse, listing f->sMsg ...
//   if (f->qtdeNaoConsultado > 0 && !f->validarPedidosSemConsulta()) ... refuse ...
//   f->Free();
//
// A customer whose consultation got no answer at all is recorded "N" (not consulted) and counted in
// qtdeNaoConsultado, so that the send asks for a confirming login (validarPedidosSemConsulta, which
// accepts only an account that holds the right LIBERA_PEDIDO_SEM_SINTEGRA).
#pragma once

#include <vector>

#include "framework/C_Single_Form5.h"
#include "framework/Dados.h"
#include "ui/StdCtrls.h"

class TDatabase;
class TF_SEFAZ;
class TQuery;

// Colours of the report, in blue-green-red order.
inline constexpr int kCorPreto = 0x000000;
inline constexpr int kCorVerde = 0x008000;
inline constexpr int kCorVermelho = 0x0000FF;

// The progress bar: minimum 0, maximum and position.
class TBarraProgresso : public TGraphicControl {
    TORVA_CLASS(TBarraProgresso, TGraphicControl)
  public:
    using TGraphicControl::TGraphicControl;
    int Max = 100;
    int Position = 0;
};

class TF_ExpedicaoNovoConsultaClienteSefaz : public TF_Single_Form5 {
    TORVA_CLASS(TF_ExpedicaoNovoConsultaClienteSefaz, TF_Single_Form5)
  public:
    explicit TF_ExpedicaoNovoConsultaClienteSefaz(TComponent* AOwner);

    TLabel* lblConsultandoRomaneio = nullptr;
    TBarraProgresso* barraProgressoConsulta = nullptr;
    TMemo* redtResultado = nullptr;  // the report, read-only
    // The colour of each line of the report, in the report's order.
    std::vector<int> CoresResultado;

    bool bloqueado = false;
    double qtdeNaoConsultado = 0;
    String sMsg;
    dados::Chave romaneioConsulta = 0;
    TF_SEFAZ* F_SEFAZ = nullptr;  // its own, freed with the form

    void gerenciaConsultaClienteSefaz(dados::Chave romaneio);
    bool validarPedidosSemConsulta();
    // The consultation of romaneioConsulta (what activating the form runs).
    void ConsultaRomaneio();

    void FormShow(TObject* Sender) override;
    virtual void FormActivate(TObject* Sender);

  private:
    void Linha(const String& Texto, int Cor);
    void GravaSituacao(dados::Chave Pedido, int Tipo, const String& Situacao);
};

// TF_ExpedicaoLogin ("Login"): the password dialog that confirms a send although customers could not
// be consulted. Conectou is 1 when the account typed connects and holds the right
// LIBERA_PEDIDO_SEM_SINTEGRA; one attempt per showing. The typed password serves that attempt only:
// it is taken off the connection's parameters right after it and never kept, logged or shown.
class TF_ExpedicaoLogin : public TForm {
    TORVA_CLASS(TF_ExpedicaoLogin, TForm)
  public:
    explicit TF_ExpedicaoLogin(TComponent* AOwner);

    TLabel* Label1 = nullptr;
    TEdit* Usuario = nullptr;
    TEdit* Senha = nullptr;
    TButton* B_OK = nullptr;
    TButton* B_Cancela = nullptr;
    TDatabase* Database_Login = nullptr;
    int Conectou = 0;

    virtual void FormShow(TObject* Sender);
    virtual void UsuarioExit(TObject* Sender);
    virtual void SenhaExit(TObject* Sender);
    virtual void B_OKClick(TObject* Sender);
    virtual void B_CancelaClick(TObject* Sender);
};
