// The engine (Oracle SQL, translated and cached) against the same work hand-written for the raw
// sqlite3 API, on one database file, the raw side on a connection opened exactly as the engine opens
// its own (Database::OpenSqliteConnection: same flags, journal mode, synchronous, busy timeout).
//
//   BM_Engine / BM_RawSqlite          a ten-table join returning 100 000 rows, fetched into Variants
//   BM_EngineKeyLookup / BM_RawKeyLookup   a one-row lookup by key with a bind
//   BM_EngineInsert / BM_RawInsert    100 000 rows inserted with binds in one transaction
//   BM_*Ratio                         the two sides of one of these, taking turns in every iteration
//                                     (each starts first every other time); counter "ratio" = engine /
//                                     raw, the median of the iterations' ratios of thread CPU time,
//                                     "wall_ratio" the same in elapsed time
//   BM_DecimalSumsRatio               money sums by group (products, a percentage filter, SUM, AVG):
//                                     decimal in the engine, binary doubles on the raw side
//   BM_FirstRunRatio                  a statement never seen before (translation and preparation
//                                     included) against sqlite3_prepare + step + finalize of its SQL
//   BM_ScriptRatio                    a script of 100 000 INSERTs of literals, as torva-host sql and
//                                     orasql run it (split, each statement through the script client,
//                                     in one transaction), against sqlite3_exec of the same statements
//                                     written for SQLite, in one transaction (what the sqlite3 shell
//                                     does with the script)
//   BM_DateLiteralScript*Ratio        the same script with each date a DATE '...' literal, against
//                                     it with TO_DATE (both the engine's) and against sqlite3_exec
//   BM_KeyShift*Ratio                 UPDATE ... SET K = K + 1 over a primary key of 10 000 and 100 000
//                                     rows (Oracle checks the keys at the statement's end) against the
//                                     same shift as one writes it for SQLite, which checks each row:
//                                     two UPDATEs through negative keys, in one transaction; the two
//                                     sizes' ratios stay alike when the engine's work grows with the
//                                     rows as SQLite's does
//
// The lines printed at the end give each ratio; under --benchmark_repetitions, the median of the
// repetitions' ratios.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "oracle/Client.h"
#include "oracle/Engine.h"
#include "oracle/Format.h"
#include "oracle/Script.h"

namespace {

constexpr int kRows = 100000;
constexpr int kDims = 9;
constexpr int kDimRows = 1000;
constexpr int kInsertRows = 100000;
constexpr int kLookups = 2000;   // lookups per side in one iteration of the lookup ratio
constexpr int kFirstRuns = 100;  // new statements per side in one iteration of the first-run ratio
constexpr int kScriptRows = 100000;
constexpr int kShiftSmall = 10000, kShiftLarge = 100000;  // rows of the key-shift tables

// The data-loading script, as a host's data is written for the engine (the date through TO_DATE, or
// as a DATE literal), and the same statements as one writes them for SQLite (the date as the number
// the engine keeps).
enum class ScriptKind { ToDate, DateLiteral, Sqlite };
String Script(ScriptKind kind) {
    String out;
    char line[256];
    for (int i = 1; i <= kScriptRows; ++i) {
        const int day = 1 + i % 28, month = 1 + i % 12;
        if (kind == ScriptKind::DateLiteral)
            std::snprintf(
                line, sizeof line,
                "INSERT INTO BENCH.INS (ID, NOME, QTD, VALOR, DATA) VALUES (%d, 'PRODUTO %d', %d.5, "
                "%.2f, DATE '2026-%02d-%02d');\n",
                i, i, i % 97, (i % 1000) * 1.25 + 0.01, month, day);
        else if (kind == ScriptKind::Sqlite)
            std::snprintf(
                line, sizeof line,
                "INSERT INTO \"BENCH.INS_RAW\" (ID, NOME, QTD, VALOR, DATA) VALUES (%d, 'PRODUTO %d', "
                "%d.5, %.2f, %.1f);\n",
                i, i, i % 97, (i % 1000) * 1.25 + 0.01, ora::EncodeDate(2026, month, day));
        else
            std::snprintf(
                line, sizeof line,
                "INSERT INTO BENCH.INS (ID, NOME, QTD, VALOR, DATA) VALUES (%d, 'PRODUTO %d', %d.5, "
                "%.2f, TO_DATE('%02d/%02d/2026', 'DD/MM/YYYY'));\n",
                i, i, i % 97, (i % 1000) * 1.25 + 0.01, day, month);
        out += line;
    }
    return out;
}

String DbPath() {
    static String path = [] {
        const char* dir = std::getenv("TMPDIR");
        return String(dir ? dir : "/tmp") + "/torva-bench-oracle-" + std::to_string(::getpid()) + ".db";
    }();
    return path;
}

void RemoveDb() {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((DbPath() + suffix).c_str());
}

// The database every benchmark uses, opened once.
std::shared_ptr<ora::Database>& Db() {
    static std::shared_ptr<ora::Database> db;
    return db;
}

const char* const kInsertColumns =
    " (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40) NOT NULL, QTD NUMBER(12,3), VALOR NUMBER(12,2), DATA "
    "DATE)";

void Build() {
    RemoveDb();
    Db() = ora::Database::Create(DbPath());
    auto s = Db()->ConnectAs("BENCH");
    for (int d = 1; d <= kDims; ++d) {
        s->Execute("CREATE TABLE BENCH.D" + std::to_string(d) +
                   " (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40) NOT NULL, TIPO CHAR(1))");
    }
    String cols;
    for (int d = 1; d <= kDims; ++d) cols += ", D" + std::to_string(d) + " NUMBER(10)";
    s->Execute(
        "CREATE TABLE BENCH.FATO (ID NUMBER(10) PRIMARY KEY, QTD NUMBER(12,3), VALOR NUMBER(12,2), "
        "DATA DATE" +
        cols + ")");
    // the insert target of each side: the engine's table, and a plain SQLite table of the same
    // declared columns without the engine's checks
    s->Execute(String("CREATE TABLE BENCH.INS") + kInsertColumns);
    sqlite3* raw = Db()->OpenSqliteConnection();
    sqlite3_exec(raw, (String("CREATE TABLE \"BENCH.INS_RAW\"") + kInsertColumns).c_str(), nullptr, nullptr,
                 nullptr);
    sqlite3_close_v2(raw);
    s->StartTransaction();
    for (int d = 1; d <= kDims; ++d) {
        String sql = "INSERT INTO BENCH.D" + std::to_string(d) + " VALUES (:ID, :NOME, :TIPO)";
        for (int i = 1; i <= kDimRows; ++i) {
            std::vector<ora::Bind> b{{"ID", i},
                                     {"NOME", "Nome " + std::to_string(d) + "-" + std::to_string(i)},
                                     {"TIPO", i % 3 == 0 ? "A" : "B"}};
            s->Execute(sql, b);
        }
    }
    String ins = "INSERT INTO BENCH.FATO VALUES (:ID, :QTD, :VALOR, :DATA";
    for (int d = 1; d <= kDims; ++d) ins += ", :D" + std::to_string(d);
    ins += ")";
    for (int i = 1; i <= kRows; ++i) {
        std::vector<ora::Bind> b{{"ID", i},
                                 {"QTD", (i % 97) + 0.5},
                                 {"VALOR", (i % 1000) * 1.25 + 0.01},
                                 {"DATA", TDateTime(46000.0 + i % 365)}};
        for (int d = 1; d <= kDims; ++d) {
            // the last dimension misses some keys: the outer join keeps those rows
            int key = (i * (d + 7)) % kDimRows + 1;
            if (d == kDims && i % 10 == 0) key += kDimRows;
            b.push_back({"D" + std::to_string(d), key});
        }
        s->Execute(ins, b);
    }
    s->Commit();
    // the key-shift tables of each size: the engine's, and the raw side's of the same rows
    raw = Db()->OpenSqliteConnection();
    for (const int n : {kShiftSmall, kShiftLarge}) {
        const String size = std::to_string(n);
        s->Execute("CREATE TABLE BENCH.CHAVE_" + size + " (K NUMBER(10) PRIMARY KEY, V NUMBER(10))");
        s->StartTransaction();
        for (int i = 1; i <= n; ++i) {
            std::vector<ora::Bind> b{{"K", i}, {"V", i % 7}};
            s->Execute("INSERT INTO BENCH.CHAVE_" + size + " VALUES (:K, :V)", b);
        }
        s->Commit();
        sqlite3_exec(
            raw,
            ("CREATE TABLE \"BENCH.CHAVE_RAW_" + size + "\" (K NUMBER(10) PRIMARY KEY, V NUMBER(10)); " +
             "INSERT INTO \"BENCH.CHAVE_RAW_" + size + "\" SELECT K, V FROM \"BENCH.CHAVE_" + size + "\"")
                .c_str(),
            nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(raw);
}

// ---------------------------------------------------------------------------------------------
// The raw side: a connection opened as the engine opens its own, and its rows as the engine gives
// them (Variants).

struct Raw {
    sqlite3* con = Db()->OpenSqliteConnection();
    ~Raw() { sqlite3_close_v2(con); }
    Raw() = default;
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;

    sqlite3_stmt* Prepare(const String& sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(con, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "raw sqlite: %s\n", sqlite3_errmsg(con));
            std::abort();
        }
        return st;
    }
    void Exec(const char* sql) {
        if (sqlite3_exec(con, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "raw sqlite: %s\n", sqlite3_errmsg(con));
            std::abort();
        }
    }
};

std::vector<ora::Row> FetchRows(sqlite3_stmt* st) {
    std::vector<ora::Row> rows;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        ora::Row row;
        row.reserve(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(st, c)) {
                case SQLITE_NULL:
                    row.emplace_back(Null);
                    break;
                case SQLITE_INTEGER:
                    row.emplace_back(static_cast<long long>(sqlite3_column_int64(st, c)));
                    break;
                case SQLITE_FLOAT:
                    row.emplace_back(sqlite3_column_double(st, c));
                    break;
                default:
                    row.emplace_back(String(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                            static_cast<size_t>(sqlite3_column_bytes(st, c))));
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_reset(st);
    return rows;
}

// ---------------------------------------------------------------------------------------------
// The work of each side

String OracleJoin() {
    String sql = "SELECT /*PRG# 0001*/ F.ID, F.QTD, F.VALOR, F.DATA";
    for (int d = 1; d < kDims; ++d) sql += ", D" + std::to_string(d) + ".NOME NOME" + std::to_string(d);
    sql += ", NVL(D9.NOME, '-') NOME9, DECODE(D1.TIPO, 'A', 1, 0) FLAG FROM BENCH.FATO F";
    for (int d = 1; d <= kDims; ++d) sql += ", BENCH.D" + std::to_string(d) + " D" + std::to_string(d);
    sql += " WHERE F.QTD >= :MINIMO";
    for (int d = 1; d < kDims; ++d)
        sql += " AND F.D" + std::to_string(d) + " = D" + std::to_string(d) + ".ID";
    sql += " AND F.D9 = D9.ID(+)";
    return sql;
}

String RawJoin() {
    String sql = "SELECT f.ID, f.QTD, f.VALOR, f.DATA";
    for (int d = 1; d < kDims; ++d) sql += ", d" + std::to_string(d) + ".NOME";
    sql += ", coalesce(d9.NOME, '-'), CASE WHEN d1.TIPO = 'A' THEN 1 ELSE 0 END FROM \"BENCH.FATO\" f";
    for (int d = 1; d < kDims; ++d) sql += ", \"BENCH.D" + std::to_string(d) + "\" d" + std::to_string(d);
    sql += " LEFT JOIN \"BENCH.D9\" d9 ON f.D9 = d9.ID WHERE f.QTD >= ?1";
    for (int d = 1; d < kDims; ++d)
        sql += " AND f.D" + std::to_string(d) + " = d" + std::to_string(d) + ".ID";
    return sql;
}

const char* const kOracleLookup =
    "SELECT F.VALOR, D1.NOME FROM BENCH.FATO F, BENCH.D1 D1 WHERE F.ID = :ID AND D1.ID = F.D1";
const char* const kRawLookup =
    "SELECT f.VALOR, d1.NOME FROM \"BENCH.FATO\" f, \"BENCH.D1\" d1 WHERE f.ID = ?1 AND d1.ID = f.D1";

// Money by group: products, a filter on a percentage, sums and an average of NUMBER(12,3) and
// NUMBER(12,2) values. The engine gives each result as a decimal (rounded to 15 significant
// digits), raw SQLite its binary doubles. D1 takes 125 values, each with rows past the filter.
const char* const kOracleSums =
    "SELECT D1, SUM(QTD * VALOR), AVG(VALOR), COUNT(*) FROM BENCH.FATO WHERE VALOR * 1.1 > 100 GROUP BY D1";
const char* const kRawSums =
    "SELECT D1, sum(QTD * VALOR), avg(VALOR), count(*) FROM \"BENCH.FATO\" WHERE VALOR * 1.1 > 100 GROUP BY "
    "D1";
constexpr int kSumGroups = 125;

struct EngineSide {
    std::unique_ptr<ora::Session> s = Db()->ConnectAs("BENCH");
    String join = OracleJoin();
    std::vector<ora::Bind> lookupBinds{{"ID", 0}};
    std::vector<ora::Bind> insertBinds{
        {"ID", 0}, {"NOME", ""}, {"QTD", 0.0}, {"VALOR", 0.0}, {"DATA", TDateTime()}};
    Int64 next = 0;
    int firstRuns = 0;

    size_t Join() {
        std::vector<ora::Bind> b{{"MINIMO", 0}};
        return s->Execute(join, b).Rows.size();
    }
    size_t Sums() { return s->Execute(kOracleSums).Rows.size(); }
    size_t Lookups(int n) {
        size_t found = 0;
        for (int k = 0; k < n; ++k) {
            lookupBinds[0].Value = (next++ % kRows) + 1;
            found += s->Execute(kOracleLookup, lookupBinds).Rows.size();
        }
        return found;
    }
    size_t FirstRuns(int n) {
        size_t found = 0;
        for (int k = 0; k < n; ++k) {
            lookupBinds[0].Value = (next++ % kRows) + 1;
            String sql = "SELECT /* run " + std::to_string(++firstRuns) + " */" + String(kOracleLookup + 6);
            found += s->Execute(sql, lookupBinds).Rows.size();
        }
        return found;
    }
    void ClearInserts() { s->Execute("DELETE FROM BENCH.INS"); }
    String script = Script(ScriptKind::ToDate);
    String dateScript = Script(ScriptKind::DateLiteral);
    size_t RunScript() { return Run(script); }
    size_t RunDateScript() { return Run(dateScript); }
    size_t Run(const String& text) {
        ora::ScriptClient client(*s);
        ora::ScriptSplitter splitter;
        splitter.Feed(text);
        splitter.Finish();
        ora::ScriptStatement st;
        size_t n = 0;
        while (splitter.Next(st)) {
            client.Run(st.Text);
            ++n;
        }
        client.Finish();
        return n;
    }
    // every key of the table of n rows one up, in one statement
    size_t ShiftKeys(int n) {
        s->StartTransaction();
        const Int64 changed =
            s->Execute("UPDATE BENCH.CHAVE_" + std::to_string(n) + " SET K = K + 1").RowsAffected;
        s->Commit();
        return static_cast<size_t>(changed);
    }
    size_t Insert(int n) {
        s->StartTransaction();
        for (int i = 1; i <= n; ++i) {
            insertBinds[0].Value = i;
            insertBinds[1].Value = "PRODUTO " + std::to_string(i);
            insertBinds[2].Value = (i % 97) + 0.5;
            insertBinds[3].Value = (i % 1000) * 1.25 + 0.01;
            insertBinds[4].Value = TDateTime(46000.0 + i % 365);
            s->Execute("INSERT INTO BENCH.INS VALUES (:ID, :NOME, :QTD, :VALOR, :DATA)", insertBinds);
        }
        s->Commit();
        return static_cast<size_t>(n);
    }
};

struct RawSide {
    Raw raw;
    sqlite3_stmt* join = raw.Prepare(RawJoin());
    sqlite3_stmt* lookup = raw.Prepare(kRawLookup);
    sqlite3_stmt* sums = raw.Prepare(kRawSums);
    sqlite3_stmt* insert = raw.Prepare("INSERT INTO \"BENCH.INS_RAW\" VALUES (?1, ?2, ?3, ?4, ?5)");
    Int64 next = 0;
    int firstRuns = 0;
    ~RawSide() {
        for (sqlite3_stmt* st : {join, lookup, sums, insert}) sqlite3_finalize(st);
    }

    size_t Join() {
        sqlite3_bind_int64(join, 1, 0);
        return FetchRows(join).size();
    }
    size_t Sums() { return FetchRows(sums).size(); }
    size_t Lookups(int n) {
        size_t found = 0;
        for (int k = 0; k < n; ++k) {
            sqlite3_bind_int64(lookup, 1, (next++ % kRows) + 1);
            found += FetchRows(lookup).size();
        }
        return found;
    }
    size_t FirstRuns(int n) {
        size_t found = 0;
        for (int k = 0; k < n; ++k) {
            String sql = "SELECT /* run " + std::to_string(++firstRuns) + " */" + String(kRawLookup + 6);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(raw.con, sql.c_str(), -1, &st, nullptr);
            sqlite3_bind_int64(st, 1, (next++ % kRows) + 1);
            found += FetchRows(st).size();
            sqlite3_finalize(st);
        }
        return found;
    }
    void ClearInserts() { raw.Exec("DELETE FROM \"BENCH.INS_RAW\""); }
    String script = "BEGIN;\n" + Script(ScriptKind::Sqlite) + "COMMIT;\n";
    size_t RunScript() {
        const sqlite3_int64 before = sqlite3_total_changes64(raw.con);
        raw.Exec(script.c_str());
        return static_cast<size_t>(sqlite3_total_changes64(raw.con) - before);
    }
    // the same shift for SQLite, which checks a key as each row is written: through negative keys
    size_t ShiftKeys(int n) {
        const String table = "\"BENCH.CHAVE_RAW_" + std::to_string(n) + "\"";
        raw.Exec("BEGIN");
        raw.Exec(("UPDATE " + table + " SET K = -(K + 1)").c_str());
        const auto changed = static_cast<size_t>(sqlite3_changes64(raw.con));
        raw.Exec(("UPDATE " + table + " SET K = -K").c_str());
        raw.Exec("COMMIT");
        return changed;
    }
    size_t Insert(int n) {
        raw.Exec("BEGIN");
        for (int i = 1; i <= n; ++i) {
            String nome = "PRODUTO " + std::to_string(i);
            sqlite3_bind_int64(insert, 1, i);
            sqlite3_bind_text(insert, 2, nome.data(), static_cast<int>(nome.size()), SQLITE_STATIC);
            sqlite3_bind_double(insert, 3, (i % 97) + 0.5);
            sqlite3_bind_double(insert, 4, (i % 1000) * 1.25 + 0.01);
            sqlite3_bind_double(insert, 5, 46000.0 + i % 365);
            if (sqlite3_step(insert) != SQLITE_DONE) {
                std::fprintf(stderr, "raw sqlite: %s\n", sqlite3_errmsg(raw.con));
                std::abort();
            }
            sqlite3_reset(insert);
        }
        raw.Exec("COMMIT");
        return static_cast<size_t>(n);
    }
};

// ---------------------------------------------------------------------------------------------
// Timing

double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs both sides once per iteration, in turns; `prepare` runs untimed before each side.
void Ratio(benchmark::State& state, const std::function<size_t()>& engine, const std::function<size_t()>& raw,
           size_t expected, const std::function<void()>& prepareEngine = {},
           const std::function<void()>& prepareRaw = {}) {
    std::vector<double> cpu, wall;
    for (auto _ : state) {
        const bool engineFirst = cpu.size() % 2 == 0;
        double cpuTime[2] = {0, 0}, wallTime[2] = {0, 0};  // engine, raw
        for (int turn = 0; turn < 2; ++turn) {
            const int side = (turn == 0) == engineFirst ? 0 : 1;
            state.PauseTiming();
            if (side == 0 && prepareEngine) prepareEngine();
            if (side == 1 && prepareRaw) prepareRaw();
            state.ResumeTiming();
            const double c0 = ThreadSeconds(), w0 = WallSeconds();
            const size_t got = side == 0 ? engine() : raw();
            cpuTime[side] = ThreadSeconds() - c0;
            wallTime[side] = WallSeconds() - w0;
            if (got != expected)
                state.SkipWithError(side == 0 ? "engine: wrong row count" : "raw: wrong row count");
        }
        cpu.push_back(cpuTime[0] / cpuTime[1]);
        wall.push_back(wallTime[0] / wallTime[1]);
    }
    state.counters["ratio"] = Median(cpu);
    state.counters["wall_ratio"] = Median(wall);
}

std::unique_ptr<EngineSide> g_engine;
std::unique_ptr<RawSide> g_raw;

EngineSide& Engine() {
    if (!g_engine) g_engine = std::make_unique<EngineSide>();
    return *g_engine;
}

RawSide& RawSqlite() {
    if (!g_raw) g_raw = std::make_unique<RawSide>();
    return *g_raw;
}

// ---------------------------------------------------------------------------------------------
// Benchmarks

void BM_Engine(benchmark::State& state) {
    for (auto _ : state)
        if (Engine().Join() != static_cast<size_t>(kRows)) state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawSqlite(benchmark::State& state) {
    for (auto _ : state)
        if (RawSqlite().Join() != static_cast<size_t>(kRows)) state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_JoinRatio(benchmark::State& state) {
    Ratio(
        state, [] { return Engine().Join(); }, [] { return RawSqlite().Join(); }, kRows);
}

void BM_DecimalSumsRatio(benchmark::State& state) {
    Ratio(
        state, [] { return Engine().Sums(); }, [] { return RawSqlite().Sums(); }, kSumGroups);
}

void BM_EngineKeyLookup(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Engine().Lookups(1));
}

void BM_RawKeyLookup(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(RawSqlite().Lookups(1));
}

void BM_KeyLookupRatio(benchmark::State& state) {
    Ratio(
        state, [] { return Engine().Lookups(kLookups); }, [] { return RawSqlite().Lookups(kLookups); },
        kLookups);
}

void BM_FirstRunRatio(benchmark::State& state) {
    Ratio(
        state, [] { return Engine().FirstRuns(kFirstRuns); },
        [] { return RawSqlite().FirstRuns(kFirstRuns); }, kFirstRuns);
}

void BM_EngineInsert(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Engine().ClearInserts();
        state.ResumeTiming();
        Engine().Insert(kInsertRows);
    }
    state.SetItemsProcessed(state.iterations() * kInsertRows);
}

void BM_RawInsert(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        RawSqlite().ClearInserts();
        state.ResumeTiming();
        RawSqlite().Insert(kInsertRows);
    }
    state.SetItemsProcessed(state.iterations() * kInsertRows);
}

void BM_InsertRatio(benchmark::State& state) {
    Ratio(
        state, [] { return Engine().Insert(kInsertRows); }, [] { return RawSqlite().Insert(kInsertRows); },
        kInsertRows, [] { Engine().ClearInserts(); }, [] { RawSqlite().ClearInserts(); });
}

void BM_ScriptRatio(benchmark::State& state) {
    Ratio(
        state, [] { return Engine().RunScript(); }, [] { return RawSqlite().RunScript(); }, kScriptRows,
        [] { Engine().ClearInserts(); }, [] { RawSqlite().ClearInserts(); });
}

// the same script with each date written as a DATE literal, against it with TO_DATE and against
// the sqlite3 shell's run of it
void BM_DateLiteralScriptRatio(benchmark::State& state) {
    Ratio(
        state, [] { return Engine().RunDateScript(); }, [] { return Engine().RunScript(); }, kScriptRows,
        [] { Engine().ClearInserts(); }, [] { Engine().ClearInserts(); });
}

void BM_DateLiteralScriptRawRatio(benchmark::State& state) {
    Ratio(
        state, [] { return Engine().RunDateScript(); }, [] { return RawSqlite().RunScript(); }, kScriptRows,
        [] { Engine().ClearInserts(); }, [] { RawSqlite().ClearInserts(); });
}

void BM_KeyShiftSmallRatio(benchmark::State& state) {
    Ratio(
        state, [] { return Engine().ShiftKeys(kShiftSmall); },
        [] { return RawSqlite().ShiftKeys(kShiftSmall); }, kShiftSmall);
}

void BM_KeyShiftLargeRatio(benchmark::State& state) {
    Ratio(
        state, [] { return Engine().ShiftKeys(kShiftLarge); },
        [] { return RawSqlite().ShiftKeys(kShiftLarge); }, kShiftLarge);
}

BENCHMARK(BM_RawSqlite)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Engine)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_JoinRatio)->Unit(benchmark::kMillisecond)->Iterations(12);
BENCHMARK(BM_DecimalSumsRatio)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_RawKeyLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineKeyLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyLookupRatio)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_FirstRunRatio)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_RawInsert)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_EngineInsert)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_InsertRatio)->Unit(benchmark::kMillisecond)->Iterations(12);
BENCHMARK(BM_ScriptRatio)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_DateLiteralScriptRatio)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_DateLiteralScriptRawRatio)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_KeyShiftSmallRatio)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_KeyShiftLargeRatio)->Unit(benchmark::kMillisecond)->Iterations(6);

// Collects the ratio counter of every run of a ratio benchmark (one per repetition; the
// aggregates of repetitions are left out).
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            auto it = r.counters.find("ratio");
            auto wt = r.counters.find("wall_ratio");
            if (it == r.counters.end()) continue;
            const String name = r.run_name.function_name;
            ratios[name].push_back(it->second.value);
            if (wt != r.counters.end()) wallRatios[name].push_back(wt->second.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<String, std::vector<double>> ratios, wallRatios;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Build();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    struct Line {
        const char* bench;
        const char* what;
        const char* target;
        const char* sides = "engine / raw sqlite3";
    } lines[] = {
        {"BM_JoinRatio", "ten-table join, 100 000 rows", " (target <= 1.3)"},
        {"BM_DecimalSumsRatio", "decimal sums by group, 100 000 rows", ""},
        {"BM_InsertRatio", "insert of 100 000 rows in one transaction", " (target <= 1.3)"},
        {"BM_KeyLookupRatio", "one-row key lookup", ""},
        {"BM_FirstRunRatio", "first run of a new statement", ""},
        {"BM_ScriptRatio", "script of 100 000 literal INSERTs (torva-host sql, orasql)", " (target <= 2)"},
        {"BM_DateLiteralScriptRatio", "the same script with DATE '...' literals", " (target <= 1.5)",
         "DATE literal / TO_DATE"},
        {"BM_DateLiteralScriptRawRatio", "the same script with DATE '...' literals", ""},
        {"BM_KeyShiftSmallRatio", "primary key shifted by one UPDATE, 10 000 rows", ""},
        {"BM_KeyShiftLargeRatio", "primary key shifted by one UPDATE, 100 000 rows",
         " (target: within 1.5 times the 10 000 rows' ratio)"},
    };
    for (const auto& l : lines) {
        auto it = reporter.ratios.find(l.bench);
        if (it == reporter.ratios.end()) continue;
        std::printf("%s: %s = %.3f (elapsed %.3f)%s", l.what, l.sides, Median(it->second),
                    Median(reporter.wallRatios[l.bench]), l.target);
        if (it->second.size() > 1) std::printf(", median of %zu repetitions", it->second.size());
        std::printf("\n");
    }
    g_engine.reset();
    g_raw.reset();
    Db().reset();
    RemoveDb();
    benchmark::Shutdown();
    return 0;
}
