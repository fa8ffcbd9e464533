// The entries through which torva-host plays a script inside the loaded library (the forms live in
// the library, so the player must run there). A library that links torva_hostsim_player and exports
// these three names can be driven by `torva-host run --script`.
#pragma once

extern "C" {

// Line writer of the host: called for every line the player prints.
typedef void (*TorvaScriptWriter)(void* context, const char* line);

// Parses the script and installs the player as the application's user. Returns a handle, or null
// with the reason written to error (at most errorSize bytes, terminated).
__attribute__((visibility("default"))) void* TorvaScript_Start(const char* script, TorvaScriptWriter write,
                                                               void* context, char* error, int errorSize);
// Runs the top-level actions; returns the failures so far.
__attribute__((visibility("default"))) int TorvaScript_Play(void* handle);
// Checks what was left undone, removes the player and frees the handle; returns all failures.
__attribute__((visibility("default"))) int TorvaScript_Finish(void* handle);
}
