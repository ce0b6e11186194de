// `velmaris-cli table`: the JSON it prints and its exit codes.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

// exitCode stays -1 when the process could not be started or, on POSIX, did not exit normally; out
// holds stdout only, since stderr is discarded.
struct CliRun {
  int exitCode = -1;
  std::string out;
};

// args are pasted into the shell line unquoted, so the shell splits them into words; the whole of
// stdout is read to EOF before the pipe is closed for the exit status.
CliRun Cli(const std::string& args) {
  CliRun run;
#ifdef _WIN32
  // cmd.exe takes the whole line in quotes around quoted parts.
  const std::string command = "\"\"" + std::string(VELMARIS_CLI) + "\" table " + args + " 2>NUL\"";
  // Binary mode keeps the CLI's "\r\n" from being translated, which PrintsTheImportedTable
  // compares exactly.
  std::FILE* p = ::_popen(command.c_str(), "rb");
#else
  const std::string command = std::string(VELMARIS_CLI) + " table " + args + " 2>/dev/null";
  std::FILE* p = ::popen(command.c_str(), "r");
#endif
  if (!p) return run;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) run.out.append(buffer, n);
#ifdef _WIN32
  run.exitCode = ::_pclose(p);
#else
  const int status = ::pclose(p);
  // WEXITSTATUS is only meaningful after a normal exit; a process killed by a signal gives -1.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  return run;
}

const std::string kFixtures = VELMARIS_FIXTURES;

TEST(TableCommand, PrintsTheImportedTable) {
  // The same arguments in both orders show that --decimal may come before or after the file name.
  for (const std::string& args : {"--decimal , " + kFixtures + "/cell_kinds.xls",
                                 kFixtures + "/cell_kinds.xls --decimal ,"}) {
    SCOPED_TRACE(args);
    const CliRun run = Cli(args);
    ASSERT_EQ(run.exitCode, 0);
    const auto j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["rows"], 6);
    EXPECT_EQ(j["cols"], 5);
    EXPECT_EQ(j["defaultRowHeight"], 19);
    EXPECT_EQ(j["defaultColWidth"], 58);
    EXPECT_EQ(j["rowHeights"].size(), 6u);
    EXPECT_EQ(j["colWidths"].size(), 5u);
    // With ',' as the decimal separator, the number in row 0, column 1 is printed as "123,45".
    EXPECT_EQ(j["cells"][0][1], "123,45");
    EXPECT_EQ(j["cells"][4][1], "line1\r\nline2\r\nline3\r\nend");
    EXPECT_EQ(j["cells"].size(), 6u);
    for (const auto& row : j["cells"]) EXPECT_EQ(row.size(), 5u);
    EXPECT_TRUE(j["merged"].is_array());
  }
}

TEST(TableCommand, MergedBlocks) {
  const CliRun run = Cli(kFixtures + "/merged.xls --decimal .");
  ASSERT_EQ(run.exitCode, 0);
  // Compared as one array, so the CLI must list the blocks in this order.
  EXPECT_EQ(nlohmann::json::parse(run.out)["merged"],
            nlohmann::json::parse(R"([{"row":0,"col":0,"rows":1,"cols":3},
                                      {"row":2,"col":1,"rows":2,"cols":2}])"));
}

TEST(TableCommand, FailureAsJsonWithExitCode1) {
  const CliRun run = Cli(kFixtures + "/filepass.xls --decimal .");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(nlohmann::json::parse(run.out),
            nlohmann::json::parse(
                R"({"error":{"class":"EXlsError","message":"File is password protected"}})"));
}

// The table, or its error, that cannot be written is a failure: exit 1 and
// a message on stderr, whether stdout is a full device or closed.
TEST(TableCommand, OutputThatCannotBeWrittenIsAFailure) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a POSIX shell and /dev/full";
#else
  // Writing to /dev/full fails with ENOSPC, and ">&-" closes stdout so writes fail with EBADF;
  // both the table and the error JSON of filepass.xls are tried.
  for (const std::string& redirect : {std::string("> /dev/full"), std::string(">&-")}) {
    for (const std::string& file : {kFixtures + "/merged.xls", kFixtures + "/filepass.xls"}) {
      SCOPED_TRACE(redirect + " " + file);
      // stderr to the pipe first, then stdout elsewhere.
      const std::string shell = "sh -c '" + std::string(VELMARIS_CLI) + " table " + file +
                                " 2>&1 " + redirect + "; echo \"exit $?\"'";
      std::FILE* p = ::popen(shell.c_str(), "r");
      ASSERT_NE(p, nullptr);
      std::string out;
      char buffer[4096];
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
      ::pclose(p);
      EXPECT_EQ(out, "velmaris-cli table: cannot write the output\nexit 1\n");
    }
  }
#endif
}

TEST(TableCommand, UsageErrors) {
  // Each must exit 2 with nothing on stdout: no file, --decimal without a value, two files, an
  // unknown option, and a decimal value of two characters.
  for (const char* args : {"", "--decimal", "a.xls b.xls", "--bogus a.xls", "a.xls --decimal 12"}) {
    SCOPED_TRACE(args);
    const CliRun run = Cli(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
