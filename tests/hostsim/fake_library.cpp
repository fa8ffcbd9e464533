// A stand-in for libtorva_vendas.so used to check torva-host's side of the hand-over: it prints
// what it receives. Built twice: complete, and without Ex_F_DigitacaoPedido.
#include <cstdio>

#include "oracle/Engine.h"

extern "C" {

__attribute__((visibility("default"))) void DBSync(void*, void* handle, void*) {
    auto* s = static_cast<ora::Session*>(handle);
    ora::Result r = s->Execute("select * from torva.torva_session where name like '*BDE*%' order by n_value");
    for (const ora::Row& row : r.Rows) {
        const String name = row[0].AsString();
        std::printf("lib: %s=%s\n", name.c_str(),
                    name == "*BDE*PASSWORD" ? "(hidden)" : row[1].AsString().c_str());
    }
    s->Execute("delete torva.torva_session where name like '*BDE*%'");
    ora::Result e =
        s->Execute("SELECT TORVA.PKG_TORVA.GET_EMPRESA, NVL(TORVA.PKG_TORVA.GET_NO_DELETE, 0) FROM DUAL");
    std::printf("lib: empresa=%s no_delete=%s\n", e.Rows[0][0].AsString().c_str(),
                e.Rows[0][1].AsString().c_str());
    std::fflush(stdout);
}

#ifndef FAKE_WITHOUT_ORDER_LIST
__attribute__((visibility("default"))) void Ex_F_DigitacaoPedido(void*, bool modal) {
    std::printf("lib: order list (modal=%d)\n", modal ? 1 : 0);
    std::fflush(stdout);
}
#endif

__attribute__((visibility("default"))) void LibExit() {
    std::printf("lib: exit\n");
    std::fflush(stdout);
}
}
