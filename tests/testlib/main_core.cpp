#include <QCoreApplication>

#include <gtest/gtest.h>

// Tests of the lower layers run inside an event loop-capable application but link no widgets.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
