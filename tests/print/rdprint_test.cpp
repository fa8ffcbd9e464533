// TRDprint records a job as the layouts made it: every call in order, texts as given, the page
// each call fell on and the page format in force, property changes that stay on the component.
#include "print/RDprint.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "print/Render.h"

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

// A job larger than memory keeps: its record is written to a file of the process's own as it is
// made (no name left in the temporary folder), read back whole by Calls and the renderers; where
// no file can be made the record stays in memory, the job the same.
namespace {

// The descriptors of this process open on a removed file of the temporary folder `folder`.
int RemovedFilesOpenIn(const std::string& folder) {
    int n = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string to = std::filesystem::read_symlink(fd.path(), ec).string();
        if (!ec && to.rfind(folder + "/torva_rdprint_", 0) == 0 && to.ends_with(" (deleted)")) ++n;
    }
    return n;
}

class TTemporaryFolder {
  public:
    explicit TTemporaryFolder(const std::string& path) : path_(path) {
        const char* old = std::getenv("TMPDIR");
        if (old != nullptr) old_ = old;
        hadOld_ = old != nullptr;
        setenv("TMPDIR", path.c_str(), 1);
    }
    ~TTemporaryFolder() {
        if (hadOld_)
            setenv("TMPDIR", old_.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

  private:
    std::string path_, old_;
    bool hadOld_ = false;
};

// Some 4 MB over 2 000 pages, texts of every page told apart.
void RecordLargeJob(TRDprint& rd) {
    rd.Abrir();
    for (int p = 1; p <= 2000; ++p) {
        if (p > 1) rd.Novapagina();
        for (int l = 1; l <= 40; ++l)
            rd.Imp(l, 2,
                   "PEDIDO " + std::to_string(p) + " LINHA " + std::to_string(l) + " ÇÃO " +
                       std::string(static_cast<size_t>(l), 'x'));
    }
    rd.Fechar();
}

}  // namespace

TEST(RDprint, ALargeJobIsKeptInAFileOfItsOwnAndReadBackWhole) {
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("rdprint_test_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    TRendered inFile, escpInFile;
    {
        TTemporaryFolder tmp(folder);
        auto rd = NewOwned<TRDprint>(nullptr);
        RecordLargeJob(*rd);
        EXPECT_EQ(RemovedFilesOpenIn(folder), 1);
        EXPECT_TRUE(std::filesystem::is_empty(folder));  // no name left behind
        const TPrintJob& job = rd->Job();
        EXPECT_EQ(job.Pages(), 2000);
        const auto calls = job.Calls();
        ASSERT_EQ(calls.size(), 1u + 2000 * 40 + 1999 + 1);
        EXPECT_EQ(calls[calls.size() - 2].Page, 2000);
        EXPECT_EQ(job.Text(calls[calls.size() - 2]), "PEDIDO 2000 LINHA 40 ÇÃO " + std::string(40, 'x'));
        inFile = RenderTextPages(job);
        escpInFile = RenderEscP(job, Transliterate);
        // a copy of the job is a job of its own, in a file of its own
        {
            const TPrintJob copy = job;
            EXPECT_EQ(RemovedFilesOpenIn(folder), 2);
            EXPECT_EQ(RenderTextPages(copy).Bytes, inFile.Bytes);
        }
        EXPECT_EQ(RemovedFilesOpenIn(folder), 1);
        // the next job starts in memory: the file is closed
        rd->Abrir();
        rd->Imp(1, 1, "x");
        rd->Fechar();
        EXPECT_EQ(RemovedFilesOpenIn(folder), 0);
    }
    std::filesystem::remove_all(folder);
    // No temporary folder to make the file in: the same job, kept in memory.
    TTemporaryFolder none(folder + "/missing");
    auto rd = NewOwned<TRDprint>(nullptr);
    RecordLargeJob(*rd);
    EXPECT_EQ(RemovedFilesOpenIn(folder + "/missing"), 0);
    EXPECT_EQ(rd->Job().Calls().size(), 1u + 2000 * 40 + 1999 + 1);
    EXPECT_EQ(RenderTextPages(rd->Job()).Bytes, inFile.Bytes);
    EXPECT_EQ(RenderEscP(rd->Job(), Transliterate).Bytes, escpInFile.Bytes);
    EXPECT_NE(inFile.Bytes.find("PEDIDO 1234 LINHA 7 ÇÃO xxxxxxx\n"), String::npos);
}

// The renderers hand a large job's output on a part at a time as they make it (the host shows the
// pages and writes the printer's bytes so, holding a part, not the job): the parts, in order, are
// the output rendered whole, and the same texts are listed beyond their page, for a job read as
// recorded and for one laid out anew (texts out of line order, one past the width); reading the
// record back leaves it as it was.
TEST(RDprint, ALargeJobRenderedAPartAtATimeIsTheJobRenderedWhole) {
    for (const bool laidOut : {false, true}) {
        SCOPED_TRACE(laidOut ? "laid out" : "as recorded");
        auto rd = NewOwned<TRDprint>(nullptr);
        rd->Abrir();
        for (int p = 1; p <= 2000; ++p) {
            if (p > 1) rd->Novapagina();
            for (int l = 1; l <= 40; ++l)
                rd->Imp(l, 2,
                        "PEDIDO " + std::to_string(p) + " LINHA " + std::to_string(l) + " ÇÃO " +
                            std::string(static_cast<size_t>(l), 'x'));
            if (laidOut && p % 7 == 0) {
                rd->Imp(3, 70, "ALEM DA LARGURA " + std::to_string(p));
                rd->Imp(1, 60, "DE VOLTA");
            }
        }
        rd->Fechar();
        const TPrintJob& job = rd->Job();
        ASSERT_EQ(job.MayNeedLayingOut(), laidOut);
        const TRendered text = RenderTextPages(job);
        for (const TAcentuacao accents : {SemAcento, Transliterate}) {
            const TRendered escp = RenderEscP(job, accents);
            String parts;
            size_t count = 0;
            const std::vector<TBeyondPage> beyond = RenderEscP(job, accents, [&](std::string_view part) {
                EXPECT_LT(part.size(), 2 * kRenderPart);
                parts.append(part);
                ++count;
            });
            EXPECT_GT(count, 1u);
            EXPECT_EQ(parts, escp.Bytes);
            EXPECT_EQ(beyond, escp.Beyond);
        }
        String parts;
        size_t count = 0;
        const std::vector<TBeyondPage> beyond = RenderTextPages(job, [&](std::string_view part) {
            EXPECT_LT(part.size(), 2 * kRenderPart);
            parts.append(part);
            ++count;
        });
        EXPECT_GT(count, 1u);
        EXPECT_EQ(parts, text.Bytes);
        EXPECT_EQ(beyond, text.Beyond);
        EXPECT_EQ(text.Beyond.size(), laidOut ? 2000u / 7 : 0u);
        EXPECT_NE(text.Bytes.find("PEDIDO 1999 LINHA 40 ÇÃO " + std::string(40, 'x') + "\n"), String::npos);
        // read back again, the same
        EXPECT_EQ(RenderTextPages(job).Bytes, text.Bytes);
    }
}
