// Fuzz target of the drawing reader and writer, in memory. A drawing that
// loads is saved in its own version, and the copy must load whole with the
// same entities; the writer's adjustments settle in one round: from the
// second save on, load and save give the same bytes. A drawing read in part
// (version 220 or later) must save as well, into a copy that loads whole with
// what was read: the print run and `mulsheet save` write such copies. A failed
// load names a place inside the input. The global image folder stays empty,
// so no image is extracted or embedded.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "drawing/jwwunit.h"

namespace {

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "drawing_fuzzer: %s\n", what);
    std::abort();
}

bool SameEntities(const TEntJwwEntityList& a, const TEntJwwEntityList& b) {
    return a.EntityOrder.size() == b.EntityOrder.size() && a.LineCount == b.LineCount && a.ArcCount == b.ArcCount &&
           a.PointCount == b.PointCount && a.TextCount == b.TextCount && a.DimensionCount == b.DimensionCount &&
           a.SolidCount == b.SolidCount && a.BlockInsertCount == b.BlockInsertCount;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TJwwData drawing;
    const bool whole = drawing.LoadFromMemory(data, size);
    if (whole == drawing.LoadFailure.has_value()) Fault("the load result and its failure disagree");
    if (!whole && drawing.LoadFailure->Offset > size) Fault("a load failure lies beyond the input");
    const int32_t version = drawing.Header.Version;
    if (version < kMinReadableVersion) return 0;

    std::string first;
    if (!drawing.SaveToMemory(first, version)) Fault("a drawing that loaded could not be saved");
    TJwwData copy;
    if (!copy.LoadFromMemory(first.data(), first.size())) Fault("the saved copy of a loaded drawing does not load");
    if (copy.Header.Version != version || !SameEntities(copy, drawing) ||
        copy.BlockDefCount != drawing.UsedBlockDefCount)
        Fault("the saved copy holds other entities than the drawing");
    // The copy of a partial read is a whole drawing made by the writer, as
    // the copies of whole reads are; their settling is checked on those.
    if (!whole) return 0;

    std::string second;
    if (!copy.SaveToMemory(second, version)) Fault("the reloaded copy could not be saved");
    // Load and save depend on the bytes alone: when the first copy came back
    // unchanged, the second would as well, and the last round is known.
    if (second == first) return 0;
    std::string third;
    TJwwData again;
    if (!again.LoadFromMemory(second.data(), second.size()) || !again.SaveToMemory(third, version))
        Fault("the second copy does not load or save");
    if (second != third) Fault("load and save of a saved copy changed its bytes");
    return 0;
}
