// The preview pane as the user sees it: the pixels on the screen after the
// sample drawing is loaded, compared with what the display list and the
// frames say must be where (the same view the pane's model holds, mapped as
// every raster picture maps it); and the real mouse on it.
//
// The comparison is geometric: every line of the drawing in view must have
// ink under it, the pane must be blank where the list has nothing, and every
// frame's paper outline and printable area must be drawn in the frame's
// colour along the rectangle the view maps it to (dashed for the printable
// area; thicker when selected).
#include "tests/win32/window_harness.h"

#include <commctrl.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "render/frame_overlay.h"
#include "render/replay.h"
#include "tests/drawing/test_files.h"

class Preview : public Win32Fixture {};

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

std::filesystem::path SampleDrawing() { return BuiltFile("MULSHEET_SAMPLE"); }

// A copy of the sample drawing in the drawings' folder (a Japanese name
// with a blank).
std::filesystem::path CopyOfSample(const wchar_t* name) {
    std::filesystem::create_directories(DrawingsFolder());
    const auto drawing = DrawingsFolder() / name;
    std::filesystem::copy_file(SampleDrawing(), drawing);
    return drawing;
}

// The pane's pixels as the screen shows them (0xRRGGBB).
struct Capture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return kWhite;
        return pixels[static_cast<size_t>(y) * width + x];
    }
    // A pixel of this colour on the line across (x, y) at right angles to
    // an edge, within `reach`.
    bool Across(double x, double y, bool horizontalEdge, uint32_t colour, int reach) const {
        const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
        for (int d = -reach; d <= reach; ++d)
            if (At(cx + (horizontalEdge ? 0 : d), cy + (horizontalEdge ? d : 0)) == colour) return true;
        return false;
    }
    // Written as a PPM picture, for a person to look at when a test fails.
    void Save(const std::filesystem::path& file) const {
        std::ofstream out(file, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        for (const uint32_t v : pixels) {
            const char rgb[3] = {static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
            out.write(rgb, 3);
        }
    }
    bool InkNear(double x, double y, int reach) const {
        const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                if (At(cx + dx, cy + dy) != kWhite) return true;
        return false;
    }
};

Capture CapturePane(HWND pane) {
    UpdateWindow(pane);
    RECT r{};
    GetClientRect(pane, &r);
    Capture c;
    c.width = r.right;
    c.height = r.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = c.width;
    info.bmiHeader.biHeight = -c.height;  // rows top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(pane);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    EXPECT_TRUE(BitBlt(memory, 0, 0, c.width, c.height, screen, 0, 0, SRCCOPY));
    GdiFlush();
    const auto* p = static_cast<const uint32_t*>(bits);
    c.pixels.assign(p, p + static_cast<size_t>(c.width) * c.height);
    for (uint32_t& v : c.pixels) v &= 0xFFFFFF;  // BGRA in memory is 0x00RRGGBB
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(pane, screen);
    return c;
}

struct Loaded {
    Loaded() {
        w.Show();
        // All of the window on the screen: the capture reads the screen.
        SetWindowPos(w.hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        w.Open(CopyOfSample(L"見本 図面.jww"));
        w.PumpFor(std::chrono::milliseconds(50));
    }
    HWND Pane() const { return w[w.form.SheetPreview]; }
    const TSheetPreview& Model() const { return w.form.SheetPreview; }
    render::View View() const {
        return render::RasterView(Model().ViewArea(), Model().ViewWidth(), Model().ViewHeight());
    }
    // A point of the drawing on the screen.
    POINT Screen(render::Point drawing) const {
        const render::Point p = View().map.Map(drawing);
        POINT s{static_cast<LONG>(std::floor(p.x)), static_cast<LONG>(std::floor(p.y))};
        ClientToScreen(Pane(), &s);
        return s;
    }
    LiveWindow w;
};

// The share of sample points along a rectangle's edges (every 2 pixels,
// corners left out) where `colour` lies within 1 pixel; nullopt when too
// little of the rectangle is in the pane to tell.
std::optional<double> Drawn(const Capture& c, const render::View& view, const render::Box& box, uint32_t colour) {
    const render::Box d = view.map.MapBox(box);
    int found = 0, total = 0;
    auto walk = [&](render::Point a, render::Point b) {
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        for (double s = 6; s < length - 6; s += 2) {
            const double t = s / length;
            const double x = a.x + (b.x - a.x) * t, y = a.y + (b.y - a.y) * t;
            if (x < 2 || y < 2 || x >= c.width - 2 || y >= c.height - 2) continue;
            ++total;
            found += c.Across(x, y, a.y == b.y, colour, 1) ? 1 : 0;
        }
    };
    walk({d.x1, d.y1}, {d.x2, d.y1});
    walk({d.x2, d.y1}, {d.x2, d.y2});
    walk({d.x2, d.y2}, {d.x1, d.y2});
    walk({d.x1, d.y2}, {d.x1, d.y1});
    if (total < 10) return std::nullopt;
    return static_cast<double>(found) / total;
}

uint32_t ColourOf(const TSheetPreview::Frame& f) { return f.Flagged ? render::kWarningColour : render::kFrameColour; }

// How far (pixels) the printable area lies inside the paper's left edge.
double Inset(const render::View& view, const TSheetPreview::Frame& f) {
    return view.map.MapBox(f.Printable).x1 - view.map.MapBox(f.Paper).x1;
}

// How thick the frame's left paper edge is drawn, halfway up: pixels of its
// colour in a row across the edge, short of the printable area's line.
int LeftEdgeThickness(const Capture& c, const render::View& view, const TSheetPreview::Frame& f) {
    const render::Box d = view.map.MapBox(f.Paper);
    const int y = static_cast<int>((d.y1 + d.y2) / 2);
    const int x = static_cast<int>(std::floor(d.x1));
    const int reach = static_cast<int>(Inset(view, f) / 2);
    int count = 0;
    for (int dx = -reach; dx <= reach; ++dx) count += c.At(x + dx, y) == ColourOf(f) ? 1 : 0;
    return count;
}

// Every frame's outline solid and, where it lies clear of the outline, its
// printable area dashed, where the view puts them.
void ExpectFrames(const Capture& c, const Loaded& l) {
    const render::View view = l.View();
    int seen = 0;
    for (const auto& f : l.Model().Frames()) {
        SCOPED_TRACE(f.Key);
        const auto paper = Drawn(c, view, f.Paper, ColourOf(f));
        if (!paper) continue;
        ++seen;
        EXPECT_GE(*paper, 0.97) << "paper outline";
        if (Inset(view, f) < 6) continue;
        const auto printable = Drawn(c, view, f.Printable, ColourOf(f));
        ASSERT_TRUE(printable);
        EXPECT_GE(*printable, 0.4) << "printable area";
        EXPECT_LE(*printable, 0.95) << "the printable area is dashed";
    }
    EXPECT_GT(seen, 0) << "no frame in view";
}

// Zooms the model about the frame's left edge until the printable area lies
// 20 pixels inside the paper's edge.
void ZoomOnLeftEdge(Loaded& l, size_t frame) {
    const auto& f = l.Model().Frames()[frame];
    const render::Point edge = l.View().map.Map({f.Paper.x1, f.Paper.Centre().y});
    const double inset = Inset(l.View(), f);
    if (inset > 0 && inset < 20) l.w.form.SheetPreview.ZoomAt(edge.x, edge.y, 20 / inset);
}

// A pixel of the pane (screen coordinates) where the frame is the one a
// click finds, as near its middle as there is one.
POINT InsideFrame(const Loaded& l, size_t frame) {
    const render::Point centre = l.View().map.Map(l.Model().Frames()[frame].Paper.Centre());
    std::optional<POINT> best;
    double bestDistance = 0;
    for (int y = 2; y < l.Model().ViewHeight() - 2; y += 3) {
        for (int x = 2; x < l.Model().ViewWidth() - 2; x += 3) {
            if (l.Model().FrameAt(x, y) != frame) continue;
            const double distance = std::hypot(x - centre.x, y - centre.y);
            if (!best || distance < bestDistance) best = POINT{x, y}, bestDistance = distance;
        }
    }
    EXPECT_TRUE(best) << "frame " << frame << " has no pixel of its own";
    POINT p = best.value_or(POINT{0, 0});
    ClientToScreen(l.Pane(), &p);
    return p;
}

void SelectLine(LiveWindow& w, int line, bool selected) {
    HWND list = w[w.form.SheetList];
    SendMessageW(list, LB_SETSEL, selected ? TRUE : FALSE, line);
    SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
}

void Mouse(POINT screen, DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | flags;
    EXPECT_EQ(SendInput(1, &input, sizeof(input)), 1u);
}

bool SameBox(const render::Box& a, const render::Box& b) {
    const double tolerance = 1e-6 * std::max(a.Width(), a.Height());
    return std::abs(a.x1 - b.x1) <= tolerance && std::abs(a.y1 - b.y1) <= tolerance &&
           std::abs(a.x2 - b.x2) <= tolerance && std::abs(a.y2 - b.y2) <= tolerance;
}

}  // namespace

TEST_F(Preview, ShowsTheDrawingAndItsFrames) {
    Loaded l;
    ASSERT_EQ(l.Model().Frames().size(), 3u);
    ASSERT_NE(l.Model().Drawing(), nullptr);
    const Capture c = CapturePane(l.Pane());
    ASSERT_GT(c.width, 100);
    EXPECT_EQ(c.width, l.Model().ViewWidth());
    EXPECT_EQ(c.height, l.Model().ViewHeight());
    ExpectFrames(c, l);

    // Ink under every line of the drawing: points along each segment of
    // every polyline in view.
    const render::View view = l.View();
    const render::DisplayList& list = *l.Model().Drawing();
    int inked = 0, points = 0;
    for (const render::Item& item : list.items) {
        if (item.kind != render::ItemKind::Polyline) continue;
        const render::Path& path = list.paths[item.data];
        for (uint32_t i = 0; i + 1 < path.count; ++i) {
            const render::Point a = view.map.Map(list.points[path.first + i]);
            const render::Point b = view.map.Map(list.points[path.first + i + 1]);
            for (const double t : {0.25, 0.5, 0.75}) {
                ++points;
                inked += c.InkNear(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 1) ? 1 : 0;
            }
        }
    }
    ASSERT_GT(points, 50);
    EXPECT_GE(inked, points * 98 / 100) << inked << " of " << points << " points on lines have ink";

    // Blank where nothing is: pixels outside every item's box (and every
    // frame's) by more than 3 pixels.
    std::vector<render::Box> boxes;
    for (const render::Item& item : list.items) boxes.push_back(view.map.MapBox(item.bounds.ToBox()));
    for (const auto& f : l.Model().Frames()) {
        const render::Box paper = view.map.MapBox(f.Paper);
        // The frame's edges: four thin boxes (the inside holds the drawing).
        boxes.push_back({paper.x1, paper.y1, paper.x2, paper.y1});
        boxes.push_back({paper.x1, paper.y2, paper.x2, paper.y2});
        boxes.push_back({paper.x1, paper.y1, paper.x1, paper.y2});
        boxes.push_back({paper.x2, paper.y1, paper.x2, paper.y2});
        const render::Box printable = view.map.MapBox(f.Printable);
        boxes.push_back({printable.x1, printable.y1, printable.x2, printable.y1});
        boxes.push_back({printable.x1, printable.y2, printable.x2, printable.y2});
        boxes.push_back({printable.x1, printable.y1, printable.x1, printable.y2});
        boxes.push_back({printable.x2, printable.y1, printable.x2, printable.y2});
        // The label inside the top left corner, one line of the window's
        // font, never wider than the printable area.
        const int fontHeight = MulDiv(12, l.w.backend.Dpi(), 96);
        boxes.push_back({printable.x1, printable.y1, printable.x2, printable.y1 + 2 * fontHeight});
    }
    int blank = 0, stray = 0;
    for (int y = 0; y < c.height; y += 3) {
        for (int x = 0; x < c.width; x += 3) {
            bool covered = false;
            for (const auto& b : boxes)
                covered = covered || (x >= b.x1 - 4 && x <= b.x2 + 4 && y >= b.y1 - 4 && y <= b.y2 + 4);
            if (covered) continue;
            ++blank;
            stray += c.At(x, y) != kWhite ? 1 : 0;
        }
    }
    ASSERT_GT(blank, 1000);
    EXPECT_EQ(stray, 0) << "pixels drawn where the display list has nothing";
    // Kept beside the program's folder, which every test empties.
    if (HasFailure()) c.Save(ExeFolder().parent_path() / L"preview-failure.ppm");

    // Nearer, where the printable area stands clear of the paper's edge.
    ZoomOnLeftEdge(l, 0);
    ExpectFrames(CapturePane(l.Pane()), l);
}

TEST_F(Preview, SelectedFramesStandOut) {
    Loaded l;
    const auto& frames = l.Model().Frames();
    ASSERT_EQ(frames.size(), 3u);
    ZoomOnLeftEdge(l, 1);
    Capture c = CapturePane(l.Pane());
    const int selected = LeftEdgeThickness(c, l.View(), frames[1]);
    SelectLine(l.w, 1, false);
    EXPECT_FALSE(frames[1].Selected);
    c = CapturePane(l.Pane());
    const int unselected = LeftEdgeThickness(c, l.View(), frames[1]);
    EXPECT_GE(unselected, 1);
    EXPECT_GE(selected, unselected + 2) << "a selected frame's outline is thicker";
    ExpectFrames(c, l);
    SelectLine(l.w, 1, true);
    EXPECT_EQ(LeftEdgeThickness(CapturePane(l.Pane()), l.View(), frames[1]), selected);
}

TEST_F(Preview, ClickInsideAFrameTogglesItsLine) {
    Loaded l;
    auto& w = l.w;
    const auto& frames = l.Model().Frames();
    ASSERT_EQ(frames.size(), 3u);
    w.Activate(w.form.SheetPreview);
    // Different frames one after the other: never a double click.
    ClickAt(InsideFrame(l, 2));
    EXPECT_TRUE(w.PumpUntil([&] { return w.ModelSelection() == std::vector<bool>{true, true, false}; }));
    EXPECT_EQ(w.Selection(), (std::vector<bool>{true, true, false})) << "in the list box";
    EXPECT_FALSE(frames[2].Selected);
    ClickAt(InsideFrame(l, 0));
    EXPECT_TRUE(w.PumpUntil([&] { return w.ModelSelection() == std::vector<bool>{false, true, false}; }));
    // Outside every frame (the margin around the drawing): nothing changes.
    ASSERT_FALSE(l.Model().FrameAt(3, 3));
    POINT corner{3, 3};
    ClientToScreen(l.Pane(), &corner);
    ClickAt(corner);
    w.PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(w.ModelSelection(), (std::vector<bool>{false, true, false}));
    // Slower than a double click, the same frame again turns it back.
    Sleep(GetDoubleClickTime() + 100);
    ClickAt(InsideFrame(l, 2));
    EXPECT_TRUE(w.PumpUntil([&] { return w.ModelSelection() == std::vector<bool>{false, true, true}; }));
}

TEST_F(Preview, WheelZoomsDragPansDoubleClickFits) {
    Loaded l;
    auto& w = l.w;
    const auto& model = l.Model();
    ASSERT_EQ(model.Frames().size(), 3u);
    const render::Box fitted = model.ViewArea();
    w.Activate(w.form.SheetPreview);

    // One notch up about the first frame's lower left corner: 1.25 times
    // larger, that corner staying under the pointer.
    const render::Point corner{model.Frames()[0].Paper.x1, model.Frames()[0].Paper.y1};
    const POINT at = l.Screen(corner);
    PostMessageW(l.Pane(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(at.x, at.y));
    EXPECT_TRUE(w.PumpUntil([&] { return model.ViewArea().Width() < fitted.Width() * 0.9; }));
    EXPECT_NEAR(model.ViewArea().Width(), fitted.Width() / 1.25, fitted.Width() * 1e-9);
    const POINT after = l.Screen(corner);
    EXPECT_LE(std::abs(after.x - at.x), 1);
    EXPECT_LE(std::abs(after.y - at.y), 1);
    ExpectFrames(CapturePane(l.Pane()), l);  // drawn where the new view has them

    // A drag moves the drawing with the pointer and selects nothing.
    const render::Box zoomed = model.ViewArea();
    const POINT from = l.Screen(model.Frames()[1].Paper.Centre());
    Mouse(from, MOUSEEVENTF_LEFTDOWN);
    for (int step = 1; step <= 4; ++step) Mouse({from.x + 10 * step, from.y + 5 * step}, 0);
    Mouse({from.x + 40, from.y + 20}, MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(w.PumpUntil([&] { return !SameBox(model.ViewArea(), zoomed) && GetCapture() == nullptr; }));
    w.PumpFor(std::chrono::milliseconds(100));
    const double perPixel = zoomed.Width() / model.ViewWidth();
    // SendInput's absolute coordinates may round a pixel either way.
    EXPECT_NEAR(model.ViewArea().x1, zoomed.x1 - 40 * perPixel, perPixel * 1.5);
    EXPECT_NEAR(model.ViewArea().y1, zoomed.y1 + 20 * perPixel, perPixel * 1.5);
    EXPECT_EQ(w.ModelSelection(), (std::vector<bool>{true, true, true}));
    ExpectFrames(CapturePane(l.Pane()), l);

    // A double click (inside a frame) shows the whole drawing again and
    // leaves the selection as it was.
    Sleep(GetDoubleClickTime() + 100);
    const POINT inside = l.Screen(model.Frames()[1].Paper.Centre());
    ClickAt(inside);
    ClickAt(inside);
    EXPECT_TRUE(w.PumpUntil([&] { return SameBox(model.ViewArea(), fitted); }));
    w.PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(w.ModelSelection(), (std::vector<bool>{true, true, true}));
    ExpectFrames(CapturePane(l.Pane()), l);
}

TEST_F(Preview, StatusBarCountsTheFindingsInItsSecondPart) {
    LiveWindow w;
    w.Show();
    HWND bar = w[w.form.StatusBar];
    EXPECT_TRUE(SendMessageW(bar, SB_ISSIMPLE, 0, 0)) << "no drawing, no count: one text as before";

    w.Open(CopyOfSample(L"見本.jww"));
    EXPECT_FALSE(SendMessageW(bar, SB_ISSIMPLE, 0, 0));
    int edges[4]{};
    ASSERT_EQ(SendMessageW(bar, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(edges)), 2);
    RECT client{};
    GetClientRect(bar, &client);
    EXPECT_GT(edges[0], client.right / 2) << "the count sits at the right end";
    auto part = [&](int index) {
        wchar_t text[256]{};
        SendMessageW(bar, SB_GETTEXTW, index, reinterpret_cast<LPARAM>(text));
        return std::wstring(text);
    };
    ASSERT_FALSE(w.form.StatusBar.SideText().empty());
    EXPECT_EQ(part(1), WFromSjis(w.form.StatusBar.SideText()));
    EXPECT_EQ(part(0), L"【印刷原点文字数】3  (非表示レイヤ印刷原点文字数：1)");
    EXPECT_EQ(w.Status(), part(0));
    // The whole count fits in its part.
    RECT r{};
    SendMessageW(bar, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&r));
    HDC dc = GetDC(bar);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(bar, WM_GETFONT, 0, 0)));
    SIZE extent{};
    const std::wstring side = part(1);
    GetTextExtentPoint32W(dc, side.c_str(), static_cast<int>(side.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(bar, dc);
    EXPECT_LE(extent.cx, r.right - r.left);
}

// GDI draws a text's caret codes as the other backends do: in m^u2
// the 2 stands higher than the m and is smaller.
TEST_F(Preview, RaisedCharactersAreDrawnRaised) {
    TJwwData d;
    MakeEmptyDrawing(d, 600);
    for (auto& g : d.LayerGroups) g.State = 2;
    for (auto& l : d.Layers) l.State = 2;
    TEntJwwText text{};
    text.Attr = PenAttr(2);
    text.EndX = 30;
    text.SizeX = text.SizeY = 10;
    text.Text = "m^u2";
    AddEntity(d, d.Texts, d.TextCount, KindText, text);
    std::filesystem::create_directories(DrawingsFolder());
    const auto file = DrawingsFolder() / L"texts.jww";
    WriteBytes(file, Saved(d, 600));

    LiveWindow w;
    w.Show();
    SetWindowPos(w.hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    w.Open(file);
    w.PumpFor(std::chrono::milliseconds(50));
    const TSheetPreview& model = w.form.SheetPreview;
    ASSERT_NE(model.Drawing(), nullptr);
    const render::View view = render::RasterView(model.ViewArea(), model.ViewWidth(), model.ViewHeight());
    const Capture c = CapturePane(w[w.form.SheetPreview]);
    // The m takes two thirds of the run (0..20), the half-size 2 the rest.
    // The rows with ink over a stretch of the run, from the text's top down.
    auto inkRows = [&](double x1, double x2) {
        const render::Point a = view.map.Map({x1, 10}), b = view.map.Map({x2, 0});
        std::optional<std::pair<int, int>> rows;
        for (int y = static_cast<int>(a.y); y <= static_cast<int>(b.y); ++y) {
            for (int x = static_cast<int>(a.x); x <= static_cast<int>(b.x); ++x) {
                if (c.At(x, y) == kWhite) continue;
                rows = rows ? std::pair{rows->first, y} : std::pair{y, y};
                break;
            }
        }
        return rows;
    };
    const auto m = inkRows(1, 19), two = inkRows(21, 29);
    const double height = view.map.MapVector({0, 10}).y * -1;  // the text's height in pixels
    ASSERT_GT(height, 40);
    ASSERT_TRUE(m && two);
    EXPECT_LT(two->second, m->second - height / 4) << "the 2's foot stands over the m's";
    EXPECT_LT(two->second - two->first, height / 2) << "the 2 is half size";
    if (HasFailure()) c.Save(ExeFolder().parent_path() / L"preview-texts-failure.ppm");
}

// Each frame's label is written in the window's font, dark, at the same
// height whatever the zoom: the rows of label-coloured ink inside the
// printable area's top left corner span about the font's height.
TEST_F(Preview, LabelsAtTheWindowFontsSize) {
    Loaded l;
    const auto& frames = l.Model().Frames();
    ASSERT_EQ(frames.size(), 3u);
    const int fontHeight = MulDiv(12, l.w.backend.Dpi(), 96);
    // The span of label ink rows in the corner of each frame, where shown.
    auto spans = [&](const Capture& c) {
        std::vector<int> out;
        for (const auto& f : frames) {
            const render::Box inner = l.View().map.MapBox(f.Printable);
            const uint32_t colour = f.Flagged ? render::kWarningLabelColour : render::kLabelColour;
            int first = -1, last = -1;
            for (int y = static_cast<int>(inner.y1); y < inner.y1 + 3 * fontHeight; ++y)
                for (int x = static_cast<int>(inner.x1); x < std::min(inner.x2, inner.x1 + 12.0 * fontHeight); ++x)
                    if (c.At(x, y) == colour) {
                        if (first < 0) first = y;
                        last = y;
                    }
            out.push_back(first < 0 ? 0 : last - first + 1);
        }
        return out;
    };
    for (const double zoom : {1.0, 1.5}) {
        SCOPED_TRACE(zoom);
        if (zoom != 1.0) l.w.form.SheetPreview.ZoomAt(l.Model().ViewWidth() / 2.0, l.Model().ViewHeight() / 2.0, zoom);
        const Capture c = CapturePane(l.Pane());
        int shown = 0;
        for (const int span : spans(c)) {
            if (span == 0) continue;
            ++shown;
            EXPECT_GE(span, fontHeight * 6 / 10);
            EXPECT_LE(span, fontHeight + 2);
        }
        EXPECT_GE(shown, 2);
        if (HasFailure()) c.Save(ExeFolder().parent_path() / L"labels-failure.ppm");
    }
}

// The pane says what to do: how to open a drawing while there is none (in
// the middle), how to mark sheets over a drawing without marks (at the
// top), nothing over a drawing with sheets.
TEST_F(Preview, NoticesSayWhatToDo) {
    constexpr uint32_t kNoticeBackground = 0xFFFBE6;  // sheet_preview_peer.cpp
    LiveWindow w;
    w.Show();
    SetWindowPos(w.hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    HWND pane = w[w.form.SheetPreview];
    // Rows of the pane where the notice's box lies.
    auto rows = [&] {
        const Capture c = CapturePane(pane);
        std::vector<int> out;
        for (int y = 0; y < c.height; ++y)
            if (c.At(c.width / 2, y) == kNoticeBackground) out.push_back(y);
        return std::pair{out, c.height};
    };
    auto [empty, height] = rows();
    ASSERT_FALSE(empty.empty());
    EXPECT_GT(empty.front(), height / 4);
    EXPECT_LT(empty.back(), height * 3 / 4);

    const auto drawing = DrawingsFolder() / L"印なし.jww";
    WriteDrawing(drawing, {{"ただの文字", 0, 0}});
    w.Open(drawing);
    const auto [noMarks, h] = rows();
    ASSERT_FALSE(noMarks.empty());
    EXPECT_LT(noMarks.back(), h / 4);
    EXPECT_EQ(WFromSjis(w.form.FindingsList.Item(0)),
              L"印刷原点の文字がありません。用紙の基準点に線色9で【印刷原点】と書いた文字を置いてください。");

    w.Open(CopyOfSample(L"見本.jww"));
    EXPECT_TRUE(rows().first.empty());
}
