// Splitting SQL scripts into statements, as both tools (orasql, torva-host sql) and the host's
// schema scripts read them, on the engine's own tokenizer:
// - a statement ends with ";" outside strings, quoted names and comments, or with a line holding
//   only "/";
// - an anonymous block (first word BEGIN or DECLARE) keeps its ";" and ends with a line holding
//   only "/", or with the end of the text;
// - the client's own command SET AUTOCOMMIT (or SET AUTO) ends with its line, or with ";";
// - comments before and after statements are dropped; a UTF-8 byte-order mark is skipped;
// - a string, quoted name or comment left open at the end of the text is an error with its line.
#pragma once

#include <string_view>
#include <vector>

#include "oracle/Engine.h"
#include "rtl/SysUtils.h"

namespace ora {

struct ScriptStatement {
    String Text;   // from its first word to its last token, without the ending ";" or "/"
    int Line = 0;  // 1-based line of its first word
};

// A script that cannot be split: the Oracle error of the text left open, and its line.
class EScriptError : public EDatabaseError {
    TORVA_CLASS(EScriptError, EDatabaseError)
  public:
    EScriptError(int line, String message, int code) : EDatabaseError(std::move(message), code), Line(line) {}
    int Line;
};

// Splits a script read in pieces (a line at a time, or whole): statements come out as soon as
// they are complete.
class ScriptSplitter {
  public:
    // Adds text to the script.
    void Feed(std::string_view text);
    // Marks the end of the script: what remains is the last statement.
    void Finish();
    // The next complete statement; false when the text so far holds none. After Finish, raises
    // EScriptError for a string, quoted name or comment left open.
    bool Next(ScriptStatement& statement);

  private:
    // What has been read of the statement at pos_ (offsets from pos_).
    struct Progress {
        size_t Offset = 0;  // where reading goes on
        int First = -1;     // the statement's first token (-1: none yet)
        int LastEnd = 0;    // the end of its last token
        bool Block = false;
        int Words = 0;         // its tokens so far, up to the second
        bool Set = false;      // its first word is SET
        bool Command = false;  // SET AUTOCOMMIT: the client's command, which ends with its line
    };
    void Consume(size_t to);
    void Keep(const Progress& now, int end);  // what was read up to end is final
    Progress read_;
    // A string, quoted name or comment open at the end of the text so far: what would close it, and
    // how much of the text from pos_ had been read. More text without the closer leaves it open and
    // is not read again, so that a text left open over many lines is read once, not once a line.
    String openCloser_;
    size_t openRead_ = 0;
    String buffer_;
    size_t pos_ = 0;  // where the unread part of buffer_ starts
    int line_ = 1;    // line number at pos_
    bool started_ = false;
    bool finished_ = false;
};

// Every statement of a whole script; raises EScriptError as ScriptSplitter does.
std::vector<ScriptStatement> SplitScript(std::string_view text);

// The shape of an INSERT whose values are all literals, as a data-loading script has thousands of:
// "INSERT INTO T (A, B) VALUES (12, 'x')" becomes "INSERT INTO T (A, B) VALUES (:L1, :L2)" with the
// number and the text as binds (and the text of a TO_DATE('15/03/2026', 'DD/MM/YYYY'), whose format
// stays in the shape; a DATE '2026-03-15' or TIMESTAMP '2026-03-15 10:30:00' literal as a bind of
// its date), so that every statement of that shape runs on one translation and one prepared
// statement. False (shape and binds untouched) for every other statement, and for values whose bind
// would not stand for them exactly: NULL and '' stay in the text, a number with more digits than the
// engine keeps, an expression or a datetime literal its rules refuse leave the statement as it is.
bool LiftInsertLiterals(std::string_view sql, String& shape, std::vector<Bind>& binds);

}  // namespace ora
