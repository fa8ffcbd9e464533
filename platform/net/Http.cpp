#include "net/Http.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace net {

namespace {

std::atomic<int> gConnectMs{10000};
std::atomic<int> gTotalMs{30000};

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

struct Transfer {
    THttpResponse* Response;
    std::size_t MaxBytes;
    bool TooLarge = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->Response->Body.size() + n > t->MaxBytes) {
        t->TooLarge = true;
        return 0;  // aborts the transfer
    }
    t->Response->Body.append(data, n);
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    std::string_view line(data, n);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
        t->Response->Headers.clear();  // a new answer (after a redirect or a 100 Continue)
        return n;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return n;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    t->Response->Headers.push_back({String(line.substr(0, colon)), String(value)});
    return n;
}

TTransportError Classify(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_CONNECT:
            return TTransportError::ConnectionRefused;
        case CURLE_OPERATION_TIMEDOUT:
            return TTransportError::Timeout;
        case CURLE_COULDNT_RESOLVE_HOST:
            return TTransportError::HostNotFound;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_CLIENTCERT:
            return TTransportError::Tls;
        default:
            return TTransportError::Other;
    }
}

// The part of a TLS failure that failed: a failed verification is the host name's when the verifier
// or curl's own name check names the name as its fault.
TTlsFailure ClassifyTls(CURLcode code, CURL* c, std::string_view text) {
    switch (code) {
        case CURLE_PEER_FAILED_VERIFICATION: {
            // OpenSSL's X509_V_ERR_HOSTNAME_MISMATCH (62) or X509_V_ERR_IP_ADDRESS_MISMATCH (64), or
            // curl's own name check after a chain that held ("... target host name ...")
            long verify = -1;
            if (curl_easy_getinfo(c, CURLINFO_SSL_VERIFYRESULT, &verify) == CURLE_OK &&
                (verify == 62 || verify == 64))
                return TTlsFailure::HostName;
            if (text.find("target host name") != std::string_view::npos) return TTlsFailure::HostName;
            return TTlsFailure::Certificate;
        }
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
            return TTlsFailure::Certificate;
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CLIENTCERT:
            return TTlsFailure::ClientCertificate;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CIPHER:
            return TTlsFailure::Handshake;
        default:
            return TTlsFailure::None;
    }
}

class Handle {
  public:
    Handle() : curl_(curl_easy_init()) {}
    ~Handle() {
        if (headers_) curl_slist_free_all(headers_);
        if (curl_) curl_easy_cleanup(curl_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    CURL* get() const { return curl_; }
    void AddHeader(const String& line) {
        curl_slist* next = curl_slist_append(headers_, line.c_str());
        if (!next) throw Exception("Out of memory building an HTTP request");
        headers_ = next;
    }
    curl_slist* headers() const { return headers_; }

  private:
    CURL* curl_;
    curl_slist* headers_ = nullptr;
};

// A CR or an LF would end the line it stands in and start another of the sender's choosing; a NUL
// would end the text where it stands when libcurl reads it as a C string.
bool BreaksALine(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// A method is a token of RFC 9110 (letters, digits and a few marks), nothing a request line could split on.
bool IsToken(std::string_view text) {
    if (text.empty()) return false;
    for (unsigned char ch : text) {
        const bool alnum = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
        if (!alnum && std::string_view("!#$%&'*+-.^_`|~").find(char(ch)) == std::string_view::npos)
            return false;
    }
    return true;
}

// Every part of the request that reaches the request line or a header, the caller's and this
// layer's own (the bearer token, the Basic credentials), checked before anything is sent.
void CheckRequest(const THttpRequest& request) {
    if (!IsToken(request.Method)) throw Exception("The HTTP method is not a token");
    if (BreaksALine(request.Url)) throw Exception("The URL holds a line break or a NUL");
    for (const auto& h : request.Headers) {
        if (h.Name.empty() || h.Name.find(':') != String::npos || BreaksALine(h.Name))
            throw Exception(
                "An HTTP header has an empty name or holds a line break, a NUL or a colon in its name");
        if (BreaksALine(h.Value)) throw Exception("An HTTP header value holds a line break or a NUL");
    }
    if (BreaksALine(request.ContentType))
        throw Exception("The HTTP content type holds a line break or a NUL");
    if (request.Auth == TAuthKind::Bearer && BreaksALine(request.Token))
        throw Exception("The bearer token holds a line break or a NUL");
    // The Basic credentials travel base64-encoded, where a line break is harmless; a NUL would cut them.
    if (request.Auth == TAuthKind::Basic &&
        (request.UserName.find('\0') != String::npos || request.Password.find('\0') != String::npos))
        throw Exception("The Basic credentials hold a NUL");
}

// Scheme, host and port of a URL (the scheme's default port when none is written), or empty when
// it does not parse.
String Origin(const char* url) {
    CURLU* u = curl_url();
    if (!u) return {};
    String origin;
    char *scheme = nullptr, *host = nullptr, *port = nullptr;
    if (curl_url_set(u, CURLUPART_URL, url, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
        String h = host;
        for (char& ch : h)
            if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
        origin = String(scheme) + "://" + h + ":" + port;
    }
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
    curl_url_cleanup(u);
    return origin;
}

}  // namespace

const char* TransportErrorName(TTransportError error) {
    switch (error) {
        case TTransportError::None:
            return "none";
        case TTransportError::ConnectionRefused:
            return "connection refused";
        case TTransportError::Timeout:
            return "timed out";
        case TTransportError::HostNotFound:
            return "host not found";
        case TTransportError::Tls:
            return "TLS failure";
        case TTransportError::Other:
            return "transport failure";
    }
    return "transport failure";
}

TTimeouts DefaultTimeouts() {
    return {gConnectMs.load(), gTotalMs.load()};
}

void SetDefaultTimeouts(TTimeouts timeouts) {
    gConnectMs = timeouts.ConnectMs;
    gTotalMs = timeouts.TotalMs;
}

String THttpResponse::Header(std::string_view name) const {
    for (const auto& h : Headers)
        if (SameText(h.Name, name)) return h.Value;
    return {};
}

namespace {
String NoProxyList() {
    String list = "127.0.0.1,localhost,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"})
        if (const char* v = std::getenv(name); v != nullptr && *v != '\0') {
            list += ",";
            list += v;
            break;
        }
    return list;
}
}  // namespace

THttpResponse THttpClient::Execute(const THttpRequest& request) const {
    CheckRequest(request);
    GlobalInit();
    THttpResponse response;
    Handle handle;
    CURL* c = handle.get();
    if (!c) throw Exception("The HTTP client could not be created");

    Transfer transfer{&response, request.MaxResponseBytes};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_URL, request.Url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // The loopback addresses never go through a proxy of the environment (http_proxy ...): whatever
    // no_proxy says, they are added to it.
    const String noProxy = NoProxyList();
    curl_easy_setopt(c, CURLOPT_NOPROXY, noProxy.c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
    // A body that carries a secret goes only where the URL names: its redirects are followed here,
    // one by one, each checked first; libcurl follows the others.
    const bool followHere = request.FollowRedirects && request.BodyCarriesSecret;
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, request.FollowRedirects && !followHere ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, long(kMaxRedirects));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(request.Timeouts.ConnectMs));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(request.Timeouts.TotalMs));
    if (request.ReadTimeoutMs > 0) {
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long((request.ReadTimeoutMs + 999) / 1000));
    }
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");  // whatever libcurl can decode

    // Method and body. POST goes as libcurl's own POST, so that a 303 leads to a GET as browsers
    // do; every other method is sent by name, with its body when it has one.
    const bool isPost = request.Method == "POST";
    if (request.Method == "HEAD") {
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else if (isPost || !request.Body.empty()) {
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.Body.size()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.Body.data());
    }
    if (!isPost && request.Method != "HEAD") {
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.Method.c_str());
    }

    bool hasContentType = false;
    for (const auto& h : request.Headers) {
        if (SameText(h.Name, "Content-Type")) hasContentType = true;
        handle.AddHeader(h.Name + (h.Value.empty() ? ";" : ": " + h.Value));
    }
    if (!hasContentType && !request.ContentType.empty())
        handle.AddHeader("Content-Type: " + request.ContentType);
    if (!hasContentType && request.ContentType.empty() && (isPost || !request.Body.empty()))
        handle.AddHeader("Content-Type:");  // no made-up form encoding
    handle.AddHeader("Expect:");            // no 100-continue round trip
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, handle.headers());

    switch (request.Auth) {
        case TAuthKind::None:
            break;
        case TAuthKind::Basic:
            curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
            curl_easy_setopt(c, CURLOPT_USERNAME, request.UserName.c_str());
            curl_easy_setopt(c, CURLOPT_PASSWORD, request.Password.c_str());
            break;
        case TAuthKind::Bearer:
            curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_BEARER));
            curl_easy_setopt(c, CURLOPT_XOAUTH2_BEARER, request.Token.c_str());
            break;
    }

    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.CaFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, request.CaFile.c_str());
    if (!request.ClientCertificate.empty()) {
        curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "P12");
        curl_easy_setopt(c, CURLOPT_SSLCERT, request.ClientCertificate.c_str());
        curl_easy_setopt(c, CURLOPT_KEYPASSWD, request.ClientCertificatePassword.c_str());
    }

    CURLcode code = curl_easy_perform(c);
    String refused;  // why a redirect was not followed
    for (int hops = 0; followHere && code == CURLE_OK; ++hops) {
        long status = 0;
        char* next = nullptr;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        if (status < 300 || status > 399 || curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &next) != CURLE_OK ||
            next == nullptr)
            break;  // the answer (a 3xx without a Location is one too)
        char* current = nullptr;
        curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &current);
        if (hops == kMaxRedirects) {
            refused = "too many redirects";
        } else if (Origin(next).empty() || Origin(next) != Origin(current ? current : request.Url.c_str())) {
            refused = "the answer redirects to another scheme, host or port, where a secret is not sent";
        }
        if (!refused.empty()) break;
        const String target = next;  // libcurl's buffer goes with the next transfer
        curl_easy_setopt(c, CURLOPT_URL, target.c_str());
        // As libcurl itself does: a 303 is seen with a GET, and so are a 301 and a 302 after a POST.
        if (status == 303 || ((status == 301 || status == 302) && isPost)) {
            curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, nullptr);
        }
        response.Body.clear();
        code = curl_easy_perform(c);
    }
    if (!refused.empty()) {
        response.Error = TTransportError::Other;
        response.ErrorText = refused;
        response.Status = 0;
        response.Headers.clear();
        response.Body.clear();
        return response;
    }
    char* effective = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        response.EffectiveUrl = effective;
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        response.Status = int(status);
        return response;
    }
    response.Error = transfer.TooLarge ? TTransportError::Other : Classify(code);
    response.ErrorText = transfer.TooLarge ? String("the answer is larger than the limit")
                         : errorBuffer[0]  ? String(errorBuffer)
                                           : String(curl_easy_strerror(code));
    if (response.Error == TTransportError::Tls) response.Tls = ClassifyTls(code, c, response.ErrorText);
    response.Status = 0;
    response.Headers.clear();
    response.Body.clear();
    return response;
}

String UrlEncode(std::string_view text) {
    static const char* kHex = "0123456789ABCDEF";
    String out;
    out.reserve(text.size());
    for (unsigned char ch : text) {
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' ||
            ch == '.' || ch == '_' || ch == '~') {
            out += char(ch);
        } else {
            out += '%';
            out += kHex[ch >> 4];
            out += kHex[ch & 15];
        }
    }
    return out;
}

String JoinUrl(std::string_view base, std::string_view resource) {
    String out(base);
    if (resource.empty()) return out;
    bool slashEnd = !out.empty() && out.back() == '/';
    bool slashStart = resource.front() == '/';
    if (slashEnd && slashStart)
        resource.remove_prefix(1);
    else if (!slashEnd && !slashStart)
        out += '/';
    out += resource;
    return out;
}

String BuildUrl(std::string_view url, const std::vector<std::pair<String, String>>& query) {
    String out(url);
    if (query.empty()) return out;
    auto hash = out.find('#');
    String fragment;
    if (hash != String::npos) {
        fragment = out.substr(hash);
        out.erase(hash);
    }
    char sep = out.find('?') == String::npos ? '?' : (out.back() == '?' || out.back() == '&' ? '\0' : '&');
    for (const auto& [key, value] : query) {
        if (sep) out += sep;
        out += UrlEncode(key);
        out += '=';
        out += UrlEncode(value);
        sep = '&';
    }
    return out + fragment;
}

}  // namespace net
