/*
 * Runs a vehicle search from typed texts and shows the matches in a list that stores no texts of
 * its own. A search copies the inputs, walks a copy of the fleet and gathers matching ids in
 * m_finding; when the walk is through, they become m_found, the list the rows index into. Cell
 * texts and clicks go from row to id, and a cell looks its vehicle up in the registry each time it
 * is asked for. Inputs are locked before the walk starts and released by its completion or by
 * Reset.
 */
#include "devtree/pickers/DlgDBSearch.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <map>

#include "controls/CommCtrl.h"
#include "controls/CxButton.h"
#include "controls/XListCtrl.h"
#include "devtree/DevTreeHost.h"
#include "foundation/Language.h"
#include "model/DevGroup.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kSearchWidth = 580;
constexpr int kSearchHeight = 440;
// Divides the dialog: the input frame spans y 38 to 146, and the results frame starts 6 below it
// at 152 and is 440 - 146 - 24 = 270 high, ending at 422.
constexpr int kInputsBottom = 146;

struct Input {
    int id;
    int labelId;
    int labelText;
    int maxChars;
};
// The order sets the position: entries 0 to 2 fill the left column from the top, the rest the
// right one. An insertion in the middle moves every input after it.
constexpr Input kInputs[] = {
    {CDlgDBSearch::kIdSim, 1563, LangId(61018), 15},     {CDlgDBSearch::kIdDriver, 1564, LangId(84300), 32},
    {CDlgDBSearch::kIdCompany, 1565, LangId(84301), 32}, {CDlgDBSearch::kIdFleet, 1566, LangId(84303), 32},
    {CDlgDBSearch::kIdNumber, 1567, LangId(84302), 32},
};

struct Column {
    int heading;
    int width;
};
// A heading's index is the column number CellText switches on, so both must change together.
constexpr Column kColumns[] = {{LangId(1000), 70},   {LangId(39783), 80},  {LangId(21006), 90},
                               {LangId(39789), 100}, {LangId(39785), 110}, {LangId(84209), 80}};

}  // namespace

CDlgDBSearch::CDlgDBSearch(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_DBSEARCH"));
    resize(kSearchWidth, kSearchHeight);
    auto* inputs = new QGroupBox(this);
    platform::ui::SetDlgCtrlID(inputs, 1561);
    inputs->setGeometry(12, 38, kSearchWidth - 24, kInputsBottom - 38);
    auto* results = new QGroupBox(this);
    platform::ui::SetDlgCtrlID(results, 1562);
    results->setGeometry(12, kInputsBottom + 6, kSearchWidth - 24, kSearchHeight - kInputsBottom - 24);
    // Two columns of inputs: SIM, driver, company on the left; fleet and vehicle number on the right.
    for (int i = 0; i < static_cast<int>(std::size(kInputs)); ++i) {
        const int x = i < 3 ? 20 : 288;
        // The row repeats every three entries: the vehicle number, i = 4, lands at x 288, y 58 + 1
        // * 28 = 86. That leaves the right column's third row, y 114, free for the search button.
        const int y = 58 + (i % 3) * 28;
        auto* label = new QLabel(this);
        label->setGeometry(x, y, 104, 22);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        platform::ui::SetDlgCtrlID(label, kInputs[i].labelId);
        auto* edit = new QLineEdit(this);
        edit->setGeometry(x + 108, y, 150, 22);
        edit->setMaxLength(kInputs[i].maxChars);
        platform::ui::SetDlgCtrlID(edit, kInputs[i].id);
        m_edits.push_back(edit);
    }
    m_pSearch = new CCxButton(this);
    platform::ui::SetDlgCtrlID(m_pSearch, kIdSearch);
    connect(m_pSearch, &QAbstractButton::clicked, this, [this] { OnSearch(); });
    m_pResults = new CXListCtrl(this);
    platform::ui::SetDlgCtrlID(m_pResults, kIdResults);
    m_pResults->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_pResults->ModifyStyle(0, LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    m_pResults->EnableSort(FALSE);
    // A click reaches the dialog as the list's WM_NOTIFY. The row is taken from the selection,
    // which gives -1 when nothing is selected; OnResultClick turns that away.
    platform::ui::MessageTargetOf(this)->SetHandler(WM_NOTIFY, [this](WPARAM, LPARAM lParam) -> LRESULT {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr != nullptr && hdr->idFrom == static_cast<UINT_PTR>(kIdResults) && hdr->code == NM_CLICK) {
            OnResultClick(m_pResults->GetNextItem(-1, LVNI_SELECTED));
            return 1;  // always handled
        }
        return 0;
    });
}

CDlgDBSearch::~CDlgDBSearch() = default;

// Null when the id belongs to no line edit. The callers here use the result unchecked, so they
// must pass ids from kInputs.
QLineEdit* CDlgDBSearch::Edit(int nId) const {
    return qobject_cast<QLineEdit*>(platform::ui::GetDlgItem(const_cast<CDlgDBSearch*>(this), nId));
}

bool CDlgDBSearch::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(CLanguage::Text(1000));
    for (const Input& input : kInputs) {
        if (auto* label = qobject_cast<QLabel*>(platform::ui::GetDlgItem(this, input.labelId)))
            label->setText(CLanguage::Text(input.labelText));
    }
    m_pSearch->SetImages();
    m_pSearch->SetButtonText(CLanguage::Text(35007));
    for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c)
        m_pResults->InsertColumn(c, CLanguage::Text(kColumns[c].heading), LVCFMT_CENTER, kColumns[c].width);
    // Comes after the button has its images and text, because the layout reads the button's
    // current size.
    OnSizePopup(width(), height());
    return true;
}

void CDlgDBSearch::OnSizePopup(int width, int height) {
    m_pResults->setGeometry(20, kInputsBottom + 26, std::max(0, width - 40), std::max(0, height - kInputsBottom - 56));
    // Centres the button on the 22 high input row at y 114: a button 30 high goes to 114 - (30 -
    // 22) / 2 = 110. Its right edge stays 24 from the dialog's.
    m_pSearch->move(width - 24 - std::max(m_pSearch->width(), 1), 58 + 2 * 28 - (m_pSearch->height() - 22) / 2);
}

std::vector<int> CDlgDBSearch::Search(const QString& sim, const QString& driver, const QString& company,
                                      const QString& number) {
    VehicleMap matches;  // by IDNO
    g_VehicleBaseMgr.SearchFields(sim, driver, company, number, matches);
    std::vector<int> ids;
    ids.reserve(matches.size());
    for (const auto& [idno, vehicle] : matches) ids.push_back(vehicle->GetId());
    return ids;
}

QString CDlgDBSearch::CellText(int nVehicleId, int column) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(nVehicleId);
    if (!vehicle) return {};
    switch (column) {
        case 0:
            return vehicle->GetDisplayName();
        case 1:
            return vehicle->GetVehicleNumber();
        case 2: {
            const auto group = g_VehicleBaseMgr.FindGroup(vehicle->GetGroupId());
            // A vehicle whose group the registry doesn't find gets a fixed text instead of an
            // empty cell.
            return group ? group->GetDisplayName() : CLanguage::Text(11003);
        }
        case 3:
            return vehicle->GetCompany();
        case 4:
            return vehicle->GetSim();
        case 5:
            return vehicle->GetDriverName();
        default:
            return {};
    }
}

void CDlgDBSearch::SetInputsEnabled(bool enabled) {
    m_pSearch->setEnabled(enabled);
    for (int id : {kIdSim, kIdDriver, kIdCompany, kIdFleet}) Edit(id)->setEnabled(enabled);
}

void CDlgDBSearch::Reset() {
    Create();
    m_walk.Stop();
    // Rows go before the ids they index: the cell callbacks read m_found without a bounds check.
    m_pResults->DeleteAllItems();
    m_found.clear();
    // A search stopped half way leaves the inputs disabled, so they are released here.
    SetInputsEnabled(true);
    for (int id : {kIdSim, kIdDriver, kIdCompany, kIdFleet}) Edit(id)->clear();
}

void CDlgDBSearch::OnSearch() {
    // Must precede the walk's start: a small fleet can be finished inside Start, and its
    // completion enables the inputs again.
    SetInputsEnabled(false);
    // The fleet text takes no part: the company text already finds vehicles by their group's name.
    const QString sim = Edit(kIdSim)->text();
    const QString driver = Edit(kIdDriver)->text();
    const QString company = Edit(kIdCompany)->text();
    const QString number = Edit(kIdNumber)->text();
    GroupMap groups;
    g_VehicleBaseMgr.GetGroups(groups);
    // Names are collected once, so matching a vehicle costs a map lookup. A vehicle whose group is
    // missing or null is matched with an empty group name.
    std::map<int32_t, QString> groupNames;
    for (const auto& [id, group] : groups)
        if (group) groupNames.emplace(id, group->GetDisplayName());
    m_finding.clear();
    // The texts and names are captured by value, so edits made while the walk runs don't alter the
    // search under way.
    m_walk.Start(
        g_VehicleBaseMgr.CopyVehicleList(),
        [this, sim, driver, company, number, groupNames](const CVehicleBase& vehicle) {
            const auto group = groupNames.find(vehicle.GetGroupId());
            const QString groupName = group != groupNames.end() ? group->second : QString();
            if (CVehicleBaseMgr::MatchesFields(vehicle, sim, driver, company, number, groupName))
                m_finding.push_back(vehicle.GetId());
        },
        [this](bool) {
            // The finished result replaces the shown one in one step; until then the rows keep
            // reading the previous m_found.
            m_found = std::move(m_finding);
            m_finding.clear();
            m_pResults->Model()->SetOwnerData(
                static_cast<int>(m_found.size()),
                [this](int row, int column) { return CellText(m_found[static_cast<size_t>(row)], column); },
                [this](int row) {
                    // Passes through uint32_t so that a negative id isn't sign-extended: -1 is
                    // kept as 0xFFFFFFFF, and OnResultClick's reverse casts give -1 again.
                    return static_cast<quintptr>(static_cast<uint32_t>(m_found[static_cast<size_t>(row)]));
                });
            SetInputsEnabled(true);
        });
}

void CDlgDBSearch::OnResultClick(int nRow) {
    if (nRow < 0 || nRow >= m_pResults->GetItemCount()) return;
    const int id = static_cast<int>(static_cast<uint32_t>(m_pResults->GetItemData(nRow)));
    // Without a registered callback the click has no effect.
    if (const auto& chosen = GetDevTreeHost().vehicleChosen) chosen(id);
}
