#include <gmock/gmock.h>

#include "support/TestEnvironment.h"

// The same main serves the model's tests, which link Qt Core alone, and the
// window tests, which need a QApplication.
#ifdef QT_WIDGETS_LIB
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
    TestEnvironment::prepare();
    TestApplication application(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
