#pragma once

// The data of a drag as a drop target sees it: what is offered, by registered clipboard format. Valid only
// while the drag event it came with is being handled.

#include <QByteArray>

#include "platform/WinTypes.h"

class QMimeData;

class COleDataObject {
public:
    explicit COleDataObject(const QMimeData* data = nullptr) : m_data(data) {}

    void Attach(const QMimeData* data) { m_data = data; }
    const QMimeData* MimeData() const { return m_data; }
    // Whether the drag offers data under the clipboard format.
    BOOL IsDataAvailable(UINT cfFormat) const;
    // The bytes offered under the format, empty when none are.
    QByteArray GetData(UINT cfFormat) const;

private:
    const QMimeData* m_data;
};
