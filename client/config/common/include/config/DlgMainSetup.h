#pragma once

// The page host (dialog 1003): the pages of the plug-in stacked in one place, one shown at a time, with the
// Get (1009) and Set (1010) buttons under them. It becomes the plug-in's page host, asks the device for its
// channel count and video standard once when it is created (where the plug-in's device knows them), and
// loads a page from the device the first time the page is shown.

#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class CCxTextButton;
class CDlgCfgBase;

class CDlgMainSetup : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDialogId = 1003;
    static constexpr int kGetButtonId = 1009;
    static constexpr int kSetButtonId = 1010;

    struct PageEntry {
        int key;
        int dialogId;
        std::function<CDlgCfgBase*(QWidget* parent)> create;
    };
    // The pages of the plug-in in key order (defined by each plug-in).
    static std::vector<PageEntry> PluginPages();

    explicit CDlgMainSetup(QWidget* parent, const std::vector<PageEntry>& pages = PluginPages());

    // Shows the page of key and hides the others; a page not loaded yet loads now (again after a failure).
    void ShowPage(int key);
    int CurrentKey() const { return m_current; }
    CDlgCfgBase* Page(int key) const;
    CCxTextButton* GetButton() const { return m_get; }
    CCxTextButton* SetButton() const { return m_set; }

    // Reads ChannelCount and Standard from the device; a count outside 1..15 is ignored.
    void RequestInitParam();
    void OnGet();
    void OnSet();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Loads page; a success marks it loaded.
    void Load(CDlgCfgBase* page);

    std::map<int, CDlgCfgBase*> m_pages;
    int m_current = 0;
    CCxTextButton* m_get = nullptr;
    CCxTextButton* m_set = nullptr;
};
