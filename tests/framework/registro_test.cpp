/*
 * Checks the registries that find print layouts and forms by name, then the two scope guards. A
 * layout is a function that receives the address of the host's form variable; a form entry creates
 * the form and publishes it in a global reference. Entries outlive the statement that registers
 * them, so each test that adds one ends by registering an empty entry under the same name.
 */
#include <gtest/gtest.h>

#include "framework/RegistroBiblioteca.h"

namespace {

TEST(RegistroBiblioteca, MissingLayoutFailsNamingIt) {
    TObject* form = nullptr;
    try {
        ExecutaImpressao("impressao_guia_transito_que_nao_existe", &form);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_NE(String(e.Message).find("impressao_guia_transito_que_nao_existe"), String::npos)
            << e.Message;
    }
}

TEST(RegistroBiblioteca, LayoutGetsTheHostVariableUnchangedAndErrorsPassThrough) {
    TObject** recebido = nullptr;
    RegistraImpressao("impressao_teste_registro", [&recebido](TObject** f) {
        recebido = f;
        if (*f == nullptr) throw EAbort();
    });
    TObject objeto;
    TObject* variavelDoHost = &objeto;
    ExecutaImpressao("impressao_teste_registro", &variavelDoHost);
    // Compares addresses: the layout gets the host's own variable, not a copy of the pointer.
    EXPECT_EQ(recebido, &variavelDoHost);

    TObject* vazio = nullptr;
    EXPECT_THROW(ExecutaImpressao("impressao_teste_registro", &vazio), EAbort);
    // The stored lambda refers to a local of this test, so it must not stay registered after the
    // test ends.
    RegistraImpressao("impressao_teste_registro", {});
    EXPECT_EQ(ProcuraImpressao("impressao_teste_registro"), nullptr);
}

TEST(RegistroBiblioteca, MissingFormFailsNamingIt) {
    EXPECT_EQ(ProcuraFormulario("TF_Inexistente"), nullptr);
    try {
        ClasseFormulario("TF_Inexistente");
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_NE(String(e.Message).find("TF_Inexistente"), String::npos);
    }
}

}  // namespace

namespace {

class TF_RegistroTeste : public TForm {
    TORVA_CLASS(TF_RegistroTeste, TForm)
  public:
    explicit TF_RegistroTeste(TComponent* AOwner) : TForm(AOwner) {
        // Assigned in the constructor, so the flag becomes true only if the event fires
        // afterwards.
        OnCreate = [this](TObject*) { criado = true; };
    }
    bool criado = false;
};

TComponentRef<TF_RegistroTeste> F_RegistroTeste;

TEST(RegistroBiblioteca, AFormClassRegistersUnderItsClassNameAndPublishesASelfClearingReference) {
    { TRegistroFormulario<TF_RegistroTeste> registro(F_RegistroTeste); }
    const TClasseFormulario& classe = ClasseFormulario("TF_RegistroTeste");
    // Created without an owner, so the test frees it below, and that must also clear the published
    // reference.
    TForm* f = classe.Cria(nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->ClassNameIs("TF_RegistroTeste"));
    EXPECT_TRUE(static_cast<TF_RegistroTeste*>(f)->criado);  // OnCreate ran at creation
    classe.Publica(f);
    EXPECT_EQ(F_RegistroTeste, f);
    f->Free();
    EXPECT_EQ(F_RegistroTeste, nullptr);
    RegistraFormulario({"TF_RegistroTeste", {}, {}});  // an empty entry removes it
    EXPECT_EQ(ProcuraFormulario("TF_RegistroTeste"), nullptr);
}

TEST(Guardas, FinallyRunsOnEveryWayOutOnFailureOnlyWhenAnExceptionLeaves) {
    std::vector<String> log;
    {
        TFinally f([&] { log.push_back("finally"); });
        TOnFailure g([&] { log.push_back("falha"); });
    }
    EXPECT_EQ(log, std::vector<String>{"finally"});

    log.clear();
    try {
        TFinally f([&] { log.push_back("finally"); });
        TOnFailure g([&] { log.push_back("falha"); });
        throw Exception("primeira");
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "primeira");
    }
    // Locals are destroyed in reverse order, so the guard declared last runs first.
    EXPECT_EQ(log, (std::vector<String>{"falha", "finally"}));

    // A cleanup that raises: on the normal way out its exception goes on; while another exception
    // leaves the block, the first one goes on.
    EXPECT_THROW({ TFinally f([] { throw EAbort(); }); }, EAbort);
    // An exception escaping a destructor during unwinding would end the program, so the guard has
    // to hold its own back. EAbort is caught first because it is itself an Exception.
    try {
        TFinally f([] { throw EAbort(); });
        throw Exception("primeira");
    } catch (const EAbort&) {
        ADD_FAILURE() << "the cleanup's exception replaced the first one";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "primeira");
    }
}

}  // namespace
