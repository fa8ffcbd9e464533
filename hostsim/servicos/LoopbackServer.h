// Loopback stand-ins of outside web services for torva-host and the tests: an HTTP or HTTPS server on
// cpp-httplib that listens on 127.0.0.1 only, on a port of the system's choosing, and stops by
// itself after a bounded number of requests or a bounded time.
//
// TTestPki makes, at test time, a certificate authority and the certificates signed by it (a
// server certificate for 127.0.0.1 and localhost, a client certificate as a PKCS#12 file with a
// password), a server certificate of that authority for another host only (servico.invalid), and a
// second authority that nobody trusts with a server certificate of its own.
// Everything lives in a private temporary folder removed with the object.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hostsim::servicos {

class TTestPki {
  public:
    TTestPki();
    ~TTestPki();
    TTestPki(const TTestPki&) = delete;
    TTestPki& operator=(const TTestPki&) = delete;

    std::string CaFile() const;             // PEM: the trusted authority
    std::string ServerCertFile() const;     // PEM, signed by the trusted authority
    std::string ServerKeyFile() const;      // PEM
    std::string UntrustedCertFile() const;  // PEM, signed by the other authority
    std::string UntrustedKeyFile() const;   // PEM
    std::string OtherHostCertFile() const;  // PEM, signed by the trusted authority for servico.invalid
    std::string OtherHostKeyFile() const;   // PEM
    std::string ClientP12File() const;      // PKCS#12, signed by the trusted authority
    std::string ClientCertFile() const;     // PEM of the same client certificate
    static constexpr const char* kClientP12Password = "loopback-p12";

  private:
    std::filesystem::path dir_;
};

enum class TServerTls {
    None,           // plain HTTP
    Trusted,        // HTTPS with the certificate of the trusted authority
    RequireClient,  // the same, and a client certificate of that authority is required
    Untrusted,      // HTTPS with the certificate of the authority nobody trusts
    OtherHost,      // HTTPS with a certificate of the trusted authority for another host only
};

class TLoopbackServer {
  public:
    struct Limits {
        int MaxRequests = 500;
        std::chrono::seconds MaxLifetime{120};
    };

    explicit TLoopbackServer(TServerTls tls = TServerTls::None, const TTestPki* pki = nullptr);
    TLoopbackServer(TServerTls tls, const TTestPki* pki, Limits limits);
    ~TLoopbackServer();
    TLoopbackServer(const TLoopbackServer&) = delete;
    TLoopbackServer& operator=(const TLoopbackServer&) = delete;

    // Add routes before Start.
    httplib::Server& Routes() { return *server_; }
    void Start();
    void Stop();

    int Port() const { return port_; }
    // "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT" (the certificates name that address).
    std::string BaseUrl() const;
    int Requests() const { return requests_; }

  private:
    TServerTls tls_;
    Limits limits_;
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    std::atomic<int> requests_{0};
    std::thread thread_;
    std::thread watchdog_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
};

// A bare HTTP/1.1 listener on 127.0.0.1 that keeps every request exactly as it arrived (head and
// body by Content-Length, whatever the method: cpp-httplib drops the body of a GET) and answers
// each with the same fixed answer, closing the connection. Serves at most MaxRequests requests,
// and gives up waiting for one after MaxLifetime.
class TCaptureServer {
  public:
    explicit TCaptureServer(std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
                            int maxRequests = 20,
                            std::chrono::seconds maxLifetime = std::chrono::seconds(60));
    ~TCaptureServer();
    TCaptureServer(const TCaptureServer&) = delete;
    TCaptureServer& operator=(const TCaptureServer&) = delete;

    int Port() const { return port_; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The requests received so far, raw.
    std::vector<std::string> Received() const;

  private:
    void Serve(int maxRequests, std::chrono::seconds maxLifetime);
    std::string answer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> received_;
    std::thread thread_;
};

}  // namespace hostsim::servicos
