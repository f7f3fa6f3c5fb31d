// A file in a folder of its own on the test's file system, and what its
// user attributes hold.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pmvx/types.h"

class AnnotatorFiles : public ::testing::Test {
 protected:
  // Skips the test on a file system without user attributes.
  void SetUp() override;
  void TearDown() override;
  // Removes every attribute of the file.
  void Clear();
  // The value of a Linux attribute, "<none>" when the file has none.
  std::string Value(const std::string& sLinuxName);
  // What ReadAnnotation gives for the option's name; {"<none>"} for FALSE.
  std::vector<std::string> Read(const char* pszEAName, PBOOL pfWhole = nullptr);

  std::string dir_, file_;
};
