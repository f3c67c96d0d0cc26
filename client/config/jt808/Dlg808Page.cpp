/*
 * Builds one parameter page from its specification and moves values between the controls and the
 * value object behind them. Build makes the boxes, radio groups and list; FromControls and
 * ToControls copy in either direction, keyed by control id or parameter id. GetParam and SetParam
 * store what is on screen, then let the value object run the exchange through a function that
 * wraps the host's callback. Checking and encoding are left to the value object; this code shows
 * what comes of it.
 */
#include "Dlg808Page.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <cstring>

#include "MessageBox808.h"
#include "Params808.h"
#include "config/PluginState.h"
#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"

namespace {

// Counts items, not grid lines: a radio group is one item however many choices it has.
constexpr int kRowsPerColumn = 10;
constexpr int kColumnSpacing = 16;
constexpr int kRadioIndent = 16;
// Characters a box without a limit shows at least (a server address).
constexpr int kUnlimitedBoxChars = 20;

// At least wide enough for the characters the box takes (digits for the short, numeric boxes).
int EditWidth(const QLineEdit& edit, int limit) {
    const QFontMetrics metrics(edit.font());
    // A limit of 4 gives the width of "0000" plus the 12 pixels below.
    const int text =
        limit > 0 ? metrics.horizontalAdvance(QString(limit, u'0')) : metrics.averageCharWidth() * kUnlimitedBoxChars;
    return text + 12;  // frame and text margins
}

QString PageText(uint32_t id) {
    return CLanguage::Text(id);
}

}  // namespace

CDlg808Page::CDlg808Page(const jt808::PageSpec& spec, QWidget* parent) : QWidget(parent), m_values(spec) {
    setObjectName(QStringLiteral("page%1").arg(spec.dialogId));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    Build();
    // Fills the new controls from the value object's starting state, before any get has run.
    ToControls();
}

void CDlg808Page::Build() {
    // Columns of kRowsPerColumn items side by side, each a grid of its own so that a radio group's extra lines
    // do not stretch the rows beside it; a radio group's choices stand one per line under its label.
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(12, 12, 12, 12);
    columns->setSpacing(kColumnSpacing);
    QGridLayout* grid = nullptr;
    int items = 0;
    int line = 0;
    auto nextItem = [&] {
        // Items 0 to 9 go into the first grid, and item 10 opens the second with line back at 0.
        // This has to run before anything is added, as grid is null until the first item.
        if (items++ % kRowsPerColumn == 0) {
            grid = new QGridLayout;
            grid->setHorizontalSpacing(8);
            grid->setVerticalSpacing(6);
            grid->setColumnStretch(1, 1);
            columns->addLayout(grid);
            line = 0;
        }
    };
    auto place = [&](QWidget* label, QWidget* field) {
        nextItem();
        grid->addWidget(label, line, 0);
        grid->addWidget(field, line, 1);
        ++line;
    };
    auto addEdit = [&](const jt808::ItemSpec& item, int control, uint32_t labelId) {
        auto* edit = new QLineEdit(this);
        platform::ui::SetDlgCtrlID(edit, control);
        if (item.boxLimit > 0) edit->setMaxLength(item.boxLimit);
        edit->setMinimumWidth(EditWidth(*edit, item.boxLimit));
        auto* label = new QLabel(PageText(labelId), this);
        // The control id is the key under which FromControls and ToControls exchange the text with
        // the value object.
        m_edits.insert(control, edit);
        place(label, edit);
        // What the terminal holds but set never writes is read into hidden boxes.
        if (item.send == jt808::SendRule::Never) {
            // Hidden boxes stay in m_edits and are copied like the others, and they still count
            // towards the ten items of a column.
            label->hide();
            edit->hide();
        }
    };
    for (const jt808::ItemSpec& item : Spec().items) {
        switch (item.control) {
            case jt808::ControlKind::None:
                break;
            case jt808::ControlKind::Edit:
                addEdit(item, item.controls[0], item.labelId);
                break;
            case jt808::ControlKind::SplitBytes:
                addEdit(item, item.controls[0], item.labelId);
                // The second byte has a box and label of its own; its label is the first option
                // text, or text id 0 if there are no options.
                addEdit(item, item.controls[1], item.options.empty() ? 0 : item.options[0]);
                break;
            case jt808::ControlKind::Radio: {
                nextItem();
                // Label and choices span both grid columns, so long texts do not widen the label
                // column alone.
                grid->addWidget(new QLabel(PageText(item.labelId), this), line++, 0, 1, 2);
                auto* group = new QButtonGroup(this);
                group->setExclusive(false);  // a value without a radio shows none checked
                for (size_t i = 0; i < item.controls.size(); ++i) {
                    auto* radio =
                        new QRadioButton(i < item.options.size() ? PageText(item.options[i]) : QString(), this);
                    platform::ui::SetDlgCtrlID(radio, item.controls[i]);
                    // Radios sharing a parent are exclusive by default, and all groups here have
                    // the page as parent. Turned off, so groups stay apart and one can show no
                    // choice at all.
                    radio->setAutoExclusive(false);
                    // The position in controls becomes the group id, and idClicked hands it on as
                    // the chosen value.
                    group->addButton(radio, static_cast<int>(i));
                    auto* indented = new QHBoxLayout;
                    indented->setContentsMargins(kRadioIndent, 0, 0, 0);
                    indented->addWidget(radio);
                    grid->addLayout(indented, line++, 0, 1, 2);
                }
                const uint32_t id = item.id;
                // The group is not exclusive, so a click toggles just the one radio. The choice is
                // stored first and ShowRadios then sets every radio from the stored values. That
                // causes no further round, because idClicked comes from clicks and not from
                // setChecked.
                connect(group, &QButtonGroup::idClicked, this, [this, id](int value) {
                    m_values.SetChoice(id, static_cast<uint32_t>(value));
                    ShowRadios();
                });
                m_radios.insert(item.id, group);
                break;
            }
            case jt808::ControlKind::List:
                m_list = new QComboBox(this);
                platform::ui::SetDlgCtrlID(m_list, item.controls[0]);
                // Entries are added in specification order, since the list's index is what passes
                // to and from the value object.
                for (const jt808::ListEntry& entry : Spec().listEntries)
                    m_list->addItem(entry.textId != 0 ? PageText(entry.textId) : QString::number(entry.value),
                                    entry.value);
                place(new QLabel(PageText(item.labelId), this), m_list);
                break;
        }
    }
    // rowCount() is the index of the row after the last one used. Giving that empty row the
    // stretch keeps the items together at the top.
    for (int i = 0; i < columns->count(); ++i)
        if (auto* column = qobject_cast<QGridLayout*>(columns->itemAt(i)->layout()))
            column->setRowStretch(column->rowCount(), 1);
    columns->addStretch(1);
}

// Radios are not read here, because each click has already stored its choice.
void CDlg808Page::FromControls() {
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it) m_values.SetField(it.key(), it.value()->text());
    if (m_list) m_values.SetListEntry(m_list->currentIndex());
}

void CDlg808Page::ToControls() {
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it) it.value()->setText(m_values.Field(it.key()));
    ShowRadios();
    // Entries are matched by position, the counterpart of SetListEntry in FromControls.
    if (m_list) m_list->setCurrentIndex(m_values.ListEntry());
}

void CDlg808Page::ShowRadios() {
    for (auto it = m_radios.cbegin(); it != m_radios.cend(); ++it) {
        // This is a control id, not a position; if no radio of the group has it, all of them end
        // up unchecked.
        const int checked = m_values.CheckedRadio(it.key());
        for (QAbstractButton* radio : it.value()->buttons())
            radio->setChecked(platform::ui::GetDlgCtrlID(radio) == checked);
    }
}

// Adapts the byte spans of the value object to the fixed records of the host's callback. The
// function captures nothing, so it does not depend on the page's lifetime.
jt808::Exchange CDlg808Page::HostExchange() {
    return [](int type, std::span<const uint8_t> request, std::vector<uint8_t>& reply) {
        ParamBuf in{};
        ParamBuf out{};
        // No more is copied than the record's buffer holds, and nLength tells the host the copied
        // size.
        const size_t n = std::min(request.size(), sizeof in.szParam);
        std::memcpy(in.szParam, request.data(), n);
        in.nLength = static_cast<int>(n);
        const int result = config::CallParam(type, &in, &out);
        // On a result of 0 the caller's reply is left as it was; otherwise it is replaced by
        // exactly the bytes the host reported.
        if (result != 0) {
            const size_t length = static_cast<size_t>(std::clamp(out.nLength, 0, kParamTextBytes));
            reply.assign(out.szParam, out.szParam + length);
        }
        return result;
    };
}

bool CDlg808Page::GetParam() {
    // ToControls below rewrites every box, so typed text must be stored first; otherwise entries
    // that the get does not change would fall back to older values. The rewrite happens whether or
    // not the get succeeded.
    FromControls();
    const bool ok = m_values.RunGet(HostExchange());
    ToControls();
    update();
    return ok;
}

bool CDlg808Page::SetParam() {
    FromControls();
    jt808::CheckFailure failure;
    const jt808::SetOutcome outcome = m_values.RunSet(HostExchange(), &failure);
    switch (outcome) {
        case jt808::SetOutcome::CheckFailed:
            // The message reads as the text, a colon, the detail and the suffix, all named by the
            // failed check.
            Jt808MessageBox(PageText(failure.textId) + u':' + PageText(failure.detailId) + failure.suffix, 0);
            return false;
        case jt808::SetOutcome::TextTooLong:
            Jt808MessageBox(PageText(kText808TextTooLong), 0);
            return false;
        case jt808::SetOutcome::RequestTooLong:
            Jt808MessageBox(PageText(kText808RequestTooLong), 0);
            return false;
        // Outcomes without a message of their own end up here, Sent among them; any but Sent
        // returns false with no box from this method.
        default:
            break;
    }
    update();
    return outcome == jt808::SetOutcome::Sent;
}
