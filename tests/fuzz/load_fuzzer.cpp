// Fuzz target of the drawing reader: every input is written to a file and
// loaded. A drawing that loads is saved in its own version, and the copy must
// load again with the same entities. The writer's adjustments settle in one
// round: from the second save on, load and save give the same bytes. The
// global image folder stays empty, so no image is extracted or embedded.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>

#include "drawing/jwwunit.h"

namespace fs = std::filesystem;

namespace {

void RemoveFolder();

// A folder of this process alone, made once and removed at exit.
const fs::path& WorkFolder() {
    static const fs::path folder = [] {
        std::error_code error;
        fs::path base = "/dev/shm";
        if (!fs::is_directory(base, error)) base = fs::temp_directory_path();
        std::string pattern = (base / "mulsheet-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("load_fuzzer: mkdtemp");
            std::abort();
        }
        std::atexit(RemoveFolder);
        return fs::path(pattern);
    }();
    return folder;
}

void RemoveFolder() {
    std::error_code ignored;
    fs::remove_all(WorkFolder(), ignored);
}

void WriteFile(const fs::path& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || (size > 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0) {
        std::perror("load_fuzzer: cannot write the input file");
        std::abort();
    }
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "load_fuzzer: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& folder = WorkFolder();
    const fs::path input = folder / "input.jww";
    const fs::path first = folder / "first.jww";
    const fs::path second = folder / "second.jww";
    const fs::path third = folder / "third.jww";
    WriteFile(input, data, size);
    ClearBoundImages();

    TJwwData drawing;
    drawing.IsJwwFile(input);
    if (!drawing.LoadFromFile(input)) return 0;

    const int32_t version = drawing.Header.Version;
    if (!drawing.SaveToFile(first, version)) Fault("a drawing that loaded could not be saved");
    TJwwData copy;
    if (!copy.LoadFromFile(first)) Fault("the saved copy of a loaded drawing does not load");
    if (copy.Header.Version != version || copy.EntityOrder.size() != drawing.EntityOrder.size() ||
        copy.TotalEntityCount() != drawing.TotalEntityCount())
        Fault("the saved copy holds other entities than the drawing");
    if (!copy.SaveToFile(second, version)) Fault("the reloaded copy could not be saved");
    // A block tree at its size limit takes seconds to build under the
    // sanitizers; a further round would only build it again.
    if (copy.BlockTreeCount >= kMaxNestedBlockEntries) return 0;
    TJwwData again;
    if (!again.LoadFromFile(second) || !again.SaveToFile(third, version))
        Fault("the second copy does not load or save");
    if (ReadFile(second) != ReadFile(third)) Fault("load and save of a saved copy changed its bytes");
    return 0;
}
