/*
 * Gathers the files a record search finds into a list and a time line, and lets the operator play,
 * open or download them from there. A found file arrives as a message whose entry AddFoundFile
 * takes over: it puts a row into the list in time order, adds the file to the time line and stores
 * the entry in m_entries under the key written into the row. Clicks, menus and commands go back
 * from a row through FileEntry to that entry, so rows, m_rowBegins and m_entries have to change
 * together. Local files are opened from here, others are played by a synchronous request to the
 * parent. ShowView picks one of three views, and OnCommand reads m_nView where one command serves
 * two lists.
 */
#include "playback/ui/DlgRecSearchInfo.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QMenu>
#include <QPainter>

#include <algorithm>

#include "common/External.h"
#include "common/ShellHelpers.h"
#include "controls/CDlgTimeRangle.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/DragListCtrl.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/FileUtil.h"
#include "foundation/Language.h"
#include "foundation/UIManager.h"
#include "foundation/VersionsMgr.h"
#include "model/DevBase.h"
#include "model/GpsText.h"
#include "model/LoginSvrInfo.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/CodePage.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"
#include "playback/core/DownFile.h"
#include "playback/core/PlaybackMessages.h"
#include "playback/core/SearchFileFields.h"
#include "playback/logic/RecordFileRules.h"
#include "playback/logic/RecordPlayer.h"
#include "playback/ui/WndRecordInfo.h"
#include "services/MenuManager.h"
#include "services/ShellFrame.h"
#include "video/snapshot/DlgSnapshot.h"
#include "video/snapshot/FileManager.h"

namespace {

// File-list columns; 7 and 8 are the hidden id and status columns.
constexpr int kFileColumnTime = 0;
constexpr int kFileColumnPath = 6;
constexpr int kFileColumnId = 7;

// The parent widget owns the list. The id set here is the one the WM_NOTIFY handler compares with
// wParam to tell the two lists apart.
CDragListCtrl* MakeList(QWidget* parent, int id, const char* name) {
    auto* list = new CDragListCtrl(parent);
    list->setObjectName(QLatin1String(name));
    platform::ui::SetDlgCtrlID(list, id);
    list->SetExtendedStyle(list->GetExtendedStyle() | 0x21);  // grid lines, full-row selection
    // Keeps the selected rows visible while the focus is elsewhere; the commands work on that
    // selection.
    list->ModifyStyle(0, LVS_SHOWSELALWAYS);
    // Rows are kept in their own order (begin seconds, queue order): a header click must not reorder them.
    list->EnableSort(FALSE);
    return list;
}

}  // namespace

std::string CDlgRecSearchInfo::DeviceIdno(const SearchFileRecord& file) {
    return std::string(platform::FieldText(file.szDevIdno, sizeof file.szDevIdno));
}

// The record carries the path in the ANSI code page, so it is converted before it becomes a
// QString; reading the bytes as UTF-8 directly would garble non-ASCII names.
QString CDlgRecSearchInfo::FilePath(const SearchFileRecord& file) {
    return QString::fromStdString(platform::AnsiToUtf8(platform::FieldText(file.szFile, sizeof file.szFile)));
}

// There is no error result: a location without a case of its own gets text 27063.
QString CDlgRecSearchInfo::LocationText(int location) {
    switch (location) {
        case kLocationDevice:
            return CLanguage::Text(27003);
        case kLocationStorage:
            return CLanguage::Text(27004);
        case kLocationDownload:
            return CLanguage::Text(27078);
        default:
            return CLanguage::Text(27063);
    }
}

// The questions and side effects go through the functions in m_prompts, so SetPrompts can put
// others in their place. The order at the end matters: the columns need their lists, and ShowView
// touches the tabs, both lists and the time line, so it has to come last.
CDlgRecSearchInfo::CDlgRecSearchInfo(QWidget* parent) : QWidget(parent) {
    setObjectName("IDD_DLG_REC_SEARCH_INFO");
    m_prompts.pickSpan = [this](const SearchFileRecord& file, int& begin, int& end) {
        CCDlgTimeRangle picker(this);
        picker.SetRecordFile(&file);
        // On cancel, begin and end keep the caller's values and the false result ends the play
        // request.
        if (picker.DoModal() != IDOK) return false;
        begin = static_cast<int>(picker.GetStartTime());
        end = static_cast<int>(picker.GetEndTime());
        return true;
    };
    m_prompts.ask = [](UINT textId, MsgTipType type) { return ShowMsgTipById(textId, type); };
    m_prompts.popup = [](const QString& body, const QString& title) { shell::FramePopupTip(body, title); };
    m_prompts.showPicture = [this](const QString& path) {
        CDlgSnapshot viewer(this);
        viewer.SetSource(0, -1);
        viewer.SetPictureFile(path);
        viewer.DoModal();
    };
    // A folder that no longer exists is replaced by an empty string, which lets Qt choose the
    // starting folder. The result is empty when the operator cancels.
    m_prompts.pickFolder = [this](const QString& title, const QString& folder) {
        return QFileDialog::getExistingDirectory(this, title, QDir(folder).exists() ? folder : QString());
    };
    m_prompts.systemEvent = [](int type, const QString& text) { shell::FrameSystemEvent(type, text, 0); };

    SetUpTabs();
    m_pFileList = MakeList(this, kIdFileList, "RecordFileList");
    m_pDownList = MakeList(this, kIdDownloadList, "RecordDownloadList");
    m_pTimeLine = new CWndRecordInfo(this);
    SetUpFileList();
    SetUpDownloadList();
    InstallHandlers();
    ShowView(kViewTimeLine);
}

// The child widgets are deleted later, by QWidget's destructor, so the lists can still be used
// here while the download is stopped and the rows are removed.
CDlgRecSearchInfo::~CDlgRecSearchInfo() {
    StopCurrentDownload(1);
    ClearFiles();
}

// Replaces the whole set, not single functions. In the play and open paths an empty pickSpan
// counts as a cancel, and an empty ask or showPicture does nothing.
void CDlgRecSearchInfo::SetPrompts(Prompts prompts) {
    m_prompts = std::move(prompts);
}

// Binds the messages of the search, the time line, the downloads and the lists to this pane. The
// lambdas use the lists and the time line, which the constructor creates before this call.
void CDlgRecSearchInfo::InstallHandlers() {
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_SEARCH_FILE, [this](WPARAM wParam, LPARAM) -> LRESULT {
        // The message carries a raw pointer; it is wrapped at once, so the entry is freed even
        // when AddFoundFile does not keep it.
        AddFoundFile(std::unique_ptr<FoundFileEntry>(reinterpret_cast<FoundFileEntry*>(wParam)));
        return 0;
    });
    // A queued WM_SEARCH_FILE that is dropped instead of handled still owns its entry, which has
    // to be deleted here or it leaks.
    target->SetDiscard(WM_SEARCH_FILE, [](WPARAM wParam, LPARAM) { delete reinterpret_cast<FoundFileEntry*>(wParam); });
    target->SetHandler(WM_RECSEARCH_VEHICLE, [this](WPARAM wParam, LPARAM) -> LRESULT {
        m_pTimeLine->SetVehicle(static_cast<int>(wParam));
        return 0;
    });
    target->SetHandler(WM_RECSEARCH_STARTED, [this](WPARAM wParam, LPARAM) -> LRESULT {
        OnSearchStarted(static_cast<int>(wParam));
        return 0;
    });
    target->SetHandler(WM_RECSEARCH_ALARMTYPE, [this](WPARAM wParam, LPARAM) -> LRESULT {
        m_nMapObjectId = static_cast<int>(wParam);
        return 0;
    });
    target->SetHandler(WM_TIMELINE_PLAY, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        OnTimeLinePlay(static_cast<int>(wParam), static_cast<int>(lParam));
        return 0;
    });
    // A notice of a download stopped before it arrived belongs to none that runs now.
    target->SetHandler(WM_DOWNFILE_NOTIFY, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (NoticeGeneration(wParam) == m_nDownloadGeneration)
            OnDownFileNotify(NoticeCode(wParam), static_cast<int>(lParam));
        return 0;
    });
    target->SetHandler(WM_PLAYDOWN_NOTIFY, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        // The same test as for WM_DOWNFILE_NOTIFY: both kinds of download share one generation
        // number.
        if (NoticeGeneration(wParam) == m_nDownloadGeneration)
            OnPlayDownNotify(NoticeCode(wParam), static_cast<int>(lParam));
        return 0;
    });
    target->SetHandler(WM_TIMER, [this](WPARAM wParam, LPARAM) -> LRESULT {
        OnDownloadTimer(static_cast<UINT_PTR>(wParam));
        return 0;
    });
    target->SetHandler(WM_NOTIFY, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr == nullptr) return 0;
        if (wParam == static_cast<WPARAM>(kIdFileList)) OnFileListNotify(hdr->code);
        if (wParam == static_cast<WPARAM>(kIdDownloadList)) OnDownloadListNotify(hdr->code);
        return 0;
    });
}

// ---- tabs, views, layout

void CDlgRecSearchInfo::SetUpTabs() {
    const bool bit12 = g_VersionsMgr.IsClientBit12() != 0;
    const bool bit18 = g_VersionsMgr.IsClientBit18() != 0;
    const bool subBit0 = g_VersionsMgr.IsSubClientBit0() != 0;
    // One row of the tab table. The button member is the address of a class member, so the loop
    // below fills m_pTimeTab, m_pFileTab and m_pDownTab itself.
    struct Tab {
        CCxTextButton** button;
        int id;
        UINT caption;
        int view;
        const char* bit18Image;
    };
    const Tab tabs[] = {{&m_pTimeTab, kIdTimeTab, 27083, kViewTimeLine, "playback_time_tab"},
                        {&m_pFileTab, kIdFileTab, 27084, kViewFiles, "playback_file_tab"},
                        {&m_pDownTab, kIdDownloadTab, 27085, kViewDownloads, "playback_load_tab"}};
    for (const Tab& tab : tabs) {
        auto* button = new CCxTextButton(this);
        *tab.button = button;
        platform::ui::SetDlgCtrlID(button, tab.id);
        button->SetButtonText(CLanguage::Text(tab.caption));
        // Sub-client bit 0 changes the colours only together with client bit 18. With both, the
        // text is 0x4E4E4E and 0x2A7FFF under the mouse; with bit 18 alone 0x808080 and 0xC68646;
        // without bit 18 0x808080 and 0x050505.
        button->SetTextColor(subBit0 && bit18 ? 0x4E4E4E : 0x808080);
        button->SetHoverTextColor(subBit0 && bit18 ? 0x2A7FFF : bit18 ? 0xC68646 : 0x050505);
        QString normal = QStringLiteral("playback_tab.jpg");
        QString hover = QStringLiteral("playback_tab_over.jpg");
        // Bit 18 wins over bit 12 and gives each tab its own pair of images. Bit 12 alone changes
        // just the time tab, which then looks the same with and without the mouse over it.
        if (bit18) {
            normal = QLatin1String(tab.bit18Image) + QStringLiteral(".jpg");
            hover = QLatin1String(tab.bit18Image) + QStringLiteral("_over.jpg");
        } else if (bit12 && tab.id == kIdTimeTab) {
            normal = hover = QStringLiteral("tab5_on.jpg");
        }
        button->SetImages(controls::SkinFile(normal), controls::SkinFile(hover));
        button->resize(90, 28);
        // The view is captured by value because the table is a local that is gone when a click
        // arrives.
        connect(button, &QAbstractButton::clicked, this, [this, view = tab.view] { ShowView(view); });
    }
}

// Shows the one view whose constant matches and hides the other two. The pressed look is a plain
// field, so the tabs have to be repainted by the update calls below.
void CDlgRecSearchInfo::ShowView(int view) {
    m_pTimeTab->m_bPressedLook = view == kViewTimeLine;
    m_pFileTab->m_bPressedLook = view == kViewFiles;
    m_pDownTab->m_bPressedLook = view == kViewDownloads;
    m_pFileList->setVisible(view == kViewFiles);
    m_pDownList->setVisible(view == kViewDownloads);
    m_pTimeLine->setVisible(view == kViewTimeLine);
    // A hidden list was not fitted to its width.
    FitLastColumn(m_pFileList, kFileColumnPath);
    FitLastColumn(m_pDownList, 8);
    for (QWidget* tab :
         {static_cast<QWidget*>(m_pTimeTab), static_cast<QWidget*>(m_pFileTab), static_cast<QWidget*>(m_pDownTab)})
        tab->update();
    // OnCommand reads this to decide whether a command shared by both menus means the file list or
    // the download list.
    m_nView = view;
}

void CDlgRecSearchInfo::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Relayout();
}

// Stacks the tabs down the left edge and gives the rest to the views. With tabs of 90 by 28 in a
// pane of 600 by 400, the tabs start at y 1, 29 and 57, and the views get x 91, y 1, width 509 and
// height 399. All three views get the same rectangle, hidden ones too, so ShowView need not place
// them. A pane smaller than the tabs gives a size of 0, not a negative one.
void CDlgRecSearchInfo::Relayout() {
    int y = 1;
    for (CCxTextButton* tab : {m_pTimeTab, m_pFileTab, m_pDownTab}) {
        tab->move(1, y);
        y += tab->height();
    }
    const QRect views(m_pTimeTab->width() + 1, 1, std::max(width() - m_pTimeTab->width() - 1, 0),
                      std::max(height() - 1, 0));
    m_pFileList->setGeometry(views);
    m_pDownList->setGeometry(views);
    m_pTimeLine->setGeometry(views);
    FitLastColumn(m_pFileList, kFileColumnPath);
    FitLastColumn(m_pDownList, 8);
}

void CDlgRecSearchInfo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    platform::ui::CPaintDC dc(&painter);
    g_UIManager.DrawRecInfo(platform::ui::HwndOf(this), dc.GetSafeHdc());
}

// ---- file list

void CDlgRecSearchInfo::SetUpFileList() {
    // The location and file headings are texts of their own: the shared ids carry other panes' words.
    const std::pair<UINT, int> columns[] = {{27013, 120},        {27014, 70}, {27003, 90},     {27016, 90},
                                            {kTextLocation, 90}, {27022, 90}, {kTextFile, 240}};
    // The seven headings take columns 0 to 6, which leaves 7 and 8 for the two zero-width columns
    // below. A heading added to the table would move these numbers, so kFileColumnPath and
    // kFileColumnId would have to follow.
    int c = 0;
    for (const auto& [heading, width] : columns)
        m_pFileList->InsertColumn(c++, CLanguage::Text(heading), LVCFMT_LEFT, width);
    m_pFileList->InsertColumn(kFileColumnId, QStringLiteral("Relation"), LVCFMT_LEFT, 0);
    m_pFileList->InsertColumn(kFileColumnId + 1, QStringLiteral("Status"), LVCFMT_LEFT, 0);
    m_pFileList->SetKeyColumns(kFileColumnId, kFileColumnId + 1);
}

// Rows, entries and begin seconds are emptied together because they describe the same files.
// Pointers got from FileEntry are dead after this. m_nNextKey is not reset, so the next search
// does not reuse the keys of this one.
void CDlgRecSearchInfo::ClearFiles() {
    m_pFileList->DeleteAllItems();
    m_entries.clear();
    m_rowBegins.clear();
}

void CDlgRecSearchInfo::OnSearchStarted(int fileType) {
    ClearFiles();
    m_pTimeLine->Clear();
    // Pictures are never added to the time line, so a picture search goes to the file list, where
    // its results appear.
    if (fileType == kFileTypePicture) ShowView(kViewFiles);
}

int CDlgRecSearchInfo::GetFileCount() const {
    return m_pFileList->GetItemCount();
}

// Accepts a row of -1, which is what GetNextItem gives without a selection, and returns null for
// it. The entry stays owned by m_entries; the pointer holds until ClearFiles.
const FoundFileEntry* CDlgRecSearchInfo::FileEntry(int row) const {
    if (row < 0 || row >= m_pFileList->GetItemCount()) return nullptr;
    const auto found = m_entries.find(m_pFileList->GetItemId(row));
    return found == m_entries.end() ? nullptr : found->second.get();
}

void CDlgRecSearchInfo::SelectFile(int row) {
    // Row -1 stands for all rows, as in a Win32 list view: the old selection is cleared first, so
    // exactly the given row ends up selected.
    m_pFileList->SetItemState(-1, 0, LVIS_SELECTED);
    m_pFileList->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

QString CDlgRecSearchInfo::VehicleNameOfDevice(const SearchFileRecord& file) const {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(DeviceIdno(file));
    return vehicle ? vehicle->GetDisplayName() : QString();
}

// A picture has one moment, so it shows its begin alone; other files show begin and end.
QString CDlgRecSearchInfo::FileTimeText(const FoundFileEntry& entry) const {
    const QString begin = FormatRecordSecond(entry.record.nBegSeconds);
    if (entry.fileType == kFileTypePicture) return begin;
    return begin + QStringLiteral(" - ") + FormatRecordSecond(entry.record.nEndSeconds);
}

namespace {

// A record type other than 0 or 1 leaves the column blank.
QString RecordTypeText(int recordType) {
    if (recordType == 0) return CLanguage::Text(CDlgRecSearchInfo::kTextNormal);
    if (recordType == 1) return CLanguage::Text(CDlgRecSearchInfo::kTextAlarm);
    return {};
}

}  // namespace

void CDlgRecSearchInfo::AddFoundFile(std::unique_ptr<FoundFileEntry> entry) {
    if (!entry) return;
    const SearchFileRecord& file = entry->record;
    // m_rowBegins holds the begin second of each row in row order, so the position found in it is
    // also the list row. With begins 100 and 300, a file that begins at 200 goes to row 1 and the
    // second row moves to 2. Inserting into one without the other would put later files in wrong
    // rows.
    const size_t position = InsertPosition(m_rowBegins, file.nBegSeconds);
    m_rowBegins.insert(m_rowBegins.begin() + static_cast<std::ptrdiff_t>(position), file.nBegSeconds);
    const int row = static_cast<int>(position);

    QString path = FilePath(file);
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(DeviceIdno(file));
    // For a vehicle of kind 6 the column shows the part before the first ';', so "a;b" appears as
    // "a". The record keeps the whole path.
    if (vehicle && vehicle->GetKind() == 6) path = path.section(u';', 0, 0);

    m_pFileList->InsertItem(row, FileTimeText(*entry));
    m_pFileList->SetItemText(row, 1, RecordTypeText(FileRecordType(file)));
    m_pFileList->SetItemText(row, 2, VehicleNameOfDevice(file));
    m_pFileList->SetItemText(row, 3, ChannelText(*entry));
    m_pFileList->SetItemText(row, 4, LocationText(file.nLocation));
    m_pFileList->SetItemText(row, 5, model::FormatMegabytes(file.nFileSize));
    m_pFileList->SetItemText(row, kFileColumnPath, path);
    m_pFileList->SetItemStatus(row, FileRecordType(file) == 1 ? 3 : 0);
    // The key, not the row number, links the row to its entry: a later file inserted above moves
    // the row but leaves the key as it is.
    const int key = m_nNextKey++;
    m_pFileList->SetItemId(row, key);

    if (entry->fileType != kFileTypePicture)
        m_pTimeLine->AddSegments(GetFileChannels(*entry), file.nBegSeconds, file.nEndSeconds, FileRecordType(file));
    // This must stay the last step: the move empties entry, which the lines above still read.
    m_entries.emplace(key, std::move(entry));
}

// The device's sub type decides how the record's channels are read; sub type 6 is tested before
// 14, and any other device has one channel per file. An unknown device gives an empty list, and
// then neither a time line click nor a double click plays the file.
std::vector<int> CDlgRecSearchInfo::GetFileChannels(const FoundFileEntry& entry) const {
    const auto device = g_VMgrDevice.FindDeviceByIdno(DeviceIdno(entry.record));
    if (!device) return {};
    ChannelRule rule = ChannelRule::kOneChannel;
    if (device->IsSubType(6))
        rule = ChannelRule::kNamedInFile;
    else if (device->IsSubType(14))
        rule = ChannelRule::kBitMask;
    return FileChannels(entry.record, rule);
}

QString CDlgRecSearchInfo::ChannelText(const FoundFileEntry& entry) const {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(DeviceIdno(entry.record));
    if (!vehicle) return {};
    const std::vector<int> channels = GetFileChannels(entry);
    // One text replaces the list of names when a file of channel 98 covers at least the vehicle's
    // channel count. With 4 channels, a file that covers all 4 shows text 27082, and one that
    // covers 3 shows three names joined by commas.
    if (vehicle->IsSubType(6) && FileChannel(entry.record) == 98 &&
        static_cast<int>(channels.size()) >= vehicle->GetChannelCount())
        return CLanguage::Text(27082);
    QStringList names;
    for (int channel : channels) names << vehicle->GetChannelName(channel);
    return names.join(u',');
}

// The first selected row counts when several are selected; null when none is.
const FoundFileEntry* CDlgRecSearchInfo::SelectedEntry() const {
    return FileEntry(m_pFileList->GetNextItem(-1, LVNI_SELECTED));
}

// Starts before the first row and asks for the next selected one until -1 comes back, so the
// entries are in list order. The pointers hold until ClearFiles.
std::vector<const FoundFileEntry*> CDlgRecSearchInfo::SelectedEntries() const {
    std::vector<const FoundFileEntry*> entries;
    for (int row = m_pFileList->GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = m_pFileList->GetNextItem(row, LVNI_SELECTED))
        if (const FoundFileEntry* entry = FileEntry(row)) entries.push_back(entry);
    return entries;
}

// ---- playing and opening

void CDlgRecSearchInfo::SendPlayRequest(const FoundFileEntry* entry, int channel, int beginMs) {
    if (entry == nullptr) return;
    // The send is synchronous: the request lives on this stack while the container copies what it needs.
    _tagPlaybackRecInfo request;
    // The begin travels in the request as milliseconds from the file's start, while the end
    // travels in lParam as the picker returned it, or 0 when no span was picked.
    request.pEntry = entry;
    request.nChannel = channel;
    request.nBeginMs = beginMs;
    if (QWidget* parent = parentWidget())
        SendMessage(platform::ui::HwndOf(parent), WM_PLAY_RECORD, reinterpret_cast<WPARAM>(&request),
                    static_cast<LPARAM>(m_nChosenEnd));
    // The span belongs to this one request; left in place, its end would be sent with the next
    // file played.
    m_nChosenBegin = 0;
    m_nChosenEnd = 0;
}

// A picture is not played: playback is stopped and the list's selection is downloaded, so the
// entry passed should be the selected one. Recordings up to kMaxPlainPlaySeconds long, that length
// included, start at once from their beginning; longer ones ask for a span first, and a cancel
// starts nothing. Other file types do nothing.
void CDlgRecSearchInfo::PlayEntry(const FoundFileEntry* entry, int channel) {
    if (entry == nullptr) return;
    const SearchFileRecord& file = entry->record;
    if (entry->fileType == kFileTypePicture) {
        if (QWidget* parent = parentWidget()) SendMessage(platform::ui::HwndOf(parent), WM_RECSEARCH_STOPPLAY, 0, 0);
        DownloadSelected(1);
    } else if (entry->fileType == kFileTypeRecording) {
        if (file.nEndSeconds - file.nBegSeconds <= kMaxPlainPlaySeconds) {
            SendPlayRequest(entry, channel, 0);
            return;
        }
        int begin = 0;
        int end = 0;
        if (!m_prompts.pickSpan || !m_prompts.pickSpan(file, begin, end)) return;
        m_nChosenBegin = begin;
        m_nChosenEnd = end;
        // A channel of -1 means the file's own channel. The picked begin becomes an offset into
        // the file: for a file that begins at second 3600, a begin of 3725 gives 125000 ms. A
        // begin before the file's start gives 0.
        SendPlayRequest(entry, channel == -1 ? FileChannel(file) : channel,
                        std::max(begin - file.nBegSeconds, 0) * 1000);
    }
}

// Plays the first row whose time span and channels both match the click, and does nothing when no
// row does.
void CDlgRecSearchInfo::OnTimeLinePlay(int second, int channel) {
    for (int row = 0; row < m_pFileList->GetItemCount(); ++row) {
        const FoundFileEntry* entry = FileEntry(row);
        if (entry == nullptr) continue;
        const SearchFileRecord& file = entry->record;
        // The end second is excluded, so where one file runs from 0 to 600 and the next from 600
        // to 1200, a click on 600 plays the second one.
        if (second < file.nBegSeconds || second >= file.nEndSeconds) continue;
        const std::vector<int> channels = GetFileChannels(*entry);
        // Files of different channels can cover the same second, so a file without the clicked
        // channel is passed over and the search goes on.
        if (std::find(channels.begin(), channels.end(), channel) == channels.end()) continue;
        // A local file is opened whole in the player or viewer; the clicked second is not handed
        // on.
        if (entry->location == kLocationLocal) {
            OpenLocalFile(FilePath(file), entry->fileType);
        } else {
            // No span is asked here: the click is the beginning, the file's end the end.
            m_nChosenBegin = 0;
            m_nChosenEnd = 0;
            SendPlayRequest(entry, channel, second > file.nBegSeconds ? (second - file.nBegSeconds) * 1000 : 0);
        }
        return;
    }
}

QString CDlgRecSearchInfo::FindPlayer() const {
    // The program folder the configuration was set up with (app.ini lives there).
    return FindRecordPlayer(g_ConfigLumivoINI.GetRecordPlayer(), QFileInfo(g_ConfigLumivoINI.GetAppPath()).path());
}

void CDlgRecSearchInfo::OpenLocalFile(const QString& path, int fileType) {
    switch (LocalFileActionOf(path, fileType)) {
        case LocalFileAction::kShowPicture:
            if (m_prompts.showPicture) m_prompts.showPicture(path);
            return;
        case LocalFileAction::kPlayRecord: {
            const QString player = FindPlayer();
            if (!player.isEmpty()) {
                // Another program gets this path, so it is made absolute and given native
                // separators; a relative path would depend on that program's working folder.
                shell::StartProgram(player, {QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())});
                return;
            }
            // Without a player the operator is offered the web server's download page. The page
            // name is appended without a separator, so the web URL has to end in '/'.
            if (m_prompts.ask && m_prompts.ask(27079, MsgTipOkCancel) == IDOK)
                shell::OpenWebPage(QUrl(g_LoginSvrInfo.GetWebUrl() + QStringLiteral("download.html")));
            return;
        }
        case LocalFileAction::kNone:
            return;
    }
}

void CDlgRecSearchInfo::OpenFolderOf(const QString& path) {
    video::ShowFileInFileManager(path);
}

// ---- the file list's menu and commands

std::vector<int> CDlgRecSearchInfo::MenuChannels(const FoundFileEntry& entry) const {
    if (entry.fileType != kFileTypeRecording) return {};
    return GetFileChannels(entry);
}

// Builds the menu for the first selected row and leaves it empty without one, which
// ShowContextMenu takes as a reason to show nothing. A local file can be played or its folder
// opened; any other file can be downloaded or played by request.
void CDlgRecSearchInfo::BuildFileMenu(QMenu& menu) const {
    menu.clear();
    const FoundFileEntry* entry = SelectedEntry();
    if (entry == nullptr) return;
    int pos = 0;
    if (entry->location == kLocationLocal) {
        CMenuManager::InsertItem(&menu, pos, kCmdPlayFile, CLanguage::Text(27051));
        CMenuManager::InsertItem(&menu, pos, kCmdOpenFolder, CLanguage::Text(27041));
        return;
    }
    CMenuManager::InsertItem(&menu, pos, kCmdDownloadRecord, CLanguage::Text(27052));
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(DeviceIdno(entry->record));
    const std::vector<int> channels = MenuChannels(*entry);
    // Adds one plain item for fewer than two channels, otherwise a submenu with an item per
    // channel. An item's command is first plus its index in MenuChannels, not the channel number:
    // for channels 0 and 2 the second item sends first + 1, and OnCommand looks up index 1 to get
    // channel 2. Both sides must therefore use the same list in the same order, and OnCommand
    // reads 16 commands from each first value. Without a vehicle the channel is shown counted from
    // 1.
    const auto addPlayItems = [&](int single, UINT caption, int first) {
        if (channels.size() < 2) {
            CMenuManager::InsertItem(&menu, pos, single, CLanguage::Text(caption));
            return;
        }
        QMenu* sub = CMenuManager::InsertSubMenu(&menu, pos, CLanguage::Text(caption == 27056 ? 27051 : caption));
        int subPos = 0;
        for (size_t n = 0; n < channels.size(); ++n)
            CMenuManager::InsertItem(sub, subPos, first + static_cast<int>(n),
                                     vehicle ? vehicle->GetChannelName(channels[n]) : QString::number(channels[n] + 1));
    };
    addPlayItems(kCmdPlayRecord, 27056, kCmdPlayChannelFirst);
    const auto device = g_VMgrDevice.FindDeviceByIdno(DeviceIdno(entry->record));
    // Smooth play is offered just for devices of sub type 16.
    if (device && device->IsSubType(16)) addPlayItems(kCmdSmoothPlay, 27096, kCmdSmoothChannelFirst);
}

void CDlgRecSearchInfo::ShowContextMenu(bool downloadList) {
    QMenu menu(this);
    menu.setObjectName(downloadList ? QStringLiteral("recordDownloadMenu") : QStringLiteral("recordFileMenu"));
    if (downloadList)
        BuildDownloadMenu(menu);
    else
        BuildFileMenu(menu);
    if (menu.isEmpty()) return;
    // The menu runs its own event loop and returns null when it is dismissed. The command is
    // carried out after it closes and reads the selection again.
    QAction* chosen = menu.exec(QCursor::pos());
    if (chosen != nullptr) OnCommand(CMenuManager::CommandOf(chosen));
}

// A double click plays the file's first channel, or opens the file when it is local. A file
// without known channels is left alone.
void CDlgRecSearchInfo::OnFileListNotify(UINT code) {
    if (code == NM_RCLICK) {
        ShowContextMenu(false);
    } else if (code == NM_DBLCLK) {
        const FoundFileEntry* entry = SelectedEntry();
        if (entry == nullptr) return;
        if (entry->location == kLocationLocal) {
            OpenLocalFile(FilePath(entry->record), entry->fileType);
            return;
        }
        const std::vector<int> channels = GetFileChannels(*entry);
        if (!channels.empty()) PlayEntry(entry, channels.front());
    }
}

// Plays the file under its name with "-re" added, so "a.dat" is requested as "a.dat-re". The name
// is changed in a copy, because the stored entry still serves plain play and download. The copy
// can live on this stack because the play request is sent synchronously.
void CDlgRecSearchInfo::PlaySmooth(int channel) {
    const FoundFileEntry* entry = SelectedEntry();
    if (entry == nullptr) return;
    FoundFileEntry copy = *entry;
    const std::string path(platform::FieldText(copy.record.szFile, sizeof copy.record.szFile));
    const std::string smooth = path + "-re";
    // The comparison keeps one byte for the terminator: in a field of N bytes the longest path
    // that still fits has N - 4 characters, before three for the suffix and one for the zero.
    if (smooth.size() >= sizeof copy.record.szFile) return;  // no room for the suffix: not this file's name
    std::copy(smooth.begin(), smooth.end(), copy.record.szFile);
    copy.record.szFile[smooth.size()] = '\0';
    PlayEntry(&copy, channel == -1 ? FileChannel(copy.record) : channel);
}

// Carries out commands from both menus. The two channel ranges are handled first, since their
// commands are a base plus an index; the rest are single values in the switch. The entry may be
// null, so each case that uses it tests it.
void CDlgRecSearchInfo::OnCommand(int command) {
    const FoundFileEntry* entry = SelectedEntry();
    if (command >= kCmdPlayChannelFirst && command < kCmdPlayChannelFirst + 16) {
        if (entry == nullptr) return;
        const std::vector<int> channels = MenuChannels(*entry);
        const size_t n = static_cast<size_t>(command - kCmdPlayChannelFirst);
        // The index is checked against the current selection's channels, which are read anew here,
        // so a command beyond them does nothing.
        if (n < channels.size()) PlayEntry(entry, channels[n]);
        return;
    }
    if (command >= kCmdSmoothChannelFirst && command < kCmdSmoothChannelFirst + 16) {
        if (entry == nullptr) return;
        const std::vector<int> channels = MenuChannels(*entry);
        const size_t n = static_cast<size_t>(command - kCmdSmoothChannelFirst);
        if (n < channels.size()) PlaySmooth(channels[n]);
        return;
    }
    switch (command) {
        case kCmdPlayRecord:
            if (entry != nullptr) PlayEntry(entry, FileChannel(entry->record));
            break;
        case kCmdSmoothPlay:
            PlaySmooth(-1);
            break;
        case kCmdDownloadRecord:
            // Both views use this command: among the downloads it continues the selected ones,
            // elsewhere it starts a download of the selected files.
            if (m_nView == kViewDownloads)
                ContinueSelectedDownloads();
            else
                DownloadSelected(0);
            break;
        case kCmdPlayFile:
            if (m_nView == kViewDownloads) {
                PlayDownloadRow();
            } else if (entry == nullptr) {
                // With no file selected, the play command opens the download folder instead.
                video::OpenFolderInFileManager(g_ConfigLumivoINI.GetDownloadPath());
            } else {
                OpenLocalFile(FilePath(entry->record), entry->fileType);
            }
            break;
        case kCmdOpenFolder:
            if (m_nView == kViewDownloads) {
                const std::vector<size_t> rows = SelectedDownloadRows();
                // With several downloads selected, the folder of the first one is opened.
                if (!rows.empty()) OpenFolderOf(m_queue.Item(rows.front()).localPath);
            } else if (entry != nullptr && entry->location == kLocationLocal) {
                OpenFolderOf(FilePath(entry->record));
            }
            break;
        case kCmdStopDownload:
            StopSelectedDownloads();
            break;
        case kCmdContinueDownload:
            ContinueSelectedDownloads();
            break;
        case kCmdDeleteDownload:
            DeleteSelectedDownloads();
            break;
        case kCmdDownloadFolder:
            ChooseDownloadFolder();
            break;
        default:
            break;
    }
}
