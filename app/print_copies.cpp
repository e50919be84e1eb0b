#include "app/print_copies.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <system_error>

#include "app/file_names.h"
#include "common/replace_file.h"

namespace fs = std::filesystem;

namespace {
constexpr char kRecordFile[] = "Mulsheet.copies";
constexpr char kLockFile[] = "Mulsheet.lock";
constexpr int kGraceSliceMs = 50;

// The record is a journal, one line an event, so that a run of thousands of
// sheets appends instead of rewriting it per sheet:
//   "+" TAB size TAB time TAB name    a copy was written
//   "k" TAB name                      it stays for good
//   "-" TAB name                      it was deleted
// Names are the last field, so a tab inside one does no harm; a name with a
// line break is never recorded (nor written).
bool Recordable(const std::string& name) { return name.find_first_of("\r\n") == std::string::npos; }

template <class T>
bool ParseNumber(std::string_view text, T& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool ReadIdentity(const std::string& name, uintmax_t& size, int64_t& time) {
    const auto path = ToPath(name);
    if (!path) return false;
    std::error_code error;
    if (!fs::is_regular_file(*path, error)) return false;
    size = fs::file_size(*path, error);
    if (error) return false;
    const auto written = fs::last_write_time(*path, error);
    if (error) return false;
    time = static_cast<int64_t>(written.time_since_epoch().count());
    return true;
}

bool Exists(const std::string& name) {
    const auto path = ToPath(name);
    std::error_code error;
    return path && fs::exists(fs::symlink_status(*path, error));
}
}  // namespace

TPrintCopies::TPrintCopies(IFileLocks& locks) : locks_(locks) {}

TPrintCopies::~TPrintCopies() = default;

void TPrintCopies::SetFolder(const std::string& folder) {
    folder_ = folder;
    record_.clear();
}

std::string TPrintCopies::RecordName() const { return folder_.empty() ? std::string() : folder_ + kRecordFile; }

void TPrintCopies::Load() {
    record_.clear();
    const auto path = ToPath(RecordName());
    if (!path) return;
    std::ifstream in(*path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 3 || line[1] != '\t') continue;
        const std::string_view rest = std::string_view(line).substr(2);
        if (line[0] == '+') {
            const size_t a = rest.find('\t');
            const size_t b = a == std::string_view::npos ? a : rest.find('\t', a + 1);
            Entry entry;
            if (b == std::string_view::npos || !ParseNumber(rest.substr(0, a), entry.size) ||
                !ParseNumber(rest.substr(a + 1, b - a - 1), entry.time))
                continue;
            record_[std::string(rest.substr(b + 1))] = entry;
        } else if (line[0] == 'k') {
            if (const auto found = record_.find(std::string(rest)); found != record_.end()) found->second.kept = true;
        } else if (line[0] == '-') {
            record_.erase(std::string(rest));
        }
    }
}

void TPrintCopies::Append(const std::string& line) {
    const auto path = ToPath(RecordName());
    if (!path) return;
    std::ofstream out(*path, std::ios::binary | std::ios::app);
    out << line << '\n';
}

void TPrintCopies::Rewrite() {
    const auto path = ToPath(RecordName());
    if (!path) return;
    std::error_code error;
    if (record_.empty()) {
        fs::remove(*path, error);
        return;
    }
    std::string text;
    for (const auto& [name, entry] : record_) {
        text += "+\t" + std::to_string(entry.size) + "\t" + std::to_string(entry.time) + "\t" + name + "\n";
        if (entry.kept) text += "k\t" + name + "\n";
    }
    WriteFileReplacing(*path, text);
}

bool TPrintCopies::Matches(const std::string& name, const Entry& entry) const {
    uintmax_t size = 0;
    int64_t time = 0;
    return ReadIdentity(name, size, time) && size == entry.size && time == entry.time;
}

size_t TPrintCopies::DeleteLeftovers() {
    if (folder_.empty()) return 0;
    const auto path = ToPath(folder_ + kLockFile);
    bool heldElsewhere = false;
    auto lock = path ? locks_.TryLock(*path, heldElsewhere) : nullptr;
    if (!lock) return 0;  // another program prints here (its copies are not leftovers), or nothing can be written
    Load();
    size_t deleted = 0;
    for (auto it = record_.begin(); it != record_.end();) {
        const auto& [name, entry] = *it;
        if (entry.kept && Exists(name)) {
            ++it;
            continue;
        }
        // A file changed since it was written, or named like the loaded
        // drawing, is not a copy of ours any more: left alone, and forgotten.
        if (Matches(name, entry) && !(Protected && Protected(name))) {
            if (!Remove(name)) {
                ++it;  // tried again by the next start-up
                continue;
            }
            ++deleted;
        }
        it = record_.erase(it);
    }
    Rewrite();
    return deleted;
}

bool TPrintCopies::TakeFolder() {
    if (folder_.empty()) return true;
    if (!lock_) {
        const auto path = ToPath(folder_ + kLockFile);
        bool heldElsewhere = false;
        if (path) lock_ = locks_.TryLock(*path, heldElsewhere);
        // A folder where no lock file can be made holds no copies either:
        // the run goes on and says so sheet by sheet.
        if (!lock_ && heldElsewhere) return false;
    }
    Load();
    return true;
}

TPrintCopies::TRoom TPrintCopies::RoomFor(const std::string& name) {
    for (const auto& held : held_)
        if (held.name == name) return TRoom::InUse;
    if (!Exists(name)) return TRoom::Free;
    const auto found = record_.find(name);
    if (found == record_.end() || !Matches(name, found->second)) return TRoom::Taken;
    return TRoom::OwnCopy;
}

void TPrintCopies::Written(const std::string& name) {
    if (!Recordable(name)) return;
    Entry entry;
    if (!ReadIdentity(name, entry.size, entry.time)) return;
    entry.kept = keepAll_;
    record_[name] = entry;
    Append("+\t" + std::to_string(entry.size) + "\t" + std::to_string(entry.time) + "\t" + name);
    if (entry.kept) Append("k\t" + name);
}

void TPrintCopies::Hold(const std::string& name, std::unique_ptr<IStartedProgram> program) {
    held_.push_back({name, std::move(program)});
}

bool TPrintCopies::Remove(const std::string& name) {
    const auto path = ToPath(name);
    std::error_code error;
    if (!path || !fs::is_regular_file(*path, error)) return true;
    return fs::remove(*path, error);
}

void TPrintCopies::Delete(const std::string& name) {
    const auto found = record_.find(name);
    if (found == record_.end() || found->second.kept) return;
    // Only the file this program wrote: one changed since is somebody's.
    if (Matches(name, found->second) && !(Protected && Protected(name)) && !Remove(name)) return;
    record_.erase(found);
    Append("-\t" + name);
}

size_t TPrintCopies::Collect() {
    for (auto it = held_.begin(); it != held_.end();) {
        if (it->program && !it->program->WaitForEnd(0)) {
            ++it;
            continue;
        }
        const std::string name = it->name;
        it = held_.erase(it);
        // The same name may have been written again for a later Jw_cad.
        if (std::none_of(held_.begin(), held_.end(), [&](const HeldCopy& h) { return h.name == name; })) Delete(name);
    }
    LetGoOfFolderWhenDone();
    return held_.size();
}

void TPrintCopies::LetGoOfFolderWhenDone() {
    if (!held_.empty() || !lock_) return;
    Rewrite();  // the journal shrinks to what is left
    lock_.reset();
}

std::vector<std::string> TPrintCopies::Close(int graceMs, const std::function<bool()>& stop) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
    // Bounded by slices as well as by the clock: a program that answers at
    // once without ending must not spin here.
    for (int round = 0; Collect() > 0 && round * kGraceSliceMs < graceMs; ++round) {
        for (auto& held : held_) {
            if (std::chrono::steady_clock::now() >= deadline || (stop && stop())) break;
            held.program->WaitForEnd(kGraceSliceMs);
        }
        if (std::chrono::steady_clock::now() >= deadline || (stop && stop())) break;
    }
    std::vector<std::string> kept;
    for (const auto& held : held_) {
        const auto found = record_.find(held.name);
        if (found != record_.end() && found->second.kept) continue;  // stays for good anyway
        if (std::find(kept.begin(), kept.end(), held.name) == kept.end()) kept.push_back(held.name);
    }
    held_.clear();  // left running; their copies stay recorded
    if (lock_) lock_.reset();
    return kept;
}

void TPrintCopies::KeepAll() {
    keepAll_ = true;
    for (auto& [name, entry] : record_) {
        if (entry.kept) continue;
        entry.kept = true;
        Append("k\t" + name);
    }
}
