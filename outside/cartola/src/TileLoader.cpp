#include "TileLoader.h"

#include <algorithm>
#include <string>

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "platform/RegularFile.h"

namespace cartola {

namespace {

constexpr qint64 kDiskCacheBytes = 256LL * 1024 * 1024;
// Decoded tiles (256 x 256 x 4 bytes each): a full-screen view at two zoom levels fits many times.
constexpr int kDecodedCacheKiB = 192 * 1024;
constexpr int kRetryCheckMs = 500;
constexpr int kMaxRetryDelayMs = 60000;
constexpr int kAncestorLevels = 4;
// A tile file is a few kilobytes; nothing near this is a tile.
constexpr uint64_t kMaxTileFileBytes = 16 * 1024 * 1024;

}  // namespace

int RetryDelayMs(int nFailures) {
    if (nFailures <= 0) return 0;
    if (nFailures > 7) return kMaxRetryDelayMs;
    return std::min(kMaxRetryDelayMs, 1000 << (nFailures - 1));
}

CTileLoader::CTileLoader(int nMapType, QObject* parent, Clock clock)
    : QObject(parent), m_source(nMapType), m_clock(std::move(clock)), m_decoded(kDecodedCacheKiB) {
    m_network = new QNetworkAccessManager(this);
    auto* cache = new QNetworkDiskCache(m_network);
    cache->setCacheDirectory(DataRoot() + QStringLiteral("MapCache/%1").arg(nMapType));
    cache->setMaximumCacheSize(kDiskCacheBytes);
    m_network->setCache(cache);
    m_retryTimer.setInterval(kRetryCheckMs);
    connect(&m_retryTimer, &QTimer::timeout, this, &CTileLoader::RetryDue);
}

CTileLoader::~CTileLoader() {
    // Aborting emits finished; the handlers must not run into a half-destroyed loader.
    for (auto& [packed, reply] : m_inFlight) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

qint64 CTileLoader::Now() const {
    if (m_clock) return m_clock();
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

void CTileLoader::SetWanted(const std::vector<TileKey>& tiles) {
    m_wanted = tiles;
    std::map<uint64_t, bool> wanted;
    for (const TileKey& key : tiles) wanted[key.Packed()] = true;
    for (auto it = m_inFlight.begin(); it != m_inFlight.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        QNetworkReply* reply = it->second;
        it = m_inFlight.erase(it);
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    const qint64 now = Now();
    for (const TileKey& key : tiles) {
        const uint64_t packed = key.Packed();
        if (m_decoded.contains(packed) || m_inFlight.count(packed)) continue;
        auto failure = m_failures.find(packed);
        if (failure != m_failures.end() && failure->second.nRetryAt > now) continue;
        Start(key);
    }
    if (!m_failures.empty() && !m_retryTimer.isActive()) m_retryTimer.start();
}

void CTileLoader::RetryDue() {
    if (m_failures.empty()) m_retryTimer.stop();
    SetWanted(std::vector<TileKey>(m_wanted));
}

void CTileLoader::Start(const TileKey& key) {
    const QUrl url = m_source.UrlOf(key.z, key.x, key.y);
    if (!url.isValid() || url.isEmpty()) {
        Failed(key);
        return;
    }
    if (url.isLocalFile()) {
        // Only a regular file is opened: a FIFO named by a tile source would block the UI thread in open().
        std::string bytes;
        QImage image;
        if (platform::ReadRegularFile(QFile::encodeName(url.toLocalFile()).toStdString(), kMaxTileFileBytes, &bytes) ==
            platform::FileRead::kRead)
            image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
        if (image.isNull()) {
            Failed(key);
        } else {
            Loaded(key, std::move(image));
        }
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setTransferTimeout(15000);
    QNetworkReply* reply = m_network->get(request);
    m_inFlight[key.Packed()] = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, key] { OnFinished(reply, key); });
}

void CTileLoader::OnFinished(QNetworkReply* reply, TileKey key) {
    reply->deleteLater();
    auto it = m_inFlight.find(key.Packed());
    if (it == m_inFlight.end() || it->second != reply) return;
    m_inFlight.erase(it);
    QImage image;
    if (reply->error() == QNetworkReply::NoError) image.loadFromData(reply->readAll());
    if (image.isNull()) {
        Failed(key);
    } else {
        Loaded(key, std::move(image));
    }
}

void CTileLoader::Failed(const TileKey& key) {
    Failure& failure = m_failures[key.Packed()];
    ++failure.nCount;
    failure.nRetryAt = Now() + RetryDelayMs(failure.nCount);
    if (!m_retryTimer.isActive()) m_retryTimer.start();
}

void CTileLoader::Loaded(const TileKey& key, QImage image) {
    m_failures.erase(key.Packed());
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_RGB32) {
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    const int costKiB = std::max<int>(1, static_cast<int>(image.sizeInBytes() / 1024));
    m_decoded.insert(key.Packed(), new QImage(std::move(image)), costKiB);
    emit TileArrived();
}

int CTileLoader::LoadedWanted() const {
    return static_cast<int>(std::count_if(m_wanted.begin(), m_wanted.end(),
                                          [this](const TileKey& key) { return m_decoded.contains(key.Packed()); }));
}

const QImage* CTileLoader::Tile(const TileKey& key) const {
    return m_decoded.object(key.Packed());
}

const QImage* CTileLoader::Ancestor(const TileKey& key, QRectF* source) const {
    for (int up = 1; up <= kAncestorLevels && key.z - up >= 0; ++up) {
        const TileKey parent{key.z - up, key.x >> up, key.y >> up};
        const QImage* image = Tile(parent);
        if (!image) continue;
        const double part = double(image->width()) / (1 << up);
        const int dx = key.x - (parent.x << up);
        const int dy = key.y - (parent.y << up);
        *source = QRectF(dx * part, dy * part, part, part);
        return image;
    }
    return nullptr;
}

int CTileLoader::Failures(const TileKey& key) const {
    auto it = m_failures.find(key.Packed());
    return it == m_failures.end() ? 0 : it->second.nCount;
}

}  // namespace cartola
