#pragma once

// A parent window that writes down the messages its controls send it, in order.

#include <QApplication>
#include <QDeadlineTimer>
#include <QWidget>

#include <functional>
#include <vector>

#include "controls/CommCtrl.h"
#include "platform/WinTypes.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

struct LoggedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const LoggedMessage& o) const {
        return message == o.message && wParam == o.wParam && lParam == o.lParam;
    }
};

class MessageLog : public QWidget {
public:
    MessageLog() { resize(400, 300); }

    // Logs message; answer gives the reply (0 when not set). WM_NOTIFY goes to notices (its code) instead.
    void Listen(UINT message, std::function<LRESULT(WPARAM, LPARAM)> answer = nullptr) {
        platform::ui::MessageTargetOf(this)->SetHandler(message, [this, message, answer](WPARAM w, LPARAM l) {
            if (message == WM_NOTIFY) {
                notices.push_back(reinterpret_cast<const NMHDR*>(l)->code);
            } else {
                log.push_back({message, w, l});
            }
            return answer ? answer(w, l) : 0;
        });
    }
    int Notices(UINT code) const {
        int n = 0;
        for (UINT c : notices) n += c == code ? 1 : 0;
        return n;
    }
    std::vector<UINT> Messages() const {
        std::vector<UINT> out;
        for (const auto& m : log) out.push_back(m.message);
        return out;
    }
    int Count(UINT message) const {
        int n = 0;
        for (const auto& m : log) n += m.message == message ? 1 : 0;
        return n;
    }

    std::vector<LoggedMessage> log;
    std::vector<UINT> notices;
};

// Runs events until done() holds or a generous time has passed.
inline bool PumpUntil(const std::function<bool()>& done, int limitMs = 10000) {
    QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}
