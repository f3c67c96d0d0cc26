#pragma once

// Tiles of one map: fetched through Qt Network with a size-capped disk cache (offline data read from its
// files), decoded tiles kept in a memory cache, only the wanted (visible) tiles asked for, requests of tiles
// no longer wanted cancelled, and failed tiles asked again after a growing delay. A tile is a picture of
// kTileSide x kTileSide pixels in at most kMaxTileBytes; anything else is a failed tile. Files are read and
// pictures decoded on the loader's own worker threads; everything else runs on the UI thread.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <QCache>
#include <QImage>
#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include "TileSource.h"
#include "Viewport.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace cartola {

// Delay before a tile is asked again after its n-th failure in a row: 1 s, doubling, at most 60 s.
int RetryDelayMs(int nFailures);

constexpr int kTileSide = 256;
// A 256 x 256 tile, even stored uncompressed, needs far less.
constexpr qint64 kMaxTileBytes = 1024 * 1024;

// Why a tile was refused (a missing offline tile or a failed request is no refusal). The loader logs each cause
// once: a tile server that answers every tile with the same wrong picture writes one line, not one a tile.
enum class TileRefusal {
    kNone = 0,
    kTooManyBytes,
    kNotRegular,
    kUnreadable,
    kPictureTooLarge,
    kNotPicture,
    kNotTileSize
};

struct DecodedTile {
    QImage image;  // null when refused or missing
    TileRefusal refusal = TileRefusal::kNone;
};

// The tile picture in bytes: decoded only when its header says at most kTileSide on either side; a null image
// unless it is exactly kTileSide x kTileSide. Any thread.
DecodedTile DecodeTile(const QByteArray& bytes);

class CTileLoader : public QObject {
    Q_OBJECT

public:
    // Milliseconds of a monotonic clock; tests pass their own.
    using Clock = std::function<qint64()>;

    CTileLoader(int nMapType, QObject* parent = nullptr, Clock clock = {});
    ~CTileLoader() override;

    // The tiles the view shows now (x already wrapped): starts what is missing, cancels what is not wanted.
    void SetWanted(const std::vector<TileKey>& tiles);
    // A decoded tile, or nullptr while it has not arrived.
    const QImage* Tile(const TileKey& key) const;
    // The nearest loaded ancestor of a tile (up to four levels up) and the part of it that covers the tile.
    const QImage* Ancestor(const TileKey& key, QRectF* source) const;

    // The wanted tiles and how many of them are decoded.
    int Wanted() const { return static_cast<int>(m_wanted.size()); }
    int LoadedWanted() const;
    // Tiles being fetched or decoded.
    int InFlight() const { return static_cast<int>(m_inFlight.size() + m_decoding.size()); }
    int Failures(const TileKey& key) const;
    // Asks for due retries now (the retry timer does it by itself).
    void RetryDue();

signals:
    void TileArrived();

private:
    void Start(const TileKey& key);
    void OnFinished(QNetworkReply* reply, TileKey key);
    // Runs job (which reads and decodes the tile) on a worker; its picture comes back to OnDecoded.
    void StartDecode(const TileKey& key, std::function<DecodedTile()> job);
    void OnDecoded(const TileKey& key, uint64_t nTicket, const DecodedTile& tile);
    // Logs the first refusal of each cause; what names the tile (its address or file).
    void TellRefusal(TileRefusal refusal, const QString& what);
    void Failed(const TileKey& key);
    void Loaded(const TileKey& key, QImage image);
    qint64 Now() const;

    CTileSource m_source;
    Clock m_clock;
    QNetworkAccessManager* m_network = nullptr;
    mutable QCache<uint64_t, QImage> m_decoded;
    std::map<uint64_t, QNetworkReply*> m_inFlight;
    // Tiles on a worker, each with the ticket of its job; a result whose ticket is not here is dropped.
    std::map<uint64_t, uint64_t> m_decoding;
    uint64_t m_nNextTicket = 0;
    struct Failure {
        int nCount = 0;
        qint64 nRetryAt = 0;
    };
    std::map<uint64_t, Failure> m_failures;
    std::vector<TileKey> m_wanted;
    std::set<TileRefusal> m_toldRefusals;
    QTimer m_retryTimer;
    QThreadPool m_workers;
};

}  // namespace cartola
