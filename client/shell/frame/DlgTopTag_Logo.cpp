// The top bar's painting, the logo and the system name, and the server logo's download.

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QTimerEvent>

#include "controls/ControlsEnv.h"
#include "controls/CxButton.h"
#include "controls/Drawing.h"
#include "controls/GlobalFont.h"
#include "controls/ImgBase.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/ConfigSystemName.h"
#include "foundation/Language.h"
#include "foundation/LogWriter.h"
#include "foundation/LogoFetcher.h"
#include "foundation/MgrLogo.h"
#include "foundation/UIManager.h"
#include "foundation/VersionsMgr.h"
#include "frame/DlgTopTag.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"

// Shrinks a picture into the area with its proportions kept, and never enlarges it. In a 200 by 60
// area, a 400 by 120 picture gets d = 400 * 60 / 120 = 200 and fills the area; an 800 by 120 one
// gets d = 400, too wide, so fitWidth makes it 200 by 30, starting 15 below the top.
QRect CDlgTopTag::FitLogoRect(const QRect& area, int nWidth, int nHeight, bool bRight) {
    QRect out = area;
    const int aw = area.width(), ah = area.height();
    // Both sizes serve as divisors below, so a picture without a size gets the whole area back.
    if (nWidth <= 0 || nHeight <= 0) return out;
    // Full area width, the height in proportion, vertically centred.
    const auto fitWidth = [&] {
        const int h = nHeight * aw / nWidth;
        // setTop leaves the bottom edge in place and so changes the height; the height must be set
        // after it.
        out.setTop(area.top() + (ah - h) / 2);
        out.setHeight(h);
    };
    // setLeft keeps the right edge and setWidth keeps the left one, so the logo stays against its
    // own side of the area.
    const auto alignWidth = [&](int w) {
        if (bRight)
            out.setLeft(area.left() + aw - w);
        else
            out.setWidth(w);
    };
    if (ah < nHeight) {
        const int d = nWidth * ah / nHeight;
        if (aw >= d)
            alignWidth(d);
        else
            fitWidth();
    } else if (aw >= nWidth) {
        out.setTop(area.top() + (ah - nHeight) / 2);
        out.setHeight(nHeight);
        alignWidth(nWidth);
    } else {
        fitWidth();
    }
    return out;
}

// For the server kind the path from Refresh is only logged, and the picture is loaded later by
// OnLogoTimer; for the other kinds it is loaded here at once.
void CDlgTopTag::ChooseLogo(bool bAfterLogin) {
    const QString path = m_pLogoFetcher->Refresh();
    if (g_MgrLogo.GetLogoKind() == CMgrLogo::kKindServer) {
        if (bAfterLogin) {
            if (CLogWriter* log = CLogWriter::GetInstance()) log->Print(2, "[logo]%s", qUtf8Printable(path));
        }
        // From here on LogoArea takes the side from the system name settings and client bit 5, not
        // from the skin's logo position.
        m_bSkinLogo = false;
        // The picture comes first, then the server's logo.ini; the timer takes both in turn.
        StartLogoTimer();
    } else {
        m_pLogo->Load(path);
    }
    update();
}

void CDlgTopTag::ReleaseLogo() {
    // A new object replaces the old one because DrawLogoAndName uses m_pLogo without a null test.
    m_pLogo.reset(CreateImageObject(1));
}

void CDlgTopTag::StartLogoTimer() {
    // Zero means that no timer runs, so repeated calls share one timer.
    if (m_nLogoTimer == 0) m_nLogoTimer = startTimer(kLogoTimerMs);
}

// A ready picture leaves the timer running, since the poll has more to deliver; only kPollFinished
// stops it. With any other result the next tick simply polls again.
void CDlgTopTag::OnLogoTimer() {
    QString path;
    const int result = m_pLogoFetcher->Poll(&path);
    if (result == CLogoFetcher::kPollLogoReady) {
        m_pLogo->Load(path);
        update();
    } else if (result == CLogoFetcher::kPollFinished) {
        killTimer(m_nLogoTimer);
        // Clearing the id lets StartLogoTimer start a new download round later.
        m_nLogoTimer = 0;
        update();  // the system name may come from the downloaded logo.ini
    }
}

void CDlgTopTag::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_nLogoTimer)
        OnLogoTimer();
    else
        CShellPane::timerEvent(event);
}

// Finds the free strip beside the buttons. A logo on the left needs the map or the video button as
// its limit and gets an empty rectangle without them; one on the right can do without the other
// button.
QRect CDlgTopTag::LogoArea(bool* pRight) const {
    bool right = false;
    if (m_bSkinLogo)
        right = g_MgrLogo.GetSkinLogoPosition() != 0;
    else
        right = g_ConfigSystemName.GetLogoPosition() != 0 || g_VersionsMgr.IsClientBit5() != 0;
    if (pRight) *pRight = right;
    // Edges as right-exclusive values, as the layout is reckoned.
    QRect reference;
    if (right) {
        // isVisibleTo also holds while the bar itself is still hidden, provided the button was not
        // hidden explicitly.
        if (m_pOther->isVisibleTo(this)) reference = m_pOther->geometry();
    } else if (m_pMap->isVisibleTo(this)) {
        reference = m_pMap->geometry();
    } else if (m_pVideo->isVisibleTo(this)) {
        reference = m_pVideo->geometry();
    } else {
        return {};
    }
    const int clientRight = width();
    const int clientBottom = height();
    int left = 0, top = 20, rightEdge = 0, bottom = clientBottom - 2;
    // This case is tested before the side, so here the strip ends 4 pixels before the reference
    // button for either side and uses the upper half of the bar.
    if (g_VersionsMgr.IsClientBit18()) {
        left = 2;
        top = 0;
        rightEdge = reference.x() - 4;
        bottom = clientBottom / 2 - 2;
    } else if (right) {
        // A button at x 600 that is 50 wide gives left = 654; with no button the strip starts at
        // 4.
        left = reference.isNull() ? 4 : reference.x() + reference.width() + 4;
        rightEdge = clientRight - 17;
    } else {
        left = 17;
        rightEdge = reference.x() - 4;
    }
    if (rightEdge <= left || bottom <= top) return {};
    // QRect counts its corner pixel as inside, hence the - 1: left 17 and rightEdge 117 give a
    // width of 100.
    return QRect(QPoint(left, top), QPoint(rightEdge - 1, bottom - 1));
}

// Paints from back to front: the background, the skin header, the logo with the name, and last the
// large centred title, so each step may cover the one before.
void CDlgTopTag::PaintBackground(QPainter& painter) {
    const bool skin18 = g_VersionsMgr.IsClientBit18() != 0;
    const bool sub0 = g_VersionsMgr.IsSubClientBit0() != 0;
    if (skin18 && sub0) {
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, ToQColor(0x323232));
        gradient.setColorAt(1, ToQColor(0x4E4E4E));
        painter.fillRect(rect(), gradient);
    } else if (skin18) {
        painter.fillRect(QRect(0, 0, width(), 48), ToQColor(0x9C6122));
        painter.fillRect(QRect(0, 48, width(), height() - 48), ToQColor(0xB77E41));
        // Painted over the left 285 pixels of the fill just above, so it has to follow it.
        painter.fillRect(QRect(0, 48, 285, height() - 48), ToQColor(0xC78A4A));
    } else {
        platform::ui::CPaintDC dc(&painter);
        g_UIManager.DrawTopTag(platform::ui::HwndOf(this), dc.GetSafeHdc());
    }
    if (skin18) DrawSkinHeader(painter);
    DrawLogoAndName(painter);
    if (skin18 && !sub0) {
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(40);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, width(), 45), Qt::AlignCenter | Qt::TextSingleLine, CLanguage::Text(85000));
    }
}

void CDlgTopTag::DrawSkinHeader(QPainter& painter) {
    painter.setPen(Qt::white);
    painter.setFont(g_globalFont.GetNormalFont());
    if (g_VersionsMgr.IsSubClientBit0()) {
        m_pHeader->Draw(&painter, 10, 0, -1, -1, 0);
        const QString title =
            window()->windowTitle().isEmpty() ? g_ConfigSystemName.GetSystemName() : window()->windowTitle();
        painter.drawText(QRect(0, 19, width() - 150, height() - 19), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                         title);
    } else {
        m_pHeader->Draw(&painter, 10, 60, -1, -1, 0);
        const QFontMetrics metrics(painter.font());
        // drawText at a point takes the baseline, so adding the ascent puts the top of the text at
        // 67.
        painter.drawText(QPoint(33, 67 + metrics.ascent()),
                         CLanguage::Text(81001) + QStringLiteral(",") + g_ConfigLumivoINI.GetLoginName());
        painter.drawText(QPoint(223, 67 + metrics.ascent()), CLanguage::Text(33001));
    }
}

// The logo is placed first and the system name gets what is left of the area. Without a usable
// picture the name has the whole area.
void CDlgTopTag::DrawLogoAndName(QPainter& painter) {
    bool right = false;
    const QRect area = LogoArea(&right);
    if (area.isEmpty()) return;
    QRect textArea = area;
    if (m_pLogo->GetWidth() > 0 && m_pLogo->GetHeight() > 0) {
        const QRect logo =
            FitLogoRect(area, static_cast<int>(m_pLogo->GetWidth()), static_cast<int>(m_pLogo->GetHeight()), right);
        m_pLogo->DrawStretch(&painter, ToRECT(logo), 0);
        // Both edges are inclusive, so one pixel stays free: a logo starting at 300 ends the text
        // at 298.
        if (right)
            textArea.setRight(logo.left() - 2);
        else
            textArea.setLeft(logo.right() + 2);
    }
    const QString name = g_ConfigSystemName.GetSystemName();
    // A logo that fills the area leaves no width, and the name is then left out.
    if (name.isEmpty() || textArea.width() <= 0) return;
    painter.setFont(g_globalFont.GetLargeBoldFont());
    painter.setPen(ToQColor(g_UIManager.GetTopTagTextColor()));
    painter.drawText(textArea, Qt::TextWordWrap | Qt::AlignVCenter | Qt::AlignLeft, name);
}
