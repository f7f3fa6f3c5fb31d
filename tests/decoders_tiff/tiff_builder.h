// Builds small TIFF files entry by entry for the cases that the tools do not
// make: odd tags, broken structure, chosen colour tables.  Layout: header,
// strip data, out-of-line tag values, then the directory (or the directory
// first, with SetDirectoryFirst, so that the last strip ends the file).
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class TiffBuilder {
 public:
  explicit TiffBuilder(bool fBigEndian = false) : big_(fBigEndian) {}

  TiffBuilder& Short(uint16_t tag, uint16_t v) { return Shorts(tag, {v}); }
  TiffBuilder& Long(uint16_t tag, uint32_t v) { return Longs(tag, {v}); }
  TiffBuilder& Shorts(uint16_t tag, const std::vector<uint16_t>& v) {
    Entry e{tag, 3, (uint32_t)v.size(), {}, false, 0};
    for (uint16_t x : v) put16(e.data, x);
    return add(e);
  }
  TiffBuilder& Longs(uint16_t tag, const std::vector<uint32_t>& v) {
    Entry e{tag, 4, (uint32_t)v.size(), {}, false, 0};
    for (uint32_t x : v) put32(e.data, x);
    return add(e);
  }
  // An entry whose value field holds exactly this number (an offset that
  // may point anywhere, a count that lies).
  TiffBuilder& Raw(uint16_t tag, uint16_t type, uint32_t count, uint32_t field) {
    return add(Entry{tag, type, count, {}, true, field});
  }
  TiffBuilder& Remove(uint16_t tag) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [tag](const Entry& e) { return e.tag == tag; }),
                   entries_.end());
    return *this;
  }
  // Strips: StripOffsets and StripByteCounts are added when the file is made,
  // unless the caller gave StripOffsets itself.
  TiffBuilder& Strip(const std::vector<uint8_t>& bytes) {
    strips_.push_back(bytes);
    return *this;
  }
  TiffBuilder& ClearStrips() {
    strips_.clear();
    return *this;
  }
  TiffBuilder& NextIFD(uint32_t ul) {
    next_ = ul;
    nextIsFirst_ = false;
    return *this;
  }
  TiffBuilder& NextIFDIsFirst() {
    nextIsFirst_ = true;
    return *this;
  }
  TiffBuilder& KeepEntryOrder() {
    sorted_ = false;
    return *this;
  }
  TiffBuilder& SetDirectoryFirst() {
    dirFirst_ = true;
    return *this;
  }

  std::vector<uint8_t> Build() const {
    std::vector<Entry> entries = entries_;
    bool ownOffsets = std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return e.tag == 273; });
    if (!ownOffsets && !strips_.empty()) {
      entries.push_back(Entry{273, 4, (uint32_t)strips_.size(), std::vector<uint8_t>(4 * strips_.size()), false, 0});
      std::vector<uint8_t> counts;
      for (auto& s : strips_) put32(counts, (uint32_t)s.size());
      entries.push_back(Entry{279, 4, (uint32_t)strips_.size(), counts, false, 0});
    }
    if (sorted_)
      std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });

    uint32_t cbDir = 2 + 12 * (uint32_t)entries.size() + 4;
    uint32_t cbOut = 0;
    for (auto& e : entries)
      if (!e.raw && e.data.size() > 4) cbOut += (uint32_t)e.data.size() + (e.data.size() & 1);
    uint32_t cbStrips = 0;
    for (auto& s : strips_) cbStrips += (uint32_t)s.size();

    uint32_t ulDir = dirFirst_ ? 8 : 8 + cbStrips + cbOut;
    ulDir += ulDir & 1;
    uint32_t ulStrips = dirFirst_ ? ulDir + cbDir + cbOut : 8;
    uint32_t ulOut = dirFirst_ ? ulDir + cbDir : 8 + cbStrips;

    // Strip offsets are known now.
    for (auto& e : entries)
      if (e.tag == 273 && !ownOffsets) {
        e.data.clear();
        uint32_t ul = ulStrips;
        for (auto& s : strips_) {
          put32(e.data, ul);
          ul += (uint32_t)s.size();
        }
      }

    std::vector<uint8_t> f;
    f.push_back(big_ ? 'M' : 'I');
    f.push_back(big_ ? 'M' : 'I');
    put16(f, 42);
    put32(f, ulDir);
    std::vector<uint8_t> dir, out;
    put16(dir, (uint16_t)entries.size());
    for (auto& e : entries) {
      put16(dir, e.tag);
      put16(dir, e.type);
      put32(dir, e.count);
      if (e.raw) {
        put32(dir, e.field);
      } else if (e.data.size() <= 4) {
        std::vector<uint8_t> field = e.data;
        field.resize(4, 0);
        dir.insert(dir.end(), field.begin(), field.end());
      } else {
        put32(dir, ulOut + (uint32_t)out.size());
        out.insert(out.end(), e.data.begin(), e.data.end());
        if (out.size() & 1) out.push_back(0);
      }
    }
    put32(dir, nextIsFirst_ ? ulDir : next_);

    auto pad_to = [&f](uint32_t ul) { f.resize(std::max<size_t>(f.size(), ul), 0); };
    if (dirFirst_) {
      pad_to(ulDir);
      f.insert(f.end(), dir.begin(), dir.end());
      f.insert(f.end(), out.begin(), out.end());
      for (auto& s : strips_) f.insert(f.end(), s.begin(), s.end());
    } else {
      for (auto& s : strips_) f.insert(f.end(), s.begin(), s.end());
      f.insert(f.end(), out.begin(), out.end());
      pad_to(ulDir);
      f.insert(f.end(), dir.begin(), dir.end());
    }
    return f;
  }

  // Writes the bytes of a file into the temporary folder; returns the path.
  static std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    // The process id keeps test runs that go on at once apart.
    std::string path = std::string(P_tmpdir) + "/pmvx_tiff_" + std::to_string(getpid()) + "_" + name + ".tif";
    FILE* pf = std::fopen(path.c_str(), "wb");
    if (pf) {
      std::fwrite(bytes.data(), 1, bytes.size(), pf);
      std::fclose(pf);
    }
    return path;
  }

 private:
  struct Entry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    std::vector<uint8_t> data;
    bool raw;
    uint32_t field;
  };

  TiffBuilder& add(const Entry& e) {
    Remove(e.tag);
    entries_.push_back(e);
    return *this;
  }
  void put16(std::vector<uint8_t>& v, uint16_t x) const {
    if (big_) {
      v.push_back((uint8_t)(x >> 8));
      v.push_back((uint8_t)x);
    } else {
      v.push_back((uint8_t)x);
      v.push_back((uint8_t)(x >> 8));
    }
  }
  void put32(std::vector<uint8_t>& v, uint32_t x) const {
    if (big_) {
      put16(v, (uint16_t)(x >> 16));
      put16(v, (uint16_t)x);
    } else {
      put16(v, (uint16_t)x);
      put16(v, (uint16_t)(x >> 16));
    }
  }

  bool big_;
  std::vector<Entry> entries_;
  std::vector<std::vector<uint8_t>> strips_;
  uint32_t next_ = 0;
  bool nextIsFirst_ = false;
  bool sorted_ = true;
  bool dirFirst_ = false;
};
