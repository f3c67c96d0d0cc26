#pragma once

// The record search's condition pane (dialog 339): where, what and when to search. It sends its results and
// state to its parent, the record search module.

#include <QRect>
#include <QWidget>

class CDlgRecSearchCondition : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDialogId = 339;
    static constexpr int kIdLocationGroup = 1249;

    explicit CDlgRecSearchCondition(QWidget* parent);
    ~CDlgRecSearchCondition() override;

    // The vehicle and channel (-1: all) to search; ignored while a search runs.
    void SetVehicleChannel(int nVehicleId, int nChannel);
    bool IsSearching() const;
    // Hides the download-server location and the device log unless the server and the settings offer them.
    void ApplyServerOptions();
    // Moves the controls to the window-position file's rectangles (the compact layouts).
    void PlaceControls();
    // Group box 1249 (the vehicle controls) in this pane's client coordinates.
    QRect GetLocationGroupRect() const;
};
