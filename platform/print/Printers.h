// Where the dot-matrix jobs of a component with a port go when it closes them (print/RDprint.h).
//
// A job installed destination (SetPrintJobDestination) receives every such job, previewed or
// printed: the host program shows them, tests read them. Without one, a previewed job stays in its
// component (there is no window system to show it on) and a printed job is sent as ESC/P bytes to
// the printer the settings name for its port ([Impressao] LPT1=name): the bytes are written to a
// private temporary file and handed to "lp -o raw -d NAME [-t TITLE] FILE", an argument vector,
// never a shell. Tests replace the runner.
#pragma once

#include <functional>
#include <vector>

#include "print/RDprint.h"

// The printer named for a port ("" clears it); PortPrinter answers "" for a port without one.
void SetPortPrinter(const String& port, const String& printer);
String PortPrinter(const String& port);

// Receives every delivered job; nullptr restores the default. Returns the previous destination.
using TPrintJobDestination = std::function<void(const TPrintJob& job)>;
TPrintJobDestination SetPrintJobDestination(TPrintJobDestination destination);

// Runs one command and returns its exit status (-1 when it could not start).
using TRawPrintRunner = std::function<int(const std::vector<String>& argv)>;
// nullptr restores the system's runner; returns the previous one.
TRawPrintRunner SetRawPrintRunner(TRawPrintRunner runner);

// Delivers a closed job as described above (TRDprint::Fechar calls it for a component with a
// port). EPrintError when the port names no printer or the printer command fails.
void DeliverPrintJob(const TPrintJob& job);
