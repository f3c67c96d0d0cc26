/*
 * Walks a fixed list of call names and returns, in list order, those for which HasHandOverReceiver
 * finds nothing at that moment.
 */
#include "services/HandOverNames.h"

#include "services/HandOver.h"

namespace shell {

namespace {

constexpr std::string_view kNames[] = {
};

}  // namespace

std::vector<std::string> HandOverNamesWithoutReceiver() {
    std::vector<std::string> missing;
    for (const std::string_view name : kNames) {
        if (!HasHandOverReceiver(std::string(name))) missing.emplace_back(name);
    }
    return missing;
}

}  // namespace shell
