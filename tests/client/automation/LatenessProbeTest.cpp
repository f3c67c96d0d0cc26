// The UI thread's lateness as the soak reads it: percentiles of the recorded ticks, the exact worst (also past
// the histogram), and a reset that forgets them.

#include <gtest/gtest.h>

#include "automation/LatenessProbe.h"

TEST(LatenessProbeTest, FiguresOfTheRecordedTicks) {
    CLatenessProbe probe;
    probe.Reset();
    for (int i = 0; i < 98; ++i) probe.Record(250'000);
    probe.Record(40'000'000);
    probe.Record(7'000'000'000);
    CLatenessProbe::Figures figures = probe.Read();
    EXPECT_EQ(figures.samples, 100u);
    EXPECT_NEAR(figures.p50Ms, 0.3, 0.05);
    EXPECT_NEAR(figures.p99Ms, 40.1, 0.05);
    EXPECT_DOUBLE_EQ(figures.maxMs, 7000.0);

    // The worst since a mark leaves out the ticks before it; the figures keep them.
    probe.Mark();
    EXPECT_DOUBLE_EQ(probe.Read().sinceMarkMaxMs, 0.0);
    probe.Record(30'000'000);
    EXPECT_DOUBLE_EQ(probe.Read().sinceMarkMaxMs, 30.0);
    EXPECT_DOUBLE_EQ(probe.Read().maxMs, 7000.0);

    probe.Reset();
    probe.Record(-5);  // a tick a little early counts as on time
    figures = probe.Read();
    EXPECT_EQ(figures.samples, 1u);
    EXPECT_DOUBLE_EQ(figures.maxMs, 0.0);
    EXPECT_DOUBLE_EQ(figures.p99Ms, 0.0);
    EXPECT_DOUBLE_EQ(figures.sinceMarkMaxMs, 0.0);
}
