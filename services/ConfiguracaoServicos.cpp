/*
 * Holds one settings object for the whole process and hands out references to it. A load resets
 * that object to its defaults, overlays what the ini file gives and passes the time-outs to the
 * request core. The object is assigned in place, so a reference obtained earlier shows the new
 * values after a reload.
 */
#include "services/ConfiguracaoServicos.h"

#include <sys/stat.h>

#include <algorithm>

#include "framework/U_DataModule_Library.h"
#include "rtl/IniFiles.h"

namespace {
// Built on first call, so a load started from another unit's static constructor finds it ready
// whatever the initialisation order.
TConfiguracaoServicos& Estado() {
    static TConfiguracaoServicos c;
    return c;
}
bool& Carregada() {
    static bool c = false;
    return c;
}
int Milissegundos(TMemIniFile& ini, const char* chave, int padrao) {
    Integer v = 0;
    if (TryStrToInt(Trim(ini.ReadString("Servicos", chave, "")), v) && v > 0) return v;
    return padrao;
}
}  // namespace

void CarregaConfiguracaoServicos(const String& Arquivo) {
    TConfiguracaoServicos& c = Estado();
    // Overwrites the previous credential's characters before the assignment below replaces the
    // string.
    std::fill(c.HashAutCep.begin(), c.HashAutCep.end(), '\0');
    c = TConfiguracaoServicos{};
    Carregada() = true;
    const String arquivo = Arquivo.empty() ? ArquivoConfiguracaoModulo() : Arquivo;
    if (!arquivo.empty() && FileExists(arquivo)) {
        TMemIniFile ini(arquivo);
        const net::TTimeouts padrao;
        c.Timeouts.ConnectMs = Milissegundos(ini, "TempoConexao", padrao.ConnectMs);
        c.Timeouts.TotalMs = Milissegundos(ini, "TempoTotal", padrao.TotalMs);
        c.Autoridades = Trim(ini.ReadString("Servicos", "Autoridades", ""));
        c.EnderecoCep = Trim(ini.ReadString("WS_CEP", "Endereco", ""));
        String hash = Trim(ini.ReadString("WS_CEP", "HashAut", ""));
        // A secret that other users can read is no secret: it is not used.
        struct stat st {};
        // Mode 0600 passes; 0640 leaves the group-read bit (040) set, so the credential stays
        // empty, as it does when stat fails.
        if (!hash.empty() && ::stat(arquivo.c_str(), &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0)
            c.HashAutCep = std::move(hash);
    }
    // Outside the file check, so a load without a file puts the default time-outs back.
    net::SetDefaultTimeouts(c.Timeouts);
}

TConfiguracaoServicos& ConfiguracaoServicos() {
    if (!Carregada()) CarregaConfiguracaoServicos();
    return Estado();
}
