#pragma once

// Root of the objects that live in a pool: Init runs when an object leaves its pool, Reset when it returns.

class CPoolObject {
public:
    CPoolObject() = default;
    virtual ~CPoolObject();
    CPoolObject(const CPoolObject&) = delete;
    CPoolObject& operator=(const CPoolObject&) = delete;

    // 1 when the object may be handed out; 0 sends it back to the free list.
    virtual int Init();
    // Called when the object is given back; 1.
    virtual int Reset();
};
