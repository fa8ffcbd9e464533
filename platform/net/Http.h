// The HTTP client of the system, on libcurl with OpenSSL.
//
// One call, one request: THttpClient::Execute sends a THttpRequest and hands back a
// THttpResponse. Every answer that came is a status and a raw body, whatever the status (4xx and
// 5xx included): nothing raises for them. When no answer came, the response carries a
// transport failure instead (refused, timed out, host not found, TLS refused, other), told apart
// from any status, with a short text that names no credential.
//
// Nothing the request line or a header would carry may end it early or start another: a method
// that is not a token, a URL, header name or value, content type or bearer token holding a CR, an
// LF or a NUL, Basic credentials holding a NUL, and a header name that is empty or holds a colon,
// raise Exception before anything is sent (the message names the part, never its value).
//
// Any method may carry a body (GET and DELETE too). Basic and bearer authentication are kept out
// of the header list and never appear in a failure text; credentials are not sent to another host
// that a redirect leads to, and a request whose body carries a secret (BodyCarriesSecret) follows
// no redirect to another scheme, host or port: it fails instead (TTransportError::Other), nothing
// sent there. TLS always verifies the server's certificate and host name, against
// the system's authorities or the bundle given; a client certificate is a PKCS#12 file with its
// password. Redirects are followed (http and https only, at most kMaxRedirects). Connect and
// total time-outs default to DefaultTimeouts(), 10 s and 30 s until the settings change them; a
// read time-out (nothing received for a while) may be added.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "rtl/SysUtils.h"

namespace net {

enum class TTransportError {
    None,               // an answer came: see Status
    ConnectionRefused,  // nothing listens at the address (or it could not be reached)
    Timeout,            // the connect or the total time-out ran out
    HostNotFound,       // the name did not resolve
    Tls,    // the TLS handshake failed: untrusted or wrong certificate, client certificate refused
    Other,  // malformed URL, answer too large, connection dropped ...
};

const char* TransportErrorName(TTransportError error);

// What failed in a TLS failure.
enum class TTlsFailure {
    None,               // not a TLS failure
    Certificate,        // the server's certificate is not trusted (unknown authority, expired ...)
    HostName,           // the server's certificate is trusted but names another host
    Handshake,          // the handshake itself failed (protocol, cipher, the peer broke it off)
    ClientCertificate,  // the client certificate could not be used
};

enum class TAuthKind { None, Basic, Bearer };

struct THttpHeader {
    String Name;
    String Value;
};

struct TTimeouts {
    int ConnectMs = 10000;
    int TotalMs = 30000;
};

// The process-wide defaults every request starts from (the settings may change them at load).
TTimeouts DefaultTimeouts();
void SetDefaultTimeouts(TTimeouts timeouts);

struct THttpRequest {
    String Method = "GET";  // any token: GET, POST, PUT, DELETE, PATCH, HEAD ...
    String Url;
    std::vector<THttpHeader> Headers;
    String Body;         // sent when not empty, on every method
    String ContentType;  // the Content-Type of the body; a header of that name wins over it
    TAuthKind Auth = TAuthKind::None;
    String UserName;  // Basic
    String Password;  // Basic
    String Token;     // Bearer
    bool FollowRedirects = true;
    // The body holds a secret (a credential of the installation, a hash that authenticates it): a
    // redirect is followed only to the same scheme, host and port as the URL.
    bool BodyCarriesSecret = false;
    TTimeouts Timeouts = DefaultTimeouts();
    // When above 0: the request fails as timed out once nothing arrived for that long (counted in
    // whole seconds, rounded up), waiting for the answer included.
    int ReadTimeoutMs = 0;
    String CaFile;                     // PEM bundle of trusted authorities; empty: the system's
    String ClientCertificate;          // PKCS#12 file; empty: none
    String ClientCertificatePassword;  // its password
    std::size_t MaxResponseBytes = 64u << 20;

    void AddHeader(String name, String value) { Headers.push_back({std::move(name), std::move(value)}); }
};

struct THttpResponse {
    TTransportError Error = TTransportError::None;
    String ErrorText;                     // what failed, when Error is not None (never a credential)
    TTlsFailure Tls = TTlsFailure::None;  // with Error Tls: what failed in it
    int Status = 0;                       // the last answer's status (after redirects), 0 when none came
    std::vector<THttpHeader> Headers;     // the last answer's headers, in order
    String Body;
    String EffectiveUrl;  // where the last answer came from

    bool Answered() const { return Error == TTransportError::None; }
    // The first header of that name (compared without regard to case), or empty.
    String Header(std::string_view name) const;
};

class THttpClient {
  public:
    static constexpr int kMaxRedirects = 10;
    THttpResponse Execute(const THttpRequest& request) const;
};

// Percent-encodes every byte except the unreserved ones (letters, digits, "-", ".", "_", "~").
String UrlEncode(std::string_view text);

// A base URL and a resource path below it, joined by exactly one "/" (none added for an empty
// resource); the resource is taken as written, with any further segments and query it carries.
String JoinUrl(std::string_view base, std::string_view resource);

// url with the query pairs appended ("?" or "&" as url already has a query), key and value each
// percent-encoded.
String BuildUrl(std::string_view url, const std::vector<std::pair<String, String>>& query);

}  // namespace net
