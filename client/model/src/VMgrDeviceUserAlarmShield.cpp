/*
 * Keeps the alarm types that are not to be shown, in two sets: one read from the configuration,
 * one set by the operator. A type is shielded when either set holds it. Configuration text is cut
 * to a fixed length, converted to ANSI and split by ParseList; loading or setting a shield then
 * makes g_FleetStatusCounter count again.
 */
#include "model/VMgrDeviceUserAlarmShield.h"

#include <climits>
#include <string>

#include "foundation/ConfigLumivoINI.h"
#include "model/FleetStatusCounter.h"
#include "model/ModelText.h"

CVMgrDeviceUserAlarmShield g_VMgrDeviceUserAlarmShield;

namespace {

constexpr int kMaxListChars = 518;

// A C integer at the start of the piece: blanks, a sign, digits; 0 without digits. Clamped to int.
long long LeadingInteger(std::string_view piece) {
    size_t i = 0;
    while (i < piece.size() && (piece[i] == ' ' || (piece[i] >= '\t' && piece[i] <= '\r'))) ++i;
    bool bNegative = false;
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) bNegative = piece[i++] == '-';
    long long value = 0;
    for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) {
        value = value * 10 + (piece[i] - '0');
        // Clamping after each digit keeps the next multiplication far inside long long, however
        // many digits follow.
        if (value > INT_MAX) value = INT_MAX;
    }
    return bNegative ? -value : value;
}

}  // namespace

std::set<int> CVMgrDeviceUserAlarmShield::ParseList(std::string_view list) {
    std::set<int> codes;
    size_t start = 0;
    // The equals sign admits an empty list or a trailing comma, which yields one empty piece and
    // then ends.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        std::string_view piece =
            list.substr(start, comma == std::string_view::npos ? list.size() - start : comma - start);
        long long value = LeadingInteger(piece);
        // Blank and non-numeric pieces parse as 0 and drop out here: "3, 7x,,-2" gives {3, 7}.
        if (value > 0) codes.insert(static_cast<int>(value));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return codes;
}

void CVMgrDeviceUserAlarmShield::LoadClientShield() {
    LoadClientShieldText(g_ConfigLumivoINI.GetAlarmShield());
}

void CVMgrDeviceUserAlarmShield::LoadClientShieldText(const QString& list) {
    if (list.isEmpty()) return;
    std::string ansi = model::ToAnsi(list.left(kMaxListChars));
    // Adds to the set, where SetClientShield replaces it.
    for (int code : ParseList(ansi)) m_startupSet.insert(code);
    g_FleetStatusCounter.CountAfresh();  // a shielded type's text is no alarm text
}

bool CVMgrDeviceUserAlarmShield::IsShielded(int nAlarmType) const {
    return m_operatorSet.count(nAlarmType) > 0 || m_startupSet.count(nAlarmType) > 0;
}

bool CVMgrDeviceUserAlarmShield::SetClientShield(const QString& list) {
    // When the configuration refuses the text, the set in use and the counts stay as they were.
    if (!g_ConfigLumivoINI.SetAlarmShield(list)) return false;
    m_startupSet = ParseList(model::ToAnsi(list.left(kMaxListChars)));
    g_FleetStatusCounter.CountAfresh();
    return true;
}

void CVMgrDeviceUserAlarmShield::SetOperatorShield(const std::set<int>& types) {
    m_operatorSet = types;
    g_FleetStatusCounter.CountAfresh();
}

void CVMgrDeviceUserAlarmShield::Reset() {
    m_operatorSet.clear();
    m_startupSet.clear();
}
