/*
 * Builds a call table from lambdas that capture nothing, so each one reaches the live recorder
 * through the static s_pCurrent. The constructor sets that pointer and installs the table, and the
 * destructor takes both away again, so the recorder has to outlive every map call made through the
 * table. Most entries format their arguments into one line for Record, whose 0 is also the entry's
 * answer. Result fields are read at each call, so a test can change an answer midway. The Fire
 * methods go the other way, into the callbacks stored last.
 */
#include "MapCallsRecorder.h"

#include <cstdint>

using namespace mappane;

// One recorder at a time: a second takes this pointer over, and the destruction of either leaves
// it null and the table empty for both.
CMapCallsRecorder* CMapCallsRecorder::s_pCurrent = nullptr;

namespace {

// A null argument shows as "(null)" in a line, which keeps it apart from an empty text.
QString T(const char16_t* text) {
    return text == nullptr ? QStringLiteral("(null)") : QString::fromUtf16(text);
}

// Lowercase hex without "0x"; tests format a key the same way to find it in a line.
QString P(const void* p) {
    return QString::number(reinterpret_cast<quintptr>(p), 16);
}

// Handles the recorder hands out; never dereferenced.
void* Handle(uintptr_t base, int n) {
    return reinterpret_cast<void*>(base + static_cast<uintptr_t>(n));
}

}  // namespace

// Static so that the table's lambdas can call it; needs a live recorder.
int CMapCallsRecorder::Record(const QString& line) {
    s_pCurrent->calls << line;
    return 0;
}

CMapCallsRecorder::CMapCallsRecorder() {
    s_pCurrent = this;
    MapWindowCalls c;
    c.isInstallMapInfo = [] { return s_pCurrent->nInstallMapInfo; };
    c.initMap = [](int type, HWND, int zoom, const char16_t* lng, const char16_t* lat, int reserved,
                   const char16_t* skin, int autoAddress, const char16_t* types, void** map) {
        Record(QStringLiteral("initMap %1 %2 [%3] [%4] %5 %6 %7 [%8]")
                   .arg(type)
                   .arg(zoom)
                   .arg(T(lng), T(lat))
                   .arg(reserved)
                   .arg(T(skin))
                   .arg(autoAddress)
                   .arg(T(types)));
        // A refused call has been recorded by now, but neither the caller's map pointer nor the
        // recorder's own is touched.
        if (s_pCurrent->nInitMapResult != 0) return s_pCurrent->nInitMapResult;
        s_pCurrent->map = Handle(0x4d000, 1);
        *map = s_pCurrent->map;
        return 0;
    };
    c.isLoadComplete = [](void*) { return s_pCurrent->nLoadComplete; };
    c.moveWnd = [](void*) { return 0; };
    c.freeMap = [](void* map) { return Record("freeMap " + P(map)); };
    // Kept as state only: toolbar calls of this kind add no line, so they don't disturb tests that
    // compare the whole list.
    c.showToolbar = [](void*, int item, int show) {
        s_pCurrent->toolbar[item] = show;
        return 0;
    };
    c.changeToolbar = [](void*, int item, int state) {
        return Record(QStringLiteral("changeToolbar %1 %2").arg(item).arg(state));
    };
    c.setCenter = [](void*, const char16_t* lng, const char16_t* lat, int zoom, int) {
        return Record(QStringLiteral("setCenter %1 %2 %3").arg(T(lng), T(lat)).arg(zoom));
    };
    // The latest registration wins, and freeMap doesn't clear it. A test with several maps must
    // copy the pair before the next map registers its own.
    c.setClickMenuCB = [](void*, void* user, MapClickMenuCB fn) {
        s_pCurrent->clickMenu = fn;
        s_pCurrent->clickMenuUser = user;
        return 0;
    };
    c.setMapMarkerCB = [](void*, void* user, MapMarkerCB fn) {
        s_pCurrent->marker = fn;
        s_pCurrent->markerUser = user;
        return 0;
    };
    // Unlike insertMarker, a refused insert still leaves its line.
    c.insertVehicle = [](void*, void* key) {
        Record("insertVehicle " + P(key));
        return s_pCurrent->nInsertVehicleResult;
    };
    c.selectVehicle = [](void*, void* key) { return Record("selectVehicle " + P(key)); };
    c.deleteVehicle = [](void*, void* key) { return Record("deleteVehicle " + P(key)); };
    c.setVehicleName = [](void*, void* key, const char16_t* name) {
        return Record("setVehicleName " + P(key) + " " + T(name));
    };
    c.setVehiIcon = [](void*, void* key, int icon) {
        return Record(QStringLiteral("setVehiIcon %1 %2").arg(P(key)).arg(icon));
    };
    c.setVehiMenu = [](void*, void* key, int menu, const char16_t* caption, int hasSub) {
        return Record(QStringLiteral("setVehiMenu %1 %2 %3 %4").arg(P(key)).arg(menu).arg(T(caption)).arg(hasSub));
    };
    c.setVehiPopMenuName = [](void*, void* key, int menu, int sub, const char16_t* caption) {
        return Record(QStringLiteral("setVehiPopMenuName %1 %2 %3 %4").arg(P(key)).arg(menu).arg(sub).arg(T(caption)));
    };
    // Tests pick fields by position: split at spaces, 1 is the key, 2 and 3 the position, 4 the
    // sector, 5 the icon. Texts that may hold spaces stand in brackets after these, so they can't
    // shift them.
    c.updateVehicle = [](void*, void* key, const char16_t* lng, const char16_t* lat, int sector, int icon,
                         const char16_t* speed, const char16_t* time, const char16_t* tip) {
        return Record(QStringLiteral("updateVehicle %1 %2 %3 %4 %5 [%6] [%7] [%8]")
                          .arg(P(key), T(lng), T(lat))
                          .arg(sector)
                          .arg(icon)
                          .arg(T(speed), T(time), T(tip)));
    };
    // A refusal leaves no line, uses up no number and doesn't write the key. Otherwise keys run 1,
    // 2, 3 and aren't reused after deleteMarker.
    c.insertMarker = [](void*, int* key) {
        if (s_pCurrent->nInsertMarkerResult != 0) return s_pCurrent->nInsertMarkerResult;
        *key = s_pCurrent->m_nNextMarker++;
        return Record(QStringLiteral("insertMarker %1").arg(*key));
    };
    c.selectMarker = [](void*, int key) { return Record(QStringLiteral("selectMarker %1").arg(key)); };
    c.deleteMarker = [](void*, int key) { return Record(QStringLiteral("deleteMarker %1").arg(key)); };
    c.updateMarker = [](void*, int key, int type, const char16_t* name, const char16_t* lngs, const char16_t* lats,
                        int category, const char16_t* colour, const char16_t* popup, const char16_t* radius) {
        return Record(QStringLiteral("updateMarker %1 %2 [%3] [%4] [%5] %6 [%7] [%8] [%9]")
                          .arg(key)
                          .arg(type)
                          .arg(T(name), T(lngs), T(lats))
                          .arg(category)
                          .arg(T(colour), T(popup), T(radius)));
    };
    // The first track is 7001 in the lines, the second 7002; a deleted track's handle isn't given
    // out again.
    c.tkInsertTrack = [](void*, void** track) {
        *track = Handle(0x7000, s_pCurrent->m_nNextTrack++);
        return Record("tkInsertTrack " + P(*track));
    };
    c.tkDeleteTrack = [](void* track) { return Record("tkDeleteTrack " + P(track)); };
    c.tkSetTrackColor = [](void* track, const char16_t* colour) {
        return Record("tkSetTrackColor " + P(track) + " " + T(colour));
    };
    c.tkPushPoint = [](void* track, const char16_t* lng, const char16_t* lat) {
        // Points outlive Take() and tkDeleteTrack, so a test can check a track's whole path at the
        // end.
        s_pCurrent->trackPoints[track] << T(lng) + "," + T(lat);
        return Record("tkPushPoint " + P(track) + " " + T(lng) + " " + T(lat));
    };
    c.tkDrawPoint = [](void* track) { return Record("tkDrawPoint " + P(track)); };
    c.tkInsertMarker = [](void* track, int index, int icon) {
        return Record(QStringLiteral("tkInsertMarker %1 %2 %3").arg(P(track)).arg(index).arg(icon));
    };
    c.tkSelectMarker = [](void* track, int index) {
        return Record(QStringLiteral("tkSelectMarker %1 %2").arg(P(track)).arg(index));
    };
    c.tkUpdateMarker = [](void* track, int index, const char16_t* name, const char16_t* lng, const char16_t* lat,
                          int sector, int kind, const char16_t* event, const char16_t* tip, int highlight,
                          const char16_t* speed, const char16_t* time) {
        // Keyed by index alone: markers with the same index on two tracks share one entry, and the
        // later tip stays.
        s_pCurrent->markerTips[index] = T(tip);
        return Record(QStringLiteral("tkUpdateMarker %1 %2 [%3] %4 %5 %6 %7 [%8] %9 [%10] [%11]")
                          .arg(P(track))
                          .arg(index)
                          .arg(T(name), T(lng), T(lat))
                          .arg(sector)
                          .arg(kind)
                          .arg(T(event))
                          .arg(highlight)
                          .arg(T(speed), T(time)));
    };
    SetMapWindowCalls(c);
}

CMapCallsRecorder::~CMapCallsRecorder() {
    SetMapWindowCalls(MapWindowCalls{});
    s_pCurrent = nullptr;
}

// Empties the lines only; track points, tips, toolbar state, callbacks and the key counters carry
// on.
QStringList CMapCallsRecorder::Take() {
    QStringList taken;
    taken.swap(calls);
    return taken;
}

QStringList CMapCallsRecorder::Named(const QString& name) const {
    QStringList named;
    for (const QString& line : calls) {
        // The added space makes the whole name count, so "setVehi" doesn't match "setVehiMenu".
        if (line.startsWith(name + QLatin1Char(' '))) named << line;
    }
    return named;
}

// Runs the callback directly, before returning; does nothing if none was registered.
void CMapCallsRecorder::FireClickMenu(void* vehicleKey, int menu, int sub) const {
    if (clickMenu != nullptr) clickMenu(vehicleKey, menu, sub, clickMenuUser);
}

void CMapCallsRecorder::FireMarker(int kind, const QString& first, const QString& second, const QString& third) const {
    if (marker == nullptr) return;
    // A null QString goes out as a null pointer, an empty one as a pointer to an empty text. The
    // pointers belong to the caller's strings, so they hold only during the callback.
    const auto text = [](const QString& t) {
        return t.isNull() ? nullptr : reinterpret_cast<const char16_t*>(t.utf16());
    };
    marker(kind, text(first), text(second), text(third), markerUser);
}
