/*
 * Sets the process's environment before QApplication exists, because Qt chooses its platform
 * plugin then, and runs the tests.
 */
#include "support/TestEnv.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    TestEnv::prepareProcess(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("corvel-test"));
    QApplication::setOrganizationName(QStringLiteral("corvel-test"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
