/*
 * Runs a radius search and shows its two results on tabs. Search empties both lists, takes a
 * circle from the shape pool and starts a walk over the vehicles; when the walk ends, ListFound
 * fills the militia list, looks up the extinguisher points with the same circle and lets the
 * circle go. m_militia backs the militia rows by index, so both the row texts and the targets sent
 * to the dispatch window come from it. SetPosition only stores a position, and Search has to be
 * called after it for the lists to follow.
 */
#include "map/search/DlgResSearch.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include "alarm/picture/DlgAlarmPic.h"
#include "common/ShellHelpers.h"
#include "controls/CommCtrl.h"
#include "controls/ControlsEnv.h"
#include "controls/CxButton.h"
#include "controls/ListItemModel.h"
#include "controls/XListCtrl.h"
#include "foundation/Language.h"
#include "map/MapDispatch.h"
#include "map/MapMessages.h"
#include "map/MapPaneHost.h"
#include "map/search/ResourceSearch.h"
#include "model/GeoCircle.h"
#include "model/GeoShapePool.h"
#include "model/VMgrMyMapInfomation.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

using namespace resource;

namespace {

struct Column {
    int heading;
    int width;
};
// The fifth column, index 4 (kMilitiaIdColumn), has no caption and a width of 0; the row filler
// puts the vehicle id there.
constexpr Column kMilitiaColumns[] = {
    {LangId(69101), 100}, {LangId(69502), 100}, {LangId(69403), 90}, {LangId(69404), 90}, {0, 0}, {0, 0}};
constexpr Column kExtinguisherColumns[] = {{LangId(69101), 100},
                                           {LangId(69505), 90},
                                           {LangId(69502), 100},
                                           {LangId(69403), 90},
                                           {LangId(69404), 90},
                                           {0, 0},
                                           {0, 0}};

void AddColumns(CXListCtrl* list, const Column* columns, int count) {
    for (int c = 0; c < count; ++c) {
        const QString heading = columns[c].heading != 0 ? CLanguage::Text(columns[c].heading) : QString();
        list->InsertColumn(c, heading, LVCFMT_LEFT, ColumnWidthFor(list, heading, columns[c].width));
    }
}

// The format prints six decimals, just enough for positions stored in millionths of a degree:
// 113.5 becomes 113.500000.
QString Degrees(double value) {
    return QString::asprintf("%f", value);
}

}  // namespace

CDlgResSearch::CDlgResSearch(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("IDD_DLG_RES_SEARCH"));
    platform::ui::SetDlgCtrlID(this, kDialogId);
    // The order matters: ApplyLanguage sets texts on controls that BuildControls made, and
    // SelectTab needs both lists.
    BuildControls();
    ApplyLanguage();
    SelectTab(true);
}

void CDlgResSearch::BuildControls() {
    const auto button = [this](int id) {
        auto* b = new CCxButton(this);
        platform::ui::SetDlgCtrlID(b, id);
        return b;
    };
    m_pAlarmPictures = button(kIdAlarmPictures);
    m_pAlarmPictures->hide();
    m_pClose = button(kIdClose);
    m_pClose->hide();
    m_pDispatch = button(kIdDispatch);
    m_pMessage = button(kIdMessage);
    m_pSearchAgain = button(kIdSearchAgain);
    m_pTabMilitia = button(kIdTabMilitia);
    m_pTabExtinguishers = button(kIdTabExtinguishers);
    connect(m_pAlarmPictures, &QAbstractButton::clicked, this, [this] { OnShowAlarmPictures(); });
    connect(m_pClose, &QAbstractButton::clicked, this,
            [this] { SendMessage(platform::ui::HwndOf(parentWidget()), mappane::WM_MAP_HIDE_RESSEARCH, 0, 0); });
    connect(m_pDispatch, &QAbstractButton::clicked, this, [this] { OnSendDispatch(); });
    connect(m_pSearchAgain, &QAbstractButton::clicked, this, [this] { Search(); });
    connect(m_pTabMilitia, &QAbstractButton::clicked, this, [this] { OnTabMilitia(); });
    connect(m_pTabExtinguishers, &QAbstractButton::clicked, this, [this] { OnTabExtinguishers(); });

    // Rows of label, value and unit: longitude, latitude, radius, militia count, extinguisher count.
    struct Row {
        int labelId, labelText, editId, unitId, unitText;
        const char* initial;
    };
    const Row rows[] = {{1386, LangId(69403), kIdLongitude, 0, 0, "0"},
                        {1389, LangId(69404), kIdLatitude, 0, 0, "0"},
                        {1387, LangId(69503), kIdRadius, 1392, LangId(69510), "1000"},
                        {1390, LangId(69504), kIdMilitiaCount, 1393, LangId(69509), "0"},
                        {1391, LangId(69505), kIdExtinguisherCount, 1388, LangId(69509), "0"}};
    int y = 12;
    for (const Row& row : rows) {
        auto* l = new QLabel(this);
        platform::ui::SetDlgCtrlID(l, row.labelId);
        l->setGeometry(10, y, 100, 22);
        m_labels.emplace_back(row.labelText, l);
        auto* e = new QLineEdit(QString::fromLatin1(row.initial), this);
        platform::ui::SetDlgCtrlID(e, row.editId);
        e->setGeometry(112, y, 110, 22);
        // Only the radius can be typed in; the position comes from SetPosition and the counts from
        // ListFound.
        e->setEnabled(row.editId == kIdRadius);
        m_edits.push_back(e);
        if (row.unitId != 0) {
            auto* unit = new QLabel(this);
            platform::ui::SetDlgCtrlID(unit, row.unitId);
            unit->setGeometry(226, y, 50, 22);
            m_labels.emplace_back(row.unitText, unit);
        }
        y += 28;
    }
    // After five rows of 28 pixels from 12, y is 152, so the buttons start at 158 and stay above
    // the lists, which start at kListsTop (250).
    m_pSearchAgain->setGeometry(10, y + 6, 84, 26);
    m_pDispatch->setGeometry(98, y + 6, 84, 26);
    m_pMessage->setGeometry(186, y + 6, 84, 26);
    m_pAlarmPictures->setGeometry(10, y + 36, 40, 22);

    m_pMilitia = new CXListCtrl(this);
    platform::ui::SetDlgCtrlID(m_pMilitia, kIdMilitiaList);
    m_pMilitia->SetExtendedStyle(m_pMilitia->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES |
                                 LVS_EX_FULLROWSELECT);
    // Row n must stay m_militia[n] for the row filler below, and sorting the rows by a column
    // could break that match.
    m_pMilitia->EnableSort(FALSE);
    m_pExtinguishers = new CXListCtrl(this);
    platform::ui::SetDlgCtrlID(m_pExtinguishers, kIdExtinguisherList);
    m_pExtinguishers->SetExtendedStyle(m_pExtinguishers->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_pExtinguishers->EnableSort(FALSE);
    m_pExtinguishers->hide();
    AddColumns(m_pMilitia, kMilitiaColumns, static_cast<int>(std::size(kMilitiaColumns)));
    AddColumns(m_pExtinguishers, kExtinguisherColumns, static_cast<int>(std::size(kExtinguisherColumns)));
    m_pMilitia->SetKeyColumns(kMilitiaIdColumn, kMilitiaIdColumn + 1);
    m_pExtinguishers->SetKeyColumns(5, 6);
    // Runs for a row when its texts are first read, so it must find m_militia already filled; a
    // row beyond the vector leaves its texts as they are.
    m_pMilitia->Model()->SetRowFiller([this](int row, std::vector<QString>& texts) {
        if (row < 0 || static_cast<size_t>(row) >= m_militia.size()) return;
        const Militia& m = m_militia[static_cast<size_t>(row)];
        texts[0] = m.name;
        texts[2] = Degrees(m.dLongitude);
        texts[3] = Degrees(m.dLatitude);
        texts[kMilitiaIdColumn] = QString::number(m.nVehicleId);
    });

    // A click in a militia row's first column toggles its check box.
    platform::ui::MessageTargetOf(this)->SetHandler(WM_NOTIFY, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr == nullptr || wParam != static_cast<WPARAM>(kIdMilitiaList) || hdr->code != NM_CLICK) return 0;
        const auto* item = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        LVHITTESTINFO hit;
        hit.pt = item->ptAction;
        m_pMilitia->SubItemHitTest(&hit);
        // A click on the check box icon itself is not toggled here; it is left to the list, as
        // toggling twice would cancel out.
        if (hit.iItem >= 0 && hit.iSubItem == 0 && (hit.flags & LVHT_ONITEMSTATEICON) == 0)
            m_pMilitia->SetCheck(hit.iItem, !m_pMilitia->GetCheck(hit.iItem));
        return 0;
    });
}

void CDlgResSearch::ApplyLanguage() {
    for (const auto& [textId, l] : m_labels) l->setText(CLanguage::Text(textId));
    m_pAlarmPictures->SetButtonText(QStringLiteral(">>"));
    const std::pair<CCxButton*, int> captions[] = {
        {m_pClose, LangId(39713)},       {m_pDispatch, LangId(69507)},   {m_pMessage, LangId(69506)},
        {m_pSearchAgain, LangId(69508)}, {m_pTabMilitia, LangId(69511)}, {m_pTabExtinguishers, LangId(69512)}};
    for (CCxButton* b : {m_pAlarmPictures, m_pClose, m_pDispatch, m_pMessage, m_pSearchAgain}) b->SetImages();
    for (CCxButton* tab : {m_pTabMilitia, m_pTabExtinguishers}) {
        tab->SetImages(controls::SkinFile(QStringLiteral("uinbut_terminal_monitor_normal.jpg")),
                       controls::SkinFile(QStringLiteral("uinbut_terminal_monitor_over.jpg")));
        // RecalcLayout reads the size of the militia tab and places both tabs by it, so the two
        // must be equally large.
        tab->resize(90, 26);
    }
    for (const auto& [b, text] : captions) b->SetButtonText(CLanguage::Text(text));
    // Side by side, each as wide as its caption needs.
    int x = m_pSearchAgain->x();
    for (CCxButton* b : {m_pSearchAgain, m_pDispatch, m_pMessage}) {
        b->WidenToCaption();
        b->move(x, b->y());
        x += b->width() + 8;
    }
    m_pClose->WidenToCaption();
    m_pClose->move(m_pSearchAgain->x(), m_pSearchAgain->y() + m_pSearchAgain->height() + 6);
}

// Finds one of the five fields made in BuildControls by its control id, and gives null for any
// other id; the members that call it count on their field being there.
QLineEdit* CDlgResSearch::Edit(int nId) const {
    for (QLineEdit* e : m_edits)
        if (platform::ui::GetDlgCtrlID(e) == nId) return e;
    return nullptr;
}

// Keeps the strings and the fields equal: OnSendDispatch reads the strings, Search the fields.
void CDlgResSearch::SetPosition(const QString& longitude, const QString& latitude) {
    m_strLongitude = longitude;
    m_strLatitude = latitude;
    Edit(kIdLongitude)->setText(longitude);
    Edit(kIdLatitude)->setText(latitude);
}

// The tabs stay usable during a search, since switching them only shows and hides the lists.
void CDlgResSearch::SetBusy(bool busy) {
    for (QWidget* w : std::initializer_list<QWidget*>{Edit(kIdRadius), m_pDispatch, m_pMessage, m_pSearchAgain})
        w->setEnabled(!busy);
}

void CDlgResSearch::Search() {
    ++m_nSearches;
    // The old walk holds a bare pointer to m_circle, so it has to end before the circle is
    // replaced further down. Its done is not called, so an abandoned search lists nothing.
    m_militiaWalk.Stop();
    SetBusy(true);
    m_strLongitude = Edit(kIdLongitude)->text();
    m_strLatitude = Edit(kIdLatitude)->text();
    m_pMilitia->DeleteAllItems();
    m_pExtinguishers->DeleteAllItems();
    m_militia.clear();
    m_circle = g_GeoShapePool.Take(CGeoShape::kCircle);
    // Without a circle from the pool the search ends here with both lists empty, and the controls
    // have to be released because ListFound will not run.
    if (!m_circle) {
        SetBusy(false);
        return;
    }
    static_cast<CGeoCircle*>(m_circle.get())
        ->SetCircle(ReadNumber(m_strLongitude), ReadNumber(m_strLatitude), ReadNumber(Edit(kIdRadius)->text()));
    // A small fleet is walked before Start returns, so ListFound may already have run and released
    // m_circle by the next statement; code added after this call must not use the circle.
    m_militiaWalk.Start(m_circle.get(), [this](std::vector<Militia> militia) { ListFound(std::move(militia)); });
}

void CDlgResSearch::ListFound(std::vector<Militia> militia) {
    // Moved in before the rows are inserted, because the rows draw their texts from m_militia by
    // index.
    m_militia = std::move(militia);
    // The rows hold their check; their texts come from the militia when they are first read.
    std::vector<CListItemModel::Row> rows(m_militia.size());
    for (CListItemModel::Row& row : rows) {
        row.due = true;
        // State image 2 is the ticked box in a list view (1 is the empty one), so each row starts
        // ticked.
        row.state = INDEXTOSTATEIMAGEMASK(2);
    }
    m_pMilitia->InsertItems(0, std::move(rows));
    Edit(kIdMilitiaCount)->setText(QString::number(m_pMilitia->GetItemCount()));
    std::vector<model::UserMapObject> points;
    g_VMgrMyMapInfomation.GetTypeOneObjects(points);
    int sum = 0;
    // Each point found goes to the top: the list ends in reverse order.
    for (const ExtinguisherPoint& e : FindExtinguishers(*m_circle, points)) {
        m_pExtinguishers->InsertItem(0, e.name);
        m_pExtinguishers->SetItemText(0, 1, QString::number(e.nExtinguishers));
        m_pExtinguishers->SetItemText(0, 3, Degrees(e.dLongitude));
        m_pExtinguishers->SetItemText(0, 4, Degrees(e.dLatitude));
        sum += e.nExtinguishers;
    }
    Edit(kIdExtinguisherCount)->setText(QString::number(sum));
    // The walk is over and the extinguishers are found, so nothing uses the circle now; it must
    // not be reset above the FindExtinguishers call.
    m_circle.reset();
    for (CXListCtrl* list : {m_pMilitia, m_pExtinguishers}) FitColumnToCells(list, 0);
    SetBusy(false);
}

void CDlgResSearch::SelectTab(bool militia) {
    m_bMilitiaTab = militia;
    m_pTabMilitia->m_bPressedLook = militia ? TRUE : FALSE;
    m_pTabExtinguishers->m_bPressedLook = militia ? FALSE : TRUE;
    m_pTabMilitia->update();
    m_pTabExtinguishers->update();
    m_pMilitia->setVisible(militia);
    m_pExtinguishers->setVisible(!militia);
}

void CDlgResSearch::OnTabMilitia() {
    if (!m_bMilitiaTab) SelectTab(true);
}

void CDlgResSearch::OnTabExtinguishers() {
    if (m_bMilitiaTab) SelectTab(false);
}

std::vector<std::pair<int32_t, QString>> CDlgResSearch::CollectMilitiaTargets() const {
    // From what the rows show, without making each row's texts.
    std::vector<std::pair<int32_t, QString>> targets;
    targets.reserve(m_militia.size());
    for (const Militia& m : m_militia) targets.emplace_back(m.nVehicleId, m.name.left(kTargetNameChars));
    return targets;
}

void CDlgResSearch::OnSendDispatch() {
    // A dispatch window already open keeps its position and targets.
    if (mapdispatch::IsWindowVisible()) return;
    const auto [longitude, latitude] = mapdispatch::PositionOfTexts(m_strLongitude, m_strLatitude);
    mapdispatch::SetPosition(longitude, latitude);
    mapdispatch::ShowWithTargets(CollectMilitiaTargets());
}

void CDlgResSearch::OnShowAlarmPictures() {
    const auto& alarmPictures = GetMapPaneHost().alarmPictures;
    CDlgAlarmPic* pictures = alarmPictures ? alarmPictures() : nullptr;
    if (pictures == nullptr || pictures->isVisible()) return;
    // Centres the window on its owner: with the owner's centre at (800, 450) and a window of 400
    // by 300, whose own centre is (199, 149), the corner goes to (601, 301).
    if (QWidget* owner = pictures->parentWidget())
        pictures->move(owner->geometry().center() - pictures->rect().center());
    pictures->show();
}

void CDlgResSearch::ShowCloseButton(bool show) {
    m_pClose->setVisible(show);
}

void CDlgResSearch::RecalcLayout() {
    const QRect r = rect();
    const int x = r.left() + 1;
    const int y = r.top() + kListsTop;
    // QRect::right is the last pixel inside, one less than the width: a panel 300 wide gives lists
    // from 1 to 298, which leaves column 0 for the line paintEvent draws. The max keeps the sizes
    // from going negative while the panel is lower than kListsTop.
    for (CXListCtrl* list : {m_pMilitia, m_pExtinguishers})
        list->setGeometry(x, y, std::max(0, r.right() - x), std::max(0, r.bottom() - y));
    const int w = m_pTabMilitia->width();
    const int h = m_pTabMilitia->height();
    // The tabs stand on the lists' top edge: at 26 high they begin at 224, the first at x 21 and
    // the second at 111.
    m_pTabMilitia->move(r.left() + 21, y - h);
    m_pTabExtinguishers->move(r.left() + 21 + w, y - h);
}

void CDlgResSearch::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    RecalcLayout();
}

void CDlgResSearch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(244, 246, 249));
    painter.setPen(QColor(200, 206, 214));
    painter.drawLine(0, 0, 0, height());
}
