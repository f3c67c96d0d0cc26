#pragma once

// Base of the settings pages (system, video, map and the pages other modules add): a child form painted white
// whose window the page host creates, a Save button (1051) placed at the page's bottom-right corner (30/50
// pixels from the right/bottom in the popup, 20/20 in the settings pane, kept there when the page is resized),
// and the embedded flag the settings pane sets. Nothing is stored before Save. UI thread.

#include <QSize>

#include "common/ShellPane.h"

class CCxTextButton;
class QDialog;

class CSysPageBase : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kIdSave = 1051;
    // The property a popup settings dialog sets on itself (true) to be the host its pages end after a save.
    static constexpr const char* kPopupHostProperty = "settingsPopupHost";

    // The page object; its window comes with Create.
    CSysPageBase(int nDialogId, const char* templateName);
    ~CSysPageBase() override;

    // Makes the page's window as a child of parent and initialises it once (later calls do nothing).
    void Create(QWidget* parent);
    // Whether the page's window exists.
    bool IsCreated() const { return m_bCreated; }

    void PlaceSaveButtonPopup() { PlaceSaveButton(QSize(30, 50)); }
    void PlaceSaveButtonEmbedded() { PlaceSaveButton(QSize(20, 20)); }
    // The page lives in the settings pane (the video page's SetEmbedded, the other pages' SetHostedInPane).
    void SetEmbedded() { m_bEmbedded = true; }
    void SetHostedInPane() { SetEmbedded(); }
    bool IsEmbedded() const { return m_bEmbedded; }

    CCxTextButton* SaveButton() const { return m_pSave; }
    // The Save button's work (OnSave); a restart it asks for closes the main window only after it returned.
    void Save();

protected:
    virtual void OnSave() {}
    // Fills the controls from the stored settings; runs once, inside Create.
    virtual void OnInitDialog() {}
    // The popup settings dialog holding the page; null in the settings pane.
    QDialog* PopupHost() const;
    // Ends the popup settings dialog holding the page with IDOK (its OK handling); nothing in the pane.
    void EndPopupHost();
    // 10010 in the pane; in the popup 10010, then the popup ends.
    void TellSavedAndEnd();

    void PaintBackground(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceSaveButton(QSize margins);

    CCxTextButton* m_pSave = nullptr;
    QSize m_saveMargins;  // empty until the host placed the button
    bool m_bCreated = false;
    bool m_bEmbedded = false;
};
