#pragma once

#include "support/ScopedVariable.h"

// git in German for every git this test process starts in the scope (its own
// and the code under test's): LANGUAGE=de and LC_ALL=de_DE.UTF-8.
struct ScopedGermanGit {
    // Whether git's messages really are German now: this machine has the
    // locale and git's German catalogue. Tests skip without them.
    static bool speaksGerman();

    ScopedVariable language{"LANGUAGE", "de"};
    ScopedVariable locale{"LC_ALL", "de_DE.UTF-8"};
};
