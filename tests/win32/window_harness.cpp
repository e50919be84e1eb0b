#include "tests/win32/window_harness.h"

#include <commctrl.h>
#include <shlobj.h>

#include "drawing/jwwtype.h"
#include "tests/drawing/test_files.h"

// Adds one text entity per mark to an empty drawing and saves it. The assertion at the end leaves
// only this function: after a failed save the test is marked as failed, but the caller goes on.
void WriteDrawing(const std::filesystem::path& file, const std::vector<Mark>& marks) {
    constexpr int32_t version = 600;
    TJwwData d;
    MakeEmptyDrawing(d, version);
    for (auto& group : d.LayerGroups) group.State = 2;
    for (auto& layer : d.Layers) layer.State = 2;
    for (const auto& m : marks) {
        TEntJwwText t{};
        t.Attr.PenStyle = 1;
        t.Attr.PenColor = 9;
        t.StartX = m.x;
        t.StartY = m.y;
        t.Text = S(m.text);
        d.Texts.push_back(t);
        // The old count becomes the index of the text just added: with two texts there, the third
        // gets index 2 and TextCount becomes 3. Texts, TextCount and EntityOrder have to grow
        // together.
        d.EntityOrder.push_back({KindText, d.TextCount++});
    }
    // CleanExeFolder() removes the drawings' folder as well, so it may have to be made again.
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(d.SaveToFile(file, version)) << file.string();
}

// Lies inside the program's folder, so the fixture's cleaning covers it. The blank in the name
// means that its paths need quotes on a command line.
std::filesystem::path DrawingsFolder() { return ExeFolder() / L"図面 置き場"; }

// Lays out what WM_DROPFILES carries: the header, each name with its terminating zero, and one
// more zero to end the list. "a" and "bc" take 6 characters, 12 bytes, after the header. The
// window that receives the message has to release the memory, so the caller must not free it.
HGLOBAL MakeDrop(const std::vector<std::wstring>& names) {
    std::wstring list;
    for (const auto& name : names) list += name + L'\0';
    list += L'\0';
    // GHND gives zeroed, movable memory: the header fields not set below stay 0, and the block has
    // to be locked to get a pointer.
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    memcpy(drop + 1, list.data(), list.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return memory;
}

LiveWindow::LiveWindow(std::optional<std::wstring> commandLine)
    : backend(GetModuleHandleW(nullptr)), form(backend.Services()) {
    // As the program's entry point does.
    backend.Application.SetTitle("Sheetrun");
    // Without a value the application keeps the real command line of the process, which the child
    // process test relies on.
    if (commandLine) backend.Application.OverrideCommandLine(*commandLine);
}

LiveWindow::~LiveWindow() {
    if (IsOpen()) Close();
}

void LiveWindow::Show() {
    hwnd = backend.CreateFormWindow(form, SW_SHOW);
    ASSERT_NE(hwnd, nullptr);
    PumpFor(std::chrono::milliseconds(20));
}

// A window already closed counts as success. WM_CLOSE is only queued here, so the direct
// CloseQuery() comes before it is handled; backend.Run() or, after a refusal, the short pumping
// then takes it from the queue.
bool LiveWindow::Close() {
    if (!IsOpen()) return true;
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    // Refused: the loop would wait for a window that stays. Ask first.
    if (!form.CloseQuery()) {
        PumpFor(std::chrono::milliseconds(20));
        return !IsOpen();
    }
    backend.Run();
    return !IsOpen();
}

std::wstring LiveWindow::Status() const {
    HWND bar = backend.Handle(form.StatusBar);
    // The low word is the text's length; the high word tells how the part is drawn and must not be
    // counted.
    const auto length = LOWORD(SendMessageW(bar, SB_GETTEXTLENGTHW, 0, 0));
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(bar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    return text;
}

std::vector<std::wstring> LiveWindow::Lines() const {
    HWND list = backend.Handle(form.SheetList);
    std::vector<std::wstring> lines;
    const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring line(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
        // LB_GETTEXT also writes a terminating zero, for which the buffer has one extra character;
        // the length it returns leaves that zero out.
        line.resize(static_cast<size_t>(SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()))));
        lines.push_back(line);
    }
    return lines;
}

std::vector<bool> LiveWindow::Selection() const {
    HWND list = backend.Handle(form.SheetList);
    std::vector<bool> selected;
    const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    // LB_GETSEL returns a negative value on an error, so only a result above 0 counts as selected.
    for (LRESULT i = 0; i < count; ++i) selected.push_back(SendMessageW(list, LB_GETSEL, i, 0) > 0);
    return selected;
}

// Asks the form's own list object where Selection() asks the Windows control, so a test can
// compare the two.
std::vector<bool> LiveWindow::ModelSelection() const {
    std::vector<bool> selected;
    for (int i = 0; i < form.SheetList.Count(); ++i) selected.push_back(form.SheetList.Selected(i));
    return selected;
}

bool LiveWindow::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    // The "::" is needed, as the plain name would find this member itself. Messages go through the
    // application's own ProcessMessages() instead of the plain default loop.
    return ::PumpUntil(done, timeout, [this] { backend.Application.ProcessMessages(); });
}

void LiveWindow::PumpFor(std::chrono::milliseconds time) {
    PumpUntil([] { return false; }, time);
}

// The form takes the path as Shift_JIS, so a path without such a form fails the test in SPath().
void LiveWindow::Open(const std::filesystem::path& drawing) { form.OpenDrawing(SPath(drawing)); }

// SendMessageW returns only when the click has been handled, including any modal dialog it opens,
// so a BoxAnswerer has to be running beforehand.
void LiveWindow::Click(const TButton& button) { SendMessageW(backend.Handle(button), BM_CLICK, 0, 0); }

void LiveWindow::Activate(const TWidget& focus) {
    SetForegroundWindow(hwnd);
    SetActiveWindow(hwnd);
    SetFocus(backend.Handle(focus));
    // Keys from SendInput go to the focused control of the window in front, so both conditions
    // have to hold before a test presses keys.
    PumpUntil([&] { return GetForegroundWindow() == hwnd && GetFocus() == backend.Handle(focus); },
              std::chrono::seconds(5));
    PumpFor(std::chrono::milliseconds(20));
}

LoadedWindow::LoadedWindow(const std::vector<Mark>& marks, std::wstring waitMs)
    : log(ExeFolder() / "standin.log", std::move(waitMs)) {
    w.Show();
    WriteDrawing(drawing, marks);
    w.Open(drawing);
}

// A failed load fails the test but still returns a drawing object, so the result is not null.
std::unique_ptr<TJwwData> LoadedWindow::Copy(const std::string& name) {
    auto d = std::make_unique<TJwwData>();
    EXPECT_TRUE(d->LoadFromFile(ExeFolder() / name)) << name;
    return d;
}

namespace {
// The hook procedure gets no pointer to its object and finds it here, so only one StatusWatch can
// be in use at a time.
StatusWatch* watching = nullptr;
}  // namespace

StatusWatch::StatusWatch(const LiveWindow& window, std::function<void(const std::wstring&)> onText)
    : bar_(window[window.form.StatusBar]),
      onText_(std::move(onText)),
      hook_(SetWindowsHookExW(WH_CALLWNDPROC, Hook, nullptr, GetCurrentThreadId())) {
    EXPECT_NE(hook_, nullptr);
    watching = this;
}

StatusWatch::~StatusWatch() {
    UnhookWindowsHookEx(hook_);
    watching = nullptr;
}

// This kind of hook sees a sent message before the window does, so onText_ runs while the bar
// still shows the old text. lParam is read only after code is known to be HC_ACTION, and the
// message is passed on in every case.
LRESULT CALLBACK StatusWatch::Hook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && watching && sent->hwnd == watching->bar_ &&
        // The status text: the simple text or the first part, not the
        // finding count in the second.
        ((sent->message == SB_SETTEXTW && ((sent->wParam & 0xFF) == 0 || (sent->wParam & 0xFF) == SB_SIMPLEID)) ||
         sent->message == WM_SETTEXT)) {
        const std::wstring text = reinterpret_cast<const wchar_t*>(sent->lParam);
        watching->Texts.push_back(text);
        if (watching->onText_) watching->onText_(text);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A key that does not exist counts as deleted. RegDeleteKeyW removes the key itself should it
// still be there; its result is ignored because the key may already be gone.
void DeleteRegistryTree(HKEY root, const wchar_t* path) {
    const LSTATUS status = RegDeleteTreeW(root, path);
    if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) {
        RegDeleteKeyW(root, path);
        return;
    }
    ADD_FAILURE() << "cannot delete registry key " << U8(path) << ": " << status;
}

// Asks for the size first, then for the data. A missing key or value gives nullopt; the bytes come
// back as stored, with any terminating zero of a text.
std::optional<RawValue> ReadValue(HKEY root, const wchar_t* key, const wchar_t* name) {
    HKEY k;
    if (RegOpenKeyExW(root, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0, size = 0;
    std::optional<RawValue> value;
    if (RegQueryValueExW(k, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        RawValue v{type, std::string(size, '\0')};
        if (RegQueryValueExW(k, name, nullptr, &type, reinterpret_cast<BYTE*>(v.bytes.data()), &size) ==
            ERROR_SUCCESS) {
            v.bytes.resize(size);
            value = v;
        }
    }
    RegCloseKey(k);
    return value;
}

void WriteValue(HKEY root, const wchar_t* key, const wchar_t* name, const RawValue& value) {
    HKEY k;
    ASSERT_EQ(RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr), ERROR_SUCCESS);
    // Windows adds a terminating zero to a text value whose data is followed
    // by one in memory; a non-zero guard keeps the bytes as given.
    const std::string data = value.bytes + "\xff\xff";
    // The size passed leaves out the guard: for 3 bytes of value, data holds 5 and 3 are written.
    EXPECT_EQ(RegSetValueExW(k, name, 0, value.type, reinterpret_cast<const BYTE*>(data.data()),
                             static_cast<DWORD>(value.bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(k);
}

// The terminating zero is part of the stored data: "ab" becomes 6 bytes.
RawValue Sz(std::wstring_view text) {
    std::wstring z(text);
    z.push_back(L'\0');
    return {REG_SZ, std::string(reinterpret_cast<const char*>(z.data()), z.size() * sizeof(wchar_t))};
}

namespace {
// HKEY_CLASSES_ROOT is a merged view of the machine's and the user's classes, so the user's branch
// is deleted separately. This acts on the real registry of the account that runs the tests.
void ForgetJwCad() {
    DeleteRegistryTree(HKEY_CURRENT_USER, L"SOFTWARE\\Jw_cad");
    DeleteRegistryTree(HKEY_CLASSES_ROOT, L"Jwwin.Document");
    DeleteRegistryTree(HKEY_CURRENT_USER, L"Software\\Classes\\Jwwin.Document");
}
}  // namespace

// Cleans here as well as in TearDown(), because a run that was cut short leaves its files and keys
// behind.
void Win32Fixture::SetUp() {
    CleanExeFolder();
    ForgetJwCad();
}

void Win32Fixture::TearDown() {
    // Keys held down by a failed test would spoil the next ones.
    for (const WORD key : {VK_ESCAPE, VK_MENU, VK_CONTROL, VK_SHIFT})
        if (GetAsyncKeyState(key) & 0x8000) KeyUp(key);
    // Files still open could not be removed; windows and logs local to the test body are already
    // destroyed at this point.
    CleanExeFolder();
    ForgetJwCad();
}
