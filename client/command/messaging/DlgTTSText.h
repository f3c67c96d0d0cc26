/*
 * Keeps the sentence apart from the edit control: set it before running the dialog and read it
 * after IDOK.
 */
#pragma once

// The one-sentence editor of the preset list (template 350): at most 255 characters; OK needs a sentence.

#include "controls/DlgPopupBase.h"

class CCxTextButton;
class QPlainTextEdit;

class CDlgTTSText : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 350;
    static constexpr int kIdSentence = 1432;
    // Counted in QString's 16-bit units, so an emoji usually takes two or more.
    static constexpr int kMaxChars = 255;

    explicit CDlgTTSText(QWidget* parent = nullptr);

    void SetSentence(const QString& sentence) { m_strSentence = sentence.left(kMaxChars); }
    QString GetSentence() const { return m_strSentence; }
    QPlainTextEdit* Edit() const { return m_pEdit; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // Changes only in SetSentence and OnOK; typing alone does not alter it.
    QString m_strSentence;
    QPlainTextEdit* m_pEdit = nullptr;
    CCxTextButton* m_pOk = nullptr;
    CCxTextButton* m_pCancel = nullptr;
};
