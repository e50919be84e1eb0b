// Fuzz target of the print set file: the input is read as a set file's
// bytes. A set that reads must format, read back as the same set with no
// problem, and format again to the same bytes.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/print_set_file.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path folder = "/sets/weekly";
    const TSetRead read = ParsePrintSet({reinterpret_cast<const char*>(data), size}, folder);
    if (read.Problems.size() > kMaxPrintSetProblems + 1) Fault("print_set_fuzzer", "more problems kept than the limit");
    for (const auto& problem : read.Problems)
        if (SetProblemMessage(problem).empty()) Fault("print_set_fuzzer", "a problem without a message");
    if (!read.Read) return 0;
    std::string error;
    const auto bytes = FormatPrintSet(read.Set, folder, error);
    if (!bytes) Fault("print_set_fuzzer", "a set that was read cannot be written: " + error);
    const TSetRead again = ParsePrintSet(*bytes, folder);
    if (!again.Read || !again.Problems.empty())
        Fault("print_set_fuzzer", "a written set reads with problems: " +
                                      (again.Problems.empty() ? std::string() : SetProblemMessage(again.Problems[0])));
    if (!(again.Set == read.Set)) Fault("print_set_fuzzer", "a set written and read back differs");
    if (FormatPrintSet(again.Set, folder, error) != bytes)
        Fault("print_set_fuzzer", "the same set was written as other bytes");
    return 0;
}
