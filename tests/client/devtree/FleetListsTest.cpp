// The device tree's lists that take the whole fleet: the list of all devices, the vehicle search with no text,
// and the search box given one letter that every vehicle has and its drop list. Each lists every vehicle in its
// order, its list told of them once, not once a vehicle.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

#include <functional>
#include <memory>

#include "FleetTestSupport.h"
#include "ViewRows.h"
#include "controls/XListCtrl.h"
#include "devtree/info/DlgAllDevInfo.h"
#include "devtree/pickers/DlgDBSearch.h"
#include "devtree/pickers/DlgDevCombobox.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace {

constexpr int kListVehicles = 1000;

class FleetListsTest : public fleettest::FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        fleettest::LoadFleet(platsim::CFleet::Generated(kListVehicles, 2));
    }
};

// A list of the fleet, as its window fills it: the model told, and what it shows of its first and last row.
struct Filled {
    int notices = 0;
    int rows = 0;
    QString first;
    QString last;
};

Filled Fill(QAbstractItemModel* model, const std::function<void()>& fill) {
    Filled filled;
    {
        const testsupport::RowNotices notices(model);
        fill();
        filled.notices = notices.Count();
    }
    filled.rows = model->rowCount();
    if (filled.rows > 0) {
        filled.first = model->index(0, 0).data().toString();
        filled.last = model->index(filled.rows - 1, 0).data().toString();
    }
    return filled;
}

TEST_F(FleetListsTest, EachListTakesTheFleetAtOnce) {
    const QString first = QStringLiteral("V100000");
    const QString last = QStringLiteral("V%1").arg(100000 + kListVehicles - 1);
    // The search box's entries name a vehicle with its company.
    const auto entry = [](const QString& idno) {
        return CDlgDevCombobox::EntryText(*g_VehicleBaseMgr.FindVehicleByIdno(idno.toStdString()));
    };
    struct Case {
        const char* list;
        std::function<Filled()> fill;
        bool entries;
    };
    const Case cases[] = {
        {"all devices",
         [] {
             CDlgAllDevInfo window(nullptr);
             return Fill(window.List()->model(), [&window] { window.Create(); });
         },
         false},
        {"search without text",
         [] {
             CDlgDBSearch window(nullptr);
             window.Create();
             return Fill(window.findChild<CXListCtrl*>()->model(), [&window] {
                 window.OnSearch();
                 EXPECT_TRUE(fleettest::WaitFor([&window] { return !window.IsSearching(); }));
             });
         },
         false},
        {"search box, one letter",
         [] {
             QWidget parent;
             auto* box = new CDlgDevCombobox(&parent);
             box->Combo()->lineEdit()->setText(QStringLiteral("v"));
             const Filled filled = Fill(box->Combo()->model(), [box] {
                 box->OnEditChange();
                 EXPECT_TRUE(fleettest::WaitFor([box] { return !box->IsFilling(); }));
             });
             box->Combo()->hidePopup();
             return filled;
         },
         true},
        {"search box, drop list",
         [] {
             QWidget parent;
             auto* box = new CDlgDevCombobox(&parent);
             const Filled filled = Fill(box->Combo()->model(), [box] {
                 box->OnDropDown();
                 EXPECT_TRUE(fleettest::WaitFor([box] { return !box->IsFilling(); }));
             });
             box->Combo()->hidePopup();
             return filled;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const Filled filled = c.fill();
        EXPECT_EQ(filled.rows, kListVehicles);
        EXPECT_EQ(filled.first, c.entries ? entry(first) : first);
        EXPECT_EQ(filled.last, c.entries ? entry(last) : last);
        EXPECT_EQ(filled.notices, 1);
    }
}

// The search box of a shown window, in the operator's hands (the focus in its edit), with a fleet its fill takes
// over slices: the matches drop down when the last slice is through, and stay while their list is shown.
class FleetSearchBoxTest : public fleettest::FleetTest {
protected:
    static constexpr int kVehicles = 20000;
    void SetUp() override {
        FleetTest::SetUp();
        fleettest::LoadFleet(platsim::CFleet::Generated(kVehicles, 2));
    }
};

TEST_F(FleetSearchBoxTest, TheMatchesOfALaterSliceStayWhileTheirListIsShown) {
    QWidget parent;
    auto* box = new CDlgDevCombobox(&parent);
    parent.show();
    parent.activateWindow();
    box->Combo()->setFocus();
    ASSERT_TRUE(fleettest::WaitFor([box] { return box->Combo()->hasFocus(); }));
    box->Combo()->lineEdit()->setText(QStringLiteral("v"));
    box->OnEditChange();
    ASSERT_TRUE(box->IsFilling());
    ASSERT_TRUE(fleettest::WaitFor([box] { return !box->IsFilling(); }));
    EXPECT_TRUE(box->Combo()->view()->isVisible());
    EXPECT_EQ(box->Combo()->count(), kVehicles);
    box->Combo()->hidePopup();
}

}  // namespace
