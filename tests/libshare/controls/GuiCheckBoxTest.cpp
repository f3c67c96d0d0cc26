/*
 * Checks the check box from the arithmetic of its box, caption and tick strokes to its reaction to
 * clicks and its painting. Clicks go to a box inside a shown parent, and a handler on clicked
 * records the state it sees, which fixes the order of signal and state change.
 */
#include "controls/GuiCheckBox.h"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

TEST(GuiCheckBox, GeometryOfBoxAndCaption) {
    struct Case {
        QSize item;
        bool leftText;
        QRect box;
        int captionX;
    };
    // The box is 13 pixels square and centred: (20 - 13) / 2 gives 3. The caption starts 4 pixels
    // after it, at 17; with the text on the left the box moves to 100 - 13 = 87.
    const Case cases[] = {
        {QSize(100, 20), false, QRect(0, 3, 13, 13), 17},
        {QSize(100, 20), true, QRect(87, 3, 13, 13), 0},
        {QSize(100, 13), false, QRect(0, 0, 13, 13), 17},
        {QSize(100, 10), false, QRect(0, 0, 13, 10), 17},  // a short item: the box spans it
    };
    for (const Case& c : cases) {
        const auto g = controls::ComputeCheckBoxGeometry(c.item, c.leftText);
        EXPECT_EQ(g.box, c.box) << c.item.width() << "x" << c.item.height() << " " << c.leftText;
        EXPECT_EQ(g.captionX, c.captionX);
    }
    const auto strokes = controls::CheckBoxTickStrokes(QRect(0, 3, 13, 13));
    // Inside the box shrunk by 2: l 2, t 5, r 11, b 14, m 9.
    EXPECT_EQ(strokes[0][0], QPoint(3, 10));
    EXPECT_EQ(strokes[0][1], QPoint(5, 12));
    EXPECT_EQ(strokes[0][2], QPoint(10, 7));
    // The last stroke is the first one raised by two pixels: 10 becomes 8 and 7 becomes 5.
    EXPECT_EQ(strokes[2][0], QPoint(3, 8));
    EXPECT_EQ(strokes[2][2], QPoint(10, 5));
}

TEST(GuiCheckBox, ClickedSeesTheStateBeforeTheClickAndAReleaseOutsideChangesNothing) {
    QWidget parent;
    parent.resize(200, 60);
    auto* box = new CGuiCheckBox(&parent);
    box->setGeometry(10, 10, 100, 20);
    parent.show();
    std::vector<BOOL> seen;
    QObject::connect(box, &QAbstractButton::clicked, [&] { seen.push_back(box->m_bChecked); });

    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
    EXPECT_EQ(box->m_bChecked, 1);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
    EXPECT_EQ(box->m_bChecked, 0);
    // The handler ran before the state changed, so it saw 0 on the click that checks the box and 1
    // on the click that clears it.
    EXPECT_EQ(seen, (std::vector<BOOL>{0, 1}));

    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
    // The point (150, 40) is outside the 100 by 20 item, so the press is abandoned and no clicked
    // signal comes.
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, QPoint(150, 40));
    EXPECT_EQ(box->m_bChecked, 0);
    EXPECT_EQ(seen.size(), 2u);

    box->SetCheck(2);  // shows the tick; the next click makes it 1
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
    EXPECT_EQ(box->m_bChecked, 1);
}

TEST(GuiCheckBox, TickShowsAlsoWhenDisabled) {
    CGuiCheckBox box;
    box.resize(100, 20);
    box.SetCheck(1);
    box.setEnabled(false);
    const QImage picture = box.grab().toImage();
    // The pixel (5, 12) is the low corner of the tick in an item 20 high, as the stroke check
    // above has it.
    EXPECT_EQ(picture.pixelColor(5, 12), QColor(0, 170, 170));
}
