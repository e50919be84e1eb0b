// The outside tools the PDF tests read files back with: mutool (mupdf-tools),
// qpdf and python3, run through the shell.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace render_tests {

inline bool HaveTool(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

struct ToolRun {
    int status = -1;
    std::string out;  // standard output
};

// A command line run through the shell (its arguments quoted by the caller).
inline ToolRun RunTool(const std::string& command) {
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    run.status = pclose(pipe);
    return run;
}

inline std::string Quoted(const std::filesystem::path& file) { return "'" + file.string() + "'"; }

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

#ifdef MULSHEET_PDF_FACTS_SCRIPT
// The facts pdf_facts.js prints of the file; empty when mutool failed.
inline std::vector<std::string> PdfFacts(const std::filesystem::path& pdf) {
    const ToolRun run = RunTool("mutool run " + Quoted(MULSHEET_PDF_FACTS_SCRIPT) + " " + Quoted(pdf) + " 2>&1");
    if (run.status != 0) ADD_FAILURE() << run.out;
    return run.status == 0 ? Lines(run.out) : std::vector<std::string>{};
}
#endif

// qpdf finds nothing wrong with the file (no errors, no warnings).
inline void ExpectWellFormed(const std::filesystem::path& pdf) {
    const ToolRun run = RunTool("qpdf --check " + Quoted(pdf) + " 2>&1");
    EXPECT_EQ(run.status, 0) << run.out;
}

}  // namespace render_tests

#define REQUIRE_PDF_TOOLS() \
    if (!render_tests::HaveTool("mutool") || !render_tests::HaveTool("qpdf")) GTEST_SKIP() << "mutool or qpdf is missing"
