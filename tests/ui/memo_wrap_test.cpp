// A word-wrapped memo: Lines are the visual lines at the wrap width, Text keeps only hard breaks.
#include <gtest/gtest.h>

#include "ui/StdCtrls.h"

namespace {

std::vector<String> LinesOf(const TMemo* memo) {
    return memo->Lines()->ToVector();
}

TEST(MemoWrap, VisualLinesAtTheWrapWidth) {
    struct Case {
        const char* what;
        int width;
        String text;
        std::vector<String> lines;
    };
    const Case cases[] = {
        {"no wrap width: paragraphs",
         0,
         "carne bovina resfriada congelada\r\nsegunda",
         {"carne bovina resfriada congelada", "segunda"}},
        {"breaks after the last blank that fits, keeping it",
         10,
         "carne bovina resfriada congelada",
         {"carne ", "bovina ", "resfriada ", "congelada"}},
        {"a blank right after the width stays on the line", 10, "abcdefghij klm", {"abcdefghij ", "klm"}},
        {"a paragraph ending in a hanging blank is one line", 10, "abcdefghij ", {"abcdefghij "}},
        {"a word longer than the width is cut", 10, "abcdefghijklmno", {"abcdefghij", "klmno"}},
        {"hard breaks and an empty paragraph",
         5,
         "aaa bbb ccc\r\n\r\nddd",
         {"aaa ", "bbb ", "ccc", "", "ddd"}},
        {"a final break leaves an empty last line", 5, "aaa\r\n", {"aaa", ""}},
        {"characters, not bytes", 5, "ação ação ação", {"ação ", "ação ", "ação"}},
        {"empty text: no line", 5, "", {}},
    };
    for (const Case& c : cases) {
        auto memo = NewOwned<TMemo>(nullptr);
        memo->SetWrapWidth(c.width);
        memo->SetText(c.text);
        EXPECT_EQ(LinesOf(memo.get()), c.lines) << c.what;
        EXPECT_EQ(memo->Lines()->Count(), static_cast<int>(c.lines.size())) << c.what;
        EXPECT_EQ(memo->Text(), c.text) << c.what;  // only the hard breaks
    }
}

// A text set with combining accents ("a" + U+0303) enters composed: the memo wraps it at the
// same places as the composed text, and a word cut never parts a letter from an accent.
TEST(MemoWrap, TextWithCombiningAccentsEntersComposedAndWrapsAsComposed) {
    auto memo = NewOwned<TMemo>(nullptr);
    memo->SetWrapWidth(5);
    memo->SetText(
        "ac\xcc\xa7"
        "a\xcc\x83o ac\xcc\xa7"
        "a\xcc\x83o");
    EXPECT_EQ(memo->Text(), "ação ação");
    EXPECT_EQ(LinesOf(memo.get()), (std::vector<String>{"ação ", "ação"}));
    // a mark that composes with no letter stays, one printed letter with it, and the word cut keeps
    // it with its letter
    memo->SetWrapWidth(2);
    memo->SetText(
        "aq\xcc\x81"
        "b");
    EXPECT_EQ(LinesOf(memo.get()), (std::vector<String>{"aq\xcc\x81", "b"}));
    memo->SetText("q\xcc\x81q\xcc\x81q");
    EXPECT_EQ(LinesOf(memo.get()), (std::vector<String>{"q\xcc\x81q\xcc\x81", "q"}));
    auto edit = NewOwned<TEdit>(nullptr);
    edit->SetText("Jose\xcc\x81");
    EXPECT_EQ(edit->Text(), "José");
}

TEST(MemoWrap, WordWrapOffKeepsParagraphs) {
    auto memo = NewOwned<TMemo>(nullptr);
    memo->SetWrapWidth(5);
    memo->SetWordWrap(false);
    memo->SetText("aaa bbb ccc");
    EXPECT_EQ(memo->Lines()->Count(), 1);
}

TEST(MemoWrap, DeletingAVisualLineRemovesItsCharactersAndTheBreakAfterIt) {
    struct Case {
        const char* what;
        int index;
        String after;
        int count;
    };
    const Case cases[] = {
        {"a wrapped line: its neighbours join", 1, "aaa ccc\r\n\r\nddd", 4},
        // the empty paragraph after it becomes its paragraph's end
        {"a paragraph's last line takes its hard break", 2, "aaa bbb \r\nddd", 3},
        {"the last line takes the break before it", 4, "aaa bbb ccc\r\n", 4},
        {"the first line", 0, "bbb ccc\r\n\r\nddd", 4},
    };
    for (const Case& c : cases) {
        auto memo = NewOwned<TMemo>(nullptr);
        memo->SetWrapWidth(5);
        memo->SetText("aaa bbb ccc\r\n\r\nddd");
        int changes = 0;
        memo->OnChange = [&](TObject*) { ++changes; };
        memo->Lines()->Delete(c.index);
        EXPECT_EQ(memo->Text(), c.after) << c.what;
        EXPECT_EQ(memo->Lines()->Count(), c.count) << c.what;
        EXPECT_EQ(changes, 1) << c.what;
    }
    auto memo = NewOwned<TMemo>(nullptr);
    memo->SetWrapWidth(5);
    memo->SetText("aaa");
    EXPECT_THROW(memo->Lines()->Delete(1), EListError);
    memo->Lines()->Delete(0);
    EXPECT_EQ(memo->Text(), "");
    EXPECT_EQ(memo->Lines()->Count(), 0);
}

TEST(MemoWrap, LinesDeletedFromTheTopUntilTheTextFitsAsTheLayoutsDo) {
    // 200 characters at 63 per line, removing the first visual line each round.
    auto memo = NewOwned<TMemo>(nullptr);
    memo->SetWrapWidth(63);
    String text;
    for (int i = 0; i < 40; ++i) text += "abcd ";
    memo->SetText(text);
    EXPECT_EQ(memo->Lines()->Count(), 4);
    EXPECT_EQ(memo->Lines()->Get(0), text.substr(0, 60));
    memo->Lines()->Delete(0);
    EXPECT_EQ(memo->Text(), text.substr(60));
    memo->Lines()->Insert(0, "primeira");
    EXPECT_EQ(memo->Text(), "primeira\r\n" + text.substr(60));
    memo->Lines()->Add("fim");
    EXPECT_EQ(memo->Lines()->Get(memo->Lines()->Count() - 1), "fim");
    memo->Lines()->Put(0, "PRIMEIRA");
    EXPECT_EQ(memo->Lines()->Get(0), "PRIMEIRA");
}

}  // namespace
