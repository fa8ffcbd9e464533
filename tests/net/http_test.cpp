// The HTTP client against loopback servers over HTTP and HTTPS.
#include "net/Http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "hostsim/servicos/LoopbackServer.h"
#include "net/Json.h"

using namespace net;
using hostsim::servicos::TLoopbackServer;
using hostsim::servicos::TServerTls;
using hostsim::servicos::TTestPki;

namespace {

// Echoes what arrived as a JSON object: method, path, query, body, a few headers.
void Echo(const httplib::Request& req, httplib::Response& res) {
    TJson out;
    out["method"] = req.method;
    out["path"] = req.path;
    out["target"] = req.target;
    out["body"] = req.body;
    out["contentType"] = req.get_header_value("Content-Type");
    out["custom"] = req.get_header_value("X-Custom");
    out["authorization"] = req.get_header_value("Authorization");
    res.set_content(JsonText(out), "application/json");
}

void AddEcho(httplib::Server& s, const std::string& path) {
    s.Get(path, Echo);
    s.Post(path, Echo);
    s.Put(path, Echo);
    s.Delete(path, Echo);
    s.Patch(path, Echo);
}

THttpRequest Request(const std::string& method, const std::string& url) {
    THttpRequest r;
    r.Method = method;
    r.Url = url;
    return r;
}

const TTestPki& Pki() {
    static TTestPki pki;
    return pki;
}

}  // namespace

TEST(HttpClient, EveryMethodCarriesItsJsonBodyAndHeaders) {
    TLoopbackServer server;
    AddEcho(server.Routes(), "/echo");
    server.Start();
    for (const char* method : {"POST", "PUT", "DELETE", "PATCH"}) {
        SCOPED_TRACE(method);
        TJson body;
        body["zeta"] = "last written first";
        body["alpha"] = 1;
        THttpRequest r = Request(method, server.BaseUrl() + "/echo");
        r.Body = JsonText(body);
        r.ContentType = "application/json";
        r.AddHeader("X-Custom", "value 1");
        THttpResponse a = THttpClient().Execute(r);
        ASSERT_TRUE(a.Answered()) << a.ErrorText;
        EXPECT_EQ(a.Status, 200);
        EXPECT_EQ(a.Header("content-type"), "application/json");
        TJson echo = ParseJson(a.Body);
        EXPECT_EQ(echo["method"], method);
        EXPECT_EQ(echo["body"], R"({"zeta":"last written first","alpha":1})");
        EXPECT_EQ(echo["contentType"], "application/json");
        EXPECT_EQ(echo["custom"], "value 1");
        EXPECT_EQ(echo["authorization"], "");
    }
}

TEST(HttpClient, GetAndDeleteSendTheirBodyAsIs) {
    hostsim::servicos::TCaptureServer server;
    for (const char* method : {"GET", "DELETE"}) {
        THttpRequest r = Request(method, server.BaseUrl() + "/res/7");
        r.Body = "{}";
        r.ContentType = "application/json";
        EXPECT_EQ(THttpClient().Execute(r).Body, "ok");
    }
    auto got = server.Received();
    ASSERT_EQ(got.size(), 2u);
    for (const auto& [raw, method] : {std::pair{got[0], "GET"}, std::pair{got[1], "DELETE"}}) {
        EXPECT_TRUE(raw.starts_with(std::string(method) + " /res/7 HTTP/1.1\r\n")) << raw;
        EXPECT_NE(raw.find("\r\nContent-Type: application/json\r\n"), std::string::npos) << raw;
        EXPECT_NE(raw.find("\r\nContent-Length: 2\r\n"), std::string::npos) << raw;
        EXPECT_TRUE(raw.ends_with("\r\n\r\n{}")) << raw;
        EXPECT_EQ(raw.find("Expect:"), std::string::npos) << raw;
    }
}

TEST(HttpClient, BodylessRequestsSendNoMadeUpContentType) {
    TLoopbackServer server;
    AddEcho(server.Routes(), "/echo");
    server.Start();
    for (const char* method : {"GET", "DELETE", "POST"}) {
        SCOPED_TRACE(method);
        THttpResponse a = THttpClient().Execute(Request(method, server.BaseUrl() + "/echo"));
        ASSERT_TRUE(a.Answered()) << a.ErrorText;
        TJson echo = ParseJson(a.Body);
        EXPECT_EQ(echo["body"], "");
        EXPECT_EQ(echo["contentType"], "");  // libcurl's form encoding is not claimed
    }
}

TEST(HttpClient, BasicAndBearerAuthentication) {
    TLoopbackServer server;
    AddEcho(server.Routes(), "/echo");
    server.Start();
    THttpRequest basic = Request("GET", server.BaseUrl() + "/echo");
    basic.Auth = TAuthKind::Basic;
    basic.UserName = "user";
    basic.Password = "pa:ss";
    EXPECT_EQ(ParseJson(THttpClient().Execute(basic).Body)["authorization"], "Basic dXNlcjpwYTpzcw==");

    THttpRequest bearer = Request("POST", server.BaseUrl() + "/echo");
    bearer.Auth = TAuthKind::Bearer;
    bearer.Token = "tok-123";
    EXPECT_EQ(ParseJson(THttpClient().Execute(bearer).Body)["authorization"], "Bearer tok-123");
}

TEST(HttpClient, CredentialsDoNotFollowARedirectToAnotherHost) {
    TLoopbackServer server;
    AddEcho(server.Routes(), "/echo");
    server.Routes().Get("/away", [&server](const auto&, httplib::Response& res) {
        res.set_redirect("http://localhost:" + std::to_string(server.Port()) + "/echo", 302);
    });
    server.Start();
    for (TAuthKind kind : {TAuthKind::Basic, TAuthKind::Bearer}) {
        THttpRequest r = Request("GET", server.BaseUrl() + "/away");
        r.Auth = kind;
        r.UserName = "user";
        r.Password = "pw";
        r.Token = "tok";
        r.AddHeader("X-Custom", "kept");
        THttpResponse a = THttpClient().Execute(r);
        ASSERT_TRUE(a.Answered()) << a.ErrorText;
        TJson echo = ParseJson(a.Body);
        EXPECT_EQ(echo["authorization"], "");
        EXPECT_EQ(echo["custom"], "kept");
    }
}

TEST(HttpClient, HeadersThatWouldSplitTheRequestAreRefusedBeforeSending) {
    hostsim::servicos::TCaptureServer server;
    const std::pair<std::string, std::string> bad[] = {
        {"cnpj", "1\r\nX-Injected: 1"}, {"cn\npj", "1"}, {"", "1"}, {"a:b", "1"}};
    for (const auto& [name, value] : bad) {
        THttpRequest r = Request("GET", server.BaseUrl() + "/");
        r.AddHeader(name, value);
        EXPECT_THROW(THttpClient().Execute(r), Exception) << name;
    }
    THttpRequest r = Request("POST", server.BaseUrl() + "/");
    r.ContentType = "text/xml\r\nX-Injected: 1";
    EXPECT_THROW(THttpClient().Execute(r), Exception);
    EXPECT_TRUE(server.Received().empty());
}

// What this layer writes itself (the bearer token, the Basic credentials, the method, the URL) is
// checked as the caller's headers are: a CR, an LF or a NUL is refused, the value named nowhere.
TEST(HttpClient, NoPartOfTheRequestLineOrItsHeadersMayHoldALineBreakOrANul) {
    hostsim::servicos::TCaptureServer server;
    const std::string nul(1, '\0');
    struct Case {
        const char* What;
        std::function<void(THttpRequest&)> Set;
    };
    const Case cases[] = {
        {"a token with CR LF",
         [](THttpRequest& r) {
             r.Auth = TAuthKind::Bearer;
             r.Token = "s3cr3t\r\nX-Injected: 1";
         }},
        {"a token with a NUL",
         [&](THttpRequest& r) {
             r.Auth = TAuthKind::Bearer;
             r.Token = "s3cr3t" + nul + "more";
         }},
        {"a token with a lone LF",
         [](THttpRequest& r) {
             r.Auth = TAuthKind::Bearer;
             r.Token = "s3cr3t\nX-Injected: 1";
         }},
        {"a password with a NUL",
         [&](THttpRequest& r) {
             r.Auth = TAuthKind::Basic;
             r.UserName = "user";
             r.Password = "s3cr3t" + nul + "rest";
         }},
        {"a user name with a NUL",
         [&](THttpRequest& r) {
             r.Auth = TAuthKind::Basic;
             r.UserName = "user" + nul;
         }},
        {"a header value with a NUL", [&](THttpRequest& r) { r.AddHeader("X-Custom", "a" + nul + "b"); }},
        {"a content type with a NUL", [&](THttpRequest& r) { r.ContentType = "text/xml" + nul + "x"; }},
        {"a method that splits the line",
         [](THttpRequest& r) { r.Method = "GET / HTTP/1.1\r\nX-Injected: 1\r\n"; }},
        {"a method with a blank", [](THttpRequest& r) { r.Method = "GET X"; }},
        {"an empty method", [](THttpRequest& r) { r.Method = ""; }},
        {"a URL with a NUL", [&](THttpRequest& r) { r.Url += "a" + nul + "b"; }},
        {"a URL with CR LF", [](THttpRequest& r) { r.Url += "a\r\nX-Injected: 1"; }},
    };
    for (const Case& c : cases) {
        THttpRequest r = Request("GET", server.BaseUrl() + "/");
        c.Set(r);
        try {
            THttpClient().Execute(r);
            ADD_FAILURE() << c.What << ": sent";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()).find("s3cr3t"), std::string::npos) << c.What;
        }
    }
    EXPECT_TRUE(server.Received().empty());
    // the same parts without them go through: a bearer token, a method that is a token
    THttpRequest ok = Request("PATCH", server.BaseUrl() + "/");
    ok.Auth = TAuthKind::Bearer;
    ok.Token = "tok-123";
    EXPECT_TRUE(THttpClient().Execute(ok).Answered());
    ASSERT_EQ(server.Received().size(), 1u);
    EXPECT_EQ(server.Received()[0].rfind("PATCH / HTTP/1.1\r\n", 0), 0u);
}

// A body that carries a secret follows a redirect only to where it was sent: same scheme, host and
// port. Anywhere else, nothing is sent there and the request fails.
TEST(HttpClient, ABodyCarryingASecretFollowsNoRedirectToAnotherOrigin) {
    TLoopbackServer other;
    AddEcho(other.Routes(), "/echo");
    other.Start();
    TLoopbackServer tls(TServerTls::Trusted, &Pki());
    TLoopbackServer server;
    AddEcho(server.Routes(), "/echo");
    auto redirect = [](httplib::Server& s, const std::string& from, std::function<std::string()> to,
                       int status) {
        s.Post(from, [to, status](const auto&, httplib::Response& res) { res.set_redirect(to(), status); });
    };
    redirect(
        server.Routes(), "/other-port", [&] { return other.BaseUrl() + "/echo"; }, 307);
    redirect(
        server.Routes(), "/other-host",
        [&] { return "http://localhost:" + std::to_string(server.Port()) + "/echo"; }, 308);
    redirect(
        server.Routes(), "/same", [] { return std::string("/echo"); }, 307);
    redirect(
        server.Routes(), "/same-absolute", [&] { return server.BaseUrl() + "/echo"; }, 308);
    redirect(
        server.Routes(), "/twice", [] { return std::string("/other-port"); }, 307);
    redirect(
        server.Routes(), "/see-other", [] { return std::string("/echo"); }, 303);
    redirect(
        tls.Routes(), "/downgrade",
        [&] { return "http://127.0.0.1:" + std::to_string(tls.Port()) + "/echo"; }, 307);
    server.Start();
    tls.Start();
    struct Case {
        std::string Url;
        bool Reaches;        // the answer comes from /echo of the server asked
        const char* Method;  // the method /echo saw
    } cases[] = {
        {server.BaseUrl() + "/other-port", false, nullptr},
        {server.BaseUrl() + "/other-host", false, nullptr},
        {server.BaseUrl() + "/twice", false, nullptr},
        {tls.BaseUrl() + "/downgrade", false, nullptr},
        {server.BaseUrl() + "/same", true, "POST"},
        {server.BaseUrl() + "/same-absolute", true, "POST"},
        {server.BaseUrl() + "/see-other", true, "GET"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Url);
        THttpRequest r = Request("POST", c.Url);
        r.Body = "<pHashAut>segredo</pHashAut>";
        r.BodyCarriesSecret = true;
        r.CaFile = Pki().CaFile();
        const THttpResponse a = THttpClient().Execute(r);
        if (!c.Reaches) {
            EXPECT_EQ(a.Error, TTransportError::Other);
            EXPECT_EQ(a.Status, 0);
            EXPECT_EQ(a.Body, "");
            continue;
        }
        ASSERT_TRUE(a.Answered()) << a.ErrorText;
        EXPECT_EQ(a.Status, 200);
        const TJson echo = ParseJson(a.Body);
        EXPECT_EQ(echo["method"], c.Method);
        EXPECT_EQ(echo["body"], std::string(c.Method) == "POST" ? r.Body : "");
    }
    EXPECT_EQ(other.Requests(), 0);
    // without the mark the same redirect is followed, as before
    THttpRequest plain = Request("POST", server.BaseUrl() + "/other-port");
    plain.Body = "{}";
    EXPECT_EQ(THttpClient().Execute(plain).Status, 200);
    EXPECT_EQ(other.Requests(), 1);
}

TEST(HttpClient, ErrorStatusesAreAnswersWithTheirBody) {
    TLoopbackServer server;
    for (int status : {299, 300, 404, 500, 511}) {
        server.Routes().Get(
            "/status/" + std::to_string(status), [status](const auto&, httplib::Response& res) {
                res.status = status;
                res.set_content(status == 404 ? "" : "body of " + std::to_string(status), "text/plain");
            });
    }
    server.Start();
    for (int status : {299, 300, 404, 500, 511}) {
        SCOPED_TRACE(status);
        THttpRequest r = Request("GET", server.BaseUrl() + "/status/" + std::to_string(status));
        r.FollowRedirects = false;
        THttpResponse a = THttpClient().Execute(r);
        ASSERT_TRUE(a.Answered()) << a.ErrorText;
        EXPECT_EQ(a.Status, status);
        EXPECT_EQ(a.Body, status == 404 ? "" : "body of " + std::to_string(status));
    }
}

TEST(HttpClient, RedirectsAreFollowedOrHandedBack) {
    TLoopbackServer server;
    AddEcho(server.Routes(), "/target");
    server.Routes().Get("/moved",
                        [](const auto&, httplib::Response& res) { res.set_redirect("/target?x=1", 302); });
    server.Routes().Post("/seeother",
                         [](const auto&, httplib::Response& res) { res.set_redirect("/target", 303); });
    server.Routes().Get("/loop", [](const auto&, httplib::Response& res) { res.set_redirect("/loop", 302); });
    server.Start();

    THttpResponse a = THttpClient().Execute(Request("GET", server.BaseUrl() + "/moved"));
    ASSERT_TRUE(a.Answered()) << a.ErrorText;
    EXPECT_EQ(a.Status, 200);
    EXPECT_EQ(ParseJson(a.Body)["target"], "/target?x=1");
    EXPECT_EQ(a.EffectiveUrl, server.BaseUrl() + "/target?x=1");

    THttpRequest post = Request("POST", server.BaseUrl() + "/seeother");
    post.Body = "{}";
    EXPECT_EQ(ParseJson(THttpClient().Execute(post).Body)["method"], "GET");  // 303: see the other with GET

    THttpRequest kept = Request("GET", server.BaseUrl() + "/moved");
    kept.FollowRedirects = false;
    THttpResponse b = THttpClient().Execute(kept);
    EXPECT_EQ(b.Status, 302);
    EXPECT_EQ(b.Header("Location"), "/target?x=1");

    THttpResponse loop = THttpClient().Execute(Request("GET", server.BaseUrl() + "/loop"));
    EXPECT_EQ(loop.Error, TTransportError::Other);
    EXPECT_EQ(loop.Status, 0);
}

TEST(HttpClient, RefusedConnectionIsATransportFailureNotAStatus) {
    int port;
    {
        TLoopbackServer gone;
        gone.Start();
        port = gone.Port();
    }  // nothing listens there any more
    THttpRequest r = Request("POST", "http://127.0.0.1:" + std::to_string(port) + "/x");
    r.Auth = TAuthKind::Basic;
    r.UserName = "user";
    r.Password = "s3cr3t-pw";
    THttpResponse a = THttpClient().Execute(r);
    EXPECT_EQ(a.Error, TTransportError::ConnectionRefused);
    EXPECT_FALSE(a.Answered());
    EXPECT_EQ(a.Status, 0);
    EXPECT_FALSE(a.ErrorText.empty());
    EXPECT_EQ(a.ErrorText.find("s3cr3t-pw"), std::string::npos);
}

TEST(HttpClient, ASlowServerIsCutByTheTotalTimeOut) {
    TLoopbackServer server;
    server.Routes().Get("/slow", [](const auto&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.set_content("late", "text/plain");
    });
    server.Start();
    THttpRequest r = Request("GET", server.BaseUrl() + "/slow");
    r.Timeouts.TotalMs = 300;
    auto start = std::chrono::steady_clock::now();
    THttpResponse a = THttpClient().Execute(r);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(a.Error, TTransportError::Timeout);
    EXPECT_EQ(a.Status, 0);
    EXPECT_EQ(a.Body, "");
    EXPECT_LT(took, std::chrono::milliseconds(1200));
}

TEST(HttpClient, AServerSilentForLongerThanTheReadTimeOutIsCut) {
    TLoopbackServer server;
    server.Routes().Get("/silent", [](const auto&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2600));
        res.set_content("late", "text/plain");
    });
    server.Routes().Get("/prompt",
                        [](const auto&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    server.Start();
    THttpRequest r = Request("GET", server.BaseUrl() + "/silent");
    r.ReadTimeoutMs = 1000;
    auto start = std::chrono::steady_clock::now();
    THttpResponse a = THttpClient().Execute(r);
    EXPECT_EQ(a.Error, TTransportError::Timeout);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    r.Url = server.BaseUrl() + "/prompt";
    EXPECT_EQ(THttpClient().Execute(r).Body, "ok");
}

TEST(HttpClient, TimeOutsDefaultToTenAndThirtySecondsUntilChanged) {
    EXPECT_EQ(THttpRequest().Timeouts.ConnectMs, 10000);
    EXPECT_EQ(THttpRequest().Timeouts.TotalMs, 30000);
    SetDefaultTimeouts({2000, 5000});
    EXPECT_EQ(THttpRequest().Timeouts.ConnectMs, 2000);
    EXPECT_EQ(THttpRequest().Timeouts.TotalMs, 5000);
    SetDefaultTimeouts({10000, 30000});
}

TEST(HttpClient, AnswerLargerThanTheLimitIsRefused) {
    TLoopbackServer server;
    server.Routes().Get("/big", [](const auto&, httplib::Response& res) {
        res.set_content(std::string(100000, 'x'), "text/plain");
    });
    server.Start();
    THttpRequest r = Request("GET", server.BaseUrl() + "/big");
    r.MaxResponseBytes = 1000;
    THttpResponse a = THttpClient().Execute(r);
    EXPECT_EQ(a.Error, TTransportError::Other);
    EXPECT_EQ(a.Body, "");
}

TEST(HttpsClient, TrustedServerAnswers) {
    TLoopbackServer server(TServerTls::Trusted, &Pki());
    AddEcho(server.Routes(), "/echo");
    server.Start();
    THttpRequest r = Request("DELETE", server.BaseUrl() + "/echo");
    r.CaFile = Pki().CaFile();
    r.Body = "{}";
    r.ContentType = "application/json";
    THttpResponse a = THttpClient().Execute(r);
    ASSERT_TRUE(a.Answered()) << a.ErrorText;
    EXPECT_EQ(ParseJson(a.Body)["method"], "DELETE");
    EXPECT_EQ(ParseJson(a.Body)["body"], "{}");
}

TEST(HttpsClient, ServerCertificateNotTrustedIsRefused) {
    TLoopbackServer untrusted(TServerTls::Untrusted, &Pki());
    AddEcho(untrusted.Routes(), "/echo");
    untrusted.Start();
    THttpRequest r = Request("GET", untrusted.BaseUrl() + "/echo");
    r.CaFile = Pki().CaFile();
    THttpResponse a = THttpClient().Execute(r);
    EXPECT_EQ(a.Error, TTransportError::Tls);
    EXPECT_EQ(a.Tls, TTlsFailure::Certificate);
    EXPECT_EQ(a.Status, 0);
    EXPECT_EQ(untrusted.Requests(), 0);

    // Nor does the system's store trust the test authority.
    TLoopbackServer trusted(TServerTls::Trusted, &Pki());
    trusted.Start();
    EXPECT_EQ(THttpClient().Execute(Request("GET", trusted.BaseUrl() + "/")).Error, TTransportError::Tls);
}

// What failed in a TLS failure: a trusted certificate of another host, a peer that speaks no TLS.
TEST(HttpsClient, ATlsFailureSaysWhatFailed) {
    TLoopbackServer elsewhere(TServerTls::OtherHost, &Pki());
    elsewhere.Start();
    THttpRequest r = Request("GET", elsewhere.BaseUrl() + "/");
    r.CaFile = Pki().CaFile();
    THttpResponse a = THttpClient().Execute(r);
    EXPECT_EQ(a.Error, TTransportError::Tls);
    EXPECT_EQ(a.Tls, TTlsFailure::HostName);

    TLoopbackServer plain;
    plain.Start();
    r.Url = "https://" + plain.BaseUrl().substr(7) + "/";
    a = THttpClient().Execute(r);
    EXPECT_EQ(a.Error, TTransportError::Tls);
    EXPECT_EQ(a.Tls, TTlsFailure::Handshake);
    EXPECT_EQ(elsewhere.Requests() + plain.Requests(), 0);
}

TEST(HttpsClient, ServerThatRequiresAClientCertificate) {
    TLoopbackServer server(TServerTls::RequireClient, &Pki());
    AddEcho(server.Routes(), "/echo");
    server.Start();
    THttpRequest r = Request("GET", server.BaseUrl() + "/echo");
    r.CaFile = Pki().CaFile();

    THttpResponse without = THttpClient().Execute(r);
    EXPECT_FALSE(without.Answered());
    EXPECT_EQ(without.Status, 0);

    r.ClientCertificate = Pki().ClientP12File();
    r.ClientCertificatePassword = "wrong-password-xyz";
    THttpResponse wrong = THttpClient().Execute(r);
    EXPECT_EQ(wrong.Error, TTransportError::Tls);
    EXPECT_EQ(wrong.ErrorText.find("wrong-password-xyz"), std::string::npos);

    r.ClientCertificatePassword = TTestPki::kClientP12Password;
    THttpResponse with = THttpClient().Execute(r);
    ASSERT_TRUE(with.Answered()) << with.ErrorText;
    EXPECT_EQ(with.Status, 200);
    EXPECT_EQ(server.Requests(), 1);
}

TEST(HttpUrl, EveryQueryValueIsPercentEncoded) {
    struct Case {
        std::string url;
        std::vector<std::pair<String, String>> query;
        std::string expected;
    };
    const Case cases[] = {
        {"http://h/p", {}, "http://h/p"},
        {"http://h/p",
         {{"grupo", "A B&C=D"}, {"cnpj", "12.345/0001-99"}},
         "http://h/p?grupo=A%20B%26C%3DD&cnpj=12.345%2F0001-99"},
        {"http://h/p?a=1", {{"b", "ç+é"}}, "http://h/p?a=1&b=%C3%A7%2B%C3%A9"},
        {"http://h/p?", {{"k", "#?"}}, "http://h/p?k=%23%3F"},
        {"http://h/p#frag", {{"k", "v"}}, "http://h/p?k=v#frag"},
        {"http://h/p", {{"k y", ""}}, "http://h/p?k%20y="},
    };
    for (const auto& c : cases) EXPECT_EQ(BuildUrl(c.url, c.query), c.expected) << c.url;
    EXPECT_EQ(UrlEncode("AZaz09-._~"), "AZaz09-._~");
}

TEST(HttpUrl, BaseAndResourceJoinWithOneSlash) {
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"http://h/api", "links", "http://h/api/links"},
        {"http://h/api/", "links", "http://h/api/links"},
        {"http://h/api", "/links", "http://h/api/links"},
        {"http://h/api/", "/links", "http://h/api/links"},
        {"http://h/api", "", "http://h/api"},
        {"http://h/api/", "", "http://h/api/"},
        {"http://h/api", "links/7/payments?amount=100", "http://h/api/links/7/payments?amount=100"},
    };
    for (const auto& [base, resource, expected] : cases)
        EXPECT_EQ(JoinUrl(base, resource), expected) << base << resource;
}

TEST(HttpUrl, QueryValuesArriveIntactAtTheServer) {
    TLoopbackServer server;
    server.Routes().Get("/q", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_param_value("v") + "|" + req.get_param_value("w"), "text/plain");
    });
    server.Start();
    auto a = THttpClient().Execute(
        Request("GET", BuildUrl(server.BaseUrl() + "/q", {{"v", "a&w=injected"}, {"w", "x y"}})));
    EXPECT_EQ(a.Body, "a&w=injected|x y");
}

TEST(Json, MembersKeepTheirOrderAndErrorsQuoteNothing) {
    TJson j = ParseJson(R"( {"z":1,"a":{"y":[1,"t"],"b":null}} )");
    EXPECT_EQ(JsonText(j), R"({"z":1,"a":{"y":[1,"t"],"b":null}})");
    try {
        ParseJson(R"({"password":"hunter2-secret)");
        FAIL() << "no error";
    } catch (const EJsonError& e) {
        EXPECT_EQ(std::string(e.what()).find("hunter2"), std::string::npos) << e.what();
    }
    EXPECT_THROW(ParseJson(""), EJsonError);
    // a number beyond a double's range is an error of the same kind, not the library's own
    try {
        ParseJson(R"({"token":"hunter2","price":1e400})");
        FAIL() << "no error";
    } catch (const EJsonError& e) {
        EXPECT_EQ(std::string(e.what()).find("1e400"), std::string::npos) << e.what();
    }
    EXPECT_EQ(JsonText(TJson(std::string("a\xff"))), "\"a\xEF\xBF\xBD\"");
}

// A NUL ends nothing, and nesting is bounded: such texts are not JSON, whatever stands around them.
TEST(Json, ANulByteOrNestingBeyondTheBoundIsNotJson) {
    const std::string nul(1, '\0');
    const std::string deep = std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']');
    const std::string deepest = std::string(100000, '[') + std::string(100000, ']');
    const std::string fits = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    const std::string objects = [] {
        std::string t;
        for (int i = 0; i <= kMaxJsonDepth; ++i) t += "{\"a\":";
        t += "1";
        for (int i = 0; i <= kMaxJsonDepth; ++i) t += "}";
        return t;
    }();
    for (const std::string& bad :
         {R"({"id":"L-1"})" + nul + "tail", nul + "{}", R"({"id":"L)" + nul + R"("})", R"({"a":1})" + nul,
          deep, deepest, objects}) {
        EXPECT_THROW(ParseJson(bad), EJsonError) << bad.size();
    }
    EXPECT_NO_THROW(ParseJson(fits));
    // values and an object's members are bounded too (an object's members are compared one by one
    // as it is read: 300 000 of them took half a minute); the bounds themselves are read
    auto lista = [](std::size_t n, const std::string& item) {
        std::string t = "[";
        for (std::size_t i = 0; i < n; ++i) t += (i ? "," : "") + item;
        return t + "]";
    };
    auto membros = [](std::size_t n) {
        std::string t = "{";
        for (std::size_t i = 0; i < n; ++i) t += (i ? ",\"" : "\"") + std::to_string(i) + "\":0";
        return t + "}";
    };
    EXPECT_NO_THROW(ParseJson(lista(kMaxJsonValues - 1, "0")));  // and the list itself
    EXPECT_THROW(ParseJson(lista(kMaxJsonValues, "0")), EJsonError);
    EXPECT_NO_THROW(ParseJson(lista(kMaxJsonValues / 2, "[ ]")));
    EXPECT_THROW(ParseJson(lista(kMaxJsonValues / 2, "[0]")), EJsonError);  // what they hold counts
    EXPECT_NO_THROW(ParseJson(membros(kMaxJsonMembers)));
    EXPECT_THROW(ParseJson(membros(kMaxJsonMembers + 1)), EJsonError);
    EXPECT_THROW(ParseJson(membros(300000)), EJsonError);
    EXPECT_EQ(ParseJson("[" + membros(kMaxJsonMembers) + "," + membros(kMaxJsonMembers) + "]").size(), 2u);
    // brackets inside strings are text, not nesting; an escaped NUL is a character of the text
    EXPECT_EQ(ParseJson(R"({"t":")" + std::string(1000, '[') + R"("})")["t"].get<std::string>().size(),
              1000u);
    EXPECT_EQ(ParseJson(R"({"t":"a\"[[["})")["t"], "a\"[[[");
    EXPECT_EQ(ParseJson(R"({"t":"a\u0000b"})")["t"].get<std::string>(), std::string("a") + nul + "b");
}
