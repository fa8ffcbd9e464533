// The library's exported entry points, with C linkage and the names the host binds. They catch
// nothing: every error reaches the host. Only these symbols are exported (torva_vendas.map).
#include "framework/RegistroBiblioteca.h"
#include "host/Biblioteca.h"

#define TORVA_EXPORTA extern "C" __attribute__((visibility("default")))

// The first and third arguments are not used; the second is the host's open connection.
TORVA_EXPORTA void DBSync(void*, void* Handle, void*) {
    SincronizaBanco(Handle);
}

// The first argument is not used; the second is the modal flag.
TORVA_EXPORTA void Ex_F_DigitacaoPedido(void*, bool Modal) {
    AbreDigitacaoPedido(Modal);
}

TORVA_EXPORTA void LibExit() {
    EncerraBiblioteca();
}

// Each print entry receives the address of the host's variable holding its certificate form and
// passes it unchanged to its layout routine.
#define TORVA_IMPRESSAO(rotina)                            \
    TORVA_EXPORTA void ex_##rotina(TObject** Formulario) { \
        CarregaBiblioteca();                               \
        ExecutaImpressao(#rotina, Formulario);             \
    }

TORVA_IMPRESSAO(impressao_certificado_sanitario_avulso_harnecorp)
TORVA_IMPRESSAO(impressao_certificado_sanitario_tulmavia)
TORVA_IMPRESSAO(impressao_certificado_sanitario_tulmavianorte)
TORVA_IMPRESSAO(impressao_certificado_sanitario_harnecorp)
TORVA_IMPRESSAO(impressao_certificado_sanitario_cutrello)
TORVA_IMPRESSAO(impressao_certificado_sanitario_ostrevo)
TORVA_IMPRESSAO(impressao_certificado_sanitario_ostrevo_lenhal)
TORVA_IMPRESSAO(impressao_certificado_sanitario_ostrevo_morvel)
TORVA_IMPRESSAO(ImpressaoCertificadoSanitarioOstrevoQuelta)
TORVA_IMPRESSAO(impressao_certificado_sanitario_darvik)
TORVA_IMPRESSAO(impressao_certificado_sanitario_darvik_para)
TORVA_IMPRESSAO(impressao_certificado_sanitario_pellacor)
TORVA_IMPRESSAO(impressao_certificado_sanitario_brisova)
TORVA_IMPRESSAO(impressao_certificado_sanitario_trevalia)
TORVA_IMPRESSAO(impressao_certificado_sanitario_ovenis)
TORVA_IMPRESSAO(impressao_certificado_sanitario_wenlora)
TORVA_IMPRESSAO(impressao_certificado_sanitario_wxrbeef)
TORVA_IMPRESSAO(impressao_certificado_sanitario_tkh_alimentos)
TORVA_IMPRESSAO(impressao_guia_transito_avulso_harnecorp)
TORVA_IMPRESSAO(impressao_guia_transito_tulmavia)
TORVA_IMPRESSAO(impressao_guia_transito_tulmavianorte)
TORVA_IMPRESSAO(impressao_guia_transito_fontel)
TORVA_IMPRESSAO(impressao_guia_transito_harnecorpbeef)
TORVA_IMPRESSAO(ImpressaoGuiaTransitoCutrello)
TORVA_IMPRESSAO(impressao_guia_transito_lorvanta)
TORVA_IMPRESSAO(impressao_guia_transito_ostrevo)
TORVA_IMPRESSAO(impressao_guia_transito_ostrevo_lenhal)
TORVA_IMPRESSAO(ImpressaoGuiaTransitoOstrevoQuelta)
TORVA_IMPRESSAO(impressao_guia_transito_ismerra)
TORVA_IMPRESSAO(impressao_guia_transito_darvik)
TORVA_IMPRESSAO(impressao_guia_transito_darvik_para)
TORVA_IMPRESSAO(ImpressaoGuiaTransitoGalvena)
TORVA_IMPRESSAO(impressao_guia_transito_galvena_parvella)
TORVA_IMPRESSAO(impressao_guia_transito_quelta)
TORVA_IMPRESSAO(impressao_guia_transito_trevalia)
TORVA_IMPRESSAO(impressao_guia_transito_wenlora)
TORVA_IMPRESSAO(impressao_guia_transito_wxrbeef)
TORVA_IMPRESSAO(impressao_guia_transito_tkh_alimentos)
