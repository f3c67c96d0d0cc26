#pragma once

// Whether an alarm type is shielded: the operator set (replaced by the shield windows) and the start-up set
// (the list "Shield" of [Alarm] in "app.ini", read after login). A successful SetClientShield replaces the
// start-up set with the list it stored, so a type the operator removed is no longer shielded by the list
// read at start. UI thread only; no lock.

#include <set>
#include <string_view>

#include <QString>

#include "foundation/StaticObject.h"

class CVMgrDeviceUserAlarmShield : public CStaticObject<CVMgrDeviceUserAlarmShield> {
public:
    // Reads the stored list (at most 518 characters) into the start-up set; does not clear it first.
    void LoadClientShield();
    // The same from a given list text.
    void LoadClientShieldText(const QString& list);
    bool IsShielded(int nAlarmType) const;
    // Stores the list; on success the start-up set becomes that list. The profile write's result.
    bool SetClientShield(const QString& list);
    // The shield windows' change of the operator set: its whole content is replaced.
    void SetOperatorShield(const std::set<int>& types);
    const std::set<int>& OperatorShield() const { return m_operatorSet; }
    void Reset();

    // Codes of a list: pieces split at ',', each read like a C integer (leading blanks and a sign, then the
    // digits up to the first other character); pieces that give 0 or less are skipped.
    static std::set<int> ParseList(std::string_view list);

private:
    std::set<int> m_operatorSet;
    std::set<int> m_startupSet;
};

extern CVMgrDeviceUserAlarmShield g_VMgrDeviceUserAlarmShield;
