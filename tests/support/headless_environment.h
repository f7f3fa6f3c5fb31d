// The global test environment of a test program that runs the program's
// pieces through the headless view.  Each test program registers one, at
// namespace scope:
//
//   const auto* const g_env = AddHeadlessEnvironment(HEADLESS_RESOURCES);
#pragma once

#include <gtest/gtest.h>

// What SetUp does besides installing the headless view (before the first
// message queue exists); the flags may be or-ed.
enum : unsigned {
  HEADLESS_VIEW = 0,
  HEADLESS_RESOURCES = 1,        // the program's resources registered
  HEADLESS_PRIVATE_PROFILE = 2,  // XDG_CONFIG_HOME a new folder of /tmp (with pmvx/ in it), never the user's own
  HEADLESS_NO_LOGO = 4,          // a private profile whose settings skip the logo
};

const ::testing::Environment* AddHeadlessEnvironment(unsigned flSetup);
