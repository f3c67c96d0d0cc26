#pragma once

// A report page (page 7, one per plug-in of plugin.ini), made on demand. An empty slot until the commands
// module fills it.

#include "panes/ShellPane.h"

class CDlgPaneReport : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 352;

    explicit CDlgPaneReport(QWidget* parent);

    // Loads the report plug-in of that file and shows its page.
    void ShowPage(const QString& fileName) { m_fileName = fileName; }
    QString PageFile() const { return m_fileName; }

private:
    QString m_fileName;

protected:
    void PaintBackground(QPainter& painter) override;
};
