// gcdcalc: runs Euclid's algorithm on two integers M and N and writes the
// last divisor, whose magnitude is their greatest common divisor, and the
// final remainder.
#include "console.h"
#include "dialogue.h"

int main() { console::RunProgram(gcdcalc::Dialogue); }
