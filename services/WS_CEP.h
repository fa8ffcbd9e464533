// The postal-code service's SOAP contract: interface IVTQCep in namespace "urn:U_VTQ-IVTQCep",
// RPC/encoded, SOAP action "urn:U_VTQ-IVTQCep#<operation>". ConsultaCep and ConsultaEndereco answer
// a CepStructArray (SOAP-encoded array of CepStruct, namespace "urn:ActionWebService"). The seven
// generic application-server operations (AS_*) are declared and never called. The unit's types and
// interface are registered with the SOAP run time while the library is loaded.
#pragma once

#include <memory>
#include <vector>

#include "rtl/SysUtils.h"
#include "soap/Operations.h"
#include "soap/Transport.h"

namespace WS_CEP {

extern const soap::ClassDesc CepStruct_Desc;
extern const soap::ArrayDesc CepStructArray_Desc;
extern const soap::InterfaceTable IVTQCep_Table;

// The SOAP and WSDL paths of the service below its server's address.
inline constexpr const char* kCaminhoSoap = "/WS/ConsultaCepWS.dll/soap/IVTQCep";
inline constexpr const char* kCaminhoWsdl = "/WS/ConsultaCepWS.dll/wsdl/IVTQCep";

}  // namespace WS_CEP

struct CepStruct {
    String cod_munic;
    String cep;
    String endereco;
    String uf;
    String nome_munic;
    String bairro;
};
using CepStructArray = std::vector<CepStruct>;

// The client of one service address. Raises soap::ESOAPHTTPException for transport failures and
// statuses, soap::ERemotableException for a Fault, Exception for an answer holding a value not of its
// kind (resposta::) or, from ConsultaCep, an answer about another code than the one asked.
class IVTQCep {
  public:
    explicit IVTQCep(std::unique_ptr<soap::THTTPReqResp> http) : http_(std::move(http)) {}
    CepStructArray ConsultaCep(const String& pHashAut, const String& cep, const String& pInfo);
    CepStructArray ConsultaEndereco(const String& pHashAut, const String& endereco, const String& bairro,
                                    const String& nome_munic, const String& uf, int limit,
                                    const String& pInfo);
    soap::THTTPReqResp& HTTP() { return *http_; }

  private:
    std::unique_ptr<soap::THTTPReqResp> http_;
};

// The client. Addr empty: the service's default address (the setting [WS_CEP] Endereco), on its SOAP
// path (or its WSDL document when UseWSDL); an address given is used as it stands. HTTPRIO: an HTTP
// client to use, or null for a new one with the settings' time-outs and authorities.
std::unique_ptr<IVTQCep> GetIVTQCep(bool UseWSDL = false, const String& Addr = String(),
                                    std::unique_ptr<soap::THTTPReqResp> HTTPRIO = nullptr);
