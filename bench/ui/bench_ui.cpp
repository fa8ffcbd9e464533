// Typing a text into an edit through the interaction driver (one key at a time, as the script
// player's `type` does), a short text against one ten times as long, in one run.
//
//   BM_TypeEdit     10 000 characters typed into a TEdit
//   BM_TypeCxEdit   the same into a TcxTextEdit
//   BM_TypeMemo     the same into a TMemo, a line break after every 60 characters
//   BM_TypeRatio    both lengths into each editor, alternately, per iteration; counters "edit",
//                   "cx_edit" and "memo" = the time per character of the long text / that of the short one
//                   (target: at most 1.5, typing takes time in proportion to the text's length; it
//                   was about 10 while every key went over the whole text). Each ratio is the median
//                   of the iterations' ratios of thread CPU time.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <type_traits>
#include <vector>

#include "ui/Forms.h"
#include "ui/StdCtrls.h"
#include "ui/UiDriver.h"
#include "ui/cxEdits.h"

namespace {

constexpr int kShort = 10000;
constexpr int kLong = 100000;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Types n characters into a fresh editor of class T on a shown form (a memo gets a line break after
// every 60); returns the CPU seconds.
template <class T>
double Type(int n) {
    TUiDriver ui([](const String&) {});
    TForm* form = New<TForm>(nullptr);
    T* edit = New<T>(form);
    edit->SetName("Texto");
    edit->SetParent(form);
    form->Show();
    String text;
    constexpr bool memo = std::is_base_of_v<TCustomMemo, T>;
    for (int i = 0; i < n; ++i) text += memo && i % 61 == 60 ? '\r' : static_cast<char>('a' + i % 26);
    const double start = CpuSeconds();
    ui.Type(edit, text);
    const double seconds = CpuSeconds() - start;
    benchmark::DoNotOptimize(edit->Text().size());
    form->Free();
    Application->ProcessMessages();
    return seconds;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_TypeEdit(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Type<TEdit>(kShort));
}
BENCHMARK(BM_TypeEdit)->Unit(benchmark::kMillisecond);

void BM_TypeCxEdit(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Type<TcxTextEdit>(kShort));
}
BENCHMARK(BM_TypeCxEdit)->Unit(benchmark::kMillisecond);

void BM_TypeMemo(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Type<TMemo>(kShort));
}
BENCHMARK(BM_TypeMemo)->Unit(benchmark::kMillisecond);

void BM_TypeRatio(benchmark::State& state) {
    std::vector<double> edit, cx, memo;
    for (auto _ : state) {
        edit.push_back(Type<TEdit>(kLong) / kLong / (Type<TEdit>(kShort) / kShort));
        cx.push_back(Type<TcxTextEdit>(kLong) / kLong / (Type<TcxTextEdit>(kShort) / kShort));
        memo.push_back(Type<TMemo>(kLong) / kLong / (Type<TMemo>(kShort) / kShort));
    }
    state.counters["edit"] = Median(edit);
    state.counters["cx_edit"] = Median(cx);
    state.counters["memo"] = Median(memo);
}
BENCHMARK(BM_TypeRatio)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
