#include <gtest/gtest.h>

#include <unistd.h>

#include "support/Process.h"
#include "support/ScopedVariable.h"
#include "support/TestEnvironment.h"

namespace {

// Chromium refuses its sandbox to root and ends the whole process that asked.
// The form's other tests switch the sandbox off for themselves, so this one
// starts the form in a process of its own, as the application starts, with
// nothing in its environment that switches it off.
TEST(ContactStart, RunAsRootTheFormShowsAndTheProcessLives) {
    if (::geteuid() != 0) GTEST_SKIP() << "the sandbox is refused to root alone";
    const ScopedVariable sandbox("QTWEBENGINE_DISABLE_SANDBOX", nullptr);
    const ScopedVariable flags("QTWEBENGINE_CHROMIUM_FLAGS", nullptr);

    const auto started = runProcess({TARNWICK_CONTACT_CHILD, TARNWICK_TEST_CONTACT_PAGE},
                                    TestEnvironment::makeFolder("contact-start"));
    EXPECT_EQ(started.status, 0) << started.error;
    EXPECT_EQ(started.output, "shown\n") << started.error;
}

}  // namespace
