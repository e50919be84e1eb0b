// The print set file: the drawings of a project in their order, the sheets
// chosen in each and the way of printing with its options, saved to be run
// again. A small text file a person can read and edit:
//
//   Mulsheet印刷セット 1
//   印刷方法=Jw_cad                 Jw_cad | 直接印刷 | PDF | 用紙ごとにPDF
//   接頭辞=Z
//   接尾辞=
//   1枚ずつ印刷=0                   0 or 1
//   待ち時間=120                    seconds, 1..86400
//   部数=1                          1..999
//   PDFファイル=図面一式.pdf        the one-PDF way's file
//   PDFフォルダ=PDF                 the per-sheet way's folder
//   PDF名={図面}_{用紙}             the per-sheet way's name pattern
//   図面=平面図.jww                 starts a drawing
//   更新=2026-12-18 10:00:00 48213  optional: its modification time (local) and size
//   用紙=1                          a chosen sheet key of the drawing above,
//   用紙=A-2                        one line each, in list order
//   図面=..\立面図\立面図.jww
//   用紙=1
//
// UTF-8 with a byte order mark and CR LF line ends as written; read also
// without the mark and with LF alone. Blank lines and lines whose first
// character is "#" or ";" are comments, also before the first line; that
// first line names the format and its version. Every other line is
// NAME=VALUE, split at its first "=": blanks (space, tab) around the name
// and around the value are not part of them. A value written in double
// quotes is the text between them, blanks and quotes included; the writer
// quotes a value that begins or ends with a blank or a double quote, so
// every text comes back whole ("=" inside a value needs nothing). The way's
// lines are written in this order, each once; the drawing lines follow.
//
// Paths are written relative to the set file's folder when the drawing lies
// there, below it, or at most three folders up on the same root, else whole;
// with this system's separator. Relative paths are read with "\" and "/"
// both as separators, on every system. In memory every text is Shift_JIS
// (keys, paths, prefix, suffix, pattern); a drawing's path is whole and
// lexically normal after reading.
//
// A file over 1 MiB is refused whole. At most 1,000 drawings and 10,000
// sheet keys in all are kept; the rest is reported once. A line of more than
// 4,096 bytes (a comment aside) is an error on that line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kMaxPrintSetFileBytes = 1024 * 1024;
inline constexpr std::size_t kMaxPrintSetLineBytes = 4096;
inline constexpr std::size_t kMaxPrintSetDrawings = 1000;
inline constexpr std::size_t kMaxPrintSetSheets = 10000;
// Problems kept of one file; after them one TooManyProblems.
inline constexpr std::size_t kMaxPrintSetProblems = 200;

enum class TSetWayKind { JwCad, PrinterJob, PdfFile, PdfPerSheet };

// The way of printing with the options of every kind, so that a set keeps
// them all whichever kind is chosen.
struct TSetWay {
    static constexpr int kMaxWaitLimitSeconds = 86400;
    static constexpr int kMaxCopies = 999;
    TSetWayKind Kind = TSetWayKind::JwCad;
    std::string Prefix{}, Suffix{};  // around the key in a Jw_cad copy's name
    bool InOrder = false;            // Jw_cad: each sheet ends before the next starts
    int WaitLimitSeconds = 120;      // 1..kMaxWaitLimitSeconds
    int Copies = 1;                  // printer job: 1..kMaxCopies
    std::string PdfFile{};           // one PDF: its path, whole after reading; empty: none chosen
    std::string PdfFolder{};         // a PDF per sheet: the folder, whole after reading; empty: none chosen
    std::string PdfNamePattern{};    // a PDF per sheet: the names (see sheet_file_names.h)
    bool operator==(const TSetWay&) const = default;
};

// A file's size and modification time as the local clock shows it, counted
// in seconds from 1970-01-01 00:00:00 of that clock (not UTC: the file holds
// the local time as the user reads it, and two stamps of one file taken on
// one system compare equal).
struct TFileStamp {
    std::int64_t Size = 0;
    std::int64_t ModifiedSeconds = 0;
    bool operator==(const TFileStamp&) const = default;
};

struct TSetDrawing {
    std::string Path;               // Shift_JIS; whole and lexically normal after reading
    std::vector<std::string> Keys;  // the chosen sheets' keys, in list order, each once
    std::optional<TFileStamp> Stamp;
    bool operator==(const TSetDrawing&) const = default;
};

struct TPrintSet {
    std::vector<TSetDrawing> Drawings;  // each file once
    TSetWay Way;
    bool operator==(const TPrintSet&) const = default;
};

enum class TSetProblemKind {
    NotASetFile,       // no first line naming the format: nothing read
    TooLarge,          // over kMaxPrintSetFileBytes: nothing read
    Unreadable,        // the file could not be read: nothing read
    UnknownVersion,    // the first line names another version; the lines known are read
    LongLine,          // over kMaxPrintSetLineBytes
    NotShiftJis,       // not UTF-8, or a character without a Shift_JIS form
    ControlCharacter,  // a control character other than tab in a value
    NoEquals,          // neither a comment nor NAME=VALUE
    UnknownKey,
    RepeatedSetting,  // an option of the way, or a drawing's stamp, given again: the first holds
    BadValue,         // a number out of range, an unknown way, an empty key, a bad stamp
    BadPath,          // a path naming no file: the drawing and its lines are dropped
    OutsideDrawing,   // a sheet or stamp before the first drawing
    RepeatedDrawing,  // the same file again: dropped with its lines
    RepeatedSheet,    // the same key again in one drawing
    TooManyDrawings,  // the first drawing past the limit; it and all after are dropped
    TooManySheets,    // the first key past the limit; it and all after are dropped
    TooManyProblems,  // the problems after kMaxPrintSetProblems are not kept
};

struct TSetProblem {
    int Line = 0;  // 1-based; 0 for the whole file
    TSetProblemKind Kind = TSetProblemKind::NotASetFile;
    std::string Text;  // the offending text (Shift_JIS; a character without a form shows as "?"), cut short
    bool operator==(const TSetProblem&) const = default;
};

struct TSetRead {
    TPrintSet Set;
    std::vector<TSetProblem> Problems;
    bool Read = false;  // false: nothing usable (not a set file, too large, unreadable)
};

// Reads the set file; relative paths are taken from its folder.
TSetRead ReadPrintSet(const std::filesystem::path& file);
// Reads a set file's bytes; relative paths are taken from folder (whole).
TSetRead ParsePrintSet(std::string_view bytes, const std::filesystem::path& folder);

// The file's bytes for the set, its paths relative to folder (whole) where
// they can be; nullopt, with error saying why (Shift_JIS), when a text cannot
// be written so that it reads back the same: a line end or other control
// character, bytes that are not Shift_JIS, an empty key or path, a path that
// names no file, a number out of range.
std::optional<std::string> FormatPrintSet(const TPrintSet& set, const std::filesystem::path& folder,
                                          std::string& error);
// Writes the set beside file and renames it into place; false with error
// saying why (the previous file is then left as it was).
bool WritePrintSet(const std::filesystem::path& file, const TPrintSet& set, std::string& error);

// A problem as the user reads it: one line, naming the line number
// (Shift_JIS).
std::string SetProblemMessage(const TSetProblem& problem);

// The file's stamp now; nullopt when it is not a regular file that can be
// asked. A drawing whose stamp differs from the one saved has changed since.
std::optional<TFileStamp> StampOf(const std::filesystem::path& file);
