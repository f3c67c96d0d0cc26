/*
 * Hosts one window of the rigmora_808 library in a popup whose kind decides its size, title and
 * input. The library must get its language path and the kind's data before CreateLibraryWindow, so
 * OnInitDialog and SetPageRecord both send first and create afterwards. Notices come back as
 * window messages: a handled alarm is forwarded to the event pane, a deletion is returned to the
 * library with the vehicle id added. m_hLibraryWindow is null while no library window exists.
 */
#include "command/parameters/DlgDB.h"

#include <algorithm>
#include <iterator>

#include "command/CommandHost.h"
#include "foundation/LangMgr.h"
#include "foundation/Language.h"
#include "foundation/StringUtil.h"
#include "model/DevTreeImages.h"
#include "model/VMgrMyMapInfomation.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "rigmora_808/rigmora_808.h"
#include "services/ShellFrame.h"

namespace {

constexpr int kKeyUnits = RIGMORA808_KEY_UNITS;
constexpr int kTraceSize = 84;

// Indexed by kind, from 0 for 83002; kind 11 has no title text.
constexpr int kTitles[] = {83002, 83003, 83004, 83005, 83007, 83008, 83009, 83010, 83011, 83013, 83014,
                           0,     83015, 83016, 83017, 83018, 83019, 83020, 83021, 83022, 83023, 83025,
                           83026, 83029, 83028, 83027, 83030, 83032, 83033, 83034, 83035, 83037, 83040};

// A text in a NUL-terminated buffer of kKeyUnits UTF-16 units (cut to fit).
std::array<char16_t, kKeyUnits> KeyBuffer(const QString& text) {
    std::array<char16_t, kKeyUnits> buffer{};
    // One unit is held back so that the zero-filled buffer still ends in NUL when the text is cut.
    const qsizetype n = std::min<qsizetype>(text.size(), kKeyUnits - 1);
    for (qsizetype i = 0; i < n; ++i) buffer[static_cast<size_t>(i)] = text[i].unicode();
    return buffer;
}

void Send(unsigned message, const void* data) {
    VP808_Msg(message, 1, const_cast<void*>(data));
}

}  // namespace

// The page record is passed as a bare address without a length, so a size that differs from the
// library's has to stop the build.
static_assert(CDlgDB::kPageBytes == RIGMORA808_PAGE_BYTES, "the page record is the library's");
static_assert(CDlgDB::WM_808_DELETED == RIGMORA808_MSG_DELETED, "the deletion notice is the library's");

CDlgDB::CDlgDB(int kind, QWidget* parent) : CDlgPopupBase(kTemplateId, parent), m_nKind(kind) {
    setObjectName(QStringLiteral("IDD_DLG_DB"));
    // The size is asked for before any library window exists; OnSizePopup later holds the dialog
    // to it.
    m_nHeight = Dll_GetWindowHeight(&m_nKind);
    m_nWidth = Dll_GetWindowWidth(&m_nKind);
    resize(m_nWidth, m_nHeight);
    platform::ui::MessageTargetOf(this)->SetHandler(WM_808_ALARM_HANDLED,
                                                    [this](WPARAM, LPARAM lParam) { return OnAlarmHandled(lParam); });
    platform::ui::MessageTargetOf(this)->SetHandler(
        WM_808_DELETED, [this](WPARAM wParam, LPARAM lParam) { return OnDeleted(wParam, lParam); });
}

CDlgDB::~CDlgDB() {
    // Runs before the base destructors, while the dialog whose handle the library window was
    // created with is still there.
    DestroyLibraryWindow();
}

// Gives 0 both for a kind outside the table and for one without a title; the caller then leaves
// the window title alone.
int CDlgDB::TitleTextId(int kind) {
    if (kind < 0 || kind >= static_cast<int>(std::size(kTitles))) return 0;
    return kTitles[kind];
}

bool CDlgDB::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    // The wide string is a temporary, so its pointer is valid only during this call.
    Dll_SetLangPath(g_LangMgr.GetPluginLangPath(QStringLiteral("808")).toStdWString().c_str());
    // The buffers live until the library window is made: the library copies them.
    std::array<char16_t, kKeyUnits> key{};
    std::array<char16_t, kKeyUnits> user{};
    if (m_nKind == kAlarmKind) {
        key = KeyBuffer(m_strAlarmKey);
        user = KeyBuffer(shell::FrameUserName());
        Send(RIGMORA808_MSG_ALARM_KEY, key.data());
        Send(RIGMORA808_MSG_USER, user.data());
    } else if (m_nKind == kPageKind) {
        // Sends whatever SetPageRecord stored before the dialog was initialised.
        Send(RIGMORA808_MSG_PAGE, m_page.data());
    } else {
        DebugTrace("Clinet:%p-Size:%d", static_cast<void*>(&g_VehicleBaseMgr), kTraceSize);
        Send(RIGMORA808_MSG_FLEET, &g_VehicleBaseMgr);
        Send(RIGMORA808_MSG_MAP_OBJECTS, &g_VMgrMyMapInfomation);
        Send(RIGMORA808_MSG_TREE_IMAGES, &g_DevTreeImages);
        // The id itself travels in the pointer argument, not an address: vehicle 5 is passed as
        // the pointer value 5.
        VP808_Msg(RIGMORA808_MSG_VEHICLE, 1, reinterpret_cast<void*>(static_cast<intptr_t>(m_nVehicleId)));
    }
    CreateLibraryWindow();
    if (const int title = TitleTextId(m_nKind); title != 0) setWindowTitle(CLanguage::Text(title));
    return true;
}

// A call with the library's own size does nothing, which ends the round that resize starts.
void CDlgDB::OnSizePopup(int width, int height) {
    // Snaps back to the library's size where it stands, rather than moving to the screen's corner.
    if (m_nWidth > 0 && m_nHeight > 0 && (width != m_nWidth || height != m_nHeight)) resize(m_nWidth, m_nHeight);
}

LRESULT CDlgDB::OnAlarmHandled(LPARAM value) {
    const auto key = KeyBuffer(m_strAlarmKey);
    const auto& eventPane = GetCommandHost().eventPaneWindow;
    if (QWidget* events = eventPane ? eventPane() : nullptr) {
        // The address of the local key goes with the message, so this call must not return before
        // the pane has handled it; a posted message would carry a dangling pointer.
        SendMessage(platform::ui::HwndOf(events), WM_808_ALARM_HANDLED, static_cast<WPARAM>(value),
                    reinterpret_cast<LPARAM>(key.data()));
    }
    return 0;
}

LRESULT CDlgDB::OnDeleted(WPARAM kind, LPARAM id) {
    // The order is vehicle, kind, id: kind 2 and id 15 for vehicle 7 go out as {7, 2, 15}.
    int32_t deletion[3] = {m_nVehicleId, static_cast<int32_t>(kind), static_cast<int32_t>(id)};
    Send(RIGMORA808_MSG_DELETED, deletion);
    return 0;
}

void CDlgDB::SetPageRecord(const std::array<uint8_t, kPageBytes>& record) {
    m_page = record;
    // Without a window the record is only stored, and OnInitDialog sends it later. With one, the
    // window is made anew to take up the new record.
    if (m_nKind != kPageKind || m_hLibraryWindow == nullptr) return;
    DestroyLibraryWindow();
    Send(RIGMORA808_MSG_PAGE, m_page.data());
    CreateLibraryWindow();
}

void CDlgDB::CreateLibraryWindow() {
    // The library returns the new window through the second argument; if it stays null, there is
    // nothing to move or destroy.
    Dll_CreateWindow(platform::ui::HwndOf(this), &m_hLibraryWindow, m_nKind);
    if (m_hLibraryWindow != nullptr) Dll_MoveWindow(m_hLibraryWindow);
}

void CDlgDB::DestroyLibraryWindow() {
    // The null test and the reset below make repeated calls harmless, as when the destructor runs
    // after a failed re-creation.
    if (m_hLibraryWindow == nullptr) return;
    Dll_DestroyWindow(m_hLibraryWindow);
    m_hLibraryWindow = nullptr;
}
