// rootcalc: solves the quadratic equation A x^2 + B x + C = 0 and writes its
// two real roots, its double root or its two complex roots, until the user
// enters 0.
#include "console.h"
#include "dialogue.h"

namespace {

const console::Program kProgram = {
    "rootcalc",
    "Resi kvadratickou rovnici A x^2 + B x + C = 0: vypise jeji dva realne\n"
    "koreny, jeji dvojnasobny koren nebo jeji dva komplexni koreny, a pocita\n"
    "dalsi rovnice, dokud na konci nezadate 0.\n",
};

}  // namespace

int main(int argc, char** argv) { console::RunProgram(argc, argv, kProgram, rootcalc::Dialogue); }
