/*
 * Shows recordings as a tree of devices, days and files, and opens or deletes the selected one.
 * Reload rebuilds the tree from ListRecordings and stores each item's path in the item itself;
 * SelectedPath reads it back, and opening, deleting and the button states all depend on that one
 * lookup. A successful deletion rebuilds the whole tree, so item pointers must not be kept across
 * it. The constructor creates the widgets first, then fills the tree, and measures the window
 * last, because the width depends on the loaded names.
 */
#include "ManageRecDlg.h"

#include <QDesktopServices>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "RecordingList.h"

namespace {

// The ids are row numbers in kTexts, so both lists must keep the same order and length: kDelete is
// 8 and row 8 holds the delete texts.
enum TextId { kTitle, kName, kBegin, kEnd, kChannel, kSize, kRefresh, kOpen, kDelete, kClose, kAsk, kFailed, kEmpty };

// English and Chinese, by id. The title is the one of the program's command that opens the window.
const char16_t* const kTexts[][2] = {
    {u"Local record management", u"本地录像管理"},
    {u"Device / Day / File", u"设备 / 日期 / 文件"},
    {u"Begin", u"开始时间"},
    {u"End", u"结束时间"},
    {u"Channel", u"通道"},
    {u"Size", u"大小"},
    {u"Refresh", u"刷新"},
    {u"Open Folder", u"打开目录"},
    {u"Delete", u"删除"},
    {u"Close", u"关闭"},
    {u"Delete the selected recordings?", u"确定删除选中的录像吗？"},
    {u"The recordings could not be deleted.", u"无法删除录像。"},
    {u"No local recordings", u"没有本地录像"},
};

// Holds an item's full path in column 0. Folder paths must end in '/', because OnOpenFolder tells
// a file from a folder by that.
constexpr int kPathRole = Qt::UserRole;
// Must match the number of header labels set in the constructor, as the width loops count on it.
constexpr int kColumns = 5;
constexpr int kWidth = 760;
constexpr int kHeight = 460;

// The width that shows every item's name whole, the items of collapsed days included: a level's names start one
// indentation further in (the top level's branch sign included), and the view keeps a margin either side of a text.
int NameColumnWidth(const QTreeWidget& tree) {
    const QFontMetrics metrics(tree.font());
    // One margin for each side of the text: a focus margin of 2 gives 2 * (2 + 1) = 6 pixels.
    const int margins = 2 * (tree.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &tree) + 1);
    // Starting from the header's own width keeps the title readable when all names are short.
    int widest = tree.header()->sectionSizeHint(0);
    // A std::function, because the lambda calls itself and needs a name that it can capture.
    const std::function<void(const QTreeWidgetItem*, int)> measure = [&](const QTreeWidgetItem* item, int level) {
        // A file sits at level 2, so with an indentation of 20 its name starts 60 pixels in, and
        // text and margins are added to that.
        widest =
            std::max(widest, (level + 1) * tree.indentation() + metrics.horizontalAdvance(item->text(0)) + margins);
        for (int i = 0; i < item->childCount(); ++i) measure(item->child(i), level + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i) measure(tree.topLevelItem(i), 0);
    return widest;
}

// Pads each part to two digits, so 9:5:7 reads 09:05:07. The date is left out because the parent
// item already shows the day.
QString TimeText(const SYSTEMTIME& t) {
    return QStringLiteral("%1:%2:%3")
        .arg(t.wHour, 2, 10, QLatin1Char('0'))
        .arg(t.wMinute, 2, 10, QLatin1Char('0'))
        .arg(t.wSecond, 2, 10, QLatin1Char('0'));
}

}  // namespace

CManageRecDlg::CManageRecDlg(std::string root, void* decoder, bool chinese, QWidget* parent)
    : QDialog(parent), m_root(std::move(root)), m_decoder(decoder), m_bChinese(chinese) {
    setObjectName(QStringLiteral("ArchivraManageRec"));
    setWindowTitle(Text(kTitle));
    // Widgets made with this dialog as parent are destroyed with it, so nothing here is deleted by
    // hand.
    m_pTree = new QTreeWidget(this);
    m_pTree->setHeaderLabels({Text(kName), Text(kBegin), Text(kEnd), Text(kChannel), Text(kSize)});
    // SelectedPath looks at the first selected item only, which is enough as long as just one can
    // be selected.
    m_pTree->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* refresh = new QPushButton(Text(kRefresh), this);
    m_pOpen = new QPushButton(Text(kOpen), this);
    m_pDelete = new QPushButton(Text(kDelete), this);
    auto* close = new QPushButton(Text(kClose), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(refresh);
    buttons->addStretch(1);
    buttons->addWidget(m_pOpen);
    buttons->addWidget(m_pDelete);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTree);
    layout->addLayout(buttons);

    connect(refresh, &QPushButton::clicked, this, [this] { Reload(); });
    connect(m_pOpen, &QPushButton::clicked, this, [this] { OnOpenFolder(); });
    connect(m_pDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pTree, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    // Needs the tree and both action buttons to exist already, since it ends by updating the
    // buttons.
    Reload();

    // Wide enough for every column, the names whole, within the screen.
    int columns = m_pTree->header()->sectionSizeHint(kColumns - 1);
    // The last column counts with its header width instead of its current one, because a tree view
    // stretches its last column over the space left.
    for (int column = 0; column < kColumns - 1; ++column) columns += m_pTree->columnWidth(column);
    const QMargins around = layout->contentsMargins();
    const int wanted = columns + 2 * m_pTree->frameWidth() + m_pTree->verticalScrollBar()->sizeHint().width() +
                       around.left() + around.right();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the wanted width is its own limit, so the min below has no effect.
    const int room = screen != nullptr ? screen->availableGeometry().width() : wanted;
    // On a screen 1920 wide, a wanted width of 900 stays 900, 2500 is cut to 1920, and 600 is
    // raised to kWidth.
    resize(std::max(kWidth, std::min(wanted, room)), kHeight);
}

// The id is used as an index without a check, so it must be a TextId value.
QString CManageRecDlg::Text(int id) const {
    return QString::fromUtf16(kTexts[id][m_bChinese ? 1 : 0]);
}

void CManageRecDlg::Reload() {
    // Deletes every item and with them the selection, so a path still needed must be copied out
    // beforehand.
    m_pTree->clear();
    const QLocale locale = m_bChinese ? QLocale(QLocale::Chinese, QLocale::China) : QLocale(QLocale::English);
    const auto devices = archivra::ListRecordings(m_decoder, m_root);
    for (const auto& device : devices) {
        // Passing the tree or an item as parent both inserts the new item and hands over its
        // ownership.
        auto* deviceItem = new QTreeWidgetItem(m_pTree, {QString::fromStdString(device.name)});
        deviceItem->setData(0, kPathRole, QString::fromStdString(device.folder));
        for (const auto& day : device.days) {
            auto* dayItem = new QTreeWidgetItem(deviceItem, {QString::fromStdString(day.name)});
            dayItem->setData(0, kPathRole, QString::fromStdString(day.folder));
            for (const auto& file : day.files) {
                // Keeps what follows the last '/': "root/dev/day/clip" gives "clip". Without any
                // '/', find_last_of gives npos, npos + 1 wraps to 0, and the whole text is kept.
                const QString name = QString::fromStdString(file.path.substr(file.path.find_last_of('/') + 1));
                // Channels count from 0 in the data and from 1 on screen, so channel 0 is shown as
                // 1.
                auto* fileItem = new QTreeWidgetItem(
                    dayItem, {name, TimeText(file.begin), TimeText(file.end), QString::number(file.channel + 1),
                              locale.formattedDataSize(static_cast<qint64>(file.nSizeBytes))});
                fileItem->setData(0, kPathRole, QString::fromStdString(file.path));
            }
        }
        deviceItem->setExpanded(true);
        // Only the first listed day of a device starts open; the others stay collapsed until the
        // user expands them.
        if (deviceItem->childCount() > 0) deviceItem->child(0)->setExpanded(true);
    }
    if (devices.empty()) {
        auto* none = new QTreeWidgetItem(m_pTree, {Text(kEmpty)});
        // Without flags the placeholder cannot be selected, so the action buttons stay disabled on
        // an empty list.
        none->setFlags(Qt::NoItemFlags);
    }
    // Measured over all items, so that expanding a day later does not cut off its names.
    m_pTree->setColumnWidth(0, NameColumnWidth(*m_pTree));
    for (int column = 1; column < kColumns - 1; ++column) m_pTree->resizeColumnToContents(column);
    UpdateButtons();
}

std::string CManageRecDlg::SelectedPath() const {
    const auto items = m_pTree->selectedItems();
    // An item without a stored path also gives an empty string, which callers treat like no
    // selection.
    return items.isEmpty() ? std::string() : items.front()->data(0, kPathRole).toString().toStdString();
}

bool CManageRecDlg::DeleteSelected() {
    const std::string path = SelectedPath();
    // The empty check comes first, so DeleteRecordings is never called without a path. False
    // therefore means either no selection or a failed deletion, and in both cases the tree is left
    // as it was.
    if (path.empty() || !archivra::DeleteRecordings(m_root, path)) return false;
    // Never reset, so Deleted() still answers true after later reloads or failed deletions.
    m_bDeleted = true;
    Reload();
    return true;
}

void CManageRecDlg::OnOpenFolder() {
    std::string path = SelectedPath();
    if (path.empty()) return;
    // For "root/dev/day/clip" this leaves "root/dev/day/", while a device or day path passes
    // unchanged.
    if (path.back() != '/') path = path.substr(0, path.find_last_of('/') + 1);  // a file: its day folder
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void CManageRecDlg::OnDelete() {
    if (SelectedPath().empty()) return;
    // Any answer other than Yes, closing the question included, leaves the recordings alone.
    if (QMessageBox::question(this, Text(kTitle), Text(kAsk)) != QMessageBox::Yes) return;
    if (!DeleteSelected()) QMessageBox::warning(this, Text(kTitle), Text(kFailed));
}

void CManageRecDlg::UpdateButtons() {
    // Both actions need a path, so the buttons follow SelectedPath; this runs on each selection
    // change and at the end of each reload.
    const bool selected = !SelectedPath().empty();
    m_pOpen->setEnabled(selected);
    m_pDelete->setEnabled(selected);
}
