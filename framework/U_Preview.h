// TF_Preview: the report preview, a maximised window around a report viewer with page navigation,
// zoom and print, used for every report component (TppReport) of the system:
//
//   F_Preview = New<TF_Preview>(Application);
//   F_Preview->Execute(ppRelatorio);   // modal; returns when the window closes
//   F_Preview->Release();
//
// The viewer lays the report out when the preview shows. The page box NumEdit1 generates the report
// once more the first time it takes the focus (so that the page count is final), goes to the page it
// shows when left or on Enter (and then shows the page shown: a page beyond the last shows the last), and
// moves through the pages with Page Up / Page Down (ten scroll steps, or the neighbouring page at the top or
// bottom), Ctrl+Home / Ctrl+End (first / last page), Home / End (top / bottom of the page) and the arrows
// (one step). Print sends the report to the printer through its print dialog.
#pragma once

#include "framework/C_Componentes.h"
#include "lang/siLang.h"
#include "report/ppReport.h"
#include "ui/Buttons.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"
#include "ui/Menus.h"
#include "ui/NumEdit.h"
#include "ui/StdCtrls.h"

// The viewer: the pages of its report, the page shown, the zoom and the scroll position inside the
// page (0 top .. ScrollSteps bottom).
class TppViewer : public TComponent {
    TORVA_CLASS(TppViewer, TComponent)
  public:
    using TComponent::TComponent;

    enum TZoomSetting { zsPageWidth, zsWholePage, zs100Percent, zsPercentage };
    static constexpr int ScrollSteps = 40;

    TppReport* Report() const { return report_; }
    void SetReport(TppReport* report);
    // Lays the report out to the viewer's pages.
    void Generate();
    // The pages are kept in a file of their own as the report makes them, each read back when shown:
    // memory holds one page, however many there are.
    int PageCount() const { return pages_.Count(); }
    // Page 1 to PageCount(), read back.
    TPageModelPage Page(int number) const { return pages_.Page(number); }
    // Every page read back (tests).
    TPageModel Pages() const { return pages_.Pages(); }
    int AbsolutePageNo() const { return page_; }  // 1-based; 0 without pages
    // Goes to a page, kept within the first and the last.
    void GotoPage(int page);
    void FirstPage() { GotoPage(1); }
    void PriorPage() { GotoPage(page_ - 1); }
    void NextPage() { GotoPage(page_ + 1); }
    void LastPage() { GotoPage(PageCount()); }
    int Scroll() const { return scroll_; }
    void ScrollBy(int steps);
    void ScrollTo(int position);
    TZoomSetting ZoomSetting() const { return zoomSetting_; }
    int ZoomPercentage() const { return zoomPercentage_; }
    void SetZoom(TZoomSetting setting, int percentage = 100);
    // Prints through the report's print dialog, to the printer.
    void Print();
    const String& Status() const { return status_; }

    TNotifyEvent OnPageChange;
    TNotifyEvent OnStatusChange;

  private:
    void SetStatus(const String& s);
    TComponentRef<TppReport> report_;
    TPageFile pages_;
    int page_ = 0;
    int scroll_ = 0;
    TZoomSetting zoomSetting_ = zsPageWidth;
    int zoomPercentage_ = 100;
    String status_;
};

class TF_Preview : public TForm {
    TORVA_CLASS(TF_Preview, TForm)
  public:
    explicit TF_Preview(TComponent* AOwner);

    // Attaches the report to the viewer and shows the preview modally.
    void Execute(TppReport* Report);

    TppViewer* ppViewer1 = nullptr;
    TPanel* Panel1 = nullptr;
    TLabel* L_Status = nullptr;
    TSpeedButton* B_Sair = nullptr;
    TSpeedButton* B_Imprime = nullptr;
    TSpeedButton* B_Primeira = nullptr;
    TSpeedButton* B_Anterior = nullptr;
    TSpeedButton* B_Proxima = nullptr;
    TSpeedButton* B_Ultima = nullptr;
    TLabel* Label1 = nullptr;  // "Paginação"
    TNumEdit* NumEdit1 = nullptr;
    TLabel* Label2 = nullptr;  // "Zoom"
    TComboBox* AdrockComboBox1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* Imprime1 = nullptr;
    TMenuItem* Irparapgina1 = nullptr;
    TMenuItem* Zoom1 = nullptr;
    TMenuItem* Sair1 = nullptr;
    TsiLang* siLang_F_Preview = nullptr;

    bool Executed() const { return executed_; }

    virtual void FormShow(TObject* Sender);
    virtual void AdrockComboBox1Change(TObject* Sender);
    virtual void NumEdit1Enter(TObject* Sender);
    virtual void NumEdit1Exit(TObject* Sender);
    virtual void NumEdit1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    virtual void ppViewer1PageChange(TObject* Sender);
    virtual void ppViewer1StatusChange(TObject* Sender);
    virtual void B_ImprimeClick(TObject* Sender);
    virtual void B_SairClick(TObject* Sender);

  protected:
    void DoCreate() override;

  private:
    void VaiParaPaginaDaCaixa();
    bool executed_ = false;
};

extern TComponentRef<TF_Preview> F_Preview;
