/*
 * Lends out shapes from one pool per kind so that they are reused instead of rebuilt. In each
 * pool, "all" owns the shapes while "free" holds plain pointers to those not lent out. Get or Take
 * lends a shape, and Put or the deleter given by Take brings it back.
 */
#include "model/GeoShapePool.h"

#include "model/GeoCircle.h"
#include "model/GeoLine.h"
#include "model/GeoPolygon.h"

CGeoShapePool g_GeoShapePool;

CGeoShapePool::CGeoShapePool() {
    for (int kind = 0; kind < kKinds; ++kind) Grow(kind, kGrowStep);
}

CGeoShapePool::~CGeoShapePool() = default;

std::unique_ptr<CGeoShape> CGeoShapePool::MakeShape(int kind) {
    switch (kind) {
        case CGeoShape::kPolygon:
            return std::make_unique<CGeoPolygon>();
        case CGeoShape::kCircle:
            return std::make_unique<CGeoCircle>();
        default:
            return std::make_unique<CGeoLine>();
    }
}

void CGeoShapePool::Grow(int kind, size_t count) {
    if (!ValidKind(kind)) return;
    if (count == 0) count = kGrowStep;
    Pool& pool = m_pools[static_cast<size_t>(kind)];
    CAutoLock guard(&pool.lock);
    for (size_t i = 0; i < count; ++i) {
        auto shape = MakeShape(kind);
        shape->SetKind(kind);
        pool.free.push_back(shape.get());
        pool.all.insert(std::move(shape));
    }
}

CGeoShape* CGeoShapePool::Get(int kind) {
    if (!ValidKind(kind)) return nullptr;
    Pool& pool = m_pools[static_cast<size_t>(kind)];
    CGeoShape* shape = nullptr;
    {
        CAutoLock guard(&pool.lock);
        // Grow takes the same lock again, so the lock must let its own thread enter twice.
        if (pool.free.empty()) Grow(kind, kGrowStep);
        shape = pool.free.front();
        pool.free.pop_front();
    }
    // Init runs outside the lock; a shape that fails it goes back to the front of the free list.
    if (shape->Init() == 0) {
        CAutoLock guard(&pool.lock);
        pool.free.push_front(shape);
        return nullptr;
    }
    shape->SetKind(kind);
    return shape;
}

// The shape's own kind chooses the pool, so it must not change while lent out, and a shape may be
// put back once per Get.
void CGeoShapePool::Put(CGeoShape* shape) {
    if (!shape) return;
    const int kind = shape->GetKind();
    if (!ValidKind(kind)) return;
    Pool& pool = m_pools[static_cast<size_t>(kind)];
    CAutoLock guard(&pool.lock);
    pool.free.push_back(shape);
    // Still under the lock, so another thread cannot take the shape before it is reset.
    shape->Reset();
}

// Counts lent shapes too, unlike FreeCount.
size_t CGeoShapePool::TotalCount(int kind) const {
    if (!ValidKind(kind)) return 0;
    const Pool& pool = m_pools[static_cast<size_t>(kind)];
    CAutoLock guard(&pool.lock);
    return pool.all.size();
}

size_t CGeoShapePool::FreeCount(int kind) const {
    if (!ValidKind(kind)) return 0;
    const Pool& pool = m_pools[static_cast<size_t>(kind)];
    CAutoLock guard(&pool.lock);
    return pool.free.size();
}

PooledGeoShape CGeoShapePool::Take(int kind) {
    return PooledGeoShape(Get(kind), GeoShapeReturn{this});
}

void GeoShapeReturn::operator()(CGeoShape* shape) const {
    if (pool != nullptr) pool->Put(shape);
}
