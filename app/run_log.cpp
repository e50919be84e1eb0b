#include "app/run_log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/replace_file.h"
#include "common/sjis.h"
#include "common/text_filters.h"

namespace {

// Written for Excel on a Japanese Windows, which takes a file as UTF-8 only
// with a byte order mark: the mark opens a new log, and lines end in CR LF.
// Older logs (no mark, LF) are read and appended to all the same.
constexpr std::string_view kHeader = "日時\t図面\t用紙\t印刷用図面\t結果\t待ち時間(秒)\t備考\r\n";
constexpr std::string_view kLineEnd = "\r\n";
// The header is told from a record by its first column: a record's is a time.
constexpr std::string_view kHeaderFirstColumn = "日時";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Each outcome with its word in the log's result column.
constexpr struct {
    TSheetOutcome outcome;
    std::string_view word;
} kOutcomeWords[] = {
    {TSheetOutcome::Started, "起動"},   {TSheetOutcome::NotWritten, "書込不可"},
    {TSheetOutcome::NotStarted, "起動不可"}, {TSheetOutcome::Stopped, "中断"},
    {TSheetOutcome::TimedOut, "終了待ち時間切れ"}, {TSheetOutcome::Sent, "送信"},
    {TSheetOutcome::Refused, "印刷不可"},
};

// Tabs and line ends would break the columns; names never hold them, but a
// drawing's text may.
std::string Field(std::string_view sjis) {
    std::string text = SjisToUtf8Lossy(sjis);
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return text;
}

bool IsHeader(std::string_view line) {
    if (line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
    return line.substr(0, line.find('\t')) == kHeaderFirstColumn;
}

// True when the file is not empty and its last byte is not a line end.
bool EndsInsideALine(const std::filesystem::path& log) {
    std::ifstream in(log, std::ios::binary);
    if (!in || !in.seekg(-1, std::ios::end)) return false;
    char last = '\n';
    return in.get(last) && last != '\n';
}

// Drops the oldest lines until the log, with `adding` more bytes, is within
// the cap; the header is written again in front (also where it was lost).
void Trim(const std::filesystem::path& log, uintmax_t adding, uintmax_t capBytes) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(log, error);
    if (error || size + adding <= capBytes) return;
    std::ifstream in(log, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    size_t bodyStart = 0;
    if (IsHeader(all)) {
        bodyStart = all.find('\n');
        bodyStart = bodyStart == std::string::npos ? all.size() : bodyStart + 1;
    }
    // Keep three quarters of the cap, so that trimming is not needed on
    // every line.
    const uintmax_t keep = capBytes / 4 * 3;
    size_t from = bodyStart;
    while (from < all.size() && all.size() - from + kByteOrderMark.size() + kHeader.size() + adding > keep) {
        const size_t end = all.find('\n', from);
        from = end == std::string::npos ? all.size() : end + 1;
    }
    WriteFileReplacing(log, std::string(kByteOrderMark) + std::string(kHeader) + all.substr(from));
}

}  // namespace

std::string_view OutcomeWord(TSheetOutcome outcome) {
    for (const auto& o : kOutcomeWords)
        if (o.outcome == outcome) return o.word;
    return {};
}

bool OutcomeFailed(TSheetOutcome outcome) {
    return outcome == TSheetOutcome::NotWritten || outcome == TSheetOutcome::NotStarted ||
           outcome == TSheetOutcome::Stopped || outcome == TSheetOutcome::Refused;
}

std::string RunTimeNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    if (const std::tm* t = std::localtime(&seconds)) local = *t;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis));
    return text;
}

bool AppendRunLog(const std::filesystem::path& log, const TRunLogEntry& entry, uintmax_t capBytes) {
    char waited[32];
    std::snprintf(waited, sizeof waited, "%.1f", entry.SecondsWaited);
    std::string line = Field(entry.RunTime) + "\t" + Field(entry.Drawing) + "\t" + Field(entry.Key) + "\t" +
                       Field(entry.Copy) + "\t" + std::string(OutcomeWord(entry.Outcome)) + "\t" + waited;
    if (!entry.Note.empty()) line += "\t" + Field(entry.Note);
    line += kLineEnd;
    try {
        Trim(log, line.size() + 1, capBytes);
        std::error_code error;
        const bool fresh = !std::filesystem::exists(log, error) || std::filesystem::file_size(log, error) == 0;
        // A last line left without its line end (the log saved by an editor)
        // keeps its record: this one starts on a line of its own.
        const bool unended = !fresh && EndsInsideALine(log);
        std::ofstream out(log, std::ios::binary | std::ios::app);
        if (!out) return false;
        if (fresh) out << kByteOrderMark << kHeader;
        if (unended) out << kLineEnd;
        out << line;
        out.flush();
        return static_cast<bool>(out);
    } catch (const std::exception&) {
        return false;  // the log never stops a run
    }
}

std::set<std::string> FailedKeys(const std::vector<TSheetResult>& sheets) {
    std::set<std::string> failed;
    for (const auto& sheet : sheets)
        if (OutcomeFailed(sheet.Outcome)) failed.insert(sheet.Key);
    return failed;
}

std::set<std::string> FailedKeysOfLastRun(const std::filesystem::path& log, const std::string& drawing) {
    return FailedKeys(LastRunOfDrawing(log, drawing));
}

std::vector<TSheetResult> LastRunOfDrawing(const std::filesystem::path& log, const std::string& drawing) {
    std::vector<TSheetResult> sheets;
    std::ifstream in(log, std::ios::binary);
    if (!in) return sheets;
    const std::string wanted = Field(drawing);
    std::string line, lastRun;
    std::vector<std::vector<std::string>> rows;
    // Every line that reads as a record is one, the first too: a log may
    // have lost its header.
    for (bool first = true; std::getline(in, line); first = false) {
        // An editor may have saved it with a byte order mark and CR LF.
        if (first && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (IsHeader(line)) continue;
        auto fields = SplitText(line, '\t');
        if (fields.size() < 6 || fields[1] != wanted) continue;
        if (fields[0] != lastRun) {
            rows.clear();
            lastRun = fields[0];
        }
        rows.push_back(std::move(fields));
    }
    for (const auto& row : rows) {
        for (const auto& o : kOutcomeWords) {
            if (row[4] != o.word) continue;
            if (const auto key = Utf8ToSjis(row[2])) sheets.push_back({*key, o.outcome, drawing});
        }
    }
    return sheets;
}
