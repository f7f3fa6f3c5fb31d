/*
 * Checks that IMAGEINFO compiles and its cb can hold its size.
 */
#include <gtest/gtest.h>

#include "decoders/decoder.h"

TEST(Build, ImageInfoStartsWithItsLength) {
  IMAGEINFO iis{};
  iis.cb = sizeof(iis);
  EXPECT_EQ(iis.cb, sizeof(IMAGEINFO));
}
