// The SMS device-command texts: each command's layout and type, and the refusal of a text one SMS cannot carry.

#include <gtest/gtest.h>

#include "command/messaging/SmsCommandText.h"
#include "platform/CodePage.h"

namespace {

// Every command text opens with a star and this login, here "*adm,123456".
const sms::DevLogin kLogin{QStringLiteral("adm"), QStringLiteral("123456")};

// After the login come the receipt flag, the receipt phone and the command with its values.
// Without a receipt the two receipt fields read "0,110"; with one they read "1" and the phone
// given, as in the SETIP case.
TEST(SmsCommandTextTest, DeviceCommandsHaveTheirLayoutAndType) {
    struct Case {
        sms::DevCommandFields fields;
        const char* text;
        int type;
    };
    // Sets the kind alone, so whatever else appears in an expected text comes from the default
    // field values.
    auto fields = [](int kind) {
        sms::DevCommandFields f;
        f.kind = kind;
        return f;
    };
    sms::DevCommandFields reboot = fields(sms::kReboot);
    reboot.closeDelay = QStringLiteral("5");
    reboot.restartDelay = QStringLiteral("10");
    sms::DevCommandFields center = fields(sms::kSetCenter);
    center.receiptWanted = true;
    center.receiptPhone = QStringLiteral("555");
    center.address = QStringLiteral("10.0.0.1");
    center.port = QStringLiteral("80");
    sms::DevCommandFields off = fields(sms::kMobileData);
    // The index is a position in the choice, not a switch value: 0 means ON and 1 means OFF.
    off.mobileIndex = 1;
    sms::DevCommandFields on = fields(sms::kMobileData);
    on.mobileIndex = 0;
    // The index is left at its default, which is neither choice, so nothing follows the colon.
    const sms::DevCommandFields none = fields(sms::kMobileData);
    const Case cases[] = {
        {reboot, "*adm,123456,0,110,REBOOT:5,10", 11}, {center, "*adm,123456,1,555,SETIP:10.0.0.1:80", 9},
        {off, "*adm,123456,0,110,SET3G:OFF", 9},       {on, "*adm,123456,0,110,SET3G:ON", 9},
        {none, "*adm,123456,0,110,SET3G:", 9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sms::DevCommandText(c.fields, kLogin), QString::fromLatin1(c.text)) << c.text;
        EXPECT_EQ(sms::DevCommandType(c.fields.kind), c.type) << c.text;
    }
}

TEST(SmsCommandTextTest, SetNumberAndGetState) {
    // Set number takes a receipt flag and may go without a phone. Get state has no such flag: its
    // answer is the receipt, so its text carries "1" and the phone.
    EXPECT_EQ(sms::SetNumberText(kLogin, false, QString(), QStringLiteral("42")),
              QStringLiteral("*adm,123456,0,110,SETNUM:42"));
    EXPECT_EQ(sms::SetNumberText(kLogin, true, QStringLiteral("555"), QStringLiteral("42")),
              QStringLiteral("*adm,123456,1,555,SETNUM:42"));
    EXPECT_EQ(sms::GetStateText(kLogin, QStringLiteral("555"), QStringLiteral("3G")),
              QStringLiteral("*adm,123456,1,555,GETSTATE:3G"));
    EXPECT_EQ(sms::GetStateText(kLogin, QStringLiteral("555"), QStringLiteral("VIDEO")),
              QStringLiteral("*adm,123456,1,555,GETSTATE:VIDEO"));
}

// A text is sent whole or not at all: 69 characters and 140 bytes (GBK) are the limits.
TEST(SmsCommandTextTest, TextsBeyondOneSmsAreRefusedWhole) {
    // The byte limit is measured in the current code page, so it must be GBK for the counts below.
    platform::SetAnsiCodePage("GBK");
    struct Case {
        QString text;
        bool fits;
        size_t bytes;
    };
    const QString han(QChar(0x4E2D));  // two bytes in GBK
    // 69 Chinese characters take 138 bytes and fit. 68 of them plus "ab" take the same 138 bytes
    // but are 70 characters, so that row is refused by the character limit alone.
    const Case cases[] = {
        {QString(69, QLatin1Char('a')), true, 69},
        {QString(70, QLatin1Char('a')), false, 0},
        {QString(69, han[0]), true, 138},
        {QString(68, han[0]) + QStringLiteral("ab"), false, 0},  // 70 characters
        {QString(66, QLatin1Char('a')), true, 66},
    };
    for (const Case& c : cases) {
        const auto bytes = sms::SmsBytes(c.text);
        EXPECT_EQ(bytes.has_value(), c.fits) << c.text.size();
        // A refused text has no value to read, so the byte column counts only for the rows that
        // fit.
        if (bytes) {
            EXPECT_EQ(bytes->size(), c.bytes);
        }
    }
    // A long centre address makes a SETIP text that is refused, never cut.
    sms::DevCommandFields center;
    center.kind = sms::kSetCenter;
    // The head "*adm,123456,0,110,SETIP:" has 24 characters, this address 50 and ":8501" 5. That
    // makes 79, which is over the limit of 69.
    center.address = QStringLiteral("a-very-long-host-name.example-provider.example.com");
    center.port = QStringLiteral("8501");
    EXPECT_FALSE(sms::SmsBytes(sms::DevCommandText(center, kLogin)).has_value());
    platform::SetAnsiCodePage("GBK");
}

}  // namespace
