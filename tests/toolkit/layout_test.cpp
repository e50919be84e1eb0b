// Where widgets land: the portable layout every backend moves its controls
// to, the form's widget list that feeds it, and the check box model.
#include <gtest/gtest.h>

#include <stdexcept>

#include "toolkit/headless/backend.h"
#include "toolkit/layout.h"

namespace {

// A headless backend that touches no file and no printer.
struct Services {
    HeadlessBackend backend{HeadlessOptions{.WorkFolder = ".", .NoPrinter = true, .RegistryFile = "", .StatusOut = nullptr}};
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
