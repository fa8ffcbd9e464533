/*
 * Gives the layouts text ready to print, two small database lookups and some page and memo steps.
 * InicioTexto and RestoTexto cut a text at the same point, and PedacosObservacao builds its chunks
 * with them. RemetenteSorbelha lets a query error reach the caller, while DataFaturamento turns it
 * into an empty result. LinhasSobRotulo leaves printing and page turning to the functions it is
 * given.
 */
#include "printing/U_ImpressaoComum.h"

#include "db/DBTables.h"
#include "framework/Colunas.h"
#include "framework/Rotinas.h"
#include "rtl/Unicode.h"
#include "ui/StdCtrls.h"

String TextoPeso(double Valor) {
    return AlinhaDireita(FormatFloat(",0.000", Valor), 15);
}

String TextoQuantidade(double Valor) {
    return AlinhaDireita(FormatFloat(",0.00", Valor), 10);
}

String DiaData(TDateTime Data) {
    if (static_cast<double>(Data) <= 0) return "";
    return FormatDateTime("dd", Data);
}

String MesData(TDateTime Data) {
    if (static_cast<double>(Data) <= 0) return "";
    return NomeMes(DecodificaDataHora(Data).Mes);
}

String AnoData(TDateTime Data, bool DoisDigitos) {
    if (static_cast<double>(Data) <= 0) return "";
    return FormatDateTime(DoisDigitos ? "yy" : "yyyy", Data);
}

// With memo "A" plus two blanks and order text "B", the result is "A B", or "A", three blanks and
// "B" when Untrimmed. The outer Trim leaves no stray blank when either part is empty.
String TextoObservacao(const String& Memo, const String& ObservacaoPedido, bool Untrimmed) {
    return Trim((Untrimmed ? Memo : Trim(Memo)) + " " + ObservacaoPedido);
}

// A negative Largura counts as 0, which gives an empty text here and the whole text in RestoTexto.
String InicioTexto(const String& Texto, int Largura) {
    return Texto.substr(0, unicode::WidthOffset(Texto, static_cast<size_t>(std::max(Largura, 0))));
}

String RestoTexto(const String& Texto, int Largura) {
    return Texto.substr(unicode::WidthOffset(Texto, static_cast<size_t>(std::max(Largura, 0))));
}

namespace {
// The company whose name the SORBELHA sender prints, and the company's billing date.
constexpr const char* CamposEmpresaSorbelha[] = {"Razao_Social"};
// The column name also stands in the select and in the Campo call below; change all three
// together.
constexpr colunas::TConsulta EmpresaSorbelha{CamposEmpresaSorbelha};
constexpr const char* CamposFaturamento[] = {"Data_Faturamento"};
constexpr colunas::TConsulta Faturamento{CamposFaturamento};
}  // namespace

std::optional<TRemetenteEmbarcador> RemetenteSorbelha(const String& RemetenteDaLinha) {
    if (RemetenteDaLinha != "SORBELHA") return std::nullopt;
    auto q = NewOwned<TQuery>(nullptr);
    q->SetDatabaseName("Data_Base");
    q->SQL().Add("Select Razao_Social");
    q->SQL().Add("  from torva_fis.empresa");
    q->SQL().Add(" where codigo_empresa = 3");
    q->Open();
    return TRemetenteEmbarcador{colunas::Campo<EmpresaSorbelha>(q, "Razao_Social")->AsString(),
                                "FRIGORIFICO TULMAVIA LTDA"};
}

TFaturamento DataFaturamento(const Variant& CodigoEmpresa) {
    TFaturamento r;
    try {
        auto q = NewOwned<TQuery>(nullptr);
        q->SetDatabaseName("Data_Base");
        // The company is bound: a value of the report query never becomes SQL text.
        q->SQL().Add(
            "SELECT Torva_ven.pkg_nota_saida.data_faturamento(:CODIGO_EMPRESA) Data_Faturamento "
            "  FROM dual ");
        q->ParamByName("CODIGO_EMPRESA")->SetAsString(VarToStr(CodigoEmpresa));
        q->Open();
        if (q->Eof()) return r;
        TField* f = colunas::Campo<Faturamento>(q, "Data_Faturamento");
        r.Data = f->IsNull() ? TDateTime(0) : f->AsDateTime();
        // Set only once the date has been read: a Null date gives true with 0, no row gives false
        // with 0.
        r.Linha = true;
    } catch (const Exception&) {
        // The billing date is optional: any failure falls back to today.
        r = TFaturamento{};
    }
    return r;
}

// A failed query, no row and a Null date all end in today's date, and the caller cannot tell them
// apart.
TDateTime DataFaturamentoOuHoje(const Variant& CodigoEmpresa) {
    const TFaturamento f = DataFaturamento(CodigoEmpresa);
    return f.Linha && static_cast<double>(f.Data) > 0 ? f.Data : Date();
}

std::vector<String> PedacosObservacao(const String& Texto, int Comprimento, int Largura) {
    std::vector<String> out;
    // For Largura 126 the limits are 1, 126 and 253: a length of 127 gives two chunks, 253 still
    // two, 254 three. They start at 0, 126 and 252, and nothing past 378 is returned.
    const int limites[] = {1, Largura, 2 * Largura + 1};
    for (int i = 0; i < 3; ++i) {
        if (Comprimento <= limites[i]) break;
        out.push_back(InicioTexto(RestoTexto(Texto, i * Largura), Largura));
    }
    return out;
}

void LinhasSobRotulo(int Quantas, int& Linha, int Primeira, int Limite, const std::function<void()>& Quebra,
                     const std::function<void(int Indice, bool Rotulo)>& Imprime) {
    for (int i = 0; i < Quantas; ++i) {
        // With Primeira 10, Limite 12 and Linha 11, three lines go to 11 with the label, 10 of the
        // next page with the label, and 11 without. Linha may return equal to Limite, as the page
        // is turned only when another line comes.
        if (Linha >= Limite) Quebra();
        Imprime(i, i == 0 || Linha == Primeira);
        ++Linha;
    }
}

// The restoring function uses texto_, which must therefore stay declared before devolve_: members
// are destroyed in reverse order, so the text still exists when it runs. It also holds this and
// Memo, so the memo must outlive the object.
TMemoEmprestado::TMemoEmprestado(TCustomMemo* Memo, bool Aparado)
    : texto_(Memo->Text()),
      devolve_([this, Memo, Aparado] { Memo->SetText(Aparado ? Trim(texto_) : texto_); }) {}

// Overwrites the memo, and lines are removed from the end whether they hold filling or the user's
// own text.
void PreencheMemo(TCustomMemo* Memo, const String& Preenchimento, int MaximoLinhas) {
    Memo->SetText(Trim(Memo->Text()) + Preenchimento);
    TStrings* linhas = Memo->Lines();
    while (linhas->Count() > MaximoLinhas) linhas->Delete(linhas->Count() - 1);
}

String NotaGeral(double Nota) {
    return FloatToStr(Nota);
}

String TrocaQuebrasLinha(const String& Texto) {
    // Trim counts characters, so does the scan; the line breaks themselves are single bytes.
    const size_t n = unicode::CharCount(Trim(Texto));
    String out = Texto;
    size_t i = 0;
    // Each break character becomes one blank, so "A", CR, LF, "B" turns into "A", two blanks and
    // "B", with the length kept. Decode moves i on by a whole character, so i and k stay in step
    // on multi-byte text.
    for (size_t k = 0; k < n && i < out.size(); ++k) {
        if (out[i] == '\r' || out[i] == '\n') out[i] = ' ';
        unicode::Decode(out, i);
    }
    return out;
}

// Pedidos follows the last condition of the WHERE, so it must start with AND and also bring the
// closing parenthesis. The block holds no COMMIT; that is left to the caller.
String TextoCarimboLotes(const String& Programa, bool ProgramaNoUpdate, const String& Pedidos) {
    // The blank is added only to a real tag, to part it from the word that follows.
    const String programa = Programa.empty() ? String() : Programa + " ";
    String texto;
    for (const String& l : std::initializer_list<String>{
             "BEGIN",
             "FOR REG IN (SELECT " + programa + "LE.ID_LOTE_ENTRADA",
             "              FROM TORVA_FIS.EMPRESA E,",
             "                   TORVA_VEN.PEDIDO P,",
             "                   TORVA_VEN.ITEM_PEDIDO IP,",
             "                   TORVA_VEN.ITEM_PEDIDO_LOTE IPL,",
             "                   TORVA_PCP.LOTE_ENTRADA LE",
             "             WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA",
             "               AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO",
             "               AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO",
             "               AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE",
             "               AND TO_CHAR(E.SIF) = LE.CODIGO_SIF",
             Pedidos,
             " LOOP",
             "   UPDATE " + (ProgramaNoUpdate ? programa : String()) + "TORVA_PCP.LOTE_ENTRADA",
             "      SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO,",
             "          NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO",
             "    WHERE ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA;",
             " END LOOP;",
             "END;"})
        texto += l + "\r\n";
    return texto;
}
