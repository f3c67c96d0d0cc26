/*
 * Turns an alarm's picture text into a list of web addresses and local files and keeps a position
 * in it. SplitPictureText cuts the text, then Build makes an entry of each usable piece with
 * PictureUrl and SafeFileName. The position and the downloaded marks start afresh with each Build.
 */
#include "alarm/picture/AlarmPictureList.h"

#include <QDir>

QStringList CAlarmPictureList::SplitPictureText(const QString& text) {
    QStringList pieces = text.split(QLatin1Char(';'));
    // "a;;b;" gives "a", "" and "b". An empty text splits into one empty piece, which goes here
    // too, so the list is empty.
    if (!pieces.isEmpty() && pieces.back().isEmpty()) pieces.removeLast();
    return pieces;
}

QString CAlarmPictureList::SafeFileName(const QString& serverPath) {
    // Without a "/" lastIndexOf gives -1, so the name starts at 0 and the whole text is taken.
    QString name = serverPath.mid(serverPath.lastIndexOf(QLatin1Char('/')) + 1);
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || c == QLatin1Char('\\') || c == QLatin1Char(':') || c == QLatin1Char('*') ||
            c == QLatin1Char('?') || c == QLatin1Char('"') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
            c == QLatin1Char('|'))
            c = QLatin1Char('_');
    }
    // A name of dots only would name the folder itself or its parent.
    bool dotsOnly = true;
    for (QChar c : name) dotsOnly = dotsOnly && c == QLatin1Char('.');
    // ".." becomes "__"; an empty name also gets here and stays empty.
    if (dotsOnly) name.fill(QLatin1Char('_'));
    return name;
}

QString CAlarmPictureList::PictureUrl(const QString& webBase, const QString& serverPath) {
    if (webBase.isEmpty()) return serverPath;
    qsizetype baseEnd = webBase.size();
    while (baseEnd > 0 && webBase[baseEnd - 1] == QLatin1Char('/')) --baseEnd;
    qsizetype pathStart = 0;
    while (pathStart < serverPath.size() && serverPath[pathStart] == QLatin1Char('/')) ++pathStart;
    return webBase.left(baseEnd) + QLatin1Char('/') + serverPath.mid(pathStart);
}

void CAlarmPictureList::Build(const QStringList& pieces, const QString& webBase, const QString& folder) {
    m_pictures.clear();
    m_nCurrent = 0;
    const QDir dir(folder);
    for (const QString& piece : pieces) {
        if (!piece.contains(QLatin1Char('/'))) continue;
        const QString name = SafeFileName(piece);
        // A piece that ends in "/" has no last part and so no file to be saved as.
        if (name.isEmpty()) continue;
        m_pictures.push_back(Picture{PictureUrl(webBase, piece), dir.filePath(name), false});
    }
}

void CAlarmPictureList::ClearMarks() {
    for (Picture& picture : m_pictures) picture.downloaded = false;
}

const CAlarmPictureList::Picture* CAlarmPictureList::CurrentPicture() const {
    if (m_nCurrent < 0 || m_nCurrent >= Count()) return nullptr;
    return &m_pictures[static_cast<size_t>(m_nCurrent)];
}

void CAlarmPictureList::MarkCurrentDownloaded() {
    if (m_nCurrent >= 0 && m_nCurrent < Count()) m_pictures[static_cast<size_t>(m_nCurrent)].downloaded = true;
}

void CAlarmPictureList::Next() {
    if (Count() == 0) return;
    // With three pictures the position runs 0, 1, 2 and then 0 again; Previous goes from 0 to 2.
    m_nCurrent = m_nCurrent + 1 >= Count() ? 0 : m_nCurrent + 1;
}

void CAlarmPictureList::Previous() {
    if (Count() == 0) return;
    m_nCurrent = m_nCurrent - 1 < 0 ? Count() - 1 : m_nCurrent - 1;
}

QString CAlarmPictureList::PageText() const {
    return QStringLiteral("%1/%2").arg(Count() == 0 ? 0 : m_nCurrent + 1).arg(Count());
}
