/*
 * Tests the input checks behind the device setting prompts without opening a window. Each check
 * takes the typed text and answers 0 or the number of the message to show, and the interval check
 * also hands back the parsed seconds. The tables hold the limits, the values next to them, and
 * texts that are no valid input.
 */
#include <gtest/gtest.h>

#include "command/parameters/DeviceSettingChecks.h"

namespace {

TEST(DeviceSettingChecksTest, GpsIntervalRange) {
    struct Case {
        const char* text;
        int result;
        int seconds;
    };
    // The output starts at -1 and must stay so on a refusal. The 20-digit text is too large even
    // for 64 bits and must count as out of range, not wrap round.
    for (const Case& c : {Case{"", 64002, -1}, Case{"3601", 64003, -1}, Case{"0", 0, 0}, Case{"3600", 0, 3600},
                          Case{"99999999999999999999", 64003, -1}, Case{"10", 0, 10}}) {
        int seconds = -1;
        EXPECT_EQ(CheckGpsInterval(QString::fromLatin1(c.text), seconds), c.result) << c.text;
        EXPECT_EQ(seconds, c.seconds) << c.text;
    }
}

TEST(DeviceSettingChecksTest, DeviceTimeMinutes) {
    // The fraction is dropped before the range test: "0.9" counts as 0 and is refused, while
    // "60.5" below counts as 60 and is accepted.
    for (const char* refused : {"0", "61", "", "x", "0.9"}) EXPECT_EQ(CheckDevTimeMinutes(refused), 10528) << refused;
    for (const char* accepted : {"1", "60", "10", "60.5"}) EXPECT_EQ(CheckDevTimeMinutes(accepted), 0) << accepted;
}

TEST(DeviceSettingChecksTest, DeviceLogin) {
    struct Case {
        const char* user;
        const char* password;
        int result;
    };
    // Six characters are the longest accepted text. Seven give 39734, an empty field 39733, and a
    // space or exclamation mark 39735.
    for (const Case& c : {Case{"abc!", "123", 39735}, Case{"abc", "1 2", 39735}, Case{"", "123", 39733},
                          Case{"abc", "", 39733}, Case{"abcdefg", "123", 39734}, Case{"abc", "1234567", 39734},
                          Case{"abcdef", "123456", 0}, Case{"ruvek", "0", 0}})
        EXPECT_EQ(CheckDevLogin(QString::fromLatin1(c.user), QString::fromLatin1(c.password)), c.result)
            << c.user << "/" << c.password;
}

}  // namespace
