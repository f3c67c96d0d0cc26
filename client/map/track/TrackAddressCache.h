#pragma once

// The addresses of the point list, asked of the reverse geocoder without
// blocking a repaint: a row shows the coordinates until the geocoder's answer
// for its point arrives, which is kept per point index until the track is
// cleared. Answers come on the geocoder's thread and are posted to this object;
// answers to requests made before the last Clear are dropped. At most
// kMaxPending requests wait at a time: a row drawn while the limit is reached
// asks again the next time it is drawn. UI thread.

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>

class CTrackAddressCache : public QObject {
    Q_OBJECT
public:
    static constexpr size_t kMaxPending = 64;

    // Sends one look-up (tag, longitude, latitude in millionths); false when it
    // did not go out. The answer is handed to Answer with the same tag, from any
    // thread.
    using RequestFn = std::function<bool(int32_t tag, int32_t longitude, int32_t latitude)>;

    // Without a request function the program's geocoder (g_GPSAddreeParseManager)
    // is asked.
    explicit CTrackAddressCache(RequestFn request = {}, QObject* parent = nullptr);
    ~CTrackAddressCache() override;

    // The address found for the point, or empty; asks the geocoder once for a
    // point not asked yet.
    QString Address(int index, int32_t longitude, int32_t latitude);
    // The address found for the point, or empty; asks nothing.
    QString Known(int index) const;
    // Forgets every address and every request on its way.
    void Clear();
    size_t PendingCount() const { return m_pending.size(); }

    // An answer, from any thread: posted to the object's thread while the object
    // lives.
    static void Answer(CTrackAddressCache* cache, int32_t tag, bool bFound, const QString& address);

signals:
    // An address arrived for the point.
    void AddressChanged(int index);

private:
    void OnAnswer(int32_t tag, bool bFound, const QString& address);

    RequestFn m_request;
    int32_t m_nNextTag = 1;
    std::unordered_map<int32_t, int> m_pending;  // tag -> point index
    std::unordered_set<int> m_asked;             // answered or on their way
    std::unordered_map<int, QString> m_addresses;
};
