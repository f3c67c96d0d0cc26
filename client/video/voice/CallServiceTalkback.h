#pragma once

// Talk-back through the outside call service (customer build with client bit 5): one HTTP GET of
// "devicecall.aspx" asks the service to connect a device with a telephone; its answer's ErrorCode is shown.
// The exchange runs on a worker thread (libcurl); the outcome waits in a guarded member and a queued signal
// without arguments tells the UI thread, so the hand-over is one the thread checker can see.
// One call at a time.

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/WinTypes.h"

class CCallServiceTalkback : public QObject {
    Q_OBJECT
public:
    // The URL and reply body limits (a 1024-byte buffer each, with its terminating zero).
    static constexpr size_t kMaxUrlBytes = 1023;
    static constexpr size_t kMaxBodyBytes = 1023;
    static constexpr long kConnectTimeoutMs = 10000;
    static constexpr long kReceiveTimeoutMs = 90000;

    struct Target {
        QString ip;
        int port = 8000;
        QString account;
        QString deviceIdno;
        QString telephone;
    };
    // Language ids of the outcome: 10600-10606 for codes 0-6, 10534 above, 10574 without a code.
    static UINT ResultTextId(std::optional<int> code);
    // The request URL, every value converted to the 8-bit code page and percent-encoded; nothing when it
    // would pass kMaxUrlBytes.
    static std::optional<std::string> BuildUrl(const Target& target);
    // The ErrorCode of a reply body that starts with '{' and ends with '}': the text after `ErrorCode":` and
    // its opening quote up to the next quote, a non-digit counting as the digit 0. Nothing otherwise.
    static std::optional<int> ReadResultCode(std::string_view body);
    // One blocking exchange (worker thread): the reply body, or nothing when there is no complete reply within
    // the time-outs or the body passes kMaxBodyBytes. cancel aborts it early.
    static std::optional<std::string> Exchange(const std::string& url, const std::string& hostText,
                                               const std::atomic<bool>& cancel, long receiveTimeoutMs);

    // The program's instance (UI thread; lives until the application object goes).
    static CCallServiceTalkback& Instance();

    explicit CCallServiceTalkback(QObject* parent = nullptr);
    ~CCallServiceTalkback() override;

    // The outcome on the UI thread: 1 when the service answered with a code, else 0; the text shown.
    using Done = std::function<void(int nResult, UINT nTextId)>;
    // Asks the service (settings [PALU] IP and PORT, the login's user name). With showResult the outcome's
    // text is shown in a message tip. Without a configured IP the feature is off: tip 10619 (with showResult)
    // and 0. A URL that does not fit: 10574 and 0. Otherwise 1: the exchange started, done follows; while one
    // runs another call is refused (0, nothing shown).
    int Call(const QString& deviceIdno, const QString& telephone, bool showResult, Done done = {});
    bool IsBusy() const { return m_bBusy; }
    // The device of the running or last call (empty before the first) and the last outcome's text (0 while
    // none has ended), for the call-status pane.
    const QString& GetLastDevice() const { return m_lastDevice; }
    UINT GetLastTextId() const { return m_nLastTextId; }
    // Shortens the receive time-out (tests).
    void SetReceiveTimeoutMs(long nMs) { m_nReceiveTimeoutMs = nMs; }

signals:
    // Emitted by the worker once its outcome is stored.
    void ExchangeEnded();
    // A call started or ended (UI thread).
    void StateChanged();

private:
    void Finish(std::optional<int> code, bool showResult, const Done& done);
    void OnExchangeEnded();

    std::thread m_worker;
    std::mutex m_outcomeLock;
    std::optional<int> m_outcome;  // guarded by m_outcomeLock
    bool m_bShowResult = false;    // the running call's, UI thread only
    Done m_done;                   // the running call's, UI thread only
    std::atomic<bool> m_bCancel{false};
    bool m_bBusy = false;
    QString m_lastDevice;
    UINT m_nLastTextId = 0;
    long m_nReceiveTimeoutMs = kReceiveTimeoutMs;
};
