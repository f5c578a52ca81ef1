// gcdcalc: runs Euclid's algorithm on two integers M and N and writes the
// last divisor, whose magnitude is their greatest common divisor, and the
// final remainder.
#include "console.h"
#include "dialogue.h"

namespace {

const console::Program kProgram = {
    "gcdcalc",
    "Provede Eukliduv algoritmus na dvou celych cislech M a N a vypise\n"
    "posledni delitel, jehoz absolutni hodnota je jejich nejvetsi spolecny\n"
    "delitel, a posledni zbytek.\n",
};

}  // namespace

int main(int argc, char** argv) { console::RunProgram(argc, argv, kProgram, gcdcalc::Dialogue); }
