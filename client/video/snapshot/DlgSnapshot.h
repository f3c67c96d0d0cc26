#pragma once

// The snapshot viewer (dialog 176): shows one captured picture, files it in the capture folder under a name
// made from the vehicle, channel and time, and shows it in the file manager (Browse). Three sources: a cell's
// or the playback bar's capture (a temporary BMP, moved into place), a finished device snapshot (its JPEG,
// moved into place), an alarm picture (shown where it lies). Run modally; UI thread.

#include <QDateTime>

#include "controls/DlgPopupBase.h"

class CCxTextButton;
class CDownObject;
class CStPicture;

class CDlgSnapshot : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 176;
    static constexpr int kIdPicture = 1003;
    static constexpr int kIdBrowse = 1097;
    static constexpr int kIdSave = 1051;

    explicit CDlgSnapshot(QWidget* parent = nullptr);
    ~CDlgSnapshot() override;

    // The vehicle and channel the picture belongs to; a negative channel leaves the caption alone.
    void SetSource(int nVehicleId, int nChannel);
    void SetBmpFile(const QString& path, const QDateTime& captureTime);
    // A picture shown where it lies (nothing is moved); a viewer already made shows it (and the caption of the
    // source set before) at once, so one viewer serves picture after picture.
    void SetPictureFile(const QString& path);
    // A finished device snapshot whose picture is filed as JPG (not owned; read in OnInitDialog).
    void SetSnapshotJob(const CDownObject* job) { m_pSnapJob = job; }

    QString GetPictureFile() const { return m_strPictureFile; }
    CStPicture* Picture() const { return m_pPicture; }
    CCxTextButton* BrowseButton() const { return m_pBrowse; }
    void OnBrowse();

    // Shows the viewer modally for a cell capture: the temporary BMP, the capture time and the source.
    static void ShowCapture(QWidget* parent, const QString& bmpPath, int nVehicleId, int nChannel);

protected:
    bool OnInitDialog() override;

private:
    // Moves the captured file into the capture folder; the target becomes the picture file on success.
    void SaveToCaptureFolder();
    // Loads the picture file, fitted into the picture area, and names the source in the caption.
    void ShowPicture();

    CStPicture* m_pPicture;
    CCxTextButton* m_pBrowse;
    CCxTextButton* m_pSave;
    const CDownObject* m_pSnapJob = nullptr;
    QString m_strBmpFile;
    QDateTime m_captureTime;
    int m_nVehicleId = 0;
    int m_nChannel = 0;
    QString m_strPictureFile;
    bool m_bInitialised = false;
};
