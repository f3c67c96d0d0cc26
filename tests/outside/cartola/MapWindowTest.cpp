// The map window through its MAP_ functions in a real parent widget (Qt offscreen): creation, loading,
// toolbar kinds, drawing, vehicle menus, tips, the graticule without a tile server, tiles from
// platsim's web server with cancellation, back-off and the parent tile standing in, and tiles that are not
// 256 x 256 pictures refused.
#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Fifo.h"
#include "MapHandles.h"
#include "MapTexts.h"
#include "MapToolbar.h"
#include "MapWindow.h"
#include "PlatSim.h"
#include "TempDir.h"
#include "TestHttpServer.h"
#include "TileLoader.h"
#include "TileSource.h"
#include "cartola/cartola.h"
#include "platform/Diagnostics.h"
#include "platform/ui/Window.h"

using namespace cartola;

namespace {

// The three flags record whether a pointer was given at all, because a null text and an empty one
// both end up as an empty string.
struct MarkerCall {
    int nKind;
    std::u16string first, second, third;
    bool bFirst, bSecond, bThird;
};
struct MenuCall {
    void* vehicle;
    int nMenu, nSub;
};

// Gets its address handed to the library as the user argument. It needs no lock, as the tests wait
// for entries by running the event loop on their own thread.
struct Recorder {
    std::vector<MarkerCall> markers;
    std::vector<MenuCall> menus;
};

// Copies the texts during the call, with null turned into an empty string, so that the test can
// look at them later.
void OnMarker(int nKind, const char16_t* a, const char16_t* b, const char16_t* c, void* user) {
    auto text = [](const char16_t* p) { return p ? std::u16string(p) : std::u16string(); };
    static_cast<Recorder*>(user)->markers.push_back(
        {nKind, text(a), text(b), text(c), a != nullptr, b != nullptr, c != nullptr});
}

void OnMenu(void* vehicle, int nMenu, int nSub, void* user) {
    static_cast<Recorder*>(user)->menus.push_back({vehicle, nMenu, nSub});
}

// A port nobody listens on: bound and closed again.
int ClosedPort() {
    platsim::CPlatSim sim;
    platsim::CPlatSim::Options options;
    if (!sim.Start(options)) return 1;
    // The port is read while the server still runs, then the server is stopped so that connections
    // to it are refused.
    int port = sim.Http().Port();
    sim.Stop();
    return port;
}

// Encodes in memory, so a test can serve the bytes or write them to disk. The result holds binary
// data with zero bytes in it and must be handled by its length.
std::string Png(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data().toStdString();
}

class MapWindowTest : public testing::Test {
protected:
    void SetUp() override {
        // Both tile folders are the test's own temporary one, so a MapType.ini or MapData folder
        // written there is found, and nothing installed on the machine is.
        SetTileFoldersForTesting(QString::fromStdString(m_dir.Folder()), QString::fromStdString(m_dir.Folder()));
        // The language is shared by the process, so it is set anew for each test; one of them
        // switches to Chinese on its way.
        SetMapLanguage(u"english");
        // The map fills its parent, so its middle is at (400, 300), a position that several tests
        // use directly.
        m_parent.resize(800, 600);
        m_parent.show();
    }
    void TearDown() override {
        // Frees the map while its parent widget and the recorder still exist. A test that frees
        // the map itself sets the handle to null.
        if (m_map) MAP_FreeMap(m_map);
    }

    // The type list may end in a comma: "0,1,3," offers three types. The check is an EXPECT
    // because an ASSERT cannot be used in a function that returns a value.
    void* MakeMap(int nMapType = 0, const char16_t* types = u"0,1,3,") {
        void* map = nullptr;
        EXPECT_EQ(MAP_InitMap(nMapType, platform::ui::HwndOf(&m_parent), 12, u"114.057868", u"22.543099", 0, u"default",
                              0, types, &map),
                  0);
        return map;
    }
    // Leads from the handle to the window object, for state that the MAP_ functions do not report.
    CMapWindow* Window() { return CMapHandles::Instance().Map(m_map); }

    testsupport::TempDir m_dir;
    QWidget m_parent;
    void* m_map = nullptr;
    Recorder m_calls;
};

}  // namespace

TEST_F(MapWindowTest, MapIsMadeInItsParentLoadsAndIsFreed) {
    void* map = nullptr;
    // A map needs a parent window, and the next call shows that it needs a place for the handle as
    // well.
    EXPECT_EQ(MAP_InitMap(0, nullptr, 12, u"", u"", 0, u"default", 0, u"0,1,3,", &map), 1);
    EXPECT_EQ(MAP_InitMap(0, platform::ui::HwndOf(&m_parent), 12, u"", u"", 0, u"default", 0, u"", nullptr), 1);
    m_map = MakeMap();
    ASSERT_NE(m_map, nullptr);
    CMapWindow* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), &m_parent);
    EXPECT_EQ(window->size(), m_parent.size());
    EXPECT_EQ(MAP_IsLoadComplete(m_map), 1);  // not before the event loop has run
    QTRY_COMPARE(MAP_IsLoadComplete(m_map), 0);
    EXPECT_NEAR(window->View().Centre().lon, 114.057868, 1e-6);
    EXPECT_EQ(window->View().Zoom(), 12);

    m_parent.resize(640, 480);
    // The parent has changed its size just before; after this call the map must have followed it.
    EXPECT_EQ(MAP_MoveWnd(m_map), 0);
    EXPECT_EQ(window->size(), QSize(640, 480));
    EXPECT_EQ(MAP_SetCenter(m_map, u"113.5", u"22.25", 12, 0), 0);
    EXPECT_NEAR(window->View().Centre().lat, 22.25, 1e-9);
    // An empty longitude is refused, although the latitude beside it is valid.
    EXPECT_EQ(MAP_SetCenter(m_map, u"", u"22.25", 12, 0), 1);

    // The wheel zooms about the cursor: the position under it stays there; +/- zoom about the middle.
    const QPointF cursor(130, 410);
    // Has to be taken before the wheel turns, since the zoom changes which position lies under the
    // cursor's pixel unless the centre is moved to match.
    const LonLat under = window->View().ToGeo(cursor);
    // A delta of 120 is one notch of a common wheel, which must make exactly one zoom step, from
    // 12 to 13.
    QWheelEvent wheel(cursor, window->mapToGlobal(cursor), {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window, &wheel);
    EXPECT_EQ(window->View().Zoom(), 13);
    EXPECT_NEAR(window->View().ToGeo(cursor).lon, under.lon, 1e-9);
    EXPECT_NEAR(window->View().ToGeo(cursor).lat, under.lat, 1e-9);
    // Read again after the wheel, because zooming about a cursor away from the middle has moved
    // the centre.
    const LonLat middle = window->View().Centre();
    window->findChild<CZoomButtons*>()->ZoomOut()->click();
    EXPECT_EQ(window->View().Zoom(), 12);
    EXPECT_NEAR(window->View().Centre().lon, middle.lon, 1e-9);

    EXPECT_EQ(MAP_FreeMap(m_map), 0);
    // A freed handle is refused by every call.
    int key = 0;
    void* track = nullptr;
    // m_map still holds the old handle value here. The answer 1 means not loaded, the same as for
    // a map still loading.
    EXPECT_EQ(MAP_IsLoadComplete(m_map), 1);
    EXPECT_EQ(MAP_MoveWnd(m_map), 1);
    EXPECT_EQ(MAP_InsertVehicle(m_map, &key), 1);
    EXPECT_EQ(MAP_InsertMarker(m_map, &key), 1);
    EXPECT_EQ(MAP_TKInsertTrack(m_map, &track), 1);
    EXPECT_EQ(MAP_ShowToolbar(m_map, 1, 1), 1);
    EXPECT_EQ(MAP_FreeMap(m_map), 1);
    m_map = nullptr;
    // The window must be gone from its parent as soon as the map is freed, not at some later turn
    // of the event loop.
    EXPECT_TRUE(m_parent.findChildren<CMapWindow*>().isEmpty());
}

TEST_F(MapWindowTest, ToolbarItemsFireTheirKindsAfterTheClickHasReturned) {
    m_map = MakeMap();
    ASSERT_EQ(MAP_SetMapMarkerCB(m_map, &m_calls, &OnMarker), 0);
    CMapWindow* window = Window();
    for (int nItem = 1; nItem <= 18; ++nItem) EXPECT_EQ(MAP_ShowToolbar(m_map, nItem, 1), 0) << nItem;
    // Items run from 1 to 18, and the numbers next to either end are refused.
    EXPECT_EQ(MAP_ShowToolbar(m_map, 19, 1), 1);
    EXPECT_EQ(MAP_ShowToolbar(m_map, 0, 1), 1);
    EXPECT_EQ(MAP_ShowToolbar(m_map, 9, 0), 0);
    EXPECT_FALSE(window->Toolbar()->IsItemShown(9));
    EXPECT_TRUE(window->Toolbar()->IsItemShown(14));
    // The last argument works the other way round from what one may expect: 0 presses the button
    // and 1 releases it.
    EXPECT_EQ(MAP_ChangeToolbar(m_map, 5, 0), 0);
    EXPECT_TRUE(window->Toolbar()->Button(5)->isChecked());
    EXPECT_EQ(MAP_ChangeToolbar(m_map, 5, 1), 0);
    EXPECT_FALSE(window->Toolbar()->Button(5)->isChecked());

    struct Case {
        int nItem;
        int nKind;
    };
    // Item numbers and the kinds they fire are separate series: item 6 fires kind 11, and item 8
    // fires kind 6. Do not use one for the other.
    for (const Case& c : {Case{5, 5}, Case{6, 11}, Case{8, 6}, Case{7, 7}}) {
        window->Toolbar()->Button(c.nItem)->click();
        EXPECT_TRUE(m_calls.markers.empty());  // posted, not inside the click
        QTRY_COMPARE(m_calls.markers.size(), 1u);
        EXPECT_EQ(m_calls.markers[0].nKind, c.nKind) << c.nItem;
        if (c.nKind == 7) {
            // Kind 7 carries the view as texts: longitude and latitude of the centre, then the
            // zoom.
            EXPECT_EQ(m_calls.markers[0].first, u"114.057868");
            EXPECT_EQ(m_calls.markers[0].second, u"22.543099");
            EXPECT_EQ(m_calls.markers[0].third, u"12");
        } else {
            // The other kinds pass a null pointer here, not an empty text.
            EXPECT_FALSE(m_calls.markers[0].bFirst);
        }
        m_calls.markers.clear();
    }
    // The map-type menu lists the offered types; choosing one fires kind 8 with it.
    QMenu* types = window->Toolbar()->Button(8)->menu();
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->actions().size(), 3);
    // The map was made with type 0, which is the first in the list, so that entry starts out
    // checked.
    EXPECT_TRUE(types->actions()[0]->isChecked());
    // The third entry stands for type 3. The callback must carry the type's number, not the
    // entry's place in the menu, which would be 2.
    types->actions()[2]->trigger();
    QTRY_COMPARE(m_calls.markers.size(), 1u);
    EXPECT_EQ(m_calls.markers[0].nKind, 8);
    EXPECT_EQ(m_calls.markers[0].first, u"3");
}

TEST_F(MapWindowTest, APolygonDrawnWithTheMouseFiresKindThreeWithItsCorners) {
    m_map = MakeMap();
    ASSERT_EQ(MAP_SetMapMarkerCB(m_map, &m_calls, &OnMarker), 0);
    ASSERT_EQ(MAP_ShowToolbar(m_map, 3, 1), 0);
    CMapWindow* window = Window();
    window->Toolbar()->Button(3)->click();
    ASSERT_TRUE(window->DrawTool().Active());
    const std::vector<QPoint> corners = {{300, 300}, {500, 300}, {400, 450}};
    for (const QPoint& p : corners) QTest::mouseClick(window, Qt::LeftButton, {}, p);
    // The double click that ends the shape falls on the last corner again, and yet exactly three
    // corners must come out, so the repeated point may not be added.
    QTest::mouseDClick(window, Qt::LeftButton, {}, corners.back());
    QTRY_COMPARE(m_calls.markers.size(), 1u);
    const MarkerCall& call = m_calls.markers[0];
    EXPECT_EQ(call.nKind, 3);
    EXPECT_EQ(call.third, u"FF0000");
    QStringList lons = QString::fromStdU16String(call.first).split(',');
    QStringList lats = QString::fromStdU16String(call.second).split(',');
    ASSERT_EQ(lons.size(), 3);
    ASSERT_EQ(lats.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Converts the reported texts back to pixels. Half a pixel of tolerance covers the
        // rounding of the decimals.
        const QPointF at = window->View().ToScreen({lons[i].toDouble(), lats[i].toDouble()});
        EXPECT_NEAR(at.x(), corners[i].x(), 0.5);
        EXPECT_NEAR(at.y(), corners[i].y(), 0.5);
    }
    EXPECT_FALSE(window->DrawTool().Active());
    // Escape ends a tool without a shape.
    window->Toolbar()->Button(3)->click();
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->DrawTool().Active());
}

TEST_F(MapWindowTest, VehicleMenuFollowsSubItemOrderSkipsGapsAndFiresTheClickedEntry) {
    m_map = MakeMap();
    ASSERT_EQ(MAP_SetClickMenuCB(m_map, &m_calls, &OnMenu), 0);
    int entry = 0;
    ASSERT_EQ(MAP_InsertVehicle(m_map, &entry), 0);
    EXPECT_EQ(MAP_InsertVehicle(m_map, &entry), 1);  // already there
    EXPECT_EQ(MAP_InsertVehicle(m_map, nullptr), 1);
    // The last argument says that the entry opens a sub-menu, and its items are named separately
    // below.
    EXPECT_EQ(MAP_SetVehiMenu(m_map, &entry, 0, u"Video", 1), 0);
    // Item 2 is named before item 0, and item 1 never: the menu must be sorted by number and leave
    // the gap out.
    EXPECT_EQ(MAP_SetVehiPopMenuName(m_map, &entry, 0, 2, u"CH3"), 0);
    EXPECT_EQ(MAP_SetVehiPopMenuName(m_map, &entry, 0, 0, u"CH1"), 0);
    EXPECT_EQ(MAP_SetVehiMenu(m_map, &entry, 3, u"Snapshot", 0), 0);
    // The entries are numbered 0 to 4, so 5 is refused.
    EXPECT_EQ(MAP_SetVehiMenu(m_map, &entry, 5, u"x", 0), 1);
    EXPECT_EQ(MAP_SetVehiPopMenuName(m_map, &entry, 0, -1, u"x"), 1);
    int other = 0;
    // This key was never inserted as a vehicle, so there is nothing to attach a menu to.
    EXPECT_EQ(MAP_SetVehiMenu(m_map, &other, 0, u"x", 0), 1);

    // The caller owns the menu that is built, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(Window()->BuildVehicleMenu(&entry));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);  // entries 1, 2 and 4 unset
    QMenu* video = menu->actions()[0]->menu();
    ASSERT_NE(video, nullptr);
    ASSERT_EQ(video->actions().size(), 2);
    EXPECT_EQ(video->actions()[0]->text(), "CH1");
    EXPECT_EQ(video->actions()[1]->text(), "CH3");
    video->actions()[1]->trigger();
    menu->actions()[1]->trigger();
    EXPECT_TRUE(m_calls.menus.empty());
    QTRY_COMPARE(m_calls.menus.size(), 2u);
    EXPECT_EQ(m_calls.menus[0].vehicle, &entry);
    EXPECT_EQ(m_calls.menus[0].nMenu, 0);
    // The clicked item is second in the menu but was set as number 2, and that number is what the
    // callback gets.
    EXPECT_EQ(m_calls.menus[0].nSub, 2);
    EXPECT_EQ(m_calls.menus[1].nMenu, 3);
    EXPECT_EQ(m_calls.menus[1].nSub, 0);
    // An entry set again starts without sub-items: one with none to offer is left out.
    EXPECT_EQ(MAP_SetVehiMenu(m_map, &entry, 0, u"Video", 1), 0);
    std::unique_ptr<QMenu> again(Window()->BuildVehicleMenu(&entry));
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->actions().size(), 1);
    EXPECT_EQ(again->actions()[0]->text(), "Snapshot");
}

// A menu left open while its vehicle leaves the map fires nothing, also when the key comes back as another
// vehicle, or when the vehicle goes between the click and the posted callback.
TEST_F(MapWindowTest, AMenuOfAVehicleThatLeftTheMapFiresNothing) {
    m_map = MakeMap();
    ASSERT_EQ(MAP_SetClickMenuCB(m_map, &m_calls, &OnMenu), 0);
    int entry = 0;
    const auto insert = [&] {
        ASSERT_EQ(MAP_InsertVehicle(m_map, &entry), 0);
        ASSERT_EQ(MAP_SetVehiMenu(m_map, &entry, 4, u"Oil cut", 0), 0);
    };
    insert();
    std::unique_ptr<QMenu> deleted(Window()->BuildVehicleMenu(&entry));
    ASSERT_NE(deleted, nullptr);
    ASSERT_EQ(MAP_DeleteVehicle(m_map, &entry), 0);
    // The menu was built while the vehicle existed; by now the vehicle is gone.
    deleted->actions()[0]->trigger();

    insert();
    std::unique_ptr<QMenu> reused(Window()->BuildVehicleMenu(&entry));
    ASSERT_EQ(MAP_DeleteVehicle(m_map, &entry), 0);
    insert();
    // The key is the same pointer as that of the vehicle now on the map, so comparing keys is not
    // enough to notice that the menu belongs to its predecessor.
    reused->actions()[0]->trigger();

    std::unique_ptr<QMenu> current(Window()->BuildVehicleMenu(&entry));
    current->actions()[0]->trigger();
    // The click has only posted its callback so far. Deleting the vehicle before the event loop
    // runs means the check has to be made when the callback is delivered, too.
    ASSERT_EQ(MAP_DeleteVehicle(m_map, &entry), 0);
    // Delivers whatever the three clicks above have posted, so that the empty list means
    // something.
    QApplication::processEvents();
    EXPECT_TRUE(m_calls.menus.empty());

    // The counter-check: with the vehicle still there the same steps do fire, so the silence above
    // does not come from a callback that never works.
    insert();
    std::unique_ptr<QMenu> live(Window()->BuildVehicleMenu(&entry));
    live->actions()[0]->trigger();
    QTRY_COMPARE(m_calls.menus.size(), 1u);
    EXPECT_EQ(m_calls.menus[0].nMenu, 4);
}

TEST_F(MapWindowTest, TipsAndNamesShowMarkupAsText) {
    m_map = MakeMap();
    int entry = 0;
    ASSERT_EQ(MAP_InsertVehicle(m_map, &entry), 0);
    ASSERT_EQ(MAP_SetVehicleName(m_map, &entry, u"<b>Bus</b> & co"), 0);
    ASSERT_EQ(
        MAP_UpdateVehicle(m_map, &entry, u"114.057868", u"22.543099", 2, 0, u"40 km/h", u"2026-01-01 08:00:00", u""),
        0);
    // The vehicle stands at the position the map was centred on, which is the middle of the 800 x
    // 600 window.
    const QPointF centre(400, 300);
    const QString tip = Window()->TipAt(centre);
    EXPECT_TRUE(tip.contains("&lt;b&gt;Bus&lt;/b&gt; &amp; co")) << tip.toStdString();
    // Qt guesses whether a tip is HTML. It has to guess yes here, or the user would see the
    // escapes instead of the name.
    EXPECT_TRUE(Qt::mightBeRichText(tip));
    // A tip of the caller's own is HTML and shown as given.
    ASSERT_EQ(MAP_UpdateVehicle(m_map, &entry, u"114.057868", u"22.543099", 2, 0, u"", u"", u"<i>own</i>"), 0);
    EXPECT_EQ(Window()->TipAt(centre), "<i>own</i>");

    int key = 0;
    ASSERT_EQ(MAP_InsertMarker(m_map, &key), 0);
    // The marker is addressed by the number that the insert call stored in key, not by the address
    // of key as a vehicle is.
    ASSERT_EQ(MAP_UpdateMarker(m_map, key, 3, u"<b>Depot</b>", u"114.05,114.07,114.06", u"22.53,22.53,22.56", 2,
                               u"00FF00", u"<span class =\"b\">&lt;b&gt;Depot&lt;/b&gt;</span>", u""),
              0);
    // This point lies within the triangle: at latitude 22.535 its sides are at about 114.0517 and
    // 114.0683. The vehicle's tip must not answer for it.
    const QString markerTip = Window()->TipAt(Window()->View().ToScreen({114.063, 22.535}));
    EXPECT_TRUE(markerTip.contains("&lt;b&gt;Depot&lt;/b&gt;")) << markerTip.toStdString();
    // The pop-up shows the caller's HTML, in which the name was escaped: "<b>" appears as text.
    Window()->ShowPopup(key);
    ASSERT_TRUE(Window()->Popup()->isVisible());
    EXPECT_EQ(Window()->Popup()->textFormat(), Qt::RichText);
    // Renders the HTML as the label would and takes the visible text, which must show the tags as
    // characters.
    QTextDocument doc;
    doc.setHtml(Window()->Popup()->text());
    EXPECT_EQ(doc.toPlainText(), "<b>Depot</b>");
}

TEST_F(MapWindowTest, WithoutATileServerTheGraticuleAndOverlaysAreDrawn) {
    // Set before the map is made, so that its first tile requests already go to the dead port.
    MAP_SetMapIPPort(u"127.0.0.1", ClosedPort());
    m_map = MakeMap();
    CMapWindow* window = Window();
    int entry = 0;
    ASSERT_EQ(MAP_InsertVehicle(m_map, &entry), 0);
    ASSERT_EQ(MAP_UpdateVehicle(m_map, &entry, u"114.057868", u"22.543099", 0, 3, u"", u"", u""), 0);
    int key = 0;
    ASSERT_EQ(MAP_InsertMarker(m_map, &key), 0);
    // A blue circle of 1 km around a point west of the centre.
    ASSERT_EQ(MAP_UpdateMarker(m_map, key, 10, u"Zone", u"114.02", u"22.543099", 0, u"0000FF", u"", u"1000"), 0);
    // Dividing world pixels by 256 and cutting off the fraction gives the column and row of the
    // tile under the middle of the view.
    const QPointF world = WorldPixel({114.057868, 22.543099}, 12);
    // Waits for that tile to fail, so the picture taken next is the one shown with no tiles to
    // draw.
    QTRY_VERIFY(window->Tiles().Failures({12, int(world.x() / 256), int(world.y() / 256)}) > 0);
    const QImage image = window->grab().toImage();
    // The alarm-coloured vehicle at the centre.
    const QColor centre = image.pixelColor(400, 306);  // below the white symbol
    EXPECT_GT(centre.red(), 180);
    EXPECT_LT(centre.green(), 90);
    // The circle's rim: blue pixels about 1 km (at 38 m a pixel: ~27 px) from its centre.
    const QPointF circle = window->View().ToScreen({114.02, 22.543099});
    bool bBlue = false;
    // The scan starts well outside the circle's centre and allows a few pixels on both sides of
    // the expected rim. The colour test is loose, since the line may be blended with the
    // background.
    for (int dx = 22; dx <= 32 && !bBlue; ++dx) {
        const QColor c = image.pixelColor(int(circle.x()) + dx, int(circle.y()));
        bBlue = c.blue() > 150 && c.red() < 120;
    }
    EXPECT_TRUE(bBlue);
    // Graticule lines: dashed grey-blue pixels somewhere in a column and row scan.
    int gridPixels = 0;
    // Eight whole rows are scanned, because a dashed line may have a gap in any single one of
    // them.
    for (int y = 100; y < 108; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            gridPixels +=
                (std::abs(c.red() - 0x9A) < 12 && std::abs(c.green() - 0xA8) < 12 && std::abs(c.blue() - 0xB8) < 12);
        }
    }
    EXPECT_GT(gridPixels, 0);
    // The count stems from the paint that grab() caused, so it is read after it.
    EXPECT_GT(window->VehiclesDrawn(), 0);
}

TEST_F(MapWindowTest, TilesComeFromTheWebServerStaleOnesAreCancelledAndAParentStandsIn) {
    platsim::CPlatSim sim;
    platsim::CPlatSim::Options options;
    ASSERT_TRUE(sim.Start(options));
    // The simulator picks its port when it starts, so the address can only be set after that and
    // before the loader makes requests.
    MAP_SetMapIPPort(u"127.0.0.1", sim.Http().Port());
    CTileLoader loader(0);
    const TileKey parent{3, 6, 3};
    loader.SetWanted({parent});
    // The request is under way as soon as the tile is wanted; the tile itself arrives once the
    // event loop runs.
    EXPECT_EQ(loader.InFlight(), 1);
    EXPECT_EQ(loader.Wanted(), 1);
    EXPECT_EQ(loader.LoadedWanted(), 0);
    QTRY_VERIFY(loader.Tile(parent) != nullptr);
    EXPECT_EQ(loader.LoadedWanted(), 1);
    EXPECT_EQ(loader.Tile(parent)->width(), 256);
    // A child tile that has not arrived: its parent's quarter stands in.
    QRectF source;
    // A key is zoom, column, row. Column 13 is 2 * 6 + 1 and row 7 is 2 * 3 + 1, so the child
    // covers the lower right quarter of tile 6, 3: the rectangle from (128, 128) with sides of
    // 128.
    EXPECT_EQ(loader.Ancestor({4, 13, 7}, &source), loader.Tile(parent));
    EXPECT_EQ(source, QRectF(128, 128, 128, 128));

    // Wanted tiles change before the first arrive: the first requests are dropped.
    loader.SetWanted({{10, 1, 1}, {10, 1, 2}});
    loader.SetWanted({{10, 5, 5}});
    // Three tiles were asked for in a row, but only the last one is still wanted and counts as
    // being fetched.
    EXPECT_EQ(loader.InFlight(), 1);
    QTRY_VERIFY(loader.Tile({10, 5, 5}) != nullptr);
    // Only the tiles the view wants now count, not the parent still in the cache.
    EXPECT_EQ(loader.Wanted(), 1);
    EXPECT_EQ(loader.LoadedWanted(), 1);
    // Gives a late answer to a dropped request time to come in; it must not end up in the cache.
    QTest::qWait(50);
    EXPECT_EQ(loader.Tile({10, 1, 1}), nullptr);
    sim.Stop();
}

TEST_F(MapWindowTest, FailedTilesAreAskedAgainAfterAGrowingDelay) {
    EXPECT_EQ(RetryDelayMs(1), 1000);
    EXPECT_EQ(RetryDelayMs(2), 2000);
    EXPECT_EQ(RetryDelayMs(4), 8000);
    // The delay doubles from one second and stops at a minute. At 30 failures plain doubling would
    // have passed the range of a 32-bit int long before.
    EXPECT_EQ(RetryDelayMs(30), 60000);
    MAP_SetMapIPPort(u"127.0.0.1", ClosedPort());
    qint64 now = 0;
    // The loader takes its time from this variable, so the test moves the clock by hand and needs
    // no real waiting.
    CTileLoader loader(0, nullptr, [&now] { return now; });
    const TileKey key{5, 1, 1};
    loader.SetWanted({key});
    QTRY_COMPARE(loader.Failures(key), 1);
    loader.RetryDue();  // not due yet
    EXPECT_EQ(loader.InFlight(), 0);
    now += 1000;
    loader.RetryDue();
    EXPECT_EQ(loader.InFlight(), 1);
    QTRY_COMPARE(loader.Failures(key), 2);
    // Two failures mean 2000 ms. One millisecond less must not start a request, and the last one
    // must.
    now += 1999;
    loader.RetryDue();
    EXPECT_EQ(loader.InFlight(), 0);
    now += 1;
    loader.RetryDue();
    EXPECT_EQ(loader.InFlight(), 1);
}

// A tile is a 256 x 256 picture in at most 1 MiB. Anything else fails, and a failed tile is asked again only
// when its delay is over, not on every change of the view.
TEST_F(MapWindowTest, OnlyTileSizedPicturesAreTilesAndARefusedOneWaitsForItsDelay) {
    testhttp::TestHttpServer server;
    // Defines map type 7, the number given to the loader below. Its address pattern turns zoom 5,
    // column 1, row 1 into /t/5-1-1.png, the form the server is scripted for. The file must be
    // there before the loader is made.
    testsupport::WriteFile(m_dir / "MapType.ini",
                           "[CONFIG]\nCOUNT=1\n[MAP_0]\nVALUE=7\nURL=" + server.BaseUrl() + "t/{z}-{x}-{y}.png\n");
    const std::string tile = Png(256, 256);
    const struct {
        const char* name;
        std::string body;
        bool bLoads;
    } cases[] = {
        {"a tile", tile, true},
        {"a larger picture", Png(512, 512), false},
        {"a tile in a body over 1 MiB", tile + std::string(kMaxTileBytes, '\0'), false},
        {"no picture", "<html>busy</html>", false},
    };
    // The clock stands still, so no retry delay can run out during the test.
    const qint64 now = 0;
    CTileLoader loader(7, nullptr, [&now] { return now; });
    int x = 0;
    for (const auto& c : cases) {
        // A column of its own for each case keeps one case's tile or failure from affecting the
        // next.
        const TileKey key{5, ++x, 1};
        const std::string target = "/t/5-" + std::to_string(x) + "-1.png";
        server.Set(target, testhttp::Ok(c.body));
        loader.SetWanted({key});
        QTRY_COMPARE_WITH_TIMEOUT(loader.InFlight(), 0, 10000);
        EXPECT_EQ(loader.Tile(key) != nullptr, c.bLoads) << c.name;
        EXPECT_EQ(loader.Failures(key), c.bLoads ? 0 : 1) << c.name;
        // The view moves away and back.
        loader.SetWanted({});
        // Wanting the tile again must not cause a request in either case: a loaded tile comes from
        // the cache, and a refused one waits for its delay.
        loader.SetWanted({key});
        EXPECT_EQ(loader.InFlight(), 0) << c.name;
        const std::vector<std::string> asked = server.Targets();
        EXPECT_EQ(std::count(asked.begin(), asked.end(), target), 1) << c.name;
    }
}

namespace {
// Global, because the diagnostic sink is a plain function with no argument to carry a collector.
std::vector<std::string> g_diagnostics;
void CollectDiagnostic(const std::string& text) {
    g_diagnostics.push_back(text);
}
}  // namespace

// A tile server that answers tile after tile wrongly is logged once for each way it is wrong, not a line a tile
// (nor a line at each retry).
TEST_F(MapWindowTest, RefusedTilesAreLoggedOnceForEachCause) {
    testhttp::TestHttpServer server;
    testsupport::WriteFile(m_dir / "MapType.ini",
                           "[CONFIG]\nCOUNT=1\n[MAP_0]\nVALUE=7\nURL=" + server.BaseUrl() + "t/{z}-{x}-{y}.png\n");
    const struct {
        const char* cause;
        std::string body;
    } cases[] = {
        {"a picture larger than a tile", Png(512, 512)},
        {"a picture smaller than a tile on a side", Png(256, 128)},
        {"more bytes than a tile can take", Png(256, 256) + std::string(kMaxTileBytes, '\0')},
        {"no picture that decodes", "<html>busy</html>"},
    };
    g_diagnostics.clear();
    platform::SetDiagnosticSink(&CollectDiagnostic);
    qint64 now = 0;
    CTileLoader loader(7, nullptr, [&now] { return now; });
    std::vector<TileKey> keys;
    for (const auto& c : cases) {
        for (int i = 0; i < 3; ++i) {
            // The number of keys so far serves as the column, so the four causes with three tiles
            // each get columns 0 to 11.
            const TileKey key{5, static_cast<int>(keys.size()), 1};
            server.Set("/t/5-" + std::to_string(key.x) + "-1.png", testhttp::Ok(c.body));
            keys.push_back(key);
        }
    }
    loader.SetWanted(keys);
    QTRY_COMPARE_WITH_TIMEOUT(loader.InFlight(), 0, 10000);
    // One minute is the longest delay there is, so the failed tiles are all due again.
    now += 60000;
    loader.RetryDue();
    QTRY_COMPARE_WITH_TIMEOUT(loader.InFlight(), 0, 10000);
    // The sink is taken out before the checks, so nothing that happens later adds to the list.
    platform::SetDiagnosticSink(nullptr);
    // Two failures for each of the 12 tiles make 24 refusals, against only four lines in the log.
    for (const TileKey& key : keys) EXPECT_EQ(loader.Failures(key), 2) << key.x;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        EXPECT_EQ(std::count_if(g_diagnostics.begin(), g_diagnostics.end(),
                                [&c](const std::string& line) {
                                    return line.find(std::string("map tiles refused: ") + c.cause + " (the first: ") !=
                                           std::string::npos;
                                }),
                  1);
    }
    // Together with the single match for each cause, this rules out any further line with another
    // text.
    EXPECT_EQ(g_diagnostics.size(), std::size(cases));
}

// Offline tiles are read and decoded on a worker: the view asks and goes on; the tile follows.
TEST_F(MapWindowTest, OfflineTilesAreDecodedOffTheUiThreadAndOnlyRegularFilesAreRead) {
    std::filesystem::create_directories(m_dir / "MapData/5/1");
    testsupport::WriteFile(m_dir / "MapData/5/1/1.png", Png(256, 256));
    testsupport::WriteFile(m_dir / "MapData/5/1/2.png", Png(300, 200));
    // Opening a FIFO to read normally blocks until someone opens it to write, and nobody does
    // here. The tile has to be refused for not being a regular file before such an open.
    ASSERT_EQ(mkfifo((m_dir / "MapData/5/1/3.png").c_str(), 0600), 0);
    const struct {
        int y;
        bool bLoads;
    } cases[] = {{1, true}, {2, false}, {3, false}};
    // Map type 1 is the offline one, read from the MapData folder and not from a server.
    CTileLoader loader(1);
    for (const auto& c : cases) {
        const TileKey key{5, 1, c.y};
        loader.SetWanted({key});
        // Directly after the request there is no tile yet, only one in flight. This holds for the
        // files that will be refused too, so their checks do not run on the UI thread either.
        EXPECT_EQ(loader.Tile(key), nullptr) << c.y;
        EXPECT_EQ(loader.InFlight(), 1) << c.y;
        QTRY_COMPARE(loader.InFlight(), 0);
        EXPECT_EQ(loader.Tile(key) != nullptr, c.bLoads) << c.y;
        EXPECT_EQ(loader.Failures(key), c.bLoads ? 0 : 1) << c.y;
    }
}

TEST_F(MapWindowTest, TileAddressesFollowMapTypeIniAndOfflineDataIsLookedFor) {
    testsupport::WriteFile(m_dir / "MapType.ini",
                           "[CONFIG]\nCOUNT=2\n[MAP_0]\nVALUE=0\nCaption_0=Street map\nCaption_1=街道地图\n"
                           "[MAP_1]\nVALUE=7\nURL=https://{host}/t/{z}-{x}-{y}.png\nCaption_0=Terrain\n");
    MAP_SetMapIPPort(u"10.0.0.5", 8080);
    // The ini file names type 0 but gives it no URL, and type 3 is not in it at all. Both fall
    // back to the server's standard address pattern.
    EXPECT_EQ(CTileSource(0).UrlOf(12, 3, 4).toString(), "http://10.0.0.5:8080/tiles/0/12/3/4.png");
    EXPECT_EQ(CTileSource(3).UrlOf(12, 3, 4).toString(), "http://10.0.0.5:8080/tiles/3/12/3/4.png");
    // The {host} mark stands for address and port together, while the scheme is the one written in
    // the file.
    EXPECT_EQ(CTileSource(7).UrlOf(5, 6, 7).toString(), "https://10.0.0.5:8080/t/5-6-7.png");
    const QUrl offline = CTileSource(1).UrlOf(12, 3, 4);
    EXPECT_TRUE(offline.isLocalFile());
    EXPECT_EQ(offline.toLocalFile(), QString::fromStdString(m_dir.Folder()) + "MapData/12/3/4.png");
    EXPECT_EQ(MapTypeCaption(7), "Terrain");
    SetMapLanguage(u"chinese");
    EXPECT_EQ(MapTypeCaption(0), "街道地图");
    // A type without a caption gets a general text with its number, in the current language.
    EXPECT_EQ(MapTypeCaption(9), "地图类型 9");
    SetMapLanguage(u"english");

    EXPECT_EQ(MAP_IsInstallMapInfo(), 1);
    std::filesystem::create_directories(m_dir / "MapData/12/3");
    // Empty folders do not count as map data: the answer stays 1, for not installed, until there
    // is a tile file.
    EXPECT_EQ(MAP_IsInstallMapInfo(), 1);
    // The content is no picture. Only the presence of the file is looked at here, not whether it
    // decodes.
    testsupport::WriteFile(m_dir / "MapData/12/3/4.png", "x");
    EXPECT_EQ(MAP_IsInstallMapInfo(), 0);
}

TEST_F(MapWindowTest, AnOfflineTileWhosePlaceAFifoTookFailsAtOnce) {
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(Qt::green);
    std::filesystem::create_directories(m_dir / "MapData/12/3");
    ASSERT_TRUE(tile.save(QString::fromStdString((m_dir / "MapData/12/3/4.png").string())));
    // A read that waited for a writer would wait 60 s: far past what a busy machine takes for the rest.
    testsupport::ScopedFifo fifo(m_dir / "MapData/12/3/5.png", 60000);
    ASSERT_TRUE(fifo.Made());
    CTileLoader loader(1);
    const auto start = std::chrono::steady_clock::now();
    loader.SetWanted({{12, 3, 4}, {12, 3, 5}});
    // Asking must return at once. Had the read of the FIFO run on this thread, it would have
    // waited the full 60 s and missed this bound.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(10000));
    // Both are read on worker threads; the FIFO's fails well before its writer would give up.
    QTRY_VERIFY_WITH_TIMEOUT(loader.Tile({12, 3, 4}) != nullptr && loader.Failures({12, 3, 5}) == 1, 20000);
    // The good tile next to the FIFO must still load, with its own green content.
    EXPECT_EQ(loader.Tile({12, 3, 4})->pixelColor(5, 5), QColor(Qt::green));
    EXPECT_EQ(loader.Tile({12, 3, 5}), nullptr);
}

TEST_F(MapWindowTest, TrackLayersGrowOnDrawAndTheirMarkersAreSelectable) {
    m_map = MakeMap();
    CMapWindow* window = Window();
    void* track = nullptr;
    ASSERT_EQ(MAP_TKInsertTrack(m_map, &track), 0);
    EXPECT_EQ(MAP_TKSetTrackColor(track, u"FF0000"), 0);
    // Colours are given as six hex digits; names are refused.
    EXPECT_EQ(MAP_TKSetTrackColor(track, u"red"), 1);
    EXPECT_EQ(MAP_TKPushPoint(track, u"114.05", u"22.54"), 0);
    EXPECT_EQ(MAP_TKPushPoint(track, u"114.06", u"22.55"), 0);
    EXPECT_EQ(MAP_TKPushPoint(track, u"bad", u"22.55"), 1);
    // A reference into the scene's own container. It is valid only until the track is deleted
    // below and must not be used after that.
    const MapTrack& layer = window->Scene().Tracks().begin()->second;
    EXPECT_EQ(layer.nDrawn, 0u);  // pushed points wait for the draw
    EXPECT_EQ(MAP_TKDrawPoint(track), 0);
    EXPECT_EQ(layer.nDrawn, 2u);
    // The number -1 selects the current position, which exists only after marker 1000 has been
    // inserted and updated below.
    EXPECT_EQ(MAP_TKSelectMarker(track, -1), 1);  // no current position yet
    EXPECT_EQ(MAP_TKInsertMarker(track, 1000, 2), 0);
    EXPECT_EQ(MAP_TKUpdateMarker(track, 1000, u"Bus 1", u"120.5", u"30.25", 2, 0, u"", u"<b>tip</b>", 0, u"", u""), 0);
    // Marker 5 was never inserted, and updating does not create it.
    EXPECT_EQ(MAP_TKUpdateMarker(track, 5, u"x", u"120.5", u"30.25", 2, 0, u"", u"", 0, u"", u""), 1);
    EXPECT_EQ(MAP_TKSelectMarker(track, -1), 0);
    EXPECT_NEAR(window->View().Centre().lon, 120.5, 1e-6);  // panned into view
    EXPECT_EQ(MAP_TKDeleteTrack(track), 0);
    EXPECT_EQ(MAP_TKDeleteTrack(track), 1);
    // The handle of a deleted track is refused, like that of a freed map.
    EXPECT_EQ(MAP_TKPushPoint(track, u"114.05", u"22.54"), 1);
    EXPECT_TRUE(window->Scene().Tracks().empty());
}

// A slow paint (a large fleet drawn) spaces the next scene frame out to four times its cost, so vehicle updates
// leave the UI thread most of its time; a quick one keeps the frame rate, a very slow one at most 4 frames a second.
TEST(MapFramePacingTest, SceneFramesWaitFourPaintsWithinTheFrameRateAndAQuarterSecond) {
    // The wait is four times the paint, held between 16 and 250 ms: 3 ms gives 12, raised to 16;
    // 62 ms gives 248, just under the limit; 100 ms gives 400, cut to 250.
    const std::pair<int, int> cases[] = {{0, 16}, {3, 16}, {10, 40}, {30, 120}, {62, 248}, {100, 250}};
    for (const auto& [paintMs, waitMs] : cases) EXPECT_EQ(CMapWindow::SceneFrameMs(paintMs), waitMs) << paintMs;
}
