// Load and save of a large drawing against a plain copy of the same bytes, and
// the heap that load and save need.
//
// The drawing is built in memory through the model (every entity kind, block
// definitions in use, images referred to by texts), saved once in version 700,
// and then loaded, saved and copied side by side. The heap is counted by the
// replaced global operator new and delete of this program.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <new>
#include <random>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "app/direct_sheet_printer.h"
#include "app/document.h"
#include "app/document_pages.h"
#include "app/loaded_drawing.h"
#include "app/print_run.h"
#include "drawing/jwwtype.h"
#include "drawing/jwwunit.h"
#include "render/build.h"
#include "render/cairo/cairo_output.h"
#include "render/check.h"
#include "render/frame_overlay.h"
#include "render/page_pipeline.h"
#include "sheets/frame_overlaps.h"
#include "sheets/sheet_set.h"
#include "render/visible.h"

namespace fs = std::filesystem;

// ---- heap counting -------------------------------------------------------------

namespace heap {

std::atomic<int64_t> current{0};
std::atomic<int64_t> peak{0};

// Each block carries its size and the offset of the raw allocation in the
// two words before the pointer handed out.
void* Allocate(size_t size, size_t align) noexcept {
    const size_t prefix = std::max<size_t>(align, 2 * sizeof(size_t));
    char* raw;
    if (align <= alignof(std::max_align_t)) {
        raw = static_cast<char*>(std::malloc(prefix + size));
    } else {
        raw = static_cast<char*>(std::aligned_alloc(align, (prefix + size + align - 1) / align * align));
    }
    if (!raw) return nullptr;
    char* p = raw + prefix;
    reinterpret_cast<size_t*>(p)[-1] = size;
    reinterpret_cast<size_t*>(p)[-2] = prefix;
    const int64_t now =
        current.fetch_add(static_cast<int64_t>(size), std::memory_order_relaxed) + static_cast<int64_t>(size);
    int64_t high = peak.load(std::memory_order_relaxed);
    while (now > high && !peak.compare_exchange_weak(high, now, std::memory_order_relaxed)) {}
    return p;
}

void Release(void* pointer) noexcept {
    if (!pointer) return;
    char* p = static_cast<char*>(pointer);
    const size_t size = reinterpret_cast<size_t*>(p)[-1];
    const size_t prefix = reinterpret_cast<size_t*>(p)[-2];
    current.fetch_sub(static_cast<int64_t>(size), std::memory_order_relaxed);
    std::free(p - prefix);
}

void* AllocateOrThrow(size_t size, size_t align) {
    if (void* p = Allocate(size, align)) return p;
    throw std::bad_alloc();
}

// Starts a phase: the peak restarts from what is held now.
int64_t Reset() {
    const int64_t now = current.load(std::memory_order_relaxed);
    peak.store(now, std::memory_order_relaxed);
    return now;
}

}  // namespace heap

void* operator new(size_t n) { return heap::AllocateOrThrow(n, alignof(std::max_align_t)); }
void* operator new[](size_t n) { return heap::AllocateOrThrow(n, alignof(std::max_align_t)); }
void* operator new(size_t n, std::align_val_t a) { return heap::AllocateOrThrow(n, size_t(a)); }
void* operator new[](size_t n, std::align_val_t a) { return heap::AllocateOrThrow(n, size_t(a)); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return heap::Allocate(n, alignof(std::max_align_t)); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return heap::Allocate(n, alignof(std::max_align_t)); }
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return heap::Allocate(n, size_t(a));
}
void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return heap::Allocate(n, size_t(a));
}
void operator delete(void* p) noexcept { heap::Release(p); }
void operator delete[](void* p) noexcept { heap::Release(p); }
void operator delete(void* p, size_t) noexcept { heap::Release(p); }
void operator delete[](void* p, size_t) noexcept { heap::Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { heap::Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { heap::Release(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { heap::Release(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { heap::Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { heap::Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { heap::Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { heap::Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { heap::Release(p); }

namespace {

// ---- the drawing -----------------------------------------------------------------

// One cycle of the entity mix; the drawing holds kCycles of them.
constexpr int kLinesPerCycle = 8, kArcsPerCycle = 3, kPointsPerCycle = 2, kTextsPerCycle = 4, kDimensionsPerCycle = 1,
              kSolidsPerCycle = 1, kInsertsPerCycle = 1;
constexpr int kCycles = 25'000;  // 20 entities each: 500,000 entities
constexpr int kBlockDefs = 5;    // numbers 1..5; 5 is placed nowhere
constexpr size_t kImageSizes[] = {2 << 20, 1 << 20, 1 << 20, 512 << 10, 512 << 10, 256 << 10};

// Shift_JIS texts: "部屋", "寸法", "通り芯", the font "ＭＳ ゴシック".
const std::string kRoom = "\x95\x94\x89\xae";
const std::string kDimension = "\x90\xa1\x96\x40";
const std::string kGridLine = "\x92\xca\x82\xe8\x90\x63";
const std::string kFont = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";
// "【印刷原点】"
const std::string kPrintOriginMark = "\x81\x79\x88\xF3\x8D\xFC\x8C\xB4\x93\x5F\x81\x7A";
constexpr int kSheets = 10;

// The entity mix of a building plan drawn by Jw_cad: the drawings of a set.
constexpr int kWallsLines = 9411, kWallsArcs = 1166, kWallsPoints = 592, kWallsTexts = 864, kWallsSolids = 975,
              kWallsInserts = 18;
constexpr int kWallsMarks = 4;
constexpr int kSetDrawings = 100;    // listed as a set
constexpr int kExportDrawings = 10;  // exported as a set
// What a listed set may hold per drawing beyond its model: its sheet set,
// names, list lines, status and findings.
constexpr int kSetHeapPerDrawing = 16 << 10;

std::string ImageName(size_t i) { return "bench_" + std::to_string(i) + ".bmp"; }

class Builder {
public:
    explicit Builder(TJwwData& d, uint64_t seed = 20240601) : d_(d), random_(seed) {}

    void Header() {
        auto& h = d_.Header;
        h.Signature = "JwwData.";
        h.Version = 700;
        h.Memo = "benchmark drawing";
        h.PaperSize = 3;
        h.WriteLayerGroup = 1;
        h.DimensionSetting1 = 1;
        h.MaxLineWidth = 1;
        h.PrintOriginX = 1000.0;
        h.PrintOriginY = 500.0;
        h.PrintScale = 0.01;
        h.PrintSettings = 11;
        h.GridMinDots = 4.0;
        h.GridSpacingX = h.GridSpacingY = 910.0;
        h.ViewScale = 0.02;
        h.RangeScale = 0.02;
        h.TextWidth = h.TextHeight = 3.0;
        h.TextColor = 1;
        h.CurrentTextKind = 3;
        h.DrawingTime = 1234;
        h.SolidColor = 0x808080;
    }

    // The tables in the sizes that reading gives them.
    void Tables() {
        d_.LayerGroups.assign(16, {});
        d_.Layers.assign(256, {});
        for (int g = 0; g < 16; ++g) {
            auto& group = d_.LayerGroups[g];
            group.State = 2;
            group.WriteLayer = g % 16;
            group.Scale = 100.0;
            group.Name = "group " + std::to_string(g);
            for (int l = 0; l < 16; ++l) {
                auto& layer = d_.Layers[g * 16 + l];
                layer.State = 2;
                layer.Name = (l % 3 == 0 ? kGridLine : kRoom) + std::to_string(l);
            }
        }
        d_.Pens.assign(10, {});
        for (int i = 0; i < 10; ++i) d_.Pens[i] = {0x101010 * i, 1 + i % 4, 0x202020 * i, 1 + i, 0.5};
        d_.LineTypes.assign(8, {});
        for (int i = 0; i < 8; ++i) d_.LineTypes[i] = {0x0F0F0F0F << (i % 4), 8, 1 + i, 2 + i};
        d_.RandomLines.assign(5, {});
        for (int i = 0; i < 5; ++i) d_.RandomLines[i] = {0x3F3F3F3F, 2 + i, 3, 4 + i, 5};
        d_.DoubleLineTypes.assign(4, {});
        for (int i = 0; i < 4; ++i) d_.DoubleLineTypes[i] = {0x0000FFFF, 16, 1, 2};
        d_.ColorsEx.assign(257, {});
        for (int i = 0; i < 257; ++i) {
            auto& c = d_.ColorsEx[i];
            c.ScreenColor = (i * 0x010203) & 0xFFFFFF;
            c.ScreenWidth = 1 + i % 3;
            c.Name = "Color_" + std::to_string(i);
            c.PrinterColor = c.ScreenColor;
            c.PrinterWidth = 1 + i % 5;
            c.PrinterPointRadius = 0.3;
        }
        d_.LineTypesEx.assign(33, {});
        for (int i = 0; i < 33; ++i) {
            auto& t = d_.LineTypesEx[i];
            t.Pattern = 0x33333333;
            t.UnitDots = 8;
            t.Pitch = 1;
            t.PrinterPitch = 8;
            t.Name = "LType_" + std::to_string(i);
            t.SegmentCount = 2 + 2 * (i % 4);
            for (int k = 0; k < t.SegmentCount; ++k) t.SegmentPitch[k] = 1.0 + k;
        }
        d_.TextKinds.assign(10, {});
        for (int i = 0; i < 10; ++i) d_.TextKinds[i] = {2.0 + i, 2.0 + i, 0.5, 1 + i % 9};
    }

    // The drawing's own entities, interleaved kind by kind.
    void Entities(const std::vector<std::string>& imageNames) {
        for (int cycle = 0; cycle < kCycles; ++cycle) {
            for (int i = 0; i < kLinesPerCycle; ++i) AddLine(d_);
            for (int i = 0; i < kArcsPerCycle; ++i) AddArc(d_);
            for (int i = 0; i < kPointsPerCycle; ++i) AddPoint(d_);
            for (int i = 0; i < kTextsPerCycle; ++i) AddText(d_, RoomText(cycle * kTextsPerCycle + i));
            for (int i = 0; i < kDimensionsPerCycle; ++i) AddDimension(d_);
            for (int i = 0; i < kSolidsPerCycle; ++i) AddSolid(d_);
            for (int i = 0; i < kInsertsPerCycle; ++i)
                AddInsert(d_, 1 + static_cast<uint32_t>(cycle % (kBlockDefs - 1)));
        }
        for (const auto& name : imageNames) AddText(d_, "^@BM%temp%" + name + ",100,100,0,0,1,0");
        // Ten sheets at 1 %: A4 frames of 21 x 29.7 m in two rows.
        for (int k = 0; k < kSheets; ++k) {
            TEntJwwText mark = Text(kPrintOriginMark + "1% N:" + std::to_string(k + 1));
            mark.Attr.PenColor = 9;
            mark.StartX = -50000.0 + (k % 5) * 21000.0;
            mark.StartY = k < 5 ? 0.0 : -29700.0;
            Append(d_, d_.Texts, d_.TextCount, KindText, std::move(mark));
        }
    }

    // A drawing of the size and mix of a building plan drawn by Jw_cad
    // (/work/shared/real/walls-v700.jww: about 13,000 entities, mostly
    // lines, and 766 KB), each kind spread evenly through the drawing, and
    // `marks` sheets at 1 % side by side along the bottom.
    void WallsEntities(int marks) {
        struct Kind {
            int count;
            void (Builder::*add)(TEntJwwEntityList&);
        };
        const Kind kinds[] = {{kWallsLines, &Builder::AddLine},   {kWallsArcs, &Builder::AddArc},
                              {kWallsPoints, &Builder::AddPoint}, {kWallsTexts, &Builder::AddRoomText},
                              {kWallsSolids, &Builder::AddSolid}, {kWallsInserts, &Builder::AddSomeInsert}};
        int total = 0;
        for (const auto& kind : kinds) total += kind.count;
        int added[std::size(kinds)] = {};
        for (int i = 1; i <= total; ++i)
            for (size_t k = 0; k < std::size(kinds); ++k)
                for (; added[k] < static_cast<int64_t>(kinds[k].count) * i / total; ++added[k])
                    (this->*kinds[k].add)(d_);
        for (int k = 0; k < marks; ++k) {
            TEntJwwText mark = Text(kPrintOriginMark + "1% N:" + std::to_string(k + 1));
            mark.Attr.PenColor = 9;
            mark.StartX = -50000.0 + k * 21000.0;
            mark.StartY = -50000.0;
            Append(d_, d_.Texts, d_.TextCount, KindText, std::move(mark));
        }
    }

    // Definitions 1..kBlockDefs; the last places the first, and nothing
    // places the last, so one definition is not in use.
    void BlockDefs() {
        d_.BlockDefs.clear();
        for (int n = 1; n <= kBlockDefs; ++n) {
            TEntJwwBlockDef def;
            def.Attr = Attr(1);
            def.Number = static_cast<uint32_t>(n);
            def.Referenced = 1;
            def.TimeStamp = 1000 + n;
            def.Name = kRoom + "-" + std::to_string(n);
            for (int i = 0; i < 6; ++i) AddLine(def);
            AddArc(def);
            AddText(def, "BLOCK " + std::to_string(n));
            AddSolid(def);
            if (n == kBlockDefs - 1) AddInsert(def, 1);
            def.ItemCount = static_cast<int32_t>(def.EntityOrder.size());
            d_.BlockDefs.push_back(std::move(def));
        }
        d_.BlockDefCount = static_cast<int32_t>(d_.BlockDefs.size());
        d_.Header.BlockDefFileCount = d_.BlockDefCount;
    }

    void Finish() {
        d_.Header.EntityCount = static_cast<int32_t>(d_.EntityOrder.size());
        d_.BuildBlockTree();
    }

private:
    double Coord() { return coord_(random_); }

    TEntJwwAttr Attr(uint16_t color) {
        TEntJwwAttr a{};
        a.PenStyle = 1;
        a.PenColor = color;
        a.Layer = static_cast<uint16_t>(serial_ % 16);
        a.LayerGroup = static_cast<uint16_t>(serial_ / 16 % 16);
        ++serial_;
        return a;
    }

    template <class R>
    static void Append(TEntJwwEntityList& list, std::vector<R>& array, int32_t& count, int kind, R record) {
        list.EntityOrder.push_back({kind, count});
        array.push_back(std::move(record));
        ++count;
    }

    TEntJwwLine Line() {
        TEntJwwLine r{};
        r.Attr = Attr(static_cast<uint16_t>(1 + serial_ % 9));
        r.StartX = Coord(), r.StartY = Coord(), r.EndX = Coord(), r.EndY = Coord();
        return r;
    }

    TEntJwwPoint Point(bool extended) {
        TEntJwwPoint r{};
        r.Attr = Attr(2);
        r.X = Coord(), r.Y = Coord();
        if (extended) {
            r.Attr.PenStyle = 100;
            r.Code = 3;
            r.Angle = 0.5;
            r.Scale = 1.0;
        }
        return r;
    }

    TEntJwwText Text(std::string text) {
        TEntJwwText r{};
        r.Attr = Attr(static_cast<uint16_t>(1 + serial_ % 9));
        r.StartX = Coord(), r.StartY = Coord();
        r.EndX = r.StartX + 30.0, r.EndY = r.StartY;
        r.TextKind = 3;
        r.SizeX = r.SizeY = 3.0;
        r.Spacing = 0.5;
        r.FontName = kFont;
        r.Text = std::move(text);
        return r;
    }

    static std::string RoomText(int n) {
        return n % 2 ? kRoom + " " + std::to_string(n) : "Room " + std::to_string(n) + " " + kGridLine;
    }

    void AddLine(TEntJwwEntityList& l) { Append(l, l.Lines, l.LineCount, KindLine, Line()); }

    void AddArc(TEntJwwEntityList& l) {
        TEntJwwArc r{};
        r.Attr = Attr(3);
        r.CenterX = Coord(), r.CenterY = Coord();
        r.Radius = 100.0 + serial_ % 500;
        r.StartAngle = 0.25, r.ArcAngle = 1.5, r.Flatness = 1.0;
        r.FullCircle = serial_ % 4 == 0;
        Append(l, l.Arcs, l.ArcCount, KindArc, r);
    }

    void AddPoint(TEntJwwEntityList& l) { Append(l, l.Points, l.PointCount, KindPoint, Point(serial_ % 2 == 0)); }

    void AddText(TEntJwwEntityList& l, std::string text) {
        Append(l, l.Texts, l.TextCount, KindText, Text(std::move(text)));
    }

    void AddRoomText(TEntJwwEntityList& l) { AddText(l, RoomText(static_cast<int>(serial_ % 1000))); }

    // A placement of one of the definitions in use.
    void AddSomeInsert(TEntJwwEntityList& l) { AddInsert(l, 1 + serial_ % (kBlockDefs - 1)); }

    void AddDimension(TEntJwwEntityList& l) {
        TEntJwwDimension r{};
        r.Attr = Attr(4);
        r.Line = Line();
        r.Label = Text(kDimension + std::to_string(serial_ % 10000));
        r.ExtFlag = 1;
        r.ExtLine1 = Line();
        r.ExtLine2 = Line();
        r.ExtPoint1 = Point(false);
        r.ExtPoint2 = Point(false);
        r.ExtPoint3 = Point(true);
        r.ExtPoint4 = Point(true);
        Append(l, l.Dimensions, l.DimensionCount, KindDimension, std::move(r));
    }

    void AddSolid(TEntJwwEntityList& l) {
        TEntJwwSolid r{};
        const bool rgb = serial_ % 2 == 0;
        r.Attr = Attr(rgb ? 10 : 5);
        r.X1 = Coord(), r.Y1 = Coord(), r.X2 = Coord(), r.Y2 = Coord();
        r.X3 = Coord(), r.Y3 = Coord(), r.X4 = Coord(), r.Y4 = Coord();
        r.Color = rgb ? 0x336699 : 0;
        Append(l, l.Solids, l.SolidCount, KindSolid, r);
    }

    void AddInsert(TEntJwwEntityList& l, uint32_t number) {
        TEntJwwBlockInsert r{};
        r.Attr = Attr(1);
        r.X = Coord(), r.Y = Coord();
        r.ScaleX = r.ScaleY = 1.0;
        r.Angle = 0.1 * (serial_ % 30);
        r.BlockNumber = number;
        Append(l, l.BlockInserts, l.BlockInsertCount, KindBlockInsert, r);
    }

    TJwwData& d_;
    std::mt19937_64 random_;
    std::uniform_real_distribution<double> coord_{-50000.0, 50000.0};
    uint32_t serial_ = 0;
};

// ---- files -------------------------------------------------------------------------

struct Scratch {
    fs::path root, images, extracted, drawing, imagesOnly, saved, copy;

    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "mulsheet-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        root = pattern;
        images = root / "images";
        extracted = root / "extracted";
        fs::create_directory(images);
        fs::create_directory(extracted);
        drawing = root / "large.jww";
        imagesOnly = root / "images-only.jww";
        saved = root / "saved.jww";
        copy = root / "copy.jww";
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

std::unique_ptr<Scratch> scratch;
uint64_t imageBytes = 0;

// Loads extract into a folder of their own; saves embed from there.
TJwwLoadOptions Extracting() { return {scratch->extracted, false}; }

// Image files of incompressible bytes, listed in the image table of the
// drawings built with them.
TJwwImages MakeImages(const fs::path& folder) {
    TJwwImages images;
    images.Folder = folder;
    std::mt19937 random(7);
    std::vector<char> bytes;
    for (size_t i = 0; i < std::size(kImageSizes); ++i) {
        bytes.resize(kImageSizes[i]);
        for (auto& b : bytes) b = static_cast<char>(random());
        const std::string name = ImageName(i);
        std::FILE* f = std::fopen((folder / name).c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f))
            throw std::runtime_error("cannot write an image file");
        images.Entries.push_back({name, static_cast<int32_t>(bytes.size()), false});
        imageBytes += bytes.size();
    }
    return images;
}

void BuildFiles() {
    scratch = std::make_unique<Scratch>();
    const TJwwImages images = MakeImages(scratch->images);
    std::vector<std::string> names;
    for (const auto& image : images.Entries) names.push_back(image.Name);
    {
        TJwwData d;
        d.Images = images;
        Builder b(d);
        b.Header();
        b.Tables();
        b.BlockDefs();
        b.Entities(names);
        b.Finish();
        if (!d.SaveToFile(scratch->drawing, 700)) throw std::runtime_error("cannot save the drawing");
    }
    {
        // The same images with nothing else but the texts that refer to them.
        TJwwData d;
        d.Images = images;
        Builder b(d);
        b.Header();
        b.Tables();
        for (const auto& name : names) {
            TEntJwwText t{};
            t.Attr.PenStyle = 1;
            t.Attr.PenColor = 1;
            t.Text = "^@BM%temp%" + name + ",100,100,0,0,1,0";
            d.Texts.push_back(t);
            d.EntityOrder.push_back({KindText, d.TextCount++});
        }
        b.Finish();
        if (!d.SaveToFile(scratch->imagesOnly, 700)) throw std::runtime_error("cannot save the drawing");
    }
    // MULSHEET_BENCH_KEEP=FILE keeps a copy of the large drawing to look at.
    if (const char* keep = std::getenv("MULSHEET_BENCH_KEEP"))
        fs::copy_file(scratch->drawing, keep, fs::copy_options::overwrite_existing);
}

// A plain copy of the file in 64 KiB blocks.
void CopyFile(const fs::path& from, const fs::path& to) {
    static char block[64 << 10];
    std::FILE* in = std::fopen(from.c_str(), "rb");
    std::FILE* out = std::fopen(to.c_str(), "wb");
    if (!in || !out) throw std::runtime_error("cannot open the files to copy");
    std::setvbuf(in, nullptr, _IONBF, 0);
    std::setvbuf(out, nullptr, _IONBF, 0);
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, in)) > 0)
        if (std::fwrite(block, 1, got, out) != got) throw std::runtime_error("copy failed");
    std::fclose(in);
    if (std::fclose(out) != 0) throw std::runtime_error("copy failed");
}

// ---- timed phases ---------------------------------------------------------------------

void BM_Copy(benchmark::State& state) {
    for (auto _ : state) CopyFile(scratch->drawing, scratch->copy);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(scratch->drawing)));
}

void BM_Load(benchmark::State& state) {
    for (auto _ : state) {
        auto d = std::make_unique<TJwwData>();
        if (!d->LoadFromFile(scratch->drawing, Extracting())) state.SkipWithError("load failed");
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(scratch->drawing)));
}

void BM_Save(benchmark::State& state) {
    TJwwData d;
    if (!d.LoadFromFile(scratch->drawing, Extracting())) state.SkipWithError("load failed");
    for (auto _ : state)
        if (!d.SaveToFile(scratch->saved, 700)) state.SkipWithError("save failed");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(scratch->drawing)));
}

// ---- the drawing drawn and checked ----------------------------------------------------

// A4 portrait without margins.
const sheets::PaperFacts kPaper{210, 297, 0, 0, 210, 297};

// The display list alone: the overview's share that is not drawing.
void BM_DisplayList(benchmark::State& state) {
    TJwwData d;
    if (!d.LoadFromFile(scratch->drawing, Extracting())) state.SkipWithError("load failed");
    for (auto _ : state) {
        const render::DisplayList list = render::BuildDisplayList(d);
        benchmark::DoNotOptimize(list.items.data());
    }
}

// The overview's other share: a built list drawn into the PNG.
void BM_DrawPng(benchmark::State& state) {
    TJwwData d;
    if (!d.LoadFromFile(scratch->drawing, Extracting())) state.SkipWithError("load failed");
    const render::DisplayList list = render::BuildDisplayList(d);
    for (auto _ : state) {
        render::Picture picture;
        picture.area = list.bounds;
        picture.lists = {&list};
        std::string error;
        if (!render::WritePicture(picture, render::OutputFormat::Png, scratch->root / "overview.png", error))
            state.SkipWithError(error.c_str());
    }
}

// The whole drawing drawn into a PNG 2000 pixels wide, as `mulsheet preview`
// does: its bounds measured, then what shows of it built and drawn.
void BM_OverviewPng(benchmark::State& state) {
    TJwwData d;
    if (!d.LoadFromFile(scratch->drawing, Extracting())) state.SkipWithError("load failed");
    for (auto _ : state) {
        render::Picture picture;
        picture.area = render::DrawingBounds(d);
        picture.drawing = &d;
        std::string error;
        if (!render::WritePicture(picture, render::OutputFormat::Png, scratch->root / "overview.png", error))
            state.SkipWithError(error.c_str());
    }
}

// The check: display list, sheets, frames and findings.
void BM_Check(benchmark::State& state) {
    TJwwData d;
    if (!d.LoadFromFile(scratch->drawing, Extracting())) state.SkipWithError("load failed");
    for (auto _ : state) {
        const sheets::SheetSet set = sheets::MakeSheetSet(d, kPaper);
        const auto findings = render::CheckDrawing(d, set.scan, set.frames);
        if (set.scan.sheets.size() != kSheets || findings.empty()) state.SkipWithError("the sheets were not found");
        benchmark::DoNotOptimize(findings.data());
    }
}

// The ten sheets exported to a PDF, display list included.
void BM_Export(benchmark::State& state) {
    TJwwData d;
    if (!d.LoadFromFile(scratch->drawing, Extracting())) state.SkipWithError("load failed");
    for (auto _ : state) {
        const render::DisplayList list = render::BuildDisplayList(d);
        const sheets::SheetSet set = sheets::MakeSheetSet(d, kPaper);
        render::PdfDocument pdf(scratch->root / "sheets.pdf");
        std::vector<size_t> all(set.frames.size());
        for (size_t i = 0; i < all.size(); ++i) all[i] = i;
        render::DrawSheetPages(list, set.frames, all, {pdf, {}, {}});
        std::string error;
        if (!pdf.Close(error)) state.SkipWithError(error.c_str());
    }
}

// The ten sheets printed directly as one job, up to the moment the job's
// document would be handed to the printer: the print run with the direct
// way's sheet printer, on a page printer whose job is the PDF the CUPS path
// sends (written in full, then closed).
class PdfJobPrinter : public IPagePrinter {
public:
    explicit PdfJobPrinter(fs::path file) : file_(std::move(file)) {}
    TPrinterChoice Choose(const TForm*, int&) override { return TPrinterChoice::Chosen; }
    TPrinterChoice ChooseSettings(const TForm*) override { return TPrinterChoice::Chosen; }
    TPrinterChoice ChooseNamed(const std::string&, bool) override { return TPrinterChoice::Chosen; }
    std::string PrinterName() override { return "bench"; }
    sheets::PaperFacts Paper() override { return kPaper; }
    std::unique_ptr<IPageJob> StartJob(const TPageJobSettings& settings, std::string&) override {
        return std::make_unique<Job>(file_, settings);
    }

private:
    class Job : public IPageJob {
    public:
        Job(const fs::path& file, const TPageJobSettings& settings) : pdf_(file, settings.Images) {}
        render::RenderBackend* BeginPage(const sheets::PageSize& size) override { return pdf_.BeginPage(size); }
        bool EndPage() override { return pdf_.EndPage(); }
        bool Finish(std::string& error) override { return pdf_.Close(error); }
        void Abort() override {}

    private:
        render::PdfDocument pdf_;
    };
    fs::path file_;
};

class QuietObserver : public IRunObserver {
public:
    void Status(std::string_view) override {}
    void Progress(int, int, const std::string&) override {}
    bool StopAsked() override { return false; }
    void Serve() override {}
    void SheetEnded(const TRunLogEntry& entry) override { sent += entry.Outcome == TSheetOutcome::Sent; }
    int sent = 0;
};

void BM_DirectJob(benchmark::State& state) {
    const auto document = std::make_shared<TDocument>();
    if (!document->Data->LoadFromFile(scratch->drawing, Extracting())) state.SkipWithError("load failed");
    document->Sheets = sheets::MakeSheetSet(*document->Data, kPaper);
    TPrintRequest request;
    request.Way = TPrinterJobWay{};
    request.Sheets = SheetsOf(document);
    for (size_t i = 0; i < request.Sheets.size(); ++i) request.Chosen.push_back(static_cast<int>(i));
    PdfJobPrinter printer(scratch->root / "job.pdf");
    for (auto _ : state) {
        TDirectSheetPrinter sheets({printer, nullptr, 1});
        if (sheets.Prepare()) state.SkipWithError("refused");
        QuietObserver observer;
        RunPrint(request, sheets, observer);
        if (observer.sent != kSheets) state.SkipWithError("not every sheet was sent");
    }
}

// ---- drawings that were once slow, of a shape each -------------------------------------
//
// Built in memory, drawn and checked as `mulsheet preview` and `check` do.
// Each reports the peak of the heap this program's own code took (Cairo's
// surfaces are not counted).

template <class R>
void Append(TEntJwwEntityList& list, std::vector<R>& array, int32_t& count, int kind, R record) {
    list.EntityOrder.push_back({kind, count});
    array.push_back(std::move(record));
    ++count;
}

TEntJwwAttr ShapeAttr(uint16_t colour) {
    TEntJwwAttr a{};
    a.PenStyle = 1;
    a.PenColor = colour;
    return a;
}

// The header and tables of the large drawing (every layer shown), nothing else.
void ShapeBase(TJwwData& d) {
    Builder b(d);
    b.Header();
    b.Tables();
}

void AddShapeLine(TEntJwwEntityList& l, double x1, double y1, double x2, double y2) {
    Append(l, l.Lines, l.LineCount, KindLine, TEntJwwLine{ShapeAttr(1), x1, y1, x2, y2});
}

void AddMark(TJwwData& d, const std::string& rest, double x, double y) {
    TEntJwwText t{};
    t.Attr = ShapeAttr(9);
    t.StartX = x, t.StartY = y, t.EndX = x + 36, t.EndY = y;
    t.SizeX = t.SizeY = 3;
    t.FontName = kFont;
    t.Text = kPrintOriginMark + rest;
    Append(d, d.Texts, d.TextCount, KindText, std::move(t));
}

enum class Shape { MarksAtOnePoint, MarksInAColumn, StackedSolids, LongLines, Blocks };

void MakeShape(TJwwData& d, Shape shape) {
    ShapeBase(d);
    switch (shape) {
        case Shape::MarksAtOnePoint:  // 8,000 marks, every frame over every other
            for (int i = 0; i < 8000; ++i) AddMark(d, "", 0, 0);
            AddShapeLine(d, 0, 0, 100, 100);
            break;
        case Shape::MarksInAColumn:  // 20,000 numbered marks whose frames do not meet
            for (int i = 0; i < 20000; ++i) AddMark(d, "N:" + std::to_string(i + 1), 0, 400.0 * i);
            AddShapeLine(d, 0, 0, 100, 100);
            break;
        case Shape::StackedSolids: {  // 12,000 solids pasted on one spot
            AddShapeLine(d, -10, -10, 1010, 710);
            TEntJwwSolid s{};
            s.Attr = ShapeAttr(5);
            s.X2 = s.X3 = 1000, s.Y3 = s.Y4 = 700;
            for (int i = 0; i < 12000; ++i) Append(d, d.Solids, d.SolidCount, KindSolid, s);
            break;
        }
        case Shape::LongLines: {  // 20,000 lines across the whole drawing
            std::mt19937_64 random(7);
            std::uniform_real_distribution<double> at(0, 10000);
            for (int i = 0; i < 20000; ++i) AddShapeLine(d, at(random), at(random), at(random), at(random));
            break;
        }
        case Shape::Blocks: {  // a 1,000-line tile, 80 to a row, 64 rows: 5.1 million items
            std::mt19937_64 random(5);
            std::uniform_real_distribution<double> at(0, 100);
            TEntJwwBlockDef tile, row;
            tile.Number = 1, row.Number = 2;
            tile.Name = "tile", row.Name = "row";
            for (int i = 0; i < 1000; ++i) AddShapeLine(tile, at(random), at(random), at(random), at(random));
            for (int i = 0; i < 80; ++i)
                Append(row, row.BlockInserts, row.BlockInsertCount, KindBlockInsert,
                       TEntJwwBlockInsert{ShapeAttr(1), 110.0 * i, 0, 1, 1, 0, 1});
            d.BlockDefs = {tile, row};
            d.BlockDefCount = 2;
            for (int j = 0; j < 64; ++j)
                Append(d, d.BlockInserts, d.BlockInsertCount, KindBlockInsert,
                       TEntJwwBlockInsert{ShapeAttr(1), 0, 110.0 * j, 1, 1, 0, 2});
            break;
        }
    }
    d.Header.EntityCount = static_cast<int32_t>(d.EntityOrder.size());
    d.BuildBlockTree();
}

void ReportHeap(benchmark::State& state, int64_t before) {
    state.counters["heap_MiB"] = static_cast<double>(heap::peak.load() - before) / (1 << 20);
}

// As `mulsheet preview FILE -o OUT.png`: the drawing's bounds, its sheets
// with a flag each for an overlap, and what shows drawn under the frames
// (a block placed many times drawn once and repeated).
void BM_PreviewShape(benchmark::State& state, Shape shape) {
    TJwwData d;
    MakeShape(d, shape);
    const int64_t before = heap::Reset();
    for (auto _ : state) {
        const sheets::SheetSet set = sheets::MakeSheetSet(d, kPaper);
        const std::vector<bool> warn = sheets::OverlapFlags(set.frames);
        std::vector<std::string> keys;
        for (const auto& sheet : set.scan.sheets) keys.push_back(sheet.key);
        const render::DisplayList overlay = render::BuildFrameOverlay(set.frames, keys, warn);
        render::Picture picture;
        picture.build.stamps = true;
        picture.area = render::DrawingBounds(d, picture.build);
        picture.area.Include(overlay.bounds);
        picture.drawing = &d;
        picture.lists = {&overlay};
        std::string error;
        if (!render::WritePicture(picture, render::OutputFormat::Png, scratch->root / "shape.png", error))
            state.SkipWithError(error.c_str());
    }
    ReportHeap(state, before);
}

// As `mulsheet check FILE`: the sheet list's scan, the frames and the findings.
void BM_CheckShape(benchmark::State& state, Shape shape) {
    TJwwData d;
    MakeShape(d, shape);
    const int64_t before = heap::Reset();
    for (auto _ : state) {
        const sheets::SheetSet set = sheets::MakeSheetSet(d, kPaper);
        const auto findings = render::CheckDrawing(d, set.scan, set.frames);
        benchmark::DoNotOptimize(findings.data());
    }
    ReportHeap(state, before);
}

// What shows of a drawing whose blocks expand past the block limit, found a
// piece at a time, every placement item by item (built without stamps, as
// for the window's pane): four million visible lines.
void BM_VisibleShape(benchmark::State& state, Shape shape) {
    TJwwData d;
    MakeShape(d, shape);
    const int64_t before = heap::Reset();
    for (auto _ : state) {
        const render::Box bounds = render::DrawingBounds(d);
        const render::DisplayList shown = render::BuildVisibleList(d, render::RasterView(bounds, 2000, 1600));
        state.counters["items_shown"] = static_cast<double>(shown.items.size());
    }
    ReportHeap(state, before);
}

// References that tell where load time goes: a new heap block of the size of
// the loaded model with every page touched once (the kernel's share of a load
// that gets its memory fresh), and the load once the allocator keeps and
// reuses freed memory (no page faults). The second changes the allocator's
// settings for the rest of the program, so it runs last.
int64_t modelBytes = 0;

void BM_FreshHeap(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(modelBytes);
    for (auto _ : state) {
        std::unique_ptr<char[]> block(new char[bytes]);
        for (size_t k = 0; k < bytes; k += 4096) block[k] = 1;
        benchmark::DoNotOptimize(block.get());
        state.PauseTiming();
        block.reset();
        state.ResumeTiming();
    }
}

void BM_LoadReusedHeap(benchmark::State& state) {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
    {
        TJwwData warm;  // the first load takes the memory from the kernel
        warm.LoadFromFile(scratch->drawing, Extracting());
    }
    BM_Load(state);
}

// ---- a set of drawings ------------------------------------------------------------
//
// A hundred drawings of the size and mix of a building plan, each of its own
// (other coordinates), with print-origin marks: listed as a set as the
// window lists it, against loading them one after another; and the first
// ten exported as one PDF, against a PDF each.

std::vector<fs::path> setFiles;

void BuildSetFiles() {
    const fs::path folder = scratch->root / "set";
    fs::create_directory(folder);
    fs::create_directory(scratch->root / "set-images");
    for (int i = 0; i < kSetDrawings; ++i) {
        TJwwData d;
        Builder b(d, 1000 + static_cast<uint64_t>(i));
        b.Header();
        b.Tables();
        b.BlockDefs();
        b.WallsEntities(kWallsMarks);
        b.Finish();
        char name[32];
        std::snprintf(name, sizeof name, "plan-%03d.jww", i + 1);
        setFiles.push_back(folder / name);
        if (!d.SaveToFile(setFiles.back(), 700)) throw std::runtime_error("cannot save a drawing of the set");
    }
}

// The window's folder for the images of the drawings it loads (these carry none).
TJwwLoadOptions SetExtracting() { return {scratch->root / "set-images", false}; }

// The drawings loaded one after another, each dropped before the next
// (the drop not timed, as the set's drawings are never dropped).
void BM_SetLoads(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& file : setFiles) {
            auto d = std::make_unique<TJwwData>();
            if (!d->LoadFromFile(file, SetExtracting())) state.SkipWithError("load failed");
            state.PauseTiming();
            d.reset();
            state.ResumeTiming();
        }
    }
}

// A set as the window holds it once listed: the drawings, the sheet list's
// lines, the status and (when asked for) the findings.
struct ListedSet {
    TDocuments documents;
    std::vector<std::string> lines, findings;
    std::string status;
};

// The set listed as the window opens one: the first drawing loaded and
// shown (drawn for the pane), the others added, then the sheet list's lines
// and the status (the window checks the drawings afterwards, from its
// timer); with `everyFinding`, every drawing checked as well, all that the
// window does until its findings are whole.
void ListSet(ListedSet& set, bool everyFinding) {
    TDocuments& documents = set.documents;
    documents.SetImageFolder(SetExtracting().ImageFolder);
    documents.SetDrawnForAPane(true);
    for (size_t i = 0; i < setFiles.size(); ++i) {
        const std::string name = setFiles[i].string();
        if (i == 0)
            documents.Load(name, setFiles[i], kPaper);
        else
            documents.Add(name, setFiles[i], kPaper);
    }
    documents.Show(documents.All().front());
    set.lines = SetLines(documents);
    set.status = SetListStatus(documents);
    size_t unchecked = 0;
    set.findings = everyFinding ? SetFindingMessages(documents) : CheckedSetFindingMessages(documents, unchecked);
}

void ListSetTimed(benchmark::State& state, bool findings) {
    for (auto _ : state) {
        auto set = std::make_unique<ListedSet>();
        ListSet(*set, findings);
        state.PauseTiming();
        if (set->lines.size() != setFiles.size() * kWallsMarks || !set->documents.Current()->List)
            state.SkipWithError("the set was not listed");
        set->documents.Close();
        set.reset();
        state.ResumeTiming();
    }
}

void BM_SetList(benchmark::State& state) { ListSetTimed(state, false); }
void BM_SetListFindings(benchmark::State& state) { ListSetTimed(state, true); }

// Where the listing's time goes beyond the loads, each share alone:
// - Add asks whether the new name leads to the file of a drawing already in
//   the set: the name's identity once (its whole path, size and time), then
//   compared with each drawing's, taken when it was read; the file system
//   is asked pair by pair only where name, size and time agree;
void BM_SetDuplicateCheck(benchmark::State& state) {
    std::vector<TFileIdentity> held;
    for (const auto& file : setFiles) held.push_back(IdentityOf(file));
    for (auto _ : state)
        for (size_t i = 1; i < setFiles.size(); ++i) {
            const TFileIdentity wanted = IdentityOf(setFiles[i]);
            for (size_t j = 0; j < i; ++j)
                if (held[j].Path == wanted.Path ||
                    (held[j].Size == wanted.Size && held[j].Time == wanted.Time &&
                     held[j].Path.filename() == wanted.Path.filename() && fs::equivalent(setFiles[j], setFiles[i])))
                    state.SkipWithError("two drawings are one file");
        }
}

// - the models stay: the hundred loads with every model kept, so that each
//   load takes memory of its own where loads one after another reuse what
//   the one before freed;
void BM_SetLoadsKept(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::unique_ptr<TJwwData>> kept;
        for (const auto& file : setFiles) {
            kept.push_back(std::make_unique<TJwwData>());
            if (!kept.back()->LoadFromFile(file, SetExtracting())) state.SkipWithError("load failed");
        }
        state.PauseTiming();
        kept.clear();
        state.ResumeTiming();
    }
}

// - the findings: the check looks at every item each drawing draws, so
//   each drawing's items are built (a piece at a time where it is not
//   shown); building them alone, each drawing's display list made and
//   dropped.
void BM_SetBuildItems(benchmark::State& state) {
    std::vector<std::shared_ptr<TDocument>> documents;
    for (const auto& file : setFiles) documents.push_back(ReadDocument(file.string(), file, SetExtracting(), kPaper));
    for (auto _ : state)
        for (const auto& d : documents) {
            const render::DisplayList list = render::BuildDisplayList(*d->Data, d->Build);
            benchmark::DoNotOptimize(list.items.data());
        }
}

// The first drawings of the set read as the command line reads them: not
// drawn for a pane.
void ReadExportSet(TDocuments& documents) {
    documents.SetDrawnForAPane(false);
    for (int i = 0; i < kExportDrawings; ++i) {
        const std::string name = setFiles[i].string();
        if (i == 0)
            documents.Load(name, setFiles[i], kPaper);
        else
            documents.Add(name, setFiles[i], kPaper);
    }
}

// Every sheet of the drawing as pages of `pdf`, as `mulsheet export` draws
// them: the drawing drawn, its pages written, its drawn form dropped.
size_t ExportPages(const TDocument& d, render::PdfDocument& pdf) {
    const TDrawnForPages drawn = DrawForPages(d);
    std::vector<size_t> all(d.Sheets.scan.sheets.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    return DrawDocumentPages(d, drawn, all, pdf, [](double) { return true; }).failed;
}

// As `mulsheet export A.jww B.jww ... -o set.pdf`, once the drawings are read.
void BM_SetExport(benchmark::State& state) {
    TDocuments documents;
    ReadExportSet(documents);
    for (auto _ : state) {
        const TDocument* drawing = nullptr;
        render::PdfDocument pdf(scratch->root / "set.pdf", [&](std::string_view name) {
            return drawing ? drawing->Data->Images.CarriedFile(name) : fs::path();
        });
        pdf.SetMetadata("set", "bench");
        size_t failed = 0;
        for (const auto& d : documents.All()) {
            drawing = d.get();
            failed += ExportPages(*d, pdf);
        }
        std::string error;
        if (!pdf.Close(error) || failed > 0) state.SkipWithError("the set's PDF was not written whole");
    }
}

// As `mulsheet export A.jww -o a.pdf` for each drawing, once it is read.
void BM_SetExportAlone(benchmark::State& state) {
    TDocuments documents;
    ReadExportSet(documents);
    for (auto _ : state) {
        for (size_t i = 0; i < documents.Count(); ++i) {
            const TDocument& d = *documents.All()[i];
            render::PdfDocument pdf(scratch->root / ("alone-" + std::to_string(i) + ".pdf"),
                                    [&](std::string_view name) { return d.Data->Images.CarriedFile(name); });
            pdf.SetMetadata(DrawingShortName(d), "bench");
            const size_t failed = ExportPages(d, pdf);
            std::string error;
            if (!pdf.Close(error) || failed > 0) state.SkipWithError("a PDF was not written whole");
        }
    }
}

#define MULSHEET_BENCHMARK(name) \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->DisplayAggregatesOnly()
MULSHEET_BENCHMARK(BM_Copy);
MULSHEET_BENCHMARK(BM_Load);
MULSHEET_BENCHMARK(BM_Save);
MULSHEET_BENCHMARK(BM_DisplayList);
MULSHEET_BENCHMARK(BM_DrawPng);
MULSHEET_BENCHMARK(BM_OverviewPng);
MULSHEET_BENCHMARK(BM_Check);
MULSHEET_BENCHMARK(BM_Export);
MULSHEET_BENCHMARK(BM_DirectJob);
#define MULSHEET_SHAPE(kind, shape)              \
    BENCHMARK_CAPTURE(kind, shape, Shape::shape) \
        ->Unit(benchmark::kMillisecond)          \
        ->UseRealTime()                          \
        ->Iterations(1)                          \
        ->Repetitions(3)                         \
        ->DisplayAggregatesOnly()
MULSHEET_SHAPE(BM_PreviewShape, MarksAtOnePoint);
MULSHEET_SHAPE(BM_CheckShape, MarksAtOnePoint);
MULSHEET_SHAPE(BM_CheckShape, MarksInAColumn);
MULSHEET_SHAPE(BM_PreviewShape, StackedSolids);
MULSHEET_SHAPE(BM_PreviewShape, LongLines);
MULSHEET_SHAPE(BM_PreviewShape, Blocks);
MULSHEET_SHAPE(BM_VisibleShape, Blocks);
// A set's run is a second or more: one at a time, five times.
#define MULSHEET_SET(name)              \
    BENCHMARK(name)                     \
        ->Unit(benchmark::kMillisecond) \
        ->UseRealTime()                 \
        ->Iterations(1)                 \
        ->Repetitions(5)                \
        ->DisplayAggregatesOnly()
MULSHEET_SET(BM_SetLoads);
MULSHEET_SET(BM_SetList);
MULSHEET_SET(BM_SetListFindings);
MULSHEET_SET(BM_SetDuplicateCheck);
MULSHEET_SET(BM_SetLoadsKept);
MULSHEET_SET(BM_SetBuildItems);
MULSHEET_SET(BM_SetExport);
MULSHEET_SET(BM_SetExportAlone);
MULSHEET_BENCHMARK(BM_FreshHeap);
MULSHEET_BENCHMARK(BM_LoadReusedHeap);

// Keeps the median real time of each benchmark (the fastest run when there
// are no aggregates).
class TimeReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal: the lines are pasted into reports.
    TimeReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    std::map<std::string, double> Seconds;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.error_occurred) continue;
            const std::string name = run.run_name.function_name;
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") Seconds[name] = seconds, medians_[name] = true;
            } else if (!medians_[name]) {
                auto found = Seconds.find(name);
                if (found == Seconds.end() || seconds < found->second) Seconds[name] = seconds;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    std::map<std::string, bool> medians_;
};

// ---- heap per phase ------------------------------------------------------------------

struct Heap {
    int64_t loadPeak = 0, model = 0, savePeak = 0;
};

Heap MeasureHeap(const fs::path& file) {
    Heap h;
    auto d = std::make_unique<TJwwData>();
    const int64_t before = heap::Reset();
    if (!d->LoadFromFile(file, Extracting())) throw std::runtime_error("load failed");
    h.loadPeak = heap::peak.load() - before;
    h.model = heap::current.load() - before;
    const int64_t loaded = heap::Reset();
    if (!d->SaveToFile(scratch->saved, 700)) throw std::runtime_error("save failed");
    h.savePeak = heap::peak.load() - loaded;
    return h;
}

// The heap a listed set holds, against what it must hold: every drawing's
// model (each measured loaded alone) and the one display list of the
// drawing shown (measured drawn alone, as the window draws it).
struct SetHeap {
    int64_t models = 0, list = 0, listed = 0, listedPeak = 0;
    size_t lines = 0, findings = 0;
};

SetHeap MeasureSetHeap() {
    SetHeap h;
    for (const auto& file : setFiles) {
        auto d = std::make_unique<TJwwData>();
        const int64_t before = heap::Reset();
        if (!d->LoadFromFile(file, SetExtracting())) throw std::runtime_error("load failed");
        h.models += heap::current.load() - before;
    }
    {
        const auto shown = ReadDocument(setFiles[0].string(), setFiles[0], SetExtracting(), kPaper);
        const int64_t before = heap::Reset();
        const auto list = std::make_shared<render::DisplayList>(render::BuildDisplayList(*shown->Data, shown->Build));
        h.list = heap::current.load() - before;
    }
    auto set = std::make_unique<ListedSet>();
    const int64_t before = heap::Reset();
    ListSet(*set, true);
    h.listed = heap::current.load() - before;
    h.listedPeak = heap::peak.load() - before;
    h.lines = set->lines.size();
    h.findings = set->findings.size();
    set->documents.Close();
    return h;
}

double MiB(double bytes) { return bytes / (1 << 20); }

const char* Verdict(bool ok) { return ok ? "ok" : "MISSED"; }

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    BuildFiles();

    const double fileSize = static_cast<double>(fs::file_size(scratch->drawing));
    {
        TJwwData d;
        d.LoadFromFile(scratch->drawing, Extracting());
        std::printf(
            "drawing: %.1f MiB in version 700, %lld entities, %d block definitions, "
            "%d images of %.1f MiB\n\n",
            MiB(fileSize), static_cast<long long>(d.TotalEntityCount()), d.BlockDefCount,
            static_cast<int>(d.Images.Entries.size()), MiB(static_cast<double>(imageBytes)));
    }

    const Heap large = MeasureHeap(scratch->drawing);
    const Heap images = MeasureHeap(scratch->imagesOnly);
    modelBytes = large.model;
    BuildSetFiles();
    const SetHeap setHeap = MeasureSetHeap();

    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double largestImage = static_cast<double>(*std::max_element(std::begin(kImageSizes), std::end(kImageSizes)));

    std::printf("\n");
    const auto& t = reporter.Seconds;
    if (t.count("BM_Copy") && t.count("BM_Load") && t.count("BM_Save")) {
        const double load = t.at("BM_Load") / t.at("BM_Copy");
        const double save = t.at("BM_Save") / t.at("BM_Copy");
        std::printf("time    copy %.1f ms, load %.1f ms, save %.1f ms\n", t.at("BM_Copy") * 1e3, t.at("BM_Load") * 1e3,
                    t.at("BM_Save") * 1e3);
        std::printf("        load / copy  %5.2f  (target <= 3)  %s\n", load, Verdict(load <= 3.0));
        std::printf("        save / copy  %5.2f  (target <= 2)  %s\n", save, Verdict(save <= 2.0));
        if (t.count("BM_FreshHeap") && t.count("BM_LoadReusedHeap"))
            std::printf(
                "        reference: touching a fresh heap of the model's size takes %.2f x copy;\n"
                "        load with freed memory reused takes %.2f x copy\n",
                t.at("BM_FreshHeap") / t.at("BM_Copy"), t.at("BM_LoadReusedHeap") / t.at("BM_Copy"));
    }
    if (t.count("BM_Load") && t.count("BM_OverviewPng") && t.count("BM_Check") && t.count("BM_Export")) {
        const double load = t.at("BM_Load");
        const double png = t.at("BM_OverviewPng") / load, check = t.at("BM_Check") / load,
                     pdf = t.at("BM_Export") / load;
        std::printf("drawing overview PNG 2000 px %.1f ms, check %.1f ms, export of %d sheets %.1f ms\n",
                    t.at("BM_OverviewPng") * 1e3, t.at("BM_Check") * 1e3, kSheets, t.at("BM_Export") * 1e3);
        std::printf("        overview / load  %5.2f  (target <= 2)  %s\n", png, Verdict(png <= 2.0));
        std::printf("        check / load     %5.2f  (target <= 1)  %s\n", check, Verdict(check <= 1.0));
        std::printf("        export / load    %5.2f  (target <= 3)  %s\n", pdf, Verdict(pdf <= 3.0));
        if (t.count("BM_DirectJob")) {
            const double job = t.at("BM_DirectJob") / load;
            std::printf("        direct job of %d sheets %.1f ms, / load  %5.2f  (target <= 3)  %s\n", kSheets,
                        t.at("BM_DirectJob") * 1e3, job, Verdict(job <= 3.0));
        }
    }
    const double loadRatio = static_cast<double>(large.loadPeak) / fileSize;
    const double saveRatio = static_cast<double>(large.model + large.savePeak) / fileSize;
    std::printf("heap    load peak %.1f MiB = %.2f x file  (model kept: %.1f MiB)  (target <= 3)  %s\n",
                MiB(large.loadPeak), loadRatio, MiB(large.model), Verdict(loadRatio <= 3.0));
    std::printf(
        "        save peak %.1f MiB = %.2f x file  (model + %.2f MiB while saving)  "
        "(target <= 3)  %s\n",
        MiB(large.model + large.savePeak), saveRatio, MiB(large.savePeak), Verdict(saveRatio <= 3.0));

    {
        TJwwData d;
        d.LoadFromFile(setFiles[0], SetExtracting());
        std::printf(
            "set     %d drawings of %.0f KB, %lld entities and %d sheets each (the plan drawn by Jw_cad: "
            "766 KB, 13,026 entities)\n",
            kSetDrawings, static_cast<double>(fs::file_size(setFiles[0])) / 1000.0,
            static_cast<long long>(d.TotalEntityCount()), kWallsMarks);
    }
    if (t.count("BM_SetLoads") && t.count("BM_SetList") && t.count("BM_SetListFindings")) {
        const double loads = t.at("BM_SetLoads");
        const double list = t.at("BM_SetList") / loads, findings = t.at("BM_SetListFindings") / loads;
        std::printf("        loads one after another %.0f ms, set listed %.0f ms\n",
                    loads * 1e3, t.at("BM_SetList") * 1e3);
        std::printf("        set list / loads                 %5.2f  (target <= 1.2)  %s\n", list,
                    Verdict(list <= 1.2));
        std::printf(
            "        for information: listed and every drawing checked (the window's findings whole, the\n"
            "        others checked from its timer after the list shows) %.0f ms = %.2f x loads\n",
            t.at("BM_SetListFindings") * 1e3, findings);
        if (t.count("BM_SetDuplicateCheck") && t.count("BM_SetLoadsKept") && t.count("BM_SetBuildItems")) {
            const double same = t.at("BM_SetDuplicateCheck"), kept = t.at("BM_SetLoadsKept"),
                         items = t.at("BM_SetBuildItems");
            std::printf(
                "        reference: the loads with every model kept %.0f ms = %.2f x loads; Add's check that a\n"
                "        drawing is not in the set already %.0f ms = %.2f x loads; building every drawing's items\n"
                "        (what the check looks at) %.0f ms = %.2f x loads\n",
                kept * 1e3, kept / loads, same * 1e3, same / loads, items * 1e3, items / loads);
        }
    }
    {
        // Beside the models and the list the set holds its sheet sets, names,
        // list lines, status and findings: a few KiB a drawing.
        const double allowed = static_cast<double>(kSetDrawings) * kSetHeapPerDrawing;
        const double must = static_cast<double>(setHeap.models + setHeap.list);
        const double ratio = static_cast<double>(setHeap.listed) / must;
        std::printf(
            "        heap listed %.1f MiB (peak %.1f MiB); models %.1f MiB + one list %.1f MiB; "
            "the rest %.0f KiB (%d lines, %d findings)\n",
            MiB(static_cast<double>(setHeap.listed)), MiB(static_cast<double>(setHeap.listedPeak)),
            MiB(static_cast<double>(setHeap.models)), MiB(static_cast<double>(setHeap.list)),
            (static_cast<double>(setHeap.listed) - must) / 1024.0, static_cast<int>(setHeap.lines),
            static_cast<int>(setHeap.findings));
        std::printf("        set heap / (models + one list)   %5.3f  (target <= 1.0, %.0f KiB allowed beside)  %s\n",
                    ratio, allowed / 1024.0, Verdict(static_cast<double>(setHeap.listed) <= must + allowed));
    }
    if (t.count("BM_SetExport") && t.count("BM_SetExportAlone")) {
        const double ratio = t.at("BM_SetExport") / t.at("BM_SetExportAlone");
        std::printf("        export of %d drawings (%d sheets) as one PDF %.0f ms, each alone %.0f ms\n",
                    kExportDrawings, kExportDrawings * kWallsMarks, t.at("BM_SetExport") * 1e3,
                    t.at("BM_SetExportAlone") * 1e3);
        std::printf("        set export / exports alone       %5.2f  (target <= 1.1)  %s\n", ratio,
                    Verdict(ratio <= 1.1));
    }
    const bool streamed = images.loadPeak < largestImage && images.savePeak < largestImage;
    std::printf(
        "images  drawing of images only: load peak %.0f KiB, save peak %.0f KiB, "
        "largest image %.0f KiB: %s\n",
        images.loadPeak / 1024.0, images.savePeak / 1024.0, largestImage / 1024.0,
        streamed ? "never held whole" : "HELD WHOLE");
    benchmark::Shutdown();
    return 0;
}
