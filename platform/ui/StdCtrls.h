// Standard controls: labels, edits (plain, masked), buttons, check boxes, radio buttons, group boxes.
// Memos, combo boxes and list-holding controls are in StdCtrls too once their item lists exist.
#pragma once

#include "rtl/Classes.h"
#include "ui/Controls.h"

class TCustomForm;

// ---- labels -------------------------------------------------------------------------------------
enum TTextLayout { tlTop, tlCenter, tlBottom };

class TCustomLabel : public TGraphicControl {
    TORVA_CLASS(TCustomLabel, TGraphicControl)
  public:
    explicit TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {}
    TWinControl* FocusControl() const { return focusControl_; }
    void SetFocusControl(TWinControl* c);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a) { alignment_ = a; }
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v) { autoSize_ = v; }
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v) { wordWrap_ = v; }
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v) { transparent_ = v; }
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout v) { layout_ = v; }

  private:
    TComponentRef<TWinControl> focusControl_;
    TAlignment alignment_ = taLeftJustify;
    bool autoSize_ = true;
    bool wordWrap_ = false;
    bool transparent_ = false;
    TTextLayout layout_ = tlTop;
};

class TLabel : public TCustomLabel {
    TORVA_CLASS(TLabel, TCustomLabel)
  public:
    using TCustomLabel::TCustomLabel;
};

// ---- edits --------------------------------------------------------------------------------------
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// A single-line edit. The text is UTF-8; SelStart/SelLength count characters. Typing replaces the
// selection (entering the control with AutoSelect selects everything), Backspace and Delete remove,
// ReadOnly refuses changes, MaxLength (characters, 0 = none) limits, CharCase folds. Changing the
// text, by typing or from code, runs OnChange; typing also sets Modified.
class TCustomEdit : public TWinControl {
    TORVA_CLASS(TCustomEdit, TWinControl)
  public:
    explicit TCustomEdit(TComponent* AOwner);

    bool ReadOnly() const { return readOnly_; }
    virtual void SetReadOnly(bool v);
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int v) { maxLength_ = v; }
    TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase v);
    TKeyChar PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(TKeyChar c) { passwordChar_ = c; }
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool v) { autoSelect_ = v; }
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle v) { borderStyle_ = v; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment v) { alignment_ = v; }
    bool Modified() const { return modified_; }
    void SetModified(bool v) { modified_ = v; }

    int SelStart() const { return selStart_; }
    void SetSelStart(int v);
    int SelLength() const { return selLength_; }
    void SetSelLength(int v);
    String SelText() const;
    // Replaces the selection with text, as typing or pasting does (read-only is not checked here).
    void SetSelText(const String& text);
    void SelectAll();
    void ClearSelection();
    void Clear() { SetText(""); }
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();

    TNotifyEvent OnChange;

  protected:
    void SetTextValue(const String& v) override;
    void DoEnter() override;
    void HandleKeyDown(Word& key, TShiftState shift) override;
    void HandleKeyPress(TKeyChar& key) override;
    // Called after every change of the text.
    virtual void Change();
    // Whether the user may change the text now (ReadOnly, data-aware controls also ask their field).
    virtual bool CanModify() const { return !readOnly_; }
    // A user edit is about to change the text (data-aware controls put the dataset in edit here);
    // false refuses the change.
    virtual bool BeginUserEdit() { return CanModify(); }
    // The typed character as it will be stored (CharCase applied).
    virtual String FoldTyped(const String& ch) const;
    void TypeText(const String& text);  // a user edit at the selection
    // Characters of a text as it is stored: composed, an accent after its letter no character.
    static int ComposedLength(std::u32string_view text);
    // Length in characters of what the caret moves over (a masked edit counts its mask positions).
    virtual int TextLength() const;
    // Whether the text is kept as it is shown (no mask, no lines of its own).
    virtual bool PlainText() const { return true; }
    // Appends typed text (folded already) at the end of the text in place, without running OnChange;
    // false where the control cannot, and the whole text is then set again. Typing at the end so
    // takes time in proportion to what is typed, not to the text's length.
    virtual bool AppendInPlace(const String& added);

  private:
    // The character count of the plain text, for the text of byteCount_ bytes it was counted on.
    int PlainLength() const;
    mutable int charCount_ = 0;
    mutable size_t byteCount_ = String::npos;
    bool readOnly_ = false;
    int maxLength_ = 0;
    TEditCharCase charCase_ = ecNormal;
    TKeyChar passwordChar_ = 0;
    bool autoSelect_ = true;
    TBorderStyle borderStyle_ = bsSingle;
    TAlignment alignment_ = taLeftJustify;
    bool modified_ = false;
    int selStart_ = 0;
    int selLength_ = 0;
};

class TEdit : public TCustomEdit {
    TORVA_CLASS(TEdit, TCustomEdit)
  public:
    using TCustomEdit::TCustomEdit;
};

// An edit with an input mask ("99.999.999/9999-99;0;_", "!99/99/9999;1;_"): the mask's literals are
// kept in place while typing; the second field tells whether Text carries the literals (1) or only
// the typed characters (0); the third is the blank character. EditText is what the user sees.
class TCustomMaskEdit : public TCustomEdit {
    TORVA_CLASS(TCustomMaskEdit, TCustomEdit)
  public:
    explicit TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
    const String& EditMask() const { return editMask_; }
    void SetEditMask(const String& mask);
    bool IsMasked() const { return !maskChars_.empty(); }
    // What the user sees: literals and blanks included.
    String EditText() const;
    void SetEditText(const String& text);
    // Raises EDBEditError-like Exception ("Invalid input value") when a required position is blank.
    virtual void ValidateEdit();

  protected:
    String GetText() const override;
    void SetTextValue(const String& v) override;
    void HandleKeyDown(Word& key, TShiftState shift) override;
    void HandleKeyPress(TKeyChar& key) override;
    void DoExit() override;
    int TextLength() const override;
    bool PlainText() const override { return !IsMasked(); }

  private:
    struct MaskChar {
        char Kind;  // 'L' letter, 'A' alphanumeric, 'C' any, '0' digit, '#' digit or sign, 0 literal
        bool Required;
        int CaseFold;    // 1 upper, -1 lower, 0 as typed
        String Literal;  // for literals
    };
    void ParseMask();
    bool Accepts(const MaskChar& m, char32_t c) const;
    // Puts an accent typed at pos on the letter of the editable position before it, where the two
    // compose; false where they do not.
    bool ComposesWithCellBefore(int pos, TKeyChar key);
    String editMask_;
    std::vector<MaskChar> maskChars_;
    std::vector<String> cells_;  // one per mask position: typed character, or literal
    bool saveLiterals_ = true;
    String blank_ = "_";
};

class TMaskEdit : public TCustomMaskEdit {
    TORVA_CLASS(TMaskEdit, TCustomMaskEdit)
  public:
    using TCustomMaskEdit::TCustomMaskEdit;
};

// ---- buttons and boxes --------------------------------------------------------------------------
class TButtonControl : public TWinControl {
    TORVA_CLASS(TButtonControl, TWinControl)
  public:
    explicit TButtonControl(TComponent* AOwner) : TWinControl(AOwner) { SetTabStop(true); }

  protected:
    void HandleKeyPress(TKeyChar& key) override;  // Space presses the button / ticks the box
};

// A push button. Click sets the form's ModalResult to the button's ModalResult (when it has one)
// and then runs OnClick. Default answers Enter, Cancel answers Esc.
class TButton : public TButtonControl {
    TORVA_CLASS(TButton, TButtonControl)
  public:
    using TButtonControl::TButtonControl;
    void Click() override;
    bool Default() const { return default_; }
    void SetDefault(bool v) { default_ = v; }
    bool Cancel() const { return cancel_; }
    void SetCancel(bool v) { cancel_ = v; }
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int r) { modalResult_ = r; }

  private:
    bool default_ = false;
    bool cancel_ = false;
    int modalResult_ = 0;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// A check box. Changing Checked (by the user or from code) runs OnClick, as in the original.
class TCustomCheckBox : public TButtonControl, public TUserCheckable {
    TORVA_CLASS(TCustomCheckBox, TButtonControl)
  public:
    using TButtonControl::TButtonControl;
    bool UserChecked() const override { return Checked(); }
    void UserSetChecked(bool checked) override {
        for (int i = 0; i < 3 && Checked() != checked; ++i) Toggle();
    }
    bool Checked() const { return state_ == cbChecked; }
    void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const { return state_; }
    virtual void SetState(TCheckBoxState s);
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool v) { allowGrayed_ = v; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment v) { alignment_ = v; }
    // The user's click: the next state (unchecked -> checked -> grayed when allowed -> unchecked).
    virtual void Toggle();
    void UserClick() override { Toggle(); }

  private:
    TCheckBoxState state_ = cbUnchecked;
    bool allowGrayed_ = false;
    TAlignment alignment_ = taRightJustify;
};

class TCheckBox : public TCustomCheckBox {
    TORVA_CLASS(TCheckBox, TCustomCheckBox)
  public:
    using TCustomCheckBox::TCustomCheckBox;
};

// A radio button: checking it unchecks the other radio buttons of the same parent and runs OnClick.
class TRadioButton : public TButtonControl {
    TORVA_CLASS(TRadioButton, TButtonControl)
  public:
    using TButtonControl::TButtonControl;
    bool Checked() const { return checked_; }
    void SetChecked(bool v);
    void UserClick() override { SetChecked(true); }

  private:
    bool checked_ = false;
};

class TCustomGroupBox : public TCustomControl {
    TORVA_CLASS(TCustomGroupBox, TCustomControl)
  public:
    using TCustomControl::TCustomControl;
};

class TGroupBox : public TCustomGroupBox {
    TORVA_CLASS(TGroupBox, TCustomGroupBox)
  public:
    using TCustomGroupBox::TCustomGroupBox;
};

// ---- memos --------------------------------------------------------------------------------------
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// A multi-line edit. Text is the lines joined with CR LF; Enter types a line break (WantReturns),
// so the form's Enter-moves-on handling leaves memos alone. Changing Lines from code runs OnChange.
class TCustomMemo;

// The lines of a word-wrapped memo as the window shows them: each visual line of the memo's text
// at its wrap width. Delete removes a visual line's characters and the break after it (so a soft
// break joins the neighbours' text, a hard one joins the next paragraph); Text is the memo's text.
class TMemoVisualLines : public TStrings {
    TORVA_CLASS(TMemoVisualLines, TStrings)
  public:
    explicit TMemoVisualLines(TCustomMemo* memo) : memo_(memo) {}
    int Count() const override;
    String Get(int index) const override;
    void Put(int index, const String& s) override;
    void Clear() override;
    void Delete(int index) override;
    void Insert(int index, const String& s) override;
    String Text() const override;
    void SetText(const String& text) override;

  private:
    TCustomMemo* memo_;
};

// A memo. Lines holds its paragraphs; with WordWrap and a wrap width in characters (WrapWidth,
// 0 by default: no wrapping) Lines holds the visual lines at that width instead: a line breaks
// after the last blank that fits (the blank stays at the end of its line, as the window shows it)
// or, without one, after WrapWidth characters. Text holds only the line breaks typed or set.
class TCustomMemo : public TCustomEdit {
    TORVA_CLASS(TCustomMemo, TCustomEdit)
  public:
    explicit TCustomMemo(TComponent* AOwner);
    ~TCustomMemo() override;
    TStrings* Lines() const;
    void SetLines(const TStrings* lines) { Lines()->Assign(lines); }
    int WrapWidth() const { return wrapWidth_; }
    void SetWrapWidth(int chars) { wrapWidth_ = chars < 0 ? 0 : chars; }
    bool Wraps() const { return wordWrap_ && wrapWidth_ > 0; }
    // The visual lines of the text: [start, end) of each line's characters (code points of Text,
    // breaks excluded) and where the next line starts.
    struct TVisualLine {
        size_t Start, End, Next;
    };
    std::vector<TVisualLine> VisualLines(const std::u32string& text) const;
    bool WantReturns() const { return wantReturns_; }
    void SetWantReturns(bool v) { wantReturns_ = v; }
    bool WantTabs() const { return wantTabs_; }
    void SetWantTabs(bool v) { wantTabs_ = v; }
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v) { wordWrap_ = v; }
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle v) { scrollBars_ = v; }
    bool WantsKey(Word key, TShiftState shift) const override;

  protected:
    String GetText() const override;
    void SetTextValue(const String& v) override;
    void HandleKeyPress(TKeyChar& key) override;
    bool PlainText() const override { return false; }
    int TextLength() const override;
    bool AppendInPlace(const String& added) override;

  private:
    mutable int chars_ = -1;     // the text's character count, -1 until counted again
    mutable TStringList lines_;  // the control's own list, handed out as TStrings*
    mutable TMemoVisualLines visual_{this};
    int wrapWidth_ = 0;
    bool wantReturns_ = true;
    bool wantTabs_ = false;
    bool wordWrap_ = true;
    TScrollStyle scrollBars_ = ssNone;
    bool settingText_ = false;
};

class TMemo : public TCustomMemo {
    TORVA_CLASS(TMemo, TCustomMemo)
  public:
    using TCustomMemo::TCustomMemo;
};

// ---- combo boxes --------------------------------------------------------------------------------
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TCustomListControl : public TWinControl {
    TORVA_CLASS(TCustomListControl, TWinControl)
  public:
    explicit TCustomListControl(TComponent* AOwner) : TWinControl(AOwner) { SetTabStop(true); }
};

class TCustomCombo : public TCustomListControl {
    TORVA_CLASS(TCustomCombo, TCustomListControl)
  public:
    using TCustomListControl::TCustomListControl;
};

// A combo box. Setting ItemIndex from code runs no event; a user's choice of an item runs OnClick,
// then OnSelect when assigned, else OnChange (as in the original). Typing edits the text of a
// csDropDown box (OnChange); in a csDropDownList box a letter chooses the next item starting with it.
class TCustomComboBox : public TCustomCombo, public TUserPickable {
    TORVA_CLASS(TCustomComboBox, TCustomCombo)
  public:
    explicit TCustomComboBox(TComponent* AOwner);
    ~TCustomComboBox() override;
    TStrings* Items() const { return &items_; }
    void SetItems(const TStrings* items) { items_.Assign(items); }
    int ItemIndex() const { return itemIndex_; }
    virtual void SetItemIndex(int index);
    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle v) { style_ = v; }
    int DropDownCount() const { return dropDownCount_; }
    void SetDropDownCount(int v) { dropDownCount_ = v; }
    bool Sorted() const { return items_.Sorted(); }
    void SetSorted(bool v) { items_.SetSorted(v); }
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int v) { maxLength_ = v; }
    TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase v) { charCase_ = v; }
    bool DroppedDown() const { return droppedDown_; }
    void SetDroppedDown(bool v);
    void Clear();

    int UserItemCount() const override { return items_.Count(); }
    String UserItemText(int index) const override { return items_.Get(index); }
    void UserPick(int index) override;

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;

  protected:
    String GetText() const override;
    void SetTextValue(const String& v) override;
    void HandleKeyDown(Word& key, TShiftState shift) override;
    void HandleKeyPress(TKeyChar& key) override;
    virtual void Change();
    virtual void Select();
    // A user edit may change the value now (data-aware boxes put their dataset in edit here).
    virtual bool BeginUserEdit() { return true; }

  private:
    void ItemsChanged();
    mutable TStringList items_;  // the control's own list, handed out as TStrings*
    int itemIndex_ = -1;
    TComboBoxStyle style_ = csDropDown;
    int dropDownCount_ = 8;
    int maxLength_ = 0;
    TEditCharCase charCase_ = ecNormal;
    bool droppedDown_ = false;
};

class TComboBox : public TCustomComboBox {
    TORVA_CLASS(TComboBox, TCustomComboBox)
  public:
    using TCustomComboBox::TCustomComboBox;
};

// ---- radio groups -------------------------------------------------------------------------------
// A group of radio buttons made from Items. Changing ItemIndex, from code or by the user, runs
// OnClick (as in the original). The group takes the focus as one control; arrows move the choice.
class TCustomRadioGroup : public TCustomGroupBox, public TUserPickable {
    TORVA_CLASS(TCustomRadioGroup, TCustomGroupBox)
  public:
    explicit TCustomRadioGroup(TComponent* AOwner);
    ~TCustomRadioGroup() override;
    TStrings* Items() const { return &items_; }
    void SetItems(const TStrings* items) { items_.Assign(items); }
    int ItemIndex() const { return itemIndex_; }
    virtual void SetItemIndex(int index);
    int Columns() const { return columns_; }
    void SetColumns(int v) { columns_ = v; }

    int UserItemCount() const override { return items_.Count(); }
    String UserItemText(int index) const override { return items_.Get(index); }
    void UserPick(int index) override { SetItemIndex(index); }

  protected:
    void HandleKeyDown(Word& key, TShiftState shift) override;
    bool WantsKey(Word key, TShiftState shift) const override { return key >= VK_LEFT && key <= VK_DOWN; }

  private:
    mutable TStringList items_;  // the control's own list, handed out as TStrings*
    int itemIndex_ = -1;
    int columns_ = 1;
};

class TRadioGroup : public TCustomRadioGroup {
    TORVA_CLASS(TRadioGroup, TCustomRadioGroup)
  public:
    using TCustomRadioGroup::TCustomRadioGroup;
};

// ---- text helpers shared by the edits (characters, not bytes) ----------------------------------
namespace ui_text {
std::u32string ToU32(const String& s);
String FromU32(const std::u32string& s);
String FromChar(char32_t c);
String Upper(const String& s);
String Lower(const String& s);
}  // namespace ui_text
