#pragma once

// The parameter window of one device (template 214). It knows no parameter itself: it picks the
// configuration plug-in for the device's kind, shows the plug-in's window in its frame and carries every
// exchange between the plug-in and the device through the network library.
//
// On-line mode (the plug-in loads no file): the plug-in asks page by page through the parameter callback,
// which sends one request and blocks the UI thread, without pumping events, until the device answers or the
// wait's limit (10 s) passes; files go through the configuration-file callback, which runs the busy window
// until the transfer's notice ends it. File mode: the device's configuration file is downloaded into a
// temporary file, the plug-in edits it, and 1005 has the plug-in save the changes into a second temporary
// file that is uploaded and applied to the device (1004 hands it on to many vehicles). When the device's key
// finds no usable plug-in, the operator is told (60036), the log says which library was missing, and the window
// ends before it shows.
//
// Transfer callbacks run on the library's threads and only post WM_CFG_* to the window; the download's data
// callback writes into the download file on the download thread, which the window closes only after the
// download was stopped. Temporary files the window made are deleted when it closes.

#include <QString>

#include <string>

#include "command/parameters/ConfigDownloadWriter.h"
#include "command/parameters/ParamReplyWait.h"
#include "config/Mdvr.h"
#include "controls/DlgPopupBase.h"

class CCxLongTextButton;
class CCxTextButton;
class CDlgLoading;
class CPluginDeviceConfigEntity;
class QEventLoop;
class QGroupBox;
class QLabel;

class CDlgParamerConf : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 214;
    static constexpr int kIdFrame = 1198;
    static constexpr int kIdMultiDevice = 1004;
    static constexpr int kIdConfigure = 1005;
    static constexpr int kIdClose = 2;
    static constexpr int kIdStatus = 1170;
    static constexpr int kIdHint = 1201;
    static constexpr int kIdHidden1 = 1089;
    static constexpr int kIdHidden2 = 1090;

    explicit CDlgParamerConf(QWidget* parent = nullptr);
    ~CDlgParamerConf() override;

    void SetDeviceId(int deviceId) { m_nDevId = deviceId; }
    void SetEncodingFlag(int flag) { m_nEncodingFlag = flag; }
    // The plug-in to host instead of the one the device's key chooses (tests; must outlive the window).
    void SetPlugin(CPluginDeviceConfigEntity* plugin) { m_pPlugin = plugin; }
    // The longest wait for one parameter reply (tests shorten it).
    void SetReplyLimitMs(uint32_t limitMs) { m_replyWait.SetLimitMs(limitMs); }

    // The callbacks the plug-in is given (user = this window); public so tests call them as a plug-in does.
    static int ParamCallbackProc(int type, ParamBuf* request, ParamBuf* reply, void* user);
    static int CfgFileCallbackProc(int import, const char* path, void* user);

    bool IsFileMode() const { return m_bFileMode; }
    const QString& DownloadPath() const { return m_strDownloadPath; }
    const QString& UploadPath() const { return m_strUploadPath; }
    int ServerFileNumber() const { return m_nServerFileNumber; }
    const std::string& ServerFileName() const { return m_strServerFileName; }
    bool IsDownloading() const { return m_hDownload != nullptr; }
    bool IsUploading() const { return m_hUpload != nullptr; }
    bool IsApplying() const { return m_hSetCfg != nullptr; }
    CPluginDeviceConfigEntity* Plugin() const { return m_pPlugin; }
    // The device's IDNO the requests carry (empty for an unknown device).
    const std::string& DeviceIdno() const { return m_strDevIdno; }

    // Button 1005 and the closing check (Cancel, Escape, close), for the window and for tests.
    void OnConfigure();
    void OnMultiDevice();
    // True when the window may close; asks about a running transfer (OK stops it).
    bool CloseCheck();

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    int DoParamRequest(int type, const ParamBuf* request, ParamBuf* reply);
    int DoCfgFile(int import, const char* path);

    void StartDownload();
    void StartUpload(bool showBusy);
    void StartApply();
    void StopDownload();
    void StopUpload();
    void StopApply();
    void OnDownloadMsg(int code, int param);
    void OnUploadMsg(int code, int param);
    void OnSetDevMsg(int code, int param);
    // A transfer that failed (also one the library gave no handle for): the window is put back, and the operator
    // told the reason (file mode) or the plug-in's wait ended (on-line mode).
    void UploadFailed(int code);
    void ApplyFailed(int code);
    void TransferFailed(int code, const QString& reason);
    void ShowPlugin();
    // 1004, 1089 and 1090 (and 1005 when configureToo).
    void EnableButtons(bool enable, bool configureToo = false);
    void EnablePluginWindow(bool enable);
    void SetStatus(const QString& text);
    void RunBusy();
    void CloseBusy();
    void DeleteOwnFiles();

    static void OnCommandResult(CmdResultMsg* msg, void* user);
    static void OnDownloadNotice(int code, int param, void* user);
    static void OnDownloadData(const char* data, int length, int offset, void* user);

    int m_nDevId = -1;
    int m_nServerFileNumber = 0;
    QString m_strDownloadPath;
    QString m_strUploadPath;
    std::string m_strServerFileName;
    CConfigDownloadWriter m_download;  // written on the download thread while m_hDownload runs
    HWND m_hWnd = nullptr;             // taken on the UI thread: the transfer threads post to it
    void* m_hDownload = nullptr;
    void* m_hUpload = nullptr;
    void* m_hSetCfg = nullptr;
    CDlgLoading* m_pLoading = nullptr;
    QEventLoop* m_pBusyLoop = nullptr;  // the busy window's modal run inside a file callback
    QString m_strExportPath;
    QWidget* m_pPluginWindow = nullptr;
    bool m_bStoppedApplying = false;
    bool m_bStoppedUploading = false;
    void* m_hCommand = nullptr;
    int m_nSuccess = 0;
    int m_nErrorCode = 0;
    CPluginDeviceConfigEntity* m_pPlugin = nullptr;
    int m_nEncodingFlag = 0;
    CParamReplyWait m_replyWait;
    bool m_bFileMode = false;
    bool m_bClosed = false;
    std::string m_strDevIdno;
    // Temporary files this window made (deleted at close; never the plug-in's own files).
    QString m_strOwnDownloadFile;
    QString m_strOwnUploadFile;

    QGroupBox* m_pFrame = nullptr;
    CCxLongTextButton* m_pMultiDevice = nullptr;
    CCxTextButton* m_pConfigure = nullptr;
    CCxTextButton* m_pClose = nullptr;
    QLabel* m_pStatus = nullptr;
    QLabel* m_pHint = nullptr;
    CCxTextButton* m_pHidden1 = nullptr;
    CCxTextButton* m_pHidden2 = nullptr;
};
