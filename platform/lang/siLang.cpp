#include "lang/siLang.h"

#include <algorithm>

#include "rtl/SysUtils.h"
#include "ui/ComCtrls.h"
#include "ui/Controls.h"
#include "ui/Menus.h"
#include "ui/StdCtrls.h"

namespace {
struct PropertyAccess {
    TsiPropertyGetter Get;
    TsiPropertySetter Set;
};

std::vector<PropertyAccess>& Accessors() {
    static std::vector<PropertyAccess> list;
    return list;
}

bool GetBuiltin(TComponent* c, const String& property, String& value) {
    if (auto* t = dynamic_cast<TTranslatableTexts*>(c); t && t->GetTranslatableText(property, value))
        return true;
    const String p = UpperCase(property);
    if (auto* item = dynamic_cast<TMenuItem*>(c)) {
        if (p == "CAPTION") {
            value = item->Caption();
            return true;
        }
        if (p == "HINT") {
            value = item->Hint();
            return true;
        }
        return false;
    }
    if (auto* control = dynamic_cast<TControl*>(c)) {
        if (p == "CAPTION" || p == "TEXT") {
            value = control->Caption();
            return true;
        }
        if (p == "HINT") {
            value = control->Hint();
            return true;
        }
        if (p == "ITEMS") {
            if (auto* r = dynamic_cast<TCustomRadioGroup*>(c)) {
                value = r->Items()->Text();
                return true;
            }
            if (auto* b = dynamic_cast<TCustomComboBox*>(c)) {
                value = b->Items()->Text();
                return true;
            }
        }
        if (p == "LINES")
            if (auto* m = dynamic_cast<TCustomMemo*>(c)) {
                value = m->Lines()->Text();
                return true;
            }
    }
    return false;
}

bool SetBuiltin(TComponent* c, const String& property, const String& value) {
    if (auto* t = dynamic_cast<TTranslatableTexts*>(c); t && t->SetTranslatableText(property, value))
        return true;
    const String p = UpperCase(property);
    if (auto* item = dynamic_cast<TMenuItem*>(c)) {
        if (p == "CAPTION") {
            item->SetCaption(value);
            return true;
        }
        if (p == "HINT") {
            item->SetHint(value);
            return true;
        }
        return false;
    }
    if (auto* control = dynamic_cast<TControl*>(c)) {
        if (p == "CAPTION" || p == "TEXT") {
            control->SetCaption(value);
            return true;
        }
        if (p == "HINT") {
            control->SetHint(value);
            return true;
        }
        if (p == "ITEMS") {
            // The item index survives a translation of the items.
            if (auto* r = dynamic_cast<TCustomRadioGroup*>(c)) {
                r->Items()->SetText(value);
                return true;
            }
            if (auto* b = dynamic_cast<TCustomComboBox*>(c)) {
                const int index = b->ItemIndex();
                b->Items()->SetText(value);
                b->SetItemIndex(index);
                return true;
            }
        }
        if (p == "LINES")
            if (auto* m = dynamic_cast<TCustomMemo*>(c)) {
                m->Lines()->SetText(value);
                return true;
            }
    }
    return false;
}

bool GetProperty(TComponent* c, const String& property, String& value) {
    for (auto it = Accessors().rbegin(); it != Accessors().rend(); ++it)
        if (it->Get && it->Get(c, property, value)) return true;
    return GetBuiltin(c, property, value);
}

bool SetProperty(TComponent* c, const String& property, const String& value) {
    for (auto it = Accessors().rbegin(); it != Accessors().rend(); ++it)
        if (it->Set && it->Set(c, property, value)) return true;
    return SetBuiltin(c, property, value);
}
}  // namespace

void RegisterSiPropertyAccess(TsiPropertyGetter getter, TsiPropertySetter setter) {
    Accessors().push_back({std::move(getter), std::move(setter)});
}

// ---- TsiLangDispatcher --------------------------------------------------------------------------
TsiLangDispatcher::TsiLangDispatcher(TComponent* AOwner)
    : TComponent(AOwner), langNames_{"Portuguese", "Spanish", "English"} {}

TsiLangDispatcher::~TsiLangDispatcher() {
    for (TsiLang* l : langs_) l->dispatcher_ = nullptr;
    langs_.clear();
}

void TsiLangDispatcher::SetLangNames(std::vector<String> names) {
    langNames_ = std::move(names);
    if (activeLanguage_ > NumOfLanguages()) activeLanguage_ = 1;
}

void TsiLangDispatcher::SetActiveLanguage(int index) {
    if (index < 1 || index > NumOfLanguages()) return;
    activeLanguage_ = index;
    // Copy: a handler may free forms (and their translation components) while we go.
    std::vector<TsiLang*> bound = langs_;
    for (TsiLang* l : bound)
        if (std::find(langs_.begin(), langs_.end(), l) != langs_.end()) l->SetActiveLanguage(index);
    if (OnChangeLanguage) OnChangeLanguage(this);
}

String TsiLangDispatcher::Language() const {
    return langNames_.at(static_cast<size_t>(activeLanguage_ - 1));
}

void TsiLangDispatcher::SetLanguage(const String& name) {
    for (size_t i = 0; i < langNames_.size(); ++i)
        if (SameAsciiText(langNames_[i], name)) {
            SetActiveLanguage(static_cast<int>(i) + 1);
            return;
        }
}

void TsiLangDispatcher::Bind(TsiLang* lang) {
    if (std::find(langs_.begin(), langs_.end(), lang) == langs_.end()) langs_.push_back(lang);
}

void TsiLangDispatcher::Unbind(TsiLang* lang) {
    langs_.erase(std::remove(langs_.begin(), langs_.end(), lang), langs_.end());
}

// ---- TsiLang ------------------------------------------------------------------------------------
TsiLang::TsiLang(TComponent* AOwner) : TComponent(AOwner) {}

TsiLang::~TsiLang() {
    if (dispatcher_) dispatcher_->Unbind(this);
}

void TsiLang::SetLangDispatcher(TsiLangDispatcher* dispatcher) {
    if (dispatcher_ == dispatcher) return;
    if (dispatcher_) {
        dispatcher_->Unbind(this);
        dispatcher_->RemoveFreeNotification(this);
    }
    dispatcher_ = dispatcher;
    if (dispatcher) {
        dispatcher->Bind(this);
        dispatcher->FreeNotification(this);
        SetActiveLanguage(dispatcher->ActiveLanguage());
    }
}

void TsiLang::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == dispatcher_) dispatcher_ = nullptr;
}

void TsiLang::SetActiveLanguage(int index) {
    if (index < 1 || index > NumOfLanguages()) return;
    activeLanguage_ = index;
    Apply();
    if (OnChangeLanguage) OnChangeLanguage(this);
}

void TsiLang::AddString(const String& id, std::vector<String> texts) {
    strings_[UpperCase(id)] = std::move(texts);
}

bool TsiLang::HasString(const String& id) const {
    return strings_.count(UpperCase(id)) != 0;
}

String TsiLang::GetTextInLanguage(const String& id, int language) const {
    auto it = strings_.find(UpperCase(id));
    if (it == strings_.end()) return {};
    const auto& texts = it->second;
    if (language >= 1 && static_cast<size_t>(language) <= texts.size() &&
        !texts[static_cast<size_t>(language - 1)].empty())
        return texts[static_cast<size_t>(language - 1)];
    return texts.empty() ? String() : texts.front();
}

String TsiLang::GetText(const String& id) const {
    return GetTextInLanguage(id, activeLanguage_);
}

String TsiLang::GetTextOrDefault(const String& id, const String& defaultText) const {
    return HasString(id) ? GetText(id) : defaultText;
}

void TsiLang::AddProperty(const String& componentName, const String& property, std::vector<String> texts) {
    for (Entry& e : entries_)
        if (SameAsciiText(e.Component, componentName) && SameAsciiText(e.Property, property)) {
            e.Texts = std::move(texts);
            return;
        }
    entries_.push_back({componentName, property, std::move(texts), false, {}});
}

TComponent* TsiLang::FindTarget(const String& name) const {
    TComponent* owner = Owner();
    if (owner == nullptr) return nullptr;
    if (SameAsciiText(name, "SELF") || SameAsciiText(name, owner->Name())) return owner;
    return owner->FindComponent(name);
}

void TsiLang::Apply() {
    for (Entry& e : entries_) {
        TComponent* target = FindTarget(e.Component);
        if (target == nullptr) continue;  // the component is not (or no longer) on the form
        if (!e.HaveDesign) {
            String design;
            if (!GetProperty(target, e.Property, design)) continue;
            e.Design = design;
            e.HaveDesign = true;
        }
        const size_t i = static_cast<size_t>(activeLanguage_ - 1);
        const String& text = i < e.Texts.size() && !e.Texts[i].empty() ? e.Texts[i] : e.Design;
        SetProperty(target, e.Property, text);
    }
}
