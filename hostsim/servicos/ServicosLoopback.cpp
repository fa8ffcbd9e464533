#include "hostsim/servicos/ServicosLoopback.h"

#include <algorithm>
#include <cctype>
#include <random>
#include <regex>
#include <thread>
#include <utility>

namespace hostsim::servicos {

namespace {
// Upper case of ASCII and of the accented Latin-1 letters (UTF-8), as the services compare names.
std::string Maiusculas(std::string s) {
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 'a' && c <= 'z') s[i] = static_cast<char>(c - 32);
        if (c == 0xC3 && i + 1 < s.size()) {
            unsigned char d = static_cast<unsigned char>(s[i + 1]);
            if (d >= 0xA0 && d <= 0xBE && d != 0xB7) s[i + 1] = static_cast<char>(d - 0x20);
            ++i;
        }
    }
    return s;
}

std::string Minusculas(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The text of the first element whose local name is name ("<name ...>text</name>", any prefix).
std::string Elemento(const std::string& xml, const std::string& name) {
    std::smatch m;
    const std::regex re("<(?:[A-Za-z0-9_]+:)?" + name + "(?:\\s[^>]*)?>([^<]*)</(?:[A-Za-z0-9_]+:)?" + name +
                        ">");
    return std::regex_search(xml, m, re) ? m[1].str() : std::string();
}

std::string NovoToken() {
    static std::mt19937_64 gerador{std::random_device{}()};
    static const char kDigitos[] = "0123456789abcdef";
    std::string t;
    for (int i = 0; i < 40; ++i) t += kDigitos[gerador() % 16];
    return t;
}

void Json(httplib::Response& res, int status, const std::string& corpo) {
    res.status = status;
    res.set_content(corpo, "application/json");
}

std::string Base64(const std::string& s) {
    static const char k[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string r;
    size_t i = 0;
    for (; i + 2 < s.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(s[i]) << 16) |
                           (static_cast<unsigned char>(s[i + 1]) << 8) | static_cast<unsigned char>(s[i + 2]);
        r += k[(v >> 18) & 63], r += k[(v >> 12) & 63], r += k[(v >> 6) & 63], r += k[v & 63];
    }
    if (i + 1 == s.size()) {
        const unsigned v = static_cast<unsigned char>(s[i]) << 16;
        r += k[(v >> 18) & 63], r += k[(v >> 12) & 63], r += "==";
    } else if (i + 2 == s.size()) {
        const unsigned v =
            (static_cast<unsigned char>(s[i]) << 16) | (static_cast<unsigned char>(s[i + 1]) << 8);
        r += k[(v >> 18) & 63], r += k[(v >> 12) & 63], r += k[(v >> 6) & 63], r += '=';
    }
    return r;
}

// The text as inside a JSON string: quotes, backslashes and control characters escaped.
std::string TextoJson(const std::string& s) {
    std::string r;
    for (char c : s) {
        if (c == '"' || c == '\\') {
            r += '\\';
            r += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static const char kHex[] = "0123456789abcdef";
            r += "\\u00";
            r += kHex[(c >> 4) & 15];
            r += kHex[c & 15];
        } else {
            r += c;
        }
    }
    return r;
}

std::string Escapa(const std::string& s) {
    std::string r;
    for (char c : s) {
        if (c == '&')
            r += "&amp;";
        else if (c == '<')
            r += "&lt;";
        else if (c == '>')
            r += "&gt;";
        else
            r += c;
    }
    return r;
}
}  // namespace

void TRegistroRequisicoes::Registra(const httplib::Request& req) {
    TRequisicao r;
    r.Method = req.method;
    r.Path = req.target.empty() ? req.path : req.target;
    r.Authorization = req.get_header_value("Authorization");
    for (const auto& [k, v] : req.headers) r.Headers[Minusculas(k)] = v;
    r.Body = req.body;
    std::lock_guard lock(mutex_);
    lista_.push_back(std::move(r));
}

std::vector<TRequisicao> TRegistroRequisicoes::Todas() const {
    std::lock_guard lock(mutex_);
    return lista_;
}

size_t TRegistroRequisicoes::Quantas() const {
    std::lock_guard lock(mutex_);
    return lista_.size();
}

// ---- checkout -------------------------------------------------------------------------------------

TCheckoutLoopback::TCheckoutLoopback(TServerTls tls, const TTestPki* pki) : server_(tls, pki) {
    auto& s = server_.Routes();
    auto autorizado = [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        if (UltimoToken.empty() || req.get_header_value("Authorization") != "Bearer " + UltimoToken) {
            Json(res, 401, R"({"message":"Authorization has been denied for this request."})");
            return false;
        }
        return true;
    };
    s.Post("/api/public/v2/token", [this](const httplib::Request& req, httplib::Response& res) {
        Requisicoes.Registra(req);
        std::lock_guard lock(mutex_);
        const std::string esperado = "Basic " + Base64(Usuario + ":" + Senha);
        if (StatusToken != 200 || req.get_header_value("Authorization") != esperado) {
            Json(res, StatusToken != 200 ? StatusToken : 401, R"({"error":"invalid_client"})");
            return;
        }
        UltimoToken = ProximoToken.empty() ? NovoToken() : std::exchange(ProximoToken, std::string());
        Json(res, 200,
             R"({"access_token":")" + TextoJson(UltimoToken) + R"(","token_type":"bearer","expires_in":)" +
                 std::to_string(ExpiraEm) + "}");
    });
    auto link = [this, autorizado](const httplib::Request& req, httplib::Response& res) {
        Requisicoes.Registra(req);
        if (!autorizado(req, res)) return;
        std::lock_guard lock(mutex_);
        if (StatusHttpLink != 0) {
            Json(res, StatusHttpLink, R"({"message":"link recusado"})");
            return;
        }
        std::string id = req.matches.size() > 1 ? req.matches[1].str() : std::string();
        if (LinksRemovidos.count(id) != 0) {
            Json(res, StatusLinkRemovido, R"({"message":"Product not found"})");
            return;
        }
        if (req.method == "DELETE") {
            res.status = 204;
            return;
        }
        if (id.empty()) id = "a1b2c3d4-" + std::to_string(++links_);
        std::string preco = "0";
        std::smatch m;
        if (std::regex_search(req.body, m, std::regex(R"re("price":"([0-9]+)")re"))) preco = m[1].str();
        // each link its own short address, as the service gives them (the first "a1b2c3d4")
        std::string curto = id.substr(0, 8);
        if (const size_t hifen = id.rfind('-'); hifen != std::string::npos && id.substr(hifen) != "-1")
            curto += id.substr(hifen + 1);
        std::string corpo = R"({"id":")" + id + R"(","shortUrl":"https://cielolink.com.br/)" + curto +
                            R"(","type":"Asset","price":)" + preco;
        if (!LinkSemValidade) corpo += R"(,"expirationDate":"2024-04-14T10:30:00")";
        Json(res, req.method == "POST" ? 201 : 200, corpo + "}");
    };
    s.Post("/api/public/v1/products", link);
    s.Put(R"(/api/public/v1/products/([^/]+))", link);
    s.Get(R"(/api/public/v1/products/([^/]+))", link);
    s.Delete(R"(/api/public/v1/products/([^/]+))", link);
    s.Get(R"(/api/public/v1/products/([^/]+)/payments)", [this, autorizado](const httplib::Request& req,
                                                                            httplib::Response& res) {
        Requisicoes.Registra(req);
        if (!autorizado(req, res)) return;
        std::lock_guard lock(mutex_);
        if (PagamentosNaoEncontrados) {
            res.status = 404;
            return;
        }
        if (StatusPagamento.empty()) {
            Json(res, 200, R"({"$id":"1","productId":")" + req.matches[1].str() + R"(","orders":[]})");
            return;
        }
        Json(
            res, 200,
            R"({"$id":"1","productId":")" + req.matches[1].str() +
                R"(","createdDate":"2024-03-15T09:00:00","orders":[{"$id":"2","orderNumber":"7f3e9a01",)"
                R"("createdDate":"2024-03-15T09:05:00","payment":{"$id":"3","price":123456,"numberOfPayments":1,)"
                R"("createdDate":"2024-03-15T09:05:00","status":")" +
                StatusPagamento + R"("}}]})");
    });
    s.Get(R"(/api/public/v2/orders/([^/]+))",
          [this, autorizado](const httplib::Request& req, httplib::Response& res) {
              Requisicoes.Registra(req);
              if (!autorizado(req, res)) return;
              std::lock_guard lock(mutex_);
              Json(res, 200,
                   R"({"merchantId":"m-1","orderNumber":")" + req.matches[1].str() +
                       R"(","cart":{"items":[{"name":"Pedido","unitPrice":123456,"quantity":1}]},)"
                       R"("payment":{"status":")" +
                       StatusPedido +
                       R"(","createdDate":"2024-03-15T09:05:00","finishedDate":"2024-03-15T09:06:00",)"
                       R"("authorizationCode":"A12345","brand":"Visa"}})");
          });
    s.Put(R"(/api/public/v2/orders/([^/]+)/(capture|void))",
          [this, autorizado](const httplib::Request& req, httplib::Response& res) {
              Requisicoes.Registra(req);
              if (!autorizado(req, res)) return;
              std::lock_guard lock(mutex_);
              if (StatusHttpPedido != 0) {
                  Json(res, StatusHttpPedido, R"({"message":"transacao recusada"})");
                  return;
              }
              Json(res, 200, R"({"success":true,"status":)" + std::to_string(StatusCaptura) + "}");
          });
}

// ---- taxpayer registry ----------------------------------------------------------------------------

std::string TRegistroLoopback::Resposta111(const std::string& cnpj, const std::string& uf,
                                           const std::string& cSit, const std::string& nome,
                                           const std::string& ie, const std::string& cep,
                                           const std::string& xMun, const std::string& cMun) {
    return R"(<retConsCad xmlns="http://www.portalfiscal.inf.br/nfe" versao="2.00"><infCons><verAplic>GO4.0</verAplic>)"
           "<cStat>111</cStat><xMotivo>Consulta cadastro com uma ocorrência</xMotivo><UF>" +
           uf + "</UF><CNPJ>" + cnpj +
           "</CNPJ><dhCons>2024-03-15T10:30:00-03:00</dhCons><cUF>52</cUF><infCad><IE>" + ie + "</IE><CNPJ>" +
           cnpj + "</CNPJ><UF>" + uf + "</UF><cSit>" + cSit +
           "</cSit><indCredNFe>1</indCredNFe>"
           "<xNome>" +
           Escapa(nome) +
           "</xNome><xRegApur>NORMAL</xRegApur><CNAE>4634601</CNAE><ender><xLgr>Rua 10</xLgr>"
           "<nro>250</nro><xBairro>Setor Oeste</xBairro><cMun>" +
           cMun + "</cMun><xMun>" + xMun + "</xMun><CEP>" + cep +
           "</CEP></ender></infCad></infCons></retConsCad>";
}

TRegistroLoopback::TRegistroLoopback(TServerTls tls, const TTestPki* pki) : server_(tls, pki) {
    auto resposta = [this](const std::string& cnpj) {
        std::lock_guard lock(mutex_);
        auto it = Respostas.find(cnpj);
        if (it != Respostas.end()) return it->second;
        return std::string(
            R"(<retConsCad xmlns="http://www.portalfiscal.inf.br/nfe" versao="2.00"><infCons><cStat>259</cStat>)"
            "<xMotivo>Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF</xMotivo><CNPJ>" +
            cnpj + "</CNPJ></infCons></retConsCad>");
    };
    auto espera = [this] {
        int atraso = 0;
        {
            std::lock_guard lock(mutex_);
            atraso = AtrasoMs;
        }
        if (atraso > 0) std::this_thread::sleep_for(std::chrono::milliseconds(atraso));
    };
    server_.Routes().Get("/ManagerAPIWeb/nfe/conscad",
                         [this, resposta, espera](const httplib::Request& req, httplib::Response& res) {
                             Requisicoes.Registra(req);
                             espera();
                             std::string cnpj;
                             for (char c : req.get_param_value("CNPJConsCad"))
                                 if (c >= '0' && c <= '9') cnpj += c;
                             const std::string corpo = resposta(cnpj);
                             std::lock_guard lock(mutex_);
                             res.status = StatusHttp;
                             res.set_content(corpo, "text/xml; charset=" + Charset);
                         });
    server_.Routes().Post("/ws/cadconsultacadastro4", [this, resposta, espera](const httplib::Request& req,
                                                                               httplib::Response& res) {
        Requisicoes.Registra(req);
        espera();
        const std::string cnpj = Elemento(req.body, "CNPJ");
        // the layout's request: its root ConsCad, of version 2.00, asking CONS-CAD for a CNPJ
        const bool pedido =
            req.body.find(R"(<ConsCad xmlns="http://www.portalfiscal.inf.br/nfe" versao="2.00">)") !=
            std::string::npos;
        if (!pedido || Elemento(req.body, "xServ") != "CONS-CAD" || cnpj.empty()) {
            res.status = 500;
            res.set_content(
                R"(<soap12:Envelope xmlns:soap12="http://www.w3.org/2003/05/soap-envelope"><soap12:Body><soap12:Fault>)"
                R"(<soap12:Code><soap12:Value>soap12:Sender</soap12:Value></soap12:Code><soap12:Reason>)"
                R"(<soap12:Text xml:lang="pt">consCad inválido</soap12:Text></soap12:Reason></soap12:Fault>)"
                R"(</soap12:Body></soap12:Envelope>)",
                "application/soap+xml; charset=utf-8");
            return;
        }
        const std::string corpo =
            R"(<?xml version="1.0" encoding="utf-8"?><soap12:Envelope xmlns:soap12="http://www.w3.org/2003/05/soap-envelope">)"
            R"(<soap12:Body><nfeResultMsg xmlns="http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4">)" +
            resposta(cnpj) + "</nfeResultMsg></soap12:Body></soap12:Envelope>";
        std::lock_guard lock(mutex_);
        res.status = StatusHttp;
        if (!EnvelopeSefaz.empty()) {
            res.set_content(EnvelopeSefaz, "application/soap+xml; charset=" + Charset);
            return;
        }
        res.set_content(corpo, "application/soap+xml; charset=" + Charset);
    });
}

// ---- postal codes -----------------------------------------------------------------------------------

TCepLoopback::TCepLoopback(TServerTls tls, const TTestPki* pki) : server_(tls, pki) {
    server_.Routes().Post("/WS/ConsultaCepWS.dll/soap/IVTQCep", [this](const httplib::Request& req,
                                                                       httplib::Response& res) {
        Requisicoes.Registra(req);
        const std::string abre =
            R"(<?xml version="1.0"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" )"
            R"(xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" )"
            R"(xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/"><SOAP-ENV:Body>)";
        const std::string fecha = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
        std::lock_guard lock(mutex_);
        if (Elemento(req.body, "pHashAut") != HashAut) {
            res.status = 500;
            res.set_content(
                abre +
                    "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>Acesso negado: "
                    "hash de autenticação inválido</faultstring></SOAP-ENV:Fault>" +
                    fecha,
                "text/xml; charset=utf-8");
            return;
        }
        const bool porCep = req.body.find("ConsultaCep>") != std::string::npos ||
                            req.body.find("ConsultaCep ") != std::string::npos;
        std::vector<const TCep*> achados;
        if (porCep) {
            const std::string cep = Elemento(req.body, "cep");
            for (const TCep& c : Ceps)
                if (c.cep == cep) achados.push_back(&c);
        } else {
            const std::string munic = Elemento(req.body, "nome_munic"), uf = Elemento(req.body, "uf");
            const std::string endereco = Elemento(req.body, "endereco");
            const int limite = std::atoi(Elemento(req.body, "limit").c_str());
            for (const TCep& c : Ceps)
                if ((munic.empty() || Maiusculas(c.nome_munic) == Maiusculas(munic)) &&
                    (uf.empty() || Maiusculas(c.uf) == Maiusculas(uf)) &&
                    (endereco.empty() ||
                     Maiusculas(c.endereco).find(Maiusculas(endereco)) != std::string::npos) &&
                    static_cast<int>(achados.size()) < limite)
                    achados.push_back(&c);
        }
        const std::string operacao = porCep ? "ConsultaCep" : "ConsultaEndereco";
        std::string corpo = abre + "<NS1:" + operacao + R"(Response xmlns:NS1="urn:U_VTQ-IVTQCep" )" +
                            R"(SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/">)" +
                            R"(<return xsi:type="SOAP-ENC:Array" xmlns:NS2="urn:ActionWebService" )" +
                            R"(SOAP-ENC:arrayType="NS2:CepStruct[)" + std::to_string(achados.size()) + "]\">";
        for (const TCep* c : achados) {
            corpo += R"(<item xsi:type="NS2:CepStruct">)";
            const std::pair<const char*, const std::string*> campos[] = {
                {"cod_munic", &c->cod_munic},   {"cep", &c->cep},
                {"endereco", &c->endereco},     {"uf", &c->uf},
                {"nome_munic", &c->nome_munic}, {"bairro", &c->bairro}};
            for (const auto& [nome, valor] : campos)
                corpo += std::string("<") + nome + R"( xsi:type="xsd:string">)" +
                         (TextosComoEscritos ? *valor : Escapa(*valor)) + "</" + nome + ">";
            corpo += "</item>";
        }
        corpo += "</return></NS1:" + operacao + "Response>" + fecha;
        res.set_content(corpo, "text/xml; charset=utf-8");
    });
}

}  // namespace hostsim::servicos
