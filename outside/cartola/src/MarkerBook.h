#pragma once

// The markers put on each map while the map window does not exist yet: their last values, nothing drawn.
// Locked internally.

#include <map>
#include <mutex>
#include <string>

namespace cartola {

struct MarkerValues {
    int nType = 0;
    std::u16string name;
    std::u16string firstPoints;
    std::u16string secondPoints;
    int nFlag = 0;
    int nValue1 = 0;
    int nValue2 = 0;
    std::u16string extra;
    bool bSelected = false;
};

class CMarkerBook {
public:
    int Insert(const void* hMap);
    bool Update(const void* hMap, int nKey, const MarkerValues& values);
    bool Select(const void* hMap, int nKey);
    bool Remove(const void* hMap, int nKey);

private:
    struct MapMarkers {
        int nLastKey = 0;
        std::map<int, MarkerValues> markers;
    };

    std::mutex m_lock;  // guards m_maps
    std::map<const void*, MapMarkers> m_maps;
};

}  // namespace cartola
