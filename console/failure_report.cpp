#include "console/failure_report.h"

#include <cstdio>
#include <cstring>

#include "console/console_stream.h"
#include "console/floating_point.h"
#include "console/platform.h"
#include "console/runtime.h"

namespace console {

namespace {

// Where no module holds the address, it is shown against the program's own
// file, as if that started one page lower.
constexpr uintptr_t kNoModuleOffset = 0x1000;

void WriteToStandardError(const char* text, size_t length) {
  platform::Handle handle = platform::StandardHandle(platform::StandardHandleKind::Error);
  if (handle == platform::kNoHandle) return;
  // Failures while writing the report are ignored.
  (void)platform::Write(handle, text, static_cast<int>(length));
}

}  // namespace

size_t ComposeFailureReport(const Exception& failure, char (&text)[kReportSize]) {
  platform::ModuleInfo module;
  uintptr_t offset;
  if (platform::ModuleOfAddress(failure.Address(), module)) {
    offset = failure.Address() - module.start;
  } else {
    module = ProgramModule();
    offset = failure.Address() - kNoModuleOffset;
    // An address below that page is shown as the eight digits it wraps to.
    if (failure.Address() < kNoModuleOffset) offset &= 0xFFFFFFFFu;
  }
  std::string_view message = failure.Message();
  const char* period = !message.empty() && message.back() != '.' ? "." : "";
  int length = std::snprintf(text, sizeof text, "Exception %s in module %s at %08llX.\r\n%.*s%s\r\n",
                             failure.ClassName(), module.name, static_cast<unsigned long long>(offset),
                             static_cast<int>(message.size()), message.data(), period);
  if (length < 0) return 0;
  return static_cast<size_t>(length) < sizeof text ? static_cast<size_t>(length) : sizeof text - 1;
}

void WriteFailureReport(const Exception& reported) {
  const Exception* failure = &reported;
  // A failed push of the pending output is itself a failure of a console
  // statement, and it is reported in place of the first one. The failed
  // push has dropped its bytes, so the second push has nothing to write.
  EInOutError pushFailure(0);
  for (;;) {
    try {
      PushOutput();
      CheckIO();
      break;
    } catch (const EInOutError& failed) {
      ResetFloatingPoint();
      pushFailure = failed;
      failure = &pushFailure;
    }
  }
  char text[kReportSize];
  size_t length = ComposeFailureReport(*failure, text);
  platform::ConvertToConsoleCharset(text, length);
  WriteToStandardError(text, length);
  WriteToStandardError("\r\n", 2);
}

size_t ComposeRuntimeErrorLine(int number, uintptr_t address, char (&text)[64]) {
  int length = std::snprintf(text, sizeof text, "Runtime error %3d at %08llX", number,
                             static_cast<unsigned long long>(address));
  return length < 0 ? 0 : static_cast<size_t>(length);
}

}  // namespace console
