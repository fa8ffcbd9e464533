#include "hostsim/servicos/ServicosApontados.h"

#include <ostream>
#include <random>

namespace hostsim::servicos {

namespace {

String Aleatorio(int n) {
    static const char k[] = "abcdefghijkmnpqrstuvwxyz23456789";
    std::random_device r;
    String s;
    for (int i = 0; i < n; ++i) s += k[r() % (sizeof k - 1)];
    return s;
}

}  // namespace

LoopbackServices::LoopbackServices() {
    Checkout.Usuario = "loja-" + Aleatorio(6);
    Checkout.Senha = Aleatorio(24);
    Checkout.StatusPagamento = "Authorized";
    Registro.Respostas["23456789000101"] =
        TRegistroLoopback::Resposta111("23456789000101", "GO", "1", "SUPERMERCADO BOM PRECO LTDA",
                                       "102345678", "74043010", "Goiânia", "5208707");
    Cep.HashAut = Aleatorio(32);
    Cep.Ceps = {{"5208707", "74043010", "Avenida Anhanguera", "GO", "Goiânia", "Setor Central"},
                {"5201108", "75020010", "Rua Barão do Rio Branco", "GO", "Anápolis", "Centro"},
                {"3550308", "01001000", "Praça da Sé", "SP", "São Paulo", "Sé"}};
    Checkout.Start();
    Registro.Start();
    Cep.Start();
}

LoopbackServices::~LoopbackServices() {
    Checkout.Server().Stop();
    Registro.Server().Stop();
    Cep.Server().Stop();
}

void LoopbackServices::PointSettingsAt(ora::Database& db) {
    auto admin = db.ConnectAs("TORVA");
    auto linha = [&admin](const char* sql) {
        ora::Result r = admin->Execute(sql);
        return r.Rows.empty() ? std::vector<Variant>() : r.Rows[0];
    };
    integracao_ = linha(
        "SELECT URL, USUARIO, SENHA, TOKEN, VALIDADE_TOKEN FROM TORVA_MAT.INTEGRACAO_API WHERE "
        "ID_INTEGRACAO_API = 1");
    empresa_ = linha("SELECT EDOC_HOST, EDOC_PORTA FROM TORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1");
    cache_ = admin->Execute("SELECT CNPJ, UF, XML, DATA FROM TORVA.CACHE_CADASTRO").Rows;
    pointed_ = true;
    std::vector<ora::Bind> u{{"URL", String(Checkout.BaseUrl())},
                             {"USUARIO", String(Checkout.Usuario)},
                             {"SENHA", String(Checkout.Senha)}};
    admin->Execute(
        "UPDATE TORVA_MAT.INTEGRACAO_API SET URL = :URL, USUARIO = :USUARIO, SENHA = :SENHA, TOKEN = "
        "NULL, "
        "VALIDADE_TOKEN = NULL WHERE ID_INTEGRACAO_API = 1",
        u);
    std::vector<ora::Bind> e{{"PORTA", Int64{Registro.Port()}}};
    admin->Execute(
        "UPDATE TORVA_FIS.EMPRESA SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = :PORTA WHERE CODIGO_EMPRESA "
        "= 1",
        e);
    admin->Execute("DELETE FROM TORVA.CACHE_CADASTRO");
}

// Only what still holds what the run wrote is put back: a setting another process changed while
// the run was on (a new checkout user and password, another registry host, an answer it cached) is
// that process's, and stays.
void LoopbackServices::RestoreSettings(ora::Database& db) {
    if (!pointed_) return;
    auto admin = db.ConnectAs("TORVA");
    admin->BeginWork();
    try {
        if (integracao_.size() == 5) {
            // each of the address, the user and the password where it is still the run's; the token
            // and its validity where all three are (a token is of the credentials it was had with:
            // one got under another process's credentials is that process's)
            std::vector<ora::Bind> u{{"URL", integracao_[0]},
                                     {"USUARIO", integracao_[1]},
                                     {"SENHA", integracao_[2]},
                                     {"TOKEN", integracao_[3]},
                                     {"VALIDADE", integracao_[4]},
                                     {"URL_RUN", String(Checkout.BaseUrl())},
                                     {"USUARIO_RUN", String(Checkout.Usuario)},
                                     {"SENHA_RUN", String(Checkout.Senha)}};
            admin->Execute(
                "UPDATE TORVA_MAT.INTEGRACAO_API SET "
                "URL = CASE WHEN URL = :URL_RUN THEN :URL ELSE URL END, "
                "USUARIO = CASE WHEN USUARIO = :USUARIO_RUN THEN :USUARIO ELSE USUARIO END, "
                "SENHA = CASE WHEN SENHA = :SENHA_RUN THEN :SENHA ELSE SENHA END, "
                "TOKEN = CASE WHEN URL = :URL_RUN AND USUARIO = :USUARIO_RUN AND SENHA = :SENHA_RUN THEN :TOKEN "
                "ELSE TOKEN END, "
                "VALIDADE_TOKEN = CASE WHEN URL = :URL_RUN AND USUARIO = :USUARIO_RUN AND SENHA = :SENHA_RUN "
                "THEN :VALIDADE ELSE VALIDADE_TOKEN END "
                "WHERE ID_INTEGRACAO_API = 1",
                u);
        }
        if (empresa_.size() == 2) {
            // the registry's host and port, while they are still the stand-in's
            std::vector<ora::Bind> e{
                {"HOST", empresa_[0]}, {"PORTA", empresa_[1]}, {"PORTA_RUN", Int64{Registro.Port()}}};
            admin->Execute(
                "UPDATE TORVA_FIS.EMPRESA SET EDOC_HOST = :HOST, EDOC_PORTA = :PORTA WHERE CODIGO_EMPRESA = 1 "
                "AND EDOC_HOST = '127.0.0.1' AND EDOC_PORTA = :PORTA_RUN",
                e);
        }
        // the cache: the stand-in's answers go; a row of before comes back where no answer of another
        // process took its place
        for (const auto& [cnpj, xml] : Registro.Respostas) {
            std::vector<ora::Bind> b{{"XML", String(xml)}};
            admin->Execute("DELETE FROM TORVA.CACHE_CADASTRO WHERE XML = :XML", b);
        }
        for (const std::vector<Variant>& c : cache_) {
            std::vector<ora::Bind> b{{"CNPJ", c[0]}, {"UF", c[1]}, {"XML", c[2]}, {"DATA", c[3]}};
            admin->Execute(
                "INSERT INTO TORVA.CACHE_CADASTRO (CNPJ, UF, XML, DATA) SELECT :CNPJ, :UF, :XML, :DATA FROM DUAL "
                "WHERE NOT EXISTS (SELECT 1 FROM TORVA.CACHE_CADASTRO WHERE CNPJ = :CNPJ AND UF = :UF)",
                b);
        }
        admin->Commit();
    } catch (...) {
        admin->Rollback();
        throw;
    }
    pointed_ = false;
}

void LoopbackServices::Announce(std::ostream& out) const {
    out << "services: checkout at " << Checkout.BaseUrl() << ", registry at " << Registro.BaseUrl()
        << ", postal codes at " << Cep.BaseUrl() << "\n";
}

}  // namespace hostsim::servicos
