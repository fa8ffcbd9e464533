#include "rtl/Classes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

TEST(TStringList, AddInsertDeleteAndText) {
    TStringList sl;
    EXPECT_EQ(sl.Add("SELECT *"), 0);
    sl.Add("FROM TORVA.PEDIDO");
    sl.Insert(1, "  , X");
    EXPECT_EQ(sl.Count(), 3);
    EXPECT_EQ(sl[1], "  , X");
    sl.Delete(1);
    EXPECT_EQ(sl.Strings(1), "FROM TORVA.PEDIDO");
    EXPECT_EQ(sl.Text(), "SELECT *\r\nFROM TORVA.PEDIDO\r\n");
    EXPECT_EQ(sl.IndexOf("from torva.pedido"), 1);  // without regard to case
    EXPECT_EQ(sl.IndexOf("nada"), -1);
    EXPECT_THROW(sl.Strings(2), EStringListError);
    EXPECT_THROW(sl.Delete(-1), EStringListError);
    EXPECT_THROW(sl.Insert(5, "x"), EStringListError);

    struct Case {
        const char* Text;
        std::vector<String> Lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc\r\n", {"a", "b", "c"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\n", {""}},
    };
    for (const auto& c : cases) {
        sl.SetText(c.Text);
        EXPECT_EQ(sl.ToVector(), c.Lines) << c.Text;
    }
}

TEST(TStringList, ValuesAndNames) {
    TStringList sl;
    sl.SetText("SERVER NAME=ORCL\r\nUSER NAME=torva\r\nPASSWORD=a=b\r\nuser name=second\r\nsem valor");
    EXPECT_EQ(sl.Values("user name"), "torva");  // first match, without regard to case
    EXPECT_EQ(sl.Values("PASSWORD"), "a=b");     // everything after the first '='
    EXPECT_EQ(sl.Values("missing"), "");
    EXPECT_EQ(sl.Values("sem valor"), "");
    EXPECT_EQ(sl.Names(0), "SERVER NAME");
    EXPECT_EQ(sl.Names(4), "");
    EXPECT_EQ(sl.ValueFromIndex(2), "a=b");
    EXPECT_EQ(sl.IndexOfName("Server Name"), 0);
    sl.SetValues("USER NAME", "outro");
    EXPECT_EQ(sl[1], "USER NAME=outro");
    sl.SetValues("LANGUAGE", "pt");
    EXPECT_EQ(sl[sl.Count() - 1], "LANGUAGE=pt");
    sl.SetValues("server name", "");  // an empty value deletes the line
    EXPECT_EQ(sl.IndexOfName("SERVER NAME"), -1);
    EXPECT_EQ(sl.Count(), 5);
}

TEST(TStringList, SortedDuplicatesAndFind) {
    TStringList sl;
    sl.SetSorted(true);
    for (const char* s : {"pera", "Banana", "abacate", "Écran", "banana", "zebra"}) sl.Add(s);
    EXPECT_EQ(sl.ToVector(), (std::vector<String>{"abacate", "Banana", "Écran", "pera", "zebra"}));
    int index = -1;
    EXPECT_TRUE(sl.Find("PERA", index));
    EXPECT_EQ(index, 3);
    EXPECT_FALSE(sl.Find("laranja", index));
    EXPECT_EQ(index, 3);
    EXPECT_THROW(sl.Insert(0, "x"), EStringListError);
    sl.Duplicates = dupError;
    EXPECT_THROW(sl.Add("ZEBRA"), EStringListError);
    sl.Duplicates = dupAccept;
    sl.Add("zebra");
    EXPECT_EQ(sl.Count(), 6);

    TStringList cs;
    cs.SetCaseSensitive(true);
    cs.Add("a");
    cs.Add("A");
    EXPECT_EQ(cs.IndexOf("A"), 1);
}

TEST(TStringList, CommaAndDelimitedText) {
    TStringList sl;
    sl.SetCommaText("a, \"b c\",\"d\"\"e\", f g,");
    EXPECT_EQ(sl.ToVector(), (std::vector<String>{"a", "b c", "d\"e", "f", "g", ""}));
    EXPECT_EQ(sl.CommaText(), "a,\"b c\",\"d\"\"e\",f,g,");
    sl.Delimiter = ';';
    sl.StrictDelimiter = true;
    sl.SetDelimitedText("x y;z");
    EXPECT_EQ(sl.ToVector(), (std::vector<String>{"x y", "z"}));
    EXPECT_EQ(sl.DelimitedText(), "x y;z");
}

TEST(TStrings, OnChangeFiresOncePerUpdate) {
    TStringList sl;
    int changes = 0, changing = 0;
    sl.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &sl);
        ++changes;
    };
    sl.OnChanging = [&](TObject*) { ++changing; };
    sl.Add("a");
    EXPECT_EQ(changes, 1);
    sl.BeginUpdate();
    sl.Add("b");
    sl.BeginUpdate();
    sl.Clear();
    sl.Add("c");
    sl.EndUpdate();
    EXPECT_EQ(changes, 1);
    sl.EndUpdate();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(changing, 2);
    sl.SetText("x\r\ny");
    EXPECT_EQ(changes, 3);
}

namespace {
struct Counted : TObject {
    explicit Counted(int& live) : live_(live) { ++live_; }
    ~Counted() override { --live_; }
    int& live_;
};

// A TStrings descendant that keeps its lines elsewhere, as a control's Lines does.
class TVectorStrings : public TStrings {
  public:
    std::vector<String> lines;
    int Count() const override { return static_cast<int>(lines.size()); }
    String Get(int i) const override { return lines.at(static_cast<size_t>(i)); }
    void Clear() override {
        lines.clear();
        Changed();
    }
    void Delete(int i) override {
        lines.erase(lines.begin() + i);
        Changed();
    }
    void Insert(int i, const String& s) override {
        lines.insert(lines.begin() + i, s);
        Changed();
    }
};
}  // namespace

TEST(TStrings, PolymorphicAssignObjectsAndFiles) {
    int live = 0;
    {
        TStringList owner(true);
        owner.AddObject("one", new Counted(live));
        owner.AddObject("two", new Counted(live));
        owner.Delete(0);
        EXPECT_EQ(live, 1);
        EXPECT_NE(owner.Objects(0), nullptr);
        EXPECT_EQ(owner.IndexOfObject(owner.Objects(0)), 0);
    }
    EXPECT_EQ(live, 0);

    TVectorStrings lines;
    int changes = 0;
    lines.OnChange = [&](TObject*) { ++changes; };
    TStringList source;
    source.SetText("select 1\r\nfrom dual");
    TStrings& target = lines;
    target.Assign(&source);
    EXPECT_EQ(lines.lines, (std::vector<String>{"select 1", "from dual"}));
    EXPECT_EQ(changes, 1);
    lines.SetStrings(0, "select 2");
    EXPECT_EQ(target.Text(), "select 2\r\nfrom dual\r\n");
    EXPECT_EQ(target.Values("x"), "");
    target.AddStrings(&target);
    EXPECT_EQ(target.Count(), 4);

    String file = PrivateTempDir() + "classes_test_lines_" + IntToStr(getpid()) + ".txt";
    source.Add("Açougue");
    source.SaveToFile(file);
    TStringList loaded;
    loaded.LoadFromFile(file);
    EXPECT_TRUE(loaded.Equals(&source));
    WriteFileBytes(file, "A\xE7ougue\r\nS\xE3o Jo\xE3o");  // Windows-1252 bytes
    loaded.LoadFromFile(file);
    EXPECT_EQ(loaded.ToVector(), (std::vector<String>{"Açougue", "São João"}));
    DeleteFile(file);
    EXPECT_THROW(loaded.LoadFromFile(file), EFOpenError);

    TPersistent plain;
    EXPECT_THROW(loaded.Assign(&plain), EConvertError);
}
