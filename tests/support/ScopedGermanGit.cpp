#include "support/ScopedGermanGit.h"

#include "support/Process.h"
#include "support/TestEnvironment.h"

bool ScopedGermanGit::speaksGerman() {
    // git's answer to an unknown option begins "Unbekannte Option" in German.
    const auto result = runProcess({"/usr/bin/git", "--no-such-option"}, TestEnvironment::root());
    return result.error.find("Unbekannte Option") != std::string::npos;
}
