// Every test of this folder runs with the headless view installed before the
// first message queue exists, and with the program's resources registered.
#include <gtest/gtest.h>

#include "pmvx/automation.h"
#include "resources/resources.h"

namespace {

class HeadlessEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    PmvxHeadlessInstall();
    RegisterProgramResources();
  }
};

const ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

}  // namespace
