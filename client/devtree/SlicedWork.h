#pragma once

// Work done a slice of the event loop at a time, so that what grows with a fleet (a search of every vehicle, a
// tree of them) keeps the UI thread answering: the step is called with a clock that says when the slice is over
// and answers whether the work is through. The first slice runs in Start, so small work is done before Start
// returns; the rest run from the event loop. The done runs in the slice that finished the work, or in a turn of its
// own when that slice was spent. UI thread only.

#include <QObject>
#include <QTimer>

#include <functional>

class CSlicedWork : public QObject {
    Q_OBJECT
public:
    using SliceUp = std::function<bool()>;
    // True when the work is through.
    using Step = std::function<bool(const SliceUp& sliceUp)>;
    // later: the work ended in a later slice, not within Start.
    using Done = std::function<void(bool later)>;
    static constexpr qint64 kSliceMs = 20;
    // The length of every slice from now on: tests shorten it so that a small fleet's work takes many slices on any
    // machine, or lengthen it so that work is done in one.
    static void SetSliceMs(qint64 ms) { s_sliceMs = ms; }

    explicit CSlicedWork(QObject* parent = nullptr);

    // Replaces work under way.
    void Start(Step step, Done done);
    // As Start, with the first slice in a later turn: work that another work's end starts does not lengthen that turn.
    void StartLater(Step step, Done done);
    // Ends work under way without its done.
    void Stop();
    bool IsRunning() const { return m_running; }

private:
    void Continue(bool later);

    static inline qint64 s_sliceMs = kSliceMs;

    Step m_step;
    Done m_done;
    bool m_running = false;
    bool m_doneDeferred = false;  // the done waits for a turn of its own, once
    QTimer m_timer;
};
