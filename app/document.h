// The drawings the program has loaded, as the model the window shows and the
// print run prints from: each drawing with how it read, the sheets its marks
// make framed on the paper of the way shown, and the drawing drawn once for
// the pane. The window holds one drawing at a time; a run's sheets each
// point at the drawing they are of, so that a run never depends on what the
// window shows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/loaded_drawing.h"
#include "drawing/jwwunit.h"
#include "render/build.h"
#include "render/check.h"
#include "render/display_list.h"
#include "sheets/sheet_set.h"

struct TFileIdentity {
    std::filesystem::path Path;
    std::uintmax_t Size = 0;
    std::filesystem::file_time_type Time{};
    bool Exists = false;
};
// The identity of the file `path` names now.
TFileIdentity IdentityOf(const std::filesystem::path& path);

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
    // How the set tells its file from another's without asking the file
    // system pair by pair: its path made whole and normal, and the file's
    // size and time when it was read (empty for a file not there).
    TFileIdentity Identity;

    // The sheet list's lines, in list order (Shift_JIS).
    std::vector<std::string> Lines() const;
    // What the check finds on the sheets as framed: on List when it is
    // drawn, else a piece at a time (the same findings). Kept until the
    // sheets are framed anew, so that a set of many drawings is checked
    // once per paper, not at every change of the set.
    const std::vector<render::Finding>& Check() const;
    void Reframed() { checked_.reset(); }
    bool Checked() const { return checked_.has_value(); }

private:
    mutable std::optional<std::vector<render::Finding>> checked_;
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
    // All the options drawings are read with (the image folder among them).
    void SetLoadOptions(const TJwwLoadOptions& options) { loadOptions_ = options; }
    const TJwwLoadOptions& LoadOptions() const { return loadOptions_; }
    // Whether the drawing shown is drawn for a pane (List); the window has
    // one, the command line none.
    void SetDrawnForAPane(bool drawn) { drawnForAPane_ = drawn; }

    // Reads the drawing named (Shift_JIS; `path` its file) and frames its
    // sheets on `paper`; it is read in part when reading stops at a fault.
    // Load takes the place of the drawings loaded (whose extracted images
    // go) and shows the drawing: a set of one. Add puts it after them, not
    // shown; a drawing already in the set is not read again: Add gives the
    // one there.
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

    // The drawings of the set, in the user's order.
    const std::vector<std::shared_ptr<TDocument>>& All() const { return loaded_; }
    size_t Count() const { return loaded_.size(); }
    // The drawing shown in the pane: drawn for it (when there is a pane),
    // while the one shown before lets its drawn form go, so that a set of
    // many drawings holds one drawn drawing at most. Null before the first
    // load.
    const std::shared_ptr<TDocument>& Current() const;
    void Show(const std::shared_ptr<TDocument>& document);
    // The drawing of the set whose file the name leads to; null when none.
    // The file system is asked only about drawings whose files have the
    // name, size and time the name's file has now (another spelling of the
    // same file has; the copies of one drawing differ in name).
    std::shared_ptr<TDocument> Find(const std::string& fileName) const;
    // The same for the identity of its file, taken already.
    std::shared_ptr<TDocument> Find(const std::string& fileName, const TFileIdentity& wanted) const;
    // Does the name lead to the file of a drawing loaded? Asks the file
    // system about every drawing, so that a file changed since it was read
    // is never taken for another (a print copy must never replace it).
    bool Holds(const std::string& fileName) const;
    // Its place in the set; Count() when it is not in it.
    size_t IndexOf(const TDocument& document) const;
    // The drawing leaves the set (its extracted images go); the one shown
    // next is the one after it, else the one before.
    bool Remove(const TDocument& document);
    // The drawing moves `by` places towards the end of the set (negative:
    // towards its start), within the set; false when it did not move.
    bool Move(const TDocument& document, int by);
    // The images extracted for the drawings loaded are deleted, and the
    // image folder when that leaves it empty.
    void Close();

private:
    void DeleteImages(const TDocument& document) const;
    void Forget();
    TJwwLoadOptions loadOptions_;
    bool drawnForAPane_ = true;
    std::vector<std::shared_ptr<TDocument>> loaded_;
    std::shared_ptr<TDocument> shown_;
    // Image folders of added drawings are numbered on, never reused while
    // the program runs: a removed drawing's folder may not be empty yet.
    size_t folderNumber_ = 1;
};

// Every sheet list line of the set, in the set's order and by key within a
// drawing (Shift_JIS). A set of one shows its drawing's lines as they are;
// in a set of more, each line starts with its drawing's name in brackets.
std::vector<std::string> SetLines(const TDocuments& documents);
// The name a drawing goes by in the set's lists: its file name without the
// folder (Shift_JIS); empty for a drawing made in memory.
std::string DrawingShortName(const TDocument& document);

// A name the program opens as a drawing (Shift_JIS): ".jww" in any case,
// and a drawing file.
bool IsDrawingFileName(const std::string& fileName);

// The status of a drawing just opened: read whole, or in part.
std::string_view LoadStatus(const TDocument& document);
// The status of a set of more than one drawing: the drawings, those read in
// part or not at all, and the marks listed and hidden in all of them.
std::string SetListStatus(const TDocuments& documents);
// The status of its sheet list: the marks listed and those hidden, after
// "read in part" when it was (its list may lack sheets).
std::string SheetListStatus(const TDocument& document);
// What the check finds on the sheets as framed, the list of findings shows:
// without a sheet, first how to mark one.
std::vector<std::string> FindingMessages(const TDocument& document, const std::vector<render::Finding>& findings);
// The findings of every drawing of a set of more than one, each message
// after its drawing's name; a drawing that could not be read, or was read
// in part, says so first.
std::vector<std::string> SetFindingMessages(const TDocuments& documents);
// The same of the drawings checked already (TDocument::Checked), and how
// many are not yet; a missing drawing counts as checked.
std::vector<std::string> CheckedSetFindingMessages(const TDocuments& documents, size_t& unchecked);
