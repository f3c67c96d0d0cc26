/*
 * Reads dropped or pasted Qt data by clipboard format number, translated to a MIME name; a format
 * that is unavailable yields an empty array.
 */
#include "controls/OleDataObject.h"

#include <QMimeData>

#include "platform/ui/RegisteredNames.h"

BOOL COleDataObject::IsDataAvailable(UINT cfFormat) const {
    const QString mime = platform::ui::ClipboardFormatMime(cfFormat);
    return m_data != nullptr && !mime.isEmpty() && m_data->hasFormat(mime) ? TRUE : FALSE;
}

QByteArray COleDataObject::GetData(UINT cfFormat) const {
    return IsDataAvailable(cfFormat) ? m_data->data(platform::ui::ClipboardFormatMime(cfFormat)) : QByteArray();
}
