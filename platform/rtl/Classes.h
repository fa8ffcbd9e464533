// TPersistent and the string lists of the original class library. TStrings is the abstract list
// that controls and queries expose (a memo's Lines, a query's SQL): they own it and hook OnChange.
// TStringList is the stand-alone list with sorting, duplicates handling and owned objects.
#pragma once

#include <functional>
#include <vector>

#include "rtl/SysUtils.h"
#include "rtl/System.h"

class TPersistent : public TObject {
    TORVA_CLASS(TPersistent, TObject)
  public:
    // Copies the contents of source. The default asks source->AssignTo(this) and raises
    // EConvertError "Cannot assign a TX to a TY" when neither side knows the other.
    virtual void Assign(const TPersistent* source);

  protected:
    virtual void AssignTo(TPersistent* dest) const;
};

class EStringListError : public Exception {
    TORVA_CLASS(EStringListError, Exception)
  public:
    using Exception::Exception;
};

using EListError = EStringListError;

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStrings : public TPersistent {
    TORVA_CLASS(TStrings, TPersistent)
  public:
    ~TStrings() override = default;

    // The storage: descendants implement these.
    virtual int Count() const = 0;
    virtual String Get(int index) const = 0;
    virtual void Put(int index, const String& s);  // default: delete and insert
    virtual TObject* GetObject(int index) const;
    virtual void PutObject(int index, TObject* object);
    virtual void Clear() = 0;
    virtual void Delete(int index) = 0;
    virtual void Insert(int index, const String& s) = 0;
    virtual void InsertObject(int index, const String& s, TObject* object);

    virtual int Add(const String& s);
    virtual int AddObject(const String& s, TObject* object);
    void Append(const String& s) { Add(s); }
    virtual void AddStrings(const TStrings* strings);
    virtual int IndexOf(const String& s) const;  // without regard to case, -1 when absent
    int IndexOfName(const String& name) const;   // without regard to case, first match
    int IndexOfObject(const TObject* object) const;
    virtual void Exchange(int index1, int index2);
    virtual void Move(int curIndex, int newIndex);
    bool Equals(const TStrings* strings) const;

    String Strings(int index) const { return Get(index); }
    void SetStrings(int index, const String& s) { Put(index, s); }
    String operator[](int index) const { return Get(index); }
    TObject* Objects(int index) const { return GetObject(index); }
    void SetObjects(int index, TObject* object) { PutObject(index, object); }

    // Name=value lines.
    String Names(int index) const;           // "" when the line has no separator
    String ValueFromIndex(int index) const;  // the text after the first separator
    void SetValueFromIndex(int index, const String& value);
    String Values(const String& name) const;  // "" when absent
    // Sets the first line of that name, appends one when absent; an empty value deletes the line.
    void SetValues(const String& name, const String& value);
    char NameValueSeparator = '=';

    // Lines joined each followed by CR LF; setting splits on CR, LF or CR LF.
    virtual String Text() const;
    virtual void SetText(const String& text);
    String CommaText() const;
    void SetCommaText(const String& text);
    String DelimitedText() const;
    void SetDelimitedText(const String& text);
    char Delimiter = ',';
    char QuoteChar = '"';
    bool StrictDelimiter = false;
    String LineBreak = "\r\n";

    // Change notification: the events fire once per outermost BeginUpdate/EndUpdate pair, or once
    // per change outside such a pair.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }
    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

    // UTF-8 files; a file that is not valid UTF-8 is read as Windows-1252. EFOpenError / EFCreateError.
    virtual void LoadFromFile(const String& fileName);
    virtual void SaveToFile(const String& fileName) const;

    void Assign(const TPersistent* source) override;

    std::vector<String> ToVector() const;

  protected:
    virtual void Changed();
    virtual void Changing();
    virtual void SetUpdateState(bool updating);
    void Error(const String& message, int data) const;

  private:
    String JoinDelimited(char delimiter, char quoteChar, bool strict) const;
    void SplitDelimited(const String& text, char delimiter, char quoteChar, bool strict);

    int updateCount_ = 0;
};

class EFOpenError : public Exception {
    TORVA_CLASS(EFOpenError, Exception)
  public:
    using Exception::Exception;
};

class EFCreateError : public Exception {
    TORVA_CLASS(EFCreateError, Exception)
  public:
    using Exception::Exception;
};

class TStringList : public TStrings {
    TORVA_CLASS(TStringList, TStrings)
  public:
    TStringList() = default;
    explicit TStringList(bool ownsObjects) : OwnsObjects(ownsObjects) {}
    ~TStringList() override;
    TStringList(const TStringList& other);
    TStringList& operator=(const TStringList& other);

    int Count() const override { return static_cast<int>(items_.size()); }
    String Get(int index) const override;
    void Put(int index, const String& s) override;
    TObject* GetObject(int index) const override;
    void PutObject(int index, TObject* object) override;
    void Clear() override;
    void Delete(int index) override;
    void Insert(int index, const String& s) override;
    void InsertObject(int index, const String& s, TObject* object) override;
    int Add(const String& s) override;
    int AddObject(const String& s, TObject* object) override;
    int IndexOf(const String& s) const override;
    void Exchange(int index1, int index2) override;

    // Binary search in a sorted list: true and the index when found, else false and the index
    // where s would go.
    virtual bool Find(const String& s, int& index) const;
    virtual void Sort();
    void CustomSort(const std::function<int(TStringList* list, int index1, int index2)>& compare);

    bool Sorted() const { return sorted_; }
    void SetSorted(bool value);
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool value);
    TDuplicates Duplicates = dupIgnore;
    bool OwnsObjects = false;  // objects are freed (Free) with their lines

  protected:
    virtual int CompareStrings(const String& a, const String& b) const;

  private:
    struct Item {
        String Text;
        TObject* Object = nullptr;
    };
    void CheckIndex(int index, bool allowEnd = false) const;
    void InsertItem(int index, const String& s, TObject* object);

    std::vector<Item> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
};
