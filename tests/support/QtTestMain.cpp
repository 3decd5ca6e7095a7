#include <QApplication>
#include <gmock/gmock.h>

#include "support/TestEnvironment.h"

int main(int argc, char** argv) {
    TestEnvironment::prepare();
    QApplication application(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
