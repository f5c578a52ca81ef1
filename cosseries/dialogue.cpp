// cosseries: writes x, the floating-point unit's cosine of x and the cosine
// of x summed from its Taylor series, until the answer begins with k.
#include "dialogue.h"

#include "console.h"
#include "cos_series.h"

using namespace console;

namespace cosseries {
namespace {

double x, y, y1;
Text answer;

}  // namespace

void Dialogue() {
  bool inputEnded;
  do {
    WriteText(Output, "Zadej cislo: ");
    FlushOutput(Output);
    CheckIO();
    // Stored as a double at once: a number beyond the range of a double
    // fails here, before the rest of its line is dropped.
    x = StoreReal(ReadReal(Input));
    SkipLine(Input);
    CheckIO();
    y = StoreReal(Cosine(x));
    y1 = CosSeries(x);
    WriteText(Output, "x=");
    WriteFixed(Output, x, 6, 3);
    WriteText(Output, " y=");
    WriteFixed(Output, y, 6, 3);
    WriteText(Output, " y1=");
    WriteFixed(Output, y1, 6, 3);
    EndLine(Output);
    CheckIO();
    WriteText(Output, "Konec??? (k): ");
    FlushOutput(Output);
    CheckIO();
    answer = ReadString(Input);
    // An empty line asks for another number, like any answer that does not
    // begin with k; but once the input has ended every answer would be
    // empty, so the end of input stops the program as k does.
    inputEnded = answer.Empty() && EndOfInput(Input);
    SkipLine(Input);
    CheckIO();
  } while (!inputEnded && (answer.Empty() || answer.First() != 'k'));
  SkipLine(Input);
  CheckIO();
}

}  // namespace cosseries
