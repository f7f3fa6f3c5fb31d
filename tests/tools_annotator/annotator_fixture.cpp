#include "annotator_fixture.h"

#include <stdlib.h>
#include <sys/xattr.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/annotation.h"
#include "pmvx/automation.h"
#include "support/headless_environment.h"

namespace {

// Every test of this folder runs with the headless view installed before the
// first message queue exists, the program's resources registered, and a
// user profile of its own.
const auto* const g_env = AddHeadlessEnvironment(HEADLESS_RESOURCES | HEADLESS_PRIVATE_PROFILE);

}  // namespace

void AnnotatorFiles::SetUp() {
  // In the build folder: the disk the sources are on, where /tmp may be a
  // file system without user attributes.
  char szTemplate[] = PMVX_BINARY_DIR "/pmvx-annotator-XXXXXX";
  ASSERT_NE(mkdtemp(szTemplate), nullptr);
  dir_ = szTemplate;
  file_ = dir_ + "/photo.bmp";
  std::ofstream(file_) << "BM";
  if (setxattr(file_.c_str(), "user.pmvx.test", "1", 1, 0) != 0)
    GTEST_SKIP() << "the test folder's file system has no user attributes";
  removexattr(file_.c_str(), "user.pmvx.test");
}

void AnnotatorFiles::TearDown() {
  PmvxAutoFaultAttributes(PMVX_EA_FAULT_ALL, nullptr, 0);
  PmvxAutoFaultAttributes(PMVX_EA_FAULT_SET, nullptr, 0);
  std::filesystem::remove_all(dir_);
}

void AnnotatorFiles::Clear() {
  char buf[4096];
  ssize_t n = listxattr(file_.c_str(), buf, sizeof buf);
  for (ssize_t i = 0; i < n; i += (ssize_t)strlen(buf + i) + 1) removexattr(file_.c_str(), buf + i);
}

std::string AnnotatorFiles::Value(const std::string& sLinuxName) {
  std::string v(70000, '\0');
  ssize_t n = getxattr(file_.c_str(), sLinuxName.c_str(), v.data(), v.size());
  if (n < 0) return "<none>";
  v.resize((size_t)n);
  return v;
}

std::vector<std::string> AnnotatorFiles::Read(const char* pszEAName, PBOOL pfWhole) {
  PSZ apsz[ANNOTATION_SLOTS];
  if (!ReadAnnotationTexts(file_.c_str(), pszEAName, apsz, ANNOTATION_SLOTS, pfWhole)) return {"<none>"};
  std::vector<std::string> texts;
  for (ULONG i = 0; apsz[i]; ++i) {
    texts.emplace_back(apsz[i]);
    free(apsz[i]);
  }
  return texts;
}
