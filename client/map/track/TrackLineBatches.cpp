/*
 * Works out the next slice of track points to draw and remembers where it ended.
 */
#include "map/track/TrackLineBatches.h"

#include <algorithm>

namespace track {

bool CTrackLineBatches::Next(int replayIndex, int firstValidIndex, int expectedCount, int pointCount,
                             LineBatch& batch) {
    if (replayIndex < firstValidIndex || replayIndex < m_nNextIndex || m_nNextIndex >= expectedCount) return false;
    batch.from = m_nNextIndex;
    // With 12000 points the batches are [0, 10000) and [10000, 12000). The outer max keeps the
    // index from moving back when fewer points are held.
    batch.to = std::max(m_nNextIndex, std::min(m_nNextIndex + kBatchPoints, pointCount));
    m_nNextIndex = batch.to;
    return true;
}

}  // namespace track
