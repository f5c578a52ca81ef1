#include "failure_report.h"

#include <cstring>
#include <string_view>

#include "composed_text.h"
#include "console_stream.h"
#include "number_text.h"
#include "platform.h"
#include "stream_control.h"

namespace console {

namespace {

// Where no module holds the address, it is shown against the program's own
// file, as if that started one page lower.
constexpr uintptr_t kNoModuleOffset = 0x1000;

void WriteToStandardError(const char* text, size_t length) {
  (void)platform::WriteToStandardHandle(platform::StandardHandleKind::Error, text, static_cast<int>(length));
}

}  // namespace

size_t ComposeFailureReport(const Exception& failure, char (&text)[kReportSize]) {
  platform::ModuleInfo module;
  uintptr_t offset;
  if (platform::ModuleOfAddress(failure.Address(), module)) {
    offset = failure.Address() - module.start;
  } else {
    module = platform::ProgramModule();
    offset = failure.Address() - kNoModuleOffset;
    // An address below that page is shown as the eight digits it wraps to.
    if (failure.Address() < kNoModuleOffset) offset &= 0xFFFFFFFFu;
  }
  char address[17];
  const std::string_view message = failure.Message();
  ComposedText composer(text);
  composer << "Exception " << failure.ClassName() << " in module " << module.name << " at "
           << std::string_view(address, HexAddressText(offset, address)) << ".\r\n"
           << message << (!message.empty() && message.back() != '.' ? "." : "") << "\r\n";
  return composer.Length();
}

void WriteFailureReport(const Exception& reported) {
  // A failed push of the pending output is itself a failure of a console
  // statement, and it is reported in place of the first one. The failed
  // push has dropped its bytes, so the second push has nothing to write.
  FailureStorage pushFailure;
  const Exception* failure = &reported;
  for (;;) {
    try {
      PushOutput();
      CheckIO();
      break;
    } catch (const EInOutError& failed) {
      failure = &failed.CopyInto(pushFailure);
    }
  }
  char text[kReportSize];
  const size_t length = ComposeFailureReport(*failure, text);
  platform::ConvertToConsoleCharset(text, length);
  WriteToStandardError(text, length);
  WriteToStandardError("\r\n", 2);
}

size_t ComposeRuntimeErrorLine(int number, uintptr_t address, char (&text)[64]) {
  // The number right-aligned in three places: "Runtime error   2 at ...".
  const NumberText digits = IntegerText(number);
  char addressDigits[17];
  ComposedText composer(text);
  composer << "Runtime error " << std::string_view("   ", digits.length < 3 ? 3 - digits.length : 0)
           << digits.Chars() << " at " << std::string_view(addressDigits, HexAddressText(address, addressDigits));
  return composer.Length();
}

void WriteRuntimeErrorLine(int number, uintptr_t address) {
  char line[64];
  const size_t length = ComposeRuntimeErrorLine(number, address, line);
  if (OutputPending()) {
    PushOutput();
    RecordIOError(0);
  }
  constexpr auto kOutput = platform::StandardHandleKind::Output;
  if (platform::WriteToStandardHandle(kOutput, line, static_cast<int>(length)) == platform::kNoStandardHandle) return;
  (void)platform::WriteToStandardHandle(kOutput, "\r\n", 2);
}

}  // namespace console
