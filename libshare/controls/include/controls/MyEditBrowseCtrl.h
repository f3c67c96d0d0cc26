#pragma once

// An edit box with a browse button at its right end: the button opens a file-open dialog, writes the
// chosen file's full path into the box and posts WM_EDITBROWSE_CHANGED (0, 0) to the parent. The filter is
// in the form "Name (*.ext)|pattern|...|" (pairs, each followed by a bar, one more bar at the end). UI thread
// only.

#include <QLineEdit>

#include "platform/WinTypes.h"

class QToolButton;

constexpr UINT WM_EDITBROWSE_CHANGED = WM_APP + 0x401;

class CMyEditBrowseCtrl : public QLineEdit {
    Q_OBJECT
public:
    explicit CMyEditBrowseCtrl(QWidget* parent = nullptr);

    void SetFilter(const QString& filter) { m_strFilter = filter; }
    const QString& Filter() const { return m_strFilter; }
    // The browse button's work.
    virtual void OnBrowse();
    QToolButton* BrowseButton() const { return m_button; }

protected:
    // Runs the file-open dialog; the chosen file, empty when cancelled.
    virtual QString RunFileDialog(const QString& qtFilter);
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_strFilter = QStringLiteral("All Files (*.*)|*.*||");
    QToolButton* m_button;
};

namespace controls {

// The Qt file-dialog filter of a filter in the bar form: one "Name (patterns)" per pair, separated by ";;"
// (a name that already ends in its own patterns keeps them, else they are added).
QString QtFileFilter(const QString& barFilter);

}  // namespace controls
