#pragma once

// The base of the device-configuration pages (the fuel-sensor table derives from it): a plain dialog whose
// host shows one vehicle's settings at a time and keeps the shown ones before it moves to another vehicle.

#include <QDialog>

class CDevConfigBase : public QDialog {
    Q_OBJECT
public:
    CDevConfigBase(int templateId, QWidget* parent) : QDialog(parent), m_templateId(templateId) {}

    int TemplateId() const { return m_templateId; }
    // Shows the settings of that vehicle.
    virtual void SetVehicle(int vehicleId) = 0;
    // Keeps the shown settings for that vehicle; false when they are not valid (the host then stays).
    virtual bool SaveCurrent(int vehicleId) = 0;

private:
    int m_templateId;
};
