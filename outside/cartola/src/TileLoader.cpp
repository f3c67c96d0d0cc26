/*
 * Brings the tiles a view wants into a memory cache, from the network or from local files.
 * SetWanted starts what is missing; a network tile passes through OnFinished to a decoding worker,
 * a local file goes to the worker directly, and both come back through OnDecoded to Loaded or
 * Failed. A tile's packed key ties together the tables of requests, decoding jobs, failures and
 * decoded pictures. Those tables have no lock: workers only run the job and post its result back
 * to the loader's thread.
 */
#include "TileLoader.h"

#include <algorithm>
#include <string>

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "platform/Diagnostics.h"
#include "platform/ui/PictureFile.h"

namespace cartola {

namespace {

constexpr qint64 kDiskCacheBytes = 256LL * 1024 * 1024;
// Decoded tiles (256 x 256 x 4 bytes each): a full-screen view at two zoom levels fits many times.
constexpr int kDecodedCacheKiB = 192 * 1024;
// The timer only looks for due retries, so a retry can start up to about half a second after its
// time.
constexpr int kRetryCheckMs = 500;
constexpr int kMaxRetryDelayMs = 60000;
// Four levels up, a tile covers just 16 x 16 pixels of its ancestor's picture.
constexpr int kAncestorLevels = 4;
constexpr int kWorkerThreads = 2;

// No larger than a tile on either side, from at most kMaxTileBytes, be it a file or a reply; the loader tells the
// refusals itself, once a cause.
constexpr platform::ui::PictureLimits kTileLimits{QSize(kTileSide, kTileSide), kMaxTileBytes, 0, false};

// Marks a reply aborted for a body larger than a tile can be.
constexpr char kTooManyBytesProperty[] = "cartolaTooManyBytes";

TileRefusal RefusalOf(platform::ui::PictureRead read) {
    using platform::ui::PictureRead;
    switch (read) {
        case PictureRead::kFileTooLarge:
            return TileRefusal::kTooManyBytes;
        case PictureRead::kNotRegular:
            return TileRefusal::kNotRegular;
        case PictureRead::kUnreadable:
            return TileRefusal::kUnreadable;
        case PictureRead::kPictureTooLarge:
            return TileRefusal::kPictureTooLarge;
        case PictureRead::kNotPicture:
            return TileRefusal::kNotPicture;
        // These end as kNone: a missing file is then a failed tile that is retried but not logged
        // as refused.
        case PictureRead::kNone:
        case PictureRead::kRead:
        case PictureRead::kMissing:
            break;
    }
    return TileRefusal::kNone;
}

const char* RefusalText(TileRefusal refusal) {
    switch (refusal) {
        case TileRefusal::kTooManyBytes:
            return "more bytes than a tile can take";
        case TileRefusal::kNotRegular:
            return "not a regular file";
        case TileRefusal::kUnreadable:
            return "unreadable";
        case TileRefusal::kPictureTooLarge:
            return "a picture larger than a tile";
        case TileRefusal::kNotPicture:
            return "no picture that decodes";
        case TileRefusal::kNotTileSize:
            return "a picture smaller than a tile on a side";
        case TileRefusal::kNone:
            break;
    }
    return "";
}

// Only a picture of exactly a tile's size, in a format the painter draws without converting.
DecodedTile AsTile(platform::ui::PictureRead read, QImage image) {
    // The image is dropped whenever reading did not succeed, so a null image is the one sign of
    // failure that OnDecoded has to test.
    if (read != platform::ui::PictureRead::kRead) return {QImage(), RefusalOf(read)};
    if (image.size() != QSize(kTileSide, kTileSide)) return {QImage(), TileRefusal::kNotTileSize};
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_RGB32) {
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return {std::move(image), TileRefusal::kNone};
}

// An offline tile; nothing for what is not a regular file (a FIFO would block the reader for good), is larger
// than a tile can be or is no tile.
DecodedTile ReadTileFile(const QString& path) {
    QImage image;
    const platform::ui::PictureRead read = platform::ui::ReadPictureFile(path, &image, kTileLimits);
    return AsTile(read, std::move(image));
}

}  // namespace

DecodedTile DecodeTile(const QByteArray& bytes) {
    QImage image;
    const platform::ui::PictureRead read =
        platform::ui::DecodePicture(bytes, QStringLiteral("map tile"), &image, kTileLimits);
    return AsTile(read, std::move(image));
}

// The first failure gives 1000 ms, the sixth 32000; the seventh would give 64000 and is cut to
// 60000. Larger counts return early, which keeps the shift from overflowing.
int RetryDelayMs(int nFailures) {
    if (nFailures <= 0) return 0;
    if (nFailures > 7) return kMaxRetryDelayMs;
    return std::min(kMaxRetryDelayMs, 1000 << (nFailures - 1));
}

CTileLoader::CTileLoader(int nMapType, QObject* parent, Clock clock)
    : QObject(parent), m_source(nMapType), m_clock(std::move(clock)), m_decoded(kDecodedCacheKiB) {
    m_network = new QNetworkAccessManager(this);
    auto* cache = new QNetworkDiskCache(m_network);
    // Each map type has its own cache folder, so clearing or filling one does not push out tiles
    // of another.
    cache->setCacheDirectory(DataRoot() + QStringLiteral("MapCache/%1").arg(nMapType));
    cache->setMaximumCacheSize(kDiskCacheBytes);
    m_network->setCache(cache);
    m_retryTimer.setInterval(kRetryCheckMs);
    connect(&m_retryTimer, &QTimer::timeout, this, &CTileLoader::RetryDue);
    m_workers.setMaxThreadCount(kWorkerThreads);
}

CTileLoader::~CTileLoader() {
    // Aborting emits finished; the handlers must not run into a half-destroyed loader.
    for (auto& [packed, reply] : m_inFlight) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    // A job still running posts its result to this object, whose destruction then discards the post.
    m_workers.clear();
    // Jobs that had not started were dropped by clear; the running ones capture this, so the
    // loader must outlive them.
    m_workers.waitForDone();
}

qint64 CTileLoader::Now() const {
    if (m_clock) return m_clock();
    // Without a clock of their own, all loaders share one timer started at its first use. Only
    // differences between its readings matter.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

// Reconciles running work with the new list: first it cancels requests and decoding jobs that fell
// out, then it starts tiles that are neither decoded, in work nor waiting for a retry. Calling it
// again with the same list starts nothing twice.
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
        // Disconnecting comes first because abort emits finished at once, which would otherwise
        // run OnFinished for a tile given up here.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    // The worker is not stopped; without its ticket the result is discarded in OnDecoded.
    std::erase_if(m_decoding, [&wanted](const auto& entry) { return wanted.count(entry.first) == 0; });
    const qint64 now = Now();
    for (const TileKey& key : tiles) {
        const uint64_t packed = key.Packed();
        if (m_decoded.contains(packed) || m_inFlight.count(packed) || m_decoding.count(packed)) continue;
        auto failure = m_failures.find(packed);
        // A failed tile stays out until its delay is over. Its entry remains through the retry, so
        // a further failure lengthens the delay.
        if (failure != m_failures.end() && failure->second.nRetryAt > now) continue;
        Start(key);
    }
    if (!m_failures.empty() && !m_retryTimer.isActive()) m_retryTimer.start();
}

void CTileLoader::RetryDue() {
    if (m_failures.empty()) m_retryTimer.stop();
    // A copy is passed because SetWanted assigns its argument to m_wanted, the very list handed
    // over here.
    SetWanted(std::vector<TileKey>(m_wanted));
}

void CTileLoader::Start(const TileKey& key) {
    const QUrl url = m_source.UrlOf(key.z, key.x, key.y);
    // A type without a source, such as one whose map server is not set yet, counts as a failure,
    // so the retries pick the tile up once an address exists.
    if (!url.isValid() || url.isEmpty()) {
        Failed(key);
        return;
    }
    if (url.isLocalFile()) {
        StartDecode(key, [path = url.toLocalFile()] { return ReadTileFile(path); });
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    // A transfer that stalls for 15 seconds is aborted and reaches OnFinished as an error, so it
    // does not hold the tile in flight for good.
    request.setTransferTimeout(15000);
    QNetworkReply* reply = m_network->get(request);
    m_inFlight[key.Packed()] = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, key] { OnFinished(reply, key); });
    // A body larger than a tile can be is not read to its end (aborting finishes the reply as failed).
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64 total) {
        // The total is -1 while the server has not told the length; the received count then
        // enforces the limit alone.
        if (received <= kMaxTileBytes && total <= kMaxTileBytes) return;
        reply->setProperty(kTooManyBytesProperty, true);
        reply->abort();
    });
}

void CTileLoader::OnFinished(QNetworkReply* reply, TileKey key) {
    reply->deleteLater();
    auto it = m_inFlight.find(key.Packed());
    // The tile may have been given up and requested again; only the reply now registered for the
    // key may go on.
    if (it == m_inFlight.end() || it->second != reply) return;
    m_inFlight.erase(it);
    // Reading one byte past the limit tells a body of exactly 1048576 bytes, which is allowed,
    // from a longer one.
    const QByteArray bytes = reply->error() == QNetworkReply::NoError ? reply->read(kMaxTileBytes + 1) : QByteArray();
    // The property covers replies aborted during download: they carry an error, so their bytes are
    // empty here and would look like a plain failed request.
    if (bytes.size() > kMaxTileBytes || reply->property(kTooManyBytesProperty).toBool())
        TellRefusal(TileRefusal::kTooManyBytes, reply->url().toString());
    if (bytes.isEmpty() || bytes.size() > kMaxTileBytes) {
        Failed(key);
        return;
    }
    StartDecode(key, [bytes] { return DecodeTile(bytes); });
}

void CTileLoader::StartDecode(const TileKey& key, std::function<DecodedTile()> job) {
    // A fresh number for each job tells two jobs for the same tile apart. If job 5 is given up and
    // the tile is wanted again as job 7, the late result of 5 no longer matches.
    const uint64_t ticket = ++m_nNextTicket;
    m_decoding[key.Packed()] = ticket;
    m_workers.start([this, key, ticket, job = std::move(job)] {
        const DecodedTile tile = job();
        // The queued call runs on the thread of the loader, so OnDecoded can touch the tables
        // without a lock.
        QMetaObject::invokeMethod(
            this, [this, key, ticket, tile] { OnDecoded(key, ticket, tile); }, Qt::QueuedConnection);
    });
}

void CTileLoader::OnDecoded(const TileKey& key, uint64_t nTicket, const DecodedTile& tile) {
    auto it = m_decoding.find(key.Packed());
    if (it == m_decoding.end() || it->second != nTicket) return;  // no longer wanted
    m_decoding.erase(it);
    // Both a refused and a missing tile arrive here; for the missing one the refusal is kNone and
    // TellRefusal stays silent, but either is scheduled for a retry.
    if (tile.image.isNull()) {
        const QUrl url = m_source.UrlOf(key.z, key.x, key.y);
        TellRefusal(tile.refusal, url.isLocalFile() ? url.toLocalFile() : url.toString());
        Failed(key);
    } else {
        Loaded(key, tile.image);
    }
}

void CTileLoader::TellRefusal(TileRefusal refusal, const QString& what) {
    // The kNone test comes first so that it never enters the set; insert reports false for a cause
    // already logged.
    if (refusal == TileRefusal::kNone || !m_toldRefusals.insert(refusal).second) return;
    platform::ReportDiagnostic("map tiles refused: " + std::string(RefusalText(refusal)) +
                               " (the first: " + what.toStdString() + "); later tiles refused alike are not logged");
}

// Counts failures in a row, since Loaded erases the entry. The timer only leads to a new request
// if the tile is still wanted when its delay ends.
void CTileLoader::Failed(const TileKey& key) {
    Failure& failure = m_failures[key.Packed()];
    ++failure.nCount;
    failure.nRetryAt = Now() + RetryDelayMs(failure.nCount);
    if (!m_retryTimer.isActive()) m_retryTimer.start();
}

void CTileLoader::Loaded(const TileKey& key, QImage image) {
    m_failures.erase(key.Packed());
    // Cost is in KiB to match the cache's limit: 256 x 256 x 4 bytes make 256, so 196608 KiB hold
    // 768 tiles. The lower bound of 1 keeps an entry from being free.
    const int costKiB = std::max<int>(1, static_cast<int>(image.sizeInBytes() / 1024));
    // The cache owns the picture from here on, and making room may delete others, so pointers from
    // Tile or Ancestor must not be kept across an arrival.
    m_decoded.insert(key.Packed(), new QImage(std::move(image)), costKiB);
    // Emitted last, so that a receiver asking for the tile already finds it in the cache.
    emit TileArrived();
}

// Counts what the cache holds now, so the number can fall again when wanted tiles are evicted.
int CTileLoader::LoadedWanted() const {
    return static_cast<int>(std::count_if(m_wanted.begin(), m_wanted.end(),
                                          [this](const TileKey& key) { return m_decoded.contains(key.Packed()); }));
}

// Looking a tile up also marks it as recently used, which keeps tiles being drawn from being
// evicted first.
const QImage* CTileLoader::Tile(const TileKey& key) const {
    return m_decoded.object(key.Packed());
}

const QImage* CTileLoader::Ancestor(const TileKey& key, QRectF* source) const {
    for (int up = 1; up <= kAncestorLevels && key.z - up >= 0; ++up) {
        // Each level up halves x and y. For z 5, x 13, y 6 and two levels up, the parent is z 3, x
        // 3, y 1; a part is 64 pixels wide, the offsets are 1 and 2, and the source becomes (64,
        // 128, 64, 64). When no ancestor is loaded, source is left unwritten.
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

// Goes back to 0 once the tile has loaded, because Loaded erases its entry.
int CTileLoader::Failures(const TileKey& key) const {
    auto it = m_failures.find(key.Packed());
    return it == m_failures.end() ? 0 : it->second.nCount;
}

}  // namespace cartola
