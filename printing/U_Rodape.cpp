/*
 * Prints the footers of the sanitary documents and runs the routine that lays out the report rows
 * above a footer. Small text functions choose between what was typed on the form and what the
 * report query holds, and the footer functions place those texts at fixed lines and columns,
 * shifted by the form's column offset. The main routine, Executa, stamps the documents, prints row
 * by row, breaks pages and ends with the closing and the footer. Form and queries are shared
 * state: Executa leaves the running totals on the form after each row, and the footers read the
 * form's footer totals, which some of them first copy from the running ones. The queries must
 * therefore stand on the right row when a footer is printed.
 */
#include "printing/U_Rodape.h"

#include "db/DBTables.h"
#include "framework/AcoesQueGravam.h"
#include "framework/Dados.h"
#include "framework/Rotinas.h"
#include "framework/Rotinas_BD.h"
#include "printing/CamposDoCertificado.h"
#include "printing/U_ImpressaoComum.h"
#include "rtl/Unicode.h"
#include "ui/Dialogs.h"

// The match is exact, case included; any other setting selects the other layout. Callers keep the
// answer in a local, so one footer cannot mix two layouts.
bool MetodoC() {
    return VarToStr(LeConfiguracao("calculo_faturamento")) == "METODO_C";
}

// Both conditions must hold: the company prints its certificate data and the freight is not added
// to the invoice.
bool UsaRodapeReduzido(TF_CertificadoInspecao* Form) {
    TQuery* q = Form->Q_Verifica_Imprime_Dados;
    return colunas::Campo<campos_certificado::ImprimeDados>(q, "IMPRIME_DADOS_CERTIFICADO")->AsFloat() == 1 &&
           colunas::Campo<campos_certificado::ImprimeDados>(q, "SOMA_FRETE_NOTA")->AsFloat() == 0;
}

// The typed text is not trimmed, so even a single space counts as typed and hides the NOTAS field.
String TextoNotas(TF_CertificadoInspecao* Form) {
    const String digitadas = Form->edit_notas->Text();
    return !digitadas.empty()
               ? digitadas
               : colunas::Campo<campos_certificado::Relatorio>(Form->Q_RelatorioFrig, "NOTAS")->AsString();
}

// The separating space is there even when a field is empty: "5" and "" give "5 ".
String TextoGraus(TF_CertificadoInspecao* Form) {
    return Form->edGrau1->Text() + " " + Form->edGrau2->Text();
}

// A time value of 0, which is midnight, gives an empty string; SeTiver then prints nothing.
String TextoHoraLacre(TF_CertificadoInspecao* Form) {
    const TDateTime hora = Form->AdrockDateTimeEdit3->Time();
    return static_cast<double>(hora) != 0 ? TimeToStr(hora) : String();
}

// Two digits at least: 3 gives "03" and 0 gives "00".
String TextoVias(TF_CertificadoInspecao* Form) {
    return FormatFloat("00", Form->edVias->Value());
}

// When CheckBox2 is checked the typed field wins even if it is empty; there is no fallback to
// Valor. Callers work out Valor in either case.
String TextoDesdobramento(TF_CertificadoInspecao* Form, TEdit* Digitado, const String& Valor) {
    return Form->CheckBox2->Checked() ? Digitado->Text() : Valor;
}

// Order of choice: the typed consignee, then "DIVERSOS" when the form is flagged so, then the name
// the caller kept.
String TextoConsignatario(TF_CertificadoInspecao* Form, const String& Mantido) {
    if (!Form->edit_consignatario->Text().empty()) return Form->edit_consignatario->Text();
    return Form->imprimeDiversos ? String("DIVERSOS") : Mantido;
}

String TextoDestino(TF_CertificadoInspecao* Form) {
    if (!Form->edit_destino->Text().empty()) return Form->edit_destino->Text();
    return Form->imprimeDiversos
               ? String("DIVERSOS")
               : colunas::Campo<campos_certificado::Relatorio>(Form->Q_RelatorioFrig, "DESTINO")->AsString();
}

// With no origin in the report, Prefixo "WENLORA" and SIF "123" give "WENLORA - S.I.F 123". The
// separator stays when Prefixo is empty, giving " - S.I.F 123".
String TextoOrigemSIF(TF_CertificadoInspecao* Form, const String& Prefixo) {
    TQuery* q = Form->Q_RelatorioFrig;
    const String origem =
        colunas::Campo<campos_certificado::Relatorio>(q, "ESTABELECIMENTO_ORIGEM")->AsString();
    return !origem.empty()
               ? origem
               : Prefixo + " - S.I.F " + colunas::Campo<campos_certificado::Relatorio>(q, "SIF")->AsString();
}

// Prints the SIF numbers side by side. Deslocamento is a reference to the offset that the caller's
// Imprime reads, so raising it moves the next number to the right: with offset 0 and column 52,
// three numbers land at 52, 57 and 62. Prefixo and number together should fit in 5 characters, or
// they run into the next one.
void ListaSIF(TF_CertificadoInspecao* Form, const String& Prefixo, int& Deslocamento,
              const std::function<void(const String&)>& Imprime) {
    TQuery* q = Form->Q_SIF;
    // Closing first makes Open run the query again, so the list matches the current data and
    // parameters.
    q->Close();
    q->Open();
    if (q->Eof()) return;
    const int guardado = Deslocamento;
    // The offset goes back also when printing fails half-way.
    TFinally restaura([&Deslocamento, guardado] { Deslocamento = guardado; });
    for (q->First(); !q->Eof(); q->Next()) {
        Imprime(Prefixo + colunas::Campo<campos_certificado::Sif>(q, "SIF")->AsString());
        Deslocamento += 5;
    }
}

// Gives at most two pieces, each cut at 82 and trimmed before its line breaks are replaced; text
// beyond the second piece is not printed. A blank observation gives two empty strings.
std::pair<String, String> ObservacaoCertificado(TF_CertificadoInspecao* Form) {
    const String obs =
        colunas::Campo<campos_certificado::Relatorio>(Form->Q_RelatorioFrig, "OBSERVACAO_CERTIFICADO")
            ->AsString();
    if (Trim(obs).empty()) return {};
    std::pair<String, String> r;
    r.first = Form->trocaQuebrasLinha(Trim(InicioTexto(obs, 82)));
    const String resto = RestoTexto(obs, 82);
    if (!Trim(resto).empty()) r.second = Form->trocaQuebrasLinha(Trim(InicioTexto(resto, 82)));
    return r;
}

namespace {

// The shared footer printers: the form's columns shifted by deslocamentoColuna.
struct TRodapeComum {
    TF_CertificadoInspecao* f;
    // The offset is read from the form at each call, not stored, and this is what lets ListaSIF
    // move the text between two calls.
    void Imp(int l, int c, const String& t, TFonte fonte = comp17) const {
        f->RDprint1->ImpF(l, c + f->deslocamentoColuna, t, fonte, clNone);
    }
    String Campo(colunas::TNomeCampo<campos_certificado::Relatorio> nome) const {
        return colunas::Campo<campos_certificado::Relatorio>(f->Q_RelatorioFrig, nome)->AsString();
    }
    // Peso and Quantidade read the footer totals, not the running ones, so under method C this
    // must come before them. Without it they print what the form already holds.
    void CopiaTotais() const {
        f->totalQuantidadeRodape = f->totalQuantidade;
        f->totalPesoRodape = f->totalPeso;
    }
    // Right-aligned so that the decimals line up: 1234.5 becomes 9 characters with its thousands
    // separator and three decimals, after 6 blanks in a width of 15.
    String Peso(int largura = 15) const {
        return AlinhaDireita(FormatFloat(",0.000", f->totalPesoRodape), largura);
    }
    String Quantidade(int largura) const {
        return AlinhaDireita(FormatFloat(",0.00", f->totalQuantidadeRodape), largura);
    }
    // Hands over the same form field that Imp adds to the column; a copy would print all the
    // numbers on one spot.
    void SIFs(int l, int c, const String& prefixo) const {
        ListaSIF(f, prefixo, f->deslocamentoColuna, [&](const String& t) { Imp(l, c, t); });
    }
    // The first piece can be empty while the second is not, when the text opens with a long run of
    // blanks. The second still goes to line l + 1.
    void Observacao(int l, int c) const {
        const auto [primeira, segunda] = ObservacaoCertificado(f);
        if (!primeira.empty() || !segunda.empty()) {
            Imp(l, c, primeira);
            if (!segunda.empty()) Imp(l + 1, c, segunda);
        }
    }
    void SeTiver(int l, int c, const String& t) const {
        if (!t.empty()) Imp(l, c, t);
    }
};

// Positions of the Galvena and Wenlora guide footers (one table each).
struct TPosicoesGuia {
    // Each field is a line and a column. The names ending in C, and obs, are read under method C
    // alone; rotuloSIF, sifs, vias, cidade, dia, mes and ano are read without it. The rest serve
    // both.
    int notas[2], serie[2], peso[2], quantidade[2], graus[2], embarque[2], remetente[2], marca[2],
        consignatario[2], origem[2], sifsC[2], rotuloSIF[2], sifs[2], embarcador[2], meio[2], destino[2],
        lacre[2], hora[2], viasC[2], vias[2], obs[2], cidadeC[2], diaC[2], mesC[2], anoC[2], cidade[2],
        dia[2], mes[2], ano[2];
};

// Values are matched to the fields purely by position: the eighteenth pair, {28, 40}, is hora.
// Leaving out a pair would move the later ones up by one field and leave ano at {0, 0} without a
// compile error.
const TPosicoesGuia kGalvena = {
    {23, 25}, {23, 55}, {23, 71}, {23, 92}, {23, 107}, {24, 31}, {24, 95}, {25, 28}, {25, 98}, {26, 39},
    {26, 52}, {26, 45}, {26, 50}, {26, 97}, {27, 30},  {27, 92}, {28, 96}, {28, 40}, {29, 80}, {29, 75},
    {30, 15}, {32, 25}, {32, 77}, {32, 95}, {32, 126}, {33, 45}, {33, 86}, {33, 96}, {34, 125}};
const TPosicoesGuia kWenlora = {
    {23, 25}, {23, 49}, {23, 71}, {23, 92},  {23, 107}, {26, 31}, {26, 95}, {27, 28}, {27, 98}, {28, 39},
    {28, 52}, {28, 52}, {28, 58}, {28, 97},  {29, 30},  {29, 92}, {30, 96}, {31, 40}, {31, 80}, {32, 75},
    {32, 15}, {34, 45}, {34, 90}, {34, 100}, {34, 130}, {33, 45}, {33, 86}, {33, 96}, {34, 125}};

void RodapeGuia(TF_CertificadoInspecao* f, const TPosicoesGuia& p) {
    const TRodapeComum r{f};
    // Read once, because the copy of the totals, the SIF list and the places of the closing lines
    // must all follow the same method.
    const bool metodoC = MetodoC();
    if (metodoC) r.CopiaTotais();
    auto imp = [&](const int(&pos)[2], const String& t, TFonte fonte = comp17) {
        r.Imp(pos[0], pos[1], t, fonte);
    };
    imp(p.notas, TextoNotas(f));
    imp(p.serie, f->edSerie->Text());
    imp(p.peso, r.Peso(15));
    imp(p.quantidade, r.Quantidade(9));
    imp(p.graus, TextoGraus(f));
    imp(p.embarque, TextoDesdobramento(f, f->edtPontoEmbarque, r.Campo("PONTO_EMBARQUE")));
    imp(p.remetente, TextoDesdobramento(f, f->edtRemetente, r.Campo("REMETENTE")));
    imp(p.marca, TextoDesdobramento(f, f->edtMarca, r.Campo("MARCA")));
    imp(p.consignatario, TextoConsignatario(f, f->primeiroConsignatario));
    // Three outcomes: the typed origin when CheckBox2 is checked, the report's origin or brand
    // with SIF under method C, and otherwise nothing at this place.
    if (f->CheckBox2->Checked())
        imp(p.origem, f->edtEstabelecimentoOrigem->Text());
    else if (metodoC)
        imp(p.origem, TextoOrigemSIF(f, r.Campo("MARCA")));
    // Under method C the numbers follow the origin text, hence the comma before each; otherwise
    // they stand after a label of their own.
    if (metodoC) {
        r.SIFs(p.sifsC[0], p.sifsC[1], ",");
    } else {
        imp(p.rotuloSIF, "S.I.F.");
        r.SIFs(p.sifs[0], p.sifs[1], " ");
    }
    imp(p.embarcador, TextoDesdobramento(f, f->edtEmbarcador, r.Campo("EMBARCADOR")));
    imp(p.meio, r.Campo("MEIO_TRANSPORTE"));
    imp(p.destino, TextoDestino(f));
    imp(p.lacre, r.Campo("NUMERO_LACRE"));
    r.SeTiver(p.hora[0], p.hora[1], TextoHoraLacre(f));
    imp(metodoC ? p.viasC : p.vias, TextoVias(f));
    // These guides carry today's date; the issue date typed on the form is not used here.
    const TDateTime hoje = Date();
    // Right-aligned in 24 characters, so names of different length end in the same column: printed
    // at 45, the last letter is at 68.
    const String cidade = AlinhaDireita(r.Campo("CIDADE"), 24);
    if (metodoC) {
        r.Observacao(p.obs[0], p.obs[1]);
        imp(p.cidadeC, cidade, normal);
        imp(p.diaC, DiaData(hoje), normal);
        imp(p.mesC, MesData(hoje), normal);
        imp(p.anoC, AnoData(hoje), normal);
    } else {
        imp(p.cidade, cidade, normal);
        imp(p.dia, DiaData(hoje), normal);
        imp(p.mes, MesData(hoje), normal);
        imp(p.ano, AnoData(hoje), normal);
    }
}

// The reduced and Quelta footers: same items at their own places.
void RodapeSimples(TF_CertificadoInspecao* f, bool quelta) {
    // This footer does not call CopiaTotais, so the footer totals must be on the form before it
    // runs.
    const TRodapeComum r{f};
    struct P {
        int l, c;
    };
    // The first pair is the reduced footer's place, the second the Quelta one; keep that order in
    // each call below.
    auto at = [&](P reduzido, P q) { return quelta ? q : reduzido; };
    auto imp = [&](P p, const String& t, TFonte fonte = comp17) { r.Imp(p.l, p.c, t, fonte); };
    // The constant moves the totals line of the reduced footer alone; the lines below it are
    // literals and would have to be moved by hand.
    constexpr int totais = kPrimeiraLinhaRodapeReduzido;
    imp(at({totais, 25}, {27, 26}), TextoNotas(f));
    imp(at({totais, 49}, {27, 53}), f->edSerie->Text());
    imp(at({totais, 71}, {27, 80}), r.Peso(15));
    imp(at({totais, 92}, {27, 101}), r.Quantidade(9));
    imp(at({totais, 107}, {27, 116}), TextoGraus(f));
    imp(at({25, 31}, {29, 40}), r.Campo("PONTO_EMBARQUE"));
    imp(at({25, 95}, {29, 104}), r.Campo("REMETENTE"));
    // The reduced footer has a fixed brand and ignores CheckBox2 here; the Quelta one lets the
    // typed brand replace the report's.
    imp(at({26, 31}, {30, 40}),
        quelta ? TextoDesdobramento(f, f->edtMarca, r.Campo("MARCA")) : String("WENLORA"));
    imp(at({26, 95}, {30, 104}), TextoConsignatario(f, f->primeiroConsignatario));
    imp(at({28, 31}, {31, 40}), TextoOrigemSIF(f, quelta ? String() : String("WENLORA")));
    imp(at({28, 95}, {31, 104}), r.Campo("EMBARCADOR"));
    imp(at({29, 30}, {32, 39}), r.Campo("MEIO_TRANSPORTE"));
    imp(at({29, 95}, {32, 104}), TextoDestino(f));
    imp(at({30, 40}, {33, 49}), r.Campo("HORA_LACRE"));
    const String hora = TextoHoraLacre(f);
    if (!hora.empty()) imp(at({31, 40}, {33, 49}), hora);
    // Seal "55" and SIF "123" give "55 / S.I.F 123".
    imp(at({31, 96}, {33, 105}), r.Campo("NUMERO_LACRE") + " / S.I.F " + r.Campo("SIF"));
    imp(at({33, 71}, {34, 89}), TextoVias(f));
    const TDateTime hoje = Date();
    imp(at({36, 48}, {40, 49}), AlinhaDireita(r.Campo("CIDADE"), 24), normal);
    imp(at({36, 92}, {40, 99}), DiaData(hoje), normal);
    imp(at({36, 104}, {40, 113}), MesData(hoje), normal);
    imp(at({36, 134}, {40, 143}), AnoData(hoje, true), normal);
}

}  // namespace

void imprimeRodapeGuiaGalvena(TF_CertificadoInspecao* Form) {
    RodapeGuia(Form, kGalvena);
}

void imprimeRodapeGuiaWenlora(TF_CertificadoInspecao* Form) {
    RodapeGuia(Form, kWenlora);
}

void imprimeRodapeReduzido(TF_CertificadoInspecao* Form) {
    RodapeSimples(Form, false);
}

void imprimeRodapeGuiaQuelta(TF_CertificadoInspecao* Form) {
    RodapeSimples(Form, true);
}

// Holds two separate layouts: method C prints its own and returns, and the code after that return
// is for the other method. Within each, the company-data flag adds the company's items and changes
// where others go.
void imprimeRodapeCertificadoWenlora(TF_CertificadoInspecao* Form) {
    TF_CertificadoInspecao* f = Form;
    const TRodapeComum r{f};
    const bool metodoC = MetodoC();
    const bool dados = colunas::Campo<campos_certificado::ImprimeDados>(f->Q_Verifica_Imprime_Dados,
                                                                        "IMPRIME_DADOS_CERTIFICADO")
                           ->AsFloat() == 1;
    // A typed issue date counts when it is above 0; otherwise the report's DATA_EMISSAO is used,
    // not today as in the guides.
    const double emissao = static_cast<double>(f->edit_data_emissao->Date());
    const TDateTime data =
        emissao > 0
            ? TDateTime(emissao)
            : colunas::Campo<campos_certificado::Relatorio>(f->Q_RelatorioFrig, "DATA_EMISSAO")->AsDateTime();
    const String cidadeEmpresa =
        colunas::Campo<campos_certificado::Empresa>(f->Q_Empresa, "CIDADE")->AsString();
    const String nomeEmpresa =
        colunas::Campo<campos_certificado::Empresa>(f->Q_Empresa, "NOME_EMPRESA")->AsString();
    const bool desdobra = f->CheckBox2->Checked();
    if (metodoC) {
        r.CopiaTotais();
        r.Imp(22, 80, "Totais");
        r.Imp(22, 88, r.Peso(15));
        r.Imp(22, 107, r.Quantidade(12));
        r.Imp(23, 25, TextoNotas(f));
        r.Imp(23, 75, f->edSerie->Text());
        r.Imp(23, 129, TextoGraus(f));
        r.Imp(24, 5, f->edObsGeral->Text(), expandido);
        r.Imp(25, 28, TextoDesdobramento(f, f->edtPontoEmbarque, r.Campo("PONTO_EMBARQUE")));
        // Two different form fields are involved: edtRemetente when CheckBox2 is checked, even if
        // empty, then edit_remetente if it has text, then the report's sender.
        String remetente = desdobra                             ? f->edtRemetente->Text()
                           : !f->edit_remetente->Text().empty() ? f->edit_remetente->Text()
                                                                : r.Campo("REMETENTE");
        r.Imp(25, 92, remetente);
        if (dados) r.Imp(26, 37, cidadeEmpresa);
        // The brand starts at 27 and the company's city at 37 on the same line, so a typed brand
        // has 10 columns before it meets the city.
        r.Imp(26, 27, desdobra ? f->edtMarca->Text() : String("WENLORA"));
        r.Imp(26, 96, TextoConsignatario(f, f->primeiroConsignatario));
        r.Imp(27, 36, TextoDesdobramento(f, f->edtEstabelecimentoOrigem, r.Campo("ESTABELECIMENTO_ORIGEM")));
        r.Imp(27, 93, TextoDesdobramento(f, f->edtEmbarcador, r.Campo("EMBARCADOR")));
        if (dados) r.Imp(28, 47, "S.I.F. " + r.Campo("SIF"));
        r.Imp(27, 52, "S.I.F.");
        r.SIFs(27, 58, " ");
        r.Imp(28, 27, r.Campo("MEIO_TRANSPORTE"));
        r.Imp(28, 88, TextoDestino(f));
        r.Observacao(29, 74);
        r.SeTiver(29, 39, TextoHoraLacre(f));
        r.Imp(30, 20, r.Campo("NUMERO_LACRE"));
        // A copy count of 0 is left out here, while the guide footers print it as "00".
        if (f->edVias->Value() > 0) r.Imp(31, 93, TextoVias(f));
        if (dados) {
            r.Imp(34, 84, DiaData(data), normal);
            r.Imp(34, 96, MesData(data), normal);
            r.Imp(34, 125, AnoData(data), normal);
        } else {
            r.Imp(33, 71, cidadeEmpresa, normal);
            r.Imp(33, 109, DiaData(data), normal);
            r.Imp(33, 121, MesData(data), normal);
            r.Imp(33, 150, AnoData(data), normal);
        }
        return;
    }
    // The totals are not copied on this path, so the values already in the form's footer totals
    // are printed.
    r.Imp(23, 77, r.Peso(15));
    r.Imp(23, 97, r.Quantidade(10));
    r.Imp(23, 30, TextoNotas(f));
    r.Imp(23, 60, f->edSerie->Text());
    r.Imp(23, 113, TextoGraus(f));
    r.Imp(25, 15, f->edObsGeral->Text(), expandido);
    if (dados) {
        r.Imp(26, 37, cidadeEmpresa);
        r.Imp(26, 103, nomeEmpresa);
    }
    r.Imp(27, 33, TextoDesdobramento(f, f->edtMarca, r.Campo("MARCA")));
    r.Imp(27, 103, TextoConsignatario(f, f->primeiroConsignatario));
    if (dados) {
        r.Imp(28, 47, "S.I.F. " + r.Campo("SIF"));
        r.Imp(28, 103, nomeEmpresa);
    }
    r.SIFs(28, 52, " ");
    if (dados)
        r.Imp(29, 39, "Rodoviário - " + r.Campo("MEIO_TRANSPORTE"));
    else
        r.Imp(29, 35, r.Campo("MEIO_TRANSPORTE"));
    r.Imp(29, 96, TextoDestino(f));
    r.SeTiver(30, 47, TextoHoraLacre(f));
    r.Imp(30, 100, r.Campo("NUMERO_LACRE"));
    if (f->edVias->Value() > 0) r.Imp(31, 87, TextoVias(f));
    if (!dados) r.Imp(34, 55, cidadeEmpresa, normal);
    r.Imp(34, 94, DiaData(data), normal);
    r.Imp(34, 106, MesData(data), normal);
    r.Imp(34, 135, AnoData(data), normal);
}

// ---- the main routine ------------------------------------------------------------------------

String TImpressaoRodape::Campo(colunas::TNomeCampo<campos_certificado::Relatorio> Nome) const {
    // Reads the row the report query stands on at the moment of the call, so a value needed later
    // must be kept before Next.
    return colunas::Campo<campos_certificado::Relatorio>(Rel(), Nome)->AsString();
}

// Shifts by this object's own Deslocamento, not by the form's deslocamentoColuna that the footer
// functions above use.
void TImpressaoRodape::Imp(int L, int Coluna, const String& Texto, TFonte Fonte) {
    Form()->RDprint1->ImpF(L, Coluna + Deslocamento, Texto, Fonte, clNone);
}

// Linha is the next free line. With PrimeiraLinha 10 and 12 lines, 10 to 21 are usable and 22
// means full. Observation lines may have a limit of their own; 0 there falls back to the normal
// one.
bool TImpressaoRodape::PaginaCheia(bool Observacao) const {
    const int linhas = Observacao && LinhasObservacao > 0 ? LinhasObservacao : Linhas;
    return Linha - PrimeiraLinha >= linhas;
}

// The footer and Continua belong to the page being left, so they run before Linha goes back to the
// top and the printer starts a new page. The totals are cleared last, which makes them totals per
// page. Continua may be empty; Rodape is called without a test.
void TImpressaoRodape::QuebraPagina(bool Observacao) {
    Rodape();
    if (Continua) Continua(Observacao);
    Linha = PrimeiraLinha;
    Form()->RDprint1->Novapagina();
    TotalQuantidade = 0;
    TotalPeso = 0;
}

void TImpressaoRodape::Executa() {
    TF_CertificadoInspecao* f = Form();
    Linha = PrimeiraLinha;
    TotalQuantidade = 0;
    TotalPeso = 0;
    // The header values below come from the first row, so the query has to be moved there before
    // they are read.
    Rel()->First();
    const String digitado = f->edit_consignatario->Text();
    // The report's consignee is used when the mode asks for it or the typed one is blank.
    // Otherwise the typed text is taken, trimmed or as it stands according to the mode.
    if (ConsignatarioInicial == ciConsignatario || Trim(digitado).empty())
        Consignatario = Campo("CONSIGNATARIO");
    else
        Consignatario = ConsignatarioInicial == ciDigitadoAparado ? Trim(digitado) : digitado;
    // Cut after the choice, so the limit holds for both sources; 0 means no limit.
    if (ConsignatarioMaximo > 0) Consignatario = InicioTexto(Consignatario, ConsignatarioMaximo);
    Destino = Campo("DESTINO");
    Remetente = Trim(f->edit_remetente->Text()).empty() ? Campo("REMETENTE") : f->edit_remetente->Text();
    Embarcador = Trim(f->edit_embarcador->Text()).empty() ? Campo("EMBARCADOR") : f->edit_embarcador->Text();
    const double emissao = static_cast<double>(f->edit_data_emissao->Date());
    DataDocumento = emissao > 0 ? TDateTime(emissao) : Date();
    // The first radio option gives "G"; any other index, including -1 for no selection, gives "C".
    Tipo = f->AdrockRadioGroup1->ItemIndex() != 0 ? "C" : "G";
    // Comes after Tipo is set, because Carimba sends it to the database, and is skipped when the
    // report has no rows.
    if (!Rel()->Eof()) Carimba();

    while (!Rel()->Eof()) {
        // Tested before a row is printed, not after, so a last row that exactly fills the page
        // does not open another one.
        if (PaginaCheia()) QuebraPagina();
        const double peso = colunas::Campo<campos_certificado::Relatorio>(Rel(), "PESO")->AsFloat();
        const double quantidade =
            colunas::Campo<campos_certificado::Relatorio>(Rel(), "QUANTIDADE")->AsFloat();
        Imp(Linha, ColunaDescricao, Campo("DESCRICAO"));
        Imp(Linha, ColunaPeso, AlinhaDireita(FormatFloat(",0.000", peso), 15));
        Imp(Linha, ColunaQuantidade, AlinhaDireita(FormatFloat(",0.00", quantidade), LarguraQuantidade));
        Imp(Linha, ColunaNatureza, Campo("NATUREZA_VOLUME"));
        // Runs while the query is still on the printed row and Linha is still its line; the totals
        // do not include the row yet.
        if (DepoisDaLinha) DepoisDaLinha();
        TotalQuantidade += quantidade;
        TotalPeso += peso;
        Rel()->Next();
        // Keeps the line just printed, before Linha moves on to the next free one.
        UltimaLinha = Linha;
        // QuebraPagina does not reset this, so it counts across pages, unlike Linha.
        ++LinhasImpressas;
        ++Linha;
        f = Form();
        // The form's fields are brought up to date before verificaDiversos is called and before
        // any footer that a later page break prints.
        f->ultimoConsignatario = Consignatario;
        f->ultimoDestino = Destino;
        f->totalQuantidade = TotalQuantidade;
        f->totalPeso = TotalPeso;
        f->verificaDiversos();
    }
    // The closing still belongs to the last page, so it comes before the footer; both also run for
    // a report without rows.
    if (Fechamento) Fechamento();
    Rodape();
}

void TImpressaoRodape::FechamentoMemo(int Asteriscos, int ColunaAsteriscos, int Limite) {
    TStrings* linhas = Form()->Memo1->Lines();
    if (linhas->Count() > 0 || Linha - PrimeiraLinha < Limite) {
        if (PaginaCheia(true)) QuebraPagina(true);
        // At the top of a page there are no rows above to close, so the asterisks are left out.
        if (Linha != PrimeiraLinha) {
            Imp(Linha, ColunaAsteriscos, ReplicaCaractere(U'*', Asteriscos), normal);
            ++Linha;
        }
    }
    for (int i = 0; i < linhas->Count(); ++i) {
        if (PaginaCheia(true)) QuebraPagina(true);
        // The label is repeated at the top of each page the memo runs on to. It is 6 characters
        // long, the same as the blanks before the memo text, so the two do not overlap.
        if (i == 0 || Linha == PrimeiraLinha) Imp(Linha, 6, "OBS : ", normal);
        Imp(Linha, 6, "      " + linhas->Strings(i), normal);
        ++Linha;
    }
}

// Prints the text in pieces of Largura, breaking pages as needed, then fills the rest of the page
// with rows of asterisks. Texto is passed by value because the loop uses it up; an empty one gives
// asterisks alone.
void TImpressaoRodape::FechamentoPedacos(String Texto, int Largura, int Coluna) {
    while (!Texto.empty()) {
        if (PaginaCheia(true)) QuebraPagina(true);
        String pedaco = InicioTexto(Texto, Largura);
        // Pads by display width rather than by string length: a piece 100 wide with Largura 120
        // gets 20 asterisks.
        pedaco += ReplicaCaractere(U'*', Largura - static_cast<int>(unicode::Width(pedaco)));
        Texto = RestoTexto(Texto, Largura);
        Imp(Linha, Coluna, pedaco);
        ++Linha;
    }
    // Stops when the page is full and does not break it, so the footer printed next stays on this
    // page.
    while (!PaginaCheia(true)) {
        Imp(Linha, Coluna, ReplicaCaractere(U'*', Largura));
        ++Linha;
    }
}

// Marks the lots of the orders listed in torva.clausula_in under chave 0; that list has to be
// filled before Executa runs.
void TImpressaoRodape::Carimba() {
    TOwned<TQuery> q = NewOwned<TQuery>(nullptr);
    q->SetDatabaseName("Data_Base");
    q->SQL().SetText(TextoCarimboLotes(ProgramaCarimbo, false,
                                       "               AND IP.SEQUENCIAL_PEDIDO IN (select numero from "
                                       "torva.clausula_in where chave = 0))"));
    q->ParamByName("TIPO_DOCUMENTO")->SetAsString(Tipo);
    q->ParamByName("NUMERO_DOCUMENTO")->SetAsInteger(Form()->numeroDocumento);
    // The unit of work is opened just before the update, and Commit is reached only if ExecSQL
    // raises nothing.
    auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::CarimbaDocumentos);
    q->ExecSQL();
    trabalho.Commit();
}

// Both separators go in even beside empty parts, so the result is trimmed before the test: three
// empty fields with a blank Separador get no "OBS: " label.
String ObservacaoJunta(TF_CertificadoInspecao* Form, const String& Separador) {
    String texto = JuntaLinhas(Trim(Form->edObsGeral->Text()) + Separador + Trim(Form->Memo1->Text()) +
                               Separador + Trim(Form->DBMemo1->Text()));
    if (!Trim(texto).empty()) texto = "OBS: " + texto;
    return texto;
}

// Programa is placed between SELECT and DISTINCT, so it must be text that SQL accepts there, such
// as a comment tag, or empty. A product whose COMESTIVEL is null counts as 0. The orders come from
// the same list that Carimba uses.
int ClasseProduto(const String& Programa) {
    TOwned<TQuery> q = NewOwned<TQuery>(nullptr);
    q->SetDatabaseName("Data_Base");
    for (const String& l : std::initializer_list<String>{
             "SELECT " + Programa + " DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL ",
             "  FROM TORVA_MAT.NOTA_SAIDA         NOTA,", "       TORVA_VEN.ITEM_SAIDA_PRODUTO ITEM,",
             "       TORVA_VEN.PRODUTO            PROD",
             " WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA",
             "   AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO",
             "   AND NOTA.SEQUENCIAL_PEDIDO in (SELECT NUMERO FROM TORVA.CLAUSULA_IN WHERE CHAVE=0)"})
        q->SQL().Add(l);
    q->Open();
    // Abort raises an exception, so the caller gets no class and the field below is not read from
    // an empty result.
    if (q->Eof()) {
        MessageDlg("Não há produtos para imprimir!", mtError, {mbOK});
        Abort();
    }
    return colunas::Campo<campos_certificado::Comestivel>(q, "COMESTIVEL")->AsInteger();
}
