/*
 * Sends made-up drag events to windows with a registered drop target and checks which messages
 * arrive, what they carry and how the answers decide the drop. Drag plays the events in their
 * natural order: enter, move, drop. The window's handlers reply with drop effects, which the
 * target turns into the event's acceptance and action. The last test covers leaving a scrolling
 * window, calls made without a window and the end of a registration.
 */
#include "controls/OleDropTargetEx.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTreeView>

#include <gtest/gtest.h>

#include "MessageLog.h"
#include "platform/ui/RegisteredNames.h"

namespace {

// Qt's drag events keep only a pointer to the data, so it is a member here and outlives the events
// that Run sends.
struct Drag {
    QMimeData data;
    explicit Drag(UINT format) { data.setData(platform::ui::ClipboardFormatMime(format), QByteArray("abc")); }

    // Enter, a move and the drop at point; the drop event's acceptance and action.
    std::pair<bool, Qt::DropAction> Run(QWidget* receiver, QPoint point,
                                        Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(receiver, &enter);
        QDragMoveEvent move(point, actions, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(receiver, &move);
        QDropEvent drop(point, actions, &data, Qt::LeftButton, modifiers);
        // Cleared first, so that an accepted drop can only be the work of whoever handled the
        // event.
        drop.setAccepted(false);
        QApplication::sendEvent(receiver, &drop);
        return {drop.isAccepted(), drop.dropAction()};
    }
};

}  // namespace

TEST(OleDropTargetEx, AnsweringOnlyTheMovesRefusesTheDrop) {
    MessageLog window;
    window.show();
    COleDropTargetEx target;
    ASSERT_TRUE(target.Register(&window));
    // The target is already registered, so a second call fails.
    EXPECT_FALSE(target.Register(&window));
    DWORD keys = 0;
    POINT where;
    window.Listen(WM_DROPEX_DRAGENTER);
    // The message carries a pointer to the drop information in wParam; the values are copied out
    // while it is being handled.
    window.Listen(WM_DROPEX_DRAGOVER, [&](WPARAM w, LPARAM) {
        auto* info = reinterpret_cast<COleDropInfo*>(w);
        keys = info->m_dwKeyState;
        where = info->m_point;
        return static_cast<LRESULT>(DROPEFFECT_COPY);
    });
    // Listening here shows that the message never comes. Nothing answers WM_DROPEX_DROPEX with -1,
    // the reply that leads to it in the next test.
    window.Listen(WM_DROPEX_DROP);
    Drag drag(RegisterClipboardFormat(QStringLiteral("V_DEV_CHN_DRAG")));
    const auto [accepted, action] = drag.Run(&window, QPoint(15, 25), Qt::ControlModifier);
    (void)action;
    EXPECT_FALSE(accepted);
    EXPECT_EQ(window.Messages(), (std::vector<UINT>{WM_DROPEX_DRAGENTER, WM_DROPEX_DRAGOVER}));
    EXPECT_EQ(keys, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(where.x, 15);
    EXPECT_EQ(where.y, 25);
}

TEST(OleDropTargetEx, MinusOneHandsTheDropToTheDropMessage) {
    MessageLog window;
    window.show();
    COleDropTargetEx target;
    ASSERT_TRUE(target.Register(&window));
    DROPEFFECT chosen = 0;
    DROPEFFECT offered = 0;
    window.Listen(WM_DROPEX_DRAGENTER, [](WPARAM, LPARAM) { return static_cast<LRESULT>(DROPEFFECT_MOVE); });
    window.Listen(WM_DROPEX_DRAGOVER, [](WPARAM, LPARAM) { return static_cast<LRESULT>(DROPEFFECT_MOVE); });
    // The reply -1 leaves the drop undecided, so WM_DROPEX_DROP follows, and its TRUE is what
    // accepts the drop.
    window.Listen(WM_DROPEX_DROPEX, [&](WPARAM w, LPARAM) {
        offered = reinterpret_cast<COleDropInfo*>(w)->m_dropEffectList;
        return static_cast<LRESULT>(-1);
    });
    window.Listen(WM_DROPEX_DROP, [&](WPARAM w, LPARAM) {
        auto* info = reinterpret_cast<COleDropInfo*>(w);
        // The effect handed over is the move that the window answered during the drag.
        chosen = info->m_dropEffect;
        // The key state is 0 at the drop, although the event itself still names the left button.
        EXPECT_EQ(info->m_dwKeyState, 0u);
        return static_cast<LRESULT>(TRUE);
    });
    Drag drag(RegisterClipboardFormat(QStringLiteral("V_GROUP_DRAG")));
    const auto [accepted, action] = drag.Run(&window, QPoint(5, 5));
    EXPECT_TRUE(accepted);
    EXPECT_EQ(action, Qt::MoveAction);
    EXPECT_EQ(chosen, DROPEFFECT_MOVE);
    EXPECT_EQ(offered, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    EXPECT_EQ(window.Messages(),
              (std::vector<UINT>{WM_DROPEX_DRAGENTER, WM_DROPEX_DRAGOVER, WM_DROPEX_DROPEX, WM_DROPEX_DROP}));
}

TEST(OleDropTargetEx, LeavingAScrollingWindowAndForwardingWithoutAWindow) {
    MessageLog parent;
    auto* list = new QTreeView(&parent);
    list->setGeometry(10, 10, 200, 100);
    parent.show();
    COleDropTargetEx target;
    ASSERT_TRUE(target.Register(list));
    // In a scrolling window the drag events go to the viewport, so registering the list has to
    // open the viewport to drops. The messages still go to the list itself.
    EXPECT_TRUE(list->viewport()->acceptDrops());
    int leaves = 0;
    platform::ui::MessageTargetOf(list)->SetHandler(WM_DROPEX_DRAGLEAVE, [&](WPARAM, LPARAM) { return ++leaves; });
    QMimeData data;
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    QDragLeaveEvent leave;
    QApplication::sendEvent(list->viewport(), &leave);
    EXPECT_EQ(leaves, 1);

    COleDataObject none;
    // Without a window there is nobody to ask, so the move gets no effect and the drop is refused
    // even with a copy proposed.
    EXPECT_EQ(target.OnDragOver(nullptr, &none, 0, QPoint()), DROPEFFECT_NONE);
    EXPECT_FALSE(target.OnDrop(nullptr, &none, DROPEFFECT_COPY, QPoint()));
    EXPECT_FALSE(none.IsDataAvailable(RegisterClipboardFormat(QStringLiteral("V_DEV_CHN_DRAG"))));
    target.Revoke();
    // The same leave event as before no longer reaches the handler once the target is revoked, so
    // the count stays at 1.
    QApplication::sendEvent(list->viewport(), &leave);
    EXPECT_EQ(leaves, 1);
}
