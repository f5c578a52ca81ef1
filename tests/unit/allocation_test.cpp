// Heap allocations: the number text forms and the console statements take
// no memory at all, and a whole dialogue takes no more for a thousand
// passes than for ten. The one exception is the answer line of ReadString,
// one block for each line read, released when the next answer replaces it.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "console_stream.h"
#include "extended_literals.h"
#include "number_text.h"
#include "platform.h"
#include "scripted_system.h"
#include "stream_control.h"

extern char** environ;

namespace console {
namespace {

using testing::AllocationCounts;
using testing::StartCounting;
using testing::StopCounting;

// The counter is seen to count at all, so that a zero below means
// something.
TEST(Allocations, CounterSeesBlocks) {
  AllocationCounts counts;
  StartCounting(counts);
  // Held in volatile pointers, so that the optimiser cannot leave the
  // allocations out.
  void* volatile block = std::malloc(100);
  std::string* volatile text = new std::string(200, 'x');  // the object and its characters
  block = std::realloc(block, 5000);
  delete text;
  std::free(block);
  StopCounting();
  EXPECT_EQ(counts.blocks, 3u);
  EXPECT_EQ(counts.resizes, 1u);
  EXPECT_EQ(counts.releases, 3u);
  EXPECT_EQ(counts.peakLive, 3);
  EXPECT_EQ(counts.live, 0);
}

TEST(Allocations, NumberTextsTakeNoMemory) {
  const Extended values[] = {0.0, -0.0, 1.0, -3.0, 0.015, 9.999, 12.345, 1e-300,
                             1e300, 123456789.125, Extended(3) / Extended(7),
                             console_test::ExtendedFromHex("0x1p13000"), console_test::ExtendedFromHex("inf"),
                             console_test::ExtendedFromHex("-inf"), console_test::ExtendedFromHex("nan")};
  const char* realTokens[] = {"1", "-3", "0.5", "2.5E+03", "1e-5120", "1e99999999999",
                              "12345678901234567890123456789", "1,5", ""};
  const char* integerTokens[] = {"0", "-2147483648", "$FFFFFFFF", "0x1F", "2147483648", "x"};
  int64_t written = 0;
  AllocationCounts counts;
  StartCounting(counts);
  for (const Extended& value : values) {
    written += FixedText(value, 5, 2).length + FixedText(value, 6, 3).length;
    written += FixedText(value, 300, 216).length + RealText(value).length;
  }
  written += IntegerText(-2147483647 - 1).length + IntegerText(0).length;
  Extended real;
  int32_t integer;
  int accepted = 0;
  for (const char* token : realTokens) accepted += ParseReal(token, real);
  for (const char* token : integerTokens) accepted += ParseInteger(token, integer);
  StopCounting();
  EXPECT_EQ(counts.blocks, 0u);
  EXPECT_EQ(counts.resizes, 0u);
  EXPECT_GT(written, 0);
  EXPECT_EQ(accepted, 7 + 4);
}

// A system behind the streams that takes no memory of its own: the
// scripted system with output only counted.
struct QuietSystem : console_test::ScriptedSystem {
  int64_t writes = 0;
  int64_t bytesWritten = 0;
};
QuietSystem quiet;

int QuietWrite(platform::Handle, const char*, int size, int& written) {
  QuietSystem& system = console_test::ScriptedSystem::Current<QuietSystem>();
  ++system.writes;
  system.bytesWritten += size;
  written = size;
  return 0;
}

// The handles are the test's own numbers, never real descriptors, and the
// quiet system's types never make the streams close one.
void QuietCloseHandle(platform::Handle handle) { ADD_FAILURE() << "closed handle " << handle; }

platform::SystemCalls QuietCalls() {
  platform::SystemCalls replaced{};
  replaced.write = QuietWrite;
  replaced.closeHandle = QuietCloseHandle;
  return replaced;
}

class QuietSystemScope {
 public:
  QuietSystemScope(const std::string& input, platform::HandleType outputType)
      : scripted_(Fresh(input, outputType), QuietCalls()) {
    ResetStreams();
  }
  ~QuietSystemScope() { ResetStreams(); }

 private:
  static QuietSystem& Fresh(const std::string& input, platform::HandleType outputType) {
    quiet = QuietSystem{};
    quiet.handles = {20, 21, 21};
    quiet.input = input;
    quiet.outputType = outputType;
    return quiet;
  }

  console_test::ScriptedSystemScope scripted_;
};

// The statements of one pass of an equation dialogue: prompts, three reals
// read, the numbers written in every form, an integer read.
int32_t EquationPass() {
  WriteText(Output, "zadej A: ");
  FlushOutput(Output);
  CheckIO();
  Extended A = ReadReal(Input);
  SkipLine(Input);
  CheckIO();
  WriteText(Output, "zadej B: ");
  FlushOutput(Output);
  CheckIO();
  Extended B = ReadReal(Input);
  SkipLine(Input);
  CheckIO();
  WriteFixed(Output, A, 5, 2);
  WriteText(Output, " x^2 + ");
  WriteFixed(Output, B, 6, 3);
  WriteChar(Output, ')');
  EndLine(Output);
  CheckIO();
  WriteReal(Output, A / B);
  WriteInteger(Output, -42);
  EndLine(Output);
  CheckIO();
  int32_t choice = ReadInteger(Input);
  SkipLine(Input);
  CheckIO();
  return choice;
}

std::string EquationInput(int passes) {
  std::string input;
  for (int pass = 0; pass < passes; ++pass) {
    input += "1.5\n  -3.25e1 junk\n";
    input += pass + 1 < passes ? "1\n" : "0\n";
  }
  return input;
}

TEST(Allocations, StatementsTakeNoMemory) {
  struct Case {
    const char* name;
    platform::HandleType outputType;
  };
  const Case cases[] = {
      {"a file or a pipe", platform::HandleType::FileOrPipe},
      {"a console, pushed at every statement", platform::HandleType::CharacterDevice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int64_t bytesOfOnePass = 0;
    for (int passes : {1, 1000}) {
      SCOPED_TRACE(passes);
      const std::string input = EquationInput(passes);
      QuietSystemScope scope(input, c.outputType);
      AllocationCounts counts;
      int ended = 0;
      StartCounting(counts);
      for (int pass = 0; pass < passes; ++pass) ended += EquationPass() == 0;
      PushOutput();
      StopCounting();
      EXPECT_EQ(counts.blocks, 0u);
      EXPECT_EQ(counts.resizes, 0u);
      EXPECT_EQ(ended, 1);
      EXPECT_EQ(PendingIOError(), 0);
      // Every pass ran in full and wrote as much as the first.
      if (passes == 1) bytesOfOnePass = quiet.bytesWritten;
      EXPECT_EQ(quiet.bytesWritten, bytesOfOnePass * passes);
      EXPECT_GT(bytesOfOnePass, 0);
    }
  }
}

// The answer line is the one text of a dialogue on the heap: a block for
// a line that is not empty, grown by doubling for a long one, and released
// with its text.
TEST(Allocations, ReadStringHoldsOneBlockPerLine) {
  struct Case {
    size_t length;
    uint64_t blocks;
    uint64_t resizes;
  };
  const Case cases[] = {{0, 0, 0}, {1, 1, 0}, {255, 1, 0}, {256, 1, 0}, {257, 1, 1}, {1000, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string input = std::string(c.length, 'n') + "\r\nnext\n";
    QuietSystemScope scope(input, platform::HandleType::FileOrPipe);
    AllocationCounts counts;
    size_t length;
    StartCounting(counts);
    {
      Text answer = ReadString(Input);
      length = answer.Length();
    }
    StopCounting();
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(counts.blocks, c.blocks);
    EXPECT_EQ(counts.resizes, c.resizes);
    EXPECT_EQ(counts.live, 0);
  }
}

// Whole programs, with the counter preloaded: the blocks of a run beyond
// those of a run whose input ends at once.
AllocationCounts CountProgramRun(const char* program, const std::string& input) {
  char inputPath[] = "/tmp/allocation_input_XXXXXX";
  char countsPath[] = "/tmp/allocation_counts_XXXXXX";
  int inputFile = mkstemp(inputPath);
  int countsFile = mkstemp(countsPath);
  AllocationCounts counts;
  if (inputFile < 0 || countsFile < 0) {
    ADD_FAILURE() << "no temporary files";
    return counts;
  }
  EXPECT_EQ(write(inputFile, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  EXPECT_EQ(write(countsFile, &counts, sizeof counts), static_cast<ssize_t>(sizeof counts));
  lseek(inputFile, 0, SEEK_SET);

  std::string preload = std::string("LD_PRELOAD=") + NUMCONSOLE_ALLOCATION_COUNTER;
  std::string named = std::string(testing::kAllocationCountsVariable) + "=" + countsPath;
  std::vector<char*> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (std::strncmp(*variable, "LD_PRELOAD=", 11) != 0) environment.push_back(*variable);
  }
  environment.push_back(preload.data());
  environment.push_back(named.data());
  environment.push_back(nullptr);

  // Standard output goes to a file rather than to /dev/null, which counts
  // as a console: the output leaves in 128-byte pieces as on a pipe.
  char outputPath[] = "/tmp/allocation_output_XXXXXX";
  int outputFile = mkstemp(outputPath);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inputFile, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, outputFile, STDOUT_FILENO);
  char* argv[] = {const_cast<char*>(program), nullptr};
  pid_t pid;
  int status = 0;
  if (posix_spawn(&pid, program, &actions, nullptr, argv, environment.data()) == 0) {
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << program << " failed";
  } else {
    ADD_FAILURE() << "cannot run " << program;
  }
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(pread(countsFile, &counts, sizeof counts, 0), static_cast<ssize_t>(sizeof counts));
  for (int file : {inputFile, countsFile, outputFile}) close(file);
  for (const char* path : {inputPath, countsPath, outputPath}) unlink(path);
  return counts;
}

std::string RootcalcInput(int passes) {
  std::string input;
  for (int pass = 0; pass < passes; ++pass) {
    input += pass % 2 ? "1\n2\n5\n" : "1\n-3\n2\n";
    input += pass + 1 < passes ? "1\n" : "0\n";
  }
  return input + "\n";
}

std::string CosseriesInput(int passes) {
  std::string input;
  for (int pass = 0; pass < passes; ++pass) {
    input += pass % 2 ? "40\n" : "0.5\n";
    input += pass + 1 < passes ? "n\n" : "k\n";
  }
  return input + "\n";
}

std::string GcdcalcInput(int passes) {
  // One dialogue per run; the passes choose the size of its numbers.
  return passes < 100 ? "4\n-6\n\n" : "1836311903\n1134903170\n\n";
}

TEST(Allocations, DialoguesDoNotGrowWithPasses) {
#ifdef NUMCONSOLE_STATIC_PROGRAMS
  GTEST_SKIP() << "statically linked programs take no preloaded counter";
#endif
  struct Case {
    const char* program;
    std::function<std::string(int)> input;
    uint64_t blocksPerPass;  // cosseries: the answer line of every pass
  };
  const Case cases[] = {
      {NUMCONSOLE_ROOTCALC, RootcalcInput, 0},
      {NUMCONSOLE_COSSERIES, CosseriesInput, 1},
      {NUMCONSOLE_GCDCALC, GcdcalcInput, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    AllocationCounts startUp = CountProgramRun(c.program, "");
    ASSERT_EQ(startUp.active, 1u) << "the counter was not preloaded";
    AllocationCounts few = CountProgramRun(c.program, c.input(10));
    AllocationCounts many = CountProgramRun(c.program, c.input(1000));
    EXPECT_EQ(few.blocks - startUp.blocks, c.blocksPerPass * 10);
    EXPECT_EQ(many.blocks - startUp.blocks, c.blocksPerPass * 1000);
    EXPECT_EQ(few.resizes, startUp.resizes);
    EXPECT_EQ(many.resizes, startUp.resizes);
    // The answer lines are held one or two at a time, however many come.
    EXPECT_EQ(many.peakLive, few.peakLive);
    EXPECT_LE(many.peakLive, startUp.peakLive + static_cast<int64_t>(2 * c.blocksPerPass));
  }
}

}  // namespace
}  // namespace console
