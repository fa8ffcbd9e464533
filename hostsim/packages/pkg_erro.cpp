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

// The process that the engine names as holding the database's write lock in an ORA-00054 ("... is
// held in a write transaction by process 123 (command) (waited 5 s)"), told in the language; empty
// when the message names none.
String LockHolderSentence(const String& text, int language) {
    constexpr std::string_view by = " is held in a write transaction by process ";
    const size_t at = text.find(by);
    if (at == String::npos) return String();
    const size_t from = at + by.size();
    size_t end = from;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    if (end == from) return String();
    String holder = text.substr(from, end - from);
    const size_t lineEnd = std::min(text.find('\n', end), text.size());
    const size_t waited = text.rfind(" (waited ", lineEnd);
    if (text.compare(end, 2, " (") == 0 && waited != String::npos && waited > end + 2 &&
        text[waited - 1] == ')')
        holder += " (" + text.substr(end + 2, waited - 1 - (end + 2)) + ")";
    switch (language) {
        case 2:
            return "La grabación en curso es del proceso " + holder + ".";
        case 3:
            return "The write in progress belongs to process " + holder + ".";
        default:
            return "A gravação em andamento é do processo " + holder + ".";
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
