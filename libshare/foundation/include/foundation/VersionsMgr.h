#pragma once

#include <QString>

#include <cstdint>

#include "foundation/StaticObject.h"

// The customer feature switches: two bit masks of "Versions.ini" beside the program, [VERSIONS] Client and
// [VERSIONS_SUB] Client (missing file or key: 0). Read once when the program starts and constant afterwards;
// read without a lock.
struct ClientVersionBits {
    uint32_t nMain = 0;
    uint32_t nSub = 0;

    int Main(int n) const { return static_cast<int>((nMain >> (static_cast<unsigned>(n) & 31u)) & 1u); }
    int Sub(int n) const { return static_cast<int>((nSub >> (static_cast<unsigned>(n) & 31u)) & 1u); }

    static ClientVersionBits Read(const QString& versionsIni);
};

class CVersionsMgr : public CStaticObject<CVersionsMgr> {
public:
    // Reads "Versions.ini" of the program folder.
    CVersionsMgr();
    // Reads the given file (tests).
    explicit CVersionsMgr(const QString& versionsIni);

    int TestClientBit(int n) const { return m_bits.Main(n); }
    int TestSubClientBit(int n) const { return m_bits.Sub(n); }
    const ClientVersionBits& GetBits() const { return m_bits; }

    // Tests set the masks of the global object; the program never changes them after start-up.
    void SetBitsForTesting(const ClientVersionBits& bits) { m_bits = bits; }

    int IsClientBit0() const { return TestClientBit(0); }
    int IsClientBit1() const { return TestClientBit(1); }
    int IsClientBit3() const { return TestClientBit(3); }
    int IsClientBit4() const { return TestClientBit(4); }
    int IsClientBit5() const { return TestClientBit(5); }
    int IsClientBit7() const { return TestClientBit(7); }
    int IsClientBit9() const { return TestClientBit(9); }
    int IsClientBit10() const { return TestClientBit(10); }
    int IsClientBit11() const { return TestClientBit(11); }
    int IsClientBit12() const { return TestClientBit(12); }
    int IsClientBit13() const { return TestClientBit(13); }
    int IsClientBit14() const { return TestClientBit(14); }
    int IsClientBit15() const { return TestClientBit(15); }
    int IsClientBit16() const { return TestClientBit(16); }
    int IsClientBit17() const { return TestClientBit(17); }
    int IsClientBit18() const { return TestClientBit(18); }
    int IsClientBit19() const { return TestClientBit(19); }
    int IsClientBit20() const { return TestClientBit(20); }
    int IsClientBit21() const { return TestClientBit(21); }
    int IsSubClientBit0() const { return TestSubClientBit(0); }

private:
    QString m_path;
    ClientVersionBits m_bits;
};

extern CVersionsMgr g_VersionsMgr;

// Restores the global feature switches when a test ends: ScopedClientBits bits({1u << 11, 0});
class ScopedClientBits {
public:
    explicit ScopedClientBits(const ClientVersionBits& bits) : m_saved(g_VersionsMgr.GetBits()) {
        g_VersionsMgr.SetBitsForTesting(bits);
    }
    ~ScopedClientBits() { g_VersionsMgr.SetBitsForTesting(m_saved); }
    ScopedClientBits(const ScopedClientBits&) = delete;
    ScopedClientBits& operator=(const ScopedClientBits&) = delete;

private:
    ClientVersionBits m_saved;
};
