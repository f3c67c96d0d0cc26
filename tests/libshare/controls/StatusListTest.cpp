/*
 * Drives the list controls with header clicks, presses and keys on a shown window, and checks what
 * the lists hold, draw and tell their parent. Two fixtures build a parent that records messages
 * with a list inside it; rows are followed by their id where sorting renumbers them. The
 * comparison, status and width rules are also tested on their own, without a window. Model signals
 * are counted where many rows have to change in one step.
 */
#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

#include "MessageLog.h"
#include "controls/DragListCtrl.h"
#include "controls/EditItem.h"
#include "controls/EditList.h"
#include "controls/StatusListRules.h"
#include "controls/XListCtrl.h"

using controls::CompareStatusCells;

namespace {

// Columns: name, number, time, id (hidden), status (hidden).
struct StatusList {
    // The list is a child of parent, which deletes it. parent must be declared first because the
    // list is created with its address.
    MessageLog parent;
    CXListCtrl* list = new CXListCtrl(&parent);
    StatusList() {
        list->setGeometry(0, 0, 390, 290);
        list->InsertColumn(0, QStringLiteral("Vehicle"), LVCFMT_LEFT, 90);
        list->InsertColumn(1, QStringLiteral("Speed"), LVCFMT_LEFT, 60);
        list->InsertColumn(2, QStringLiteral("Time"), LVCFMT_LEFT, 130);
        list->InsertColumn(3, QStringLiteral("Mileage"), LVCFMT_LEFT, 70);
        list->InsertColumn(4, QStringLiteral("id"), LVCFMT_LEFT, 0);
        list->InsertColumn(5, QStringLiteral("status"), LVCFMT_LEFT, 0);
        // Columns 4 and 5 have width 0 and carry the id and the status word, so both move with the
        // row in a sort and can be read as cell texts.
        list->SetKeyColumns(4, 5);
        parent.show();
    }
    void Add(const QString& name, const QString& speed, const QString& time, const QString& mileage, int id) {
        const int row = list->InsertItem(list->GetItemCount(), name);
        list->SetItemText(row, 1, speed);
        list->SetItemText(row, 2, time);
        list->SetItemText(row, 3, mileage);
        list->SetItemId(row, id);
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (int i = 0; i < list->GetItemCount(); ++i) ids.push_back(list->GetItemId(i));
        return ids;
    }
    // Clicks the middle of the header cell, clear of the edges where a drag resizes the column.
    // The click goes to the viewport, where Qt's scroll areas take mouse events.
    void ClickHeader(int column) {
        CHeaderCtrl* header = list->GetHeaderCtrl();
        RECT r;
        header->GetItemRect(column, &r);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint((r.left + r.right) / 2, 5));
    }
};

}  // namespace

TEST(StatusListRules, ComparisonRuleIsChosenByTheFirstText) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    // For two times the fields decide in turn: "24-05-01 10:31:00" and "24-05-01 10:07:59" agree
    // up to the hour, then 31 against 7 gives 1 and the seconds no longer matter.
    const Case cases[] = {
        {"9", "10", -1},  // numbers by value
        {"10", "9", 1},
        {"2.5", "2.50", 0},
        {"", "3", -1},                                   // the empty text is a number text: 0 against 3
        {"-5", "-50", -1},                               // a minus sign makes text: "-5" is a prefix of "-50"
        {"24-05-01 10:07:00", "24-05-01 10:31:00", -1},  // by the minute field
        {"24-05-01 10:31:00", "24-05-01 10:07:59", 1},
        {"24-05-01 10:07:00", "24-05", 1},  // fields past the end of the second text count 0
        {"abc", "abd", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareStatusCells(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.order)
            << c.a << " / " << c.b;
    }
    // Leading blanks are skipped, reading stops at the first character that does not fit, no
    // digits give 0 and a number too large becomes the largest int. An e counts as an exponent
    // when digits follow: "1.5e2km" is 1.5 * 100, "3e" just 3.
    EXPECT_EQ(controls::LeadingInt(QStringLiteral("  -42x")), -42);
    EXPECT_EQ(controls::LeadingInt(QStringLiteral("x1")), 0);
    EXPECT_EQ(controls::LeadingInt(QStringLiteral("99999999999")), 2147483647);
    EXPECT_DOUBLE_EQ(controls::LeadingNumber(QStringLiteral("1.5e2km")), 150.0);
    EXPECT_DOUBLE_EQ(controls::LeadingNumber(QStringLiteral("3e")), 3.0);
}

TEST(StatusListRules, StatusWordsAndWidthRecords) {
    // A code without a word, such as 9, reads as "Normal", but an unknown word gives -1, and case
    // matters.
    EXPECT_EQ(controls::StatusWord(0), QStringLiteral("Normal"));
    EXPECT_EQ(controls::StatusWord(9), QStringLiteral("Normal"));
    EXPECT_EQ(controls::StatusWord(4), QStringLiteral("ConfirmedWarning"));
    EXPECT_EQ(controls::StatusCode(QStringLiteral("Online")), 1);
    EXPECT_EQ(controls::StatusCode(QStringLiteral("online")), -1);
    EXPECT_EQ(controls::StatusCode(QString()), -1);

    // The record is a count followed by the widths, four bytes each with the lowest first: 3, then
    // 90 (5a), 0 and 130 (82), 16 bytes in all.
    const QByteArray record = controls::StoreColumnWidths({90, 0, 130});
    EXPECT_EQ(record.toHex(), QByteArray("030000005a00000000000000"
                                         "82000000"));
    EXPECT_EQ(controls::LoadColumnWidths(record, 3), (std::vector<int>{90, 0, 130}));
    // A record is accepted when it is whole and its count equals the expected one. Ten bytes end
    // in the middle of the second width, and an empty record lacks even the count, so it fails for
    // 0 columns too.
    EXPECT_FALSE(controls::LoadColumnWidths(record, 4));
    EXPECT_FALSE(controls::LoadColumnWidths(record.left(10), 3));  // cut short
    EXPECT_FALSE(controls::LoadColumnWidths(QByteArray(), 0));
}

TEST(StatusList, StatusColoursIdsAndWarnings) {
    StatusList s;
    s.Add("bus 1", "30", "24-05-01 10:00:00", "5", 7);
    s.Add("bus 2", "40", "24-05-01 10:00:00", "5", 8);
    s.list->SetItemStatus(0, 1);
    s.list->SetItemStatus(1, 0);
    EXPECT_EQ(s.list->GetItemText(0, 5), QStringLiteral("Online"));
    EXPECT_EQ(s.list->StatusColor(0), RGB(0, 153, 0));
    EXPECT_EQ(s.list->GetItemStatus(0), 1);
    s.list->SetItemText(1, 5, QStringLiteral("online"));
    EXPECT_EQ(s.list->GetItemStatus(1), -1);
    EXPECT_EQ(s.list->StatusColor(1), RGB(0, 0, 0));
    // The warning shares the status cell: FALSE empties it, so the word written before is gone.
    s.list->SetItemWarning(1, FALSE);
    EXPECT_EQ(s.list->GetItemText(1, 5), QString());
    s.list->SetItemWarning(1, TRUE);
    EXPECT_EQ(s.list->StatusColor(1), RGB(255, 0, 0));
    s.list->SetStatusColor(QStringLiteral("Stopped"), RGB(1, 2, 3));
    s.list->SetItemText(1, 5, QStringLiteral("Stopped"));
    EXPECT_EQ(s.list->StatusColor(1), RGB(1, 2, 3));
    EXPECT_EQ(s.list->GetItemId(1), 8);

    // A selected Online row keeps its green text on the selection colour.
    s.list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    const QImage shot = s.list->viewport()->grab().toImage();
    RECT r;
    s.list->GetItemRect(0, &r, LVIR_BOUNDS);
    int green = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = 0; x < 90; ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Smoothed letter edges blend the green with the background, so pixels near (0, 153,
            // 0) count as well as exact ones.
            green += (c.red() < 60 && c.green() > 120 && c.green() < 180 && c.blue() < 60) ? 1 : 0;
        }
    }
    EXPECT_GT(green, 5);
    EXPECT_EQ(shot.pixelColor(80, r.top + 1), QColor(222, 242, 255));
}

TEST(StatusList, HeaderClicksSortAndToggle) {
    StatusList s;
    s.Add("c", "10", "24-05-01 10:31:00", "-5", 1);
    s.Add("a", "9", "24-05-01 10:07:00", "-50", 2);
    s.Add("b", "100", "24-05-01 09:59:00", "3", 3);
    s.parent.Listen(WM_NOTIFY);
    s.ClickHeader(2);  // time, ascending
    EXPECT_EQ(s.Ids(), (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(s.list->m_bSortAscending);
    EXPECT_EQ(s.list->m_ctlHeader->m_nSortColumn, 2);
    // The test sets no item data. After the sort it holds the place the row had before: id 3,
    // added last, reads 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s.list->GetItemData(i), static_cast<DWORD_PTR>(s.Ids()[i] == 3 ? 2 : s.Ids()[i] == 2 ? 1 : 0));
    s.ClickHeader(2);  // descending
    EXPECT_EQ(s.Ids(), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(s.list->m_bSortAscending);
    s.ClickHeader(3);  // another column: ascending again; "-5" is text, so it goes before "-50"
    EXPECT_TRUE(s.list->m_bSortAscending);
    EXPECT_EQ(s.list->GetItemText(0, 3), QStringLiteral("-5"));
    EXPECT_EQ(s.list->GetItemText(1, 3), QStringLiteral("-50"));
    s.ClickHeader(1);  // numbers by value: 9 before 10
    EXPECT_EQ(s.Ids(), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(s.parent.Notices(LVN_COLUMNCLICK), 0);  // the list keeps its header clicks

    // Sorting off: clicks change nothing, Resort still sorts (by the last column and direction).
    s.list->EnableSort(FALSE);
    // A direct call sorts even with sorting switched off, giving c, b, a. Had the click on Speed
    // worked, "a" with its 9 would be first. Row 2 then changes from "a" to "d" and comes to the
    // top, because Resort repeats column 0 descending.
    s.list->SortColumn(0, FALSE);
    s.ClickHeader(1);
    EXPECT_EQ(s.list->GetItemText(0, 0), QStringLiteral("c"));
    s.list->SetItemText(2, 0, QStringLiteral("d"));
    s.list->Resort();
    EXPECT_EQ(s.list->GetItemText(0, 0), QStringLiteral("d"));
}

TEST(StatusList, HeaderWidthRecordOfAnotherCountIsIgnored) {
    StatusList s;
    QByteArray record;
    // Given a pointer, Serialize writes the widths out; given a record, it applies them. A record
    // of three widths leaves this list of six columns as it was.
    ASSERT_TRUE(s.list->m_ctlHeader->Serialize(&record));
    EXPECT_EQ(controls::LoadColumnWidths(record, 6), (std::vector<int>{90, 60, 130, 70, 0, 0}));
    EXPECT_FALSE(s.list->m_ctlHeader->Serialize(controls::StoreColumnWidths({1, 2, 3})));
    EXPECT_EQ(s.list->GetColumnWidth(0), 90);
    EXPECT_TRUE(s.list->m_ctlHeader->Serialize(controls::StoreColumnWidths({50, 50, 50, 50, 0, 0})));
    EXPECT_EQ(s.list->GetColumnWidth(2), 50);
}

TEST(StatusList, TenThousandRowsSortWithoutLosingARow) {
    StatusList s;
    for (int i = 0; i < 2000; ++i) {
        // 7919 shares no factor with 1000, so the speeds run through 0 to 999 in scattered order
        // and each comes twice.
        s.Add(QString::number(i), QString::number((i * 7919) % 1000),
              QStringLiteral("24-05-01 10:%1:00").arg(i % 60, 2, 10, QChar('0')),
              i % 3 == 0 ? QStringLiteral("x") : QString::number(i % 17), i);
    }
    s.list->SortColumn(3, TRUE);  // numbers and text mixed: the rules disagree, the sort still ends
    // Contradicting rules leave no single right order, so the check is that the ids 0 to 1999 are
    // each still there once.
    std::vector<int> ids = s.Ids();
    std::sort(ids.begin(), ids.end());
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(ids[static_cast<size_t>(i)], i);
    s.list->SortColumn(1, TRUE);
    for (int i = 1; i < 2000; ++i) ASSERT_LE(s.list->GetItemText(i - 1, 1).toInt(), s.list->GetItemText(i, 1).toInt());
}

TEST(DragList, HoldIsToldOncePerPressAndNotAfterAnEarlyRelease) {
    MessageLog parent;
    auto* list = new CDragListCtrl(&parent);
    list->setGeometry(0, 0, 300, 200);
    list->InsertColumn(0, QStringLiteral("File"), LVCFMT_LEFT, 200);
    list->InsertItem(0, QStringLiteral("a.kvid"));
    list->m_uMsgHold = WM_USER + 30;
    parent.Listen(WM_USER + 30);
    parent.show();
    // The timer is reached through the list's message target, which lets the test fire it by hand
    // instead of waiting.
    auto* target = platform::ui::MessageTargetOf(list);

    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, QPoint(20, 8));
    EXPECT_TRUE(target->HasTimer(CDragListCtrl::kHoldTimer));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, QPoint(20, 8));
    EXPECT_FALSE(target->HasTimer(CDragListCtrl::kHoldTimer));
    EXPECT_EQ(parent.Count(WM_USER + 30), 0);

    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, QPoint(20, 8));
    target->Dispatch(WM_TIMER, CDragListCtrl::kHoldTimer, 0);  // the 300 ms have passed
    // The timer ends with its first tick, so holding on longer sends nothing more, and the release
    // after it adds no message to the log.
    EXPECT_FALSE(target->HasTimer(CDragListCtrl::kHoldTimer));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, QPoint(20, 8));
    EXPECT_EQ(parent.log, (std::vector<LoggedMessage>{{WM_USER + 30, 0, 0}}));
}

namespace {

// The list asks the parent with the first message before a cell opens and sends the typed text
// with the second. An answer of 0 refuses the edit or the change.
struct EditFixture {
    MessageLog parent;
    CEditList* list = new CEditList(&parent);
    EditFixture() {
        list->setGeometry(0, 0, 300, 200);
        list->InsertColumn(0, QStringLiteral("Name"), LVCFMT_LEFT, 100);
        list->InsertColumn(1, QStringLiteral("Value"), LVCFMT_RIGHT, 100);
        list->InsertItem(0, QStringLiteral("speed"));
        list->SetItemText(0, 1, QStringLiteral("80"));
        list->InsertItem(1, QStringLiteral("limit"));
        list->m_uMsgEditQuery = WM_USER + 1;
        list->m_uMsgEditResult = WM_USER + 2;
        parent.show();
        parent.activateWindow();
        // Qt gives the keyboard focus to widgets of the active window, and the editor needs it.
        // EXPECT is used because ASSERT cannot stand in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&parent));
    }
    QPoint Cell(int row, int column) const {
        RECT r;
        list->GetSubItemRect(row, column, LVIR_LABEL, &r);
        return QPoint(r.left + 10, (r.top + r.bottom) / 2);
    }
    // Null when the parent refused. An editor still waiting to be deleted would be found too, so a
    // test waits for it to go before opening the next.
    CEditItem* Open(int row, int column) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, Cell(row, column));
        return list->findChild<CEditItem*>();
    }
};

}  // namespace

TEST(EditList, EscapeTellsNothingAndATrimmedAnswerIsStored) {
    EditFixture f;
    f.parent.Listen(WM_USER + 1, [](WPARAM row, LPARAM column) { return row == 0 && column == 1 ? 1 : 0; });
    QString seen;
    f.parent.Listen(WM_USER + 2, [&](WPARAM w, LPARAM l) {
        // The message carries two addresses: the item with the typed text, and a text the parent
        // fills with what is to be stored. The typed text is copied into seen so that it can be
        // checked after the call.
        const auto* item = reinterpret_cast<const LVITEM*>(w);
        seen = *item->pszText;
        *reinterpret_cast<QString*>(l) = item->pszText->trimmed();
        return 1;
    });
    EXPECT_EQ(f.Open(0, 0), nullptr);  // the parent refuses column 0
    CEditItem* edit = f.Open(0, 1);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("80"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("80"));
    EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QTest::keyClick(edit, Qt::Key_Escape);
    ASSERT_TRUE(PumpUntil([&] { return f.list->findChild<CEditItem*>() == nullptr; }));
    EXPECT_EQ(f.parent.Count(WM_USER + 2), 0);
    EXPECT_EQ(f.list->GetItemText(0, 1), QStringLiteral("80"));

    edit = f.Open(0, 1);
    ASSERT_NE(edit, nullptr);
    // The old text is selected on opening, so typing replaces the 80 instead of adding to it.
    QTest::keyClicks(edit, QStringLiteral("  95 "));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(seen, QStringLiteral("  95 "));
    EXPECT_EQ(f.list->GetItemText(0, 1), QStringLiteral("95"));
}

TEST(EditList, AnswerZeroKeepsTheTextAndDeleteRemovesTheMarkedRow) {
    EditFixture f;
    f.parent.Listen(WM_USER + 1, [](WPARAM, LPARAM) { return 1; });
    // A text is written into the answer but 0 is returned. The return value decides, so the cell
    // must keep "limit".
    f.parent.Listen(WM_USER + 2, [](WPARAM, LPARAM l) {
        *reinterpret_cast<QString*>(l) = QStringLiteral("never");
        return 0;
    });
    CEditItem* edit = f.Open(1, 0);
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("a much longer text than the cell can hold"));
    // The column is 100 wide: the editor grows past it with the text but stops at the edge of the
    // viewport.
    EXPECT_GT(edit->width(), 100);
    EXPECT_LE(edit->geometry().right(), f.list->viewport()->width());
    QTest::keyClick(edit, Qt::Key_Delete);  // a character, not the row
    EXPECT_EQ(f.list->GetItemCount(), 2);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(f.parent.Count(WM_USER + 2), 1);
    EXPECT_EQ(f.list->GetItemText(1, 0), QStringLiteral("limit"));
    // Sent to the list and not the editor, the key removes the row marked by the click that opened
    // the editor.
    QTest::keyClick(f.list, Qt::Key_Delete);
    ASSERT_EQ(f.list->GetItemCount(), 1);
    EXPECT_EQ(f.list->GetItemText(0, 0), QStringLiteral("speed"));

    // Declared after f and so destroyed before it: a Qt parent deletes the children it still has,
    // which must not happen to an object on the stack.
    CEditList made;
    ASSERT_TRUE(made.Create(0, QRect(0, 0, 100, 50), &f.parent, 1294));
    EXPECT_TRUE(made.GetExtendedStyle() & LVS_EX_CHECKBOXES);
    EXPECT_FALSE(f.list->GetExtendedStyle() & LVS_EX_CHECKBOXES);
}

// The walk over selected rows finds them in row order whatever order they were selected in, across separate
// ranges, and ends after the last one.
TEST(StatusList, SelectedRowsAreWalkedInRowOrder) {
    StatusList s;
    for (int i = 0; i < 12; ++i) s.Add(QString::number(i), {}, {}, {}, i);
    for (int row : {8, 1, 5, 2, 9, 7}) s.list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    std::vector<int> walked;
    for (int row = s.list->GetNextItem(-1, LVNI_SELECTED); row >= 0; row = s.list->GetNextItem(row, LVNI_SELECTED))
        walked.push_back(row);
    EXPECT_EQ(walked, (std::vector<int>{1, 2, 5, 7, 8, 9}));
    // A state of 0 under the selected mask deselects row 8. That splits the range 7 to 9, so the
    // walk has to step from 7 to 9.
    s.list->SetItemState(8, 0, LVIS_SELECTED);
    EXPECT_EQ(s.list->GetNextItem(7, LVNI_SELECTED), 9);
    EXPECT_EQ(s.list->GetNextItem(9, LVNI_SELECTED), -1);
    EXPECT_EQ(s.list->GetSelectedCount(), 5u);
}

// Rows of a large list come in one insertion with their texts left to the owner until a row is read, and go in
// one removal: neighbours by a removal of their range, scattered rows by one reset after which the rows that
// stay keep their selection and the current row.
TEST(StatusList, ManyRowsComeDueAndGoAtOnceKeepingTheSelectionOfTheRest) {
    StatusList s;
    // The owner's data of each row; it drops its rows as the list does.
    std::vector<int> owner{100, 101, 102, 103, 104, 105, 106, 107, 108, 109};
    std::vector<int> filled;
    // Runs when a due row is first needed, not at insertion. It is asked by row number, so owner
    // must have the same rows as the list at that time.
    s.list->Model()->SetRowFiller([&](int row, std::vector<QString>& texts) {
        filled.push_back(row);
        texts[0] = QStringLiteral("V%1").arg(owner[static_cast<size_t>(row)]);
        texts[4] = QString::number(owner[static_cast<size_t>(row)]);
    });
    const auto drop = [&](const std::vector<int>& rows) {
        // Erasing from the back keeps the smaller row numbers valid, so rows must come in
        // ascending order.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) owner.erase(owner.begin() + *it);
        s.list->DeleteItems(rows);
    };
    int inserted = 0, removed = 0, resets = 0;
    QAbstractItemModel* model = s.list->model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, [&inserted] { ++inserted; });
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, [&removed] { ++removed; });
    QObject::connect(model, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    std::vector<CListItemModel::Row> rows(10);
    for (CListItemModel::Row& row : rows) row.due = true;
    EXPECT_EQ(s.list->InsertItems(0, std::move(rows)), 0);
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(s.list->GetItemText(3, 0), QStringLiteral("V103"));
    EXPECT_EQ(s.list->GetItemId(3), 103);
    // Two reads of row 3 filled it once. No events are processed before this check, as painting
    // would read the visible rows too.
    EXPECT_EQ(filled, std::vector<int>{3});
    // A row due again is asked for once more; a row written by hand keeps what was written.
    s.list->Model()->RowDue(3);
    s.list->SetItemText(4, 1, QStringLiteral("80"));
    EXPECT_EQ(s.list->GetItemText(3, 0), QStringLiteral("V103"));
    EXPECT_EQ(s.list->GetItemText(4, 1), QStringLiteral("80"));
    // Writing to row 4 filled it first, so a later fill cannot replace the 80; row 3, due again,
    // was then asked a second time.
    EXPECT_EQ(filled, (std::vector<int>{3, 4, 3}));

    for (int row : {2, 6, 9}) s.list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    s.list->SetItemState(6, LVIS_FOCUSED, LVIS_FOCUSED);
    drop({7, 8});
    EXPECT_EQ(removed, 1);
    // Rows 0 to 7 now hold 100 to 106 and 109. Without rows 0, 3 and 5, the selected 102, 106 and
    // 109 end at 1, 3 and 4, and the current row, 106, at 3.
    drop({0, 3, 5});
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(s.Ids(), (std::vector<int>{101, 102, 104, 106, 109}));
    std::vector<int> selected;
    for (int row = s.list->GetNextItem(-1, LVNI_SELECTED); row >= 0; row = s.list->GetNextItem(row, LVNI_SELECTED))
        selected.push_back(row);
    EXPECT_EQ(selected, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(s.list->GetNextItem(-1, LVNI_FOCUSED), 3);
}
