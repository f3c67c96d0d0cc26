#pragma once

// The program's own message box: a modal popup with an icon, a word-wrapped message and one, two or
// three skinned text buttons. The type chooses the buttons, their captions and what Enter, Space, Esc
// and the close button give:
//
//   type  buttons (caption text id)              OK/Enter/Space  Esc/Cancel/close  No
//   0     OK (10001)                             IDOK            IDOK              -
//   1     OK (10001), Cancel (10003)             IDOK            IDCANCEL          -
//   3     OK (10028), No (10029), Cancel (10003) IDYES           IDCANCEL          IDNO
//   4     OK (10001)                             IDYES           IDYES             -

#include "controls/DlgPopupBase.h"
#include "foundation/Language.h"

#include <memory>

class CCxTextButton;
class CImgBase;

enum MsgTipType : int {
    MsgTipOk = 0,
    MsgTipOkCancel = 1,
    MsgTipYesNoCancel = 3,
    MsgTipYesOnly = 4,
};

namespace controls {

enum class MsgTipAction { Ok, Cancel, No };
// The dialog result of an action for a tip type; 0 when the action does nothing for that type.
int MsgTipResult(int type, MsgTipAction action);

}  // namespace controls

// The caption text ids of the tip's buttons; a plug-in's own tip takes those of its language files.
struct MsgTipCaptions {
    uint32_t ok = LangId(10001);
    uint32_t cancel = LangId(10003);
    uint32_t yes = LangId(10028);
    uint32_t no = LangId(10029);
};

class CDlgMsgTip : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 283;
    static constexpr int kIdNo = 7;

    CDlgMsgTip(MsgTipType type, QWidget* parent, int templateId = kTemplateId, MsgTipCaptions captions = {});
    ~CDlgMsgTip() override;

    // Stores the message and the caption (shown in the title bar); call before the tip runs.
    void SetMessage(const QString& message, const QString& caption);
    const QString& Message() const { return m_message; }

    CCxTextButton* OkButton() const { return m_ok; }
    CCxTextButton* NoButton() const { return m_no; }
    CCxTextButton* CancelButton() const { return m_cancel; }
    // Where the message is drawn, in the dialog's coordinates.
    QRect MessageRect() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DrawPopup(QPainter* dc) override;
    void OnSizePopup(int width, int height) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnNo();
    void LayoutButtons();
    bool IsOkKey(QEvent* event) const;

    MsgTipType m_type;
    MsgTipCaptions m_captions;
    CCxTextButton* m_cancel = nullptr;
    CCxTextButton* m_ok = nullptr;
    CCxTextButton* m_no = nullptr;
    std::unique_ptr<CImgBase> m_icon;
    QString m_caption;
    QString m_message;
};
