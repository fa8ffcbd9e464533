// Parser of DDL statements (CREATE, DROP, ALTER TABLE, TRUNCATE) into the syntax tree.
#include "oracle/Ast.h"
#include "oracle/Internal.h"

namespace ora::ast {

// Oracle column type -> declared type stored in SQLite (the declared type keeps the Oracle text,
// chosen so that SQLite's affinity matches: NUMBER/DATE numeric, VARCHAR2/CHAR/CLOB text, BLOB none).
String Parser::ParseDeclaredType() {
    String t = Identifier();
    String args;
    // The two-word types are folded first. LONG RAW has to become BLOB here, because plain LONG is
    // mapped to CLOB further down.
    if (t == "LONG" && Peek().Is("RAW")) {
        Next();
        t = "BLOB";
    }
    if (t == "DOUBLE" && Peek().Is("PRECISION")) {
        Next();
        t = "FLOAT";
    }
    // The arguments are rebuilt without spaces or length units, so VARCHAR2(10 CHAR) gives "(10)"
    // and NUMBER(*,2) gives "(38,2)". A token that is not a number, *, BYTE, CHAR, comma or
    // closing parenthesis raises 907.
    if (Accept("(")) {
        args = "(";
        for (;;) {
            const Token& a = Next();
            if (a.Kind == TokenKind::Number) {
                args += a.Text;
            } else if (a.Is("*")) {
                args += "38";
            } else if (a.Is("BYTE") || a.Is("CHAR")) {
            } else if (a.Is(",")) {
                args += ",";
            } else if (a.Is(")")) {
                break;
            } else {
                Error(907, "missing right parenthesis", a.Pos);
            }
        }
        args += ")";
    }
    // The synonyms collapse to CHAR or VARCHAR2, and a missing length becomes (1): NCHAR is stored
    // as CHAR(1), NVARCHAR2(20) as VARCHAR2(20).
    if (t == "VARCHAR2" || t == "VARCHAR" || t == "NVARCHAR2" || t == "CHAR" || t == "NCHAR" ||
        t == "CHARACTER")
        return (t == "CHAR" || t == "NCHAR" || t == "CHARACTER" ? "CHAR" : "VARCHAR2") +
               (args.empty() ? "(1)" : args);
    if (t == "NUMBER" || t == "NUMERIC" || t == "DECIMAL" || t == "DEC") return "NUMBER" + args;
    if (t == "INTEGER" || t == "INT" || t == "SMALLINT") return "NUMBER(38,0)";
    // Arguments are dropped for these types, so FLOAT(126) and DOUBLE PRECISION both end up as a
    // NUMBER with no precision.
    if (t == "FLOAT" || t == "REAL" || t == "BINARY_DOUBLE" || t == "BINARY_FLOAT") return "NUMBER";
    if (t == "DATE" || t == "TIMESTAMP") {
        // A precision such as the (6) of TIMESTAMP(6) was already read with the arguments. Here
        // the time zone words are consumed, so that the next token is the column's first clause,
        // and neither is kept in the result.
        if (Accept("WITH")) {
            Accept("LOCAL");
            Expect("TIME");
            Expect("ZONE");
        }
        return "DATE";
    }
    if (t == "CLOB" || t == "NCLOB" || t == "LONG") return "CLOB";
    if (t == "BLOB" || t == "RAW" || t == "BFILE") return "BLOB";
    if (t == "XMLTYPE") return "CLOB";
    RaiseOra(902, "invalid datatype");
}

// Reads a parenthesised list of at least one name, keeping order and duplicates. Callers that
// treat the list as optional must peek for the parenthesis first.
std::vector<String> Parser::ParseColumnList() {
    Expect("(");
    std::vector<String> cols;
    do cols.push_back(Identifier());
    while (Accept(","));
    Expect(")");
    return cols;
}

// An empty result means no clause was given. Once ON has been consumed the rest must follow, so a
// word other than DELETE after it is an error and not a token handed back to the caller.
String Parser::ParseOnDelete() {
    if (!Accept("ON")) return {};
    Expect("DELETE");
    if (Accept("CASCADE")) return "CASCADE";
    Expect("SET");
    Expect("NULL");
    return "SET NULL";
}

// name type [DEFAULT v] [NOT NULL | NULL] [PRIMARY KEY | UNIQUE | REFERENCES ... | CHECK (...)] ...
// A column added by ALTER TABLE takes DEFAULT, NOT NULL and NULL only.
ColumnDef Parser::ParseColumnDef(bool clausesOfAddedColumn) {
    ColumnDef col;
    col.Name = Identifier();
    col.Type = ParseDeclaredType();
    for (;;) {
        // A fresh clause per round ties a CONSTRAINT name to the one clause that follows it.
        // Clauses may come in any order and are stored in the order written.
        ColumnClause c;
        if (!clausesOfAddedColumn && Accept("CONSTRAINT")) c.Name = Identifier();
        if (Accept("DEFAULT")) {
            c.K = ColumnClause::Default;
            c.Value = ParseExpr();
        } else if (Accept("NOT")) {
            Expect("NULL");
            c.K = ColumnClause::NotNull;
        } else if (Accept("NULL")) {
            // A column accepts nulls unless told otherwise, so an explicit NULL adds no clause.
            continue;
        } else if (clausesOfAddedColumn) {
            // For an added column, the first word that is not one of these clauses ends the
            // definition and stays unread. ParseAlter then looks for the comma or closing
            // parenthesis there.
            break;
        } else if (Accept("PRIMARY")) {
            Expect("KEY");
            c.K = ColumnClause::PrimaryKey;
        } else if (Accept("UNIQUE")) {
            c.K = ColumnClause::Unique;
        } else if (Accept("REFERENCES")) {
            c.K = ColumnClause::References;
            c.RefTable = QualifiedName();
            // A column-level reference takes at most one column. RefColumns stays empty when the
            // parent column is not named.
            if (Accept("(")) {
                c.RefColumns.push_back(Identifier());
                Expect(")");
            }
            c.OnDelete = ParseOnDelete();
        } else if (Accept("CHECK")) {
            c.K = ColumnClause::Check;
            Expect("(");
            c.Value = ParseExpr();
            Expect(")");
        } else if (Accept("ENABLE") || Accept("DISABLE")) {
            continue;
        } else {
            // CONSTRAINT x with no clause after it is an error. With no pending name, the unknown
            // token simply ends the column and is left to ParseCreateTable, which expects a comma
            // or a closing parenthesis.
            if (!c.Name.empty()) Error(905, "missing keyword", Peek().Pos);
            break;
        }
        col.Clauses.push_back(std::move(c));
    }
    return col;
}

// The caller has already consumed CONSTRAINT and the name, and passes an empty name for an unnamed
// constraint. The current token must be the constraint's own keyword.
TableConstraint Parser::ParseTableConstraint(String name) {
    TableConstraint c;
    c.Name = std::move(name);
    // PRIMARY is consumed by this test while UNIQUE is only peeked at. That is why the peek on the
    // next line can tell them apart, and why one branch still expects KEY and the other has to
    // step over UNIQUE.
    if (Accept("PRIMARY") || Peek().Is("UNIQUE")) {
        bool pk = !Peek().Is("UNIQUE");
        if (pk)
            Expect("KEY");
        else
            Next();
        c.K = pk ? TableConstraint::PrimaryKey : TableConstraint::Unique;
        c.Columns = ParseColumnList();
    } else if (Accept("FOREIGN")) {
        Expect("KEY");
        c.K = TableConstraint::ForeignKey;
        c.Columns = ParseColumnList();
        Expect("REFERENCES");
        c.RefTable = QualifiedName();
        // As with a column-level reference, RefColumns stays empty when the parent columns are not
        // listed.
        if (Peek().Is("(")) c.RefColumns = ParseColumnList();
        c.OnDelete = ParseOnDelete();
    } else {
        Expect("CHECK");
        c.K = TableConstraint::Check;
        Expect("(");
        c.Condition = ParseExpr();
        Expect(")");
    }
    // Index and state options are read past and not recorded. The text after USING INDEX is
    // skipped up to a comma or closing parenthesis, which stays unread because the caller's loop
    // needs it to find the next element.
    while (Accept("USING") || Accept("ENABLE") || Accept("DISABLE") || Accept("DEFERRABLE")) {
        if (Accept("INDEX")) {
            while (!Peek().Is(",") && !Peek().Is(")") && !AtEnd()) Next();
        }
    }
    return c;
}

CreateTable Parser::ParseCreateTable(bool temporary) {
    CreateTable t;
    t.Name = QualifiedName();
    // Temporary is 0 for a permanent table, 1 for a temporary one whose rows are deleted on
    // commit, and 2 when ON COMMIT PRESERVE ROWS is found. A temporary table without the clause
    // therefore stays at 1.
    t.Temporary = temporary ? 1 : 0;
    auto onCommit = [&] {
        // Both words are checked by peeking before either is consumed, so a false result leaves
        // the position unchanged and the caller may go on from the same token.
        if (!temporary || !Peek().Is("ON") || !Peek(1).Is("COMMIT")) return false;
        Next();
        Next();
        if (Accept("PRESERVE"))
            t.Temporary = 2;
        else
            Expect("DELETE");
        Expect("ROWS");
        return true;
    };
    // The clause is tried here as well as after the column list, since CREATE TABLE ... AS returns
    // before the trailing options are read.
    onCommit();
    if (Accept("AS")) {
        // With AS the table has a query and no parsed columns or constraints.
        t.AsQuery = ParseQuery();
        return t;
    }
    Expect("(");
    do {
        String name;
        if (Accept("CONSTRAINT")) name = Identifier();
        if (Peek().Is("PRIMARY") || Peek().Is("UNIQUE") || Peek().Is("FOREIGN") || Peek().Is("CHECK")) {
            t.Constraints.push_back(ParseTableConstraint(std::move(name)));
            // Remembers where the constraint stood among the columns. In (a NUMBER, PRIMARY KEY
            // (a), b DATE) the value is 1.
            t.Constraints.back().ColumnsBefore = t.Columns.size();
            // In a do-while loop, continue jumps to the condition, so the separating comma is
            // still consumed.
            continue;
        }
        // A constraint name must be followed by a table constraint; a column definition cannot
        // take it.
        if (!name.empty()) Error(904, "invalid identifier", Peek().Pos);
        t.Columns.push_back(ParseColumnDef(false));
    } while (Accept(","));
    // Past the closing parenthesis tokens are dropped one at a time, with ON COMMIT tried at each
    // position, so it is recognised before or after a storage clause.
    Expect(")");
    // storage clauses are accepted and ignored
    while (!AtEnd())
        if (!onCommit()) Next();
    return t;
}

CreateSequence Parser::ParseCreateSequence() {
    CreateSequence q;
    q.Name = QualifiedName();
    // The sign is a token of its own and is joined to the digits, so "-" and "5" give "-5". The
    // value stays text, with no numeric conversion or range check here, and Pos points at the
    // digits for later error messages.
    auto number = [&](OptionNumber& out) {
        bool neg = Accept("-");
        const Token& t = Next();
        if (t.Kind != TokenKind::Number) Error(905, "missing keyword", t.Pos);
        out.Text = (neg ? "-" : "") + t.Text;
        out.Pos = t.Pos;
    };
    // Options may come in any order, and a repeated one overwrites the earlier value. Any other
    // token lands in Flags, so an unknown word raises no error in this method.
    while (!AtEnd()) {
        if (Accept("START")) {
            Expect("WITH");
            number(q.Start);
        } else if (Accept("INCREMENT")) {
            Expect("BY");
            number(q.Increment);
        } else if (Accept("MINVALUE")) {
            number(q.MinValue);
        } else if (Accept("MAXVALUE")) {
            number(q.MaxValue);
        } else if (Accept("CACHE")) {
            number(q.Cache);
        } else {
            q.Flags.push_back(Next().Text);  // NOCACHE, NOCYCLE, ORDER, NOMAXVALUE ...
        }
    }
    return q;
}

CreateView Parser::ParseCreateView(bool orReplace) {
    CreateView v;
    v.OrReplace = orReplace;
    v.Name = QualifiedName();
    if (Peek().Is("(")) v.ColumnNames = ParseColumnList();
    Expect("AS");
    v.Query = ParseQuery();
    // Trailing options such as WITH READ ONLY are skipped to the end. Without WITH, ExpectEnd
    // rejects whatever follows the query.
    if (Accept("WITH")) {
        while (!AtEnd()) Next();
    }
    ExpectEnd();
    return v;
}

CreateIndex Parser::ParseCreateIndex(bool unique) {
    CreateIndex x;
    x.Unique = unique;
    x.Name = QualifiedName();
    Expect("ON");
    x.Table = QualifiedName();
    Expect("(");
    do {
        OrderItem item;
        // Index columns are parsed as expressions, so UPPER(name) is accepted as well as a plain
        // name. ASC is consumed without effect because it is the default.
        item.E = ParseExpr();
        if (Accept("DESC"))
            item.Desc = true;
        else
            Accept("ASC");
        x.Columns.push_back(std::move(item));
    } while (Accept(","));
    Expect(")");
    while (!AtEnd()) Next();
    return x;
}

Create Parser::ParseCreate() {
    bool orReplace = false;
    if (Accept("OR")) {
        Expect("REPLACE");
        orReplace = true;
    }
    // These prefix words are accepted before the object type is known, in this fixed order. UNIQUE
    // is passed on only to CREATE INDEX and OR REPLACE only to CREATE VIEW; for other objects they
    // have no effect.
    bool unique = Accept("UNIQUE");
    Accept("BITMAP");
    Accept("PUBLIC");
    Accept("FORCE");
    Accept("NOFORCE");
    bool temporary = false;
    if (Accept("GLOBAL")) {
        Expect("TEMPORARY");
        temporary = true;
        // GLOBAL TEMPORARY is valid for tables only, so another object type is refused before the
        // dispatch below.
        if (!Peek().Is("TABLE")) Error(901, "invalid CREATE command", Peek().Pos);
    }
    if (Accept("TABLE")) return ParseCreateTable(temporary);
    if (Accept("SEQUENCE")) return ParseCreateSequence();
    if (Accept("VIEW")) return ParseCreateView(orReplace);
    if (Accept("INDEX")) return ParseCreateIndex(unique);
    if (Accept("SYNONYM")) {
        CreateSynonym s;
        s.Name = QualifiedName();
        Expect("FOR");
        s.Target = QualifiedName();
        ExpectEnd();
        return s;
    }
    // For these objects just the kind is returned, and their name and options stay unread.
    for (const char* what : {"USER", "ROLE", "SCHEMA", "TABLESPACE"})
        if (Accept(what)) return CreateOther{what};
    Error(901, "invalid CREATE command", Peek().Pos);
}

Drop Parser::ParseDrop() {
    Drop d;
    Accept("PUBLIC");
    if (Accept("TABLE"))
        d.K = Drop::Table;
    else if (Accept("VIEW"))
        d.K = Drop::View;
    else if (Accept("SEQUENCE"))
        d.K = Drop::Sequence;
    else if (Accept("INDEX"))
        d.K = Drop::Index;
    else if (Accept("SYNONYM"))
        d.K = Drop::Synonym;
    else
        Error(950, "invalid DROP option", Peek().Pos);
    // Words after the name, such as CASCADE CONSTRAINTS or PURGE, are not read here.
    d.Name = QualifiedName();
    return d;
}

AlterTable Parser::ParseAlter() {
    AlterTable a;
    // These forms return an AlterTable with an empty name and leave the rest of the statement
    // unread.
    if (Accept("SESSION") || Accept("SYSTEM") || Accept("USER")) return a;
    Expect("TABLE");
    a.Name = QualifiedName();
    if (Accept("ADD")) {
        a.K = AlterTable::AddColumns;
        // ADD takes one column, or several in parentheses. A comma continues the list only inside
        // parentheses.
        bool paren = Accept("(");
        do a.Add.push_back(ParseColumnDef(true));
        while (paren && Accept(","));
        if (paren) Expect(")");
    } else if (Accept("DROP")) {
        a.K = AlterTable::DropColumn;
        Accept("COLUMN");
        a.Column = Identifier();
    } else if (Accept("RENAME") && Accept("COLUMN")) {
        a.K = AlterTable::RenameColumn;
        a.Column = Identifier();
        Expect("TO");
        a.NewName = Identifier();
    } else {
        // Other forms, such as MODIFY, are marked and returned with the table name instead of
        // raising an error here.
        a.K = AlterTable::Unsupported;
    }
    return a;
}

Truncate Parser::ParseTruncate() {
    Expect("TABLE");
    return Truncate{QualifiedName()};
}

}  // namespace ora::ast
