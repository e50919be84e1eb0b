// Where widgets land: the portable layout every backend moves its controls
// to, the form's widget list that feeds it, and the check box model.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "toolkit/headless/backend.h"
#include "toolkit/layout.h"
#include "toolkit/sheet_preview.h"

namespace {

// A headless backend that touches no file and no printer.
struct Services {
    HeadlessBackend backend{
        HeadlessOptions{.WorkFolder = ".", .NoPrinter = true, .RegistryFile = "", .StatusOut = nullptr}};
};

// The main window's shape: a bar at the top, a status bar and a panel at the
// bottom (the status bar first, so it takes the very bottom), a list in the
// rest, and optionally a pane beside the list.
struct ListWindow : Services, TForm {
    explicit ListWindow(TAlign paneAlign = TAlign::None, int paneWidth = 0) : TForm(backend.Services()) {
        if (paneAlign == TAlign::None) return;
        pane = std::make_unique<TPanel>(*this, "Pane", TPlace{.Bounds = {0, 0, paneWidth, 0}, .Align = paneAlign});
    }
    TStatusBar status{*this, "Status", {.Bounds = {0, 0, 0, 19}, .Align = TAlign::Bottom}};
    TPanel top{*this, "Top", {.Bounds = {0, 0, 0, 25}, .Align = TAlign::Top}};
    TButton open{*this, "Open", {.Parent = &top, .Bounds = {0, 0, 129, 25}}, "Open"};
    TLabel path{*this, "Path", {.Parent = &top, .Bounds = {136, 6, 0, 0}}, "Path"};
    TPanel bottom{*this, "Bottom", {.Bounds = {0, 0, 0, 62}, .Align = TAlign::Bottom}};
    TEdit prefix{*this, "Prefix", {.Parent = &bottom, .Bounds = {56, 4, 65, 20}}};
    TListBox list{*this, "List", {.Align = TAlign::Client}};
    std::unique_ptr<TPanel> pane;  // declared last: takes its edge in the same pass order all the same

    TBounds At(TSize client, const TWidget& w, int dpi = 96) const {
        for (const TPlacement& p : ArrangeWidgets(Widgets(), client, dpi))
            if (p.Widget == &w) return p.Bounds;
        ADD_FAILURE() << w.Name << " not placed";
        return {};
    }
};

}  // namespace

TEST(Layout, EdgesThenClientAtEveryDpi) {
    ListWindow w;
    struct Case {
        int dpi;
        TSize client;
        TBounds top, bottom, status, list, prefix;
    } cases[] = {
        // The designed window (438 x 308 with its frame).
        {96, {422, 270}, {0, 0, 422, 25}, {0, 189, 422, 62}, {0, 251, 422, 19}, {0, 25, 422, 164}, {56, 4, 65, 20}},
        // Grown: only the list grows.
        {96, {800, 600}, {0, 0, 800, 25}, {0, 519, 800, 62}, {0, 581, 800, 19}, {0, 25, 800, 494}, {56, 4, 65, 20}},
        // 150 %: designed lengths scaled and rounded (19 * 1.5 = 28.5 -> 29).
        {144, {633, 405}, {0, 0, 633, 38}, {0, 283, 633, 93}, {0, 376, 633, 29}, {0, 38, 633, 245}, {84, 6, 98, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        SCOPED_TRACE(c.client.Width);
        EXPECT_EQ(w.At(c.client, w.top, c.dpi), c.top);
        EXPECT_EQ(w.At(c.client, w.bottom, c.dpi), c.bottom);
        EXPECT_EQ(w.At(c.client, w.status, c.dpi), c.status);
        EXPECT_EQ(w.At(c.client, w.list, c.dpi), c.list);
        EXPECT_EQ(w.At(c.client, w.prefix, c.dpi), c.prefix);  // relative to its panel
    }
}

TEST(Layout, PaneBesideTheList) {
    struct Case {
        const char* what;
        TAlign align;
        TSize client;
        TBounds pane, list;
    } cases[] = {
        {"right of the list", TAlign::Right, {800, 600}, {500, 25, 300, 494}, {0, 25, 500, 494}},
        {"left of the list", TAlign::Left, {800, 600}, {0, 25, 300, 494}, {300, 25, 500, 494}},
        {"grown: the list takes the room", TAlign::Right, {1000, 600}, {700, 25, 300, 494}, {0, 25, 700, 494}},
        {"narrower than the pane: no room left", TAlign::Right, {200, 600}, {0, 25, 200, 494}, {0, 25, 0, 494}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListWindow w(c.align, 300);
        EXPECT_EQ(w.At(c.client, *w.pane), c.pane);
        EXPECT_EQ(w.At(c.client, w.list), c.list);
        // The bars keep the full width.
        EXPECT_EQ(w.At(c.client, w.top).Width, c.client.Width);
    }
}

TEST(Layout, TooSmallNeverNegativeNorOutside) {
    ListWindow w(TAlign::Right, 300);
    for (const TSize client : {TSize{0, 0}, TSize{10, 40}, TSize{-5, -5}}) {
        for (const TPlacement& p : ArrangeWidgets(w.Widgets(), client)) {
            SCOPED_TRACE(p.Widget->Name);
            EXPECT_GE(p.Bounds.Width, 0);
            EXPECT_GE(p.Bounds.Height, 0);
            if (p.Widget->Align == TAlign::None) continue;
            EXPECT_GE(p.Bounds.Left, 0);
            EXPECT_GE(p.Bounds.Top, 0);
            EXPECT_LE(p.Bounds.Left + p.Bounds.Width, std::max(client.Width, 0));
            EXPECT_LE(p.Bounds.Top + p.Bounds.Height, std::max(client.Height, 0));
        }
    }
}

// The list and a pane beside it sharing the width through a bar between
// them, as the main window's list and preview do.
struct SplitWindow : Services, TForm {
    SplitWindow() : TForm(backend.Services()) {
        list.MinWidth = 100;
        pane.MinWidth = 150;
    }
    TStatusBar status{*this, "Status", {.Bounds = {0, 0, 0, 19}, .Align = TAlign::Bottom}};
    TPanel bottom{*this, "Bottom", {.Bounds = {0, 0, 0, 62}, .Align = TAlign::Bottom}};
    TButton print{*this, "Print", {.Parent = &bottom, .Bounds = {248, 4, 57, 20}}, "Print"};
    TListBox list{*this, "List", {.Align = TAlign::Client}};
    TPanel pane{*this, "Pane", {.Bounds = {0, 0, 416, 0}, .Align = TAlign::Right}};
    TListBox findings{*this, "Findings", {.Parent = &pane, .Bounds = {0, 0, 0, 84}, .Align = TAlign::Bottom}};
    TSheetPreview preview{*this, "Preview", {.Parent = &pane, .Align = TAlign::Client}};
    TSplitter bar{*this, "Bar", {.Bounds = {0, 0, 5, 0}, .Align = TAlign::Right}, pane, list};

    TBounds At(TSize client, const TWidget& w, int dpi = 96) const {
        for (const TPlacement& p : ArrangeWidgets(Widgets(), client, dpi))
            if (p.Widget == &w) return p.Bounds;
        ADD_FAILURE() << w.Name << " not placed";
        return {};
    }
};

TEST(Layout, SplitterSharesTheWidth) {
    struct Case {
        const char* what;
        double share;
        TSize client;
        int dpi;
        TBounds list, bar, pane;
    } cases[] = {
        // 805 - 5 = 800 pixels of room: half each, the bar between.
        {"half", 0.5, {805, 600}, 96, {0, 0, 400, 519}, {400, 0, 5, 519}, {405, 0, 400, 519}},
        {"grown: both grow", 0.5, {1205, 600}, 96, {0, 0, 600, 519}, {600, 0, 5, 519}, {605, 0, 600, 519}},
        {"a quarter for the pane", 0.25, {805, 600}, 96, {0, 0, 600, 519}, {600, 0, 5, 519}, {605, 0, 200, 519}},
        // 150 %: the bar 8 pixels (5 * 1.5 rounded), the minimums scaled.
        {"150 %", 0.5, {1208, 900}, 144, {0, 0, 600, 778}, {600, 0, 8, 778}, {608, 0, 600, 778}},
        {"the pane kept at its minimum", 0.01, {805, 600}, 96, {0, 0, 650, 519}, {650, 0, 5, 519}, {655, 0, 150, 519}},
        {"the list kept at its minimum", 0.99, {805, 600}, 96, {0, 0, 100, 519}, {100, 0, 5, 519}, {105, 0, 700, 519}},
        {"too narrow for both: the list first",
         0.5,
         {205, 600},
         96,
         {0, 0, 100, 519},
         {100, 0, 5, 519},
         {105, 0, 100, 519}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SplitWindow w;
        w.bar.SetShare(c.share);
        EXPECT_EQ(w.At(c.client, w.list, c.dpi), c.list);
        EXPECT_EQ(w.At(c.client, w.bar, c.dpi), c.bar);
        EXPECT_EQ(w.At(c.client, w.pane, c.dpi), c.pane);
    }

    // A drag reports the pane's new share; a share that is no number is the default.
    SplitWindow w;
    int moved = 0;
    w.bar.OnMoved = [&] { ++moved; };
    w.bar.DraggedTo(300, 800);
    EXPECT_DOUBLE_EQ(w.bar.Share(), 0.375);
    EXPECT_EQ(moved, 1);
    w.bar.DraggedTo(900, 800);
    EXPECT_DOUBLE_EQ(w.bar.Share(), 1.0);
    w.bar.SetShare(std::nan(""));
    EXPECT_DOUBLE_EQ(w.bar.Share(), TSplitter::kDefaultShare);
}

TEST(Layout, MinimumClientSize) {
    SplitWindow w;
    w.preview.MinHeight = 80;
    // Width: the button's right edge 305 and a margin of 8 (more than list
    // 100 + bar 5 + pane 150); height: the bottom bars 19 + 62, the pane's
    // findings 84 and preview 80.
    EXPECT_EQ(MinimumClientSize(w.Widgets(), 96), (TSize{313, 245}));
    EXPECT_EQ(MinimumClientSize(w.Widgets(), 144), (TSize{470, 368}));
    w.pane.MinWidth = 300;
    EXPECT_EQ(MinimumClientSize(w.Widgets(), 96), (TSize{405, 245}));
    // At its minimum size every widget keeps its own.
    for (const int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        const TSize least = MinimumClientSize(w.Widgets(), dpi);
        EXPECT_GE(w.At(least, w.list, dpi).Width, ScaleToDpi(100, dpi));
        EXPECT_GE(w.At(least, w.pane, dpi).Width, ScaleToDpi(300, dpi));
        EXPECT_GE(w.At(least, w.preview, dpi).Height, ScaleToDpi(80, dpi));
    }
}

TEST(Layout, LabelWithoutSizeIsSizedByItsContent) {
    ListWindow w;
    for (const TPlacement& p : ArrangeWidgets(w.Widgets(), {422, 270}, 192)) {
        SCOPED_TRACE(p.Widget->Name);
        EXPECT_EQ(p.SizedByContent, p.Widget == &w.path);
        if (p.Widget == &w.path) {
            EXPECT_EQ(p.Bounds, (TBounds{272, 12, 0, 0}));
        }
    }
}

TEST(Form, WidgetsInDeclarationOrderParentsFirst) {
    ListWindow w;
    std::vector<std::string> names;
    for (const TWidget* widget : w.Widgets()) names.push_back(widget->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Status", "Top", "Open", "Path", "Bottom", "Prefix", "List"}));
    EXPECT_EQ(w.open.Parent, &w.top);

    // A widget whose parent is not (yet) the form's is a mistake in the
    // declarations, found when the form is made.
    struct ChildFirst : Services, TForm {
        ChildFirst() : TForm(backend.Services()) {}
        TPanel elsewhere{"Elsewhere"};
        TEdit child{*this, "Child", {.Parent = &elsewhere}};
    };
    EXPECT_THROW(ChildFirst(), std::logic_error);
}

TEST(CheckBox, ClickTogglesAndReportsUnlessDisabled) {
    TCheckBox box("InOrder");
    int clicks = 0;
    box.OnClick = [&] { ++clicks; };
    box.SetChecked(true);  // the program's own change: no event
    EXPECT_EQ(clicks, 0);
    box.Click();
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(clicks, 1);
    box.CheckedByUser(true);
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(clicks, 2);
    box.SetEnabled(false);
    box.Click();
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(clicks, 2);
}
