// INI files: sections of name=value lines. Section and key names are compared without regard to
// case (the first match wins); values keep their text. TMemIniFile works in memory (from a file, a
// text or a TStrings) and writes the file on UpdateFile; TIniFile reads the file on every call and
// writes it at once, as the original's profile routines do (and, like them, drops one pair of
// matching quotes around a value it reads).
#pragma once

#include <memory>
#include <vector>

#include "rtl/Classes.h"
#include "rtl/SysUtils.h"

class EIniFileException : public Exception {
    TORVA_CLASS(EIniFileException, Exception)
  public:
    using Exception::Exception;
};

class TCustomIniFile : public TObject {
    TORVA_CLASS(TCustomIniFile, TObject)
  public:
    explicit TCustomIniFile(String fileName) : fileName_(std::move(fileName)) {}
    const String& FileName() const { return fileName_; }

    virtual String ReadString(const String& section, const String& ident, const String& def) = 0;
    virtual void WriteString(const String& section, const String& ident, const String& value) = 0;
    virtual void ReadSection(const String& section, TStrings* strings) = 0;        // the keys
    virtual void ReadSections(TStrings* strings) = 0;                              // the section names
    virtual void ReadSectionValues(const String& section, TStrings* strings) = 0;  // key=value lines
    virtual void EraseSection(const String& section) = 0;
    virtual void DeleteKey(const String& section, const String& ident) = 0;
    virtual void UpdateFile() = 0;

    // Decimal or hexadecimal ("$1F", "0x1F"); def when absent or not a number.
    Integer ReadInteger(const String& section, const String& ident, Integer def);
    void WriteInteger(const String& section, const String& ident, Integer value);
    // "True"/"False" (any case) or a number (non-zero is true); def when absent or empty.
    // Other text raises EConvertError "'x' is not a valid boolean value".
    bool ReadBool(const String& section, const String& ident, bool def);
    void WriteBool(const String& section, const String& ident, bool value);  // "1" / "0"
    // With the regional settings; def when absent or not convertible.
    double ReadFloat(const String& section, const String& ident, double def);
    void WriteFloat(const String& section, const String& ident, double value);
    TDateTime ReadDate(const String& section, const String& ident, TDateTime def);
    void WriteDate(const String& section, const String& ident, TDateTime value);
    TDateTime ReadDateTime(const String& section, const String& ident, TDateTime def);
    void WriteDateTime(const String& section, const String& ident, TDateTime value);
    TDateTime ReadTime(const String& section, const String& ident, TDateTime def);
    void WriteTime(const String& section, const String& ident, TDateTime value);

    bool SectionExists(const String& section);
    virtual bool ValueExists(const String& section, const String& ident);

  protected:
    void SetFileName(const String& fileName) { fileName_ = fileName; }

  private:
    String fileName_;
};

// The parsed contents: sections in file order, each with its lines in order.
class TIniContents {
  public:
    struct Entry {
        String Name;   // "" for a line without '=' (kept as is)
        String Value;  // the whole line when Name is empty
        bool Pair = true;
    };
    struct Section {
        String Name;
        std::vector<Entry> Entries;
    };

    void Parse(const String& text);
    String Render() const;
    Section* Find(const String& section);
    Section& Get(const String& section);  // creates it at the end when absent
    Entry* Find(const String& section, const String& ident);
    void Erase(const String& section);
    void Clear() { sections_.clear(); }
    const std::vector<Section>& Sections() const { return sections_; }

  private:
    std::vector<Section> sections_;
};

class TMemIniFile : public TCustomIniFile {
    TORVA_CLASS(TMemIniFile, TCustomIniFile)
  public:
    // Loads the file when it exists (UTF-8, or Windows-1252 when not valid UTF-8); "" for none.
    explicit TMemIniFile(const String& fileName = String());

    String ReadString(const String& section, const String& ident, const String& def) override;
    void WriteString(const String& section, const String& ident, const String& value) override;
    void ReadSection(const String& section, TStrings* strings) override;
    void ReadSections(TStrings* strings) override;
    void ReadSectionValues(const String& section, TStrings* strings) override;
    void EraseSection(const String& section) override;
    void DeleteKey(const String& section, const String& ident) override;
    // Writes the contents to FileName (UTF-8, lines ended by CR LF). Raises EIniFileException
    // when there is no file name or it cannot be written.
    void UpdateFile() override;

    void Clear();
    void GetStrings(TStrings* list) const;
    void SetStrings(const TStrings* list);
    String Text() const;
    void SetText(const String& text);
    void Rename(const String& fileName, bool reload);

  private:
    TIniContents contents_;
};

class TIniFile : public TCustomIniFile {
    TORVA_CLASS(TIniFile, TCustomIniFile)
  public:
    explicit TIniFile(const String& fileName);

    String ReadString(const String& section, const String& ident, const String& def) override;
    void WriteString(const String& section, const String& ident, const String& value) override;
    void ReadSection(const String& section, TStrings* strings) override;
    void ReadSections(TStrings* strings) override;
    void ReadSectionValues(const String& section, TStrings* strings) override;
    void EraseSection(const String& section) override;
    void DeleteKey(const String& section, const String& ident) override;
    void UpdateFile() override {}  // every write is already on disk

  private:
    TMemIniFile Load() const;
};
