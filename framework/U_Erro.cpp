#include "framework/U_Erro.h"

#include "db/DBTables.h"
#include "framework/AcoesQueGravam.h"
#include "framework/C_Componentes.h"
#include "framework/Colunas.h"
#include "framework/Dados.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas_BD.h"
#include "framework/Traducao.h"
#include "report/Spooler.h"
#include "rtl/Clipbrd.h"
#include "ui/DBGrids.h"

TComponentRef<TF_Erro> F_Erro;
TComponentRef<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

namespace {

TRegistroFormulario<TF_Erro> registro(F_Erro);

// The handler DBSync installs: the global form's Translate (a form of its own, released afterwards,
// when the global one is gone).
struct TRegistroManipulador {
    TRegistroManipulador() {
        RegistraManipuladorErros([](TObject* Sender, Exception& E) {
            if (F_Erro != nullptr) {
                F_Erro->Translate(Sender, E);
                return;
            }
            TOwned<TF_Erro> erro = NewOwned<TF_Erro>(nullptr);
            erro->Translate(Sender, E);
        });
    }
} registroManipulador;

// Runs a block on the shared database.
void ExecutaBloco(const String& Bloco) {
    TOwned<TQuery> q = NewOwned<TQuery>(nullptr);
    q->SetDatabaseName(NomeBancoDados);
    q->SQL().SetText(Bloco);
    auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::RegistraErro);
    q->ExecSQL();
    trabalho.Commit();
}

}  // namespace

TF_Erro::TF_Erro(TComponent* AOwner) : TForm(AOwner) {
    SetName("F_Erro");
    SetCaption("Mensagem");
    SetBorderStyle(bsNone);
    SetColor(clWhite);
    SetPosition(poScreenCenter);

    Image1 = NewControl<TImage>(this, this, "Image1", {});
    Image2 = NewControl<TImage>(this, this, "Image2", {});
    Memo1 = NewControl<TMemo>(this, this, "Memo1", {.Align = alClient});
    Memo1->SetReadOnly(true);
    Memo1->Font()->SetColor(clNavy);
    SpeedButton1 = NewControl<TSpeedButton>(this, this, "SpeedButton1", {.Caption = "&OK"});

    PopupMenu1 = NewNamed<TPopupMenu>(this, "PopupMenu1");
    Copiarinformaestcnicas1 =
        CriaItemMenu(this, PopupMenu1, "Copiarinformaestcnicas1", "Copiar informações técnicas", 0);
    Fechar1 = CriaItemMenu(this, PopupMenu1, "Fechar1", "Fechar", ShortCut(VK_RETURN, {}));
    Memo1->SetPopupMenu(PopupMenu1);

    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
    Fechar1->SetActionControl(SpeedButton1);
    Copiarinformaestcnicas1->OnClick = [this](TObject* s) { Copiarinformaestcnicas1Click(s); };
    // Esc is the close of a box without a border: it ends the box as the close would.
    SetKeyPreview(true);
    OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
        if (Key != VK_ESCAPE) return;
        Key = 0;
        Close();
    };
}

void TF_Erro::SpeedButton1Click(TObject*) {
    SetModalResult(mrOk);
}

void TF_Erro::Copiarinformaestcnicas1Click(TObject*) {
    Clipboard()->SetAsText("****** Mensagem Exibida ******\r\n" + Memo1->Lines()->Text() +
                           "\r\n\r\n****** Mensagem Técnica ******\r\n" + sMensagemTecnica);
}

void TF_Erro::Translate(TObject*, Exception& E) {
    const String mensagem = E.Message;
    // A print the print service did not take: said in the user's language, with the printer; the
    // service's own words stay the technical detail.
    if (const auto* impressao = dynamic_cast<const EPrintSpoolerError*>(&E)) {
        sMensagemTecnica = mensagem;
        Memo1->Lines()->SetText(FalhaNaImpressao(impressao->Printer, impressao->Status < 0));
        ShowModal();
        return;
    }
    if (Pos("CTB_ONLINE", mensagem) > 0)
        ProcessaContabilizacao(mensagem);
    else
        MostraMensagem(mensagem);
}

constexpr const char* CamposTraducao[] = {"MENSAGEM"};
constexpr colunas::TConsulta Traducao{CamposTraducao};

void TF_Erro::MostraMensagem(const String& Mensagem) {
    sMensagemTecnica = Mensagem;
    String traduzida = Mensagem;
    try {
        TOwned<TQuery> q = NewOwned<TQuery>(nullptr);
        q->SetDatabaseName(NomeBancoDados);
        q->SQL().SetText("select torva.pkg_erro.mensagem_erro(:1) mensagem from dual");
        q->ParamByName("1")->SetAsString(Mensagem);
        q->Open();
        traduzida = colunas::Campo<Traducao>(q, "mensagem")->AsString();
    } catch (const Exception&) {
        // the translation failed itself: the error being handled is shown as it is
        traduzida = Mensagem;
    }
    Memo1->Lines()->SetText(traduzida);
    ShowModal();
}

void TF_Erro::ProcessaContabilizacao(const String& Mensagem) {
    bool listou = false;
    {
        TFinally limpa([] {
            if (F_ProcessarContabilizacaoInconsistencia != nullptr) {
                TF_ProcessarContabilizacaoInconsistencia* f = F_ProcessarContabilizacaoInconsistencia;
                F_ProcessarContabilizacaoInconsistencia = nullptr;
                f->Release();
            }
            ExecutaBloco(
                "BEGIN  TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
                "TORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
        });
        ExecutaBloco("BEGIN\r\n  TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;\r\nEND;");
        F_ProcessarContabilizacaoInconsistencia = New<TF_ProcessarContabilizacaoInconsistencia>(Application);
        TQuery* q = F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia;
        q->Close();
        q->Open();
        if (!q->IsEmpty()) {
            listou = true;
            F_ProcessarContabilizacaoInconsistencia->ShowModal();
        }
    }
    // nothing recorded: the error is shown as any other, instead of nothing
    if (!listou) MostraMensagem(Mensagem);
}

// ---- accounting inconsistencies ----------------------------------------------------------------

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(TComponent* AOwner)
    : TF_Single_Form5(AOwner) {
    SetName("F_ProcessarContabilizacaoInconsistencia");
    SetCaption("Inconsistências Contábeis");

    Q_Inconsistencia = NewNamed<TQuery>(this, "Q_Inconsistencia");
    Q_Inconsistencia->SetDatabaseName(NomeBancoDados);
    Q_Inconsistencia->SQL().SetText(
        "select i.*,\r\n       substr(i.descricao_erro, 1, 250) descricao\r\n"
        "  from torva_fis.inconsistencia_contabilizacao i\r\norder by i.data,\r\n         i.especie");
    DsQ_Inconsistencia = NewNamed<TDataSource>(this, "DsQ_Inconsistencia");
    DsQ_Inconsistencia->SetDataSet(Q_Inconsistencia);

    DBGrid1 = NewControl<TDBGrid>(this, this, "DBGrid1", {.Align = alClient});
    DBGrid1->SetDataSource(DsQ_Inconsistencia);
    DBGrid1->SetReadOnly(true);
    for (auto [campo, titulo] : {std::pair{"CODIGO_EMPRESA", "Empresa"},
                                 {"DATA", "Data"},
                                 {"CHAVE", "Chave"},
                                 {"ESPECIE", "Espécie"},
                                 {"DOCUMENTO", "Documento"},
                                 {"DESCRICAO", "Descrição"}}) {
        TColumn* c = DBGrid1->Columns().Add();
        c->SetFieldName(campo);
        c->Title().Caption = titulo;
    }

    B_Imprime = CriaBotao(this, ToolBar1, "B_Imprime", "&Imprime", "Imprimir o relatório");
    B_Imprime->OnClick = [this](TObject* s) { B_ImprimeClick(s); };

    Relatorio = NewNamed<TppReport>(this, "Relatorio");
    TReport& r = Relatorio->Layout;
    r.DataSet = Q_Inconsistencia;
    r.Title = "Relação Inconsistências Contabilização";
    TReportBand& cab = r.AddBand(TBandKind::PageHeader, "ppHeaderBand1", 30);
    TReportItem& titulo = cab.Add(TReportItemKind::Label, "ppLabel1", 0, 0, 190, 7);
    titulo.Caption = "Relação Inconsistências Contabilização";
    titulo.Alignment = taCenter;
    titulo.Font.Size = 14;
    titulo.Font.Bold = true;
    cab.Add(TReportItemKind::Label, "ppLabel2", 0, 10, 20, 5).Caption = "Empresa:";
    pplbEmpresa = NewNamed<TppLabel>(this, "pplbEmpresa");
    pplbEmpresa->SetItem(&cab.Add(TReportItemKind::Label, "pplbEmpresa", 22, 10, 120, 5));
    cab.Add(TReportItemKind::Label, "ppLabel3", 0, 16, 20, 5).Caption = "Período:";
    pplbPeriodo = NewNamed<TppLabel>(this, "pplbPeriodo");
    pplbPeriodo->SetItem(&cab.Add(TReportItemKind::Label, "pplbPeriodo", 22, 16, 120, 5));
    struct TColunaRelatorio {
        const char* Titulo;
        const char* Campo;
        double Left, Width;
    };
    const TColunaRelatorio colunas[] = {
        {"Empresa", "CODIGO_EMPRESA", 0, 16}, {"Espécie", "ESPECIE", 17, 20},
        {"Documento", "DOCUMENTO", 38, 25},   {"Data", "DATA", 64, 20},
        {"Chave", "CHAVE", 85, 30},           {"Descrição", "DESCRICAO_ERRO", 116, 74}};
    for (const TColunaRelatorio& c : colunas) {
        TReportItem& t =
            cab.Add(TReportItemKind::Label, String("ppTitulo") + c.Campo, c.Left, 24, c.Width, 5);
        t.Caption = c.Titulo;
        t.Font.Bold = true;
    }
    TReportBand& det = r.AddBand(TBandKind::Detail, "ppDetailBand1", 5);
    for (const TColunaRelatorio& c : colunas) {
        TReportItem& d =
            det.Add(String(c.Campo) == "DESCRICAO_ERRO" ? TReportItemKind::Memo : TReportItemKind::DataText,
                    String("ppDB") + c.Campo, c.Left, 0, c.Width, 5);
        d.DataField = c.Campo;
        d.Font.Size = 8;
    }
    TReportBand& rod = r.AddBand(TBandKind::PageFooter, "ppFooterBand1", 8);
    rod.Add(TReportItemKind::PageNumber, "ppSystemVariable1", 150, 2, 40, 5).Alignment = taRightJustify;
    Relatorio->BeforePrint = [this](TObject* s) { RelatorioBeforePrint(s); };

    AdicionaLegendas(siLang_F_Single_Form5,
                     {{"F_ProcessarContabilizacaoInconsistencia", "Inconsistências Contábeis",
                       "Inconsistencias Contables", "Accounting Inconsistencies"},
                      {"B_Imprime", "&Imprime", "&Imprime", "&Print"}});
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(TObject* Sender) {
    TF_Single_Form5::FormCreate(Sender);
    sEmpresaContabil = AnsiUpperCase(NomeEmpresa(EmpresaAtual().AsFloat()));
    const String data = DateToStr(DataHoraServidor());
    sPeriodoContabil = data + " a " + data;
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(TObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(TObject*) {
    pplbEmpresa->SetCaption(sEmpresaContabil);
    pplbPeriodo->SetCaption(sPeriodoContabil);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(TObject*) {
    Relatorio->DeviceType = "Printer";
    Relatorio->Print();
}
