// TDataModule_Library: the library's one shared, non-visual module. It holds the database through
// which every query of the system reaches the host's database ("Data_Base"), the language
// dispatcher that every translated form follows, the grid pack's localizer and style repository.
// Its single instance, DataModule_Library, is created when the library loads and freed by LibExit.
#pragma once

#include "rtl/Component.h"
#include "ui/cxClasses.h"

class TDatabase;
class TsiLangDispatcher;

// Where the module's stored settings come from: the connection parameters kept with the module
// (replaced by DBSync when the host attaches its connection) and the password of the database role
// TORVA_USER. They live in an INI file of the user's own, never in the program:
//   [Database1]    one NAME=VALUE line per connection parameter ("SERVER NAME", "USER NAME",
//                  "PASSWORD", "DEFAULT COMPANY" ...)
//   [TORVA_USER]   Password=<role password: 29 upper-case letters and digits>
//   [Impressao]    Spooler=<the print spooler command of printed reports, words apart: lp -d balcao>
//                  Impressoras=<the printers a print dialog offers, names apart: balcao expedicao>
// The file is $TORVA_VENDAS_CONFIG when set, else $XDG_CONFIG_HOME/torva-vendas/torva_vendas.ini
// (~/.config when XDG_CONFIG_HOME is not set). A missing file leaves both empty. A file holding the
// password that users other than its owner can read is refused: the password is not used and the
// module's own connection fails with a message that says how to make the file private.
String ArquivoConfiguracaoModulo();

class TDataModule_Library : public TComponent {
    TORVA_CLASS(TDataModule_Library, TComponent)
  public:
    // Creates the components and runs DataModuleCreate.
    explicit TDataModule_Library(TComponent* AOwner);
    ~TDataModule_Library() override;

    TsiLangDispatcher* siLangDispatcher_Main = nullptr;
    TDatabase* Database1 = nullptr;
    TcxLocalizer* cxLocalizer = nullptr;
    TcxStyleRepository* Main_StyleRepository = nullptr;

    // Loads "traducaodevexpress.ini" from the host executable's folder into cxLocalizer when the
    // file exists (language 1, clamped; then active). A file that cannot be read raises.
    void DataModuleCreate(TObject* Sender);
    // Runs only when Database1 opens a connection of its own (never when a handle is attached):
    // enables the role TORVA_USER, sets the NLS parameters and makes "DEFAULT COMPANY" (1 when
    // missing or not a number) the current company.
    void Database1AfterConnect(TObject* Sender);
    // Makes the company the current company of the server package on the shared connection.
    void SetEmpresa(double Empresa);
    // What a connection of the library's own needs after connecting (the outside-service clients
    // open one): enables the role TORVA_USER with the settings' password and sets the NLS
    // parameters on Banco. Raises as Database1AfterConnect when the password is missing or refused.
    void HabilitaPapel(TDatabase* Banco);
    // Reads the connection parameters that the host left in torva.torva_session (rows named
    // "*BDE*<parameter>", in n_value order) as NAME=VALUE lines, then deletes those rows.
    String LeParametrosSessao();

    // The role password read from the settings; never shown, logged or written anywhere.
    void DefineSenhaPapel(const String& Senha) {
        senhaPapel_ = Senha;
        arquivoAberto_.clear();
    }

  private:
    void LeConfiguracaoModulo();
    String senhaPapel_;
    String arquivoAberto_;  // the settings file whose password was refused: others can read it
};

extern TDataModule_Library* DataModule_Library;
