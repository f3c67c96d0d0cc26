#pragma once

// The plug-in's root window (dialog 1000): the navigation column, the five pages, the log window and the get
// and set buttons. It belongs to the host's window and dies with it. Each get and set acts on the page showing
// and posts its begin and end to the log.

#include <QPointer>
#include <QWidget>

#include <vector>

class CCxTextButton;
class CDlg808Log;
class CDlg808Nav;
class CDlg808Page;

class CDlg808Main : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDialogId = 1000;
    static constexpr int kGetButtonId = 1002;
    static constexpr int kSetButtonId = 1003;

    explicit CDlg808Main(QWidget* parent);

    // The main window made last, or null when it is gone.
    static CDlg808Main* Last();

    // Shows the page of a navigation id (the others hidden) and gets it from the terminal the first time;
    // any other id leaves every page hidden.
    void ShowPage(int navId);
    void OnGetParam();
    void OnSetParam();

    int CurrentNavId() const { return m_navId; }
    CDlg808Page* Page(int navId) const;
    CDlg808Nav* Nav() const { return m_nav; }
    CDlg808Log* Log() const { return m_log; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Relayout();
    void PostLog(uint message, int success);

    int m_navId = 0;
    CDlg808Nav* m_nav;
    CDlg808Log* m_log;
    std::vector<CDlg808Page*> m_pages;
    CCxTextButton* m_get;
    CCxTextButton* m_set;
    static inline QPointer<CDlg808Main> s_last;
};
