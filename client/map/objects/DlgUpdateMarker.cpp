/*
 * Shows the vertices of one shape as rows of an editable list and turns the edited rows back into
 * coordinate texts. The data is handed over first, the rows are built from it when the dialog
 * initialises, and OnOK overwrites the same members with what the cells hold at that moment.
 */
#include "map/objects/DlgUpdateMarker.h"

#include <vector>

#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "controls/MultiListCtrl.h"
#include "controls/XCombo.h"
#include "controls/XEdit.h"
#include "foundation/Language.h"
#include "map/objects/CoordinateRows.h"
#include "map/objects/MapObjectRecord.h"
#include "platform/ui/DlgItem.h"

namespace {
constexpr int kTextTitle = 82310;
constexpr int kTextPoint = 82309;
constexpr int kTextCircle = 82307;
constexpr int kTextRadius = 82308;
constexpr int kTextLongitude = 20008;
constexpr int kTextLatitude = 20009;
constexpr int kMarkerWidth = 420;
constexpr int kMarkerHeight = 300;
}  // namespace

CDlgUpdateMarker::CDlgUpdateMarker(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_UPDATE_MARKER"));
    resize(kMarkerWidth, kMarkerHeight);
    m_pList = new CMultiListCtrl(this);
    m_pList->setGeometry(12, 40, kMarkerWidth - 24, kMarkerHeight - 96);
    m_pList->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    platform::ui::SetDlgCtrlID(m_pList, kIdList);
    CreateOkCancelButtons(&m_pOk, &m_pCancel);
}

// Only stores the values. The rows are built once, in OnInitDialog, so a later call would not
// reach the list, and OnOK would replace what it stored.
void CDlgUpdateMarker::SetData(const QString& longitudes, const QString& latitudes, int type, int radius) {
    m_strLongitudes = longitudes;
    m_strLatitudes = latitudes;
    m_nType = type;
    m_nRadius = radius;
}

bool CDlgUpdateMarker::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(CLanguage::Text(kTextTitle));
    m_pOk->SetImages();
    m_pOk->SetButtonText(CLanguage::Text(10001));
    m_pCancel->SetImages();
    m_pCancel->SetButtonText(CLanguage::Text(10003));
    CenterButtonRow(this, {m_pOk, m_pCancel});

    const bool circle = m_nType == mapobjects::kTypeCircle;
    // Four equal columns: at the constructor's size the list is 420 - 24 = 396 wide, which gives
    // (396 - 12) / 4 = 96 each.
    const int columnWidth = (m_pList->width() - 12) / 4;
    m_pList->InsertColumn(0, CLanguage::Text(kTextPoint), LVCFMT_CENTER, columnWidth);
    m_pList->InsertColumn(1, CLanguage::Text(kTextLongitude), LVCFMT_CENTER, columnWidth);
    m_pList->InsertColumn(2, CLanguage::Text(kTextLatitude), LVCFMT_CENTER, columnWidth);
    // The fourth column is there for every type, because OnOK reads column 3 of each row; only a
    // circle gives it a heading.
    m_pList->InsertColumn(3, circle ? CLanguage::Text(kTextRadius) : QString(), LVCFMT_CENTER, columnWidth);

    const auto rows = mapobjects::BuildCoordinateRows(m_strLongitudes, m_strLatitudes, m_nType, m_nRadius,
                                                      CLanguage::Text(kTextPoint), CLanguage::Text(kTextCircle));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        m_pList->InsertItem(i, rows[i].label);
        m_pList->SetItemText(i, 1, rows[i].longitude);
        m_pList->SetItemText(i, 2, rows[i].latitude);
        m_pList->SetItemText(i, 3, rows[i].radius);
        // Column 0 is left out, as it holds the row's label; the radius can be edited for a circle
        // alone.
        m_pList->SetEdit(i, 1);
        m_pList->SetEdit(i, 2);
        if (circle) m_pList->SetEdit(i, 3);
    }
    return true;
}

void CDlgUpdateMarker::OnOK() {
    std::vector<mapobjects::CoordinateRow> rows;
    for (int i = 0; i < m_pList->GetItemCount(); ++i)
        rows.push_back({m_pList->GetItemText(i, 0), m_pList->GetItemText(i, 1), m_pList->GetItemText(i, 2),
                        m_pList->GetItemText(i, 3)});
    const mapobjects::CoordinateTexts texts = mapobjects::JoinCoordinateRows(rows);
    // The results are stored before done() ends the dialog, since the caller reads them through
    // the getters afterwards.
    m_strLongitudes = texts.longitudes;
    m_strLatitudes = texts.latitudes;
    m_nRadius = texts.radius;
    done(IDOK);
}
