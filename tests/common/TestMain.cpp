/*
 * Runs the GoogleTest suite inside a Qt core application, once the selected database engine, where
 * one is needed, has been checked.
 */
#include <QCoreApplication>
#include <gtest/gtest.h>
#ifdef NV_TEST_DB
#include "TestEngine.h"
#endif

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
#ifdef NV_TEST_DB
    // Listing the tests needs no database.
    int status = 0;
    if (!::testing::GTEST_FLAG(list_tests) && !testdb::CheckEngine(status))
        return status;
#endif
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
