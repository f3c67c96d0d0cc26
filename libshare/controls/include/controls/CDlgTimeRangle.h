#pragma once

// The time-range picker: a small modal popup in which the user narrows a span of one day (a recording
// file's, or one set directly) to a part of it, with a start and an end time picker. OK checks the choice
// (inside the allowed span, end after start) and keeps the dialog open with a message tip when it fails;
// after OK the start and end are the chosen ones. UI thread only.

#include "controls/DlgPopupBase.h"

class CCxTextButton;
class QLabel;
class QTimeEdit;

class CCDlgTimeRangle : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 391;
    static constexpr int kIdStartPicker = 1481;
    static constexpr int kIdEndPicker = 1482;
    static constexpr int kIdOk = 1014;
    static constexpr int kIdCancel = 1089;
    // The title bar names what is chosen (the dialog resource leaves it empty).
    static constexpr int kTextCaption = 93100;

    explicit CCDlgTimeRangle(QWidget* parent = nullptr);

    // Takes a recording file's begin and end second (the media library's search record) as the allowed span;
    // the record is not kept.
    template <typename Record>
    void SetRecordFile(const Record* record) {
        if (record != nullptr)
            SetTimeRange(static_cast<unsigned>(record->nBegSeconds), static_cast<unsigned>(record->nEndSeconds));
    }
    void SetTimeRange(unsigned start, unsigned end);
    unsigned GetStartTime() const { return m_nStart; }
    unsigned GetEndTime() const { return m_nEnd; }

    QTimeEdit* StartPicker() const { return m_start; }
    QTimeEdit* EndPicker() const { return m_end; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    unsigned m_nStart = 0;
    unsigned m_nEnd = 0;
    QTimeEdit* m_start;
    QTimeEdit* m_end;
    QLabel* m_startLabel;
    QLabel* m_endLabel;
    QLabel* m_startLimit;
    QLabel* m_endLimit;
    QLabel* m_note;
    CCxTextButton* m_ok;
    CCxTextButton* m_cancel;
};
