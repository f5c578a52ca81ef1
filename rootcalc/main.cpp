// rootcalc: solves the quadratic equation A x^2 + B x + C = 0 and writes its
// two real roots, its double root or its two complex roots, until the user
// enters 0.
#include "console.h"
#include "dialogue.h"

int main() { console::RunProgram(rootcalc::Dialogue); }
