// What the layouts share: a memo lent to a layout comes back as it was, however the layout ends.
#include <gtest/gtest.h>

#include "printing/U_ImpressaoComum.h"
#include "ui/StdCtrls.h"

namespace {

// A memo holding "recusado" whose OnChange then refuses that text (as a handler of the form might).
TOwned<TMemo> MemoQueRecusa() {
    TOwned<TMemo> memo = NewOwned<TMemo>(nullptr);
    memo->SetText("recusado");
    memo->OnChange = [m = memo.get()](TObject*) {
        if (m->Text() == "recusado") throw Exception("o memo recusou o texto");
    };
    return memo;
}

TEST(MemoEmprestado, TheLayoutsTextGoesAndTheMemosComesBackTrimmedWhenAskedAlsoWhenTheLayoutFails) {
    struct Caso {
        bool Aparado;
        bool Falha;
        const char* Volta;
    };
    for (const Caso& c : {Caso{false, false, "  obs  "}, Caso{true, false, "obs"},
                          Caso{false, true, "  obs  "}, Caso{true, true, "obs"}}) {
        TOwned<TMemo> memo = NewOwned<TMemo>(nullptr);
        memo->SetText("  obs  ");
        try {
            TMemoEmprestado emprestado(memo.get(), c.Aparado);
            EXPECT_EQ(emprestado.Texto(), "  obs  ");
            memo->SetText("texto do layout");
            if (c.Falha) throw Exception("o layout falhou");
        } catch (const Exception&) {
            EXPECT_TRUE(c.Falha);
        }
        EXPECT_EQ(memo->Text(), c.Volta) << c.Aparado << c.Falha;
    }
}

// Giving the text back may fail: on the normal way out the failure reaches the caller; while the
// layout's own error leaves, that error goes on and the other is written to the error log.
TEST(MemoEmprestado, AFailureToGiveTheTextBackIsNeitherLostNorHidingTheLayoutsOwn) {
    TOwned<TMemo> memo = MemoQueRecusa();
    EXPECT_THROW(
        {
            TMemoEmprestado emprestado(memo.get());
            memo->SetText("texto do layout");
        },
        Exception);

    memo = MemoQueRecusa();
    testing::internal::CaptureStderr();
    try {
        TMemoEmprestado emprestado(memo.get());
        memo->SetText("texto do layout");
        throw Exception("o layout falhou");
    } catch (const Exception& e) {
        EXPECT_EQ(String(e.what()), "o layout falhou");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "error while another error was being handled: o memo recusou o texto\n");
}

}  // namespace
