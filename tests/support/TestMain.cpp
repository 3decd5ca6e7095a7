/*
 * Isolates the process, then lets gmock parse flags and run tests.
 */
#include <gmock/gmock.h>

#include "support/TestEnvironment.h"

int main(int argc, char** argv) {
    TestEnvironment::prepare();
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
