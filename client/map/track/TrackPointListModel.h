#pragma once

// The rows of the track point list: row n is point n of the track replay
// control, asked for whenever a cell is shown, so the list stores no text.
// Columns: number, time, address (the coordinates until the geocoder's answer
// for the point arrives), state (speed and direction, mileage, temperatures,
// fuel), status texts, alarm text, and the two key columns of the report lists
// (row index, status word). The status word colours the row as in the other
// status lists. UI thread.

#include <QAbstractTableModel>
#include <QColor>

#include <functional>
#include <unordered_map>

#include "map/track/TrackAddressCache.h"
#include "map/track/VehicleTrack.h"

class CVehicleBase;

class CTrackPointListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kNumber, kTime, kAddress, kState, kStatus, kAlarm, kRelation, kStatusWord, kColumnCount };
    // The point at an index of the control's list, or null.
    using PointSource = std::function<const _VehicleTrack_S*(int index)>;

    explicit CTrackPointListModel(PointSource source, CTrackAddressCache::RequestFn geocode = {},
                                  QObject* parent = nullptr);

    // The number of rows (points received so far): rows added or removed as
    // one range, the rows kept asked again.
    void SetRowCount(int count);
    // The points up to end were lent to the pane (a batch of WM_TRACK_POINT):
    // their new rows are inserted as one range, rows that were there before
    // their points are asked again.
    void PointsLent(int end);
    // Mileage from summed GPS distances (1) or the device's own mileage (0), as
    // the replay started.
    void SetDistanceMode(int distanceMode);
    // The track is gone: its rows and addresses go with it at once (one reset
    // of the views); the next count or batch makes the rows of the next.
    void TrackCleared();
    CTrackAddressCache& Addresses() { return m_addresses; }
    // The point of a row (the control's point at that index), or null.
    const _VehicleTrack_S* Point(int row) const { return m_source ? m_source(row) : nullptr; }

    // bAskAddress: a point's address not known yet is asked of the geocoder (a cell shown), or not (a cell
    // exported, kExportTextRole).
    QString CellText(int row, int column, bool bAskAddress = true);
    // The state column of a point for its vehicle: empty unless the vehicle's
    // device type is 1.
    QString StateCellText(const CVehicleBase& vehicle, const _VehicleTrack_S& point) const;
    static int ColumnWidth(int column);
    static int ColumnCaptionId(int column);  // 0 for the key columns

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString AddressText(int row, const _VehicleTrack_S& point, bool bAskAddress);
    // Rows first..last show their points anew.
    void RowsChanged(int first, int last);

    PointSource m_source;
    CTrackAddressCache m_addresses;
    int m_nRows = 0;
    int m_nPointsLent = 0;
    int m_nDistanceMode = 0;
    mutable std::unordered_map<int, QColor> m_rowColours;  // by row: the status texts are costly to build
};

// The vehicle of a point: by its IDNO as a vehicle IDNO with a version-2
// server, else as a device IDNO.
std::shared_ptr<CVehicleBase> FindTrackPointVehicle(const _VehicleTrack_S& point);
