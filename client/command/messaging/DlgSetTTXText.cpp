/*
 * Lets the user add, change and delete preset sentences. m_presets holds the sentences and which
 * one is selected; a selection made in the table is copied to it, and Refresh puts that selection
 * back into the table after a change. OnAdd and OnModify get their text from Edit and redraw only
 * if the presets accept it.
 */
#include "command/messaging/DlgSetTTXText.h"

#include <QHeaderView>
#include <QLabel>
#include <QItemSelectionModel>
#include <QTableView>

#include "command/messaging/DlgTTSText.h"
#include "command/messaging/MessagingUi.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/RowsModel.h"

using namespace messagingui;

CDlgSetTTXText::CDlgSetTTXText(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_SET_TTS_TEXT"));
    resize(380, 300);
    m_pRows = new CRowsModel([this] { return static_cast<int>(m_presets.Rows().size()); },
                             [this](int r, int, int role) { return Cell(r, role); }, this);
    m_pRows->SetHeadings({QString()});
    m_pList = MakeTable(this, kIdList, QRect(16, 40, 260, 200), m_pRows);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->horizontalHeader()->hide();
    m_pList->horizontalHeader()->setStretchLastSection(true);
    m_pAdd = MakeButton(this, kIdAdd, QRect(288, 40, 76, 24));
    m_pModify = MakeButton(this, kIdModify, QRect(288, 72, 76, 24));
    m_pDelete = MakeButton(this, kIdDelete, QRect(288, 104, 76, 24));
    m_pLabel = MakeLabel(this, kIdLabel, QRect(16, 248, 348, 40));
    m_pLabel->setWordWrap(true);
    connect(m_pAdd, &QAbstractButton::clicked, this, [this] { OnAdd(); });
    connect(m_pModify, &QAbstractButton::clicked, this, [this] { OnModify(); });
    connect(m_pDelete, &QAbstractButton::clicked, this, [this] { OnDelete(); });
    connect(m_pList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const std::vector<int> rows = SelectedRows(m_pList);
        // Single selection leaves at most one row here. No selection is stored as -1, which
        // OnModify treats as nothing to change.
        m_presets.Select(rows.empty() ? -1 : rows.front());
    });
}

bool CDlgSetTTXText::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(T(37023));
    m_pAdd->SetImages();
    m_pModify->SetImages();
    m_pDelete->SetImages();
    m_pAdd->SetButtonText(T(10034));
    m_pModify->SetButtonText(T(10035));
    m_pDelete->SetButtonText(T(10036));
    m_pLabel->setText(T(10037));
    // The stored sentences are loaded before Refresh, which would otherwise show an empty list.
    m_presets.Load();
    Refresh();
    return true;
}

std::optional<QString> CDlgSetTTXText::Edit(const QString& sentence) {
    // A set editor function takes the place of the dialog. Either way nullopt means cancelled,
    // which callers must keep apart from a returned sentence.
    if (editor) return editor(sentence);
    CDlgTTSText dialog(this);
    dialog.SetSentence(sentence);
    if (dialog.DoModal() != IDOK) return std::nullopt;
    return dialog.GetSentence();
}

void CDlgSetTTXText::OnAdd() {
    // Checked before the editor opens, so nobody types a sentence that has no room. The tip is the
    // same text as the label under the list.
    if (m_presets.IsFull()) {
        controls::ShowMsgTipById(0, 10037);
        return;
    }
    if (const auto sentence = Edit(QString()); sentence && m_presets.Add(*sentence)) Refresh();
}

void CDlgSetTTXText::OnModify() {
    if (m_presets.Selected() < 0) return;
    // Takes a copy, so the text handed to the editor does not depend on the row staying in place.
    const QString current = m_presets.Rows()[static_cast<size_t>(m_presets.Selected())].text;
    if (const auto sentence = Edit(current); sentence && m_presets.ModifySelected(*sentence)) Refresh();
}

void CDlgSetTTXText::OnDelete() {
    if (m_presets.DeleteSelected()) Refresh();
}

QVariant CDlgSetTTXText::Cell(int row, int role) const {
    const auto& preset = m_presets.Rows()[static_cast<size_t>(row)];
    if (role == Qt::UserRole) return preset.slot;
    return role == Qt::DisplayRole ? QVariant(preset.text) : QVariant();
}

void CDlgSetTTXText::Refresh() {
    const int selected = m_presets.Selected();
    // Without the blocker, clearSelection would run the selection handler and set the presets'
    // choice to -1 in the middle of the redraw. The choice is read before that and, unless it is
    // -1, selected again at the end.
    const QSignalBlocker blocker(m_pList->selectionModel());
    m_pRows->Sync();
    m_pList->clearSelection();
    if (selected >= 0) m_pList->selectRow(selected);
}
