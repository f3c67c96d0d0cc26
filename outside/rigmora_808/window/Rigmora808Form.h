#pragma once

// One set-up window of the stand-in: a small form with the kind's title as its heading, what the host handed
// over for it in a caption/value grid and the kind's buttons at the bottom right. Area and command kinds show
// the vehicle's name and main-device IDNO (read through the fleet registry) and the count of the user's areas
// and routes (read through the map-object registry); the area and route kinds (0-7) list the user's areas (or
// routes) its terminal still holds, the deleting ones (4-7) with a Delete button that reports the deletion to the
// host (0x3409, wParam the kind, lParam the id). The alarm-handling kind (11) shows the alarm key and the
// user and has a button that reports the alarm handled to the host (0x3406, lParam 0); the alarm-record page
// (32) shows the page record's device id, value and text, and a Close button. Texts come from the library's
// language file ("<id>=<text>" lines; a kind's title is id 100 + kind), English defaults otherwise; each
// value's and button's control id is its caption's text id (vehicle 2, main device 3, alarm 6, user 7, the
// Handled button 8).

#include <QMap>
#include <QWidget>

#include <cstdint>
#include <set>

#include "rigmora_808/rigmora_808_form.h"

class CVMgrMyMapInfomation;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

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
    QString Heading(int kind) const;
    void AddRow(int textId, const QString& value, const char* name);
    QPushButton* AddButton(QHBoxLayout* buttons, int textId, const char* name);
    // The areas (or routes) the terminal still holds; the deleting kinds report a deletion to the host.
    void AddMapObjectList(const CVMgrMyMapInfomation& objects, int kind, const std::set<int32_t>& deleted,
                          QVBoxLayout* form, QHBoxLayout* buttons);
    void ReportHandled();

    HWND m_hHost;
    QMap<int, QString> m_texts;
    QGridLayout* m_pRows = nullptr;
};
