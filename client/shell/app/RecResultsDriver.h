#pragma once

// The record search's results pane as the test control and the tour reach it: the pane of the record search
// module when the module has made one, else a window of its own; and a search of one device for today whose
// found files reach that pane as the condition pane hands them over. UI thread.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class CDlgRecSearchInfo;
class CSearchConditions;

namespace shell {

class CRecResultsDriver : public QWidget {
    Q_OBJECT
public:
    // The one driver, made hidden on first use.
    static CRecResultsDriver& Get();
    ~CRecResultsDriver() override;

    // The module's results pane, else this driver's own (shown in a window of its own).
    CDlgRecSearchInfo* Pane();
    // Starts a search of the device's files of a type at a location for today; false when it was refused or
    // the device is unknown.
    bool Search(const QString& devIdno, int location, int fileType);
    bool IsSearching() const;
    int FoundCount() const { return m_nFound; }

private:
    CRecResultsDriver();
    QWidget* OwnHost();

    std::unique_ptr<CSearchConditions> m_conditions;
    QString m_devIdno;
    int m_nFound = 0;
    // A window of the main window's (it goes with it), made on first use.
    QPointer<QWidget> m_pHost;
    QPointer<CDlgRecSearchInfo> m_pOwnPane;
};

}  // namespace shell
