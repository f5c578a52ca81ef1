// cosseries: writes x, the floating-point unit's cosine of x and the cosine
// of x summed from its Taylor series, until the answer begins with k.
#include "console.h"
#include "dialogue.h"

int main() { console::RunProgram(cosseries::Dialogue); }
