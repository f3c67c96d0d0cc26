/*
 * Builds a page's controls from its PageSpec and moves values between them and m_values. GetParam
 * stores the lists and boxes, lets BeforeLoad adjust the page and sends the GET; Load then shows
 * the answer around its two hooks. SetParam reads every control, has SaveValues check and send the
 * values, and passes the result to AfterSet. Controls are found by attribute name in m_lists,
 * m_edits and m_masks, so a name may stand only once per kind in a table.
 */
#include "ParamPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <vector>

#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"

namespace {

// Both parts are joined without a space, so a gap between a number and its unit has to come from
// the language text.
QString EntryText(const config::ListEntry& entry) {
    QString text = QString::fromLatin1(entry.literal);
    if (entry.textId != 0) text += CLanguage::Text(LangId(entry.textId));
    return text;
}

constexpr int kFieldPx = 160;
constexpr int kGroupedFieldPx = 120;  // two boxes share the page's width

// Text id 0 still makes a label, an empty one that carries the control id.
QLabel* MakeLabel(QWidget* parent, int id, uint32_t textId) {
    auto* label = new QLabel(textId != 0 ? CLanguage::Text(LangId(textId)) : QString(), parent);
    platform::ui::SetDlgCtrlID(label, id);
    return label;
}

}  // namespace

CParamPage::CParamPage(QWidget* parent, const config::PageSpec& spec) : CDlgCfgBase(parent), m_spec(spec) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(30, 30, 30, 10);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    // A grouped item stands in its group box's own grid; the boxes take the page's first rows.
    struct Place {
        QWidget* owner;
        QGridLayout* grid;
        // The next free row of this grid; it moves on as items are placed.
        int row;
    };
    std::vector<Place> groups;
    int row = 0;
    for (const config::PageGroup& group : spec.groups) {
        auto* box = new QGroupBox(CLanguage::Text(LangId(group.textId)), this);
        platform::ui::SetDlgCtrlID(box, group.controlId);
        auto* inner = new QGridLayout(box);
        inner->setHorizontalSpacing(12);
        inner->setVerticalSpacing(6);
        // Top alignment keeps a short box at its natural height instead of centring it beside a
        // taller one.
        grid->addWidget(box, group.row, group.column, group.rowSpan, 1, Qt::AlignTop);
        groups.push_back({box, inner, 0});
        // Ends as the first row below all boxes. The network page's boxes give 2, 1 and 2, so a
        // further item would start at row 2.
        row = std::max(row, group.row + group.rowSpan);
    }
    Place page{this, grid, row};
    std::vector<QLabel*> groupLabels;
    for (const config::PageItem& item : spec.items) {
        // A group index outside the table's boxes falls back to the page's own grid.
        const bool grouped = item.group >= 0 && item.group < static_cast<int>(groups.size());
        // This has to be a reference: the row is advanced through it, and a copy would put every
        // item on the same row.
        Place& at = grouped ? groups[static_cast<size_t>(item.group)] : page;
        if (item.kind == config::ItemKind::Mask) {
            auto* group = new QGroupBox(CLanguage::Text(LangId(item.labelId)), at.owner);
            platform::ui::SetDlgCtrlID(group, item.controlId);
            auto* boxes = new QGridLayout(group);
            std::vector<QCheckBox*>& mask = m_masks[item.attribute];
            for (size_t bit = 0; bit < item.boxIds.size(); ++bit) {
                auto* box = new QCheckBox(QStringLiteral("CH%1").arg(bit + 1), group);
                platform::ui::SetDlgCtrlID(box, item.boxIds[bit]);
                // Four boxes to a row: bit 5 (CH6) stands in row 1, column 1.
                boxes->addWidget(box, static_cast<int>(bit / 4), static_cast<int>(bit % 4));
                mask.push_back(box);
            }
            // Spans the label, field and hint columns.
            at.grid->addWidget(group, at.row++, 0, 1, 3);
            continue;
        }
        QLabel* label = MakeLabel(at.owner, item.labelControlId, item.labelId);
        at.grid->addWidget(label, at.row, 0);
        if (grouped) groupLabels.push_back(label);
        if (item.kind == config::ItemKind::List) {
            auto* list = new QComboBox(at.owner);
            platform::ui::SetDlgCtrlID(list, item.controlId);
            QStringList texts;
            for (const config::ListEntry& entry : item.entries) texts << EntryText(entry);
            // Leaves the list without a choice, so a SET is refused until a load or the user gives
            // it one.
            FillList(list, texts);
            list->setMinimumWidth(grouped ? kGroupedFieldPx : kFieldPx);
            at.grid->addWidget(list, at.row, 1);
            m_lists[item.attribute] = list;
        } else {
            auto* edit = new QLineEdit(at.owner);
            platform::ui::SetDlgCtrlID(edit, item.controlId);
            if (item.maxLength > 0) edit->setMaxLength(item.maxLength);
            // The validator belongs to the edit and goes with it. The pattern also accepts an
            // empty field, which is left to CheckValues.
            if (item.digits)
                edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
            edit->setMinimumWidth(grouped ? kGroupedFieldPx : kFieldPx);
            at.grid->addWidget(edit, at.row, 1);
            // In a box the hint moves to a new row first and the increment after the branches goes
            // on below it, so such a field takes two rows.
            if (item.rangeLabelId != 0) {
                QLabel* hint = MakeLabel(at.owner, item.rangeLabelControlId, item.rangeLabelId);
                // Two boxes side by side leave no room beside a field: in a box the hint stands under it, flush
                // with its right edge.
                if (grouped)
                    at.grid->addWidget(hint, ++at.row, 0, 1, 2, Qt::AlignRight);
                else
                    at.grid->addWidget(hint, at.row, 2);
            }
            m_edits[item.attribute] = edit;
        }
        ++at.row;
    }
    // The boxes' fields line up: their label columns are as wide as the widest label.
    int labelWidth = 0;
    for (const QLabel* label : groupLabels) labelWidth = std::max(labelWidth, label->sizeHint().width());
    for (const Place& group : groups) group.grid->setColumnMinimumWidth(0, labelWidth);
    // page.row is now the first row after the last item. That row and the unused column 3 take the
    // spare space, which keeps the controls at the top left.
    grid->setRowStretch(page.row, 1);
    grid->setColumnStretch(3, 1);
}

// Null for a name the table lacks as a list. The derived pages use the result mostly unchecked, so
// their names must match the table.
QComboBox* CParamPage::List(const std::string& attribute) const {
    const auto it = m_lists.find(attribute);
    return it != m_lists.end() ? it->second : nullptr;
}

QLineEdit* CParamPage::Edit(const std::string& attribute) const {
    const auto it = m_edits.find(attribute);
    return it != m_edits.end() ? it->second : nullptr;
}

// The null beyond the last bit is what ends the loop in ShowChannelBoxes.
QCheckBox* CParamPage::Box(const std::string& attribute, int bit) const {
    const auto it = m_masks.find(attribute);
    if (it == m_masks.end() || bit < 0 || bit >= static_cast<int>(it->second.size())) return nullptr;
    return it->second[static_cast<size_t>(bit)];
}

void CParamPage::FillList(QComboBox* list, const QStringList& items) {
    list->clear();
    list->addItems(items);
    // A combo box selects its first item by itself when an empty list is filled; undoing that
    // keeps an unloaded list from passing as chosen.
    list->setCurrentIndex(-1);
}

void CParamPage::ShowChannelBoxes(const std::string& attribute, int channelCount) {
    const int shown = config::VisibleChannelBoxes(channelCount);
    // A hidden box keeps its tick, and ReadChoices still counts it, so bits the device reported
    // for hidden channels go back unchanged.
    for (int bit = 0; QCheckBox* box = Box(attribute, bit); ++bit) box->setVisible(bit < shown);
}

bool CParamPage::GetParam() {
    ReadChoices();  // the selectors; the texts stay the page's own until a SET reads them
    // Must follow ReadChoices: refilling a list here drops the choice in the control, while the
    // request is built from the choice already stored.
    BeforeLoad();
    const auto request = config::BuildGetRequest(m_spec, m_values);
    return request && Load(*request);
}

bool CParamPage::Load(const QByteArray& request) {
    const bool ok = config::LoadValues(m_spec, request, &m_values);
    if (ok) {
        // The order matters: lists need their items before positions are set, and rules on
        // enabling need the positions already shown.
        BeforeChoicesShown();
        WriteChoices();
        AfterChoicesShown();
    }
    // Runs after a failed GET too: the reply may have replaced some texts before it broke off, and
    // unsaved typing gives way to the stored values.
    WriteTexts();
    return ok;
}

bool CParamPage::SetParam() {
    ReadControls();
    const bool ok = config::SaveValues(m_spec, m_values);
    // Called for a refused or failed SET as well, so an override has to test ok.
    AfterSet(ok);
    update();
    return ok;
}

void CParamPage::ReadControls() {
    ReadChoices();
    for (const auto& [name, edit] : m_edits) m_values.texts[name] = edit->text();
}

void CParamPage::ReadChoices() {
    for (const auto& [name, list] : m_lists) m_values.choices[name] = list->currentIndex();
    // Bit 0 is the first box: CH1, CH2 and CH4 ticked give 1 + 2 + 8 = 11.
    for (const auto& [name, boxes] : m_masks) {
        int mask = 0;
        for (size_t bit = 0; bit < boxes.size(); ++bit)
            if (boxes[bit]->isChecked()) mask |= 1 << bit;
        m_values.choices[name] = mask;
    }
}

void CParamPage::WriteChoices() {
    for (const auto& [name, list] : m_lists) {
        const int choice = m_values.Choice(name);
        // A value beyond the list leaves it without a choice (the next SET is refused).
        list->setCurrentIndex(choice >= 0 && choice < list->count() ? choice : -1);
    }
    for (const auto& [name, boxes] : m_masks) {
        const int mask = m_values.Choice(name);
        // A missing value is -1, whose bits are all set, so the sign is tested first and such a
        // mask unticks every box.
        for (size_t bit = 0; bit < boxes.size(); ++bit) boxes[bit]->setChecked(mask >= 0 && (mask >> bit) & 1);
    }
}

void CParamPage::WriteTexts() {
    // A text not stored yet comes back empty and clears its field.
    for (const auto& [name, edit] : m_edits) edit->setText(m_values.Text(name));
}
