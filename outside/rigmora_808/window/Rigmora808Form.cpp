#include "Rigmora808Form.h"

#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextStream>

#include <cstring>

#include "model/VMgrMyMapInfomation.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "rigmora_808/rigmora_808.h"

namespace {

// The library's own text ids, with the English text used when its language file lacks them.
enum TextId { kKind = 1, kVehicle, kDevice, kAreas, kRoutes, kAlarm, kUser, kHandle, kDeviceId, kValue, kText };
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
    };
    return texts;
}

QMap<int, QString> ReadTexts(const char* path) {
    QMap<int, QString> texts;
    QFile file(QString::fromUtf8(path != nullptr ? path : ""));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return texts;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype equals = line.indexOf(u'=');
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
    qsizetype n = 0;
    while (n < RIGMORA808_KEY_UNITS && text[n] != 0) ++n;
    return QString::fromUtf16(text, n);
}

// A NUL-terminated text field of the page record, read within its size (8-bit text of the local code page).
QString PageText(const uint8_t* page, size_t offset, size_t size) {
    const auto* begin = reinterpret_cast<const char*>(page + offset);
    return QString::fromLocal8Bit(begin, static_cast<qsizetype>(strnlen(begin, size)));
}

}  // namespace

CRigmora808Form::CRigmora808Form(const Rigmora808FormInput& input, QWidget* parent)
    : QWidget(parent), m_hHost(input.parent), m_texts(ReadTexts(input.langPathUtf8)) {
    setObjectName(QStringLiteral("rigmora808_form"));
    m_pRows = new QFormLayout(this);
    auto* heading = new QLabel(Text(kKind).arg(input.kind), this);
    heading->setObjectName(QStringLiteral("rigmora808_kind"));
    m_pRows->addRow(heading);
    if (input.kind == kAlarmKind) {
        AddRow(kAlarm, KeyText(input.alarmKey), "rigmora808_alarm");
        AddRow(kUser, KeyText(input.user), "rigmora808_user");
        auto* handle = new QPushButton(Text(kHandle), this);
        handle->setObjectName(QStringLiteral("rigmora808_handle"));
        platform::ui::SetDlgCtrlID(handle, kHandle);
        connect(handle, &QPushButton::clicked, this, [this] { ReportHandled(); });
        m_pRows->addRow(handle);
    } else if (input.kind == kPageKind) {
        if (input.page != nullptr) {
            int32_t value = 0;
            for (int i = 3; i >= 0; --i)
                value = static_cast<int32_t>((static_cast<uint32_t>(value) << 8) | input.page[40 + i]);
            AddRow(kDeviceId, PageText(input.page, 0, 40), "rigmora808_page_device");
            AddRow(kValue, QString::number(value), "rigmora808_page_value");
            AddRow(kText, PageText(input.page, 44, 512), "rigmora808_page_text");
        }
    } else {
        QString name;
        QString device;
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
            AddRow(kAreas, QString::number(areas.size()), "rigmora808_areas");
            AddRow(kRoutes, QString::number(routes.size()), "rigmora808_routes");
        }
    }
    resize(input.width, input.height);
}

QString CRigmora808Form::Text(int id) const {
    return m_texts.value(id, Defaults().value(id));
}

void CRigmora808Form::AddRow(int textId, const QString& value, const char* name) {
    auto* label = new QLabel(value, this);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QString::fromLatin1(name));
    platform::ui::SetDlgCtrlID(label, textId);
    m_pRows->addRow(Text(textId), label);
}

void CRigmora808Form::LayOut() {
    const QWidget* host = parentWidget();
    if (host == nullptr) return;
    setGeometry(host->rect().adjusted(1, kTitleBar, -1, -kBottomBar));
}

void CRigmora808Form::ReportHandled() {
    ::SendMessage(m_hHost, RIGMORA808_MSG_HANDLED, 0, 0);
}
