// cosseries: writes x, the floating-point unit's cosine of x and the cosine
// of x summed from its Taylor series, until the answer begins with k.
#include "console.h"
#include "dialogue.h"

namespace {

const console::Program kProgram = {
    "cosseries",
    "Vypise x, kosinus x z matematickeho koprocesoru a kosinus x secteny\n"
    "z Taylorovy rady, a pta se na dalsi cislo, dokud odpoved nezacina pismenem k.\n",
};

}  // namespace

int main(int argc, char** argv) { console::RunProgram(argc, argv, kProgram, cosseries::Dialogue); }
