#pragma once

// The popup settings dialog (template 396, caption 39001): the page host with the system, video and map
// pages, opened modally by command 32908 (top bar, other-settings pane). Each page saves on its own; the
// dialog has no OK of its own. UI thread.

#include <memory>

#include "controls/DlgPopupBase.h"

class CDlgSystemSetMax;
class CDlgSysMap;
class CDlgSysParam;
class CDlgSysVideo;

// Where the host sits in the popup's client rectangle: (left + 1, top + 28)-(right − 1, bottom − 8).
QRect ComputeSystemSetHostRect(const QRect& client);

class CDlgSystemSet : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 396;

    explicit CDlgSystemSet(QWidget* parent);
    ~CDlgSystemSet() override;

    CDlgSystemSetMax* Host() const { return m_pHost.get(); }
    CDlgSysParam* SystemPage() const { return m_pSysParam.get(); }
    CDlgSysVideo* VideoPage() const { return m_pSysVideo.get(); }
    CDlgSysMap* MapPage() const { return m_pSysMap.get(); }

protected:
    int OnCreatePopup() override;
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void RecalcLayout();

    // The host goes first, then the pages.
    std::unique_ptr<CDlgSysParam> m_pSysParam;
    std::unique_ptr<CDlgSysVideo> m_pSysVideo;
    std::unique_ptr<CDlgSysMap> m_pSysMap;
    std::unique_ptr<CDlgSystemSetMax> m_pHost;
};
