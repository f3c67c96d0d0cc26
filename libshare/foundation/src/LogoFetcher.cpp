/*
 * Fetches the server's logo and then the system name file, one after the other through a single
 * downloader. Refresh starts the logo download if the server logo is the one in use; repeated
 * calls to Poll pick up the result and start the second download. The callback does no more than
 * store the result in m_nFinished, and files are moved in Poll.
 */
#include "foundation/LogoFetcher.h"

#include <QFile>

#include "foundation/ConfigSystemName.h"
#include "foundation/LogWriter.h"
#include "foundation/MgrLogo.h"

CLogoFetcher::CLogoFetcher(CMgrLogo& logo, CConfigSystemName& systemName) : m_logo(logo), m_systemName(systemName) {
    m_down.SetCallback(this, &CLogoFetcher::OnDownload);
}

CLogoFetcher::~CLogoFetcher() {
    // The callback writes into this object through pUser, so the download is stopped before the
    // members go away.
    m_down.Stop();
}

void CLogoFetcher::OnDownload(int nCode, int nValue, void* pUser) {
    if (nCode == CHttpDown::kCodeFinished) static_cast<CLogoFetcher*>(pUser)->m_nFinished = nValue;
}

QString CLogoFetcher::Refresh() {
    // Must come before the kind is read, because GetLogoPath is what determines it.
    const QString path = m_logo.GetLogoPath();
    if (m_logo.GetLogoKind() != CMgrLogo::kKindServer) return path;
    m_bActive = true;
    if (m_nPending == kPendingNone) {
        const QString url = m_logo.GetServerLogoUrl();
        const QString temp = m_logo.GetDownloadTempPath();
        QFile::remove(temp);
        // A value of -1 means no result yet. It is set before Start, since a quick download could
        // otherwise have its result overwritten.
        m_nFinished = -1;
        if (m_down.Start(url, temp) != 0) {
            if (CLogWriter* pLog = CLogWriter::GetInstance())
                pLog->Print(2, "[logo]strUrl:[%s],strSaveFile:[%s]", qUtf8Printable(url), qUtf8Printable(temp));
            m_nPending = kPendingLogo;
        }
    }
    return path;
}

int CLogoFetcher::Poll(QString* pPath) {
    if (m_nPending != kPendingNone) {
        const int nValue = m_nFinished.load();
        if (nValue < 0) return kPollNothing;
        m_down.Stop();
        const int nWas = m_nPending;
        m_nPending = kPendingNone;
        m_nFinished = -1;
        if (nWas == kPendingLogo && nValue == CHttpDown::kFinishedOk) {
            const QString target = m_logo.GetLogoPath();
            // QFile::rename does not replace an existing file, so the old logo has to go first.
            QFile::remove(target);
            QFile::rename(m_logo.GetDownloadTempPath(), target);
            if (pPath != nullptr) *pPath = target;
            return kPollLogoReady;
        }
        return kPollNothing;
    }
    if (m_bActive && !m_bNameAsked && m_systemName.IsNameEditable() && !m_systemName.GetUserIniPath().isEmpty()) {
        // Set before the attempt, so the name file is requested once per object even if the
        // download cannot start.
        m_bNameAsked = true;
        m_nFinished = -1;
        // Replaces the user's name file only when the download is complete.
        if (m_down.Start(m_systemName.GetServerLogoIniUrl(), m_systemName.GetUserIniPath()) != 0) {
            m_nPending = kPendingName;
            return kPollNothing;
        }
    }
    return kPollFinished;
}
