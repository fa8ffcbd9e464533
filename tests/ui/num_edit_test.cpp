#include "Fixture.h"
#include "rtl/Clipbrd.h"
#include "rtl/SysUtils.h"
#include "rtl/Windows.h"
#include "ui/NumEdit.h"

namespace {
class TNumForm : public TForm {
    TORVA_CLASS(TNumForm, TForm)
  public:
    TNumForm() : TForm(nullptr) {
        SetName("F_Numero");
        Num = Place<TNumEdit>(this, "Num");
        Other = Place<TEdit>(this, "Other");
        Num->OnExit = [this](TObject*) { Log.push_back("exit Num"); };
    }
    TNumEdit* Num;
    TEdit* Other;
    std::vector<String> Log;
};

// Acts the sequence in the focused control: E End, H Home, L Left, B Backspace; anything else is
// typed as a character.
void Act(TTestUiDriver& ui, TNumEdit* edit, const String& keys) {
    for (char c : keys) {
        if (c == 'E')
            ui.Key(VK_END);
        else if (c == 'H')
            ui.Key(VK_HOME);
        else if (c == 'L')
            ui.Key(VK_LEFT);
        else if (c == 'B')
            ui.Type(edit, "\b");
        else
            ui.Type(edit, String(1, c));
    }
}
}  // namespace

// Each sequence starts by entering the control, which rewrites the value and selects it all.
TEST_F(UiTest, NumEditKeySequences) {
    struct Case {
        Extended Start;
        int Decimals;
        const char* Keys;
        const char* Text;
        Extended Value;
        int Beeps;
    };
    const Case cases[] = {
        {0, 2, "12,345", "12,34", 12.34L, 1},      // the decimal part is full at the end
        {0, 2, "12.5", "12,5", 12.5L, 0},          // "." types the regional separator
        {12, 2, "E-", "-12,00", -12, 0},           // "-" toggles the sign ...
        {12, 2, "E--", "12,00", 12, 0},            // ... both ways
        {12, 2, "L-", "-12,00", -12, 0},           // wherever the caret is
        {0, 2, "E-", "0,00", 0, 0},                // a zero has no sign
        {12, 2, "-5", "-5", -5, 0},                // over the whole selection it is typed
        {12, 2, "Ex", "12,00", 12, 1},             // a letter beeps and changes nothing
        {0, 0, "1,2", "12", 12, 1},                // no decimals: the separator beeps
        {-5, 2, "H7", "-5,00", -5, 1},             // nothing goes before the minus
        {12.34L, 2, "EL9", "12,39", 12.39L, 0},    // a digit in full decimals replaces the last
        {12.34L, 2, "H,5", "12,53", 12.53L, 0},    // the separator jumps to the decimals
        {0, 2, "12345LLLL,", "1,23", 1.23L, 0},    // a new separator keeps Decimals after it
        {12.34L, 2, "EBB", "12,", 12, 0},          // Backspace at the end of full decimals
        {1234.5L, 3, "", "1234,500", 1234.5L, 0},  // entering shows the fixed text
    };
    TTestUiDriver ui;
    auto* f = New<TNumForm>();
    f->Show();
    for (const Case& c : cases) {
        ui.Focus(f->Other);
        f->Num->SetDecimals(static_cast<Byte>(c.Decimals));
        f->Num->SetValue(c.Start);
        ResetBeepCount();
        ui.Focus(f->Num);
        Act(ui, f->Num, c.Keys);
        EXPECT_EQ(f->Num->Text(), c.Text) << c.Keys;
        EXPECT_NEAR(static_cast<double>(f->Num->Value()), static_cast<double>(c.Value), 1e-9) << c.Keys;
        EXPECT_EQ(BeepCount(), c.Beeps) << c.Keys;
    }
    f->Free();
}

TEST_F(UiTest, NumEditValueIgnoresEverythingButDigitsSignAndFirstSeparator) {
    auto* f = New<TNumForm>();
    const std::pair<const char*, Extended> cases[] = {
        {"", 0}, {"Num", 0}, {"1.234,5", 1234.5L}, {"-2,5", -2.5L}, {"a1b2", 12}, {"1,2,3", 1.23L}, {"5-", 5},
    };
    for (const auto& [text, value] : cases) {
        f->Num->SetText(text);
        EXPECT_NEAR(static_cast<double>(f->Num->Value()), static_cast<double>(value), 1e-9) << text;
    }
    f->Num->SetValue(2.5L);
    EXPECT_EQ(f->Num->Text(), "2,50");
    f->Num->SetDecimals(0);
    EXPECT_EQ(f->Num->Text(), "3");  // rewritten with the new number of decimals
    EXPECT_EQ(f->Num->Alignment(), taRightJustify);
    f->Free();
}

TEST_F(UiTest, NumEditShowsSeparatorsOnlyWhileNotFocused) {
    TTestUiDriver ui;
    auto* f = New<TNumForm>();
    f->Show();
    ui.Focus(f->Other);
    f->Num->SetValue(1234567.8L);
    EXPECT_EQ(f->Num->Text(), "1234567,80");
    EXPECT_EQ(f->Num->DisplayText(), "1.234.567,80");
    f->Num->SetShowSeparator(false);
    EXPECT_EQ(f->Num->DisplayText(), "1234567,80");
    f->Num->SetShowSeparator(true);
    ui.Focus(f->Num);
    EXPECT_EQ(f->Num->DisplayText(), "1234567,80");
    EXPECT_EQ(f->Num->SelLength(), 10);
    {
        TScopedFormatSettings settings;
        FormatSettings.DecimalSeparator = '.';
        FormatSettings.ThousandSeparator = ',';
        ui.Focus(f->Other);
        f->Num->SetValue(-9876.5L);
        EXPECT_EQ(f->Num->DisplayText(), "-9,876.50");
    }
    f->Free();
}

TEST_F(UiTest, NumEditRangeRefusalKeepsTheFocus) {
    TTestUiDriver ui;
    auto* f = New<TNumForm>();
    f->Show();
    f->Num->SetMinValue(1);  // MaxValue stays 0: both bounds apply, no value satisfies them
    for (Extended v : {0.0L, 1.0L, -1.0L}) {
        ResetBeepCount();
        f->Log.clear();
        ui.Focus(f->Num);
        f->Num->SetValue(v);
        ui.Key(VK_END);
        ui.Tab();
        EXPECT_EQ(f->ActiveControl(), f->Num) << static_cast<double>(v);
        EXPECT_EQ(f->Num->SelLength(), static_cast<int>(f->Num->Text().size()));
        EXPECT_EQ(BeepCount(), 1);
        EXPECT_TRUE(f->Log.empty());  // the leaving behaviour did not run
    }
    int outOfRange = 0;
    f->Num->OnOutOfRange = [&](TObject* sender) {
        EXPECT_EQ(sender, f->Num);
        ++outOfRange;
    };
    f->Num->SetMaxValue(10);
    ResetBeepCount();
    f->Num->SetValue(11);
    ui.Tab();
    EXPECT_EQ(f->ActiveControl(), f->Num);
    EXPECT_EQ(outOfRange, 1);
    EXPECT_EQ(BeepCount(), 0);
    ui.Type(f->Num, "10");
    ui.Tab();
    EXPECT_EQ(f->ActiveControl(), f->Other);
    EXPECT_EQ(f->Log, std::vector<String>{"exit Num"});
    EXPECT_EQ(f->Num->DisplayText(), "10,00");
    f->Free();
}

// Typed or pasted, a number the edit cannot hold exactly (more than 18 digits, more decimals than
// Decimals, a text wider than the box) is refused where it comes in; what it takes keeps its value
// however often the focus comes and goes.
TEST_F(UiTest, NumEditTakesOnlyWhatItHoldsAndFocusNeverChangesTheValue) {
    struct Case {
        int Decimals;
        int Width;         // 121: the box as placed; its 8-point digits show 19 characters
        bool Paste;        // the text pasted with Ctrl+V over the whole text, else typed
        const char* In;    // what the user types or pastes
        const char* Text;  // what the edit holds afterwards
        int Beeps;
    };
    const Case cases[] = {
        {0, 121, false, "123456789012345678901234", "123456789012345678", 6},  // 18 digits at most
        {0, 121, true, "123456789012345678901234", "0", 1},                    // pasted: refused whole
        {0, 121, true, "123456789012345678", "123456789012345678", 0},
        {2, 121, false, "1234567890123456789", "1234567890123456", 3},     // 16 + 2 decimals fill 19
        {2, 121, false, "9999999999999999,99", "9999999999999999,99", 0},  // at the box's size
        {2, 121, false, "-999999999999999,99", "-999999999999999,99", 0},  // signed, at its size
        {2, 121, true, "-12.5", "-12,5", 0},                               // "." is the separator
        {2, 121, true, "-12,5", "-12,5", 0},
        {2, 121, true, "1.234,5", "0,00", 1},  // two separators: not a number the edit holds
        {2, 121, true, "12,345", "0,00", 1},   // three decimals in a two-decimal edit
        {2, 121, true, "12a", "0,00", 1},
        {3, 90, false, "123456789012345", "1234567890", 5},  // a 90-pixel box shows 14 characters
        {3, 90, true, "1234567890,123", "1234567890,123", 0},
        {3, 90, true, "12345678901,123", "0,000", 1},
    };
    TTestUiDriver ui;
    auto* f = New<TNumForm>();
    f->Show();
    for (const Case& c : cases) {
        ui.Focus(f->Other);
        f->Num->SetDecimals(static_cast<Byte>(c.Decimals));
        f->Num->SetWidth(c.Width);
        f->Num->SetText("");
        ui.Focus(f->Num);
        ResetBeepCount();
        if (c.Paste) {
            Clipboard()->SetAsText(c.In);
            ui.Keys("Ctrl+V");
        } else {
            ui.Type(f->Num, c.In);
        }
        EXPECT_EQ(f->Num->Text(), c.Text) << c.In;
        EXPECT_EQ(BeepCount(), c.Beeps) << c.In;
        const Extended value = f->Num->Value();
        for (int round = 0; round < 3; ++round) {
            ui.Focus(f->Other);
            ui.Focus(f->Num);
            EXPECT_EQ(f->Num->Value(), value) << c.In << " round " << round;
        }
    }
    // a value no edit holds, set by code, is not changed by the focus either
    ui.Focus(f->Other);
    f->Num->SetDecimals(0);
    f->Num->SetText("123456789012345678901234");
    const Extended grande = f->Num->Value();
    ui.Focus(f->Num);
    ui.Focus(f->Other);
    ui.Focus(f->Num);
    EXPECT_EQ(f->Num->Value(), grande);
    f->Free();
}
