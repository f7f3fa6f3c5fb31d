// Every test of this folder runs with the headless view and a private user
// profile (which holds the logo time the tests set), never the user's own.
#include "program_fixture.h"

namespace {

class HeadlessEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The user profile (which holds the logo time the tests set) is a
    // private one, never the user's own.
    char szTemplate[] = "/tmp/pmvx-main-config-XXXXXX";
    if (mkdtemp(szTemplate)) {
      setenv("XDG_CONFIG_HOME", szTemplate, 1);
      fs::create_directories(fs::path(szTemplate) / "pmvx");
    }
    PmvxHeadlessInstall();
  }
};
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

}  // namespace
