/*
 * Loads translated texts from INI sections and looks them up by language and resource name, and
 * creates and finds styles as named components. Translate returns the built-in text until a file
 * is loaded and the localizer is active. SetLanguage keeps the language number at 0 or within the
 * loaded list, and Translate relies on that to index it.
 */
#include "ui/cxClasses.h"

#include <algorithm>

#include "rtl/IniFiles.h"
#include "rtl/SysUtils.h"

void TcxLocalizer::LoadFromFile(const String& FileName) {
    // Read here, so that a file that cannot be read raises its error (EInOutError).
    TMemIniFile ini;
    ini.SetText(TextFromFileBytes(ReadFileBytes(FileName)));
    auto secoes = std::make_unique<TStringList>();
    ini.ReadSections(secoes.get());
    std::vector<Idioma> idiomas;
    for (int i = 0; i < secoes->Count(); ++i) {
        Idioma idioma;
        idioma.Nome = secoes->Strings(i);
        auto valores = std::make_unique<TStringList>();
        ini.ReadSectionValues(idioma.Nome, valores.get());
        for (int k = 0; k < valores->Count(); ++k)
            idioma.Textos[UpperCase(valores->Names(k))] = valores->ValueFromIndex(k);
        idiomas.push_back(std::move(idioma));
    }
    // Replaced only after the whole file is parsed, so an error while reading leaves the old
    // languages in place.
    languages_ = std::move(idiomas);
    fileName_ = FileName;
    // The selected number is kept where possible: 3 becomes 2 if the new file has two sections.
    SetLanguage(language_ == 0 ? 1 : language_);
}

String TcxLocalizer::LanguageName(int index) const {
    if (index < 1 || index > LanguageCount()) return String();
    return languages_[static_cast<size_t>(index - 1)].Nome;
}

void TcxLocalizer::SetLanguage(int index) {
    language_ = languages_.empty() ? 0 : std::clamp(index, 1, LanguageCount());
}

String TcxLocalizer::Translate(const String& ResourceName, const String& BuiltIn) const {
    if (!active_ || language_ < 1) return BuiltIn;
    const auto& textos = languages_[static_cast<size_t>(language_ - 1)].Textos;
    auto it = textos.find(UpperCase(ResourceName));
    return it == textos.end() ? BuiltIn : it->second;
}

TcxStyle* TcxStyleRepository::CreateStyle(const String& Name) {
    auto* s = New<TcxStyle>(this);
    s->SetName(Name);
    return s;
}

TcxStyle* TcxStyleRepository::Style(std::string_view Name) const {
    // Null when the name is unknown or belongs to another class.
    return dynamic_cast<TcxStyle*>(FindComponent(Name));
}

TcxGridTableViewStyleSheet* TcxStyleRepository::StyleSheet(std::string_view Name) const {
    return dynamic_cast<TcxGridTableViewStyleSheet*>(FindComponent(Name));
}
