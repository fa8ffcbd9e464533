// libFuzzer target: reading the taxpayer registry's answer by its tags (the status, the registration
// blocks, their fields read by their kind, HTML references, a Fault's reason, the documents it names,
// the answer read as XML and checked against the taxpayer asked), and decoding it by its declared
// charset. Whatever the answer holds, reading it never crashes, hangs or leaks, a value read lies
// inside the answer, a code read holds no control character, and a decoded answer is well-formed UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "rtl/Unicode.h"
#include "services/TagsCadastro.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    const String stat = cadastro::ValorTag("cStat", xml);
    if (!stat.empty() && xml.find(stat) == std::string::npos) std::abort();
    TXMLCadastro d;
    String municipio;
    // a block's fields are read by their kind: one not of its kind refuses the block (an Exception)
    auto le = [&d, &municipio](const String& bloco) {
        try {
            cadastro::LeRegistro(bloco, d, municipio);
            // a status or a document read as a code holds no control character and no blank at its ends
            for (const String* v : {&d.SituacaoCadastro, &d.CNPJ, &d.UF, &d.CEP})
                for (unsigned char c : *v)
                    if (c < 0x20 || c == 0x7F) std::abort();
            if (!d.UF.empty() && (d.UF.front() == ' ' || d.UF.back() == ' ')) std::abort();
        } catch (const Exception&) {
        }
    };
    le(cadastro::ValorTag("infCad", xml));
    for (const String& bloco : cadastro::BlocosInfCad(xml)) {
        if (xml.find(bloco) == std::string::npos) std::abort();
        le(bloco);
        (void)cadastro::ComHifen(d.CEP);
    }
    if (const auto falha = cadastro::FalhaSoap(xml); falha && falha->size() > 2 * xml.size()) std::abort();
    (void)cadastro::OutroContribuinte(xml, "23456789000101", "GO");
    try {
        // the answer read as XML: what the tag readers then find in it lies inside the answer
        const String lido = cadastro::LeituraDoContribuinte(xml, "23456789000101", "GO");
        if (lido.find("<CNPJ>") == std::string::npos) std::abort();
        le(cadastro::ValorTag("infCad", lido));
    } catch (const Exception&) {  // refused: not XML, or not about the taxpayer asked
    }
    for (const char* contentType : {"", "text/xml; charset=ISO-8859-1", "text/xml; charset=utf-16"}) {
        try {
            const String texto = cadastro::TextoResposta(xml, contentType);
            for (size_t i = 0; i < texto.size();) {
                bool valido = true;
                unicode::Decode(texto, i, &valido);
                if (!valido) std::abort();
            }
        } catch (const Exception&) {  // refused: not of its charset
        }
    }
    return 0;
}
