// The series of cosseries, against the values of an exact model of its
// steps: tests/models/cos_series_model.py rounds every extended operation
// to 64 bits and every store to 53, in exact rational arithmetic, and
// printed the sums below with `--table`.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "cos_series.h"

namespace {

using cosseries::CosSeries;

TEST(CosSeries, SumsOfTheModel) {
  const struct {
    double x;
    double sum;
  } cases[] = {
      {0, 1.0},
      {0.5, 0.8775825621589781},
      {1, 0.5403023058795627},
      {2, -0.41614683650662493},
      {-2, -0.41614683650662493},
      {10, -0.8390715284007371},
      // The terms grow to about 1e16 and cancel: every rounding counts.
      {40, 0.3797692274598169},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(CosSeries(c.x), c.sum);
  }
}

// The loop ends when a term falls below the extended value nearest to
// 1e-7, which lies above the double nearest to 1e-7. For the x below, found
// by `cos_series_model.py --threshold`, the third term is that double,
// negated: below the extended threshold, so the series stops after it.
// Compared with the double itself it would take a fourth term, and the sum
// would be 0.979271174322285.
TEST(CosSeries, StopsAtTheExtendedThreshold) {
  EXPECT_EQ(CosSeries(0.20396489026555056), 0.9792711742479964);
}

}  // namespace
