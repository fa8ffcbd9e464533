// The Wenlora sanitary certificate and transit guide: footer-procedure layouts printing with the
// shared footer printers (the guide choosing the reduced footer when the company asks for it).
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas.h"
#include "printing/U_ImpressaoComum.h"
#include "printing/U_Rodape.h"
#include "rtl/Unicode.h"

void impressao_certificado_sanitario_wenlora(TObject** Formulario) {
    TImpressaoRodape r(Formulario);
    // The body moves 10 columns left under METODO_C; the footer keeps deslocamentoColuna.
    r.Deslocamento = MetodoC() ? -10 : 0;
    r.PrimeiraLinha = 12;
    r.Linhas = 10;
    r.ColunaDescricao = 20;
    r.ColunaPeso = 98;
    r.ColunaQuantidade = 117;
    r.LarguraQuantidade = 12;
    r.ColunaNatureza = 137;
    r.ConsignatarioInicial = ciConsignatario;
    r.ProgramaCarimbo = "/*PRG# 6111*/";
    r.Rodape = [&r] { imprimeRodapeCertificadoWenlora(r.Form()); };
    r.Continua = [&r](bool) { r.Imp(r.UltimaLinha, 140, "CONTINUA..."); };
    r.Fechamento = [&r] {
        if (r.LinhasImpressas >= 10) r.Imp(r.UltimaLinha, 140, "FINALIZADO   ");
        const String memo = r.Form()->Memo1->Text();
        if (r.Form()->Memo1->Lines()->Count() > 0 || !r.PaginaCheia()) {
            if (r.PaginaCheia()) r.QuebraPagina();
            if (r.Linha != r.PrimeiraLinha) {
                r.Imp(r.Linha, 15, ReplicaCaractere(U'*', 89), normal);
                ++r.Linha;
            }
        }
        // Three pieces of 126 characters of the untrimmed text, each printed while the trimmed
        // text reaches past the one before.
        for (const String& pedaco :
             PedacosObservacao(memo, static_cast<int>(unicode::Width(Trim(memo))), 126)) {
            if (r.PaginaCheia()) r.QuebraPagina();
            r.Imp(r.Linha, 15, r.Form()->trocaQuebrasLinha(Trim(pedaco)));
            ++r.Linha;
        }
    };
    r.Executa();
}

void impressao_guia_transito_wenlora(TObject** Formulario) {
    TImpressaoRodape r(Formulario);
    r.PrimeiraLinha = 13;
    r.Linhas = 9;
    r.ColunaDescricao = 10;
    r.ColunaPeso = 71;
    r.ColunaQuantidade = 92;
    r.ColunaNatureza = 108;
    r.ConsignatarioInicial = ciDigitado;
    r.Rodape = [&r] {
        TF_CertificadoInspecao* f = r.Form();
        if (UsaRodapeReduzido(f))
            imprimeRodapeReduzido(f);
        else
            imprimeRodapeGuiaWenlora(f);
    };
    r.Fechamento = [&r] { r.FechamentoMemo(73, 8, 9); };
    r.Executa();
}

namespace {
const TRegistroImpressao registros[] = {
    {"impressao_certificado_sanitario_wenlora", impressao_certificado_sanitario_wenlora},
    {"impressao_guia_transito_wenlora", impressao_guia_transito_wenlora},
};
}  // namespace
