// TORVA.PKG_ERRO: translation of error messages into the session's language.
#include <algorithm>
#include <cctype>
#include <string_view>

#include "hostsim/packages/Args.h"
#include "hostsim/packages/Packages.h"

namespace hostsim {

namespace {

String Trim(const String& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == String::npos) return String();
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

std::optional<String> Lookup(ora::Session& s, const String& key, int language) {
    if (key.empty()) return std::nullopt;
    std::vector<ora::Bind> b{{"CHAVE", key}, {"IDIOMA", Int64{language}}};
    ora::Result r =
        s.Execute("SELECT MENSAGEM FROM TORVA.TRADUCAO_ERRO WHERE CHAVE = :CHAVE AND IDIOMA = :IDIOMA", b);
    if (r.Rows.empty() || r.Rows[0][0].IsNull()) return std::nullopt;
    return r.Rows[0][0].AsString();
}

// The program that the engine's busy database names as holding its write lock ("orasql (pid 1234)"),
// told in the language; empty when the message names none.
String LockHolderSentence(const String& text, int language) {
    const auto busy = ora::ReadBusyDatabase(text);
    if (!busy || busy->Holder.empty()) return String();
    switch (language) {
        case 2:
            return "La grabación en curso es del programa " + busy->Holder + ".";
        case 3:
            return "The write in progress belongs to the program " + busy->Holder + ".";
        default:
            return "A gravação em andamento é do programa " + busy->Holder + ".";
    }
}

}  // namespace

String TranslateError(ora::Session& s, const String& message, int language) {
    const String text = Trim(message);
    if (text.empty()) return message;
    // 1. The whole message is a known text.
    if (auto t = Lookup(s, text, language)) return *t;
    // 2. The first Oracle error in it: an application error (ORA-20000 .. ORA-20999) is known by
    //    its own text, any other error by its code.
    for (size_t p = text.find("ORA-"); p != String::npos; p = text.find("ORA-", p + 4)) {
        if (p + 9 > text.size()) break;
        const String digits = text.substr(p + 4, 5);
        bool allDigits = true;
        for (char c : digits) allDigits = allDigits && std::isdigit(static_cast<unsigned char>(c));
        if (!allDigits) continue;
        const String code = text.substr(p, 9);
        const int number = std::stoi(digits);
        if (number >= 20000 && number <= 20999) {
            size_t from = p + 9;
            if (from < text.size() && text[from] == ':') ++from;
            size_t to = text.find('\n', from);
            size_t nextOra = text.find("ORA-", from);
            to = std::min(to, nextOra);
            if (auto t = Lookup(s, Trim(text.substr(from, to == String::npos ? String::npos : to - from)),
                                language))
                return *t;
        }
        if (auto t = Lookup(s, code, language)) {
            // the database busy with another process's write: which process, when the engine knows
            const String holder = number == 54 ? LockHolderSentence(text, language) : String();
            return holder.empty() ? *t : *t + " " + holder;
        }
        break;
    }
    // 3. Unknown: the text itself.
    return message;
}

void RegisterPkgErro(ora::Database& db) {
    // MENSAGEM_ERRO(p_mensagem): the message translated into the session's language when
    // TORVA.TRADUCAO_ERRO knows it, the message itself otherwise.
    db.RegisterFunction("TORVA.PKG_ERRO.MENSAGEM_ERRO",
                        [](ora::Session& s, std::span<const Variant> a) -> Variant {
                            const Variant m = Arg(a, 0);
                            if (m.IsNull() || m.IsEmpty()) return Null;
                            return TranslateError(s, m.AsString(), SessionLanguage(s));
                        },
                        ora::DataKind::Text,
                        {{"P_MENSAGEM", ora::BindDir::In, ora::DataKind::Text, std::nullopt}});
}

}  // namespace hostsim
