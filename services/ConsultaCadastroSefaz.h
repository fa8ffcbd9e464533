// The registry consultation straight at the state tax authority (in place of a fiscal-document kit):
// the ConsCad request of the taxpayer-registry consultation service (CadConsultaCadastro4, SOAP 1.2)
// sent to the state's service address over TLS with the company's client certificate (PKCS#12 and
// its password), answering the registry's retConsCad XML.
//
// The state's addresses come from "nfeConfig.ini" beside the host executable:
//   [ConsultaCadastro]
//   GO=https://host/path/CadConsultaCadastro4
// Without that file, or without an address for the state, the consultation raises
// ENfeNaoConfigurado ("Consulta cadastro não configurada: ..."), which the caller treats as a
// consultation that got no answer. The certificate's password never appears in a message.
#pragma once

#include "rtl/SysUtils.h"

class ENfeNaoConfigurado : public Exception {
    TORVA_CLASS(ENfeNaoConfigurado, Exception)
  public:
    using Exception::Exception;
};

struct TConsultaCadastroSefaz {
    String CNPJEmpresa;  // the consulting company
    String UFEmpresa;
    String CaminhoCertificado;  // PKCS#12
    String SenhaCertificado;
    String ArquivoConfiguracao;  // empty: HostExeDir() + "nfeConfig.ini"

    // The registry's answer (retConsCad) for the CNPJ in the state; raises for transport failures,
    // statuses other than 200 and answers that are not the service's envelope.
    String ConsultarCadastro(const String& CNPJ, const String& UF) const;

    // The ConsCad request (version 2.00 of the layout) and its SOAP 1.2 envelope.
    static String MensagemConsCad(const String& CNPJ, const String& UF);
    static String Envelope(const String& CNPJ, const String& UF);
};
