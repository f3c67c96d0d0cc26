#pragma once

// Tool tips for a dialog with one call: Create gives every button that is a direct child of the dialog a
// tip with its caption at that moment; AddTool adds tips for further controls. Tips show near the pointer
// while it rests over the control and hide when it leaves or a key or button is pressed (Qt's tool-tip
// machinery). A caption changed later keeps the old tip. UI thread only.

#include <QObject>
#include <QPointer>

#include <map>

#include "platform/ui/Msg.h"

class QWidget;

class CTipSmart : public QObject {
    Q_OBJECT
public:
    CTipSmart() = default;
    ~CTipSmart() override;

    void Create(QWidget* dialog);
    void AddTool(QWidget* control, const QString& text);
    // Qt routes the events that drive the tips by itself; kept for the dialogs' call sites.
    void RelayEvent(const MSG* message) { (void)message; }

    // The tip text of a control; empty when it has none.
    QString TipText(const QWidget* control) const;
    bool HasTool(const QWidget* control) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_pDialog;
    std::map<const QObject*, QString> m_tips;
};
