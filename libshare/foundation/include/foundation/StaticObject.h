#pragma once

// Base of the program's singleton managers. The one instance of a manager is a global object of the derived
// class (declared extern in the manager's header, defined once); there is no accessor and no lazy creation.
// Globals defined in one translation unit are built in the order of their definitions and destroyed in the
// reverse order, which is how the program fixes the order of its managers.
template <class T>
class CStaticObject {
public:
    CStaticObject() = default;
    virtual ~CStaticObject() = default;

    CStaticObject(const CStaticObject&) = delete;
    CStaticObject& operator=(const CStaticObject&) = delete;
};
