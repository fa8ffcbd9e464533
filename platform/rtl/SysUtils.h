// Exceptions of the run-time library. Exception is the root of everything the system raises;
// EAbort is the silent abort that the application's dispatch boundary swallows.
#pragma once

#include <exception>
#include <initializer_list>
#include <type_traits>

#include "rtl/System.h"
#include "rtl/Variants.h"  // Format takes Variants

class Exception : public std::exception, public TObject {
    TORVA_CLASS(Exception, TObject)
  public:
    explicit Exception(String message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }
    String Message;
};

class EAbort : public Exception {
    TORVA_CLASS(EAbort, Exception)
  public:
    EAbort() : Exception("Operation aborted") {}
    explicit EAbort(String message) : Exception(std::move(message)) {}
};

// Raises the silent abort.
[[noreturn]] void Abort();

class EConvertError : public Exception {
    TORVA_CLASS(EConvertError, Exception)
  public:
    using Exception::Exception;
};

// A database error. ErrorCode is the Oracle code as a positive number (1 for ORA-00001, 20001 for
// ORA-20001), 0 when the error did not come from the server; Message is the full text as Oracle
// shows it ("ORA-00001: unique constraint (...) violated").
class EDatabaseError : public Exception {
    TORVA_CLASS(EDatabaseError, Exception)
  public:
    explicit EDatabaseError(String message, int errorCode = 0)
        : Exception(std::move(message)), ErrorCode(errorCode) {}
    int ErrorCode;
};

// Raised by Variant conversions that the original refuses (Null to a number, for instance).
class EVariantError : public Exception {
    TORVA_CLASS(EVariantError, Exception)
  public:
    using Exception::Exception;
};

class EVariantTypeCastError : public EVariantError {
    TORVA_CLASS(EVariantTypeCastError, EVariantError)
  public:
    using EVariantError::EVariantError;
};

class EInOutError : public Exception {
    TORVA_CLASS(EInOutError, Exception)
  public:
    explicit EInOutError(String message, int errorCode = 0)
        : Exception(std::move(message)), ErrorCode(errorCode) {}
    int ErrorCode;
};

class EMathError : public Exception {
    TORVA_CLASS(EMathError, Exception)
  public:
    using Exception::Exception;
};

class EZeroDivide : public EMathError {
    TORVA_CLASS(EZeroDivide, EMathError)
  public:
    using EMathError::EMathError;
};

class EInvalidOp : public EMathError {
    TORVA_CLASS(EInvalidOp, EMathError)
  public:
    using EMathError::EMathError;
};

// ---------------------------------------------------------------------------------------------
// Regional settings. The process-wide FormatSettings defaults to Brazilian Portuguese; tests may
// change it, preferably through TScopedFormatSettings, which restores the previous values.
struct TFormatSettings {
    Byte CurrencyFormat = 2;  // 0 "R$1", 1 "1R$", 2 "R$ 1", 3 "1 R$"
    Byte NegCurrFormat = 9;   // the original's 16 negative layouts; 9 is "-R$ 1"
    char ThousandSeparator = '.';
    char DecimalSeparator = ',';
    Byte CurrencyDecimals = 2;
    char DateSeparator = '/';
    char TimeSeparator = ':';
    char ListSeparator = ';';
    String CurrencyString = "R$";
    String ShortDateFormat = "dd/mm/yyyy";
    String LongDateFormat = "dddd, d' de 'mmmm' de 'yyyy";
    String TimeAMString = "AM";
    String TimePMString = "PM";
    String ShortTimeFormat = "hh:nn";
    String LongTimeFormat = "hh:nn:ss";
    String ShortMonthNames[12] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                  "jul", "ago", "set", "out", "nov", "dez"};
    String LongMonthNames[12] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                 "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
    String ShortDayNames[7] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
    String LongDayNames[7] = {"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                              "quinta-feira", "sexta-feira",   "sábado"};
    Word TwoDigitYearCenturyWindow = 50;
};

extern TFormatSettings FormatSettings;

// Brazilian Portuguese settings, as FormatSettings starts.
TFormatSettings BrazilianFormatSettings();

// Replaces FormatSettings for its lifetime (by default with fresh Brazilian settings) and puts the
// previous values back when it goes out of scope.
class TScopedFormatSettings {
  public:
    TScopedFormatSettings() : TScopedFormatSettings(BrazilianFormatSettings()) {}
    explicit TScopedFormatSettings(const TFormatSettings& settings) : saved_(FormatSettings) {
        FormatSettings = settings;
    }
    ~TScopedFormatSettings() { FormatSettings = saved_; }
    TScopedFormatSettings(const TScopedFormatSettings&) = delete;
    TScopedFormatSettings& operator=(const TScopedFormatSettings&) = delete;

  private:
    TFormatSettings saved_;
};

// ---------------------------------------------------------------------------------------------
// Numbers to text and back.
enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

String IntToStr(Int64 value);
String IntToHex(Int64 value, int digits);
Integer StrToInt(const String& s);  // EConvertError "'x' is not a valid integer value"
Integer StrToIntDef(const String& s, Integer def);
bool TryStrToInt(const String& s, Integer& value);
Int64 StrToInt64(const String& s);
Int64 StrToInt64Def(const String& s, Int64 def);
bool TryStrToInt64(const String& s, Int64& value);

// Text to number with the regional decimal separator (no thousands separators), leading and
// trailing blanks allowed, optional exponent. EConvertError "'x' is not a valid floating point value".
Extended StrToFloat(const String& s);
Extended StrToFloatDef(const String& s, Extended def);
bool TryStrToFloat(const String& s, Extended& value);
bool TryStrToFloat(const String& s, double& value);
Currency StrToCurr(const String& s);
Currency StrToCurrDef(const String& s, Currency def);
bool TryStrToCurr(const String& s, Currency& value);

// 15 significant digits, no trailing zeros, scientific notation for very large or small values.
String FloatToStr(Extended value);
String FloatToStrF(Extended value, TFloatFormat format, int precision, int digits);
String CurrToStr(Currency value);
String CurrToStrF(Currency value, TFloatFormat format, int digits);
// The original's format masks: sections "pos;neg;zero", '0' and '#' placeholders, ',' for
// thousands, '.' for the decimal point, quoted literals, E+/E- notation.
String FormatFloat(const String& format, Extended value);
String FormatCurr(const String& format, Currency value);
// The same routines with explicit settings instead of the global ones (for text exchanged with
// other programs, for instance with '.' as the decimal separator). They leave FormatSettings
// alone and are safe to call from several threads.
String FloatToStr(Extended value, const TFormatSettings& settings);
String FloatToStrF(Extended value, TFloatFormat format, int precision, int digits,
                   const TFormatSettings& settings);
String CurrToStr(Currency value, const TFormatSettings& settings);
String FormatFloat(const String& format, Extended value, const TFormatSettings& settings);
Extended StrToFloat(const String& s, const TFormatSettings& settings);
Extended StrToFloatDef(const String& s, Extended def, const TFormatSettings& settings);
bool TryStrToFloat(const String& s, Extended& value, const TFormatSettings& settings);
bool TryStrToFloat(const String& s, double& value, const TFormatSettings& settings);
Currency StrToCurr(const String& s, const TFormatSettings& settings);

// ---------------------------------------------------------------------------------------------
// Dates and times. TDateTime counts days since 1899-12-30; the fraction is the time of day.
constexpr double MSecsPerDay = 86400000.0;
constexpr int MinsPerDay = 1440;
constexpr int SecsPerDay = 86400;

bool IsLeapYear(Word year);
Word DaysInAMonth(Word year, Word month);
bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date);
bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time);
TDateTime EncodeDate(Word year, Word month, Word day);  // EConvertError on an invalid date
TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec);
void DecodeDate(TDateTime date, Word& year, Word& month, Word& day);
void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec);
void DecodeDateTime(TDateTime value, Word& year, Word& month, Word& day, Word& hour, Word& min, Word& sec,
                    Word& msec);
int DayOfWeek(TDateTime date);  // 1 = Sunday .. 7 = Saturday
TDateTime IncMonth(TDateTime date, int months = 1);

// The clock. Now/Date/Time read it; by default it is the system clock in local time. Tests fix it.
// Set it on the UI thread only (it takes no lock); the engine keeps a clock of its own per session.
void SetClock(std::function<TDateTime()> clock);  // an empty function restores the system clock
TDateTime Now();
TDateTime Date();
TDateTime Time();
TDateTime SystemNow();  // always the real local time

// Fixes the clock for its lifetime and restores the previous one afterwards.
class TScopedClock {
  public:
    explicit TScopedClock(TDateTime fixed);
    explicit TScopedClock(std::function<TDateTime()> clock);
    ~TScopedClock();
    TScopedClock(const TScopedClock&) = delete;
    TScopedClock& operator=(const TScopedClock&) = delete;

  private:
    std::function<TDateTime()> saved_;
};

// Specifiers: c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz t tt
// am/pm a/p ampm, '/' and ':' as the regional separators, quoted literals; case-insensitive.
String FormatDateTime(const String& format, TDateTime value);
String DateToStr(TDateTime date);
String TimeToStr(TDateTime time);
String DateTimeToStr(TDateTime value);     // short date, plus the long time when not midnight
TDateTime StrToDate(const String& s);      // EConvertError "'x' is not a valid date"
TDateTime StrToTime(const String& s);      // EConvertError "'x' is not a valid time"
TDateTime StrToDateTime(const String& s);  // EConvertError "'x' is not a valid date and time"
TDateTime StrToDateDef(const String& s, TDateTime def);
TDateTime StrToDateTimeDef(const String& s, TDateTime def);
bool TryStrToDate(const String& s, TDateTime& value);
bool TryStrToTime(const String& s, TDateTime& value);
bool TryStrToDateTime(const String& s, TDateTime& value);
// With explicit settings.
String FormatDateTime(const String& format, TDateTime value, const TFormatSettings& settings);
String DateToStr(TDateTime date, const TFormatSettings& settings);
String TimeToStr(TDateTime time, const TFormatSettings& settings);
String DateTimeToStr(TDateTime value, const TFormatSettings& settings);
TDateTime StrToDate(const String& s, const TFormatSettings& settings);
TDateTime StrToTime(const String& s, const TFormatSettings& settings);
TDateTime StrToDateTime(const String& s, const TFormatSettings& settings);
bool TryStrToDate(const String& s, TDateTime& value, const TFormatSettings& settings);
bool TryStrToDateTime(const String& s, TDateTime& value, const TFormatSettings& settings);

// ---------------------------------------------------------------------------------------------
// Strings. Positions and lengths count characters (UTF-8 code points), 1-based as in the original.
Integer Length(const String& s);
// Count characters from position index; an index below 1 counts from the first character,
// past the end gives "", a negative count gives "".
String Copy(const String& s, Integer index, Integer count = 0x7FFFFFFF);
Integer Pos(const String& sub, const String& s);  // 0 when not found or sub is empty
void Delete(String& s, Integer index, Integer count);
void Insert(const String& sub, String& s, Integer index);
String Trim(const String& s);  // blanks and control characters (<= ' ') at both ends
String TrimLeft(const String& s);
String TrimRight(const String& s);
String UpperCase(const String& s);  // ASCII letters only
String LowerCase(const String& s);
String AnsiUpperCase(const String& s);  // also accented Latin letters
String AnsiLowerCase(const String& s);
bool SameText(const String& a, const String& b);  // ASCII case-insensitive
bool AnsiSameText(const String& a, const String& b);
bool AnsiSameStr(const String& a, const String& b);
int CompareText(const String& a, const String& b);  // ASCII case-insensitive, <0 / 0 / >0
int CompareStr(const String& a, const String& b);
int AnsiCompareText(const String& a, const String& b);
int AnsiCompareStr(const String& a, const String& b);
String QuotedStr(const String& s);  // 'it''s'
String AnsiQuotedStr(const String& s, char quote);
String AnsiDequotedStr(const String& s, char quote);
String StringOfChar(char c, Integer count);
String StringOfChar(const String& ch, Integer count);  // a (possibly multi-byte) character
bool IsDelimiter(const String& delimiters, const String& s, Integer index);
Integer LastDelimiter(const String& delimiters, const String& s);
String BoolToStr(bool b, bool useBoolStrs = false);  // "-1"/"0", or "True"/"False"
bool StrToBool(const String& s);
bool TryStrToBool(const String& s, bool& value);
String AdjustLineBreaks(const String& s);  // every CR, LF or CR LF becomes CR LF
String WrapText(const String& s, Integer maxCol);

enum TReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
using TReplaceFlags = unsigned;
String StringReplace(const String& s, const String& oldPattern, const String& newPattern,
                     TReplaceFlags flags);

// The original's Format: %s %d %u %x %f %e %g %n %m %p with [index:][-][width][.precision],
// '*' for width or precision taken from the arguments, and %% for a percent sign. Numbers use
// the regional separators. A mismatch raises EConvertError "Format '%d' invalid or incompatible
// with argument".
String Format(const String& format, std::initializer_list<Variant> args);
String Format(const String& format, std::initializer_list<Variant> args, const TFormatSettings& settings);

// Code page of the bytes that leave the system.
String Utf8ToWin1252(const String& s);  // characters outside the code page become '?'
String Win1252ToUtf8(const String& s);
// Helpers over UTF-8 text.
bool IsValidUtf8(const String& s);
String Utf8Sanitize(const String& s);  // invalid bytes read as Windows-1252
String CharToUtf8(char32_t cp);        // one code point as UTF-8

// ---------------------------------------------------------------------------------------------
// Files and folders. Paths use '/'; the Extract routines also split at '\\' so that names built
// the Windows way still come apart.
constexpr char PathDelim = '/';
bool FileExists(const String& fileName);  // a regular file (or a link to one)
bool DirectoryExists(const String& dir);
bool DeleteFile(const String& fileName);
bool RenameFile(const String& oldName, const String& newName);
bool ForceDirectories(const String& dir);
bool CreateDir(const String& dir);
bool RemoveDir(const String& dir);
String GetCurrentDir();
String ExpandFileName(const String& fileName);
String ExtractFilePath(const String& fileName);  // with the trailing delimiter
String ExtractFileDir(const String& fileName);   // without it
String ExtractFileName(const String& fileName);
String ExtractFileExt(const String& fileName);  // ".ini", "" when none
String ChangeFileExt(const String& fileName, const String& extension);
String IncludeTrailingPathDelimiter(const String& path);
String ExcludeTrailingPathDelimiter(const String& path);
// A plain file name: not empty, no path delimiter, no "." or "..", no control characters. Use it
// before making a path from a name that came from outside.
bool IsSafeFileName(const String& name);

// Whole files. ReadFileBytes/WriteFileBytes raise EInOutError with the system's reason.
// TextFromFileBytes drops a UTF-8 byte order mark and reads bytes that are not valid UTF-8 as
// Windows-1252.
String ReadFileBytes(const String& fileName);
void WriteFileBytes(const String& fileName, const String& bytes);
String TextFromFileBytes(const String& bytes);

// A file written whole or not at all. Its bytes go to a temporary file made beside the target (in
// its folder, hidden: ".NAME.~PID.XXXXXX", created exclusively with the rights a new file gets);
// Commit renames it over the target, only once the writer has checked every write and closed it.
// Until then the target stays as it was; dropped without Commit (an error, an exception) the
// temporary is removed. Temporaries of this target left by runs that were killed (of a process that
// is no longer running) are removed when the next one is made. A link stays a link (the file it leads
// to is written, made when it is not there yet), a file replaced keeps its rights, and a target that
// is not a regular file (a device such as /dev/null, a pipe) is never replaced: the file is made whole
// in the private temporary folder and Commit copies it into the target, every write checked (a
// reader that went away is EPIPE, never SIGPIPE). EInOutError, with the system's reason, when the
// temporary cannot be made, renamed or copied.
class TWholeFile {
  public:
    explicit TWholeFile(const String& target);
    ~TWholeFile();
    TWholeFile(const TWholeFile&) = delete;
    TWholeFile& operator=(const TWholeFile&) = delete;
    // Where the writer writes (an empty file when made).
    const String& TempPath() const { return temp_; }
    const String& Target() const { return target_; }
    // The target is not a regular file: TempPath is in the private temporary folder, Commit copies it.
    bool Direct() const { return direct_; }
    void Commit();

  private:
    void CopyIntoTarget();
    String target_, temp_;
    bool done_ = false;
    bool direct_ = false;  // the target is not a regular file: written as it is
};

// The host program: its executable path (ParamStr(0)) and folder. They default to the running
// executable (/proc/self/exe); the host stand-in and tests may set another.
String HostExeName();
void SetHostExeName(const String& fileName);  // "" goes back to the running executable
String HostExeDir();                          // with the trailing delimiter
String ParamStr(int index);  // 0: HostExeName(); other: the process arguments when known, else ""
int ParamCount();

// The private per-user temporary folder ($TMPDIR or /tmp, then "torva-<uid>"), created with owner-
// only rights on first use. A folder of that name that is not a real directory owned by this user
// with no group or world rights is refused with EInOutError, never used. Ends with '/'.
String PrivateTempDir();
String GetTempDir();  // the same folder, under the original's name

// ---------------------------------------------------------------------------------------------
// Small helpers of the original's System and SysUtils units.
template <class T>
void FreeAndNil(T*& object) {  // deletes the object and clears the pointer before the delete runs
    T* p = object;
    object = nullptr;
    if constexpr (std::is_base_of_v<TObject, T>) {
        if (p != nullptr) p->Free();
    } else {
        delete p;
    }
}
template <class T>
constexpr bool Assigned(const T* p) {
    return p != nullptr;
}
inline Integer AnsiPos(const String& sub, const String& s) {
    return Pos(sub, s);
}
Word CurrentYear();                                 // from the clock, so tests can fix it
String GetEnvironmentVariable(const String& name);  // "" when not set
String SysErrorMessage(int errorCode);              // the system's text for an errno value
Int64 FileSize(const String& fileName);             // -1 when the file cannot be read
// Runs a program (looked up on PATH) with these arguments, no shell between, and waits for it: its
// exit status, -1 when it could not be started or did not exit normally.
int RunProgram(const std::vector<String>& argv);
