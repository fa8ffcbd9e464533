/*
 * Fills translation components with texts in three languages and picks the wording of messages by
 * the language active at that moment. A form first creates its TsiLang, then adds strings and
 * captions to it, and binds it to the dispatcher last. The failure messages need no such
 * component: they pass their three versions to NoIdioma, which asks the data module's dispatcher
 * directly. Binding and NoIdioma share the global DataModule_Library and check it for null before
 * use.
 */
#include "framework/Traducao.h"

#include "export/Spreadsheet.h"
#include "framework/U_DataModule_Library.h"

TsiLang* CriaTraducao(TComponent* Form, const char* Nome) {
    auto* lang = New<TsiLang>(Form);
    lang->SetName(Nome);
    return lang;
}

void AdicionaTextos(TsiLang* Lang, std::initializer_list<TTextoTraduzido> Textos) {
    // Portuguese, Spanish, English is the order of languages 1, 2 and 3 that NoIdioma relies on
    // too, so it must not change here alone.
    for (const TTextoTraduzido& t : Textos) Lang->AddString(t.Chave, {t.Pt, t.Es, t.En});
}

void AdicionaLegendas(TsiLang* Lang, std::initializer_list<TTextoTraduzido> Legendas) {
    for (const TTextoTraduzido& t : Legendas) Lang->AddCaption(t.Chave, {t.Pt, t.Es, t.En});
}

void LigaAoDespachante(TsiLang* Lang) {
    if (DataModule_Library != nullptr && DataModule_Library->siLangDispatcher_Main != nullptr)
        Lang->SetLangDispatcher(DataModule_Library->siLangDispatcher_Main);
}

String TextoTraduzido(const TsiLang* Lang, const char* Chave) {
    return Lang->GetText(Chave);
}

String NoIdioma(const String& Pt, const String& Es, const String& En) {
    // Read at each call, so a message already built stays in its old language after a switch.
    const int idioma = DataModule_Library != nullptr && DataModule_Library->siLangDispatcher_Main != nullptr
                           ? DataModule_Library->siLangDispatcher_Main->ActiveLanguage()
                           : 1;
    // Any number other than 2 or 3 falls back to Portuguese.
    return idioma == 2 ? Es : idioma == 3 ? En : Pt;
}

String ErroAoGerarArquivo() {
    return NoIdioma(
        "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.",
        "¡Error al Generar Archivo! Por favor verifique si está instalado el programa: Office u OpenOffice.",
        "Error Generating File! Please check whether the program is installed: Office or OpenOffice.");
}

String FalhaNaExportacao(const Exception& Erro) {
    // a file the system could not write: its cause (a full disk, a folder the user may not write)
    if (dynamic_cast<const EInOutError*>(&Erro) != nullptr)
        return NoIdioma(
                   "Erro ao gravar o arquivo: ", "Error al grabar el archivo: ", "Error writing the file: ") +
               Erro.Message;
    // The pointer form of dynamic_cast gives nullptr for another type instead of throwing, so the
    // remaining errors end in the general message.
    const auto* limite = dynamic_cast<const ESpreadsheetRowLimit*>(&Erro);
    if (limite == nullptr) return ErroAoGerarArquivo();
    // A sheet of 65,537 rows is too long for .xls but fits .xlsx, hence the advice to switch
    // appears only in the .xls text.
    if (limite->Format == TSpreadsheetFormat::Xlsx)
        return NoIdioma(
            "Nada foi gravado: a planilha .xlsx comporta no máximo 1.048.576 linhas (o cabeçalho entre elas) e "
            "estes dados têm mais.",
            "No se grabó nada: la hoja .xlsx admite como máximo 1.048.576 filas (el encabezado entre ellas) y "
            "estos datos tienen más.",
            "Nothing was written: an .xlsx sheet holds at most 1,048,576 rows (the header among them) and "
            "these data have more.");
    return NoIdioma(
        "Nada foi gravado: a planilha .xls comporta no máximo 65.536 linhas (o cabeçalho entre elas) e estes "
        "dados têm mais. Exporte para .xlsx, que comporta 1.048.576 linhas.",
        "No se grabó nada: la hoja .xls admite como máximo 65.536 filas (el encabezado entre ellas) y estos "
        "datos tienen más. Exporte a .xlsx, que admite 1.048.576 filas.",
        "Nothing was written: an .xls sheet holds at most 65,536 rows (the header among them) and these data "
        "have more. Export to .xlsx, which holds 1,048,576 rows.");
}

// All three languages are built first and NoIdioma picks one. An empty Impressora drops the
// printer's name from the sentence, and each opening ends in a colon and a space so that either
// cause can follow it.
String FalhaNaImpressao(const String& Impressora, bool SemServico) {
    const String pt = Impressora.empty() ? String("A impressão falhou: ")
                                         : "A impressão na impressora \"" + Impressora + "\" falhou: ";
    const String es = Impressora.empty() ? String("La impresión falló: ")
                                         : "La impresión en la impresora \"" + Impressora + "\" falló: ";
    const String en = Impressora.empty() ? String("Printing failed: ")
                                         : "Printing on the printer \"" + Impressora + "\" failed: ";
    if (SemServico)
        return NoIdioma(pt + "o serviço de impressão não está configurado ou não pôde ser iniciado.",
                        es + "el servicio de impresión no está configurado o no pudo iniciarse.",
                        en + "the print service is not set up or could not be started.");
    return NoIdioma(pt + "o serviço de impressão não aceitou o trabalho.",
                    es + "el servicio de impresión no aceptó el trabajo.",
                    en + "the print service did not accept the job.");
}
