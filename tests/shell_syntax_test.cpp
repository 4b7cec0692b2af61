// How the shell reads a line before it runs it: pipes and redirections, variables, names
// run together with a built-in, full names, batch labels and parameters, the prompt, and
// the file names of REN.
#include <gtest/gtest.h>

#include <map>

#include "shell/batch_file.h"
#include "shell/command_line.h"
#include "shell/environment.h"
#include "shell/expansion.h"
#include "shell/file_search.h"
#include "shell/prompt_text.h"
#include "shell/redirection.h"

namespace {

using namespace shell;

// A pipe sign splits the line into stages, and each stage has redirections of its own. Between
// quotes these signs are plain text, and a quote that is not closed reaches to the end of the
// line.
TEST(ShellSyntax, PipesAndRedirectionsAreTakenOutOfTheCommand) {
  struct Stage {
    // An empty input or output means that the stage has no such redirection.
    std::string command, input, output;
    bool append;
  };
  struct Case {
    const char* line;
    bool syntax_error;
    std::vector<Stage> stages;
  };
  // Only the sign and its file name are cut out, and the blanks around them stay: "a <x | b"
  // leaves "a" with two blanks. A sign without a file name, or a pipe with nothing on one side, is
  // a syntax error.
  const Case cases[] = {
      {"echo hi > out.txt", false, {{"echo hi ", "", "out.txt", false}}},
      {"echo hi>>log", false, {{"echo hi", "", "log", true}}},
      {"sort<in.txt>out.txt", false, {{"sort", "in.txt", "out.txt", false}}},
      {"dir | more", false, {{"dir ", "", "", false}, {" more", "", "", false}}},
      {"a <x | b | c >>y",
       false,
       {{"a  ", "x", "", false}, {" b ", "", "", false}, {" c ", "", "y", true}}},
      {"echo \"a > b | c\"", false, {{"echo \"a > b | c\"", "", "", false}}},
      {"echo \"open > quote", false, {{"echo \"open > quote", "", "", false}}},
      {"echo hi >", true, {{"echo hi ", "", "", false}}},
      {"echo hi > |", true, {}},
      {"| more", true, {}},
      {"dir |", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ParsedPipeline parsed = parse_pipeline(c.line);
    EXPECT_EQ(parsed.syntax_error, c.syntax_error);
    // After a syntax error the stages are not compared, so what such a row lists for them has no
    // effect.
    if (c.syntax_error) continue;
    ASSERT_EQ(parsed.stages.size(), c.stages.size());
    for (std::size_t i = 0; i < c.stages.size(); ++i) {
      EXPECT_EQ(parsed.stages[i].command, c.stages[i].command);
      EXPECT_EQ(parsed.stages[i].redirect.input, c.stages[i].input);
      EXPECT_EQ(parsed.stages[i].redirect.output, c.stages[i].output);
      EXPECT_EQ(parsed.stages[i].redirect.append, c.stages[i].append);
    }
  }
}

// An unknown name is treated differently in the two places: at the prompt "%nosuch%" stays as
// typed, while in a batch file it turns into nothing.
TEST(ShellSyntax, VariablesExpandAtThePromptAndInBatchFiles) {
  const std::map<std::string, std::string> variables = {{"PATH", "C:\\BIN"}, {"TAG", "x"}};
  const VariableLookup lookup = [&](std::string_view name) -> std::optional<std::string> {
    // The keys are in capitals, so the name is put in capitals before the search and "%path%"
    // finds PATH. No value means the variable is not set.
    auto it = variables.find(to_upper(name));
    if (it == variables.end()) return std::nullopt;
    return it->second;
  };
  // The first entry is the batch file's own name and answers to %0. A number past the end, such as
  // %3 here, expands to nothing.
  const std::vector<std::string> parameters = {"GO", "one", "two"};
  const std::span<const std::string> batch(parameters);
  struct Case {
    const char* line;
    bool in_batch;
    const char* expanded;
  };
  // In a batch file a doubled percent sign gives a single one, which is how FOR's "%%v" becomes
  // "%v", and a lone one at the end is dropped. At the prompt "100%" and "%v" keep theirs.
  const Case cases[] = {
      {"echo %path%;%TAG%", false, "echo C:\\BIN;x"},
      {"echo %nosuch% 100%", false, "echo %nosuch% 100%"},
      {"for %v in (a) do echo %v", false, "for %v in (a) do echo %v"},
      {"echo %0 %1 %2 %3.", true, "echo GO one two ."},
      {"echo %nosuch%|%TAG%", true, "echo |x"},
      {"for %%v in (%1) do echo %%v", true, "for %v in (one) do echo %v"},
      {"echo 100%% done %", true, "echo 100% done "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A null parameter list stands for the prompt; a list, even one without parameters, turns on
    // the rules for batch files.
    EXPECT_EQ(expand_variables(c.line, lookup, c.in_batch ? &batch : nullptr), c.expanded);
  }
}

// A word is split only if what comes before the sign is a built-in. "cd.." gives "cd" and "..",
// but "readme.txt" and "mem.exe" stay whole and can be looked up as files.
TEST(ShellSyntax, BuiltinsRunTogetherWithWhatFollows) {
  struct Case {
    const char* word;
    bool split;
    const char* name;
    const char* rest;
  };
  const Case cases[] = {
      {"cd..", true, "cd", ".."},   {"cd\\sub", true, "cd", "\\sub"}, {"echo.", true, "echo", "."},
      {"md\\x", true, "md", "\\x"}, {"readme.txt", false, "", ""},    {"mem.exe", false, "", ""},
      {"c:", false, "", ""},        {"\\tvk", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const std::optional<RunTogether> split = split_run_together(c.word);
    ASSERT_EQ(split.has_value(), c.split);
    // Nothing more can be compared when no split was expected; the assertion above has already
    // checked that there is none.
    if (!split) continue;
    EXPECT_EQ(split->name, c.name);
    EXPECT_EQ(split->rest, c.rest);
  }
}

// A name without a leading backslash is put behind the current directory, even if it begins with
// "c:". For "..\..\.." from SUB the first step removes SUB and the other two stay in the name,
// since nothing is left to remove. A name on another drive is only put in capitals.
TEST(ShellSyntax, FullNamesStartFromTheCurrentDirectory) {
  struct Case {
    const char* name;
    const char* current;
    const char* full;
  };
  const Case cases[] = {
      {"x.txt", "", "C:\\X.TXT"},
      {"x.txt", "SUB", "C:\\SUB\\X.TXT"},
      {"..\\x.txt", "SUB\\DEEP", "C:\\SUB\\X.TXT"},
      {"\\x", "SUB", "C:\\X"},
      {"c:y", "SUB", "C:\\SUB\\Y"},
      {"..\\..\\..", "SUB", "C:\\..\\.."},
      {".", "", "C:\\"},
      {"a:x", "SUB", "A:X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " from " + c.current);
    EXPECT_EQ(full_name_on_c(c.name, c.current), c.full);
  }
}

// Blank, comma, semicolon and equals sign separate parameters, and several in a row count as one,
// so "d  e" has no empty parameter between.
TEST(ShellSyntax, BatchParametersAndLabels) {
  EXPECT_EQ(batch_parameters("go", " a,b;c=d  e "),
            (std::vector<std::string>{"go", "a", "b", "c", "d", "e"}));
  const std::vector<std::string> lines = {"echo", ":start", " :Longlabel9 rest", ":end", "x"};
  // The answer is the index of the line to go on with, not of the label: ":start" is at 1 and
  // gives 2. Case, a colon in the name asked for, blanks before the label and text after it make
  // no difference.
  EXPECT_EQ(line_after_label(lines, "start"), 2u);
  EXPECT_EQ(line_after_label(lines, ":START"), 2u);
  // Only the first 8 characters of a label count.
  EXPECT_EQ(line_after_label(lines, "longlabel"), 3u);
  EXPECT_EQ(line_after_label(lines, "end"), 4u);
  EXPECT_EQ(line_after_label(lines, "nowhere"), std::nullopt);
  EXPECT_EQ(line_after_label(lines, ""), std::nullopt);
}

// Codes work in either case, and other characters are copied as they are.
TEST(ShellSyntax, PromptCodes) {
  PromptFacts facts;
  facts.directory = "C:\\SUB";
  facts.version_major = 5;
  // The last number is the day of the week counted from Sunday as 0, so 5 prints as Fri.
  facts.date = {2026, 12, 25, 5};
  facts.time = {9, 5, 7, 3};
  EXPECT_EQ(expand_prompt("$p$g", facts), "C:\\SUB>");
  // The unknown code $x gives nothing, so only the blank after $$ is left before the line break
  // that $_ makes.
  EXPECT_EQ(expand_prompt("$N$Q$L$B$$ $x$_[$D]", facts), "C=<|$ \r\n[Fri 12-25-2026]");
  // The hour is filled with a blank and the other parts with zeros, so the time keeps its width.
  // Each $h adds one backspace, and four of them step back over "7.03".
  EXPECT_EQ(expand_prompt("$t$h$h$h$h", facts), " 9:05:07.03\b\b\b\b");
  EXPECT_EQ(expand_prompt("$v", facts), "Tavrik DOS Version 5.00");
  EXPECT_EQ(expand_prompt("end$", facts), "end");
}

TEST(ShellSyntax, RenameKeepsWhatTheWildcardsCover) {
  struct Case {
    const char* name;
    const char* to;
    const char* renamed;
  };
  const Case cases[] = {
      {"A.TXT", "*.BAK", "A.BAK"},         {"LETTER.TXT", "???.*", "LET.TXT"},
      {"README", "*.OLD", "README.OLD"},   {"AB.C", "X?????.*", "XB.C"},
      {"NOTES.TXT", "NEW.DOC", "NEW.DOC"}, {"NOTES.TXT", "*", "NOTES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " to " + c.to);
    EXPECT_EQ(renamed(c.name, c.to), c.renamed);
  }
  // The form has 8 places for the name and 3 for the extension, without the dot, and each star
  // fills its part with question marks.
  EXPECT_EQ(fcb_form("*.*"), std::string(11, '?'));
  // The folder part keeps its closing backslash or colon, so a file name can be put straight
  // behind it.
  EXPECT_EQ(directory_part("SUB\\*.TXT"), "SUB\\");
  EXPECT_EQ(directory_part("C:X"), "C:");
  EXPECT_EQ(file_part("C:\\SUB\\X.TXT"), "X.TXT");
}

TEST(ShellEnvironment, StringsAreReadSetAndWrittenInDosLayout) {
  using namespace std::string_literals;
  // Each string ends in a zero and one more zero ends the list; then come the word 1 and the
  // program's full name. The s suffix keeps the length, which a plain literal would lose at its
  // first zero.
  const std::string block = "PATH=C:\\\0PROMPT=$P$G\0\0\x01\0C:\\COMMAND.COM\0"s;
  EnvironmentStrings env =
      parse_environment({reinterpret_cast<const uint8_t*>(block.data()), block.size()});
  EXPECT_EQ(env.entries, (std::vector<std::string>{"PATH=C:\\", "PROMPT=$P$G"}));
  EXPECT_EQ(env.program, "C:\\COMMAND.COM");
  EXPECT_EQ(env.get("path"), "C:\\");
  // Setting a variable puts its name in capitals, removes the old entry and adds the new one at
  // the end, which is why PATH comes after TAG below. The value keeps its blanks.
  env.set("tag", " spaced ");
  env.set("Path", "C:\\BIN");
  env.set("PROMPT", "");  // an empty value removes the variable
  EXPECT_EQ(env.entries, (std::vector<std::string>{"TAG= spaced ", "PATH=C:\\BIN"}));
  const std::vector<uint8_t> bytes = env.bytes();
  const std::string expected = "TAG= spaced \0PATH=C:\\BIN\0\0\x01\0C:\\COMMAND.COM\0"s;
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
  // Reading the written bytes again must give the same entries, so a block can be handed on to
  // another program and parsed there.
  EXPECT_EQ(parse_environment(bytes).entries, env.entries);
}

}  // namespace
