/*
 * Edits one fence record through a form and sends it to devices, staying open until a result
 * arrives. The record set beforehand becomes a FenceForm, fills the controls on initialisation,
 * and comes back through ReadControls and ApplyForm when OK is pressed. The set request answers
 * later with a window message, so m_bSending and the disabled controls bridge the time between
 * OnOK and OnRequestResult. The request handle m_hSet is held until the next send or the
 * destructor. Control ids matter beyond lookup: the edits are indexed by them, and the radio
 * buttons' group ids are the alarm values themselves.
 */
#include "map/fence/DlgDevFenceInfo.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimeEdit>

#include <algorithm>

#include "common/ShellHelpers.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "devtree/pickers/DlgDevList.h"
#include "foundation/Language.h"
#include "linkara/linkara.h"
#include "map/fence/FenceMessages.h"
#include "model/VMgrMyMapInfomation.h"
#include "model/ModelText.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

using namespace fence;

namespace {

constexpr int kFenceInfoWidth = 520;
constexpr int kFenceInfoHeight = 470;
// One row for each alarm group (area, speed, parking) and one column for each choice. The column
// number, not the control id, is what the form stores: 1242 is row 1, column 2, so checking it
// reads as speed alarm 2.
constexpr int kRadioIds[3][3] = {{1488, 1238, 1239}, {1240, 1241, 1242}, {1243, 1244, 1245}};
constexpr int kRadioTexts[3] = {LangId(70202), LangId(70203), LangId(70204)};

// Clamps first because QTime::addSecs wraps around midnight: without the clamp, -1 would show as
// 23:59:59. The value -3661 that SecondsOf gives for an invalid time therefore shows as 00:00:00.
QTime TimeOfDay(int32_t seconds) {
    return QTime(0, 0).addSecs(std::clamp(seconds, 0, kLastSecondOfDay));
}

// Seconds since midnight, so 08:30:15 gives 28800 + 1800 + 15 = 30615. An invalid time gives
// -3661, which no valid time can produce.
int32_t SecondsOf(const QTime& time) {
    if (!time.isValid()) return -3600 - 60 - 1;  // each part -1, as an empty picker reads
    return time.hour() * 3600 + time.minute() * 60 + time.second();
}

}  // namespace

// The controls exist from construction on, so ReadControls and WriteControls can be used before
// OnInitDialog has run. The result handler is also in place before OnOK can send anything.
CDlgDevFenceInfo::CDlgDevFenceInfo(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_DEV_FENCE_INFO"));
    resize(kFenceInfoWidth, kFenceInfoHeight);
    BuildControls();
    platform::ui::MessageTargetOf(this)->SetHandler(WM_FENCE_REQUEST_RESULT, [this](WPARAM kind, LPARAM) -> LRESULT {
        OnRequestResult(static_cast<int>(kind));
        return 0;
    });
}

// The request was given this window's handle, so a handle still held is released before the window
// goes.
CDlgDevFenceInfo::~CDlgDevFenceInfo() {
    ReleaseSetRequest();
}

void CDlgDevFenceInfo::BuildControls() {
    const auto label = [this](int id, int textId, QRect geometry) {
        auto* l = new QLabel(this);
        platform::ui::SetDlgCtrlID(l, id);
        l->setGeometry(geometry);
        m_labels.emplace_back(textId, l);
        return l;
    };
    // The radio buttons and edits shown inside a box are its siblings, children of the dialog.
    // lower() puts the box behind them so that it does not cover them. The text id travels as a
    // property, from which ApplyLanguage sets the title.
    const auto group = [this](int id, int textId, QRect geometry) {
        auto* g = new QGroupBox(this);
        platform::ui::SetDlgCtrlID(g, id);
        g->setGeometry(geometry);
        g->lower();
        g->setProperty("textId", textId);
        return g;
    };
    // The validator restricts typing to whole numbers up to 999999, but an edit can still be left
    // empty and setText is not filtered. The number must therefore still be checked when the form
    // is applied. The edit owns its validator.
    const auto edit = [this](int id, QRect geometry, bool number) {
        auto* e = new QLineEdit(this);
        platform::ui::SetDlgCtrlID(e, id);
        e->setGeometry(geometry);
        if (number) e->setValidator(new QIntValidator(0, 999999, e));
        m_edits.push_back(e);
        return e;
    };

    label(1474, LangId(70200), {20, 42, 90, 22});
    m_pArea = new QComboBox(this);
    platform::ui::SetDlgCtrlID(m_pArea, kIdArea);
    m_pArea->setGeometry(114, 42, 250, 22);

    const int groupIds[3] = {1483, 1484, 1489};
    const int groupTexts[3] = {LangId(70201), LangId(30035), LangId(70210)};
    const int groupTops[3] = {72, 126, 326};
    const int groupHeights[3] = {48, 140, 74};
    for (int g = 0; g < 3; ++g) {
        group(groupIds[g], groupTexts[g], {12, groupTops[g], kFenceInfoWidth - 24, groupHeights[g]});
        // All nine radio buttons share the dialog as parent, and Qt would treat them as one
        // exclusive set. A button group for each row lets each row keep its own choice.
        m_groups[g] = new QButtonGroup(this);
        for (int r = 0; r < 3; ++r) {
            auto* radio = new QRadioButton(this);
            platform::ui::SetDlgCtrlID(radio, kRadioIds[g][r]);
            radio->setGeometry(30 + r * 150, groupTops[g] + 20, 140, 22);
            // The id r is the alarm value that checkedId() returns in ReadControls and that
            // WriteControls looks up.
            m_groups[g]->addButton(radio, r);
        }
    }

    // Speed rows: maximum and its prompt, pre-warning speed and its prompt, minimum and its prompt.
    label(1485, LangId(31112), {30, 172, 110, 22});
    edit(kIdMaxSpeed, {144, 172, 80, 22}, true);
    label(1486, LangId(70205), {228, 172, 50, 22});
    label(1490, LangId(70207), {280, 172, 118, 22});
    edit(kIdOverSpeedPrompt, {400, 172, 104, 22}, false);
    label(1491, LangId(70206), {30, 204, 110, 22});
    edit(kIdPreWarnSpeed, {144, 204, 80, 22}, true);
    label(1492, LangId(70205), {228, 204, 50, 22});
    label(1493, LangId(70208), {280, 204, 118, 22});
    edit(kIdPreWarnPrompt, {400, 204, 104, 22}, false);
    label(1494, LangId(31111), {30, 236, 110, 22});
    edit(kIdMinSpeed, {144, 236, 80, 22}, true);
    label(1495, LangId(70205), {228, 236, 50, 22});
    label(1496, LangId(70209), {280, 236, 118, 22});
    edit(kIdLowSpeedPrompt, {400, 236, 104, 22}, false);
    label(1497, LangId(70211), {30, 368, 110, 22});
    edit(kIdParkDelay, {144, 368, 80, 22}, true);
    label(1498, LangId(70212), {228, 368, 60, 22});
    for (size_t i = 0; i < m_edits.size(); ++i) {
        const int id = platform::ui::GetDlgCtrlID(m_edits[i]);
        if (id == kIdOverSpeedPrompt || id == kIdPreWarnPrompt || id == kIdLowSpeedPrompt)
            m_edits[i]->setMaxLength(static_cast<int>(field::kPromptSize - 1));
    }
    // Edit() finds an edit by its distance from kIdMaxSpeed, so the vector must be in ascending id
    // order without gaps. The sort keeps that true even if the rows above are created in another
    // order.
    std::sort(m_edits.begin(), m_edits.end(),
              [](QLineEdit* a, QLineEdit* b) { return platform::ui::GetDlgCtrlID(a) < platform::ui::GetDlgCtrlID(b); });

    label(1499, LangId(70213), {20, 272, 90, 22});
    m_pArmBegin = new QTimeEdit(this);
    platform::ui::SetDlgCtrlID(m_pArmBegin, kIdArmBegin);
    m_pArmBegin->setGeometry(114, 272, 100, 22);
    m_pArmEnd = new QTimeEdit(this);
    platform::ui::SetDlgCtrlID(m_pArmEnd, kIdArmEnd);
    m_pArmEnd->setGeometry(230, 272, 100, 22);
    for (QTimeEdit* picker : {m_pArmBegin, m_pArmEnd}) picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    label(1500, LangId(70214), {20, 298, kFenceInfoWidth - 40, 22});

    m_pHidden = new CCxTextButton(this);
    platform::ui::SetDlgCtrlID(m_pHidden, kIdHiddenButton);
    m_pHidden->hide();
    CreateOkCancelButtons(&m_pOk, &m_pCancel);
}

// Turns an id into an index: 1004 gives 4, the minimum speed, while 1007 gives 7 and is past the
// seven edits, so the result is null. ReadControls and WriteControls use the result unchecked,
// which holds as long as BuildControls creates an edit for each id they name.
QLineEdit* CDlgDevFenceInfo::Edit(int nId) const {
    const int index = nId - kIdMaxSpeed;
    return index >= 0 && index < static_cast<int>(m_edits.size()) ? m_edits[index] : nullptr;
}

// SetRecord must come before this, since the combo selection, the form and the caption are taken
// from m_record here. WriteControls does not touch the area; FillAreaCombo selects it.
bool CDlgDevFenceInfo::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    FillAreaCombo();
    WriteControls(FormFromRecord(m_record));
    ApplyLanguage();
    AlignButtonRow(this, 2, 1, 22, 12, 0, {m_pOk, m_pCancel});
    return true;
}

void CDlgDevFenceInfo::ApplyLanguage() {
    for (const auto& [textId, l] : m_labels)
        if (l != nullptr) l->setText(CLanguage::Text(textId));
    for (auto* g : findChildren<QGroupBox*>()) g->setTitle(CLanguage::Text(g->property("textId").toInt()));
    for (int g = 0; g < 3; ++g)
        for (int r = 0; r < 3; ++r) m_groups[g]->button(r)->setText(CLanguage::Text(kRadioTexts[r]));
    m_pHidden->SetButtonText(CLanguage::Text(LangId(30023)));
    m_pOk->SetImages();
    m_pOk->SetButtonText(CLanguage::Text(LangId(30022)));
    m_pCancel->SetImages();
    m_pCancel->SetButtonText(CLanguage::Text(LangId(10003)));
    // A record with a device id gets that id appended after a dash. A new fence has none yet and
    // keeps the plain caption.
    QString caption = CLanguage::Text(LangId(70218));
    if (const std::string idno = m_record.DevIdno(); !idno.empty())
        caption += QStringLiteral("-") + model::AnsiText(idno);
    setWindowTitle(caption);
}

// Merges shapes and lines into one list before sorting, so both kinds stand together by name. The
// stable sort leaves equal names in the order they were collected, shapes before lines. The object
// id goes along as item data, which lets ReadControls get it without knowing the sort order. With
// no items the combo has no selection, and ReadControls reports that no area is chosen.
void CDlgDevFenceInfo::FillAreaCombo() {
    std::vector<std::pair<QString, int32_t>> items;
    std::vector<model::UserMapObject> areas;
    g_VMgrMyMapInfomation.GetShapeObjects(areas);
    for (const auto& area : areas)
        items.emplace_back(model::AnsiText(model::ReadText(area, model::mapobj::kName, model::mapobj::kNameSize)),
                           model::ReadI32(area, model::mapobj::kId));
    std::vector<model::UserMapLine> lines;
    g_VMgrMyMapInfomation.GetLines(lines);
    for (const auto& line : lines)
        items.emplace_back(model::AnsiText(model::ReadText(line, model::mapobj::kName, model::mapobj::kNameSize)),
                           model::ReadI32(line, model::mapobj::kId));
    // The list is sorted by name, as the drop list keeps its items.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_pArea->clear();
    for (const auto& [name, id] : items) m_pArea->addItem(name, id);
    if (!items.empty()) m_pArea->setCurrentIndex(AreaItemIndex(items, m_record.AreaId()));
}

FenceForm CDlgDevFenceInfo::ReadControls() const {
    FenceForm form;
    form.bAreaChosen = m_pArea->currentIndex() >= 0;
    form.nAreaId = form.bAreaChosen ? m_pArea->currentData().toInt() : 0;
    // checkedId() is -1 when nothing in the row is checked; max turns that into 0, the first
    // choice.
    form.nAreaAlarm = std::max(0, m_groups[0]->checkedId());
    form.nSpeedAlarm = std::max(0, m_groups[1]->checkedId());
    form.nParkAlarm = std::max(0, m_groups[2]->checkedId());
    // The texts are passed on as typed; OnOK leaves it to ApplyForm to accept or refuse them.
    form.strMaxSpeed = Edit(kIdMaxSpeed)->text();
    form.strOverSpeedPrompt = Edit(kIdOverSpeedPrompt)->text();
    form.strPreWarnSpeed = Edit(kIdPreWarnSpeed)->text();
    form.strPreWarnPrompt = Edit(kIdPreWarnPrompt)->text();
    form.strMinSpeed = Edit(kIdMinSpeed)->text();
    form.strLowSpeedPrompt = Edit(kIdLowSpeedPrompt)->text();
    form.strParkDelay = Edit(kIdParkDelay)->text();
    form.nArmBegin = SecondsOf(m_pArmBegin->time());
    form.nArmEnd = SecondsOf(m_pArmEnd->time());
    return form;
}

void CDlgDevFenceInfo::WriteControls(const FenceForm& form) {
    // A value outside 0 to 2 has no button, so button() returns null and the row keeps its present
    // choice.
    const int32_t kinds[3] = {form.nAreaAlarm, form.nSpeedAlarm, form.nParkAlarm};
    for (int g = 0; g < 3; ++g)
        if (QAbstractButton* radio = m_groups[g]->button(kinds[g])) radio->setChecked(true);
    Edit(kIdMaxSpeed)->setText(form.strMaxSpeed);
    Edit(kIdOverSpeedPrompt)->setText(form.strOverSpeedPrompt);
    Edit(kIdPreWarnSpeed)->setText(form.strPreWarnSpeed);
    Edit(kIdPreWarnPrompt)->setText(form.strPreWarnPrompt);
    Edit(kIdMinSpeed)->setText(form.strMinSpeed);
    Edit(kIdLowSpeedPrompt)->setText(form.strLowSpeedPrompt);
    Edit(kIdParkDelay)->setText(form.strParkDelay);
    m_pArmBegin->setTime(TimeOfDay(form.nArmBegin));
    m_pArmEnd->setTime(TimeOfDay(form.nArmEnd));
}

// Locks the input while a request is under way and unlocks it when the attempt ends. OnOK and
// OnRequestResult change m_bSending along with it, and the two must stay in step. Cancel is locked
// as well.
void CDlgDevFenceInfo::EnableControls(bool enable) {
    // The element type is spelled out because the pointers have different classes and a plain
    // brace list could not deduce a common one.
    for (QWidget* w : std::initializer_list<QWidget*>{m_pHidden, m_pOk, m_pCancel, m_pArea}) w->setEnabled(enable);
    for (QButtonGroup* g : m_groups)
        for (QAbstractButton* radio : g->buttons()) radio->setEnabled(enable);
    for (QLineEdit* e : m_edits) e->setEnabled(enable);
}

// The two empty outcomes differ: nullopt means the picker was cancelled, an empty vector means it
// was confirmed with no vehicle checked. OnOK shows a message for the second alone.
std::optional<std::vector<int32_t>> CDlgDevFenceInfo::PickVehicles() {
    if (m_picker) return m_picker(this);
    CDlgDevList picker(this);
    picker.m_nCheckMode = 1;
    picker.m_nShowChannels = 0;
    if (picker.DoModal() != IDOK) return std::nullopt;
    // Copied out here because the picker is a local object and its set of checked vehicles ends
    // with it.
    return std::vector<int32_t>(picker.m_checkedVehicles.begin(), picker.m_checkedVehicles.end());
}

void CDlgDevFenceInfo::OnOK() {
    if (m_bSending) return;
    // The form is applied to a copy, so refused input leaves m_record as it was.
    FenceRecord edited = m_record;
    if (!ApplyForm(ReadControls(), edited)) {
        ShowMsgTipById(LangId(10528), MsgTipOk);
        return;
    }
    // From here on the record holds the accepted input, even if the picker is cancelled or the
    // send fails.
    m_record = edited;
    // Locked before the picker opens, because a modal picker runs its own event loop and OnOK
    // could otherwise be entered a second time.
    EnableControls(false);
    m_bSending = true;
    std::vector<FenceDeviceEntry> entries;
    // A record that already names a device goes back to that device alone. Otherwise the operator
    // chooses vehicles, and their main devices receive the fence.
    if (const std::string idno = m_record.DevIdno(); !idno.empty()) {
        entries.push_back(MakeDeviceEntry(idno));
    } else {
        const auto vehicles = PickVehicles();
        // Both ways out without a vehicle must undo the lock, or the dialog would stay disabled
        // with no request to end it.
        if (!vehicles || vehicles->empty()) {
            if (vehicles) ShowMsgTipById(LangId(40048), MsgTipOk);
            m_bSending = false;
            EnableControls(true);
            return;
        }
        entries = MainDeviceEntries(*vehicles);
    }
    // After a failed attempt the old handle is still held; it is let go before m_hSet is filled
    // again.
    ReleaseSetRequest();
    // The entries are handed over as rows of 32 characters, so FenceDeviceEntry must stay exactly
    // 32 bytes: the third entry is read at byte 64. A nonzero return means that the request did
    // not start, and it is treated like a failure result, which unlocks the dialog.
    if (LINKARA_MCSetDevFence(m_record.bytes.data(), reinterpret_cast<const char(*)[32]>(entries.data()),
                              static_cast<int>(entries.size()), platform::ui::HwndOf(this), &FenceRequestCallback,
                              &m_hSet) != 0)
        OnRequestResult(2);
}

// Clearing the pointer makes a second call do nothing, so OnOK and the destructor can both call
// this without checking.
void CDlgDevFenceInfo::ReleaseSetRequest() {
    if (m_hSet == nullptr) return;
    LINKARA_CMDReleaseHandle(m_hSet);
    m_hSet = nullptr;
}

// Kind 2 is failure and kind 3 is success; other kinds are ignored and leave the dialog locked.
// Failure keeps the dialog open with its input for another try. Success closes it with IDOK, after
// which the caller can read the sent values from Record().
void CDlgDevFenceInfo::OnRequestResult(int nKind) {
    if (nKind != 2 && nKind != 3) return;
    m_bSending = false;
    EnableControls(true);
    if (nKind == 2) {
        ShowMsgTipById(LangId(69515), MsgTipOk);
        return;
    }
    ShowMsgTipById(LangId(39012), MsgTipOk);
    done(IDOK);
}
