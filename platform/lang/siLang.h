// Translations: a translation component per form (TsiLang) holding numbered strings ("IDS_0" ...)
// and the captions, hints and other texts of the form's components in each language, bound to a
// language dispatcher (TsiLangDispatcher) that every translated form follows. Languages are
// numbered from 1 (1 Portuguese, 2 Spanish, 3 English in the system's dispatcher).
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "rtl/Component.h"

class TsiLang;

class TsiLangDispatcher : public TComponent {
    TORVA_CLASS(TsiLangDispatcher, TComponent)
  public:
    explicit TsiLangDispatcher(TComponent* AOwner);
    ~TsiLangDispatcher() override;

    // The language names, in order ("Portuguese", "Spanish", "English").
    const std::vector<String>& LangNames() const { return langNames_; }
    void SetLangNames(std::vector<String> names);
    int NumOfLanguages() const { return static_cast<int>(langNames_.size()); }

    // 1-based. Switching re-applies the texts of every bound translation component. An index
    // outside 1..NumOfLanguages is ignored (the language stays as it was).
    int ActiveLanguage() const { return activeLanguage_; }
    void SetActiveLanguage(int index);
    // By name, without regard to case; an unknown name is ignored.
    String Language() const;
    void SetLanguage(const String& name);

    int BoundCount() const { return static_cast<int>(langs_.size()); }

    TNotifyEvent OnChangeLanguage;

  private:
    friend class TsiLang;
    void Bind(TsiLang* lang);
    void Unbind(TsiLang* lang);
    std::vector<String> langNames_;
    int activeLanguage_ = 1;
    std::vector<TsiLang*> langs_;
};

// Sets a translated property of a component ("Caption", "Hint", "Text", "Items" ...); returns false
// when the component has no such property. The form library's controls are known; other layers
// (grids, reports) register setters for their classes.
using TsiPropertySetter =
    std::function<bool(TComponent* component, const String& property, const String& value)>;
using TsiPropertyGetter = std::function<bool(TComponent* component, const String& property, String& value)>;
void RegisterSiPropertyAccess(TsiPropertyGetter getter, TsiPropertySetter setter);

class TsiLang : public TComponent {
    TORVA_CLASS(TsiLang, TComponent)
  public:
    // AOwner is the form whose components are translated.
    explicit TsiLang(TComponent* AOwner);
    ~TsiLang() override;

    TsiLangDispatcher* LangDispatcher() const { return dispatcher_; }
    // Binds to the dispatcher and takes its active language (the texts are applied at once).
    void SetLangDispatcher(TsiLangDispatcher* dispatcher);

    int ActiveLanguage() const { return activeLanguage_; }
    // Applies the texts of that language to the owner's components.
    void SetActiveLanguage(int index);
    int NumOfLanguages() const { return dispatcher_ ? dispatcher_->NumOfLanguages() : numOfLanguages_; }
    void SetNumOfLanguages(int n) { numOfLanguages_ = n; }

    // Numbered strings: one text per language, in language order.
    void AddString(const String& id, std::vector<String> texts);
    bool HasString(const String& id) const;
    // The text of the id in the active language; an empty translation gives the first language's
    // text; an unknown id gives "".
    String GetText(const String& id) const;
    String GetTextOrDefault(const String& id, const String& defaultText = "") const;
    String GetTextInLanguage(const String& id, int language) const;

    // A translated property of a component of the owner (by component name; the owner's own name,
    // or "Self", is the form). A language whose text is empty keeps the design-time value.
    void AddProperty(const String& componentName, const String& property, std::vector<String> texts);
    void AddCaption(const String& componentName, std::vector<String> texts) {
        AddProperty(componentName, "Caption", std::move(texts));
    }
    void AddHint(const String& componentName, std::vector<String> texts) {
        AddProperty(componentName, "Hint", std::move(texts));
    }

    // Applies the active language's texts to the owner's components now.
    void Apply();

    TNotifyEvent OnChangeLanguage;

  protected:
    void Notification(TComponent* component, TOperation operation) override;

  private:
    friend class TsiLangDispatcher;
    struct Entry {
        String Component;
        String Property;
        std::vector<String> Texts;
        bool HaveDesign = false;
        String Design;  // the value before the first translation
    };
    TComponent* FindTarget(const String& name) const;
    std::map<String, std::vector<String>> strings_;  // key: id in upper case
    std::vector<Entry> entries_;
    TsiLangDispatcher* dispatcher_ = nullptr;
    int activeLanguage_ = 1;
    int numOfLanguages_ = 3;
};
