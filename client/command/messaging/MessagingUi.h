#pragma once

// What the text, dispatch and SMS windows build alike: labelled controls with their dialog ids, the target
// table, the list menu (32951 delete selected, 32952 delete all) and the device-node drop.

#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class CCxTextButton;
class COleDropTargetEx;
class QLabel;
class CRowsModel;
class QAbstractItemView;
class QPlainTextEdit;
class QTableView;
class QWidget;

namespace messagingui {

constexpr int kCmdDeleteSelected = 32951;
constexpr int kCmdDeleteAll = 32952;

QString T(int id);
QLabel* MakeLabel(QWidget* parent, int id, QRect rect);
CCxTextButton* MakeButton(QWidget* parent, int id, QRect rect);
QPlainTextEdit* MakeTextEdit(QWidget* parent, int id, QRect rect, bool readOnly);
// A table of the model's rows (which it paints as they are seen, however many there are), selected whole, not
// editable, no row numbers; hidden columns stay out of sight.
QTableView* MakeTable(QWidget* parent, int id, QRect rect, CRowsModel* model);
std::vector<int> SelectedRows(const QAbstractItemView* table);
// The right-click menu of a target list: with a selected row 32951, a separator and 32952; with rows only
// 32952; else nothing. Runs the chosen command.
void RunListMenu(QAbstractItemView* table, const std::function<void(int command)>& run);
// Lets window take device-tree nodes: the drop hands (kind, value) to add; other data is refused.
void AcceptNodeDrops(QWidget* window, COleDropTargetEx& target, std::function<void(int kind, int value)> add);
// Scrolls a record to its end after its text was set.
void ShowRecord(QPlainTextEdit* record, const QString& text);

// The controls a record window (a record, an input, a target list, Send and Close) sets up alike.
struct RecordWindowParts {
    CCxTextButton* send;
    CCxTextButton* close;
    QLabel* recordLabel;
    QLabel* inputLabel;
    QPlainTextEdit* input;
    QTableView* list;
};
// Close's skin images, the two buttons' captions, the labels 39719 and 39720, Send at the bottom left and Close
// under the list's right edge, and the focus in the input. Send's images are the window's own.
void SetUpRecordWindow(QWidget* window, const RecordWindowParts& parts, int sendText, int closeText);

}  // namespace messagingui
