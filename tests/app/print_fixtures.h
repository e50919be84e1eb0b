// What the print run's tests share: the window with a drawing loaded.
#pragma once

#include <memory>

#include "tests/app/app_harness.h"

namespace print_tests {

// An app showing a loaded drawing with these marks.
struct Loaded {
    explicit Loaded(const DrawingSpec& plan, HeadlessPrinterCaps caps = A4Printer()) : app({}, caps) {
        app.Show();
        WriteDrawing(app / "d.jww", plan);
        app.form.OpenDrawing(S((app / "d.jww").string()));
    }
    std::unique_ptr<TJwwData> Copy(const std::string& name) {
        auto d = std::make_unique<TJwwData>();
        EXPECT_TRUE(d->LoadFromFile(app / name)) << name;
        return d;
    }
    App app;
};

inline DrawingSpec ThreeSheets() {
    DrawingSpec plan;
    plan.marks = {{"【印刷原点】N:1"}, {"【印刷原点】N:2"}, {"【印刷原点】N:3"}};
    return plan;
}

// Stand-in Jw_cads that run until the test lets them end.
struct Standins {
    explicit Standins(App& app) {
        app.backend.Shell.DryRunEnded = [this](const HeadlessLaunch&, int) { return !running; };
    }
    bool running = true;
};

}  // namespace print_tests
