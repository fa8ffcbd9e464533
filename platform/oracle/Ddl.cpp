// Translation of DDL: CREATE (tables, views, indexes, sequences, synonyms), DROP, ALTER and
// TRUNCATE.
#include <algorithm>

#include "oracle/Translator.h"

namespace ora::translate {

namespace {

// Oracle column type -> declared type stored in SQLite (the declared type keeps the Oracle text,
// chosen so that SQLite's affinity matches: NUMBER/DATE numeric, VARCHAR2/CHAR/CLOB text, BLOB none).
String DeclaredType(Parser& p) {
    String t = p.Identifier();
    String args;
    if (t == "LONG" && p.Peek().Is("RAW")) {
        p.Next();
        t = "BLOB";
    }
    if (t == "DOUBLE" && p.Peek().Is("PRECISION")) {
        p.Next();
        t = "FLOAT";
    }
    if (p.Accept("(")) {
        args = "(";
        for (;;) {
            const Token& a = p.Next();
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
                p.Error(907, "missing right parenthesis", a.Pos);
            }
        }
        args += ")";
    }
    if (t == "VARCHAR2" || t == "VARCHAR" || t == "NVARCHAR2" || t == "CHAR" || t == "NCHAR" || t == "CHARACTER")
        return (t == "CHAR" || t == "NCHAR" || t == "CHARACTER" ? "CHAR" : "VARCHAR2") + (args.empty() ? "(1)" : args);
    if (t == "NUMBER" || t == "NUMERIC" || t == "DECIMAL" || t == "DEC") return "NUMBER" + args;
    if (t == "INTEGER" || t == "INT" || t == "SMALLINT") return "NUMBER(38,0)";
    if (t == "FLOAT" || t == "REAL" || t == "BINARY_DOUBLE" || t == "BINARY_FLOAT") return "NUMBER";
    if (t == "DATE" || t == "TIMESTAMP") {
        if (p.Accept("WITH")) {
            p.Accept("LOCAL");
            p.Expect("TIME");
            p.Expect("ZONE");
        }
        return "DATE";
    }
    if (t == "CLOB" || t == "NCLOB" || t == "LONG") return "CLOB";
    if (t == "BLOB" || t == "RAW" || t == "BFILE") return "BLOB";
    if (t == "XMLTYPE") return "CLOB";
    RaiseOra(902, "invalid datatype");
}

String SqlIdent(const String& s) { return Quote(s); }

}  // namespace

void Compiler::CompileCreate(Parser& p) {
    plan_->Kind = StmtKind::Ddl;
    bool orReplace = false;
    if (p.Accept("OR")) {
        p.Expect("REPLACE");
        orReplace = true;
    }
    bool unique = p.Accept("UNIQUE");
    p.Accept("BITMAP");
    p.Accept("PUBLIC");
    p.Accept("FORCE");
    p.Accept("NOFORCE");
    if (p.Accept("GLOBAL")) p.Expect("TEMPORARY");
    qualify_ = false;
    auto storedName = [&](const std::vector<String>& parts) { return Join(parts, "."); };
    if (p.Accept("TABLE")) {
        auto name = p.QualifiedName();
        String stored = storedName(name);
        if (!s_.ResolveTable(name).empty() && s_.ResolveTable(name) == stored)
            RaiseOra(955, "name is already used by an existing object");
        if (p.Accept("AS")) {
            auto sel = p.ParseQuery();
            std::vector<ColumnInfo> cols;
            qualify_ = true;
            String q = SelectSql(*sel, nullptr, cols, nullptr);
            String sql = "CREATE TABLE " + SqlIdent(stored) + " (";
            for (size_t i = 0; i < cols.size(); ++i) {
                const auto& c = cols[i];
                String decl = c.Kind == DataKind::Number ? "NUMBER"
                              : c.Kind == DataKind::Date ? "DATE"
                              : c.Kind == DataKind::Blob ? "BLOB"
                              : c.Kind == DataKind::Clob ? "CLOB"
                                                         : "VARCHAR2(" + std::to_string(c.Size > 0 ? c.Size : 4000) + ")";
                sql += (i ? ", " : "") + SqlIdent(c.Name) + " " + decl;
            }
            sql += ")";
            plan_->Sql.push_back(sql);
            String ins = "INSERT INTO " + SqlIdent(stored) + " " + q;
            plan_->Sql.push_back(ins);
            return;
        }
        p.Expect("(");
        std::vector<String> defs;
        std::vector<String> cons;  // ORA$CONS rows
        std::vector<ColumnInfo> cols;
        int autoName = 0;
        auto consName = [&](const String& given) {
            if (!given.empty()) return given;
            char buf[32];
            std::snprintf(buf, sizeof buf, "SYS_C%07d", static_cast<int>(std::hash<String>{}(stored) % 1000000) * 10 + ++autoName);
            return String(buf);
        };
        String schema = name.size() > 1 ? name[0] : String();
        auto qualifiedCons = [&](const String& n) { return schema.empty() ? n : schema + "." + n; };
        auto record = [&](const String& cname, const char* type, const std::vector<String>& colsList,
                          const String& ref) {
            String row = "INSERT OR REPLACE INTO \"ORA$CONS\" (NAME, TABNAME, TYPE, COLS, REFTAB) VALUES (" +
                         Literal(qualifiedCons(cname)) + "," + Literal(stored) + "," + Literal(type) + "," +
                         Literal(Join(colsList, ",")) + "," + Literal(ref) + ")";
            cons.push_back(row);
        };
        Scope tableScope;
        Source self;
        self.alias = name.back();
        tableScope.sources.push_back(self);
        do {
            String cname;
            if (p.Accept("CONSTRAINT")) cname = p.Identifier();
            if (p.Peek().Is("PRIMARY") || p.Peek().Is("UNIQUE") || p.Peek().Is("FOREIGN") || p.Peek().Is("CHECK")) {
                String n = consName(cname);
                if (p.Accept("PRIMARY") || p.Peek().Is("UNIQUE")) {
                    bool pk = !p.Peek().Is("UNIQUE");
                    if (pk)
                        p.Expect("KEY");
                    else
                        p.Next();
                    p.Expect("(");
                    std::vector<String> cl;
                    do cl.push_back(p.Identifier());
                    while (p.Accept(","));
                    p.Expect(")");
                    String list;
                    for (auto& c : cl) list += (list.empty() ? "" : ",") + SqlIdent(c);
                    defs.push_back(String(pk ? "PRIMARY KEY (" : "UNIQUE (") + list + ")");
                    record(n, pk ? "P" : "U", cl, "");
                    if (pk)
                        for (auto& c : cols)
                            if (std::find(cl.begin(), cl.end(), c.Name) != cl.end()) c.Nullable = false;
                } else if (p.Accept("FOREIGN")) {
                    p.Expect("KEY");
                    p.Expect("(");
                    std::vector<String> cl;
                    do cl.push_back(p.Identifier());
                    while (p.Accept(","));
                    p.Expect(")");
                    p.Expect("REFERENCES");
                    auto ref = p.QualifiedName();
                    String refStored = s_.ResolveTable(ref);
                    if (refStored.empty()) {
                        if (Join(ref, ".") != stored) RaiseOra(942, "table or view does not exist");
                        refStored = stored;
                    }
                    String d = "FOREIGN KEY (";
                    for (size_t i = 0; i < cl.size(); ++i) d += (i ? "," : "") + SqlIdent(cl[i]);
                    d += ") REFERENCES " + SqlIdent(refStored);
                    if (p.Accept("(")) {
                        d += " (";
                        bool firstCol = true;
                        do {
                            d += (firstCol ? "" : ",") + SqlIdent(p.Identifier());
                            firstCol = false;
                        } while (p.Accept(","));
                        p.Expect(")");
                        d += ")";
                    }
                    if (p.Accept("ON")) {
                        p.Expect("DELETE");
                        if (p.Accept("CASCADE"))
                            d += " ON DELETE CASCADE";
                        else {
                            p.Expect("SET");
                            p.Expect("NULL");
                            d += " ON DELETE SET NULL";
                        }
                    }
                    defs.push_back(d);
                    record(n, "R", cl, refStored);
                } else {
                    p.Expect("CHECK");
                    p.Expect("(");
                    for (const auto& c : cols) tableScope.sources[0].cols.push_back(c);
                    auto e = p.ParseExpr();
                    p.Expect(")");
                    defs.push_back("CONSTRAINT " + SqlIdent(qualifiedCons(n)) + " CHECK (" + Expr(*e, tableScope).s + ")");
                    tableScope.sources[0].cols.clear();
                    record(n, "C", {}, "");
                }
                while (p.Accept("USING") || p.Accept("ENABLE") || p.Accept("DISABLE") || p.Accept("DEFERRABLE")) {
                    if (p.Accept("INDEX")) {
                        while (!p.Peek().Is(",") && !p.Peek().Is(")") && !p.AtEnd()) p.Next();
                    }
                }
                continue;
            }
            if (!cname.empty()) p.Error(904, "invalid identifier", p.Peek().Pos);
            // a column
            String col = p.Identifier();
            String decl = DeclaredType(p);
            ColumnInfo info = ColumnFromDecl(col, decl, false);
            String d = SqlIdent(col) + " " + decl;
            for (;;) {
                String ccname;
                if (p.Accept("CONSTRAINT")) ccname = p.Identifier();
                if (p.Accept("DEFAULT")) {
                    auto e = p.ParseExpr();
                    Scope empty;
                    SqlExpr v = Expr(*e, empty);
                    if (!plan_->Binds.empty()) RaiseOra(1036, "illegal variable name/number");
                    bool literal = v.origin == kTextLit || v.origin == kNumLit || v.origin == kNullLit;
                    d += " DEFAULT (" + (literal ? v.s : ConvertTo(v, info, stored).s) + ")";
                } else if (p.Accept("NOT")) {
                    p.Expect("NULL");
                    d += " NOT NULL";
                    info.Nullable = false;
                } else if (p.Accept("NULL")) {
                } else if (p.Accept("PRIMARY")) {
                    p.Expect("KEY");
                    d += " PRIMARY KEY";
                    info.Nullable = false;
                    record(consName(ccname), "P", {col}, "");
                } else if (p.Accept("UNIQUE")) {
                    d += " UNIQUE";
                    record(consName(ccname), "U", {col}, "");
                } else if (p.Accept("REFERENCES")) {
                    auto ref = p.QualifiedName();
                    String refStored = s_.ResolveTable(ref);
                    if (refStored.empty()) RaiseOra(942, "table or view does not exist");
                    d += " REFERENCES " + SqlIdent(refStored);
                    if (p.Accept("(")) {
                        d += " (" + SqlIdent(p.Identifier()) + ")";
                        p.Expect(")");
                    }
                    if (p.Accept("ON")) {
                        p.Expect("DELETE");
                        if (p.Accept("CASCADE"))
                            d += " ON DELETE CASCADE";
                        else {
                            p.Expect("SET");
                            p.Expect("NULL");
                            d += " ON DELETE SET NULL";
                        }
                    }
                    record(consName(ccname), "R", {col}, refStored);
                } else if (p.Accept("CHECK")) {
                    p.Expect("(");
                    tableScope.sources[0].cols = {info};
                    auto e = p.ParseExpr();
                    p.Expect(")");
                    String n = consName(ccname);
                    d += " CONSTRAINT " + SqlIdent(qualifiedCons(n)) + " CHECK (" + Expr(*e, tableScope).s + ")";
                    tableScope.sources[0].cols.clear();
                    record(n, "C", {col}, "");
                } else if (p.Accept("ENABLE") || p.Accept("DISABLE")) {
                } else {
                    if (!ccname.empty()) p.Error(905, "missing keyword", p.Peek().Pos);
                    break;
                }
            }
            defs.push_back(d);
            cols.push_back(info);
        } while (p.Accept(","));
        p.Expect(")");
        // storage clauses are accepted and ignored
        while (!p.AtEnd()) p.Next();
        plan_->Sql.push_back("CREATE TABLE " + SqlIdent(stored) + " (" + Join(defs, ", ") + ")");
        for (auto& c : cons) plan_->Sql.push_back(c);
        return;
    }
    if (p.Accept("SEQUENCE")) {
        auto name = p.QualifiedName();
        String stored = storedName(name);
        if (s_.ResolveSequence(stored) == stored) RaiseOra(955, "name is already used by an existing object");
        Int64 start = 1, incr = 1;
        auto number = [&]() {
            bool neg = p.Accept("-");
            const Token& t = p.Next();
            if (t.Kind != TokenKind::Number) p.Error(905, "missing keyword", t.Pos);
            Int64 v = std::stoll(t.Text);
            return neg ? -v : v;
        };
        bool startGiven = false;
        Int64 minv = 1;
        while (!p.AtEnd()) {
            if (p.Accept("START")) {
                p.Expect("WITH");
                start = number();
                startGiven = true;
            } else if (p.Accept("INCREMENT")) {
                p.Expect("BY");
                incr = number();
            } else if (p.Accept("MINVALUE")) {
                minv = number();
            } else if (p.Accept("CACHE") || p.Accept("MAXVALUE")) {
                number();
            } else {
                p.Next();  // NOCACHE, NOCYCLE, ORDER, NOMAXVALUE ...
            }
        }
        if (!startGiven) start = incr > 0 ? minv : -1;
        plan_->Sql.push_back("INSERT INTO \"ORA$SEQ\" (NAME, NEXTVAL, INCR) VALUES (" + Literal(stored) + "," +
                             std::to_string(start) + "," + std::to_string(incr) + ")");
        return;
    }
    if (p.Accept("VIEW")) {
        auto name = p.QualifiedName();
        String stored = storedName(name);
        std::vector<String> colNames;
        if (p.Accept("(")) {
            do colNames.push_back(p.Identifier());
            while (p.Accept(","));
            p.Expect(")");
        }
        p.Expect("AS");
        auto sel = p.ParseQuery();
        if (p.Accept("WITH")) {
            while (!p.AtEnd()) p.Next();
        }
        p.ExpectEnd();
        qualify_ = true;
        std::vector<ColumnInfo> cols;
        String q = SelectSql(*sel, nullptr, cols, nullptr);
        if (!plan_->Binds.empty()) RaiseOra(1027, "bind variables not allowed for data definition operations");
        if (!colNames.empty()) {
            if (colNames.size() != cols.size()) RaiseOra(1730, "invalid number of column names specified");
            for (size_t i = 0; i < cols.size(); ++i) cols[i].Name = colNames[i];
        }
        String exists = s_.ResolveTable(name);
        if (!exists.empty() && exists == stored) {
            auto info = Table(stored);
            if (!orReplace || !info || !info->IsView) RaiseOra(955, "name is already used by an existing object");
            plan_->Sql.push_back("DROP VIEW " + SqlIdent(stored));
        }
        String sql = "CREATE VIEW " + SqlIdent(stored) + " (";
        for (size_t i = 0; i < cols.size(); ++i) sql += (i ? "," : "") + SqlIdent(cols[i].Name);
        sql += ") AS " + q;
        plan_->Sql.push_back(sql);
        plan_->Sql.push_back("DELETE FROM \"ORA$VIEWCOLS\" WHERE VIEWNAME = " + Literal(stored));
        for (size_t i = 0; i < cols.size(); ++i) {
            const auto& c = cols[i];
            plan_->Sql.push_back("INSERT INTO \"ORA$VIEWCOLS\" (VIEWNAME, POS, NAME, KIND, SIZE, PREC, SCALE, NULLABLE) VALUES (" +
                                 Literal(stored) + "," + std::to_string(i) + "," + Literal(c.Name) + "," +
                                 std::to_string(static_cast<int>(c.Kind)) + "," + std::to_string(c.Size) + "," +
                                 std::to_string(c.Precision) + "," + std::to_string(c.Scale) + "," +
                                 (c.Nullable ? "1" : "0") + ")");
        }
        return;
    }
    if (p.Accept("INDEX")) {
        auto name = p.QualifiedName();
        p.Expect("ON");
        auto table = p.QualifiedName();
        String stored = StoredTable(table, 0);
        auto info = Table(stored);
        if (!info) RaiseOra(942, "table or view does not exist");
        Scope scope;
        Source src;
        src.alias = table.back();
        src.cols = info->Columns;
        scope.sources.push_back(src);
        p.Expect("(");
        String cols;
        do {
            auto e = p.ParseExpr();
            cols += (cols.empty() ? "" : ",") + Expr(*e, scope).s;
            if (p.Accept("DESC"))
                cols += " DESC";
            else
                p.Accept("ASC");
        } while (p.Accept(","));
        p.Expect(")");
        while (!p.AtEnd()) p.Next();
        String idx = Join(name, ".");
        if (name.size() == 1 && table.size() > 1) idx = table[0] + "." + idx;
        plan_->Sql.push_back(String("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " + SqlIdent(idx) + " ON " +
                             SqlIdent(stored) + " (" + cols + ")");
        if (unique) {
            std::vector<String> names;
            plan_->Sql.push_back("INSERT OR REPLACE INTO \"ORA$CONS\" (NAME, TABNAME, TYPE, COLS, REFTAB) VALUES (" +
                                 Literal(idx) + "," + Literal(stored) + ",'U'," +
                                 Literal([&] {
                                     String c;
                                     for (char ch : cols)
                                         if (ch != '"') c += ch;
                                     return c;
                                 }()) +
                                 ",'')");
        }
        return;
    }
    if (p.Accept("SYNONYM")) {
        auto name = p.QualifiedName();
        p.Expect("FOR");
        auto target = p.QualifiedName();
        p.ExpectEnd();
        plan_->Sql.push_back(String("INSERT OR REPLACE INTO \"ORA$SYN\" (NAME, TARGET) VALUES (") +
                             Literal(Join(name, ".")) + "," + Literal(Join(target, ".")) + ")");
        return;
    }
    if (p.Accept("USER") || p.Accept("ROLE") || p.Accept("SCHEMA") || p.Accept("TABLESPACE")) {
        plan_->Kind = StmtKind::Nothing;
        return;
    }
    p.Error(901, "invalid CREATE command", p.Peek().Pos);
}

void Compiler::CompileDrop(Parser& p) {
    plan_->Kind = StmtKind::Ddl;
    p.Accept("PUBLIC");
    if (p.Accept("TABLE") || p.Peek().Is("VIEW")) {
        bool view = p.Accept("VIEW");
        auto name = p.QualifiedName();
        String stored = s_.ResolveTable(name);
        if (stored.empty()) RaiseOra(942, "table or view does not exist");
        auto info = Table(stored);
        if (info && info->IsView != view) RaiseOra(942, "table or view does not exist");
        plan_->Sql.push_back(String(view ? "DROP VIEW " : "DROP TABLE ") + SqlIdent(stored));
        plan_->Sql.push_back("DELETE FROM \"ORA$CONS\" WHERE TABNAME = " + Literal(stored));
        plan_->Sql.push_back("DELETE FROM \"ORA$VIEWCOLS\" WHERE VIEWNAME = " + Literal(stored));
        return;
    }
    if (p.Accept("SEQUENCE")) {
        auto name = s_.ResolveSequence(Join(p.QualifiedName(), "."));
        if (name.empty()) RaiseOra(2289, "sequence does not exist");
        plan_->Sql.push_back("DELETE FROM \"ORA$SEQ\" WHERE NAME = " + Literal(name));
        return;
    }
    if (p.Accept("INDEX")) {
        auto name = Join(p.QualifiedName(), ".");
        plan_->Sql.push_back("DROP INDEX " + SqlIdent(name));
        plan_->Sql.push_back("DELETE FROM \"ORA$CONS\" WHERE NAME = " + Literal(name));
        return;
    }
    if (p.Accept("SYNONYM")) {
        auto name = Join(p.QualifiedName(), ".");
        plan_->Sql.push_back("DELETE FROM \"ORA$SYN\" WHERE NAME = " + Literal(name));
        return;
    }
    p.Error(950, "invalid DROP option", p.Peek().Pos);
}

void Compiler::CompileAlter(Parser& p) {
    if (p.Accept("SESSION") || p.Accept("SYSTEM") || p.Accept("USER")) {
        plan_->Kind = StmtKind::Nothing;
        return;
    }
    plan_->Kind = StmtKind::Ddl;
    p.Expect("TABLE");
    auto name = p.QualifiedName();
    String stored = StoredTable(name, 0);
    if (p.Accept("ADD")) {
        bool paren = p.Accept("(");
        do {
            String col = p.Identifier();
            String decl = DeclaredType(p);
            ColumnInfo info = ColumnFromDecl(col, decl, false);
            String d = SqlIdent(col) + " " + decl;
            for (;;) {
                if (p.Accept("DEFAULT")) {
                    auto e = p.ParseExpr();
                    Scope empty;
                    SqlExpr v = Expr(*e, empty);
                    bool literal = v.origin == kTextLit || v.origin == kNumLit || v.origin == kNullLit;
                    if (!literal) RaiseOra(3001, "unimplemented feature: a computed default for an added column");
                    d += " DEFAULT " + v.s;
                } else if (p.Accept("NOT")) {
                    p.Expect("NULL");
                    d += " NOT NULL";
                } else if (p.Accept("NULL")) {
                } else {
                    break;
                }
            }
            plan_->Sql.push_back("ALTER TABLE " + SqlIdent(stored) + " ADD COLUMN " + d);
        } while (paren && p.Accept(","));
        if (paren) p.Expect(")");
        return;
    }
    if (p.Accept("DROP")) {
        p.Accept("COLUMN");
        String col = p.Identifier();
        plan_->Sql.push_back("ALTER TABLE " + SqlIdent(stored) + " DROP COLUMN " + SqlIdent(col));
        return;
    }
    if (p.Accept("RENAME")) {
        if (p.Accept("COLUMN")) {
            String from = p.Identifier();
            p.Expect("TO");
            String to = p.Identifier();
            plan_->Sql.push_back("ALTER TABLE " + SqlIdent(stored) + " RENAME COLUMN " + SqlIdent(from) + " TO " +
                                 SqlIdent(to));
            return;
        }
    }
    RaiseOra(3001, "unimplemented feature: ALTER TABLE option");
}

void Compiler::CompileTruncate(Parser& p) {
    p.Expect("TABLE");
    auto name = p.QualifiedName();
    plan_->Kind = StmtKind::Dml;
    plan_->Verb = "DELETE";
    plan_->Cacheable = false;
    String stored = StoredTable(name, 0);
    plan_->Table = stored;
    plan_->Sql.push_back("DELETE FROM " + SqlIdent(stored));
}

}  // namespace ora::translate
