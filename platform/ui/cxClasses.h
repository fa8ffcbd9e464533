// The grid pack's non-visual components held by the shared data module: the localizer (the grid
// pack's own captions, menus and messages in the user's language, read from a translation file)
// and the style repository (grid styles and style sheets that the browse forms' views use).
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "rtl/Component.h"

// Translated texts of the grid pack. The file is INI text: one section per language, named after
// the language (e.g. "[PTB]" or "[1046]"), each key a resource name of the grid pack and its value
// the translated text. Languages are numbered from 1 in the order of the sections.
class TcxLocalizer : public TComponent {
    TORVA_CLASS(TcxLocalizer, TComponent)
  public:
    explicit TcxLocalizer(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

    // Reads the translation file; EInOutError when it cannot be read.
    void LoadFromFile(const String& FileName);
    const String& FileName() const { return fileName_; }

    int LanguageCount() const { return static_cast<int>(languages_.size()); }
    String LanguageName(int index) const;  // 1-based
    int Language() const { return language_; }
    // Selects a language by index, clamped to the languages the file defines (0 without any).
    void SetLanguage(int index);

    bool Active() const { return active_; }
    void SetActive(bool v) { active_ = v; }

    // The translated text of a resource of the grid pack in the selected language while active;
    // otherwise (or when the file has no translation) the built-in text given.
    String Translate(const String& ResourceName, const String& BuiltIn) const;

  private:
    struct Idioma {
        String Nome;
        std::map<String, String> Textos;  // resource names upper case
    };
    String fileName_;
    std::vector<Idioma> languages_;
    int language_ = 0;
    bool active_ = false;
};

// A named grid style (colours and font as data; there is no painting here).
class TcxStyle : public TComponent {
    TORVA_CLASS(TcxStyle, TComponent)
  public:
    explicit TcxStyle(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    Int64 Color = 0;
    Int64 TextColor = 0;
    bool Bold = false;
};

// A style sheet: which style each element of a view takes.
class TcxGridTableViewStyleSheet : public TComponent {
    TORVA_CLASS(TcxGridTableViewStyleSheet, TComponent)
  public:
    explicit TcxGridTableViewStyleSheet(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    String Caption;
    std::map<String, TcxStyle*> Styles;  // element name ("Content", "Header", "Selection" ...) -> style
};

class TcxGridBandedTableViewStyleSheet : public TcxGridTableViewStyleSheet {
    TORVA_CLASS(TcxGridBandedTableViewStyleSheet, TcxGridTableViewStyleSheet)
  public:
    using TcxGridTableViewStyleSheet::TcxGridTableViewStyleSheet;
};

// The hint style controller: one hint at a time, shown at a point with its text until hidden.
class TcxHintStyleController : public TComponent {
    TORVA_CLASS(TcxHintStyleController, TComponent)
  public:
    explicit TcxHintStyleController(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    void ShowHint(int X, int Y, const String& Caption) {
        visible_ = true;
        x_ = X;
        y_ = Y;
        caption_ = Caption;
        ++shown_;
    }
    void HideHint() { visible_ = false; }
    bool HintVisible() const { return visible_; }
    const String& HintCaption() const { return caption_; }
    int HintX() const { return x_; }
    int HintY() const { return y_; }
    // How many times a hint was shown.
    int ShowCount() const { return shown_; }

  private:
    bool visible_ = false;
    int x_ = 0, y_ = 0, shown_ = 0;
    String caption_;
};

class TcxStyleRepository : public TComponent {
    TORVA_CLASS(TcxStyleRepository, TComponent)
  public:
    explicit TcxStyleRepository(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    TcxStyle* CreateStyle(const String& Name);
    template <class T>
    T* CreateStyleSheet(const String& Name, const String& Caption) {
        T* s = New<T>(this);
        s->SetName(Name);
        s->Caption = Caption;
        return s;
    }
    TcxStyle* Style(std::string_view Name) const;
    TcxGridTableViewStyleSheet* StyleSheet(std::string_view Name) const;
};
