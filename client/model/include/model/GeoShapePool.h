#pragma once

// Pools of area shapes, one per kind (polygon, circle, line), each behind its own lock. Every pool starts
// with 1024 shapes and grows in steps of 1024; pools never shrink, and their shapes live until the pool is
// destroyed. A shape is handed out with the contents it had when it was last put back: the caller fills it.

#include <array>
#include <list>
#include <memory>
#include <set>

#include "foundation/AutoLock.h"
#include "foundation/MutexLock.h"
#include "foundation/StaticObject.h"
#include "model/GeoShape.h"

class CGeoShapePool;

// Gives a shape back to the pool it came from.
struct GeoShapeReturn {
    CGeoShapePool* pool = nullptr;
    void operator()(CGeoShape* shape) const;
};
// A shape held for as long as a piece of work needs it (a walk of the fleet in slices): back in its pool when the
// holder goes.
using PooledGeoShape = std::unique_ptr<CGeoShape, GeoShapeReturn>;

class CGeoShapePool : public CStaticObject<CGeoShapePool> {
public:
    static constexpr size_t kGrowStep = 1024;
    static constexpr int kKinds = 3;

    CGeoShapePool();
    ~CGeoShapePool() override;

    // A free shape of the kind (0 polygon, 1 circle, 2 line) with its kind set; null for any other kind.
    CGeoShape* Get(int kind);
    // Gives a shape back to the pool of its kind; nothing for null.
    void Put(CGeoShape* shape);
    // A free shape of the kind as Get gives it (null as Get gives null), put back when the holder goes.
    PooledGeoShape Take(int kind);
    // Adds count shapes (0 means the growth step) to the pool of the kind.
    void Grow(int kind, size_t count);

    size_t TotalCount(int kind) const;
    size_t FreeCount(int kind) const;

private:
    struct Pool {
        mutable CMutexLock lock;  // guards the members below
        std::set<std::unique_ptr<CGeoShape>> all;
        std::list<CGeoShape*> free;
    };

    static std::unique_ptr<CGeoShape> MakeShape(int kind);
    static bool ValidKind(int kind) { return kind >= 0 && kind < kKinds; }

    std::array<Pool, kKinds> m_pools;
};

extern CGeoShapePool g_GeoShapePool;
