// Starts a program of the project, found beside this one, with standard
// handles that a Windows parent can give and a Linux shell cannot: none at
// all, or a Windows pipe whose writer has gone once this program's own
// input is passed on. A pipe may be handed on in the mode that does not
// wait (PIPE_NOWAIT), with a partner that lags: its input comes after a
// pause, its output is read after a pause and then in small pieces, and
// passed on to this program's own. Ends with the program's exit code.
//
//   standard_handles.exe [--input none|pipe|nowait-pipe] [--output none|nowait-pipe] rootcalc.exe
//
// Standard error, and any stream not named, is this program's own.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "standard_handles: %s failed (error %lu)\n", what, GetLastError());
  ExitProcess(125);
}

// This process's standard handle, made inheritable for the program.
HANDLE Inherited(DWORD which) {
  HANDLE own = GetStdHandle(which);
  if (own == nullptr || own == INVALID_HANDLE_VALUE) return own;
  HANDLE copy;
  if (!DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
    Fail("DuplicateHandle");
  }
  return copy;
}

std::string Beside(const char* program) {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length == MAX_PATH) Fail("GetModuleFileNameA");
  std::string folder(path, length);
  return folder.substr(0, folder.find_last_of("\\/") + 1) + program;
}

// Hands the pipe's end on in the mode that does not wait.
void DoNotWait(HANDLE end) {
  DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
  if (!SetNamedPipeHandleState(end, &mode, nullptr, nullptr)) Fail("SetNamedPipeHandleState");
}

// How long a lagging partner keeps the program waiting.
constexpr DWORD kLag = 300;

// Passes the output from the pipe on to this process's standard output,
// after a pause and in small pieces, until the program has gone.
DWORD WINAPI Relay(void* pipe) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  Sleep(kLag);
  char buffer[512];
  DWORD read;
  while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0) {
    DWORD written;
    if (!WriteFile(output, buffer, read, &written, nullptr)) break;
    Sleep(1);
  }
  CloseHandle(pipe);
  return 0;
}

// Passes this process's standard input on to the pipe, then closes it.
void Feed(HANDLE pipe) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  char buffer[4096];
  DWORD read;
  while (ReadFile(input, buffer, sizeof buffer, &read, nullptr) && read > 0) {
    DWORD written;
    if (!WriteFile(pipe, buffer, read, &written, nullptr)) break;  // the program stopped reading
  }
  CloseHandle(pipe);
}

}  // namespace

int main(int argc, char** argv) {
  const char* input = "";
  const char* output = "";
  int next = 1;
  for (; next + 1 < argc && std::strncmp(argv[next], "--", 2) == 0; next += 2) {
    if (std::strcmp(argv[next], "--input") == 0) input = argv[next + 1];
    else if (std::strcmp(argv[next], "--output") == 0) output = argv[next + 1];
    else break;
  }
  if (next + 1 != argc) {
    std::fprintf(stderr,
                 "usage: standard_handles [--input none|pipe|nowait-pipe] [--output none|nowait-pipe] PROGRAM\n");
    return 125;
  }

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = Inherited(STD_INPUT_HANDLE);
  startup.hStdOutput = Inherited(STD_OUTPUT_HANDLE);
  startup.hStdError = Inherited(STD_ERROR_HANDLE);

  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE pipeWriter = nullptr;
  if (std::strcmp(input, "none") == 0) {
    startup.hStdInput = nullptr;
  } else if (std::strcmp(input, "pipe") == 0 || std::strcmp(input, "nowait-pipe") == 0) {
    if (!CreatePipe(&startup.hStdInput, &pipeWriter, &inheritable, 0)) Fail("CreatePipe");
    // Only the reading end goes to the program, so that closing the
    // writing end here ends its input.
    SetHandleInformation(pipeWriter, HANDLE_FLAG_INHERIT, 0);
    if (std::strcmp(input, "nowait-pipe") == 0) DoNotWait(startup.hStdInput);
  }
  HANDLE pipeReader = nullptr;
  if (std::strcmp(output, "none") == 0) {
    startup.hStdOutput = nullptr;
  } else if (std::strcmp(output, "nowait-pipe") == 0) {
    // A small pipe, which the program fills many times.
    if (!CreatePipe(&pipeReader, &startup.hStdOutput, &inheritable, 4096)) Fail("CreatePipe");
    SetHandleInformation(pipeReader, HANDLE_FLAG_INHERIT, 0);
    DoNotWait(startup.hStdOutput);
  }

  std::string program = Beside(argv[next]);
  std::string commandLine = "\"" + program + "\"";
  PROCESS_INFORMATION process;
  if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    Fail("CreateProcessA");
  }
  HANDLE relay = nullptr;
  if (pipeReader != nullptr) {
    CloseHandle(startup.hStdOutput);
    relay = CreateThread(nullptr, 0, Relay, pipeReader, 0, nullptr);
    if (relay == nullptr) Fail("CreateThread");
  }
  if (pipeWriter != nullptr) {
    CloseHandle(startup.hStdInput);
    if (std::strcmp(input, "nowait-pipe") == 0) Sleep(kLag);
    Feed(pipeWriter);
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  if (relay != nullptr) WaitForSingleObject(relay, INFINITE);
  DWORD code;
  if (!GetExitCodeProcess(process.hProcess, &code)) Fail("GetExitCodeProcess");
  return static_cast<int>(code);
}
