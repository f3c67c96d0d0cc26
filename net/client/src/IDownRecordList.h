#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "IDownRequest.h"

namespace linkara {

// A one-shot request whose reply is cut by a fixed layout: 32-bit counts at the start of the body, then the
// records of each section back to back in the order of the sections, each record of a fixed size and handed to
// the down callback with the section's kind. Other forms hand over the whole reply or its first word.
//
// Only records that lie wholly inside the reply are delivered: a count larger than the body holds stops the
// delivery at the last whole record.
class CIDownRecordList : public CIDownRequest {
public:
    enum class Form {
        kRecords,     // the sections below
        kWholeBody,   // kind 1 with the whole reply when it holds at least SetMinBody's bytes
        kFirstWord,   // kind 1 with the reply's first 32-bit value as the record argument
        kNullRecord,  // kind 1 with a null record
    };
    struct Section {
        size_t countIndex;  // which 32-bit count of the head gives the number of records
        size_t recordSize;
        int kind;
    };

    CIDownRecordList(uint8_t mainType, uint16_t subType, Form form);

    // The record layout (kRecords): the sections and the offset at which the first record lies.
    void SetLayout(std::vector<Section> sections, size_t recordsOffset);
    // kWholeBody: the smallest reply delivered (0: any, also an empty one).
    void SetMinBody(size_t bytes) { m_minBody = bytes; }
    // Records go to the callback even when its user pointer is null.
    void SetAnyUser(bool anyUser) { m_anyUser = anyUser; }
    // The request body is the 32-bit value read through this pointer when the request is sent.
    void SetBodyValuePointer(const int* value) { m_bodyValue = value; }

protected:
    void PrepareRequest() override;
    void SAnalyDownRet(const uint8_t* reply, size_t length) override;

private:
    Form m_form;
    std::vector<Section> m_sections;
    size_t m_recordsOffset = 0;
    size_t m_minBody = 0;
    bool m_anyUser = false;
    const int* m_bodyValue = nullptr;
};

}  // namespace linkara
