// rootcalc: solves the quadratic equation A x^2 + B x + C = 0 and writes its
// two real roots, its double root or its two complex roots, until the user
// enters 0.
#include "dialogue.h"

#include <cstdint>

#include "console.h"

using namespace console;

namespace rootcalc {
namespace {

// Writes the roots of A x^2 + B x + C = 0 for A not 0. D, S, Q and R are each
// formed in extended precision and stored as doubles; every later step uses
// the stored double. R + Q and R - Q are never stored: they go to the text
// form as extended values and so can exceed the range of a double.
//
// It works on its parameters alone: it stands before the dialogue's A, B
// and C, which it therefore can neither read nor change.
void PrintRoots(double A, double B, double C) {
  // The constants are single-precision values, the smallest real type that
  // holds each exactly: widened to extended they are exactly 4 and 2, so
  // their precision changes no result.
  const float four = 4;
  const float two = 2;
  double D = StoreReal(Extended(B) * B - Extended(four) * A * C);
  double S = StoreReal(SquareRoot(Abs(Extended(D))));
  double Q = StoreReal(Extended(S) / two / A);
  double R = StoreReal(-Extended(B) / two / A);
  if (D < 0) {
    WriteText(Output, "x1= ");
    WriteFixed(Output, R, 5, 2);
    WriteText(Output, " + i*(");
    WriteFixed(Output, Q, 5, 2);
    WriteChar(Output, ')');
    EndLine(Output);
    CheckIO();
    WriteText(Output, "x2= ");
    WriteFixed(Output, R, 5, 2);
    WriteText(Output, " - i*(");
    WriteFixed(Output, Q, 5, 2);
    WriteChar(Output, ')');
    EndLine(Output);
    CheckIO();
  } else if (D == 0) {
    WriteText(Output, "x1=x2=");
    WriteReal(Output, R);
    EndLine(Output);
    CheckIO();
  } else {
    WriteText(Output, "x1= ");
    WriteFixed(Output, Extended(R) + Q, 5, 2);
    EndLine(Output);
    CheckIO();
    WriteText(Output, "x2= ");
    WriteFixed(Output, Extended(R) - Q, 5, 2);
    EndLine(Output);
    CheckIO();
  }
}

// The coefficients of the dialogue, kept from one pass to the next.
double A, B, C;

}  // namespace

void Dialogue() {
  WriteText(Output, "Program pro vypocet kvadraticke rovnice");
  EndLine(Output);
  CheckIO();
  EndLine(Output);
  CheckIO();
  int32_t choice;
  do {
    WriteText(Output, "zadej A: ");
    FlushOutput(Output);
    CheckIO();
    // Stored as a double at once: a number beyond the range of a double
    // fails here, before the rest of its line is dropped.
    A = StoreReal(ReadReal(Input));
    SkipLine(Input);
    CheckIO();
    if (A == 0) {
      WriteText(Output, "Nejedna se o kvadratickou rovnici...zadejte znovu");
      EndLine(Output);
      CheckIO();
      EndLine(Output);
      CheckIO();
    } else {
      WriteText(Output, "zadej B: ");
      FlushOutput(Output);
      CheckIO();
      B = StoreReal(ReadReal(Input));
      SkipLine(Input);
      CheckIO();
      WriteText(Output, "zadej C: ");
      FlushOutput(Output);
      CheckIO();
      C = StoreReal(ReadReal(Input));
      SkipLine(Input);
      CheckIO();
      EndLine(Output);
      CheckIO();
      WriteText(Output, "Vami zadana rovnice vypada takto: ");
      FlushOutput(Output);
      CheckIO();
      WriteFixed(Output, A, 5, 2);
      WriteText(Output, " x^2");
      WriteText(Output, " + ");
      WriteFixed(Output, B, 5, 2);
      WriteText(Output, " x");
      WriteText(Output, " + ");
      WriteFixed(Output, C, 5, 2);
      EndLine(Output);
      CheckIO();
      EndLine(Output);
      CheckIO();
      EndLine(Output);
      CheckIO();
      WriteText(Output, "Vysledek je: ");
      EndLine(Output);
      CheckIO();
      EndLine(Output);
      CheckIO();
      PrintRoots(A, B, C);
      EndLine(Output);
      CheckIO();
    }
    WriteText(Output, "Pro ukonceni stisknete 0");
    EndLine(Output);
    CheckIO();
    WriteText(Output, "Pro pokracovani libobolne cele cislo");
    EndLine(Output);
    CheckIO();
    choice = ReadInteger(Input);
    SkipLine(Input);
    CheckIO();
  } while (choice != 0);
  SkipLine(Input);
  CheckIO();
}

}  // namespace rootcalc
