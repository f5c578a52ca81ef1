// The Windows system services of the run time against the real system:
// handle types, the stream that opens on a standard output of no file, the
// module of an address, the report's character set and the machine-class
// check with its registry setting. Tables of cases; one line per case and
// a count at the end.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "console_stream.h"
#include "failures.h"
#include "platform.h"
#include "platform_win32.h"
#include "runtime.h"
#include "stream_control.h"

using namespace console;

namespace {

int passed = 0;
int failed = 0;

void Expect(bool condition, const std::string& name, const std::string& detail = "") {
  if (condition) {
    ++passed;
    std::printf("ok   %s\n", name.c_str());
  } else {
    ++failed;
    std::printf("FAIL %s%s%s\n", name.c_str(), detail.empty() ? "" : ": ", detail.c_str());
  }
}

std::string Hex(uintptr_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
  return text;
}

std::string TemporaryFile() {
  char folder[MAX_PATH];
  char path[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  GetTempFileNameA(folder, "nct", 0, path);
  return path;
}

void HandleTypes() {
  HANDLE pipeReader;
  HANDLE pipeWriter;
  CreatePipe(&pipeReader, &pipeWriter, nullptr, 0);
  std::string path = TemporaryFile();
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  struct {
    const char* name;
    HANDLE handle;
    platform::HandleType type;
  } cases[] = {
      {"a pipe", pipeReader, platform::HandleType::FileOrPipe},
      {"a disk file", file, platform::HandleType::FileOrPipe},
      {"the null device", nul, platform::HandleType::CharacterDevice},
      {"an event", event, platform::HandleType::Unknown},
  };
  for (const auto& row : cases) {
    platform::HandleType type = platform::TypeOfHandle(reinterpret_cast<platform::Handle>(row.handle));
    Expect(type == row.type, std::string("type of ") + row.name,
           "got " + std::to_string(static_cast<int>(type)));
  }
  for (HANDLE handle : {pipeReader, pipeWriter, file, nul, event}) CloseHandle(handle);
}

// A standard output of no file: the stream closes the handle and records
// kOutputNotOpened; an absent one records it too and closes nothing.
void OutputOfNoFile() {
  HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  struct {
    const char* name;
    HANDLE handle;
  } cases[] = {{"an event as standard output", event}, {"no standard output", nullptr}};
  for (const auto& row : cases) {
    SetStdHandle(STD_OUTPUT_HANDLE, row.handle);
    ResetStreams();
    WriteText(Output, "lost");
    int32_t error = PendingIOError();
    RecordIOError(0);
    Expect(error == kOutputNotOpened, std::string(row.name) + " gives 105", "got " + std::to_string(error));
    // The stream stays closed: the next write tries to open it again.
    WriteText(Output, "lost again");
    error = PendingIOError();
    RecordIOError(0);
    Expect(error == kOutputNotOpened, std::string(row.name) + " gives 105 again", "got " + std::to_string(error));
  }
  DWORD flags;
  Expect(!GetHandleInformation(event, &flags), "the event is closed by the stream");
  SetStdHandle(STD_OUTPUT_HANDLE, saved);
  ResetStreams();
}

void Modules() {
  HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
  void* block = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  struct {
    const char* name;
    uintptr_t address;
    bool found;
    const char* module;
    uintptr_t start;
  } cases[] = {
      {"code of the program", reinterpret_cast<uintptr_t>(&Modules), true, "platform_test.exe",
       reinterpret_cast<uintptr_t>(GetModuleHandleA(nullptr))},
      {"code of a system library", reinterpret_cast<uintptr_t>(GetProcAddress(kernel32, "GetTickCount")), true,
       "kernel32.dll", reinterpret_cast<uintptr_t>(kernel32)},
      {"memory of no module", reinterpret_cast<uintptr_t>(block), false, "", 0},
      {"address 0", 0, false, "", 0},
  };
  for (const auto& row : cases) {
    platform::ModuleInfo module{};
    bool found = platform::ModuleOfAddress(row.address, module);
    bool right = found == row.found &&
                 (!found || (_stricmp(module.name, row.module) == 0 && module.start == row.start));
    Expect(right, std::string("module of ") + row.name,
           found ? std::string(module.name) + " at " + Hex(module.start) : "none");
  }
  VirtualFree(block, 0, MEM_RELEASE);
}

// The report text goes from the ANSI to the OEM character set: the same
// character, by way of Unicode, in the other table.
void ConsoleCharset() {
  const char ansi[] = "x\xE9 y";  // e with an acute accent in the ANSI set
  wchar_t wide[8];
  char oem[8];
  int length = MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide, 8);
  WideCharToMultiByte(CP_OEMCP, 0, wide, length, oem, sizeof oem, nullptr, nullptr);
  char text[sizeof ansi];
  std::memcpy(text, ansi, sizeof ansi);
  platform::ConvertToConsoleCharset(text, sizeof ansi - 1);
  Expect(std::strcmp(oem, ansi) != 0, "the two character sets differ here (or nothing can be seen)");
  Expect(std::strcmp(text, oem) == 0, "the report text in the OEM character set", Hex(static_cast<unsigned char>(text[1])));
}

int fakeType = 0;
int fakeSubtype = 0;
int __stdcall FakeKeyboardType(int which) { return which == 0 ? fakeType : which == 1 ? fakeSubtype : 0; }

void MachineClass() {
  enum class Setting { None, Dword, Text };
  struct {
    const char* name;
    int type;
    int subtype;
    Setting setting;
    DWORD value;
    uint16_t controlWord;
  } cases[] = {
      {"an ordinary keyboard", 4, 0, Setting::Dword, 0x3F, 0x1332},
      {"type 7, subtype 0x0Dxx", 7, 0x0D01, Setting::Dword, 0x3F, 0x133F},
      {"type 7, subtype 0x04xx", 7, 0x0402, Setting::Dword, 0x00, 0x1300},
      {"only the low six bits", 7, 0x0D00, Setting::Dword, 0xFFFFFF12u, 0x1312},
      {"type 7, another subtype", 7, 0x0201, Setting::Dword, 0x3F, 0x1332},
      {"subtype 0x0D in the low byte", 7, 0x000D, Setting::Dword, 0x3F, 0x1332},
      {"the class without the setting", 7, 0x0D01, Setting::None, 0, 0x1332},
      {"a setting that is no 32-bit value", 7, 0x0D01, Setting::Text, 0x3F, 0x1332},
  };
  platform::MachineCalls().keyboardType = FakeKeyboardType;
  for (const auto& row : cases) {
    HKEY key;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, platform::kMachineSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
      Expect(false, row.name, "the key cannot be made");
      continue;
    }
    RegDeleteValueA(key, platform::kFloatingPointMasksValue);
    if (row.setting == Setting::Dword) {
      RegSetValueExA(key, platform::kFloatingPointMasksValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&row.value),
                     sizeof row.value);
    } else if (row.setting == Setting::Text) {
      RegSetValueExA(key, platform::kFloatingPointMasksValue, 0, REG_SZ, reinterpret_cast<const BYTE*>("63"), 3);
    }
    RegCloseKey(key);
    fakeType = row.type;
    fakeSubtype = row.subtype;
    const uint16_t word = StartUpControlWord();
    Expect(word == row.controlWord, std::string("control word with ") + row.name, Hex(word));
  }
  // The system's own keyboard, of no such class, comes back with the rest
  // of the system's calls: with a setting that the class would take, the
  // masks stay the start-up ones.
  HKEY key;
  const DWORD allMasked = 0x3F;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, platform::kMachineSettingsKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
    RegSetValueExA(key, platform::kFloatingPointMasksValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&allMasked),
                   sizeof allMasked);
    RegCloseKey(key);
  }
  fakeType = 7;
  fakeSubtype = 0x0D01;
  Expect(StartUpControlWord() == 0x133F, "the setting in force under the fake keyboard");
  platform::RestoreSystemCalls();
  const uint16_t word = StartUpControlWord();
  Expect(word == 0x1332, "the system's own keyboard after RestoreSystemCalls", Hex(word));
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, platform::kMachineSettingsKey);
}

}  // namespace

int main() {
  HandleTypes();
  OutputOfNoFile();
  Modules();
  ConsoleCharset();
  MachineClass();
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
