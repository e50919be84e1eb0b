#include "cli/json_writer.h"

#include <charconv>
#include <cmath>

JsonWriter::~JsonWriter() {
    if (Out_) Flush();
}

void JsonWriter::NewLine(std::size_t Depth) {
    Buffer_ += '\n';
    Buffer_.append(Depth * 2, ' ');
}

void JsonWriter::BeforeValue(bool IsContainer) {
    if (AfterKey_) {
        AfterKey_ = false;
        return;
    }
    if (Stack_.empty()) return;
    Level& Top = Stack_.back();
    if (!Top.Empty) Buffer_ += ',';
    if (IsContainer) {
        NewLine(Stack_.size());
        Top.Multiline = true;
    } else if (!Top.Empty) {
        Buffer_ += ' ';
    }
    Top.Empty = false;
}

void JsonWriter::Open(bool IsObject, char Bracket) {
    // Expanded: the top-level object, and objects that are members of it.
    const bool Expanded = IsObject && (Stack_.empty() || (Stack_.size() == 1 && Stack_.back().IsObject));
    BeforeValue(true);
    Buffer_ += Bracket;
    Stack_.push_back(Level{IsObject, Expanded});
}

void JsonWriter::Close(char Bracket) {
    const bool Multiline = Stack_.back().Multiline;
    Stack_.pop_back();
    if (Multiline) NewLine(Stack_.size());
    Buffer_ += Bracket;
    if (Stack_.empty()) Buffer_ += '\n';
    MaybeFlush();
}

void JsonWriter::BeginObject() { Open(true, '{'); }
void JsonWriter::EndObject() { Close('}'); }
void JsonWriter::BeginArray() { Open(false, '['); }
void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::Key(std::string_view Utf8) {
    Level& Top = Stack_.back();
    if (!Top.Empty) Buffer_ += ',';
    if (Top.Expanded) {
        NewLine(Stack_.size());
        Top.Multiline = true;
    } else if (!Top.Empty) {
        Buffer_ += ' ';
    }
    Top.Empty = false;
    WriteString(Utf8);
    Buffer_ += ": ";
    AfterKey_ = true;
}

void JsonWriter::Null() {
    BeforeValue(false);
    Buffer_ += "null";
}

void JsonWriter::Value(bool V) {
    BeforeValue(false);
    Buffer_ += V ? "true" : "false";
}

void JsonWriter::Value(double V) {
    if (std::isnan(V)) return String("NaN");
    if (std::isinf(V)) return String(V > 0 ? "Infinity" : "-Infinity");
    BeforeValue(false);
    char Text[32];
    const auto Result = std::to_chars(Text, Text + sizeof Text, V);
    Buffer_.append(Text, Result.ptr);
}

void JsonWriter::WriteInt(int64_t V) {
    BeforeValue(false);
    char Text[24];
    const auto Result = std::to_chars(Text, Text + sizeof Text, V);
    Buffer_.append(Text, Result.ptr);
}

void JsonWriter::WriteUInt(uint64_t V) {
    BeforeValue(false);
    char Text[24];
    const auto Result = std::to_chars(Text, Text + sizeof Text, V);
    Buffer_.append(Text, Result.ptr);
}

void JsonWriter::String(std::string_view Utf8) {
    BeforeValue(false);
    WriteString(Utf8);
    MaybeFlush();
}

namespace {

// Length of the well-formed UTF-8 sequence at the start of S, or 0.
std::size_t Utf8SequenceLength(std::string_view S) {
    const auto Byte = [&](std::size_t I) { return static_cast<unsigned char>(S[I]); };
    const auto Cont = [&](std::size_t I) { return I < S.size() && (Byte(I) & 0xC0) == 0x80; };
    const unsigned char B0 = Byte(0);
    if (B0 >= 0xC2 && B0 <= 0xDF) return Cont(1) ? 2 : 0;
    if (B0 >= 0xE0 && B0 <= 0xEF) {
        if (S.size() < 3 || !Cont(1) || !Cont(2)) return 0;
        if (B0 == 0xE0 && Byte(1) < 0xA0) return 0;  // overlong
        if (B0 == 0xED && Byte(1) > 0x9F) return 0;  // surrogate
        return 3;
    }
    if (B0 >= 0xF0 && B0 <= 0xF4) {
        if (S.size() < 4 || !Cont(1) || !Cont(2) || !Cont(3)) return 0;
        if (B0 == 0xF0 && Byte(1) < 0x90) return 0;  // overlong
        if (B0 == 0xF4 && Byte(1) > 0x8F) return 0;  // above U+10FFFF
        return 4;
    }
    return 0;
}

}  // namespace

void JsonWriter::WriteString(std::string_view S) {
    static constexpr char kHex[] = "0123456789abcdef";
    Buffer_ += '"';
    std::size_t Plain = 0;  // start of the run of bytes copied as they are
    std::size_t I = 0;
    while (I < S.size()) {
        const unsigned char C = static_cast<unsigned char>(S[I]);
        if (C >= 0x20 && C < 0x7F && C != '"' && C != '\\') {
            ++I;
            continue;
        }
        if (C >= 0x80) {
            if (const std::size_t N = Utf8SequenceLength(S.substr(I))) {
                I += N;
                continue;
            }
        }
        Buffer_.append(S.data() + Plain, I - Plain);
        if (C == '"') {
            Buffer_ += "\\\"";
        } else if (C == '\\') {
            Buffer_ += "\\\\";
        } else if (C >= 0x80) {
            Buffer_ += "\xEF\xBF\xBD";  // U+FFFD for a byte that is not UTF-8
        } else {
            const char Escape[] = {'\\', 'u', '0', '0', kHex[C >> 4], kHex[C & 15]};
            Buffer_.append(Escape, sizeof Escape);
        }
        Plain = ++I;
    }
    Buffer_.append(S.data() + Plain, S.size() - Plain);
    Buffer_ += '"';
}

void JsonWriter::FlushBuffer() {
    if (!Failed_ && !Buffer_.empty() && std::fwrite(Buffer_.data(), 1, Buffer_.size(), Out_) != Buffer_.size())
        Failed_ = true;
    Buffer_.clear();
}

bool JsonWriter::Flush() {
    if (!Out_) return true;
    FlushBuffer();
    if (!Failed_ && (std::fflush(Out_) != 0 || std::ferror(Out_))) Failed_ = true;
    return !Failed_;
}
