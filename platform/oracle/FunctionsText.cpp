// Oracle's text functions as SQLite functions, counting characters of UTF-8 text: concatenation,
// case, SUBSTR, LENGTH, INSTR, padding and trimming, REPLACE, TRANSLATE, CHR, ASCII, and LISTAGG
// in the order of its WITHIN GROUP.
#include <algorithm>
#include <deque>
#include <optional>

#include "oracle/FunctionsSupport.h"

namespace ora::sqlfn {

namespace {

// Joins any number of arguments. NULL adds nothing, so 'a', NULL, 'b' gives 'ab', and only when
// nothing at all was added does ResultText return NULL.
void f_concat(sqlite3_context* c, int n, sqlite3_value** v) {
    String r;
    for (int i = 0; i < n; ++i) {
        switch (sqlite3_value_type(v[i])) {
            case SQLITE_NULL:
                break;
            case SQLITE_INTEGER:
                r += IntegerText(sqlite3_value_int64(v[i]));
                break;
            case SQLITE_FLOAT:
                r += NumberText(sqlite3_value_double(v[i]), S(c)->nls.Decimal);
                break;
            default: {
                // The text is fetched before its byte count, since sqlite3_value_text may convert
                // the value and so change its length.
                const unsigned char* t = sqlite3_value_text(v[i]);
                if (t)
                    r.append(reinterpret_cast<const char*>(t),
                             static_cast<size_t>(sqlite3_value_bytes(v[i])));
            }
        }
    }
    ResultText(c, r);
}

void f_upper(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0])) return sqlite3_result_null(c);
    ResultText(c, unicode::Upper(Text(c, v[0])));
}

void f_lower(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0])) return sqlite3_result_null(c);
    ResultText(c, unicode::Lower(Text(c, v[0])));
}

void f_initcap(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0])) return sqlite3_result_null(c);
    ResultText(c, unicode::InitCap(Text(c, v[0])));
}

// Works in characters and cuts in bytes through the table of character starts. For 'ABCDE', -3, 2
// the position becomes 5 - 3 + 1 = 3 and endChar is min(5, 4) = 4, so the bytes from starts[2] up
// to starts[4] give 'CD'.
void f_substr(sqlite3_context* c, int n, sqlite3_value** v) {
    if (IsNull(v[0]) || IsNull(v[1]) || (n > 2 && IsNull(v[2]))) return sqlite3_result_null(c);
    String s = Text(c, v[0]);
    auto starts = CharStarts(s);
    Int64 len = static_cast<Int64>(starts.size());
    Int64 pos = IntArg(c, v[1]);
    // Position 0 means the first character; this must precede the negative case, which counts from
    // the end.
    if (pos == 0) pos = 1;
    if (pos < 0) pos = len + pos + 1;
    // A negative position beyond the start, such as -6 in five characters, has become 0 here and
    // gives NULL, as does a position past the end.
    if (pos < 1 || pos > len) return sqlite3_result_null(c);
    Int64 count = n > 2 ? static_cast<Int64>(std::trunc(Num(c, v[2]))) : len;
    if (count < 1) return sqlite3_result_null(c);
    Int64 endChar = std::min(len, pos - 1 + count);
    size_t b = starts[static_cast<size_t>(pos - 1)];
    // There is no start entry after the last character, so the end of the text stands in for it.
    size_t e = endChar >= len ? s.size() : starts[static_cast<size_t>(endChar)];
    ResultText(c, s.substr(b, e - b));
}

void f_length(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0])) return sqlite3_result_null(c);
    String s = Text(c, v[0]);
    if (s.empty()) return sqlite3_result_null(c);
    sqlite3_result_int64(c, static_cast<Int64>(CharCount(s)));
}

// Counts the bytes of the UTF-8 text, so 'é' gives 2 here and 1 in f_length.
void f_lengthb(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0])) return sqlite3_result_null(c);
    sqlite3_result_int64(c, static_cast<Int64>(Text(c, v[0]).size()));
}

// Searches by bytes and answers with a character position. The occurrence is checked before the
// position, so an occurrence below 1 raises ORA-01428 even when the position is 0.
void f_instr(sqlite3_context* c, int n, sqlite3_value** v) {
    for (int i = 0; i < n; ++i)
        if (IsNull(v[i])) return sqlite3_result_null(c);
    String s = Text(c, v[0]), sub = Text(c, v[1]);
    Int64 pos = n > 2 ? IntArg(c, v[2]) : 1;
    Int64 occ = n > 3 ? IntArg(c, v[3]) : 1;
    if (occ < 1) RaiseOra(1428, "argument '" + std::to_string(occ) + "' is out of range");
    if (pos == 0) return sqlite3_result_int64(c, 0);
    auto starts = CharStarts(s);
    Int64 len = static_cast<Int64>(starts.size());
    // Turns the byte offset of a match into a 1-based character number by binary search: in 'éa'
    // the starts are 0 and 2, so byte 2 is character 2.
    auto charAt = [&](size_t byte) {
        return static_cast<Int64>(std::lower_bound(starts.begin(), starts.end(), byte) - starts.begin()) + 1;
    };
    if (pos > 0) {
        if (pos > len) return sqlite3_result_int64(c, 0);
        size_t from = starts[static_cast<size_t>(pos - 1)];
        for (;;) {
            size_t f = s.find(sub, from);
            if (f == String::npos) return sqlite3_result_int64(c, 0);
            if (--occ == 0) return sqlite3_result_int64(c, charAt(f));
            // Moves on one byte instead of the whole match, so overlapping matches count: the
            // second 'AA' in 'AAA' is at 2. Landing inside a multibyte character does no harm, as
            // valid UTF-8 text matches only where a character starts.
            from = f + 1;
        }
    }
    // negative position: search backwards from that character
    Int64 startChar = len + pos + 1;
    if (startChar < 1) return sqlite3_result_int64(c, 0);
    size_t from = starts[static_cast<size_t>(startChar - 1)];
    for (;;) {
        // The offset limits where a match may start, not where it ends. In 'ABCABC' with position
        // -2, startChar is 5 and the search for 'BC' finds byte 4, which is character 5.
        size_t f = s.rfind(sub, from);
        if (f == String::npos) return sqlite3_result_int64(c, 0);
        if (--occ == 0) return sqlite3_result_int64(c, charAt(f));
        // Must come before the subtraction: f is unsigned, and 0 - 1 would wrap to the largest
        // offset and start the search again from the end.
        if (f == 0) return sqlite3_result_int64(c, 0);
        from = f - 1;
    }
}

// Shared by LPAD and RPAD; left only decides the side the filling goes on. Widths count
// characters, not bytes. LPAD('7', 4, 'ab') needs three characters, takes 'a', 'b', 'a' and gives
// 'aba7'.
void Pad(sqlite3_context* c, int n, sqlite3_value** v, bool left) {
    if (IsNull(v[0]) || IsNull(v[1]) || (n > 2 && IsNull(v[2]))) return sqlite3_result_null(c);
    String s = Text(c, v[0]);
    Int64 width = static_cast<Int64>(std::trunc(Num(c, v[1])));
    String pad = n > 2 ? Text(c, v[2]) : String(" ");
    if (width <= 0 || pad.empty()) return sqlite3_result_null(c);
    // Also bounds the fill loop below, which runs once for each missing character.
    if (width > kMaxText) width = kMaxText;  // the longest text a SQL expression holds
    auto starts = CharStarts(s);
    Int64 len = static_cast<Int64>(starts.size());
    if (len >= width)
        return ResultText(c, s.substr(0, width >= len ? s.size() : starts[static_cast<size_t>(width)]));
    auto padStarts = CharStarts(pad);
    String fill;
    Int64 need = width - len;
    for (Int64 k = 0; k < need; ++k) {
        // Wraps around the padding by whole characters, so a multibyte padding character is never
        // split.
        size_t pi = static_cast<size_t>(k) % padStarts.size();
        size_t b = padStarts[pi], e = pi + 1 < padStarts.size() ? padStarts[pi + 1] : pad.size();
        fill.append(pad, b, e - b);
    }
    ResultText(c, left ? fill + s : s + fill);
}

void f_lpad(sqlite3_context* c, int n, sqlite3_value** v) {
    Pad(c, n, v, true);
}
void f_rpad(sqlite3_context* c, int n, sqlite3_value** v) {
    Pad(c, n, v, false);
}

// Shared by the three trims, with first and last as a half-open range of character indexes.
// Trimming 'x' from both sides of 'xxAx' moves first to 2 and last to 3, which leaves 'A'.
void Trim(sqlite3_context* c, int n, sqlite3_value** v, bool left, bool right) {
    if (IsNull(v[0]) || (n > 1 && IsNull(v[1]))) return sqlite3_result_null(c);
    String s = Text(c, v[0]);
    String set = n > 1 ? Text(c, v[1]) : String(" ");
    // The second argument is a set of characters, not a word: each whole character of the text is
    // looked up in it, in whatever order the set lists them.
    auto in = [&](size_t b, size_t e) { return set.find(s.substr(b, e - b)) != String::npos; };
    auto starts = CharStarts(s);
    size_t first = 0, last = starts.size();
    auto endOf = [&](size_t k) { return k + 1 < starts.size() ? starts[k + 1] : s.size(); };
    if (left)
        while (first < last && in(starts[first], endOf(first))) ++first;
    if (right)
        while (last > first && in(starts[last - 1], endOf(last - 1))) --last;
    // Everything was trimmed, or the text was empty. Returning here also keeps last - 1 and
    // starts[first] below within the table.
    if (first >= last) return sqlite3_result_null(c);
    ResultText(c, s.substr(starts[first], endOf(last - 1) - starts[first]));
}

void f_trim(sqlite3_context* c, int n, sqlite3_value** v) {
    Trim(c, n, v, true, true);
}
void f_ltrim(sqlite3_context* c, int n, sqlite3_value** v) {
    Trim(c, n, v, true, false);
}
void f_rtrim(sqlite3_context* c, int n, sqlite3_value** v) {
    Trim(c, n, v, false, true);
}

void f_replace(sqlite3_context* c, int n, sqlite3_value** v) {
    if (IsNull(v[0])) return sqlite3_result_null(c);
    String s = Text(c, v[0]);
    String from = IsNull(v[1]) ? String() : Text(c, v[1]);
    String to = n > 2 && !IsNull(v[2]) ? Text(c, v[2]) : String();
    // An empty search text would match at every position without moving p forward, so the loop
    // below would not end; the text is returned unchanged instead.
    if (from.empty()) return ResultText(c, s);
    String r;
    size_t p = 0;
    for (;;) {
        size_t f = s.find(from, p);
        if (f == String::npos) break;
        r.append(s, p, f - p);
        r += to;
        // Continues after the match in the source text, so matches do not overlap and the
        // replacement is not searched again: replacing 'aa' by 'a' in 'aaa' gives 'aa'.
        p = f + from.size();
    }
    r.append(s, p, String::npos);
    ResultText(c, r);
}

// Maps character by character: the position in the second argument picks the character at the same
// position in the third. 'a1b2' with 'a12' and 'x9' gives 'x9b': 'b' is not listed and stays,
// while '2' has no partner and is dropped.
void f_translate(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0]) || IsNull(v[1]) || IsNull(v[2])) return sqlite3_result_null(c);
    String s = Text(c, v[0]), from = Text(c, v[1]), to = Text(c, v[2]);
    auto split = [](const String& x) {
        std::vector<String> r;
        auto st = CharStarts(x);
        for (size_t k = 0; k < st.size(); ++k)
            r.push_back(x.substr(st[k], (k + 1 < st.size() ? st[k + 1] : x.size()) - st[k]));
        return r;
    };
    auto sc = split(s), fc = split(from), tc = split(to);
    String r;
    for (const auto& ch : sc) {
        // Finds the first occurrence, so when the second argument repeats a character, only its
        // first mapping counts.
        auto it = std::find(fc.begin(), fc.end(), ch);
        if (it == fc.end()) {
            r += ch;
            continue;
        }
        size_t k = static_cast<size_t>(it - fc.begin());
        if (k < tc.size()) r += tc[k];
    }
    ResultText(c, r);
}

void f_chr(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0])) return sqlite3_result_null(c);
    Int64 code = static_cast<Int64>(Num(c, v[0]));
    String r;
    if (code < 0x80) {
        r += static_cast<char>(code);
    } else if (code < 0x100) {  // the single-byte code page of the original database
        // Appended as a code point and not as a raw byte, so the result stays valid UTF-8: 233
        // becomes the two bytes of 'é'.
        unicode::Append(r, static_cast<char32_t>(code));
    } else {
        r += '?';
    }
    if (code == 0) return sqlite3_result_text(c, "\0", 1, SQLITE_TRANSIENT);
    ResultText(c, r);
}

// Decodes only the first character and returns its code point, not its first byte, so 'é' gives
// 233 and CHR(233) gives it back.
void f_ascii(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0])) return sqlite3_result_null(c);
    String s = Text(c, v[0]);
    if (s.empty()) return sqlite3_result_null(c);
    size_t i = 0;
    sqlite3_result_int64(c, static_cast<Int64>(unicode::Decode(s, i)));
}

// LISTAGG ... WITHIN GROUP (ORDER BY ...): ora_listagg(value, separator, key1, how1, key2, how2, ...)
// keeps each non-null value with its sort keys and joins them in the keys' order at the end. `how`
// is 1 for DESC, plus 2 when NULLs come first (Oracle's default: last ascending, first descending).
// Numbers compare by value and sort before texts, texts by their bytes (a binary sort); rows whose
// keys tie keep the order they came in.
struct ListaggKey {
    int kind = 0;  // 0 NULL, 1 number, 2 text
    double num = 0;
    String text;
};
struct ListaggEntry {
    String value;
    std::vector<ListaggKey> keys;
};
struct ListaggState {
    bool ready = false;  // the separator and the directions read from the first row
    String separator;
    std::vector<int> how;
    std::deque<ListaggEntry> entries;
    // Must be reset wherever entries changes, as ListaggStep and ListaggInverse do; otherwise
    // ListaggJoined returns the text of an earlier frame.
    std::optional<String> joined;  // the entries joined, until the next row comes or goes
};

// SQLite's context is raw zeroed memory that runs no constructors or destructors, so it holds only
// a pointer to the state on the heap. Without create the size is 0, which gives null when no row
// was ever stepped. ListaggFinal deletes the state.
ListaggState* Listagg(sqlite3_context* c, bool create) {
    auto** p = static_cast<ListaggState**>(sqlite3_aggregate_context(c, create ? sizeof(ListaggState*) : 0));
    if (!p) return nullptr;
    if (!*p && create) *p = new ListaggState;
    return *p;
}

void ListaggStep(sqlite3_context* c, int n, sqlite3_value** v) {
    ListaggState* st = Listagg(c, true);
    if (!st) return sqlite3_result_error_nomem(c);
    if (!st->ready) {
        // Done before the test for a NULL value, so the separator and directions are known even
        // when the first row adds no entry. Directions sit at arguments 3, 5 and so on, each just
        // after its key.
        st->ready = true;
        if (n > 1 && !IsNull(v[1])) st->separator = Text(c, v[1]);
        for (int i = 3; i < n; i += 2) st->how.push_back(static_cast<int>(sqlite3_value_int(v[i])));
    }
    // ListaggInverse skips rows by the same test. The two must stay alike, or a row leaving the
    // frame would remove another row's entry.
    if (IsNull(v[0])) return;
    ListaggEntry e;
    e.value = Text(c, v[0]);
    for (int i = 2; i + 1 < n; i += 2) {
        ListaggKey k;
        const int t = sqlite3_value_type(v[i]);
        if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
            k.kind = 1;
            k.num = sqlite3_value_double(v[i]);
        } else if (t != SQLITE_NULL) {
            k.kind = 2;
            k.text = RawText(v[i]);
        }
        e.keys.push_back(std::move(k));
    }
    st->entries.push_back(std::move(e));
    st->joined.reset();
}

// The values of the rows in the frame joined in the keys' order. The entries stay in the order the
// rows came in (a row leaving an analytic frame is the first one still in it); the sorted join is
// kept until the frame changes, so each row of a partition does not sort it again.
const String& ListaggJoined(ListaggState& st) {
    if (st.joined) return *st.joined;
    // -1 when a sorts before b, under the key's direction and NULLs' place
    const auto compare = [](const ListaggKey& a, const ListaggKey& b, int how) {
        const bool desc = (how & 1) != 0;
        const bool nullsFirst = (how & 2) != 0;
        // NULLs are placed before the direction is applied, so DESC does not move them. Comparing
        // NULL with 5 gives -1 for how 3 (DESC, NULLs first) and 1 for how 1 (DESC, NULLs last).
        if (a.kind == 0 || b.kind == 0) {
            if (a.kind == b.kind) return 0;
            return (a.kind == 0) == nullsFirst ? -1 : 1;
        }
        int r = 0;
        if (a.kind != b.kind)
            r = a.kind < b.kind ? -1 : 1;
        else if (a.kind == 1)
            r = a.num < b.num ? -1 : a.num > b.num ? 1 : 0;
        else
            r = a.text < b.text ? -1 : a.text > b.text ? 1 : 0;
        return desc ? -r : r;
    };
    // Sorts pointers and leaves the entries themselves in place, because ListaggInverse relies on
    // the front one being the oldest. The pointers hold as long as entries is not changed, which
    // nothing does during this call.
    std::vector<const ListaggEntry*> order;
    order.reserve(st.entries.size());
    for (const ListaggEntry& e : st.entries) order.push_back(&e);
    std::stable_sort(order.begin(), order.end(), [&](const ListaggEntry* a, const ListaggEntry* b) {
        for (size_t k = 0; k < a->keys.size() && k < st.how.size(); ++k)
            if (const int r = compare(a->keys[k], b->keys[k], st.how[k])) return r < 0;
        return false;
    });
    String out;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i) out += st.separator;
        out += order[i]->value;
        // The limit is on bytes, separators included, and is tested after each value so that the
        // joining stops early. Nothing has been stored in joined at that point.
        if (out.size() > 4000) RaiseOra(1489, "result of string concatenation is too long");
    }
    // The reference points into the state and lasts only until the next reset; ListaggValue passes
    // it on at once, and SQLite makes its own copy.
    return st.joined.emplace(std::move(out));
}

// A row leaving an analytic frame: its value (when it had one) is the first entry still kept.
void ListaggInverse(sqlite3_context* c, int, sqlite3_value** v) {
    ListaggState* st = Listagg(c, false);
    if (!st || IsNull(v[0]) || st->entries.empty()) return;
    st->entries.pop_front();
    st->joined.reset();
}

// Gives the current result without changing the entries, as a window function needs between rows;
// ListaggFinal uses it for the last result.
void ListaggValue(sqlite3_context* c) {
    ListaggState* st = Listagg(c, false);
    if (!st || st->entries.empty()) return sqlite3_result_null(c);
    ResultText(c, ListaggJoined(*st));
}

void ListaggFinal(sqlite3_context* c) {
    // Declared before the value is computed, so the state is freed on leaving the function, after
    // SQLite has copied the text, and also when ORA-01489 is thrown.
    TFinally free([c] { FreeAggregateState<ListaggState>(c); });
    ListaggValue(c);
}

// LISTAGG as an aggregate and, over a partition, as a window function
void RegisterListagg(Session::Impl& s) {
    // The callbacks go in SQLite's order: step, final, value, inverse. The last two are what allow
    // use with OVER. Each is wrapped in a guard, since all may raise and the exception must reach
    // the session's pending.
    sqlite3_create_window_function(s.con, "ora_listagg", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &s,
                                   Guard<ListaggStep>, GuardFinal<ListaggFinal>, GuardFinal<ListaggValue>,
                                   Guard<ListaggInverse>, nullptr);
}

}  // namespace

// The text functions: their catalogue entries, and LISTAGG
const FunctionKind& TextFunctions() {
    // Built once, on the first call, and shared by all connections; the session itself arrives
    // only at registration. CONCAT is registered for any argument count, which f_concat handles in
    // its loop.
    static const FunctionKind kind{
        {
            {{"UPPER", "ora_upper", DataKind::Text, 1, 1}, Guard<f_upper>, 1, true},
            {{"LOWER", "ora_lower", DataKind::Text, 1, 1}, Guard<f_lower>, 1, true},
            {{"INITCAP", "ora_initcap", DataKind::Text, 1, 1}, Guard<f_initcap>, 1, true},
            {{"SUBSTR", "ora_substr", DataKind::Text, 2, 3}, Guard<f_substr>, -1, true},
            {{"SUBSTRB", "ora_substr", DataKind::Text, 2, 3}},
            {{"LENGTH", "ora_length", DataKind::Number, 1, 1}, Guard<f_length>, 1, true},
            {{"LENGTHB", "ora_lengthb", DataKind::Number, 1, 1}, Guard<f_lengthb>, 1, true},
            {{"INSTR", "ora_instr", DataKind::Number, 2, 4}, Guard<f_instr>, -1, true},
            {{"LPAD", "ora_lpad", DataKind::Text, 2, 3}, Guard<f_lpad>, -1, true},
            {{"RPAD", "ora_rpad", DataKind::Text, 2, 3}, Guard<f_rpad>, -1, true},
            {{"TRIM", "ora_trim", DataKind::Text, 1, 2}, Guard<f_trim>, -1, true},
            {{"LTRIM", "ora_ltrim", DataKind::Text, 1, 2}, Guard<f_ltrim>, -1, true},
            {{"RTRIM", "ora_rtrim", DataKind::Text, 1, 2}, Guard<f_rtrim>, -1, true},
            {{"REPLACE", "ora_replace", DataKind::Text, 2, 3}, Guard<f_replace>, -1, true},
            {{"TRANSLATE", "ora_translate", DataKind::Text, 3, 3}, Guard<f_translate>, 3, true},
            {{"CHR", "ora_chr", DataKind::Text, 1, 1}, Guard<f_chr>, 1, true},
            {{"ASCII", "ora_ascii", DataKind::Number, 1, 1}, Guard<f_ascii>, 1, true},
            {{"CONCAT", "ora_concat", DataKind::Text, 2, 2}, Guard<f_concat>, -1, true},
        },
        {},
        RegisterListagg,
    };
    return kind;
}

}  // namespace ora::sqlfn
