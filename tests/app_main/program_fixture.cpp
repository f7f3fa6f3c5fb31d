// Every test of this folder runs with the headless view and a private user
// profile (which holds the logo time the tests set), never the user's own.
#include "program_fixture.h"

#include "support/headless_environment.h"

namespace {

const auto* const g_env = AddHeadlessEnvironment(HEADLESS_PRIVATE_PROFILE);

}  // namespace
