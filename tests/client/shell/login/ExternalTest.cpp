/*
 * Checks which addresses count as web pages that may be opened, and how the upgrade prompt treats
 * its notes page: scripts are off, a file address is not shown and an overlong address is cut.
 */
#include "common/External.h"

#include <QAbstractButton>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include "controls/WebBrowser2.h"
#include "login/DlgUgrade.h"
#include "platform/ui/DlgItem.h"

TEST(External, OnlyWebAddressesWithAValidHostOpen) {
    const struct {
        const char* url;
        bool web;
    } cases[] = {{"http://127.0.0.1:8080/download.html", true},
                 {"https://platform.example/notes?lang=chinese", true},
                 {"http://[::1]:80/", true},
                 {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false},
                 {"ftp://host/x", false},
                 {"http:///download.html", false},
                 {"http://user:pw@host/", false},
                 {"http://bad_host!/x", false},
                 {"", false}};
    for (const auto& c : cases) EXPECT_EQ(shell::IsWebUrl(QUrl(QString::fromLatin1(c.url))), c.web) << c.url;
    EXPECT_FALSE(shell::OpenWebPage(QUrl(QStringLiteral("file:///etc/passwd"))));
}

TEST(DlgUgrade, TheNotesPageIsDisplayOnly) {
    CDlgUgrade prompt(nullptr);
    // Of 300 characters the prompt keeps 259.
    prompt.SetPageAddress(QString(300, u'x'));
    EXPECT_EQ(prompt.PageAddress().size(), 259);
    prompt.SetPageAddress(QStringLiteral("file:///etc/passwd"));
    prompt.show();
    ASSERT_NE(prompt.Browser(), nullptr);
    QWebEnginePage* page = prompt.Browser()->View()->page();
    EXPECT_FALSE(page->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
    EXPECT_FALSE(prompt.Browser()->GetOffline());
    EXPECT_TRUE(prompt.Browser()->GetSilent());
    // A page that has loaded nothing has an empty address, which also counts as not showing the
    // file.
    EXPECT_TRUE(page->url().isEmpty() || page->url().scheme() != QLatin1String("file"))
        << "a file address is not shown";
    static_cast<QAbstractButton*>(platform::ui::GetDlgItem(&prompt, IDCANCEL))->click();
    EXPECT_EQ(prompt.result(), IDCANCEL);
}
