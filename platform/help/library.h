// The help library: a UTF-8 text file of panels keyed by panel id (the
// format is described in docs/help-format.md), read into memory once, and
// turned into the HTML pages the help window shows.  Finding the file and
// the instances that use it are help/instance.cpp's.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "pmvx/types.h"

namespace pmvx::help {

struct Block {
  enum Kind { kParagraph, kItem, kHeading } kind = kParagraph;
  std::string text;  // with the [[id]] / [[id|text]] link marks still in it
};

struct Panel {
  USHORT id = 0;
  std::string title;
  std::vector<std::string> index;  // index terms of the panel
  std::vector<Block> blocks;
  int line = 0;  // where the panel starts, for messages
};

struct Library {
  std::string path;
  std::map<USHORT, Panel> panels;
  USHORT using_panel = 0;  // the panel marked :using, 0 for none
};

// The most a library file may hold; a larger file is refused.
constexpr size_t kMaxLibraryBytes = 8u << 20;

// Parses the text of a library.  On a fault returns false with "line N: ..."
// in *error; lib is then incomplete.
bool parse_library(const std::string& text, Library* lib, std::string* error);
// Reads and parses a file; an error text says what went wrong.
enum class LoadStatus { kOk, kOpenFailed, kReadFailed, kInvalid };
LoadStatus load_library(const std::string& path, Library* lib, std::string* error);

// The HTML of a panel and of the index page (every panel title and index
// term, sorted, each a link).  Links are <a href="panel:ID">.
std::string render_panel(const Library& lib, const Panel& panel);
std::string render_index(const Library& lib);
// Index entries: (term, panel id), sorted without regard to case.
std::vector<std::pair<std::string, USHORT>> index_entries(const Library& lib);

}  // namespace pmvx::help
