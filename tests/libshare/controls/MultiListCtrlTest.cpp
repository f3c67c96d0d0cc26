/*
 * Drives a list control whose cells hold check boxes, combo boxes and edit boxes with simulated
 * clicks and keys, and checks the cell texts and the messages sent to the parent. The first test
 * covers the plain rules for range tips, starting selections and geometry; the others work on live
 * controls. A click opens a cell's editor, Enter or a lost focus tries to commit it, and Escape
 * drops it silently. A combo closes through a later request, so events must run before its result
 * is read. The last test samples the header's painted pixels.
 */
#include "controls/MultiListCtrl.h"

#include <QTest>

#include <gtest/gtest.h>

#include "MessageLog.h"
#include "controls/ControlsEnv.h"
#include "controls/XCombo.h"
#include "controls/Drawing.h"
#include "controls/HeaderCtrl.h"
#include "controls/XEdit.h"

namespace {

// The range text, and every tip shown, for the scope of a test.
struct RangeTipRecorder {
    QStringList tips;
    RangeTipRecorder() {
        controls::SetLangSource([](int id) { return id == 81013 ? QStringLiteral("Range ") : QString(); });
        // The hook stores the text and answers IDOK at once, so no tip waits for a user.
        controls::SetMsgTipHook([this](int, const QString& text) {
            tips << text;
            return IDOK;
        });
    }
    // Both hooks are set through free functions and would outlast this object. The tip hook holds
    // a pointer to it, so it has to be cleared before the recorder goes.
    ~RangeTipRecorder() {
        controls::SetLangSource(nullptr);
        controls::SetMsgTipHook(nullptr);
    }
};

// Columns Name (check box cell), Mode (combo cell), Seconds (edit cell 30..1800).
struct Table {
    MessageLog parent;
    // The parent has to be declared before the list, which takes its address while the members are
    // being built. As the Qt parent it also deletes the list, so nothing here does.
    CMultiListCtrl* list = new CMultiListCtrl(&parent);
    QStringList modes{QStringLiteral("off"), QStringLiteral("Motion"), QStringLiteral("always")};
    Table() {
        list->setGeometry(0, 0, 380, 200);
        list->InsertColumn(0, QStringLiteral("Name"), LVCFMT_LEFT, 120);
        list->InsertColumn(1, QStringLiteral("Mode"), LVCFMT_LEFT, 100);
        list->InsertColumn(2, QStringLiteral("Seconds"), LVCFMT_RIGHT, 80);
        for (int i = 0; i < 3; ++i) {
            list->InsertItem(i, QStringLiteral("CH%1").arg(i + 1));
            list->SetCheckbox(i, 0, 0);
            list->SetItemText(i, 2, QStringLiteral("60"));
            list->SetEdit(i, 2);
            list->SetEditRange(i, 2, 30, 1800, TRUE);
        }
        parent.Listen(WM_XLISTCTRL_CHECKBOX_CLICKED);
        parent.Listen(WM_XLISTCTRL_EDIT_END);
        parent.Listen(WM_XLISTCTRL_COMBO_SELECTION);
        parent.show();
        parent.activateWindow();
        // Focus moves only work in an active window, and several tests end an edit by moving the
        // focus, so the table is not ready before this.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&parent));
    }
    // Worked out from the cell's present bounds, so it follows a resized column. Column 1 runs
    // from 120 to 220, which gives x = 170.
    QPoint Centre(int row, int column) const {
        RECT r;
        list->GetCellRect(row, column, LVIR_BOUNDS, &r);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void Click(int row, int column) { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, Centre(row, column)); }
    // Lets the combo's end request run.
    void FinishCombo() {
        // The combo still exists when the key or click that ends it returns. Waiting for it to go,
        // and then running the events left over, lets the cell text and the parent's log settle.
        PumpUntil([&] { return list->Combo() == nullptr; });
        QApplication::processEvents();
    }
};

}  // namespace

TEST(MultiListRules, RangeTipsComboStartAndCellGeometry) {
    const QString range = QStringLiteral("R ");
    // A number is only held against the limits: "5" gets one tip and "45" none. Text that is no
    // number earns the bare tip first and then counts as 0, which misses 30 to 1800 and adds the
    // second tip.
    EXPECT_EQ(controls::RangeCheckTips(QStringLiteral("5"), 30, 1800, range), QStringList{"R 30~1800"});
    EXPECT_EQ(controls::RangeCheckTips(QStringLiteral("abc"), 30, 1800, range), (QStringList{"R ", "R 30~1800"}));
    EXPECT_EQ(controls::RangeCheckTips(QStringLiteral("45"), 30, 1800, range), QStringList{});
    EXPECT_EQ(controls::RangeCheckTips(QStringLiteral("abc"), -5, 5, range), QStringList{"R "});  // cleared: 0 fits

    const QStringList items{"a", "b", "c"};
    // An initial selection wins over the cell's own text: index 2 turns "a" into "c". The
    // initialSelUsed flag reports that it has been applied, which lets it count for one opening
    // only.
    auto start = controls::StartComboSelection(items, true, 2, QStringLiteral("a"));
    EXPECT_EQ(start.index, 2);
    EXPECT_EQ(start.cellText, QStringLiteral("c"));
    EXPECT_TRUE(start.initialSelUsed);
    // With no initial selection and an empty cell, the first item fills both the box and the cell.
    start = controls::StartComboSelection(items, true, -1, QString());
    EXPECT_EQ(start.text, QStringLiteral("a"));
    EXPECT_EQ(start.cellText, QStringLiteral("a"));
    // An unknown text also starts the box at index 0, but the cell keeps "zz", so merely opening
    // the combo does not overwrite it.
    start = controls::StartComboSelection(items, true, -1, QStringLiteral("zz"));
    EXPECT_EQ(start.index, 0);
    EXPECT_EQ(start.cellText, QStringLiteral("zz"));

    // The box is 16 by 16 pixels. On the left it starts 9 pixels into the cell; centred in a width
    // of 100 it starts at 50 - 8 - 1 = 41.
    EXPECT_EQ(controls::CheckBoxRect(QRect(0, 0, 100, 17), false), QRect(9, 0, 16, 16));
    EXPECT_EQ(controls::CheckBoxRect(QRect(0, 0, 100, 17), true), QRect(50 - 8 - 1, 0, 16, 16));
    // The strokes are vertical and listed from right to left, x = 9 first and x = 3 last. The
    // painting test below samples their starting points, so their places matter there too.
    const auto strokes = controls::CheckMarkStrokes(QRect(0, 0, 16, 16));
    ASSERT_EQ(strokes.size(), 7u);
    EXPECT_EQ(strokes.front(), QLine(9, 3, 9, 5));
    EXPECT_EQ(strokes[3], QLine(6, 6, 6, 8));
    EXPECT_EQ(strokes.back(), QLine(3, 5, 3, 7));
    // Row 3, column 2 gives 3 * 1000 + 2 + 1 = 3003. The added 1 makes the first cell's id 1 and
    // not 0.
    EXPECT_EQ(controls::CellToolId(3, 2), 3003);
    EXPECT_EQ(controls::AlignmentOfFormat(HDF_CENTER), Qt::AlignHCenter);
    // When both bits are set, right wins over centre.
    EXPECT_EQ(controls::AlignmentOfFormat(HDF_CENTER | HDF_RIGHT), Qt::AlignRight);
}

TEST(MultiListCtrl, CellsRecordsAndGeometry) {
    Table t;
    EXPECT_EQ(t.list->InsertItem(-1, QStringLiteral("x")), -1);
    EXPECT_TRUE(t.list->SetItemData(1, 0xBEEF));
    EXPECT_EQ(t.list->GetItemData(1), 0xBEEFu);
    // There is no column 5, and the answer is -1, which cannot be mistaken for a check state.
    EXPECT_EQ(t.list->GetCheckbox(1, 5), -1);
    EXPECT_FALSE(t.list->SetComboBox(0, 1, FALSE, nullptr, 10, 0, FALSE));  // a null list fails, even to disable

    // The caller's strings are sorted when asked, and the cell keeps its own copy.
    auto* strings = new QStringList{QStringLiteral("off"), QStringLiteral("Motion"), QStringLiteral("always")};
    ASSERT_TRUE(t.list->SetComboBox(0, 1, TRUE, strings, 10, 1, TRUE));
    // The sort ignores case: by character codes the capital M would put "Motion" ahead of
    // "always".
    EXPECT_EQ(*strings, (QStringList{"always", "Motion", "off"}));
    EXPECT_EQ(t.list->GetItemText(0, 1), QStringLiteral("Motion"));
    // Freed before the cell is read again, so the next check would fail if the cell still pointed
    // at the caller's list.
    delete strings;
    EXPECT_EQ(t.list->Cell(0, 1)->strings, (QStringList{"always", "Motion", "off"}));
    QStringList empty;
    // An empty list has no item at index 0, so the initial selection leaves the cell without text.
    t.list->SetComboBox(1, 1, TRUE, &empty, 10, 0, TRUE);
    EXPECT_EQ(t.list->GetItemText(1, 1), QString());

    // A zero-width column 1 does not cut column 0.
    t.list->SetColumnWidth(1, 0);
    RECT r;
    ASSERT_TRUE(t.list->GetCellRect(0, 0, LVIR_BOUNDS, &r));
    EXPECT_EQ(r.right, 120);
    // The width has to come back, or column 1 would have no pixels for the hit test below.
    t.list->SetColumnWidth(1, 100);
    // Tools: one per cell.
    EXPECT_EQ(t.list->ToolHitTest(t.Centre(2, 1)), 2 * 1000 + 1 + 1);
    // The columns end at 120 + 100 + 80 = 300, so x = 370 lies beyond every cell.
    EXPECT_EQ(t.list->ToolHitTest(QPoint(370, 190)), -1);
    t.list->SetItemToolTipText(2, 1, QString(100, 'w'));
    EXPECT_EQ(t.list->ToolTipTextAt(t.Centre(2, 1)).size(), 79);
    // The padding adds 12 pixels to the width asked for: 60 becomes 72.
    t.list->SetPaddedColumnWidth(2, 60);
    EXPECT_EQ(t.list->GetColumnWidth(2), 72);
}

TEST(MultiListCtrl, ACheckBoxClickTogglesAndTellsTheParent) {
    Table t;
    t.list->SetCheckbox(1, 0, 2);
    // State 2 is drawn as an empty box: the inside stays the window colour where the mark would be.
    const QImage shot = t.list->viewport()->grab().toImage();
    RECT r;
    t.list->GetCellRect(1, 0, LVIR_BOUNDS, &r);
    const QRect box = controls::CheckBoxRect(ToQRect(r), false);
    for (const QLine& stroke : controls::CheckMarkStrokes(box))
        EXPECT_NE(shot.pixelColor(stroke.p1()), QColor(51, 153, 51));
    QTest::mouseClick(t.list->viewport(), Qt::LeftButton, {}, box.center());
    // A click takes state 2 to 0 and the next takes 0 to 1, so this box needs two clicks before it
    // is checked.
    EXPECT_EQ(t.list->GetCheckbox(1, 0), 0);
    QTest::mouseClick(t.list->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_EQ(t.list->GetCheckbox(1, 0), 1);
    // Each click sends one message, with the row in wParam and the column in lParam.
    EXPECT_EQ(t.parent.log, (std::vector<LoggedMessage>{{WM_XLISTCTRL_CHECKBOX_CLICKED, 1, 0},
                                                        {WM_XLISTCTRL_CHECKBOX_CLICKED, 1, 0}}));
    // The first picture was taken before the clicks, so the mark can only be seen in a new one.
    const QImage marked = t.list->viewport()->grab().toImage();
    EXPECT_EQ(marked.pixelColor(controls::CheckMarkStrokes(box).front().p1()), QColor(51, 153, 51));
    EXPECT_EQ(t.list->Combo(), nullptr);  // a check-box cell opens no editor
    EXPECT_EQ(t.list->EditBox(), nullptr);
}

TEST(MultiListCtrl, EditBoxRangeCheckGuardsEveryCommit) {
    RangeTipRecorder tips;
    Table t;
    // "5" and Enter: tip 2, the old text stays, the parent hears the end.
    t.Click(0, 2);
    ASSERT_NE(t.list->EditBox(), nullptr);
    EXPECT_EQ(t.list->EditBox()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // Typing replaces the old text. Were it added to "60", the result 605 would be within the
    // range and no tip would come.
    QTest::keyClicks(t.list->EditBox(), QStringLiteral("5"));
    QTest::keyClick(t.list->EditBox(), Qt::Key_Return);
    EXPECT_EQ(tips.tips, QStringList{"Range 30~1800"});
    EXPECT_EQ(t.list->GetItemText(0, 2), QStringLiteral("60"));
    // The end of an edit is reported even when the value was refused, so a parent must read the
    // cell and not assume that it changed.
    EXPECT_EQ(t.parent.log, (std::vector<LoggedMessage>{{WM_XLISTCTRL_EDIT_END, 0, 2}}));
    EXPECT_EQ(t.list->EditBox(), nullptr);

    // "abc" and the focus moved away: tip 1, then tip 2.
    tips.tips.clear();
    t.Click(1, 2);
    ASSERT_NE(t.list->EditBox(), nullptr);
    QTest::keyClicks(t.list->EditBox(), QStringLiteral("abc"));
    t.list->setFocus();
    ASSERT_TRUE(PumpUntil([&] { return t.list->EditBox() == nullptr; }));
    EXPECT_EQ(tips.tips, (QStringList{"Range ", "Range 30~1800"}));
    EXPECT_EQ(t.list->GetItemText(1, 2), QStringLiteral("60"));

    // A good number is taken; an emptied box gives the old text back; Escape never notifies.
    t.Click(2, 2);
    QTest::keyClicks(t.list->EditBox(), QStringLiteral("900"));
    QTest::keyClick(t.list->EditBox(), Qt::Key_Return);
    EXPECT_EQ(t.list->GetItemText(2, 2), QStringLiteral("900"));
    // With the range check off, the old text coming back below is due to the empty box and not to
    // a failed check.
    t.list->SetEditRange(2, 2, 0, 0, FALSE);
    t.Click(2, 2);
    t.list->EditBox()->clear();
    QTest::keyClick(t.list->EditBox(), Qt::Key_Return);
    EXPECT_EQ(t.list->GetItemText(2, 2), QStringLiteral("900"));
    // The commits above have logged their own messages; emptying the log leaves only what Escape
    // might add.
    t.parent.log.clear();
    t.Click(2, 2);
    QTest::keyClicks(t.list->EditBox(), QStringLiteral("1"));
    QTest::keyClick(t.list->EditBox(), Qt::Key_Escape);
    EXPECT_EQ(t.list->GetItemText(2, 2), QStringLiteral("900"));
    EXPECT_TRUE(t.parent.log.empty());
    EXPECT_EQ(t.list->EditBox(), nullptr);
}

TEST(MultiListCtrl, ComboCellsStartOnTheirInitialSelectionOnceAndCommitOnlyKnownTexts) {
    Table t;
    QStringList strings{QStringLiteral("off"), QStringLiteral("Motion"), QStringLiteral("always")};
    for (int i = 0; i < 3; ++i) t.list->SetComboBox(i, 1, TRUE, &strings, 10, 2, FALSE);
    t.list->SetItemText(0, 1, QStringLiteral("off"));
    t.Click(0, 1);
    ASSERT_NE(t.list->Combo(), nullptr);
    EXPECT_EQ(t.list->Combo()->GetCurSel(), 2);  // the initial selection, once
    // Opening the combo already writes the initial selection into the cell, replacing "off" before
    // any choice is made.
    EXPECT_EQ(t.list->GetItemText(0, 1), QStringLiteral("always"));
    // Up moves from index 2 to 1, "Motion", and Enter then takes it.
    QTest::keyClick(t.list->Combo(), Qt::Key_Up);
    QTest::keyClick(t.list->Combo(), Qt::Key_Return);
    t.FinishCombo();
    EXPECT_EQ(t.list->GetItemText(0, 1), QStringLiteral("Motion"));
    EXPECT_EQ(t.parent.log.back(), (LoggedMessage{WM_XLISTCTRL_COMBO_SELECTION, 0, 1}));

    t.Click(0, 1);  // the next opening starts from the cell's text
    ASSERT_NE(t.list->Combo(), nullptr);
    // The cell holds "Motion", which is index 1; using the initial selection again would give 2.
    EXPECT_EQ(t.list->Combo()->GetCurSel(), 1);
    // Losing the focus takes the choice (one decision, no cancel racing it).
    QTest::keyClick(t.list->Combo(), Qt::Key_Down);
    t.parent.log.clear();
    t.list->setFocus();
    t.FinishCombo();
    EXPECT_EQ(t.list->GetItemText(0, 1), QStringLiteral("always"));
    EXPECT_EQ(t.parent.log, (std::vector<LoggedMessage>{{WM_XLISTCTRL_COMBO_SELECTION, 0, 1}}));

    // Escape keeps the text and tells nothing.
    t.parent.log.clear();
    t.Click(1, 1);
    QTest::keyClick(t.list->Combo(), Qt::Key_Up);
    QTest::keyClick(t.list->Combo(), Qt::Key_Escape);
    t.FinishCombo();
    // "always" was put here by the initial selection when the combo opened. Escape drops only the
    // move to "Motion" and does not bring back the earlier empty text.
    EXPECT_EQ(t.list->GetItemText(1, 1), QStringLiteral("always"));
    EXPECT_TRUE(t.parent.log.empty());

    // A combo whose text matches no item commits nothing.
    QStringList none;
    // Setting the cell up again replaces its three strings with none, so "manual" has nothing to
    // match.
    t.list->SetComboBox(2, 1, TRUE, &none, 10, 0, FALSE);
    t.list->SetItemText(2, 1, QStringLiteral("manual"));
    t.Click(2, 1);
    ASSERT_NE(t.list->Combo(), nullptr);
    QTest::keyClick(t.list->Combo(), Qt::Key_Return);
    t.FinishCombo();
    EXPECT_EQ(t.list->GetItemText(2, 1), QStringLiteral("manual"));
    EXPECT_TRUE(t.parent.log.empty());
}

TEST(MultiListCtrl, AClickOutsideTheCellsCancelsAnOpenCombo) {
    Table t;
    QStringList strings{QStringLiteral("a"), QStringLiteral("b")};
    t.list->SetComboBox(0, 1, TRUE, &strings, 10, 0, FALSE);
    t.Click(0, 1);
    ASSERT_NE(t.list->Combo(), nullptr);
    QTest::keyClick(t.list->Combo(), Qt::Key_Down);
    // The point lies right of the last column, which ends at 300, so no cell is hit. Unlike a
    // plain loss of focus, this click must drop the choice: the cell stays at "a" although Down
    // had moved to "b".
    QTest::mouseClick(t.list->viewport(), Qt::LeftButton, {}, QPoint(350, 150));
    t.FinishCombo();
    EXPECT_EQ(t.list->GetItemText(0, 1), QStringLiteral("a"));
    EXPECT_EQ(t.parent.Count(WM_XLISTCTRL_COMBO_SELECTION), 0);
}

TEST(XHeaderCtrl, PaintsFaceDividersAndAFrameOnlyOverItsItems) {
    // A list without columns gives a header without items, which has to be plain face colour all
    // the way across, with no divider or frame.
    CMultiListCtrl empty;
    empty.resize(200, 100);
    empty.show();
    const QImage bare = empty.GetHeaderCtrl()->grab().toImage();
    const QColor face = empty.GetHeaderCtrl()->palette().color(QPalette::Button);
    for (int x = 0; x < bare.width(); x += 7) EXPECT_EQ(bare.pixel(x, bare.height() / 2), face.rgb());

    Table t;
    CHeaderCtrl* header = t.list->GetHeaderCtrl();
    const QImage shot = header->grab().toImage();
    const int y = header->height() / 2;
    const QRgb mid = header->palette().color(QPalette::Mid).rgb();
    // Item 0 is 120 pixels wide, so the dark line takes its last pixel, 119, and the light one the
    // first pixel of item 1.
    EXPECT_EQ(shot.pixel(119, y), mid);  // divider after item 0
    EXPECT_EQ(shot.pixel(120, y), header->palette().color(QPalette::Light).rgb());
    // The three widths add up to 300, which puts the frame's edge at 299 although the header
    // itself reaches further.
    EXPECT_EQ(shot.pixel(299, y), mid);         // the frame's right edge
    EXPECT_EQ(shot.pixel(340, y), face.rgb());  // right of the items
}
