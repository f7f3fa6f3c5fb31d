// Reading the help library and rendering its panels.  A library is read
// line by line: ":" directives open panels and give their index terms, the
// other lines are the panel's text (paragraphs, "- " list items, "== "
// headings) with [[id]] links.  Every fault is reported with its line, and a
// link to a panel the library lacks is a fault too, so a library that loads
// has no dead links.
#include "help/library.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace pmvx::help {
namespace {

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

bool parse_id(const std::string& s, USHORT* id) {
  // Five digits are enough for 65535 and keep v at 99999 or less, so the sum cannot overflow.
  // Leading zeros count as digits: "00012" is 12, "000012" is refused.
  if (s.empty() || s.size() > 5) return false;
  ULONG v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (ULONG)(c - '0');
  }
  // Zero is refused because it stands for "no panel" in using_panel and in help requests.
  if (v == 0 || v > 65535) return false;
  *id = (USHORT)v;
  return true;
}

std::string at_line(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

// Takes the text one line at a time through directive and text_line, which return false at the
// first fault with *error filled in. The current panel and the open block carry over from line to
// line.
struct Parser {
  Library* lib;
  std::string* error;
  // Points into the library's map. It stays valid as panels are added, because std::map does not
  // move its elements.
  Panel* panel = nullptr;
  // Points at the last element of panel->blocks, which the next push_back may move, so every push
  // must be followed by setting or clearing it.
  Block* open = nullptr;  // the paragraph or item that further lines continue
  // Links found, checked once every panel is known.
  std::vector<std::pair<USHORT, int>> links;

  bool fail(int line, const std::string& what) {
    *error = at_line(line, what);
    return false;
  }

  // For ":panel 12 Printing a file", word is ":panel" and rest is "12 Printing a file"; the second
  // split then gives id 12 and the title "Printing a file".
  bool directive(int line, const std::string& text) {
    size_t sp = text.find_first_of(" \t");
    std::string word = text.substr(0, sp);
    std::string rest = sp == std::string::npos ? "" : trim(text.substr(sp));
    if (word == ":panel") {
      size_t sp2 = rest.find_first_of(" \t");
      USHORT id = 0;
      if (!parse_id(rest.substr(0, sp2), &id)) return fail(line, "a panel id is a number from 1 to 65535");
      std::string title = sp2 == std::string::npos ? "" : trim(rest.substr(sp2));
      if (title.empty()) return fail(line, "panel " + std::to_string(id) + " has no title");
      // Must come before the lookup below, since operator[] creates a missing panel and would
      // return an existing one without complaint.
      if (lib->panels.count(id)) return fail(line, "panel " + std::to_string(id) + " is defined twice");
      panel = &lib->panels[id];
      panel->id = id;
      panel->title = title;
      panel->line = line;
      open = nullptr;
      return true;
    }
    if (!panel) return fail(line, "\"" + word + "\" before the first :panel");
    if (word == ":index") {
      if (rest.empty()) return fail(line, ":index needs a term");
      // The whole rest of the line is one term, spaces included. The open block is left alone, so
      // text after an :index line still continues the paragraph before it.
      panel->index.push_back(rest);
      return true;
    }
    if (word == ":using") {
      // Repeating :using inside the same panel is accepted; only a second panel claiming it is a
      // fault.
      if (lib->using_panel && lib->using_panel != panel->id) return fail(line, ":using is given twice");
      lib->using_panel = panel->id;
      return true;
    }
    return fail(line, "unknown directive \"" + word + "\"");
  }

  // Checks the form of each link and notes its target with the line number. Whether the target
  // exists is left to parse_library, as the panel may come further down.
  bool scan_links(int line, const std::string& text) {
    size_t pos = 0;
    while ((pos = text.find("[[", pos)) != std::string::npos) {
      // Lines are scanned one by one, so a link must close on the line it opens on, even inside a
      // paragraph that runs over several lines.
      size_t end = text.find("]]", pos + 2);
      if (end == std::string::npos) return fail(line, "a link \"[[\" without \"]]\"");
      std::string inner = text.substr(pos + 2, end - pos - 2);
      // In "[[12|Printing]]" the bar is at 2, giving id 12 and the text "Printing". Without a bar,
      // substr takes the whole inner text as the id.
      size_t bar = inner.find('|');
      USHORT id = 0;
      if (!parse_id(trim(inner.substr(0, bar)), &id)) return fail(line, "a link needs a panel id: [[id]] or [[id|text]]");
      if (bar != std::string::npos && trim(inner.substr(bar + 1)).empty()) return fail(line, "a link with an empty text");
      links.emplace_back(id, line);
      pos = end + 2;
    }
    return true;
  }

  bool text_line(int line, const std::string& raw) {
    std::string text = trim(raw);
    // An empty line ends the open paragraph or item, so the next plain line starts a new
    // paragraph.
    if (text.empty()) {
      open = nullptr;
      return true;
    }
    if (!panel) return fail(line, "text before the first :panel");
    if (!scan_links(line, text)) return false;
    if (text.rfind("== ", 0) == 0) {
      panel->blocks.push_back({Block::kHeading, trim(text.substr(3))});
      open = nullptr;
      return true;
    }
    if (text.rfind("- ", 0) == 0) {
      panel->blocks.push_back({Block::kItem, trim(text.substr(2))});
      open = &panel->blocks.back();
      return true;
    }
    // A plain line continues the open paragraph or list item, joined by one space. After a heading
    // nothing is open, so the text starts a paragraph.
    if (open) {
      open->text += ' ';
      open->text += text;
      return true;
    }
    panel->blocks.push_back({Block::kParagraph, text});
    open = &panel->blocks.back();
    return true;
  }
};

void append_escaped(std::string* out, const std::string& s) {
  for (char c : s) {
    switch (c) {
      case '&': *out += "&amp;"; break;
      case '<': *out += "&lt;"; break;
      case '>': *out += "&gt;"; break;
      case '"': *out += "&quot;"; break;
      default: *out += c;
    }
  }
}

// Only the text needs escaping; the target is built from a number.
void append_link(std::string* out, USHORT id, const std::string& text) {
  *out += "<a href=\"panel:" + std::to_string(id) + "\">";
  append_escaped(out, text);
  *out += "</a>";
}

// Text with its [[id]] links made into anchors; the marks were checked when
// the library was read.
void append_inline(std::string* out, const Library& lib, const std::string& s) {
  size_t pos = 0;
  while (pos < s.size()) {
    size_t b = s.find("[[", pos);
    size_t e = b == std::string::npos ? std::string::npos : s.find("]]", b + 2);
    // Whatever follows the last complete link is written out as plain text.
    if (e == std::string::npos) {
      append_escaped(out, s.substr(pos));
      return;
    }
    append_escaped(out, s.substr(pos, b - pos));
    std::string inner = s.substr(b + 2, e - b - 2);
    size_t bar = inner.find('|');
    USHORT id = (USHORT)std::strtoul(trim(inner.substr(0, bar)).c_str(), nullptr, 10);
    std::string label;
    if (bar != std::string::npos) {
      label = trim(inner.substr(bar + 1));
    } else {
      auto it = lib.panels.find(id);
      // A link without its own text shows the title of its target: "See [[12]]." becomes "See ",
      // an anchor with the title of panel 12, and ".".
      label = it != lib.panels.end() ? it->second.title : std::to_string(id);
    }
    append_link(out, id, label);
    pos = e + 2;
  }
}

std::string lower(const std::string& s) {
  std::string r = s;
  // The cast is needed because std::tolower is undefined for negative values, which the bytes of
  // non-ASCII text have where char is signed.
  for (char& c : r) c = (char)std::tolower((unsigned char)c);
  return r;
}

}  // namespace

bool parse_library(const std::string& text, Library* lib, std::string* error) {
  Parser p{lib, error};
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    // getline leaves the carriage return of a CRLF file in place, and trim does not remove it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A '#' in the first column makes the line a comment. It is skipped entirely, so it does not
    // end an open paragraph.
    if (line.rfind("#", 0) == 0) continue;
    // A directive must start in the first column; an indented ":panel" is ordinary text.
    bool ok = line.rfind(":", 0) == 0 ? p.directive(n, trim(line)) : p.text_line(n, line);
    if (!ok) return false;
  }
  if (lib->panels.empty()) {
    *error = "the library holds no panel";
    return false;
  }
  // Checked only after the last line, so a panel may link to one defined later. The fault is
  // reported at the line of the link.
  for (const auto& [id, at] : p.links)
    if (!lib->panels.count(id)) return p.fail(at, "a link to panel " + std::to_string(id) + ", which does not exist");
  return true;
}

LoadStatus load_library(const std::string& path, Library* lib, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    *error = "cannot open " + path;
    return LoadStatus::kOpenFailed;
  }
  std::string text;
  char buf[65536];
  // The last, partly filled block makes read fail although it delivered bytes, so gcount decides
  // whether there is something to append.
  while (f.read(buf, sizeof buf) || f.gcount() > 0) {
    text.append(buf, (size_t)f.gcount());
    // Tested after each block, so at most one 64 KB block beyond the limit is ever held in memory.
    if (text.size() > kMaxLibraryBytes) {
      *error = path + " is larger than a help library may be";
      return LoadStatus::kInvalid;
    }
    if (f.eof()) break;
  }
  if (f.bad()) {
    *error = "cannot read " + path;
    return LoadStatus::kReadFailed;
  }
  lib->path = path;
  if (!parse_library(text, lib, error)) return LoadStatus::kInvalid;
  return LoadStatus::kOk;
}

std::string render_panel(const Library& lib, const Panel& panel) {
  std::string out = "<html><body><h2>";
  append_escaped(&out, panel.title);
  out += "</h2>\n";
  bool in_list = false;
  for (const Block& b : panel.blocks) {
    // Items carry no list of their own: the first of a run opens the <ul>, the next block of
    // another kind closes it, and a list that ends the panel is closed after the loop.
    if (b.kind == Block::kItem && !in_list) out += "<ul>\n";
    if (b.kind != Block::kItem && in_list) out += "</ul>\n";
    in_list = b.kind == Block::kItem;
    const char* tag = b.kind == Block::kItem ? "li" : b.kind == Block::kHeading ? "h3" : "p";
    out += std::string("<") + tag + ">";
    append_inline(&out, lib, b.text);
    out += std::string("</") + tag + ">\n";
  }
  if (in_list) out += "</ul>\n";
  out += "</body></html>\n";
  return out;
}

std::vector<std::pair<std::string, USHORT>> index_entries(const Library& lib) {
  std::vector<std::pair<std::string, USHORT>> all;
  std::set<std::pair<std::string, USHORT>> seen;
  for (const auto& [id, p] : lib.panels) {
    std::vector<std::string> terms = p.index;
    // The title goes first, so its spelling wins over an index term that differs only in case.
    terms.insert(terms.begin(), p.title);
    for (const std::string& t : terms)
      if (seen.insert({lower(t), id}).second) all.emplace_back(t, id);
  }
  // Terms equal but for case are ordered by panel id. The same term in two panels is kept twice,
  // once for each.
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
    std::string la = lower(a.first), lb = lower(b.first);
    return la != lb ? la < lb : a.second < b.second;
  });
  return all;
}

std::string render_index(const Library& lib) {
  std::string out = "<html><body><h2>Help index</h2>\n";
  // Zero matches no heading, so the first entry always starts a group.
  char letter = 0;
  bool open = false;
  for (const auto& [term, id] : index_entries(lib)) {
    // The parser refuses empty titles and terms, so each has a first character.
    char first = (char)std::toupper((unsigned char)term[0]);
    // Terms that do not begin with a letter go under '#', for example "3D view".
    if (!std::isalpha((unsigned char)first)) first = '#';
    if (first != letter) {
      if (open) out += "</p>\n";
      out += std::string("<h3>") + first + "</h3>\n<p>";
      letter = first;
      open = true;
    } else {
      out += "<br>\n";
    }
    append_link(&out, id, term);
  }
  if (open) out += "</p>\n";
  out += "</body></html>\n";
  return out;
}

}  // namespace pmvx::help
