/*
 * Prints a certificate or transit guide from the form's report query, driven by a layout's table.
 * A temporary TImpressao holds the state of one print: it finds out whether the order is edible,
 * picks that branch's geometry, then walks the rows, stamping batches and breaking pages as it
 * goes. The body line, the row count and the reserved observation lines together decide when to
 * break and where the text goes. After the rows, the closing step fills the last page and prints
 * its footer. The geometry must be chosen before anything is positioned, and each footer printed
 * before its page's totals are cleared.
 */
#include "printing/U_MultiPagina.h"

#include "db/DBTables.h"
#include "framework/AcoesQueGravam.h"
#include "framework/Dados.h"
#include "framework/Rotinas.h"
#include "printing/CamposDoCertificado.h"
#include "printing/U_ImpressaoComum.h"
#include "rtl/Unicode.h"
#include "ui/Dialogs.h"

namespace {

// Tells Rodape what caused it: a full page in the row loop, a full page while finishing the
// observation, or the end of the document. Some columns and the date depend on it.
enum TRodape { rdQuebraLinhas, rdQuebraFechamento, rdFechamento };

// Each string becomes one line of the SQL; the query has no owner component and is freed with the
// returned handle.
TOwned<TQuery> Consulta(std::initializer_list<const char*> linhas) {
    auto q = NewOwned<TQuery>(nullptr);
    q->SetDatabaseName("Data_Base");
    for (const char* l : linhas) q->SQL().Add(l);
    return q;
}

// One call of the routine: its working state and the steps.
class TImpressao {
  public:
    // Keeps the layout by reference and the address of the form variable, so both must outlive the
    // object.
    TImpressao(TObject** formulario, const TLayoutMultiPagina& layout) : var_(formulario), layout_(layout) {}

    void Executa() {
        // Comes before the product query, which can end the print; PaginaComProduto runs only once
        // that query has found a row.
        if (layout_.PaginaNaEntrada) layout_.PaginaNaEntrada(Form()->RDprint1);
        const bool comestivel = Comestivel();
        if (layout_.PaginaComProduto) layout_.PaginaComProduto(Form()->RDprint1);
        g_ = comestivel ? layout_.Comestivel : layout_.NaoComestivel;
        Inicio(comestivel);
        // Inicio has put the query on its first row, so this single stamp uses that row's order
        // and product.
        if (layout_.CarimbaUmaVez) {
            tipo_ = Form()->AdrockRadioGroup1->ItemIndex() != 0 ? "C" : "G";
            Carimba();
        }
        TQuery* q = Rel();
        while (!q->Eof()) {
            ++linhas_;
            if (!layout_.CarimbaUmaVez) {
                tipo_ = Form()->AdrockRadioGroup1->ItemIndex() != 0 ? "C" : "G";
                Carimba();
            }
            if (linhas_ + b_ > g_.R && atual_ == g_.F + g_.R) QuebraPagina(rdQuebraLinhas);
            Imp(atual_, g_.ColunaDescricao, Campo("DESCRICAO"));
            Imp(atual_, g_.ColunaPeso,
                TextoPeso(colunas::Campo<campos_certificado::Relatorio>(Rel(), "PESO")->AsFloat()));
            Imp(atual_, g_.ColunaQuantidade,
                TextoQuantidade(
                    colunas::Campo<campos_certificado::Relatorio>(Rel(), "QUANTIDADE")->AsFloat()));
            Imp(atual_, g_.ColunaNatureza, Campo("NATUREZA_VOLUME"));
            // Added after any page break, so the row that caused the break counts towards the new
            // page.
            totalQuantidade_ += colunas::Campo<campos_certificado::Relatorio>(Rel(), "QUANTIDADE")->AsFloat();
            totalPeso_ += colunas::Campo<campos_certificado::Relatorio>(Rel(), "PESO")->AsFloat();
            Rel()->Next();
            ++atual_;
            Form()->verificaDiversos();
            if (!obs_.empty() && linhas_ == g_.R - b_)
                while (!obs_.empty() && atual_ > e_ && atual_ <= g_.F + g_.R - 1) LinhaObservacao();
        }
        Fechamento();
    }

  private:
    TF_CertificadoInspecao* Form() const { return CertificadoDe(var_); }
    TQuery* Rel() const { return Form()->Q_RelatorioFrig; }
    String Campo(colunas::TNomeCampo<campos_certificado::Relatorio> nome) const {
        return colunas::Campo<campos_certificado::Relatorio>(Rel(), nome)->AsString();
    }
    // The only place where the column shift S is added; callers pass unshifted columns.
    void Imp(int linha, int coluna, const String& texto) {
        Form()->RDprint1->ImpF(linha, coluna + g_.S, texto, {comp17}, clNone);
    }
    void Imp(const TPosicao& p, const String& texto) {
        if (p.Linha > 0) Imp(p.Linha, p.Coluna, texto);
    }

    // Looks up the products on the order's outgoing notes. A null COMESTIVEL is read as 0, and
    // just the value 1 selects the edible geometry.
    bool Comestivel() {
        const String& tag = layout_.Comestivel.Programa;
        auto q = Consulta({"  FROM TORVA_MAT.NOTA_SAIDA NOTA ", "     , TORVA_VEN.ITEM_SAIDA_PRODUTO ITEM ",
                           "     , TORVA_VEN.PRODUTO PROD",
                           " WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA",
                           "   AND ITEM.SEQUENCIAL_PRODUTO    = PROD.SEQUENCIAL_PRODUTO ",
                           "   AND NOTA.SEQUENCIAL_PEDIDO     = :SEQUENCIAL_PEDIDO"});
        // The list above starts at FROM, so the SELECT line goes in at index 0. The tag comes from
        // the edible geometry because the branch isn't known until this query has run.
        q->SQL().Insert(0, layout_.ProgramaNoComestivel && !tag.empty()
                               ? "SELECT " + tag + " DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL "
                               : String("SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL "));
        q->ParamByName("SEQUENCIAL_PEDIDO")
            ->SetAsInteger(
                colunas::Campo<campos_certificado::Relatorio>(Rel(), "SEQUENCIAL_PEDIDO")->AsInteger());
        q->Open();
        // Abort leaves the routine here, before any batch is stamped or any line printed.
        if (q->Eof()) {
            MessageDlg("Não há produtos para imprimir!", mtError, {mbOK});
            Abort();
        }
        return colunas::Campo<campos_certificado::Comestivel>(q, "COMESTIVEL")->AsInteger() == 1;
    }

    // Needs g_ already chosen. Fixes the parties, the date and the observation from the first row,
    // before the loop moves the query.
    void Inicio(bool comestivel) {
        TF_CertificadoInspecao* f = Form();
        atual_ = g_.F;
        e_ = g_.F;
        Rel()->First();
        consignatario_ = Trim(f->edit_consignatario->Text()).empty() ? Campo("CONSIGNATARIO")
                                                                     : f->edit_consignatario->Text();
        embarcador_ =
            Trim(f->edit_embarcador->Text()).empty() ? Campo("EMBARCADOR") : f->edit_embarcador->Text();
        // An empty result means the layout has no fixed shipper for this case, so the value chosen
        // above stays.
        if (layout_.EmbarcadorFixo) {
            const String fixo = layout_.EmbarcadorFixo(f, comestivel);
            if (!fixo.empty()) embarcador_ = fixo;
        }
        if (!layout_.RemetenteFixo.empty())
            remetente_ = layout_.RemetenteFixo;
        else
            remetente_ =
                Trim(f->edit_remetente->Text()).empty() ? Campo("REMETENTE") : f->edit_remetente->Text();
        // A date typed on the form wins; a value of 0 means none, and then the layout decides
        // between today and the row's DATA_EMISSAO.
        const double data = static_cast<double>(f->edit_data_emissao->Date());
        emissao_ = data > 0 ? TDateTime(data)
                   : layout_.DataEmissaoHoje
                       ? Date()
                       : colunas::Campo<campos_certificado::Relatorio>(Rel(), "DATA_EMISSAO")->AsDateTime();
        obs_ = Observacao();
        const int n = static_cast<int>(unicode::Width(obs_));
        // Rounds up to whole lines: with W 120, a width of 250 gives (250 + 119) / 120 = 3. A
        // width of 960 still reserves 8 lines, but 961 reserves none and leaves the text to
        // Fechamento.
        b_ = n == 0 || n > 8 * g_.W ? 0 : (n + g_.W - 1) / g_.W;
        // The last body line above the reserved block: F 16, R 18 and b_ 3 give 30, leaving 31 to
        // 33 for the text.
        e_ = g_.F + g_.R - 1 - b_;
    }

    // Reads the current row, so the text can differ between the call at the start and the one in
    // Fechamento.
    String Observacao() const {
        return TextoObservacao(Form()->Memo1->Text(), Campo("OBSERVACAO_CERTIFICADO"), layout_.MemoSemTrim);
    }

    // Cuts W characters first and trims just the printed piece, so trimming never shifts where the
    // next line begins. It doesn't check the page end; callers do.
    void LinhaObservacao() {
        Imp(atual_, g_.ColunaObservacao, Form()->trocaQuebrasLinha(Trim(InicioTexto(obs_, g_.W))));
        obs_ = RestoTexto(obs_, g_.W);
        ++atual_;
    }

    // Stamps the entry batches of the row's order and product with the document: one block, built
    // and parsed once for the print, run again for every row with the row's values.
    void Carimba() {
        // tipo_ must be set before the call. The query is kept between rows and only its
        // parameters change.
        if (!carimbo_) {
            carimbo_ = NewOwned<TQuery>(nullptr);
            carimbo_->SetDatabaseName("Data_Base");
            carimbo_->SQL().SetText(
                TextoCarimboLotes(g_.Programa, layout_.ProgramaNoUpdate,
                                  "               AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\r\n"
                                  "               AND IP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)"));
        }
        TQuery* q = carimbo_.get();
        q->ParamByName("SEQUENCIAL_PEDIDO")
            ->SetAsInteger(
                colunas::Campo<campos_certificado::Relatorio>(Rel(), "SEQUENCIAL_PEDIDO")->AsInteger());
        q->ParamByName("SEQUENCIAL_PRODUTO")
            ->SetAsInteger(
                colunas::Campo<campos_certificado::Relatorio>(Rel(), "SEQUENCIAL_PRODUTO")->AsInteger());
        q->ParamByName("TIPO_DOCUMENTO")->SetAsString(tipo_);
        q->ParamByName("NUMERO_DOCUMENTO")->SetAsInteger(Form()->numeroDocumento);
        // Each call commits its own unit of work, so stamping goes row by row and not once for the
        // whole print.
        auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::CarimbaDocumentos);
        q->ExecSQL();
        trabalho.Commit();
    }

    // The footer has to come first, as it prints the totals cleared below and belongs to the old
    // page. linhas_ isn't reset, because it counts rows across pages.
    void QuebraPagina(TRodape tipo) {
        Rodape(tipo);
        atual_ = g_.F;
        Form()->RDprint1->Novapagina();
        totalQuantidade_ = 0;
        totalPeso_ = 0;
    }

    void Fechamento() {
        // After exactly R - b_ rows the reserved text has just been printed on this page. With any
        // other count it is rebuilt, so a longer print repeats it on the last page.
        if (linhas_ != g_.R - b_) obs_ = Observacao();
        // A text with no line reserved for it (longer than eight lines, or rebuilt after the rows
        // when the first row had none) goes right below the last row and onto further pages.
        const bool semReserva = b_ == 0 && !obs_.empty();
        // Puts the end of the "x" lines just above the current line, so the loop goes straight to
        // the text.
        if (semReserva) e_ = atual_ - 1;
        const int fim = g_.F + g_.R;
        while (!obs_.empty() || atual_ < fim) {
            if (atual_ >= fim) {
                if (obs_.empty() || (b_ == 0 && !semReserva)) break;
                QuebraPagina(rdQuebraFechamento);
                // With a reserve, the new page is again filled with "x" down to the block; without
                // one, the text starts on the first body line.
                e_ = b_ > 0 ? g_.F + g_.R - 1 - b_ : g_.F - 1;
            } else if (atual_ <= e_) {
                Imp(atual_, g_.ColunaObservacao, ReplicaCaractere(U'x', g_.W));
                ++atual_;
            } else {
                LinhaObservacao();
            }
        }
        Rodape(rdFechamento);
    }

    String Corta(const String& consignatario) const {
        return layout_.ConsignatarioMaximo > 0 ? InicioTexto(consignatario, layout_.ConsignatarioMaximo)
                                               : consignatario;
    }

    // Prints every footer of the document. With CheckBox2 checked, the loading point, sender,
    // brand, origin and shipper come from their own edits, even if those are empty.
    void Rodape(TRodape tipo) {
        const bool fechamento = tipo == rdFechamento;
        TF_CertificadoInspecao* f = Form();
        const bool desdobra = f->CheckBox2->Checked();
        Imp(g_.Notas, !f->edit_notas->Text().empty() ? f->edit_notas->Text() : Campo("NOTAS"));
        Imp(g_.Serie, f->edSerie->Text());
        Imp(g_.TotalPeso, TextoPeso(totalPeso_));
        Imp(g_.TotalQuantidade, TextoQuantidade(totalQuantidade_));
        if (f->edGrau1->Text() != "0") Imp(g_.Graus, f->edGrau1->Text() + " " + f->edGrau2->Text());
        Imp(g_.PontoEmbarque, desdobra ? f->edtPontoEmbarque->Text() : Campo("PONTO_EMBARQUE"));
        Imp(g_.Remetente, desdobra ? f->edtRemetente->Text() : remetente_);
        Imp(g_.Marca, desdobra ? f->edtMarca->Text() : Campo("MARCA"));
        if (!f->edit_consignatario->Text().empty()) {
            Imp(g_.Consignatario, Corta(f->edit_consignatario->Text()));
        } else {
            // Changes a copy of the place, so g_ stays intact for the other footers.
            TPosicao p = g_.Consignatario;
            if (fechamento && g_.ColunaDiversosConsignatarioFechamento > 0)
                p.Coluna = g_.ColunaDiversosConsignatarioFechamento;
            Imp(p, f->imprimeDiversos ? String("DIVERSOS") : Corta(consignatario_));
        }
        // The first source that applies wins: the edit under CheckBox2, the row's establishment,
        // the typed EdtSIF if the layout allows it, then the row's SIF.
        String origem;
        if (desdobra)
            origem = f->edtEstabelecimentoOrigem->Text();
        else if (!Campo("ESTABELECIMENTO_ORIGEM").empty())
            origem = Campo("ESTABELECIMENTO_ORIGEM");
        else if (!layout_.SemEdtSIF && !Trim(f->EdtSIF->Text()).empty())
            origem = "SIF - " + f->EdtSIF->Text();
        else
            origem = "SIF - " + Campo("SIF");
        Imp(g_.EstabelecimentoOrigem, origem);
        Imp(g_.Embarcador, desdobra ? f->edtEmbarcador->Text() : embarcador_);
        Imp(g_.Placas, "ROD: " + (layout_.PlacaVeiculo ? Campo("PLACA_VEICULO") : Campo("PLACAS")));
        if (!f->edit_destino->Text().empty()) {
            Imp(g_.Destino, f->edit_destino->Text());
        } else {
            TPosicao p = g_.Destino;
            if (fechamento && g_.ColunaDiversosDestinoFechamento > 0)
                p.Coluna = g_.ColunaDiversosDestinoFechamento;
            Imp(p, f->imprimeDiversos ? String("DIVERSOS") : Campo("DESTINO"));
        }
        const TDateTime lacre = f->AdrockDateTimeEdit3->Time();
        if (static_cast<double>(lacre) != 0)
            Imp(g_.HoraLacre, TimeToStr(lacre));
        else if (layout_.HoraLacreX)
            Imp(g_.HoraLacre, "XXXXXX");
        // A break made while finishing the observation matches neither test and keeps the table's
        // column.
        TPosicao numeroLacre = g_.NumeroLacre;
        if (fechamento && g_.ColunaLacreFechamento > 0) numeroLacre.Coluna = g_.ColunaLacreFechamento;
        if (tipo == rdQuebraLinhas && g_.ColunaLacreQuebraLinhas > 0)
            numeroLacre.Coluna = g_.ColunaLacreQuebraLinhas;
        Imp(numeroLacre, Campo("NUMERO_LACRE"));
        const double vias = f->edVias->Value();
        if (vias > 0) Imp(g_.Vias, FormatFloat("00", vias));
        Imp(g_.Cidade,
            AlinhaDireita(colunas::Campo<campos_certificado::Empresa>(f->Q_Empresa, "CIDADE")->AsString(),
                          30));
        const bool imprimeDados = ImprimeDados();
        // The emission date is the default, and either layout rule can replace it with today. The
        // second rule leaves the closing footer alone.
        TDateTime data = emissao_;
        if (layout_.DataDeHoje && layout_.DataDeHoje(f)) data = Date();
        if (g_.DataHojeNasQuebras && !fechamento && !imprimeDados) data = Date();
        Imp(g_.Dia, DiaData(data));
        Imp(g_.Mes, MesData(data));
        TPosicao ano = g_.Ano;
        if (fechamento && g_.ColunaAnoFechamentoImprimeDados > 0 && imprimeDados)
            ano.Coluna = g_.ColunaAnoFechamentoImprimeDados;
        Imp(ano, AnoData(data, g_.AnoDoisDigitos));
    }

    bool ImprimeDados() const {
        return colunas::Campo<campos_certificado::ImprimeDados>(Form()->Q_Verifica_Imprime_Dados,
                                                                "IMPRIME_DADOS_CERTIFICADO")
                   ->AsInteger() == 1;
    }

    TObject** var_;
    const TLayoutMultiPagina& layout_;
    TGeometriaMultiPagina g_;
    // linhas_ counts rows over all pages, b_ is the lines reserved for the observation, atual_ the
    // next body line to print, and e_ the last line before the observation.
    int linhas_ = 0, b_ = 0, atual_ = 0, e_ = 0;
    // Totals of the current page, not of the document.
    double totalQuantidade_ = 0, totalPeso_ = 0;
    String tipo_, consignatario_, embarcador_, remetente_, obs_;
    TOwned<TQuery> carimbo_;  // the batch stamp, made at the first row
    TDateTime emissao_{0};
};

}  // namespace

TGeometriaMultiPagina Geometria(int F, int R, int S, int W, const String& Programa,
                                std::array<int, 5> Colunas, std::array<TPosicao, 20> Rodape) {
    TGeometriaMultiPagina g;
    g.F = F;
    g.R = R;
    g.S = S;
    g.W = W;
    g.Programa = Programa;
    g.ColunaDescricao = Colunas[0];
    g.ColunaPeso = Colunas[1];
    g.ColunaQuantidade = Colunas[2];
    g.ColunaNatureza = Colunas[3];
    g.ColunaObservacao = Colunas[4];
    // This order ties each pair of a table to its field, so it must change together with every
    // table. A place left out of a table has Linha 0 and prints nothing.
    TPosicao* lugares[] = {&g.Notas,         &g.Serie,
                           &g.TotalPeso,     &g.TotalQuantidade,
                           &g.Graus,         &g.PontoEmbarque,
                           &g.Remetente,     &g.Marca,
                           &g.Consignatario, &g.EstabelecimentoOrigem,
                           &g.Embarcador,    &g.Placas,
                           &g.Destino,       &g.HoraLacre,
                           &g.NumeroLacre,   &g.Vias,
                           &g.Cidade,        &g.Dia,
                           &g.Mes,           &g.Ano};
    for (size_t i = 0; i < Rodape.size(); ++i) *lugares[i] = Rodape[i];
    return g;
}

void ImprimeCertificadoMultiPagina(TObject** Formulario, const TLayoutMultiPagina& Layout) {
    CertificadoDe(Formulario);
    // A new object for each print, so counters and totals start from zero.
    TImpressao(Formulario, Layout).Executa();
}
