// Sums and reads of the stored counters at and around the ends of the 32-bit range. Run under
// the sanitizer build, a wrapped sum would stop the test.
#include "game/progress/StoredCounters.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/core/Log.h"

namespace {

using namespace game;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

class StoredCountersTest : public ::testing::Test {
protected:
    void SetUp() override { log.setEcho(false); }
    // Counts log entries by a word in the out-of-range report, so rewording that message makes
    // this return 0 and the reporting cases fail.
    size_t errors() const { return log.countContaining("outside"); }

    rf::Log log;
    // Must stay below the log, which its initializer uses and which has to outlive it.
    std::unique_ptr<rf::PrefsStore> prefs = rf::PrefsStore::openInMemory(log);
};

TEST(SaturatingAddTest, HoldsAtTheEndsInsteadOfWrapping) {
    struct Case {
        int32_t a, b, sum;
    };
    // 2147483600 + 100 is 2147483700, 53 above the highest int, so it holds at kMax. Operands of
    // opposite sign cannot overflow: kMax + kMin is exactly -1, and kMax - 1 + 1 reaches the end
    // without being cut.
    for (const Case& c : {Case{2147483600, 100, kMax}, Case{kMax, 1, kMax}, Case{kMax, kMax, kMax},
                          Case{kMin, -1, kMin}, Case{kMin, kMin, kMin}, Case{kMax, kMin, -1},
                          Case{kMin, kMax, -1}, Case{kMax - 1, 1, kMax}, Case{-5, 3, -2}}) {
        EXPECT_EQ(counters::saturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
    }
}

TEST(CounterBoundsTest, FollowTheCatalogueAndNeverCollapse) {
    struct Case {
        int32_t levels;
        counters::Bounds total, unlock, selected;
    };
    // For ten levels the total runs 1 to 10, the unlock counter 0 to 11 and the selected index 0
    // to 9. Zero or a negative count is treated as one level; otherwise the selected range for 0
    // would end at -1, below its own low end.
    for (const Case& c : {Case{10, {1, 10}, {0, 11}, {0, 9}}, Case{1, {1, 1}, {0, 2}, {0, 0}},
                          Case{0, {1, 1}, {0, 2}, {0, 0}}, Case{-3, {1, 1}, {0, 2}, {0, 0}}}) {
        SCOPED_TRACE(c.levels);
        const counters::Bounds total = counters::totalLevels(c.levels);
        const counters::Bounds unlock = counters::unlockLevels(c.levels);
        const counters::Bounds selected = counters::selectedLevel(c.levels);
        EXPECT_EQ(total.low, c.total.low);
        EXPECT_EQ(total.high, c.total.high);
        EXPECT_EQ(unlock.low, c.unlock.low);
        EXPECT_EQ(unlock.high, c.unlock.high);
        EXPECT_EQ(selected.low, c.selected.low);
        EXPECT_EQ(selected.high, c.selected.high);
    }
}

TEST_F(StoredCountersTest, ReadsBringStoredValuesIntoRangeAndReportThem) {
    const counters::Bounds levels = counters::totalLevels(10);
    struct Case {
        const char* name;
        bool stored;
        // For the case that stores nothing this is still used: it is what a plain keys::read gives
        // for the absent key, 0, while the bounded read gives 1.
        int32_t value;
        int32_t read;
        bool reported;
    };
    const Case cases[] = {
        {"absent reads as the low end, quietly", false, 0, 1, false},
        {"in range", true, 4, 4, false},
        {"at the low end", true, 1, 1, false},
        {"at the high end", true, 10, 10, false},
        {"zero", true, 0, 1, true},
        {"negative", true, -1, 1, true},
        {"the lowest int", true, kMin, 1, true},
        {"one past the end", true, 11, 10, true},
        {"the highest int", true, kMax, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the store and the log are emptied before the write, since all cases share one
        // fixture and an earlier report would be counted again.
        prefs->deleteAll();
        log.clear();
        if (c.stored) keys::write(*prefs, keys::TotalLevels, c.value);
        EXPECT_EQ(counters::read(*prefs, log, keys::TotalLevels, levels), c.read);
        EXPECT_EQ(errors(), c.reported ? 1u : 0u);
        if (c.reported) {
            // The report quotes the value as stored, not the one it was brought to: for 11 it says
            // 11 although the read returns 10.
            EXPECT_EQ(log.countContaining("\"TotalLevels\" holds " + std::to_string(c.value)), 1u);
        }
        // A read repairs nothing: what was stored stays until the next write.
        EXPECT_EQ(keys::read(*prefs, keys::TotalLevels), c.value);
    }
}

TEST_F(StoredCountersTest, AKeyOfAnotherKindIsReportedByItsKind) {
    prefs->setString("TotalLevels", "ten");
    // A string under the key counts as no number at all, so the read falls to the low end of 1,
    // but unlike an absent key it is reported.
    EXPECT_EQ(counters::read(*prefs, log, keys::TotalLevels, counters::totalLevels(10)), 1);
    EXPECT_EQ(log.countContaining("\"TotalLevels\" holds a string"), 1u);
}

TEST_F(StoredCountersTest, AddsSaturateAndLandInRange) {
    struct Case {
        const char* name;
        bool stored;
        int32_t before;
        int32_t delta;
        int32_t after;
    };
    // The stored balance is brought into range before the delta is added, and the sum again after
    // it. So -2147483596 becomes 0 and a reward of 100 gives 100; adding first would give a
    // negative sum and end at 0. A price of 251 on 250 gives -1, which is held at 0.
    const Case cases[] = {
        {"a reward on a fresh install", false, 0, 100, 100},
        {"a reward near the top", true, 2147483600, 100, kMax},
        {"a reward at the top", true, kMax, 700, kMax},
        {"a price equal to the balance", true, 250, -250, 0},
        {"a price above the balance", true, 250, -251, 0},
        {"a wrapped balance from an old build", true, -2147483596, 100, 100},
        {"the lowest int, then the lowest delta", true, kMin, kMin, 0},
        {"the top, then the lowest delta", true, kMax, kMin, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs->deleteAll();
        if (c.stored) keys::write(*prefs, keys::TotalCash, c.before);
        EXPECT_EQ(counters::add(*prefs, log, keys::TotalCash, c.delta, counters::kCash), c.after);
        // The result is written back as well as returned, so both are compared with the same
        // number.
        EXPECT_EQ(keys::read(*prefs, keys::TotalCash), c.after);
    }
}

}  // namespace
