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

String Texto(ora::Session& s, const char* sql) {
    ora::Result r = s.Execute(sql);
    if (r.Rows.empty() || r.Rows[0].empty() || r.Rows[0][0].IsNull()) return "(vazio)";
    String t;
    for (const Variant& v : r.Rows[0])
        t += (t.empty() ? "" : " | ") + (v.IsNull() ? String("-") : v.AsString());
    return t;
}

}  // namespace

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
