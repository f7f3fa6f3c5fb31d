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
    if (flSetup_ & (HEADLESS_PRIVATE_PROFILE | HEADLESS_NO_LOGO)) make_profile();
    PmvxHeadlessInstall();
    if (flSetup_ & HEADLESS_RESOURCES) RegisterProgramResources();
  }

 private:
  void make_profile() {
    char szTemplate[] = "/tmp/pmvx-test-config-XXXXXX";
    if (!mkdtemp(szTemplate)) return;
    setenv("XDG_CONFIG_HOME", szTemplate, 1);
    std::filesystem::path dir = std::filesystem::path(szTemplate) / "pmvx";
    std::filesystem::create_directories(dir);
    if (flSetup_ & HEADLESS_NO_LOGO) std::ofstream(dir / "settings.ini") << "[PM_ControlPanel]\nLogoDisplayTime=0\n";
  }

  unsigned flSetup_;
};

}  // namespace

const ::testing::Environment* AddHeadlessEnvironment(unsigned flSetup) {
  return ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment(flSetup));
}
