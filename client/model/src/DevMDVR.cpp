/*
 * Reads a device's names, texts and counts from its record, mostly through the body helpers at
 * fixed offsets. One text can continue in a second field and is joined before decoding. Names that
 * come out empty get a label numbered from 1.
 */
#include "model/DevMDVR.h"

#include "model/ModelEnv.h"
#include "model/ModelText.h"

using namespace model;

QString CDevMDVR::GetSensorName(int index) const {
    QString name;
    const int count = BodyByte(dev::kSensorCount);
    // Both limits are needed: the count comes from the record and may exceed the slots in the
    // table.
    if (index >= 0 && index < count && index < static_cast<int>(veh::kSensorNameCount))
        name = BodyText(dev::kSensorNames + veh::kNameTextSize * index, veh::kNameTextSize);
    if (name.isEmpty()) name = LangText(kTextSensor) + QString::number(index + 1);
    return name;
}

QString CDevMDVR::GetTextA() const {
    return BodyText(dev::kTextA, veh::kNameTextSize);
}
QString CDevMDVR::GetTextB() const {
    return BodyText(dev::kTextB, veh::kNameTextSize);
}
QString CDevMDVR::GetTextC() const {
    return BodyText(dev::kTextC, veh::kNameTextSize);
}
QString CDevMDVR::GetTextD() const {
    return BodyText(dev::kTextD, veh::kNameTextSize);
}
QString CDevMDVR::GetTextF() const {
    return BodyText(dev::kTextF, veh::kNameTextSize);
}
QString CDevMDVR::GetTextG() const {
    return BodyText(dev::kTextG, veh::kNameTextSize);
}

QString CDevMDVR::GetTextE() const {
    // Both parts are taken from this one copy, so they belong to the same record.
    const DevListDevice record = GetDevInfo();
    if (ServerTextsAreUtf8()) {
        constexpr size_t kBase = veh::kNameTextSize - 1;
        return Utf8Text(
            JoinContinued(record.Text(dev::kTextE, kBase), kBase, record.Text(dev::kTextECont, veh::kTextEContSize)));
    }
    return AnsiText(record.Text(dev::kTextE, veh::kNameTextSize));
}

QString CDevMDVR::GetOwnIoName(int index) const {
    QString name;
    // The names lie in two separate tables, so the second range restarts at slot 0: index 9 reads
    // slot 1 of kIoNames9To12. Other indexes read nothing and get the label.
    if (index >= 0 && index < 8)
        name = BodyText(dev::kIoNames1To8 + veh::kNameTextSize * index, veh::kNameTextSize);
    else if (index >= 8 && index < 12)
        name = BodyText(dev::kIoNames9To12 + veh::kNameTextSize * (index - 8), veh::kNameTextSize);
    if (name.isEmpty()) name = QStringLiteral("IO_ %1").arg(index + 1);
    return name;
}

int CDevMDVR::GetOwnIoCount() const {
    return BodyByte(dev::kIoCount);
}
