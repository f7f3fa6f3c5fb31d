/*
 * Registers a gtest environment that prepares the process before the first test: the profile
 * folder, then the headless view, then the resources. The flags decide on the first and the last
 * of these.
 */
#include "support/headless_environment.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "pmvx/automation.h"
#include "resources/resources.h"

namespace {

class HeadlessEnvironment : public ::testing::Environment {
 public:
  explicit HeadlessEnvironment(unsigned flSetup) : flSetup_(flSetup) {}

  void SetUp() override {
    // This comes first so that XDG_CONFIG_HOME is already set for whatever the later steps read.
    if (flSetup_ & (HEADLESS_PRIVATE_PROFILE | HEADLESS_NO_LOGO)) make_profile();
    PmvxHeadlessInstall();
    if (flSetup_ & HEADLESS_RESOURCES) RegisterProgramResources();
  }

  // The private profile goes with the test program (one folder a test
  // process, so a suite run would otherwise leave hundreds in /tmp).
  void TearDown() override {
    std::error_code ec;
    if (!profile_.empty()) std::filesystem::remove_all(profile_, ec);
  }

 private:
  void make_profile() {
    char szTemplate[] = "/tmp/pmvx-test-config-XXXXXX";
    // mkdtemp puts the final name in place of the X's, which is why szTemplate is a writable
    // array.
    if (!mkdtemp(szTemplate)) return;
    profile_ = szTemplate;
    setenv("XDG_CONFIG_HOME", szTemplate, 1);
    std::filesystem::path dir = std::filesystem::path(szTemplate) / "pmvx";
    std::filesystem::create_directories(dir);
    if (flSetup_ & HEADLESS_NO_LOGO) std::ofstream(dir / "settings.ini") << "[PM_ControlPanel]\nLogoDisplayTime=0\n";
  }

  unsigned flSetup_;
  std::filesystem::path profile_;
};

}  // namespace

const ::testing::Environment* AddHeadlessEnvironment(unsigned flSetup) {
  // gtest takes ownership of the environment, so it is not deleted here.
  return ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment(flSetup));
}
