// The program's own texts, as Shift_JIS bytes (texts.cpp is compiled with
// the execution character set CP932, so the source stays readable).
#pragma once

#include <string_view>

namespace Texts {
// Window
extern const std::string_view FormCaptionBegin;
// The extern here gives the constants external linkage: a const at namespace scope is otherwise
// local to its source file, so a text defined without a declaration here cannot be reached from
// elsewhere. The values are set at compile time in texts.cpp, so initializers of other static
// objects can read them, but they are no constant expressions for the files that include this
// header.
extern const std::string_view FormCaptionEnd;
extern const std::string_view FontName;
extern const std::string_view OpenButtonCaption;
extern const std::string_view PrintButtonCaption;
extern const std::string_view CloseButtonCaption;
// size() counts bytes, not characters: 全ON has three characters and four bytes. Cutting or
// measuring these texts has to go by Shift_JIS characters.
extern const std::string_view SelectAllButtonCaption;
extern const std::string_view SelectNoneButtonCaption;
extern const std::string_view DrawingNameLabelCaption;
extern const std::string_view PrinterLabelCaption;
extern const std::string_view PaperLabelCaption;
extern const std::string_view PrefixLabelCaption;
extern const std::string_view SuffixLabelCaption;
extern const std::string_view InOrderCheckCaption;
extern const std::string_view ReprintFailedButtonCaption;
extern const std::string_view JwCadWayCaption;
extern const std::string_view DirectWayCaption;
extern const std::string_view SavePdfButtonCaption;
extern const std::string_view PrinterSettingsButtonCaption;
// Filters hold the description and the mask in one text, parted by a bar; OpenFilter and SetFilter
// have the same form.
extern const std::string_view PdfFilter;
extern const std::string_view WayHint;
extern const std::string_view ListHint;
extern const std::string_view OpenFilter;
extern const std::string_view DefaultPrefix;

// Status texts
extern const std::string_view SelectDrawing;
// One of this and LoadedInPart fits a drawing that was opened; a file that is no drawing at all
// has NotADrawing.
extern const std::string_view LoadedWhole;
extern const std::string_view LoadedInPart;
extern const std::string_view MarkCount;
// Needs HiddenMarkCountEnd after its number to close the bracket.
extern const std::string_view HiddenMarkCount;
extern const std::string_view HiddenMarkCountEnd;
extern const std::string_view BadPrefix;
extern const std::string_view BadSuffix;
extern const std::string_view NoSheets;
extern const std::string_view NoSheetChosen;
extern const std::string_view PrintCancelled;
// This, PrintDone and ConfirmPrint speak of Jw_cad being started, so they fit that way of printing
// alone. The direct way has PrintStoppedDirect, PrintDoneDirect and ConfirmPrintDirect, and saving
// as PDF has PdfStopped, PdfSaved and ConfirmSavePdf.
extern const std::string_view PrintStopped;
extern const std::string_view PrintDone;
extern const std::string_view ConfirmPrint;
extern const std::string_view NoPrinter;
extern const std::string_view SheetNotWritten;
// Said instead of writing a copy whose name would be that of the drawing it is made from, which
// would overwrite the user's file.
extern const std::string_view SheetIsLoadedDrawing;
extern const std::string_view SheetKeyNotAName;
extern const std::string_view JwCadNotStarted;
// Takes the number of failed sheets before SheetsFailedEnd; when not one sheet was printed,
// NothingPrintedBegin and NothingPrintedEnd are the pair that says so.
extern const std::string_view SheetsFailedBegin;
extern const std::string_view SheetsFailedEnd;
extern const std::string_view FileNameNotShiftJis;
extern const std::string_view NotADrawing;
extern const std::string_view ProgramFolderNotShiftJis;
extern const std::string_view CopyRenamed;
// A set of drawings
extern const std::string_view DrawingCount;
extern const std::string_view DrawingsReadInPart;
// Followed by how many drawings are missing, while DrawingMissing is followed by the one file that
// was not found.
extern const std::string_view DrawingsMissing;
extern const std::string_view DrawingMissing;
extern const std::string_view DrawingAlreadyInSet;
extern const std::string_view DrawingsAdded;
extern const std::string_view DrawingsAddedEnd;
extern const std::string_view NoDrawingsInFolder;
extern const std::string_view AddButtonCaption;
extern const std::string_view RemoveButtonCaption;
extern const std::string_view MoveUpButtonCaption;
extern const std::string_view MoveDownButtonCaption;
extern const std::string_view SavePdfsButtonCaption;
extern const std::string_view ConfirmSavePdfs;
extern const std::string_view PdfsSaved;
// The order is this text, the file names, and for those left out PdfsInTheWayMore, their number
// and PdfsInTheWayMoreEnd.
extern const std::string_view PdfsInTheWayBegin;
extern const std::string_view PdfFolderPrompt;
extern const std::string_view PdfsInTheWayMore;
extern const std::string_view PdfsInTheWayMoreEnd;
extern const std::string_view OpenSetButtonCaption;
extern const std::string_view SaveSetButtonCaption;
extern const std::string_view AddHint;
extern const std::string_view RemoveHint;
// One hint for both move buttons: its words name up and down together.
extern const std::string_view MoveHint;
extern const std::string_view OpenSetHint;
extern const std::string_view SaveSetHint;
extern const std::string_view SetFilter;
extern const std::string_view SetSaved;
extern const std::string_view SetNotSaved;
extern const std::string_view SetNotRead;
extern const std::string_view SetOpened;
extern const std::string_view SetEmpty;
extern const std::string_view DrawingChangedSinceSet;
// The sheet's key goes between this and SheetGoneFromSetEnd, which hold the opening and closing
// quote.
extern const std::string_view SheetGoneFromSetBegin;
extern const std::string_view SheetGoneFromSetEnd;
extern const std::string_view NoSetToSave;
// Takes a number and then FindingCountEnd; NoFindings is complete by itself and takes none.
extern const std::string_view FindingCount;
extern const std::string_view FindingCountEnd;
extern const std::string_view NoFindings;
extern const std::string_view CheckingDrawings;
extern const std::string_view JwCadStillRunning;
extern const std::string_view FolderBusy;
extern const std::string_view ConfirmReadInPart;
// Goes behind its number, unlike most texts here that count something; ConfirmFindingsBegin and
// ConfirmFindingsEnd enclose theirs.
extern const std::string_view ConfirmSheetCount;
extern const std::string_view ConfirmFindingsBegin;
extern const std::string_view ConfirmFindingsEnd;
extern const std::string_view FileInTheWay;
extern const std::string_view CopyInUse;
extern const std::string_view NothingPrintedBegin;
extern const std::string_view NothingPrintedEnd;
extern const std::string_view JwCadTried;
// The number of copies goes between the halves. The end promises that they are deleted at the next
// start, so it holds only as long as the program does that.
extern const std::string_view CopiesKeptBegin;
extern const std::string_view CopiesKeptEnd;
// Printing directly to a printer, without Jw_cad
extern const std::string_view ConfirmPrintDirect;
extern const std::string_view PrintDoneDirect;
extern const std::string_view PrintStoppedDirect;
extern const std::string_view PrinterTried;
// What follows is why the printer refused the job, as TRunEnded::Reason gives it.
extern const std::string_view JobRefused;
extern const std::string_view PageNotDrawn;
extern const std::string_view DirectNotAvailable;
extern const std::string_view ConfirmSavePdf;
extern const std::string_view PdfSaved;
extern const std::string_view PdfStopped;
// The printer's name goes behind this, then one of two ends: NoPdfPrinterEnd adds what the user
// can do, NoPdfPrinterShortEnd only closes the sentence.
extern const std::string_view NoPdfPrinterBegin;
extern const std::string_view NoPdfPrinterEnd;
extern const std::string_view NoPdfPrinterShortEnd;
extern const std::string_view BadPdfName;

// What to do, said in the preview pane and the findings list
extern const std::string_view NoDrawingNotice;
extern const std::string_view NoMarksNotice;

// Printer labels
extern const std::string_view DefaultPrinterName;
// Has the same words as PrinterLabelCaption but is a constant of its own, so a new wording has to
// be made in both.
extern const std::string_view PrinterLabel;
// Put together as this, the width, PaperSizeMiddle, the height and PaperSizeEnd; the units are in
// the texts, so the numbers are bare millimetres.
extern const std::string_view PaperSizeLabel;
extern const std::string_view PaperSizeMiddle;
extern const std::string_view PaperSizeEnd;

// Jw_cad
extern const std::string_view DefaultJwCadPath;

// The print set file: its first line, its item names and ways of printing
// (written to the file in UTF-8), what is said of its problems, and the
// tokens and default of the per-sheet PDF names
extern const std::string_view PrintSetHeader;
// The names come without the = that follows them in the file.
extern const std::string_view SetKeyWay;
extern const std::string_view SetKeyPrefix;
extern const std::string_view SetKeySuffix;
extern const std::string_view SetKeyInOrder;
extern const std::string_view SetKeyWaitLimit;
extern const std::string_view SetKeyCopies;
extern const std::string_view SetKeyPdfFile;
extern const std::string_view SetKeyPdfFolder;
extern const std::string_view SetKeyPdfNamePattern;
extern const std::string_view SetKeyDrawing;
extern const std::string_view SetKeyStamp;
extern const std::string_view SetKeySheet;
extern const std::string_view SetWayJwCad;
extern const std::string_view SetWayPrinterJob;
extern const std::string_view SetWayPdfFile;
extern const std::string_view SetWayPdfPerSheet;
// Follows the line's number; SetProblemTextBegin and SetProblemTextEnd are the quotes for text
// taken from the file.
extern const std::string_view SetProblemLine;
extern const std::string_view SetProblemTextBegin;
extern const std::string_view SetProblemTextEnd;
extern const std::string_view SetNotASetFile;
extern const std::string_view SetTooLarge;
extern const std::string_view SetUnreadable;
// Not a refusal: the lines that can be read are still used, whereas SetNotASetFile, SetTooLarge
// and SetUnreadable speak of the file as a whole.
extern const std::string_view SetUnknownVersion;
extern const std::string_view SetLongLine;
extern const std::string_view SetNotShiftJis;
extern const std::string_view SetControlCharacter;
extern const std::string_view SetNoEquals;
extern const std::string_view SetUnknownKey;
extern const std::string_view SetRepeatedSetting;
extern const std::string_view SetBadValue;
extern const std::string_view SetBadPath;
extern const std::string_view SetOutsideDrawing;
extern const std::string_view SetRepeatedDrawing;
extern const std::string_view SetRepeatedSheet;
extern const std::string_view SetTooManyDrawings;
extern const std::string_view SetTooManySheets;
// Ends the reporting, so a list that closes with this text may not name every problem in the file.
extern const std::string_view SetTooManyProblems;
extern const std::string_view SetCannotWrite;
extern const std::string_view SetWriteFailed;
// SheetPdfNames looks for these three in a pattern and puts in the drawing's name, the sheet's key
// and its number.
extern const std::string_view SheetPdfTokenDrawing;
extern const std::string_view SheetPdfTokenSheet;
extern const std::string_view SheetPdfTokenNumber;
// The function of the same name outside this namespace returns this text; inside it, the Texts::
// in front is what keeps the name from meaning the function itself.
extern const std::string_view DefaultSheetPdfPattern;
}  // namespace Texts
