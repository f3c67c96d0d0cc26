#pragma once

#include <QString>
#include <QWebEngineView>

class QWebEngineProfile;

namespace vessa {

// The page view both engine kinds show: a Qt WebEngine view over a profile of its own that is off the record,
// so the address with its session, the cookies and the cache stay in memory and die with the view. It takes no
// drops, opens no new windows, refuses downloads and rejects pages whose certificate does not verify.
// UI thread only.
class CWebView : public QWebEngineView {
    Q_OBJECT
public:
    explicit CWebView(QWidget* parent);
    ~CWebView() override;

    // Loads url; an empty address shows an empty page.
    void Navigate(const QString& url);
    // 0 before the first load, 3 while a page loads, 4 when its load has ended (whether or not it succeeded).
    int ReadyState() const { return m_readyState; }

    QWebEngineProfile* Profile() const { return m_profile; }

    static constexpr int kReadyComplete = 4;

private:
    QWebEngineProfile* m_profile = nullptr;  // owned; outlives the page
    QWebEnginePage* m_page = nullptr;        // owned
    int m_readyState = 0;
};

// Turns the engine's sandbox off when the process runs as root, where Chromium will not start with it, and says
// so in the log. Has an effect only before the first view exists.
void PrepareEngine();

}  // namespace vessa
