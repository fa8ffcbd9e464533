#include "hostsim/player/ScriptEntry.h"

#include <cstring>

#include "hostsim/player/ScriptPlayer.h"

extern "C" {

void* TorvaScript_Start(const char* script, TorvaScriptWriter write, void* context, char* error, int errorSize) {
    try {
        auto writer = [write, context](const String& line) {
            if (write) write(context, line.c_str());
        };
        return new hostsim::ScriptPlayer(script ? script : "", writer);
    } catch (const std::exception& e) {
        if (error && errorSize > 0) {
            std::strncpy(error, e.what(), static_cast<size_t>(errorSize) - 1);
            error[errorSize - 1] = '\0';
        }
        return nullptr;
    }
}

int TorvaScript_Play(void* handle) { return handle ? static_cast<hostsim::ScriptPlayer*>(handle)->Play() : 1; }

int TorvaScript_Finish(void* handle) {
    if (!handle) return 1;
    auto* player = static_cast<hostsim::ScriptPlayer*>(handle);
    const int failures = player->Finish();
    delete player;
    return failures;
}
}
