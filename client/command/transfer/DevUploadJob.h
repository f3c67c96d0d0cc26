#pragma once

// Has the server deliver a file it already holds to one vehicle's device and follows the delivery to its
// end. Failure text: the result text alone (a start the library refuses: result 101).

#include <QString>

#include <string>

#include "model/VehicleBase.h"
#include "command/transfer/TransferJob.h"

class CDevUploadJob : public CTransferJob {
public:
    CDevUploadJob() = default;
    ~CDevUploadJob() override;

    // Stops what runs, then starts the delivery of the server's file (number, name) to the vehicle's device
    // as file kind nFileKind stored under deviceFileName. Always true; a refused start reports OnFailed.
    bool Start(const VehiclePtr& vehicle, int nServerFileNumber, const QString& serverFileName, int nFileKind,
               const QString& deviceFileName);
    // The same, naming the vehicle's main device by its own IDNO whatever the server version.
    bool StartToMainDevice(const VehiclePtr& vehicle, int nServerFileNumber, const QString& serverFileName,
                           int nFileKind, const QString& deviceFileName);
    VehiclePtr GetVehicle() const { return m_vehicle; }

private:
    bool StartTo(const VehiclePtr& vehicle, const std::string& deviceText, int nServerFileNumber,
                 const QString& serverFileName, int nFileKind, const QString& deviceFileName);
    void CloseHandle() override;
    void OnNotice(int nCode, int nValue) override;

    VehiclePtr m_vehicle;
};
