/*
 * Exercises the window layer that gives Qt widgets Win32-style handles, messages, timers, message
 * boxes, control ids and paint contexts. A typical test takes a handle with HwndOf, installs
 * handlers on the widget's CMessageTarget and then sends, posts or sets timers through the handle.
 * Posted messages, timers and sends from a worker reach a handler only while the GUI thread
 * processes events, so tests that wait for them spin PumpUntil, while a send on the GUI thread is
 * answered directly.
 */
#include "platform/ui/Window.h"

#include <QApplication>
#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QMessageBox>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/PaintDC.h"

using platform::ui::CMessageTarget;
using platform::ui::HwndOf;
using platform::ui::MessageTargetOf;
using platform::ui::WidgetOf;

namespace {

constexpr UINT kMsgPayload = WM_USER + 4101;
constexpr UINT kMsgQuery = WM_USER + 262;

// Runs the GUI thread's events until done() holds; generous bound so a slow machine never fails.
bool PumpUntil(const std::function<bool()>& done, int limitMs = 10000) {
    QDeadlineTimer deadline(limitMs);
    // The condition is tested before the deadline, so one that already holds succeeds without
    // running an event.
    while (!done()) {
        if (deadline.hasExpired()) return false;
        // The 10 ms cap brings control back to the deadline check even when events keep arriving.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Travels through a message as a raw pointer in lParam, so exactly one party must delete it: the
// handler when it is delivered, the discard function when it cannot be, or the sender when
// PostMessage refuses it.
struct Payload {
    explicit Payload(std::string t) : text(std::move(t)) {}
    std::string text;
};

void FreePayload(WPARAM, LPARAM lParam) {
    delete reinterpret_cast<Payload*>(lParam);
}

}  // namespace

TEST(Window, HandlesAreOpaqueStableAndDropOutWithTheWidget) {
    auto* widget = new QWidget;
    HWND hwnd = HwndOf(widget);
    ASSERT_NE(hwnd, nullptr);
    // The handle must not be the widget's address, so code cannot get the widget by casting and
    // has to go through WidgetOf.
    EXPECT_NE(reinterpret_cast<uintptr_t>(hwnd), reinterpret_cast<uintptr_t>(widget));
    EXPECT_EQ(HwndOf(widget), hwnd);
    EXPECT_EQ(WidgetOf(hwnd), widget);
    // Libraries without the window layer find the widget through the published lookup.
    EXPECT_EQ(platform::WidgetOfWindow(hwnd), widget);
    EXPECT_TRUE(IsWindow(hwnd));

    // Both widgets are alive here, so their handles have to differ.
    QWidget other;
    EXPECT_NE(HwndOf(&other), hwnd);
    EXPECT_EQ(HwndOf(nullptr), nullptr);

    // From here on the handle is stale, and each call must answer with its failure value instead
    // of reaching the deleted widget.
    delete widget;
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(WidgetOf(hwnd), nullptr);
    EXPECT_EQ(platform::WidgetOfWindow(hwnd), nullptr);
    EXPECT_EQ(PostMessage(hwnd, kMsgPayload, 0, 0), FALSE);
    EXPECT_EQ(SendMessage(hwnd, kMsgQuery, 0, 0), 0);
    EXPECT_EQ(SetTimer(hwnd, 1, 10), 0u);
}

TEST(Window, PostFromWorkerReachesTheHandlerOnTheGuiThread) {
    QWidget widget;
    HWND hwnd = HwndOf(&widget);
    std::string received;
    WPARAM receivedW = 0;
    QThread* handlerThread = nullptr;
    MessageTargetOf(&widget)->SetHandler(kMsgPayload, [&](WPARAM w, LPARAM l) -> LRESULT {
        // Ownership is taken before anything else, so the payload is freed however the handler
        // ends.
        std::unique_ptr<Payload> payload(reinterpret_cast<Payload*>(l));
        received = payload->text;
        receivedW = w;
        handlerThread = QThread::currentThread();
        return 0;
    });

    std::atomic<BOOL> posted{FALSE};
    std::thread worker([&] {
        auto* payload = new Payload("gps 22.5,114.0");
        posted = PostMessage(hwnd, kMsgPayload, 7, reinterpret_cast<LPARAM>(payload));
        // A refused post leaves the pointer with the worker, and nobody else would free it.
        if (!posted) delete payload;
    });
    // Joining before any event runs works because PostMessage only queues; a blocking SendMessage
    // would deadlock at this point.
    worker.join();
    ASSERT_TRUE(posted);
    ASSERT_TRUE(PumpUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received, "gps 22.5,114.0");
    EXPECT_EQ(receivedW, 7u);
    EXPECT_EQ(handlerThread, QApplication::instance()->thread());
}

// A payload that can never be handled goes to the window's discard function, whether the window has no
// handler for it or is destroyed while the message waits; ASan's leak check proves nothing is lost.
TEST(Window, UndeliverablePayloadsAreDiscarded) {
    int discarded = 0;
    auto discard = [&](WPARAM w, LPARAM l) {
        FreePayload(w, l);
        ++discarded;
    };
    {
        // The inner scope ends the widget's life before the last check, while the counter that the
        // discard function captures lives on.
        QWidget widget;
        HWND hwnd = HwndOf(&widget);
        MessageTargetOf(&widget)->SetDiscard(kMsgPayload, discard);
        // The post succeeds although no handler exists: that is found out only when the message is
        // dispatched, which then raises the count to 1.
        ASSERT_TRUE(PostMessage(hwnd, kMsgPayload, 0, reinterpret_cast<LPARAM>(new Payload("no handler"))));
        ASSERT_TRUE(PumpUntil([&] { return discarded == 1; }));

        // Nothing pumps events after this post, so only the widget's destruction can bring the
        // count to 2.
        ASSERT_TRUE(PostMessage(hwnd, kMsgPayload, 0, reinterpret_cast<LPARAM>(new Payload("pending"))));
    }  // destroyed with the message still queued
    EXPECT_EQ(discarded, 2);
}

TEST(Window, SendFromWorkerBlocksUntilHandledAndReturnsTheResult) {
    QWidget widget;
    HWND hwnd = HwndOf(&widget);
    std::atomic<bool> handled{false};
    QThread* handlerThread = nullptr;
    MessageTargetOf(&widget)->SetHandler(kMsgQuery, [&](WPARAM w, LPARAM l) -> LRESULT {
        handlerThread = QThread::currentThread();
        handled = true;
        // Mixes both parameters so that a lost or swapped one shows: 4 and 2 give 42, while 2 and
        // 4 would give 24.
        return static_cast<LRESULT>(w) * 10 + l;
    });

    // -1 stands for "not answered yet", a value the handler does not give for these parameters.
    std::atomic<LRESULT> result{-1};
    std::atomic<bool> handledWhenReturned{false};
    std::thread worker([&] {
        result = SendMessage(hwnd, kMsgQuery, 4, 2);
        handledWhenReturned = handled.load();
    });
    // The GUI thread has to pump before it joins: the worker stays blocked in SendMessage until
    // this thread runs the handler.
    ASSERT_TRUE(PumpUntil([&] { return result != -1; }));
    // The worker stores handledWhenReturned after result, so that flag can be read only once the
    // thread has ended.
    worker.join();
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(handledWhenReturned);
    EXPECT_EQ(handlerThread, QApplication::instance()->thread());

    // On the window's own thread the call is direct; an unhandled message gives 0.
    EXPECT_EQ(SendMessage(hwnd, kMsgQuery, 1, 1), 11);
    EXPECT_EQ(SendMessage(hwnd, kMsgQuery + 1, 1, 1), 0);
}

TEST(Window, SendToAWindowDestroyedBeforeHandlingReturnsZero) {
    auto* widget = new QWidget;
    HWND hwnd = HwndOf(widget);
    // Returns 5 so that the 0 expected below shows the handler's answer was not used.
    MessageTargetOf(widget)->SetHandler(kMsgQuery, [](WPARAM, LPARAM) -> LRESULT { return 5; });
    std::atomic<bool> queued{false};
    std::atomic<LRESULT> result{-1};
    std::thread worker([&] {
        queued = true;
        result = SendMessage(hwnd, kMsgQuery, 0, 0);
    });
    // The GUI thread runs no events here, so the send waits until the window is destroyed (or, if the
    // worker was slow to start, finds it gone): either way 0 and no hang.
    while (!queued.load()) std::this_thread::yield();
    // Gives the worker time to get from setting the flag into SendMessage, so that the usual run
    // covers the waiting case.
    QThread::msleep(20);
    delete widget;
    worker.join();
    EXPECT_EQ(result, 0);
}

TEST(Window, FallbackAndDefaultClose) {
    QWidget widget;
    widget.show();
    HWND hwnd = HwndOf(&widget);
    CMessageTarget* target = MessageTargetOf(&widget);
    // Takes messages that have no handler of their own and tells through its flag whether it dealt
    // with them; here it accepts WM_USER + 1 alone.
    target->SetFallback([](UINT message, WPARAM, LPARAM, bool* handled) -> LRESULT {
        *handled = message == WM_USER + 1;
        return *handled ? 99 : 0;
    });
    EXPECT_EQ(SendMessage(hwnd, WM_USER + 1, 0, 0), 99);
    // Starts as true so that the false below can only have been written by Dispatch.
    bool handled = true;
    target->Dispatch(WM_USER + 2, 0, 0, &handled);
    EXPECT_FALSE(handled);

    EXPECT_TRUE(widget.isVisible());
    // The fallback declines WM_CLOSE as well, which leaves it to the default action that takes the
    // widget off the screen.
    SendMessage(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(widget.isVisible());
}

TEST(Window, TimersFireWithTheirIdAndStop) {
    QWidget widget;
    HWND hwnd = HwndOf(&widget);
    int fired7 = 0;
    int fired9 = 0;
    MessageTargetOf(&widget)->SetHandler(WM_TIMER, [&](WPARAM id, LPARAM) -> LRESULT {
        if (id == 7) ++fired7;
        if (id == 9) {
            ++fired9;
            KillTimer(hwnd, 9);  // a one-shot made by killing itself from its own handler
        }
        return 0;
    });
    EXPECT_EQ(SetTimer(hwnd, 7, 5), 7u);
    EXPECT_EQ(SetTimer(hwnd, 9, 5), 9u);
    // Id 0 is refused, since 0 is also the value that reports failure.
    EXPECT_EQ(SetTimer(hwnd, 0, 5), 0u);
    // Waiting for three rounds of timer 7 gives timer 9, which has the same period, the chance to
    // fire again if its kill had not worked.
    ASSERT_TRUE(PumpUntil([&] { return fired7 >= 3 && fired9 >= 1; }));
    EXPECT_EQ(fired9, 1);

    EXPECT_TRUE(KillTimer(hwnd, 7));
    // The second kill finds no such timer and says so.
    EXPECT_FALSE(KillTimer(hwnd, 7));
    const int after = fired7;
    // 60 ms is twelve periods of 5 ms, long enough for a timer that is still running to show
    // itself.
    QDeadlineTimer quiet(60);
    while (!quiet.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(fired7, after);
    EXPECT_EQ(fired9, 1);
}

TEST(Window, TimerSetFromAWorkerIsQueuedToTheWindow) {
    QWidget widget;
    HWND hwnd = HwndOf(&widget);
    int fired = 0;
    MessageTargetOf(&widget)->SetHandler(WM_TIMER, [&](WPARAM id, LPARAM) -> LRESULT {
        if (id == 3) ++fired;
        return 0;
    });
    UINT_PTR made = 0;
    // The worker gets the id back although the GUI thread has run no events yet; the timer starts
    // firing once PumpUntil lets the queued request through.
    std::thread worker([&] { made = SetTimer(hwnd, 3, 5); });
    worker.join();
    EXPECT_EQ(made, 3u);
    ASSERT_TRUE(PumpUntil([&] { return fired >= 2; }));
    // The timer is still registered after two firings, as it repeats until killed.
    EXPECT_TRUE(MessageTargetOf(&widget)->HasTimer(3));
}

TEST(Window, MessageBoxMapsButtonsToResults) {
    struct Case {
        UINT type;
        QMessageBox::StandardButton press;  // NoButton: close with Esc
        int expected;
    };
    // Esc stands for the refusing button: IDCANCEL where there is a Cancel button, IDNO where
    // there are just Yes and No.
    const Case cases[] = {
        {MB_OK, QMessageBox::Ok, IDOK},
        {MB_OKCANCEL, QMessageBox::NoButton, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::Yes, IDYES},
        {MB_YESNO, QMessageBox::NoButton, IDNO},
        {MB_YESNOCANCEL, QMessageBox::No, IDNO},
    };
    for (const Case& c : cases) {
        // Queued before the box opens because AfxMessageBox blocks: the box's own event loop runs
        // this step, by which time the box is the active modal widget.
        QMetaObject::invokeMethod(
            qApp,
            [c] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                if (c.press == QMessageBox::NoButton) {
                    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QApplication::sendEvent(box, &esc);
                } else {
                    box->button(c.press)->click();
                }
            },
            Qt::QueuedConnection);
        EXPECT_EQ(AfxMessageBox(QStringLiteral("text"), c.type), c.expected) << c.type;
    }
}

TEST(Window, ControlIdsFindTheirWidgets) {
    QWidget dialog;
    auto* direct = new QWidget(&dialog);
    auto* holder = new QWidget(&dialog);
    auto* nested = new QWidget(holder);
    platform::ui::SetDlgCtrlID(direct, 1);
    platform::ui::SetDlgCtrlID(nested, 2);
    EXPECT_EQ(platform::ui::GetDlgCtrlID(direct), 1);
    // A widget that was never given an id reads as 0.
    EXPECT_EQ(platform::ui::GetDlgCtrlID(holder), 0);
    EXPECT_EQ(platform::ui::GetDlgItem(&dialog, 1), direct);
    // The search goes below direct children: nested sits inside holder.
    EXPECT_EQ(platform::ui::GetDlgItem(&dialog, 2), nested);
    EXPECT_EQ(platform::ui::GetDlgItem(&dialog, 3), nullptr);
    // Id 0 means "no id", so it must not match holder even though holder's id reads as 0.
    EXPECT_EQ(platform::ui::GetDlgItem(&dialog, 0), nullptr);
}

TEST(Window, PaintContextHandsItsPainterBack) {
    QImage image(4, 4, QImage::Format_RGB32);
    QPainter painter(&image);
    HDC dc = nullptr;
    {
        platform::ui::CPaintDC context(&painter);
        dc = context.GetSafeHdc();
        // The handle leads back to the very painter the context was built on, not to a copy.
        EXPECT_EQ(platform::ui::CPaintDC::FromHandle(dc), &painter);
    }
    EXPECT_EQ(platform::ui::CPaintDC::FromHandle(nullptr), nullptr);
}
