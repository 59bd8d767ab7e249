/*
 * Runs the ini classes over text parsed in memory, values written and read back, and real files in
 * a temporary directory. The memory tests go in through SetStrings and look at the result with the
 * Read calls or GetStrings, while the file tests compare raw bytes, so line ends and blank lines
 * count. TMemIniFile holds its changes until UpdateFile is called; TIniFile makes a write visible
 * to another object on the same file at once. Names and values are CP936 bytes, written as escapes
 * where a single byte of a character matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/tests/rtltest.h"

namespace {

namespace fs = std::filesystem;

class IniFiles : public ::testing::Test {
 protected:
  AnsiString File(const char* name) const { return Temp.File(name); }
  static std::string ReadFile(const AnsiString& name) { return ReadWholeFile(name); }
  static void WriteFile(const AnsiString& name, const std::string& text) { WriteWholeFile(name, text); }
  // A memory ini holding Text.
  static std::unique_ptr<TMemIniFile> FromText(const AnsiString& text) {
    auto ini = std::make_unique<TMemIniFile>("");
    TStringList lines;
    lines.SetText(text);
    ini->SetStrings(&lines);
    return ini;
  }
  TempDir Temp;
  // Refers into Temp, so Temp must stay declared before it: members are initialised in declaration
  // order.
  const std::string& Dir = Temp.Path;
};

TEST_F(IniFiles, Cp936RoundTripThroughTheFile) {
  AnsiString name = File("a.ini");
  {
    TMemIniFile ini(name);
    ini.WriteString(kNode, "Title", kNode + " x");
    ini.WriteString("Main", kNode, "=" + kNode + "=");
    ini.WriteInteger("Main", "Count", -7);
    ini.UpdateFile();
  }
  // A blank line closes each section. The key named by kNode shows two equals signs: the first
  // ends the key, the second is the first byte of the value. Reading must therefore split at the
  // first one.
  EXPECT_EQ(ReadFile(name), "[" + kNode + "]\r\nTitle=" + kNode + " x\r\n\r\n[Main]\r\n" + kNode + "==" + kNode +
                                "=\r\nCount=-7\r\n\r\n");
  TMemIniFile ini(name);
  EXPECT_EQ(ini.ReadString(kNode, "TITLE", ""), kNode + " x");
  EXPECT_EQ(ini.ReadString("main", kNode, ""), "=" + kNode + "=");
  EXPECT_EQ(ini.ReadInteger("MAIN", "count", 0), -7);
  // Case folding leaves double-byte characters alone: "\x81\x61" is not "\x81\x41".
  ini.WriteString("s", "\x81\x61", "lower trail");
  EXPECT_EQ(ini.ReadString("S", "\x81\x41", "none"), "none");
  EXPECT_EQ(ini.ReadString("S", "\x81\x61", "none"), "lower trail");
}

TEST_F(IniFiles, MalformedAndUnusualLines) {
  // The lines end in LF, in a lone CR after [Second], and in CR LF. If the lone CR did not end its
  // line, section Second and its key would not be found.
  auto ini = FromText(
      "orphan=before any section\n"
      "; a comment\n"
      "[First]\n"
      "  key one  =  spaced value  \n"
      "no equals sign here\n"
      "[broken section\n"
      "empty=\n"
      "=nameless\n"
      "[Second]\r"
      "a=1\r\n"
      "[first]\n"
      "added=later\n"
      "key one=duplicate\n"
      "[]\n"
      "in=empty-named section\n");
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"First", "key one", "spaced value"},
      {"First", "added", "later"},  // a repeated section joins the first
      {"First", "empty", ""},
      {"First", "no equals sign here", "default"},
      {"First", "[broken section", "default"},
      {"Second", "a", "1"},
      {"", "in", "empty-named section"},
      {"First", "orphan", "default"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    // The fallback is a word and not empty text, so "empty=", which exists with an empty value,
    // can be told from a key that is missing. Of the two "key one" lines the first one answers.
    EXPECT_EQ(ini->ReadString(c.section, c.key, "default"), c.expected);
  }
  TStringList list;
  ini->ReadSections(&list);
  // The line before any section creates none, the later [first] adds no second entry and leaves
  // the spelling First, and [] counts as a section whose name is empty.
  EXPECT_EQ(ItemsOf(list), (Items{"First", "Second", ""}));
  ini->ReadSection("first", &list);
  // Keys of both [First] blocks come in line order, with the nameless one and the duplicate
  // included and the lines without a key left out. The list still held the section names, so the
  // exact match also shows that ReadSection replaces its contents.
  EXPECT_EQ(ItemsOf(list), (Items{"key one", "empty", "", "added", "key one"}));

  // Lines that are not keys are written back as they were read.
  ini->GetStrings(&list);
  // Index 2 comes right after [First] and its first key, so the orphan line and the comment ahead
  // of the first section do not stand in front of them.
  EXPECT_EQ(list[2], "no equals sign here");
  EXPECT_EQ(list[3], "[broken section");

  // Deleting a key removes every line of that name.
  ini->DeleteKey("First", "KEY ONE");
  // Removing just the first line would bring the value "duplicate" to light.
  EXPECT_FALSE(ini->ValueExists("First", "key one"));
}

TEST_F(IniFiles, TypedReads) {
  auto ini = FromText(
      "[T]\nhex1=$1F\nhex2=0x1f\ndec=12\nneg=-3\nword=abc\nbig=99999999999\n"
      "zero=0\nminus=-1\nyes=yes\nfloat=1.5\nbadfloat=1.5x\n");
  // Hexadecimal is read with either prefix: $1F and 0x1f both give 1 * 16 + 15 = 31. Text that is
  // no number, a number out of range and a missing key all give the fallback 99.
  struct IntCase {
    const char* key;
    LongInt expected;
  } ints[] = {{"hex1", 31}, {"hex2", 31}, {"dec", 12}, {"neg", -3}, {"word", 99}, {"big", 99}, {"missing", 99}};
  for (const auto& c : ints) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ini->ReadInteger("T", c.key, 99), c.expected);
  }
  // A number other than zero is true, so -1 is too. The word yes is not understood as a boolean;
  // it is tried with both fallbacks to show that the fallback decides.
  struct BoolCase {
    const char* key;
    bool def;
    bool expected;
  } bools[] = {{"dec", false, true}, {"zero", true, false}, {"minus", false, true},
               {"yes", true, true},  {"yes", false, false}, {"missing", true, true}};
  for (const auto& c : bools) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ini->ReadBool("T", c.key, c.def), c.expected);
  }
  EXPECT_DOUBLE_EQ(ini->ReadFloat("T", "float", 0), 1.5);
  // Trailing text spoils the whole value; the leading 1.5 is not used.
  EXPECT_DOUBLE_EQ(ini->ReadFloat("T", "badfloat", -2), -2);
  EXPECT_DOUBLE_EQ(ini->ReadFloat("T", "missing", -2), -2);

  ini->WriteBool("T", "flag", true);
  EXPECT_EQ(ini->ReadString("T", "flag", ""), "1");
  ini->WriteFloat("T", "f", 0.25);
  EXPECT_DOUBLE_EQ(ini->ReadFloat("T", "f", 0), 0.25);
}

TEST_F(IniFiles, DatesAndTimes) {
  TMemIniFile ini("");
  TDateTime when = EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 9, 0);
  ini.WriteDateTime("D", "when", when);
  ini.WriteDate("D", "day", when);
  ini.WriteTime("D", "time", when);
  // A TDateTime counts days, so 1e-8 is 0.000864 seconds. A lost second would fail the check,
  // while rounding in the stored text does not.
  EXPECT_NEAR(ini.ReadDateTime("D", "when", 0), when, 1e-8);
  // The value written had a time of day as well; WriteDate drops it, so the whole date comes back
  // exactly.
  EXPECT_DOUBLE_EQ(ini.ReadDate("D", "day", 0), EncodeDate(2024, 2, 29));
  EXPECT_NEAR(ini.ReadTime("D", "time", 0), EncodeTime(13, 5, 9, 0), 1e-8);
  ini.WriteString("D", "bad", "2024-13-45");
  EXPECT_EQ(ini.ReadDate("D", "bad", 7), 7);
  EXPECT_EQ(ini.ReadDateTime("D", "bad", 7), 7);
}

TEST_F(IniFiles, BinaryStreams) {
  TMemIniFile ini("");
  TMemoryStream src;
  // The length is passed because a NUL sits inside the bytes. Writing leaves the position at the
  // end, so it has to be moved before the stream can serve as a source.
  src.WriteBuffer("skip\x00\xFF\x5C\xBD", 8);
  src.SetPosition(4);  // only what follows the position is stored
  ini.WriteBinaryStream("B", "data", &src);
  EXPECT_EQ(ini.ReadString("B", "data", ""), "00FF5CBD");

  TMemoryStream dst;
  dst.WriteBuffer("ab", 2);
  // The bytes go in at the current position, behind "ab": eight hex digits make 4 bytes, the size
  // grows from 2 to 6, and the position returns to 2.
  EXPECT_EQ(ini.ReadBinaryStream("B", "data", &dst), 4);
  EXPECT_EQ(dst.Position(), 2);  // left at the bytes just read
  EXPECT_EQ(dst.Size(), 6);
  EXPECT_EQ(AnsiString(static_cast<const char*>(dst.Memory()), 6), AnsiString("ab\x00\xFF\x5C\xBD", 6));
  EXPECT_EQ(ini.ReadBinaryStream("B", "missing", &dst), 0);

  for (const char* bad : {"0G", "ABC", "zz00"}) {
    SCOPED_TRACE(bad);
    ini.WriteString("B", "bad", bad);
    TStringStream out;
    EXPECT_THROW(ini.ReadBinaryStream("B", "bad", &out), EConvertError);
    // Nothing is written before the whole text has been checked: "ABC" starts with a valid pair,
    // yet the stream stays empty.
    EXPECT_EQ(out.Size(), 0);
  }
}

TEST_F(IniFiles, SectionsAndKeys) {
  auto ini = FromText("[A]\nx=1\ny=2\n[Empty]\n[B]\nz=3\n");
  EXPECT_TRUE(ini->SectionExists("a"));
  EXPECT_TRUE(ini->SectionExists("EMPTY"));
  EXPECT_FALSE(ini->SectionExists("C"));
  EXPECT_TRUE(ini->ValueExists("A", "Y"));
  EXPECT_FALSE(ini->ValueExists("B", "x"));

  TStringList list;
  ini->ReadSectionValues("A", &list);
  EXPECT_EQ(ItemsOf(list), (Items{"x=1", "y=2"}));
  ini->EraseSection("a");
  ini->DeleteKey("B", "z");
  ini->ReadSections(&list);
  // A section stays when its last key is deleted; only EraseSection takes it away.
  EXPECT_EQ(ItemsOf(list), (Items{"Empty", "B"}));
  EXPECT_FALSE(ini->ValueExists("B", "z"));
  ini->GetStrings(&list);
  EXPECT_EQ(ItemsOf(list), (Items{"[Empty]", "", "[B]", ""}));
}

TEST_F(IniFiles, RefusesWhatTheLineFormatCannotHold) {
  TMemIniFile ini("");
  ini.WriteString("S", "k", "v");
  // Each of these would change meaning when read back. A line end inside a value starts a new
  // line, "a=b" would be split after "a", and a key starting with ";" looks like a comment.
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"S", "k", "two\r\nlines"}, {"S", "k", "lf\n"},  {"S", "a=b", "v"}, {"S", "", "v"},
      {"S", ";k", "v"},           {"S", "[k]", "v"},   {"S\nT", "k", "v"},
      // a last lead byte would pair with the closing bracket
      {"\xD5", "k", "v"},          {"\xB5\xDA\xD2\xBB\xD5", "k", "v"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.section << "/" << c.key);
    EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), EIniFileException);
  }
  // a value with a NUL byte is refused as well, and the test of values says so first
  const AnsiString nul("a\0b", 3);
  EXPECT_THROW(ini.WriteString("S", "k", nul), EIniFileException);
  EXPECT_FALSE(IsIniValueStorable(nul));
  EXPECT_FALSE(IsIniValueStorable("two\r\nlines"));
  EXPECT_FALSE(IsIniValueStorable("cr\r"));
  // Inside a value these signs are harmless, since the key has already ended at the first equals
  // sign.
  EXPECT_TRUE(IsIniValueStorable("\xB5\xDA\xD2\xBB = ; [x]"));
  EXPECT_TRUE(IsIniValueStorable(""));
  TStringList list;
  ini.GetStrings(&list);
  // A refused write leaves no trace: no new section, and the old value is still there.
  EXPECT_EQ(ItemsOf(list), (Items{"[S]", "k=v", ""}));

  // Whole double-byte characters at the end are fine, even one whose second
  // byte is the code of "]".
  for (const char* name : {"\xB5\xDA\xD2\xBB", "\xB5\x5D", "a\xB5\xDA]"}) {
    SCOPED_TRACE(name);
    TMemIniFile one("");
    one.WriteString(name, "k", "v");
    one.WriteString("After", "k", "w");
    TStringList lines;
    one.GetStrings(&lines);
    auto back = FromText(lines.Text());
    EXPECT_EQ(back->ReadString(name, "k", "lost"), "v");
    EXPECT_EQ(back->ReadString("After", "k", "lost"), "w");
  }
}

TEST_F(IniFiles, UpdateFileReplacesTheFileWhole) {
  AnsiString name = File("u.ini");
  WriteFile(name, "[Old]\nkept=1\n");
  TMemIniFile ini(name);
  ini.WriteString("New", "k", "v");
  // Nothing reaches the file before UpdateFile.
  EXPECT_EQ(ReadFile(name), "[Old]\nkept=1\n");
  ini.UpdateFile();
  // The untouched section is rewritten too: its LF line ends become CR LF and it gains a closing
  // blank line.
  EXPECT_EQ(ReadFile(name), "[Old]\r\nkept=1\r\n\r\n[New]\r\nk=v\r\n\r\n");

  // A target that cannot be replaced raises and leaves no temporary file behind.
  fs::create_directory(Dir + "/sub.ini");
  WriteFile(Dir + "/sub.ini/inner", "x");
  TMemIniFile bad(File("sub.ini"));
  bad.WriteString("S", "k", "v");
  try {
    bad.UpdateFile();
    ADD_FAILURE() << "no exception";
  } catch (const EIniFileException& e) {
    // rfind with position 0 compares only the start of the message, so whatever follows this
    // sentence is left open.
    EXPECT_EQ(AnsiToUtf8(e.what()).rfind("无法写入“" + File("sub.ini") + "”。", 0), 0u) << AnsiToUtf8(e.what());
  }
  int entries = 0;
  for (auto& entry : fs::directory_iterator(Dir)) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 2);  // u.ini and sub.ini only
  EXPECT_TRUE(fs::exists(Dir + "/sub.ini/inner"));
}

TEST_F(IniFiles, IniFileWritesThroughAndSeesOtherWriters) {
  AnsiString name = File("t.ini");
  TIniFile a(name);
  // Both objects exist before the first write, and neither is told to reload. What one writes must
  // still reach the other through the file.
  TIniFile b(name);
  a.WriteString("S", "k", kNode);
  EXPECT_EQ(ReadFile(name), "[S]\r\nk=" + kNode + "\r\n\r\n");
  EXPECT_EQ(b.ReadString("S", "k", ""), kNode);
  b.WriteInteger("S", "n", 5);
  EXPECT_EQ(a.ReadInteger("S", "n", 0), 5);
  a.EraseSection("S");
  EXPECT_FALSE(b.SectionExists("S"));
  EXPECT_EQ(ReadFile(name), "");
}

}  // namespace
