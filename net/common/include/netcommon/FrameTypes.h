#pragma once

// Every frame-type code of the system, in one place.
//
// - Stream-frame types: the type field of the "@@@dc" frames on the data and media servers' TCP connections
//   (StreamFrame.h).
// - Frame-type codes: the type of a media frame as the media library hands it on (its raw and repackaged frame
//   callbacks), as record files and playback carry it, and as the decoding library takes it (FRAMIX_GetFrmType
//   maps it to the back-end's type). Values that are text are four characters read as a little-endian number.
// - Back-end frame types: what the codec back-end's InputFrameData and WriteFrame take.
//
// The frame-type codes and the back-end's types cross the libraries' C interfaces, so they stand outside any
// namespace, as those interfaces do.

// Frame-type codes.
constexpr int kFrameTypeHead = 1;            // stream head
constexpr int kFrameTypeFileInfo = 2;        // a played file's information (passed on unchanged)
constexpr int kFrameTypeKey = 0x63643000;    // video key frame
constexpr int kFrameTypeOther = 0x63643100;  // other video frame
constexpr int kFrameTypeAudio = 0x63643230;  // "02dc": audio frame
constexpr int kFrameTypeData = 0x63643939;   // "99dc": data frame

// Back-end frame types.
constexpr int kReelvoraFrameHead = 1;
constexpr int kReelvoraFrameVideoKey = 0x63643030;  // "00dc"
constexpr int kReelvoraFrameVideo = 0x63643130;     // "01dc"
constexpr int kReelvoraFrameAudio = 0x63643230;     // "02dc"
constexpr int kReelvoraFrameData = 0x63643930;      // "09dc"
constexpr int kReelvoraFrameOther = 0x63643939;     // "99dc"

namespace netcommon {

// Stream-frame types.
enum StreamFrameType : int {
    kFrameNone = 0,
    kFrameAudio = 4,   // audio: 16-byte audio head (stamp halves at 8 and 12), then the audio
    kFrameStatus = 5,  // a media connection's status word
    kFrameHeartbeat = 6,
    kFrameClientClose = 8,      // the client ends the transfer or the stream
    kFrameAudioHead = 12,       // the audio codec's head
    kFrameAllSent = 14,         // the server sent everything
    kFrameError = 15,           // 32-bit error code
    kFrameData = 16,            // two 32-bit head words, then the data
    kFrameUploadResult = 18,    // a file stored on the server: result and name
    kFrameUploadEnd = 19,       // the device's result of a sending transfer
    kFrameUploadProgress = 20,  // total and done
    kFrameControl = 21,         // playback control: command and value
    kFrameDeviceList = 22,      // the devices of a broadcast
    kFrameDeviceStatus = 23,    // a broadcast device's status
};

}  // namespace netcommon
