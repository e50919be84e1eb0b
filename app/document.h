// The drawings the program has loaded, as the model the window shows and the
// print run prints from: each drawing with how it read, the sheets its marks
// make framed on the paper of the way shown, and the drawing drawn once for
// the pane. The window holds one drawing at a time; a run's sheets each
// point at the drawing they are of, so that a run never depends on what the
// window shows.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/loaded_drawing.h"
#include "drawing/jwwunit.h"
#include "render/build.h"
#include "render/check.h"
#include "render/display_list.h"
#include "sheets/sheet_set.h"

struct TDocument {
    TLoadedDrawing Loaded;  // its name (empty for a drawing made in memory) and how it read
    std::unique_ptr<TJwwData> Data = std::make_unique<TJwwData>();
    // Where the images it carries were extracted; empty: they were not.
    std::filesystem::path ImageFolder;
    sheets::SheetSet Sheets;  // the scan of its marks, framed on Sheets.paper
    // How it is drawn: texts as they print (the codes of the drawing's name
    // and dates replaced).
    render::BuildOptions Build;
    // Drawn so for the window's pane, once per load (null where no pane
    // shows it); reframing keeps it.
    std::shared_ptr<const render::DisplayList> List;

    // The sheet list's lines, in list order (Shift_JIS).
    std::vector<std::string> Lines() const;
    // What the check finds on the sheets as framed: on List when it is
    // drawn, else a piece at a time (the same findings).
    std::vector<render::Finding> Check() const;
};

// Reads the drawing named (Shift_JIS: the name its texts' codes print; `path`
// its file), its images extracted as `options` say, and frames its sheets
// on `paper`; it is read in part when reading stops at a fault. Not drawn.
std::shared_ptr<TDocument> ReadDocument(const std::string& fileName, const std::filesystem::path& path,
                                        const TJwwLoadOptions& options, const sheets::PaperFacts& paper);

class TDocuments {
public:
    TDocuments() = default;
    TDocuments(const TDocuments&) = delete;
    TDocuments& operator=(const TDocuments&) = delete;
    ~TDocuments();

    // Where the drawings' images are extracted (empty: they are not): the
    // first drawing's into the folder itself, each added beside it into a
    // numbered folder of its own there, so that images of the same name do
    // not meet.
    void SetImageFolder(const std::filesystem::path& folder);
    const TJwwLoadOptions& LoadOptions() const { return loadOptions_; }
    // Whether the drawings loaded are drawn for a pane (List); the window
    // has one, the command line none.
    void SetDrawnForAPane(bool drawn) { drawnForAPane_ = drawn; }

    // Reads the drawing named (Shift_JIS; `path` its file) and frames its
    // sheets on `paper`; it is read in part when reading stops at a fault.
    // Load takes the place of the drawings loaded (whose extracted images
    // go): the window shows one at a time. Add keeps them.
    std::shared_ptr<TDocument> Load(const std::string& fileName, const std::filesystem::path& path,
                                    const sheets::PaperFacts& paper);
    std::shared_ptr<TDocument> Add(const std::string& fileName, const std::filesystem::path& path,
                                   const sheets::PaperFacts& paper);
    // A drawing made in memory takes the place of those loaded.
    std::shared_ptr<TDocument> Take(std::unique_ptr<TJwwData> data, const sheets::PaperFacts& paper);
    // Every drawing's sheets framed on another paper; false when they lie
    // on it already (or nothing is loaded). The scans and the drawn drawings
    // stay.
    bool Reframe(const sheets::PaperFacts& paper);

    // The drawings loaded, in the order they were; the last one is shown.
    const std::vector<std::shared_ptr<TDocument>>& All() const { return loaded_; }
    // The drawing shown; null before the first load.
    const std::shared_ptr<TDocument>& Current() const;
    // Does the name lead to the file of a drawing loaded?
    bool Holds(const std::string& fileName) const;
    // The images extracted for the drawings loaded are deleted, and the
    // image folder when that leaves it empty.
    void Close();

private:
    void DeleteImages() const;
    void Forget();
    TJwwLoadOptions loadOptions_;
    bool drawnForAPane_ = true;
    std::vector<std::shared_ptr<TDocument>> loaded_;
};

// A name the program opens as a drawing (Shift_JIS): ".jww" in any case,
// and a drawing file.
bool IsDrawingFileName(const std::string& fileName);

// The status of a drawing just opened: read whole, or in part.
std::string_view LoadStatus(const TDocument& document);
// The status of its sheet list: the marks listed and those hidden, after
// "read in part" when it was (its list may lack sheets).
std::string SheetListStatus(const TDocument& document);
// What the check finds on the sheets as framed, the list of findings shows:
// without a sheet, first how to mark one.
std::vector<std::string> FindingMessages(const TDocument& document, const std::vector<render::Finding>& findings);
