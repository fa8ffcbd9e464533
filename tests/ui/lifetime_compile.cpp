// Built twice over: as it is, with the rest of the tests (it must compile), and once for each
// LIFETIME_CASE by a test that expects the compiler to refuse it (tests/ui/CMakeLists.txt). A form
// is created only by New and freed only through Free: a bare new, a delete or an owning pointer with
// the default deleter does not compile.
#include <memory>

#include "ui/Forms.h"

void LifetimeCompileCase() {
    TForm* form = New<TForm>(nullptr);
#if defined(LIFETIME_CASE_Delete)
    delete form;
#elif defined(LIFETIME_CASE_New)
    (new TForm(nullptr))->Free();
    form->Free();
#elif defined(LIFETIME_CASE_UniquePtr)
    std::unique_ptr<TForm> owner(form);
#else
    TOwned<TForm> owner(form);  // the way that compiles
#endif
}
