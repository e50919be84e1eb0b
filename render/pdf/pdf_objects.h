// The body of a PDF file written object by object: numbers and strings in
// PDF syntax, numbered objects and streams, the cross-reference table and
// the trailer. Knows nothing of pages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ReplacingFile;

namespace render {

// `value` with at most `decimals` decimals, no trailing zeros, no exponent
// ("12.5", "-3", "0"); not-a-number and infinities as 0.
void AppendNumber(std::string& out, double value, int decimals = 2);
// A text string (bookmarks, metadata): UTF-16BE with its byte order mark,
// in hex, so that no byte needs escaping.
std::string PdfTextString(std::u16string_view text);
// The same for a Shift_JIS text; bytes that are no character become U+FFFD.
std::string PdfTextStringOfSjis(std::string_view sjis);

class PdfObjectWriter {
public:
    // Writes the file's header. The file stays the caller's.
    explicit PdfObjectWriter(ReplacingFile& file);

    // A number for an object written later (every number handed out is
    // written, at the latest by Finish as null).
    int Reserve();
    // "n 0 obj <body> endobj".
    void WriteObject(int number, std::string_view body);
    // A stream; `dictionary` holds the entries other than /Length and
    // /Filter. Compressed (FlateDecode) unless `compress` is false.
    void WriteStream(int number, std::string_view dictionary, std::string_view data, bool compress = true);
    // The cross-reference table and the trailer naming the catalog and the
    // document's information dictionary.
    void Finish(int catalog, int info);

private:
    void Put(std::string_view bytes);
    void Begin(int number);

    ReplacingFile& file_;
    uint64_t offset_ = 0;
    std::vector<uint64_t> offsets_;  // by object number - 1; 0 while not written
};

}  // namespace render
