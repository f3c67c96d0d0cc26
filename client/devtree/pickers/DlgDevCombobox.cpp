#include "devtree/pickers/DlgDevCombobox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <functional>

#include "controls/ControlsEnv.h"
#include "controls/ImgBase.h"
#include "controls/RowsModel.h"
#include "devtree/DevTreeHost.h"
#include "devtree/pickers/DlgDBSearch.h"
#include "foundation/LayoutMgr.h"
#include "foundation/UIManager.h"
#include "foundation/VersionsMgr.h"
#include "model/DevGroup.h"
#include "model/ModelText.h"
#include "model/RecordStore.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/PictureFile.h"
#include "platform/ui/Window.h"

namespace {

// The combo box: tells its dialog when the list is about to drop down and when the box loses the focus
// (not to its own list).
class CSelectorBox : public QComboBox {
public:
    CSelectorBox(QWidget* parent, std::function<void()> onDropDown, std::function<void()> onKillFocus)
        : QComboBox(parent), m_onDropDown(std::move(onDropDown)), m_onKillFocus(std::move(onKillFocus)) {}

    void showPopup() override {
        m_onDropDown();
        if (count() > 0) QComboBox::showPopup();
    }
    // The list as it is, without filling it again.
    void ShowList() { QComboBox::showPopup(); }

protected:
    void focusOutEvent(QFocusEvent* event) override {
        QComboBox::focusOutEvent(event);
        // The focus goes to the box's own list while it is shown (a list dropped down when a fill is through).
        if (event->reason() != Qt::PopupFocusReason && !view()->isVisible()) m_onKillFocus();
    }

private:
    std::function<void()> m_onDropDown;
    std::function<void()> m_onKillFocus;
};

bool LineBuild() {
    return g_VersionsMgr.IsClientBit15() != 0;
}

constexpr uint32_t kComboOnlineAndOffline = 0x11;
constexpr uint32_t kComboTypes1To4 = 0x1111;

}  // namespace

CDlgDevCombobox::CDlgDevCombobox(QWidget* parent)
    : QWidget(parent), m_crBackground(g_UIManager.GetColour(CUIManager::kDlgPaneDev0)) {
    Init();
}

CDlgDevCombobox::CDlgDevCombobox(COLORREF background) : QWidget(nullptr), m_crBackground(background) {
    Init();
}

CDlgDevCombobox::~CDlgDevCombobox() {
    // The box goes first: closing the window moves the focus, and the box must not report that to a dialog
    // that is half gone.
    delete m_pCombo;
}

void CDlgDevCombobox::Init() {
    setObjectName(QStringLiteral("IDD_DLG_DEVCOMBOBOX"));
    m_pCombo = new CSelectorBox(
        this, [this] { OnDropDown(); }, [this] { OnKillFocus(); });
    m_pCombo->setEditable(true);
    m_pCombo->setInsertPolicy(QComboBox::NoInsert);
    m_pCombo->setCompleter(nullptr);
    m_pCombo->setMaxVisibleItems(20);
    m_pEntries = new CRowsModel([this] { return static_cast<int>(m_entries.size()); },
                                [this](int row, int, int role) -> QVariant {
                                    const Entry& entry = m_entries[static_cast<size_t>(row)];
                                    if (role == Qt::DisplayRole || role == Qt::EditRole) return entry.text;
                                    return role == Qt::UserRole ? QVariant(entry.id) : QVariant();
                                },
                                this);
    m_pEntries->SetHeadings({QString()});
    m_pCombo->setModel(m_pEntries);
    // Rows of one height: the drop list places a fleet of them without measuring each.
    if (auto* list = qobject_cast<QListView*>(m_pCombo->view())) list->setUniformItemSizes(true);
    platform::ui::SetDlgCtrlID(m_pCombo, kIdCombo);
    connect(m_pCombo->lineEdit(), &QLineEdit::textEdited, this, [this] { OnEditChange(); });
    connect(m_pCombo, &QComboBox::activated, this, [this] {
        OnSelChange();
        OnSelEndOk();
    });
    // The search dialog is made with the window and stays hidden until the icon is clicked.
    m_pSearch = std::make_unique<CDlgDBSearch>(this);
    m_pSearchImage.reset(CreateImageObject(1));
    m_pSearchImage->SetLimits(platform::ui::kIconPicture);
    m_pSearchImage->Load(controls::SkinFile(QStringLiteral("search.png")));
    resize(200, 24);
}

QString CDlgDevCombobox::GetText() const {
    return m_pCombo->currentText();
}

QString CDlgDevCombobox::EntryText(const CVehicleBase& vehicle) {
    const QString company = vehicle.GetCompany();
    return company.isEmpty() ? vehicle.GetDisplayName() : vehicle.GetDisplayName() + u'(' + company + u')';
}

void CDlgDevCombobox::ClearEntries() {
    SetEntries({});
}

CDlgDevCombobox::Entry CDlgDevCombobox::MakeEntry(const QString& text, int id) {
    // Folded once, not at every comparison of a fleet's sort; compared code point by code point as a comparison
    // without regard to case compares two texts.
    Entry entry{text, id, {}};
    entry.key.reserve(static_cast<size_t>(text.size()));
    for (const char32_t c : text.toUcs4()) entry.key.push_back(QChar::toCaseFolded(c));
    return entry;
}

void CDlgDevCombobox::SetEntries(std::vector<Entry> entries, bool sorted) {
    if (!sorted)
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return CompareEntries(a, b) < 0; });
    // The edit keeps what was typed, and nothing is chosen, while the list changes.
    const QString typed = m_pCombo->currentText();
    const int cursor = m_pCombo->lineEdit()->cursorPosition();
    const QSignalBlocker block(m_pCombo);
    m_entries = std::move(entries);
    m_pEntries->Sync();
    m_pCombo->setCurrentIndex(-1);
    m_pCombo->setEditText(typed);
    m_pCombo->lineEdit()->setCursorPosition(cursor);
}

void CDlgDevCombobox::FillMatches(const QString& text) {
    CancelFill();
    if (LineBuild()) {
        std::vector<Entry> entries;
        VariantRecordMap records;
        g_RecordStore.Search(text, records);
        for (const auto& [name, record] : records) entries.push_back(MakeEntry(name, record->Id()));
        SetEntries(std::move(entries));
        if (m_pCombo->count() > 0) m_pCombo->showPopup();
        return;
    }
    Fill fill;
    fill.typed = true;
    fill.lowerText = text.toLower();
    GroupMap groups;
    g_VehicleBaseMgr.GetGroups(groups);
    for (const auto& [id, group] : groups)
        if (group) fill.groupNames.emplace(id, group->GetDisplayName());
    StartFill(std::move(fill));
}

void CDlgDevCombobox::FillAll() {
    CancelFill();
    if (LineBuild()) {
        std::vector<Entry> entries;
        for (const auto& [name, record] : g_RecordStore.CopyAll()) entries.push_back(MakeEntry(name, record->Id()));
        SetEntries(std::move(entries));
        return;
    }
    StartFill(Fill());
}

void CDlgDevCombobox::StartFill(Fill fill) {
    m_fill = std::move(fill);
    // The registry's list is in IDNO order already, as its searches give their vehicles.
    m_walk.Start(
        g_VehicleBaseMgr.CopyVehicleList(), [this](const CVehicleBase& vehicle) { TakeVehicle(vehicle); },
        [this](bool later) { FinishFill(later); });
    // What the list shows meanwhile would be another text's.
    if (m_walk.IsRunning()) ClearEntries();
}

void CDlgDevCombobox::TakeVehicle(const CVehicleBase& vehicle) {
    Fill& fill = *m_fill;
    bool passes = false;
    if (fill.typed) {
        const auto group = fill.groupNames.find(vehicle.GetGroupId());
        passes = CVehicleBaseMgr::MatchesText(vehicle, fill.lowerText,
                                              group != fill.groupNames.end() ? &group->second : nullptr);
    } else {
        passes = CVehicleBaseMgr::MatchesFilter(vehicle, kComboOnlineAndOffline, kComboTypes1To4);
    }
    if (!passes) return;
    fill.found.push_back(MakeEntry(EntryText(vehicle), vehicle.GetId()));
    // A run sorted and merged as soon as it is full, in the slice that filled it: the last slice merges few.
    if (fill.found.size() % kSortRun == 0) fill.runs.EndRun(fill.found, &CompareEntries, false);
}

void CDlgDevCombobox::FinishFill(bool later) {
    const bool typed = m_fill->typed;
    std::vector<Entry> found = std::move(m_fill->found);
    m_fill->runs.EndRun(found, &CompareEntries, true);
    m_fill.reset();
    SetEntries(std::move(found), true);
    if (m_pCombo->count() == 0) return;
    // A typed text drops its matches down; a drop list asked for before it was filled shows once it is (one filled
    // at once shows as the box asked).
    if (typed)
        m_pCombo->showPopup();
    else if (later)
        static_cast<CSelectorBox*>(m_pCombo)->ShowList();
}

void CDlgDevCombobox::CancelFill() {
    m_walk.Stop();
    m_fill.reset();
}

void CDlgDevCombobox::OnEditChange() {
    m_bTyping = true;
    const QString text = m_pCombo->currentText().trimmed();
    if (text.isEmpty()) {
        CancelFill();
        ClearEntries();
        return;
    }
    FillMatches(text);
}

void CDlgDevCombobox::OnDropDown() {
    if (m_bTyping) {
        m_bTyping = false;  // the typed matches stay
        return;
    }
    FillAll();
}

bool CDlgDevCombobox::TakeSelection() {
    const int index = m_pCombo->currentIndex();
    if (index < 0) return false;
    m_nSelectedId = m_pCombo->itemData(index).toInt();
    m_strSelectedText = m_pCombo->itemText(index);
    return true;
}

void CDlgDevCombobox::NotifyParent(UINT message) {
    if (QWidget* parent = parentWidget()) SendMessage(platform::ui::HwndOf(parent), message, m_nSelectedId, 0);
}

void CDlgDevCombobox::OnSelChange() {
    if (TakeSelection()) NotifyParent(WM_DEVCOMBO_SELVEHICLE);
    if (const auto& chosen = GetDevTreeHost().trackVehicleChosen) chosen(m_nSelectedId);
}

void CDlgDevCombobox::OnSelEndOk() {
    if (TakeSelection()) NotifyParent(WM_DEVCOMBO_SELOTHER);
}

void CDlgDevCombobox::OnKillFocus() {
    CancelFill();
    ClearEntries();
}

int CDlgDevCombobox::ResolveVehicle() {
    const QString text = GetText();
    if (text == m_strSelectedText) return m_nSelectedId;
    if (LineBuild()) {
        const VariantRecordPtr record = g_RecordStore.FindByKey(text);
        m_nSelectedId = record ? record->Id() : -1;
        return m_nSelectedId;
    }
    QString name = text;
    QString second = text;
    if (const qsizetype open = text.indexOf(u'('); open >= 0) {
        name = text.left(open);
        const qsizetype close = text.indexOf(u')', open + 1);
        second = close >= 0 ? text.mid(open + 1, close - open - 1) : text.mid(open + 1);
    }
    std::shared_ptr<CVehicleBase> vehicle = g_VehicleBaseMgr.FindVehicleByName(name);
    if (!vehicle) vehicle = g_VehicleBaseMgr.FindVehicleByIdno(model::ToAnsi(second));
    m_nSelectedId = vehicle ? vehicle->GetId() : -1;
    return m_nSelectedId;
}

void CDlgDevCombobox::OnClick(QPoint point) {
    if (!m_rcIcon.contains(point)) return;
    const int page = g_LayoutMgr.GetPage();
    if (page != 2 && page != 3) return;
    m_pSearch->Reset();
    m_pSearch->show();
    m_pSearch->raise();
}

void CDlgDevCombobox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(GetRValue(m_crBackground), GetGValue(m_crBackground), GetBValue(m_crBackground)));
    const int x = m_pCombo->width() + 1;
    m_rcIcon = QRect(x, 3, static_cast<int>(m_pSearchImage->GetWidth()), static_cast<int>(m_pSearchImage->GetHeight()));
    m_pSearchImage->Draw(&painter, x, 3, -1, -1, 0);
}

void CDlgDevCombobox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_pCombo->setGeometry(0, 0, std::max(0, width() - kIconSpace), height());
    m_rcIcon = QRect(m_pCombo->width() + 1, 3, static_cast<int>(m_pSearchImage->GetWidth()),
                     static_cast<int>(m_pSearchImage->GetHeight()));
}

void CDlgDevCombobox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) OnClick(event->position().toPoint());
    QWidget::mousePressEvent(event);
}
