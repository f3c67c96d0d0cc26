#pragma once

// Uploads one local file to the server as a device parameter file; once the server has taken it, the number
// and the name the server assigned to it are readable. Failure texts: 40055 + result text for result 2,
// 40052 + result text for any other result (also for a start the library refuses: result 101).

#include <QString>

#include "command/transfer/TransferJob.h"

class CSvrUploadJob : public CTransferJob {
public:
    CSvrUploadJob() = default;
    ~CSvrUploadJob() override;

    // Starts the upload of the file (call while idle). Always true; a refused start reports OnFailed.
    bool Start(const QString& path);
    int GetServerFileNumber() const { return m_nServerFileNumber; }
    QString GetServerFileName() const { return m_serverFileName; }

private:
    void CloseHandle() override;
    void OnNotice(int nCode, int nValue) override;

    int m_nServerFileNumber = 0;
    QString m_serverFileName;
};
