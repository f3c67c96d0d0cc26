/*
 * A combo box that paints its own frame, button and text and opens its rows in a separate drop
 * window. Keys, wheel, mouse and window messages end in a few shared steps: ToggleDrop, PickItem,
 * CloseDrop and MoveCurrent. These change m_items, which holds the texts and the current one, and
 * report CBN_ codes to the notify window. An edit exists only when the box is not a drop list; its
 * keys and focus changes come back through eventFilter. m_drop lives from one opening to its
 * closing, and m_itemPicked tells CloseDrop whether a choice was made.
 */
#include "controls/AdvComboBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QTimer>
#include <qdrawutil.h>

#include "controls/AdvComboEdit.h"
#include "controls/DropListBox.h"
#include "controls/DropWnd.h"
#include "controls/GlobalFont.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

namespace {

// WPARAM is unsigned, so a caller's -1 arrives as a huge number; going through the signed type of
// the same width turns it back into -1.
int SignedWParam(WPARAM w) {
    return static_cast<int>(static_cast<intptr_t>(w));
}

}  // namespace

CAdvComboBox::CAdvComboBox(QWidget* notify, QWidget* parent) : QWidget(parent), m_notify(notify) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt reports mouse moves only while a button is held, and the hot state
    // could not follow the pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setFont(notify != nullptr ? notify->font() : g_globalFont.GetNormalFont());
    InstallHandlers();
}

CAdvComboBox::~CAdvComboBox() {
    delete m_drop;
}

QWidget* CAdvComboBox::NotifyWindow() const {
    return m_notify != nullptr ? m_notify.data() : parentWidget();
}

// Lets the box be driven by combo messages as well as by its methods. Texts travel as the address
// of a QString in LPARAM, not as a character buffer, so senders must pass a live QString.
void CAdvComboBox::InstallHandlers() {
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(CB_ADDSTRING, [this](WPARAM, LPARAM l) -> LRESULT {
        return l != 0 ? AddString(*reinterpret_cast<const QString*>(l)) : CB_ERR;
    });
    target->SetHandler(CB_GETCOUNT, [this](WPARAM, LPARAM) -> LRESULT { return GetCount(); });
    target->SetHandler(CB_GETCURSEL, [this](WPARAM, LPARAM) -> LRESULT { return GetCurSel(); });
    target->SetHandler(CB_SETCURSEL, [this](WPARAM w, LPARAM) -> LRESULT { return SetCurSel(SignedWParam(w)); });
    target->SetHandler(CB_SELECTSTRING, [this](WPARAM w, LPARAM l) -> LRESULT {
        const QString text = l != 0 ? *reinterpret_cast<const QString*>(l) : QString();
        return SetCurSel(FindStringExact(SignedWParam(w), text));
    });
    target->SetHandler(CB_GETLBTEXT, [this](WPARAM w, LPARAM l) -> LRESULT {
        // The length is returned even without a target string; the target is written only for a
        // valid index, so it keeps its old text on failure.
        const int length = m_items.GetLBTextLen(SignedWParam(w));
        if (length >= 0 && l != 0) *reinterpret_cast<QString*>(l) = GetLBText(SignedWParam(w));
        return length;
    });
    target->SetHandler(CB_GETLBTEXTLEN,
                       [this](WPARAM w, LPARAM) -> LRESULT { return m_items.GetLBTextLen(SignedWParam(w)); });
    target->SetHandler(CB_RESETCONTENT, [this](WPARAM, LPARAM) -> LRESULT {
        ResetContent();
        return 0;
    });
    target->SetHandler(CB_GETTOPINDEX, [this](WPARAM, LPARAM) -> LRESULT {
        // The top row is a property of the open list, so with the list closed there is nothing to
        // report but CB_ERR.
        return m_dropped && m_drop != nullptr ? m_drop->ListBox()->GetTopIndex() : CB_ERR;
    });
    target->SetHandler(CB_SETTOPINDEX, [this](WPARAM w, LPARAM) -> LRESULT {
        if (!m_dropped || m_drop == nullptr) return CB_ERR;
        const int row = SignedWParam(w);
        if (row < 0 || row >= m_drop->ListBox()->GetCount()) return CB_ERR;
        m_drop->ListBox()->SetTopRow(row, true);
        return 0;
    });
    target->SetHandler(WM_COMBO_PICK_ITEM, [this](WPARAM w, LPARAM) -> LRESULT {
        PickItem(SignedWParam(w));
        return 1;
    });
    target->SetHandler(WM_COMBO_CLOSE_DROP, [this](WPARAM, LPARAM) -> LRESULT {
        CloseDrop();
        return 1;
    });
    target->SetHandler(WM_COMBO_TOGGLE_DROP, [this](WPARAM, LPARAM) -> LRESULT {
        ToggleDrop();
        return 1;
    });
    // The drop window, its list and scroll bar share the pointer through Qt's pop-up: nothing to pass.
    target->SetHandler(WM_DROP_TAKE_CAPTURE, [](WPARAM, LPARAM) -> LRESULT { return 0; });
    target->SetHandler(WM_DROP_FREE_CAPTURE, [](WPARAM, LPARAM) -> LRESULT { return 0; });
}

BOOL CAdvComboBox::Create(DWORD style, const QRect& rect, QWidget* parent, UINT id) {
    m_style = style;
    if (parent != nullptr && parent != parentWidget()) setParent(parent);
    setGeometry(rect);
    platform::ui::SetDlgCtrlID(this, static_cast<int>(id));
    // The constructor had no notify window to take a font from; by now the parent is known and its
    // font replaces the global one.
    if (m_notify == nullptr && NotifyWindow() != nullptr) setFont(NotifyWindow()->font());
    if (!IsDropList()) CreateEdit();
    return TRUE;
}

// Does nothing when the edit exists already. The event filter is what gives this box the edit's
// keys first and lets it see the focus come and go.
void CAdvComboBox::CreateEdit() {
    if (m_edit != nullptr) return;
    m_edit = new CAdvComboEdit(this);
    m_edit->setFont(GetComboFont());
    m_edit->setText(m_items.CurrentText());
    m_edit->installEventFilter(this);
    // textEdited fires for typing only, not for setText, so texts set by the program send no edit
    // codes.
    connect(m_edit, &QLineEdit::textEdited, this, [this] {
        if (m_dropped) return;
        Notify(CBN_EDITUPDATE);
        Notify(CBN_EDITCHANGE);
    });
    // The box got its size before the edit existed, so the layout is run by hand; the handler does
    // not use its event, which makes the null pointer acceptable.
    resizeEvent(nullptr);
    m_edit->show();
}

void CAdvComboBox::Notify(UINT code) {
    controls::SendCommand(platform::ui::HwndOf(NotifyWindow()), this, code);
}

int CAdvComboBox::AddString(const QString& text) {
    return m_items.AddString(text);
}

// Sends no CBN_ code: a selection made by the program is not reported back to it. The user's moves
// go through MoveCurrent or PickItem, which do notify.
int CAdvComboBox::SetCurSel(int index) {
    const int result = m_items.SetCurSel(index);
    update();
    return result;
}

// Looks up the text now shown instead of returning a stored index, so a text typed into the edit
// counts as a selection when it equals an item.
int CAdvComboBox::GetCurSel() const {
    return m_items.FindStringExact(-1, GetComboText());
}

QString CAdvComboBox::GetComboText() const {
    return m_edit != nullptr ? m_edit->text() : m_items.CurrentText();
}

void CAdvComboBox::ResetContent() {
    m_items.Reset();
    m_windowText.clear();
    if (m_edit != nullptr) m_edit->clear();
    update();
}

// As wide as a scroll bar, at the right edge over the full height: with a width of 120 and a bar
// of 17 it covers x 103 to 119.
QRect CAdvComboBox::ButtonRect() const {
    const int cx = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return QRect(width() - cx, 0, cx, height());
}

// Builds the drop window from the present items without showing it; ToggleDrop does that, so the
// window is still hidden while CBN_DROPDOWN is handled.
void CAdvComboBox::OpenDropList() {
    m_drop = new CDropWnd(this, m_items.Items());
    m_drop->setFont(GetComboFont());
    m_drop->Create();
    const int current = m_items.CurrentIndex();
    // A current index past the end falls back to the first row: index 5 with 3 items selects row
    // 0. An index of -1 is passed on as it is.
    m_drop->ListBox()->SelectRow(current > m_items.GetCount() - 1 ? 0 : current);
    Notify(CBN_DROPDOWN);
}

void CAdvComboBox::ToggleDrop() {
    if (m_dropped) {
        CloseDrop();
    } else {
        // CloseDrop clears m_drop, so each new opening builds the window again and shows the items
        // as they are by then.
        if (m_drop == nullptr) OpenDropList();
        m_drop->show();
        m_dropped = true;
    }
    update();
}

// Ends the open list, or the whole edit when no list exists. All state is reset before the codes
// go out, so a handler that looks at the box or opens it again finds it closed. The codes are
// CBN_SELENDCANCEL, unless an item was just picked, and then CBN_CLOSEUP.
void CAdvComboBox::CloseDrop() {
    if (m_drop == nullptr) {
        OnComboComplete();
        return;
    }
    m_drop->CloseByCombo();
    m_dropped = false;
    // The drop window may be the sender of this very request.
    m_drop->deleteLater();
    m_drop = nullptr;
    update();
    // The mark serves one closing only; left set, it would make the next cancelled list look like
    // a choice.
    if (m_itemPicked) {
        m_itemPicked = false;
    } else {
        Notify(CBN_SELENDCANCEL);
    }
    Notify(CBN_CLOSEUP);
}

// Takes a row of the open list as the choice; without a list or with a row out of range nothing
// happens. The owner gets CBN_SELENDOK, CBN_CLOSEUP and CBN_SELCHANGE in that order, and the new
// text is in place before the first of them.
void CAdvComboBox::PickItem(int row) {
    if (m_drop == nullptr || row < 0 || row >= m_drop->Items().size()) return;
    // A copy, because CloseDrop gives up the drop window further down.
    const QString text = m_drop->Items()[row];
    m_items.SetCurSel(m_items.FindStringExact(0, text));
    m_items.SetCurrentText(text);
    m_windowText = text;
    if (m_edit != nullptr) {
        m_edit->setText(text);
        m_edit->setFocus(Qt::OtherFocusReason);
        m_edit->selectAll();
    }
    // Must be set before CloseDrop, which would otherwise report the pick as a cancel.
    m_itemPicked = true;
    Notify(CBN_SELENDOK);
    update();
    CloseDrop();
    Notify(CBN_SELCHANGE);
}

// Finishes a selection step made with the list closed. The callers pass what the step in m_items
// returned, so a key that changes nothing sends no codes.
void CAdvComboBox::MoveCurrent(bool changed) {
    if (!changed) return;
    if (m_edit != nullptr) m_edit->setText(m_items.CurrentText());
    update();
    Notify(CBN_SELENDOK);
    Notify(CBN_SELCHANGE);
}

// Moves the highlight in the open list only; the box keeps its own selection until Enter or a
// click picks the row, so Escape can still cancel.
void CAdvComboBox::MoveInDropList(int row) {
    if (m_drop == nullptr || row < 0) return;
    m_drop->ListBox()->SelectRow(row);
}

// Shared by keyPressEvent and the edit's event filter. True means the key is used up; false lets
// it go on to the base class or the edit. With the list closed, Enter and Escape run the complete
// or cancel hook and still return false.
bool CAdvComboBox::HandleKey(QKeyEvent* event) {
    const int key = event->key();
    // Tested before the switch, where a plain Up or Down would change the selection instead of
    // opening or closing the list.
    if ((event->modifiers() & Qt::AltModifier) && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        ::SendMessage(platform::ui::HwndOf(this), WM_COMBO_TOGGLE_DROP, 0, 0);
        return false;
    }
    CDropListBox* list = m_dropped && m_drop != nullptr ? m_drop->ListBox() : nullptr;
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (list == nullptr) {
                if (NotifyWindow() != nullptr) OnComboComplete();
                return false;
            }
            if (list->GetCurSel() >= 0)
                ::SendMessage(platform::ui::HwndOf(this), WM_COMBO_PICK_ITEM, static_cast<WPARAM>(list->GetCurSel()),
                              0);
            // After a pick the list is already gone, so this call reaches OnComboComplete and
            // Enter also ends the edit. With no row selected the list is still there and closes as
            // a cancel.
            CloseDrop();
            return true;
        case Qt::Key_Escape:
            if (list == nullptr) {
                OnComboCancel();
                return false;
            }
            CloseDrop();
            return true;
        case Qt::Key_Down:
            if (list != nullptr) {
                MoveInDropList(controls::DropListDown(list->GetCurSel(), list->GetCount()));
            } else {
                MoveCurrent(m_items.SelectNextItem());
            }
            return true;
        case Qt::Key_Up:
            if (list != nullptr) {
                MoveInDropList(controls::DropListUp(list->GetCurSel()));
            } else {
                MoveCurrent(m_items.SelectPrevItem());
            }
            return true;
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
            if (list != nullptr) {
                const int row =
                    key == Qt::Key_PageDown
                        ? controls::DropListPageDown(list->GetCurSel(), list->GetTopIndex(), list->GetRowsPerPage(),
                                                     list->GetCount())
                        : controls::DropListPageUp(list->GetCurSel(), list->GetTopIndex(), list->GetRowsPerPage());
                MoveInDropList(row);
                // Read after the move, so that the window text follows the row moved to and not
                // the one left.
                m_windowText = list->GetText(list->GetCurSel());
            } else {
                MoveCurrent(key == Qt::Key_PageDown ? m_items.SelectPageDown() : m_items.SelectPageUp());
            }
            return true;
        case Qt::Key_F4:
            ToggleDrop();
            return true;
        default:
            return false;
    }
}

// Only the sign of the notch counts, so one event moves one item with the list closed or three
// rows with it open, however large its delta. A positive notch goes up and stops at the top: from
// top row 1, max(1 - 3, 0) gives 0.
void CAdvComboBox::HandleWheel(int delta) {
    const int notch = m_wheel.Add(delta);
    if (notch == 0) return;
    if (!m_dropped || m_drop == nullptr) {
        MoveCurrent(notch > 0 ? m_items.SelectPrevItem() : m_items.SelectNextItem());
        return;
    }
    CDropListBox* list = m_drop->ListBox();
    const int top =
        notch > 0 ? std::max(list->GetTopIndex() - 3, 0) : std::min(list->GetTopIndex() + 3, list->GetCount());
    list->SetTopRow(top, true);
}

void CAdvComboBox::keyPressEvent(QKeyEvent* event) {
    if (HandleKey(event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CAdvComboBox::wheelEvent(QWheelEvent* event) {
    HandleWheel(event->angleDelta().y());
    event->accept();
}

void CAdvComboBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Focus that already rests in the box or its edit is left alone; pulling it out of the edit
    // would run the FocusOut branch of eventFilter in the middle of a click.
    if (!hasFocus() && (m_edit == nullptr || !m_edit->hasFocus())) setFocus(Qt::MouseFocusReason);
    // A drop list opens from a click anywhere, while with an edit only the button does, since the
    // rest belongs to the text.
    if (IsDropList() || ButtonRect().contains(event->position().toPoint())) {
        ::SendMessage(platform::ui::HwndOf(this), WM_COMBO_TOGGLE_DROP, 0, 0);
        update();
    }
}

void CAdvComboBox::SetHot(bool hot) {
    if (hot == m_hot) return;
    m_hot = hot;
    update(ButtonRect());
}

void CAdvComboBox::mouseMoveEvent(QMouseEvent* event) {
    SetHot(IsDropList() ? rect().contains(event->position().toPoint())
                        : ButtonRect().contains(event->position().toPoint()));
}

void CAdvComboBox::leaveEvent(QEvent*) {
    SetHot(false);
}

void CAdvComboBox::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (event->reason() == Qt::PopupFocusReason) return;  // back from the drop window
    update();
    // With an edit the focus is handed on and CBN_SETFOCUS comes from eventFilter; sending it here
    // too would report it twice.
    if (m_edit != nullptr) {
        m_edit->setFocus(Qt::OtherFocusReason);
    } else {
        Notify(CBN_SETFOCUS);
    }
}

void CAdvComboBox::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // Opening the list is not leaving the box; without this test it would run OnComboCancel at
    // once.
    if (event->reason() == Qt::PopupFocusReason) return;  // to the drop window
    update();
    OnComboCancel();
}

void CAdvComboBox::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        if (m_edit != nullptr) m_edit->setEnabled(isEnabled());
        update();
    }
}

// Watches the edit. For keys the result of HandleKey decides whether the edit sees them; focus
// events are acted on here and always reach the edit as well.
bool CAdvComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_edit) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress:
            return HandleKey(static_cast<QKeyEvent*>(event));
        case QEvent::FocusIn: {
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) break;
            // Put off until the current event is finished, because the edit's own handling of the
            // focus or the mouse click would undo the selection. With m_edit as context, the call
            // is dropped if the edit is destroyed first.
            QTimer::singleShot(0, m_edit, [edit = m_edit] { edit->selectAll(); });
            // The flag pairs CBN_SETFOCUS with CBN_KILLFOCUS: focus that returns to the edit
            // before a kill was reported sends no second set.
            if (!m_setFocusSent) {
                m_setFocusSent = true;
                Notify(CBN_SETFOCUS);
            }
            break;
        }
        case QEvent::FocusOut: {
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) break;
            update();
            if (m_dropped) {
                CloseDrop();
            } else if (QApplication::focusWidget() != this) {
                Notify(CBN_SELENDCANCEL);
                Notify(CBN_KILLFOCUS);
                m_setFocusSent = false;
                // Setting the cursor drops the selection, which would otherwise stay marked in an
                // edit without focus; the cursor lands at its start.
                m_edit->setCursorPosition(m_edit->hasSelectedText() ? m_edit->selectionStart()
                                                                    : m_edit->cursorPosition());
            }
            break;
        }
        default:
            break;
    }
    return false;
}

void CAdvComboBox::resizeEvent(QResizeEvent*) {
    if (m_edit == nullptr) return;
    // Keeps the edit inside the frame and clear of the button. A QRect made from two points
    // includes both, hence the extra -1: with the button at x 103, right is 101 and the edit
    // covers x 3 to 100; a height of 20 gives y 4 to 17.
    const int right = ButtonRect().left() - 2;
    m_edit->setGeometry(QRect(QPoint(3, 4), QPoint(right - 1, height() - 3)));
}

void CAdvComboBox::paintEvent(QPaintEvent*) {
    // Comes first because the edit and the text drawn below both read CurrentText.
    m_items.RefreshText();
    // A pending refresh is carried out once, at the next paint; the flag is cleared so that later
    // paints do not overwrite what the user types.
    if (m_edit != nullptr && m_refreshEdit) {
        m_refreshEdit = false;
        m_edit->setText(m_items.CurrentText());
        m_edit->setEnabled(isEnabled());
    }
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), isEnabled() ? pal.color(QPalette::Base) : pal.color(QPalette::Button));
    qDrawWinPanel(&p, rect(), pal, true);
    // Shifts the button 2 pixels left at the same width and trims 2 at top and bottom, so the
    // sunken frame around the box stays visible.
    const QRect button = ButtonRect().adjusted(-2, 2, -2, -2);
    qDrawWinButton(&p, button, pal, m_dropped, &pal.brush(QPalette::Button));
    QStyleOption arrow;
    arrow.initFrom(this);
    // The arrow moves one pixel right and down with the pressed button.
    arrow.rect = button.adjusted(3, 3, -3, -3).translated(m_dropped ? 1 : 0, m_dropped ? 1 : 0);
    if (!isEnabled()) arrow.state &= ~QStyle::State_Enabled;
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &p, this);
    // The edit shows the text itself, so only a drop list goes on to paint it.
    if (!IsDropList()) {
        if (m_edit != nullptr) m_edit->setFont(GetComboFont());
        return;
    }
    const QRect text(QPoint(2, 1), QPoint(button.left() - 2 - 1, height() - 2));
    QColor fill = pal.color(QPalette::Base);
    QColor ink = pal.color(QPalette::Text);
    if (!isEnabled()) {
        fill = pal.color(QPalette::Button);
        // The highlight marks a focused box with its list closed; while the list is open the box
        // uses the plain colours.
        ink = pal.color(QPalette::Disabled, QPalette::Text);
    } else if (hasFocus() && !m_dropped) {
        fill = pal.color(QPalette::Active, QPalette::Highlight);
        ink = pal.color(QPalette::Active, QPalette::HighlightedText);
    }
    p.fillRect(text, fill);
    p.setPen(ink);
    p.setFont(GetComboFont());
    p.drawText(text.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_items.CurrentText());
}
