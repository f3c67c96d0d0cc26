#pragma once

namespace linkara {

// The library's one retry count (1 to 10, default 2): it bounds the tries of commands, one-shot requests,
// HTTP commands and the sending transport workers.
int GetRetryCount();
// n, or 1 when n <= 0, or 10 when n >= 10.
void SetRetryCount(int n);

}  // namespace linkara
