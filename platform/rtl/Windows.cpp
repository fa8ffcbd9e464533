#include "rtl/Windows.h"

#include <chrono>
#include <thread>

void Sleep(Cardinal milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::uint64_t GetTickCount64() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

Cardinal GetTickCount() {
    return static_cast<Cardinal>(GetTickCount64());
}

namespace {
int beeps = 0;
// Beeps come from the forms, on the UI thread: no lock.
std::function<void(Cardinal)>& BeepHook() {
    static std::function<void(Cardinal)> hook;
    return hook;
}
}  // namespace

bool MessageBeep(Cardinal type) {
    ++beeps;
    const std::function<void(Cardinal)> hook = BeepHook();  // a copy: the hook may replace itself
    if (hook) hook(type);
    return true;
}

void Beep() {
    MessageBeep(MB_OK);
}
int BeepCount() {
    return beeps;
}
void ResetBeepCount() {
    beeps = 0;
}

void SetBeepHook(std::function<void(Cardinal)> hook) {
    BeepHook() = std::move(hook);
}
