// The desktop's wish for less motion: the variable decides when set, else GNOME's
// enable-animations as gsettings tells it (here a stand-in gsettings on the PATH, as the
// test machine has no GNOME), else no wish.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>

#include "platform/desktop/SystemMotionPreference.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDirectory.h"

namespace {

struct Case {
    const char* name;
    const char* variable;  // ZS_REDUCED_MOTION, or null for unset
    const char* gsettings;  // what the stand-in prints, or null for no gsettings on the PATH
    bool reduced;
};

const Case Cases[] = {
    {"the variable asks for less", "1", "true", true},
    {"the variable asks for all", "0", "false", false},
    {"GNOME with animations off", nullptr, "false", true},
    {"GNOME with animations on", nullptr, "true", false},
    {"no GNOME and no variable", nullptr, nullptr, false},
};

TEST(SystemMotionPreference, FollowsTheVariableThenGnome) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDirectory bin;
        testing_support::ScopedEnvironment env;
        env.Set("PATH", bin.Path());
        if (c.variable) env.Set("ZS_REDUCED_MOTION", c.variable);
        else env.Unset("ZS_REDUCED_MOTION");
        if (c.gsettings) {
            const std::string tool = bin.Path() + "/gsettings";
            std::ofstream(tool) << "#!/bin/sh\n"
                                << "[ \"$*\" = \"get org.gnome.desktop.interface enable-animations\" ] && echo "
                                << c.gsettings << "\n";
            ::chmod(tool.c_str(), 0755);
        }
        EXPECT_EQ(desktop::SystemPrefersReducedMotion(), c.reduced);
    }
}

} // namespace
