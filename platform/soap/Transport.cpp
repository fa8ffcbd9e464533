#include "soap/Transport.h"

#include "net/Charset.h"

namespace soap {

namespace {

// The charset an envelope is written in: the encoding its XML declaration names, utf-8 without one.
String Charset(const String& envelope) {
    if (envelope.compare(0, 5, "<?xml") != 0) return "utf-8";
    std::size_t end = envelope.find("?>");
    std::size_t at = envelope.find("encoding=\"");
    if (end == String::npos || at == String::npos || at > end) return "utf-8";
    at += 10;
    std::size_t close = envelope.find('"', at);
    if (close == String::npos || close > end || close == at) return "utf-8";
    return envelope.substr(at, close - at);
}

}  // namespace

String THTTPReqResp::Execute(const String& soapAction, const String& request) {
    net::THttpRequest r;
    r.Method = "POST";
    r.Url = URL;
    r.Body = request;
    r.ContentType = "text/xml; charset=" + Charset(request);
    r.AddHeader("SOAPAction", "\"" + soapAction + "\"");
    if (!UserName.empty()) {
        r.Auth = net::TAuthKind::Basic;
        r.UserName = UserName;
        r.Password = Password;
    }
    r.Timeouts = Timeouts;
    r.CaFile = CaFile;
    r.ClientCertificate = ClientCertificate;
    r.ClientCertificatePassword = ClientCertificatePassword;
    r.BodyCarriesSecret = BodyCarriesSecret;
    net::THttpResponse a = net::THttpClient().Execute(r);
    if (!a.Answered())
        throw ESOAPHTTPException(
            String("The SOAP request failed: ") + net::TransportErrorName(a.Error) + " (" + a.ErrorText + ")",
            0, a.Error);
    // A 500 carries a Fault in an envelope; without one it is a plain server error.
    bool faultEnvelope = a.Status == 500 && a.Body.find("Envelope") != String::npos;
    if (a.Status != 200 && !faultEnvelope)
        throw ESOAPHTTPException("The SOAP service answered with HTTP status " + std::to_string(a.Status),
                                 a.Status, net::TTransportError::None);
    // the envelope in the charset the answer declares (its Content-Type, its byte order mark, its
    // declaration), as UTF-8 for the envelope reader
    return net::BodyText(a.Body, a.Header("Content-Type"));
}

}  // namespace soap
