// libFuzzer target: reading the taxpayer registry's answer by its tags (the status, the registration
// blocks, their fields, HTML references). Whatever the answer holds, reading it never crashes, hangs or
// leaks, and a value read lies inside the answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/TagsCadastro.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    const String stat = cadastro::ValorTag("cStat", xml);
    if (!stat.empty() && xml.find(stat) == std::string::npos) std::abort();
    TXMLCadastro d;
    String municipio;
    cadastro::LeRegistro(cadastro::ValorTag("infCad", xml), d, municipio);
    for (const String& bloco : cadastro::BlocosInfCad(xml)) {
        if (xml.find(bloco) == std::string::npos) std::abort();
        cadastro::LeRegistro(bloco, d, municipio);
        (void)cadastro::ComHifen(d.CEP);
    }
    return 0;
}
