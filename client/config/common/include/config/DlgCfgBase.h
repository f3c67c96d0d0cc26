#pragma once

// The base of every parameter page: a borderless child page, painted white, that loads itself from the
// device (GetParam) and writes the device (SetParam). The page host loads a page the first time it is shown
// and again when the operator presses Get; the loaded flag says whether a load succeeded.

#include <QWidget>

class CDlgCfgBase : public QWidget {
    Q_OBJECT
public:
    explicit CDlgCfgBase(QWidget* parent = nullptr);

    // The page's SET exchange; true when the device took the values.
    virtual bool SetParam() = 0;
    // The page's GET exchange; true when the answer held every attribute the page needs.
    virtual bool GetParam() = 0;
    void SetLoaded() { m_loaded = 1; }
    int IsLoaded() const { return m_loaded; }
    // Every character '0' to '9' (an empty text counts).
    static bool IsNumeric(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_loaded = 0;
};
