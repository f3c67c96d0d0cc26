#pragma once

#include <QString>

namespace vessa {

// The library's application object, one per process: what VP_SetURL stored for the next VP_OpenHandle.
// UI thread only.
class CVessa_browserApp {
public:
    static CVessa_browserApp& Instance();

    // An empty or null address keeps the stored one; the kind is always stored.
    void SetURL(const char16_t* url, int kind);
    QString GetURL() const { return m_url; }
    int GetKind() const { return m_kind; }

private:
    QString m_url;
    int m_kind = 1;  // the Chromium-style engine until the host says otherwise
};

}  // namespace vessa
