// torva-host services: the outside-service clients against their loopback stand-ins, as a person would
// see them at work. The stand-ins (checkout, taxpayer registry, postal codes) start on 127.0.0.1, the
// database's settings rows are pointed at them, and the library's clients run: a payment link is
// created and its payment queried, a customer is consulted at the registry twice (the second answer
// comes from the day's cache), and a postal code is looked up and added to the host's tables.
//
// The clients are linked into this program (their code is the library's own); the library itself is
// not loaded. The credentials the stand-ins accept are made afresh for each run and never printed.
#include "hostsim/torva-host/Services.h"

#include <cstdlib>
#include <ostream>
#include <random>

#include "db/DBTables.h"
#include "framework/U_DataModule_Library.h"
#include "hostsim/HostSim.h"
#include "hostsim/servicos/ServicosLoopback.h"
#include "hostsim/torva-host/CommandLine.h"
#include "hostsim/torva-host/Commands.h"
#include "hostsim/torva-host/Database.h"
#include "hostsim/torva-host/Settings.h"
#include "services/Cielo.API.Checkout.h"
#include "services/ConfiguracaoServicos.h"
#include "services/U_CEP.h"
#include "services/U_SEFAZ.h"
#include "ui/Forms.h"

namespace torvahost {

namespace {

String Aleatorio(int n) {
    static const char k[] = "abcdefghijkmnpqrstuvwxyz23456789";
    std::random_device r;
    String s;
    for (int i = 0; i < n; ++i) s += k[r() % (sizeof k - 1)];
    return s;
}

String Texto(ora::Session& s, const char* sql) {
    ora::Result r = s.Execute(sql);
    if (r.Rows.empty() || r.Rows[0].empty() || r.Rows[0][0].IsNull()) return "(vazio)";
    String t;
    for (const Variant& v : r.Rows[0])
        t += (t.empty() ? "" : " | ") + (v.IsNull() ? String("-") : v.AsString());
    return t;
}

}  // namespace

LoopbackServices::LoopbackServices() {
    Checkout.Usuario = "loja-" + Aleatorio(6);
    Checkout.Senha = Aleatorio(24);
    Checkout.StatusPagamento = "Authorized";
    Registro.Respostas["23456789000101"] = hostsim::servicos::TRegistroLoopback::Resposta111(
        "23456789000101", "GO", "1", "SUPERMERCADO BOM PRECO LTDA", "102345678", "74043010", "Goiânia",
        "5208707");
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

void LoopbackServices::RestoreSettings(ora::Database& db) {
    if (!pointed_) return;
    auto admin = db.ConnectAs("TORVA");
    admin->BeginWork();
    try {
        if (integracao_.size() == 5) {
            std::vector<ora::Bind> u{{"URL", integracao_[0]},
                                     {"USUARIO", integracao_[1]},
                                     {"SENHA", integracao_[2]},
                                     {"TOKEN", integracao_[3]},
                                     {"VALIDADE", integracao_[4]}};
            admin->Execute(
                "UPDATE TORVA_MAT.INTEGRACAO_API SET URL = :URL, USUARIO = :USUARIO, SENHA = :SENHA, TOKEN = "
                ":TOKEN, VALIDADE_TOKEN = :VALIDADE WHERE ID_INTEGRACAO_API = 1",
                u);
        }
        if (empresa_.size() == 2) {
            std::vector<ora::Bind> e{{"HOST", empresa_[0]}, {"PORTA", empresa_[1]}};
            admin->Execute(
                "UPDATE TORVA_FIS.EMPRESA SET EDOC_HOST = :HOST, EDOC_PORTA = :PORTA WHERE CODIGO_EMPRESA = 1",
                e);
        }
        admin->Execute("DELETE FROM TORVA.CACHE_CADASTRO");
        for (const std::vector<Variant>& c : cache_) {
            std::vector<ora::Bind> b{{"CNPJ", c[0]}, {"UF", c[1]}, {"XML", c[2]}, {"DATA", c[3]}};
            admin->Execute(
                "INSERT INTO TORVA.CACHE_CADASTRO (CNPJ, UF, XML, DATA) VALUES (:CNPJ, :UF, :XML, :DATA)", b);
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

int Services(const std::vector<String>& args, std::ostream& out, std::ostream& err) {
    CommandLine cl(args, {}, {"--user", "--wait"});
    if (cl.Positional().size() != 1) throw UsageError{"services needs DB_FILE"};
    const int waitSeconds = WaitSeconds(cl);
    const String path = cl.Positional()[0];
    if (!DatabaseFileFound(path, err)) return 1;
    const char* senha = std::getenv("TORVA_PASSWORD");
    if (senha == nullptr || *senha == '\0') {
        err << "torva-host: services connects the clients' own connection with the user's password: set "
               "TORVA_PASSWORD\n";
        return 1;
    }
    const String usuario = cl.Option("--user", "ANA");

    // The user's login and the settings file are checked before anything is written: a refused
    // command leaves the database as it was.
    auto db = OpenHostDatabase(path, waitSeconds);
    auto session = db->Connect(usuario, senha);
    hostsim::EnableRole(*session, RolePassword());
    session->Execute("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(1); END;");

    LoopbackServices servicos;
    servicos.Announce(out);
    servicos.PointSettingsAt(*db);

    // the library's shared module as after DBSync
    TDatabase::RegisterServer("TORVA_HOST", std::shared_ptr<ora::Database>(db.get(), [](ora::Database*) {}));
    DataModule_Library = New<TDataModule_Library>(nullptr);
    DataModule_Library->DefineSenhaPapel(RolePassword());
    TDatabase* base = DataModule_Library->Database1;
    base->Params().SetValues("SERVER NAME", "TORVA_HOST");
    base->Params().SetValues("USER NAME", usuario);
    base->Params().SetValues("PASSWORD", senha);
    base->SetHandle(session.get());
    ConfiguracaoServicos().EnderecoCep = servicos.Cep.BaseUrl();
    ConfiguracaoServicos().HashAutCep = servicos.Cep.HashAut;

    int falhas = 0;
    {
        out << "\n== payment link of order 3 (card) ==\n";
        String retorno;
        TCieloCheckout* cielo = New<TCieloCheckout>(nullptr);
        String r = cielo->CriarLinkPagamento("3", retorno);
        cielo->Free();
        out << "CriarLinkPagamento: " << r << "\n";
        falhas += r != "OK";
        out << "order 3 link: "
            << Texto(*session,
                     "SELECT ID_LINK, URL_LINK, CARTAO_SITUACAO, SITUACAO FROM TORVA_VEN.PEDIDO WHERE "
                     "SEQUENCIAL_PEDIDO = 3")
            << "\n";
        cielo = New<TCieloCheckout>(nullptr);
        r = cielo->ConsultarPagamentoIDLink("3", retorno);
        cielo->Free();
        out << "ConsultarPagamentoIDLink: " << r << "\n";
        falhas += r != "OK";
        out << "order 3 after the payment: "
            << Texto(*session,
                     "SELECT ORDER_NUMBER_LINK, CARTAO_SITUACAO, SITUACAO FROM TORVA_VEN.PEDIDO WHERE "
                     "SEQUENCIAL_PEDIDO = 3")
            << "\n";
        out << "card history rows: "
            << Texto(*session,
                     "SELECT COUNT(*) FROM TORVA_VEN.HISTORICO_TRANSACAO_CARTAO WHERE SEQUENCIAL_PEDIDO = 3")
            << ", integration log rows: " << Texto(*session, "SELECT COUNT(*) FROM TORVA_MAT.INTEGRACAO_LOG")
            << "\n";
    }
    {
        out << "\n== taxpayer registry: customer 100 (23.456.789/0001-01, GO) ==\n";
        TF_SEFAZ* sefaz = New<TF_SEFAZ>(nullptr);
        for (int vez = 1; vez <= 2; ++vez) {
            const int r = sefaz->ConsultaCNPJ(1, "23.456.789/0001-01", "GO");
            out << "consultation " << vez << ": result " << r << " (" << sefaz->XMLCadastro.SituacaoRetorno
                << " " << sefaz->XMLCadastro.MotivoRetorno << "), " << sefaz->XMLCadastro.Nome << ", "
                << sefaz->XMLCadastro.Endereco << " " << sefaz->XMLCadastro.Numero << ", "
                << sefaz->XMLCadastro.Cidade << "-" << sefaz->XMLCadastro.UF << ", CEP "
                << sefaz->XMLCadastro.CEP
                << "; requests to the registry so far: " << servicos.Registro.Requisicoes.Quantas() << "\n";
            falhas += r != 0;
        }
        sefaz->Free();
    }
    {
        out << "\n== postal code 01001-000 ==\n";
        TF_CEP* f = New<TF_CEP>(nullptr);
        const int r = f->Consulta("01001-000");
        out << "Consulta: " << r << ": " << f->Dados.Endereco << ", " << f->Dados.Bairro << ", "
            << f->Dados.Municipio << "-" << f->Dados.UF << " (IBGE " << f->Dados.CodigoMunicipio << ")\n";
        out << "host's postal-code row: "
            << Texto(*session,
                     "SELECT C.CEP, C.LOGRADOURO, C.BAIRRO, D.DESCRICAO, D.UF, D.CODIGO_MUNICIPIO_IBGE FROM "
                     "TORVA_FIN.CEP C, "
                     "TORVA_FIN.CIDADE D WHERE D.ID_CIDADE = C.CODIGO_CIDADE AND C.CEP = '01001-000'")
            << "\n";
        falhas += r != 0;
        f->Free();
    }

    base->SetHandle(nullptr);
    FreeAndNil(DataModule_Library);
    TDatabase::UnregisterServer("TORVA_HOST");
    return falhas == 0 ? 0 : 1;
}

}  // namespace torvahost
