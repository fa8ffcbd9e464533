// Users, roles and object privileges; the statements that manage them (CREATE/ALTER/DROP USER and
// ROLE, GRANT, REVOKE) and the session's own settings (SET ROLE, ALTER SESSION).
//
// The model is Oracle's in the small. A user owns the schema of its name and has every right on
// the objects in it. Other users reach an object only through object privileges (SELECT, INSERT,
// UPDATE, DELETE on tables and views, SELECT on sequences, EXECUTE on routines and packages)
// granted to them, to PUBLIC or to a role they have enabled. A role is enabled at logon when it has
// no password, else with SET ROLE ... IDENTIFIED BY. Administrators (SYS, SYSTEM and the users
// with the role DBA) may do everything; so may a server routine, which runs with its owner's
// rights. A database that declares no user or role yet (a bare engine database, before a host has
// set up its security) leaves every connection unrestricted.
//
// The catalogue lives in "ORA$USERS" (users and roles, with their password hashes) and "ORA$PRIVS"
// (grants; a role granted to a user or role is a row with PRIV 'ROLE'). Every change bumps the
// schema generation: each session reads its privileges again, and every cached translation, which
// was checked for one user and set of roles, is dropped.
#include <algorithm>
#include <cstring>
#include <thread>

#include "oracle/Ast.h"
#include "oracle/Internal.h"
#include "oracle/Passwords.h"
#include "oracle/Tokenizer.h"

namespace ora {

using ast::Parser;

const char* const kSecurityMetadata =
    "CREATE TABLE IF NOT EXISTS \"ORA$USERS\" (NAME TEXT PRIMARY KEY, KIND TEXT NOT NULL, PASSWORD TEXT);"
    "CREATE TABLE IF NOT EXISTS \"ORA$PRIVS\" (GRANTEE TEXT NOT NULL, OBJ TEXT NOT NULL, PRIV TEXT NOT NULL,"
    " PRIMARY KEY (GRANTEE, OBJ, PRIV));";

namespace {

String Lit(std::string_view v) {
    String r = "'";
    for (char c : v) {
        if (c == '\'') r += '\'';
        r += c;
    }
    return r + "'";
}

String JoinNames(const std::vector<String>& parts) {
    String r;
    for (size_t i = 0; i < parts.size(); ++i) r += (i ? "." : "") + parts[i];
    return r;
}

String OwnerOf(const String& object) {
    size_t dot = object.find('.');
    return dot == String::npos ? String() : object.substr(0, dot);
}

// Rows of a catalogue query on the session's connection; text cells ("" for NULL).
std::vector<std::vector<String>> Query(sqlite3* con, const char* sql,
                                       std::initializer_list<String> args = {}) {
    std::vector<std::vector<String>> rows;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(con, sql, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        RaiseCatalogueError(con);
    }
    int i = 0;
    for (const String& a : args)
        sqlite3_bind_text(st, ++i, a.c_str(), static_cast<int>(a.size()), SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<String> row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const unsigned char* t = sqlite3_column_text(st, c);
            row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) RaiseCatalogueError(con);
    return rows;
}

unsigned PrivilegeBit(const String& name) {
    if (name == "SELECT") return kPrivSelect;
    if (name == "INSERT") return kPrivInsert;
    if (name == "UPDATE") return kPrivUpdate;
    if (name == "DELETE") return kPrivDelete;
    if (name == "EXECUTE") return kPrivExecute;
    return 0;
}

const char* PrivilegeName(unsigned bit) {
    switch (bit) {
        case kPrivSelect:
            return "SELECT";
        case kPrivInsert:
            return "INSERT";
        case kPrivUpdate:
            return "UPDATE";
        case kPrivDelete:
            return "DELETE";
        default:
            return "EXECUTE";
    }
}

bool BuiltInRole(const String& name) {
    return name == "DBA";
}

// "USER", "ROLE" or "" for a name of the security catalogue.
String KindOf(Session::Impl& s, const String& name) {
    if (BuiltInRole(name)) return "ROLE";
    auto rows = Query(s.con, "SELECT KIND FROM \"ORA$USERS\" WHERE NAME = ?1", {name});
    return rows.empty() ? String() : rows[0][0];
}

// A password as written after IDENTIFIED BY: a quoted name as it is, else the run of letters,
// digits, "_", "$" and "#" (which may begin with a digit) as written, case kept. The parser moves
// past it; no error ever shows it.
String Password(Parser& p) {
    const Token& t = p.Peek();
    if (t.Kind == TokenKind::QuotedIdentifier) return p.Next().Text;
    std::string_view sql = p.Sql();
    size_t i = static_cast<size_t>(t.Pos), end = i;
    while (end < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[end])) || sql[end] == '_' ||
                                sql[end] == '$' || sql[end] == '#'))
        ++end;
    if (end == i || t.Kind == TokenKind::End) RaiseOra(988, "missing or invalid password(s)");
    while (p.Peek().Kind != TokenKind::End && static_cast<size_t>(p.Peek().Pos) < end) p.Next();
    return String(sql.substr(i, end - i));
}

[[noreturn]] void Unimplemented(const String& what) {
    RaiseOra(3001, "unimplemented feature: " + what);
}

void RequireAdmin(Session::Impl& s) {
    if (s.CheckingPrivileges()) RaiseOra(1031, "insufficient privileges");
}

// An object that privileges can be granted on: its stored name and the privileges it takes.
struct GrantObject {
    String Name;
    unsigned Allowed = 0;
};

GrantObject FindGrantObject(Session::Impl& s, const std::vector<String>& parts) {
    String table = s.ResolveTable(parts);
    if (!table.empty()) {
        return {table, kPrivTableAll};
    }
    const String name = JoinNames(parts);
    String seq = s.ResolveSequence(name);
    if (!seq.empty() && !Query(s.con, "SELECT 1 FROM \"ORA$SEQ\" WHERE NAME = ?1", {seq}).empty())
        return {seq, kPrivSelect};
    if (s.db->impl().FindRoutine(name)) return {UpperText(name), kPrivExecute};
    {
        // a package: the prefix of registered routines
        auto& d = s.db->impl();
        const String prefix = UpperText(name) + ".";
        std::lock_guard lk(d.mu);
        for (const auto& [key, r] : d.routines)
            if (key.compare(0, prefix.size(), prefix) == 0) return {UpperText(name), kPrivExecute};
    }
    RaiseOra(942, "table or view does not exist");
}

// GRANT/REVOKE of object privileges: "SELECT, UPDATE ON obj" (p after the keyword); the grantees
// after TO/FROM. Fills the catalogue statements.
void CompileObjectGrant(Session::Impl& s, Parser& p, Plan& plan, bool grant, std::vector<String> privileges) {
    auto parts = p.QualifiedName();
    GrantObject obj = FindGrantObject(s, parts);
    // the owner of the object or an administrator grants (grant options are not built)
    if (s.CheckingPrivileges() && OwnerOf(obj.Name) != s.user && !OwnerOf(obj.Name).empty()) {
        if (s.ObjectPrivileges(obj.Name) == 0) RaiseOra(942, "table or view does not exist");
        RaiseOra(1031, "insufficient privileges");
    }
    unsigned bits = 0;
    bool all = false;  // REVOKE ALL takes back what there is
    for (const String& pr : privileges) {
        if (pr == "ALL") {
            bits |= obj.Allowed;
            all = true;
            continue;
        }
        unsigned b = PrivilegeBit(pr);
        if (b == 0) Unimplemented(pr + " privilege");
        if ((obj.Allowed & b) == 0) RaiseOra(990, "missing or invalid privilege");
        bits |= b;
    }
    p.Expect(grant ? "TO" : "FROM");
    std::vector<String> grantees;
    do {
        String g = p.Identifier();
        if (g != "PUBLIC" && KindOf(s, g).empty()) RaiseOra(1917, "user or role '" + g + "' does not exist");
        grantees.push_back(g);
    } while (p.Accept(","));
    if (grant && p.Accept("WITH")) Unimplemented("WITH GRANT OPTION");
    p.ExpectEnd();
    for (const String& g : grantees) {
        for (unsigned b = 1; b <= kPrivExecute; b <<= 1) {
            if ((bits & b) == 0) continue;
            if (grant) {
                plan.Sql.push_back("INSERT OR IGNORE INTO \"ORA$PRIVS\" (GRANTEE, OBJ, PRIV) VALUES (" +
                                   Lit(g) + "," + Lit(obj.Name) + "," + Lit(PrivilegeName(b)) + ")");
            } else {
                if (!all &&
                    Query(s.con, "SELECT 1 FROM \"ORA$PRIVS\" WHERE GRANTEE = ?1 AND OBJ = ?2 AND PRIV = ?3",
                          {g, obj.Name, PrivilegeName(b)})
                        .empty())
                    RaiseOra(1927, "cannot REVOKE privileges you did not grant");
                plan.Sql.push_back("DELETE FROM \"ORA$PRIVS\" WHERE GRANTEE = " + Lit(g) +
                                   " AND OBJ = " + Lit(obj.Name) + " AND PRIV = " + Lit(PrivilegeName(b)));
            }
        }
    }
}

// GRANT/REVOKE of roles: "R1, R2 TO|FROM grantee, ..." (administrators only).
void CompileRoleGrant(Session::Impl& s, Parser& p, Plan& plan, bool grant, const std::vector<String>& roles) {
    RequireAdmin(s);
    for (const String& r : roles)
        if (KindOf(s, r) != "ROLE") RaiseOra(1919, "role '" + r + "' does not exist");
    std::vector<String> grantees;
    do {
        String g = p.Identifier();
        if (g != "PUBLIC" && KindOf(s, g).empty()) RaiseOra(1917, "user or role '" + g + "' does not exist");
        grantees.push_back(g);
    } while (p.Accept(","));
    if (grant && p.Accept("WITH")) Unimplemented("WITH ADMIN OPTION");
    p.ExpectEnd();
    for (const String& g : grantees) {
        for (const String& r : roles) {
            if (g == r) RaiseOra(1934, "circular role grant detected");
            if (grant) {
                plan.Sql.push_back("INSERT OR IGNORE INTO \"ORA$PRIVS\" (GRANTEE, OBJ, PRIV) VALUES (" +
                                   Lit(g) + "," + Lit(r) + ",'ROLE')");
            } else {
                if (Query(s.con,
                          "SELECT 1 FROM \"ORA$PRIVS\" WHERE GRANTEE = ?1 AND OBJ = ?2 AND PRIV = 'ROLE'",
                          {g, r})
                        .empty())
                    RaiseOra(1951, "ROLE '" + r + "' not granted to '" + g + "'");
                plan.Sql.push_back("DELETE FROM \"ORA$PRIVS\" WHERE GRANTEE = " + Lit(g) +
                                   " AND OBJ = " + Lit(r) + " AND PRIV = 'ROLE'");
            }
        }
    }
}

void CompileGrant(Session::Impl& s, Parser& p, Plan& plan, bool grant) {
    // the privileges or roles up to ON (object privileges) or TO/FROM (roles)
    std::vector<String> items;
    for (;;) {
        String item = p.Identifier();
        if (item == "ALL") p.Accept("PRIVILEGES");
        if (p.Peek().Is("(")) Unimplemented("column privileges");
        // a system privilege is more than one word (CREATE SESSION, SELECT ANY TABLE ...)
        if (p.Peek().Kind == TokenKind::Identifier && !p.Peek().Is("ON") && !p.Peek().Is("TO") &&
            !p.Peek().Is("FROM"))
            Unimplemented("system privileges");
        items.push_back(item);
        if (!p.Accept(",")) break;
    }
    if (p.Accept("ON")) {
        CompileObjectGrant(s, p, plan, grant, items);
        return;
    }
    p.Expect(grant ? "TO" : "FROM");
    CompileRoleGrant(s, p, plan, grant, items);
}

// Whether the host's login check decides logons, and where it keeps passwords (may be empty).
struct HostLogons {
    bool Check = false;
    PasswordStore Store;
};

HostLogons HostLogonsOf(Session::Impl& s) {
    auto& d = s.db->impl();
    std::lock_guard lk(d.mu);
    return {static_cast<bool>(d.login), d.passwordStore};
}

// A user's password set while the host's login check decides logons goes to the host's store (the
// engine's catalogue keeps it identified externally); without a store there is nowhere to keep it.
void HandToTheHost(const HostLogons& host, Plan& plan, const String& user, const String& hash) {
    if (!host.Store)
        RaiseOra(1031, "insufficient privileges: the passwords of user '" + user +
                           "' are kept by the host's login check, which takes no new one here");
    plan.HostStep = [store = host.Store, user, hash](Session& session) { store(session, user, hash); };
}

// IDENTIFIED BY pw | IDENTIFIED EXTERNALLY | NOT IDENTIFIED: the PASSWORD column's SQL value (and in
// hash, when given, the new password's hash).
String CompileIdentified(Parser& p, bool role, String* hash = nullptr) {
    if (p.Accept("NOT")) {
        if (!role) p.Error(922, "missing or invalid option", p.Peek().Pos);
        p.Expect("IDENTIFIED");
        return "NULL";
    }
    if (!p.Accept("IDENTIFIED")) return role ? "NULL" : "'EXTERNAL'";
    if (p.Accept("EXTERNALLY") || p.Accept("GLOBALLY")) {
        if (role) Unimplemented("externally identified roles");
        return "'EXTERNAL'";
    }
    p.Expect("BY");
    String h = HashPassword(Password(p));
    if (hash) *hash = h;
    return Lit(h);
}

void CompileCreate(Session::Impl& s, Parser& p, Plan& plan, bool role) {
    RequireAdmin(s);
    String name = p.Identifier();
    if (name == "PUBLIC" || BuiltInRole(name) || !KindOf(s, name).empty())
        RaiseOra(role ? 1921 : 1920, String(role ? "role" : "user") + " name '" + name +
                                         "' conflicts with another user or role name");
    String hash;
    String password = CompileIdentified(p, role, &hash);
    if (!role && !hash.empty()) {
        const HostLogons host = HostLogonsOf(s);
        if (host.Check) {
            HandToTheHost(host, plan, name, hash);
            password = "'EXTERNAL'";
        }
    }
    if (!role) {
        // storage clauses mean nothing to this engine
        while (p.Accept("DEFAULT") || p.Accept("TEMPORARY")) {
            p.Expect("TABLESPACE");
            p.Identifier();
        }
        if (p.Accept("QUOTA")) Unimplemented("tablespace quotas");
    }
    p.ExpectEnd();
    plan.Sql.push_back("INSERT INTO \"ORA$USERS\" (NAME, KIND, PASSWORD) VALUES (" + Lit(name) + "," +
                       Lit(role ? "ROLE" : "USER") + "," + password + ")");
}

void CompileAlter(Session::Impl& s, Parser& p, Plan& plan, bool role) {
    String name = p.Identifier();
    const String kind = KindOf(s, name);
    if (kind != (role ? "ROLE" : "USER") || BuiltInRole(name))
        RaiseOra(role ? 1919 : 1918, String(role ? "role '" : "user '") + name + "' does not exist");
    // users may change their own password; everything else is the administrators'
    if (role || name != s.user) RequireAdmin(s);
    if (!p.Peek().Is("IDENTIFIED") && !p.Peek().Is("NOT"))
        Unimplemented(String("ALTER ") + (role ? "ROLE" : "USER") + " option");
    String hash;
    String password = CompileIdentified(p, role, &hash);
    if (!role && p.Accept("REPLACE")) Password(p);  // the old password: the session's logon already proved it
    p.ExpectEnd();
    if (!role && !hash.empty()) {
        const HostLogons host = HostLogonsOf(s);
        if (host.Check) {
            HandToTheHost(host, plan, name, hash);
            return;
        }
        // an externally identified user logs on only through a host's check, which would never
        // read a password kept here
        auto rows = Query(s.con, "SELECT PASSWORD FROM \"ORA$USERS\" WHERE NAME = ?1", {name});
        if (!rows.empty() && rows[0][0] == "EXTERNAL")
            RaiseOra(1031, "insufficient privileges: user '" + name +
                               "' logs on through the host's login check, which keeps its password: change "
                               "it on a connection of the host");
    }
    plan.Sql.push_back("UPDATE \"ORA$USERS\" SET PASSWORD = " + password + " WHERE NAME = " + Lit(name));
}

void CompileDropUserOrRole(Session::Impl& s, Parser& p, Plan& plan, bool role) {
    RequireAdmin(s);
    String name = p.Identifier();
    if (KindOf(s, name) != (role ? "ROLE" : "USER") || BuiltInRole(name))
        RaiseOra(role ? 1919 : 1918, String(role ? "role '" : "user '") + name + "' does not exist");
    const bool cascade = !role && p.Accept("CASCADE");
    p.ExpectEnd();
    if (!role) {
        // the user's own objects: dropping them along is not built, leaving them would orphan them
        bool owns = !Query(s.con, "SELECT 1 FROM \"ORA$SEQ\" WHERE NAME LIKE ?1 || '.%'", {name}).empty();
        s.RefreshCatalogue();
        {
            auto& d = s.db->impl();
            std::lock_guard lk(d.mu);
            for (const String& t : d.tableNames)
                if (t.size() > name.size() && t.compare(0, name.size() + 1, name + ".") == 0) owns = true;
        }
        if (owns && !cascade) RaiseOra(1922, "CASCADE must be specified to drop '" + name + "'");
        if (owns) Unimplemented("DROP USER CASCADE of a user that owns objects");
    }
    plan.Sql.push_back("DELETE FROM \"ORA$PRIVS\" WHERE GRANTEE = " + Lit(name) +
                       (role ? " OR (PRIV = 'ROLE' AND OBJ = " + Lit(name) + ")" : String()));
    plan.Sql.push_back("DELETE FROM \"ORA$USERS\" WHERE NAME = " + Lit(name));
    // a dropped user logs on no more: the host's store lets its password go
    if (!role) {
        const HostLogons host = HostLogonsOf(s);
        if (host.Check && host.Store) HandToTheHost(host, plan, name, String());
    }
}

// SET ROLE r [IDENTIFIED BY pw], ... | ALL | NONE: checked here; the plan lists the roles.
void CompileSetRole(Session::Impl& s, Parser& p, Plan& plan) {
    plan.Kind = StmtKind::Session;
    plan.Verb = "SET ROLE";
    plan.Cacheable = false;
    if (p.Accept("NONE")) {
        p.ExpectEnd();
        return;
    }
    const bool checking = s.CheckingPrivileges();
    std::set<String> granted = s.GrantableRoles();
    if (p.Accept("ALL")) {
        if (p.Peek().Is("EXCEPT")) Unimplemented("SET ROLE ALL EXCEPT");
        p.ExpectEnd();
        plan.Table = "ALL";
        return;
    }
    do {
        String role = p.Identifier();
        std::optional<String> password;
        if (p.Accept("IDENTIFIED")) {
            p.Expect("BY");
            password = Password(p);
        }
        const bool known = KindOf(s, role) == "ROLE";
        if (!known || (checking && !granted.count(role)))
            RaiseOra(1924, "role '" + role + "' not granted or does not exist");
        if (!BuiltInRole(role)) {
            auto rows = Query(s.con, "SELECT PASSWORD FROM \"ORA$USERS\" WHERE NAME = ?1", {role});
            const String stored = rows.empty() ? String() : rows[0][0];
            if (!stored.empty() && (!password || !VerifyPassword(*password, stored))) {
                // guessing is slowed down on the connection, as Oracle slows failed logons
                const auto wait = FailedPasswordDelay(++s.roleFailures);
                if (wait.count() > 0) {
                    if (s.pause)
                        s.pause(wait);
                    else
                        std::this_thread::sleep_for(wait);
                }
                RaiseOra(1979, "missing or invalid password for role '" + role + "'");
            }
            if (!stored.empty()) s.roleFailures = 0;
        }
        plan.Sql.push_back(role);
    } while (p.Accept(","));
    p.ExpectEnd();
}

// ALTER SESSION SET name = value ...: the NLS settings that the engine formats and reads with.
void CompileAlterSession(Session::Impl&, Parser& p, Plan& plan) {
    plan.Kind = StmtKind::Session;
    plan.Verb = "ALTER SESSION";
    plan.Cacheable = false;
    if (!p.Accept("SET")) Unimplemented("ALTER SESSION option");
    do {
        const Token& at = p.Peek();
        String name = p.Identifier();
        p.Expect("=");
        const Token& v = p.Next();
        if (v.Kind != TokenKind::String && v.Kind != TokenKind::Identifier &&
            v.Kind != TokenKind::QuotedIdentifier)
            p.Error(2248, "invalid option for ALTER SESSION", v.Pos);
        const String value = v.Text;
        if (name == "NLS_DATE_FORMAT") {
            try {
                FormatDate(EncodeDate(2000, 1, 1), value);
            } catch (const EDatabaseError&) {
                RaiseOra(1821, "date format not recognized");
            }
        } else if (name == "NLS_NUMERIC_CHARACTERS") {
            auto bad = [](char c) {
                return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '<' ||
                       c == '>';
            };
            if (value.size() != 2 || value[0] == value[1] || bad(value[0]) || bad(value[1]))
                RaiseOra(12705, "Cannot access NLS data files or invalid environment specified");
        } else if (name == "NLS_CURRENCY") {
            if (value.empty() || value.size() > 10)
                RaiseOra(12705, "Cannot access NLS data files or invalid environment specified");
        } else if (name == "NLS_SORT" || name == "NLS_COMP") {
            // text compares and sorts in binary order, the only order built
            if (UpperText(value) != "BINARY") Unimplemented(name + " " + value);
        } else if (name.rfind("NLS_", 0) == 0 || name == "CURRENT_SCHEMA" || name == "TIME_ZONE" ||
                   name == "OPTIMIZER_MODE" || name == "SQL_TRACE" || name == "EVENTS") {
            Unimplemented("ALTER SESSION SET " + name);
        } else {
            p.Error(2248, "invalid option for ALTER SESSION", at.Pos);
        }
        plan.Sql.push_back(name);
        plan.Sql.push_back(value);
    } while (!p.AtEnd());
    p.ExpectEnd();
}

// Every role reachable from the grantees through role grants (grantee -> granted roles).
std::set<String> RoleClosure(const std::multimap<String, String>& roleGrants, std::vector<String> start) {
    std::set<String> seen;
    while (!start.empty()) {
        String g = start.back();
        start.pop_back();
        auto [a, b] = roleGrants.equal_range(g);
        for (auto it = a; it != b; ++it)
            if (seen.insert(it->second).second) start.push_back(it->second);
    }
    return seen;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The session's privileges

const Session::Impl::Privileges& Session::Impl::CurrentPrivileges() {
    const std::uint64_t gen = db->impl().schemaGen.load();
    if (privs.gen == gen) return privs;
    Privileges p;
    p.gen = gen;
    p.enforced = !Query(con, "SELECT 1 FROM \"ORA$USERS\" LIMIT 1").empty();
    if (p.enforced) {
        std::multimap<String, String> roleGrants;
        std::set<String> withPassword;
        for (auto& r : Query(con, "SELECT GRANTEE, OBJ FROM \"ORA$PRIVS\" WHERE PRIV = 'ROLE'"))
            roleGrants.emplace(r[0], r[1]);
        for (auto& r :
             Query(con, "SELECT NAME FROM \"ORA$USERS\" WHERE KIND = 'ROLE' AND PASSWORD IS NOT NULL"))
            withPassword.insert(r[0]);
        const std::set<String> granted = RoleClosure(roleGrants, {user, "PUBLIC"});
        std::vector<String> start;
        if (chosenRoles) {
            for (const String& r : *chosenRoles)
                if (granted.count(r) || user == "SYS" || user == "SYSTEM") start.push_back(r);
            if (chosenAll)
                for (const auto& [g, r] : roleGrants)
                    if ((g == user || g == "PUBLIC") && !withPassword.count(r)) start.push_back(r);
        } else {
            // at logon: the roles granted to the user or to PUBLIC that take no password
            for (const auto& [g, r] : roleGrants)
                if ((g == user || g == "PUBLIC") && !withPassword.count(r)) start.push_back(r);
        }
        std::set<String> enabled(start.begin(), start.end());
        for (const String& r : RoleClosure(roleGrants, start)) enabled.insert(r);
        p.admin = user == "SYS" || user == "SYSTEM" || enabled.count("DBA") > 0;
        p.roles = enabled;
        p.granted = granted;
        for (auto& r : Query(con, "SELECT GRANTEE, OBJ, PRIV FROM \"ORA$PRIVS\" WHERE PRIV <> 'ROLE'"))
            if (r[0] == user || r[0] == "PUBLIC" || enabled.count(r[0]))
                p.objects[r[1]] |= PrivilegeBit(r[2]);
        if (!p.admin) {
            p.tag = "+";
            for (const String& r : enabled) p.tag += r + ",";
        }
    }
    privs = std::move(p);
    return privs;
}

bool Session::Impl::CheckingPrivileges() {
    if (definer > 0) return false;
    const Privileges& p = CurrentPrivileges();
    return p.enforced && !p.admin;
}

const String& Session::Impl::PrivilegeTag() {
    static const String unchecked = "!";
    return CheckingPrivileges() ? privs.tag : unchecked;
}

unsigned Session::Impl::ObjectPrivileges(const String& object) {
    auto it = privs.objects.find(object);
    return it == privs.objects.end() ? 0 : it->second;
}

std::set<String> Session::Impl::GrantableRoles() {
    CurrentPrivileges();
    return privs.granted;
}

void Session::Impl::RequirePrivilege(const String& object, unsigned needed, int invisibleCode) {
    if (!CheckingPrivileges()) return;
    const String owner = OwnerOf(object);
    if (owner.empty() || owner == user) return;
    const unsigned have = ObjectPrivileges(object);
    if ((have & needed) == needed) return;
    if (have == 0) {
        if (invisibleCode == 2289) RaiseOra(2289, "sequence does not exist");
        RaiseOra(942, "table or view does not exist");
    }
    RaiseOra(1031, "insufficient privileges");
}

bool Session::Impl::MayExecute(const String& routine) {
    if (!CheckingPrivileges()) return true;
    const String owner = OwnerOf(routine);
    if (owner.empty() || owner == user) return true;
    if (ObjectPrivileges(routine) & kPrivExecute) return true;
    size_t dot = routine.rfind('.');
    return dot != String::npos && dot != owner.size() &&
           (ObjectPrivileges(routine.substr(0, dot)) & kPrivExecute);
}

void Session::Impl::RequireOwnership(const String& object, bool exists) {
    if (!CheckingPrivileges()) return;
    const String owner = OwnerOf(object);
    if (owner.empty() || owner == user) return;
    if (exists && ObjectPrivileges(object) == 0) RaiseOra(942, "table or view does not exist");
    RaiseOra(1031, "insufficient privileges");
}

// ---------------------------------------------------------------------------------------------
// Statements

bool CompileSecurity(Session::Impl& s, Parser& p, Plan& plan) {
    const Token& t = p.Peek();
    const Token& t1 = p.Peek(1);
    auto start = [&](StmtKind kind) {
        plan.Kind = kind;
        plan.Cacheable = false;
        p.Next();
        p.Next();
    };
    if (t.Is("GRANT") || t.Is("REVOKE")) {
        const bool grant = t.Is("GRANT");
        plan.Kind = StmtKind::Ddl;
        plan.Cacheable = false;
        p.Next();
        CompileGrant(s, p, plan, grant);
        return true;
    }
    if ((t.Is("CREATE") || t.Is("ALTER") || t.Is("DROP")) && (t1.Is("USER") || t1.Is("ROLE"))) {
        const bool role = t1.Is("ROLE");
        const String verb = t.Text;
        start(StmtKind::Ddl);
        if (verb == "CREATE")
            CompileCreate(s, p, plan, role);
        else if (verb == "ALTER")
            CompileAlter(s, p, plan, role);
        else
            CompileDropUserOrRole(s, p, plan, role);
        return true;
    }
    if (t.Is("SET") && t1.Is("ROLE")) {
        start(StmtKind::Session);
        CompileSetRole(s, p, plan);
        return true;
    }
    if (t.Is("ALTER") && t1.Is("SESSION")) {
        start(StmtKind::Session);
        CompileAlterSession(s, p, plan);
        return true;
    }
    // statements this engine does not build: an error, never a silent success
    if (t.Is("SET")) Unimplemented("SET " + (t1.Kind == TokenKind::Identifier ? t1.Text : String()));
    if (t.Is("COMMENT") || t.Is("ANALYZE") || t.Is("AUDIT") || t.Is("NOAUDIT") || t.Is("RENAME") ||
        t.Is("FLASHBACK") || t.Is("PURGE"))
        Unimplemented(t.Text);
    if (t.Is("ALTER") && (t1.Is("SYSTEM") || t1.Is("DATABASE") || t1.Is("PROFILE") || t1.Is("TABLESPACE")))
        Unimplemented("ALTER " + t1.Text);
    if (t.Is("CREATE") && (t1.Is("SCHEMA") || t1.Is("TABLESPACE") || t1.Is("PROFILE") || t1.Is("DATABASE")))
        Unimplemented("CREATE " + t1.Text);
    return false;
}

void RunSessionStatement(Session::Impl& s, const Plan& plan) {
    if (plan.Verb == "SET ROLE") {
        s.chosenRoles = std::set<String>(plan.Sql.begin(), plan.Sql.end());
        s.chosenAll = plan.Table == "ALL";
        s.privs.gen = 0;  // read again with the new roles
        s.stmtsGen = 0;   // the prepared statements were checked for the old ones

        return;
    }
    // ALTER SESSION: name/value pairs, checked when compiled
    for (size_t i = 0; i + 1 < plan.Sql.size(); i += 2) {
        const String& name = plan.Sql[i];
        const String& value = plan.Sql[i + 1];
        if (name == "NLS_DATE_FORMAT") {
            s.nls.DateFormat = value;
        } else if (name == "NLS_NUMERIC_CHARACTERS") {
            s.nls.Decimal = value[0];
            s.nls.Group = value[1];
        } else if (name == "NLS_CURRENCY") {
            s.nls.Currency = value;
        }
    }
}

std::optional<bool> CheckEnginePassword(Session::Impl& s, const String& password) {
    auto rows =
        Query(s.con, "SELECT PASSWORD FROM \"ORA$USERS\" WHERE NAME = ?1 AND KIND = 'USER'", {s.user});
    if (rows.empty()) {
        if (Query(s.con, "SELECT 1 FROM \"ORA$USERS\" LIMIT 1").empty())
            return std::nullopt;  // no security set up
        SpendVerificationTime(password);
        return false;
    }
    // an externally identified user logs on only through the host's login check
    if (rows[0][0] == "EXTERNAL" || rows[0][0].empty()) return false;
    return VerifyPassword(password, rows[0][0]);
}

}  // namespace ora
