// What the memory benchmarks share: a figure of this process's status, and this program run again in
// a process of its own (a fresh heap) whose output is the measure.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// A figure of /proc/self/status in kB ("VmRSS", "VmHWM"), -1 where it is missing.
inline long StatusKb(const char* campo) {
    std::ifstream status("/proc/self/status");
    std::string linha;
    const std::string chave = std::string(campo) + ":";
    while (std::getline(status, linha))
        if (linha.rfind(chave, 0) == 0) return std::stol(linha.substr(chave.size()));
    return -1;
}

// This program run again with `Argumentos` (its name first): what it wrote on its output, or nothing
// where it could not be run or did not end with 0.
inline std::optional<std::string> SaidaDeOutroProcesso(std::initializer_list<std::string> Argumentos) {
    int canal[2];
    if (pipe(canal) != 0) return std::nullopt;
    std::vector<std::string> copia(Argumentos);
    std::vector<char*> argv;
    for (std::string& a : copia) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t filho = fork();
    if (filho == 0) {
        close(canal[0]);
        dup2(canal[1], STDOUT_FILENO);
        close(canal[1]);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    close(canal[1]);
    std::string saida;
    char buffer[256];
    for (ssize_t n; (n = read(canal[0], buffer, sizeof buffer)) > 0;)
        saida.append(buffer, static_cast<size_t>(n));
    close(canal[0]);
    int estado = 0;
    waitpid(filho, &estado, 0);
    if (filho < 0 || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0) return std::nullopt;
    return saida;
}

}  // namespace bench
