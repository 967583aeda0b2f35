#include <QApplication>
#include <gtest/gtest.h>
#ifdef NV_TEST_DB
#include "TestEngine.h"
#endif

int main(int argc, char **argv)
{
    // ctest lists the tests by running the binary without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
#ifdef NV_TEST_DB
    // Listing the tests needs no database.
    int status = 0;
    if (!::testing::GTEST_FLAG(list_tests) && !testdb::CheckEngine(status))
        return status;
#endif
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
