// A group of radio buttons: one choice at a time, the tab key's stop
// following it, and the user's choice alone running the handler.
#include <gtest/gtest.h>

#include "toolkit/headless/backend.h"
#include "toolkit/widgets.h"

namespace {

struct ThreeWays : TForm {
    HeadlessBackend backend{
        HeadlessOptions{.WorkFolder = ".", .NoPrinter = true, .RegistryFile = "", .StatusOut = nullptr}};
    ThreeWays() : TForm(backend.Services()) {}
    int clicks = 0;
    TRadioButton a{*this, "A", {}, "a", nullptr, [this] { ++clicks; }};
    TRadioButton b{*this, "B", {}, "b", &a, [this] { ++clicks; }};
    TRadioButton c{*this, "C", {}, "c", &b, [this] { ++clicks; }};
    // Another group on the same form.
    TRadioButton other{*this, "Other", {}, "other", nullptr};

    std::string Checked() const {
        std::string s;
        for (const TRadioButton* r : {&a, &b, &c, &other}) s += r->Checked() ? '1' : '0';
        return s;
    }
    std::string Stops() const {
        std::string s;
        for (const TRadioButton* r : {&a, &b, &c, &other}) s += r->TabStop() ? '1' : '0';
        return s;
    }
};

}  // namespace

TEST(RadioButtons, OneChoiceOfTheGroup) {
    ThreeWays f;
    EXPECT_EQ(f.Checked(), "0000");
    EXPECT_EQ(f.Stops(), "1001");  // none chosen: each group entered at its first
    f.other.SetChecked(true);
    f.c.SetChecked(true);
    EXPECT_EQ(f.Checked(), "0011");
    EXPECT_EQ(f.Stops(), "0011");
    f.a.Click();  // from the middle of the ring both ways
    EXPECT_EQ(f.Checked(), "1001");
    f.b.CheckedByUser();
    EXPECT_EQ(f.Checked(), "0101");
    EXPECT_EQ(f.Stops(), "0101");
    EXPECT_EQ(f.clicks, 2);  // SetChecked runs no handler

    f.c.SetEnabled(false);
    f.c.Click();
    EXPECT_EQ(f.Checked(), "0101");
    EXPECT_EQ(f.clicks, 2);
}
