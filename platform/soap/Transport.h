// How a SOAP envelope travels: TSoapTransport is the seam (tests may put a stand-in there), and
// THTTPReqResp sends it over HTTP or HTTPS through platform/net.
//
// THTTPReqResp posts the envelope as "text/xml" in the charset its XML declaration names (utf-8
// without one) with the SOAPAction header (the action in quotes). An answer of status 200, or of status 500
// holding an envelope (where SOAP 1.1 puts its Faults), is handed back for the envelope reader; any other
// answer, and every transport failure (refused, time-out, TLS ...), raise ESOAPHTTPException with the status
// (0 when no answer came). The answer is handed back as UTF-8, decoded by the charset it declares
// (net::BodyText: a body not of its charset raises net::ECharsetError). Messages name neither the
// password nor the certificate's password.
#pragma once

#include "net/Http.h"
#include "rtl/SysUtils.h"

namespace soap {

class ESOAPHTTPException : public Exception {
    TORVA_CLASS(ESOAPHTTPException, Exception)
  public:
    ESOAPHTTPException(String message, int statusCode, net::TTransportError error)
        : Exception(std::move(message)), StatusCode(statusCode), Error(error) {}
    int StatusCode;
    net::TTransportError Error;
};

class TSoapTransport {
  public:
    virtual ~TSoapTransport() = default;
    // The answer envelope to request, sent with that SOAP action.
    virtual String Execute(const String& soapAction, const String& request) = 0;
};

class THTTPReqResp : public TSoapTransport {
  public:
    String URL;
    String UserName;  // Basic authentication when not empty
    String Password;
    net::TTimeouts Timeouts = net::DefaultTimeouts();
    String CaFile;             // trusted authorities; empty: the system's
    String ClientCertificate;  // PKCS#12; empty: none
    String ClientCertificatePassword;
    // The envelope carries a secret (a credential among its parameters): no redirect to another
    // scheme, host or port is followed (net::THttpRequest::BodyCarriesSecret).
    bool BodyCarriesSecret = false;

    String Execute(const String& soapAction, const String& request) override;
};

}  // namespace soap
