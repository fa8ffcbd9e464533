// TF_SEFAZ ("Consulta Cadastro"): the taxpayer-registry consultation. ConsultaCNPJ asks whether a
// customer's CNPJ is enabled in its state: it reads the fiscal-document settings of the company asked
// for, answers from the one-day cache TORVA.CACHE_CADASTRO when it can, otherwise asks the document
// manager over HTTP (mensageiro other than "N") or the state's registry consultation service
// directly (mensageiro "N", ConsultaCadastroSefaz.h), caches the registry's answers 111 and 112, and
// reads the answer into XMLCadastro.
//
//   F_SEFAZ = New<TF_SEFAZ>(this);  // not shown: the order list and the load-list batch keep one
//   int r = F_SEFAZ->ConsultaCNPJ(empresa, cgc, uf);  // 0 enabled, 1 not enabled, -1 no usable answer
//   String xml = F_SEFAZ->XMLCadastro.XML;
//
// -1 with an empty XMLCadastro.SituacaoRetorno means that no answer came at all (no settings,
// transport failure, time-out, an exception): callers record such a customer as not consulted. A
// registry answer with another status (217 ...) gives -1 with that status. ConsultaCNPJ raises only
// for a failing query of the customer's state registration (status 112). The document manager's
// password and the certificate's password are never logged or shown.
//
// ConsultaNovoCNPJ shows the form as a dialog: the state box (27 UF codes), "&Prosseguir" consults,
// compares the registry's postal code with the postal-code service (TF_CEP) and "C&onfirmar" takes the
// address chosen.
#pragma once

#include "rtl/Component.h"
#include "services/TagsCadastro.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"
#include "ui/StdCtrls.h"

class TF_CEP;

enum TTipoDocumentoConsulta { tdCNPJ, tdIE, tdCPF };

class TF_SEFAZ : public TForm {
    TORVA_CLASS(TF_SEFAZ, TForm)
  public:
    explicit TF_SEFAZ(TComponent* AOwner);
    ~TF_SEFAZ() override;

    TPanel* pnlSuperior = nullptr;
    TLabel* L_TipoDocumento = nullptr;  // "CNPJ", "IE", "CPF"
    TLabel* L_Documento = nullptr;
    TComboBox* cbUF = nullptr;  // the 27 UF codes, a fixed list
    TButton* B_Prosseguir = nullptr;
    TLabel* L_Progresso = nullptr;
    TPanel* pnlInferior = nullptr;  // name, both addresses, CEP, confirm
    TLabel* L_nome = nullptr;
    TRadioButton* R_endereco1 = nullptr;  // the registry's address
    TRadioButton* R_endereco2 = nullptr;  // the postal-code service's address
    TLabel* L_cep = nullptr;
    TButton* B_Confirmar = nullptr;
    TButton* B_Cancelar = nullptr;

    TXMLCadastro XMLCadastro;
    TTipoDocumentoConsulta _TipoDocumento = tdCNPJ;
    String _Documento;
    double _CodigoEmpresa = 0;
    int _Resultado = -1;
    int v_Height = 0;
    TF_CEP* _F_CEP = nullptr;

    int ConsultaCNPJ(double CodigoEmpresa, const String& CNPJ, const String& UF);
    int ConsultaNovoCNPJ(double CodigoEmpresa, const String& CNPJ);
    void Inicializa(double CodigoEmpresa);
    // The text between the first "<tag>" and the first "</tag>"; empty unless both occur.
    static String GetValueTag(const String& sTag, const String& sXML);
    static bool FindString(const String& sSubString, const String& sString);
    String NomeDocumento() const;

    virtual void FormShow(TObject* Sender);
    virtual void B_ProsseguirClick(TObject* Sender);
    virtual void B_ConfirmarClick(TObject* Sender);
    virtual void B_CancelarClick(TObject* Sender);

  private:
    void Progresso(const String& Texto);
    // Lido: the answer's elements and texts (cadastro::LeituraDoContribuinte), "" when it was not taken.
    void ConsultaCore(double CodigoEmpresa, const String& CNPJ, const String& UF, TXMLCadastro& Dados,
                      String& Lido);
    void LeBloco(const String& Bloco, TXMLCadastro& Dados);
};
