#pragma once

// The pictures of one type-38 alarm as the picture viewer steps through them: the server paths of the
// record's picture text ("a/b.jpg;/c/d.jpg"), each with its web address (PictureUrl) and its local file in the
// viewer's download folder, named after the path's last part made safe (no folder can be reached through it),
// and whether that file is complete. UI thread.

#include <vector>

#include <QString>
#include <QStringList>

class CAlarmPictureList {
public:
    struct Picture {
        QString url;
        QString localFile;
        bool downloaded = false;
    };

    // The pieces of a picture text: split at every ";", empty pieces between separators kept, an empty last
    // piece dropped.
    static QStringList SplitPictureText(const QString& text);
    // The file name that a server path's last part may use inside a folder: separators, "..", control
    // characters and characters that no file system takes become "_"; empty when nothing is left.
    static QString SafeFileName(const QString& serverPath);
    // The web address of a server path: the server's web address ("http://host:port/") and the path joined by
    // exactly one "/", whichever of them has one (the platform writes its paths with a leading "/" or without);
    // the path as it stands without a web address.
    static QString PictureUrl(const QString& webBase, const QString& serverPath);

    // A new list: pieces without "/" are skipped; the current picture becomes the first.
    void Build(const QStringList& pieces, const QString& webBase, const QString& folder);
    // Forgets every picture's downloaded mark (the next record builds the list anew).
    void ClearMarks();

    int Count() const { return static_cast<int>(m_pictures.size()); }
    int Current() const { return m_nCurrent; }
    const Picture* CurrentPicture() const;
    void MarkCurrentDownloaded();
    // Wrap around at both ends; nothing without pictures.
    void Next();
    void Previous();
    // "%d/%d" of the current picture (from 1) and the count; "0/0" without pictures.
    QString PageText() const;
    const std::vector<Picture>& Pictures() const { return m_pictures; }

private:
    std::vector<Picture> m_pictures;
    int m_nCurrent = 0;
};
