// Handing a written file to the desktop's opener (the program that shows a spreadsheet or a PDF).
// The opener runs with an argument vector, never through a shell: {"xdg-open", path}. Tests and
// headless runs replace it with a recording seam.
#pragma once

#include <functional>
#include <vector>

#include "rtl/System.h"

// Runs one opener command; false when there is no opener to run or it failed.
using TDocumentOpener = std::function<bool(const std::vector<String>& argv)>;

// Installs an opener (nullptr: the system's, which runs xdg-open from PATH and waits for it to
// hand the file over; without a display, DISPLAY and WAYLAND_DISPLAY both unset, it only records
// the command). Returns the previous one.
TDocumentOpener SetDocumentOpener(TDocumentOpener opener);
// The commands the system's opener recorded in a headless run, oldest first.
const std::vector<std::vector<String>>& RecordedOpenCommands();

// Opens the file with the opener: true when it was handed over.
bool OpenDocument(const String& path);
// OpenDocument, showing "Não foi possível iniciar o Microsoft Excel ou o OpenOffice." and
// "Verifique se algum destes softwares estão instalado!" (a warning captioned ".:: Advertência ::.")
// when it cannot; the file stays written either way.
bool OpenExportedFile(const String& path);
