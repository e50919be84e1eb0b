// A small streaming JSON writer for the command-line tool.
//
// Values go into an in-memory buffer that is handed to the output file in
// large chunks, so a dump of millions of values costs copies, not system
// calls. Strings are taken as UTF-8; invalid sequences become U+FFFD so that
// the output is always valid UTF-8. Doubles are written in the shortest form
// that reads back to the same value; NaN and the infinities, which JSON has
// no number for, become the strings "NaN", "Infinity" and "-Infinity".
//
// Layout: members of the top-level object and of objects nested directly in
// it go one per line; containers inside arrays start on a line of their own;
// everything else stays on one line.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class JsonWriter {
public:
    // Collects the text in memory (see Text()).
    JsonWriter() = default;
    // Writes to Out, which stays owned by the caller.
    explicit JsonWriter(std::FILE* out) : out_(out) {}
    ~JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view Utf8);

    void Null();
    void Value(bool v);
    void Value(double v);
    template <std::integral T>
    requires(!std::same_as<T, bool>) void Value(T v) {
        if constexpr (std::is_signed_v<T>)
            WriteInt(static_cast<int64_t>(v));
        else
            WriteUInt(static_cast<uint64_t>(v));
    }
    template <class T, std::size_t N>
    void Value(const std::array<T, N>& values) {
        BeginArray();
        for (const T& v : values) Value(v);
        EndArray();
    }
    // A text must go through String(); a pointer would otherwise turn into a bool.
    void Value(const char*) = delete;
    void String(std::string_view Utf8);

    // Key followed by a value; takes the value by copy so that fields of
    // packed records can be passed directly.
    template <class T>
    void Field(std::string_view name, T v) {
        Key(name);
        Value(v);
    }
    void StringField(std::string_view name, std::string_view Utf8) {
        Key(name);
        String(Utf8);
    }

    // Hands the buffered text to the output file and flushes it. Returns
    // false once any write to the file has failed.
    bool Flush();
    bool Failed() const { return failed_; }
    // The text so far, when collecting in memory.
    const std::string& Text() const { return buffer_; }

private:
    struct Level {
        bool IsObject;
        bool Expanded;  // members one per line
        bool Empty = true;
        bool Multiline = false;  // a line break was written inside
    };

    void BeforeValue(bool isContainer);
    void Open(bool isObject, char bracket);
    void Close(char bracket);
    void NewLine(std::size_t depth);
    void WriteInt(int64_t v);
    void WriteUInt(uint64_t v);
    void WriteString(std::string_view Utf8);
    void MaybeFlush() {
        if (out_ && buffer_.size() >= kFlushSize) FlushBuffer();
    }
    void FlushBuffer();

    static constexpr std::size_t kFlushSize = 1 << 16;

    std::FILE* out_ = nullptr;
    std::string buffer_;
    std::vector<Level> stack_;
    bool afterKey_ = false;
    bool failed_ = false;
};
