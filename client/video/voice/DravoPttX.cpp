/*
 * Loads a push-to-talk control from a library at run time and forwards each call to it through
 * function pointers. Create resolves the entry points, makes the control and only then sets
 * m_hControl, and the calling methods test that one field before using their pointer. Until Create
 * has succeeded they do nothing and report nothing.
 */
#include "video/voice/DravoPttX.h"

#include "foundation/StringUtil.h"
#include "platform/DynLib.h"

namespace {

// GetProcAddress gives null for a name the library does not export, and the cast keeps it null, so
// callers can test the result. The compiler cannot check F against the real export; the signature
// has to match by hand.
template <class F>
F Resolve(HMODULE module, const char* name) {
    return reinterpret_cast<F>(GetProcAddress(module, name));
}

}  // namespace

CDravoPttX::CDravoPttX(QWidget* parent) : QWidget(parent) {
    setObjectName(QString::number(kControlId));
}

CDravoPttX::~CDravoPttX() {
    // The control's receiving thread ends inside its destroy call, before the library goes.
    if (m_hControl != nullptr && m_pfnDestroy != nullptr) m_pfnDestroy(m_hControl);
    m_hControl = nullptr;
    if (m_hLibrary != nullptr) FreeLibrary(m_hLibrary);
}

// A second call while a control exists returns true at once and ignores its arguments, so the
// control keeps its first library, parent and rectangle.
bool CDravoPttX::Create(const QString& libraryPath, const QString& classId, const QRect& rect, QWidget* parent) {
    if (m_hControl != nullptr) return true;
    m_hLibrary = LoadLibrary(libraryPath.toStdString().c_str());
    if (m_hLibrary == nullptr) return false;
    const auto create =
        Resolve<void* (*)(const char*, void (*)(int, const char*, void*), void*)>(m_hLibrary, "DravoPtt_Create");
    m_pfnDestroy = Resolve<void (*)(void*)>(m_hLibrary, "DravoPtt_Destroy");
    m_pfn11 = Resolve<decltype(m_pfn11)>(m_hLibrary, "DravoPtt_Dispatch11");
    m_pfn12 = Resolve<decltype(m_pfn12)>(m_hLibrary, "DravoPtt_Dispatch12");
    m_pfn13 = Resolve<decltype(m_pfn13)>(m_hLibrary, "DravoPtt_Dispatch13");
    m_pfn14 = Resolve<decltype(m_pfn14)>(m_hLibrary, "DravoPtt_Dispatch14");
    m_pfn15 = Resolve<decltype(m_pfn15)>(m_hLibrary, "DravoPtt_Dispatch15");
    m_pfn16 = Resolve<decltype(m_pfn16)>(m_hLibrary, "DravoPtt_Dispatch16");
    m_pfn18 = Resolve<decltype(m_pfn18)>(m_hLibrary, "DravoPtt_Dispatch18");
    m_pfn19 = Resolve<decltype(m_pfn19)>(m_hLibrary, "DravoPtt_Dispatch19");
    // All ten entry points are required. That is why the methods below can test m_hControl alone
    // and never their own pointer.
    const bool complete =
        create && m_pfnDestroy && m_pfn11 && m_pfn12 && m_pfn13 && m_pfn14 && m_pfn15 && m_pfn16 && m_pfn18 && m_pfn19;
    if (complete) m_hControl = create(classId.toStdString().c_str(), &CDravoPttX::OnEvent, this);
    // Reached with null both when an entry point is missing and when the control could not be
    // created; either way the library is released, so Create may be called again.
    if (m_hControl == nullptr) {
        FreeLibrary(m_hLibrary);
        m_hLibrary = nullptr;
        return false;
    }
    // setParent comes first because the geometry is relative to the parent, and show comes last
    // because Qt hides a widget when its parent is set.
    setParent(parent);
    setGeometry(rect);
    show();
    return true;
}

void CDravoPttX::OnEvent(int, const char*, void*) {
    // Events 1-10 are bound to handlers that do nothing; they arrive on the control's thread.
}

void CDravoPttX::SetProperty11(int nValue) {
    if (m_hControl) m_pfn11(m_hControl, nValue);
}

void CDravoPttX::SetLanguageFlag(int nFlag) {
    if (m_hControl) m_pfn12(m_hControl, nFlag);
}

void CDravoPttX::OpenSerial(int nPort, int nBaudRate) {
    if (m_hControl) m_pfn13(m_hControl, nPort, nBaudRate);
}

void CDravoPttX::Login(const QString& serverIp, int nPort, const QString& deviceId, const QString& password,
                       const QString& alias, const QString& groupId) {
    if (!m_hControl) return;
    m_pfn14(m_hControl, QStringToAnsi(serverIp).c_str(), nPort, QStringToAnsi(deviceId).c_str(),
            QStringToAnsi(password).c_str(), QStringToAnsi(alias).c_str(), QStringToAnsi(groupId).c_str());
}

void CDravoPttX::Register() {
    if (m_hControl) m_pfn15(m_hControl);
}

void CDravoPttX::GoOnAir() {
    if (m_hControl) m_pfn16(m_hControl);
}

void CDravoPttX::JoinTempGroup(const QString& text, const QString& deviceId) {
    if (m_hControl) m_pfn18(m_hControl, QStringToAnsi(text).c_str(), QStringToAnsi(deviceId).c_str());
}

void CDravoPttX::LeaveTempGroup(const QString& deviceId) {
    if (m_hControl) m_pfn19(m_hControl, QStringToAnsi(deviceId).c_str());
}
