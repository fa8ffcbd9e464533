#include "ui/Dialogs.h"

#include <algorithm>

namespace {
constexpr TModalResult kButtonResults[] = {mrYes,    mrNo,  mrOk,      mrCancel,   mrAbort, mrRetry,
                                           mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrNone};

String DlgCaption(TMsgDlgType type) {
    switch (type) {
        case mtWarning:
            return "Warning";
        case mtError:
            return "Error";
        case mtInformation:
            return "Information";
        case mtConfirmation:
            return "Confirm";
        case mtCustom:
            break;
    }
    return Application->Title();
}

bool HasButton(const TMessageBoxRecord& box, TModalResult r) {
    for (TModalResult b : box.Buttons)
        if (b == r) return true;
    return false;
}
}  // namespace

String MsgDlgTypeName(TMsgDlgType k) {
    switch (k) {
        case mtWarning:
            return "warning";
        case mtError:
            return "error";
        case mtInformation:
            return "information";
        case mtConfirmation:
            return "confirmation";
        case mtCustom:
            break;
    }
    return "custom";
}

String ModalResultName(TModalResult r) {
    switch (r) {
        case mrNone:
            return "mrNone";
        case mrOk:
            return "mrOk";
        case mrCancel:
            return "mrCancel";
        case mrAbort:
            return "mrAbort";
        case mrRetry:
            return "mrRetry";
        case mrIgnore:
            return "mrIgnore";
        case mrYes:
            return "mrYes";
        case mrNo:
            return "mrNo";
        case mrAll:
            return "mrAll";
        case mrNoToAll:
            return "mrNoToAll";
        case mrYesToAll:
            return "mrYesToAll";
        default:
            return std::to_string(r);
    }
}

TMessageBoxRecord MakeMessageDlgRecord(const String& caption, const String& msg, TMsgDlgType type,
                                       TMsgDlgButtons buttons) {
    TMessageBoxRecord box;
    box.Kind = type;
    box.Caption = caption;
    box.Text = msg;
    for (int b = mbYes; b <= mbYesToAll; ++b)
        if (buttons.Contains(static_cast<TMsgDlgBtn>(b))) box.Buttons.push_back(kButtonResults[b]);
    if (box.Buttons.empty()) box.Buttons.push_back(mrOk);
    box.DefaultButton = HasButton(box, mrOk) ? mrOk : HasButton(box, mrYes) ? mrYes : box.Buttons.front();
    box.CancelButton = HasButton(box, mrCancel) ? mrCancel
                       : HasButton(box, mrNo)   ? mrNo
                       : HasButton(box, mrOk)   ? mrOk
                                                : mrNone;
    return box;
}

TMessageBoxRecord MakeMessageBoxRecord(const String& text, const String& caption, unsigned flags) {
    TMessageBoxRecord box;
    switch (flags & 0xF0) {
        case MB_ICONERROR:
            box.Kind = mtError;
            break;
        case MB_ICONQUESTION:
            box.Kind = mtConfirmation;
            break;
        case MB_ICONWARNING:
            box.Kind = mtWarning;
            break;
        case MB_ICONINFORMATION:
            box.Kind = mtInformation;
            break;
        default:
            box.Kind = mtCustom;
            break;
    }
    box.Caption = caption.empty() ? String("Error") : caption;  // Windows' own caption for a null title
    box.Text = text;
    switch (flags & 0x0F) {
        case MB_OKCANCEL:
            box.Buttons = {mrOk, mrCancel};
            break;
        case MB_ABORTRETRYIGNORE:
            box.Buttons = {mrAbort, mrRetry, mrIgnore};
            break;
        case MB_YESNOCANCEL:
            box.Buttons = {mrYes, mrNo, mrCancel};
            break;
        case MB_YESNO:
            box.Buttons = {mrYes, mrNo};
            break;
        case MB_RETRYCANCEL:
            box.Buttons = {mrRetry, mrCancel};
            break;
        default:
            box.Buttons = {mrOk};
            break;
    }
    size_t def = (flags >> 8) & 0x0F;
    box.DefaultButton = box.Buttons[def < box.Buttons.size() ? def : 0];
    // Esc and the close box give Cancel where there is one; a lone OK closes with OK; Yes/No and
    // Abort/Retry/Ignore cannot be dismissed.
    box.CancelButton = HasButton(box, mrCancel) ? mrCancel : box.Buttons.size() == 1 ? mrOk : mrNone;
    return box;
}

TModalResult ShowMessageBox(TMessageBoxRecord box) {
    TInteraction* user = Application->Interaction();
    if (user == nullptr) throw EInvalidOperation("Message box without a user to answer it: " + box.Text);
    TModalResult answer = user->AskMessageBox(box);
    if (!HasButton(box, answer))
        throw EInvalidOperation("The answer " + ModalResultName(answer) +
                                " is not a button of the box: " + box.Text);
    box.Answer = answer;
    ui_detail::ForEach([&box](TUiObserver& o) { o.MessageBoxShown(box); });
    return answer;
}

int MessageDlg(const String& msg, TMsgDlgType type, TMsgDlgButtons buttons, int) {
    return ShowMessageBox(MakeMessageDlgRecord(DlgCaption(type), msg, type, buttons));
}

int MessageDlgPos(const String& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx, int, int) {
    return MessageDlg(msg, type, buttons, helpCtx);
}

int MessageDlgCaption(const String& caption, const String& msg, TMsgDlgType type, TMsgDlgButtons buttons) {
    return ShowMessageBox(MakeMessageDlgRecord(caption, msg, type, buttons));
}

void ShowMessage(const String& msg) {
    ShowMessageBox(MakeMessageDlgRecord(Application->Title(), msg, mtCustom, mbOK));
}

int TApplication::MessageBox(const String& text, const String& caption, unsigned flags) {
    return ShowMessageBox(MakeMessageBoxRecord(text, caption, flags));
}

int MessageBox(std::uintptr_t, const String& text, const String& caption, unsigned flags) {
    return Application->MessageBox(text, caption, flags);
}

bool InputQuery(const String& caption, const String& prompt, String& value) {
    TInteraction* user = Application->Interaction();
    if (user == nullptr) throw EInvalidOperation("Input box without a user to answer it: " + prompt);
    return user->InputQuery(caption, prompt, value);
}

String InputBox(const String& caption, const String& prompt, const String& defaultValue) {
    String value = defaultValue;
    if (!InputQuery(caption, prompt, value)) return defaultValue;
    return value;
}

bool TCommonDialog::Execute() {
    TInteraction* user = Application->Interaction();
    if (user == nullptr) throw EInvalidOperation("Dialog " + ClassName() + " without a user to answer it");
    return user->ExecuteDialog(*this);
}

// ---- printers and the print dialog ------------------------------------------------------------

namespace {

struct TPrinterList {
    std::vector<String> Names;
    String Current;
};

TPrinterList& PrinterList() {
    static TPrinterList list;
    return list;
}

bool Knows(const String& name) {
    const std::vector<String>& names = PrinterList().Names;
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

void SetPrinters(std::vector<String> names, const String& current) {
    TPrinterList& list = PrinterList();
    list.Names.clear();
    for (String& n : names)
        if (!n.empty() && !Knows(n)) list.Names.push_back(std::move(n));
    if (!current.empty() && !Knows(current)) list.Names.insert(list.Names.begin(), current);
    list.Current = !current.empty() ? current : list.Names.empty() ? String() : list.Names.front();
}

const std::vector<String>& KnownPrinters() {
    return PrinterList().Names;
}

String CurrentPrinter() {
    return PrinterList().Current;
}

String TPrintDialog::Refusal() const {
    if (!PrinterName.empty() && !Knows(PrinterName))
        return "the print dialog offers no printer \"" + PrinterName + "\"";
    if (Copies < 1) return "the print dialog takes at least one copy";
    if (PrintRange == prSelection) return "the print dialog offers no selection to print";
    if (Collate) return "the print dialog offers no collation";
    if (PrintToFile && !PrintToFileAllowed) return "the print dialog does not offer printing to a file";
    if (PrintRange == prPageNums) {
        if (!PageNumsOffered()) return "the print dialog offers no page range";
        if (FromPage < MinPage || ToPage > MaxPage || FromPage > ToPage)
            return "the print dialog offers pages " + std::to_string(MinPage) + " to " +
                   std::to_string(MaxPage) + ", not " + std::to_string(FromPage) + " to " +
                   std::to_string(ToPage);
    }
    return "";
}

bool TPrintDialog::Execute() {
    if (PrinterName.empty()) PrinterName = CurrentPrinter();
    if (!TCommonDialog::Execute()) return false;
    if (const String refusal = Refusal(); !refusal.empty()) throw EInvalidOperation(refusal);
    if (!PrinterName.empty()) PrinterList().Current = PrinterName;
    return true;
}
