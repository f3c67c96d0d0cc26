#pragma once

// The rows of an export's sheet on their way into the workbook, in a file of the rows folder (removed from the
// folder as soon as it is made). The spreadsheet library writes the rows into Stream() as they come, as into the
// rows file of its own that it keeps in its one-row-in-memory mode. When its packing reads them back to copy
// them behind the sheet's head, the sheet is handed over instead: the library's stream of the sheet becomes one of
// this file's, which reads the head the library wrote so far, then the rows from their file, then the tail the
// library writes after them. So the rows are never copied into a second file, whose writes the library does not
// check (under a disk quota with room for the rows but not for their copy, that was a cut sheet), and the packing
// reads the sheet a piece at a time, each piece asking first whether to stop.
//
// Every write and read of the rows is checked, and Error tells the first failure; IsSheetWhole tells whether the
// packing took the whole sheet. Used by one thread at a time.

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <functional>

#include <sys/types.h>

class CExportRowsFile {
public:
    explicit CExportRowsFile(const QByteArray& folder);
    // Closes what the library left open.
    ~CExportRowsFile();
    CExportRowsFile(const CExportRowsFile&) = delete;
    CExportRowsFile& operator=(const CExportRowsFile&) = delete;

    // The stream the rows are written into; null when the file could not be made.
    FILE* Stream() const { return m_rows; }
    // sheetFile: where the library keeps its stream of the sheet, replaced at the hand-over (it must live until
    // the packing ends). stop: asked before each piece the packing reads; true stops the packing.
    void HandOverAt(FILE** sheetFile, std::function<bool()> stop);
    // The errno of the first failure (the file not made, a write or read that failed, ECANCELED when stopped);
    // 0 while there was none.
    int Error() const { return m_nError; }
    // The packing read the sheet to its end: its head, every row written, its tail.
    bool IsSheetWhole() const { return m_bSheetWhole && m_nError == 0; }
    // The size and CRC-32 of the sheet the packing read, from its start on.
    int64_t SheetSize() const;
    uint32_t SheetCrc() const { return m_nSheetCrc; }
    // Closes the streams the library did not close (a workbook discarded, a packing that failed or stopped).
    void CloseStreams();

private:
    static ssize_t WriteRows(void* cookie, const char* data, size_t size);
    static ssize_t ReadRows(void* cookie, char* data, size_t size);
    static int SeekRows(void* cookie, off64_t* offset, int whence);
    static int CloseRows(void* cookie);
    static ssize_t WriteSheet(void* cookie, const char* data, size_t size);
    static ssize_t ReadSheet(void* cookie, char* data, size_t size);
    static int SeekSheet(void* cookie, off64_t* offset, int whence);
    static int CloseSheet(void* cookie);

    // The library's sheet stream, with the head written so far, taken over.
    void HandOver();
    int Fail(int error);

    int m_nFd = -1;
    FILE* m_rows = nullptr;
    FILE* m_sheet = nullptr;
    FILE** m_pSheetFile = nullptr;
    std::function<bool()> m_stop;
    int64_t m_nRowBytes = 0;  // written into the file
    int64_t m_nRowsAt = 0;    // the rows stream's place
    QByteArray m_head;
    QByteArray m_tail;
    int64_t m_nSheetAt = 0;      // the sheet stream's place
    int64_t m_nSheetServed = 0;  // read from its start without a gap
    uint32_t m_nSheetCrc = 0;    // of what was served
    bool m_bSheetWhole = false;
    int m_nError = 0;
};
