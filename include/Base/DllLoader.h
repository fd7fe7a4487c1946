#pragma once

namespace zv {

// Holds one dynamically loaded library and resolves its entry points. It
// belongs to its owner's thread and is not copied.
class DllLoader
{
public:
    DllLoader() = default;
    // Load: zv::FileNotFoundException when the library cannot be loaded.
    explicit DllLoader(const char* filePath);
    ~DllLoader();
    DllLoader(const DllLoader&) = delete;
    DllLoader& operator=(const DllLoader&) = delete;

    // Whether the library can be loaded; it is freed again at once.
    static bool Exists(const char* filePath);

    // Both free the library held so far first.
    void Load(const char* filePath);
    bool TryLoad(const char* filePath);
    void Unload();
    bool IsLoaded() const { return mModule != nullptr; }

    // zv::InvalidOperationException when nothing is loaded or the library
    // has no such entry point.
    void* GetProcAddress(const char* name) const;

private:
    static void* OpenModule(const char* filePath);
    static void CloseModule(void* module);
    static void* FindSymbol(void* module, const char* name);

    void* mModule = nullptr;
};

}  // namespace zv
