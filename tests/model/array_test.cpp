/*
 * Checks the index and storage rules of arrays, views and fixed-width text: subscripts start at 1,
 * and writes through a view land in the array it was taken from.
 */
#include "model/array.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

TEST(Array, OneBasedColumnMajorAndZeroFilled) {
  Array<Real, 3> a;
  a.Create(3, 4, 2);
  EXPECT_EQ(a.Size(), 24);
  for (Real v : a) EXPECT_EQ(v, 0.0);
  a(2, 3, 2) = 7.0;
  // First index fastest: offset (2-1) + 3*((3-1) + 4*(2-1)) = 19.
  EXPECT_EQ(a.Data()[19], 7.0);
}

TEST(Array, NonPositiveExtentsGiveEmptyArrays) {
  Array<Int, 2> a;
  a.Create(-3, 5);
  // The extent of -3 is held as 0, which alone makes the array empty though the other stays 5.
  EXPECT_EQ(a.Extent(1), 0);
  EXPECT_EQ(a.Extent(2), 5);
  EXPECT_TRUE(a.Empty());
}

TEST(Array, SlicesAndRangesAliasTheParent) {
  Array<Real, 3> c;
  c.Create(2, 3, 5);
  View<Real, 2> one = c.Slice(4);
  one(2, 3) = 1.5;
  EXPECT_EQ(c(2, 3, 4), 1.5);
  // Range takes a first index and a count, so index 3 here is 2 + 3 - 1 = 4 in the parent.
  View<Real, 3> group = c.Range(2, 3);
  EXPECT_EQ(group.Extent(3), 3);
  group(1, 1, 3) = 2.5;
  EXPECT_EQ(c(1, 1, 4), 2.5);
  // With a count of 0 the start may lie one past the last index, 5.
  View<Real, 3> empty = c.Range(6, 0);
  EXPECT_EQ(empty.Extent(3), 0);
  EXPECT_TRUE(empty.Empty());
}

TEST(Array, ViewsCanBeReaimed) {
  Array<Real, 2> a, b;
  a.Create(2, 2);
  b.Create(2, 2);
  View<Real, 2> v;
  v.Aim(a);
  v(1, 2) = 3.0;
  v.Aim(b);
  v(1, 2) = 4.0;
  EXPECT_EQ(a(1, 2), 3.0);
  EXPECT_EQ(b(1, 2), 4.0);
}

TEST(Text, BlankPaddedAndComparedWhole) {
  Text<8> k;
  EXPECT_TRUE(k.IsBlank());
  k = "      ON";
  EXPECT_TRUE(k == "      ON");
  // Short text is padded on the right, so this ON sits in columns 1-2, not 7-8.
  EXPECT_FALSE(k == "ON");
  Text<8> left("ON");
  EXPECT_FALSE(left == "      ON");
  EXPECT_EQ(left.Trimmed(), "ON");
  Text<4> cut("ABCDEFG");
  EXPECT_EQ(cut.View(), "ABCD");
}

#ifdef RV_BOUNDS_CHECK
TEST(ArrayDeathTest, IndexOutsideExtentAborts) {
  Array<Real, 2> a;
  a.Create(2, 2);
  EXPECT_DEATH(a(3, 1) = 1.0, "index out of range");
  EXPECT_DEATH(a(1, 0) = 1.0, "index out of range");
}
#endif

}  // namespace
}  // namespace rv
