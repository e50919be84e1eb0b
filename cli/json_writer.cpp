/*
 * Turns a run of calls into JSON text, working out commas, spaces and line breaks from a stack
 * with one Level per open container. A value passes through BeforeValue first, which separates it
 * from its neighbour unless Key has done so. Begin and End calls must pair up, and inside an
 * object Key comes before each value. Text gathers in buffer_ and, when there is an output file,
 * leaves it in chunks; after a failed write further text is dropped.
 */
#include "cli/json_writer.h"

#include <charconv>
#include <cmath>

JsonWriter::~JsonWriter() {
    // The result is lost here, so a caller that needs to know whether the output arrived calls
    // Flush itself beforehand.
    if (out_) Flush();
}

void JsonWriter::NewLine(std::size_t depth) {
    buffer_ += '\n';
    buffer_.append(depth * 2, ' ');
}

void JsonWriter::BeforeValue(bool isContainer) {
    // Key has already written the comma and the ": ", so a member's value adds no separator, even
    // when it is a container.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (stack_.empty()) return;
    Level& top = stack_.back();
    if (!top.Empty) buffer_ += ',';
    // In an array a container starts a new line, while plain values stay on one line, as in [1,
    // 2]. Multiline makes Close put the bracket on its own line too.
    if (isContainer) {
        NewLine(stack_.size());
        top.Multiline = true;
    } else if (!top.Empty) {
        buffer_ += ' ';
    }
    top.Empty = false;
}

void JsonWriter::Open(bool isObject, char bracket) {
    // Expanded: the top-level object, and objects that are members of it.
    const bool expanded = isObject && (stack_.empty() || (stack_.size() == 1 && stack_.back().IsObject));
    // Must run before the push: the comma and the indent belong to the enclosing level, which is
    // still on top of the stack.
    BeforeValue(true);
    buffer_ += bracket;
    stack_.push_back(Level{isObject, expanded});
}

void JsonWriter::Close(char bracket) {
    // Read before the pop removes the level. The bracket is then indented by the remaining depth,
    // level with the line that opened the container; an empty one closes at once, as {} or [].
    const bool multiline = stack_.back().Multiline;
    stack_.pop_back();
    if (multiline) NewLine(stack_.size());
    buffer_ += bracket;
    if (stack_.empty()) buffer_ += '\n';
    MaybeFlush();
}

void JsonWriter::BeginObject() { Open(true, '{'); }
void JsonWriter::EndObject() { Close('}'); }
void JsonWriter::BeginArray() { Open(false, '['); }
void JsonWriter::EndArray() { Close(']'); }

// Needs an open object, since the top of the stack is used unchecked.
void JsonWriter::Key(std::string_view utf8) {
    Level& top = stack_.back();
    if (!top.Empty) buffer_ += ',';
    if (top.Expanded) {
        NewLine(stack_.size());
        top.Multiline = true;
    } else if (!top.Empty) {
        buffer_ += ' ';
    }
    top.Empty = false;
    WriteString(utf8);
    buffer_ += ": ";
    afterKey_ = true;
}

void JsonWriter::Null() {
    BeforeValue(false);
    buffer_ += "null";
}

void JsonWriter::Value(bool v) {
    BeforeValue(false);
    buffer_ += v ? "true" : "false";
}

void JsonWriter::Value(double v) {
    // String writes its own separator, so these cases must return before BeforeValue runs here.
    if (std::isnan(v)) return String("NaN");
    if (std::isinf(v)) return String(v > 0 ? "Infinity" : "-Infinity");
    BeforeValue(false);
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, v);
    buffer_.append(text, result.ptr);
}

void JsonWriter::WriteInt(int64_t v) {
    BeforeValue(false);
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, v);
    buffer_.append(text, result.ptr);
}

void JsonWriter::WriteUInt(uint64_t v) {
    BeforeValue(false);
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, v);
    buffer_.append(text, result.ptr);
}

// Of the plain values only this one checks the buffer size; numbers wait for the next String or
// Close.
void JsonWriter::String(std::string_view utf8) {
    BeforeValue(false);
    WriteString(utf8);
    MaybeFlush();
}

namespace {

// Length of the well-formed UTF-8 sequence at the start of S, or 0.
std::size_t Utf8SequenceLength(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const auto cont = [&](std::size_t i) { return i < s.size() && (byte(i) & 0xC0) == 0x80; };
    const unsigned char b0 = byte(0);
    // C0 and C1 are left out because they could only start overlong forms. The lead byte is read
    // unchecked, so the text must not be empty.
    if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (s.size() < 3 || !cont(1) || !cont(2)) return 0;
        if (b0 == 0xE0 && byte(1) < 0xA0) return 0;  // overlong
        if (b0 == 0xED && byte(1) > 0x9F) return 0;  // surrogate
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (s.size() < 4 || !cont(1) || !cont(2) || !cont(3)) return 0;
        if (b0 == 0xF0 && byte(1) < 0x90) return 0;  // overlong
        if (b0 == 0xF4 && byte(1) > 0x8F) return 0;  // above U+10FFFF
        return 4;
    }
    return 0;
}

}  // namespace

void JsonWriter::WriteString(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    buffer_ += '"';
    // Ordinary bytes are not copied singly: the run from plain to i is appended when a byte needs
    // replacing, and once more at the end.
    std::size_t plain = 0;  // start of the run of bytes copied as they are
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            if (const std::size_t n = Utf8SequenceLength(s.substr(i))) {
                i += n;
                continue;
            }
        }
        buffer_.append(s.data() + plain, i - plain);
        if (c == '"') {
            buffer_ += "\\\"";
        } else if (c == '\\') {
            buffer_ += "\\\\";
        } else if (c >= 0x80) {
            buffer_ += "\xEF\xBF\xBD";  // U+FFFD for a byte that is not UTF-8
        } else {
            const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
            buffer_.append(escape, sizeof escape);
        }
        // Only one byte is skipped, so a sequence cut short after two bytes gives two U+FFFD.
        plain = ++i;
    }
    buffer_.append(s.data() + plain, s.size() - plain);
    buffer_ += '"';
}

void JsonWriter::FlushBuffer() {
    if (!failed_ && !buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size())
        failed_ = true;
    // Emptied after a failure too, so that a long dump to a broken output does not pile up in
    // memory.
    buffer_.clear();
}

bool JsonWriter::Flush() {
    if (!out_) return true;
    FlushBuffer();
    if (!failed_ && (std::fflush(out_) != 0 || std::ferror(out_))) failed_ = true;
    return !failed_;
}
