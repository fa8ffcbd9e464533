// The tree of a parsed PL/SQL block: declarations, statements, nested blocks and exception
// handlers, with every piece of SQL kept as a slice of the block's tokens. Internal to the engine.
// Internal to platform/oracle: the engine's units (and its tests) only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "oracle/Engine.h"
#include "oracle/Tokenizer.h"
#include "rtl/Unicode.h"

namespace ora::plsql {

// ---------------------------------------------------------------------------------------------
// Program tree

enum class VKind { Any, Number, Integer, Text, Date, Boolean };

struct VarType {
    VKind Kind = VKind::Any;
    int Length = 0;     // VARCHAR2/CHAR length; 0 = unlimited
    int Precision = 0;  // NUMBER(p,s); 0 = none
    int Scale = 0;
    bool HasScale = false;
};

struct VarDecl {
    String Name;
    VarType Type;
    bool Constant = false;
    bool NotNull = false;
};

struct ExceptionDecl {
    String Name;
    int Code = 0;  // PRAGMA EXCEPTION_INIT code (positive), 0 for a plain user exception
};

// A name inside SQL or expression text that the runner replaces before the text is sent.
enum class RefKind {
    Variable,
    Field,
    ClientBind,
    SqlFound,
    SqlNotFound,
    SqlRowCount,
    SqlIsOpen,
    CursorFound,  // c%FOUND, c%NOTFOUND, c%ROWCOUNT, c%ISOPEN of a declared cursor (Slot: the cursor)
    CursorNotFound,
    CursorRowCount,
    CursorIsOpen,
    True,
    False,
    SqlCode,
    SqlErrm
};

struct Ref {
    RefKind Kind = RefKind::Variable;
    int First = 0;  // token indices, inclusive
    int Last = 0;
    int Slot = -1;  // variable or record slot
    String Name;    // field or client bind name (upper case)
};

// A slice of the block text (tokens First..Last inclusive) with its references.
struct Fragment {
    int First = 0;
    int Last = -1;
    std::vector<Ref> Refs;
    // SQL text that names variables: the tables it reads or writes, whose columns take precedence
    // over variables of the same name, as in Oracle's name resolution.
    std::vector<String> Tables;
    bool Empty() const { return Last < First; }
};

// Where a value can be written: a variable or a client bind; a record (c%ROWTYPE) takes a whole
// row of a FETCH or SELECT ... INTO.
struct Target {
    bool IsBind = false;
    int Slot = -1;
    String Name;  // bind name
    int Tok = 0;
    bool IsRecord = false;  // Slot: the record
};

struct Arg {
    String Name;  // named notation (p => x), upper case; empty for positional
    Fragment Expr;
    std::optional<Target> AsTarget;  // when the argument is a plain variable or bind
};

// An exception name in a handler or a RAISE: OTHERS, a predefined name (by code) or a user one.
struct ExcName {
    enum { Others, Code, User } Kind = Others;
    int Value = 0;
};

struct Stmt;
using StmtList = std::vector<std::unique_ptr<Stmt>>;

struct Handler {
    std::vector<ExcName> Names;
    StmtList Body;
};

struct Block {
    std::vector<std::pair<int, Fragment>> Inits;  // variable slot, initial value (may be empty)
    StmtList Body;
    std::vector<Handler> Handlers;
};

enum class SKind {
    Null,
    Assign,
    If,
    CursorFor,
    NumericFor,
    Loop,
    While,
    Exit,
    Continue,
    Block,
    Sql,
    SelectInto,
    Open,   // OPEN c [(arguments)]: the cursor's rows as of now (Slot: the cursor, Args: its parameters')
    Fetch,  // FETCH c INTO targets
    Close,  // CLOSE c
    Call,
    Commit,
    Rollback,
    Savepoint,
    RollbackTo,
    Raise,
    RaiseApplicationError,
    Return
};

struct Stmt {
    SKind Kind = SKind::Null;
    int Tok = 0;                   // first token, for messages
    Target Into;                   // Assign
    std::vector<Target> IntoList;  // SelectInto, Fetch; Sql: RETURNING ... INTO
    Fragment Expr;                 // Assign value, Sql text, cursor query, Exit/While condition
                                   // (Sql with RETURNING ... INTO: the text before RETURNING, and Low
                                   // the RETURNING list)
    std::vector<std::pair<Fragment, StmtList>> Branches;  // If
    StmtList Else;                                        // If
    StmtList Body;                                        // loops
    int Slot = -1;                                        // loop record / index variable
    int Cursor = -1;     // CursorFor over a declared cursor (Args: its parameters' values)
    Fragment Low, High;  // numeric FOR
    bool Reverse = false;
    std::unique_ptr<Block> Inner;  // Block
    String Name;                   // Call: routine; Savepoint names
    std::vector<Arg> Args;         // Call, RaiseApplicationError; Open, CursorFor: one a parameter
    ExcName Exc;                   // Raise (Kind User/Code); Value 0 with Others = re-raise
    bool Reraise = false;
};

// A declared cursor: its query and its parameters, variables its query reads (slots, in order).
struct CursorDef {
    Fragment Query;
    std::vector<int> Params;
};

struct Program {
    String Text;
    std::vector<Token> Tokens;
    std::vector<VarDecl> Vars;
    std::vector<String> Records;
    std::vector<bool> DeclaredRecords;  // by record: declared (c%ROWTYPE), not a loop's
    std::vector<CursorDef> Cursors;
    std::vector<ExceptionDecl> Exceptions;
    std::unique_ptr<Block> Main;
};

inline String Upper(std::string_view s) {
    return unicode::Upper(s);
}

inline bool SameName(std::string_view a, std::string_view b) {
    return Upper(a) == Upper(b);
}

inline int PredefinedCode(const String& name) {
    static const std::map<String, int> codes{
        {"NO_DATA_FOUND", 1403},           {"TOO_MANY_ROWS", 1422},       {"DUP_VAL_ON_INDEX", 1},
        {"INVALID_NUMBER", 1722},          {"VALUE_ERROR", 6502},         {"ZERO_DIVIDE", 1476},
        {"INVALID_CURSOR", 1001},          {"CURSOR_ALREADY_OPEN", 6511}, {"LOGIN_DENIED", 1017},
        {"NOT_LOGGED_ON", 1012},           {"PROGRAM_ERROR", 6501},       {"STORAGE_ERROR", 6500},
        {"TIMEOUT_ON_RESOURCE", 51},       {"ROWTYPE_MISMATCH", 6504},    {"CASE_NOT_FOUND", 6592},
        {"ACCESS_INTO_NULL", 6530},        {"COLLECTION_IS_NULL", 6531},  {"SUBSCRIPT_BEYOND_COUNT", 6533},
        {"SUBSCRIPT_OUTSIDE_LIMIT", 6532}, {"SYS_INVALID_ROWID", 1410},   {"SELF_IS_NULL", 30625},
    };
    auto it = codes.find(name);
    return it == codes.end() ? 0 : it->second;
}

// Parses p.Tokens (the tokens of p.Text) into p: raises ORA-06550 with line and column.
void ParseProgram(Program& p);

}  // namespace ora::plsql
