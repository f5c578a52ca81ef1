// The failure report that the programs write on standard error, as the
// tests recognise it: three lines, each ended with CR LF,
//
//     Exception EInOutError in module rootcalc at 0000178A.
//     Invalid numeric input.
//     (an empty line)
//
// the class, the module's file name and the address at which the failure
// was raised, counted from the start of the module in eight hexadecimal
// digits that vary from build to build; then the message and its final
// period. The same pattern for the Python tests is
// tests/transcripts/failure_report.py.
#pragma once

#include <string>

namespace console_test {

struct FailureReport {
  std::string failureClass;
  std::string module;
  std::string address;
  std::string message;  // without its final period
};

// Whether `text` is one failure report and nothing more: "Exception ",
// the class (E and letters), " in module ", the module (no blank, CR or
// LF), " at ", eight digits 0-9A-F, ".\r\n", the message (one line, not
// empty, not ending in a period), ".\r\n\r\n". Its parts go to `report`.
// Read by hand rather than by std::regex, whose code GCC 12 warns about
// under the sanitizers.
inline bool ParseFailureReport(const std::string& text, FailureReport& report) {
  const std::string head = "Exception E";
  const std::string tail = ".\r\n\r\n";
  if (text.compare(0, head.size(), head) != 0) return false;
  size_t at = head.size() - 1;
  size_t end = at + 1;
  while (end < text.size() && ((text[end] >= 'A' && text[end] <= 'Z') || (text[end] >= 'a' && text[end] <= 'z'))) ++end;
  if (end == at + 1 || text.compare(end, 11, " in module ") != 0) return false;
  FailureReport parts;
  parts.failureClass = text.substr(at, end - at);
  at = end + 11;
  end = text.find_first_of(" \r\n", at);
  if (end == std::string::npos || end == at || text.compare(end, 4, " at ") != 0) return false;
  parts.module = text.substr(at, end - at);
  at = end + 4;
  if (text.size() < at + 11 || text.compare(at + 8, 3, ".\r\n") != 0) return false;
  parts.address = text.substr(at, 8);
  if (parts.address.find_first_not_of("0123456789ABCDEF") != std::string::npos) return false;
  at += 11;
  if (text.size() < at + 1 + tail.size() || text.compare(text.size() - tail.size(), tail.size(), tail) != 0) {
    return false;
  }
  parts.message = text.substr(at, text.size() - tail.size() - at);
  if (parts.message.find_first_of("\r\n") != std::string::npos || parts.message.back() == '.') return false;
  report = parts;
  return true;
}

}  // namespace console_test
