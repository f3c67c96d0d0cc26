#pragma once

namespace streamora {

class CIOChannel;

// Marks the current thread as being inside a user callback of a channel for a scope (nesting allowed), so
// that a Stop from inside the callback does not wait for what may be waiting for this very callback.
class CCallbackScope {
public:
    explicit CCallbackScope(const CIOChannel* pChannel);
    ~CCallbackScope();
    CCallbackScope(const CCallbackScope&) = delete;
    CCallbackScope& operator=(const CCallbackScope&) = delete;

    // The channel whose callback the current thread is in (innermost), or null.
    static const CIOChannel* Current();

private:
    const CIOChannel* m_pPrevious;
};

}  // namespace streamora
