#pragma once

// A company (group) node of the fleet tree, one DevListGroup record.

#include <mutex>

#include <QString>

#include "model/ModelRecords.h"

class CDevGroup {
public:
    CDevGroup() = default;
    virtual ~CDevGroup() = default;
    CDevGroup(const CDevGroup&) = delete;
    CDevGroup& operator=(const CDevGroup&) = delete;

    void SetInfo(const model::DevListGroup& record);
    model::DevListGroup GetInfo() const;
    int32_t GetId() const;
    int32_t GetParentId() const;
    // UTF-8 server texts (unless feature bit 15 is set): the first 31 bytes of the name joined with the
    // 64-byte continuation; otherwise the name field in the ANSI code page.
    QString GetDisplayName() const;

private:
    mutable std::mutex m_mutex;  // guards m_record
    model::DevListGroup m_record;
};
