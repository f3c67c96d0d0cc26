// The tour's language check: Chinese captions are found, the fleet's data and data views are not.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "ShellTestSupport.h"
#include "automation/TourTexts.h"
#include "model/VehicleBaseMgr.h"
#include "platform/CodePage.h"

TEST(TourTexts, ChineseCaptionsAreFoundButNotTheFleetsNamesOrItsLists) {
    shelltest::PrepareEnvironment();
    g_VehicleBaseMgr.Clear();
    // The platform's names come as 8-bit text in its code page.
    const std::string name = platform::Utf16ToAnsi(u"京A·10001");
    // The merge makes 京A·10001 a known vehicle name, so the window title and the data label, which
    // both contain it, must stay out of the result.
    g_VehicleBaseMgr.Merge({{"CAR-1", shelltest::MakeVehicle(1, "CAR-1", 1, {}, name)}}, {});
    QWidget window;
    window.setWindowTitle(QStringLiteral("Vehicle 京A·10001"));
    auto* layout = new QVBoxLayout(&window);
    auto* caption = new QLabel(QStringLiteral("定位跟踪"), &window);
    auto* data = new QLabel(QStringLiteral("Vehicle: 京A·10001"), &window);
    auto* hidden = new QPushButton(QStringLiteral("电子围栏"), &window);
    auto* list = new QListWidget(&window);
    list->addItem(QStringLiteral("北方客运"));
    for (QWidget* w : std::initializer_list<QWidget*>{caption, data, hidden, list}) layout->addWidget(w);
    window.show();
    // The button's text is Chinese and no vehicle's name; being hidden is what keeps it out of the
    // expected list.
    hidden->hide();
    caption->setObjectName(QStringLiteral("caption"));
    // Exactly one line is expected, made of class, object name and text; the list's 北方客运 is data
    // and must not add a second.
    EXPECT_EQ(shell::ChineseCaptions(&window), QStringList{QStringLiteral("QLabel caption: 定位跟踪")});
    // The full-width comma is the only character here outside ASCII, so punctuation alone must
    // count.
    EXPECT_TRUE(shell::HasCjk(QStringLiteral("a，b")));
    EXPECT_FALSE(shell::HasCjk(QStringLiteral("Channel groups")));
    // The model is global, so the vehicle would otherwise stay for later tests in this process.
    g_VehicleBaseMgr.Clear();
}
