// The big controls at fleet size, on Qt's offscreen platform:
// - the device tree of 100 groups, 10,000 vehicles, 20,000 devices and 4 channels per device (110,100
//   items, every one with a check box): filling it, and checking its root, which runs down every item;
// - a status list of 10,000 rows: filling it, and sorting it by a number column and by a date-time column;
// - a top-bar button of 140 x 50 whose pictures are as large as a button's may be (512 x 256): one paint.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

#include "controls/CxButton.h"
#include "controls/DGTreeCtrl.h"
#include "controls/ImageList.h"
#include "controls/XListCtrl.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kGroups = 100;
constexpr int kVehiclesPerGroup = 100;
constexpr int kDevicesPerVehicle = 2;
constexpr int kChannelsPerDevice = 4;
constexpr int kRows = 10000;

// State image indexes are one-based and sit in the bits from 12 up, so index 1 becomes 0x1000;
// index 0 would mean no state image.
UINT Unchecked() {
    return INDEXTOSTATEIMAGEMASK(1);
}

// Filled at the first call and shared by the trees after that. The pixmaps need a running
// QApplication, which is why they are made here and not in a global initializer.
CImageList& States() {
    static CImageList list;
    if (list.GetImageCount() == 0) {
        list.Create(13, 13);
        for (int i = 0; i < 4; ++i) {
            QPixmap p(13, 13);
            p.fill(Qt::white);
            list.Add(p);
        }
    }
    return list;
}

HTREEITEM Add(CDGTreeCtrl& tree, const QString& text, HTREEITEM parent) {
    return tree.InsertItem(TVIF_TEXT | TVIF_STATE, text, 0, 0, Unchecked(), TVIS_STATEIMAGEMASK, 0, parent, TVI_LAST);
}

void FillFleet(CDGTreeCtrl& tree) {
    const HTREEITEM root = Add(tree, QStringLiteral("fleet"), TVI_ROOT);
    // Counts on across the groups, which keeps the names distinct: vehicle 5 of group 3 is number
    // 305, shown as B-10305 with devices DV305-0 and DV305-1.
    int vehicle = 0;
    for (int g = 0; g < kGroups; ++g) {
        const HTREEITEM group = Add(tree, QStringLiteral("group %1").arg(g), root);
        for (int v = 0; v < kVehiclesPerGroup; ++v, ++vehicle) {
            const HTREEITEM car = Add(tree, QStringLiteral("B-%1").arg(10000 + vehicle), group);
            for (int d = 0; d < kDevicesPerVehicle; ++d) {
                const HTREEITEM device = Add(tree, QStringLiteral("DV%1-%2").arg(vehicle).arg(d), car);
                for (int c = 1; c <= kChannelsPerDevice; ++c) Add(tree, QStringLiteral("CH%1").arg(c), device);
            }
        }
    }
    // Expanded after the fill, when the root has its children; the groups below are not expanded
    // here.
    tree.Expand(root, TVE_EXPAND);
}

void BM_TreeFill(benchmark::State& state) {
    for (auto _ : state) {
        CDGTreeCtrl tree;
        tree.resize(300, 800);
        tree.SetImageList(&States(), TVSIL_STATE);
        tree.show();
        FillFleet(tree);
        // Handles the events the fill has posted, so that their cost falls within the measured
        // time.
        QApplication::processEvents();
        benchmark::DoNotOptimize(tree.GetCount());
        // Emptying the tree is kept out of the time. The destructor runs after timing resumes, but
        // by then the items are gone.
        state.PauseTiming();
        tree.DeleteAllItems();
        state.ResumeTiming();
    }
    // From the inside out: 5 items per device, 11 per vehicle, 1,101 per group, and with the root
    // 110,101 in all.
    state.counters["items"] =
        kGroups * (1 + kVehiclesPerGroup * (1 + kDevicesPerVehicle * (1 + kChannelsPerDevice))) + 1;
}
BENCHMARK(BM_TreeFill)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TreeCheckRoot(benchmark::State& state) {
    CDGTreeCtrl tree;
    tree.resize(300, 800);
    tree.SetImageList(&States(), TVSIL_STATE);
    tree.show();
    FillFleet(tree);
    QApplication::processEvents();
    // Items start at index 1, so beginning with 3 and then alternating makes each round ask for a
    // state other than the one set before. A repeated index could leave the control nothing to do.
    int index = 3;
    for (auto _ : state) {
        tree.SetCheckState(tree.GetRootItem(), INDEXTOSTATEIMAGEMASK(static_cast<UINT>(index)), TVIS_STATEIMAGEMASK,
                           TRUE);
        QApplication::processEvents();
        index = index == 3 ? 1 : 3;
    }
}
BENCHMARK(BM_TreeCheckRoot)->Unit(benchmark::kMillisecond)->Iterations(10);

std::unique_ptr<CXListCtrl> MakeList() {
    auto list = std::make_unique<CXListCtrl>();
    list->resize(600, 400);
    list->InsertColumn(0, QStringLiteral("Vehicle"), LVCFMT_LEFT, 100);
    list->InsertColumn(1, QStringLiteral("Speed"), LVCFMT_LEFT, 60);
    list->InsertColumn(2, QStringLiteral("Time"), LVCFMT_LEFT, 130);
    // Columns 3 and 4 have zero width, so the id and status stay in the list without being shown.
    // SetKeyColumns names them before FillRows sets any id or status.
    list->InsertColumn(3, QStringLiteral("id"), LVCFMT_LEFT, 0);
    list->InsertColumn(4, QStringLiteral("status"), LVCFMT_LEFT, 0);
    list->SetKeyColumns(3, 4);
    list->show();
    return list;
}

void FillRows(CXListCtrl& list) {
    for (int i = 0; i < kRows; ++i) {
        const int row = list.InsertItem(i, QStringLiteral("B-%1").arg(10000 + i));
        // Scatters the speeds over 0 to 130, so the rows are not in order beforehand: rows 1, 2
        // and 3 get 59, 118 and 46. With 10,000 rows each value comes up many times, so the sort
        // also meets equal keys.
        list.SetItemText(row, 1, QString::number((i * 7919) % 131));
        // Each part is padded to two digits, and the day stays within 1 to 28, valid in any month.
        // Row 1 reads 24-05-14 07:31:17 and row 2 reads 24-05-27 14:02:34.
        list.SetItemText(row, 2,
                         QStringLiteral("24-05-%1 %2:%3:%4")
                             .arg(1 + (i * 13) % 28, 2, 10, QChar('0'))
                             .arg((i * 7) % 24, 2, 10, QChar('0'))
                             .arg((i * 31) % 60, 2, 10, QChar('0'))
                             .arg((i * 17) % 60, 2, 10, QChar('0')));
        list.SetItemId(row, i);
        list.SetItemStatus(row, i % 5);
    }
}

void BM_StatusListFill(benchmark::State& state) {
    for (auto _ : state) {
        // Unlike the tree's fill, the time here includes making the list and destroying it with
        // its rows.
        auto list = MakeList();
        FillRows(*list);
        QApplication::processEvents();
        benchmark::DoNotOptimize(list->GetItemCount());
    }
}
BENCHMARK(BM_StatusListFill)->Unit(benchmark::kMillisecond)->Iterations(3);

// The list is filled once, outside the time. Only the first round sorts rows in fill order; each
// later one gets the result of the round before and sorts it the other way, so the direction has
// to flip for the rows to move.
void SortBench(benchmark::State& state, int column) {
    auto list = MakeList();
    FillRows(*list);
    QApplication::processEvents();
    BOOL ascending = TRUE;
    for (auto _ : state) {
        list->SortColumn(column, ascending);
        QApplication::processEvents();
        ascending = !ascending;
    }
}

void BM_StatusListSortByNumber(benchmark::State& state) {
    SortBench(state, 1);
}
BENCHMARK(BM_StatusListSortByNumber)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StatusListSortByDateTime(benchmark::State& state) {
    SortBench(state, 2);
}
BENCHMARK(BM_StatusListSortByDateTime)->Unit(benchmark::kMillisecond)->Iterations(10);

// The button keeps the size of the row it sits in, smaller than its pictures: each paint draws one of them at
// the button's size.
void BM_PaintButtonOfLargerPictures(benchmark::State& state) {
    QTemporaryDir dir;
    QImage picture(512, 256, QImage::Format_RGB32);
    // The divisors keep each colour within a byte: at the far corner x / 2 is 255, y is 255 and
    // (511 + 255) / 3 is 255.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x / 2, y, (x + y) / 3));
    const QString normal = dir.filePath(QStringLiteral("normal.png"));
    const QString over = dir.filePath(QStringLiteral("over.png"));
    picture.save(normal);
    // The flipped copy gives the second state a picture of its own at the same size.
    picture.mirrored().save(over);
    CCxButton button;
    button.SetImages(normal, over);
    button.resize(140, 50);
    // Made after the resize, since it takes its size from the button.
    QImage screen(button.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Paints straight into the image within the call, so the button needs neither to be shown
        // nor an event loop.
        button.render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(BM_PaintButtonOfLargerPictures)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication, which picks its platform plug-in when constructed. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::ui::InstallWindowLayer();
    // QApplication has by now taken its own options out of argv, so the benchmark library parses
    // what is left.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
