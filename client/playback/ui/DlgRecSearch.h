#pragma once

// The record search module (page 5, dialog 182): the switchboard of the record search. It makes and lays out
// the condition pane on the left, the playback pane over the results pane on the right (70 % / 30 %), the
// loading indicator and, in the Client bit 18 build, the track-replay / record-playback chooser. The panes
// never call each other: the condition pane's results and state go to the results pane through here, the
// results pane's play requests and pictures to the playback pane. UI thread only.

#include <QPointer>

#include "common/ShellPane.h"
#include "platform/WinTypes.h"

class CDlgLoading;
class CDlgRecPlayback;
class CDlgRecSearchCondition;
class CDlgRecSearchInfo;
class CDlgVurResAndBack;
struct FoundFileEntry;

class CDlgRecSearch : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 182;

    explicit CDlgRecSearch(QWidget* parent);
    ~CDlgRecSearch() override;

    // After login: hides the download-server choice and the device log unless the server and settings offer them.
    void ApplyServerOptions();
    // The playback grid follows the preview grids' cell layout and picture aspect.
    void RelayoutPlayback();
    void ApplyAspect();
    // The vehicle (and channel, -1 for all) chosen elsewhere becomes the search's; ignored during a search.
    void SelectVehicle(int nVehicleId, int nChannel);
    // The loading indicator centred on this pane (1), or hidden (0).
    void ShowLoading(int nShow);

    // The end second of a play request: the request's own, else (0) the file's end.
    static int PlayEndSecond(const FoundFileEntry& entry, LPARAM endSecond);

    int GetVehicle() const;
    int GetChannel() const;
    CDlgRecSearchCondition* Conditions() const;
    CDlgRecSearchInfo* Results() const;
    CDlgRecPlayback* Playback() const;
    CDlgLoading* Loading() const;
    CDlgVurResAndBack* Chooser() const;

protected:
    void PaintBackground(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateChildren();
    void RegisterHandlers();
    void LayoutChildren();
    // Sends a message on to the results pane; false when it has no handler for it.
    bool RelayToResults(UINT message, WPARAM wParam, LPARAM lParam);

    // Guarded: whoever else holds the main window's children (the tour) may delete one first.
    QPointer<CDlgRecSearchCondition> m_pCondition;
    QPointer<CDlgRecSearchInfo> m_pResults;
    QPointer<CDlgRecPlayback> m_pPlayback;
    QPointer<CDlgLoading> m_pLoading;
    QPointer<CDlgVurResAndBack> m_pChooser;
};
