/*
 * Checks an in-memory registry that is kept as a REGEDIT4 text file. Values are a type number plus
 * raw bytes; they go in through Set or through a key from OpenKey, out as text through ToText and
 * Save, and back through FromText and Load. Set, Get and KeyExists take a full path in UTF-8 with
 * the root's name in front, while OpenKey takes the root apart and a Shift_JIS path below it.
 * Several tests write by one way and read by the other to show that both reach the same data.
 */
#include "toolkit/headless/registry.h"

#include <gtest/gtest.h>

#include <string>

#include "temp_folder.h"

using namespace std::string_literals;

namespace {

// Full paths with the root's name, as Set, Get and KeyExists want them. OpenKey would take the
// part after the first backslash.
const std::string CommandKey = "HKEY_CLASSES_ROOT\\Jwwin.Document\\shell\\open\\command";
const std::string RecentKey = "HKEY_CURRENT_USER\\SOFTWARE\\Jw_cad\\jw_win\\Recent File List";

// A type-1 value holding these UTF-16 units as they are (no terminator added).
TRegistryValue Units(std::u16string units, uint32_t type = TRegistryValue::TypeString) {
    // Low byte first, whatever the machine's own byte order: 'a' (0x0061) becomes 61,00 and 0xD800
    // becomes 00,d8.
    TRegistryValue v;
    v.Type = type;
    for (const char16_t u : units) {
        v.Data += static_cast<char>(u & 0xFF);
        v.Data += static_cast<char>(u >> 8);
    }
    return v;
}

// Takes the bytes as they are, so a value can have an odd length or no data at all, which Units
// cannot produce.
TRegistryValue Raw(uint32_t type, std::string data) {
    TRegistryValue v;
    v.Type = type;
    v.Data = std::move(data);
    return v;
}

// A second registry that knows only what the text carried over.
HeadlessRegistry Reloaded(const HeadlessRegistry& registry) {
    HeadlessRegistry again;
    again.FromText(registry.ToText());
    return again;
}

}  // namespace

// Every value comes back with the same type and bytes; plain texts are
// written as readable UTF-8 text, the rest as hex(type).
TEST(HeadlessRegistry, ValuesRoundTripByteExact) {
    // A type-1 value is written as text only if it is well-formed UTF-16 without line breaks and
    // ends in exactly one zero unit. The quoted form has no place for the rest: "ab" without its
    // terminator would come back with one, so it is written as 61,00,62,00. Type 2 goes out as hex
    // even for plain text.
    const struct {
        const char* name;
        TRegistryValue value;
        std::string line;  // as written in the file
    } cases[] = {
        {"command", Units(u"\"C:\\JWW\\Jw_win.exe\" \"%1\""s + u'\0'),
         "=\"\\\"C:\\\\JWW\\\\Jw_win.exe\\\" \\\"%1\\\"\""},
        {"empty text", Units(u"\0"s), "=\"\""},
        {"circled one", Units(u"\u2460.jww"s + u'\0'), "=\"\u2460.jww\""},
        {"emoji", Units(u"a\U0001F600b"s + u'\0'), "=\"a\U0001F600b\""},
        {"semicolon and brackets", Units(u"; [x] @=\"\""s + u'\0'), "=\"; [x] @=\\\"\\\"\""},
        {"line break", Units(u"a\r\nb"s + u'\0'), "=hex(1):61,00,0d,00,0a,00,62,00,00,00"},
        {"no terminator", Units(u"ab"), "=hex(1):61,00,62,00"},
        {"inner zero", Units(u"a\0b"s + u'\0'), "=hex(1):61,00,00,00,62,00,00,00"},
        {"two zeros", Units(u"a\0"s + u'\0'), "=hex(1):61,00,00,00,00,00"},
        {"lone surrogate", Units(u"\xD800"s + u'\0'), "=hex(1):00,d8,00,00"},
        {"odd length", Raw(1, "a"), "=hex(1):61"},
        {"no data", Raw(1, ""), "=hex(1):"},
        {"expandable text", Units(u"%TEMP%"s + u'\0', 2), "=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,00,00"},
        {"number", Raw(4, "\x01\x00\x00\x80"s), "=hex(4):01,00,00,80"},
        {"qword type", Raw(0xb, "\xff\x00\x01\x02\x03\x04\x05\x06"s), "=hex(b):ff,00,01,02,03,04,05,06"},
    };
    HeadlessRegistry registry;
    for (const auto& c : cases) registry.Set(RecentKey, c.name, c.value);
    const std::string text = registry.ToText();
    const HeadlessRegistry again = Reloaded(registry);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The line breaks at both ends make this match a whole line, so extra characters after the
        // expected form fail as well.
        EXPECT_NE(text.find("\n\""s + c.name + "\"" + c.line + "\n"), std::string::npos) << text;
        EXPECT_EQ(again.Get(RecentKey, c.name), c.value);
    }
    // Writing what was read gives the same text again, so repeated loading and saving does not
    // change the file.
    EXPECT_EQ(again.ToText(), text);
}

// Keys are not listed in the order they were made: Empty is created last but stands before Jw_cad.
// A key without values still gets its header, otherwise it would be gone after a reload.
TEST(HeadlessRegistry, FileLayout) {
    HeadlessRegistry registry;
    registry.Set(CommandKey, "", TRegistryValue::FromSjis("C:\\JWW\\Jw_win.exe %1"));
    registry.Set(RecentKey, "File1", TRegistryValue::FromSjis("a\"b"));
    registry.OpenKey(TRegistryRoot::CurrentUser, "Software\\Empty", true);
    EXPECT_EQ(registry.ToText(),
              "REGEDIT4\n"
              "\n[HKEY_CLASSES_ROOT\\Jwwin.Document\\shell\\open\\command]\n"
              "@=\"C:\\\\JWW\\\\Jw_win.exe %1\"\n"
              "\n[HKEY_CURRENT_USER\\SOFTWARE\\Empty]\n"  // the spelling of the key there
              "\n[HKEY_CURRENT_USER\\SOFTWARE\\Jw_cad\\jw_win\\Recent File List]\n"
              "\"File1\"=\"a\\\"b\"\n");
}

// A file written by hand or by regedit: CR LF, a byte order mark, comments,
// long hex data over several lines; lines that cannot be read are skipped
// and the rest still counts.
TEST(HeadlessRegistry, ReadsHandWrittenAndDamagedFiles) {
    HeadlessRegistry registry;
    registry.FromText(
        "\xEF\xBB\xBFREGEDIT4\r\n"
        "\"Orphan\"=\"before any key\"\r\n"
        "\r\n"
        "; a comment\r\n"
        "[HKEY_CLASSES_ROOT\\Jwwin.Document\\shell\\open\\command]\r\n"
        "@=\"/opt/jw/jw_win %1\"\r\n"
        "\"Unterminated\"=\"abc\r\n"
        "\"Trailing\"=\"abc\" x\r\n"
        "\"BadHex\"=hex:1,zz\r\n"
        "\"BadType\"=hex(q):00\r\n"
        "\"Deleted\"=-\r\n"
        "garbage line\r\n"
        "  \"Indented\" = \"ok\"  \r\n"
        "\"Bin\"=hex:01,02,\\\r\n"
        "  03,04\r\n"
        "\"Num\"=dword:0000002a\r\n"
        "[HKEY_CURRENT_USER\\broken header\r\n"
        "\"AfterBrokenHeader\"=\"lost\"\r\n"
        "[-HKEY_CURRENT_USER\\Removed]\r\n"
        "\"InRemoved\"=\"lost\"\r\n"
        "[\\-Dashed]\r\n"
        "\"InDashed\"=\"lost: written back, the key would read as a deletion\"\r\n"
        "[HKEY_CURRENT_USER\\Second\\]\r\n"
        "\"Name\"=\"x\"\r\n");
    // The "@" line is the value read here with an empty name.
    EXPECT_EQ(registry.Get(CommandKey, ""), TRegistryValue::FromSjis("/opt/jw/jw_win %1"));
    EXPECT_EQ(registry.Get(CommandKey, "Indented"), TRegistryValue::FromSjis("ok"));
    // Plain "hex:" means type 3. The backslash at the end of the line joins the next one, so all
    // four bytes belong to one value.
    EXPECT_EQ(registry.Get(CommandKey, "Bin"), Raw(3, "\x01\x02\x03\x04"));
    // A dword is written as a number but held as bytes, lowest first: 0000002a becomes
    // 2a,00,00,00. The s suffix is needed because a plain literal would end at the first zero
    // byte.
    EXPECT_EQ(registry.Get(CommandKey, "Num"), Raw(4, "\x2a\x00\x00\x00"s));
    // The backslash at the end of the header is dropped, so the key is found under its usual path.
    EXPECT_EQ(registry.Get("HKEY_CURRENT_USER\\Second", "Name"), TRegistryValue::FromSjis("x"));
    // Each name is looked up under three keys, since a line could also survive in the wrong place.
    // After the broken header, for instance, the value must not fall to the command key, the last
    // one read properly.
    for (const char* lost :
         {"Orphan", "Unterminated", "Trailing", "BadHex", "BadType", "Deleted", "AfterBrokenHeader", "InRemoved"}) {
        SCOPED_TRACE(lost);
        EXPECT_FALSE(registry.Get(CommandKey, lost));
        EXPECT_FALSE(registry.Get("HKEY_CURRENT_USER\\broken header", lost));
        EXPECT_FALSE(registry.Get("HKEY_CURRENT_USER\\Removed", lost));
    }
    // A header starting with "-" asks for a deletion and must not create the key it names.
    EXPECT_FALSE(registry.KeyExists("HKEY_CURRENT_USER\\Removed"));
    EXPECT_FALSE(registry.KeyExists("-Dashed"));
}

TEST(HeadlessRegistry, KeysAndNamesIgnoreCase) {
    HeadlessRegistry registry;
    // The trailing backslash is accepted and adds no empty level: the subkey written next appears
    // directly below jw_win in the text.
    auto created = registry.OpenKey(TRegistryRoot::CurrentUser, "SOFTWARE\\Jw_cad\\jw_win\\", true);
    ASSERT_TRUE(created);
    ASSERT_TRUE(created->Write("Recent File List", "File1", TRegistryValue::FromSjis("a.jww")));

    // With false as the last argument OpenKey only looks a key up and creates nothing.
    auto key = registry.OpenKey(TRegistryRoot::CurrentUser, "software\\JW_CAD\\Jw_Win", false);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->Read("recent file list", "FILE1"), TRegistryValue::FromSjis("a.jww"));
    // A missing value and a missing subkey give the same empty answer.
    EXPECT_FALSE(key->Read("recent file list", "File2"));
    EXPECT_FALSE(key->Read("Missing", "File1"));
    // The spelling first used stays.
    key->Write("RECENT FILE LIST", "file1", TRegistryValue::FromSjis("b.jww"));
    // The second write replaced the data, yet the header and the value's name keep the case of the
    // first write, and no second entry appeared.
    EXPECT_NE(registry.ToText().find("[HKEY_CURRENT_USER\\SOFTWARE\\Jw_cad\\jw_win\\Recent File List]\n"
                                     "\"File1\"=\"b.jww\"\n"),
              std::string::npos);

    // Ancestors of a created key exist; other keys and the other root do not.
    EXPECT_TRUE(registry.OpenKey(TRegistryRoot::CurrentUser, "Software", false));
    // Only whole path parts count: "Jw" is the start of "Jw_cad" but not a key.
    EXPECT_FALSE(registry.OpenKey(TRegistryRoot::CurrentUser, "Software\\Jw", false));
    EXPECT_FALSE(registry.OpenKey(TRegistryRoot::ClassesRoot, "SOFTWARE\\Jw_cad", false));
    EXPECT_FALSE(registry.OpenKey(TRegistryRoot::ClassesRoot, "Jwwin.Document\\shell\\open\\command", false));
}

// Key paths come in Shift_JIS, where 0x5C can be the second byte of a
// character: it must not split the path.
TEST(HeadlessRegistry, ShiftJisPathsAndNames) {
    // The key path, the subkey, the value name and the text all pass through the conversion here.
    // They go in as Shift_JIS and are looked up in UTF-8.
    HeadlessRegistry registry;
    const std::string table = "\x95\x5c";  // 表
    auto key = registry.OpenKey(TRegistryRoot::CurrentUser, "Software\\" + table, true);
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->Write(table, table, TRegistryValue::FromSjis(table)));
    EXPECT_TRUE(registry.KeyExists("HKEY_CURRENT_USER\\Software\\\u8868\\\u8868"));
    EXPECT_EQ(registry.Get("HKEY_CURRENT_USER\\Software\\\u8868\\\u8868", "\u8868")->AsSjis(), table);
    // This key would exist if the path had been split at the 0x5C inside the character.
    EXPECT_FALSE(registry.KeyExists("HKEY_CURRENT_USER\\Software\\\x95"));
    // No Unicode form: no key.
    EXPECT_FALSE(registry.OpenKey(TRegistryRoot::CurrentUser, "Software\\\x81", true));
    // A name that cannot be converted makes Write report failure.
    EXPECT_FALSE(key->Write("", "\x81", TRegistryValue::FromSjis("x")));
}

// A missing file counts as an empty registry, so Load succeeds and does not create it. The file
// first appears with Save.
TEST(HeadlessRegistry, FileLoadAndSave) {
    TempFolder dir;
    const auto file = dir / kRegistryFileName;

    HeadlessRegistry missing(file);
    EXPECT_TRUE(missing.Load());
    EXPECT_FALSE(missing.OpenKey(TRegistryRoot::ClassesRoot, "Jwwin.Document", false));
    EXPECT_FALSE(std::filesystem::exists(file));

    missing.Set(RecentKey, "File1", Units(u"\U0001F600\u2460"s + u'\0'));
    missing.Set(RecentKey, "File2", Raw(1, "x"));
    missing.OpenKey(TRegistryRoot::CurrentUser, "SOFTWARE\\Jw_cad\\Empty", true);
    ASSERT_TRUE(missing.Save());
    // Save leaves no temporary file beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(dir / "registry.reg.tmp"));

    HeadlessRegistry loaded(file);
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.Get(RecentKey, "File1"), missing.Get(RecentKey, "File1"));
    EXPECT_EQ(loaded.Get(RecentKey, "File2"), Raw(1, "x"));
    EXPECT_TRUE(loaded.KeyExists("HKEY_CURRENT_USER\\SOFTWARE\\Jw_cad\\Empty"));
    ASSERT_TRUE(loaded.Save());
    // What the second registry saved equals the text of the first, so nothing was lost or
    // reordered on the way through the file.
    EXPECT_EQ(ReadFile(file), missing.ToText());

    // Load replaces what was there.
    WriteFile(file, "REGEDIT4\n\n[HKEY_CURRENT_USER\\Other]\n");
    ASSERT_TRUE(loaded.Load());
    EXPECT_FALSE(loaded.Get(RecentKey, "File1"));
    EXPECT_TRUE(loaded.KeyExists("HKEY_CURRENT_USER\\Other"));

    // Save does not create missing folders; it returns false.
    HeadlessRegistry nowhere(dir / "no-such-folder" / kRegistryFileName);
    nowhere.Set(RecentKey, "File1", Raw(1, "x"));
    EXPECT_FALSE(nowhere.Save());

    // Unlike a missing file, a path that exists but cannot be read is an error.
    HeadlessRegistry folder(dir.Path());  // a folder cannot be read as the file
    EXPECT_FALSE(folder.Load());
}
