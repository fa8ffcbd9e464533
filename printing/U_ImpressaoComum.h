// Helpers the certificate and guide layouts share: the number masks, the date parts of a footer
// and the observation text.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "rtl/SysUtils.h"
#include "rtl/System.h"

// A weight as ",0.000" right-justified to 15; a quantity as ",0.00" right-justified to 10.
String TextoPeso(double Valor);
String TextoQuantidade(double Valor);

// The day ("DD"), the Portuguese month name and the year ("YYYY" or "YY") of a date; all empty for
// a date of 0 or less (a missing date prints nothing rather than 30 Dezembro 1899).
String DiaData(TDateTime Data);
String MesData(TDateTime Data);
String AnoData(TDateTime Data, bool DoisDigitos = false);

// The observation of a document: the memo text (trimmed unless Untrimmed), one blank and the
// order's certificate observation, the whole trimmed.
String TextoObservacao(const String& Memo, const String& ObservacaoPedido, bool Untrimmed = false);

// The first Largura characters of Texto, and Texto without them.
String InicioTexto(const String& Texto, int Largura);
String RestoTexto(const String& Texto, int Largura);

// The batch stamp: one block that writes the document's type and number (:TIPO_DOCUMENTO,
// :NUMERO_DOCUMENTO) on the entry batches of the printed orders' items, those of the company's SIF.
// Programa tags the select (and the update too when NoUpdate); Pedidos is the condition that picks
// the items (on IP), closing the select's parenthesis. The block's lines end in CR LF.
String TextoCarimboLotes(const String& Programa, bool ProgramaNoUpdate, const String& Pedidos);

// ---- helpers of the single-routine and footer-procedure layouts --------------------------------

class TCustomMemo;

// The sender and shipper that replace the first row's when its REMETENTE is exactly "SORBELHA"
// (case counts): company 3's Razao_Social, read by a query of its own on "Data_Base" (freed also
// when it fails), and the fixed shipper "FRIGORIFICO TULMAVIA LTDA". nullopt for any other sender.
struct TRemetenteEmbarcador {
    String Remetente;
    String Embarcador;
};
std::optional<TRemetenteEmbarcador> RemetenteSorbelha(const String& RemetenteDaLinha);

// The company's billing date, TORVA_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO, asked on "Data_Base" with
// the company bound (never spliced into the SQL text). Linha: the query ran and gave a row; Data:
// the date, 0 when the function gave Null. A failure of the query is not reported (Linha false).
struct TFaturamento {
    bool Linha = false;
    TDateTime Data{0};
};
TFaturamento DataFaturamento(const Variant& CodigoEmpresa);
// The billing date when there is one (a row with a date), else today.
TDateTime DataFaturamentoOuHoje(const Variant& CodigoEmpresa);

// An observation printed in up to three chunks of Largura characters of Texto (untrimmed, counted
// in characters), by the length Comprimento the layout measured: the first when Comprimento is
// above 1, the second above Largura, the third above 2 * Largura + 1 (253 for chunks of 126). The
// chunks come as cut, neither trimmed nor cleaned of line breaks.
std::vector<String> PedacosObservacao(const String& Texto, int Comprimento, int Largura);

// Observation lines under a label: for each of Quantas lines, when Linha has reached Limite the page
// is full and Quebra runs (the layout's footer and new page; it sets Linha back to Primeira); then
// Imprime(Indice, Rotulo) prints the line at Linha, Rotulo telling it to print the label too (on the
// first line and on every line that starts at Primeira); then Linha grows by 1.
void LinhasSobRotulo(int Quantas, int& Linha, int Primeira, int Limite, const std::function<void()>& Quebra,
                     const std::function<void(int Indice, bool Rotulo)>& Imprime);

// Lends a memo to a layout: keeps its text on construction and gives it back when the layout leaves
// (trimmed when Aparado), also when an error leaves it. Giving it back is a TFinally: a failure to
// give it back goes on, or is logged while another error leaves the layout.
class TMemoEmprestado {
  public:
    explicit TMemoEmprestado(TCustomMemo* Memo, bool Aparado = false);
    const String& Texto() const { return texto_; }

  private:
    String texto_;
    TFinally<std::function<void()>> devolve_;
};

// The memo's trimmed text followed by Preenchimento, then its last visual lines deleted until at
// most MaximoLinhas remain.
void PreencheMemo(TCustomMemo* Memo, const String& Preenchimento, int MaximoLinhas);

// An invoice number as the footers print it at a change of invoice: the general number format, no
// thousands separator.
String NotaGeral(double Nota);

// The text with every line break among its first characters (as many as the trimmed text has)
// replaced by a blank: the certificate forms' observation on one line.
String TrocaQuebrasLinha(const String& Texto);

// The form the host's variable holds, checked to be a Classe (T's class name).
template <class T>
T* FormularioDe(TObject** Formulario, const char* Classe) {
    TObject* form = Formulario != nullptr ? *Formulario : nullptr;
    if (form == nullptr) throw Exception(String(Classe) + " esperado: nenhum formulário recebido");
    if (!form->InheritsFrom(Classe))
        throw Exception(String(Classe) + " esperado: recebido " + String(form->ClassName()));
    return static_cast<T*>(form);
}
