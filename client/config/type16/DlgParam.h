#pragma once

#include <QWidget>

// The plug-in's root window (dialog 1000), placed into the host's frame by MDVR_DisplayConfig: the
// navigation column on the left, the page host beside it.
class CDlgParam : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDialogId = 1000;

    explicit CDlgParam(QWidget* parent);
};
