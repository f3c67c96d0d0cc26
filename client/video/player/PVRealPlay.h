#pragma once

// The live player of a cell: shows one (vehicle, channel, main-stream flag) source, remembers it in the cell's
// source file across stops and program restarts, and offers the live cell's menu entries.

#include <QString>

#include "video/player/PVPlay.h"

class CPVRealPlay : public CPVPlay {
public:
    CPVRealPlay() = default;
    ~CPVRealPlay() override;

    // ---- virtual operations
    int Stop() override;
    void BuildMenu(QMenu* pMenu, int* pPosition) override;
    int GetSource(int* pVehicleId, int* pChannel) override;
    int CaptureBMP(const QString& path) override;
    virtual int CaptureJPEG(const QString& path);

    // ---- the cell's calls (UI thread)
    // Shows the source; returns the playing flag. A source already playing (vehicle and channel) returns 1 at
    // once, whatever the flag.
    int StartPreview(int nVehicleId, int nChannel, int nMainStreamFlag);
    int RestartPreview();
    // 1 when it was playing.
    int StopPreview();
    int OpenPreview(int nVehicleId, int nChannel, int nStreamType);
    void ClosePreview();
    // The source file of the cell (preview grids only).
    void LoadSource();
    void SaveSource();
    void ClearSource();
    void ClearSourceIf(int nVehicleId, int nChannel, int nMainStreamFlag);
    // 1 when the stream exists (rate filled); the second is always 0.
    int GetFlowRate(int* pRate, int* pSecond);
    DWORD GetStartTick() const { return m_nStartTick; }
    void MarkStartTick();
    void AddCaptureItem(QMenu* pMenu, int* pPosition);

    bool IsPlaying() const { return m_nPlaying != 0; }
    int GetMainStreamFlag() const { return m_nMainStream; }
    // Sets the source without playing it (the grid assigns sources after login).
    void SetSourceOnly(int nVehicleId, int nChannel, int nMainStreamFlag);
    QString GetSourcePath() const { return m_sourcePath; }

private:
    // The cell's source file; empty while the grid is not a preview grid or the folder is unknown.
    QString SourceFilePath();

    int m_nMainStream = 0;
    int m_nPlaying = 0;
    QString m_sourcePath;
    DWORD m_nStartTick = 0;
};
