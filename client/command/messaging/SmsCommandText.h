#pragma once

// The texts of the device commands sent by SMS to a device's SIM card: the device login first ("*user,password,"),
// then whether the device confirms by SMS ("1,<phone>" or "0,110"), then the command. An SMS carries at most 69
// characters and 140 bytes in the ANSI code page: a longer text is refused whole, never cut (a cut SETIP would
// point the device at a wrong server).

#include <QString>

#include <optional>
#include <string>

namespace sms {

constexpr int kMaxChars = 69;
constexpr int kMaxBytes = 140;
// SMS types handed to the network client library.
constexpr int kTypeReboot = 11;
constexpr int kTypeSetting = 9;

// Command kinds of the device-command window.
enum DevCommandKind { kReboot = 0, kSetCenter = 1, kMobileData = 2 };

struct DevLogin {
    QString user;
    QString password;
};

// The fields of the device-command window that its texts use.
struct DevCommandFields {
    int kind = kReboot;
    QString closeDelay;
    QString restartDelay;
    QString address;
    QString port;
    int mobileIndex = -1;  // 0 on, 1 off, other: no value
    bool receiptWanted = false;
    QString receiptPhone;
};

// "*user,password,".
QString LoginPrefix(const DevLogin& login);
// "1,<phone>" with a receipt, else "0,110".
QString ReceiptPart(bool wanted, const QString& phone);

QString DevCommandText(const DevCommandFields& fields, const DevLogin& login);
int DevCommandType(int kind);

// Set the device number (type 9).
QString SetNumberText(const DevLogin& login, bool receiptWanted, const QString& receiptPhone, const QString& number);
// Ask for the state of "VIDEO" or "3G"; always with a receipt (type 9).
QString GetStateText(const DevLogin& login, const QString& receiptPhone, const QString& stateType);

// The text in the ANSI code page, when it fits one SMS; none when it has more than kMaxChars characters or
// kMaxBytes bytes.
std::optional<std::string> SmsBytes(const QString& text);

}  // namespace sms
