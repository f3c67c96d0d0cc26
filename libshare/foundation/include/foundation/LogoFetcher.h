#pragma once

#include <QString>

#include <atomic>

#include "foundation/HttpDown.h"

class CConfigSystemName;
class CMgrLogo;

// The server logo refresh of the top bar, apart from its window: Refresh answers the logo to show and,
// when that is the server logo, downloads "logo.png" of the server's web address into the logo folder's
// temporary file; the owner's 500 ms timer then calls Poll, which puts a complete download in place and,
// once no download is pending, fetches the server's "logo.ini" into the user's name file (only while the
// program's "logo.ini" fixes no name). A failed download leaves the previous files untouched. Refresh and
// Poll belong to the owner's thread; the downloads run on their own worker.
class CLogoFetcher {
public:
    static constexpr int kPollNothing = 0;    // a download is still running
    static constexpr int kPollLogoReady = 1;  // the downloaded logo is in place: show *pPath
    static constexpr int kPollFinished = 2;   // nothing more to do: the owner stops its timer

    CLogoFetcher(CMgrLogo& logo, CConfigSystemName& systemName);
    ~CLogoFetcher();

    CLogoFetcher(const CLogoFetcher&) = delete;
    CLogoFetcher& operator=(const CLogoFetcher&) = delete;

    void SetTiming(const CHttpDown::Timing& timing) { m_down.SetTiming(timing); }
    // The path to show now; starts the server logo download when the logo kind is 3 and none is pending.
    QString Refresh();
    int Poll(QString* pPath);
    bool IsPending() const { return m_nPending != kPendingNone; }

private:
    static constexpr int kPendingNone = 0;
    static constexpr int kPendingLogo = 1;
    static constexpr int kPendingName = 2;

    static void OnDownload(int nCode, int nValue, void* pUser);

    CMgrLogo& m_logo;
    CConfigSystemName& m_systemName;
    CHttpDown m_down;
    int m_nPending = kPendingNone;     // owner's thread
    bool m_bActive = false;            // the server logo is being refreshed
    bool m_bNameAsked = false;         // the name file download was started
    std::atomic<int> m_nFinished{-1};  // value of the download's code-1 notification; -1 while it runs
};
