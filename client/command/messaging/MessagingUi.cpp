/*
 * Builds the controls of the messaging windows and wires the behaviour they have in common. The
 * Make functions return a control that its parent owns, already placed and tagged with its dialog
 * id. RunListMenu and SelectedRows work on a table as MakeTable sets it up, with a model attached
 * and whole rows selected. AcceptNodeDrops turns drag messages into calls of the window's own add
 * function. SetUpRecordWindow comes last, once the controls exist and have their sizes.
 */
#include "command/messaging/MessagingUi.h"

#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>

#include "controls/CxTextButton.h"
#include "controls/GlobalFont.h"
#include "controls/OleDropTargetEx.h"
#include "controls/RowsModel.h"
#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "services/DragPayloads.h"

namespace messagingui {

QString T(int id) {
    return CLanguage::Text(static_cast<uint32_t>(id));
}

QLabel* MakeLabel(QWidget* parent, int id, QRect rect) {
    auto* label = new QLabel(parent);
    // By default QLabel guesses whether its text is rich text; plain text shows a caption with
    // angle brackets exactly as written.
    label->setTextFormat(Qt::PlainText);
    label->setFont(g_globalFont.GetNormalFont());
    label->setGeometry(rect);
    platform::ui::SetDlgCtrlID(label, id);
    return label;
}

CCxTextButton* MakeButton(QWidget* parent, int id, QRect rect) {
    auto* button = new CCxTextButton(parent);
    button->setGeometry(rect);
    platform::ui::SetDlgCtrlID(button, id);
    return button;
}

QPlainTextEdit* MakeTextEdit(QWidget* parent, int id, QRect rect, bool readOnly) {
    auto* edit = new QPlainTextEdit(parent);
    edit->setReadOnly(readOnly);
    edit->setFont(g_globalFont.GetNormalFont());
    edit->setGeometry(rect);
    platform::ui::SetDlgCtrlID(edit, id);
    return edit;
}

QTableView* MakeTable(QWidget* parent, int id, QRect rect, CRowsModel* model) {
    auto* table = new QTableView(parent);
    // A view has no selection model until it has a model, and SelectedRows dereferences the
    // selection model, so the model has to be attached before the table is used.
    table->setModel(model);
    table->setGeometry(rect);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    // Rows of one height: the view places a fleet of them without measuring each.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->setShowGrid(true);
    // The table emits customContextMenuRequested instead of handling the right click itself; the
    // owning window connects that signal to open its menu.
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    table->setFont(g_globalFont.GetNormalFont());
    platform::ui::SetDlgCtrlID(table, id);
    return table;
}

std::vector<int> SelectedRows(const QAbstractItemView* table) {
    std::vector<int> rows;
    // selectedRows reports a row only when all its columns are selected, which whole-row selection
    // ensures. The order is not promised to be ascending, so a caller that removes rows by number
    // has to sort them first.
    for (const QModelIndex& index : table->selectionModel()->selectedRows()) rows.push_back(index.row());
    return rows;
}

void RunListMenu(QAbstractItemView* table, const std::function<void(int command)>& run) {
    QMenu menu(table);
    if (!SelectedRows(table).empty()) {
        menu.addAction(T(39721))->setData(kCmdDeleteSelected);
        menu.addSeparator();
    }
    if (table->model()->rowCount() > 0) menu.addAction(T(39722))->setData(kCmdDeleteAll);
    if (menu.actions().isEmpty()) return;
    // exec blocks until the menu closes and gives null when it is dismissed, in which case nothing
    // runs. The chosen action belongs to the menu on this stack frame, so its command number is
    // read here and not kept.
    if (QAction* chosen = menu.exec(QCursor::pos())) run(chosen->data().toInt());
}

void AcceptNodeDrops(QWidget* window, COleDropTargetEx& target, std::function<void(int kind, int value)> add) {
    platform::ui::CMessageTarget* messages = platform::ui::MessageTargetOf(window);
    // Reads the dragged node afresh from each message, so no state is kept between enter, over and
    // drop. It captures nothing, which lets the handlers keep copies after this function has
    // returned. A missing data object gives no node, just as unusable data does.
    const auto node = [](WPARAM wParam) -> std::optional<shell::DevNodeDrag> {
        const auto* info = reinterpret_cast<const COleDropInfo*>(wParam);
        if (info == nullptr || info->m_pDataObject == nullptr) return std::nullopt;
        // The span below only looks into these bytes, so the array has to stay alive until the
        // parser returns.
        const QByteArray bytes = info->m_pDataObject->GetData(shell::GetDevNodeDragFormat());
        return shell::ParseDevNodeDrag(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                                static_cast<size_t>(bytes.size())));
    };
    for (const UINT message : {WM_DROPEX_DRAGENTER, WM_DROPEX_DRAGOVER}) {
        messages->SetHandler(message, [node](WPARAM wParam, LPARAM) -> LRESULT {
            return node(wParam) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
        });
    }
    // The extended drop leaves the choice to the plain drop.
    messages->SetHandler(WM_DROPEX_DROPEX, [](WPARAM, LPARAM) -> LRESULT { return -1; });
    // The handler takes over add and keeps it after this function returns, so whatever add refers
    // to must live as long as the window's handlers.
    messages->SetHandler(WM_DROPEX_DROP, [node, add = std::move(add)](WPARAM wParam, LPARAM) -> LRESULT {
        const auto drop = node(wParam);
        if (!drop) return FALSE;
        add(drop->nKind, drop->nId);
        return TRUE;
    });
    target.Register(window);
}

void ShowRecord(QPlainTextEdit* record, const QString& text) {
    record->setPlainText(text);
    // Setting the text puts the view back at the top; the scroll range belongs to the new text, so
    // its maximum is read only now.
    record->verticalScrollBar()->setValue(record->verticalScrollBar()->maximum());
}

void SetUpRecordWindow(QWidget* window, const RecordWindowParts& parts, int sendText, int closeText) {
    parts.close->SetImages();
    parts.send->SetButtonText(T(sendText));
    parts.close->SetButtonText(T(closeText));
    parts.recordLabel->setText(T(39719));
    parts.inputLabel->setText(T(39720));
    // The positions are computed once from the current sizes, so the window, the list and Close
    // need their final sizes before this call. A window 300 high puts both buttons at y 260. A
    // list at x 10 and 400 wide has its right edge at 409, so a Close 80 wide starts at 329.
    const int y = window->height() - 40;
    parts.send->move(12, y);
    parts.close->move(parts.list->geometry().right() - parts.close->width(), y);
    parts.input->setFocus();
}

}  // namespace messagingui
