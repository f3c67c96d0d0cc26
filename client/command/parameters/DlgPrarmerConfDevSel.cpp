/*
 * Collects the vehicles ticked in a fleet tree and passes them on in one of two ways, decided in
 * OnOK by whether a target list was set. With a list, new ids are merged into it and the parent
 * window is told; without one, the ticks go to m_selected and an application window runs on them
 * from inside OnOK. The target list, or the plug-in and paths, have to be set before the dialog
 * opens.
 */
#include "command/parameters/DlgPrarmerConfDevSel.h"

#include <QFile>

#include <unordered_set>

#include "command/CommandMessages.h"
#include "command/parameters/DlgParamerMutConf.h"
#include "command/parameters/ParamTempFile.h"
#include "controls/CxTextButton.h"
#include "controls/DGTreeCtrl.h"
#include "controls/Drawing.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/pickers/DlgDevList.h"
#include "foundation/Language.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/Window.h"
#include "services/PluginDeviceConfigEntity.h"

namespace {
constexpr int kTextDevSelTitle = 11001;
constexpr int kTextDevSelRoot = 11003;
constexpr int kTextOk = 10001;
constexpr int kTextCancel = 10003;
}  // namespace

CDlgPrarmerConfDevSel::CDlgPrarmerConfDevSel(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_PARAMER_CONF_DEVSEL"));
    resize(300, 440);
    m_pTree = new CDGTreeCtrl(this);
    platform::ui::SetDlgCtrlID(m_pTree, kIdTree);
    m_pTree->setGeometry(12, 40, 276, 440 - 40 - 50);
    CreateOkCancelButtons(&m_pOk, &m_pCancel);
    SetEnterButton(m_pOk);
}

CDlgPrarmerConfDevSel::~CDlgPrarmerConfDevSel() {
    // The tree is a child widget and is destroyed after this body, so it is unregistered while it
    // still exists. The flag covers a dialog that was never initialized.
    if (m_bRegistered) g_DevCtrlMgr.UnregisterCtrl(m_pTree);
    m_look.Release(m_pTree);
    // Whatever way the dialog ended (nothing ticked, the copy not saved), its copy goes with it.
    if (!m_strCopyPath.isEmpty()) QFile::remove(m_strCopyPath);
}

void CDlgPrarmerConfDevSel::SetPaths(const QString& downloadPath, const QString& uploadPath) {
    (void)downloadPath;
    m_strCopyPath = MakeParamTempFile();
    m_strUploadPath = uploadPath;
}

bool CDlgPrarmerConfDevSel::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(CLanguage::Text(kTextDevSelTitle));
    m_pOk->SetImages();
    m_pOk->SetButtonText(CLanguage::Text(kTextOk));
    m_pCancel->SetImages();
    m_pCancel->SetButtonText(CLanguage::Text(kTextCancel));
    CenterButtonRow(this, {m_pOk, m_pCancel});
    m_look.Apply(m_pTree, true);
    m_fill.HoldWhileFilling({m_pOk});
    m_fill.Start(m_pTree, CLanguage::Text(kTextDevSelRoot), 0, 1);
    g_DevCtrlMgr.RegisterTreeCtrl(m_pTree, CLanguage::Text(kTextDevSelRoot), 0, 0, this, 0);
    m_bRegistered = true;
    return true;
}

void CDlgPrarmerConfDevSel::OnOK() {
    // The ticked vehicles are read from the tree: only a whole one gives what the operator ticked.
    if (m_fill.IsRunning()) return;
    std::vector<int> checked;
    CDlgDevList::CollectCheckedVehicles(*m_pTree, checked);
    m_nChecked = static_cast<int>(checked.size());
    if (m_pTargets != nullptr) {
        // The whole fleet ticked is checked against the list by a look-up per vehicle, not a walk.
        std::unordered_set<int> listed(m_pTargets->begin(), m_pTargets->end());
        // insert().second is false for an id already present, so a list of 3, 5 with 5 and 8
        // ticked becomes 3, 5, 8.
        for (int id : checked)
            if (listed.insert(id).second) m_pTargets->push_back(id);
        // SendMessage returns only after the parent has handled it, so its rows are there before
        // this dialog ends. If every ticked vehicle was already listed, the parent finds nothing
        // to add.
        if (m_nChecked > 0)
            SendMessage(platform::ui::HwndOf(parentWidget()), WM_CFG_LIST_ADDED, reinterpret_cast<WPARAM>(m_pTargets),
                        0);
        done(IDOK);
        return;
    }
    m_selected = checked;
    done(IDOK);
    hide();
    if (m_selected.empty() || m_pPlugin == nullptr) return;
    // A zero save result or an active page of 0 ends here without opening the application window.
    if (m_pPlugin->SaveLocalCfgFile(m_strCopyPath, 1) != 0 && m_pPlugin->ActivePage() != 0) {
        CDlgParamerMutConf apply(parentWidget());
        // The window edits m_selected in place through this pointer, so this dialog has to outlive
        // the nested DoModal.
        apply.SetVehicleList(&m_selected);
        apply.SetPlugin(m_pPlugin);
        apply.SetUploadPath(m_strUploadPath);
        apply.DoModal();
    }
}
