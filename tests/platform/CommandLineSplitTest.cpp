// The arguments a Windows child's C runtime makes of a raw command line; the Linux build starts
// children with exactly these.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Process.h"

namespace {

using Args = std::vector<std::string>;

// One row: a label printed on failure, the raw command line, and the argument list the split must
// give.
struct SplitCase {
  const char* name;
  std::string commandLine;
  Args expected;
};

// The raw strings hold backslashes as written. For example, the leading-blank row ends /DIR with
// two backslashes before a quote: they become one literal backslash, and the quote closes the
// quoted part, giving /DIR=C:\a b\.
const SplitCase kCases[] = {
    {"plain words", "prog a b", {"prog", "a", "b"}},
    {"empty text has an empty program name", "", {""}},
    {"blanks and tabs separate, runs of them once", "p \t a\tb  ", {"p", "a", "b"}},
    {"leading blank gives an empty program name",
     R"( /VERYSILENT /SP- /NORESTART /DIR="C:\a b\\" /LANG=en)",
     {"", "/VERYSILENT", "/SP-", "/NORESTART", R"(/DIR=C:\a b\)", "/LANG=en"}},
    // One backslash before the closing quote makes that quote literal: the quoted part goes on
    // and swallows the rest.
    {"backslash before the closing quote", R"( /DIR="C:\a b\" /LANG=en)", {"", R"(/DIR=C:\a b" /LANG=en)"}},
    {"program name keeps its backslashes", R"("C:\Program Files\app.exe" x)", {R"(C:\Program Files\app.exe)", "x"}},
    {"program name ends at its closing quote only", R"("C:\dir\\" x)", {R"(C:\dir\\)", "x"}},
    {"program name joins quoted and plain parts", R"(C:\"a b"\c.exe y)", {R"(C:\a b\c.exe)", "y"}},
    {"odd backslashes before a quote", R"(p a\\\"b)", {"p", R"(a\"b)"}},
    {"even backslashes before a quote", R"(p a\\\\"b c")", {"p", R"(a\\b c)"}},
    {"backslashes elsewhere are plain", R"(p a\\b c\)", {"p", R"(a\\b)", R"(c\)"}},
    {"escaped quote alone", R"(p \")", {"p", "\""}},
    {"doubled quote inside quotes", R"(p "a""b" c)", {"p", "a\"b", "c"}},
    {"doubled quote keeps the quoted part open", R"(p "a""b c")", {"p", "a\"b c"}},
    {"empty quoted argument", R"(p "" x)", {"p", "", "x"}},
    {"quotes in the middle of a word", R"(p a"b c"d)", {"p", "ab cd"}},
    {"unterminated quote runs to the end", R"(p "open arg)", {"p", "open arg"}},
    {"non-ASCII passes unchanged", "p \"\xC3\xA9t\xC3\xA9 \xE4\xB8\xAD\"", {"p", "\xC3\xA9t\xC3\xA9 \xE4\xB8\xAD"}},
};

// Every row is checked even after one fails, and each failure prints its label and the raw command
// line.
TEST(CommandLineSplitTest, SplitsAsTheWindowsRuntimeDoes) {
  for (const auto& c : kCases) {
    EXPECT_EQ(platform::splitWindowsCommandLine(c.commandLine), c.expected) << c.name << ": " << c.commandLine;
  }
}

}  // namespace
