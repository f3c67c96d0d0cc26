/*
 * Reads control rectangles from an INI file and applies them to a pane's children. PlaceControls
 * asks FindWindowRect for each child's id, which goes through ReadValue to the profile functions
 * and then through ParseRect. The path is the only state, so an edit to the file counts from the
 * next call.
 */
#include "services/WinPosStore.h"

#include <QStringList>
#include <QWidget>

#include <algorithm>

#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/ui/DlgItem.h"

namespace {

// The buffer has one more char for the terminating zero; the count is in bytes of the value.
constexpr int kMaxValueChars = 259;

std::string ReadValue(const QString& file, const QString& section, const QString& key) {
    char buffer[kMaxValueChars + 1] = {};
    GetPrivateProfileString(section.toUtf8().constData(), key.toUtf8().constData(), "", buffer, sizeof buffer,
                            file.toUtf8().constData());
    return buffer;
}

}  // namespace

CWinPosStore::CWinPosStore() : m_path(QString::fromStdString(platform::ModuleFolder()) + "WinPos.ini") {}

// For example "10, 20px,x" gives left 10, top 20, right 0 and bottom 0: the third piece has no
// leading digits and the fourth is missing.
RECT CWinPosStore::ParseRect(const QString& text) {
    LONG values[4] = {0, 0, 0, 0};
    const QStringList pieces = text.split(u',');
    for (int i = 0; i < 4 && i < pieces.size(); ++i) {
        // A piece reads its leading decimal number, as the profile functions read integers.
        const QString piece = pieces[i].trimmed();
        int end = 0;
        if (end < piece.size() && (piece[end] == u'-' || piece[end] == u'+')) ++end;
        while (end < piece.size() && piece[end].isDigit() && piece[end].unicode() < 128) ++end;
        bool ok = false;
        // A lone sign or a number too large for long fails here and counts as 0.
        const long value = piece.left(end).toLong(&ok);
        values[i] = ok ? static_cast<LONG>(value) : 0;
    }
    return RECT{values[0], values[1], values[2], values[3]};
}

std::optional<RECT> CWinPosStore::FindWindowRect(const QString& section, const QString& key) const {
    const std::string value = ReadValue(m_path, section, key);
    // An empty value moves no control, whereas "0,0,0,0" is a real rectangle and shrinks the
    // control to nothing.
    if (value.empty()) return std::nullopt;
    return ParseRect(QString::fromUtf8(value));
}

RECT CWinPosStore::LoadWindowRect(const QString& section, const QString& key) const {
    return FindWindowRect(section, key).value_or(RECT{0, 0, 0, 0});
}

int CWinPosStore::GetTopDirection() const {
    return static_cast<int>(GetPrivateProfileInt("IDD_DLG_TOP_TAG", "TOP_DIRECTION", 1, m_path.toUtf8().constData()));
}

int CWinPosStore::GetTopApartFrame() const {
    return static_cast<int>(GetPrivateProfileInt("IDD_DLG_TOP_TAG", "TOP_APART_FRAME", 0, m_path.toUtf8().constData()));
}

void CWinPosStore::PlaceControls(QWidget* pane, const QString& section, std::initializer_list<int> excludedIds) const {
    if (!pane) return;
    for (QObject* object : pane->children()) {
        auto* control = qobject_cast<QWidget*>(object);
        // A child that is a window of its own is placed in screen coordinates, so a pane rectangle
        // would not fit it.
        if (!control || control->isWindow()) continue;
        const int id = platform::ui::GetDlgCtrlID(control);
        if (id == 0 || std::find(excludedIds.begin(), excludedIds.end(), id) != excludedIds.end()) continue;
        const std::optional<RECT> rect = FindWindowRect(section, QString::number(id));
        if (!rect) continue;
        // "10,20,110,44" places the control at 10,20 with size 100 x 24; a right edge left of the
        // left edge gives width 0.
        control->setGeometry(rect->left, rect->top, std::max<LONG>(0, rect->right - rect->left),
                             std::max<LONG>(0, rect->bottom - rect->top));
        control->update();
    }
}
