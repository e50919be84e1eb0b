// The main window's components, start-up and close.
#include "app/Unit1.h"

#include <cmath>
#include <system_error>

#include "app/UnitPrint.h"
#include "app/file_names.h"
#include "app/texts.h"
#include "common/Func_.h"
#include "common/sjis.h"

namespace {
// Shared by the constructor below as the form's starting bounds, before any component is placed on
// it.
const TBounds kDesignBounds{192, 107, 438, 308};

std::string Text(std::string_view t) { return std::string(t); }

std::string WholeNumber(double v) { return FormatFixed(0, v); }
}  // namespace

// Builds the whole window in memory: bounds, captions, parents, tab order and handlers. The body
// reads no settings, registry entries or printer facts; that work waits for FormShow, so a new
// step that needs a file or a printer belongs there.
TForm1::TForm1(TServices services) : TForm(services) {
    SetBounds(kDesignBounds);
    SetCaption(Text(Texts::FormCaption));
    FontName = Text(Texts::FontName);
    FontHeight = 12;

    StatusBar1.Bounds = {0, 0, 0, 19};
    StatusBar1.Align = TAlign::Bottom;
    Panel1.Bounds = {0, 0, 0, 25};
    Panel1.Align = TAlign::Top;
    Panel1.TabOrder = 0;
    // Parent holds the address of a member panel, so the form has to stay where it was built for
    // as long as its components are in use.
    Button1.Parent = &Panel1;
    Button1.Bounds = {0, 0, 129, 25};
    Button1.SetCaption(Text(Texts::Button1));
    Button1.TabOrder = 0;
    Label1.Parent = &Panel1;
    Label1.Bounds = {136, 6, 0, 0};
    Label1.SetCaption(Text(Texts::Label1));
    ListBox1.Align = TAlign::Client;
    ListBox1.ItemHeight = 12;
    ListBox1.MultiSelect = true;
    ListBox1.Hint = Text(Texts::ListHint);
    ListBox1.ShowHint = true;
    ListBox1.TabOrder = 2;
    Panel2.Bounds = {0, 0, 0, 62};
    Panel2.Align = TAlign::Bottom;
    // Tab order counts separately within each parent: on the form Panel1 is 0, Panel2 is 1 and the
    // list 2, while the controls on Panel2 run from 0 (Edit1) to 5 (Button3). A control put
    // between two others means renumbering those after it.
    Panel2.TabOrder = 1;
    Label4.Parent = &Panel2;
    Label4.Bounds = {8, 8, 0, 0};
    Label4.SetCaption(Text(Texts::Label4));
    Edit1.Parent = &Panel2;
    Edit1.Bounds = {56, 4, 65, 20};
    Edit1.TabOrder = 0;
    Label5.Parent = &Panel2;
    Label5.Bounds = {128, 8, 0, 0};
    Label5.SetCaption(Text(Texts::Label5));
    Edit2.Parent = &Panel2;
    Edit2.Bounds = {176, 4, 65, 20};
    Edit2.TabOrder = 1;
    Button4.Parent = &Panel2;
    Button4.Bounds = {248, 4, 57, 20};
    Button4.SetCaption(Text(Texts::Button4));
    Button4.TabOrder = 2;
    Button5.Parent = &Panel2;
    Button5.Bounds = {312, 4, 57, 20};
    Button5.SetCaption(Text(Texts::Button5));
    Button5.TabOrder = 3;
    Button2.Parent = &Panel2;
    Button2.Bounds = {8, 28, 97, 25};
    Button2.SetCaption(Text(Texts::Button2));
    Button2.Hint = Text(Texts::ListHint);
    Button2.ShowHint = true;
    Button2.TabOrder = 4;
    Button3.Parent = &Panel2;
    Button3.Bounds = {112, 28, 65, 25};
    Button3.SetCaption(Text(Texts::Button3));
    Button3.TabOrder = 5;
    Label2.Parent = &Panel2;
    Label2.Bounds = {184, 28, 0, 0};
    Label2.SetCaption(Text(Texts::Label2));
    Label3.Parent = &Panel2;
    Label3.Bounds = {184, 44, 0, 0};
    Label3.SetCaption(Text(Texts::Label3));

    OpenDialog1.DefaultExt = ".jww";
    OpenDialog1.Filter = Text(Texts::OpenFilter);

    // Each handler captures this, so it may run only while the form exists.
    Button1.OnClick = [this] { Button1Click(); };
    Button2.OnClick = [this] { Button2Click(); };
    Button3.OnClick = [this] { Button3Click(); };
    Button4.OnClick = [this] { Button4Click(); };
    Button5.OnClick = [this] { Button5Click(); };
}

TForm1::~TForm1() = default;

std::vector<TWidget*> TForm1::Widgets() {
    // A component added to the form has to be added here too. Each panel stands before the
    // controls it is parent of, and ListBox1, aligned to the client area, comes last. The pointers
    // lead to members, so the caller must not delete them.
    return {&StatusBar1, &Panel1, &Button1, &Label1, &Panel2, &Label4, &Edit1, &Label5, &Edit2,
            &Button4,    &Button5, &Button2, &Button3, &Label2, &Label3, &ListBox1};
}

void TForm1::SetStatus(std::string_view text) { StatusBar1.SetSimpleText(std::string(text)); }

void TForm1::FormShow() {
    auto& services = Services;
    const auto exe = services.Application.ExeName();
    // A program folder without a Shift_JIS name leaves every file name empty,
    // and nothing is read or written beside the program.
    ProgramFolder.clear();
    SettingsFileName.clear();
    if (const auto folder = PathToSjis(exe.parent_path())) {
        ProgramFolder = *folder;
        if (ProgramFolder.empty() || (ProgramFolder.back() != '\\' && ProgramFolder.back() != '/'))
            ProgramFolder += PathSeparator();
    }
    // The settings file carries the program's own name: a program called prog.exe gets prog.dat in
    // the same folder. This conversion is separate from the folder's, so either name can be empty
    // without the other.
    if (const auto settings = PathToSjis(std::filesystem::path(exe).replace_extension(".dat")))
        SettingsFileName = *settings;

    LoadSettings(SettingsFileName);
    ReadRecentFiles();

    ClearBoundImages();
    ImageFolder.clear();
    if (!ProgramFolder.empty()) {
        // ImageFolder stays empty when the name does not convert to a path, and FormClose then
        // leaves the folder alone.
        if (const auto folder = ToPath(ProgramFolder + "TEMP" + PathSeparator())) {
            ImageFolder = *folder;
            std::error_code ignored;
            // A folder left from an earlier run is no error here. A failed creation is not
            // reported, and ImageFolder keeps the name all the same.
            std::filesystem::create_directory(ImageFolder, ignored);
        }
    }

    // An empty drawing stands in until one is opened, so Drawing is not null for the steps after
    // this one.
    Drawing = std::make_unique<TJwwData>();

    auto& printer = services.Printer;
    if (printer.HasPrinter()) {
        // Rounded to whole millimetres, so 296.9 becomes 297. Without a printer both sides keep
        // the values they had, and Label3 keeps its caption from the constructor.
        PaperWidth = RoundDigits(PaperWidthMM(printer), 0);
        PaperHeight = RoundDigits(PaperHeightMM(printer), 0);
    }
    Label2.SetCaption(Text(Texts::PrinterLabel) + GetPrinterName(printer));
    if (printer.HasPrinter()) {
        Label3.SetCaption(Text(Texts::PaperSizeLabel) + WholeNumber(PaperWidth) +
                          Text(Texts::PaperSizeMiddle) + WholeNumber(PaperHeight) +
                          Text(Texts::PaperSizeEnd));
    }

    // A form without a native window has no Peer, and then takes no dropped files.
    if (Peer) Peer->AcceptDroppedFiles(*this);
    OpenStartupDrawing();
    SetStatus(Texts::SelectDrawing);
}

bool TForm1::CloseQuery() {
    // A print run processes messages between sheets; closing then would free
    // the drawing under it.
    return !printing_;
}

void TForm1::FormClose() {
    // The order matters: a folder can be removed only once it is empty, so the image files go
    // before it, and the list of bound images is cleared only after their files have been deleted.
    WriteRecentFiles();
    DeletePrintCopies();
    DeleteBoundImageFiles();
    if (!ImageFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove(ImageFolder, ignored);  // only when empty
    }
    ClearBoundImages();
    Drawing.reset();
    SaveSettings(SettingsFileName);
}

void TForm1::Button3Click() { Close(); }
