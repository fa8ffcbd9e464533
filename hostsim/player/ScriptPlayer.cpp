#include "hostsim/player/ScriptPlayer.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "rtl/Clipbrd.h"
#include "rtl/Windows.h"
#include "ui/ComCtrls.h"
#include "ui/Controls.h"
#include "ui/DBCtrls.h"
#include "ui/DBGrids.h"
#include "ui/Dialogs.h"
#include "ui/Forms.h"
#include "ui/Graphics.h"
#include "ui/Menus.h"
#include "ui/UiDriver.h"
#include "ui/cxGrid.h"

namespace hostsim {

namespace {

// ---- parsing ----------------------------------------------------------------------------------

[[noreturn]] void Fail(int line, const String& what) {
    throw ScriptError("script line " + std::to_string(line) + ": " + what);
}

std::vector<String> Tokens(std::string_view l, int line) {
    std::vector<String> out;
    size_t i = 0;
    while (i < l.size()) {
        const char c = l[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            String t;
            ++i;
            bool closed = false;
            while (i < l.size()) {
                char d = l[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\' && i < l.size()) {
                    char e = l[i++];
                    t += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
                } else {
                    t += d;
                }
            }
            if (!closed) Fail(line, "unterminated text");
            out.push_back(t);
        } else {
            size_t j = i;
            while (j < l.size() && !std::isspace(static_cast<unsigned char>(l[j])) && l[j] != '"') ++j;
            out.emplace_back(l.substr(i, j - i));
            i = j;
        }
    }
    return out;
}

struct VerbShape {
    size_t MinArgs, MaxArgs;
};

const std::map<String, VerbShape>& Verbs() {
    static const std::map<String, VerbShape> verbs{
        {"click", {1, 1}},     {"dblclick", {1, 1}}, {"menu", {1, 1}},
        {"focus", {1, 1}},     {"type", {2, 2}},     {"key", {1, 1}},
        {"tab", {0, 0}},       {"backtab", {0, 0}},  {"pick", {2, 2}},
        {"tick", {2, 2}},      {"close", {0, 0}},    {"say", {1, 1}},
        {"form", {1, 1}},      {"expect", {1, 3}},   {"expect-containing", {1, 3}},
        {"input", {1, 1}},     {"when", {1, 1}},     {"end", {0, 0}},
        {"grid", {1, 40}},     {"row", {3, 3}},      {"page", {2, 2}},
        {"show", {1, 20}},     {"file", {1, 1}},     {"view", {1, 40}},
        {"cell", {3, 3}},      {"printer", {1, 6}},  {"navigator", {2, 2}},
        {"clipboard", {1, 1}},
    };
    return verbs;
}

const std::map<String, TModalResult>& Buttons() {
    static const std::map<String, TModalResult> buttons{
        {"ok", mrOk},           {"cancel", mrCancel},     {"yes", mrYes},       {"no", mrNo},
        {"abort", mrAbort},     {"retry", mrRetry},       {"ignore", mrIgnore}, {"all", mrAll},
        {"notoall", mrNoToAll}, {"yestoall", mrYesToAll},
    };
    return buttons;
}

// A button's name in a script ("yes" for mrYes).
String ButtonName(TModalResult r) {
    for (const auto& [name, result] : Buttons())
        if (result == r) return name;
    return ModalResultName(r);
}

String Lower(String s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool IsWholeNumber(const String& s) {
    bool digits = !s.empty();
    for (char ch : s) digits = digits && std::isdigit(static_cast<unsigned char>(ch));
    return digits;
}

// printer NAME|default|cancel [pages FROM TO] [copies N]
void CheckPrinter(const ScriptCommand& c) {
    const char* shape = "printer NAME|default|cancel [pages FROM TO] [copies N]";
    if (Lower(c.Args[0]) == "cancel" && c.Args.size() > 1) Fail(c.Line, shape);
    for (size_t i = 1; i < c.Args.size();) {
        const String word = Lower(c.Args[i]);
        if (word == "pages" && i + 2 < c.Args.size() && IsWholeNumber(c.Args[i + 1]) &&
            IsWholeNumber(c.Args[i + 2])) {
            i += 3;
        } else if (word == "copies" && i + 1 < c.Args.size() && IsWholeNumber(c.Args[i + 1])) {
            i += 2;
        } else {
            Fail(c.Line, shape);
        }
    }
}

const std::map<String, TNavigateBtn>& NavigatorButtons() {
    static const std::map<String, TNavigateBtn> buttons{
        {"first", nbFirst},   {"prior", nbPrior},     {"next", nbNext}, {"last", nbLast},
        {"insert", nbInsert}, {"delete", nbDelete},   {"edit", nbEdit}, {"post", nbPost},
        {"cancel", nbCancel}, {"refresh", nbRefresh},
    };
    return buttons;
}

void Check(const ScriptCommand& c) {
    const VerbShape& shape = Verbs().at(c.Verb);
    if (c.Args.size() < shape.MinArgs || c.Args.size() > shape.MaxArgs)
        Fail(c.Line, "wrong number of arguments to " + c.Verb);
    if (c.Verb == "expect" || c.Verb == "expect-containing") {
        if (c.Args.size() == 2 || (c.Args.size() == 3 && Lower(c.Args[1]) != "answer"))
            Fail(c.Line, c.Verb + " \"text\" [answer BUTTON]");
        if (c.Args.size() == 3 && !Buttons().count(Lower(c.Args[2])))
            Fail(c.Line, "unknown button " + c.Args[2]);
    }
    if (c.Verb == "tick" && Lower(c.Args[1]) != "on" && Lower(c.Args[1]) != "off")
        Fail(c.Line, "tick NAME on|off");
    if (c.Verb == "printer") CheckPrinter(c);
    if (c.Verb == "navigator" && !NavigatorButtons().count(Lower(c.Args[1])))
        Fail(c.Line, "navigator NAME first|prior|next|last|insert|delete|edit|post|cancel|refresh");
}

}  // namespace

std::vector<ScriptCommand> ParseScript(std::string_view text) {
    std::vector<ScriptCommand> top;
    ScriptCommand* block = nullptr;
    int line = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        std::string_view l =
            text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
        pos = eol == std::string_view::npos ? text.size() + 1 : eol + 1;
        ++line;
        std::vector<String> t = Tokens(l, line);
        if (t.empty()) continue;
        ScriptCommand c;
        c.Line = line;
        c.Verb = Lower(t[0]);
        c.Args.assign(t.begin() + 1, t.end());
        if (!Verbs().count(c.Verb)) Fail(line, "unknown command " + t[0]);
        Check(c);
        if (c.Verb == "when") {
            if (block) Fail(line, "a when block cannot hold another");
            top.push_back(std::move(c));
            block = &top.back();
        } else if (c.Verb == "end") {
            if (!block) Fail(line, "end without when");
            block = nullptr;
        } else if (c.Verb == "form" && block) {
            Fail(line, "form is for top-level actions; a when block acts on its own form");
        } else {
            (block ? block->Body : top).push_back(std::move(c));
        }
    }
    if (block) Fail(block->Line, "when without end");
    return top;
}

// ---- playing ----------------------------------------------------------------------------------

namespace {

String FormLabel(const TCustomForm* f) {
    String s = f->Name().empty() ? String("(unnamed)") : f->Name();
    s += " (" + f->ClassName() + ")";
    if (!f->Caption().empty()) s += " \"" + f->Caption() + "\"";
    return s;
}

// A box's kind as the transcript names it: a plain (custom) box is a "message".
String KindName(TMsgDlgType k) {
    return k == mtCustom ? String("message") : MsgDlgTypeName(k);
}

// say, expect, expect-containing, input and file: narration, and the answers to the boxes and
// dialogs to come, which act on no form
bool NarratesOrAnswers(const String& verb) {
    return verb == "say" || verb == "expect" || verb == "expect-containing" || verb == "input" ||
           verb == "file" || verb == "printer" || verb == "clipboard";
}

String OneLine(String s) {
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

}  // namespace

struct ScriptPlayer::Impl : TUiObserver {
    Writer write;
    std::vector<ScriptCommand> commands;
    size_t nextTop = 0;  // first top-level command not yet run
    int failures = 0;
    std::unique_ptr<TUiDriver> driver;
    TCustomForm* target = nullptr;  // form of the top-level actions ("form NAME")
    int beepsTold = 0;              // the beeps told so far

    void Say(const String& s) { write(s); }
    void Failure(const String& s) {
        ++failures;
        write("failure: " + OneLine(s));
    }

    // Observer: what the library shows.
    void FormShown(TCustomForm* f) override { Say("form shown: " + FormLabel(f)); }
    void ModalLoopStarted(TCustomForm* f) override { Say("modal: " + FormLabel(f)); }
    void ModalLoopEnded(TCustomForm* f, int result) override {
        Say("modal ended: " + (f->Name().empty() ? f->ClassName() : f->Name()) + " (" +
            ModalResultName(result) + ")");
    }
    // A message box with the button that answered it, named as a script's "answer" names it.
    void MessageBoxShown(const TMessageBoxRecord& box) override {
        Say("message (" + KindName(box.Kind) +
            (box.Caption.empty() ? String() : ", \"" + box.Caption + "\"") + "): " + OneLine(box.Text) +
            " (answer: " + ButtonName(box.Answer) + ")");
    }
    void ExceptionHandled(const String& className, const String& message) override {
        Say("error shown: " + className + ": " + OneLine(message));
    }
    void ComponentFreed(TComponent* c) override {
        if (c == target) target = nullptr;
    }

    TCustomForm* FindForm(const String& name) {
        for (int i = 0; i < Screen->FormCount(); ++i) {
            TCustomForm* f = Screen->Forms(i);
            if (f->Visible() && (f->Name() == name || f->ClassNameIs(name))) return f;
        }
        return nullptr;
    }

    template <class T>
    T* Control(TCustomForm* form, const ScriptCommand& c) {
        if (!form) {
            Failure("line " + std::to_string(c.Line) + ": no form to act on");
            return nullptr;
        }
        TComponent* comp = form->FindComponent(c.Args[0]);
        T* t = dynamic_cast<T*>(comp);
        if (!t)
            Failure("line " + std::to_string(c.Line) + ": " + form->Name() + " has no " +
                    (comp ? "suitable control " : "control ") + c.Args[0]);
        return t;
    }

    // The columns a grid command names (by field name; every visible column when none is named).
    bool Columns(TcxGrid& grid, TcxGridTableView& view, const std::vector<String>& fields,
                 std::vector<TcxGridColumn*>& columns) {
        if (fields.empty()) {
            for (int i = 0; i < view.VisibleColumnCount(); ++i) columns.push_back(view.VisibleColumns(i));
            return true;
        }
        for (const String& f : fields) {
            TcxGridColumn* col = view.GetColumnByFieldName(f);
            if (!col) {
                Failure(grid.Name() + " has no column " + f);
                return false;
            }
            columns.push_back(col);
        }
        return true;
    }

    // A colour as $BBGGRR, or "default" for the system's window colours the grid starts with.
    static String Colour(TColor c) {
        if ((static_cast<unsigned>(c) & 0xFF000000u) != 0) return "default";
        char s[16];
        std::snprintf(s, sizeof s, "$%06X", static_cast<unsigned>(c) & 0xFFFFFFu);
        return s;
    }

    // Prints the grid's active view as the user sees it: the chosen columns' display texts, each row's
    // text and background colours as its custom drawing paints them (text/background), the items of
    // an expanded row indented under it, and the footer.
    void ShowView(TcxGrid& grid, const std::vector<String>& fields) {
        auto* view = dynamic_cast<TcxGridTableView*>(grid.ActiveView());
        if (!view) {
            Failure(grid.Name() + " shows no table view");
            return;
        }
        std::vector<TcxGridColumn*> columns;
        if (!Columns(grid, *view, fields, columns)) return;
        String line = "  |";
        for (TcxGridColumn* col : columns) line += " " + col->Caption() + " |";
        Say(line + " colours");
        const std::vector<int> rows = view->RowRecordIndexes();
        TcxGridTableView* child = view->ChildView();
        // a row's colours are those its first visible cell is painted with; only that cell is drawn
        TcxGridColumn* first = view->VisibleColumnCount() > 0 ? view->VisibleColumns(0) : nullptr;
        // the items of the expanded rows, found in one pass over the items
        std::vector<int> expanded;
        for (int r : rows)
            if (child != nullptr && view->Expanded(r)) expanded.push_back(r);
        const std::vector<std::vector<int>> items = view->ChildRecordIndexes(expanded);
        size_t next = 0;  // the next expanded row's place in items
        for (size_t i = 0; i < rows.size(); ++i) {
            line = "  |";
            for (TcxGridColumn* col : columns) line += " " + col->DisplayText(rows[i]) + " |";
            if (first) {
                const TcxDrawnCell cell = view->DrawCell(static_cast<int>(i), rows[i], first);
                line += " " + Colour(cell.FontColor) + "/" + Colour(cell.BrushColor);
            }
            Say(line);
            if (child == nullptr || !view->Expanded(rows[i])) continue;
            for (int r : items[next++]) {
                line = "      >";
                for (int k = 0; k < child->VisibleColumnCount(); ++k)
                    line += " " + child->VisibleColumns(k)->DisplayText(r) + " |";
                Say(line);
            }
        }
        if (view->OptionsView.Footer) {
            const std::vector<String> footer = view->FooterTexts();
            line = "  footer |";
            for (TcxGridColumn* col : columns)
                for (int k = 0; k < view->VisibleColumnCount(); ++k)
                    if (view->VisibleColumns(k) == col) line += " " + footer[static_cast<size_t>(k)] + " |";
            Say(line);
        }
        Say("  (" + std::to_string(rows.size()) + (rows.size() == 1 ? " row)" : " rows)"));
    }

    // Prints the rows the grid's active view shows, in display order: the captions of the chosen
    // columns (by field name; every visible column when none is named), then one line per row.
    void ShowGrid(TcxGrid& grid, const std::vector<String>& fields) {
        auto* view = dynamic_cast<TcxGridTableView*>(grid.ActiveView());
        if (!view) {
            Failure(grid.Name() + " shows no table view");
            return;
        }
        std::vector<TcxGridColumn*> columns;
        if (!Columns(grid, *view, fields, columns)) return;
        String line = "  |";
        for (TcxGridColumn* col : columns) line += " " + col->Caption() + " |";
        Say(line);
        const std::vector<int> rows = view->RowRecordIndexes();
        for (int r : rows) {
            line = "  |";
            for (TcxGridColumn* col : columns) line += " " + VarToStr(col->Values(r)) + " |";
            Say(line);
        }
        Say("  (" + std::to_string(rows.size()) + (rows.size() == 1 ? " row)" : " rows)"));
    }

    // Clicks the first row whose FIELD shows VALUE in the grid's active view.
    bool ClickRow(TcxGrid& grid, const String& field, const String& value, int line) {
        auto* view = dynamic_cast<TcxGridTableView*>(grid.ActiveView());
        TcxGridColumn* col = view ? view->GetColumnByFieldName(field) : nullptr;
        if (!col) {
            Failure("line " + std::to_string(line) + ": " + grid.Name() + " has no column " + field);
            return false;
        }
        const std::vector<int> rows = view->RowRecordIndexes();
        for (size_t i = 0; i < rows.size(); ++i)
            if (VarToStr(col->Values(rows[i])) == value) return driver->ClickCell(&grid, static_cast<int>(i));
        Failure("line " + std::to_string(line) + ": " + grid.Name() + " shows no row with " + field + " " +
                value);
        return false;
    }

    // A data grid's row by a field's text: a multi-select grid adds it to the selection (a click with
    // Ctrl held), another grid moves to it.
    bool ClickRow(TDBGrid& grid, const String& field, const String& value, int line) {
        TDataSet* d = grid.DataSet();
        TField* f = d && d->Active() ? d->FindField(field) : nullptr;
        if (!f) {
            Failure("line " + std::to_string(line) + ": " + grid.Name() + " has no field " + field);
            return false;
        }
        int linha = 0;
        for (d->First(); !d->Eof(); d->Next(), ++linha)
            if (f->DisplayText() == value) {
                const TShiftState shift =
                    (grid.Options() & dgMultiSelect) ? TShiftState{ssCtrl} : TShiftState{};
                return driver->ClickCell(&grid, linha, 0, shift);
            }
        Failure("line " + std::to_string(line) + ": " + grid.Name() + " shows no row with " + field + " " +
                value);
        return false;
    }

    // Runs one action on form: a command that prepares (narration, the answers to the next boxes
    // and dialogs, the form to act on) is done silently, any other is shown and then done.
    void Run(const ScriptCommand& c, TCustomForm* form) {
        if (Prepare(c)) return;
        Say(Shown(c));
        // A refused action was reported as a failure by the driver; an error that reached the
        // application was printed by ExceptionHandled; a silent abort stays silent, as for the user.
        // The keys a control refused with a beep are told, once: an action that ran the actions of a
        // form it opened tells only its own.
        beepsTold = BeepCount();
        (void)Act(c, form);
        const int n = BeepCount() - beepsTold;
        beepsTold = BeepCount();
        if (n > 0) Say("  (" + std::to_string(n) + (n == 1 ? " beep)" : " beeps)"));
    }

    // say, expect, file, input and form: false for any other command
    bool Prepare(const ScriptCommand& c) {
        const String& v = c.Verb;
        if (v == "say") {
            Say("# " + c.Args[0]);
        } else if (v == "expect" || v == "expect-containing") {
            TModalResult answer = c.Args.size() == 3 ? Buttons().at(Lower(c.Args[2])) : mrOk;
            if (v == "expect")
                driver->ExpectMessage(c.Args[0], answer);
            else
                driver->ExpectMessageContaining(c.Args[0], answer);
        } else if (v == "file") {
            AnswerFileDialog(c.Args[0]);
        } else if (v == "printer") {
            AnswerPrintDialog(c);
        } else if (v == "clipboard") {
            Clipboard()->SetAsText(c.Args[0]);
        } else if (v == "input") {
            if (Lower(c.Args[0]) == "cancel")
                driver->OnInput(String(), false);
            else
                driver->OnInput(c.Args[0], true);
        } else if (v == "form") {
            target = FindForm(c.Args[0]);
            if (!target) Failure("line " + std::to_string(c.Line) + ": form " + c.Args[0] + " is not shown");
        } else {
            return false;
        }
        return true;
    }

    // The next file dialog: the name chosen, or cancelled. A relative name is taken in the folder
    // $TORVA_HOST_FILES when set.
    void AnswerFileDialog(String name) {
        const bool cancel = Lower(name) == "cancel";
        if (const char* dir = std::getenv("TORVA_HOST_FILES");
            !cancel && dir != nullptr && *dir != '\0' && !name.empty() && name[0] != '/')
            name = String(dir) + "/" + name;
        driver->OnDialog([this, name, cancel](TCommonDialog& d) {
            Say("[file dialog] " + d.Title() + ": " + (cancel ? String("cancelled") : name));
            if (cancel) return false;
            if (auto* o = dynamic_cast<TOpenDialog*>(&d)) o->FileName = name;
            return true;
        });
    }

    // The next print dialog: the printer chosen ("default": the one it offers), the page range and
    // the copies, or cancelled. A choice the dialog does not offer is a failure, and the dialog is
    // cancelled.
    void AnswerPrintDialog(const ScriptCommand& c) {
        const int line = c.Line;
        driver->OnDialog([this, c, line](TCommonDialog& d) {
            auto* p = dynamic_cast<TPrintDialog*>(&d);
            if (!p) {
                Failure("line " + std::to_string(line) + ": the dialog shown is " + d.ClassName() +
                        ", not a print dialog: cancelled");
                return false;
            }
            String offered;
            for (const String& n : p->Printers()) offered += (offered.empty() ? "" : ", ") + n;
            const String pages = p->PageNumsOffered() ? ", pages " + std::to_string(p->MinPage) + " to " +
                                                            std::to_string(p->MaxPage)
                                                      : String(", no page range");
            Say("[print dialog] printers: " + (offered.empty() ? String("(none)") : offered) + pages);
            if (Lower(c.Args[0]) == "cancel") {
                Say("[print dialog] cancelled");
                return false;
            }
            if (Lower(c.Args[0]) != "default") p->PrinterName = c.Args[0];
            for (size_t i = 1; i < c.Args.size(); ++i) {
                if (Lower(c.Args[i]) == "pages") {
                    p->PrintRange = prPageNums;
                    p->FromPage = std::stoi(c.Args[i + 1]);
                    p->ToPage = std::stoi(c.Args[i + 2]);
                    i += 2;
                } else if (Lower(c.Args[i]) == "copies") {
                    p->Copies = std::stoi(c.Args[i + 1]);
                    ++i;
                }
            }
            if (const String refusal = p->Refusal(); !refusal.empty()) {
                Failure("line " + std::to_string(line) + ": " + refusal + ": cancelled");
                return false;
            }
            Say("[print dialog] " + (p->PrinterName.empty() ? String("(no printer)") : p->PrinterName) +
                ", pages " + std::to_string(p->FirstPage()) + " to " + std::to_string(p->LastPage()) + ", " +
                std::to_string(p->Copies) + (p->Copies == 1 ? " copy" : " copies"));
            return true;
        });
    }

    // navigator NAV BUTTON: a click on a data navigator's button, when it shows it and it is enabled
    bool ClickNavigator(const ScriptCommand& c, TCustomForm* form) {
        auto* nav = Control<TDBNavigator>(form, c);
        if (!nav) return false;
        const TNavigateBtn b = NavigatorButtons().at(Lower(c.Args[1]));
        if (!nav->Visible() || !nav->Enabled() || !nav->ButtonVisible(b) || !nav->ButtonEnabled(b)) {
            Failure("line " + std::to_string(c.Line) + ": " + nav->Name() + "'s " + Lower(c.Args[1]) +
                    " button is " + (nav->ButtonVisible(b) && nav->Visible() ? "disabled" : "not shown"));
            return false;
        }
        return driver->Act(nav, [nav, b] { nav->BtnClick(b); });
    }

    // The action as the transcript shows it: "> verb arg ...", an argument with spaces in quotes
    static String Shown(const ScriptCommand& c) {
        String shown = "> " + c.Verb;
        for (const String& a : c.Args)
            shown += " " + (a.find(' ') == String::npos && !a.empty() ? a : "\"" + a + "\"");
        return shown;
    }

    // Does an action on form; false when the driver refused it or its control is not there
    bool Act(const ScriptCommand& c, TCustomForm* form) {
        const String& v = c.Verb;
        if (v == "click" || v == "dblclick") {
            TControl* ctl = Control<TControl>(form, c);
            return ctl && (v == "click" ? driver->Click(ctl) : driver->DblClick(ctl));
        }
        if (v == "menu") {
            TMenuItem* item = Control<TMenuItem>(form, c);
            return item && driver->ClickMenu(item);
        }
        if (v == "focus" || v == "type" || v == "pick" || v == "tick") return ActOnInput(c, form);
        if (v == "cell") return ClickCell(c, form);
        if (v == "grid" || v == "view") {
            TcxGrid* grid = Control<TcxGrid>(form, c);
            if (!grid) return false;
            const std::vector<String> fields(c.Args.begin() + 1, c.Args.end());
            if (v == "grid")
                ShowGrid(*grid, fields);
            else
                ShowView(*grid, fields);
            return true;
        }
        if (v == "row") {
            if (auto* dados = form ? dynamic_cast<TDBGrid*>(form->FindComponent(c.Args[0])) : nullptr)
                return ClickRow(*dados, c.Args[1], c.Args[2], c.Line);
            TcxGrid* grid = Control<TcxGrid>(form, c);
            return grid && ClickRow(*grid, c.Args[1], c.Args[2], c.Line);
        }
        if (v == "page") return SelectPage(c, form);
        if (v == "navigator") return ClickNavigator(c, form);
        if (v == "show") return ShowControls(c, form);
        if (v == "key") return driver->Keys(c.Args[0]);
        if (v == "tab" || v == "backtab") return driver->Tab(v == "backtab");
        if (v == "close") {
            if (!form) {
                Failure("line " + std::to_string(c.Line) + ": no form to close");
                return false;
            }
            return driver->CloseBox(form);
        }
        return true;
    }

    // focus NAME, type NAME TEXT, tick NAME on|off, pick NAME ITEM (an item's text, or its index)
    bool ActOnInput(const ScriptCommand& c, TCustomForm* form) {
        const String& v = c.Verb;
        TWinControl* ctl = Control<TWinControl>(form, c);
        if (!ctl) return false;
        if (v == "focus") return driver->Focus(ctl);
        if (v == "type") return driver->Type(ctl, c.Args[1]);
        if (v == "tick") return driver->Tick(ctl, Lower(c.Args[1]) == "on");
        const String& item = c.Args[1];
        return IsWholeNumber(item) ? driver->Pick(ctl, std::stoi(item)) : driver->Pick(ctl, item);
    }

    // cell GRID ROW FIELD: a click on the cell of the row (0 first, as shown) and the column
    bool ClickCell(const ScriptCommand& c, TCustomForm* form) {
        TcxGrid* grid = Control<TcxGrid>(form, c);
        if (!grid) return false;
        auto* view = dynamic_cast<TcxGridTableView*>(grid->ActiveView());
        TcxGridColumn* col = view ? view->GetColumnByFieldName(c.Args[2]) : nullptr;
        int coluna = -1;
        for (int k = 0; view && k < view->VisibleColumnCount(); ++k)
            if (view->VisibleColumns(k) == col) coluna = k;
        if (coluna < 0 || !IsWholeNumber(c.Args[1])) {
            Failure("line " + std::to_string(c.Line) + ": " + grid->Name() + " shows no cell " + c.Args[1] +
                    " " + c.Args[2]);
            return false;
        }
        return driver->ClickCell(grid, std::stoi(c.Args[1]), coluna);
    }

    // page PAGES PAGE: the tab of that page control
    bool SelectPage(const ScriptCommand& c, TCustomForm* form) {
        TPageControl* pages = Control<TPageControl>(form, c);
        if (!pages) return false;
        auto* page = dynamic_cast<TTabSheet*>(form->FindComponent(c.Args[1]));
        if (!page || page->PageControl() != pages) {
            Failure("line " + std::to_string(c.Line) + ": " + c.Args[0] + " has no page " + c.Args[1]);
            return false;
        }
        return driver->Act(pages, [&] { pages->SelectTab(page); });
    }

    // show NAME...: each control's caption, and whether it is hidden, disabled or in another colour
    bool ShowControls(const ScriptCommand& c, TCustomForm* form) {
        for (const String& nome : c.Args) {
            TControl* ctl = Control<TControl>(form, ScriptCommand{c.Line, c.Verb, {nome}, {}});
            if (!ctl) return false;
            String estado = ctl->Visible() ? "" : ", hidden";
            if (!ctl->Enabled()) estado += ", disabled";
            if (ctl->Font()->Color() != TFont().Color()) {
                char cor[32];
                std::snprintf(cor, sizeof cor, ", colour $%06X",
                              static_cast<unsigned>(ctl->Font()->Color()) & 0xFFFFFFu);
                estado += cor;
            }
            Say("  " + nome + ": \"" + OneLine(ctl->Caption()) + "\"" + estado);
        }
        return true;
    }
};

ScriptPlayer::ScriptPlayer(std::string_view script, Writer write) : impl_(std::make_unique<Impl>()) {
    impl_->write = std::move(write);
    impl_->commands = ParseScript(script);
    Impl* self = impl_.get();
    impl_->driver = std::make_unique<TUiDriver>([self](const String& m) { self->Failure(m); });
    AddUiObserver(impl_.get());
    for (const ScriptCommand& c : impl_->commands) {
        if (c.Verb != "when") continue;
        const ScriptCommand* block = &c;
        impl_->driver->OnModal(c.Args[0], [self, block](TCustomForm& form) {
            for (const ScriptCommand& a : block->Body) {
                // A form that has accepted closing takes no further input: an action on it is a
                // fault of the script, reported once for the rest of the block (narration and the
                // answers to later boxes still count).
                if (!NarratesOrAnswers(a.Verb) && !form.TakesInput()) {
                    self->Failure("line " + std::to_string(a.Line) + ": " + block->Args[0] +
                                  " closed before this action");
                    break;
                }
                self->Run(a, &form);
            }
        });
    }
    // Answers the library needs before any action (while it opens its first form).
    while (impl_->nextTop < impl_->commands.size()) {
        const ScriptCommand& c = impl_->commands[impl_->nextTop];
        if (c.Verb == "when") {
            ++impl_->nextTop;
        } else if (NarratesOrAnswers(c.Verb)) {
            impl_->Run(c, nullptr);
            ++impl_->nextTop;
        } else {
            break;
        }
    }
}

ScriptPlayer::~ScriptPlayer() {
    RemoveUiObserver(impl_.get());
    impl_->driver.reset();
}

int ScriptPlayer::Play() {
    for (; impl_->nextTop < impl_->commands.size(); ++impl_->nextTop) {
        const ScriptCommand& c = impl_->commands[impl_->nextTop];
        if (c.Verb == "when") continue;
        TCustomForm* form = impl_->target ? impl_->target : Screen->ActiveForm();
        impl_->Run(c, form);
    }
    return impl_->failures;
}

// What the script expected and never met (a message box, a when block's form) counts among the
// failures the run's exit status tells.
int ScriptPlayer::Finish() {
    impl_->driver->ReportUnused();
    return impl_->failures;
}

int ScriptPlayer::Failures() const {
    return impl_->failures;
}

}  // namespace hostsim
