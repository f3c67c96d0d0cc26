#pragma once

// One set-up window of the stand-in: the window kind as its heading and what the host handed over for it. Area
// and command kinds show the vehicle's name and main-device IDNO (read through the fleet registry) and the
// count of the user's areas and routes (read through the map-object registry); the alarm-handling kind (11)
// shows the alarm key and the user and has a button that reports the alarm handled to the host (0x3406,
// lParam 0); the alarm-record page (32) shows the page record's device id, value and text. Texts come from the
// library's language file ("<id>=<text>" lines), English defaults otherwise; each value's control id is its
// label's text id (vehicle 2, main device 3, alarm 6, user 7, the Handled button 8).

#include <QMap>
#include <QWidget>

#include "rigmora_808/rigmora_808_form.h"

class QFormLayout;

class CRigmora808Form : public QWidget {
public:
    static constexpr int kAlarmKind = 11;
    static constexpr int kPageKind = 32;
    static constexpr int kTitleBar = 30;  // the host's title bar, which the form leaves free
    static constexpr int kBottomBar = 10;

    CRigmora808Form(const Rigmora808FormInput& input, QWidget* parent);

    // Fills the host's body: below its title bar, above its bottom bar.
    void LayOut();

private:
    QString Text(int id) const;
    void AddRow(int textId, const QString& value, const char* name);
    void ReportHandled();

    HWND m_hHost;
    QMap<int, QString> m_texts;
    QFormLayout* m_pRows = nullptr;
};
