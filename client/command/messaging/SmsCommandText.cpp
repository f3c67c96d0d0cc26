/*
 * Composes the device command texts and checks that they fit one SMS. Each text is the login
 * prefix, the receipt part and the command, joined in that order. The builders do not check length
 * or content, so a finished text has to go through SmsBytes before it is sent.
 */
#include "command/messaging/SmsCommandText.h"

#include "platform/CodePage.h"

namespace sms {

QString LoginPrefix(const DevLogin& login) {
    return QStringLiteral("*") + login.user + QLatin1Char(',') + login.password + QLatin1Char(',');
}

QString ReceiptPart(bool wanted, const QString& phone) {
    return wanted ? QStringLiteral("1,") + phone : QStringLiteral("0,110");
}

QString DevCommandText(const DevCommandFields& fields, const DevLogin& login) {
    // User a, password b, a receipt to 123 and a reboot with delays 5 and 10 give
    // "*a,b,1,123,REBOOT:5,10". The receipt part ends without a comma, so each command brings its
    // own.
    QString text = LoginPrefix(login) + ReceiptPart(fields.receiptWanted, fields.receiptPhone);
    switch (fields.kind) {
        case kReboot:
            text += QStringLiteral(",REBOOT:") + fields.closeDelay + QLatin1Char(',') + fields.restartDelay;
            break;
        case kSetCenter:
            text += QStringLiteral(",SETIP:") + fields.address + QLatin1Char(':') + fields.port;
            break;
        case kMobileData:
            text += QStringLiteral(",SET3G:");
            if (fields.mobileIndex == 0) text += QStringLiteral("ON");
            if (fields.mobileIndex == 1) text += QStringLiteral("OFF");
            break;
        default:
            break;
    }
    return text;
}

int DevCommandType(int kind) {
    return kind == kReboot ? kTypeReboot : kTypeSetting;
}

QString SetNumberText(const DevLogin& login, bool receiptWanted, const QString& receiptPhone, const QString& number) {
    return LoginPrefix(login) + ReceiptPart(receiptWanted, receiptPhone) + QStringLiteral(",SETNUM:") + number;
}

QString GetStateText(const DevLogin& login, const QString& receiptPhone, const QString& stateType) {
    return LoginPrefix(login) + ReceiptPart(true, receiptPhone) + QStringLiteral(",GETSTATE:") + stateType;
}

std::optional<std::string> SmsBytes(const QString& text) {
    // size counts UTF-16 units, so a character outside the basic plane counts as two. 69 units
    // pass and 70 are refused before the conversion.
    if (text.size() > kMaxChars) return std::nullopt;
    std::string bytes = platform::Utf16ToAnsi(text.toStdU16String());
    // With at most two bytes a character, 69 characters take 138 bytes and fit. The check matters
    // where the code page needs more: 47 characters of three bytes make 141 and are refused.
    if (bytes.size() > static_cast<size_t>(kMaxBytes)) return std::nullopt;
    return bytes;
}

}  // namespace sms
