// Length-prefixed strings of the drawing file.
#include "common/number_text.h"
#include "common/text_filters.h"
#include "drawing/jwwstream.h"
#include "drawing/jwwunit.h"

std::string TJwwData::ReadRawString(TJwwStream& File) {
    TJwwStream::Reading reading(File, "string");
    const auto n = File.ReadValue<uint8_t>();
    if (n == 0) return {};  // most names of a drawing's tables
    size_t length = n;
    if (n == 0xFF) length = File.ReadValue<uint16_t>();
    // Never more than 65535 bytes, and never beyond the end of the file.
    File.Require(length);
    return File.ReadChars(length);
}

std::string TJwwData::ReadString(TJwwStream& File) {
    std::string s = ReadRawString(File);
    if (!IsCleanText(s)) s = CleanText(s);
    return s;
}

void TJwwData::WriteCleanString(TJwwStream& File, const std::string& S) {
    // Most texts are clean already and go out without a copy.
    if (IsCleanName(S)) return WriteString(File, S);
    WriteString(File, CleanName(S));
}

void TJwwData::WriteString(TJwwStream& File, std::string_view S) {
    const size_t length = S.size();
    // A longer string has no form in the file; refusing it keeps the length
    // prefix and the bytes that follow in agreement.
    if (length > 0xFFFF) File.Fail("string longer than 65535 bytes");
    if (length < 0xFF) {
        File.WriteValue(static_cast<uint8_t>(length));
    } else {
        const uint8_t prefix[3] = {0xFF, static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8)};
        File.Write(prefix, sizeof prefix);
    }
    File.Write(S.data(), length);
}
