// libFuzzer target: the field search of the checkout client's answers and the checks of the texts it
// keeps. The input is a member name (up to the first newline) and a JSON text (the rest); whatever it
// is, the search answers a text and never crashes, hangs or leaks, and a value taken as a link's
// address is an http(s) address without control characters or blanks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/CamposJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t nl = input.find('\n');
    const std::string nome = nl == std::string::npos ? "status" : input.substr(0, nl);
    const std::string json = nl == std::string::npos ? input : input.substr(nl + 1);
    const String valor = CampoJson(json, nome);
    for (const String& texto : {valor, String(json)}) {
        if (!EnderecoDeLink(texto)) continue;
        if (TemControle(texto) || texto.find(' ') != std::string::npos ||
            LowerCase(texto).rfind("http", 0) != 0)
            std::abort();
    }
    return 0;
}
