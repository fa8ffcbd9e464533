#include "framework/RegistroBiblioteca.h"

#include <gtest/gtest.h>

namespace {

TEST(RegistroBiblioteca, MissingLayoutFailsNamingIt) {
    TObject* form = nullptr;
    try {
        ExecutaImpressao("impressao_guia_transito_que_nao_existe", &form);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_NE(String(e.Message).find("impressao_guia_transito_que_nao_existe"), String::npos) << e.Message;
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
    EXPECT_EQ(recebido, &variavelDoHost);

    TObject* vazio = nullptr;
    EXPECT_THROW(ExecutaImpressao("impressao_teste_registro", &vazio), EAbort);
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
