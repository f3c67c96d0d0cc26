/*
 * Builds the text of each cell when a view asks for it: the row number goes to the point source,
 * the point leads to its vehicle, and both together give the words. What is remembered between
 * requests is addresses and status colours, both by row number, so a change of rows has to drop or
 * announce again what it touches. Rows grow in two ways, by a count announced ahead and by batches
 * of lent points; m_nRows and m_nPointsLent together keep a row from being inserted twice.
 * TrackCleared sets both back to zero before the next track.
 */
#include "map/track/TrackPointListModel.h"

#include <QColor>

#include <algorithm>

#include "controls/ControlsEnv.h"
#include "controls/Drawing.h"
#include "controls/StatusListRules.h"
#include "model/GpsText.h"
#include "model/StatusText.h"
#include "model/SvrVersion.h"
#include "model/DevBase.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "services/ExcelExport.h"

namespace {

constexpr int kPointTextSpeed = 20007;
constexpr int kTextMileage = 39631;
constexpr int kPointTextFuel = 39665;
constexpr int kVehicleDeviceType = 1;

struct ColumnInfo {
    int captionId;
    const char* caption;  // the key columns' fixed names
    int width;
};
// Indexed by the Column enum, so the entries have to stay in the enum's order. An entry left out
// at the end would still compile and give a zero-filled column. Caption id 0 goes with a fixed
// name, which headerData takes first.
constexpr ColumnInfo kColumns[CTrackPointListModel::kColumnCount] = {
    {39649, nullptr, 80},  {20001, nullptr, 150}, {27109, nullptr, 160}, {39645, nullptr, 400},
    {20013, nullptr, 415}, {26018, nullptr, 310}, {0, "Relation", 0},    {0, "Status", 0},
};

// Colours of the status words, as the other status lists show them.
QColor StatusColour(const QString& word) {
    switch (controls::StatusCode(word)) {
        case 1:
            return ToQColor(RGB(0, 153, 0));
        case 3:
            return ToQColor(RGB(255, 0, 0));
        case 4:
            return ToQColor(RGB(237, 35, 235));
        default:
            return QColor(Qt::black);
    }
}

}  // namespace

// The result can be null, so a caller checks it before use; CellText shows an empty cell then.
std::shared_ptr<CVehicleBase> FindTrackPointVehicle(const _VehicleTrack_S& point) {
    return g_SvrVersion.IsVersion2() ? g_VehicleBaseMgr.FindVehicleByIdno(point.Idno())
                                     : g_VehicleBaseMgr.FindVehicleByDevIdno(point.Idno());
}

CTrackPointListModel::CTrackPointListModel(PointSource source, CTrackAddressCache::RequestFn geocode, QObject* parent)
    : QAbstractTableModel(parent), m_source(std::move(source)), m_addresses(std::move(geocode)) {
    // An answer may name a row that has been removed since it was asked for. The check drops it,
    // because index() gives an invalid index for a row outside the model.
    connect(&m_addresses, &CTrackAddressCache::AddressChanged, this, [this](int row) {
        if (row < m_nRows) emit dataChanged(index(row, kAddress), index(row, kAddress), {Qt::DisplayRole});
    });
}

// Cached colours go before the signal, because a view may ask for the foreground while the signal
// is being handled and would get the old colour back. An empty range, such as 0 to -1 from
// SetRowCount with no kept rows, returns before any index is made.
void CTrackPointListModel::RowsChanged(int first, int last) {
    if (first > last) return;
    // The colour of a row that showed no point is that of an empty status word.
    std::erase_if(m_rowColours,
                  [first, last](const auto& entry) { return entry.first >= first && entry.first <= last; });
    emit dataChanged(index(first, 0), index(last, kColumnCount - 1), {Qt::DisplayRole, Qt::ForegroundRole});
}

// A negative count is taken as 0. With 5 rows, a count of 8 inserts rows 5 to 7 and refreshes 0 to
// 4, while a count of 3 removes rows 3 and 4 and refreshes 0 to 2.
void CTrackPointListModel::SetRowCount(int count) {
    count = std::max(0, count);
    const int kept = std::min(count, m_nRows);
    if (count > m_nRows) {
        // Qt takes an inclusive range here, and m_nRows has to change between the begin and end
        // calls, since views read rowCount() again once the insertion ends.
        beginInsertRows(QModelIndex(), m_nRows, count - 1);
        m_nRows = count;
        endInsertRows();
    } else if (count < m_nRows) {
        beginRemoveRows(QModelIndex(), count, m_nRows - 1);
        m_nRows = count;
        // Otherwise a later row with the same number would take over the colour of the removed
        // one.
        std::erase_if(m_rowColours, [count](const auto& entry) { return entry.first >= count; });
        endRemoveRows();
    }
    RowsChanged(0, kept - 1);
}

// Rows below m_nPointsLent have been handled, so a batch that ends at or before it changes
// nothing. With 10 rows announced, 6 points lent and end at 14, rows 6 to 9 are refreshed and rows
// 10 to 13 inserted.
void CTrackPointListModel::PointsLent(int end) {
    const int first = m_nPointsLent;
    if (end <= first) return;
    m_nPointsLent = end;
    // A count announced ahead of the points made their rows already.
    RowsChanged(first, std::min(end, m_nRows) - 1);
    if (end > m_nRows) {
        beginInsertRows(QModelIndex(), m_nRows, end - 1);
        m_nRows = end;
        endInsertRows();
    }
}

// The state column alone depends on the mode, so the other columns are not announced.
void CTrackPointListModel::SetDistanceMode(int distanceMode) {
    m_nDistanceMode = distanceMode;
    if (m_nRows > 0) emit dataChanged(index(0, kState), index(m_nRows - 1, kState), {Qt::DisplayRole});
}

void CTrackPointListModel::TrackCleared() {
    // At once, before the points go back: a row without its point shows nothing, and a reader of the rows (an
    // export) learns that they are gone.
    beginResetModel();
    m_addresses.Clear();
    m_rowColours.clear();
    // A value left from the old track would make PointsLent ignore the next track's batches up to
    // that number.
    m_nPointsLent = 0;
    m_nRows = 0;
    endResetModel();
}

int CTrackPointListModel::ColumnWidth(int column) {
    return column >= 0 && column < kColumnCount ? kColumns[column].width : 0;
}

int CTrackPointListModel::ColumnCaptionId(int column) {
    return column >= 0 && column < kColumnCount ? kColumns[column].captionId : 0;
}

// The position text stands in both for a point without a valid fix, for which no address is looked
// up, and for one whose address is still empty.
QString CTrackPointListModel::AddressText(int row, const _VehicleTrack_S& point, bool bAskAddress) {
    if (!model::IsGpsValid(point.gps)) return model::GetPositionText(point.gps);
    const QString address =
        bAskAddress ? m_addresses.Address(row, point.gps.longitude, point.gps.latitude) : m_addresses.Known(row);
    return address.isEmpty() ? model::GetPositionText(point.gps) : address;
}

// Speed and direction open the text in every case; mileage needs a valid fix, and temperatures and
// fuel need a main device.
QString CTrackPointListModel::StateCellText(const CVehicleBase& vehicle, const _VehicleTrack_S& point) const {
    if (vehicle.GetDevType() != kVehicleDeviceType) return {};
    const model::GpsRecord& gps = point.gps;
    const DevicePtr device = vehicle.GetMainDevice();
    const QString separator = QStringLiteral(",");
    QString text = controls::LangText(kPointTextSpeed) + u':' + model::FormatSpeedAndDirection(gps);
    if (model::IsGpsValid(gps)) {
        // point.mileage is divided down to kilometres: 12500 becomes 12.5.
        const double km = point.mileage / 1000.0;
        const QString mileage = m_nDistanceMode
                                    ? model::FormatDistance(km, true)
                                    : model::FormatDistance(km, false) + u'/' + model::FormatRecordMileage(gps);
        if (!mileage.isEmpty()) {
            model::AppendSeparator(text, separator);
            text += controls::LangText(kTextMileage) + u':' + mileage;
        }
    }
    if (device) {
        QString temperatures;
        model::AppendTemperatureTexts(gps, *device, temperatures);
        model::AppendWithSeparator(text, temperatures, separator);
        if (device->HasFuelSensor()) {
            model::AppendSeparator(text, separator);
            // The fuel value sits above the low 14 bits of speedWord: a word of 16384000 yields
            // 1000 after the shift.
            text += controls::LangText(kPointTextFuel) + u':' + model::FormatHundredthsText(gps.speedWord >> 14);
        }
    }
    return text;
}

// An empty text covers a row out of range, a missing source or point, an unknown vehicle and an
// unknown column alike. The vehicle is checked before the column, so even the row number stays
// blank until the vehicle is known.
QString CTrackPointListModel::CellText(int row, int column, bool bAskAddress) {
    const _VehicleTrack_S* point = row >= 0 && row < m_nRows && m_source ? m_source(row) : nullptr;
    if (!point) return {};
    const std::shared_ptr<CVehicleBase> vehicle = FindTrackPointVehicle(*point);
    if (!vehicle) return {};
    switch (column) {
        case kNumber:
            return QString::number(row + 1);
        case kRelation:
            return QString::number(row);
        case kTime:
            return model::FormatDateTimeText(model::GpsTimeToSystemTime(point->gps));
        case kAddress:
            return AddressText(row, *point, bAskAddress);
        case kState:
            return StateCellText(*vehicle, *point);
        case kStatus:
        case kAlarm:
        // One call fills all three texts and the column picks from them. The status word needs the
        // alarm text too, since whether it is empty goes into the status kind.
        case kStatusWord: {
            QString normal, alarm, extra;
            model::GetVehicleStatusTexts(point->gps, vehicle->GetMainDevice().get(), normal, alarm, extra, true);
            if (column == kAlarm) return alarm;
            if (column == kStatusWord)
                return controls::StatusWord(model::GetGpsStatusKind(point->gps, !alarm.isEmpty()));
            model::AppendWithSeparator(normal, extra, QStringLiteral(","));
            return normal;
        }
        default:
            return {};
    }
}

int CTrackPointListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_nRows;
}

int CTrackPointListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant CTrackPointListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // Asking for a text may send a geocoder request and fill the cache: the
    // model's own state, not its data.
    auto* self = const_cast<CTrackPointListModel*>(this);
    if (role == Qt::DisplayRole) return self->CellText(index.row(), index.column());
    // Every row of a long track: a look-up for each would flood the geocoder with answers nobody reads.
    if (role == kExportTextRole) return self->CellText(index.row(), index.column(), false);
    if (role == Qt::ForegroundRole) {
        // The status word is built at the first request for a row and its colour then serves all
        // columns, until RowsChanged, SetRowCount or TrackCleared drops it.
        auto it = m_rowColours.find(index.row());
        if (it == m_rowColours.end())
            it = m_rowColours.emplace(index.row(), StatusColour(self->CellText(index.row(), kStatusWord))).first;
        return it->second;
    }
    return {};
}

QVariant CTrackPointListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount) return {};
    const ColumnInfo& column = kColumns[section];
    return column.caption ? QString::fromLatin1(column.caption) : controls::LangText(column.captionId);
}
