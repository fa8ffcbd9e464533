// How long the host waits for libtorva_vendas.so to load: the dynamic loader's work plus every
// static initializer, the registration of all the SOAP contract units included. Each load happens in
// a fresh child process (this program run again with --child), which times its own dlopen, so no
// load profits from an earlier one in the same process. An empty library with the same shared
// dependencies is loaded the same way, alternating with the real one, so both see the same disk
// cache and machine load. Prints the medians, the difference, the ratio, and whether the difference
// stays within the target (50 ms).
//
//   build/bench/load/bench_load [ROUNDS]     (default 15 rounds of each)
#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double kTargetMs = 50.0;

// The child: loads the library, prints the microseconds dlopen took, and leaves without unloading.
int Child(const char* path) {
    auto start = std::chrono::steady_clock::now();
    void* h = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    auto took = std::chrono::steady_clock::now() - start;
    if (!h) {
        std::fprintf(stderr, "bench_load: %s\n", dlerror());
        return 1;
    }
    std::printf("%lld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(took).count()));
    std::fflush(stdout);
    _exit(0);
}

// One load in a fresh process; its time in milliseconds, or a negative number when it failed.
double Load(const char* self, const char* path) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(self), const_cast<char*>("--child"), const_cast<char*>(path), nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return -1;
    }
    std::string text;
    char buf[64];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) return -1;
    return std::strtod(text.c_str(), nullptr) / 1000.0;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return Child(argv[2]);
    int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
    if (rounds < 1) rounds = 15;
    std::vector<double> vendas, empty;
    for (int i = 0; i < rounds; ++i) {
        double e = Load(argv[0], TORVA_EMPTY_SO);
        double v = Load(argv[0], TORVA_VENDAS_SO);
        if (e < 0 || v < 0) {
            std::fprintf(stderr, "bench_load: a load failed\n");
            return 1;
        }
        empty.push_back(e);
        vendas.push_back(v);
    }
    double me = Median(empty), mv = Median(vendas);
    std::printf("load of an empty library (same dependencies): %8.2f ms (median of %d)\n", me, rounds);
    std::printf("load of libtorva_vendas.so:                   %8.2f ms (median of %d)\n", mv, rounds);
    std::printf("difference: %.2f ms, ratio: %.2f; target: at most %.0f ms more: %s\n", mv - me, mv / me,
                kTargetMs, mv - me <= kTargetMs ? "met" : "NOT met");
    return 0;
}
