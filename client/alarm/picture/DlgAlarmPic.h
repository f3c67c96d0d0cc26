#pragma once

// The alarm picture viewer (dialog 312): the pictures of a type-38 alarm one at a time, downloaded from the
// platform's web server on first view into a folder of the record's own in the operator's cache folder
// (CAlarmPictureFolder), with the vehicle, the place and the alarm text; a downloaded file that cannot be shown,
// or a picture that cannot be written, is told in the picture's place. The record's files go when the viewer
// moves to another record or closes. One viewer for the whole run, modeless, owned by the main window. UI thread;
// the downloader's thread only posts WM_ALARMPIC_DOWNLOAD.

#include <memory>

#include <QString>

#include "alarm/picture/AlarmPictureFolder.h"
#include "alarm/picture/AlarmPictureList.h"
#include "controls/DlgPopupBase.h"
#include "foundation/HttpDown.h"
#include "model/AlarmRecord.h"

class CCxTextButton;
class CPicZoomCtrl;
class QLabel;

class CDlgAlarmPic : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 312;
    static constexpr UINT WM_ALARMPIC_DOWNLOAD = 0x1406;
    // Controls.
    static constexpr int kIdNext = 1;
    static constexpr int kIdClose = 2;
    static constexpr int kIdPrevious = 1004;
    static constexpr int kIdReload = 1089;
    static constexpr int kIdPicture = 1395;
    static constexpr int kIdPage = 1396;
    static constexpr int kIdVehicle = 1453;
    static constexpr int kIdPlace = 1504;
    static constexpr int kIdType = 1505;
    static constexpr int kIdDetail = 1507;
    // Told in the picture's place when a picture cannot be written.
    static constexpr int kTextNotWritten = 92402;

    explicit CDlgAlarmPic(QWidget* parent);
    ~CDlgAlarmPic() override;

    // Forgets which pictures of the record on screen are downloaded: each is downloaded again when it is next shown.
    // The list stays until the next record builds its own.
    void ClearPictures();
    // Copies the record, fills the texts and the picture list and shows picture 1.
    void SetAlarmEvent(const model::VehiAlarmRecord& record);
    // The two ways in (an alarm row's double click, a marker's menu): clear, and when hidden, centre on
    // the owner, show and take the record; a visible viewer keeps its record, and its pictures to step through.
    void OpenFor(const model::VehiAlarmRecord& record);

    // The folder of the record's pictures; empty when none could be had.
    QString PictureFolder() const { return m_pictureFolder.Path(); }
    // The web address the picture paths are appended to; default: the login server's.
    void SetWebBase(const QString& base) {
        m_webBase = base;
        m_bWebBaseSet = true;
    }
    void SetDownloadTiming(const CHttpDown::Timing& timing) { m_down.SetTiming(timing); }

    // What the window shows (tests and the tour read it).
    const CAlarmPictureList& Pictures() const { return m_pictures; }
    QString PageText() const;
    QString VehicleText() const;
    QString PlaceText() const;
    QString DetailText() const;
    bool IsBusy() const { return m_bBusy; }
    bool IsNavigationEnabled() const;
    // The file the picture view shows now (the loading picture while none is ready).
    QString ShownFile() const { return m_shownFile; }
    static QString LoadingPicture();

    void OnNext();
    void OnPrevious();
    void OnRefresh();

protected:
    bool OnInitDialog() override;
    void OnOK() override { OnNext(); }
    void OnCancel() override;
    void OnSizePopup(int width, int height) override;

private:
    static void DownloadCallback(int nCode, int nValue, void* pUser);
    void OnDownloadMessage(int code, int value);
    void ShowCurrent();
    void ShowFile(const QString& file);
    void EnableNavigation(bool enable);
    // Stops a download under way and settles what it sent.
    void StopDownload();
    void TellNotWritten();

    CAlarmPictureList m_pictures;
    HWND m_hSelf = nullptr;  // the downloader's thread posts here
    std::unique_ptr<model::VehiAlarmRecord> m_record;
    CHttpDown m_down;
    bool m_bBusy = false;
    CAlarmPictureFolder m_pictureFolder;
    bool m_bNoFolder = false;  // the record has pictures but no folder could be had for them
    QString m_webBase;
    bool m_bWebBaseSet = false;
    QString m_shownFile;

    CCxTextButton* m_pNext = nullptr;
    CCxTextButton* m_pClose = nullptr;
    CCxTextButton* m_pPrevious = nullptr;
    CCxTextButton* m_pReload = nullptr;
    CPicZoomCtrl* m_pPicture = nullptr;
    QLabel* m_pPage = nullptr;
    QLabel* m_pVehicleLabel = nullptr;
    QLabel* m_pVehicle = nullptr;
    QLabel* m_pPlaceLabel = nullptr;
    QLabel* m_pPlace = nullptr;
    QLabel* m_pType = nullptr;
    QLabel* m_pDetailLabel = nullptr;
    QLabel* m_pDetail = nullptr;
    QLabel* m_pHint = nullptr;
};
