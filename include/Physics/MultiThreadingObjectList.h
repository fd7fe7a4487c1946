#pragma once

#include "Base/Array.h"
#include "Base/Exception.h"

#include <algorithm>

namespace zv {

// The objects of a manager in three arrays: those committed (what the
// manager iterates), those registered since the last commit, and those
// queued for removal. The list holds one reference to every object in any
// of them. Registration touches only the register list, so iterating the
// committed array stays safe while objects register; the committed array
// changes only in Commit.
template<typename T>
class MultiThreadingObjectList
{
public:
    MultiThreadingObjectList() = default;
    MultiThreadingObjectList(const MultiThreadingObjectList&) = delete;
    MultiThreadingObjectList& operator=(const MultiThreadingObjectList&) = delete;
    ~MultiThreadingObjectList() { Clear(); }

    // A duplicate would be added to the world twice and released twice, so
    // it is refused in every build.
    void AddObject(T* obj)
    {
        if (obj == nullptr) {
            ZV_THROW(ArgumentException("obj"));
        }
        if (m_registerList.Contains(obj)) {
            ZV_THROW(ArgumentException("the object is already registered"));
        }
        if (m_objectArray.Contains(obj)) {
            ZV_THROW(ArgumentException("the object is already committed"));
        }
        m_registerList.Add(obj);
        obj->AddRef();
    }

    const Array<T*>& GetRegisterList() const { return m_registerList; }
    const Array<T*>& GetObjectArray() const { return m_objectArray; }

    // Registered objects join the committed array, their references with
    // them; queued removals leave it, dropping both of their references.
    void Commit()
    {
        if (!m_registerList.IsEmpty()) {
            for (T* obj : m_registerList) {
                m_objectArray.Add(obj);
            }
            m_registerList.Clear();
        }
        if (!m_unregisterList.IsEmpty()) {
            for (T* obj : m_unregisterList) {
                auto found = std::find(m_objectArray.cbegin(), m_objectArray.cend(), obj);
                if (found != m_objectArray.cend()) {
                    m_objectArray.erase(found);
                    obj->Release();
                    obj->Release();
                }
            }
            m_unregisterList.Clear();
        }
    }

    void Clear()
    {
        ReleaseAll(m_registerList);
        ReleaseAll(m_unregisterList);
        ReleaseAll(m_objectArray);
    }

private:
    // The array is emptied before the releases: a release may destroy an
    // object whose destructor reaches back into this list.
    static void ReleaseAll(Array<T*>& array)
    {
        Array<T*> objects;
        std::swap(objects, array);
        for (T* obj : objects) {
            obj->Release();
        }
    }

    Array<T*> m_objectArray;
    Array<T*> m_registerList;
    Array<T*> m_unregisterList;
};

}  // namespace zv
