// Whole dialogues on files and on pipes, and the start-up of a run that
// meets the end of input at once.
//
// Each run is a child process fed a scripted input, from a file or through a
// pipe while its output is drained from another; the time taken for a
// benchmark is the child's CPU time, user and system, as measured_run
// reports it. Beside each program runs the floor: byte_floor moving the same
// number of input and output bytes through 128-byte reads and writes, with
// the series and the cosine of every value for a program that sums the
// series (cosseries) and no other arithmetic. The programs and their inputs
// are those of programs.txt whose cases give a scripted input (BENCH).
//
// The number of passes defaults to 100000 and can be set with --passes=N,
// for a quick run; --programs=FOLDER measures the programs of another build
// against the same floor.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "dialogue_inputs.h"

extern char** environ;

namespace {

long passes = 100000;
// Where the programs under test are; the floor and the launcher are always
// this build's.
std::string programFolder = NUMCONSOLE_BIN_DIR;

std::string ToolPath(const char* name) { return std::string(NUMCONSOLE_BIN_DIR) + "/" + name; }
std::string ProgramPath(const char* name) {
  const std::string own = std::string(name);
  if (own == "byte_floor" || own == "measured_run" || own == "empty_program") return ToolPath(name);
  return programFolder + "/" + name;
}

struct ChildRun {
  bool ok = false;
  int exitCode = -1;
  double wallSeconds = 0;
  double userSeconds = 0;
  double systemSeconds = 0;
  long maxResidentKiB = 0;
  uint64_t outputBytes = 0;

  double CpuSeconds() const { return userSeconds + systemSeconds; }
};

// A pipe whose two ends are closed in a spawned program unless it is given
// them as standard streams.
bool OpenPipe(int (&ends)[2]) { return pipe2(ends, O_CLOEXEC) == 0; }

// How the benchmark plays the other end of the child's two pipes.
enum class Partner {
  // Blocking reads and writes, as a script or a shell pipeline does: the
  // benchmark sleeps in the pipe, and the child's writes (and its reads of
  // a full pipe) wake it, which the kernel counts to the child.
  Waiting,
  // Pipes of 1 MiB and non-blocking reads and writes with short sleeps in
  // between: the benchmark never sleeps in a pipe, so the child's system
  // time is that of its own reads and writes alone.
  Polling,
};

// Moves `input` into `toChild` and counts what comes out of `fromChild`
// until the child closes its output; both descriptors end closed.
uint64_t PlayWaitingPartner(int toChild, int fromChild, const std::string& input) {
  // The input goes in from a thread of its own, so that neither pipe can
  // fill up while the other waits.
  std::thread feeder([&input, toChild] {
    size_t at = 0;
    while (at < input.size()) {
      ssize_t written = write(toChild, input.data() + at, input.size() - at);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) break;  // the child has gone
      at += static_cast<size_t>(written);
    }
    close(toChild);
  });
  static char buffer[65536];
  uint64_t received = 0;
  for (;;) {
    ssize_t count = read(fromChild, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    received += static_cast<uint64_t>(count);
  }
  close(fromChild);
  feeder.join();
  return received;
}

uint64_t PlayPollingPartner(int toChild, int fromChild, const std::string& input) {
  constexpr int kPipeSize = 1 << 20;
  for (int fd : {toChild, fromChild}) {
    fcntl(fd, F_SETPIPE_SZ, kPipeSize);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  static char buffer[kPipeSize];
  size_t at = 0;
  bool inputOpen = true;
  uint64_t received = 0;
  for (;;) {
    bool moved = false;
    if (inputOpen && at < input.size()) {
      ssize_t written = write(toChild, input.data() + at, input.size() - at);
      if (written > 0) {
        at += static_cast<size_t>(written);
        moved = true;
      } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
        at = input.size();  // the child has gone
      }
    }
    if (inputOpen && at == input.size()) {
      close(toChild);
      inputOpen = false;
    }
    ssize_t count = read(fromChild, buffer, sizeof buffer);
    if (count == 0) break;
    if (count > 0) {
      received += static_cast<uint64_t>(count);
      moved = true;
    } else if (errno != EAGAIN && errno != EINTR) {
      break;
    }
    if (!moved) {
      const timespec pause = {0, 100000};
      nanosleep(&pause, nullptr);
    }
  }
  if (inputOpen) close(toChild);
  close(fromChild);
  return received;
}

// A child started under measured_run, with the reading end of its report.
struct MeasuredChild {
  pid_t pid = -1;
  int report = -1;
};

// Starts `argv` under measured_run with `input` and `output` as its
// standard input and output; standard error is left as it is. The two
// descriptors stay the caller's to close.
MeasuredChild Start(const std::vector<std::string>& argv, int input, int output) {
  MeasuredChild child;
  int report[2] = {-1, -1};
  if (!OpenPipe(report)) return child;
  // The report goes to descriptor 3 of measured_run; a descriptor above it
  // is moved there without a clash.
  const int reportWriter = fcntl(report[1], F_DUPFD_CLOEXEC, 10);
  close(report[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, reportWriter, 3);
  const std::string launcher = ProgramPath("measured_run");
  std::vector<char*> args = {const_cast<char*>(launcher.c_str()), const_cast<char*>("3")};
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const int spawned = posix_spawn(&child.pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(reportWriter);
  if (spawned != 0) {
    close(report[0]);
    child.pid = -1;
    return child;
  }
  child.report = report[0];
  return child;
}

// Reads the report of a child that has closed its streams, and reaps it.
// The run is ok only when measured_run ended well with a report.
void Finish(const MeasuredChild& child, ChildRun& run) {
  char line[160];
  ssize_t length = 0;
  for (ssize_t count; (count = read(child.report, line + length, sizeof line - 1 - length)) > 0;) {
    length += count;
  }
  close(child.report);
  int status = 0;
  if (waitpid(child.pid, &status, 0) != child.pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return;
  line[length] = '\0';
  long long wallNanoseconds, userMicroseconds, systemMicroseconds;
  if (std::sscanf(line, "%d %lld %lld %lld %ld", &run.exitCode, &wallNanoseconds, &userMicroseconds,
                  &systemMicroseconds, &run.maxResidentKiB) != 5) {
    return;
  }
  run.wallSeconds = static_cast<double>(wallNanoseconds) * 1e-9;
  run.userSeconds = static_cast<double>(userMicroseconds) * 1e-6;
  run.systemSeconds = static_cast<double>(systemMicroseconds) * 1e-6;
  run.ok = true;
}

// Runs `argv` under measured_run with `input` on a pipe to its standard
// input and its standard output drained from a pipe.
ChildRun RunChild(const std::vector<std::string>& argv, const std::string& input,
                  Partner partner = Partner::Waiting) {
  ChildRun run;
  int toChild[2] = {-1, -1}, fromChild[2] = {-1, -1};
  if (!OpenPipe(toChild) || !OpenPipe(fromChild)) {
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) {
      if (fd >= 0) close(fd);
    }
    return run;
  }
  const MeasuredChild child = Start(argv, toChild[0], fromChild[1]);
  close(toChild[0]);
  close(fromChild[1]);
  if (child.pid < 0) {
    close(toChild[1]);
    close(fromChild[0]);
    return run;
  }
  run.outputBytes = partner == Partner::Waiting
                       ? PlayWaitingPartner(toChild[1], fromChild[0], input)
                       : PlayPollingPartner(toChild[1], fromChild[0], input);
  Finish(child, run);
  return run;
}

// Runs `argv` under measured_run with standard input read from the file
// `inputPath` and standard output written to the file `outputPath`, which
// it truncates first.
ChildRun RunChildOnFiles(const std::vector<std::string>& argv, const std::string& inputPath,
                         const std::string& outputPath) {
  ChildRun run;
  const int input = open(inputPath.c_str(), O_RDONLY | O_CLOEXEC);
  const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const MeasuredChild child = input >= 0 && output >= 0 ? Start(argv, input, output) : MeasuredChild{};
  if (input >= 0) close(input);
  if (child.pid >= 0) {
    Finish(child, run);
    struct stat written;
    if (fstat(output, &written) == 0) {
      run.outputBytes = static_cast<uint64_t>(written.st_size);
    } else {
      run.ok = false;
    }
  }
  if (output >= 0) close(output);
  return run;
}

// A program's scripted input, from its cases (BENCH, written into
// dialogue_inputs.h): a whole run that does not grow with the passes, or
// passes whose inputs come in a cycle, each followed by the answer that goes
// on, the last by the one that stops, then one more line end. The floor of a
// program that sums a series sums it too, of the values floorSeries in turn.
struct ScriptedDialogue {
  const char* program;
  const char* run;
  std::vector<const char*> passes;
  const char* goOn;
  const char* stop;
  std::vector<std::string> floorSeries;
};

const ScriptedDialogue kDialogues[] = {DIALOGUE_INPUTS};

std::string ScriptedInput(const ScriptedDialogue& dialogue, long count) {
  if (dialogue.run != nullptr) return dialogue.run;
  std::string input;
  for (long pass = 0; pass < count; ++pass) {
    input += dialogue.passes[static_cast<size_t>(pass) % dialogue.passes.size()];
    input += pass + 1 < count ? dialogue.goOn : dialogue.stop;
  }
  input += "\n";
  return input;
}

// Times a program against the floor: `run` runs the argument list it is
// given once, the program's and then the floor's in every iteration, so
// that both meet the same load on a shared machine. The benchmark's time is
// the program's; the floor's and the ratio of the two are counters, per
// run in milliseconds. Each run must end well and write `outputBytes`, as
// the reference run did; otherwise the benchmark is skipped with an error
// and false returned.
template <typename Run>
bool TimeAgainstFloor(benchmark::State& state, const std::vector<std::string>& programArgv,
                      const std::vector<std::string>& floorArgv, uint64_t outputBytes, Run run) {
  double user = 0, system = 0, floorUser = 0, floorSystem = 0;
  for (auto _ : state) {
    const ChildRun program = run(programArgv);
    const ChildRun floor = run(floorArgv);
    if (!program.ok || program.exitCode != 0 || program.outputBytes != outputBytes || !floor.ok ||
        floor.exitCode != 0 || floor.outputBytes != outputBytes) {
      state.SkipWithError("a run failed or wrote a different number of bytes");
      return false;
    }
    state.SetIterationTime(program.CpuSeconds());
    user += program.userSeconds;
    system += program.systemSeconds;
    floorUser += floor.userSeconds;
    floorSystem += floor.systemSeconds;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["user_ms"] = user / runs * 1e3;
  state.counters["system_ms"] = system / runs * 1e3;
  state.counters["floor_ms"] = (floorUser + floorSystem) / runs * 1e3;
  state.counters["floor_user_ms"] = floorUser / runs * 1e3;
  state.counters["floor_system_ms"] = floorSystem / runs * 1e3;
  state.counters["ratio"] = (user + system) / (floorUser + floorSystem);
  return true;
}

// Times one program on `input` through a pipe, and the floor on the same
// bytes. The first run finds how many bytes the program writes.
void Dialogue(benchmark::State& state, const char* program, const std::string& input,
              Partner partner = Partner::Waiting) {
  const std::string path = ProgramPath(program);
  ChildRun reference = RunChild({path}, input);
  if (!reference.ok || reference.exitCode != 0) {
    state.SkipWithError("the program did not run to its end");
    return;
  }
  const std::vector<std::string> floorArgv = {ProgramPath("byte_floor"), std::to_string(input.size()),
                                              std::to_string(reference.outputBytes)};
  const auto run = [&](const std::vector<std::string>& argv) { return RunChild(argv, input, partner); };
  if (!TimeAgainstFloor(state, {path}, floorArgv, reference.outputBytes, run)) return;
  state.counters["input_bytes"] = static_cast<double>(input.size());
  state.counters["output_bytes"] = static_cast<double>(reference.outputBytes);
}

// The same on files: the input read from a file, the output written to
// one, the medium that costs the fewest cycles per system call, so that
// the program's own work weighs most. For a program that sums the series
// the floor also takes the cosine and the series of every value.
void FileDialogue(benchmark::State& state, const char* program, const std::string& input, long passes,
                  const std::vector<std::string>& values) {
  char folder[] = "/tmp/dialogue_bench.XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    state.SkipWithError("no folder for the files");
    return;
  }
  const std::string inputPath = std::string(folder) + "/input";
  const std::string outputPath = std::string(folder) + "/output";
  FILE* file = std::fopen(inputPath.c_str(), "wb");
  const bool stored = file != nullptr && std::fwrite(input.data(), 1, input.size(), file) == input.size();
  if (file != nullptr) std::fclose(file);
  const std::string path = ProgramPath(program);
  ChildRun reference = stored ? RunChildOnFiles({path}, inputPath, outputPath) : ChildRun{};
  if (!reference.ok || reference.exitCode != 0) {
    state.SkipWithError("the program did not run to its end");
  } else {
    std::vector<std::string> floorArgv = {ProgramPath("byte_floor"), std::to_string(input.size()),
                                          std::to_string(reference.outputBytes)};
    if (!values.empty()) {
      floorArgv.push_back(std::to_string(passes));
      floorArgv.insert(floorArgv.end(), values.begin(), values.end());
    }
    const auto run = [&](const std::vector<std::string>& argv) {
      return RunChildOnFiles(argv, inputPath, outputPath);
    };
    TimeAgainstFloor(state, {path}, floorArgv, reference.outputBytes, run);
  }
  unlink(inputPath.c_str());
  unlink(outputPath.c_str());
  rmdir(folder);
}

// Start-up: a run whose input ends at once, timed from the spawn to the
// end of the wait, beside the empty static program. The mean CPU time and
// the largest peak resident set of the runs are counters.
void StartUp(benchmark::State& state, const std::string& path) {
  double cpu = 0;
  long maxResident = 0;
  for (auto _ : state) {
    ChildRun run = RunChild({path}, "");
    if (!run.ok) {
      state.SkipWithError("the program could not be run");
      return;
    }
    state.SetIterationTime(run.wallSeconds);
    cpu += run.CpuSeconds();
    if (run.maxResidentKiB > maxResident) maxResident = run.maxResidentKiB;
  }
  state.counters["max_rss_KiB"] = static_cast<double>(maxResident);
  state.counters["cpu_us"] = cpu / static_cast<double>(state.iterations()) * 1e6;
}

// Registers BM_<kind>_<program>, timed by the run itself, in `unit`.
template <class Run>
void Register(const std::string& kind, const std::string& program, benchmark::TimeUnit unit, Run run) {
  benchmark::RegisterBenchmark(("BM_" + kind + "_" + program).c_str(), run)->UseManualTime()->Unit(unit);
}

// The benchmarks of every program of dialogue_inputs.h: on files, on a
// pipe, on a pipe with a polling partner where the passes grow, and its
// start-up; then the start-up of the empty static program. A run that does
// not grow with the passes is timed in microseconds.
void RegisterDialogues() {
  const auto unitOf = [](const ScriptedDialogue& dialogue) {
    return dialogue.run != nullptr ? benchmark::kMicrosecond : benchmark::kMillisecond;
  };
  for (const ScriptedDialogue& dialogue : kDialogues) {
    Register("FileDialogue", dialogue.program, unitOf(dialogue), [&dialogue](benchmark::State& state) {
      FileDialogue(state, dialogue.program, ScriptedInput(dialogue, passes), passes, dialogue.floorSeries);
    });
  }
  for (const ScriptedDialogue& dialogue : kDialogues) {
    Register("Dialogue", dialogue.program, unitOf(dialogue), [&dialogue](benchmark::State& state) {
      Dialogue(state, dialogue.program, ScriptedInput(dialogue, passes));
    });
  }
  for (const ScriptedDialogue& dialogue : kDialogues) {
    if (dialogue.run != nullptr) continue;
    Register("PolledDialogue", dialogue.program, benchmark::kMillisecond, [&dialogue](benchmark::State& state) {
      Dialogue(state, dialogue.program, ScriptedInput(dialogue, passes), Partner::Polling);
    });
  }
  for (const ScriptedDialogue& dialogue : kDialogues) {
    Register("StartUp", dialogue.program, benchmark::kMicrosecond,
             [&dialogue](benchmark::State& state) { StartUp(state, ProgramPath(dialogue.program)); });
  }
  Register("StartUp", "empty_static", benchmark::kMicrosecond,
           [](benchmark::State& state) { StartUp(state, ProgramPath("empty_program")); });
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--passes=", 9) == 0) {
      passes = std::strtol(argv[i] + 9, nullptr, 10);
    } else if (std::strncmp(argv[i], "--programs=", 11) == 0) {
      programFolder = argv[i] + 11;
    } else {
      std::fprintf(stderr, "unknown argument: %s\n", argv[i]);
      return 2;
    }
  }
  if (passes < 1) {
    std::fprintf(stderr, "--passes must be at least 1\n");
    return 2;
  }
  RegisterDialogues();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
