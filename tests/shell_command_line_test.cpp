// How the shell splits command lines, finds program files and builds command tails, and
// how it reads batch files.
#include <gtest/gtest.h>

#include "shell/batch_text.h"
#include "shell/command_line.h"
#include "shell/program_launcher.h"

namespace {

using shell::ProgramLookup;

// The word starts at the first character that is not a blank or tab and ends before the next blank
// or slash. What ended it stays at the head of the tail, so "dir/w" gives "dir" and "/w", and "
// type  readme.txt " keeps both inner blanks and the last one. A program thus gets its tail as it
// was typed.
TEST(ShellCommandLine, SplitsTheWordAndKeepsTheTailAsTyped) {
  struct Case {
    const char* line;
    const char* word;
    const char* tail;
  };
  const Case cases[] = {
      {"dir", "dir", ""},
      {"  type  readme.txt ", "type", "  readme.txt "},
      {"prog b x", "prog", " b x"},
      {"dir/w", "dir", "/w"},
      {"\tC:\\TVK.EXE /X", "C:\\TVK.EXE", " /X"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    auto split = shell::split_command_line(c.line);
    EXPECT_EQ(split.word, c.word) << c.line;
    EXPECT_EQ(split.tail, c.tail) << c.line;
  }
}

// Upper and lower case both pass, but a dot, a colon, a backslash or an empty word does not. A
// word such as "mem.exe" names a file and so cannot stand for a built-in.
TEST(ShellCommandLine, OnlyPlainWordsCanNameBuiltins) {
  EXPECT_TRUE(shell::is_plain_word("MeM"));
  EXPECT_FALSE(shell::is_plain_word("mem.exe"));
  EXPECT_FALSE(shell::is_plain_word("c:mem"));
  EXPECT_FALSE(shell::is_plain_word("\\mem"));
  EXPECT_FALSE(shell::is_plain_word(""));
}

// The request must be the whole tail once the blanks around it are dropped; with another word
// after it, as in " /? x", it is an ordinary parameter.
TEST(ShellCommandLine, HelpIsAskedWithSlashQuestionOrDashDashHelp) {
  EXPECT_TRUE(shell::is_help_request(" /?"));
  EXPECT_TRUE(shell::is_help_request(" --help "));
  EXPECT_FALSE(shell::is_help_request(" /? x"));
  EXPECT_FALSE(shell::is_help_request(""));
}

// The lookup only lists candidate names in the order they are to be tried. A name without an
// extension gets .COM, .EXE and .BAT in that order, and a word that cannot name a program gives an
// empty list.
TEST(ShellCommandLine, ProgramNamesAreTriedHereThenAlongThePath) {
  struct Case {
    const char* word;
    const char* path;
    ProgramLookup::Kind kind;
    std::vector<std::string> paths;
  };
  using K = ProgramLookup::Kind;
  // A word with a drive or folder is not searched for along the path. For "tvk.com" with "c:\bin;
  // ;c:\;sub\" the current folder comes first, the blank entry is skipped, and a backslash is
  // added only where the entry lacks one, which leaves four names.
  const std::vector<Case> cases = {
      {"tvk", "", K::kPrograms, {"TVK.COM", "TVK.EXE", "TVK.BAT"}},
      {"tvk.exe", "", K::kPrograms, {"TVK.EXE"}},
      {"go.bat", "", K::kPrograms, {"GO.BAT"}},
      {"C:TVK.Com", "C:\\BIN", K::kPrograms, {"C:TVK.COM"}},
      {"c:\\tools\\tvkcfg",
       "C:\\BIN",
       K::kPrograms,
       {"C:\\TOOLS\\TVKCFG.COM", "C:\\TOOLS\\TVKCFG.EXE", "C:\\TOOLS\\TVKCFG.BAT"}},
      {"\\tvk.com", "C:\\BIN", K::kPrograms, {"\\TVK.COM"}},
      {"tvk.com",
       "c:\\bin; ;c:\\;sub\\",
       K::kPrograms,
       {"TVK.COM", "C:\\BIN\\TVK.COM", "C:\\TVK.COM", "SUB\\TVK.COM"}},
      {"readme.txt", "C:\\", K::kNotAProgram, {}},
      {"*.exe", "", K::kNotAProgram, {}},
      {".exe", "", K::kNotAProgram, {}},
      {"c:\\", "", K::kNotAProgram, {}},
      {"a:tvk", "", K::kInvalidDrive, {}},
      {"C:", "", K::kDriveOnly, {}},
  };
  for (const Case& c : cases) {
    ProgramLookup found = shell::look_up_program(c.word, c.path);
    EXPECT_EQ(found.kind, c.kind) << c.word;
    EXPECT_EQ(found.paths, c.paths) << c.word << " with PATH " << c.path;
  }
}

// The count byte leaves out the carriage return: "  b x" counts 5 but takes 7 bytes. 200
// characters are cut to 126, so that count, text and CR fill just the 128 bytes a program's prefix
// has for them.
TEST(ShellCommandLine, CommandTailHasCountTextAndCarriageReturn) {
  EXPECT_EQ(shell::make_command_tail("  b x"),
            (std::vector<uint8_t>{5, ' ', ' ', 'b', ' ', 'x', '\r'}));
  EXPECT_EQ(shell::make_command_tail(""), (std::vector<uint8_t>{0, '\r'}));
  std::vector<uint8_t> longest = shell::make_command_tail(std::string(200, 'a'));
  ASSERT_EQ(longest.size(), 128u);  // 126 characters fit between the count and the CR
  EXPECT_EQ(longest.front(), 126);
  EXPECT_EQ(longest.back(), '\r');
}

// A code without a wording of its own is given as a hexadecimal number, as 57h is here, so the
// user still has something to go by.
TEST(ShellCommandLine, DosErrorsReadAsReasons) {
  EXPECT_EQ(shell::dos_error_reason(0x0B), "not a program for this machine");
  EXPECT_EQ(shell::dos_error_reason(0x08), "not enough memory");
  EXPECT_EQ(shell::dos_error_reason(0x57), "DOS error 57h");
  EXPECT_EQ(shell::dos_error_text(0x02), "File not found");
}

// CR LF counts as one line end, and so does either character alone. An empty line between others
// is kept, but the end of the last line does not start another one, so "a\r\n\r\nb\r\n" is three
// lines and an empty file has none.
TEST(ShellBatch, LinesSplitAtAnyLineEndAndStopAtControlZ) {
  using V = std::vector<std::string>;
  EXPECT_EQ(shell::batch_lines("a\r\nb\nc\rd"), (V{"a", "b", "c", "d"}));
  EXPECT_EQ(shell::batch_lines("a\r\n\r\nb\r\n"), (V{"a", "", "b"}));
  EXPECT_EQ(shell::batch_lines("echo x\r\n\x1A garbage"), (V{"echo x"}));
  EXPECT_EQ(shell::batch_lines(""), V{});
  // A line of 300 characters is cut to its first 127.
  EXPECT_EQ(shell::batch_lines(std::string(300, 'x'))[0].size(), 127u);
}

// Blanks around the line and the at sign are taken off before the command is handed on. Labels and
// blank lines both come out as an empty command.
TEST(ShellBatch, AtSignSilencesALineAndLabelsRunNothing) {
  auto silent = shell::parse_batch_line("  @echo off ");
  EXPECT_TRUE(silent.silent);
  EXPECT_EQ(silent.command, "echo off");
  auto plain = shell::parse_batch_line("ver");
  EXPECT_FALSE(plain.silent);
  EXPECT_EQ(plain.command, "ver");
  EXPECT_EQ(shell::parse_batch_line(":start").command, "");
  EXPECT_EQ(shell::parse_batch_line("   ").command, "");
}

}  // namespace

namespace {
// /C takes the rest of the line as the command, so options are read only up to it: in " /p /c echo
// /c stays" the second /c belongs to echo. No blank is needed after it, as " /CVER" shows.
TEST(ShellCommandLine, StartOptionsTellTheFirstShellAndOneLineFromAShellOfItsOwn) {
  struct Case {
    const char* tail;
    bool permanent;
    // No value means no /C was given; an empty string means /C came with nothing after it. The two
    // must stay distinct.
    std::optional<std::string> command;
    bool help = false;
  };
  const Case cases[] = {
      {"", false, std::nullopt},
      {" /P", true, std::nullopt},
      {" /c ver", false, "ver"},
      {" /CVER", false, "VER"},
      {" C:\\ /C dir /w > out.txt", false, "dir /w > out.txt"},  // COMSPEC's folder first
      {" /p /c echo /c stays", true, "echo /c stays"},
      {" /C", false, ""},
      {" /?", false, std::nullopt, true},
      {" --help", false, std::nullopt, true},
      {" /c echo /?", false, "echo /?"},  // the line's own help, not COMMAND's
  };
  for (const Case& c : cases) {
    const shell::StartOptions got = shell::parse_start_options(c.tail);
    EXPECT_EQ(got.help, c.help) << c.tail;
    EXPECT_EQ(got.permanent, c.permanent) << c.tail;
    EXPECT_EQ(got.command, c.command) << c.tail;
  }
}
}  // namespace
