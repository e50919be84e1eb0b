/*
 * Keeps a tree of registry keys and values in a sorted map and turns it into REGEDIT4 text and
 * back. Each key is filed under its full path, tidied by Normalize and lowered by Fold, while the
 * spelling to show is kept beside it. Callers use either OpenKey, whose key objects take Shift_JIS
 * and pass UTF-8 on, or Get and Set directly. Load hands the file's text to FromText, and Save
 * writes what ToText gives. Changes stay in memory until Save is called.
 */
#include "toolkit/headless/registry.h"

#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "common/sjis.h"
#include "common/utf16.h"

namespace {

// Lower case for ASCII letters only: paths are held in UTF-8, where every
// byte of a multi-byte character is 0x80 or above and stays as it is.
std::string Fold(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Components joined by single "\": empty components (leading, doubled or
// trailing separators) are dropped.
std::string Normalize(std::string_view path) {
    // "\A\\B\" comes out as "A\B". Once no separator is left, end is the path's size and start
    // moves past it, which ends the loop.
    std::string out;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) {
            if (!out.empty()) out += '\\';
            out += path.substr(start, end - start);
        }
        start = end + 1;
    }
    return out;
}

// An empty subKey means the key itself, so no separator is added. Doubled separators may remain in
// the result; FindKey and CreateKey normalise it.
std::string Join(std::string_view key, std::string_view subKey) {
    std::string out(key);
    if (!subKey.empty()) {
        out += '\\';
        out += subKey;
    }
    return out;
}

// A root other than ClassesRoot is filed under HKEY_CURRENT_USER.
const char* RootName(TRegistryRoot root) {
    return root == TRegistryRoot::ClassesRoot ? "HKEY_CLASSES_ROOT" : "HKEY_CURRENT_USER";
}

// Takes "\r" off the end only, so lines ending in CRLF read like those ending in LF.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Encodes the text as UTF-16, low byte first, with a closing zero unit: "A" becomes the bytes 41
// 00 00 00. Type stays at TRegistryValue's default.
TRegistryValue TextValue(std::string_view utf8) {
    TRegistryValue value;
    for (const char16_t unit : Utf8ToUtf16(utf8) + u'\0') {
        value.Data += static_cast<char>(unit & 0xFF);
        value.Data += static_cast<char>(unit >> 8);
    }
    return value;
}

// The value's text when it can be written as "text" and read back to the
// same bytes: UTF-16 with exactly one zero, at the end, and no line break.
std::optional<std::string> PlainText(const TRegistryValue& value) {
    const std::string& d = value.Data;
    // An odd size cannot be whole UTF-16 units, and the minimum of two bytes guarantees that
    // units.back() below has something to look at.
    if (value.Type != TRegistryValue::TypeString || d.size() < 2 || d.size() % 2 != 0) return std::nullopt;
    std::u16string units;
    for (size_t i = 0; i < d.size(); i += 2)
        units += static_cast<char16_t>(static_cast<unsigned char>(d[i]) | static_cast<unsigned char>(d[i + 1]) << 8);
    if (units.back() != 0) return std::nullopt;
    units.pop_back();
    if (units.find(u'\0') != std::u16string::npos) return std::nullopt;
    auto utf8 = Utf16ToUtf8(units);
    // FromText works line by line, so a line break inside the quotes would cut the value in two.
    // Such a value goes out as hex instead.
    if (!utf8 || utf8->find_first_of("\r\n") != std::string::npos) return std::nullopt;
    return utf8;
}

std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + '"';
}

// Type and bytes are both in hexadecimal: type 3 with the bytes 01 ff gives "hex(3):01,ff". Empty
// data gives "hex(3):", which ParseBytes reads back as empty.
std::string HexData(const TRegistryValue& value) {
    static const char digits[] = "0123456789abcdef";
    std::ostringstream type;
    type << std::hex << value.Type;
    std::string out = "hex(" + type.str() + "):";
    for (size_t i = 0; i < value.Data.size(); ++i) {
        const auto b = static_cast<unsigned char>(value.Data[i]);
        if (i) out += ',';
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

// A quoted text starting at s[pos]; pos ends after the closing quote.
std::optional<std::string> ParseQuoted(std::string_view s, size_t& pos) {
    if (pos >= s.size() || s[pos] != '"') return std::nullopt;
    std::string out;
    for (++pos; pos < s.size(); ++pos) {
        const char c = s[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        if (c == '\\' && pos + 1 < s.size()) ++pos;
        out += s[pos];
    }
    return std::nullopt;
}

// Refuses an empty string and any character that is not a hex digit. Callers pass at most 8 as
// maxDigits, which keeps the shifts within 32 bits.
std::optional<uint32_t> ParseHexNumber(std::string_view s, size_t maxDigits) {
    if (s.empty() || s.size() > maxDigits) return std::nullopt;
    uint32_t n = 0;
    for (const char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        n = n << 4 | static_cast<uint32_t>(d);
    }
    return n;
}

// Reads bytes such as "01, ff", with blanks allowed around each. Nothing at all is valid empty
// data, but an empty item, as in "01,,02" or after a last comma, fails the whole list.
std::optional<std::string> ParseBytes(std::string_view s) {
    std::string out;
    s = Trim(s);
    if (s.empty()) return out;
    size_t start = 0;
    while (true) {
        size_t end = s.find(',', start);
        if (end == std::string_view::npos) end = s.size();
        const auto byte = ParseHexNumber(Trim(s.substr(start, end - start)), 2);
        if (!byte) return std::nullopt;
        out += static_cast<char>(*byte);
        if (end == s.size()) return out;
        start = end + 1;
    }
}

// One value line: @=... or "name"=..., the data a quoted text, hex:...,
// hex(type):... or dword:....
std::optional<std::pair<std::string, TRegistryValue>> ParseValueLine(std::string_view line) {
    // The line must not be empty, since its first character is read unchecked; FromText skips
    // empty lines before calling. For "@" the name stays empty, which is how the key's default
    // value is stored.
    size_t pos = 0;
    std::string name;
    if (line[0] == '@') {
        pos = 1;
    } else {
        auto quoted = ParseQuoted(line, pos);
        if (!quoted) return std::nullopt;
        name = std::move(*quoted);
    }
    std::string_view rest = Trim(line.substr(pos));
    if (rest.empty() || rest[0] != '=') return std::nullopt;
    rest = Trim(rest.substr(1));

    TRegistryValue value;
    if (!rest.empty() && rest[0] == '"') {
        size_t end = 0;
        auto text = ParseQuoted(rest, end);
        // Anything but blanks after the closing quote makes the whole line unreadable.
        if (!text || !Trim(rest.substr(end)).empty()) return std::nullopt;
        value = TextValue(*text);
    } else if (rest.starts_with("hex:")) {
        auto bytes = ParseBytes(rest.substr(4));
        if (!bytes) return std::nullopt;
        value.Type = 3;
        value.Data = std::move(*bytes);
    } else if (rest.starts_with("hex(")) {
        const size_t close = rest.find("):");
        if (close == std::string_view::npos) return std::nullopt;
        // The type is hexadecimal as well: "hex(10):" means type 16.
        auto type = ParseHexNumber(rest.substr(4, close - 4), 8);
        auto bytes = ParseBytes(rest.substr(close + 2));
        if (!type || !bytes) return std::nullopt;
        value.Type = *type;
        value.Data = std::move(*bytes);
    } else if (rest.starts_with("dword:")) {
        auto n = ParseHexNumber(rest.substr(6), 8);
        if (!n) return std::nullopt;
        value.Type = 4;
        value.Data.clear();
        // The number is stored low byte first: dword:00000102 becomes the bytes 02 01 00 00.
        for (int i = 0; i < 4; ++i) value.Data += static_cast<char>(*n >> (8 * i) & 0xFF);
    } else {
        return std::nullopt;
    }
    return std::make_pair(std::move(name), std::move(value));
}

// An open key is only a path and a reference to its registry, looked up afresh at each access, so
// it holds no pointer that a reload could leave dangling. The registry must outlive it. Names
// arrive in Shift_JIS; one that cannot be converted makes Read give nullopt and Write give false.
class HeadlessRegistryKey : public IRegistryKey {
public:
    HeadlessRegistryKey(HeadlessRegistry& registry, std::string path) : registry_(registry), path_(std::move(path)) {}

    std::optional<TRegistryValue> Read(const std::string& subKey, const std::string& name) override {
        const auto sub = SjisToUtf8(subKey);
        const auto valueName = SjisToUtf8(name);
        if (!sub || !valueName) return std::nullopt;
        return registry_.Get(Join(path_, *sub), *valueName);
    }

    bool Write(const std::string& subKey, const std::string& name, const TRegistryValue& value) override {
        const auto sub = SjisToUtf8(subKey);
        const auto valueName = SjisToUtf8(name);
        if (!sub || !valueName) return false;
        // Set creates the key when it is missing, so writing to a new subKey needs no separate
        // step.
        registry_.Set(Join(path_, *sub), *valueName, value);
        return true;
    }

private:
    HeadlessRegistry& registry_;
    std::string path_;  // UTF-8, with the root's name
};

}  // namespace

const HeadlessRegistry::Key* HeadlessRegistry::FindKey(std::string_view path) const {
    // keys_ is indexed by the folded, normalised path, so each lookup has to shape its path the
    // same way.
    const auto it = keys_.find(Fold(Normalize(path)));
    return it == keys_.end() ? nullptr : &it->second;
}

// Creates the key and its ancestors, as Windows does. A new key takes the
// spelling of the ancestors that exist already.
HeadlessRegistry::Key& HeadlessRegistry::CreateKey(std::string_view path) {
    // Walks down the path one component at a time: "A\B\C" looks up or adds "a", "a\b" and
    // "a\b\c". Callers make sure the path is not empty.
    const std::string normal = Normalize(path);
    Key* key = nullptr;
    size_t start = 0;
    while (true) {
        size_t end = normal.find('\\', start);
        if (end == std::string::npos) end = normal.size();
        auto [it, added] = keys_.try_emplace(Fold(normal.substr(0, end)));
        if (added) {
            // The parent's stored spelling comes first: with "Soft\App" present, creating
            // "SOFT\APP\New" gives "Soft\App\New". The pointer to the parent stays valid because
            // inserting into a std::map moves no other element.
            it->second.Path = key ? key->Path + '\\' : std::string();
            it->second.Path += normal.substr(start, end - start);
        }
        key = &it->second;
        if (end == normal.size()) return *key;
        start = end + 1;
    }
}

bool HeadlessRegistry::KeyExists(std::string_view key) const { return FindKey(key) != nullptr; }

std::optional<TRegistryValue> HeadlessRegistry::Get(std::string_view key, std::string_view name) const {
    const Key* k = FindKey(key);
    if (!k) return std::nullopt;
    const std::string folded = Fold(name);
    for (const auto& v : k->Values)
        if (Fold(v.Name) == folded) return v.Data;
    return std::nullopt;
}

void HeadlessRegistry::Set(std::string_view key, std::string_view name, TRegistryValue value) {
    // A path of nothing but separators names no key, and CreateKey would file an entry under the
    // empty path.
    if (Normalize(key).empty()) return;
    Key& k = CreateKey(key);
    const std::string folded = Fold(name);
    // An existing value keeps its place and the spelling of its name; only its data is replaced.
    for (auto& v : k.Values) {
        if (Fold(v.Name) == folded) {
            v.Data = std::move(value);
            return;
        }
    }
    k.Values.push_back({std::string(name), std::move(value)});
}

std::unique_ptr<IRegistryKey> HeadlessRegistry::OpenKey(TRegistryRoot root, const std::string& path, bool create) {
    // Converted before the path is split: the second byte of a Shift_JIS character can be 0x5C,
    // the same as "\", while in UTF-8 that byte is always a real separator.
    const auto utf8 = SjisToUtf8(path);
    if (!utf8) return nullptr;
    const std::string full = Normalize(Join(RootName(root), *utf8));
    if (create)
        CreateKey(full);
    else if (!FindKey(full))
        return nullptr;
    return std::make_unique<HeadlessRegistryKey>(*this, full);
}

// Keys in path order; a key without values is written only when it has no
// subkeys (the subkeys' headers bring it back).
std::string HeadlessRegistry::ToText() const {
    std::string out = "REGEDIT4\n";
    for (auto it = keys_.begin(); it != keys_.end(); ++it) {
        const Key& key = it->second;
        if (key.Values.empty()) {
            // The next map entry need not be a subkey: "a-b" sorts between "a" and "a\x", because
            // "-" comes before "\". Searching from "a\" finds the first subkey, if there is one.
            const std::string children = it->first + '\\';
            const auto next = keys_.lower_bound(children);
            if (next != keys_.end() && next->first.starts_with(children)) continue;
        }
        out += "\n[" + key.Path + "]\n";
        for (const auto& v : key.Values) {
            out += v.Name.empty() ? std::string("@") : Quote(v.Name);
            out += '=';
            const auto text = PlainText(v.Data);
            out += text ? Quote(*text) : HexData(v.Data);
            out += '\n';
        }
    }
    return out;
}

void HeadlessRegistry::FromText(std::string_view text) {
    keys_.clear();
    // A leading UTF-8 byte order mark would otherwise stick to the first line and keep a header
    // there from being recognised.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

    std::vector<std::string> lines;
    bool continued = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (continued)
            lines.back() += line;
        else
            lines.emplace_back(line);
        // A trailing "\" continues the line (long hex data).
        continued = !lines.back().empty() && lines.back().back() == '\\';
        if (continued) lines.back().pop_back();
    }

    Key* current = nullptr;
    for (const std::string_view line : lines) {
        if (line.empty() || line[0] == ';' || line == "REGEDIT4") continue;
        if (line[0] == '[') {
            // Cleared before the header is checked, so the values under a header that is passed
            // over are dropped and not added to the key before it.
            current = nullptr;
            // This also turns away a lone "[", so the length computed below cannot fall under
            // zero.
            if (line.back() != ']') continue;
            const std::string_view inner = line.substr(1, line.size() - 2);
            // Deletions are not ours; a key whose name begins with "-" once
            // its separators are tidied would be written back as one.
            const std::string path = Normalize(inner);
            if (inner.starts_with("-") || path.empty() || path.starts_with("-")) continue;
            current = &CreateKey(inner);
            continue;
        }
        if (!current) continue;
        auto value = ParseValueLine(line);
        if (!value) continue;
        // Goes through Set, so when a name occurs twice under a key, the later line wins.
        Set(current->Path, value->first, std::move(value->second));
    }
}

bool HeadlessRegistry::Load() {
    // Emptied before anything can fail: when Load returns false, the registry holds nothing.
    keys_.clear();
    if (file_.empty()) return true;
    std::error_code ec;
    const bool exists = std::filesystem::exists(file_, ec);
    if (ec) return false;
    if (!exists) return true;
    FILE* f = std::fopen(file_.c_str(), "rb");
    if (!f) return false;
    std::string text;
    char buffer[16384];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return false;
    FromText(text);
    return true;
}

bool HeadlessRegistry::Save() const {
    if (file_.empty()) return true;
    const std::string text = ToText();
    std::filesystem::path temp = file_;
    // The suffix is added to the full path, so both files lie in the same folder and the rename
    // does not cross file systems.
    temp += ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Each call stands before "&& ok" so that it runs even after an earlier failure; the file is
    // closed in every case. The data is flushed and synced before the rename, so that the final
    // name does not come to stand for content not yet on disk.
    ok = std::fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(temp, file_, ec);
    if (!ok || ec) {
        // The old file is still in place here; only the temporary one is removed.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}
