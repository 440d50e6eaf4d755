/*
 * Checks how typed preference keys read, store and default their values, using a preference store
 * held in memory. GoogleTest builds a new fixture for each test, so a value written in one test is
 * absent again in the next. The checks go through the typed helpers, except where a test writes by
 * raw string to put a value of another kind under a key's name.
 */
#include "game/progress/PersistedKeys.h"
#include "support/QuietLog.h"

#include <gtest/gtest.h>

namespace {

using namespace game;

class PersistedKeysTest : public ::testing::Test {
protected:
    rf::test::QuietLog log;
    // The log is declared first because this initializer uses it, and so it is also destroyed
    // after the store.
    std::unique_ptr<rf::PrefsStore> prefs = rf::PrefsStore::openInMemory(log);
};

TEST_F(PersistedKeysTest, AbsentKeysReadTheirAbsentValue) {
    struct Case {
        keys::IntKey key;
        int32_t expected;
    };
    // TotalLevelsUnlock is the odd one out: with nothing stored it reads as 1, the others here as
    // 0.
    for (const Case& c : {Case{keys::SelectedLevel, 0}, Case{keys::TotalLevels, 0},
                          Case{keys::UnLockLevels, 0}, Case{keys::TotalCash, 0},
                          Case{keys::IsSoundOn, 0}, Case{keys::TotalLevelsUnlock, 1}}) {
        EXPECT_EQ(keys::read(*prefs, c.key), c.expected) << c.key.name;
        EXPECT_FALSE(keys::has(*prefs, c.key)) << c.key.name;
    }
    EXPECT_FLOAT_EQ(keys::read(*prefs, keys::SensAim), 0.0f);
    // A fallback passed by the caller takes the place of the key's own absent value, and reading
    // with it stores nothing.
    EXPECT_FLOAT_EQ(keys::read(*prefs, keys::SensAim, 3.0f), 3.0f);
    EXPECT_EQ(keys::read(*prefs, keys::Tutorial), "");
    EXPECT_EQ(keys::read(*prefs, keys::TotalCash, 15), 15);
}

TEST_F(PersistedKeysTest, KeysAreTheStoredStringsExactly) {
    // Stored data outlives the code: these spellings are what devices already hold.
    EXPECT_EQ(keys::UnLockLevels.name, "unLockLevels");
    EXPECT_EQ(keys::Skip.name, "skip");
    EXPECT_EQ(keys::EnimiHealthDead.name, "EnimiHealthDead");
    EXPECT_EQ(keys::DeadEnimies.name, "DeadEnimies");
    EXPECT_EQ(keys::UnlockNum.name, "unlockNum");
    EXPECT_EQ(keys::HighScoreCoin.name, "highScoreCoin");
}

TEST_F(PersistedKeysTest, StoreIfAbsentKeepsAnExistingValue) {
    EXPECT_TRUE(keys::storeIfAbsent(*prefs, keys::TotalCash, 15));
    EXPECT_EQ(keys::read(*prefs, keys::TotalCash), 15);
    // 340 differs from the default of 15, so a second storeIfAbsent that overwrote the balance
    // would show in the read below.
    keys::write(*prefs, keys::TotalCash, 340);
    EXPECT_FALSE(keys::storeIfAbsent(*prefs, keys::TotalCash, 15));
    EXPECT_EQ(keys::read(*prefs, keys::TotalCash), 340);

    EXPECT_TRUE(keys::storeIfAbsent(*prefs, keys::Tutorial, std::string("NotDone")));
    EXPECT_EQ(keys::read(*prefs, keys::Tutorial), "NotDone");
    EXPECT_TRUE(keys::storeIfAbsent(*prefs, keys::SensAim, 3.0f));
    EXPECT_FLOAT_EQ(keys::read(*prefs, keys::SensAim), 3.0f);
}

TEST_F(PersistedKeysTest, AKeyOfAnotherKindReadsAsAbsent) {
    // The stored float is not converted: SelectedLevel reads as 0, not 2, and the int 5 under
    // SensAim gives way to the caller's 3.0.
    prefs->setFloat("SelectedLevel", 2.0f);
    EXPECT_EQ(keys::read(*prefs, keys::SelectedLevel), 0);
    prefs->setInt("SensAim", 5);
    EXPECT_FLOAT_EQ(keys::read(*prefs, keys::SensAim, 3.0f), 3.0f);
}

}  // namespace
