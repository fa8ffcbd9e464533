// TRDprint records a job as the layouts made it: every call in order, texts as given, the page
// each call fell on and the page format in force, property changes that stay on the component.
#include "print/RDprint.h"

#include <gtest/gtest.h>

namespace {

TEST(RDprint, RecordsEveryCallInOrderWithItsPagePositionFontAndPitch) {
    auto rd = NewOwned<TRDprint>(nullptr);
    rd->SetName("RDprint1");
    rd->SetFonteTamanhoPadrao(S17cpp);
    std::vector<int> newPages;
    rd->OnNewPage = [&](TObject* sender, int page) {
        EXPECT_EQ(sender, rd.get());
        newPages.push_back(page);
    };
    rd->Abrir();
    rd->ImpF(16, 8, "CARNE BOVINA   ", {comp17}, clNone);
    rd->ImpF(200, -3, "fora", {normal}, clNone);  // beyond the page: recorded as given
    rd->Novapagina();
    rd->SetTamanhoQteLPP(Oito);
    rd->Imp(1, 1, "x");
    rd->ImpF(2, 2, "y", {comp20}, clNone);
    rd->ImpF(3, 3, "z", {expandido}, clNone);
    rd->Fechar();

    const TPrintJob& job = rd->Job();
    ASSERT_EQ(job.Calls().size(), 9u);
    EXPECT_EQ(job.Printer, "RDprint1");
    EXPECT_EQ(job.Pages(), 2);
    EXPECT_EQ(job.Calls()[0].kind, TPrintCall::kOpen);
    const TPrintCall& first = job.Calls()[1];
    EXPECT_EQ(first.kind, TPrintCall::kText);
    EXPECT_EQ(first.Page, 1);
    EXPECT_EQ(first.Line, 16);
    EXPECT_EQ(first.Column, 8);
    EXPECT_EQ(job.Text(first), "CARNE BOVINA   ");  // trailing blanks kept
    EXPECT_EQ(first.Font, static_cast<TFonte>(comp17));
    EXPECT_DOUBLE_EQ(first.Pitch, 17);
    EXPECT_EQ(job.Calls()[2].Line, 200);
    EXPECT_EQ(job.Calls()[2].Column, -3);
    EXPECT_DOUBLE_EQ(job.Calls()[2].Pitch, 10);
    EXPECT_EQ(job.Calls()[3].kind, TPrintCall::kNewPage);
    EXPECT_EQ(job.Calls()[3].Page, 2);
    EXPECT_EQ(job.Calls()[4].kind, TPrintCall::kProperty);
    EXPECT_EQ(job.Text(job.Calls()[4]), "TamanhoQteLPP");
    EXPECT_EQ(job.Calls()[4].Value, static_cast<int>(Oito));
    EXPECT_FALSE(job.Calls()[5].WithFont);  // Imp: the default pitch
    EXPECT_DOUBLE_EQ(job.Calls()[5].Pitch, 17);
    EXPECT_EQ(job.Format(job.Calls()[5]).LPP, Oito);
    EXPECT_DOUBLE_EQ(job.Calls()[6].Pitch, 20);
    EXPECT_DOUBLE_EQ(job.Calls()[7].Pitch, 8.5);  // expandido widens the default pitch
    EXPECT_EQ(job.Calls()[8].kind, TPrintCall::kClose);
    EXPECT_EQ(newPages, std::vector<int>{2});
}

TEST(RDprint, PropertiesStayOnTheComponentAcrossJobsAndANewJobStartsEmpty) {
    auto rd = NewOwned<TRDprint>(nullptr);
    rd->SetTamanhoQteLinhas(66);
    rd->Abrir();
    rd->SetTamanhoQteLinhas(57);
    rd->SetTamanhoQteColunas(155);
    rd->SetFonteTamanhoPadrao(S20cpp);
    rd->Imp(1, 1, "a");
    rd->Fechar();
    EXPECT_EQ(rd->TamanhoQteLinhas(), 57);
    EXPECT_EQ(rd->TamanhoQteColunas(), 155);
    EXPECT_EQ(rd->FonteTamanhoPadrao(), S20cpp);
    rd->Abrir();
    ASSERT_EQ(rd->Job().Calls().size(), 1u);
    EXPECT_EQ(rd->Job().Format(rd->Job().Calls()[0]).Lines, 57);
    EXPECT_EQ(rd->Pagina(), 1);
    rd->Fechar();
}

TEST(RDprint, CallsOutsideAnOpenJobRaiseAndRecordNothing) {
    auto rd = NewOwned<TRDprint>(nullptr);
    rd->SetName("RDprint2");
    EXPECT_THROW(rd->ImpF(1, 1, "a", {comp17}, clNone), EPrintError);
    EXPECT_THROW(rd->Imp(1, 1, "a"), EPrintError);
    EXPECT_THROW(rd->Novapagina(), EPrintError);
    EXPECT_THROW(rd->Fechar(), EPrintError);
    rd->Abrir();
    EXPECT_THROW(rd->Abrir(), EPrintError);
    rd->Fechar();
    EXPECT_EQ(rd->Job().Calls().size(), 2u);  // the job's open and close only
}

}  // namespace
