#pragma once

// A drop list that lets its owner refill it each time it drops down (the owner-drawn combo's CBN_DROPDOWN).
// UI thread.

#include <QComboBox>

#include <functional>

class CDropDownCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void SetDropDownHandler(std::function<void()> handler) { m_onDropDown = std::move(handler); }
    void showPopup() override;

private:
    std::function<void()> m_onDropDown;
};
