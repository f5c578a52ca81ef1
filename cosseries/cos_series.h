// The Taylor series of the cosine, summed the way the program checks it.
#pragma once

namespace cosseries {

// Sums 1 - x^2/2! + x^4/4! - ... until a term's magnitude falls below the
// extended value nearest to 1e-7; that last term is added too. Each term is
// formed from the stored double of the one before it, in extended
// precision, by negating, multiplying by x twice and dividing by 2k - 1, by
// 2 and by k, and is stored as a double; so is the sum after each term. A
// term or a sum beyond the range of a double is the overflow fault (from a
// magnitude of x a little below 714).
double CosSeries(double x);

}  // namespace cosseries
