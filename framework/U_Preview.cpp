#include "framework/U_Preview.h"

#include <algorithm>
#include <climits>

#include "framework/Traducao.h"
#include "rtl/SysUtils.h"

TComponentRef<TF_Preview> F_Preview;

// ---- viewer ------------------------------------------------------------------------------------

void TppViewer::SetReport(TppReport* report) {
    report_ = report;
    pages_.Clear();
    page_ = 0;
    scroll_ = 0;
}

void TppViewer::Generate() {
    if (report_ == nullptr) return;
    SetStatus("Gerando páginas...");
    TppReport& r = *report_;
    // the report goes to the screen: the viewer keeps its pages
    const String device = r.DeviceType;
    auto preview = r.OnPreview;
    auto page = r.OnPreviewPage;
    TFinally volta([&] {
        r.DeviceType = device;
        r.OnPreview = preview;
        r.OnPreviewPage = page;
    });
    r.DeviceType = "Screen";
    // each page goes to the viewer's file as soon as it is made
    pages_.Clear();
    pages_.Title = r.Layout.Title;
    r.OnPreview = nullptr;
    r.OnPreviewPage = [this](const TPageModelPage& p) { pages_.Add(p); };
    r.PrintToDevices();
    page_ = 0;
    GotoPage(1);
    SetStatus(IntToStr(PageCount()) + (PageCount() == 1 ? " página" : " páginas"));
}

void TppViewer::GotoPage(int page) {
    const int alvo = PageCount() == 0 ? 0 : std::clamp(page, 1, PageCount());
    if (alvo == page_) return;
    page_ = alvo;
    if (OnPageChange) OnPageChange(this);
}

void TppViewer::ScrollTo(int position) {
    scroll_ = std::clamp(position, 0, ScrollSteps);
}

void TppViewer::ScrollBy(int steps) {
    ScrollTo(scroll_ + steps);
}

void TppViewer::SetZoom(TZoomSetting setting, int percentage) {
    zoomSetting_ = setting;
    zoomPercentage_ = setting == zsPercentage ? percentage : 100;
}

void TppViewer::Print() {
    if (report_ == nullptr) return;
    TppReport& r = *report_;
    const String device = r.DeviceType;
    const bool dialogo = r.ShowPrintDialog;
    TFinally volta([&] {
        r.DeviceType = device;
        r.ShowPrintDialog = dialogo;
    });
    r.DeviceType = "Printer";
    r.ShowPrintDialog = true;
    r.Print();
}

void TppViewer::SetStatus(const String& s) {
    status_ = s;
    if (OnStatusChange) OnStatusChange(this);
}

// ---- form --------------------------------------------------------------------------------------

namespace {

struct TZoom {
    const char* Texto;
    TppViewer::TZoomSetting Ajuste;
    int Percentual;
};
constexpr TZoom Zooms[] = {{"Largura da Página", TppViewer::zsPageWidth, 100},
                           {"Página Inteira", TppViewer::zsWholePage, 100},
                           {"Tamanho Normal", TppViewer::zs100Percent, 100},
                           {"10%", TppViewer::zsPercentage, 10},
                           {"25%", TppViewer::zsPercentage, 25},
                           {"50%", TppViewer::zsPercentage, 50},
                           {"75%", TppViewer::zsPercentage, 75},
                           {"100%", TppViewer::zsPercentage, 100},
                           {"150%", TppViewer::zsPercentage, 150}};

}  // namespace

TF_Preview::TF_Preview(TComponent* AOwner) : TForm(AOwner) {
    SetName("F_Preview");
    SetCaption("Visualização");
    SetPosition(poScreenCenter);
    SetWindowState(wsMaximized);

    ppViewer1 = NewNamed<TppViewer>(this, "ppViewer1");
    Panel1 = NewControl<TPanel>(this, this, "Panel1", {.Caption = "", .Align = alTop});
    B_Sair = CriaBotao(this, Panel1, "B_Sair", "&Sair", "Fechar a janela");
    B_Imprime = CriaBotao(this, Panel1, "B_Imprime", "&Imprime", "Imprimir o relatório");
    B_Primeira = CriaBotao(this, Panel1, "B_Primeira", "", "Primeira página");
    B_Anterior = CriaBotao(this, Panel1, "B_Anterior", "", "Página anterior");
    B_Proxima = CriaBotao(this, Panel1, "B_Proxima", "", "Próxima página");
    B_Ultima = CriaBotao(this, Panel1, "B_Ultima", "", "Última página");
    Label1 = NewControl<TLabel>(this, Panel1, "Label1", {.Caption = "Paginação"});
    NumEdit1 = NewControl<TNumEdit>(this, Panel1, "NumEdit1", {.Hint = "Ir para a página ..."});
    NumEdit1->SetDecimals(0);
    Label2 = NewControl<TLabel>(this, Panel1, "Label2", {.Caption = "Zoom"});
    AdrockComboBox1 = NewControl<TComboBox>(this, Panel1, "AdrockComboBox1", {.Hint = "Zoom"});
    AdrockComboBox1->SetStyle(csDropDownList);
    for (const TZoom& z : Zooms) AdrockComboBox1->Items()->Add(z.Texto);
    L_Status = NewControl<TLabel>(this, this, "L_Status", {.Caption = "", .Align = alBottom});

    PopupMenu1 = NewNamed<TPopupMenu>(this, "PopupMenu1");
    Imprime1 = CriaItemMenu(this, PopupMenu1, "Imprime1", "Imprime", ShortCut('P', ssCtrl));
    Irparapgina1 =
        CriaItemMenu(this, PopupMenu1, "Irparapgina1", "Ir para página ...", ShortCut('G', ssCtrl));
    Zoom1 = CriaItemMenu(this, PopupMenu1, "Zoom1", "Zoom", ShortCut('Z', ssCtrl));
    Sair1 = CriaItemMenu(this, PopupMenu1, "Sair1", "Sair", ShortCut(VK_ESCAPE, {}));
    SetPopupMenu(PopupMenu1);

    siLang_F_Preview = CriaTraducao(this, "siLang_F_Preview");
    AdicionaLegendas(siLang_F_Preview,
                     {{"F_Preview", "Visualização", "Visualización", "Preview"},
                      {"B_Sair", "&Sair", "&Salir", "E&xit"},
                      {"B_Imprime", "&Imprime", "&Imprime", "&Print"},
                      {"Label1", "Paginação", "Paginación", "Page"},
                      {"Imprime1", "Imprime", "Imprime", "Print"},
                      {"Irparapgina1", "Ir para página ...", "Ir a la página ...", "Go to page ..."},
                      {"Sair1", "Sair", "Salir", "Exit"}});

    B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
    Sair1->SetActionControl(B_Sair);
    B_Imprime->OnClick = [this](TObject* s) { B_ImprimeClick(s); };
    Imprime1->SetActionControl(B_Imprime);
    B_Primeira->OnClick = [this](TObject*) { ppViewer1->FirstPage(); };
    B_Anterior->OnClick = [this](TObject*) { ppViewer1->PriorPage(); };
    B_Proxima->OnClick = [this](TObject*) { ppViewer1->NextPage(); };
    B_Ultima->OnClick = [this](TObject*) { ppViewer1->LastPage(); };
    Irparapgina1->OnClick = [this](TObject*) { NumEdit1->SetFocus(); };
    Zoom1->OnClick = [this](TObject*) { AdrockComboBox1->SetFocus(); };
    AdrockComboBox1->OnChange = [this](TObject* s) { AdrockComboBox1Change(s); };
    NumEdit1->OnEnter = [this](TObject* s) { NumEdit1Enter(s); };
    NumEdit1->OnExit = [this](TObject* s) { NumEdit1Exit(s); };
    NumEdit1->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { NumEdit1KeyDown(s, k, sh); };
    ppViewer1->OnPageChange = [this](TObject* s) { ppViewer1PageChange(s); };
    ppViewer1->OnStatusChange = [this](TObject* s) { ppViewer1StatusChange(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

void TF_Preview::DoCreate() {
    LigaAoDespachante(siLang_F_Preview);
    TForm::DoCreate();
}

void TF_Preview::Execute(TppReport* Report) {
    ppViewer1->SetReport(Report);
    ppViewer1->Generate();
    ShowModal();
}

void TF_Preview::FormShow(TObject*) {
    executed_ = false;
    AdrockComboBox1->SetItemIndex(0);
    ppViewer1->SetZoom(TppViewer::zsPageWidth);
}

void TF_Preview::AdrockComboBox1Change(TObject*) {
    const int i = AdrockComboBox1->ItemIndex();
    if (i >= 0 && i < static_cast<int>(std::size(Zooms)))
        ppViewer1->SetZoom(Zooms[i].Ajuste, Zooms[i].Percentual);
    if (NumEdit1->CanFocus()) NumEdit1->SetFocus();
}

void TF_Preview::NumEdit1Enter(TObject*) {
    if (executed_) return;
    executed_ = true;
    ppViewer1->Generate();
}

void TF_Preview::NumEdit1Exit(TObject*) {
    VaiParaPaginaDaCaixa();
}

// The viewer goes to the page the box shows, kept within the report's pages; the box then shows the
// page shown (a page beyond the last leaves the viewer where it can be, and the box says where).
void TF_Preview::VaiParaPaginaDaCaixa() {
    const Extended pedida = NumEdit1->Value();
    const int pagina = pedida >= INT_MAX ? INT_MAX : pedida <= INT_MIN ? INT_MIN : static_cast<int>(pedida);
    ppViewer1->GotoPage(pagina);
    if (NumEdit1->Value() != ppViewer1->AbsolutePageNo()) NumEdit1->SetValue(ppViewer1->AbsolutePageNo());
}

void TF_Preview::NumEdit1KeyDown(TObject*, Word& Key, TShiftState Shift) {
    TppViewer& v = *ppViewer1;
    const bool ctrl = Shift.Contains(ssCtrl);
    switch (Key) {
        case VK_RETURN:
            VaiParaPaginaDaCaixa();
            break;
        case VK_PRIOR:
            if (v.Scroll() == 0 && v.AbsolutePageNo() > 1) {
                v.PriorPage();
                v.ScrollTo(TppViewer::ScrollSteps);
            } else {
                v.ScrollBy(-10);
            }
            break;
        case VK_NEXT:
            if (v.Scroll() == TppViewer::ScrollSteps && v.AbsolutePageNo() < v.PageCount()) {
                v.NextPage();
                v.ScrollTo(0);
            } else {
                v.ScrollBy(10);
            }
            break;
        case VK_HOME:
            if (ctrl)
                v.FirstPage();
            else
                v.ScrollTo(0);
            break;
        case VK_END:
            if (ctrl)
                v.LastPage();
            else
                v.ScrollTo(TppViewer::ScrollSteps);
            break;
        case VK_UP:
        case VK_LEFT:
            v.ScrollBy(-1);
            break;
        case VK_DOWN:
        case VK_RIGHT:
            v.ScrollBy(1);
            break;
        default:
            return;
    }
    Key = 0;
}

void TF_Preview::ppViewer1PageChange(TObject*) {
    NumEdit1->SetValue(ppViewer1->AbsolutePageNo());
}

void TF_Preview::ppViewer1StatusChange(TObject*) {
    L_Status->SetCaption(ppViewer1->Status());
}

void TF_Preview::B_ImprimeClick(TObject*) {
    ppViewer1->Print();
}

void TF_Preview::B_SairClick(TObject*) {
    Close();
}
