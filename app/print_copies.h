// The copies of the drawing that the print run writes for Jw_cad, and the
// Jw_cad started on each.
//
// A copy lives until the Jw_cad started on it has ended, also past the end
// of its run, and is deleted then. Every copy written is recorded in a file
// beside the settings file until it is deleted, so that the program knows its
// own copies across runs and crashes: a copy is written only where no file
// is or where an earlier copy of ours is, and nothing else is ever deleted.
// Copies that a closed program had to leave for a Jw_cad still running are
// deleted by a later start-up.
//
// One folder serves one print run at a time: the folder's lock is taken when
// a run begins and held until every copy of this program there is gone (or
// the program closes). The operating system drops the lock when the process
// ends, so a crash cannot leave it behind.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/services.h"

class TPrintCopies {
public:
    explicit TPrintCopies(IFileLocks& locks);
    // Lets go of the programs still held, keeping their copies (Close deletes
    // what it can first).
    ~TPrintCopies();
    TPrintCopies(const TPrintCopies&) = delete;
    TPrintCopies& operator=(const TPrintCopies&) = delete;

    // The folder the copies go to (Shift_JIS, with its trailing separator);
    // the record and the lock live there. Empty: nothing is recorded or locked.
    void SetFolder(const std::string& folder);
    // A copy for which this is true is never deleted (the loaded drawing).
    std::function<bool(const std::string& name)> Protected;

    // Start-up: deletes the copies earlier runs left, unless another program
    // prints in the folder now. The number deleted.
    size_t DeleteLeftovers();
    // A run begins: false when another program prints in the folder. A
    // folder where no lock can be made at all does not stop the run (its
    // copies cannot be written either, and each sheet says so).
    bool TakeFolder();

    enum class TRoom {
        Free,     // no file of that name
        OwnCopy,  // a copy this program wrote earlier, no longer needed
        InUse,    // a copy whose Jw_cad has not ended yet
        Taken,    // another file: never written over
    };
    TRoom RoomFor(const std::string& name);

    // The file was just written as a copy.
    void Written(const std::string& name);
    // The copy lives until the program ends.
    void Hold(const std::string& name, std::unique_ptr<IStartedProgram> program);
    // Deletes the copy now (nothing was started on it, or its Jw_cad ended).
    void Delete(const std::string& name);
    // Deletes the copies whose Jw_cad has ended; the number still held. With
    // none held the folder is free for other programs again.
    size_t Collect();
    // Closing: waits at most graceMs in all (less when stop says so) for the
    // Jw_cad still running, deletes the copies of those that ended and lets
    // go of the rest; their copies stay recorded for a later start-up. The
    // names of the copies kept.
    std::vector<std::string> Close(int graceMs, const std::function<bool()>& stop = {});
    // The copies written so far, and from now on, stay for good: nothing
    // deletes them, a later start-up leaves them, and a later copy of the
    // same name may still replace them.
    void KeepAll();

    size_t Held() const { return held_.size(); }
    // The record's file (Shift_JIS); empty without a folder.
    std::string RecordName() const;

private:
    struct Entry {
        uintmax_t size = 0;
        int64_t time = 0;
        bool kept = false;
    };
    struct HeldCopy {
        std::string name;
        std::unique_ptr<IStartedProgram> program;
    };

    void Load();
    void Append(const std::string& line);
    void Rewrite();
    // Is the file there the one the record describes?
    bool Matches(const std::string& name, const Entry& entry) const;
    bool Remove(const std::string& name);
    void LetGoOfFolderWhenDone();

    IFileLocks& locks_;
    std::string folder_;
    std::map<std::string, Entry> record_;
    std::vector<HeldCopy> held_;
    std::unique_ptr<IHeldLock> lock_;
    bool keepAll_ = false;
};
