// The console streams against a fake system: token cutting, line reading,
// the end of input, and how output is cut into platform writes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console_stream.h"
#include "extended_literals.h"
#include "failures.h"
#include "fake_console.h"
#include "stream_control.h"

namespace console {
namespace {

using testing::FakeConsole;
using testing::FakeConsoleScope;

// One input text and the integers that reading it must give, in order. A closing 0 in a list is
// the read that finds nothing left, which gives 0 and records no error.
struct IntegerReads {
  const char* name;
  std::string input;
  // Passed on to the fake console; the small sizes 1 and 3 make a token arrive over several reads,
  // which must not change how it is cut.
  int readSize;
  std::vector<int32_t> values;  // successive ReadInteger results, no SkipLine between
};

TEST(ReadInteger, CutsTokens) {
  // In the cases of 32 characters, the first token takes the 31 zeros and the 1, and the 2 left
  // over becomes the next token, so 33 digits read as 1 and then 2. The 7 behind a Ctrl-Z is never
  // reached. The literal is split after \x1a because a hexadecimal escape would otherwise take the
  // 7 as one more of its digits.
  const IntegerReads cases[] = {
      {"blanks around", "  12  34\n", 128, {12, 34, 0}},
      {"across empty lines and control codes", "\n\n \t\x01\x1f 7", 128, {7, 0}},
      {"byte by byte", "\r\n  -2147483648 99\n", 1, {-2147483647 - 1, 99, 0}},
      {"32 characters at most", std::string(31, '0') + "12", 128, {1, 2, 0}},
      {"32 characters across refills", std::string(31, '0') + "12", 3, {1, 2, 0}},
      {"Ctrl-Z ends the input for good", "5\x1a" "7\n", 128, {5, 0, 0}},
      {"Ctrl-Z right after blanks", "  \x1a 7", 128, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeConsole console;
    console.input = c.input;
    console.readSize = c.readSize;
    FakeConsoleScope scope(console);
    // The reads go on from where the last token ended, so the order of the values matters:
    // characters lost or read twice at a cut show up in the next value.
    for (int32_t expected : c.values) EXPECT_EQ(ReadInteger(Input), expected);
    EXPECT_EQ(PendingIOError(), 0);
  }
}

TEST(ReadReal, CutsAt64Characters) {
  FakeConsole console;
  console.input = "1" + std::string(70, '0') + "\n";
  FakeConsoleScope scope(console);
  // Only 1 and the first 63 zeros are gathered: 10^63 as 63 rounded
  // multiplications by 10 make it, one unit above the nearest value.
  EXPECT_EQ(console_test::Described(ReadReal(Input)),
            console_test::Described(console_test::ExtendedFromHex("0x9b934c3b330c8578p+146")));
  EXPECT_EQ(console_test::Described(ReadReal(Input)), console_test::Described(0.0));  // the seven zeros left over
  EXPECT_EQ(PendingIOError(), 0);
}

TEST(ReadReal, RefusedTokenRecordsInvalidNumericInput) {
  // A decimal comma, a second point, a byte outside ASCII and the $ prefix are each refused in a
  // real. Every text gets a console of its own, so that nothing left over from one reaches the
  // next.
  const char* refused[] = {"1,5\n", "1.2.3", "\xff", "$10"};
  for (const char* input : refused) {
    SCOPED_TRACE(input);
    FakeConsole console;
    console.input = input;
    FakeConsoleScope scope(console);
    // The value returned is left unchecked; a refused token shows in the pending error, and
    // ReadReal itself does not throw.
    ReadReal(Input);
    EXPECT_EQ(PendingIOError(), kInvalidNumericInput);
  }
}

TEST(ReadReal, EndOfInputIsNoError) {
  FakeConsole console;
  console.input = "  \n";
  FakeConsoleScope scope(console);
  EXPECT_EQ(console_test::Described(ReadReal(Input)), console_test::Described(0.0));
  EXPECT_EQ(ReadInteger(Input), 0);
  EXPECT_EQ(ReadString(Input).Length(), 0u);
  EXPECT_EQ(PendingIOError(), 0);
  // The end of input is remembered: the system is not asked again.
  int reads = console.reads;
  ReadReal(Input);
  SkipLine(Input);
  EXPECT_EQ(console.reads, reads);
}

TEST(ReadString, ReadsLines) {
  struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> lines;  // ReadString then SkipLine, in turn
  };
  const std::string longLine(1000, 'x');
  // In the refill case 127 characters and the CR make 128 bytes, so the LF is the first byte after
  // them. After Ctrl-Z the later lines come back empty, because neither ReadString nor SkipLine
  // moves past the mark.
  const Case cases[] = {
      {"CR LF and LF", "k\r\nnext\nlast", {"k", "next", "last", ""}},
      {"lone CR is dropped", "a\rb\n", {"ab", ""}},
      {"CR CR LF", "a\r\r\nb\n", {"a", "b"}},
      {"blanks and control codes are kept", " \tk\x01 \n", {" \tk\x01 "}},
      {"empty line", "\n\n", {"", "", ""}},
      {"CR LF across a refill", std::string(127, 'x') + "\r\ny\n", {std::string(127, 'x'), "y"}},
      {"longer than a piece and a buffer", longLine + "\n" + "z", {longLine, "z"}},
      {"Ctrl-Z stops the line and stays", "ab\x1a" "cd\n", {"ab", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeConsole console;
    console.input = c.input;
    FakeConsoleScope scope(console);
    for (const auto& line : c.lines) {
      // ReadString stops in front of the line end and leaves it unread. If it took the line end as
      // well, the SkipLine below would drop the whole next line.
      EXPECT_EQ(ReadString(Input).View(), line);
      SkipLine(Input);
    }
  }
}

TEST(ReadBytes, ReadErrorIsNotRemembered) {
  FakeConsole console;
  console.input = "42\n";
  // The code is arbitrary: what the fake system reports must come out of PendingIOError unchanged.
  console.readError = 21;
  FakeConsoleScope scope(console);
  EXPECT_EQ(ReadInteger(Input), 0);
  EXPECT_EQ(PendingIOError(), 21);
  RecordIOError(0);
  console.readError = 0;
  // The same stream asks the system again and gets the whole number, so a failed read neither
  // loses input nor counts as the end of input, which is remembered.
  EXPECT_EQ(ReadInteger(Input), 42);
}

TEST(ReadBytes, MissingInputRecordsInputNotOpenedEachTime) {
  FakeConsole console;
  console.inputMissing = true;
  FakeConsoleScope scope(console);
  EXPECT_EQ(ReadInteger(Input), 0);
  EXPECT_EQ(PendingIOError(), kInputNotOpened);
  RecordIOError(0);
  // With the handle present, the next read opens the stream without any reset: a failed opening is
  // tried again at each read.
  console.inputMissing = false;
  console.input = "3";
  EXPECT_EQ(ReadInteger(Input), 3);
}

TEST(Write, ConsolePushesEveryStatementInOneWrite) {
  FakeConsole console;
  console.outputType = platform::HandleType::CharacterDevice;
  FakeConsoleScope scope(console);
  WriteText(Output, "zadej A: ");
  // On a console this pushes the prompt out although no line has ended, which makes it the first
  // write.
  FlushOutput(Output);
  WriteText(Output, "x=");
  // The text 1.000 has five characters, so a field of six puts one blank in front, seen in the
  // expected line after x=.
  WriteFixed(Output, 1.0, 6, 3);
  WriteText(Output, " y=");
  WriteInteger(Output, -7);
  WriteChar(Output, ')');
  EndLine(Output);
  // An EndLine with nothing gathered before it still makes a write of its own, holding just CR LF.
  EndLine(Output);
  const std::vector<std::string> writes = console.Writes();
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0], "zadej A: ");
  EXPECT_EQ(writes[1], "x= 1.000 y=-7)\r\n");
  EXPECT_EQ(writes[2], "\r\n");
}

TEST(Write, PipeGetsPiecesOf128Bytes) {
  FakeConsole console;
  FakeConsoleScope scope(console);
  std::string expected;
  for (int line = 0; line < 20; ++line) {
    WriteText(Output, "Pro ukonceni stisknete 0");
    EndLine(Output);
    expected += "Pro ukonceni stisknete 0\r\n";
  }
  WriteText(Output, "zadej A: ");
  FlushOutput(Output);  // no push on a pipe
  expected += "zadej A: ";
  // Checked before PushOutput, which sends the shorter rest. Twenty lines of 26 bytes and a prompt
  // of 9 make 529 bytes: four pieces of 128 have left by now and 17 bytes still wait.
  for (size_t piece : console.pieces) EXPECT_EQ(piece, 128u);
  EXPECT_EQ(console.pieces.size(), expected.size() / 128);
  PushOutput();
  EXPECT_EQ(console.Written(), expected);
  EXPECT_EQ(PendingIOError(), 0);
}

TEST(Write, FieldWiderThanTheNumberIsFilled) {
  FakeConsole console;
  FakeConsoleScope scope(console);
  WriteFixed(Output, 2.5, 1, 2);      // too narrow: nothing cut
  WriteFixed(Output, -1.5, 200, 1);   // 196 blanks in front
  WriteReal(Output, -1.5);
  PushOutput();
  EXPECT_EQ(console.Written(), "2.50" + std::string(196, ' ') + "-1.5-1.50000000000000E+0000");
}

TEST(Write, FailedWriteDropsItsBytes) {
  FakeConsole console;
  console.outputType = platform::HandleType::CharacterDevice;
  console.writeError = 28;
  FakeConsoleScope scope(console);
  WriteText(Output, "lost");
  // On a console the end of the line pushes the text, so this is where the write fails. The bytes
  // are dropped, and the statements after it run on without an exception until CheckIO.
  EndLine(Output);
  WriteText(Output, " also lost");
  EndLine(Output);
  EXPECT_EQ(PendingIOError(), 28);
  try {
    CheckIO();
    FAIL() << "CheckIO did not raise";
  } catch (const EInOutError& failure) {
    EXPECT_EQ(failure.ErrorCode(), 28);
    EXPECT_EQ(failure.Message(), "I/O error 28");
  }
  // CheckIO clears the pending code as it raises, so one failure is raised once.
  EXPECT_EQ(PendingIOError(), 0);
  console.writeError = 0;
  WriteText(Output, "kept");
  EndLine(Output);
  // Nothing of the two lost lines may come out with the first write that succeeds.
  EXPECT_EQ(console.Written(), "kept\r\n");
}

TEST(Write, MissingOrUnknownOutputRecordsOutputNotOpenedAndRetries) {
  for (bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "missing" : "unknown type");
    FakeConsole console;
    console.outputMissing = missing;
    if (!missing) console.outputType = platform::HandleType::Unknown;
    FakeConsoleScope scope(console);
    FlushOutput(Output);  // a stream never opened: nothing to do, nothing recorded
    EXPECT_EQ(PendingIOError(), 0);
    // The first write is what tries to open the stream. Its text is not kept for later, as the
    // output expected at the end is "here" alone.
    WriteText(Output, "gone");
    EXPECT_EQ(PendingIOError(), kOutputNotOpened);
    // A handle whose type cannot be told is closed; a missing one is not.
    EXPECT_EQ(console.closed.size(), missing ? 0u : 1u);
    RecordIOError(0);
    console.outputMissing = false;
    console.outputType = platform::HandleType::FileOrPipe;
    WriteText(Output, "here");
    PushOutput();
    EXPECT_EQ(console.Written(), "here");
  }
}

TEST(CheckIO, PassesWhenNothingFailed) {
  // The pending code is shared by all streams and tests, so it is set to none first and the result
  // does not hang on what ran before.
  RecordIOError(0);
  EXPECT_NO_THROW(CheckIO());
}

}  // namespace
}  // namespace console
