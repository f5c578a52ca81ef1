// The fault sweep: a scripted session of a program, run in this process
// again and again through a system of the sweep's own, with the k-th read
// of standard input or write of standard output struck by a fault, for
// every k that the session reaches. The faults are the answers of the
// system's own calls in the table (sweep_faults_<platform>.cpp): an I/O
// error, a full disk, a broken pipe, a file-size limit, once and from then
// on; an interrupted call and a handle that is not ready yet, once.
//
// Each run must end as the run without the fault where the loops above the
// table take the fault back; as the run whose input ends there where the
// fault is the end of input; and otherwise with the report of EInOutError
// with the system's number and exit code 1, after every byte of output that
// the program made up to the failed statement but the piece whose write
// failed. Nothing may crash or run on for ever, and no call may go to a
// handle that the program was not given.
//
//     fault_sweep PROGRAM
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console.h"
#include "failure_report_pattern.h"
#include "failures.h"
#include "platform.h"
#include "scripted_system.h"
#include "sweep_faults.h"
#include "sweep_sessions.h"

namespace sweep {
namespace {

namespace platform = console::platform;

struct Session {
  const char* program;
  void (*dialogue)();
  const char* input;
};

// A session of each program of programs.txt, from its cases
// (SWEEP_SESSION); each reaches every kind of statement of its dialogue.
const Session kSessions[] = {SWEEP_SESSIONS};

// Far more calls than a session makes: a run that makes them does not end.
constexpr int kMostCalls = 10000;

enum class Call { Read, Write };
enum class Mode { Once, FromThenOn };

// The fault of a run and the call it strikes: the k-th read or write.
struct Injection {
  const Fault* fault = nullptr;
  Call call = Call::Read;
  int at = 0;
  Mode mode = Mode::Once;
};

// One run of a program: what its system gives it, and what it did. The
// scripted system holds the input, which comes a line at a time, as a
// console gives it, so that the session reaches a read for every line, and
// what the writes of standard output and error took.
struct Run : console_test::ScriptedSystem {
  Run() { readsByLine = true; }

  Injection injection;
  std::string description;

  size_t outputBeforeError = std::string::npos;  // the size of `out` at the first write of `err`
  int exitCode = -1;
  int writes = 0;
  int waits = 0;
  int struck = 0;                     // calls that the fault struck
  std::vector<size_t> outputAtRead;   // the size of `out` at each read
  std::vector<size_t> inputAtRead;    // the position in the input at each read
  std::vector<std::string> misuse;    // calls that no program makes

  // The wait that the last call may lead to: only after a struck call, for
  // its handle and readiness.
  bool waitAllowed = false;
  platform::Handle waitHandle = platform::kNoHandle;
  platform::Readiness waitReadiness = platform::Readiness::Readable;
  int waitAnswer = 0;
};

Run& Current() { return console_test::ScriptedSystem::Current<Run>(); }

struct ProgramEnded {
  int code;
};

void Misuse(const std::string& what) {
  if (Current().misuse.size() < 4) Current().misuse.push_back(what);
}

void CountCall() {
  const Run& run = Current();
  if (run.reads + run.writes + run.waits <= kMostCalls) return;
  std::printf("FAIL %s: no end after %d reads, %d writes and %d waits\n", run.description.c_str(), run.reads,
              run.writes, run.waits);
  std::fflush(stdout);
  std::_Exit(1);
}

bool Strikes(Call call, int k) {
  const Injection& injection = Current().injection;
  return injection.fault != nullptr && injection.call == call &&
         (k == injection.at || (injection.mode == Mode::FromThenOn && k > injection.at));
}

void Struck(platform::Handle handle, platform::Readiness readiness) {
  Run& run = Current();
  ++run.struck;
  run.waitAllowed = true;
  run.waitHandle = handle;
  run.waitReadiness = readiness;
  run.waitAnswer = run.injection.fault->waitAnswer;
}

platform::HandleType SweepTypeOfHandle(platform::Handle handle) {
  if (handle != Current().handles.output) Misuse("the type of handle " + std::to_string(handle));
  return Current().outputType;
}

void SweepCloseHandle(platform::Handle handle) { Misuse("closing handle " + std::to_string(handle)); }

int SweepRead(platform::Handle handle, char* buffer, int size, int& count) {
  Run& run = Current();
  count = 0;
  run.waitAllowed = false;
  if (handle != run.handles.input) {
    Misuse("a read of handle " + std::to_string(handle));
    return 0;
  }
  ++run.reads;
  CountCall();
  run.outputAtRead.push_back(run.out.size());
  run.inputAtRead.push_back(run.position);
  if (Strikes(Call::Read, run.reads)) {
    Struck(handle, platform::Readiness::Readable);
    return run.injection.fault->error;
  }
  count = static_cast<int>(run.TakeInput(buffer, size));
  return 0;
}

int SweepWrite(platform::Handle handle, const char* buffer, int size, int& written) {
  Run& run = Current();
  written = 0;
  run.waitAllowed = false;
  if (size <= 0) Misuse("a write of " + std::to_string(size) + " bytes");
  if (handle == run.handles.error) {
    if (run.err.empty()) run.outputBeforeError = run.out.size();
    run.Keep(handle, buffer, static_cast<size_t>(size));
    written = size;
    return 0;
  }
  if (handle != run.handles.output) {
    Misuse("a write to handle " + std::to_string(handle));
    written = size;
    return 0;
  }
  ++run.writes;
  CountCall();
  int taken = size;
  if (Strikes(Call::Write, run.writes)) {
    Struck(handle, platform::Readiness::Writable);
    const Fault& fault = *run.injection.fault;
    if (fault.error != 0) return fault.error;
    taken = fault.taken == Taken::Half ? std::max(1, size / 2) : 0;
  }
  run.Keep(handle, buffer, static_cast<size_t>(taken));
  written = taken;
  return 0;
}

int SweepWaitUntilReady(platform::Handle handle, platform::Readiness readiness) {
  Run& run = Current();
  ++run.waits;
  CountCall();
  if (!run.waitAllowed) {
    Misuse("a wait that no answer of the system asked for");
    return 0;
  }
  if (handle != run.waitHandle || readiness != run.waitReadiness) {
    Misuse(std::string("a wait for handle ") + std::to_string(handle) +
           (readiness == platform::Readiness::Readable ? " to be readable" : " to be writable") + " after a " +
           (run.waitReadiness == platform::Readiness::Readable ? "read" : "write") + " of handle " +
           std::to_string(run.waitHandle));
  }
  const int answer = run.waitAnswer;
  run.waitAnswer = 0;
  return answer;
}

// The report is the sweep's to judge, not the system's hook.
bool SweepHookAllowsReport(uintptr_t) { return true; }

// No fault handler: a fault in a run ends the sweep, which then fails.
void SweepInstallFaultHandler(platform::FaultHandler) {}
void SweepRemoveFaultHandler() {}

void SweepExitProcess(int code) { throw ProgramEnded{code}; }

void Execute(const Session& session, Run& run) {
  platform::SystemCalls replaced{};
  replaced.typeOfHandle = SweepTypeOfHandle;
  replaced.closeHandle = SweepCloseHandle;
  replaced.read = SweepRead;
  replaced.write = SweepWrite;
  replaced.waitUntilReady = SweepWaitUntilReady;
  replaced.unhandledFailureHookAllowsReport = SweepHookAllowsReport;
  replaced.installFaultHandler = SweepInstallFaultHandler;
  replaced.removeFaultHandler = SweepRemoveFaultHandler;
  replaced.exitProcess = SweepExitProcess;
  console_test::ScriptedSystemScope scripted(run, replaced);
  try {
    console::RunProgram(session.dialogue);
  } catch (const ProgramEnded& ended) {
    run.exitCode = ended.code;
  }
}

// The message of an I/O error code, as the failures' table gives it.
std::string MessageOf(int code) { return std::string(console::EInOutError(code).Message()); }

// The three lines of the report of EInOutError with the message of `code`,
// whatever the module's name and the address.
bool IsReportOf(const std::string& err, int code) {
  console_test::FailureReport report;
  return console_test::ParseFailureReport(err, report) && report.failureClass == "EInOutError" &&
         report.message == MessageOf(code);
}

std::string Shown(const std::string& bytes, size_t from, size_t length) {
  std::string shown;
  for (size_t n = from; n < bytes.size() && n < from + length; ++n) {
    const unsigned char c = static_cast<unsigned char>(bytes[n]);
    if (c >= 32 && c < 127 && c != '\\') {
      shown += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      shown += escape;
    }
  }
  return "\"" + shown + "\"";
}

// Where two outputs part, shown around that place.
std::string Difference(const std::string& actual, const std::string& expected) {
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  const size_t from = at > 40 ? at - 40 : 0;
  return std::to_string(actual.size()) + " bytes, not " + std::to_string(expected.size()) + "; from byte " +
         std::to_string(from) + " " + Shown(actual, from, 80) + ", not " + Shown(expected, from, 80);
}

// How a run must end: its standard output, and on standard error either
// the bytes of `err` or the report of the I/O error `reported`.
struct Expected {
  std::string out;
  std::string err;
  int exitCode;
  int reported;
};

Run NewRun(const Session& session, platform::HandleType outputType, const std::string& what) {
  Run run;
  run.input = session.input;
  run.outputType = outputType;
  run.description = std::string(session.program) + ", output " +
                    (outputType == platform::HandleType::CharacterDevice ? "a console" : "a file") + ", " + what;
  return run;
}

Run RunWithoutFault(const Session& session, platform::HandleType outputType) {
  Run run = NewRun(session, outputType, "no fault");
  Execute(session, run);
  return run;
}

// The runs of one session with one type of standard output, judged against
// the run without a fault on that output and the one on a console.
class Sweep {
 public:
  Sweep(const Session& session, platform::HandleType outputType, const Run& console)
      : session_(session),
        outputType_(outputType),
        console_(console),
        reference_(RunWithoutFault(session, outputType)) {}

  const Run& Reference() const { return reference_; }

  // Every fault at every call that the session reaches. Returns the number
  // of runs; the failures are added to `failures`.
  int RunAll(std::vector<std::string>& failures) {
    int runs = 0;
    for (Call call : {Call::Read, Call::Write}) {
      const int reached = call == Call::Read ? reference_.reads : reference_.writes;
      for (int k = 1; k <= reached; ++k) {
        for (size_t f = 0; f < kFaultCount; ++f) {
          const Fault& fault = kFaults[f];
          if (fault.calls != Calls::Both && (fault.calls == Calls::Reads) != (call == Call::Read)) continue;
          for (Mode mode : {Mode::Once, Mode::FromThenOn}) {
            if (mode == Mode::FromThenOn && fault.outcome == Outcome::TakenBack) continue;
            ++runs;
            Check(Injection{&fault, call, k, mode}, failures);
          }
        }
      }
    }
    return runs;
  }

 private:
  Run Fresh(const std::string& what) const { return NewRun(session_, outputType_, what); }

  // Where the statement ends whose write ended at `end`: on a console each
  // statement pushes its output, and the write was that push; to a file, a
  // write of a full buffer is made when the next byte comes, and that
  // byte's statement goes on to its end, unless the write was the push at
  // the end of the dialogue.
  size_t StatementEnd(size_t end) const {
    if (outputType_ == platform::HandleType::CharacterDevice || end == reference_.out.size()) return end;
    size_t statementEnd = 0;
    for (size_t piece : console_.pieces) {
      statementEnd += piece;
      if (statementEnd > end) return statementEnd;
    }
    return reference_.out.size();
  }

  Expected ExpectedEnd(const Injection& injection) {
    const Fault& fault = *injection.fault;
    const size_t k = static_cast<size_t>(injection.at - 1);
    switch (fault.outcome) {
      case Outcome::TakenBack:
        return {reference_.out, reference_.err, reference_.exitCode, 0};
      case Outcome::EndOfInput: {
        Run ended = Fresh("input ending at read " + std::to_string(injection.at));
        ended.input = ended.input.substr(0, reference_.inputAtRead[k]);
        Execute(session_, ended);
        return {ended.out, ended.err, ended.exitCode, 0};
      }
      case Outcome::Reported:
        break;
    }
    if (injection.call == Call::Read) {
      // All that the program wrote before that read, whatever the output:
      // a read never writes, and the report pushes what is held back.
      return {console_.out.substr(0, console_.outputAtRead[k]), "", 1, fault.reported};
    }
    size_t start = 0;
    for (size_t n = 0; n < k; ++n) start += reference_.pieces[n];
    const size_t end = start + reference_.pieces[k];
    std::string out = reference_.out.substr(0, start);
    // The statement goes on after the failed write, and the report pushes
    // the rest of it, unless every later write fails too.
    if (injection.mode == Mode::Once) out += reference_.out.substr(end, StatementEnd(end) - end);
    return {out, "", 1, fault.reported};
  }

  void Check(const Injection& injection, std::vector<std::string>& failures) {
    const Fault& fault = *injection.fault;
    Run run = Fresh((injection.call == Call::Read ? "read " : "write ") + std::to_string(injection.at) + " of " +
                    std::to_string(injection.call == Call::Read ? reference_.reads : reference_.writes) + " meets " +
                    fault.name + (injection.mode == Mode::Once ? ", once" : ", from then on"));
    run.injection = injection;
    Execute(session_, run);
    const Expected expected = ExpectedEnd(injection);

    std::vector<std::string> problems = run.misuse;
    if (run.struck == 0) problems.push_back("the call was never made");
    if (fault.outcome == Outcome::TakenBack && run.struck != 1) {
      problems.push_back("struck " + std::to_string(run.struck) + " calls, not 1");
    }
    if (run.waits != run.struck * fault.waits) {
      problems.push_back(std::to_string(run.waits) + " waits after " + std::to_string(run.struck) +
                         " struck calls, not " + std::to_string(fault.waits) + " each");
    }
    if (fault.outcome == Outcome::EndOfInput && run.reads != injection.at) {
      problems.push_back("read again after the end of input");
    }
    if (run.out != expected.out) problems.push_back("standard output: " + Difference(run.out, expected.out));
    if (expected.reported != 0 ? !IsReportOf(run.err, expected.reported) : run.err != expected.err) {
      problems.push_back("standard error " + Shown(run.err, 0, 200) + ", not " +
                         (expected.reported != 0 ? "the report of " + MessageOf(expected.reported)
                                                 : Shown(expected.err, 0, 200)));
    }
    // The output that was held back reaches its place before the report.
    if (run.outputBeforeError != std::string::npos && run.outputBeforeError != run.out.size()) {
      problems.push_back(std::to_string(run.out.size() - run.outputBeforeError) +
                         " bytes of output written after the report");
    }
    if (run.exitCode != expected.exitCode) {
      problems.push_back("exit code " + std::to_string(run.exitCode) + ", not " + std::to_string(expected.exitCode));
    }
    if (problems.empty()) return;
    std::string failure = run.description + ":";
    for (const std::string& problem : problems) failure += "\n    " + problem;
    failures.push_back(failure);
  }

  const Session& session_;
  const platform::HandleType outputType_;
  const Run& console_;  // the run without a fault on a console
  Run reference_;       // the run without a fault on this output
};

// What the sweep's oracle takes for granted of a session: that it ends
// without a failure, the same on both outputs, and that each statement's
// output fits one piece, so that every write on a console ends a statement.
std::vector<std::string> SessionProblems(const Run& console, const Run& file) {
  std::vector<std::string> problems;
  for (const Run* run : {&console, &file}) {
    problems.insert(problems.end(), run->misuse.begin(), run->misuse.end());
    if (run->exitCode != 0 || !run->err.empty()) {
      problems.push_back(run->description + ": exit code " + std::to_string(run->exitCode) + ", standard error " +
                         Shown(run->err, 0, 200));
    }
  }
  if (console.out != file.out) problems.push_back("the output differs: " + Difference(file.out, console.out));
  for (size_t piece : console.pieces) {
    if (piece >= 128) problems.push_back("a statement writes " + std::to_string(piece) + " bytes");
  }
  return problems;
}

int SweepSession(const Session& session) {
  const Run console = RunWithoutFault(session, platform::HandleType::CharacterDevice);
  Sweep onConsole(session, platform::HandleType::CharacterDevice, console);
  Sweep toFile(session, platform::HandleType::FileOrPipe, console);
  const std::vector<std::string> problems = SessionProblems(console, toFile.Reference());
  if (!problems.empty()) {
    for (const std::string& problem : problems) {
      std::printf("FAIL the session of %s: %s\n", session.program, problem.c_str());
    }
    return 1;
  }
  std::vector<std::string> failures;
  int runs = 0;
  for (Sweep* sweep : {&onConsole, &toFile}) {
    const Run& reference = sweep->Reference();
    const int made = sweep->RunAll(failures);
    std::printf("%s: %d reads and %d writes reached, %d runs\n", reference.description.c_str(), reference.reads,
                reference.writes, made);
    runs += made;
  }
  constexpr size_t kShown = 20;
  for (size_t n = 0; n < failures.size() && n < kShown; ++n) std::printf("FAIL %s\n", failures[n].c_str());
  if (failures.size() > kShown) std::printf("... and %zu failures more\n", failures.size() - kShown);
  std::printf("%s: %d runs, %zu failed\n", session.program, runs, failures.size());
  return failures.empty() ? 0 : 1;
}

}  // namespace
}  // namespace sweep

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fault_sweep PROGRAM\n");
    return 2;
  }
  for (const sweep::Session& session : sweep::kSessions) {
    if (std::strcmp(session.program, argv[1]) == 0) return sweep::SweepSession(session);
  }
  std::fprintf(stderr, "fault_sweep: no session of '%s'\n", argv[1]);
  return 2;
}
