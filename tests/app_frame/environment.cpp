// Every test of this folder runs with the headless view installed before the
// first message queue exists, and with the program's resources registered.
#include "support/headless_environment.h"

namespace {

const auto* const g_env = AddHeadlessEnvironment(HEADLESS_RESOURCES);

}  // namespace
