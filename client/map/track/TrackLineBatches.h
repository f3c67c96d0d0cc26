#pragma once

// The replayed track's line grows in batches: whenever the replay reaches the end of what was drawn, the next
// at most 10000 points are pushed to the map and drawn once. This keeps the index of the next point to push;
// a point is never pushed twice until the line is dropped. Plain data, UI thread.

namespace track {

// Points [from, to) of the track to push as one batch.
struct LineBatch {
    int from = 0;
    int to = 0;
};

class CTrackLineBatches {
public:
    static constexpr int kBatchPoints = 10000;

    // The batch due when the replay is at replayIndex (at or beyond both the first valid point and the next
    // point to push, and the next point below the expected count); the next index moves to its end. False
    // when none is due.
    bool Next(int replayIndex, int firstValidIndex, int expectedCount, int pointCount, LineBatch& batch);
    // The line was dropped: the next batch starts at the first point again.
    void Reset() { m_nNextIndex = 0; }
    int NextIndex() const { return m_nNextIndex; }

private:
    int m_nNextIndex = 0;
};

}  // namespace track
