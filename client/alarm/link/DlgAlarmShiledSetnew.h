#pragma once

// The alarm shield page of the settings (410): the same tree as dialog 254; its button sends the ticked types
// and, when the server accepts, the client's per-user set becomes them. It stays open. UI thread.

#include <memory>

#include "common/SysPageBase.h"
#include "linkara/linkara.h"

class CCxTextButton;
namespace alarmlink {
class CAlarmShieldTree;
class CShieldCommand;
}  // namespace alarmlink

class CDlgAlarmShiledSetnew : public CSysPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 410;

    CDlgAlarmShiledSetnew();
    ~CDlgAlarmShiledSetnew() override;

    // The settings pane's layout: button 1 in the bottom-right corner, 20 pixels from both edges.
    void Relayout();
    int RelayoutCount() const { return m_nRelayouts; }
    // Button 1.
    void OnOK();

    alarmlink::CAlarmShieldTree& ShieldTree() const { return *m_pTree; }
    CCxTextButton* OkButton() const { return m_pOk; }
    bool IsPending() const;

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Place();
    void OnShieldResult(CmdResultMsg* msg);

    std::unique_ptr<alarmlink::CAlarmShieldTree> m_pTree;
    std::unique_ptr<alarmlink::CShieldCommand> m_pShield;
    CCxTextButton* m_pOk = nullptr;
    CCxTextButton* m_pCancel = nullptr;
    int m_nRelayouts = 0;
};
