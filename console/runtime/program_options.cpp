#include "program_options.h"

#include <cstring>
#include <string_view>

#include "failures.h"
#include "number_text.h"
#include "platform.h"

namespace console {
namespace {

constexpr std::string_view kVersion = NUMCONSOLE_VERSION;

// The text of one stream, put together before it is written in one piece.
class Lines {
 public:
  Lines& operator<<(std::string_view text) {
    for (char c : text) {
      if (c == '\n') Put('\r');
      Put(c);
    }
    return *this;
  }
  // Writes the text; returns the system's error number, or 0.
  int WriteTo(platform::StandardHandleKind kind) const {
    const int error = platform::WriteToStandardHandle(kind, text_, static_cast<int>(length_));
    if (error != platform::kNoStandardHandle) return error;
    return kind == platform::StandardHandleKind::Output ? kOutputNotOpened : 0;
  }

 private:
  void Put(char c) {
    if (length_ < sizeof text_) text_[length_++] = c;
  }
  char text_[2048];
  size_t length_ = 0;
};

// What every program adds to its own purpose: the options, the exit codes
// and where the manual is.
void WriteUse(Lines& lines, const Program& program) {
  lines << "Pouziti: " << program.name << " [--help | --version]\n\n" << program.purpose
        << "Cte standardni vstup, dialog pise na standardni vystup a hlaseni o chybe\n"
           "na standardni chybovy vystup.\n\n"
           "  --help     vypise tento text a skonci\n"
           "  --version  vypise verzi a skonci\n\n"
           "Navratovy kod: 0 po radnem konci, 1 po chybe (hlaseni je na standardnim\n"
           "chybovem vystupu), 2 pri neznamem argumentu.\n"
           "Podrobnosti: man "
        << program.name << "\n";
}

int Finish(int error, const Program& program, int exitCode) {
  if (error == 0) return exitCode;
  Lines complaint;
  complaint << program.name << ": I/O error " << IntegerText(error).Chars() << ".\n";
  (void)complaint.WriteTo(platform::StandardHandleKind::Error);
  return 1;
}

}  // namespace

int AnswerArguments(int argumentCount, const char* const* arguments, const Program& program) {
  if (argumentCount <= 1) return -1;
  const std::string_view first = arguments[1];
  if (argumentCount == 2 && first == "--help") {
    Lines lines;
    WriteUse(lines, program);
    return Finish(lines.WriteTo(platform::StandardHandleKind::Output), program, 0);
  }
  if (argumentCount == 2 && first == "--version") {
    Lines lines;
    lines << program.name << " (numconsole) " << kVersion << "\n"
          << "Copyright (c) 2026 The numconsole authors. Licence MIT.\n";
    return Finish(lines.WriteTo(platform::StandardHandleKind::Output), program, 0);
  }
  // The first argument that is not an option of its own, or the second one
  // after an option.
  const std::string_view refused = first == "--help" || first == "--version" ? arguments[2] : first;
  Lines complaint;
  complaint << program.name << ": neznamy argument '" << refused << "'; napoveda: " << program.name
            << " --help\n";
  (void)complaint.WriteTo(platform::StandardHandleKind::Error);
  return 2;
}

}  // namespace console
