#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/widgets.h"

namespace {

std::vector<int> SelectedIndexes(const TListBox& list) {
    std::vector<int> out;
    for (int i = 0; i < list.Count(); ++i)
        if (list.Selected(i)) out.push_back(i);
    return out;
}

void AddAll(TListBox& list, const std::vector<std::string>& lines) {
    for (const auto& line : lines) list.Add(line);
}

}  // namespace

TEST(ListBox, SortingOnMovesSelectionWithItsLine) {
    TListBox list("SheetList");
    AddAll(list, {"03:c", "01:a", "02:b"});
    list.SetSelected(0, true);  // 03:c
    list.SetSelected(2, true);  // 02:b
    list.SetSorted(true);
    EXPECT_EQ(list.Items(), (std::vector<std::string>{"01:a", "02:b", "03:c"}));
    EXPECT_EQ(SelectedIndexes(list), (std::vector<int>{1, 2}));
    EXPECT_EQ(list.SelectedCount(), 2);
}

TEST(ListBox, AddWhileSortedTakesItsPlaceAndKeepsOtherSelections) {
    TListBox list("SheetList");
    list.SetSorted(true);
    list.Add("a");
    list.Add("c");
    list.SetSelected(1, true);  // c
    list.Add("B");
    EXPECT_EQ(list.Items(), (std::vector<std::string>{"a", "B", "c"}));
    EXPECT_EQ(SelectedIndexes(list), (std::vector<int>{2}));
}

// The order of a sorted list: letters without regard to case, otherwise the
// bytes' values, so digits < letters < Japanese < the highest codes; lines
// that compare equal keep the order they were added in.
TEST(ListBox, SortOrder) {
    const std::string kanji = "\x8a\xbf\x8e\x9a";   // 漢字
    const std::string kana = "\x83\x41";            // ア (trail byte is 'A')
    const std::string kanaSmallTrail = "\x83\x61";  // ヂ (trail byte is 'a')
    const std::string highest =
        "\xfc\x4b"
        "01";  // 0xFC 0x4B, then digits
    const std::string blankFull =
        "\x81\x40"
        "05";  // full-width blank first
    const struct {
        const char* name;
        std::vector<std::string> added, sorted;
    } cases[] = {
        {"letters fold case", {"banana", "Cherry", "apple"}, {"apple", "banana", "Cherry"}},
        {"equal lines keep their order", {"b", "A", "a", "B"}, {"A", "a", "b", "B"}},
        {"digits, letters, Japanese, 0xFC 0x4B", {highest, kanji, "Z9", "10", "a"}, {"10", "a", "Z9", kanji, highest}},
        {"full-width blank after letters", {blankFull, "05"}, {"05", blankFull}},
        {"prefix first", {"01:ab", "01:a", "01"}, {"01", "01:a", "01:ab"}},
        // A trail byte is no letter: folding it would make these two equal.
        {"trail bytes not folded", {kanaSmallTrail, kana}, {kana, kanaSmallTrail}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TListBox late("SheetList");
        AddAll(late, c.added);
        late.SetSorted(true);
        EXPECT_EQ(late.Items(), c.sorted);

        TListBox early("SheetList");
        early.SetSorted(true);
        AddAll(early, c.added);
        EXPECT_EQ(early.Items(), c.sorted);
    }
}

// Every line at once: one change for the peer (a control told line by line
// repaints per line), nothing selected, a sorted list ordered.
TEST(ListBox, SetItemsIsOneChange) {
    struct CountingPeer : IWidgetPeer {
        int changes = 0;
        void ModelChanged(TWidget&) override { ++changes; }
    } peer;
    for (const bool sorted : {false, true}) {
        SCOPED_TRACE(sorted);
        TListBox list("SheetList");
        AddAll(list, {"x", "y"});
        list.SetSelected(1, true);
        list.SetSorted(sorted);
        list.Peer = &peer;
        peer.changes = 0;
        list.SetItems({"03:c", "01:a", "02:b"});
        EXPECT_EQ(peer.changes, 1);
        EXPECT_EQ(list.Items(), sorted ? (std::vector<std::string>{"01:a", "02:b", "03:c"})
                                       : (std::vector<std::string>{"03:c", "01:a", "02:b"}));
        EXPECT_EQ(list.SelectedCount(), 0);
    }
}

// The user's selection of many lines at once (a Shift click) is one change
// and one event; lines beyond the given ones are not selected.
TEST(ListBox, SetSelectionIsOneChange) {
    struct CountingPeer : IWidgetPeer {
        int changes = 0;
        void ModelChanged(TWidget&) override { ++changes; }
    } peer;
    TListBox list("SheetList");
    AddAll(list, {"a", "b", "c", "d"});
    list.SetSelected(3, true);
    int events = 0;
    list.OnSelectionChanged = [&] { ++events; };
    list.Peer = &peer;
    list.SetSelection({true, false, true});
    EXPECT_EQ(peer.changes, 1);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(SelectedIndexes(list), (std::vector<int>{0, 2}));
}
