// The entity-section writer: layouts by version, attribute checks, counts
// and class references.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/drawing/test_files.h"

namespace {

// The fixed group 7 and flags 3 are nonzero so that tests can tell a field that was carried
// through from one that was zeroed.
TEntJwwAttr Attr(uint8_t style, uint16_t color, uint16_t width = 0, uint16_t layer = 0, uint16_t group = 0) {
    return {7, style, color, width, layer, group, 3};
}

// The old count becomes the index in the drawing order, so LineCount must equal the size of Lines
// before the call.
void AddLine(TEntJwwEntityList& l, const TEntJwwAttr& a, double x = 0) {
    TEntJwwLine line{};
    line.Attr = a;
    line.StartX = x;
    l.Lines.push_back(line);
    l.EntityOrder.push_back({KindLine, l.LineCount++});
}

void AddArc(TEntJwwEntityList& l, double radius) {
    TEntJwwArc arc{};
    arc.Attr = Attr(1, 1);
    arc.Radius = radius;
    l.Arcs.push_back(arc);
    l.EntityOrder.push_back({KindArc, l.ArcCount++});
}

// Cuts the header off by length alone. This works only while the drawing's header is as long as
// that of an empty drawing of the same version, so tests calling it should leave the header tables
// as MakeEmptyDrawing sized them.
Bytes Section(TJwwData& d, int32_t version) {
    const Bytes all = Saved(d, version);
    const size_t header = HeaderBytes(version).size();
    return Bytes(all.begin() + header, all.end());
}

TEST(Writer, EmptyDrawingSection) {
    TJwwData d;
    MakeEmptyDrawing(d, 700);
    EXPECT_EQ(Section(d, 700), Bytes(8, 0));  // two counts and no images
    EXPECT_EQ(Section(d, 600), Bytes(4, 0));
}

TEST(Writer, TwoLinesInVersion600) {
    TJwwData d;
    MakeEmptyDrawing(d, 600);
    AddLine(d, Attr(1, 1), 1.0);
    AddLine(d, Attr(1, 1), 2.0);
    const Bytes section = Section(d, 600);
    const Bytes expected = ByteWriter()
                               .U16(2)
                               .NewClass("CDataSen", 0x258)
                               .Line(600, 1, 0, 0, 0)
                               .U16(0x8001)
                               .Line(600, 2, 0, 0, 0)
                               .U16(0)
                               .bytes();
    // Line() writes group 0 and flags 0; patch in this drawing's 7 and 3.
    Bytes patched = expected;
    // The first record starts after the 2-byte count and the 14-byte class introduction (6 bytes
    // and an 8-letter name), at 16. The second follows 47 record bytes and a 2-byte class tag, at
    // 65. The group opens a record, and the flags come 13 bytes later, after group 4, style 1,
    // colour 2, width 2, layer 2 and layer group 2.
    for (size_t at : {size_t{2 + 14}, size_t{2 + 14 + 47 + 2}}) {
        patched[at] = 7;
        patched[at + 13] = 3;
    }
    EXPECT_EQ(section, patched);
}

// Each row saves one line at the given version and reads it back, so the expected values are what
// survives both directions. A rejected value falls to 0 on its own and leaves its neighbours
// alone: width 30001 is dropped while layer 15 and group 15 stay.
TEST(Writer, AttributeChecks) {
    struct Case {
        const char* what;
        int32_t version;
        TEntJwwAttr in;
        uint8_t style;
        uint16_t color, width, layer, group;
    } cases[] = {
        {"style 0 stays 0", 700, Attr(0, 1), 0, 1, 0, 0, 0},
        {"style 25 is no line type", 700, Attr(25, 1), 0, 1, 0, 0, 0},
        {"style 10 is no line type", 700, Attr(10, 1), 0, 1, 0, 0, 0},
        {"extended style kept from 420", 420, Attr(33, 1), 33, 1, 0, 0, 0},
        {"extended style mapped below 420", 419, Attr(33, 1), 3, 1, 0, 0, 0},
        {"style 44 maps to 17", 419, Attr(44, 1), 17, 1, 0, 0, 0},
        {"styles 46..62 dropped below 420", 419, Attr(50, 1), 0, 1, 0, 0, 0},
        {"colour 400 is none", 700, Attr(1, 400), 1, 0, 0, 0, 0},
        {"colour 10 is no line colour", 700, Attr(1, 10), 1, 0, 0, 0, 0},
        {"extended colour kept", 420, Attr(1, 356), 1, 356, 0, 0, 0},
        {"extended colour mapped below 420", 419, Attr(1, 103), 1, 3, 0, 0, 0},
        {"colours 117..356 dropped below 420", 419, Attr(1, 200), 1, 0, 0, 0, 0},
        {"layer and group above 15", 700, Attr(1, 1, 0, 16, 99), 1, 1, 0, 0, 0},
        {"pen width above 30000", 700, Attr(1, 1, 30001, 15, 15), 1, 1, 0, 15, 15},
        {"pen width kept", 700, Attr(1, 1, 30000), 1, 1, 30000, 0, 0},
        {"no pen width in 350", 350, Attr(1, 1, 5), 1, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TJwwData d, back;
        MakeEmptyDrawing(d, c.version);
        AddLine(d, c.in);
        SaveAndLoad(d, c.version, back);
        ASSERT_EQ(back.LineCount, 1);
        const TEntJwwAttr a = back.Lines[0].Attr;
        EXPECT_EQ(a.PenStyle, c.style);
        EXPECT_EQ(a.PenColor, c.color);
        EXPECT_EQ(a.PenWidth, c.width);
        EXPECT_EQ(a.Layer, c.layer);
        EXPECT_EQ(a.LayerGroup, c.group);
        EXPECT_EQ(a.Group, 7u);
        EXPECT_EQ(a.Flags, 3);
    }
}

// Whether an optional field is stored depends on the attribute after checking. Style 100 keeps a
// point's code and scale, while style 7 comes back as 1 and its code is lost. In the same way
// colour 10 keeps a solid's own colour and colour 3 does not.
TEST(Writer, OptionalFieldsFollowTheCheckedAttributes) {
    TJwwData d, back;
    MakeEmptyDrawing(d, 700);
    TEntJwwPoint marked{}, odd{};
    marked.Attr = Attr(100, 1);
    marked.Code = 9;
    marked.Scale = 2.5;
    odd.Attr = Attr(7, 1);
    odd.Code = 9;
    d.Points = {marked, odd};
    d.PointCount = 2;
    d.EntityOrder = {{KindPoint, 0}, {KindPoint, 1}};
    TEntJwwSolid coloured{}, plain{};
    coloured.Attr = Attr(1, 10);
    coloured.Color = 0x00AABB;
    plain.Attr = Attr(1, 3);
    plain.Color = 0x00AABB;
    d.Solids = {coloured, plain};
    d.SolidCount = 2;
    d.EntityOrder.push_back({KindSolid, 0});
    d.EntityOrder.push_back({KindSolid, 1});
    SaveAndLoad(d, 700, back);
    ASSERT_EQ(back.PointCount, 2);
    EXPECT_EQ(back.Points[0].Attr.PenStyle, 100);
    EXPECT_EQ(back.Points[0].Code, 9u);
    EXPECT_EQ(back.Points[0].Scale, 2.5);
    EXPECT_EQ(back.Points[1].Attr.PenStyle, 1);
    EXPECT_EQ(back.Points[1].Code, 0u);
    ASSERT_EQ(back.SolidCount, 2);
    EXPECT_EQ(back.Solids[0].Color, 0x00AABBu);
    EXPECT_EQ(back.Solids[1].Color, 0u);
    // The point with the optional part is 20 bytes longer, the coloured solid 4.
    const Bytes section = Section(d, 700);
    // In file order: entity count, point class introduction, point of 55, class tag, point of 35,
    // solid class introduction, solid of 83, class tag, solid of 79, definition count and image
    // count. That makes 294 bytes.
    EXPECT_EQ(section.size(), 2u + (6 + 8) + 55 + 2 + 35 + (6 + 10) + 83 + 2 + 79 + 2 + 4);
}

TEST(Writer, DimensionsAndTexts) {
    TJwwData d;
    MakeEmptyDrawing(d, 700);
    TEntJwwDimension dim{};
    dim.Attr = Attr(1, 2);
    dim.Line.Attr = Attr(1, 2);
    dim.Line.EndX = 5;
    dim.Label.Attr = Attr(1, 2);
    dim.Label.FontName = "^mFont";
    dim.Label.Text = "\r\n";
    dim.ExtFlag = 1;
    dim.ExtPoint2.Attr = Attr(100, 2);
    dim.ExtPoint2.Scale = 3.0;
    d.Dimensions.push_back(dim);
    d.DimensionCount = 1;
    d.EntityOrder.push_back({KindDimension, 0});
    // The same drawing is saved at both versions, 419 first, so a save that stripped the extended
    // part from its source would make the 420 pass fail.
    for (int32_t version : {419, 420}) {
        SCOPED_TRACE(version);
        TJwwData back;
        SaveAndLoad(d, version, back);
        ASSERT_EQ(back.DimensionCount, 1);
        const auto& r = back.Dimensions[0];
        EXPECT_EQ(r.Line.EndX, 5.0);
        // The leading ^m does not survive the round trip, and the label's lone line break comes
        // back as a single space.
        EXPECT_EQ(r.Label.FontName, "Font");
        EXPECT_EQ(r.Label.Text, " ");
        if (version >= 420) {
            EXPECT_EQ(r.ExtFlag, 1);
            EXPECT_EQ(r.ExtPoint2.Attr.PenStyle, 100);
            EXPECT_EQ(r.ExtPoint2.Scale, 3.0);
            EXPECT_EQ(r.ExtPoint1.Attr.PenStyle, 1);  // point rule: 0 becomes 1
        } else {
            // No extended part: it is filled from the dimension's attributes.
            EXPECT_EQ(r.ExtFlag, 0);
            // Only the colour is taken over: the dimension's style is 1, yet the point's reads 0,
            // and the 100 set above is gone.
            EXPECT_EQ(r.ExtPoint2.Attr.PenStyle, 0);
            EXPECT_EQ(r.ExtPoint2.Attr.PenColor, 2);
            EXPECT_EQ(r.ExtPoint2.Scale, 0.0);
        }
    }
}

// 65535 is 0xFFFF, the marker of the long count, so 65534 is the largest count the short form can
// hold. From 65535 on, the marker is followed by the count in 32 bits.
TEST(Writer, CountForms) {
    for (int n : {65534, 65535}) {
        TJwwData d;
        MakeEmptyDrawing(d, 600);
        for (int i = 0; i < n; ++i) AddLine(d, Attr(1, 1), i);
        const Bytes section = Section(d, 600);
        if (n == 65534) {
            // The parentheses around the byte list keep the macro from splitting it at its commas.
            EXPECT_EQ(Bytes(section.begin(), section.begin() + 2), (Bytes{0xFE, 0xFF}));
        } else {
            EXPECT_EQ(Bytes(section.begin(), section.begin() + 6), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));
        }
    }
}

// The line class is number 1 and the lines take 2 to n + 1. The short tag is the class number with
// 0x8000 set, so 32766 gives 0xFFFE. 32767 would give 0xFFFF, which introduces a new class, so it
// is written as 0x7FFF and then 0x80007FFF.
TEST(Writer, ClassReferencesAboveTheShortForm) {
    // n lines, then two arcs: the arc class takes number n + 2 and the
    // second arc refers to it.
    struct Case {
        int lines;
        Bytes tag;
    } cases[] = {
        {32764, {0xFE, 0xFF}},                          // class 32766: short form
        {32765, {0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x80}},  // class 32767: long form
    };
    for (const auto& c : cases) {
        TJwwData d, back;
        MakeEmptyDrawing(d, 600);
        for (int i = 0; i < c.lines; ++i) AddLine(d, Attr(1, 1));
        AddArc(d, 1.0);
        AddArc(d, 2.0);
        const Bytes section = Section(d, 600);
        // Counted back from the end: the 2-byte definition count, then the last arc's 75 bytes (15
        // of attributes, seven doubles and a 4-byte field), then the tag itself.
        const size_t tagAt = section.size() - 2 - 75 - c.tag.size();
        EXPECT_EQ(Bytes(section.begin() + tagAt, section.begin() + tagAt + c.tag.size()), c.tag) << c.lines;
        SaveAndLoad(d, 600, back);
        ASSERT_EQ(back.ArcCount, 2);
        EXPECT_EQ(back.Arcs[1].Radius, 2.0);
    }
}

// The count stands before the records, so it must already exclude the skipped entries; a count of
// 3 would send the reader looking for two records that were never written.
TEST(Writer, EntriesThatNameNothingAreLeftOut) {
    TJwwData d, back;
    MakeEmptyDrawing(d, 600);
    AddLine(d, Attr(1, 1), 1.0);
    // Placed first, so that a valid entry still has to be written after a skipped one.
    d.EntityOrder.insert(d.EntityOrder.begin(), {KindNone, 0});
    d.EntityOrder.push_back({KindLine, 5});  // no such line
    SaveAndLoad(d, 600, back);
    EXPECT_EQ(back.LineCount, 1);
    EXPECT_EQ(back.Header.EntityCount, 1);
}

}  // namespace
