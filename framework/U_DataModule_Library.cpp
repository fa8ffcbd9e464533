#include "framework/U_DataModule_Library.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <sstream>

#include "db/DBTables.h"
#include "framework/AcoesQueGravam.h"
#include "framework/Colunas.h"
#include "framework/Dados.h"
#include "lang/siLang.h"
#include "print/Printers.h"
#include "report/Spooler.h"
#include "rtl/Classes.h"
#include "rtl/IniFiles.h"
#include "rtl/SysUtils.h"
#include "ui/Dialogs.h"

TDataModule_Library* DataModule_Library = nullptr;

namespace {

// The role password goes into the statement text (a role is enabled by a statement without
// binds), so it must be what the settings promise: 29 upper-case letters and digits (30, Oracle's
// longest password, is taken too); a shorter one is refused before any statement.
bool SenhaPapelValida(const String& s) {
    if (s.size() < 29 || s.size() > 30) return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

}  // namespace

String ArquivoConfiguracaoModulo() {
    if (const char* p = std::getenv("TORVA_VENDAS_CONFIG"); p != nullptr && *p != '\0') return p;
    String base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x != nullptr && *x != '\0') {
        base = x;
    } else if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0') {
        base = String(h) + "/.config";
    } else {
        return String();
    }
    return IncludeTrailingPathDelimiter(base) + "torva-vendas/torva_vendas.ini";
}

TDataModule_Library::TDataModule_Library(TComponent* AOwner) : TComponent(AOwner) {
    SetName("DataModule_Library");

    siLangDispatcher_Main = New<TsiLangDispatcher>(this);
    siLangDispatcher_Main->SetName("siLangDispatcher_Main");
    siLangDispatcher_Main->SetLangNames({"Portuguese", "Spanish", "English"});
    siLangDispatcher_Main->SetActiveLanguage(1);

    Database1 = New<TDatabase>(this);
    Database1->SetName("Database1");
    Database1->SetDatabaseName("Data_Base");
    Database1->DriverName = "ORACLE";
    Database1->LoginPrompt = false;
    Database1->AfterConnect = [this](TObject* Sender) { Database1AfterConnect(Sender); };

    cxLocalizer = New<TcxLocalizer>(this);
    cxLocalizer->SetName("cxLocalizer");

    Main_StyleRepository = New<TcxStyleRepository>(this);
    Main_StyleRepository->SetName("Main_StyleRepository");
    Main_StyleRepository->CreateStyleSheet<TcxGridTableViewStyleSheet>("Default", "Windows Standard");
    Main_StyleRepository->CreateStyleSheet<TcxGridBandedTableViewStyleSheet>("Default2", "Windows Standard");

    LeConfiguracaoModulo();
    DataModuleCreate(this);
}

TDataModule_Library::~TDataModule_Library() {
    if (DataModule_Library == this) DataModule_Library = nullptr;
    // The senha is kept only in memory; wipe it before the memory is given back.
    std::fill(senhaPapel_.begin(), senhaPapel_.end(), '\0');
}

void TDataModule_Library::LeConfiguracaoModulo() {
    const String arquivo = ArquivoConfiguracaoModulo();
    if (arquivo.empty() || !FileExists(arquivo)) return;
    TMemIniFile ini(arquivo);
    auto parametros = std::make_unique<TStringList>();
    ini.ReadSectionValues("Database1", parametros.get());
    Database1->Params().Assign(parametros.get());
    // The print spooler that printed reports go to, its words apart: "lp -d balcao".
    std::vector<String> spooler;
    std::istringstream palavras(ini.ReadString("Impressao", "Spooler", ""));
    for (String palavra; palavras >> palavra;) spooler.push_back(palavra);
    // The printers a print dialog offers, names apart: the one the spooler command names is the
    // current printer.
    std::vector<String> impressoras;
    std::istringstream nomes(ini.ReadString("Impressao", "Impressoras", ""));
    for (String nome; nomes >> nome;) impressoras.push_back(nome);
    SetPrinters(std::move(impressoras), SpoolerCommandPrinter(spooler));
    if (!spooler.empty()) SetPrintSpoolerCommand(std::move(spooler));
    // The dot-matrix printer that jobs sent to the port LPT1 go to (a printer queue's name).
    if (const String lpt1 = Trim(ini.ReadString("Impressao", "LPT1", "")); !lpt1.empty())
        SetPortPrinter("LPT1", lpt1);
    const String senha = ini.ReadString("TORVA_USER", "Password", "");
    // A password that other users can read is no secret: it is not used, and connecting says why.
    struct stat st {};
    if (!senha.empty() && ::stat(arquivo.c_str(), &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        arquivoAberto_ = arquivo;
        return;
    }
    senhaPapel_ = senha;
}

void TDataModule_Library::DataModuleCreate(TObject*) {
    const String arquivo = HostExeDir() + "traducaodevexpress.ini";
    if (!FileExists(arquivo)) return;
    cxLocalizer->LoadFromFile(arquivo);
    cxLocalizer->SetLanguage(1);
    cxLocalizer->SetActive(true);
}

void TDataModule_Library::Database1AfterConnect(TObject*) {
    HabilitaPapel(Database1);
    auto q = NewOwned<TQuery>(nullptr);
    q->SetDatabaseName("Data_Base");

    double empresa = 1;
    const String valor = Database1->Params().Values("DEFAULT COMPANY");
    if (Extended e; TryStrToFloat(valor, e)) empresa = static_cast<double>(e);
    q->SQL().SetText("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(:empresa); END;");
    q->ParamByName("empresa")->SetAsFloat(empresa);
    q->ExecSQL();
}

void TDataModule_Library::HabilitaPapel(TDatabase* Banco) {
    if (!arquivoAberto_.empty())
        throw Exception(
            "O arquivo de configuração " + arquivoAberto_ +
            " pode ser lido por outros usuários; a senha do papel TORVA_USER nele não foi usada. Proteja-o com: chmod 600 " +
            arquivoAberto_);
    if (!SenhaPapelValida(senhaPapel_))
        throw Exception("A senha do papel TORVA_USER não está configurada (ou não é válida) em " +
                        ArquivoConfiguracaoModulo() + ": ela deve ter 29 letras maiúsculas e dígitos.");
    auto q = NewOwned<TQuery>(nullptr);
    q->SetDatabaseName(Banco->DatabaseName());
    q->SQL().SetText("SET ROLE TORVA_USER IDENTIFIED BY " + senhaPapel_);
    q->ExecSQL();

    q->SQL().SetText("BEGIN TORVA.SET_NLS_PARAMETERS; END;");
    q->ExecSQL();
}

void TDataModule_Library::SetEmpresa(double Empresa) {
    auto q = NewOwned<TQuery>(nullptr);
    q->SetDatabaseName("Data_Base");
    q->SQL().SetText("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(:empresa); END;");
    q->ParamByName("empresa")->SetAsFloat(Empresa);
    q->ExecSQL();
}

// The session parameters' row (torva.torva_session).
constexpr const char* CamposSessao[] = {"NAME", "C_VALUE", "N_VALUE", "D_VALUE"};
constexpr colunas::TConsulta Sessao{CamposSessao};

String TDataModule_Library::LeParametrosSessao() {
    auto q = NewOwned<TQuery>(nullptr);
    q->SetDatabaseName("data_base");
    q->SQL().SetText("select * from torva.torva_session where name like '*BDE*%' order by n_value");
    q->Open();
    auto linhas = std::make_unique<TStringList>();
    while (!q->Eof()) {
        // every occurrence of the prefix, wherever it is in the name (left to right, no rescan)
        const String original = colunas::Campo<Sessao>(q, "name")->AsString();
        String nome;
        size_t i = 0;
        for (size_t p; (p = original.find("*BDE*", i)) != String::npos; i = p + 5)
            nome.append(original, i, p - i);
        nome.append(original, i, String::npos);
        linhas->Add(nome + "=" + colunas::Campo<Sessao>(q, "c_value")->AsString());
        q->Next();
    }
    q->Close();
    q->SQL().SetText("delete torva.torva_session where name like '*BDE*%'");
    {
        // the hand-over rows are read once: their removal is one of the library's writes
        TUnitOfWork trabalho = dados::UnidadeDeTrabalho(q->Database(), acoes::Id::LeParametrosSessao);
        q->ExecSQL();
        trabalho.Commit();
    }
    return linhas->Text();
}
