// Message dialogs and common dialogs. Every box goes to the user installed in Application (the
// interaction driver), which answers it and records it; with no user installed a box raises
// EInvalidOperation carrying its text instead of answering on its own.
#pragma once

#include <vector>

#include "rtl/Windows.h"
#include "ui/Forms.h"

enum TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp
};

// A set of TMsgDlgBtn: TMsgDlgButtons{mbYes, mbNo} or mbYes | mbNo.
struct TMsgDlgButtons {
    unsigned Bits = 0;
    constexpr TMsgDlgButtons() = default;
    constexpr TMsgDlgButtons(TMsgDlgBtn b) : Bits(1u << b) {}  // NOLINT(google-explicit-constructor)
    constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> list) {
        for (TMsgDlgBtn b : list) Bits |= 1u << b;
    }
    constexpr bool Contains(TMsgDlgBtn b) const { return (Bits & (1u << b)) != 0; }
    friend constexpr TMsgDlgButtons operator|(TMsgDlgButtons a, TMsgDlgButtons b) {
        TMsgDlgButtons r;
        r.Bits = a.Bits | b.Bits;
        return r;
    }
};
constexpr TMsgDlgButtons operator|(TMsgDlgBtn a, TMsgDlgBtn b) {
    return TMsgDlgButtons(a) | TMsgDlgButtons(b);
}

inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbYesAllNoAllCancel{mbYes, mbYesToAll, mbNo, mbNoToAll, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};
inline constexpr TMsgDlgButtons mbAbortIgnore{mbAbort, mbIgnore};

// Shows a modal message box; returns the modal result of the button pressed (mrYes, mrNo ...).
int MessageDlg(const String& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx = 0);
int MessageDlgPos(const String& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx, int x, int y);
// The box with its own caption (the original's MessageDlg with a title / CreateMessageDialog use).
int MessageDlgCaption(const String& caption, const String& msg, TMsgDlgType type, TMsgDlgButtons buttons);
void ShowMessage(const String& msg);
// Asks for a text; true (and Value changed) when confirmed.
bool InputQuery(const String& caption, const String& prompt, String& value);
String InputBox(const String& caption, const String& prompt, const String& defaultValue);

// MessageBox flags and results (Windows values; MB_OK and the MB_ICON* base values are in rtl/Windows.h).
constexpr unsigned MB_OKCANCEL = 0x00000001;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x00000002;
constexpr unsigned MB_YESNOCANCEL = 0x00000003;
constexpr unsigned MB_YESNO = 0x00000004;
constexpr unsigned MB_RETRYCANCEL = 0x00000005;
constexpr unsigned MB_ICONERROR = 0x00000010;
constexpr unsigned MB_ICONSTOP = 0x00000010;
constexpr unsigned MB_ICONWARNING = 0x00000030;
constexpr unsigned MB_ICONINFORMATION = 0x00000040;
constexpr unsigned MB_DEFBUTTON1 = 0x00000000;
constexpr unsigned MB_DEFBUTTON2 = 0x00000100;
constexpr unsigned MB_DEFBUTTON3 = 0x00000200;
constexpr unsigned MB_APPLMODAL = 0x00000000;
constexpr unsigned MB_SYSTEMMODAL = 0x00001000;
constexpr unsigned MB_TASKMODAL = 0x00002000;
constexpr unsigned MB_TOPMOST = 0x00040000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The Windows MessageBox (owner window handle unused): the same as Application->MessageBox.
int MessageBox(std::uintptr_t owner, const String& text, const String& caption, unsigned flags);

// The box a message-box request describes, with its default and cancel buttons worked out.
TMessageBoxRecord MakeMessageDlgRecord(const String& caption, const String& msg, TMsgDlgType type,
                                       TMsgDlgButtons buttons);
TMessageBoxRecord MakeMessageBoxRecord(const String& text, const String& caption, unsigned flags);
// Hands a box to the user and reports it; returns the answer.
TModalResult ShowMessageBox(TMessageBoxRecord box);
String ModalResultName(TModalResult r);  // "mrYes", "mrOk" ...
// A box's kind as transcripts and failures name it: "warning", "error", "information",
// "confirmation", "custom".
String MsgDlgTypeName(TMsgDlgType k);

// ---- common dialogs -----------------------------------------------------------------------------
class TCommonDialog : public TComponent {
    TORVA_CLASS(TCommonDialog, TComponent)
  public:
    using TComponent::TComponent;
    // Asks the user; true when confirmed (the fields then hold the user's choice).
    virtual bool Execute();
    const String& Title() const { return title_; }
    void SetTitle(const String& v) { title_ = v; }

  private:
    String title_;
};

class TOpenDialog : public TCommonDialog {
    TORVA_CLASS(TOpenDialog, TCommonDialog)
  public:
    using TCommonDialog::TCommonDialog;
    String FileName;
    String Filter;  // "Excel (*.xls)|*.xls|Excel 2007 (*.xlsx)|*.xlsx"
    int FilterIndex = 1;
    String DefaultExt;
    String InitialDir;
    unsigned Options = 0;
};

class TSaveDialog : public TOpenDialog {
    TORVA_CLASS(TSaveDialog, TOpenDialog)
  public:
    using TOpenDialog::TOpenDialog;
};

enum TPrintRange { prAllPages, prSelection, prPageNums };

// The printers the settings know, by name, and the current one (the printer a print goes to unless
// the user chooses another): the platform's printer list. SetPrinters keeps the names in order,
// once each; the current printer is `current` when given (added first when not listed), else the
// first name.
void SetPrinters(std::vector<String> names, const String& current = "");
const std::vector<String>& KnownPrinters();
String CurrentPrinter();

// The print dialog offers the known printers (the current one chosen when it opens), the copies, and,
// when MaxPage is not 0, all pages or the range MinPage..MaxPage; printing to a file only where
// PrintToFileAllowed. It offers no selection and no collation, which no printing here does. A choice
// it does not offer (a printer it does not know, a range outside the pages or backwards, fewer than
// one copy) cannot be confirmed: Execute raises EInvalidOperation with Refusal's text. Confirmed,
// the chosen printer becomes the current one, as the desktop's print dialog makes it.
class TPrintDialog : public TCommonDialog {
    TORVA_CLASS(TPrintDialog, TCommonDialog)
  public:
    using TCommonDialog::TCommonDialog;
    bool Execute() override;
    int Copies = 1;
    int FromPage = 0;
    int ToPage = 0;
    int MinPage = 0;
    int MaxPage = 0;
    TPrintRange PrintRange = prAllPages;
    bool Collate = false;
    String PrinterName;               // the chosen printer ("" when it opens: the current one)
    bool PrintToFileAllowed = false;  // the dialog offers "Print to file"
    bool PrintToFile = false;         // the user's choice (only when offered)
    // The printers offered (the known printers).
    const std::vector<String>& Printers() const { return KnownPrinters(); }
    // Whether a page range is offered.
    bool PageNumsOffered() const { return MaxPage > 0; }
    // What the dialog does not offer of the present choice; "" when it may be confirmed.
    String Refusal() const;
    // The pages the choice prints, from 1: all of MinPage..MaxPage, or the range.
    int FirstPage() const { return PrintRange == prPageNums ? FromPage : MinPage; }
    int LastPage() const { return PrintRange == prPageNums ? ToPage : MaxPage; }
};

class TPrinterSetupDialog : public TCommonDialog {
    TORVA_CLASS(TPrinterSetupDialog, TCommonDialog)
  public:
    using TCommonDialog::TCommonDialog;
};
