// Syntax tree of the Oracle SQL statements the engine understands, and the parser that builds it.
// Internal to platform/oracle: the engine's units (and its tests) only.
#pragma once

#include <memory>
#include <string_view>
#include <variant>
#include <vector>

#include "oracle/Tokenizer.h"

namespace ora::ast {

struct Select;
struct Expr;
using ExprP = std::unique_ptr<Expr>;

enum class EK {
    Number,  // Text: the literal
    String,  // Text: the value ('' already stands for NULL at translation)
    Null,
    Bind,          // Text: name
    Name,          // Names: identifier chain (a, a.b, a.b.c); Outer: followed by (+)
    Star,          // Names: qualifier chain (empty for a bare *)
    Unary,         // Text: "-", "+", "NOT", "PRIOR"; Args[0]
    Binary,        // Text: operator ("OR", "AND", "=", "<>", "<", ">", "<=", ">=", "+", "-", "*", "/", "||");
                   // a chain of one group (OR; AND; ||; + and -; * and /) is one node: Args in the order
                   // written, Ops the operator before each but the first
    Call,          // Names: function name chain; Args; Distinct; StarArg (COUNT(*)); Over
    Case,          // Args: [operand?] handled by CaseOperand; Whens; Else
    In,            // Args[0] lhs (or a List), Args[1..] the list, or Sub; Negated
    Between,       // Args[0..2]; Negated
    Like,          // Args[0] value, Args[1] pattern, Args[2] escape (optional); Negated
    IsNull,        // Args[0]; Negated for IS NOT NULL
    Exists,        // Sub; Negated
    Subquery,      // Sub: a scalar subquery
    List,          // Args: (a, b, c) row value
    DateLit,       // Text: DATE 'yyyy-mm-dd' value
    TimestampLit,  // Text: TIMESTAMP 'yyyy-mm-dd hh24:mi:ss[.ff]' value
};

struct OrderItem {
    ExprP E;
    bool Desc = false;
    int Nulls = 0;  // 0: default, 1: NULLS FIRST, 2: NULLS LAST
};

struct WindowSpec {
    std::vector<ExprP> Partition;
    std::vector<OrderItem> Order;
    String Frame;  // ROWS/RANGE clause passed through as written (upper case tokens)
};

struct Expr {
    EK Kind = EK::Null;
    int Pos = 0;  // span in the statement text (for error positions and column names)
    int End = 0;
    int Height = 1;  // levels of the tree below and with this node (bounded by the parser)
    String Text;
    std::vector<String> Names;
    std::vector<bool> Quoted;
    bool Outer = false;
    bool Negated = false;
    bool Distinct = false;
    bool StarArg = false;
    bool HasParens = false;
    std::vector<ExprP> Args;
    std::vector<String> Ops;  // Binary chain: Ops[i] joins Args[i + 1] to what is before it
    std::vector<String>
        ArgNames;  // Call in named notation (p => v): each argument's name, empty when positional
    std::unique_ptr<Select> Sub;
    std::unique_ptr<WindowSpec> Over;
    ExprP CaseOperand;
    std::vector<std::pair<ExprP, ExprP>> Whens;
    ExprP Else;
    // WITHIN GROUP (ORDER BY ...) of LISTAGG
    std::vector<OrderItem> WithinGroup;

    // The operator of a Binary before Args[i] (i >= 1).
    const String& OpBefore(size_t i) const { return Ops.empty() ? Text : Ops[i - 1]; }
};

struct SelectItem {
    ExprP E;
    String Alias;
    bool AliasQuoted = false;
    int Pos = 0, End = 0;
};

struct TableRef {
    enum Kind { Table, Subquery, Function } K = Table;
    std::vector<String> Name;  // [schema,] table
    std::vector<bool> NameQuoted;
    std::unique_ptr<Select> Sub;
    ExprP Func;  // TABLE(fn(args)): the call
    String Alias;
    String Join;  // "" for a comma, else "INNER", "LEFT", "RIGHT", "FULL", "CROSS"
    ExprP On;
    std::vector<String> Using;
    int Pos = 0;
};

struct Select {
    std::vector<std::pair<String, std::unique_ptr<Select>>> With;
    bool Distinct = false;
    std::vector<SelectItem> Items;
    std::vector<TableRef> From;
    ExprP Where;
    std::vector<ExprP> GroupBy;
    ExprP Having;
    ExprP StartWith, ConnectBy;
    std::vector<OrderItem> OrderBy;  // of the whole compound, on its first member
    String SetOp;                    // operator joining Next: "UNION ALL", "UNION", "MINUS", "INTERSECT"
    std::unique_ptr<Select> Next;
    bool ForUpdate = false;
    int LockWait = -1;  // FOR UPDATE: -1 waits until the rows are free, 0 NOWAIT, n WAIT n (seconds)
    int Pos = 0;
};

// RETURNING e1, e2 [INTO :b1, :b2] of INSERT, UPDATE and DELETE: the values of each row the
// statement wrote (as written; a deleted row as it was), into the binds when INTO names them.
struct Returning {
    std::vector<ExprP> Values;
    std::vector<String> Into;  // bind names, upper case
};

struct Insert {
    std::vector<String> Table;
    String Alias;
    std::vector<String> Columns;
    std::vector<ExprP> Values;
    std::unique_ptr<Select> Query;
    Returning Ret;
};

struct SetItem {
    std::vector<String> Columns;  // one, or several with a row subquery
    ExprP Value;
};

struct Update {
    std::vector<String> Table;
    String Alias;
    std::vector<SetItem> Sets;
    ExprP Where;
    Returning Ret;
};

struct Delete {
    std::vector<String> Table;
    String Alias;
    ExprP Where;
    Returning Ret;
};

// MERGE INTO t USING src ON (cond) WHEN MATCHED THEN UPDATE SET ... [WHERE ...] [DELETE WHERE ...]
// WHEN NOT MATCHED THEN INSERT ...
struct Merge {
    std::vector<String> Table;
    String Alias;
    TableRef Source;
    ExprP On;
    std::vector<SetItem> Sets;
    ExprP UpdateWhere;
    ExprP DeleteWhere;  // on the rows the merge updated, as they are after the update
    std::vector<String> InsertColumns;
    std::vector<ExprP> InsertValues;
    ExprP InsertWhere;
};

// ---------------------------------------------------------------------------------------------
// DDL

// A clause of a column definition, in the order written.
struct ColumnClause {
    enum Kind { Default, NotNull, PrimaryKey, Unique, References, Check } K = Default;
    String Name;                   // CONSTRAINT name; empty when none was given
    ExprP Value;                   // DEFAULT value, CHECK condition
    std::vector<String> RefTable;  // REFERENCES table [ (RefColumns) ]
    std::vector<String> RefColumns;
    String OnDelete;  // "", "CASCADE" or "SET NULL"
};

struct ColumnDef {
    String Name;
    String Type;  // the declared type as stored: "NUMBER(10,2)", "VARCHAR2(40)", "DATE", "CLOB" ...
    std::vector<ColumnClause> Clauses;
};

// PRIMARY KEY, UNIQUE, FOREIGN KEY or CHECK of a table.
struct TableConstraint {
    enum Kind { PrimaryKey, Unique, ForeignKey, Check } K = PrimaryKey;
    String Name;  // empty when none was given
    std::vector<String> Columns;
    std::vector<String> RefTable;
    std::vector<String> RefColumns;
    String OnDelete;
    ExprP Condition;           // CHECK
    size_t ColumnsBefore = 0;  // the columns defined before it (all a CHECK may name)
};

struct CreateTable {
    std::vector<String> Name;
    int Temporary = 0;  // GLOBAL TEMPORARY: 1 ON COMMIT DELETE ROWS (the default), 2 PRESERVE ROWS
    std::vector<ColumnDef> Columns;
    std::vector<TableConstraint> Constraints;
    std::unique_ptr<Select> AsQuery;  // CREATE TABLE ... AS SELECT
};

struct CreateView {
    std::vector<String> Name;
    bool OrReplace = false;
    std::vector<String> ColumnNames;
    std::unique_ptr<Select> Query;
};

// A number of a sequence option: Text as written (with a leading "-" when negative); empty when
// the option is not given.
struct OptionNumber {
    String Text;
    int Pos = 0;
    bool Given() const { return !Text.empty(); }
};

struct CreateSequence {
    std::vector<String> Name;
    OptionNumber Start, Increment, MinValue, MaxValue, Cache;
    std::vector<String> Flags;  // NOCACHE, CYCLE, NOCYCLE, ORDER, NOMAXVALUE ... as written
};

struct CreateIndex {
    std::vector<String> Name;
    bool Unique = false;
    std::vector<String> Table;
    std::vector<OrderItem> Columns;  // expressions with ASC/DESC
};

struct CreateSynonym {
    std::vector<String> Name;
    std::vector<String> Target;
};

// CREATE USER, ROLE, SCHEMA, TABLESPACE: accepted, nothing is made.
struct CreateOther {
    String What;
};

using Create = std::variant<CreateTable, CreateView, CreateSequence, CreateIndex, CreateSynonym, CreateOther>;

struct Drop {
    enum Kind { Table, View, Sequence, Index, Synonym } K = Table;
    std::vector<String> Name;
};

struct AlterTable {
    enum Kind {
        Nothing,
        AddColumns,
        DropColumn,
        RenameColumn,
        Unsupported
    } K = Nothing;  // Nothing: ALTER SESSION/SYSTEM/USER
    std::vector<String> Name;
    std::vector<ColumnDef> Add;  // NOT NULL and DEFAULT clauses only
    String Column, NewName;
};

struct Truncate {
    std::vector<String> Name;
};

// Parser over a token list. Raises EDatabaseError ORA-009xx with the position on syntax errors.
class Parser {
  public:
    Parser(std::string_view sql, std::vector<Token> tokens);

    std::unique_ptr<Select> ParseQuery();  // a whole SELECT statement (WITH, compound, ORDER BY)
    int ParseWaitSeconds();                // the n of WAIT n (ORA-30005 when it is not a whole number)
    Insert ParseInsert();                  // after INSERT
    Update ParseUpdate();                  // after UPDATE
    Delete ParseDelete();                  // after DELETE
    Merge ParseMerge();                    // after MERGE
    Create ParseCreate();                  // after CREATE
    Drop ParseDrop();                      // after DROP
    AlterTable ParseAlter();               // after ALTER
    Truncate ParseTruncate();              // after TRUNCATE
    ExprP ParseExpr();

    // token cursor
    const Token& Peek(int ahead = 0) const;
    const Token& Next();
    bool Accept(std::string_view upper);
    void Expect(std::string_view upper);
    bool AtEnd() const;  // End token, or a final ";"
    void ExpectEnd();
    String Identifier(bool* quoted = nullptr);  // an identifier or quoted identifier
    std::vector<String> QualifiedName(std::vector<bool>* quoted = nullptr);
    [[noreturn]] void Error(int code, const String& text, int pos) const;
    [[noreturn]] void Unexpected() const;
    size_t Index() const { return i_; }
    void Seek(size_t i) { i_ = i; }
    std::string_view Sql() const { return sql_; }

  private:
    std::unique_ptr<Select> ParseCompound();
    std::unique_ptr<Select> ParseSimpleSelect();
    void ParseFrom(Select& s);
    TableRef ParseTableRef();
    std::vector<OrderItem> ParseOrderBy();
    ExprP ParseOr();
    ExprP ParseAnd();
    ExprP ParseNot();
    ExprP ParseComparison();
    ExprP ParseAdditive();
    ExprP ParseMultiplicative();
    ExprP ParseUnary();
    ExprP ParsePrimary();
    ExprP ParseLiteral(EK kind, int pos);
    ExprP ParseParenthesized(int pos);
    ExprP ParseKeywordPrimary(int pos);
    ExprP ParseName(int pos);
    bool ParseCallWithKeywords(Expr& e, int pos);
    void ParseExtract(Expr& e, int pos);
    void ParseCast(Expr& e);
    bool ParseTrimFrom(Expr& e);
    void ParseCallArguments(Expr& e);
    ExprP ParseCase(int pos);
    std::unique_ptr<WindowSpec> ParseOver();
    std::vector<SetItem> ParseSets();
    Returning ParseReturning();
    String ParseDeclaredType();
    ColumnDef ParseColumnDef(bool clausesOfAddedColumn);
    TableConstraint ParseTableConstraint(String name);
    CreateTable ParseCreateTable(bool temporary);
    CreateSequence ParseCreateSequence();
    CreateView ParseCreateView(bool orReplace);
    CreateIndex ParseCreateIndex(bool unique);
    std::vector<String> ParseColumnList();
    String ParseOnDelete();
    bool IsQueryStart() const;
    String OptionalAlias(bool forTable, bool* quoted);
    ExprP Make(EK k, int pos);
    ExprP MakeBinary(const String& op, ExprP left, ExprP right);  // spans from left to the last token read
    // left op right, where a left operand that is a chain of op's group takes right as one more
    // operand: a chain of any length is one node, as deep as its deepest operand
    ExprP ChainWith(const String& op, ExprP left, ExprP right);
    void Finish(Expr& e) const;

    std::string_view sql_;
    std::vector<Token> t_;
    size_t i_ = 0;
    int depth_ = 0;
};

}  // namespace ora::ast
