#include "hostsim/servicos/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <random>
#include <stdexcept>

namespace hostsim::servicos {

namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test PKI: ") + what);
}

KeyPtr NewKey() {
    KeyPtr key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    Check(key != nullptr, "key generation");
    return key;
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    Check(ext != nullptr, "extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A certificate for key, signed by issuerKey (issuer null: self-signed authority).
CertPtr NewCert(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, bool authority,
                const char* altNames, const char* usage) {
    static std::atomic<long> serial{1};
    CertPtr cert(X509_new(), X509_free);
    X509* x = cert.get();
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serial++ + long(getpid()) * 1000);
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 3600L * 24);
    X509_set_pubkey(x, key);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Loopback tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                               -1, -1, 0);
    X509_set_issuer_name(x, issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : x;
    if (authority) {
        AddExtension(x, signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(x, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        AddExtension(x, signer, NID_subject_key_identifier, "hash");
    } else {
        AddExtension(x, signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(x, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        AddExtension(x, signer, NID_ext_key_usage, usage);
        AddExtension(x, signer, NID_authority_key_identifier, "keyid");
        if (altNames) AddExtension(x, signer, NID_subject_alt_name, altNames);
    }
    Check(X509_sign(x, issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signing");
    return cert;
}

void WritePem(const std::filesystem::path& file, X509* cert, EVP_PKEY* key) {
    FILE* f = std::fopen(file.c_str(), "w");
    Check(f != nullptr, "writing a file");
    bool ok = cert ? PEM_write_X509(f, cert) == 1
                   : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(f);
    Check(ok, "writing PEM");
}

}  // namespace

TTestPki::TTestPki() {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() /
           ("torva-pki-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);

    KeyPtr caKey = NewKey();
    CertPtr ca = NewCert(caKey.get(), "Loopback Test Authority", nullptr, nullptr, true, nullptr, nullptr);
    KeyPtr serverKey = NewKey();
    CertPtr server = NewCert(serverKey.get(), "localhost", ca.get(), caKey.get(), false,
                             "IP:127.0.0.1,DNS:localhost", "serverAuth");
    KeyPtr elsewhereKey = NewKey();
    CertPtr elsewhere = NewCert(elsewhereKey.get(), "servico.invalid", ca.get(), caKey.get(), false,
                                "DNS:servico.invalid", "serverAuth");
    KeyPtr clientKey = NewKey();
    CertPtr client =
        NewCert(clientKey.get(), "Loopback Test Client", ca.get(), caKey.get(), false, nullptr, "clientAuth");
    KeyPtr otherKey = NewKey();
    CertPtr other = NewCert(otherKey.get(), "Untrusted Authority", nullptr, nullptr, true, nullptr, nullptr);
    KeyPtr rogueKey = NewKey();
    CertPtr rogue = NewCert(rogueKey.get(), "localhost", other.get(), otherKey.get(), false,
                            "IP:127.0.0.1,DNS:localhost", "serverAuth");

    WritePem(CaFile(), ca.get(), nullptr);
    WritePem(ServerCertFile(), server.get(), nullptr);
    WritePem(ServerKeyFile(), nullptr, serverKey.get());
    WritePem(UntrustedCertFile(), rogue.get(), nullptr);
    WritePem(UntrustedKeyFile(), nullptr, rogueKey.get());
    WritePem(ClientCertFile(), client.get(), nullptr);
    WritePem(OtherHostCertFile(), elsewhere.get(), nullptr);
    WritePem(OtherHostKeyFile(), nullptr, elsewhereKey.get());

    PKCS12* p12 =
        PKCS12_create(kClientP12Password, "client", clientKey.get(), client.get(), nullptr, 0, 0, 0, 0, 0);
    Check(p12 != nullptr, "PKCS#12");
    FILE* f = std::fopen(ClientP12File().c_str(), "wb");
    bool ok = f && i2d_PKCS12_fp(f, p12) == 1;
    if (f) std::fclose(f);
    PKCS12_free(p12);
    Check(ok, "writing PKCS#12");
}

TTestPki::~TTestPki() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

std::string TTestPki::CaFile() const {
    return dir_ / "ca.pem";
}
std::string TTestPki::ServerCertFile() const {
    return dir_ / "server.pem";
}
std::string TTestPki::ServerKeyFile() const {
    return dir_ / "server.key";
}
std::string TTestPki::UntrustedCertFile() const {
    return dir_ / "untrusted.pem";
}
std::string TTestPki::UntrustedKeyFile() const {
    return dir_ / "untrusted.key";
}
std::string TTestPki::OtherHostCertFile() const {
    return dir_ / "otherhost.pem";
}
std::string TTestPki::OtherHostKeyFile() const {
    return dir_ / "otherhost.key";
}
std::string TTestPki::ClientP12File() const {
    return dir_ / "client.p12";
}
std::string TTestPki::ClientCertFile() const {
    return dir_ / "client.pem";
}

TLoopbackServer::TLoopbackServer(TServerTls tls, const TTestPki* pki) : TLoopbackServer(tls, pki, Limits{}) {}

TLoopbackServer::TLoopbackServer(TServerTls tls, const TTestPki* pki, Limits limits)
    : tls_(tls), limits_(limits) {
    if (tls != TServerTls::None && !pki) throw std::invalid_argument("an HTTPS stand-in needs a test PKI");
    switch (tls) {
        case TServerTls::None:
            server_ = std::make_unique<httplib::Server>();
            break;
        case TServerTls::Trusted:
            server_ = std::make_unique<httplib::SSLServer>(pki->ServerCertFile().c_str(),
                                                           pki->ServerKeyFile().c_str());
            break;
        case TServerTls::RequireClient:
            server_ = std::make_unique<httplib::SSLServer>(
                pki->ServerCertFile().c_str(), pki->ServerKeyFile().c_str(), pki->CaFile().c_str());
            break;
        case TServerTls::Untrusted:
            server_ = std::make_unique<httplib::SSLServer>(pki->UntrustedCertFile().c_str(),
                                                           pki->UntrustedKeyFile().c_str());
            break;
        case TServerTls::OtherHost:
            server_ = std::make_unique<httplib::SSLServer>(pki->OtherHostCertFile().c_str(),
                                                           pki->OtherHostKeyFile().c_str());
            break;
    }
    if (!server_->is_valid()) throw std::runtime_error("the loopback server could not be set up");
    server_->set_pre_routing_handler([this](const httplib::Request&, httplib::Response& res) {
        if (++requests_ > limits_.MaxRequests) {
            res.status = 503;
            res.set_content("request limit of the loopback server reached", "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
}

TLoopbackServer::~TLoopbackServer() {
    Stop();
}

void TLoopbackServer::Start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the loopback server could not bind to 127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    watchdog_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        if (!stopped_.wait_for(lock, limits_.MaxLifetime, [this] { return stopping_; })) server_->stop();
    });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_->is_running() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void TLoopbackServer::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    if (watchdog_.joinable()) watchdog_.join();
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string TLoopbackServer::BaseUrl() const {
    return (tls_ == TServerTls::None ? "http://127.0.0.1:" : "https://127.0.0.1:") + std::to_string(port_);
}

}  // namespace hostsim::servicos

namespace hostsim::servicos {

TCaptureServer::TCaptureServer(std::string answer, int maxRequests, std::chrono::seconds maxLifetime)
    : answer_(std::move(answer)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0) throw std::runtime_error("capture server: no socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(listener_);
        throw std::runtime_error("capture server: cannot listen on 127.0.0.1");
    }
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this, maxRequests, maxLifetime] { Serve(maxRequests, maxLifetime); });
}

TCaptureServer::~TCaptureServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
}

std::vector<std::string> TCaptureServer::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void TCaptureServer::Serve(int maxRequests, std::chrono::seconds maxLifetime) {
    auto until = std::chrono::steady_clock::now() + maxLifetime;
    for (int served = 0; served < maxRequests && !stop_ && std::chrono::steady_clock::now() < until;) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        int conn = ::accept(listener_, nullptr, nullptr);
        if (conn < 0) continue;
        std::string request;
        std::size_t need = std::string::npos;
        char buf[4096];
        while (!stop_ && (need == std::string::npos || request.size() < need) &&
               request.size() < (1u << 20)) {
            pollfd q{conn, POLLIN, 0};
            if (::poll(&q, 1, 2000) <= 0) break;
            ssize_t n = ::recv(conn, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, std::size_t(n));
            auto end = request.find("\r\n\r\n");
            if (need == std::string::npos && end != std::string::npos) {
                std::size_t length = 0;
                std::string head = request.substr(0, end);
                for (char& c : head) c = char(std::tolower(static_cast<unsigned char>(c)));
                auto at = head.find("\r\ncontent-length:");
                if (at != std::string::npos) length = std::stoul(head.substr(at + 17));
                need = end + 4 + length;
            }
        }
        {
            std::lock_guard lock(mutex_);
            received_.push_back(request);
        }
        ::send(conn, answer_.data(), answer_.size(), MSG_NOSIGNAL);
        ::shutdown(conn, SHUT_RDWR);
        ::close(conn);
        ++served;
    }
}

}  // namespace hostsim::servicos
