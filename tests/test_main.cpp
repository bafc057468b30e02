// Test main: an offscreen application under QUORVANE_TEST, and before each
// test a fresh home, data and config folder, a power log for every process
// it starts, scripted dialogs, a fake shell and a recording process end.
#include "support/testenv.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qvtest::PinEnvironment();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new qvtest::FreshHomeListener);
    return RUN_ALL_TESTS();
}
