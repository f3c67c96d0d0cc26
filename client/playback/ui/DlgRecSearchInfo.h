#pragma once

// The record search's results pane (dialog 338): the time line, the file list and the download list. Its
// parent relays WM_SEARCH_FILE, WM_RECSEARCH_VEHICLE, WM_RECSEARCH_STARTED and WM_RECSEARCH_ALARMTYPE to it.

#include <QWidget>

class CDlgRecSearchInfo : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDialogId = 338;

    explicit CDlgRecSearchInfo(QWidget* parent);
    ~CDlgRecSearchInfo() override;
};
