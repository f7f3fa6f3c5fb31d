// The request's file list.
#include <gtest/gtest.h>

#include <cstring>

#include "core/file_list.h"

namespace {

TEST(FileList, HoldsAndFreesItsNames) {
  char** ppsz = nullptr;
  ASSERT_TRUE(AllocFileList(&ppsz));
  ASSERT_NE(ppsz, nullptr);
  for (int i = 0; i < FILELIST_SLOTS; ++i) ASSERT_EQ(ppsz[i], nullptr);
  for (int i = 0; i < 10; ++i) ppsz[i] = strdup("/pics/a.bmp");  // the sanitizers see any name left
  EXPECT_TRUE(FreeFileList(&ppsz));
  EXPECT_EQ(ppsz, nullptr);
  EXPECT_TRUE(FreeFileList(&ppsz));
}

}  // namespace
