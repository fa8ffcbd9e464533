// A fresh in-memory database with a small sales schema, a fixed clock and helpers that render
// results as text for table-driven cases.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "oracle/Engine.h"
#include "oracle/Format.h"
#include "oracle/Tokenizer.h"

namespace oratest {

// 2026-03-15 14:30:00
inline TDateTime FixedNow() {
    // The time is a fraction of a day: 14 * 60 + 30 is 870 minutes, and 870 / 1440.0 is about
    // 0.604. The divisor must stay a double, since integer division would give 0 and leave
    // midnight.
    return TDateTime(ora::EncodeDate(2026, 3, 15) + (14 * 60 + 30) / 1440.0);
}

// Cells joined with "|", rows with ";". NULL shows as "NULL", dates as yyyy-mm-dd[ hh:mi:ss],
// numbers in C notation.
inline String Render(const ora::Result& r) {
    String out;
    for (size_t i = 0; i < r.Rows.size(); ++i) {
        // Separators go before every entry except the first, so nothing trails, and a result
        // without rows renders as an empty string.
        if (i) out += ";";
        for (size_t c = 0; c < r.Rows[i].size(); ++c) {
            if (c) out += "|";
            const Variant& v = r.Rows[i][c];
            switch (v.VarType()) {
                case varNull:
                case varEmpty:
                    out += "NULL";
                    break;
                case varDate: {
                    double d = v.AsDateTime().Value;
                    // A whole day number means midnight, and the time is then left out: 10/01/2026
                    // shows as 2026-01-10, while 08:15 on 2026-02-01 shows as 2026-02-01 08:15:00.
                    out += ora::FormatDate(d, d == std::floor(d) ? "YYYY-MM-DD" : "YYYY-MM-DD HH24:MI:SS");
                    break;
                }
                case varInt64:
                case varInteger:
                case varSmallint:
                    out += std::to_string(v.AsInt64());
                    break;
                case varDouble:
                case varSingle:
                case varCurrency: {
                    char buf[64];
                    // Fifteen significant digits hide binary noise, so 0.1 + 0.2 prints as 0.3. A
                    // test that must see such noise needs an exact rendering instead, as
                    // decimal_test.cpp has.
                    std::snprintf(buf, sizeof buf, "%.15g", v.AsFloat());
                    out += buf;
                    break;
                }
                default:
                    out += v.AsString();
            }
        }
    }
    return out;
}

// GoogleTest builds a new object of this class for each test and runs SetUp on it, so changes made
// through s start over each time. A derived fixture that overrides SetUp must call this one first,
// because db and s are null until then.
class Db : public ::testing::Test {
  public:
    void SetUp() override {
        db = ora::Database::OpenMemory("test");
        s = db->ConnectAs("VENDAS", 7);
        // The clock is set before any statement runs, so the setup itself already works at the
        // fixed time. A test may replace it later, as the cursor test does to watch SYSDATE.
        s->SetClock(FixedNow);
        // Order matters: CLIENTE, PEDIDO and ITEM_PEDIDO are created and filled parent first
        // because of their foreign keys. The rows hold edge cases that tests can count on: client
        // 2 has no orders, and order 12 has a null VALOR and no items. The items of order 10 add
        // up to its VALOR: 10 * 12.5 + 2.5 * 10.1 = 150.25. An exception here leaves SetUp and
        // fails the test.
        for (const char* ddl : {
                 "CREATE TABLE TORVA_FIN.CLIENTE (CODIGO_CLIENTE NUMBER(10) NOT NULL, NOME VARCHAR2(40) NOT "
                 "NULL, "
                 "CIDADE VARCHAR2(30), LIMITE NUMBER(12,2), DATA_CADASTRO DATE, "
                 "CONSTRAINT PK_CLIENTE PRIMARY KEY (CODIGO_CLIENTE))",
                 "CREATE TABLE TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO NUMBER(10) PRIMARY KEY, "
                 "CODIGO_CLIENTE NUMBER(10) REFERENCES TORVA_FIN.CLIENTE (CODIGO_CLIENTE), "
                 "DATA_EMISSAO DATE DEFAULT SYSDATE NOT NULL, SITUACAO CHAR(1) DEFAULT 'A', VALOR "
                 "NUMBER(12,2), "
                 "OBS VARCHAR2(100))",
                 "CREATE TABLE TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO NUMBER(10) PRIMARY KEY, "
                 "SEQUENCIAL_PEDIDO NUMBER(10) NOT NULL, PRODUTO VARCHAR2(20), QUANTIDADE NUMBER(12,3), "
                 "PRECO NUMBER(12,2), CONSTRAINT FK_ITEM_PEDIDO FOREIGN KEY (SEQUENCIAL_PEDIDO) "
                 "REFERENCES TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO))",
                 "CREATE UNIQUE INDEX TORVA_VEN.UK_ITEM_PRODUTO ON TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_PEDIDO, "
                 "PRODUTO)",
                 "CREATE TABLE TORVA.CLAUSULA_IN (CHAVE NUMBER(5), NUMERO NUMBER(12))",
                 "CREATE SEQUENCE TORVA_VEN.SQ_PEDIDO START WITH 100",
                 "INSERT INTO TORVA_FIN.CLIENTE VALUES (1, 'Ana', 'Chapecó', 1000.5, TO_DATE('10/01/2026', "
                 "'DD/MM/YYYY'))",
                 "INSERT INTO TORVA_FIN.CLIENTE VALUES (2, 'ana maria', 'Xanxerê', NULL, NULL)",
                 "INSERT INTO TORVA_FIN.CLIENTE VALUES (3, 'Bruno', NULL, 250, TO_DATE('2026-02-01 08:15', "
                 "'YYYY-MM-DD HH24:MI'))",
                 "INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, DATA_EMISSAO, SITUACAO, "
                 "VALOR) "
                 "VALUES (10, 1, TO_DATE('01/03/2026', 'DD/MM/YYYY'), 'A', 150.25)",
                 "INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, DATA_EMISSAO, SITUACAO, "
                 "VALOR) "
                 "VALUES (11, 1, TO_DATE('05/03/2026 10:00', 'DD/MM/YYYY HH24:MI'), 'F', 49.75)",
                 "INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, DATA_EMISSAO, SITUACAO, "
                 "VALOR) "
                 "VALUES (12, 3, TO_DATE('07/03/2026', 'DD/MM/YYYY'), 'C', NULL)",
                 "INSERT INTO TORVA_VEN.ITEM_PEDIDO VALUES (1, 10, 'COSTELA', 10, 12.5)",
                 "INSERT INTO TORVA_VEN.ITEM_PEDIDO VALUES (2, 10, 'PICANHA', 2.5, 10.1)",
                 "INSERT INTO TORVA_VEN.ITEM_PEDIDO VALUES (3, 11, 'COSTELA', 4, 12.4375)",
             })
            s->Execute(ddl);
    }

    // Runs sql with binds and renders the rows.
    String Q(const String& sql, std::vector<ora::Bind> binds = {}) { return Render(s->Execute(sql, binds)); }

    // The Oracle error code the statement raises (0 when it succeeds).
    int Err(const String& sql, std::vector<ora::Bind> binds = {}) {
        try {
            s->Execute(sql, binds);
        } catch (const EDatabaseError& e) {
            // The message is replaced only on failure, so after a successful call lastError still
            // holds the text of an earlier one.
            lastError = e.Message;
            // The code is the bare number, for example 1841 for a date past year 9999. Exceptions
            // of other types are not caught and fail the test.
            return e.ErrorCode;
        }
        return 0;
    }

    // Declared before s so that the session is destroyed first, as members go in reverse order.
    // Tests also use db to open further sessions.
    std::shared_ptr<ora::Database> db;
    // A test may reset this to end the session early, after which Q and Err can no longer be
    // called.
    std::unique_ptr<ora::Session> s;
    String lastError;
};

}  // namespace oratest
