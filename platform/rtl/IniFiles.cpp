// INI files.
#include "rtl/IniFiles.h"

#include "rtl/Unicode.h"

// ---------------------------------------------------------------------------------------------
// Typed reads and writes over the text ones.
Integer TCustomIniFile::ReadInteger(const String& section, const String& ident, Integer def) {
    String s = Trim(ReadString(section, ident, ""));
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s = "$" + s.substr(2);
    return StrToIntDef(s, def);
}

void TCustomIniFile::WriteInteger(const String& section, const String& ident, Integer value) {
    WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::ReadBool(const String& section, const String& ident, bool def) {
    String s = Trim(ReadString(section, ident, ""));
    if (s.empty()) return def;
    return StrToBool(s);
}

void TCustomIniFile::WriteBool(const String& section, const String& ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const String& section, const String& ident, double def) {
    String s = Trim(ReadString(section, ident, ""));
    double v = 0;
    return (!s.empty() && TryStrToFloat(s, v)) ? v : def;
}

void TCustomIniFile::WriteFloat(const String& section, const String& ident, double value) {
    WriteString(section, ident, FloatToStr(value));
}

TDateTime TCustomIniFile::ReadDate(const String& section, const String& ident, TDateTime def) {
    String s = Trim(ReadString(section, ident, ""));
    TDateTime v;
    return (!s.empty() && TryStrToDate(s, v)) ? v : def;
}

void TCustomIniFile::WriteDate(const String& section, const String& ident, TDateTime value) {
    WriteString(section, ident, DateToStr(value));
}

TDateTime TCustomIniFile::ReadDateTime(const String& section, const String& ident, TDateTime def) {
    String s = Trim(ReadString(section, ident, ""));
    TDateTime v;
    return (!s.empty() && TryStrToDateTime(s, v)) ? v : def;
}

void TCustomIniFile::WriteDateTime(const String& section, const String& ident, TDateTime value) {
    WriteString(section, ident, DateTimeToStr(value));
}

TDateTime TCustomIniFile::ReadTime(const String& section, const String& ident, TDateTime def) {
    String s = Trim(ReadString(section, ident, ""));
    TDateTime v;
    return (!s.empty() && TryStrToTime(s, v)) ? v : def;
}

void TCustomIniFile::WriteTime(const String& section, const String& ident, TDateTime value) {
    WriteString(section, ident, TimeToStr(value));
}

bool TCustomIniFile::SectionExists(const String& section) {
    TStringList sections;
    ReadSections(&sections);
    return sections.IndexOf(section) >= 0;
}

bool TCustomIniFile::ValueExists(const String& section, const String& ident) {
    TStringList keys;
    ReadSection(section, &keys);
    return keys.IndexOf(ident) >= 0;
}

// ---------------------------------------------------------------------------------------------
// Parsed contents.
void TIniContents::Parse(const String& text) {
    sections_.clear();
    TStringList lines;
    lines.SetText(text);
    Section* current = nullptr;
    for (int i = 0; i < lines.Count(); ++i) {
        String line = Trim(lines[i]);
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            current = &Get(line.substr(1, line.size() - 2));
            continue;
        }
        if (current == nullptr) continue;  // lines before the first section are ignored
        size_t eq = line.find('=');
        if (eq == String::npos) {
            current->Entries.push_back(Entry{"", line, false});
        } else {
            current->Entries.push_back(
                Entry{TrimRight(line.substr(0, eq)), TrimLeft(line.substr(eq + 1)), true});
        }
    }
}

String TIniContents::Render() const {
    String out;
    for (const auto& section : sections_) {
        out += "[" + section.Name + "]\r\n";
        for (const auto& e : section.Entries) out += (e.Pair ? e.Name + "=" + e.Value : e.Value) + "\r\n";
        out += "\r\n";
    }
    return out;
}

TIniContents::Section* TIniContents::Find(const String& section) {
    for (auto& s : sections_)
        if (AnsiSameText(s.Name, section)) return &s;
    return nullptr;
}

TIniContents::Section& TIniContents::Get(const String& section) {
    if (Section* s = Find(section)) return *s;
    sections_.push_back(Section{section, {}});
    return sections_.back();
}

TIniContents::Entry* TIniContents::Find(const String& section, const String& ident) {
    Section* s = Find(section);
    if (s == nullptr) return nullptr;
    for (auto& e : s->Entries)
        if (e.Pair && AnsiSameText(e.Name, ident)) return &e;
    return nullptr;
}

void TIniContents::Erase(const String& section) {
    for (auto it = sections_.begin(); it != sections_.end(); ++it) {
        if (AnsiSameText(it->Name, section)) {
            sections_.erase(it);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// TMemIniFile.
namespace {
void CheckName(const String& what, const String& name) {
    // A name with a line break or a bracket/equals sign in the wrong place would corrupt the file.
    for (char c : name)
        if (c == '\r' || c == '\n')
            throw EIniFileException("Invalid " + what + " name: line breaks are not allowed");
}
}  // namespace

TMemIniFile::TMemIniFile(const String& fileName) : TCustomIniFile(fileName) {
    if (!fileName.empty() && FileExists(fileName))
        contents_.Parse(TextFromFileBytes(ReadFileBytes(fileName)));
}

String TMemIniFile::ReadString(const String& section, const String& ident, const String& def) {
    const TIniContents::Entry* e = contents_.Find(section, ident);
    // a setting's text enters composed (NFC), as a control's and a field's do
    return e != nullptr ? unicode::Composed(e->Value) : def;
}

void TMemIniFile::WriteString(const String& section, const String& ident, const String& value) {
    CheckName("section", section);
    CheckName("key", ident);
    if (ident.find('=') != String::npos) throw EIniFileException("Invalid key name: '=' is not allowed");
    if (value.find_first_of("\r\n") != String::npos)
        throw EIniFileException("Invalid value for key \"" + ident + "\": line breaks are not allowed");
    if (TIniContents::Entry* e = contents_.Find(section, ident)) {
        e->Value = value;
        return;
    }
    contents_.Get(section).Entries.push_back(TIniContents::Entry{ident, value, true});
}

void TMemIniFile::ReadSection(const String& section, TStrings* strings) {
    strings->BeginUpdate();
    strings->Clear();
    if (const auto* s = contents_.Find(section))
        for (const auto& e : s->Entries)
            if (e.Pair) strings->Add(e.Name);
    strings->EndUpdate();
}

void TMemIniFile::ReadSections(TStrings* strings) {
    strings->BeginUpdate();
    strings->Clear();
    for (const auto& s : contents_.Sections()) strings->Add(s.Name);
    strings->EndUpdate();
}

void TMemIniFile::ReadSectionValues(const String& section, TStrings* strings) {
    strings->BeginUpdate();
    strings->Clear();
    if (const auto* s = contents_.Find(section))
        for (const auto& e : s->Entries) strings->Add(e.Pair ? e.Name + "=" + e.Value : e.Value);
    strings->EndUpdate();
}

void TMemIniFile::EraseSection(const String& section) {
    contents_.Erase(section);
}

void TMemIniFile::DeleteKey(const String& section, const String& ident) {
    if (auto* s = contents_.Find(section)) {
        for (auto it = s->Entries.begin(); it != s->Entries.end(); ++it) {
            if (it->Pair && AnsiSameText(it->Name, ident)) {
                s->Entries.erase(it);
                return;
            }
        }
    }
}

void TMemIniFile::UpdateFile() {
    if (FileName().empty()) throw EIniFileException("The INI file has no file name");
    try {
        WriteFileBytes(FileName(), contents_.Render());
    } catch (const EInOutError& e) {
        throw EIniFileException(e.Message);
    }
}

void TMemIniFile::Clear() {
    contents_.Clear();
}

void TMemIniFile::GetStrings(TStrings* list) const {
    list->SetText(contents_.Render());
}

void TMemIniFile::SetStrings(const TStrings* list) {
    contents_.Parse(list->Text());
}

String TMemIniFile::Text() const {
    return contents_.Render();
}

void TMemIniFile::SetText(const String& text) {
    contents_.Parse(text);
}

void TMemIniFile::Rename(const String& fileName, bool reload) {
    SetFileName(fileName);
    if (reload) {
        contents_.Clear();
        if (!fileName.empty() && FileExists(fileName))
            contents_.Parse(TextFromFileBytes(ReadFileBytes(fileName)));
    }
}

// ---------------------------------------------------------------------------------------------
// TIniFile.
TIniFile::TIniFile(const String& fileName) : TCustomIniFile(fileName) {}

TMemIniFile TIniFile::Load() const {
    return TMemIniFile(FileName());
}

String TIniFile::ReadString(const String& section, const String& ident, const String& def) {
    String value = Load().ReadString(section, ident, def);
    // The system's profile reader drops one pair of matching quotes around a value.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

void TIniFile::WriteString(const String& section, const String& ident, const String& value) {
    TMemIniFile ini = Load();
    ini.WriteString(section, ident, value);
    ini.UpdateFile();
}

void TIniFile::ReadSection(const String& section, TStrings* strings) {
    Load().ReadSection(section, strings);
}

void TIniFile::ReadSections(TStrings* strings) {
    Load().ReadSections(strings);
}

void TIniFile::ReadSectionValues(const String& section, TStrings* strings) {
    Load().ReadSectionValues(section, strings);
}

void TIniFile::EraseSection(const String& section) {
    TMemIniFile ini = Load();
    ini.EraseSection(section);
    ini.UpdateFile();
}

void TIniFile::DeleteKey(const String& section, const String& ident) {
    TMemIniFile ini = Load();
    ini.DeleteKey(section, ident);
    ini.UpdateFile();
}
