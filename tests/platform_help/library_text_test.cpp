// The help library's text as a reader meets it: the index names no subject
// twice, and no list item runs on into the sentence after it.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <string>

#include "platform/help/library.h"

namespace {

const std::string kLibrary = std::string(PMVX_SOURCE_DIR) + "/resources/data/PMVX.HLP";

std::string lower(std::string s) {
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

// Two panels under one index entry (Browser and browser) leave the reader
// to guess which one is meant.
TEST(HelpLibraryText, TheIndexNamesEachSubjectOnce) {
  pmvx::help::Library lib;
  std::string err;
  ASSERT_EQ(pmvx::help::load_library(kLibrary, &lib, &err), pmvx::help::LoadStatus::kOk) << err;
  std::map<std::string, USHORT> seen;
  for (const auto& [term, id] : pmvx::help::index_entries(lib)) {
    auto [it, fresh] = seen.emplace(lower(term), id);
    EXPECT_TRUE(fresh) << "\"" << term << "\" leads to panels " << it->second << " and " << id;
  }
}

// A line right after a list item continues that item, so a new sentence
// there ("...scroll the slide group The letters of...") needs an empty
// line before it.  Every item here is one line; a following line that
// starts a sentence is a slip.
TEST(HelpLibraryText, NoListItemRunsOnIntoTheNextSentence) {
  std::ifstream f(kLibrary);
  ASSERT_TRUE(f.good());
  std::string line;
  bool fAfterItem = false;
  for (int n = 1; std::getline(f, line); ++n) {
    size_t i = line.find_first_not_of(" \t");
    std::string t = i == std::string::npos ? "" : line.substr(i);
    if (fAfterItem && !t.empty() && t[0] != '-' && t[0] != ':' && t[0] != '#' && t[0] != '=') {
      EXPECT_FALSE(std::isupper((unsigned char)t[0])) << "line " << n << ": " << t;
    }
    fAfterItem = t.rfind("- ", 0) == 0;
  }
}

}  // namespace
