// The command line of tavrik: options, their values and errors, and --help.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "frontends/options.h"
#include "machine/keys.h"

namespace {

// Passes argument lists to the option parser and checks either the options it yields or the error
// text it leaves. A start date or a CPU speed is checked one step later, once machine_config has
// turned the options into a MachineConfig. The help tests take help_text() as one string and
// search it for the pieces a user needs. The tests that expect a parse to succeed with a drive
// give it the fixture's folder, since a drive that does not exist is refused.
class ScriptOptionsTest : public ::testing::Test {
 protected:
  // The views point into the caller's strings. A temporary such as "--drive=" + folder lives to
  // the end of the statement that calls parse, so it outlasts the parsing but not the checks that
  // follow.
  frontends::ParsedOptions parse(std::vector<std::string_view> args) {
    return frontends::parse_options(args);
  }
  std::string folder = std::filesystem::temp_directory_path().string();
};

TEST_F(ScriptOptionsTest, ValuesFollowTheirOptionOrAnEqualsSign) {
  auto p = parse({"--headless", "--adapter", "ega-mono", "--drive=" + folder, "--date",
                  "2027-02-28", "--time=23:59:58", "--script", "x.tvs"});
  // Stops the test here on a refusal, because the lines below dereference p.options.
  ASSERT_TRUE(p.options) << p.error;
  EXPECT_TRUE(p.options->headless);
  EXPECT_EQ(p.options->adapter, machine::AdapterKind::kEgaMono);
  machine::MachineConfig c = frontends::machine_config(*p.options, machine::DateTime{});
  EXPECT_EQ(c.drive, std::filesystem::path(folder));
  EXPECT_EQ(c.start.year, 2027);
  EXPECT_EQ(c.start.month, 2);
  EXPECT_EQ(c.start.day, 28);
  EXPECT_EQ(c.start.hour, 23);
  EXPECT_EQ(c.start.second, 58);
  // Parsing only records the path: this test creates no x.tvs, and an unreadable script is refused
  // later, by run_headless.
  EXPECT_EQ(p.options->script, std::filesystem::path("x.tvs"));
}

TEST_F(ScriptOptionsTest, CpuSpeedIsAPresetOrANumberAndA486ByDefault) {
  struct Case {
    // Owned strings, because d is built at run time; the views made in the loop point into them
    // and stay valid as long as cases does.
    std::vector<std::string> args;
    uint64_t speed;
  };
  const std::string d = "--drive=" + folder;
  const std::vector<Case> cases = {
      {{d, "--headless"}, machine::kCpuSpeed486},
      {{d, "--headless", "--cpu-speed", "xt"}, machine::kCpuSpeedXt},
      {{d, "--headless", "--cpu-speed=386"}, machine::kCpuSpeed386},
      {{d, "--headless", "--cpu-speed", "4770000"}, 4'770'000},
      {{d, "--terminal", "--cpu-speed", "max"}, machine::kHostCpuSpeed},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> args(c.args.begin(), c.args.end());
    auto p = frontends::parse_options(args);
    ASSERT_TRUE(p.options) << p.error;
    EXPECT_EQ(frontends::machine_config(*p.options, machine::DateTime{}).cpu_speed, c.speed)
        << c.args.back();
  }
}

// Only the drive is given, so the start date and the adapter checked here are what machine_config
// settles on when handed a plain DateTime{}.
TEST_F(ScriptOptionsTest, DateAndTimeNotGivenKeepTheDefaults) {
  auto p = parse({"--headless", "--drive", folder});
  ASSERT_TRUE(p.options) << p.error;
  machine::MachineConfig c = frontends::machine_config(*p.options, machine::DateTime{});
  EXPECT_EQ(c.start.year, 2026);
  EXPECT_EQ(c.start.month, 12);
  EXPECT_EQ(c.start.day, 22);
  EXPECT_EQ(c.adapter, machine::AdapterKind::kVga);
}

TEST_F(ScriptOptionsTest, BadOptionsAreRefusedWithTheReason) {
  struct Case {
    std::vector<std::string> args;
    const char* message_part;
  };
  const std::string d = "--drive=" + folder;
  // Each case carries one fault and otherwise a valid drive, so the message found belongs to that
  // fault. 2026-02-29 fails because 2026 is no leap year, 2026-2-1 because month and day need two
  // digits, 24:00:00 because hours end at 23, and 12:00 because the seconds are absent.
  const std::vector<Case> cases = {
      {{"--adapter", "hercules", d}, "unknown adapter 'hercules'"},
      {{"--date", "2026-13-01", d}, "bad date"},
      {{"--date", "2026-2-1", d}, "bad date"},
      {{"--date", "2026-02-29", d}, "bad date"},
      {{"--time", "24:00:00", d}, "bad time"},
      {{"--time", "12:00", d}, "bad time"},
      {{"--drive", folder + "/no-such-folder-here"}, "does not exist"},
      {{"--drive", TAVRIK_BINARY}, "is not a folder"},  // a file
      {{d, "--script"}, "--script needs a value"},
      {{d, "--fast"}, "unknown option '--fast'"},
      {{d, "--cpu-speed", "pentium"}, "unknown speed 'pentium'"},
      {{d, "--cpu-speed=12"}, "unknown speed '12'"},
      {{d, "--headless", "--cpu-speed", "max"}, "--cpu-speed max runs only interactively"},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> args(c.args.begin(), c.args.end());
    auto p = frontends::parse_options(args);
    EXPECT_FALSE(p.options) << c.message_part;
    // Only a part of the message is compared, so the words around it may change without touching
    // this table.
    EXPECT_NE(p.error.find(c.message_part), std::string::npos) << p.error;
  }
}

TEST_F(ScriptOptionsTest, HelpListsOptionsCommandsAndEveryKeyName) {
  auto p = parse({"--help"});
  // --help parses without a drive or a front-end and comes back as options with help set, not as
  // an error.
  ASSERT_TRUE(p.options);
  EXPECT_TRUE(p.options->help);
  std::string help = frontends::help_text();
  for (const char* part : {"--adapter", "--cpu-speed", "--drive", "--date", "--time", "--script",
                           "peek SEG:OFF N", "int NN REG=VAL...", "ports", "repeat NAME N"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
  for (const machine::Key& k : machine::all_keys()) {
    // The leading space makes the name start a word, so a short key name is not found in the
    // middle of a longer one.
    EXPECT_NE(help.find(" " + std::string(k.name)), std::string::npos) << k.name;
  }
}

// Every option starts a row of its own and its whole description is there, however long.
TEST_F(ScriptOptionsTest, HelpShowsEveryOptionWholeOnItsOwnRow) {
  const std::string help = frontends::help_text();
  for (const char* option : {"--headless", "--window", "--terminal", "--bell", "--whole-pixels",
                             "--typed-text", "--adapter", "--cpu-speed", "--drive", "--date",
                             "--time", "--script", "--unmodelled-log", "--printer"}) {
    // The line break and the two spaces tie the match to the start of a row, so an option merely
    // mentioned in another's description does not count; the space after it rules out a longer
    // option with the same beginning.
    EXPECT_NE(help.find("\n  " + std::string(option) + " "), std::string::npos) << option;
  }
  std::string joined;  // the descriptions with their line breaks undone
  for (std::size_t at = 0; at < help.size(); ++at) {
    // A line break and the indentation after it become one space, so "headless)\n  --drive DIR"
    // reads "headless) --drive DIR" and a phrase is found wherever the help wraps it.
    if (help[at] == '\n') {
      while (at + 1 < help.size() && help[at + 1] == ' ') ++at;
      joined += ' ';
    } else {
      joined += help[at];
    }
  }
  // (a row once ran past its buffer, and the next option went on in it)
  EXPECT_NE(joined.find("(default 486; max: host speed, not headless) --drive DIR"),
            std::string::npos)
      << help;
  EXPECT_NE(joined.find("(a host keyboard that types Cyrillic itself)"), std::string::npos) << help;
}

TEST_F(ScriptOptionsTest, HelpSaysWhereTheUsersDriveIsAndHowToStartAgain) {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  ASSERT_NE(data_home, nullptr);  // every test process has one of its own
  const std::string help = frontends::help_text();
  const std::string drive = (std::filesystem::path(data_home) / "tavrik" / "drive").string();
  // The help shows the folder resolved for this environment; the general ~/.local/share form
  // checked next is there as well, even with XDG_DATA_HOME set.
  EXPECT_NE(help.find("here " + drive + "."), std::string::npos) << help;
  EXPECT_NE(help.find("~/.local/share/tavrik/drive"), std::string::npos);
  EXPECT_NE(help.find("remove or rename that folder"), std::string::npos);
}

}  // namespace
