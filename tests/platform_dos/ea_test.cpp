// Extended attributes on the Linux user attributes of a real file system:
// the name mapping, names in any case, enumeration, reading a list, setting
// a list together (and giving back what a failed list had changed), and the
// file system's limits, also on a ramfs, which has no user attributes.
#include <gtest/gtest.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pmvx/automation.h"
#include "pmvx/dos.h"
#include "support/ramfs_run.h"

namespace fs = std::filesystem;

namespace {

// An FEA2LIST or GEA2LIST built byte by byte, entries on 4-byte boundaries.
struct ListBuilder {
  // The first four bytes stand for cbList and are reserved here, so the first entry starts at
  // offset 4.
  std::vector<BYTE> bytes = std::vector<BYTE>(4, 0);
  // Offset of the newest entry. 0 means there is none yet, which no real entry can have because
  // cbList lies there.
  size_t last = 0;
  // A null pvalue gives the GEA2 layout (offset, name length, name, NUL); otherwise fEA, the value
  // length and the value are added for FEA2. One list must keep to one kind. Take bytes.data() for
  // a call only after the last add, since growing the vector can move the buffer.
  void add(const std::string& name, const std::string* pvalue) {
    if (last) {
      while (bytes.size() % 4) bytes.push_back(0);
      // The previous entry learns its distance to the next one only now, after the padding.
      // Example: .COMMENTS with a 5-byte value takes 23 bytes from offset 4 to 27, is padded to
      // 28, and gets the offset 24.
      ULONG off = (ULONG)(bytes.size() - last);
      memcpy(&bytes[last], &off, 4);
    }
    last = bytes.size();
    // The next-entry offset starts as 0, which marks the last entry, and stays so unless another
    // add follows.
    for (int i = 0; i < 4; ++i) bytes.push_back(0);
    if (pvalue) bytes.push_back(0);  // fEA
    bytes.push_back((BYTE)name.size());
    if (pvalue) {
      // The value length is 16 bits, low byte first, so a value must stay below 65536 bytes to be
      // described correctly.
      bytes.push_back((BYTE)(pvalue->size() & 0xff));
      bytes.push_back((BYTE)(pvalue->size() >> 8));
    }
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
    if (pvalue) bytes.insert(bytes.end(), pvalue->begin(), pvalue->end());
    // cbList counts itself and is rewritten after each add, so the list is complete whenever the
    // caller stops adding.
    ULONG cb = (ULONG)bytes.size();
    memcpy(bytes.data(), &cb, 4);
  }
};

// Sets all pairs with one call, so that a failure concerns the list as a whole. The order of the
// pairs is kept, which the tests of a half-set list depend on. An empty value asks for the
// attribute's removal.
APIRET set_values(const std::string& path, const std::vector<std::pair<std::string, std::string>>& values) {
  ListBuilder fea;
  for (const auto& v : values) fea.add(v.first, &v.second);
  EAOP2 eaop{nullptr, reinterpret_cast<PFEA2LIST>(fea.bytes.data()), 0};
  return DosSetPathInfo(path.c_str(), FIL_QUERYEASIZE, &eaop, sizeof eaop, DSPI_WRTTHRU);
}

// The values of the names, read with one FIL_QUERYEASFROMLIST call; a
// missing attribute reads as "".
APIRET query_values(const std::string& path, const std::vector<std::string>& names, std::vector<std::string>* pout,
                    ULONG cbRoom = 70000) {
  ListBuilder gea;
  for (const auto& n : names) gea.add(n, nullptr);
  // The buffer is four bytes longer than the room that is announced, so writing the length is
  // within bounds even for a tiny cbRoom.
  std::vector<BYTE> out(cbRoom + 4);
  ULONG cb = cbRoom;
  // On the way in, cbList tells the call how much room there is; on the way out it is the length
  // of the result, which the loop below checks against.
  memcpy(out.data(), &cb, 4);
  EAOP2 eaop{reinterpret_cast<PGEA2LIST>(gea.bytes.data()), reinterpret_cast<PFEA2LIST>(out.data()), 0};
  APIRET rc = DosQueryPathInfo(path.c_str(), FIL_QUERYEASFROMLIST, &eaop, sizeof eaop);
  // Cleared before the return code is looked at, so after an error the caller never sees values
  // from an earlier query.
  pout->clear();
  if (rc) return rc;
  const FEA2LIST* pfl = reinterpret_cast<const FEA2LIST*>(out.data());
  const BYTE* p = reinterpret_cast<const BYTE*>(pfl->list);
  // The first entry is read before any end test, so callers must ask for at least one name. An
  // offset of 0 ends the list.
  for (;;) {
    const FEA2* pfea = reinterpret_cast<const FEA2*>(p);
    // The entry's fixed part, name, NUL and value must all end within the returned cbList, not
    // merely within the buffer.
    EXPECT_LE(p + offsetof(FEA2, szName) + pfea->cbName + 1 + pfea->cbValue, out.data() + pfl->cbList);
    // The value begins after the name's NUL and is taken by its length, so NUL bytes inside it
    // survive.
    pout->emplace_back(pfea->szName + pfea->cbName + 1, pfea->cbValue);
    if (!pfea->oNextEntryOffset) break;
    p += pfea->oNextEntryOffset;
  }
  return NO_ERROR;
}

// The names an enumeration gives, cPerCall entries per call.
std::vector<std::string> enum_names(const std::string& path, ULONG cPerCall, std::vector<USHORT>* pcbValues = nullptr) {
  std::vector<std::string> names;
  // Room for the largest possible entry, times the entries asked for, so overflow cannot be the
  // reason for a short answer.
  std::vector<BYTE> buf(cPerCall * CB_DENA2_MAX);
  // Ordinals start at 1 and advance by the count returned, not the count asked for. With three
  // attributes and two per call: ordinal 1 gives two, ordinal 3 gives one, ordinal 4 gives none
  // and ends the loop.
  for (ULONG ord = 1;;) {
    // The count is both input and output, so it must be set again before each call.
    ULONG c = cPerCall;
    APIRET rc = DosEnumAttribute(ENUMEA_REFTYPE_PATH, const_cast<char*>(path.c_str()), ord, buf.data(),
                                 (ULONG)buf.size(), &c, ENUMEA_LEVEL_NO_VALUE);
    EXPECT_EQ(rc, (APIRET)NO_ERROR);
    // EXPECT_EQ only records a failure; without this exit an error could repeat the same call for
    // ever.
    if (rc || c == 0) break;
    const BYTE* p = buf.data();
    for (ULONG i = 0; i < c; ++i) {
      const DENA2* pd = reinterpret_cast<const DENA2*>(p);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 4, 0u);
      names.emplace_back(pd->szName, pd->cbName);
      if (pcbValues) pcbValues->push_back(pd->cbValue);
      // The offset must be 0 in the last returned entry and in no other, also when the call
      // returns fewer entries than asked for.
      EXPECT_EQ(pd->oNextEntryOffset == 0, i + 1 == c);
      p += pd->oNextEntryOffset;
    }
    ord += c;
  }
  return names;
}

// The names as Linux stores them, with the "user." prefix and in their stored case, read without
// the code under test. An error gives n = -1, so the loop does not run and the list is empty.
std::vector<std::string> linux_names(const std::string& path) {
  char buf[4096];
  ssize_t n = listxattr(path.c_str(), buf, sizeof buf);
  std::vector<std::string> names;
  for (ssize_t i = 0; i < n; i += (ssize_t)strlen(buf + i) + 1) names.emplace_back(buf + i);
  return names;
}

std::string linux_value(const std::string& path, const std::string& name) {
  char buf[8192];
  ssize_t n = getxattr(path.c_str(), name.c_str(), buf, sizeof buf);
  return n < 0 ? std::string("<none>") : std::string(buf, (size_t)n);
}

// Each test gets a folder and file of its own on a real file system, starting without user
// attributes. Where these are not supported, the skip in SetUp keeps the test body from running,
// while TearDown still cleans up.
class Attributes : public ::testing::Test {
 protected:
  void SetUp() override {
    // In the build folder: the disk the sources are on, where /tmp may be a
    // file system without user attributes.
    char tmpl[] = PMVX_BINARY_DIR "/pmvx-ea-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    file_ = dir_ + "/a.bmp";
    // The temporary stream closes at the end of this statement, so the file exists before the
    // attribute probe.
    std::ofstream(file_) << "BM";
    if (setxattr(file_.c_str(), "user.pmvx.test", "1", 1, 0) != 0)
      GTEST_SKIP() << "the test folder's file system has no user attributes";
    // The probe must go, because several tests compare the complete list of names.
    removexattr(file_.c_str(), "user.pmvx.test");
  }
  void TearDown() override {
    // A fault stays set after the call that made it, and some tests end with one in place. Error 0
    // resets both kinds so that the next test starts without them.
    PmvxAutoFaultAttributes(PMVX_EA_FAULT_ALL, nullptr, 0);
    PmvxAutoFaultAttributes(PMVX_EA_FAULT_SET, nullptr, 0);
    fs::remove_all(dir_);
  }
  std::string dir_, file_;
};

TEST_F(Attributes, AProgramNameIsAUserAttributeWithItsValueUnchanged) {
  // The length is given because the value holds NUL bytes; built from the literal alone, the
  // string would stop after two bytes.
  std::string value("\xDF\xFF\0\0\0\0", 6);
  ASSERT_EQ(set_values(file_, {{".COMMENTS", value}, {"xdg.comment", "two\nlines"}}), (APIRET)NO_ERROR);
  // The Linux name is "user." followed by the program's name, so a name that begins with a dot
  // shows two dots.
  EXPECT_EQ(linux_value(file_, "user..COMMENTS"), value);
  EXPECT_EQ(linux_value(file_, "user.xdg.comment"), "two\nlines");
  std::vector<std::string> got;
  // A missing name does not fail the query: it keeps its place among the answers with an empty
  // value.
  ASSERT_EQ(query_values(file_, {".COMMENTS", "missing", "xdg.comment"}, &got), (APIRET)NO_ERROR);
  EXPECT_EQ(got, (std::vector<std::string>{value, "", "two\nlines"}));
}

TEST_F(Attributes, NamesMatchInAnyCaseAndAWriteKeepsTheStoredSpelling) {
  ASSERT_EQ(setxattr(file_.c_str(), "user..comments", "old", 3, 0), 0);
  std::vector<std::string> got;
  ASSERT_EQ(query_values(file_, {".COMMENTS"}, &got), (APIRET)NO_ERROR);
  EXPECT_EQ(got, std::vector<std::string>{"old"});
  ASSERT_EQ(set_values(file_, {{".Comments", "new"}}), (APIRET)NO_ERROR);
  // Linux names are case-sensitive, so a write that did not look for the stored spelling would
  // leave a second attribute, "user..Comments", beside the first.
  EXPECT_EQ(linux_names(file_), std::vector<std::string>{"user..comments"});
  EXPECT_EQ(linux_value(file_, "user..comments"), "new");
  // An empty value removes the attribute, in whatever case it is named.
  ASSERT_EQ(set_values(file_, {{".COMMENTS", ""}}), (APIRET)NO_ERROR);
  EXPECT_TRUE(linux_names(file_).empty());
}

TEST_F(Attributes, EnumerationGivesEveryUserNameWithItsValueSize) {
  ASSERT_EQ(setxattr(file_.c_str(), "user.A", "1", 1, 0), 0);
  ASSERT_EQ(setxattr(file_.c_str(), "user..COMMENTS", "12345", 5, 0), 0);
  // An attribute with an empty value can be made through Linux, and enumeration must still list
  // it, with size 0.
  ASSERT_EQ(setxattr(file_.c_str(), "user.a.longer.name", "", 0, 0), 0);
  std::vector<std::string> want;
  // Cuts off the five characters of "user.". The expected order is the one listxattr gives.
  for (const std::string& n : linux_names(file_)) want.push_back(n.substr(5));
  // One entry per call, two with a partly filled last call, and five, more than the three that
  // exist.
  for (ULONG per : {1u, 2u, 5u}) {
    std::vector<USHORT> sizes;
    std::vector<std::string> got = enum_names(file_, per, &sizes);
    EXPECT_EQ(got, want) << per << " per call";
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_EQ(sizes[i], got[i] == ".COMMENTS" ? 5 : got[i] == "A" ? 1 : 0) << got[i];
  }
  // Past the last entry: no entry and no error; a buffer too small: overflow.
  BYTE buf[CB_DENA2_MAX];
  ULONG c = 1;
  // Ordinal 4 is the first one past the three attributes.
  EXPECT_EQ(DosEnumAttribute(ENUMEA_REFTYPE_PATH, const_cast<char*>(file_.c_str()), 4, buf, sizeof buf, &c,
                             ENUMEA_LEVEL_NO_VALUE),
            (APIRET)NO_ERROR);
  EXPECT_EQ(c, 0u);
  c = 1;
  // Even the shortest entry, for the name A, needs ten bytes: eight of fixed fields, the letter
  // and its NUL.
  EXPECT_EQ(DosEnumAttribute(ENUMEA_REFTYPE_PATH, const_cast<char*>(file_.c_str()), 1, buf, 9, &c,
                             ENUMEA_LEVEL_NO_VALUE),
            (APIRET)ERROR_BUFFER_OVERFLOW);
}

TEST_F(Attributes, BadListsAndMissingFilesAreRefused) {
  std::vector<std::string> got;
  // Eight bytes cannot hold cbList and an entry, even though the attribute is missing and its
  // value empty.
  EXPECT_EQ(query_values(file_, {".COMMENTS"}, &got, 8), (APIRET)ERROR_BUFFER_OVERFLOW);
  ASSERT_EQ(setxattr(file_.c_str(), "user.big", std::string(500, 'x').c_str(), 500, 0), 0);
  // The name matches "user.big" in another case, so it is the 500-byte value that exceeds the 100
  // bytes of room.
  EXPECT_EQ(query_values(file_, {"BIG"}, &got, 100), (APIRET)ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(query_values(dir_ + "/none.bmp", {".COMMENTS"}, &got), (APIRET)ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(set_values(dir_ + "/none.bmp", {{".COMMENTS", "x"}}), (APIRET)ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(set_values(file_, {{"", "x"}}), (APIRET)ERROR_INVALID_EA_NAME);
  // With "user." in front, 251 characters make 256, one more than the 255 Linux allows in an
  // attribute name.
  EXPECT_EQ(set_values(file_, {{std::string(251, 'n'), "x"}}), (APIRET)ERROR_INVALID_EA_NAME);
  // A list whose cbList ends inside its entry.
  ListBuilder fea;
  std::string v = "value";
  fea.add(".COMMENTS", &v);
  // Only the count is shortened; the bytes are still there, so the list must be judged by cbList.
  ULONG cbShort = (ULONG)fea.bytes.size() - 2;
  memcpy(fea.bytes.data(), &cbShort, 4);
  EAOP2 eaop{nullptr, reinterpret_cast<PFEA2LIST>(fea.bytes.data()), 0};
  EXPECT_EQ(DosSetPathInfo(file_.c_str(), FIL_QUERYEASIZE, &eaop, sizeof eaop, 0), (APIRET)ERROR_EA_LIST_INCONSISTENT);
  // The bad list must be refused before anything is written.
  EXPECT_EQ(linux_value(file_, "user..COMMENTS"), "<none>");
}

TEST_F(Attributes, AListThatCannotBeSetWhollyLeavesTheFileAsItWas) {
  ASSERT_EQ(set_values(file_, {{".COMMENTS", "old"}}), (APIRET)NO_ERROR);
  struct Case {
    const char* what;
    int err;
    APIRET rc;
  } cases[] = {
      {"full", ENOSPC, ERROR_EAS_DIDNT_FIT},
      {"too large", E2BIG, ERROR_EAS_DIDNT_FIT},
      {"read-only", EROFS, ERROR_WRITE_PROTECT},
      {"not supported", ENOTSUP, ERROR_EAS_NOT_SUPPORTED},
  };
  for (const Case& c : cases) {
    // The fault hits the last of three names, given in another case. By then .COMMENTS has been
    // overwritten and new.one created, so undoing needs both kinds of step: putting an old value
    // back and removing a new attribute.
    PmvxAutoFaultAttributes(PMVX_EA_FAULT_SET, "XDG.COMMENT", c.err);
    EXPECT_EQ(set_values(file_, {{".COMMENTS", "new"}, {"new.one", "n"}, {"xdg.comment", "new"}}), c.rc) << c.what;
    // Comparing the whole list shows that new.one is gone as well.
    EXPECT_EQ(linux_names(file_), std::vector<std::string>{"user..COMMENTS"}) << c.what;
    EXPECT_EQ(linux_value(file_, "user..COMMENTS"), "old") << c.what;
  }
}

// The file system itself refuses the second value: ext4 keeps all of a
// file's attributes in one block.
TEST_F(Attributes, AFullAttributeBlockGivesBackTheFirstValue) {
  struct statfs sfs {};
  ASSERT_EQ(statfs(dir_.c_str(), &sfs), 0);
  if (sfs.f_type != 0xEF53 || sfs.f_bsize != 4096) GTEST_SKIP() << "needs ext4 with 4 KiB blocks";
  // Large inodes or values in inodes of their own (ea_inode) hold more.
  std::string probe = dir_ + "/probe.bmp";
  std::ofstream(probe) << "BM";
  // Together the three values are 4200 bytes, more than a 4096-byte block, while the first two,
  // 3000 bytes, fit. So it is the third that fails.
  std::string f(2000, 'f'), a(1000, 'a'), b(1200, 'b');
  // Tried on another file with the same sizes, directly through Linux, so that file_ keeps its
  // attribute space free.
  bool fRoomy = setxattr(probe.c_str(), "user.filler", f.data(), f.size(), 0) == 0 &&
                setxattr(probe.c_str(), "user.a", a.data(), a.size(), 0) == 0 &&
                setxattr(probe.c_str(), "user.b", b.data(), b.size(), 0) == 0;
  if (fRoomy) GTEST_SKIP() << "this ext4 holds more than one block of attributes per file";
  ASSERT_EQ(set_values(file_, {{".COMMENTS", "old"}, {"filler", std::string(2000, 'f')}}), (APIRET)NO_ERROR);
  // The 1000-byte value replaces "old" beside the filler and fits; the 1200-byte one then does
  // not, so the first must be undone.
  EXPECT_EQ(set_values(file_, {{".COMMENTS", std::string(1000, 'n')}, {"xdg.comment", std::string(1200, 'n')}}),
            (APIRET)ERROR_EAS_DIDNT_FIT);
  EXPECT_EQ(linux_value(file_, "user..COMMENTS"), "old");
  EXPECT_EQ(linux_value(file_, "user.xdg.comment"), "<none>");
}

TEST_F(Attributes, TheLargestValueComesFromTheFileSystemType) {
  EASIZEBUF eas{};
  ULONG cb = 0;
  ASSERT_EQ(DosFSCtl(&eas, sizeof eas, &cb, nullptr, 0, nullptr, FSCTL_MAX_EASIZE, file_.c_str(), 0, FSCTL_PATHNAME),
            (APIRET)NO_ERROR);
  EXPECT_EQ(cb, sizeof eas);
  EXPECT_GE(eas.cbMaxEASize, 1024);
  struct statfs sfs {};
  ASSERT_EQ(statfs(dir_.c_str(), &sfs), 0);
  if (sfs.f_type == 0xEF53) {
    // With 4096-byte blocks this is 4096 - 308 = 3788.
    EXPECT_EQ(eas.cbMaxEASize, sfs.f_bsize - 308);
    // The value it names fits, with the longest name.
    std::string name(CCHMAXEANAME, 'n');
    EXPECT_EQ(set_values(file_, {{name, std::string(eas.cbMaxEASize, 'v')}}), (APIRET)NO_ERROR);
  }
  EXPECT_EQ(DosFSCtl(&eas, sizeof eas, &cb, nullptr, 0, nullptr, FSCTL_MAX_EASIZE, (dir_ + "/none").c_str(), 0,
                     FSCTL_PATHNAME),
            (APIRET)ERROR_FILE_NOT_FOUND);
  PmvxAutoFaultAttributes(PMVX_EA_FAULT_ALL, nullptr, ENOTSUP);
  EXPECT_EQ(DosFSCtl(&eas, sizeof eas, &cb, nullptr, 0, nullptr, FSCTL_MAX_EASIZE, file_.c_str(), 0, FSCTL_PATHNAME),
            (APIRET)ERROR_EAS_NOT_SUPPORTED);
}

// --- a file system without user attributes ----------------------------------------------

TEST(AttributesOnRamfs, Inside) {
  const char* pszDir = RamfsDir();
  // Run in the ordinary way, this test has no ramfs folder and skips; the next test starts it
  // again where there is one.
  if (!pszDir) GTEST_SKIP() << "runs inside the namespace of AttributesOnRamfs.NoneAreSupported";
  std::string file = std::string(pszDir) + "/a.bmp";
  std::ofstream(file) << "BM";
  EASIZEBUF eas{1, 1};
  EXPECT_EQ(DosFSCtl(&eas, sizeof eas, nullptr, nullptr, 0, nullptr, FSCTL_MAX_EASIZE, file.c_str(), 0, FSCTL_PATHNAME),
            (APIRET)ERROR_EAS_NOT_SUPPORTED);
  // Writing is an error here, but enumeration and query answer as for a file that has no
  // attributes, so programs that only read need no special case.
  EXPECT_EQ(set_values(file, {{".COMMENTS", "x"}}), (APIRET)ERROR_EAS_NOT_SUPPORTED);
  EXPECT_TRUE(enum_names(file, 1).empty());
  std::vector<std::string> got;
  EXPECT_EQ(query_values(file, {".COMMENTS"}, &got), (APIRET)NO_ERROR);
  EXPECT_EQ(got, std::vector<std::string>{""});
}

TEST(AttributesOnRamfs, NoneAreSupported) {
  if (RamfsDir()) GTEST_SKIP();
  std::string out;
  int status = RunTestsOnRamfs("AttributesOnRamfs.Inside", &out);
  // -1 means that the ramfs run could not be set up, which is no failure of the code under test.
  if (status == -1) GTEST_SKIP() << "no user namespaces here: " << out;
  EXPECT_EQ(status, 0) << out;
  // A zero status is not enough: a run in which the inner test skipped also ends with 0, so its OK
  // line must be present.
  EXPECT_NE(out.find("[       OK ] AttributesOnRamfs.Inside"), std::string::npos) << out;
}

}  // namespace
