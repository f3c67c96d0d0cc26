/*
 * Runs the exchange between one device and the plug-in that edits its parameters as a chain of
 * transfers driven by window messages. Each Start method stores a library handle, notices come
 * back as a code and a parameter, and the matching On...Msg handler on the UI thread moves the
 * chain on: an upload that ends starts the apply. A handle that is not null means that transfer is
 * running, so the handlers, the Configure button and the closing check all decide by the three
 * handles. m_nSuccess and m_nErrorCode carry the outcome from the handlers back to DoCfgFile,
 * which waits in a nested event loop.
 */
#include "command/parameters/DlgParamerConf.h"

#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>

#include <cstring>

#include "command/CommandMessages.h"
#include "command/parameters/DlgPrarmerConfDevSel.h"
#include "command/parameters/ParamConfTexts.h"
#include "command/parameters/ParamKey.h"
#include "command/parameters/ParamTempFile.h"
#include "command/parameters/ParamTransfers.h"
#include "common/DlgLoading.h"
#include "common/ShellHelpers.h"
#include "controls/CxLongTextButton.h"
#include "controls/CxTextButton.h"
#include "controls/GlobalFont.h"
#include "foundation/Language.h"
#include "foundation/LogWriter.h"
#include "linkara/linkara.h"
#include "model/DevBase.h"
#include "model/GpsText.h"
#include "model/VMgrDevice.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "services/PluginDeviceConfigEntity.h"
#include "services/PluginDeviceConfigMgr.h"

namespace {

constexpr int kTextMultiDevice = 60013;
constexpr int kTextNoChanges = 60027;
constexpr int kTextDownloading = 60001;
constexpr int kTextDownloadFailed = 60002;
constexpr int kTextUploading = 60004;
constexpr int kTextApplyFailed = 60006;
constexpr int kTextApplyStopped = 60010;
constexpr int kTextApplyDone = 60021;
constexpr int kTextAskDownload = 60022;
constexpr int kTextApplyProgress = 60026;
constexpr int kTextFileApplied = 60034;
constexpr int kTextFileDownloaded = 60035;
constexpr int kTextNoPlugin = 60036;

// A download piece past the size limit fails the download with this code ("wrong parameter").
constexpr int kResultTooLarge = 4;
// A transfer the library gave no handle for fails with this code ("request failed").
constexpr int kResultRequestFailed = 101;

// Encodes a path the way Qt passes file names to the system, the reverse of the decodeName in
// DoCfgFile. An empty path stays empty, which StartDownload refuses.
std::string PathBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace

// Builds the controls and the message handlers only. Texts, the final size and the plug-in come in
// OnInitDialog, so the setters for the device, the encoding flag and the plug-in must be called
// between the two.
CDlgParamerConf::CDlgParamerConf(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_PARAMER_CONF"));
    resize(controls::DluToPixels(QSize(447, 268)));
    m_pFrame = new QGroupBox(this);
    m_pFrame->setFlat(true);
    m_pFrame->setGeometry(1, 30, width() - 2, height() - 60);
    platform::ui::SetDlgCtrlID(m_pFrame, kIdFrame);
    const auto button = [this](auto* b, int id) {
        platform::ui::SetDlgCtrlID(b, id);
        b->resize(90, 26);
        return b;
    };
    m_pMultiDevice = button(new CCxLongTextButton(this), kIdMultiDevice);
    m_pMultiDevice->resize(150, 26);
    m_pConfigure = button(new CCxTextButton(this), kIdConfigure);
    m_pClose = button(new CCxTextButton(this), kIdClose);
    m_pHidden1 = button(new CCxTextButton(this), kIdHidden1);
    m_pHidden2 = button(new CCxTextButton(this), kIdHidden2);
    const auto label = [this](int id) {
        auto* l = new QLabel(this);
        l->setTextFormat(Qt::PlainText);
        l->setFont(g_globalFont.GetNormalFont());
        platform::ui::SetDlgCtrlID(l, id);
        return l;
    };
    m_pStatus = label(kIdStatus);
    m_pHint = label(kIdHint);
    connect(m_pConfigure, &QAbstractButton::clicked, this, [this] { OnConfigure(); });
    connect(m_pMultiDevice, &QAbstractButton::clicked, this, [this] { OnMultiDevice(); });
    connect(m_pClose, &QAbstractButton::clicked, this, [this] { OnCancel(); });

    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    // Stored because the transfer threads post through this handle and so need no widget call of
    // their own.
    m_hWnd = target->Hwnd();
    target->SetHandler(WM_CFG_DOWNLOAD_MSG, [this](WPARAM w, LPARAM l) -> LRESULT {
        OnDownloadMsg(static_cast<int>(w), static_cast<int>(l));
        return 0;
    });
    target->SetHandler(WM_CFG_UPLOAD_MSG, [this](WPARAM w, LPARAM l) -> LRESULT {
        OnUploadMsg(static_cast<int>(w), static_cast<int>(l));
        return 0;
    });
    target->SetHandler(WM_CFG_SETDEV_MSG, [this](WPARAM w, LPARAM l) -> LRESULT {
        OnSetDevMsg(static_cast<int>(w), static_cast<int>(l));
        return 0;
    });
    target->SetHandler(WM_CFG_SHOW_PLUGIN, [this](WPARAM, LPARAM) -> LRESULT {
        ShowPlugin();
        return 0;
    });
}

CDlgParamerConf::~CDlgParamerConf() {
    // Whatever still runs stops before the members its callbacks use go.
    StopDownload();
    StopUpload();
    StopApply();
    // Only after StopDownload, because the download thread writes through this object until it is
    // joined.
    m_download.Close();
    LINKARA_MCReleaseHandle(m_hCommand);
    m_hCommand = nullptr;
    DeleteOwnFiles();
    auto* mgr = CPluginDeviceConfigMgr::Instance();
    // Cleared only while it is still this window's plug-in, so that an entity made active
    // elsewhere stays in place.
    if (mgr->ActiveEntity() == m_pPlugin) mgr->SetActiveEntity(nullptr);
}

bool CDlgParamerConf::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    m_pHidden1->hide();
    m_pHidden2->hide();
    for (CCxTextButton* b :
         {static_cast<CCxTextButton*>(m_pMultiDevice), m_pConfigure, m_pClose, m_pHidden1, m_pHidden2})
        b->SetImages();

    const auto device = g_VMgrDevice.FindDeviceById(m_nDevId);
    setWindowTitle((device ? device->GetVehicleName() : QString()) + QStringLiteral(" - ") +
                   CLanguage::Text(kTextParamConfTitle));
    if (device) m_strDevIdno = device->GetIdno();

    // Created before a plug-in is chosen, because CloseBusy and the transfer handlers use it
    // without a null test. The null test here keeps a second initialization from making another
    // one.
    if (m_pLoading == nullptr) m_pLoading = new CDlgLoading(this);
    m_pLoading->hide();
    m_pMultiDevice->SetButtonText(CLanguage::Text(kTextMultiDevice));
    m_pConfigure->SetButtonText(CLanguage::Text(kTextParamConfConfigure));
    m_pClose->SetButtonText(CLanguage::Text(kTextParamConfClose));
    m_pHidden1->SetButtonText(CLanguage::Text(60024));
    m_pHidden2->SetButtonText(CLanguage::Text(60025));
    m_pHint->setText(CLanguage::Text(kTextNoChanges));

    // A plug-in given through SetPlugin skips both the lookup and the bound test. Otherwise the
    // key comes from the device's kind, its subtype and the encoding flag, or is 0 when the device
    // is not found.
    if (m_pPlugin == nullptr) {
        const int key = device ? ParamPluginKey(static_cast<int8_t>(device->GetKind()),
                                                static_cast<int8_t>(device->GetSubType()), m_nEncodingFlag)
                               : 0;
        m_pPlugin = CPluginDeviceConfigMgr::Instance()->GetEntity(key);
        if (!m_pPlugin->IsBound()) {
            // No plug-in for this kind of device ships (or it could not be loaded): the window would stay an
            // empty frame, so the operator is told instead and it does not open.
            if (CLogWriter* log = CLogWriter::GetInstance())
                log->Print(2, "[param] device %s: no usable configuration plug-in %s (key %d); window not opened",
                           m_strDevIdno.c_str(), qUtf8Printable(CPluginDeviceConfigMgr::ChooseLibrary(key).path), key);
            ShowMsgTipById(kTextNoPlugin, MsgTipOk);
            done(IDCANCEL);
            return true;
        }
    }
    m_pPlugin->SetDevChannelNum(device ? device->GetChannelCount() : 0);
    // The mode is fixed here, and every later branch on m_bFileMode depends on it. It must be
    // known before the layout and before any transfer starts.
    m_bFileMode = m_pPlugin->IsLoadConfigFile() != 0;

    const int w = m_pPlugin->GetDisplayWidth();
    const int h = m_pPlugin->GetDisplayHeight();
    // A plug-in that reports 0 for either dimension leaves the window at its template size. Only a
    // window without a parent is centred on the screen.
    if (w != 0 && h != 0) {
        resize(w, h);
        if (parentWidget() == nullptr) {
            if (const QScreen* screen = this->screen())
                move(screen->availableGeometry().center() - QPoint(w / 2, h / 2));
        }
        m_pFrame->setGeometry(1, 30, w - 2, h - (m_bFileMode ? 60 : 40));
    }
    // The buttons and the status line sit in the strip below the frame.
    const int rowY = height() - 36;
    // The row is laid out from the right edge. With a width of 800 the status line covers 10 to
    // 390, the multi-device button 400 to 550, Configure 600 to 690 and Close 700 to 790.
    m_pStatus->setGeometry(10, rowY, width() - 420, 26);
    m_pHint->setGeometry(10, rowY - 26, width() - 20, 22);
    m_pMultiDevice->move(width() - 400, rowY);
    m_pConfigure->move(width() - 200, rowY);
    m_pClose->move(width() - 100, rowY);

    if (m_bFileMode) {
        m_pLoading->ShowLoading(this);
        StartDownload();
    } else {
        m_pMultiDevice->hide();
        m_pConfigure->hide();
        m_pClose->hide();
        m_pHint->hide();
        // The callbacks go in before the plug-in is shown, since it may ask for parameters as soon
        // as it is displayed.
        m_pPlugin->SetConfigFunction(&CDlgParamerConf::ParamCallbackProc, &CDlgParamerConf::CfgFileCallbackProc, this);
        // Posted rather than called, so that OnInitDialog has returned before the plug-in builds
        // its window and possibly blocks in a parameter request.
        PostMessage(platform::ui::HwndOf(this), WM_CFG_SHOW_PLUGIN, 0, 0);
    }
    return true;
}

// Used in on-line mode only; file mode shows the plug-in from OnDownloadMsg once the file is
// complete. The path passed here is empty, because on-line mode never sets m_strDownloadPath.
void CDlgParamerConf::ShowPlugin() {
    m_pPlugin->DisplayConfig(platform::ui::HwndOf(m_pFrame), m_strDownloadPath);
    CPluginDeviceConfigMgr::Instance()->SetActiveEntity(m_pPlugin);
}

// ---- parameter requests

int CDlgParamerConf::ParamCallbackProc(int type, ParamBuf* request, ParamBuf* reply, void* user) {
    auto* self = static_cast<CDlgParamerConf*>(user);
    return self != nullptr ? self->DoParamRequest(type, request, reply) : 0;
}

// Sends one request and waits for its answer on the calling thread. Returns 1 only when the reply
// was filled; a refused, unsent, failed or timed-out request returns 0, and all but the refused
// one also show a message.
int CDlgParamerConf::DoParamRequest(int type, const ParamBuf* request, ParamBuf* reply) {
    m_nSuccess = 0;
    // A request the record cannot carry is refused, never cut or copied past its end.
    if (request == nullptr || reply == nullptr || request->nLength < 0 ||
        request->nLength > static_cast<int>(sizeof request->szParam))
        return 0;
    // Zeroed first, so the bytes after the request's length are defined: a request of 12 bytes
    // copies 12 and leaves the rest of szParam at zero. A length of 0 and one that fills szParam
    // exactly are both accepted.
    ParamBuf send{};
    send.nLength = request->nLength;
    std::memcpy(send.szParam, request->szParam, static_cast<size_t>(request->nLength));

    // Releasing the old handle first means its result can no longer arrive; the new number keeps any that
    // was already on its way out of the way.
    LINKARA_MCReleaseHandle(m_hCommand);
    m_hCommand = nullptr;
    // The ticket travels through the library as the callback's user pointer and ties the answer to
    // this wait. It has to be taken before sending, since the answer can arrive on the command
    // thread before the send call returns.
    void* ticket = m_replyWait.Begin();
    const int sent = LINKARA_MCTransparentConfig(m_strDevIdno.c_str(), type, &send, ticket,
                                                 &CDlgParamerConf::OnCommandResult, &m_hCommand);
    if (sent != 0) {
        ShowMsgTip(model::FormatResultMessage(sent), MsgTipOk);
        return 0;
    }
    int error = 0;
    switch (m_replyWait.Wait(*reply, error)) {
        case CParamReplyWait::Outcome::Replied:
            m_nSuccess = 1;
            return 1;
        case CParamReplyWait::Outcome::Failed:
            m_nErrorCode = error;
            ShowMsgTip(model::FormatResultMessage(error), MsgTipOk);
            return 0;
        case CParamReplyWait::Outcome::TimedOut:
            break;
    }
    ShowMsgTip(model::FormatResultMessage(0), MsgTipOk);
    return 0;
}

void CDlgParamerConf::OnCommandResult(CmdResultMsg* msg, void* user) {
    // The command thread: the reply is kept only for the request still waiting; the window is never touched.
    if (msg == nullptr) return;
    CParamReplyWait::Complete(*msg, user);
    // The message is released here, so Complete must have taken all it needs from it by the time
    // it returns.
    LINKARA_MCReleaseMsg(msg);
}

// ---- configuration files

int CDlgParamerConf::CfgFileCallbackProc(int import, const char* path, void* user) {
    auto* self = static_cast<CDlgParamerConf*>(user);
    return self != nullptr && path != nullptr ? self->DoCfgFile(import, path) : 0;
}

// Carries a file for the plug-in: a nonzero import uploads the file at path and applies it to the
// device, zero downloads the device's configuration into path. It returns 1 only if the whole
// chain succeeded; the message handlers set m_nSuccess while RunBusy waits.
int CDlgParamerConf::DoCfgFile(int import, const char* path) {
    m_nSuccess = 0;
    if (import != 0) {
        m_strUploadPath = QFile::decodeName(path);
        StartUpload(false);
        // One wait covers both steps: when the upload ends, OnUploadMsg starts the apply without
        // ending the loop, and only the end of the apply or a failure calls CloseBusy.
        RunBusy();
        if (m_nSuccess == 1) {
            ShowMsgTipById(kTextFileApplied, MsgTipOk);
        } else {
            ShowMsgTip(model::FormatResultMessage(m_nErrorCode), MsgTipOk);
        }
        return m_nSuccess;
    }
    m_strExportPath = QFile::decodeName(path);
    StartDownload();
    RunBusy();
    if (m_nSuccess == 1) {
        ShowMsgTipById(kTextFileDownloaded, MsgTipOk);
    } else {
        ShowMsgTip(model::FormatResultMessage(m_nErrorCode), MsgTipOk);
    }
    return m_nSuccess;
}

void CDlgParamerConf::RunBusy() {
    // Ended already (the transfer could not start): nothing to wait for.
    if (m_hDownload == nullptr && m_hUpload == nullptr && m_hSetCfg == nullptr) return;
    // The nested loop keeps delivering the posted transfer notices, without which nothing would
    // end the wait. It lives on the stack, so m_pBusyLoop is cleared as soon as exec returns.
    QEventLoop loop;
    m_pBusyLoop = &loop;
    m_pLoading->ShowLoading(this);
    loop.exec();
    m_pBusyLoop = nullptr;
    m_pLoading->HideLoading();
}

// Also called when no loop is running, for example when an upload is refused before RunBusy
// starts. RunBusy then finds all three handles null and returns at once.
void CDlgParamerConf::CloseBusy() {
    if (m_pBusyLoop != nullptr) m_pBusyLoop->quit();
    m_pLoading->HideLoading();
}

// ---- download

void CDlgParamerConf::StartDownload() {
    // One download at a time: a second start would replace the output file and the handle under
    // the running thread.
    if (m_hDownload != nullptr) return;
    std::string output;
    if (m_bFileMode) {
        // Both temporary files are made up front: the download fills the first, and OnConfigure
        // later has the plug-in save into the second. The own-file members remember what to
        // delete, whatever the working paths become.
        m_strOwnDownloadFile = MakeParamTempFile();
        m_strOwnUploadFile = MakeParamTempFile();
        m_strDownloadPath = m_strOwnDownloadFile;
        m_strUploadPath = m_strOwnUploadFile;
        output = PathBytes(m_strDownloadPath);
    } else {
        output = PathBytes(m_strExportPath);
    }
    m_nErrorCode = 0;
    // The file must be open before the transfer starts, because the data callback drops pieces
    // while it is closed. A failure here leaves m_hDownload null, so in on-line mode RunBusy
    // returns at once and DoCfgFile shows m_nErrorCode.
    if (output.empty() || !m_download.Open(output)) {
        m_nErrorCode = kResultTooLarge;
        if (m_bFileMode) PostMessage(platform::ui::HwndOf(this), WM_CFG_DOWNLOAD_MSG, 1, kResultTooLarge);
        return;
    }
    SetStatus(CLanguage::Text(kTextDownloading));
    EnableButtons(false, true);
    LINKARA_DLOpenGetDevCfg(&m_hDownload, m_strDevIdno.c_str());
    if (m_hDownload == nullptr) {
        m_download.Close();
        m_nErrorCode = kResultRequestFailed;
        // File mode waits behind its busy window for a notice; on-line mode's wait sees that nothing runs.
        if (m_bFileMode) PostMessage(m_hWnd, WM_CFG_DOWNLOAD_MSG, 1, kResultRequestFailed);
        EnableButtons(true, true);
        return;
    }
    // Both callbacks are set before the start, so no notice or piece of data can come without a
    // receiver. The notice gets the window handle as its user pointer, the data callback gets the
    // window object.
    LINKARA_DLSetGetDCfgMsgCB(m_hDownload, m_hWnd, &CDlgParamerConf::OnDownloadNotice);
    LINKARA_DLSetGetDCfgDataCB(m_hDownload, this, &CDlgParamerConf::OnDownloadData);
    LINKARA_DLStartGetDevCfg(m_hDownload);
}

void CDlgParamerConf::OnDownloadNotice(int code, int param, void* user) {
    PostMessage(static_cast<HWND>(user), WM_CFG_DOWNLOAD_MSG, static_cast<WPARAM>(code), param);
}

void CDlgParamerConf::OnDownloadData(const char* data, int length, int offset, void* user) {
    // The download thread; the window stops the download (joining this thread) before the writer goes.
    auto* self = static_cast<CDlgParamerConf*>(user);
    if (!self->m_download.IsOpen()) return;
    if (!self->m_download.Write(data, length, offset)) {
        // Closing the file makes this callback ignore all further pieces until the UI thread
        // handles the posted failure. The download cannot be stopped from here, since stopping it
        // joins this very thread.
        self->m_download.Close();
        PostMessage(self->m_hWnd, WM_CFG_DOWNLOAD_MSG, 1, kResultTooLarge);
    }
}

void CDlgParamerConf::StopDownload() {
    if (m_hDownload == nullptr) return;
    LINKARA_DLStopGetDevCfg(m_hDownload);
    LINKARA_DLCloseGetDevCfg(m_hDownload);
    m_hDownload = nullptr;
}

// Code 3 is the end of the download, 2 its progress and 1 a failure with the result code in param.
// The numbers differ per transfer: an upload and an apply end with 2.
void CDlgParamerConf::OnDownloadMsg(int code, int param) {
    if (code == 3) {
        // Drops an end notice that was already posted when the download was stopped.
        if (m_hDownload == nullptr) return;
        // Stop, then close, then display: the thread must be gone before the file is closed, and
        // the file must be closed before the plug-in reads it.
        StopDownload();
        m_download.Close();
        EnableButtons(true, true);
        SetStatus(QString());
        if (m_bFileMode) {
            m_pLoading->HideLoading();
            m_pPlugin->DisplayConfig(platform::ui::HwndOf(m_pFrame), m_strDownloadPath);
            const QList<QWidget*> children = m_pFrame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            // The last direct child of the frame after DisplayConfig is taken as the plug-in's
            // window, which EnablePluginWindow then locks during an upload. In on-line mode the
            // pointer stays null and that method does nothing.
            m_pPluginWindow = children.isEmpty() ? nullptr : children.last();
            CPluginDeviceConfigMgr::Instance()->SetActiveEntity(m_pPlugin);
        } else {
            m_nSuccess = 1;
            CloseBusy();
        }
    } else if (code == 2) {
        SetStatus(CLanguage::Text(kTextDownloading));
    } else if (code == 1) {
        SetStatus(CLanguage::Text(kTextDownloadFailed));
        StopDownload();
        StopUpload();
        StopApply();
        m_download.Close();
        m_nSuccess = 0;
        m_nErrorCode = param;
        if (m_bFileMode) {
            m_pLoading->HideLoading();
            ShowMsgTip(param == kParamResultNoFile
                           ? CLanguage::Text(kTextParamFailed) + CLanguage::Text(kTextParamServerFileMissing)
                           : model::FormatResultMessage(param),
                       MsgTipOk);
            // The transfers are already stopped, so CloseCheck finds no handle and closes without
            // asking.
            OnCancel();
        } else {
            CloseBusy();
        }
    }
}

// ---- upload and apply

void CDlgParamerConf::StartUpload(bool showBusy) {
    if (showBusy && m_bFileMode) m_pLoading->ShowLoading(this);
    // An upload still running is stopped first, so that its handle is not lost when the new one is
    // stored.
    StopParamUpload(m_hUpload);
    m_hUpload = StartParamUpload(m_strUploadPath, m_hWnd);
    if (m_hUpload == nullptr) UploadFailed(kResultRequestFailed);
}

void CDlgParamerConf::StopUpload() {
    StopParamUpload(m_hUpload);
}

void CDlgParamerConf::OnUploadMsg(int code, int param) {
    if (m_hUpload == nullptr) return;  // stopped meanwhile: a notice that was already posted
    if (code == 3) {
        SetStatus(CLanguage::Text(kTextUploading));
        EnablePluginWindow(false);
    } else if (code == 2) {
        SetStatus(CLanguage::Text(kTextParamConfUploaded));
        // Must come before StopUpload, which gives up the handle that the server file's number and
        // name are read from. Both stay in members, so a stopped apply can be started again
        // without another upload.
        TakeServerFile(m_hUpload, m_nServerFileNumber, m_strServerFileName);
        StopUpload();
        StartApply();
    } else if (code == 1) {
        UploadFailed(param);
    }
}

void CDlgParamerConf::UploadFailed(int code) {
    StopUpload();
    TransferFailed(code, model::FormatResultMessage(code));
}

// The common end of a failed upload or apply; the caller has already stopped it, so its handle is
// null. On-line mode shows no message here, because DoCfgFile reports m_nErrorCode after its loop
// ends.
void CDlgParamerConf::TransferFailed(int code, const QString& reason) {
    m_pConfigure->SetButtonText(CLanguage::Text(kTextParamConfConfigure));
    EnablePluginWindow(true);
    EnableButtons(true);
    m_nSuccess = 0;
    m_nErrorCode = code;
    if (m_bFileMode) {
        m_pLoading->HideLoading();
        ShowMsgTip(reason, MsgTipOk);
    } else {
        CloseBusy();
    }
}

void CDlgParamerConf::StartApply() {
    StopParamApply(m_hSetCfg);
    m_hSetCfg = StartParamApply(m_strDevIdno, m_nServerFileNumber, m_strServerFileName, m_hWnd);
    if (m_hSetCfg == nullptr) ApplyFailed(kResultRequestFailed);
}

void CDlgParamerConf::StopApply() {
    StopParamApply(m_hSetCfg);
}

// Code 2 is the end of the apply, 1 a failure and 3 progress in percent, shown in file mode only:
// a param of 40 appends "40%" to the status text.
void CDlgParamerConf::OnSetDevMsg(int code, int param) {
    if (m_hSetCfg == nullptr) return;
    if (code == 2) {
        // Stopped before OnCancel further down, since CloseCheck would otherwise still see a
        // running apply and ask about it.
        StopApply();
        SetStatus(CLanguage::Text(kTextApplyDone));
        m_pConfigure->SetButtonText(CLanguage::Text(kTextParamConfConfigure));
        EnablePluginWindow(true);
        EnableButtons(true);
        m_nSuccess = 1;
        if (m_bFileMode) {
            m_pLoading->HideLoading();
            ShowMsgTipById(kTextParamConfApplied, MsgTipOk);
            OnCancel();
        } else {
            CloseBusy();
        }
    } else if (code == 1) {
        ApplyFailed(param);
    } else if (code == 3 && m_bFileMode) {
        SetStatus(CLanguage::Text(kTextApplyProgress) + QString::number(param) + u'%');
    }
}

void CDlgParamerConf::ApplyFailed(int code) {
    StopApply();
    SetStatus(CLanguage::Text(kTextApplyFailed));
    TransferFailed(code, model::GetResultCodeText(code));
}

// ---- buttons and closing

void CDlgParamerConf::OnConfigure() {
    if (!m_bFileMode) return;
    if (m_hSetCfg != nullptr) {
        StopApply();
        EnableButtons(true);
        m_pConfigure->SetButtonText(CLanguage::Text(kTextParamConfConfigure));
        SetStatus(CLanguage::Text(kTextApplyStopped));
        m_bStoppedApplying = true;
    } else if (m_hUpload != nullptr) {
        StopUpload();
        m_pConfigure->SetButtonText(CLanguage::Text(kTextParamConfConfigure));
        EnableButtons(true);
        EnablePluginWindow(true);
        m_pLoading->HideLoading();
        SetStatus(CLanguage::Text(kTextParamConfUploadStopped));
        m_bStoppedUploading = true;
    } else if (m_bStoppedApplying) {
        m_pConfigure->SetButtonText(CLanguage::Text(kTextParamConfRunning));
        StartApply();
    } else if (m_bStoppedUploading) {
        m_pConfigure->SetButtonText(CLanguage::Text(kTextParamConfRunning));
        EnableButtons(false);
        StartUpload(false);
    } else if (m_pPlugin->ActivePage() != 0) {
        // A nonzero result means the plug-in wrote changes to the upload file. Zero means there is
        // nothing to send, so no upload starts.
        if (m_pPlugin->SaveLocalCfgFile(m_strUploadPath, 0) != 0) {
            // Running first: an upload refused at once puts the window back.
            m_pConfigure->SetButtonText(CLanguage::Text(kTextParamConfRunning));
            EnableButtons(false);
            StartUpload(true);
        } else {
            ShowMsgTipById(kTextNoChanges, MsgTipOk);
        }
    }
}

// The selection window works on the same plug-in and the same two files, so they must stay in
// place until DoModal returns.
void CDlgParamerConf::OnMultiDevice() {
    if (!m_bFileMode) return;
    CDlgPrarmerConfDevSel selection(this);
    selection.SetDeviceId(m_nDevId);
    selection.SetPlugin(m_pPlugin);
    selection.SetPaths(m_strDownloadPath, m_strUploadPath);
    selection.DoModal();
}

// Asks only about the transfer that is running; any answer but OK (1) keeps both the transfer and
// the window. A true result has already deleted the temporary files, so the caller must go on to
// close.
bool CDlgParamerConf::CloseCheck() {
    if (m_hDownload != nullptr) {
        if (ShowMsgTipById(kTextAskDownload, MsgTipOkCancel) != 1) return false;
        StopDownload();
        m_download.Close();
    } else if (m_hUpload != nullptr) {
        if (ShowMsgTipById(kTextParamConfAskUpload, MsgTipOkCancel) != 1) return false;
        StopUpload();
    } else if (m_hSetCfg != nullptr) {
        if (ShowMsgTipById(kTextParamConfAskApply, MsgTipOkCancel) != 1) return false;
        StopApply();
    }
    DeleteOwnFiles();
    return true;
}

void CDlgParamerConf::OnCancel() {
    // m_bClosed keeps a second cancel, such as one from a late failure notice, from asking again
    // or ending the dialog twice.
    if (m_bClosed || !CloseCheck()) return;
    m_bClosed = true;
    // Ends a loop still running in RunBusy, so that the plug-in's file callback can return.
    CloseBusy();
    done(IDCANCEL);
}

// Runs from CloseCheck and again from the destructor; the cleared paths make the second run do
// nothing. It goes by the own-file members and not by m_strUploadPath or m_strExportPath, which in
// on-line mode name the plug-in's files.
void CDlgParamerConf::DeleteOwnFiles() {
    for (QString* path : {&m_strOwnDownloadFile, &m_strOwnUploadFile}) {
        if (!path->isEmpty()) QFile::remove(*path);
        path->clear();
    }
    m_strDownloadPath.clear();
}

void CDlgParamerConf::EnableButtons(bool enable, bool configureToo) {
    for (QWidget* w :
         {static_cast<QWidget*>(m_pMultiDevice), static_cast<QWidget*>(m_pHidden1), static_cast<QWidget*>(m_pHidden2)})
        w->setEnabled(enable);
    if (configureToo) m_pConfigure->setEnabled(enable);
}

void CDlgParamerConf::EnablePluginWindow(bool enable) {
    if (m_pPluginWindow != nullptr) m_pPluginWindow->setEnabled(enable);
}

void CDlgParamerConf::SetStatus(const QString& text) {
    m_pStatus->setText(text);
}
