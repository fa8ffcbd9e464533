#include "export/Opener.h"

#include <gtest/gtest.h>

#include "tests/support/ui/TestUiDriver.h"

namespace {

struct RecordingOpener {
    std::vector<std::vector<String>> commands;
    bool available = true;
    TDocumentOpener previous;
    RecordingOpener() {
        previous = SetDocumentOpener([this](const std::vector<String>& argv) {
            commands.push_back(argv);
            return available;
        });
    }
    ~RecordingOpener() { SetDocumentOpener(std::move(previous)); }
};

TEST(Opener, ThePathArrivesAsOneArgument) {
    RecordingOpener opener;
    const String paths[] = {"/tmp/pedidos de março.xlsx", "/tmp/a'; rm -rf ~; '.xls", "-r.pdf", "$(id).xlsx"};
    for (const String& path : paths) EXPECT_TRUE(OpenDocument(path));
    ASSERT_EQ(opener.commands.size(), 4u);
    EXPECT_EQ(opener.commands[0], (std::vector<String>{"xdg-open", "/tmp/pedidos de março.xlsx"}));
    EXPECT_EQ(opener.commands[1], (std::vector<String>{"xdg-open", "/tmp/a'; rm -rf ~; '.xls"}));
    EXPECT_EQ(opener.commands[2], (std::vector<String>{"xdg-open", "./-r.pdf"}));  // not an option
    EXPECT_EQ(opener.commands[3], (std::vector<String>{"xdg-open", "$(id).xlsx"}));
}

TEST(Opener, WithoutAnOpenerTheWarningIsShown) {
    TTestUiDriver ui;
    RecordingOpener opener;
    opener.available = false;
    ui.ExpectMessage(
        "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\nVerifique se algum destes softwares estão instalado!");
    EXPECT_FALSE(OpenExportedFile("/tmp/x.xlsx"));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].Caption, ".:: Advertência ::.");
    EXPECT_EQ(ui.Messages()[0].Kind, mtWarning);
    opener.available = true;
    EXPECT_TRUE(OpenExportedFile("/tmp/x.xlsx"));
    EXPECT_EQ(ui.Messages().size(), 1u);
}

// A headless run (no display) records the command instead of running it.
TEST(Opener, HeadlessRunsRecordTheCommand) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const String savedDisplay = display ? display : "", savedWayland = wayland ? wayland : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const size_t before = RecordedOpenCommands().size();
    EXPECT_TRUE(OpenDocument("/tmp/relatorio.pdf"));
    ASSERT_EQ(RecordedOpenCommands().size(), before + 1);
    EXPECT_EQ(RecordedOpenCommands().back(), (std::vector<String>{"xdg-open", "/tmp/relatorio.pdf"}));
    if (display) setenv("DISPLAY", savedDisplay.c_str(), 1);
    if (wayland) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
}

}  // namespace
