#pragma once

// The question asked when a channel is to be opened and no cell is free (template 179): replace the focused
// cell's video? "No longer prompt" stores the answer ([CONFIG] PREVIDEOCOVERTIP 0 and PREVIDEOCOVER).

#include "controls/DlgPopupBase.h"

class CCxTextButton;
class QCheckBox;
class QLabel;

class CDlgVideoCoverTip : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 179;
    static constexpr int kIdNoLongerPrompt = 1098;
    static constexpr int kIdQuestion = 1099;

    explicit CDlgVideoCoverTip(QWidget* parent = nullptr);
    ~CDlgVideoCoverTip() override;

    QCheckBox* NoLongerPrompt() const { return m_pCheck; }
    // The answer for a full grid: the tip when PREVIDEOCOVERTIP is on (OK = replace), else PREVIDEOCOVER.
    static bool AskReplace(QWidget* parent);

    void OnOK() override;
    void OnCancel() override;

protected:
    bool OnInitDialog() override;

private:
    QCheckBox* m_pCheck;
    QLabel* m_pQuestion;
    CCxTextButton* m_pOk;
    CCxTextButton* m_pCancel;
};
