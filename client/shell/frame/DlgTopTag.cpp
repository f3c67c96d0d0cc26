#include "frame/DlgTopTag.h"

#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "controls/ControlsEnv.h"
#include "controls/CxMenuButton.h"
#include "controls/TipSmart.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "foundation/UIManager.h"
#include "foundation/VersionsMgr.h"
#include "frame/KestovaDlg.h"
#include "frame/ShellMessages.h"
#include "model/UserPrivilegeManger.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"
#include "services/WinPosStore.h"
#include "tips/AboutDlg.h"

namespace {

constexpr COLORREF kCaption = 0x464646;
constexpr COLORREF kCaptionHover = 0xA76F16;

}  // namespace

CDlgTopTag::CDlgTopTag(QWidget* parent) : CShellPane(kDialogId, "IDD_DLG_TOP_TAG", parent) {
    auto make = [this](CCxButton* button, int id, int command) {
        platform::ui::SetDlgCtrlID(button, id);
        connect(button, &QAbstractButton::clicked, this, [this, command] { OnCommand(command); });
        return button;
    };
    m_pMap = make(new CCxButton(this), kIdMap, kIdMap);
    m_pVideo = make(new CCxButton(this), kIdVideo, kIdVideo);
    m_pTrack = make(new CCxButton(this), kIdTrack, kIdTrack);
    m_pRecord = make(new CCxButton(this), kIdRecord, kIdRecord);
    m_pMin = make(new CCxButton(this), kIdMin, kIdMin);
    m_pMax = make(new CCxButton(this), kIdMax, kIdMax);
    m_pExit = make(new CCxButton(this), kIdExit, kIdExit);
    m_pMenuSystem = new CCxMenuButton(this);
    m_pMenuView = new CCxMenuButton(this);
    platform::ui::SetDlgCtrlID(m_pMenuSystem, kIdMenuSystem);
    platform::ui::SetDlgCtrlID(m_pMenuView, kIdMenuView);
    connect(m_pMenuSystem, &QAbstractButton::clicked, this, [this] { OpenMenu(kIdMenuSystem); });
    connect(m_pMenuView, &QAbstractButton::clicked, this, [this] { OpenMenu(kIdMenuView); });
    platform::ui::MessageTargetOf(this)->SetHandler(WM_MENUBUTTON_HOVER, [this](WPARAM id, LPARAM) -> LRESULT {
        OpenMenu(static_cast<int>(id));
        return 0;
    });
    platform::ui::MessageTargetOf(this)->SetHandler(WM_TOPTAG_ABOUT, [this](WPARAM, LPARAM) -> LRESULT {
        OnCommand(kCmdAbout);
        return 0;
    });

    LoadButtonImages();
    SetButtonTexts();
    m_pTips = new CTipSmart;
    m_pTips->Create(this);
    UpdateMaxButton();
    RelayoutButtons();
}

CDlgTopTag::~CDlgTopTag() {
    delete m_pTips;
}

CCxButton* CDlgTopTag::Button(int id) const {
    for (CCxButton* button : {m_pMap, m_pVideo, m_pTrack, m_pRecord, m_pMin, m_pMax, m_pExit,
                              static_cast<CCxButton*>(m_pMenuSystem), static_cast<CCxButton*>(m_pMenuView)}) {
        if (platform::ui::GetDlgCtrlID(button) == id) return button;
    }
    return nullptr;
}

QWidget* CDlgTopTag::MainWindow() const {
    return window();
}

void CDlgTopTag::LoadButtonImages() {
    auto images = [](CCxButton* button, const char* name) {
        const QString base = QString::fromLatin1(name);
        button->SetImages(controls::SkinFile(base + ".jpg"), controls::SkinFile(base + "_over.jpg"));
    };
    images(m_pMap, "top_tag_btn_map");
    images(m_pVideo, "top_tag_btn_video");
    images(m_pRecord, "top_tag_btn_record");
    images(m_pTrack, "top_tag_btn_track_back");
    images(m_pMin, "top_tag_btn_min");
    images(m_pExit, "top_tag_btn_exit");
    images(m_pMenuSystem, "top_tag_btn_menu");
    images(m_pMenuView, "top_tag_btn_menu");
    for (CCxButton* button : {m_pMap, m_pVideo, m_pRecord, m_pTrack}) {
        button->SetTextColor(kCaption);
        button->SetHoverTextColor(kCaptionHover);
        button->m_nTextX = 50;
        button->m_bBold = TRUE;
    }
    for (CCxButton* button : {static_cast<CCxButton*>(m_pMenuSystem), static_cast<CCxButton*>(m_pMenuView)}) {
        button->SetTextColor(RGB(0, 0, 0));
        button->SetHoverTextColor(RGB(255, 255, 255));
    }
}

void CDlgTopTag::SetButtonTexts() {
    m_pMap->SetButtonText(CLanguage::Text(69309));
    m_pVideo->SetButtonText(CLanguage::Text(69310));
    m_pRecord->SetButtonText(CLanguage::Text(69311));
    m_pTrack->SetButtonText(CLanguage::Text(69301));
    m_pMenuSystem->SetButtonText(CLanguage::Text(33001));
    m_pMenuView->SetButtonText(CLanguage::Text(33003));
}

void CDlgTopTag::UpdateMaxButton() {
    const QString base =
        QString::fromLatin1(m_bMaximized ? "top_tag_btn_reposition_normal" : "top_tag_btn_reposition_max");
    m_pMax->SetImages(controls::SkinFile(base + ".jpg"), controls::SkinFile(base + "_over.jpg"));
    if (m_pTips) {
        m_pTips->AddTool(m_pMax, CLanguage::Text(m_bMaximized ? LangId(69316) : LangId(69315)));
        m_pTips->AddTool(m_pMin, CLanguage::Text(69305));
        m_pTips->AddTool(m_pExit, CLanguage::Text(69306));
    }
}

void CDlgTopTag::RefreshAfterLogin() {
    RelayoutButtons();
    HighlightPage(g_LayoutMgr.GetPage(), g_LayoutMgr.GetPageIndex());
    update();
}

void CDlgTopTag::RelayoutButtons() {
    const QRect client = rect();
    // The module row: map, video, track replay, record search, each when its module is on.
    std::vector<CCxButton*> row;
    auto join = [&row](CCxButton* button, bool on) {
        button->setVisible(on);
        if (on) row.push_back(button);
    };
    join(m_pMap, g_LayoutMgr.IsMapEnabled());
    join(m_pVideo, g_LayoutMgr.IsVideoEnabled());
    join(m_pTrack, g_LayoutMgr.IsTrackPlaybackEnabled());
    join(m_pRecord, g_LayoutMgr.IsPlaybackSearchEnabled());

    const int width = m_pMap->width();
    const int gap = 6, top = 9;
    const int count = static_cast<int>(row.size());
    const int apart = g_WinPosStore.GetTopApartFrame();
    int x = 0;
    switch (g_WinPosStore.GetTopDirection()) {
        case 0:
            x = client.left() + apart;
            break;
        case 2:
            x = client.right() + 1 - (count - 1) * gap - count * width - apart;
            break;
        default:
            x = (client.right() + 1 - (count - 1) * gap - count * width - client.left()) / 2;
            break;
    }
    for (CCxButton* button : row) {
        button->setGeometry(x, top, width, m_pMap->height());
        x += width + gap;
    }
    HighlightPage(g_LayoutMgr.GetPage(), g_LayoutMgr.GetPageIndex());

    // Window buttons along the right edge, the drop-down buttons left of them.
    const int R = client.right() + 1;
    const int w = m_pMin->width();
    m_pMin->move(R - 3 * (w + 2), 4);
    m_pMax->move(R - 2 * (w + 2), 4);
    m_pExit->move(R - (w + 2), 4);
    const int menuW = m_pMenuView->width();
    m_pMenuView->move(R - 3 * (w + 2) - 8 - menuW, 4);
    m_pMenuSystem->move(R - 3 * (w + 2) - 12 - 2 * menuW, 4);
    update();
}

void CDlgTopTag::HighlightPage(int nPage, int nIndex) {
    (void)nIndex;
    for (CCxButton* button : {m_pMap, m_pVideo, m_pTrack, m_pRecord}) {
        button->m_bPressedLook = FALSE;
        button->update();
    }
    CCxButton* marked = nullptr;
    if (nPage == 0 || nPage == 2) marked = m_pVideo;
    if (nPage == 1 || nPage == 3) marked = m_pMap;
    if (nPage == 4) marked = m_pTrack;
    if (nPage == 5) marked = m_pRecord;
    if (marked) {
        marked->m_bPressedLook = TRUE;
        marked->update();
    }
}

void CDlgTopTag::SwitchPage(int nPage, int nIndex) {
    if (nPage == g_LayoutMgr.GetPage() && (nPage != 7 || nIndex == g_LayoutMgr.GetPageIndex())) return;
    g_LayoutMgr.SetPage(nPage, nIndex);
    if (auto* main = qobject_cast<CKestovaDlg*>(MainWindow())) main->ShowPage(nPage, nIndex);
    HighlightPage(nPage, nIndex);
}

void CDlgTopTag::OnMapButton() {
    if (!g_LayoutMgr.IsMapEnabled())
        SwitchPage(0, 0);
    else
        SwitchPage(g_LayoutMgr.IsVideoEnabled() ? 3 : 1, 0);
}

void CDlgTopTag::OnVideoButton() {
    SwitchPage(g_LayoutMgr.IsMapEnabled() ? 2 : 0, 0);
}

void CDlgTopTag::ToggleMaximize() {
    QWidget* main = MainWindow();
    if (m_bMaximized) {
        m_bMaximized = false;
        if (!m_rcRestore.isEmpty()) main->setGeometry(m_rcRestore);
    } else {
        m_bMaximized = true;
        QScreen* screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen();
        if (screen) main->setGeometry(screen->availableGeometry());
    }
    UpdateMaxButton();
}

void CDlgTopTag::OnCommand(int nCommand) {
    auto* main = qobject_cast<CKestovaDlg*>(MainWindow());
    switch (nCommand) {
        case kIdMap:
            OnMapButton();
            break;
        case kIdVideo:
            OnVideoButton();
            break;
        case kIdTrack:
        case kCmdTrack:
            OnTrackButton();
            break;
        case kIdRecord:
        case kCmdRecord:
            OnRecordSearchButton();
            break;
        case kIdMin:
            MainWindow()->showMinimized();
            break;
        case kIdMax:
            ToggleMaximize();
            break;
        case kIdExit:
        case kCmdExit:
            if (controls::ShowMsgTipById(1, 69308) == IDOK)
                SendMessage(platform::ui::HwndOf(MainWindow()), WM_CLOSE, 0, 0);
            break;
        case kCmdVideo:
            SwitchPage(0, 0);
            break;
        case kCmdMap:
            SwitchPage(1, 0);
            break;
        case kCmdVideoMap:
            SwitchPage(2, 0);
            break;
        case kCmdMapVideo:
            SwitchPage(3, 0);
            break;
        case kCmdEventPane:
            if (main) main->OnToggleEventPane();
            break;
        case kCmdFullScreen:
            if (main) main->ToggleFullScreen();
            break;
        case kCmdAbout: {
            CAboutDlg about(nullptr);
            about.DoModal();
            break;
        }
        default:
            break;
    }
}

QMenu* CDlgTopTag::BuildMenu(int nButtonId) {
    auto* menu = new QMenu(this);
    auto add = [this, menu](int command, uint32_t textId, bool marked, bool checkable) {
        QAction* action = menu->addAction(CLanguage::Text(textId));
        action->setData(command);
        action->setCheckable(checkable);
        action->setChecked(marked);
        connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
    };
    if (nButtonId == kIdMenuSystem) {
        add(kCmdAbout, LangId(33020), false, false);
        menu->addSeparator();
        add(kCmdExit, LangId(33002), false, false);
        return menu;
    }
    const int page = g_LayoutMgr.GetPage();
    const bool noVideo = g_VersionsMgr.IsClientBit11() != 0;
    if (g_LayoutMgr.IsMapEnabled()) {
        add(kCmdMap, LangId(10006), page == 1, true);
        if (!noVideo) {
            add(kCmdVideo, LangId(10007), page == 0, true);
            add(kCmdMapVideo, LangId(10023), page == 3, true);
            add(kCmdVideoMap, LangId(10008), page == 2, true);
        }
    } else {
        add(kCmdVideo, LangId(10007), page == 0, true);
    }
    bool added = false;
    if (g_UserPrivilegeManger.HasPrivilege(631) && g_LayoutMgr.IsTrackPlaybackEnabled()) {
        menu->addSeparator();
        add(kCmdTrack, LangId(10024), page == 4, true);
        added = true;
    }
    if (g_UserPrivilegeManger.HasPrivilege(641) && !noVideo) {
        if (!added) menu->addSeparator();
        add(kCmdRecord, LangId(69311), page == 5, true);
    }
    menu->addSeparator();
    add(kCmdEventPane, LangId(39065), g_LayoutMgr.IsEventPaneShown(), true);
    menu->addSeparator();
    add(kCmdFullScreen, LangId(33027), false, false);
    return menu;
}

void CDlgTopTag::OpenMenu(int nButtonId) {
    CCxButton* button = Button(nButtonId);
    if (!button || (nButtonId != kIdMenuSystem && nButtonId != kIdMenuView)) return;
    if (m_pOpenMenu) m_pOpenMenu->close();
    m_pOpenMenu = BuildMenu(nButtonId);
    m_pOpenMenu->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_pOpenMenu, &QObject::destroyed, this, [this] { m_pOpenMenu = nullptr; });
    m_pOpenMenu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void CDlgTopTag::PaintBackground(QPainter& painter) {
    platform::ui::CPaintDC dc(&painter);
    g_UIManager.DrawTopTag(platform::ui::HwndOf(this), dc.GetSafeHdc());
}

void CDlgTopTag::resizeEvent(QResizeEvent* event) {
    CShellPane::resizeEvent(event);
    RelayoutButtons();
}

void CDlgTopTag::mousePressEvent(QMouseEvent* event) {
    if (!m_bMaximized) m_drag.Press(this, event);
}

void CDlgTopTag::mouseMoveEvent(QMouseEvent* event) {
    m_drag.Move(this, event);
}

void CDlgTopTag::mouseReleaseEvent(QMouseEvent* event) {
    m_drag.Release(this, event);
}

void CDlgTopTag::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) ToggleMaximize();
}
