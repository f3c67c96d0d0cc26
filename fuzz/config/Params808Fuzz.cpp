// Feeds a JT/T 808 terminal-parameter reply, as the host copies it back from the terminal, to one of the five
// parameter pages as its get flow applies it, then checks the page's boxes and builds its set request from the
// values the reply left, the way an operator's OK sends them back.
//
// Input: byte 0 % 5 chooses the page (device, call, vehicle, server, alarm); the rest is the reply list (count
// byte, then items of identifier, length and value; the page reads at most the 1024 bytes the host carries).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "FuzzCheck.h"
#include "Page808.h"
#include "Params808.h"

using namespace jt808;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const PageSpec& spec = *AllPages()[data[0] % AllPages().size()];
    const std::vector<uint8_t> reply(data + 1, data + size);

    CPage808 page(spec);
    const bool answered = page.RunGet([&](int type, std::span<const uint8_t> request, std::vector<uint8_t>& out) {
        Check(type == 0 && request.size() == 1 + 4 * spec.getIds.size());
        out = reply;
        return 1;
    });
    Check(answered);
    const std::span<const uint8_t> applied = std::span(reply).first(std::min(reply.size(), kParamBytes));
    const int items = ReadParamList(applied, [](const ReplyItem&) {});
    Check(applied.empty() ? items == 0 : items <= applied[0]);

    // What the page shows stays within its controls.
    Check(page.ListEntry() >= -1 && page.ListEntry() < static_cast<int>(spec.listEntries.size()));
    for (const ItemSpec& item : spec.items) {
        if (item.control != ControlKind::Radio) continue;
        const int radio = page.CheckedRadio(item.id);
        Check(radio == -1 || std::find(item.controls.begin(), item.controls.end(), radio) != item.controls.end());
    }

    (void)page.Check();
    const SetRequest request = page.BuildSetRequest();
    if (request.error != EncodeError::None) {
        Check(request.bytes.empty());
        return 0;
    }
    // The request fits what the host carries and reads back item by item.
    Check(!request.bytes.empty() && request.bytes.size() <= kParamBytes);
    size_t seen = 0;
    const int count = ReadParamList(request.bytes, [&](const ReplyItem& item) {
        const ItemSpec* spec808 = spec.Item(item.id);
        Check(spec808 != nullptr && spec808->send != SendRule::Never);
        seen += kItemHeaderBytes + item.value.size();
    });
    Check(count == request.bytes[0] && seen + 1 == request.bytes.size());
    return 0;
}
