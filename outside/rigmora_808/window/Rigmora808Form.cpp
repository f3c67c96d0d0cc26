/*
 * Builds the child form that a host window shows for one kind number. The constructor does nearly
 * all the work: it loads the caption texts, picks one of three layouts by kind, and reads the
 * input's pointers while it runs. Only the host handle, the texts and the grid pointer stay in the
 * form. AddRow and AddButton tie each widget to a text id, which serves as both caption key and
 * control id. Clicks go back to the host as messages, or close it.
 */
#include "Rigmora808Form.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextStream>
#include <QVBoxLayout>

#include <cstring>
#include <set>

#include "model/VMgrMyMapInfomation.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "rigmora_808/rigmora_808.h"

namespace {

// The library's own text ids, with the English text used when its language file lacks them.
enum TextId {
    kKind = 1,
    kVehicle,
    kDevice,
    kAreas,
    kRoutes,
    kAlarm,
    kUser,
    kHandle,
    kDeviceId,
    kValue,
    kText,
    kDelete,
    kClose,
    kKindTitles = 100,  // + kind: the heading of that kind's form
};
// Holds no titles for the ids from kKindTitles up, so Heading supplies its own fallback for those.
const QMap<int, QString>& Defaults() {
    static const QMap<int, QString> texts = {
        {kKind, QStringLiteral("JT/T 808 window %1")},
        {kVehicle, QStringLiteral("Vehicle")},
        {kDevice, QStringLiteral("Main device")},
        {kAreas, QStringLiteral("Areas")},
        {kRoutes, QStringLiteral("Routes")},
        {kAlarm, QStringLiteral("Alarm")},
        {kUser, QStringLiteral("User")},
        {kHandle, QStringLiteral("Handled")},
        {kDeviceId, QStringLiteral("Device ID")},
        {kValue, QStringLiteral("Value")},
        {kText, QStringLiteral("Text")},
        {kDelete, QStringLiteral("Delete")},
        {kClose, QStringLiteral("Close")},
    };
    return texts;
}

// Parses lines such as "2=Car" into id 2 with text "Car". A null path or a file that can't be
// opened gives an empty map, which leaves every caption to Defaults(). A repeated id keeps its
// last text.
QMap<int, QString> ReadTexts(const char* path) {
    QMap<int, QString> texts;
    QFile file(QString::fromUtf8(path != nullptr ? path : ""));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return texts;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype equals = line.indexOf(u'=');
        // Skips lines without an equals sign (-1) and lines with nothing before it (0). Only the
        // first sign splits, so the text may contain more of them.
        if (equals <= 0) continue;
        bool number = false;
        const int id = line.left(equals).trimmed().toInt(&number);
        if (number) texts.insert(id, line.mid(equals + 1));
    }
    return texts;
}

// A NUL-terminated text of at most RIGMORA808_KEY_UNITS units.
QString KeyText(const char16_t* text) {
    if (text == nullptr) return QString();
    // The count is tested before the unit is read, so a key that fills all its units without a
    // terminator is never read past its end.
    qsizetype n = 0;
    while (n < RIGMORA808_KEY_UNITS && text[n] != 0) ++n;
    return QString::fromUtf16(text, n);
}

// A NUL-terminated text field of the page record, read within its size (8-bit text of the local code page).
QString PageText(const uint8_t* page, size_t offset, size_t size) {
    // strnlen stops at the field's size, so a field that is full and has no terminator still gives
    // a bounded text.
    const auto* begin = reinterpret_cast<const char*>(page + offset);
    return QString::fromLocal8Bit(begin, static_cast<qsizetype>(strnlen(begin, size)));
}

// The kinds that set or delete the user's areas and routes, and which of them delete or are about routes.
constexpr int kFirstAreaKind = 0;
constexpr int kLastAreaKind = 7;
// Kinds 4 to 7 get the Delete button, and within both halves the last kind is about routes: kind 5
// lists areas with Delete, kind 7 routes with Delete.
constexpr int kFirstDeleteKind = 4;
bool IsRouteKind(int kind) {
    return kind == 3 || kind == 7;
}

constexpr int kButtonWidth = 96;

// The names of the user's areas (or routes) the terminal still holds, each with its id as the item's data.
void FillMapObjects(QListWidget& list, const CVMgrMyMapInfomation& objects, bool routes,
                    const std::set<int32_t>& deleted) {
    std::vector<int32_t> ids;
    // Copies the id out bytewise, because a record is a plain byte pointer with no promise of
    // int32_t alignment.
    auto idOf = [](const uint8_t* record) {
        int32_t id = 0;
        std::memcpy(&id, record + model::mapobj::kId, sizeof id);
        return id;
    };
    if (routes) {
        std::vector<model::UserMapLine> lines;
        objects.GetLines(lines);
        // A line's record varies in length, so one shorter than the fixed part is passed over
        // before its id is read.
        for (const model::UserMapLine& line : lines)
            if (line.size() >= model::kUserMapObjectSize) ids.push_back(idOf(line.data()));
    } else {
        std::vector<model::UserMapObject> shapes;
        objects.GetShapeObjects(shapes);
        for (const model::UserMapObject& shape : shapes) ids.push_back(idOf(shape.data()));
    }
    for (const int32_t id : ids) {
        if (deleted.count(id) != 0) continue;
        // Constructing the item with the list as parent appends it and makes the list its owner.
        auto* item = new QListWidgetItem(objects.GetObjectName(id), &list);
        item->setData(Qt::UserRole, id);
    }
}

}  // namespace

// The texts are loaded in the initializer list because Heading and Text need them from the first
// widget on. The grid must likewise exist before the first AddRow.
CRigmora808Form::CRigmora808Form(const Rigmora808FormInput& input, QWidget* parent)
    : QWidget(parent), m_hHost(input.parent), m_texts(ReadTexts(input.langPathUtf8)) {
    setObjectName(QStringLiteral("rigmora808_form"));
    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(16, 12, 16, 12);
    form->setSpacing(10);
    auto* heading = new QLabel(Heading(input.kind), this);
    heading->setObjectName(QStringLiteral("rigmora808_kind"));
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    heading->setFont(bold);
    form->addWidget(heading);
    m_pRows = new QGridLayout;
    m_pRows->setHorizontalSpacing(16);
    m_pRows->setVerticalSpacing(6);
    m_pRows->setColumnStretch(1, 1);
    form->addLayout(m_pRows);
    auto* buttons = new QHBoxLayout;
    // The leading stretch takes up the spare width, which keeps the buttons at the right.
    buttons->addStretch(1);
    if (input.kind == kAlarmKind) {
        AddRow(kAlarm, KeyText(input.alarmKey), "rigmora808_alarm");
        AddRow(kUser, KeyText(input.user), "rigmora808_user");
        QPushButton* handle = AddButton(buttons, kHandle, "rigmora808_handle");
        connect(handle, &QPushButton::clicked, this, [this] { ReportHandled(); });
    } else if (input.kind == kPageKind) {
        if (input.page != nullptr) {
            // Assembles the little-endian value at bytes 40 to 43 from the highest byte down: 01
            // 02 00 00 runs through 0, 0, 2 and ends as 2 * 256 + 1 = 513. Shifting as unsigned
            // keeps a set top bit well defined, so FF FF FF FF gives -1.
            int32_t value = 0;
            for (int i = 3; i >= 0; --i)
                value = static_cast<int32_t>((static_cast<uint32_t>(value) << 8) | input.page[40 + i]);
            AddRow(kDeviceId, PageText(input.page, 0, 40), "rigmora808_page_device");
            AddRow(kValue, QString::number(value), "rigmora808_page_value");
            AddRow(kText, PageText(input.page, 44, 512), "rigmora808_page_text");
        }
        QPushButton* close = AddButton(buttons, kClose, "rigmora808_close");
        connect(close, &QPushButton::clicked, this, [this] {
            if (QWidget* host = parentWidget()) host->close();
        });
    } else {
        QString name;
        QString device;
        // The cast is unchecked, so the host must pass a real CVehicleBaseMgr here. With no
        // registry or an unknown vehicle id, both rows still appear, with empty values.
        if (input.fleet != nullptr) {
            const auto vehicle = static_cast<const CVehicleBaseMgr*>(input.fleet)->FindVehicleById(input.vehicleId);
            if (vehicle) {
                name = vehicle->GetDisplayName();
                device = QString::fromStdString(vehicle->GetMainDevIdno());
            }
        }
        AddRow(kVehicle, name, "rigmora808_vehicle");
        AddRow(kDevice, device, "rigmora808_device");
        if (input.mapObjects != nullptr) {
            const auto* objects = static_cast<const CVMgrMyMapInfomation*>(input.mapObjects);
            std::vector<model::UserMapObject> areas;
            std::vector<model::UserMapLine> routes;
            objects->GetShapeObjects(areas);
            objects->GetLines(routes);
            // These counts cover all that the registry returns, while the list below leaves out
            // the deleted ids.
            AddRow(kAreas, QString::number(areas.size()), "rigmora808_areas");
            AddRow(kRoutes, QString::number(routes.size()), "rigmora808_routes");
            // Other kinds that reach this branch, such as 20, show the rows without a list.
            if (input.kind >= kFirstAreaKind && input.kind <= kLastAreaKind) {
                std::set<int32_t> deleted;
                if (input.deleted != nullptr) deleted.insert(input.deleted, input.deleted + input.deletedCount);
                AddMapObjectList(*objects, input.kind, deleted, form, buttons);
            }
        }
    }
    form->addStretch(1);
    form->addLayout(buttons);
    // Only a starting size; LayOut later replaces it with the host's body.
    resize(input.width, input.height);
}

// Kind 11 looks up id 111; when that is missing or empty, the heading becomes "JT/T 808 window
// 11".
QString CRigmora808Form::Heading(int kind) const {
    const QString title = m_texts.value(kKindTitles + kind);
    return title.isEmpty() ? Text(kKind).arg(kind) : title;
}

// The click handlers capture the list and the kind but not the registry or the deleted set, which
// are needed only while the list is filled.
void CRigmora808Form::AddMapObjectList(const CVMgrMyMapInfomation& objects, int kind, const std::set<int32_t>& deleted,
                                       QVBoxLayout* form, QHBoxLayout* buttons) {
    auto* list = new QListWidget(this);
    list->setObjectName(QStringLiteral("rigmora808_objects"));
    FillMapObjects(*list, objects, IsRouteKind(kind), deleted);
    form->addWidget(list, 1);
    if (kind < kFirstDeleteKind) return;
    // The host hands the deletion to the library, which tells the terminal; the form lets go of the row.
    QPushButton* remove = AddButton(buttons, kDelete, "rigmora808_delete");
    remove->setEnabled(false);
    // Follows the current row, which becomes -1 once the last item is gone, so Delete is disabled
    // again on an empty list.
    connect(list, &QListWidget::currentRowChanged, remove, [remove](int row) { remove->setEnabled(row >= 0); });
    connect(remove, &QPushButton::clicked, list, [this, list, kind] {
        const QListWidgetItem* item = list->currentItem();
        if (item == nullptr) return;
        ::SendMessage(m_hHost, RIGMORA808_MSG_DELETED, static_cast<WPARAM>(kind), item->data(Qt::UserRole).toInt());
        // The id has to be sent before this line, as the item holding it is destroyed here.
        // takeItem passes ownership to the caller, hence the delete.
        delete list->takeItem(list->currentRow());
    });
}

QPushButton* CRigmora808Form::AddButton(QHBoxLayout* buttons, int textId, const char* name) {
    auto* button = new QPushButton(Text(textId), this);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumWidth(kButtonWidth);
    platform::ui::SetDlgCtrlID(button, textId);
    buttons->addWidget(button);
    return button;
}

// A text from the file wins even when it is empty; the default serves only ids the file lacks.
QString CRigmora808Form::Text(int id) const {
    return m_texts.value(id, Defaults().value(id));
}

// Appends below the existing rows, so the order of the calls is the order on screen.
void CRigmora808Form::AddRow(int textId, const QString& value, const char* name) {
    const int row = m_pRows->rowCount();
    auto* caption = new QLabel(Text(textId), this);
    QPalette muted = caption->palette();
    muted.setColor(QPalette::WindowText, muted.color(QPalette::PlaceholderText));
    caption->setPalette(muted);
    auto* label = new QLabel(value, this);
    // Stops Qt from detecting markup, so a value such as "<b>1</b>" appears literally.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setObjectName(QString::fromLatin1(name));
    platform::ui::SetDlgCtrlID(label, textId);
    m_pRows->addWidget(caption, row, 0, Qt::AlignTop);
    m_pRows->addWidget(label, row, 1, Qt::AlignTop);
}

// A 400 x 300 host gives the form position (1, 30) and size 398 x 260. It must be called again
// after the host is resized.
void CRigmora808Form::LayOut() {
    const QWidget* host = parentWidget();
    if (host == nullptr) return;
    setGeometry(host->rect().adjusted(1, kTitleBar, -1, -kBottomBar));
}

void CRigmora808Form::ReportHandled() {
    ::SendMessage(m_hHost, RIGMORA808_MSG_HANDLED, 0, 0);
}
