/*
 * Shows a modal message with an icon, wrapped text and one to three buttons chosen by the tip's
 * type. Clicks and keys become an action, which MsgTipResult turns into the dialog result for that
 * type. OnInitDialog hides all buttons and prepares them, then LayoutButtons captions, places and
 * shows those the type needs. Layout is repeated on show and on resize, so it has to give the same
 * picture each time it runs.
 */
#include "controls/DlgMsgTip.h"

#include <QKeyEvent>
#include <QPainter>

#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "controls/GlobalFont.h"
#include "controls/ImgBase.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/PictureFile.h"

namespace controls {

// Translates an action into the id the caller gets, depending on the type. A tip with a single
// button gives the same answer for Cancel as for Ok: MsgTipOk yields IDOK and MsgTipYesOnly yields
// IDYES both ways. The result 0 means the type is unknown, and the callers for Ok and Cancel then
// leave the tip open.
int MsgTipResult(int type, MsgTipAction action) {
    switch (action) {
        case MsgTipAction::Ok:
            if (type == MsgTipOk || type == MsgTipOkCancel) return IDOK;
            if (type == MsgTipYesNoCancel || type == MsgTipYesOnly) return IDYES;
            return 0;
        case MsgTipAction::Cancel:
            if (type == MsgTipOk) return IDOK;
            if (type == MsgTipOkCancel || type == MsgTipYesNoCancel) return IDCANCEL;
            if (type == MsgTipYesOnly) return IDYES;
            return 0;
        case MsgTipAction::No:
            return IDNO;
    }
    return 0;
}

}  // namespace controls

namespace {

CCxTextButton* MakeButton(QWidget* parent, int id, QPoint dluPos) {
    auto* button = new CCxTextButton(parent);
    platform::ui::SetDlgCtrlID(button, id);
    button->setGeometry(QRect(controls::DluToPixels(dluPos), controls::DluToPixels(QSize(50, 14))));
    // Hidden until LayoutButtons picks the ones the type uses.
    button->hide();
    return button;
}

}  // namespace

CDlgMsgTip::CDlgMsgTip(MsgTipType type, QWidget* parent, int templateId, MsgTipCaptions captions)
    : CDlgPopupBase(templateId, parent), m_type(type), m_captions(captions), m_icon(CreateImageObject(1)) {
    resize(controls::DluToPixels(QSize(220, 122)));
    m_ok = MakeButton(this, IDOK, QPoint(26, 98));
    m_no = MakeButton(this, kIdNo, QPoint(85, 98));
    m_cancel = MakeButton(this, IDCANCEL, QPoint(144, 98));
    connect(m_ok, &QAbstractButton::clicked, this, [this] { OnOK(); });
    connect(m_no, &QAbstractButton::clicked, this, [this] { OnNo(); });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { OnCancel(); });
    // A focused button receives key presses before the dialog does, so the filter is needed to
    // catch Enter and Space there.
    for (QWidget* w : {static_cast<QWidget*>(m_ok), static_cast<QWidget*>(m_no), static_cast<QWidget*>(m_cancel)}) {
        w->installEventFilter(this);
    }
    m_icon->SetLimits(platform::ui::kIconPicture);
    m_icon->Load(controls::SkinFile(QStringLiteral("msg_tip.png")));
}

CDlgMsgTip::~CDlgMsgTip() = default;

void CDlgMsgTip::SetMessage(const QString& message, const QString& caption) {
    m_message = message;
    m_caption = caption;
}

bool CDlgMsgTip::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    for (CCxTextButton* button : {m_ok, m_no, m_cancel}) {
        button->hide();
        button->SetImages();
        // Both client bits must be set for white text; otherwise the buttons keep their own
        // colours.
        if (controls::IsClientBit18() && controls::IsSubClientBit0()) {
            button->SetTextColor(RGB(255, 255, 255));
            button->SetHoverTextColor(RGB(255, 255, 255));
        }
    }
    setWindowTitle(m_caption);
    LayoutButtons();
    return true;
}

void CDlgMsgTip::LayoutButtons() {
    m_ok->show();
    if (m_type == MsgTipOkCancel) {
        m_ok->SetButtonText(controls::LangText(m_captions.ok));
        m_cancel->SetButtonText(controls::LangText(m_captions.cancel));
        // With two buttons 75 wide in a dialog 330 wide, the row's gap is 30 and the buttons land
        // at x 75 and 180.
        CenterButtonRow(this, {m_ok, m_cancel});
        m_cancel->show();
    } else if (m_type == MsgTipYesNoCancel) {
        m_ok->SetButtonText(controls::LangText(m_captions.yes));
        m_cancel->SetButtonText(controls::LangText(m_captions.cancel));
        m_no->SetButtonText(controls::LangText(m_captions.no));
        CenterButtonRow(this, {m_ok, m_no, m_cancel});
        m_cancel->show();
        m_no->show();
    } else {
        // MsgTipYesOnly also comes here: it shows the ok caption although its result is IDYES. A
        // button 75 wide in a dialog 330 wide goes to x 165 - 37 = 128.
        m_ok->SetButtonText(controls::LangText(m_captions.ok));
        MoveWindowTo(width() / 2 - m_ok->width() / 2, height() - m_ok->height() - 12, m_ok);
    }
}

// Keeps clear of the icon on the left and the buttons below. A dialog of 330 by 198 gives left
// 100, top 75, right 310 and bottom 138, so 210 by 63 pixels.
QRect CDlgMsgTip::MessageRect() const {
    return ToQRect(RECT{100, 75, width() - 20, height() - 60});
}

void CDlgMsgTip::DrawPopup(QPainter* dc) {
    // The target has the picture's own size, so the stretch draws it unscaled.
    const RECT iconRect{50, 70, 50 + static_cast<LONG>(m_icon->GetWidth()),
                        70 + static_cast<LONG>(m_icon->GetHeight())};
    m_icon->DrawStretch(dc, iconRect, 0);
    if (m_message.isEmpty()) return;
    dc->save();
    dc->setFont(g_globalFont.GetNormalFont());
    dc->setPen(ToQColor(RGB(0x3C, 0x3C, 0x3C)));
    // Word-wrapped from the top and not clipped: a long message runs on below its rectangle.
    const QRect area = MessageRect();
    const QRect needed =
        dc->boundingRect(area, Qt::TextWordWrap | Qt::TextExpandTabs | Qt::AlignLeft | Qt::AlignTop, m_message);
    // The width stays fixed for wrapping, while the height grows to what the text needs.
    dc->drawText(QRect(area.topLeft(), QSize(area.width(), std::max(area.height(), needed.height()))),
                 Qt::TextWordWrap | Qt::TextExpandTabs | Qt::AlignLeft | Qt::AlignTop, m_message);
    dc->restore();
}

void CDlgMsgTip::OnSizePopup(int, int) {
    // Size changes before the buttons exist or while the tip is hidden are skipped; showEvent lays
    // the buttons out later.
    if (m_ok != nullptr && isVisible()) LayoutButtons();
}

void CDlgMsgTip::showEvent(QShowEvent* event) {
    CDlgPopupBase::showEvent(event);
    // The base class has run OnInitDialog by now if it had not run before, so the buttons are
    // prepared.
    LayoutButtons();
}

void CDlgMsgTip::OnOK() {
    const int result = controls::MsgTipResult(m_type, controls::MsgTipAction::Ok);
    if (result != 0) done(result);
}

void CDlgMsgTip::OnCancel() {
    const int result = controls::MsgTipResult(m_type, controls::MsgTipAction::Cancel);
    if (result != 0) done(result);
}

void CDlgMsgTip::OnNo() {
    done(controls::MsgTipResult(m_type, controls::MsgTipAction::No));
}

// Shared by eventFilter, for keys that go to a button, and keyPressEvent, for keys that reach the
// dialog itself.
bool CDlgMsgTip::IsOkKey(QEvent* event) const {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

// Enter and Space anywhere in the tip give the OK result, also with the focus on Cancel or No.
bool CDlgMsgTip::eventFilter(QObject* watched, QEvent* event) {
    if (IsOkKey(event)) {
        OnOK();
        // Swallows the key, so the focused button does not also click itself and answer with its
        // own result.
        return true;
    }
    return CDlgPopupBase::eventFilter(watched, event);
}

void CDlgMsgTip::keyPressEvent(QKeyEvent* event) {
    if (IsOkKey(event)) {
        OnOK();
        return;
    }
    CDlgPopupBase::keyPressEvent(event);
}
