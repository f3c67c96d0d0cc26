/*
 * Tests a combo box from the bottom up: first the item list and the wheel, paging and placement
 * arithmetic, which need no window, then the whole widget driven by window messages, keys, wheel
 * and mouse. Most widget tests share a dialog fixture that records WM_COMMAND notification codes
 * in order of arrival. A test clears that record just before the step it wants to judge, because
 * earlier steps leave codes behind. The expected sequences matter as much as the final selection,
 * since a dialog reacts to each code as it comes.
 */
#include "controls/AdvComboBox.h"

#include <QTest>

#include <gtest/gtest.h>

#include "MessageLog.h"
#include "controls/AdvComboEdit.h"
#include "controls/ComboItems.h"
#include "controls/DropListBox.h"
#include "controls/DropWnd.h"
#include "platform/WindowHooks.h"

using controls::CComboItems;
using controls::ComputeDropRect;
using controls::DropGeometry;

namespace {

// Counts the calls of the two virtual hooks. Nothing resets the counters, so a test compares them
// with totals since construction.
class HookedCombo : public CAdvComboBox {
public:
    using CAdvComboBox::CAdvComboBox;
    int completes = 0;
    int cancels = 0;
    void OnComboComplete() override { ++completes; }
    void OnComboCancel() override { ++cancels; }
};

// A dialog with one drop-list combo of five items; the notification codes it hears, in order.
struct ComboDialog {
    MessageLog dialog;
    // The initializer passes the address of dialog, so dialog is declared, and therefore
    // constructed, before the combo.
    HookedCombo* combo = new HookedCombo(nullptr, &dialog);
    std::vector<UINT> codes;
    ComboDialog() {
        combo->Create(CBS_DROPDOWNLIST, QRect(20, 20, 150, 22), &dialog, 1203);
        for (const char* s : {"CH1", "CH2", "CH3", "CH4", "CH5"}) combo->AddString(QString::fromLatin1(s));
        // WM_COMMAND packs two values into wParam: the control id in the low word and the
        // notification code in the high word. The handler captures this, so the fixture must stay
        // where it was built and not be copied or moved.
        dialog.Listen(WM_COMMAND, [this](WPARAM w, LPARAM) {
            EXPECT_EQ(LOWORD(w), 1203);
            codes.push_back(HIWORD(w));
            return 0;
        });
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        combo->setFocus();
        // Codes caused by filling, showing or focusing the combo are dropped here, so a test
        // starts with an empty record.
        codes.clear();
    }
    // Goes through the window handle instead of the combo's methods, so the message handling
    // itself is under test.
    LRESULT Send(UINT message, WPARAM w, LPARAM l) { return ::SendMessage(platform::ui::HwndOf(combo), message, w, l); }
};

}  // namespace

TEST(ComboItems, ExactSearchSelectionAndMoves) {
    CComboItems items;
    for (const char* s : {"abc", "abcd", "x", "abc", "Y"}) items.AddString(QString::fromLatin1(s));
    EXPECT_EQ(items.FindStringExact(-1, QStringLiteral("ab")), -1);  // a prefix never matches
    // The search starts after the given index: from 1 it looks at "x" and then finds "abc" at 3.
    // The start -1 therefore covers the list from item 0.
    EXPECT_EQ(items.FindStringExact(1, QStringLiteral("abc")), 3);
    // The list holds "Y" at 4, so the comparison is case-sensitive.
    EXPECT_EQ(items.FindStringExact(0, QStringLiteral("y")), -1);
    // With five items, a start of 6 or of -2 is out of range and finds nothing, although "x" is in
    // the list.
    EXPECT_EQ(items.FindStringExact(6, QStringLiteral("x")), -1);
    EXPECT_EQ(items.FindStringExact(-2, QStringLiteral("x")), -1);
    // The length is one more than the three characters of "abc"; an index past the end gives -1.
    EXPECT_EQ(items.GetLBTextLen(0), 4);
    EXPECT_EQ(items.GetLBTextLen(5), -1);
    EXPECT_EQ(items.SetCurSel(3), 3);
    EXPECT_EQ(items.FindStringExact(-1, items.CurrentText()), 0);  // GetCurSel finds the first equal text
    // A refused index and a deliberate clearing both return -1. They differ in the state left
    // behind: 9 keeps item 3 current, while -1 leaves no current item and an empty text.
    EXPECT_EQ(items.SetCurSel(9), -1);
    EXPECT_EQ(items.CurrentIndex(), 3);
    EXPECT_EQ(items.SetCurSel(-1), -1);
    EXPECT_EQ(items.CurrentText(), QString());

    struct Move {
        int from;
        bool (CComboItems::*move)();
        int to;
    };
    // With no current item, Next starts at the first item, while Previous and Page Down start at
    // the last. At either end a move stays put instead of wrapping round.
    const Move moves[] = {
        {1, &CComboItems::SelectPageDown, 4},  {-1, &CComboItems::SelectPageDown, 4},
        {4, &CComboItems::SelectPageUp, 0},    {-1, &CComboItems::SelectPrevItem, 4},
        {-1, &CComboItems::SelectNextItem, 0}, {4, &CComboItems::SelectNextItem, 4},
        {0, &CComboItems::SelectPrevItem, 0},
    };
    for (const Move& m : moves) {
        items.SetCurSel(m.from);
        (items.*m.move)();
        EXPECT_EQ(items.CurrentIndex(), m.to) << m.from;
    }
    // An empty list treats an index differently from a filled one: the call still returns -1, but
    // 2 is stored, where the filled list above refused 9 and kept 3.
    CComboItems empty;
    EXPECT_EQ(empty.SetCurSel(2), -1);
    EXPECT_EQ(empty.CurrentIndex(), 2);  // kept as given
    EXPECT_FALSE(empty.SelectNextItem());
}

TEST(ComboItems, WheelAndDropListMoves) {
    // Deltas add up to steps of 120. 60 + 60 gives one step with no rest, 119 gives none, and 119
    // - 239 = -120 gives one step the other way.
    controls::CWheelAccumulator wheel;
    EXPECT_EQ(wheel.Add(60), 0);
    EXPECT_EQ(wheel.Add(60), 1);
    EXPECT_EQ(wheel.Add(119), 0);
    EXPECT_EQ(wheel.Add(-239), -1);

    EXPECT_EQ(controls::DropListDown(-1, 5), 0);
    EXPECT_EQ(controls::DropListDown(4, 5), 4);
    EXPECT_EQ(controls::DropListUp(0), 0);
    // Up from no selection stays at -1, whereas Down from -1 goes to row 0.
    EXPECT_EQ(controls::DropListUp(-1), -1);
    // 20 rows, 8 shown from the top.
    EXPECT_EQ(controls::DropListPageDown(-1, 0, 8, 20), 0);
    // Arguments are the current row, the top row, the rows shown and the row count. Inside the
    // page the move goes to its last row, 0 + 8 - 1 = 7; from that last row it goes on by 7, to
    // 14.
    EXPECT_EQ(controls::DropListPageDown(2, 0, 8, 20), 7);
    EXPECT_EQ(controls::DropListPageDown(7, 0, 8, 20), 14);
    EXPECT_EQ(controls::DropListPageDown(15, 12, 8, 20), 19);
    // Paging up mirrors this: from the top row 12 it goes back 7 rows to 5, from 15 it first goes
    // to the top row 12, and at 0 it stays.
    EXPECT_EQ(controls::DropListPageUp(12, 12, 8), 5);
    EXPECT_EQ(controls::DropListPageUp(15, 12, 8), 12);
    EXPECT_EQ(controls::DropListPageUp(0, 0, 8), 0);
}

TEST(ComboItems, DropWindowPlace) {
    DropGeometry g;
    g.screen = QRect(0, 0, 800, 600);
    g.combo = QRect(100, 100, 150, 20);
    g.rowHeight = 16;
    g.count = 3;
    g.widestText = 40;
    g.scrollWidth = 16;
    g.scrollHeight = 16;
    // The list starts at the combo's lower edge, 100 + 20 = 120, and its height is three rows plus
    // 2: 3 * 16 + 2 = 50. A text 40 wide needs far less than the combo's 150.
    EXPECT_EQ(ComputeDropRect(g), QRect(100, 120, 150, 50));  // never narrower than the combo
    g.count = 20;
    g.maxRows = 8;
    EXPECT_EQ(ComputeDropRect(g).height(), 8 * 16 + 2);
    g.widestText = 300;
    // Once the text outgrows the combo, the width is the text plus the scroll bar's 16 plus 8
    // more.
    EXPECT_EQ(ComputeDropRect(g).width(), 300 + 16 + 8);
    g.combo = QRect(700, 100, 90, 20);
    // From x 700 a width of 324 would pass the screen. QRect::right() is the last pixel inside,
    // hence 799 and not 800.
    EXPECT_EQ(ComputeDropRect(g).right(), 799);  // moved left to end at the screen's edge
    // Four rows above the bottom of the screen: upward, ending at the combo's top.
    g.combo = QRect(100, 600 - 4 * 16 - 20, 150, 20);
    // The list needs 8 * 16 + 2 = 130 pixels but only 64 are left below the combo, so it opens
    // above.
    const QRect up = ComputeDropRect(g);
    EXPECT_EQ(up.bottom() + 1, g.combo.top());
    EXPECT_EQ(up.height(), 8 * 16 + 2);
    g.maxRows = -1;
    g.count = 2;
    g.combo = QRect(100, 100, 150, 20);
    // With maxRows at -1 the item count alone sets the height: 2 * 16 + 2 = 34.
    EXPECT_EQ(ComputeDropRect(g).height(), 34);
    g.count = 0;
    EXPECT_EQ(ComputeDropRect(g).height(), 16);  // at least a scroll bar's height
}

TEST(AdvComboBox, MessagesDriveItLikeAComboBox) {
    ComboDialog d;
    const QString prefix = QStringLiteral("CH");
    const QString ch3 = QStringLiteral("CH3");
    const QString abc = QStringLiteral("abc");
    // lParam carries the address of a QString, not of a character buffer, so the string must live
    // through the call. The answer is the new item's index, 5 after the fixture's five items.
    EXPECT_EQ(d.Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(&abc)), 5);
    EXPECT_EQ(d.Send(CB_GETCOUNT, 0, 0), 6);
    EXPECT_EQ(d.Send(CB_GETLBTEXTLEN, 5, 0), 4);
    // A native combo box would accept "CH" as a prefix here; this one wants the whole text and
    // leaves the selection at -1.
    EXPECT_EQ(d.Send(CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&prefix)), -1);
    EXPECT_EQ(d.Send(CB_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(d.Send(CB_SELECTSTRING, 0, reinterpret_cast<LPARAM>(&ch3)), 2);
    QString text;
    EXPECT_EQ(d.Send(CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(&text)), 4);
    EXPECT_EQ(text, ch3);
    EXPECT_EQ(d.Send(CB_GETLBTEXT, 9, reinterpret_cast<LPARAM>(&text)), CB_ERR);
    EXPECT_EQ(d.Send(CB_GETTOPINDEX, 0, 0), CB_ERR);  // closed
    EXPECT_EQ(d.Send(CB_RESETCONTENT, 0, 0), 0);
    EXPECT_EQ(d.combo->GetCount(), 0);
    EXPECT_EQ(d.combo->GetComboText(), QString());
    EXPECT_TRUE(d.codes.empty());  // messages notify nothing
}

TEST(AdvComboBox, KeysAndWheelMoveTheClosedBoxWithNotifications) {
    ComboDialog d;
    d.combo->SetCurSel(1);
    QTest::keyClick(d.combo, Qt::Key_PageDown);
    EXPECT_EQ(d.combo->GetCurSel(), 4);
    // From item 1 a page down lands on the last item. The accepted choice is told before the
    // change of selection.
    EXPECT_EQ(d.codes, (std::vector<UINT>{CBN_SELENDOK, CBN_SELCHANGE}));
    d.codes.clear();
    QTest::keyClick(d.combo, Qt::Key_Down);  // already the last: nothing
    EXPECT_TRUE(d.codes.empty());
    // A delta of 60 is half a wheel step, so the first event moves nothing and the second
    // completes 120 and moves one item up.
    QWheelEvent half(QPointF(5, 5), d.combo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 60), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(d.combo, &half);
    EXPECT_EQ(d.combo->GetCurSel(), 4);
    QApplication::sendEvent(d.combo, &half);
    EXPECT_EQ(d.combo->GetCurSel(), 3);
    QTest::keyClick(d.combo, Qt::Key_Escape);  // closed: the cancel hook
    EXPECT_EQ(d.combo->cancels, 1);
}

TEST(AdvComboBox, AMousePickClosesThenChangesThenCompletesOnce) {
    ComboDialog d;
    QTest::mouseClick(d.combo, Qt::LeftButton, {}, QPoint(30, 10));
    ASSERT_TRUE(d.combo->IsDropped());
    CDropWnd* drop = d.combo->DropWindow();
    ASSERT_NE(drop, nullptr);
    EXPECT_TRUE(drop->isVisible());
    EXPECT_EQ(d.codes, (std::vector<UINT>{CBN_DROPDOWN}));
    EXPECT_EQ(drop->geometry().top(), d.combo->mapToGlobal(QPoint(0, d.combo->height())).y());
    EXPECT_GE(drop->width(), d.combo->width());
    d.codes.clear();

    CDropListBox* list = drop->ListBox();
    // Three pixels into the third row, whatever the row height is.
    const QPoint row3(10, list->RowHeight() * 2 + 3);
    QTest::mouseMove(list, row3);
    EXPECT_EQ(list->GetCurSel(), 2);
    // No press is sent to the list: the pointer move has already selected the row, and the release
    // is what picks it.
    QTest::mouseRelease(list, Qt::LeftButton, {}, row3);
    // The pick may finish only after the release returns, so events are pumped until the complete
    // hook has run. The extra processEvents() below gives a second, unwanted completion the chance
    // to show up before the count is compared with 1.
    ASSERT_TRUE(PumpUntil([&] { return d.combo->completes > 0; }));
    QApplication::processEvents();
    EXPECT_EQ(d.codes, (std::vector<UINT>{CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
    EXPECT_EQ(d.combo->completes, 1);
    EXPECT_EQ(d.combo->GetCurSel(), 2);
    EXPECT_EQ(d.combo->GetWindowText(), QStringLiteral("CH3"));
    EXPECT_FALSE(d.combo->IsDropped());
}

TEST(AdvComboBox, EscapeClosesTheOpenListWithCancelThenCloseUp) {
    ComboDialog d;
    d.combo->SetMaxDropRows(2);
    QTest::keyClick(d.combo, Qt::Key_F4);
    ASSERT_TRUE(d.combo->IsDropped());
    CDropListBox* list = d.combo->DropWindow()->ListBox();
    // Two rows plus the same 2 pixels as in the placement test, although the combo has five items.
    EXPECT_EQ(d.combo->DropWindow()->height(), 2 * list->RowHeight() + 2);
    // Keys reach the open list: Down selects, Page Down goes to the bottom of the page.
    QTest::keyClick(d.combo->DropWindow(), Qt::Key_Down);
    // Down moved the selection in the open list only; the combo itself still has none after
    // Escape, as checked below.
    EXPECT_EQ(list->GetCurSel(), 0);
    d.codes.clear();
    QTest::keyClick(d.combo->DropWindow(), Qt::Key_Escape);
    EXPECT_FALSE(d.combo->IsDropped());
    EXPECT_EQ(d.codes, (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_EQ(d.combo->GetCurSel(), -1);  // nothing was picked
    // The cancel hook belongs to Escape on a closed box. With the list open, Escape is told by
    // notifications instead.
    EXPECT_EQ(d.combo->cancels, 0);
}

TEST(AdvComboBox, DropDownStyleKeepsTheTextInItsEdit) {
    MessageLog dialog;
    // Declared after the dialog so that it is destroyed first and leaves its parent in time. In
    // the other order the parent would delete a child that lives on the stack.
    CAdvComboBox combo(&dialog, &dialog);
    combo.Create(CBS_DROPDOWN, QRect(10, 10, 140, 24), &dialog, 7);
    ASSERT_NE(combo.Edit(), nullptr);
    combo.AddString(QStringLiteral("10 s"));
    combo.AddString(QStringLiteral("30 s"));
    std::vector<UINT> codes;
    dialog.Listen(WM_COMMAND, [&](WPARAM w, LPARAM) {
        codes.push_back(HIWORD(w));
        return 0;
    });
    dialog.show();
    EXPECT_LT(combo.Edit()->geometry().right(), combo.ButtonRect().left());
    QTest::keyClicks(combo.Edit(), QStringLiteral("30 s"));
    // The selection is found by comparing the typed text with the items. No item has been made
    // current yet, which is why Up below starts from the last one.
    EXPECT_EQ(combo.GetCurSel(), 1);
    // The first typed character alone gives this pair: update first, then change.
    EXPECT_EQ(codes.front(), CBN_EDITUPDATE);
    EXPECT_EQ(codes[1], CBN_EDITCHANGE);
    QTest::keyClick(combo.Edit(), Qt::Key_Up);
    EXPECT_EQ(combo.GetComboText(), QStringLiteral("30 s"));  // no current item yet: the last becomes current
}
