#include "route/FormFlash.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using route::FormFlash;

TEST(FormFlash, AlternatesFourTimesThenStops)
{
    FormFlash flash;
    QSignalSpy spy(&flash, &FormFlash::backgroundChanged);
    flash.start();
    EXPECT_TRUE(flash.isHighlighted());
    EXPECT_TRUE(flash.isRunning());
    while (spy.size() < 4)
        ASSERT_TRUE(spy.wait(1000));
    EXPECT_FALSE(flash.isHighlighted());

    // A new flash while the last step is shown starts again from the highlight.
    flash.start();
    EXPECT_TRUE(flash.isHighlighted());
    while (flash.isRunning())
        spy.wait(300);
    QList<bool> sequence;
    for (const auto &call : spy)
        sequence << call.at(0).toBool();
    EXPECT_EQ(sequence, (QList<bool>{true, false, true, false, true, false, true, false}));
    EXPECT_FALSE(flash.isHighlighted());
}
