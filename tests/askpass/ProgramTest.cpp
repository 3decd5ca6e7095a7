/*
 * Runs the askpass program as a child under a 20-second timeout and checks that, with a wrong
 * number of arguments or no display to open, it ends with status 1 and writes nothing to either
 * stream. The offscreen cases could show a window, so getting 1 rather than 124 there means a
 * wrong argument count is refused before any window waits.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "support/Process.h"
#include "support/TestEnvironment.h"

namespace {

// Without a display Qt cannot start; offscreen it would wait for an answer
// forever, which the time limit turns into status 124.
const std::vector<std::string> noDisplay{"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                                         "QT_QPA_PLATFORM=xcb"};
const std::vector<std::string> offscreen{"env", "QT_QPA_PLATFORM=offscreen"};

struct Case {
    const char* name;
    std::vector<std::string> environment;
    std::vector<std::string> arguments;
};

TEST(Program, endsWithStatusOneAndSaysNothingWithoutAnAnswer) {
    const Case cases[] = {
        {"no argument, offscreen", offscreen, {}},
        {"two arguments, offscreen", offscreen, {"Password: ", "extra"}},
        {"no argument, no display", noDisplay, {}},
        {"three arguments, no display", noDisplay, {"Username: ", "a", "b"}},
        {"a prompt but no display", noDisplay, {"Password for 'https://example.com': "}},
    };
    const auto folder = TestEnvironment::makeFolder("askpass");
    for (const auto& c : cases) {
        std::vector<std::string> command = c.environment;
        // Each command is the case's env prefix, then timeout, the program and its arguments.
        command.insert(command.end(), {"timeout", "20", TARNWICK_ASKPASS_PATH});
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        const ProcessResult result = runProcess(command, folder);
        EXPECT_EQ(result.status, 1) << c.name;
        EXPECT_EQ(result.output, "") << c.name;
        EXPECT_EQ(result.error, "") << c.name;
    }
}

}  // namespace
