// The host program's script player: acts as the user of the library's headless forms from a text
// script, printing each form shown, each message box and each action as it goes.
//
// Script (one command a line, "#" starts a comment, texts in double quotes with \" \\ \n \r \t):
//
//   when F_DigitacaoPedido          # the next time this form (name or class) is shown modally ...
//     click B_Novo                  # ... these actions run on it
//     close                         # its close box
//   end
//   expect "Data/hora do servidor é muito diferente do computador local." answer ok
//   form F_DigitacaoPedido          # top-level actions: on a form the library showed modeless
//   type Edit1 "100"
//
// Actions: click NAME, dblclick NAME, menu NAME, focus NAME, type NAME "text", key SHORTCUT
// ("Ctrl+S", "Esc", "F9"), tab, backtab, pick NAME "item" | pick NAME INDEX, tick NAME on|off,
// close, say "text" (a line of narration), grid NAME [FIELD ...] (prints the rows a grid shows, with
// the named columns or every visible one), view NAME [FIELD ...] (the same as the user sees it:
// display texts, each row's text/background colours, expanded items and the footer), cell NAME ROW
// FIELD (a click on the cell of the row, 0 the first shown, in the column of the field), row GRID
// FIELD "value" (clicks the first row whose FIELD shows the value; on a multi-select data grid the
// click holds Ctrl, so the row joins the selection), page PAGECONTROL TABSHEET (the
// user clicks that tab), show NAME ... (prints each control's caption or text, and whether it is
// hidden or disabled). Expectations: expect "text" [answer BUTTON], expect-containing "part" [answer
// BUTTON], input "value" | input cancel, file "name" | file cancel (the next open or save dialog; a
// relative name is taken in the folder $TORVA_HOST_FILES when set), printer NAME|default|cancel
// [pages FROM TO] [copies N] (the next print dialog: the printer chosen among those it offers, or the
// one it offers with "default", the page range and the copies; a choice it does not offer is a
// failure), clipboard "text" (what Ctrl+V pastes next). navigator NAV BUTTON clicks a data
// navigator's button (first, prior, next, last, insert, delete, edit, post, cancel, refresh) when
// the navigator shows it enabled. An action whose keys a control refused with a beep is followed by
// "(N beeps)". BUTTON: ok, cancel, yes, no, abort, retry, ignore, all, notoall,
// yestoall.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "rtl/System.h"

namespace hostsim {

struct ScriptCommand {
    int Line = 0;
    String Verb;                      // "click", "type", "when", ...
    std::vector<String> Args;         // words and texts, unquoted
    std::vector<ScriptCommand> Body;  // the actions of a "when" block
};

// Syntax errors: "script line N: ...".
class ScriptError : public std::exception {
  public:
    explicit ScriptError(String message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

  private:
    String message_;
};

// Parses and checks a script (verbs, argument counts, blocks).
std::vector<ScriptCommand> ParseScript(std::string_view text);

class ScriptPlayer {
  public:
    using Writer = std::function<void(const String& line)>;

    // Parses the script, installs the interaction driver as the application's user and queues the
    // modal blocks and the expected message boxes, so that everything the library shows from now on
    // is answered by the script.
    ScriptPlayer(std::string_view script, Writer write);
    ~ScriptPlayer();
    ScriptPlayer(const ScriptPlayer&) = delete;
    ScriptPlayer& operator=(const ScriptPlayer&) = delete;

    // Runs the top-level actions (on forms shown modeless). Returns the failures so far.
    int Play();
    // Checks that every expected message box was shown and reports what was left undone. Returns
    // the failures of the whole run.
    int Finish();

    int Failures() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace hostsim
