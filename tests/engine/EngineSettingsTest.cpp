/*
 * Pins the values a fresh settings record carries and how the input binding inside it behaves. The
 * first two tests build records directly, without starting an engine; they check the defaults and
 * that a copy keeps its own list and title while sharing the reference-counted binding. The other
 * tests create bindings by themselves and look at the packed source value, the matching of keys
 * and modifiers, and the runtime type information.
 */
#include "Engine/EngineSettings.h"
#include "Reflection/TypeInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineSettingsTest, DefaultsDescribeTheStandardEngine)
{
    const zv::detail::EngineSettings settings;
    EXPECT_EQ(settings.mainWindowSize, zv::Size(640, 480));
    EXPECT_EQ(settings.mainBackBufferSize, zv::Size(640, 480));
    EXPECT_TRUE(settings.mainWindowTitle.IsEmpty());
    EXPECT_TRUE(settings.engineLogEnabled);
    EXPECT_TRUE(settings.archiveFileEntryList.IsEmpty());
    EXPECT_EQ(settings.fileAccessPriority, zv::FileAccessPriority::DirectoryFirst);
    EXPECT_EQ(settings.windowSystem, 0);
#if defined(_WIN32)
    EXPECT_EQ(settings.graphicsAPI, zv::GraphicsAPI::DirectX9);
#else
    EXPECT_EQ(settings.graphicsAPI, zv::GraphicsAPI::OpenGL) << "Direct3D exists only on Windows";
#endif
    EXPECT_EQ(settings.renderingType, zv::GraphicsRenderingType::Threaded);
    EXPECT_EQ(settings.userMainWindow, nullptr);
    EXPECT_EQ(settings.d3d9Device, nullptr);
    EXPECT_EQ(settings.soundCacheCapacity.objectCount, 32);
    EXPECT_EQ(settings.soundCacheCapacity.memorySize, 0);
    EXPECT_EQ(settings.directMusicMode, 0);
    EXPECT_EQ(settings.directMusicReverbLevel, 0.75f);
    EXPECT_TRUE(settings.autoCoInitialize);

    // ASSERT ends the test on null, since the checks below dereference the binding.
    ASSERT_NE(settings.toggleShowDiagBinding, nullptr);
    EXPECT_STREQ(settings.toggleShowDiagBinding->GetName().c_str(), "ToggleShowDiag");
    EXPECT_TRUE(settings.toggleShowDiagBinding->EqualKeyInput(zv::Keys::F3, zv::ModifierKeys::None));
    // The check above names the key on both sides and would survive a renumbered enum; this one
    // would not.
    EXPECT_EQ(static_cast<int>(zv::Keys::F3), 39);
}

TEST(EngineSettingsTest, CopiesAreIndependentRecords)
{
    zv::detail::EngineSettings original;
    zv::detail::EngineSettings::ArchiveFileEntry entry;
    entry.filePath = "data.zva";
    entry.password = "secret";
    original.archiveFileEntryList.Add(entry);

    zv::detail::EngineSettings copy = original;
    // The source changes only after the copy is made, so storage shared between the two would show
    // in the copy as an empty list or a new title.
    original.archiveFileEntryList.Clear();
    original.mainWindowTitle = "changed";

    ASSERT_EQ(copy.archiveFileEntryList.GetCount(), 1);
    EXPECT_STREQ(copy.archiveFileEntryList[0].password.c_str(), "secret");
    EXPECT_TRUE(copy.mainWindowTitle.IsEmpty());
    EXPECT_EQ(copy.toggleShowDiagBinding, original.toggleShowDiagBinding) << "the binding is shared, not copied";
    // Each of the two records holds one reference, which adds up to 2.
    EXPECT_EQ(copy.toggleShowDiagBinding->GetReferenceCount(), 2);
}

TEST(InputBindingTest, KeyboardBindingEncodesKeyAndModifiers)
{
    auto binding = zv::InputBinding::Create("Jump", zv::Keys::Space, zv::ModifierKeys::Shift);
    // The three parts occupy separate bits and combine to 0x02010031, with 49 in the low byte and
    // 2 starting at bit 24.
    EXPECT_EQ(binding->GetSource(), 0x00010000u | 49u | (2u << 24));
    EXPECT_EQ(binding->GetMinValue(), 0.2f);
    EXPECT_FALSE(binding->IsNegate());
    EXPECT_EQ(binding->GetReferenceCount(), 1);
}

TEST(InputBindingTest, EqualKeyInputNeedsKeyAndExactModifiers)
{
    struct Case
    {
        zv::Keys key;
        int32_t modifiers;
        bool equal;
    };
    // An extra Shift must fail just as a missing Control does: the modifiers are compared as a
    // whole, not tested for a contained bit.
    const Case cases[] = {
        {zv::Keys::F3, zv::ModifierKeys::Control, true},
        {zv::Keys::F3, zv::ModifierKeys::None, false},
        {zv::Keys::F3, zv::ModifierKeys::Control | zv::ModifierKeys::Shift, false},
        {zv::Keys::F4, zv::ModifierKeys::Control, false},
    };
    auto binding = zv::InputBinding::Create("Toggle", zv::Keys::F3, zv::ModifierKeys::Control);
    for (const Case& c : cases) {
        EXPECT_EQ(binding->EqualKeyInput(c.key, c.modifiers), c.equal)
            << static_cast<int>(c.key) << " " << c.modifiers;
    }
    EXPECT_FALSE(zv::InputBinding().EqualKeyInput(zv::Keys::Unknown, zv::ModifierKeys::None))
        << "a binding without a device is no keyboard binding";
}

}  // namespace

TEST(InputBindingTest, IsAReflectedClassOfItsOwn)
{
    auto binding = zv::InputBinding::Create("Jump", zv::Keys::Space, zv::ModifierKeys::None);
    zv::tr::TypeInfo* type = binding->GetThisTypeInfo();
    ASSERT_NE(nullptr, type);
    EXPECT_STREQ("InputBinding", type->GetName().c_str());
    EXPECT_EQ(zv::tr::ReflectionObject::GetClassTypeInfo(), type->GetBaseType());
}
