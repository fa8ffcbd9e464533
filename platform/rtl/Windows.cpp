#include "rtl/Windows.h"

#include <atomic>
#include <chrono>
#include <mutex>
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
std::atomic<int> beeps{0};
std::mutex hookMutex;
std::function<void(Cardinal)>& BeepHook() {
    static std::function<void(Cardinal)> hook;
    return hook;
}
}  // namespace

bool MessageBeep(Cardinal type) {
    ++beeps;
    std::function<void(Cardinal)> hook;
    {
        std::lock_guard lock(hookMutex);
        hook = BeepHook();
    }
    if (hook) hook(type);
    return true;
}

void Beep() {
    MessageBeep(MB_OK);
}
int BeepCount() {
    return beeps.load();
}
void ResetBeepCount() {
    beeps = 0;
}

void SetBeepHook(std::function<void(Cardinal)> hook) {
    std::lock_guard lock(hookMutex);
    BeepHook() = std::move(hook);
}
