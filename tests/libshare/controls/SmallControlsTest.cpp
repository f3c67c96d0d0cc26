/*
 * Checks the small dialog controls in two ways: rule functions are called with plain numbers and
 * texts, and widgets are driven with synthetic mouse and key events. What a control tells its
 * parent is read from a MessageLog, which first has to be told which message to listen for, and
 * PumpUntil waits for what may arrive through the event loop. Hooks and an override stand in for
 * the message box and the file dialog, so that no test waits for a person.
 */
#include <QLabel>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include "MessageLog.h"
#include "SkinTest.h"
#include "controls/CDlgTimeRangle.h"
#include "controls/ColorPalette.h"
#include "controls/ColorPicker.h"
#include "controls/ControlsEnv.h"
#include "controls/Drawing.h"
#include "controls/MyEditBrowseCtrl.h"
#include "controls/NumEdit.h"
#include "controls/TimeRangeRules.h"
#include "controls/TransparentStatic.h"
#include "controls/VisualStyles.h"
#include "controls/XGroupBox.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"

// CheckTimeRange takes the allowed span first and the chosen one second, in seconds since
// midnight, and answers nothing when the choice fits. The suffix is the limit that was crossed,
// not the chosen time. A start equal to the lower limit passes, as the second call gets as far as
// the end.
TEST(TimeRange, ChecksAndTexts) {
    const unsigned from = 8 * 3600;
    const unsigned to = 9 * 3600 + 30 * 60;
    auto problem = controls::CheckTimeRange(from, to, from - 1, to);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->textId, 80201);
    EXPECT_EQ(problem->suffix, QStringLiteral("08:00:00"));
    problem = controls::CheckTimeRange(from, to, from, to + 1);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->textId, 80202);
    EXPECT_EQ(problem->suffix, QStringLiteral("09:30:00"));
    // An empty span is refused although both ends lie within the limits; one second, 29400 to
    // 29401, is enough.
    problem = controls::CheckTimeRange(from, to, 8 * 3600 + 600, 8 * 3600 + 600);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->textId, 80203);
    EXPECT_FALSE(controls::CheckTimeRange(from, to, 8 * 3600 + 600, 8 * 3600 + 601));
    // 90000 seconds would be 25:00:00, so the text stops at the last second of the day.
    EXPECT_EQ(controls::FormatHms(90000), QStringLiteral("23:59:59"));
}

TEST(TimeRange, OkKeepsTheDialogOpenUntilTheSpanFits) {
    ScopedSkin skin;
    QStringList tips;
    // The text source turns an id into a bracketed number, so a tip shows both parts it was made
    // of: 80201 with the suffix 08:00:00 gives "[80201]08:00:00".
    controls::SetLangSource([](int id) { return QStringLiteral("[%1]").arg(id); });
    controls::SetMsgTipHook([&](int, const QString& text) {
        tips << text;
        return IDOK;
    });
    CCDlgTimeRangle dialog;
    dialog.SetTimeRange(8 * 3600, 9 * 3600 + 30 * 60);
    dialog.Create();
    EXPECT_EQ(dialog.StartPicker()->time(), QTime(8, 0, 0));
    EXPECT_EQ(static_cast<QLabel*>(platform::ui::GetDlgItem(&dialog, 1531))->text(), QStringLiteral("(>=08:00:00)"));
    EXPECT_EQ(static_cast<QLabel*>(platform::ui::GetDlgItem(&dialog, 1532))->text(), QStringLiteral("(<=09:30:00)"));
    dialog.StartPicker()->setTime(QTime(7, 59, 59));
    static_cast<QAbstractButton*>(platform::ui::GetDlgItem(&dialog, CCDlgTimeRangle::kIdOk))->click();
    EXPECT_EQ(tips, QStringList{"[80201]08:00:00"});
    EXPECT_EQ(dialog.result(), 0);
    dialog.StartPicker()->setTime(QTime(8, 10, 0));
    dialog.EndPicker()->setTime(QTime(8, 10, 0));
    static_cast<QAbstractButton*>(platform::ui::GetDlgItem(&dialog, CCDlgTimeRangle::kIdOk))->click();
    EXPECT_EQ(tips.back(), QStringLiteral("[80203]"));
    dialog.EndPicker()->setTime(QTime(8, 10, 1));
    static_cast<QAbstractButton*>(platform::ui::GetDlgItem(&dialog, CCDlgTimeRangle::kIdOk))->click();
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(dialog.GetEndTime(), 29401u);
    EXPECT_EQ(dialog.GetStartTime(), 29400u);
    // Both hooks outlive the test, and the tip hook refers to the local tips, so they must be
    // cleared before the function returns.
    controls::SetLangSource(nullptr);
    controls::SetMsgTipHook(nullptr);
}

TEST(NumEdit, TidyingAndTyping) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Zeros go from the front of the whole part and the end of the fraction, and the point goes
    // with an empty fraction, so "100.00" keeps the zeros of its 100. A missing whole part becomes
    // 0.
    for (const Case& c : {Case{"007", "7"}, Case{"000", "0"}, Case{"12.340", "12.34"}, Case{"100.00", "100"},
                          Case{".5", "0.5"}, Case{"0.50", "0.5"}, Case{"0.0", "0"}, Case{".", "0"}}) {
        EXPECT_EQ(controls::TidyNumber(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
    }
    CNumEdit edit;
    edit.show();
    QTest::keyClicks(&edit, QStringLiteral("1.5a-"));
    EXPECT_EQ(edit.text(), QStringLiteral("15"));  // no point allowed by default, letters dropped
    edit.m_bAllowDecimal = TRUE;
    // Typed after "15", the first point is taken and the second dropped: "15.", "15.2", "15.23".
    QTest::keyClicks(&edit, QStringLiteral(".2.3"));
    EXPECT_EQ(edit.text(), QStringLiteral("15.23"));
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("15.23"));  // the shortcut arrives as a character: dropped

    CNumEdit ranged;
    ranged.m_fMin = 1;
    ranged.m_fMax = 100;
    ranged.show();
    QTest::keyClicks(&ranged, QStringLiteral("99"));
    // The range is checked against the text the key would produce: 999 is above 100, so 99 stays.
    QTest::keyClicks(&ranged, QStringLiteral("9"));
    EXPECT_EQ(ranged.text(), QStringLiteral("99"));
    CNumEdit fresh;
    fresh.m_fMin = 1;
    fresh.m_fMax = 100;
    fresh.show();
    QTest::keyClicks(&fresh, QStringLiteral("05"));
    EXPECT_EQ(fresh.text(), QStringLiteral("5"));  // leading zeros go while typing
    ranged.setText(QStringLiteral("5"));
    QTest::keyClick(&ranged, Qt::Key_End);
    QTest::keyClick(&ranged, Qt::Key_Backspace);
    EXPECT_EQ(ranged.text(), QStringLiteral("5"));  // the empty text counts as 0, below the minimum
}

TEST(AlignWindowRow, PlacesAndTheRoomTest) {
    const std::vector<QSize> three(3, QSize(75, 23));
    const QRect client(0, 0, 400, 300);
    // The row is 3 * 75 + 2 * 10 = 245 wide. Aligned right, the last button starts at 400 - 10 -
    // 75 = 315 and the others 85 further left in turn; the top is 300 - 10 - 23 = 267.
    const auto right = controls::AlignRowLayout(three, client, 2, 10, 10, 10);
    ASSERT_EQ(right.size(), 3u);
    EXPECT_EQ(std::vector<int>({right[0].x(), right[1].x(), right[2].x()}), std::vector<int>({145, 230, 315}));
    EXPECT_EQ(right[0].y(), 267);
    EXPECT_EQ(controls::AlignRowLayout(three, client, 0, 10, 10, 10)[0].x(), 10);
    EXPECT_EQ(controls::AlignRowLayout(three, client, 7, 10, 10, 10)[0].x(), 10);  // outside 0-2: left
    EXPECT_EQ(controls::AlignRowLayout(three, client, 1, 10, 10, 300)[0].x(), (400 - 245) / 2);
    // An empty answer means no room: 245 fits in 250, but not with a margin of 10. Callers must
    // test for it before indexing.
    EXPECT_TRUE(controls::AlignRowLayout(three, QRect(0, 0, 250, 300), 2, 10, 10, 10).empty());
    EXPECT_FALSE(controls::AlignRowLayout(three, QRect(0, 0, 250, 300), 1, 10, 10, 10).empty());  // no side margin

    QWidget parent;
    parent.resize(400, 300);
    auto* a = new QWidget(&parent);
    auto* b = new QWidget(&parent);
    a->resize(75, 23);
    b->resize(75, 23);
    // The row is computed from the widgets' sizes, so they are resized first. Two buttons land on
    // the last two places of the row of three above.
    AlignButtonRow(&parent, 2, 2, 10, 10, 10, {a, b});
    EXPECT_EQ(a->pos(), QPoint(230, 267));
    EXPECT_EQ(b->pos(), QPoint(315, 267));
}

namespace {

// Replaces the file dialog by a prepared answer and keeps the filter it was called with. The
// answer starts as a null text, which counts as a cancelled dialog.
class ScriptedBrowse : public CMyEditBrowseCtrl {
public:
    using CMyEditBrowseCtrl::CMyEditBrowseCtrl;
    QString answer;
    QString filterSeen;

protected:
    QString RunFileDialog(const QString& filter) override {
        filterSeen = filter;
        return answer;
    }
};

}  // namespace

TEST(MyEditBrowseCtrl, AChosenFileReplacesTheTextAndTellsTheParentOnce) {
    // The filter comes as description and pattern pairs divided by bars. A pattern the description
    // already shows in brackets is not added again, a different one is; Qt wants spaces between
    // patterns and ";;" between filters.
    EXPECT_EQ(controls::QtFileFilter(QStringLiteral("All Files (*.*)|*.*||")), QStringLiteral("All Files (*.*)"));
    EXPECT_EQ(controls::QtFileFilter(QStringLiteral("Upgrade Files (*.bin)|*.*||")),
              QStringLiteral("Upgrade Files (*.bin) (*.*)"));
    EXPECT_EQ(controls::QtFileFilter(QStringLiteral("Images|*.jpg;*.png|All|*.*||")),
              QStringLiteral("Images (*.jpg *.png);;All (*.*)"));
    MessageLog parent;
    auto* edit = new ScriptedBrowse(&parent);
    edit->setText(QStringLiteral("old"));
    parent.Listen(WM_EDITBROWSE_CHANGED);
    edit->OnBrowse();  // cancelled
    EXPECT_EQ(edit->text(), QStringLiteral("old"));
    EXPECT_EQ(edit->filterSeen, QStringLiteral("All Files (*.*)"));
    edit->answer = QStringLiteral("/tmp/firmware.bin");
    edit->BrowseButton()->click();
    EXPECT_EQ(edit->text(), QStringLiteral("/tmp/firmware.bin"));
    ASSERT_TRUE(PumpUntil([&] { return parent.Count(WM_EDITBROWSE_CHANGED) == 1; }));
}

TEST(ColorPicker, PaletteCellsTextsAndPlaces) {
    EXPECT_EQ(controls::ColourText(255), QStringLiteral("FF0000"));
    EXPECT_EQ(controls::ColourText(RGB(1, 171, 255)), QStringLiteral("01ABFF"));
    // Cells repeat every 10 pixels, in 19 columns and 12 rows, and the lines between them belong
    // to no cell: (185, 115) hits the last cell, while y 125 is below the rows.
    EXPECT_EQ(controls::PaletteCellAt(QPoint(4, 4)), 0);
    EXPECT_EQ(controls::PaletteCellColour(0), RGB(255, 255, 255));
    EXPECT_EQ(controls::PaletteCellColour(19 * 10), RGB(23, 23, 23));
    EXPECT_EQ(controls::PaletteCellAt(QPoint(9, 4)), -1);  // a grid line
    EXPECT_EQ(controls::PaletteCellAt(QPoint(15, 125)), -1);
    EXPECT_EQ(controls::PaletteCellColour(controls::PaletteCellAt(QPoint(15, 5))), RGB(0, 0, 0));
    EXPECT_EQ(controls::PaletteCellColour(controls::PaletteCellAt(QPoint(65, 55))), RGB(0, 255, 255));
    EXPECT_EQ(controls::PaletteCellColour(controls::PaletteCellAt(QPoint(185, 115))), RGB(255, 255, 255));
    EXPECT_EQ(controls::PaletteCellColour(controls::PaletteCellAt(QPoint(75, 65))), RGB(153 + 51, 0, 0));
    const QRect screen(0, 0, 800, 600);
    // The palette opens at the button's left edge, at 100 + 20 - 2 = 118. Near the right it is
    // pushed back so that its 191 pixels end at the screen edge. Near the bottom it would reach
    // 578 + 151 = 729, past 600, so it moves up to 428.
    EXPECT_EQ(controls::PalettePlace(QRect(100, 100, 40, 20), screen), QPoint(100, 118));
    EXPECT_EQ(controls::PalettePlace(QRect(700, 100, 40, 20), screen).x(), 800 - 191);
    EXPECT_EQ(controls::PalettePlace(QRect(100, 560, 40, 20), screen).y(), 579 - 151);
}

TEST(ColorPicker, DraggingToACellPicksItAndAStrayButtonUpIsIgnored) {
    MessageLog parent;
    auto* picker = new CColorPicker(&parent);
    platform::ui::SetDlgCtrlID(picker, 1301);
    picker->setGeometry(20, 20, 40, 22);
    auto* buddy = new QLabel(&parent);
    picker->m_hBuddy = platform::ui::HwndOf(buddy);
    parent.Listen(WM_COMMAND);
    parent.show();
    // A button-up with no palette open carries no colour.
    ::SendMessage(platform::ui::HwndOf(picker), WM_LBUTTONUP, 0x0001, 0);
    EXPECT_EQ(picker->GetColor(), 255u);

    QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(picker->IsPaletteOpen());
    CColorPalette* palette = picker->Palette();
    ASSERT_NE(palette, nullptr);
    QApplication::processEvents();
    // Released where it was pressed: the palette stays open for a second click.
    QTest::mouseRelease(palette, Qt::LeftButton, {}, palette->mapFromGlobal(picker->mapToGlobal(QPoint(10, 10))));
    EXPECT_TRUE(picker->IsPaletteOpen());
    const QPoint cell(65, 55);  // green 255, blue 255
    QTest::mouseMove(palette, cell);
    // Built by hand so that it states the left button as held over the cell, which makes the move
    // a drag; the button field before it is NoButton, as for Qt's own move events.
    QMouseEvent move(QEvent::MouseMove, QPointF(cell), palette->mapToGlobal(QPointF(cell)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(palette, &move);
    EXPECT_EQ(palette->CurrentColour(), RGB(0, 255, 255));
    QTest::mouseRelease(palette, Qt::LeftButton, {}, cell);
    // Closing and telling the parent are waited for together, as either may come after the release
    // has returned.
    ASSERT_TRUE(PumpUntil([&] { return !picker->IsPaletteOpen() && parent.Count(WM_COMMAND) > 0; }));
    EXPECT_EQ(picker->GetColor(), RGB(0, 255, 255));
    EXPECT_EQ(buddy->text(), QStringLiteral("00FFFF"));
    EXPECT_EQ(parent.log.back().wParam, MAKEWPARAM(1301, BN_CLICKED));
}

TEST(SmallControls, VisualStylesGroupBoxAndTransparentText) {
    // The theme calls answer as on a system without themes, with no handle and a failure code, so
    // callers have to be able to paint without one.
    EXPECT_EQ(CVisualStyles::UseVisualStyles(), 0);
    EXPECT_EQ(g_VisualStyles.OpenThemeData(nullptr, QStringLiteral("COMBOBOX")), nullptr);
    COLORREF colour = 1;
    EXPECT_EQ(g_VisualStyles.GetThemeColor(nullptr, 1, 1, 0, &colour), E_FAIL);
    EXPECT_EQ(g_VisualStyles.IsAppThemed(), 0);

    QWidget parent;
    parent.setAutoFillBackground(true);
    parent.setPalette(QPalette(QColor(10, 20, 200)));
    parent.resize(300, 200);
    auto* group = new CXGroupBox(&parent);
    group->setGeometry(10, 10, 200, 120);
    group->SetBackgroundColor(RGB(240, 240, 240)).SetBorderStyle(CXGroupBox::kFlat, FALSE);
    group->SetWindowText(QString(), FALSE);
    EXPECT_EQ(group->CaptionBox(), QRect(8, 0, 6, 1));  // an empty caption still cuts the frame
    group->SetWindowText(QStringLiteral("Alarm output"));
    EXPECT_GT(group->CaptionBox().width(), 6);
    // The UINT picks the call that takes a text id. No text source is set in this test, and the
    // caption ends up empty instead of keeping the earlier one.
    group->SetWindowText(UINT{1110});
    EXPECT_EQ(group->GetWindowText(), QString());
    auto* label = new CTransparentStatic(&parent, SS_CENTER);
    label->setGeometry(20, 150, 200, 20);
    label->SetTextColor(RGB(255, 255, 255));
    label->SetWindowText(QStringLiteral("CH1"));
    parent.show();
    const QImage shot = parent.grab().toImage();
    // The group box covers x 10 to 209 and y 10 to 129, so this point is well inside it, and its
    // light background must not show there.
    EXPECT_EQ(shot.pixelColor(100, 80), QColor(10, 20, 200));  // inside the frame: the parent
    EXPECT_EQ(shot.pixelColor(22, 152), QColor(10, 20, 200));  // around the text: the parent
}
