#pragma once

// The record search's results pane (dialog 338): three views behind three tab buttons on the left edge: the
// time line (control 300), the file list (1131: one row per found file, in order of begin second, each row
// owning its found file) and the download list (1132: the download queue, one download at a time). Its parent,
// the record search module, relays WM_SEARCH_FILE (wParam a FoundFileEntry made with new, owned by the pane
// from the message on), WM_RECSEARCH_VEHICLE, WM_RECSEARCH_STARTED and WM_RECSEARCH_ALARMTYPE to it; the pane asks its
// parent to play with WM_PLAY_RECORD (sent), to stop with WM_RECSEARCH_STOPPLAY (sent) and to show a downloaded picture
// with WM_RECSEARCH_PICTURE (posted, a heap UTF-16 path the receiver frees).
//
// Local files never go to the desktop's opener by their extension: pictures are shown in the snapshot viewer,
// recordings in the record player (RecordPlayer.h). Modal questions, the span picker, popups and the folder
// dialog go through replaceable prompts, so tests answer them. UI thread only; the download objects report by
// posting WM_DOWNFILE_NOTIFY and WM_PLAYDOWN_NOTIFY. Files: DlgRecSearchInfo.cpp (views, file list, playing),
// DlgRecSearchInfo_Download.cpp (the download list).

#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/DlgMsgTip.h"
#include "platform/WinTypes.h"
#include "playback/logic/DownloadQueue.h"
#include "playback/logic/SearchConditions.h"

class CCxTextButton;
class CDownFile;
class CDragListCtrl;
class CWndRecordInfo;
class QMenu;

class CDlgRecSearchInfo : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDialogId = 338;
    static constexpr int kIdTimeTab = 1004;
    static constexpr int kIdFileTab = 1005;
    static constexpr int kIdDownloadTab = 1006;
    static constexpr int kIdFileList = 1131;
    static constexpr int kIdDownloadList = 1132;

    enum View { kViewFiles = 0, kViewDownloads = 1, kViewTimeLine = 2 };

    // Commands of the two lists' context menus.
    static constexpr int kCmdStopDownload = 32857;
    static constexpr int kCmdContinueDownload = 32858;
    static constexpr int kCmdOpenFolder = 32859;
    static constexpr int kCmdDeleteDownload = 32860;
    static constexpr int kCmdPlayFile = 32861;
    static constexpr int kCmdPlayRecord = 32862;
    static constexpr int kCmdDownloadRecord = 32863;
    static constexpr int kCmdDownloadFolder = 32881;
    static constexpr int kCmdPlayChannelFirst = 32972;  // + position in the menu
    static constexpr int kCmdSmoothPlay = 33123;
    static constexpr int kCmdSmoothChannelFirst = 33140;  // + position in the menu

    // Timers of a running download: speed and the span download's progress.
    static constexpr UINT_PTR kSpeedTimer = 1;
    static constexpr UINT_PTR kProgressTimer = 2;
    // A recording longer than this asks for a span before it plays.
    static constexpr int kMaxPlainPlaySeconds = 3600;
    // Headings and record types of the lists.
    static constexpr UINT kTextLocation = 92002;
    static constexpr UINT kTextFile = 92101;
    static constexpr UINT kTextNormal = 92004;
    static constexpr UINT kTextAlarm = 92005;

    // What the pane asks the user or shows outside itself; each has a real default.
    struct Prompts {
        // The span picker bound to the file: true with the chosen seconds of the day, false when cancelled.
        std::function<bool(const SearchFileRecord& file, int& beginSecond, int& endSecond)> pickSpan;
        // A message tip by text id; returns IDOK/IDYES, IDNO or IDCANCEL.
        std::function<int(UINT textId, MsgTipType type)> ask;
        // The toast at the screen corner.
        std::function<void(const QString& body, const QString& title)> popup;
        // A picture file in the snapshot viewer.
        std::function<void(const QString& path)> showPicture;
        // The folder dialog (title, preselected folder); empty when cancelled.
        std::function<QString(const QString& title, const QString& folder)> pickFolder;
        // A system event of the event pane (type, text).
        std::function<void(int type, const QString& text)> systemEvent;
    };

    explicit CDlgRecSearchInfo(QWidget* parent);
    ~CDlgRecSearchInfo() override;

    void SetPrompts(Prompts prompts);

    void ShowView(int view);
    int GetView() const { return m_nView; }

    // ---- file list
    void OnSearchStarted(int fileType);
    // Takes the found file over; its row goes after every row that does not begin later.
    void AddFoundFile(std::unique_ptr<FoundFileEntry> entry);
    int GetFileCount() const;
    // The found file of a file-list row, null past the rows.
    const FoundFileEntry* FileEntry(int row) const;
    void SelectFile(int row);
    // The channels a found file holds (ascending); none when its device is not registered.
    std::vector<int> GetFileChannels(const FoundFileEntry& entry) const;
    QString ChannelText(const FoundFileEntry& entry) const;
    // Plays (recording), fetches and shows (picture) or ignores (log) a found file; channel -1: the record's.
    void PlayEntry(const FoundFileEntry* entry, int channel);
    // A downloaded or local file: pictures in the snapshot viewer, recordings in the record player.
    void OpenLocalFile(const QString& path, int fileType);
    void OnTimeLinePlay(int second, int channel);
    // The file list's context menu for the first selected row, into menu (emptied first).
    void BuildFileMenu(QMenu& menu) const;

    // ---- download list
    void DownloadSelected(int showWhenDone);
    int StartNextDownload();
    void StopCurrentDownload(int failed);
    void BuildDownloadMenu(QMenu& menu) const;
    const CDownloadQueue& Downloads() const { return m_queue; }
    void SelectDownload(int row);
    QString DownloadCellText(int row, int column) const;
    // The download running now, or null.
    CDownFile* CurrentDownload() const { return m_pDownload.get(); }

    // Runs a command of either list's context menu (as chosen from the menu).
    void OnCommand(int command);

    CWndRecordInfo* TimeLine() const { return m_pTimeLine; }
    CDragListCtrl* FileList() const { return m_pFileList; }
    CDragListCtrl* DownloadList() const { return m_pDownList; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct MenuChannel {
        int command;
        int channel;
    };

    void InstallHandlers();
    void SetUpTabs();
    void SetUpFileList();
    void SetUpDownloadList();
    void Relayout();
    void ClearFiles();
    void OnFileListNotify(UINT code);
    void OnDownloadListNotify(UINT code);
    void ShowContextMenu(bool downloadList);
    // The entry of the first selected file row, null without one.
    const FoundFileEntry* SelectedEntry() const;
    std::vector<const FoundFileEntry*> SelectedEntries() const;
    void SendPlayRequest(const FoundFileEntry* entry, int channel, int beginMs);
    // The channels of the menu's play and smooth items, by position (empty for a picture or log).
    std::vector<int> MenuChannels(const FoundFileEntry& entry) const;
    void PlaySmooth(int channel);
    void OpenFolderOf(const QString& path);
    QString FindPlayer() const;
    // Posts WM_RECSEARCH_PICTURE with a heap copy of the path to the container (freed here when the post fails).
    void PostPicture(const QString& path);
    static std::string DeviceIdno(const SearchFileRecord& file);
    // The device path in the program's text.
    static QString FilePath(const SearchFileRecord& file);
    static QString LocationText(int location);
    QString VehicleNameOfDevice(const SearchFileRecord& file) const;
    QString FileTimeText(const FoundFileEntry& entry) const;

    // Download list (DlgRecSearchInfo_Download.cpp).
    void QueueDownloads(const std::vector<const FoundFileEntry*>& entries, int showWhenDone);
    void AddDownloadRow(const FoundFileEntry& entry, const QString& localPath, int showWhenDone, bool done);
    // 1 when the row's download started; a failed start marks the row failed (and tells the user unless the
    // span picker was cancelled, which *pCancelled reports); it does not start another row.
    int StartDownload(size_t row, bool* pCancelled);
    void OnDownFileNotify(int message, int param);
    void OnPlayDownNotify(int code, int param);
    void OnDownloadTimer(UINT_PTR id);
    void FinishRow(size_t row, bool running);
    void ReportFailure(const DownloadItem& item, const QString& reason);
    void ReportStartFailure(const SearchFileRecord& file);
    void FailCurrent(int param);
    void SetRowState(size_t row, DownloadState state);
    void SetStateText(size_t row, UINT textId);
    std::vector<size_t> SelectedDownloadRows() const;
    void StopSelectedDownloads();
    void ContinueSelectedDownloads();
    void DeleteSelectedDownloads();
    void ChooseDownloadFolder();
    void PlayDownloadRow();

    CCxTextButton* m_pTimeTab = nullptr;
    CCxTextButton* m_pFileTab = nullptr;
    CCxTextButton* m_pDownTab = nullptr;
    CDragListCtrl* m_pFileList = nullptr;
    CDragListCtrl* m_pDownList = nullptr;
    CWndRecordInfo* m_pTimeLine = nullptr;
    int m_nView = kViewTimeLine;
    Prompts m_prompts;

    // File-list rows hold a key in their id column; the entries are owned here by key.
    std::map<int, std::unique_ptr<FoundFileEntry>> m_entries;
    int m_nNextKey = 1;
    // The begin second of each file-list row, in row order (where the next file goes).
    std::vector<int> m_rowBegins;
    // The last span the user picked (seconds of the day; 0 when none).
    int m_nChosenBegin = 0;
    int m_nChosenEnd = 0;
    int m_nMapObjectId = 0;

    // Download list: rows in queue order (the list is not sortable, so row i is queue item i).
    CDownloadQueue m_queue;
    std::unique_ptr<CDownFile> m_pDownload;
    uint32_t m_nDownloadGeneration = 0;  // of the last download started: its notices carry it
    int64_t m_nCurrentFileLength = 0;
    int m_nCurrentRow = -1;
    bool m_bPlaybackDownload = false;
    bool m_bStarting = false;
    QString m_strBrowseFolder;
};
