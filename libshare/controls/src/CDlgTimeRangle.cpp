/*
 * A dialog that asks for a start and an end time within given limits. SetTimeRange stores the
 * limits, OnInitDialog shows them in the pickers and the labels beside them, and OnOK checks the
 * choice and stores it in the same two members. Times are held as seconds since midnight and
 * turned into QTime only for the pickers.
 */
#include "controls/CDlgTimeRangle.h"

#include <QLabel>
#include <QTimeEdit>

#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/GlobalFont.h"
#include "controls/TimeRangeRules.h"
#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"

namespace {

// Position and size are given in dialog units and converted separately, so the layout scales with
// the factor DluToPixels uses.
QRect Dlu(int x, int y, int w, int h) {
    return QRect(controls::DluToPixels(QPoint(x, y)), controls::DluToPixels(QSize(w, h)));
}

QTime TimeOf(unsigned seconds) {
    const controls::Hms t = controls::SplitSeconds(seconds);
    return QTime(t.hours, t.minutes, t.seconds);
}

// The inverse of TimeOf: 01:01:01 gives 3600 + 60 + 1 = 3661. Milliseconds are dropped, and the
// largest result is 86399.
unsigned SecondsOf(const QTime& t) {
    return static_cast<unsigned>(t.hour() * 3600 + t.minute() * 60 + t.second());
}

}  // namespace

CCDlgTimeRangle::CCDlgTimeRangle(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    resize(controls::DluToPixels(QSize(316, 119)));
    const QFont& font = g_globalFont.GetNormalFont();
    // Label and picker are made as children of the dialog, which deletes them; the control id lets
    // them be found by number.
    auto label = [&](int id, QRect place) {
        auto* l = new QLabel(this);
        platform::ui::SetDlgCtrlID(l, id);
        l->setFont(font);
        l->setGeometry(place);
        return l;
    };
    auto picker = [&](int id, QRect place) {
        auto* t = new QTimeEdit(this);
        platform::ui::SetDlgCtrlID(t, id);
        t->setFont(font);
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setGeometry(place);
        return t;
    };
    m_startLabel = label(1529, Dlu(23, 27, 40, 15));
    m_start = picker(kIdStartPicker, Dlu(65, 27, 65, 15));
    m_startLimit = label(1531, Dlu(133, 27, 90, 15));
    m_endLabel = label(1530, Dlu(23, 46, 40, 15));
    m_end = picker(kIdEndPicker, Dlu(65, 45, 65, 15));
    m_endLimit = label(1532, Dlu(135, 44, 90, 15));
    m_note = label(1110, Dlu(23, 64, 263, 13));
    m_ok = new CCxTextButton(this);
    m_cancel = new CCxTextButton(this);
    platform::ui::SetDlgCtrlID(m_ok, kIdOk);
    platform::ui::SetDlgCtrlID(m_cancel, kIdCancel);
    connect(m_ok, &QAbstractButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { OnCancel(); });
    // Only a starting value: OnInitDialog replaces it with the limits.
    const QTime now = QTime::currentTime();
    m_start->setTime(now);
    m_end->setTime(now);
}

// Call it before the dialog is initialised; the pickers and limit texts are filled from these
// values only in OnInitDialog.
void CCDlgTimeRangle::SetTimeRange(unsigned start, unsigned end) {
    m_nStart = start;
    m_nEnd = end;
}

bool CCDlgTimeRangle::OnInitDialog() {
    m_start->setTime(TimeOf(m_nStart));
    m_startLimit->setText(QStringLiteral("(>=%1)").arg(controls::FormatHms(m_nStart)));
    m_end->setTime(TimeOf(m_nEnd));
    m_endLimit->setText(QStringLiteral("(<=%1)").arg(controls::FormatHms(m_nEnd)));
    m_ok->SetImages();
    m_cancel->SetImages();
    m_ok->move(controls::DluToPixels(QPoint(192, 98)));
    m_cancel->move(controls::DluToPixels(QPoint(251, 98)));
    m_startLabel->setText(controls::LangText(LangId(35005)));
    m_endLabel->setText(controls::LangText(LangId(35006)));
    m_ok->SetButtonText(controls::LangText(LangId(10001)));
    m_cancel->SetButtonText(controls::LangText(LangId(10003)));
    m_note->clear();
    setWindowTitle(controls::LangText(LangId(kTextCaption)));
    return true;
}

// A choice that fails the check is explained in a message tip and the dialog stays open with its
// limits unchanged, so the user can correct it.
void CCDlgTimeRangle::OnOK() {
    const unsigned start = SecondsOf(m_start->time());
    const unsigned end = SecondsOf(m_end->time());
    if (const auto problem = controls::CheckTimeRange(m_nStart, m_nEnd, start, end)) {
        controls::ShowMsgTip(0, controls::LangText(problem->textId) + problem->suffix);
        return;
    }
    // Written only after the check, which still needs the old limits. From here on the members
    // hold the choice, so showing the dialog again without SetTimeRange would use it as the new
    // limits.
    m_nStart = start;
    m_nEnd = end;
    done(IDOK);
}
