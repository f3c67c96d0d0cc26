// The map object editor and the coordinate list: what the editor shows for each shape, its checks, and the
// objects and lines it sends to platsim on loopback (with the server's answers), and the coordinate list's
// rows and results.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QStringList>

#include "ShellTestSupport.h"
#include "SimSession.h"
#include "controls/ColorPalette.h"
#include "controls/ColorPicker.h"
#include "controls/ControlsEnv.h"
#include "controls/MultiListCtrl.h"
#include "controls/XCombo.h"
#include "controls/XEdit.h"
#include "common/ShellHelpers.h"
#include "foundation/ConfigLumivoINI.h"
#include "map/objects/DlgMarkerPoint.h"
#include "map/objects/DlgUpdateMarker.h"
#include "model/MgrConfig.h"
#include "model/ModelRecords.h"
#include "platform/ui/DlgItem.h"

using shelltest::English;
using testsupport::SimSession;

namespace {

// Looks a control up by its id and casts it to T. qobject_cast gives null when the id is unknown
// or the control is of another class, and the callers use the result unchecked, so id and T have
// to match the dialog.
template <class T>
T* Item(QWidget* dialog, int id) {
    return qobject_cast<T*>(platform::ui::GetDlgItem(dialog, id));
}

// Calls the click slot by name through the meta-object, so the control's class need not be known.
// Caller and control share the test's thread, so the handler has run by the time this returns and
// the next line can check its immediate effects.
void Click(QWidget* dialog, int id) {
    QMetaObject::invokeMethod(platform::ui::GetDlgItem(dialog, id), "click");
}

// Catches the message tips that the editor would show and keeps their texts in m_tips, in order.
// The hook answers IDOK at once, so a tip neither blocks a test nor needs a user.
class MarkerEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::PrepareEnvironment();
        controls::SetMsgTipHook([this](int, const QString& text) {
            m_tips << text;
            return IDOK;
        });
    }
    // The hook captures this fixture, which is destroyed after the test. Left in place, a later
    // tip would write to a m_tips that no longer exists.
    void TearDown() override { controls::SetMsgTipHook({}); }
    QStringList m_tips;
};

// The read-only edits show a point's bare values, a circle's centre (with its radius) and the first and
// last corners of other areas and of lines.
TEST_F(MarkerEditorTest, ShowsTheShapesCoordinates) {
    // The third text is a colour except for kind 10, where it is the radius. The last case has
    // three longitudes but two latitudes, so its last corner is 2,5: the third longitude has no
    // partner and is passed over.
    const struct {
        int mode, kind;
        const char *lons, *lats, *third;
        const char *first, *last;
        bool radius;
        int title;
    } cases[] = {
        {1, 1, "113.9", "22.5", "FF0000", "113.9", "22.5", false, 69401},
        {1, 10, "113.9", "22.5", "250", "113.9,22.5", "113.9,22.5", true, 69416},
        {1, 2, "113.9,114.0", "22.5,22.6", "FF0000", "113.9,22.5", "114.0,22.6", false, 69410},
        {1, 3, "1,2,3", "4,5,6", "FF0000", "1,4", "3,6", false, 69411},
        {2, 9, "1,2,3", "4,5", "00FF00", "1,4", "2,5", false, 69414},
    };
    for (const auto& c : cases) {
        CDlgMarkerPoint editor;
        editor.SetMode(c.mode);
        editor.SetDrawnShape(c.kind, c.lons, c.lats, c.third);
        editor.Create();
        EXPECT_EQ(Item<QLineEdit>(&editor, 1000)->text(), c.first) << c.kind;
        EXPECT_EQ(Item<QLineEdit>(&editor, 1001)->text(), c.last) << c.kind;
        EXPECT_FALSE(Item<QLineEdit>(&editor, 1000)->isEnabled());
        // isVisibleTo tells whether the edit would show along with its editor, so the check does
        // not depend on the editor being on the screen.
        EXPECT_EQ(Item<QLineEdit>(&editor, 1005)->isVisibleTo(&editor), c.radius) << c.kind;
        if (c.radius) {
            EXPECT_EQ(Item<QLineEdit>(&editor, 1005)->text(), "250");
        }
        EXPECT_EQ(editor.windowTitle(), English(c.title)) << c.kind;
        EXPECT_EQ(Item<QComboBox>(&editor, 1027)->count(), 11);
        EXPECT_TRUE(Item<QCheckBox>(&editor, 1382)->isChecked());
    }
}

// The base fixture starts no session, so the name check has to stop the editor on its own. Sending
// disables the name edit, so finding it still enabled shows that no request was begun.
TEST_F(MarkerEditorTest, EmptyNameStaysOpenAndSendsNothing) {
    CDlgMarkerPoint editor;
    editor.SetDrawnShape(1, "113.9", "22.5", "FF0000");
    editor.Create();
    // Blanks alone count as an empty name.
    Item<QLineEdit>(&editor, 1002)->setText("   ");
    Click(&editor, IDOK);
    EXPECT_EQ(m_tips, QStringList{English(69407)});
    // A result of 0 means the editor has not ended; the tests below wait for it to change.
    EXPECT_EQ(editor.result(), 0);
    EXPECT_TRUE(Item<QLineEdit>(&editor, 1002)->isEnabled());
}

// Adds a running session to the tip recording. The base SetUp goes first so that the hook is in
// place before anything can raise a tip, and a failed start ends SetUp fatally, so the test body
// is not run.
class MarkerEditorSimTest : public MarkerEditorTest {
protected:
    void SetUp() override {
        MarkerEditorTest::SetUp();
        ASSERT_TRUE(m_session.Start());
    }
    SimSession m_session;
};

// A circle goes out as 672 bytes: the fields, colour "FF0000" for red, the chosen category's code, the
// radius and the coordinate system of the map type; the server's id comes back and the editor ends with OK.
TEST_F(MarkerEditorSimTest, SavedObjectReachesPlatsimAndTakesItsId) {
    // Counted first because the table may already hold objects; the test then looks for exactly
    // one more, at the back.
    const size_t before = m_session.Sim().MapTables().Objects().size();
    CDlgMarkerPoint editor;
    editor.SetDrawnShape(10, "113.950000", "22.560000", "300");
    editor.Create();
    // The blanks around the name are trimmed before sending: platsim receives "Yard".
    Item<QLineEdit>(&editor, 1002)->setText(QStringLiteral(" Yard "));
    Item<QLineEdit>(&editor, 1003)->setText(QStringLiteral("<b>gate</b>"));
    Item<QComboBox>(&editor, 1027)->setCurrentIndex(8);  // text 69434: code 11
    // Typed over the drawn radius of 300, so the 450 found in the record shows that the edit's
    // text is what gets sent.
    Item<QLineEdit>(&editor, 1005)->setText("450");
    Item<CColorPicker>(&editor, 1004)->SetColor(RGB(255, 0, 0));
    Click(&editor, IDOK);
    // Checked before any waiting: the editor locks its fields and extends its title while the
    // answer is outstanding, which keeps the name from changing under a request.
    EXPECT_FALSE(Item<QLineEdit>(&editor, 1002)->isEnabled());
    EXPECT_EQ(editor.windowTitle(), English(69416) + " - " + English(10032));
    ASSERT_TRUE(SimSession::WaitFor([&] { return editor.result() != 0; }));
    EXPECT_EQ(editor.result(), IDOK);
    EXPECT_EQ(m_tips, QStringList{English(10030)});

    const auto objects = m_session.Sim().MapTables().Objects();
    ASSERT_EQ(objects.size(), before + 1);
    const std::vector<uint8_t>& sent = objects.back();
    ASSERT_EQ(sent.size(), 672u);
    EXPECT_EQ(model::ReadI32(sent, 0), editor.Object().id);
    EXPECT_NE(editor.Object().id, 0);
    EXPECT_EQ(model::ReadI32(sent, 4), 10);
    EXPECT_EQ(model::ReadI32(sent, 8), 11);
    EXPECT_EQ(model::ReadI32(sent, 16), 1);
    EXPECT_EQ(model::ReadText(sent, 20, 32), "Yard");
    EXPECT_EQ(model::ReadText(sent, 52, 256), "113.950000");
    EXPECT_EQ(model::ReadText(sent, 564, 10), "FF0000");
    EXPECT_EQ(model::ReadText(sent, 574, 64), "<b>gate</b>");
    // Two bytes, low one first: 450 is 0x01C2, stored as C2 01, and 0xC2 | 0x01 << 8 is 194 + 256.
    // The shift binds tighter than the or.
    EXPECT_EQ(sent[638] | sent[639] << 8, 450);
    EXPECT_EQ(sent[640] | sent[641] << 8, mapobjects::CoordSystemOfMapType(g_ConfigLumivoINI.GetMapType()));

    // Reopened, the object shows its category's entry again.
    CDlgMarkerPoint again;
    // The record goes in before the texts are loaded and the controls created, so that they can be
    // filled from it.
    again.SetObjectRecord(editor.GetObjectRecord());
    again.LoadTexts(CDlgMarkerPoint::kModeObject);
    again.Create();
    EXPECT_EQ(Item<QComboBox>(&again, 1027)->currentIndex(), 8);
    EXPECT_EQ(Item<QLineEdit>(&again, 1002)->text(), "Yard");
}

// The marker picture of the saved id: an earlier one goes when none was chosen, a chosen one is copied there.
TEST_F(MarkerEditorSimTest, PictureFileFollowsTheSavedObject) {
    shelltest::ScopedFolders folders;
    g_MgrConfig.InitUser(QStringLiteral("demo"), QStringLiteral("127.0.0.1"));
    const QString picture = MarkerPicturePath(101);
    // ASSERT_TRUE returns only from this lambda, which it may do because the lambda returns
    // nothing. A failed save is reported, but the test itself runs on.
    const auto write = [](const QString& path, Qt::GlobalColor colour) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path, "JPG"));
    };
    // The two pictures differ in colour, so the comparison at the end can tell a copy of the
    // chosen one from the earlier file left in place.
    write(picture, Qt::red);
    const QString chosen = g_MgrConfig.GetMarkerPictureDir() + QStringLiteral("chosen.jpg");
    write(chosen, Qt::blue);
    // The order matters. The first pass has to remove the picture written above, and the second
    // puts the chosen one in its place. The other way round, the last pass would leave no file for
    // the comparison after the loop.
    for (const bool withPicture : {false, true}) {
        CDlgMarkerPoint editor;
        mapobjects::MapObjectFields station;
        // The object already has an id, and saving must keep it; that is why the picture's path
        // could be worked out before the loop.
        station.id = 101;
        station.type = 1;
        station.name = QStringLiteral("Fire station North");
        station.longitudes = QStringLiteral("113.95");
        station.latitudes = QStringLiteral("22.6");
        editor.SetObjectRecord(mapobjects::WriteMapObject(station));
        editor.LoadTexts(CDlgMarkerPoint::kModeObject);
        if (withPicture) editor.SetPictureFile(chosen);
        editor.Create();
        Click(&editor, IDOK);
        ASSERT_TRUE(SimSession::WaitFor([&] { return editor.result() != 0; }));
        EXPECT_EQ(editor.Object().id, 101);
        EXPECT_EQ(QFile::exists(picture), withPicture);
    }
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QFile original(chosen);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // Compares whole files byte for byte, not just that a picture exists at the path.
    EXPECT_EQ(file.readAll(), original.readAll());
}

TEST_F(MarkerEditorSimTest, RefusedObjectShowsTheResultAndEnablesTheEditorAgain) {
    // Queued before the click, so the refusal is waiting when the request arrives.
    m_session.Sim().Commands().Queue(6, 19, platsim::CCommandResponder::Answer::WithResult(5));
    CDlgMarkerPoint editor;
    editor.SetDrawnShape(1, "113.9", "22.5", "FF0000");
    editor.Create();
    Item<QLineEdit>(&editor, 1002)->setText("Gate");
    Click(&editor, IDOK);
    // Waits for the tip and not for the result, which stays 0 after a refusal and would let the
    // wait run out.
    ASSERT_TRUE(SimSession::WaitFor([&] { return !m_tips.isEmpty(); }));
    EXPECT_EQ(m_tips, QStringList{English(10525) + English(10531)});
    EXPECT_EQ(editor.result(), 0);
    EXPECT_TRUE(Item<QLineEdit>(&editor, 1002)->isEnabled());
    // The title is back to its plain text, without the part added while sending.
    EXPECT_EQ(editor.windowTitle(), English(69401));
}

// A line drawn as kind 9 goes out with header type 4 and takes the id the server gave it.
TEST_F(MarkerEditorSimTest, LineGoesWithHeaderTypeFourAndTakesItsId) {
    const size_t before = m_session.Sim().MapTables().Lines().size();
    CDlgMarkerPoint editor;
    // The mode decides which record is filled and sent: here the result is read from Line(), not
    // Object().
    editor.SetMode(CDlgMarkerPoint::kModeLine);
    editor.SetDrawnShape(9, "113.9,114.0,114.1", "22.5,22.6,22.7", "FF0000");
    editor.Create();
    Item<QLineEdit>(&editor, 1002)->setText("Route 9");
    Click(&editor, IDOK);
    ASSERT_TRUE(SimSession::WaitFor([&] { return editor.result() != 0; }));
    EXPECT_EQ(editor.result(), IDOK);
    EXPECT_EQ(m_tips, QStringList{English(10030)});
    const auto lines = m_session.Sim().MapTables().Lines();
    ASSERT_EQ(lines.size(), before + 1);
    // The drawn kind 9 is not what is stored: the header's type is 4, in platsim's copy and in the
    // editor's own.
    EXPECT_EQ(model::ReadI32(lines.back(), 4), 4);
    EXPECT_EQ(model::ReadText(lines.back(), 20, 32), "Route 9");
    // The longitudes start at 672, straight after a header as long as a whole object record.
    EXPECT_EQ(model::ReadText(lines.back(), 672, 110000), "113.9,114.0,114.1");
    EXPECT_EQ(editor.Line().header.id, model::ReadI32(lines.back(), 0));
    EXPECT_EQ(editor.Line().header.type, 4);
}

// Unlike a refused object, whose tip joins two texts, a failed line shows a single one. The editor
// again stays open with its name edit enabled, so the user can try once more.
TEST_F(MarkerEditorSimTest, FailedLineShowsItsTextAndEnablesTheEditorAgain) {
    m_session.Sim().UserData().ForceResult(6, 25, 3, 10);  // every try
    CDlgMarkerPoint editor;
    editor.SetMode(CDlgMarkerPoint::kModeLine);
    editor.SetDrawnShape(9, "1,2", "3,4", "FF0000");
    editor.Create();
    Item<QLineEdit>(&editor, 1002)->setText("Route");
    Click(&editor, IDOK);
    ASSERT_TRUE(SimSession::WaitFor([&] { return !m_tips.isEmpty(); }));
    EXPECT_EQ(m_tips, QStringList{English(69415)});
    EXPECT_EQ(editor.result(), 0);
    EXPECT_TRUE(Item<QLineEdit>(&editor, 1002)->isEnabled());
}

// The coordinate list: a circle is one row with its radius; uneven lists give the shorter count of rows;
// edited rows come back to the editor.
class CoordinateListEditor : public CDlgMarkerPoint {
public:
    // Plays the user's part in the coordinate list. It must be set before EditCoordinates is
    // called, since calling an empty std::function throws.
    std::function<int(CDlgUpdateMarker&)> run;

protected:
    // Replaces running the dialog, so the test needs no user. The returned code decides what the
    // editor does next: IDOK takes the rows over, IDCANCEL drops them.
    int RunCoordinateList(CDlgUpdateMarker& list) override { return run(list); }
};

TEST_F(MarkerEditorTest, CoordinateListRowsAndResults) {
    CDlgUpdateMarker circle;
    circle.SetData("113.9", "22.5", 10, 300);
    circle.Create();
    ASSERT_EQ(circle.List()->GetItemCount(), 1);
    EXPECT_EQ(circle.List()->GetItemText(0, 0), English(82307));
    EXPECT_EQ(circle.List()->GetItemText(0, 3), "300");
    EXPECT_NE(circle.List()->Cell(0, 3), nullptr);
    EXPECT_EQ(circle.windowTitle(), English(82310));

    CoordinateListEditor editor;
    // Three longitudes against two latitudes give two rows, and the longitude 3 never reaches the
    // list.
    editor.SetDrawnShape(3, "1,2,3", "4,5", "FF0000");
    editor.Create();
    editor.run = [](CDlgUpdateMarker& list) {
        list.Create();
        EXPECT_EQ(list.List()->GetItemCount(), 2);
        EXPECT_EQ(list.List()->GetItemText(1, 0), English(82309) + "2");
        // Row 1 is the second vertex and column 1 its longitude, so 2 becomes 2.5.
        list.List()->SetItemText(1, 1, "2.5");
        QMetaObject::invokeMethod(platform::ui::GetDlgItem(&list, IDOK), "click");
        return list.result();
    };
    editor.EditCoordinates();
    // The lists are rebuilt from the rows: the edited 2.5 is in, and the unpaired 3 is gone for
    // good.
    EXPECT_EQ(editor.Object().longitudes, "1,2.5");
    EXPECT_EQ(editor.Object().latitudes, "4,5");
    EXPECT_EQ(editor.Object().radius, 0);
    // The read-only edit for the last corner follows the new coordinates at once.
    EXPECT_EQ(Item<QLineEdit>(&editor, 1001)->text(), "2.5,5");
    // Cancel leaves the object as it was.
    editor.run = [](CDlgUpdateMarker&) { return IDCANCEL; };
    // The same editor is used again, so the value to keep is the edited one from the first run,
    // not the drawn "1,2,3".
    editor.EditCoordinates();
    EXPECT_EQ(editor.Object().longitudes, "1,2.5");
}

}  // namespace
