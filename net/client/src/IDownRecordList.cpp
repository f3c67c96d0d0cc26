/*
 * Cuts a reply by a layout that is set as data, not written as code. PrepareRequest fills the body
 * from the bound value, if there is one, and SAnalyDownRet delivers by m_form.
 */
#include "IDownRecordList.h"

#include <algorithm>

#include "netcommon/Wire.h"

namespace linkara {

CIDownRecordList::CIDownRecordList(uint8_t mainType, uint16_t subType, Form form)
    : CIDownRequest(mainType, subType), m_form(form) {}

void CIDownRecordList::SetLayout(std::vector<Section> sections, size_t recordsOffset) {
    m_sections = std::move(sections);
    m_recordsOffset = recordsOffset;
}

void CIDownRecordList::PrepareRequest() {
    // The value is read only now, so the int behind the pointer must still exist when the request
    // is sent.
    if (m_bodyValue != nullptr) {
        m_body.assign(4, 0);
        netcommon::WriteU32(m_body.data(), static_cast<uint32_t>(*m_bodyValue));
    }
}

void CIDownRecordList::SAnalyDownRet(const uint8_t* reply, size_t length) {
    switch (m_form) {
        case Form::kWholeBody:
            if (length >= m_minBody) DeliverDown(1, reply, m_anyUser);
            return;
        case Form::kFirstWord:
            if (length >= 4) {
                const auto value = static_cast<int32_t>(netcommon::ReadU32(reply));
                // The number itself travels as the pointer: a first word of 5 arrives as address
                // 5, to be cast back and not dereferenced.
                DeliverDown(1, reinterpret_cast<const void*>(static_cast<intptr_t>(value)), m_anyUser);
            }
            return;
        case Form::kNullRecord:
            DeliverDown(1, nullptr, m_anyUser);
            return;
        case Form::kRecords:
            break;
    }
    size_t offset = m_recordsOffset;
    for (const Section& section : m_sections) {
        const size_t countAt = section.countIndex * 4;
        if (countAt + 4 > length) return;
        const int32_t count = static_cast<int32_t>(netcommon::ReadU32(reply + countAt));
        for (int32_t i = 0; i < count; ++i) {
            // With records of 100 bytes from offset 4, a count of 3 and a 250-byte reply, those at
            // 4 and 104 are delivered; at 204 only 46 bytes remain.
            if (offset > length || length - offset < section.recordSize) return;  // no whole record left
            DeliverDown(section.kind, reply + offset, m_anyUser);
            offset += section.recordSize;
        }
    }
}

}  // namespace linkara
