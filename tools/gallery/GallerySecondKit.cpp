// The second kit in the gallery: trees with mixed checks, the status list sorted and selected, the edit
// list and the multi-column list with their editors open, the combo box closed and open, the sliders, the
// pictures, the time-range picker, the colour picker with its palette open and the small controls.

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include "Gallery.h"
#include "controls/AdvComboBox.h"
#include "controls/BitmapSlider.h"
#include "controls/CDlgTimeRangle.h"
#include "controls/ColorPalette.h"
#include "controls/ColorPicker.h"
#include "controls/ControlsEnv.h"
#include "controls/DGTreeCtrl.h"
#include "controls/DragListCtrl.h"
#include "controls/DropWnd.h"
#include "controls/EditItem.h"
#include "controls/EditList.h"
#include "controls/ImageList.h"
#include "controls/MultiListCtrl.h"
#include "controls/MutiTreeCtrl.h"
#include "controls/MyEditBrowseCtrl.h"
#include "controls/MySliderControl.h"
#include "controls/NumEdit.h"
#include "controls/PicZoomCtrl.h"
#include "controls/ProSliderCtrl.h"
#include "controls/StPictureEx.h"
#include "controls/TransparentStatic.h"
#include "controls/WndSlider.h"
#include "controls/XCombo.h"
#include "controls/XEdit.h"
#include "controls/XGroupBox.h"
#include "controls/XListCtrl.h"
#include "platform/WindowHooks.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

namespace {

// A white window as a dialog's body, holding the control being shown.
class Host : public QWidget {
public:
    // QPalette built from one colour uses it for the Window role too, and autoFillBackground makes
    // Qt paint that role behind the children. The background argument therefore decides what shows
    // around a control, and a later setPalette can replace it.
    explicit Host(QSize size, QColor background = Qt::white) {
        setAutoFillBackground(true);
        setPalette(QPalette(background));
        resize(size);
    }
};

// Showing the widget and running the event loop once lets pending layout and paint work finish
// before the grab. grab() draws the widget and its child widgets but no separate top-level window,
// so drop lists and palettes need SnapWithPopups. The widget stays visible afterwards, and a
// second Snap of it is fine.
QPixmap Snap(QWidget* w) {
    w->show();
    QApplication::processEvents();
    QPixmap picture = w->grab();
    return picture;
}

// The window with its pop-ups (drop lists, palettes) where they lie on the screen.
QPixmap SnapWithPopups(QWidget* host, std::initializer_list<QWidget*> popups) {
    // Only the host is shown here: the caller must have opened every pop-up already, and none may
    // be null.
    host->show();
    QApplication::processEvents();
    // The area grows to the smallest rectangle in screen coordinates that holds the host and the
    // pop-ups. With a 200x44 host at (100,100) and a 170x120 list at (110,132), it starts at
    // (100,100) and measures 200x152.
    QRect area(host->mapToGlobal(QPoint(0, 0)), host->size());
    for (QWidget* p : popups) area |= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
    QPixmap picture(area.size());
    // The joint rectangle can have corners that no window covers; without the fill those pixels
    // would be undefined.
    picture.fill(QColor(236, 236, 236));
    QPainter painter(&picture);
    // Subtracting the area's top-left turns screen positions into picture positions: the list at
    // (110,132) in an area starting at (100,100) is drawn at (10,32). The host goes first so that
    // the pop-ups lie over it.
    painter.drawPixmap(host->mapToGlobal(QPoint(0, 0)) - area.topLeft(), host->grab());
    for (QWidget* p : popups) painter.drawPixmap(p->mapToGlobal(QPoint(0, 0)) - area.topLeft(), p->grab());
    return picture;
}

// A camera picture to show: road, verge, a bus and the stamp a recorder writes on its frames.
const QString& SamplePicture() {
    // The folder must be declared before the path, which is built from it. Being static, it lasts
    // until the program ends and is then removed with the picture, so the returned path stays
    // usable for the whole run.
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("ch1.png"));
    // The first call draws the picture and later calls find the file. If saving failed, the next
    // call draws it again.
    if (!QFile::exists(path)) {
        QImage image(352, 288, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient sky(0, 0, 0, 120);
        sky.setColorAt(0, QColor(120, 170, 220));
        sky.setColorAt(1, QColor(200, 225, 245));
        p.fillRect(0, 0, 352, 120, sky);
        p.fillRect(0, 120, 352, 168, QColor(96, 150, 80));
        // The road is a trapezium centred on x = 176, half the picture's width: 52 pixels wide at
        // the horizon (150 to 202) and 308 at the bottom edge (22 to 330). The dashed line below
        // runs down the same centre.
        QPolygon road;
        road << QPoint(150, 120) << QPoint(202, 120) << QPoint(330, 288) << QPoint(22, 288);
        p.setBrush(QColor(90, 90, 95));
        p.setPen(Qt::NoPen);
        p.drawPolygon(road);
        p.setPen(QPen(QColor(240, 240, 240), 3, Qt::DashLine));
        p.drawLine(176, 122, 176, 288);
        p.fillRect(QRect(190, 150, 70, 50), QColor(230, 190, 40));
        p.fillRect(QRect(196, 158, 58, 16), QColor(60, 90, 120));
        p.setPen(Qt::white);
        p.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
        p.drawText(8, 20, QStringLiteral("CH1  2024-05-01 10:07:31"));
        // The painter is still in scope here, so painting is ended by hand before the image is
        // written out.
        p.end();
        image.save(path);
    }
    return path;
}

CImageList& CheckStateImages() {
    // One list serves all the trees. They are handed its address, so it has to outlive them, which
    // a static does. The strip is loaded while the list is empty, so a failed load is tried again
    // on the next call.
    static CImageList list;
    if (list.GetImageCount() == 0)
        list.CreateFromStrip(controls::SkinFile(QStringLiteral("res_139.png")), 13, RGB(255, 255, 255));
    return list;
}

// The number goes in after the language is chosen, so both texts need a %1: Channel(3) gives "CH3"
// or "通道3".
QString Channel(int n) {
    return Sample("CH%1", "通道%1").arg(n);
}

// Tree items keep the number of their state image in bits 12 to 15 of the state, so Box(1) is
// 0x1000 and Box(3) is 0x3000. Box(0) sets no bits, which means no state image. The result is for
// use with TVIS_STATEIMAGEMASK.
UINT Box(int index) {
    return INDEXTOSTATEIMAGEMASK(static_cast<UINT>(index));
}

// company / depot / line / vehicles with their channels
template <typename Tree>
void FillFleet(Tree* tree, bool mixed) {
    // The first mask says that only the text and the state are given, so the zeros for the images
    // and the item data don't count. TVI_LAST keeps siblings in the order of the calls.
    auto add = [tree](const QString& text, HTREEITEM under, int box) {
        return tree->InsertItem(TVIF_TEXT | TVIF_STATE, text, 0, 0, Box(box), TVIS_STATEIMAGEMASK, 0, under, TVI_LAST);
    };
    const HTREEITEM company = add(Sample("Harbour Transit", "港湾公交"), TVI_ROOT, 1);
    const HTREEITEM depot = add(Sample("North depot", "北区车场"), company, 1);
    const HTREEITEM bus1 = add(QStringLiteral("B-12345"), depot, 1);
    // Remembers the handle of the first bus's CH1, which the mixed state changes further down.
    HTREEITEM first = nullptr;
    for (int i = 1; i <= 4; ++i) {
        const HTREEITEM c = add(Channel(i), bus1, 1);
        if (first == nullptr) first = c;
    }
    const HTREEITEM bus2 = add(QStringLiteral("B-20817"), depot, 1);
    for (int i = 1; i <= 2; ++i) add(Channel(i), bus2, 1);
    // The one item added with index 0, and so without a box of its own, beside items that have
    // one.
    add(Sample("Spare vehicles", "备用车辆"), company, 0);
    tree->expandAll();
    // Runs once the whole tree exists. Box 3 goes to one channel of the first bus and to the whole
    // second bus, while CH2 to CH4 of the first were added with box 1, so the depot has both kinds
    // beneath it.
    if (mixed) {
        tree->SetCheckState(first, Box(3), TVIS_STATEIMAGEMASK, TRUE);
        tree->SetCheckState(bus2, Box(3), TVIS_STATEIMAGEMASK, TRUE);
        tree->SelectItem(bus2);
    }
}

std::vector<Shot> TreeShots() {
    std::vector<Shot> shots;
    // Each state gets a new host and a new tree, so nothing carries over from one shot to the
    // next. The controls are made with new but belong to the host, which deletes them at the end
    // of the pass; by then the shot holds its own picture. The other groups work the same way.
    for (const char* state : {"mixed", "all_checked", "unchecked_focused"}) {
        Host host(QSize(240, 230));
        auto* tree = new CDGTreeCtrl(&host);
        tree->setGeometry(4, 4, 232, 222);
        tree->SetImageList(&CheckStateImages(), TVSIL_STATE);
        // The names are wrapped in QLatin1String so that == compares the text; between two plain
        // char pointers it would compare addresses.
        FillFleet(tree, QLatin1String(state) == QLatin1String("mixed"));
        if (QLatin1String(state) == QLatin1String("all_checked"))
            tree->SetCheckState(tree->GetRootItem(), Box(3), TVIS_STATEIMAGEMASK, TRUE);
        // The host is shown before the tree asks for the focus, and Snap's own show() then changes
        // nothing. The first child of the root item is the North depot, so that row is selected.
        if (QLatin1String(state) == QLatin1String("unchecked_focused")) {
            host.show();
            tree->setFocus();
            tree->SelectItem(tree->GetChildItem(tree->GetRootItem()));
        }
        shots.push_back({"checktree", state, Snap(&host)});
    }
    Host host(QSize(240, 230));
    auto* muti = new CMutiTreeCtrl(&host);
    muti->setGeometry(4, 4, 232, 222);
    muti->SetImageList(&CheckStateImages(), TVSIL_STATE);
    // Only the parent is given a state image here; the three children below are inserted with just
    // a text and a parent. The parent's box is switched from 1 to 3 once they are all in.
    const HTREEITEM alarms = muti->InsertItem(TVIF_TEXT | TVIF_STATE, Sample("Alarm shields", "报警屏蔽"), 0, 0, Box(1),
                                              TVIS_STATEIMAGEMASK, 0, TVI_ROOT, TVI_LAST);
    for (const char* name : {"Overspeed", "Fatigue driving", "Video lost"}) {
        // The last text is what remains when neither comparison matches, so a name added to the
        // loop needs a branch of its own here.
        const char* zh = QLatin1String(name) == QLatin1String("Overspeed")         ? "超速"
                         : QLatin1String(name) == QLatin1String("Fatigue driving") ? "疲劳驾驶"
                                                                                   : "视频丢失";
        muti->InsertItem(Sample(name, zh), alarms);
    }
    muti->expandAll();
    muti->SetCheckState(alarms, Box(3), TVIS_STATEIMAGEMASK, TRUE);
    shots.push_back({"mutitree", "first_child_box", Snap(&host)});
    return shots;
}

// Expects a list that has no columns or rows yet, since the columns are inserted at fixed
// positions 0 to 5.
void FillStatusList(CXListCtrl* list, bool checkboxes) {
    if (checkboxes) list->SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    list->InsertColumn(0, Sample("Vehicle", "车辆"), LVCFMT_LEFT, 96);
    list->InsertColumn(1, Sample("Speed", "速度"), LVCFMT_LEFT, 62);
    list->InsertColumn(2, Sample("Time", "时间"), LVCFMT_LEFT, 130);
    list->InsertColumn(3, Sample("Position", "位置"), LVCFMT_LEFT, 150);
    // The last two columns have no width, so the id and the status stay out of sight.
    // SetKeyColumns names them by index: a column put in before them means changing the 4 and the
    // 5 as well.
    list->InsertColumn(4, QStringLiteral("id"), LVCFMT_LEFT, 0);
    list->InsertColumn(5, QStringLiteral("status"), LVCFMT_LEFT, 0);
    list->SetKeyColumns(4, 5);
    // Only the position has two texts; vehicle, speed and time read the same in both languages and
    // are plain ASCII, as fromLatin1 below expects.
    struct Row {
        const char* vehicle;
        const char* speed;
        const char* time;
        const char* en;
        const char* zh;
        int status;
    };
    // The rows are in order of neither speed nor time, so a sorted shot differs from the unsorted
    // one. The statuses cover 0 to 4, with 1 used twice.
    const Row rows[] = {
        {"B-12345", "42", "24-05-01 10:07:31", "Harbour Rd 18", "港湾路18号", 1},
        {"B-20817", "0", "24-05-01 09:58:02", "North depot", "北区车场", 2},
        {"B-31006", "97", "24-05-01 10:07:29", "Ring Rd East", "东环路", 3},
        {"B-40552", "12", "24-05-01 10:06:55", "Station Sq", "车站广场", 4},
        {"B-51190", "35", "24-05-01 10:07:30", "Bridge St 3", "大桥街3号", 0},
        {"B-60023", "8", "24-05-01 10:05:12", "Market Ln", "市场巷", 1},
    };
    int id = 0;
    for (const Row& r : rows) {
        // Inserting at the current count appends the row. The index that comes back, not a
        // counter, is used for the other cells; the ids run separately from 1 to 6.
        const int row = list->InsertItem(list->GetItemCount(), QString::fromLatin1(r.vehicle));
        list->SetItemText(row, 1, QString::fromLatin1(r.speed));
        list->SetItemText(row, 2, QString::fromLatin1(r.time));
        list->SetItemText(row, 3, Sample(r.en, r.zh));
        list->SetItemId(row, ++id);
        list->SetItemStatus(row, r.status);
        // With check boxes on, the rows with status 1 are ticked, B-12345 and B-60023, so the shot
        // shows both ticked and unticked rows.
        if (checkboxes) list->SetCheck(row, r.status == 1);
    }
}

std::vector<Shot> ListShots() {
    std::vector<Shot> shots;
    for (const char* state : {"filled", "sorted_desc", "selected_online", "checkboxes", "empty"}) {
        const QLatin1String s(state);
        Host host(QSize(460, 170));
        // The empty state is shown with the base class and the others with CDragListCtrl. Both fit
        // the CXListCtrl pointer, so the filling and sorting code is shared.
        CXListCtrl* list = s == QLatin1String("empty") ? new CXListCtrl(&host) : new CDragListCtrl(&host);
        list->setGeometry(0, 0, 460, 170);
        FillStatusList(list, s == QLatin1String("checkboxes"));
        // The rows are removed after filling, not left out, so that the columns are set up as in
        // the other shots.
        if (s == QLatin1String("empty")) list->DeleteAllItems();
        if (s == QLatin1String("sorted_desc")) list->SortColumn(2, FALSE);
        if (s == QLatin1String("selected_online")) {
            // Sorting comes before selecting because index 2 is meant as a place in the sorted
            // list; before the sort that place holds B-31006.
            list->SortColumn(1, TRUE);
            list->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        }
        shots.push_back({"statuslist", state, Snap(&host)});
    }
    {
        Host host(QSize(300, 120));
        auto* list = new CEditList(&host);
        list->setGeometry(0, 0, 300, 120);
        list->InsertColumn(0, Sample("Parameter", "参数"), LVCFMT_LEFT, 140);
        list->InsertColumn(1, Sample("Value", "值"), LVCFMT_LEFT, 140);
        const char* names[][2] = {
            {"Speed limit", "限速"}, {"Parking time", "停车时长"}, {"Upload interval", "上传间隔"}};
        const char* values[] = {"80", "300", "30"};
        for (int i = 0; i < 3; ++i) {
            list->InsertItem(i, Sample(names[i][0], names[i][1]));
            list->SetItemText(i, 1, QString::fromLatin1(values[i]));
        }
        // The window is shown and activated before the editor opens, so that the editor starts in
        // a live window that can have the focus.
        host.show();
        host.activateWindow();
        // Row 1, column 1 is the parking time, filled with 300. The 600 is written into the open
        // editor and not into the cell. If no editor opens, the shot is still taken, without one.
        CEditItem* edit = list->EditSubItem(1, 1);
        if (edit != nullptr) edit->setText(QStringLiteral("600"));
        shots.push_back({"editlist", "editing", Snap(&host)});
    }
    return shots;
}

// The list receives modes as a pointer, so the caller has to keep the strings alive as long as the
// list.
void FillMultiList(CMultiListCtrl* list, QStringList* modes) {
    list->InsertColumn(0, Sample("Channel", "通道"), LVCFMT_LEFT, 110);
    list->InsertColumn(1, Sample("Record mode", "录像方式"), LVCFMT_LEFT, 120);
    list->InsertColumn(2, Sample("Seconds", "秒数"), LVCFMT_RIGHT, 80);
    for (int i = 0; i < 4; ++i) {
        list->InsertItem(i, Channel(i + 1));
        // Rows 0 to 3 get the check values 1, 0, 1, 0, and the call after the loop changes row 3
        // to 2, so that three different values appear in one shot.
        list->SetCheckbox(i, 0, i % 2 == 0 ? 1 : 0);
        // i % 3 stays within the three record modes: rows 0 to 3 get 0, 1, 2 and 0 again.
        list->SetComboBox(i, 1, TRUE, modes, 10, i % 3, FALSE);
        // The seconds are 60, 120, 180 and 240, all inside the 30 to 1800 that SetEditRange is
        // given for the same cell.
        list->SetItemText(i, 2, QString::number(60 * (i + 1)));
        list->SetEdit(i, 2);
        list->SetEditRange(i, 2, 30, 1800, TRUE);
    }
    list->SetCheckbox(3, 0, 2);
}

std::vector<Shot> MultiListShots() {
    std::vector<Shot> shots;
    // Declared outside the loop because each list is given its address; it outlives every host
    // made below.
    QStringList modes{Sample("Always", "一直录像"), Sample("On motion", "移动侦测"), Sample("On alarm", "报警录像")};
    for (const char* state : {"cells", "selected", "edit_open", "combo_open"}) {
        const QLatin1String s(state);
        Host host(QSize(320, 150));
        auto* list = new CMultiListCtrl(&host);
        list->setGeometry(0, 0, 320, 150);
        FillMultiList(list, &modes);
        host.show();
        host.activateWindow();
        if (s == QLatin1String("selected")) {
            list->setFocus();
            list->SetCurSel(1, TRUE);
        }
        if (s == QLatin1String("edit_open")) {
            // The cell at row 2, column 2 was filled with 180, so a 240 in the picture comes from
            // the open editor.
            list->StartEditBox(2, 2);
            if (list->EditBox() != nullptr) list->EditBox()->setText(QStringLiteral("240"));
        }
        if (s == QLatin1String("combo_open")) {
            list->StartComboBox(1, 1);
            // The picture is taken between the message that opens the drop window and the one that
            // closes it, and continue then skips the plain shot at the end. Without a combo or a
            // drop window, control falls through to that plain shot, so the state still gets a
            // picture.
            if (CXCombo* combo = list->Combo()) {
                ::SendMessage(platform::ui::HwndOf(combo), WM_COMBO_TOGGLE_DROP, 0, 0);
                QApplication::processEvents();
                if (combo->DropWindow() != nullptr) {
                    shots.push_back({"multilist", state, SnapWithPopups(&host, {combo->DropWindow()})});
                    ::SendMessage(platform::ui::HwndOf(combo), WM_COMBO_CLOSE_DROP, 0, 0);
                    continue;
                }
            }
        }
        shots.push_back({"multilist", state, Snap(&host)});
    }
    return shots;
}

std::vector<Shot> ComboShots() {
    std::vector<Shot> shots;
    const char* items[][2] = {{"1 minute", "1分钟"},    {"5 minutes", "5分钟"}, {"10 minutes", "10分钟"},
                              {"30 minutes", "30分钟"}, {"1 hour", "1小时"},    {"2 hours", "2小时"},
                              {"4 hours", "4小时"},     {"8 hours", "8小时"}};
    for (const char* state : {"closed", "focused", "disabled", "dropdown_edit", "open", "open_limited"}) {
        const QLatin1String s(state);
        Host host(QSize(200, 44));
        auto* combo = new CAdvComboBox(nullptr, &host);
        // Only dropdown_edit uses CBS_DROPDOWN, whose text field can be typed in; the other states
        // use CBS_DROPDOWNLIST, where the text can only be chosen.
        combo->Create(s == QLatin1String("dropdown_edit") ? CBS_DROPDOWN : CBS_DROPDOWNLIST, QRect(10, 10, 170, 22),
                      &host, 1203);
        for (const auto& item : items) combo->AddString(Sample(item[0], item[1]));
        // The index counts from 0, so the combo shows "10 minutes".
        combo->SetCurSel(2);
        if (s == QLatin1String("disabled")) combo->setEnabled(false);
        host.show();
        host.activateWindow();
        if (s == QLatin1String("focused")) combo->setFocus();
        // Matches both open and open_limited. The row limit is set before the list drops, so that
        // it applies to this opening: 4 rows for 8 entries. The list is closed again before the
        // host goes.
        if (s.startsWith(QLatin1String("open"))) {
            if (s == QLatin1String("open_limited")) combo->SetMaxDropRows(4);
            ::SendMessage(platform::ui::HwndOf(combo), WM_COMBO_TOGGLE_DROP, 0, 0);
            QApplication::processEvents();
            shots.push_back({"combo", state, SnapWithPopups(&host, {combo->DropWindow()})});
            ::SendMessage(platform::ui::HwndOf(combo), WM_COMBO_CLOSE_DROP, 0, 0);
            continue;
        }
        shots.push_back({"combo", state, Snap(&host)});
    }
    return shots;
}

std::vector<Shot> SliderShots() {
    std::vector<Shot> shots;
    for (const char* state : {"volume30", "volume80_focused", "steps_volume60"}) {
        const QLatin1String s(state);
        Host host(QSize(124, 30), QColor(236, 241, 247));
        auto* slider = new CBitmapSlider(&host);
        slider->move(8, 8);
        const bool steps = s.startsWith(QLatin1String("steps"));
        slider->SetBitmapChannel(steps ? 451 : 345, steps ? 135 : 346, TRUE);
        slider->SetMargin(4, 0, 4, 0);
        slider->SetRange(0, 100);
        // The position isn't read from the state's name: any name other than the first two gets
        // 60, so a new volume needs its own case.
        slider->SetPos(s == QLatin1String("volume30") ? 30 : s == QLatin1String("volume80_focused") ? 80 : 60);
        host.show();
        host.activateWindow();
        if (s.endsWith(QLatin1String("focused"))) slider->setFocus();
        shots.push_back({"bitmapslider", state, Snap(&host)});
    }
    for (const char* state : {"progress50", "own_thumb", "white_background"}) {
        const QLatin1String s(state);
        Host host(QSize(240, 34), QColor(229, 230, 230));
        auto* slider = new CProSliderCtrl(&host);
        slider->setGeometry(6, 4, 228, 26);
        slider->setRange(0, 100);
        // Value and progress are set apart from each other: the value is 35 in all three shots,
        // while the progress is 50 in the first and 80 in the other two.
        slider->setValue(35);
        slider->SetProgressRange(0, 100);
        slider->SetProgressPos(s == QLatin1String("progress50") ? 50 : 80);
        if (s == QLatin1String("own_thumb")) slider->m_bOwnThumb = TRUE;
        if (s == QLatin1String("white_background")) slider->SetBkColor(RGB(255, 255, 255));
        shots.push_back({"progressslider", state, Snap(&host)});
    }
    for (const char* state : {"pos127", "dragging"}) {
        Host host(QSize(216, 32), QColor(44, 44, 44));
        auto* slider = new CWndSlider(&host);
        slider->setGeometry(8, 8, 200, 16);
        slider->m_nMax = 255;
        slider->m_nMarginLeft = 10;
        slider->m_nMarginRight = 10;
        slider->SetBackImage(controls::SkinFile(QStringLiteral("ptz_slider_speed_bg.jpg")));
        slider->SetThumbImage(controls::SkinFile(QStringLiteral("ptz_slider_speed_thumb_normal.jpg")));
        slider->SetThumbOverImage(controls::SkinFile(QStringLiteral("ptz_slider_speed_thumb_over.jpg")));
        slider->SetChannelImage(controls::SkinFile(QStringLiteral("ptz_slider_speed_channel.jpg")));
        slider->SetActiveChannelImage(controls::SkinFile(QStringLiteral("ptz_slider_speed_channel.jpg")));
        // 127 of 255 is just under one half.
        slider->SetPos(127);
        // A real drag would have to wait for the hold timer. Here the button is pressed at the
        // centre of the thumb and the timer's message is delivered directly, so the shot doesn't
        // depend on timing.
        if (QLatin1String(state) == QLatin1String("dragging")) {
            host.show();
            QTest::mousePress(slider, Qt::LeftButton, {}, slider->ThumbRect().center());
            platform::ui::MessageTargetOf(slider)->Dispatch(WM_TIMER, CWndSlider::kHoldTimer, 0);
        }
        shots.push_back({"wndslider", state, Snap(&host)});
        // The button is released only after the picture, and only if a drag is on, so that the
        // slider isn't destroyed in the middle of one. The thumb's place is asked for again, since
        // it may have moved.
        if (slider->IsDragging()) QTest::mouseRelease(slider, Qt::LeftButton, {}, slider->ThumbRect().center());
    }
    {
        // Over a skin picture: the picture shows through around the channel and the thumb.
        Host host(QSize(240, 56));
        // The gradient takes the place of the plain colour set by Host and spans the host's full
        // width of 240. A control that painted its own background would show up as a patch on it.
        QPalette picture;
        QLinearGradient g(0, 0, 240, 0);
        g.setColorAt(0, QColor(30, 60, 110));
        g.setColorAt(1, QColor(90, 150, 210));
        picture.setBrush(QPalette::Window, g);
        host.setPalette(picture);
        auto* label = new CTransparentStatic(&host, SS_CENTER);
        label->setGeometry(0, 4, 240, 18);
        label->SetTextColor(RGB(255, 255, 255));
        label->SetWindowText(Sample("Brightness", "亮度"));
        auto* slider = new CmySliderControl(&host);
        slider->setGeometry(10, 24, 220, 28);
        slider->setRange(0, 10);
        slider->setValue(6);
        shots.push_back({"transparent", "over_picture", Snap(&host)});
    }
    return shots;
}

std::vector<Shot> PictureShots() {
    std::vector<Shot> shots;
    {
        Host host(QSize(240, 200));
        auto* view = new CPicZoomCtrl(&host);
        view->setGeometry(10, 10, 220, 180);
        view->LoadPicture(SamplePicture());
        shots.push_back({"piczoom", "fitted", Snap(&host)});
        // The same view is used for both shots, so the zoom starts from the fitted picture. Qt
        // counts 120 for one notch of a common wheel, so 360 stands for three notches up.
        // sendEvent returns after the event is handled, which is why the event can live on the
        // stack.
        QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, 360), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
        shots.push_back({"piczoom", "zoomed", Snap(&host)});
    }
    for (const char* state : {"empty", "device_area", "block_chosen"}) {
        const QLatin1String s(state);
        Host host(QSize(240, 200));
        auto* picture = new CStPictureEx(&host);
        picture->setGeometry(10, 10, 220, 180);
        if (s != QLatin1String("empty")) {
            picture->LoadImage(SamplePicture());
            picture->m_pOwner = &host;
            // 0xE0 has bits 5, 6 and 7 set, so three neighbouring entries carry the same three
            // bits. They are filled in before ShowArea is called.
            picture->m_dwArea[2] = picture->m_dwArea[3] = picture->m_dwArea[4] = 0xE0;
            host.show();
            picture->ShowArea();
            if (s == QLatin1String("block_chosen")) {
                // The block is given by its two corners, in the control's own coordinates: pressed
                // at (125,65) and released at (185,130), with no move event between them.
                QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(125, 65));
                QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(185, 130));
            }
        }
        shots.push_back({"areagrid", state, Snap(&host)});
    }
    return shots;
}

std::vector<Shot> SmallShots() {
    std::vector<Shot> shots;
    {
        CCDlgTimeRangle dialog;
        // The times are in seconds: 28800 for 08:00 and 34200 for 09:30. The times put into the
        // pickers below, 08:15 and 09:05, both lie inside that span. The dialog is a window itself
        // and needs no Host.
        dialog.SetTimeRange(8 * 3600, 9 * 3600 + 30 * 60);
        dialog.Create();
        dialog.StartPicker()->setTime(QTime(8, 15, 0));
        dialog.EndPicker()->setTime(QTime(9, 5, 0));
        shots.push_back({"timerange", "span", Snap(&dialog)});
        dialog.hide();
    }
    for (const char* state : {"etched", "flat_coloured", "disabled"}) {
        const QLatin1String s(state);
        Host host(QSize(230, 110), QColor(240, 240, 240));
        auto* group = new CXGroupBox(&host);
        group->setGeometry(8, 8, 214, 94);
        // The same grey as the host's background, so the box doesn't stand out from the window
        // around it.
        group->SetBackgroundColor(RGB(240, 240, 240));
        group->SetWindowText(Sample("Alarm output", "报警输出"), FALSE);
        if (s == QLatin1String("flat_coloured")) {
            group->SetBorderStyle(CXGroupBox::kFlat, FALSE).SetBorderColor(RGB(15, 76, 139), FALSE);
            group->SetTextColor(RGB(15, 76, 139), FALSE);
        }
        if (s == QLatin1String("disabled")) group->setEnabled(false);
        shots.push_back({"groupbox", state, Snap(&host)});
    }
    {
        Host host(QSize(300, 40));
        auto* edit = new CMyEditBrowseCtrl(&host);
        edit->setGeometry(8, 8, 284, 24);
        edit->setText(QStringLiteral("/home/operator/firmware/DVR-2.4.1.bin"));
        shots.push_back({"browseedit", "path", Snap(&host)});
    }
    {
        Host host(QSize(140, 40));
        auto* edit = new CNumEdit(&host);
        // Decimals are allowed before the text is set, because the sample number has a decimal
        // point. It also has extra zeros at both ends for TidyNumber to work on.
        edit->m_bAllowDecimal = TRUE;
        edit->setGeometry(8, 8, 124, 24);
        edit->setText(controls::TidyNumber(QStringLiteral("0012.500")));
        shots.push_back({"numedit", "tidied", Snap(&host)});
    }
    {
        Host host(QSize(120, 40));
        auto* picker = new CColorPicker(&host);
        picker->setGeometry(8, 8, 44, 22);
        picker->SetColor(RGB(15, 76, 139));
        // The closed picture has to come first, since the press below opens the palette of the
        // same picker.
        shots.push_back({"colorpicker", "closed", Snap(&host)});
        host.show();
        QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(10, 10));
        QApplication::processEvents();
        // Without a palette only the closed shot is kept.
        if (CColorPalette* palette = picker->Palette()) {
            const QPoint cell(75, 65);
            // The pointer is put over the palette by an event made by hand. A move event names no
            // button that caused it, but lists the left one as held down, as it would be after the
            // press above. The global position is worked out from the palette's own place on the
            // screen.
            QMouseEvent move(QEvent::MouseMove, QPointF(cell), palette->mapToGlobal(QPointF(cell)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(palette, &move);
            shots.push_back({"colorpicker", "palette_open", SnapWithPopups(&host, {palette})});
            // Hidden before the picker and its host are destroyed at the end of the block.
            palette->hide();
        }
    }
    return shots;
}

}  // namespace

// Needs a running QApplication, since every group creates widgets and pixmaps.
std::vector<Shot> SecondKitShots() {
    std::vector<Shot> shots;
    // The order in this list is the order of the shots, and a new group has to be added here to
    // appear. All the functions must have the same signature, or the type of part can't be
    // deduced. The vector returned by part() lives until its loop ends, so its shots can be moved
    // out instead of copied.
    for (auto part : {TreeShots, ListShots, MultiListShots, ComboShots, SliderShots, PictureShots, SmallShots}) {
        for (Shot& shot : part()) shots.push_back(std::move(shot));
    }
    return shots;
}
