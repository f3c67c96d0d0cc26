#pragma once

// The device-tree images: the order of the bitmaps in the tree's image list, and the choice of an image for
// a vehicle's live state. The model knows only files and indexes; the tree (Qt widgets) loads the pictures
// through a sink.

#include <QString>
#include <QStringList>

class CVehicleBase;

// Receives the images of the list in order. A file that cannot be loaded must still take its place (a
// blank image), or every later index would point at the wrong picture.
class IDevTreeImageSink {
public:
    virtual ~IDevTreeImageSink() = default;
    // Loads the bitmap (white is the mask colour) and appends it; false when it could not be loaded.
    virtual bool AddBitmapFile(const QString& path) = 0;
    // Appends a blank image of the list's size.
    virtual void AddBlank() = 0;
};

class CDevTreeImages {
public:
    static constexpr int kImageCount = 115;

    // The 115 files of the list in order, in the given common image folder (with a trailing separator).
    static QStringList ImageFiles(const QString& commonFolder);
    // Adds every file of the list to the sink in order; a file that does not load leaves a blank so the
    // indexes stay fixed. Returns the number of files that loaded.
    int LoadImageList(const QString& commonFolder, IDevTreeImageSink& sink) const;

    // 0 alarm, 1 offline, 2 online, 3 park with ACC on, 4 stopped with ACC off, 5 stopped with ACC on,
    // 6 IO state.
    int GetVehicleIconState(const CVehicleBase& vehicle) const;
    // Icon type x 10 + state + 5; icon types 9 and 10 use the type-8 alarm image in every state.
    int GetVehicleImageIndex(const CVehicleBase& vehicle) const;
    int GetMapIconState(const CVehicleBase& vehicle) const;
    static int GetChannelImageIndex(bool first, bool second, bool third);
};

extern CDevTreeImages g_DevTreeImages;
