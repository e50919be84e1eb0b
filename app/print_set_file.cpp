/*
 * Turns a print set, a UTF-8 text of key=value lines, into a TPrintSet and back. ReadPrintSet
 * loads the bytes up to a size limit and passes them to ParsePrintSet, which feeds a TParser line
 * by line; after the header, a bad line becomes a problem in the result and reading goes on.
 * FormatPrintSet builds the text and refuses a set that reading would not give back, and
 * WritePrintSet puts that text on disk. In memory texts are Shift_JIS and paths whole; in the file
 * they are UTF-8, with paths relative to the set's folder where it is near enough.
 */
#include "app/print_set_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <set>
#include <system_error>

#include "app/texts.h"
#include "common/replace_file.h"
#include "common/sjis.h"
#include "common/text_filters.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr int kVersion = 1;
// A drawing further up than this from the set's folder is written whole.
constexpr int kMaxLevelsUp = 3;
// A problem shows at most this much of its text.
constexpr size_t kShownBytes = 120;

// The values serve as indices into the names of KeyUtf8 and into given_, so they must run from 0
// without gaps, with the keys of the way before Drawing.
enum class TKey {
    Way,
    Prefix,
    Suffix,
    InOrder,
    WaitLimit,
    Copies,
    PdfFile,
    PdfFolder,
    PdfNamePattern,
    Drawing,
    Stamp,
    Sheet
};
constexpr size_t kWayOptions = 9;  // the keys before Drawing, written in this order

struct TKeyName {
    TKey key;
    const std::string_view* sjis;
};
// Needs exactly one row for each TKey: KeyUtf8 sizes its array by the number of rows and indexes
// it by key, so a missing row would leave a key without a name or put an index past the end.
constexpr TKeyName kKeyNames[] = {
    {TKey::Way, &Texts::SetKeyWay},
    {TKey::Prefix, &Texts::SetKeyPrefix},
    {TKey::Suffix, &Texts::SetKeySuffix},
    {TKey::InOrder, &Texts::SetKeyInOrder},
    {TKey::WaitLimit, &Texts::SetKeyWaitLimit},
    {TKey::Copies, &Texts::SetKeyCopies},
    {TKey::PdfFile, &Texts::SetKeyPdfFile},
    {TKey::PdfFolder, &Texts::SetKeyPdfFolder},
    {TKey::PdfNamePattern, &Texts::SetKeyPdfNamePattern},
    {TKey::Drawing, &Texts::SetKeyDrawing},
    {TKey::Stamp, &Texts::SetKeyStamp},
    {TKey::Sheet, &Texts::SetKeySheet},
};

struct TWayName {
    TSetWayKind kind;
    const std::string_view* sjis;
};
// Read in both directions: Option looks up the kind by its name, FormatPrintSet the name by its
// kind.
constexpr TWayName kWayNames[] = {
    {TSetWayKind::JwCad, &Texts::SetWayJwCad},
    {TSetWayKind::PrinterJob, &Texts::SetWayPrinterJob},
    {TSetWayKind::PdfFile, &Texts::SetWayPdfFile},
    {TSetWayKind::PdfPerSheet, &Texts::SetWayPdfPerSheet},
};

// The program's own texts in UTF-8, as the file holds them (they all have a
// form).
std::string Utf8Of(std::string_view sjis) { return SjisToUtf8(sjis).value_or(std::string()); }

const std::string& KeyUtf8(TKey key) {
    // Converted once, at the first call. The array lives until the program ends, so the references
    // handed out stay valid.
    static const auto names = [] {
        std::array<std::string, std::size(kKeyNames)> utf8;
        for (const auto& name : kKeyNames) utf8[static_cast<size_t>(name.key)] = Utf8Of(*name.sjis);
        return utf8;
    }();
    return names[static_cast<size_t>(key)];
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// A control character other than tab; in UTF-8 and in Shift_JIS alike these
// bytes are never part of another character.
bool HoldsControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Without the cast, a byte of 0x80 and above would be negative where char is signed, and
        // would pass for a control character.
        const auto b = static_cast<unsigned char>(c);
        return (b < 0x20 && b != '\t') || b == 0x7F;
    });
}

// Text written in the file needs quotes to come back whole when it begins
// or ends with a blank, or is itself enclosed in double quotes.
bool NeedsQuotes(std::string_view utf8) {
    if (utf8.empty()) return false;
    if (IsBlank(utf8.front()) || IsBlank(utf8.back())) return true;
    // A lone quote is no enclosure and needs none, since Unquoted takes off a pair only from two
    // bytes up.
    return utf8.size() >= 2 && utf8.front() == '"' && utf8.back() == '"';
}

// Takes off one pair at most, the one WrittenText adds. A text that is itself "a" is written as
// ""a"" and comes back as "a" with its own quotes.
std::string_view Unquoted(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
    return value;
}

// What a problem shows of a UTF-8 text: its Shift_JIS form, a character
// without one (or a control character) as "?", cut short.
std::string Shown(std::string_view utf8) {
    std::string shown;
    for (size_t i = 0; i < utf8.size() && shown.size() < kShownBytes;) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells how many bytes the character has, for example 3 for 0xE3. A byte
        // that cannot lead is taken alone.
        const size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        // A character cut off by the end of the text, or followed by a byte that does not continue
        // it, is not whole and shows as "?".
        bool whole = i + length <= utf8.size();
        for (size_t k = 1; whole && k < length; ++k) whole = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        const auto sjis = whole ? Utf8ToSjis(utf8.substr(i, length)) : std::nullopt;
        if (sjis && !HoldsControl(*sjis))
            shown += *sjis;
        else
            shown += '?';
        // After a broken character only its first byte is skipped, so that a good character right
        // behind it is still shown.
        i += whole ? length : 1;
    }
    return shown;
}

// A path's text as the set holds it, with "\" and "/" both taken as
// separators; nullopt when it has no path. Separators are found by
// Shift_JIS characters, so a second byte 0x5C is never one.
std::optional<fs::path> PathOfText(std::string_view sjis, const fs::path& folder) {
    std::string separated(sjis);
    for (size_t i = 0; i < separated.size(); i += SjisCharSize(separated, i))
        if (separated[i] == '\\' || separated[i] == '/')
            separated[i] = static_cast<char>(fs::path::preferred_separator);
    auto path = SjisToPath(separated);
    if (!path) return std::nullopt;
    if (path->is_relative()) path = folder / *path;  // a path with a root but no drive takes the folder's drive
    // Reached with a relative result only when the folder itself is not whole; such a path would
    // depend on the current directory.
    if (!path->is_absolute()) return std::nullopt;
    // Works on the text alone, without looking at the disk, so a set may name files that do not
    // exist.
    return path->lexically_normal();
}

// The whole, normal path a text names, as a file or a folder (a folder
// without its trailing separator); nullopt when it names none.
std::optional<fs::path> Resolve(std::string_view sjis, const fs::path& folder, bool isFolder) {
    if (sjis.empty()) return std::nullopt;
    auto path = PathOfText(sjis, folder);
    if (!path) return std::nullopt;
    if (isFolder) {
        // "C:\out\" has no file name and becomes "C:\out", so both spellings give the same path. A
        // bare root such as "C:\" has nothing below it and stays.
        if (!path->has_filename() && path->has_relative_path()) path = path->parent_path();
        return path;
    }
    // A text that ends in a separator or in ".." names a folder, which cannot stand for a file.
    const fs::path name = path->filename();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return path;
}

// The text a whole, normal path is written as (Shift_JIS): relative to the
// folder where it lies there, below it or a few folders up, else whole;
// either only where reading it gives the same path back. nullopt when no
// form comes back, or the line would be too long to read.
std::optional<std::string> PathText(const fs::path& path, const fs::path& folder, bool isFolder, size_t keyBytes) {
    auto fits = [&](const fs::path& written) -> std::optional<std::string> {
        auto sjis = PathToSjis(written);
        if (!sjis || sjis->empty()) return std::nullopt;
        const auto back = Resolve(*sjis, folder, isFolder);
        // The Shift_JIS forms are compared as well, since path equality goes element by element
        // and does not see how the separators are written.
        if (!back || *back != path || PathToSjis(*back) != PathToSjis(path)) return std::nullopt;
        const auto utf8 = SjisToUtf8(*sjis);
        // pathLine writes a path without quotes, so a form that needs them is turned down here.
        // The 1 is for the "=" between key and value.
        if (!utf8 || HoldsControl(*utf8) || NeedsQuotes(*utf8) || keyBytes + 1 + utf8->size() > kMaxPrintSetLineBytes)
            return std::nullopt;
        return sjis;
    };
    // Empty when the two have different roots, such as two drives; the path is then written whole.
    const fs::path relative = path.lexically_relative(folder);
    if (!relative.empty()) {
        int up = 0;
        // Counts the steps up: from C:\sets\a to C:\jobs\b.jww the relative form is
        // ..\..\jobs\b.jww, two steps, which is within the limit. With four steps the whole path
        // is used.
        for (const auto& part : relative) up += part == "..";
        if (up <= kMaxLevelsUp)
            if (auto text = fits(relative)) return text;
    }
    return fits(path);
}

std::optional<int> Number(std::string_view text, int low, int high) {
    // Six digits always fit an int, so from_chars below cannot overflow. Signs, blanks and an
    // empty text give nullopt, while leading zeros are accepted: "007" is 7.
    if (text.empty() || text.size() > 6) return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value < low || value > high) return std::nullopt;
    return value;
}

// Local clock seconds of years 1..9999, the range a stamp is written in.
constexpr std::int64_t kFirstStampSecond = -62135596800;  // 0001-01-01 00:00:00
constexpr std::int64_t kLastStampSecond = 253402300799;   // 9999-12-31 23:59:59
// Eighteen nines, the largest number of the 18 digits that ParseStamp accepts.
constexpr std::int64_t kMaxStampSize = 999999999999999999;

std::optional<std::string> StampText(const TFileStamp& stamp) {
    if (stamp.ModifiedSeconds < kFirstStampSecond || stamp.ModifiedSeconds > kLastStampSecond) return std::nullopt;
    if (stamp.Size < 0 || stamp.Size > kMaxStampSize) return std::nullopt;
    using namespace std::chrono;
    // Rounds down also before 1970, where plain division would round towards zero. For -1 this
    // gives (-1 - 86399) / 86400 = -1, and inDay becomes 86399, which is 23:59:59 on 1969-12-31.
    const std::int64_t day =
        (stamp.ModifiedSeconds >= 0 ? stamp.ModifiedSeconds : stamp.ModifiedSeconds - 86399) / 86400;
    const std::int64_t inDay = stamp.ModifiedSeconds - day * 86400;
    const year_month_day date{sys_days{days{day}}};
    char text[64];
    // Date and time are padded to the fixed widths ParseStamp insists on. The longest text has 10
    // + 1 + 8 + 1 + 18 = 38 characters, so the buffer holds it.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d %lld", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(inDay / 3600), static_cast<int>(inDay / 60 % 60), static_cast<int>(inDay % 60),
                  static_cast<long long>(stamp.Size));
    return std::string(text);
}

// "YYYY-MM-DD HH:MM:SS SIZE", blanks between the three parts.
std::optional<TFileStamp> ParseStamp(std::string_view text) {
    std::vector<std::string_view> parts;
    for (size_t i = 0; i < text.size();) {
        if (IsBlank(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && !IsBlank(text[end])) ++end;
        // A fourth part makes the whole stamp invalid instead of being ignored.
        if (parts.size() == 3) return std::nullopt;
        parts.push_back(text.substr(i, end - i));
        i = end;
    }
    if (parts.size() != 3) return std::nullopt;
    const std::string_view date = parts[0], time = parts[1], size = parts[2];
    // The lengths are checked first, so the fixed positions used here and in substr below exist.
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
    if (time.size() != 8 || time[2] != ':' || time[5] != ':') return std::nullopt;
    const auto y = Number(date.substr(0, 4), 1, 9999), mo = Number(date.substr(5, 2), 1, 12),
               d = Number(date.substr(8, 2), 1, 31);
    const auto h = Number(time.substr(0, 2), 0, 23), mi = Number(time.substr(3, 2), 0, 59),
               s = Number(time.substr(6, 2), 0, 59);
    if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
    using namespace std::chrono;
    const year_month_day ymd{year(*y), month(static_cast<unsigned>(*mo)), day(static_cast<unsigned>(*d))};
    // The ranges above let 31 through for every month; this turns down days the calendar does not
    // have, such as 30 February.
    if (!ymd.ok()) return std::nullopt;
    // Number stops at six digits, so the size is checked on its own. Eighteen digits fit an int64,
    // and from_chars cannot overflow.
    if (size.empty() || size.size() > 18 ||
        !std::all_of(size.begin(), size.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    TFileStamp stamp;
    std::from_chars(size.data(), size.data() + size.size(), stamp.Size);
    // Clock time counted as if it had no time zone, the exact reverse of StampText: 1970-01-02
    // 00:00:10 gives 1 * 86400 + 10 = 86410.
    stamp.ModifiedSeconds =
        static_cast<std::int64_t>(sys_days(ymd).time_since_epoch().count()) * 86400 + *h * 3600 + *mi * 60 + *s;
    return stamp;
}

// Holds the state between lines: Sheet and Stamp lines belong to the last Drawing line above them.
// Line is called for each line in file order, then Finish once, which moves the result out and
// leaves the parser used up.
class TParser {
public:
    explicit TParser(fs::path folder) : folder_(std::move(folder)) {}

    // One line without its line end; false once nothing more is read.
    bool Line(int number, std::string_view line);
    TSetRead Finish();

private:
    void Problem(int line, TSetProblemKind kind, std::string_view utf8Text);
    bool Header(int number, std::string_view line);
    std::optional<TKey> KeyOf(std::string_view name) const;
    std::optional<std::string> Value(int number, std::string_view raw);
    void Option(int number, TKey key, const std::string& value, std::string_view raw);
    void Drawing(int number, const std::optional<std::string>& value, std::string_view raw);
    void Sheet(int number, const std::optional<std::string>& value, std::string_view raw);
    void Stamp(int number, const std::optional<std::string>& value, std::string_view raw);

    // None: no Drawing line yet, so a Sheet or Stamp line is reported. Dropped: the last drawing
    // was not taken, and its lines are skipped without a word, so that one bad drawing does not
    // fill the list of problems.
    enum class TCurrent { None, Kept, Dropped };

    fs::path folder_;
    TSetRead read_;
    bool header_ = false;
    bool stopped_ = false;
    // Indexed by TKey. A setting is marked only once its value was accepted, so a good line after
    // a bad one with the same key still counts.
    std::array<bool, kWayOptions> given_{};
    TCurrent current_ = TCurrent::None;
    bool stampGiven_ = false;
    std::set<std::string> paths_;  // the drawings kept
    std::set<std::string> keys_;   // the current drawing's keys
    // Counts over all drawings together, unlike keys_, which starts anew with each drawing.
    size_t sheets_ = 0;
    // Set when a limit is first reported, so that the lines after it do not report it again.
    bool drawingsFull_ = false, sheetsFull_ = false;
};

// After the last problem that fits, one TooManyProblems entry is added. The list is then one
// longer than the limit, neither branch applies any more, and later problems are dropped.
void TParser::Problem(int line, TSetProblemKind kind, std::string_view utf8Text) {
    auto& problems = read_.Problems;
    if (problems.size() < kMaxPrintSetProblems)
        problems.push_back({line, kind, Shown(utf8Text)});
    else if (problems.size() == kMaxPrintSetProblems)
        problems.push_back({line, TSetProblemKind::TooManyProblems, {}});
}

bool TParser::Header(int number, std::string_view line) {
    const std::string name = Utf8Of(Texts::PrintSetHeader);
    // substr throws when it starts past the end, so a line shorter than the header name must be
    // capped here.
    const std::string_view rest = line.substr(std::min(line.size(), name.size()));
    // The name must end the line or be followed by a blank, so a longer word that merely begins
    // with it is no header.
    if (line.substr(0, name.size()) != name || (!rest.empty() && !IsBlank(rest.front()))) {
        Problem(number, TSetProblemKind::NotASetFile, line);
        stopped_ = true;
        return false;
    }
    // Set before the version is looked at: a missing, unreadable or other version is reported
    // below but does not stop the reading.
    header_ = true;
    // Another version is read for the lines this one knows.
    if (Number(Trim(rest), 0, 999999) != kVersion) Problem(number, TSetProblemKind::UnknownVersion, Trim(rest));
    return true;
}

std::optional<TKey> TParser::KeyOf(std::string_view name) const {
    for (const auto& key : kKeyNames)
        if (KeyUtf8(key.key) == name) return key.key;
    return std::nullopt;
}

bool TParser::Line(int number, std::string_view line) {
    if (stopped_) return false;
    const std::string_view text = Trim(line);
    // Blank lines and comments are passed over before the length is checked, so a comment may be
    // longer than the limit, and may stand above the header.
    if (text.empty() || text.front() == '#' || text.front() == ';') return true;
    if (!header_) {
        if (line.size() > kMaxPrintSetLineBytes) {
            Problem(number, TSetProblemKind::NotASetFile, line);
            stopped_ = true;
            return false;
        }
        return Header(number, text);
    }
    // Split at the first "=", so a value may itself contain that sign.
    const size_t equals = text.find('=');
    // The key is found before the length check because even a Drawing line that is too long has to
    // end the drawing before it. Otherwise the sheets that follow would be added to the wrong
    // drawing.
    const std::optional<TKey> key =
        equals == std::string_view::npos ? std::nullopt : KeyOf(Trim(text.substr(0, equals)));
    if (line.size() > kMaxPrintSetLineBytes) {
        Problem(number, TSetProblemKind::LongLine, text);
        // The lines of a drawing that could not be read go with it.
        if (key == TKey::Drawing) current_ = TCurrent::Dropped;
        return true;
    }
    if (equals == std::string_view::npos) {
        Problem(number, TSetProblemKind::NoEquals, text);
        return true;
    }
    if (!key) {
        Problem(number, TSetProblemKind::UnknownKey, Trim(text.substr(0, equals)));
        return true;
    }
    const std::string_view raw = Trim(text.substr(equals + 1));
    // Value reports its own problem. Drawing is still called without a value, since it must mark
    // the current drawing as dropped; Sheet and Stamp still report a line that stands outside a
    // drawing.
    const auto value = Value(number, raw);
    switch (*key) {
        case TKey::Drawing: Drawing(number, value, raw); break;
        case TKey::Sheet: Sheet(number, value, raw); break;
        case TKey::Stamp: Stamp(number, value, raw); break;
        default:
            if (value) Option(number, *key, *value, raw);
            break;
    }
    return true;
}

std::optional<std::string> TParser::Value(int number, std::string_view raw) {
    const std::string_view text = Unquoted(raw);
    if (HoldsControl(text)) {
        Problem(number, TSetProblemKind::ControlCharacter, raw);
        return std::nullopt;
    }
    auto sjis = Utf8ToSjis(text);
    if (!sjis) Problem(number, TSetProblemKind::NotShiftJis, raw);
    return sjis;
}

void TParser::Option(int number, TKey key, const std::string& value, std::string_view raw) {
    // Only keys before Drawing get here, through the default case of Line, so the index stays
    // within given_.
    bool& given = given_[static_cast<size_t>(key)];
    if (given) {
        Problem(number, TSetProblemKind::RepeatedSetting, raw);
        return;
    }
    TSetWay& way = read_.Set.Way;
    bool good = true;
    switch (key) {
        case TKey::Way: {
            const auto* name = std::find_if(std::begin(kWayNames), std::end(kWayNames),
                                            [&](const TWayName& w) { return *w.sjis == value; });
            good = name != std::end(kWayNames);
            if (good) way.Kind = name->kind;
            break;
        }
        case TKey::Prefix: way.Prefix = value; break;
        case TKey::Suffix: way.Suffix = value; break;
        case TKey::PdfNamePattern: way.PdfNamePattern = value; break;
        case TKey::InOrder: {
            const auto on = Number(value, 0, 1);
            good = on.has_value();
            if (good) way.InOrder = *on == 1;
            break;
        }
        case TKey::WaitLimit: {
            const auto seconds = Number(value, 1, TSetWay::kMaxWaitLimitSeconds);
            good = seconds.has_value();
            if (good) way.WaitLimitSeconds = *seconds;
            break;
        }
        case TKey::Copies: {
            const auto copies = Number(value, 1, TSetWay::kMaxCopies);
            good = copies.has_value();
            if (good) way.Copies = *copies;
            break;
        }
        case TKey::PdfFile:
        case TKey::PdfFolder: {
            const bool isFolder = key == TKey::PdfFolder;
            std::string& target = isFolder ? way.PdfFolder : way.PdfFile;
            if (value.empty()) {
                // An empty path is a valid setting, meaning none was chosen, and counts as given.
                target.clear();
                break;
            }
            const auto path = Resolve(value, folder_, isFolder);
            const auto sjis = path ? PathToSjis(*path) : std::nullopt;
            // PathText serves as a test here: a path that could not be written back from this
            // folder is refused already when read. The text it returns is not used.
            if (!sjis || !PathText(*path, folder_, isFolder, KeyUtf8(key).size())) {
                Problem(number, TSetProblemKind::BadPath, raw);
                return;
            }
            target = *sjis;
            break;
        }
        default: break;
    }
    if (!good) {
        Problem(number, TSetProblemKind::BadValue, raw);
        return;
    }
    given = true;
}

void TParser::Drawing(int number, const std::optional<std::string>& value, std::string_view raw) {
    // Set before the checks, so that every early return below leaves the drawing dropped and its
    // lines are not added to the one before.
    current_ = TCurrent::Dropped;
    if (drawingsFull_ || !value) return;
    auto& drawings = read_.Set.Drawings;
    if (drawings.size() == kMaxPrintSetDrawings) {
        Problem(number, TSetProblemKind::TooManyDrawings, raw);
        drawingsFull_ = true;
        return;
    }
    const auto path = Resolve(*value, folder_, false);
    auto sjis = path ? PathToSjis(*path) : std::nullopt;
    if (!sjis || !PathText(*path, folder_, false, KeyUtf8(TKey::Drawing).size())) {
        Problem(number, TSetProblemKind::BadPath, raw);
        return;
    }
    // Compares the resolved paths, so "a.jww" and ".\a.jww" are the same drawing. The comparison
    // is by bytes, and letter case makes a difference.
    if (!paths_.insert(*sjis).second) {
        Problem(number, TSetProblemKind::RepeatedDrawing, raw);
        return;
    }
    drawings.push_back({std::move(*sjis), {}, std::nullopt});
    current_ = TCurrent::Kept;
    // Keys must differ only within one drawing; another drawing may use the same ones.
    keys_.clear();
    stampGiven_ = false;
}

void TParser::Sheet(int number, const std::optional<std::string>& value, std::string_view raw) {
    if (current_ == TCurrent::None) {
        Problem(number, TSetProblemKind::OutsideDrawing, raw);
        return;
    }
    // Nothing is reported here: the dropped drawing, the bad value or the full list was already
    // reported where it arose.
    if (current_ == TCurrent::Dropped || !value || sheetsFull_) return;
    if (value->empty()) {
        Problem(number, TSetProblemKind::BadValue, raw);
        return;
    }
    if (sheets_ == kMaxPrintSetSheets) {
        Problem(number, TSetProblemKind::TooManySheets, raw);
        sheetsFull_ = true;
        return;
    }
    if (!keys_.insert(*value).second) {
        Problem(number, TSetProblemKind::RepeatedSheet, raw);
        return;
    }
    // The kept drawing is the last in the list, since Drawing sets Kept only right after adding
    // it.
    read_.Set.Drawings.back().Keys.push_back(*value);
    ++sheets_;
}

void TParser::Stamp(int number, const std::optional<std::string>& value, std::string_view raw) {
    if (current_ == TCurrent::None) {
        Problem(number, TSetProblemKind::OutsideDrawing, raw);
        return;
    }
    if (current_ == TCurrent::Dropped || !value) return;
    if (stampGiven_) {
        Problem(number, TSetProblemKind::RepeatedSetting, raw);
        return;
    }
    const auto stamp = ParseStamp(*value);
    if (!stamp) {
        Problem(number, TSetProblemKind::BadValue, raw);
        return;
    }
    read_.Set.Drawings.back().Stamp = stamp;
    // Set only after a valid stamp, so a second line may still supply one when the first was bad.
    stampGiven_ = true;
}

TSetRead TParser::Finish() {
    // A file that is empty or holds nothing but comments ends up here. A wrong first line has set
    // stopped_ and was reported then, so it is not reported twice.
    if (!header_ && !stopped_) Problem(0, TSetProblemKind::NotASetFile, {});
    read_.Read = header_;
    if (!read_.Read) read_.Set = {};
    return std::move(read_);
}

TSetRead Refused(TSetProblemKind kind) {
    TSetRead read;
    read.Problems.push_back({0, kind, {}});
    return read;
}

// A text of the set as the file holds it (UTF-8, quoted where it must be);
// nullopt when it would not come back as the same bytes.
std::optional<std::string> WrittenText(std::string_view sjis) {
    auto utf8 = SjisToUtf8(sjis);
    // Converting back and comparing catches a text whose bytes would change on the way through
    // UTF-8, for example a character that Shift_JIS can hold under two codes.
    if (!utf8 || HoldsControl(*utf8) || Utf8ToSjis(*utf8) != sjis) return std::nullopt;
    if (NeedsQuotes(*utf8)) return "\"" + *utf8 + "\"";
    return utf8;
}

}  // namespace

TSetRead ParsePrintSet(std::string_view bytes, const fs::path& folder) {
    if (bytes.size() > kMaxPrintSetFileBytes) return Refused(TSetProblemKind::TooLarge);
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
    std::error_code error;
    // Made whole first, because Resolve gives no path when the folder it starts from is relative.
    fs::path whole = folder.is_absolute() ? folder : fs::absolute(folder, error);
    TParser parser(whole.lexically_normal());
    int number = 0;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        // Without a line end, end is npos and substr takes all that is left, so a last line that
        // is not closed is read as well.
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Counts every line from 1, blank ones and comments included, so the numbers in the
        // problems match those of a text editor.
        if (!parser.Line(++number, line)) break;
    }
    return parser.Finish();
}

TSetRead ReadPrintSet(const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return Refused(TSetProblemKind::Unreadable);
    std::ifstream in(file, std::ios::binary);
    if (!in) return Refused(TSetProblemKind::Unreadable);
    // One byte past the limit tells a file too large, whatever its size says.
    std::string bytes(kMaxPrintSetFileBytes + 1, '\0');
    // Reading a shorter file sets the end and fail bits, which is expected; only bad() below means
    // a real read error. gcount tells how much arrived.
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) return Refused(TSetProblemKind::Unreadable);
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (bytes.size() > kMaxPrintSetFileBytes) return Refused(TSetProblemKind::TooLarge);
    // Relative paths in the set start from the folder the file lies in, not from the current
    // directory.
    const fs::path whole = fs::absolute(file, error);
    return ParsePrintSet(bytes, (error ? file : whole).lexically_normal().parent_path());
}

// Builds the whole text in memory and touches no file. On nullopt, error names the value that
// could not be written; otherwise error is left as it was.
std::optional<std::string> FormatPrintSet(const TPrintSet& set, const fs::path& folder, std::string& error) {
    std::error_code failed;
    const fs::path whole = (folder.is_absolute() ? folder : fs::absolute(folder, failed)).lexically_normal();
    std::string file(kByteOrderMark);
    file += Utf8Of(Texts::PrintSetHeader) + " " + std::to_string(kVersion) + "\r\n";
    auto refuse = [&](std::string_view text) {
        error = std::string(Texts::SetCannotWrite) + std::string(Texts::SetProblemTextBegin) + std::string(text) +
                std::string(Texts::SetProblemTextEnd);
        return std::nullopt;
    };
    // False when the line would be longer than the reader accepts; nothing is added to the text
    // then.
    auto line = [&](TKey key, const std::string& utf8Value) {
        std::string text = KeyUtf8(key) + "=" + utf8Value;
        if (text.size() > kMaxPrintSetLineBytes) return false;
        file += text + "\r\n";
        return true;
    };
    auto textLine = [&](TKey key, const std::string& sjis) {
        const auto utf8 = WrittenText(sjis);
        return utf8 && line(key, *utf8);
    };
    auto pathLine = [&](TKey key, const std::string& sjis, bool isFolder) {
        // The PDF paths may be empty and are then written as a key without a value, which Option
        // reads as cleared. A drawing must have a path.
        if (sjis.empty() && key != TKey::Drawing) return line(key, {});
        const auto path = Resolve(sjis, whole, isFolder);
        const auto text = path ? PathText(*path, whole, isFolder, KeyUtf8(key).size()) : std::nullopt;
        return text && line(key, Utf8Of(*text));
    };
    const TSetWay& way = set.Way;
    const auto* kind =
        std::find_if(std::begin(kWayNames), std::end(kWayNames), [&](const TWayName& w) { return w.kind == way.Kind; });
    if (kind == std::end(kWayNames)) return refuse(std::to_string(static_cast<int>(way.Kind)));
    line(TKey::Way, Utf8Of(*kind->sjis));
    if (!textLine(TKey::Prefix, way.Prefix)) return refuse(way.Prefix);
    if (!textLine(TKey::Suffix, way.Suffix)) return refuse(way.Suffix);
    line(TKey::InOrder, way.InOrder ? "1" : "0");
    // The same ranges as in Option, since a value outside them would be reported as bad when the
    // file is read.
    if (way.WaitLimitSeconds < 1 || way.WaitLimitSeconds > TSetWay::kMaxWaitLimitSeconds)
        return refuse(std::to_string(way.WaitLimitSeconds));
    line(TKey::WaitLimit, std::to_string(way.WaitLimitSeconds));
    if (way.Copies < 1 || way.Copies > TSetWay::kMaxCopies) return refuse(std::to_string(way.Copies));
    line(TKey::Copies, std::to_string(way.Copies));
    if (!pathLine(TKey::PdfFile, way.PdfFile, false)) return refuse(way.PdfFile);
    if (!pathLine(TKey::PdfFolder, way.PdfFolder, true)) return refuse(way.PdfFolder);
    if (!textLine(TKey::PdfNamePattern, way.PdfNamePattern)) return refuse(way.PdfNamePattern);

    // What reading would drop or report is refused: too many drawings or
    // keys, a drawing or a key given twice.
    if (set.Drawings.size() > kMaxPrintSetDrawings) return refuse(std::to_string(set.Drawings.size()));
    // Holds resolved paths, so two spellings of one file count as the same drawing, as they do in
    // the parser.
    std::set<fs::path> paths;
    size_t sheets = 0;
    for (const auto& drawing : set.Drawings) {
        const auto path = Resolve(drawing.Path, whole, false);
        if (!path || !paths.insert(*path).second || !pathLine(TKey::Drawing, drawing.Path, false))
            return refuse(drawing.Path);
        if (drawing.Stamp) {
            const auto stamp = StampText(*drawing.Stamp);
            if (!stamp) return refuse(std::to_string(drawing.Stamp->ModifiedSeconds));
            line(TKey::Stamp, *stamp);
        }
        // The views point into the set passed in, which does not change while this runs.
        std::set<std::string_view> keys;
        for (const auto& key : drawing.Keys) {
            // The order matters: an empty or repeated key is refused before sheets goes up, so the
            // count covers the same keys the parser would count.
            if (key.empty() || !keys.insert(key).second || ++sheets > kMaxPrintSetSheets || !textLine(TKey::Sheet, key))
                return refuse(key);
        }
    }
    return file;
}

bool WritePrintSet(const fs::path& file, const TPrintSet& set, std::string& error) {
    std::error_code failed;
    const fs::path whole = fs::absolute(file, failed);
    const auto bytes = FormatPrintSet(set, (failed ? file : whole).lexically_normal().parent_path(), error);
    // The text is complete before the file is opened, so a set that is refused leaves an existing
    // file untouched.
    if (!bytes) return false;
    ReplacingFile out(file);
    if (out.IsOpen()) out.Write(bytes->data(), bytes->size());
    // Commit is tried only if the file is still open after writing. In every other case the code
    // goes on to the message below, with the reason added when there is one.
    if (out.IsOpen() && out.Commit()) return true;
    error = std::string(Texts::SetWriteFailed) + std::string(Texts::SetProblemTextBegin) +
            PathToSjis(file).value_or(std::string()) + std::string(Texts::SetProblemTextEnd) +
            (out.Error().empty() ? std::string() : " " + out.Error());
    return false;
}

std::string SetProblemMessage(const TSetProblem& problem) {
    std::string_view what;
    switch (problem.Kind) {
        case TSetProblemKind::NotASetFile: what = Texts::SetNotASetFile; break;
        case TSetProblemKind::TooLarge: what = Texts::SetTooLarge; break;
        case TSetProblemKind::Unreadable: what = Texts::SetUnreadable; break;
        case TSetProblemKind::UnknownVersion: what = Texts::SetUnknownVersion; break;
        case TSetProblemKind::LongLine: what = Texts::SetLongLine; break;
        case TSetProblemKind::NotShiftJis: what = Texts::SetNotShiftJis; break;
        case TSetProblemKind::ControlCharacter: what = Texts::SetControlCharacter; break;
        case TSetProblemKind::NoEquals: what = Texts::SetNoEquals; break;
        case TSetProblemKind::UnknownKey: what = Texts::SetUnknownKey; break;
        case TSetProblemKind::RepeatedSetting: what = Texts::SetRepeatedSetting; break;
        case TSetProblemKind::BadValue: what = Texts::SetBadValue; break;
        case TSetProblemKind::BadPath: what = Texts::SetBadPath; break;
        case TSetProblemKind::OutsideDrawing: what = Texts::SetOutsideDrawing; break;
        case TSetProblemKind::RepeatedDrawing: what = Texts::SetRepeatedDrawing; break;
        case TSetProblemKind::RepeatedSheet: what = Texts::SetRepeatedSheet; break;
        case TSetProblemKind::TooManyDrawings: what = Texts::SetTooManyDrawings; break;
        case TSetProblemKind::TooManySheets: what = Texts::SetTooManySheets; break;
        case TSetProblemKind::TooManyProblems: what = Texts::SetTooManyProblems; break;
    }
    std::string message = problem.Line > 0 ? std::to_string(problem.Line) + std::string(Texts::SetProblemLine) : "";
    message += what;
    if (!problem.Text.empty())
        message += std::string(Texts::SetProblemTextBegin) + problem.Text + std::string(Texts::SetProblemTextEnd);
    return message;
}

// Gives size and local clock time in the form ParseStamp returns, so a stamp read from a set can
// be compared with the file's present one directly. A file that is missing or cannot be queried
// has no stamp.
std::optional<TFileStamp> StampOf(const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return std::nullopt;
    const auto size = fs::file_size(file, error);
    if (error) return std::nullopt;
    const auto written = fs::last_write_time(file, error);
    if (error) return std::nullopt;
    using namespace std::chrono;
    const std::time_t seconds =
        system_clock::to_time_t(time_point_cast<system_clock::duration>(file_clock::to_sys(written)));
    const std::tm* local = std::localtime(&seconds);
    if (!local) return std::nullopt;
    // tm counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2.
    const year_month_day date{year(local->tm_year + 1900), month(static_cast<unsigned>(local->tm_mon + 1)),
                              day(static_cast<unsigned>(local->tm_mday))};
    TFileStamp stamp;
    stamp.Size = static_cast<std::int64_t>(size);
    // A leap second arrives as 60 and is cut to 59, the highest value ParseStamp accepts.
    stamp.ModifiedSeconds = static_cast<std::int64_t>(sys_days(date).time_since_epoch().count()) * 86400 +
                            local->tm_hour * 3600 + local->tm_min * 60 + std::min(local->tm_sec, 59);
    return stamp;
}
