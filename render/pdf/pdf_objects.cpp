/*
 * Bytes go out through Put, which counts them, so offset_ is the file position where the next
 * object starts. Reserve hands out a number, Begin notes the position under it, and Finish turns
 * the noted positions into the cross-reference table. Finish has to come last, after the objects
 * are written.
 */
#include "render/pdf/pdf_objects.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/replace_file.h"
#include "common/sjis.h"
#include "common/utf16.h"
#include "render/pdf/deflate.h"

namespace render {

void AppendNumber(std::string& out, double value, int decimals) {
    if (!std::isfinite(value)) value = 0.0;
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // A value too long for the buffer, such as 1e70 with its 71 digits, becomes 0.
    if (error != std::errc()) {
        out += '0';
        return;
    }
    std::string_view text(buffer, static_cast<size_t>(end - buffer));
    // Only zeros after a point may go: "12.50" becomes "12.5" and "3.00" becomes "3", but "100"
    // written without decimals keeps its zeros.
    if (text.find('.') != std::string_view::npos) {
        while (text.back() == '0') text.remove_suffix(1);
        if (text.back() == '.') text.remove_suffix(1);
    }
    // At two decimals -0.001 comes out as "-0.00", which is "-0" by now.
    if (text == "-0") text = "0";
    out += text;
}

std::string PdfTextString(std::u16string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "<FEFF";
    for (const char16_t unit : text)
        for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
    return out + ">";
}

std::string PdfTextStringOfSjis(std::string_view sjis) { return PdfTextString(Utf8ToUtf16(SjisToUtf8Lossy(sjis))); }

PdfObjectWriter::PdfObjectWriter(ReplacingFile& file) : file_(file) {
    // The comment's bytes above 127 tell file transfers the file is binary.
    Put("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
}

void PdfObjectWriter::Put(std::string_view bytes) {
    file_.Write(bytes.data(), bytes.size());
    offset_ += bytes.size();
}

int PdfObjectWriter::Reserve() {
    // Numbers start at 1. An offset of 0 can mean "not written" because the header already fills
    // the start of the file.
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size());
}

void PdfObjectWriter::Begin(int number) {
    offsets_[number - 1] = offset_;
    Put(std::to_string(number) + " 0 obj\n");
}

void PdfObjectWriter::WriteObject(int number, std::string_view body) {
    Begin(number);
    Put(body);
    Put("\nendobj\n");
}

void PdfObjectWriter::WriteStream(int number, std::string_view dictionary, std::string_view data, bool compress) {
    std::string packed;
    if (compress) packed = ZlibCompress(data);
    const std::string_view bytes = compress ? std::string_view(packed) : data;
    Begin(number);
    Put("<<");
    Put(dictionary);
    Put(compress ? "/Filter/FlateDecode/Length " : "/Length ");
    // The length counts the bytes as stored, after compression, without the line break before
    // endstream.
    Put(std::to_string(bytes.size()));
    Put(">>\nstream\n");
    Put(bytes);
    Put("\nendstream\nendobj\n");
}

void PdfObjectWriter::Finish(int catalog, int info) {
    for (size_t i = 0; i < offsets_.size(); ++i)
        if (offsets_[i] == 0) WriteObject(static_cast<int>(i + 1), "null");
    // Taken after the null objects, since their bytes push the table further down.
    const uint64_t table = offset_;
    std::string xref = "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
    for (const uint64_t at : offsets_) {
        const std::string digits = std::to_string(at);
        // An entry takes exactly 20 bytes: offset 1234 gives "0000001234 00000 n " and the line
        // feed.
        xref += std::string(10 - std::min<size_t>(10, digits.size()), '0') + digits + " 00000 n \n";
    }
    Put(xref);
    Put("trailer\n<</Size " + std::to_string(offsets_.size() + 1) + "/Root " + std::to_string(catalog) + " 0 R/Info " +
        std::to_string(info) + " 0 R>>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n");
}

}  // namespace render
