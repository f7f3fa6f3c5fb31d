// The system profile's answers: "PM_National" from the locale's date and time
// conventions (LC_TIME), "PM_ControlPanel" from the platform's defaults.
#pragma once

#include <vector>

#include "pmvx/types.h"

// The value of the key as profile data (a text with its NUL); false when the
// system profile has no such key.
bool system_profile_value(const char* app, const char* key, std::vector<BYTE>* out);

// The logo's display time in milliseconds when no settings file says
// otherwise: long enough to be seen, short enough not to hold up a start.
#define SYSTEM_LOGO_DISPLAY_TIME 1500
