#include <gtest/gtest.h>

#include <cmath>

#include "cosseries/cos_series.h"

namespace {

TEST(CosSeries, TermsSummed) {
  const struct {
    double x;
    int32_t terms;
    double sum;  // the exact double, from a model of the extended steps
  } cases[] = {
      {0, 1, 1.0}, {0.5, 4, 0.8775825621589781}, {1, 6, 0.5403023058795627},
      {2, 8, -0.41614683650662493}, {-2, 8, -0.41614683650662493},
      {10, 20, -0.8390715284007371}, {40, 61, 0.3797692274598169},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    int32_t terms = 0;
    double sum = CosSeries(c.x, &terms);
    EXPECT_EQ(terms, c.terms);
    EXPECT_EQ(sum, c.sum);
  }
}

TEST(CosSeries, ThresholdIsTheExtendedNearestToOneTenMillionth) {
  // 1/10^7 is one correctly rounded extended division, done at run time.
  volatile long double tenMillion = 10000000.0L;
  EXPECT_EQ(1e-7L, 1.0L / tenMillion);
  EXPECT_NE(1e-7L, static_cast<long double>(1e-7));
}

}  // namespace
