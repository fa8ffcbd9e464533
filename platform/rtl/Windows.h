// The few operating-system calls of the original that the system makes: Sleep, GetTickCount and
// the message beep. Beeps are counted (and may be hooked) so that tests can observe them.
#pragma once

#include <functional>

#include "rtl/System.h"

void Sleep(Cardinal milliseconds);
Cardinal GetTickCount();  // milliseconds since an arbitrary start, wraps like the original
std::uint64_t GetTickCount64();

constexpr Cardinal MB_OK = 0x00000000;
constexpr Cardinal MB_ICONHAND = 0x00000010;
constexpr Cardinal MB_ICONQUESTION = 0x00000020;
constexpr Cardinal MB_ICONEXCLAMATION = 0x00000030;
constexpr Cardinal MB_ICONASTERISK = 0x00000040;
bool MessageBeep(Cardinal type);

// Beep (the original's SysUtils.Beep) records the beep: BeepCount() counts them since the start
// or the last ResetBeepCount(), and the hook, when set, is called with the beep type.
void Beep();
int BeepCount();
void ResetBeepCount();
void SetBeepHook(std::function<void(Cardinal type)> hook);
