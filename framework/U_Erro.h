// TF_Erro: the application's error handler. DBSync installs Translate as Application->OnException
// (through the library's registry); every error that leaves a user action reaches it, silent aborts
// excepted. The box shows the message as the server translates it (torva.pkg_erro.mensagem_erro) and
// keeps the untranslated text as technical detail that "Copiar informações técnicas" copies.
//
// Accounting-integration errors (the text holds "CTB_ONLINE") are not shown as a message: the server
// records the failed run's inconsistencies and TF_ProcessarContabilizacaoInconsistencia lists them;
// the recorded rows are cleared afterwards in every case. When nothing was recorded the error's
// message is shown as any other.
//
// When the translation query fails itself, the box shows the error being handled, untranslated.
#pragma once

#include "framework/C_Single_Form5.h"
#include "report/ppReport.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"

class TQuery;
class TDataSource;
class TDBGrid;

class TF_Erro : public TForm {
    TORVA_CLASS(TF_Erro, TForm)
  public:
    explicit TF_Erro(TComponent* AOwner);

    TImage* Image1 = nullptr;
    TImage* Image2 = nullptr;
    TMemo* Memo1 = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* Copiarinformaestcnicas1 = nullptr;
    TMenuItem* Fechar1 = nullptr;

    void Translate(TObject* Sender, Exception& E);
    virtual void SpeedButton1Click(TObject* Sender);
    virtual void Copiarinformaestcnicas1Click(TObject* Sender);

    const String& MensagemTecnica() const { return sMensagemTecnica; }

  private:
    void MostraMensagem(const String& Mensagem);
    void ProcessaContabilizacao(const String& Mensagem);
    String sMensagemTecnica;
};

extern TComponentRef<TF_Erro> F_Erro;

// The accounting inconsistencies recorded by the server, with a printed list.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    TORVA_CLASS(TF_ProcessarContabilizacaoInconsistencia, TF_Single_Form5)
  public:
    explicit TF_ProcessarContabilizacaoInconsistencia(TComponent* AOwner);

    TQuery* Q_Inconsistencia = nullptr;
    TDataSource* DsQ_Inconsistencia = nullptr;
    TDBGrid* DBGrid1 = nullptr;
    TSpeedButton* B_Imprime = nullptr;
    TppReport* Relatorio = nullptr;
    TppLabel* pplbEmpresa = nullptr;  // "Empresa:" of the report's header
    TppLabel* pplbPeriodo = nullptr;  // "Período:"

    String sEmpresaContabil;
    String sPeriodoContabil;

    void FormCreate(TObject* Sender) override;
    void FormShow(TObject* Sender) override;
    virtual void B_ImprimeClick(TObject* Sender);
    virtual void RelatorioBeforePrint(TObject* Sender);
};

extern TComponentRef<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;
