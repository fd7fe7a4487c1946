/*
 * Fills an MMEShader from its variables and techniques. Build makes one record per variable, and
 * ClassifyMMEVariable gives it a kind by looking up the semantic in a table and letting
 * annotations such as Object, name and item choose among the candidates. Script settings found on
 * a STANDARDSGLOBAL variable travel back through output pointers into the shader, and control
 * objects are also listed on their own. Techniques are wrapped once every variable has its record.
 * Missing arguments throw, while the caller's error list is handed on to each technique.
 */
#include "Scene/MME/MMEShaderBuilder.h"

#include "Base/Exception.h"
#include "Base/InternalResource.h"
#include "Graphics/ShaderTechnique.h"
#include "Graphics/ShaderVariable.h"
#include "Scene/MME/MMEScriptClass.h"
#include "Scene/MME/MMEScriptOrder.h"
#include "Scene/MME/MMESemantics.h"
#include "Scene/MME/MMEShader.h"
#include "Scene/MME/MMEShaderTechnique.h"
#include "Scene/MME/MMEShaderVariable.h"
#include "Scene/MME/MMEVariableKind.h"
#include "Text/StringTraits.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace zv {

namespace {

// How a table row leads to a kind, and so which annotations of the variable are read.
enum class ObjectRule
{
    // One kind whatever the Object annotation says.
    Single,
    // Object "Light" chooses the light kind, anything else the camera's.
    CameraOrLight,
    // Object "Geometry" chooses the material kind, "Light" the light's,
    // anything else none.
    GeometryOrLight,
    // The kinds in the row are not used; ClassifyControlObject works one out from the name and
    // item annotations and the variable's type.
    ControlObject,
};

struct SemanticKinds
{
    // The kind for Single, and for the two Object rules when the light is not chosen. Under
    // GeometryOrLight it still needs the text "Geometry".
    int32_t kind;
    // Read only under CameraOrLight and GeometryOrLight; the other rows leave it 0.
    int32_t lightKind;
    ObjectRule rule;
};

// By semantic index.
constexpr SemanticKinds SemanticKindTable[MMESemanticCount] = {
    {0, 0, ObjectRule::Single},  // NONE
    {1, 0, ObjectRule::Single},
    {6, 9, ObjectRule::CameraOrLight},
    {7, 10, ObjectRule::CameraOrLight},
    {2, 4, ObjectRule::CameraOrLight},
    {8, 11, ObjectRule::CameraOrLight},
    {3, 5, ObjectRule::CameraOrLight},
    {12, 0, ObjectRule::Single},
    {17, 20, ObjectRule::CameraOrLight},
    {18, 21, ObjectRule::CameraOrLight},
    {13, 15, ObjectRule::CameraOrLight},
    {19, 22, ObjectRule::CameraOrLight},
    {14, 16, ObjectRule::CameraOrLight},
    {23, 0, ObjectRule::Single},
    {28, 31, ObjectRule::CameraOrLight},
    {29, 32, ObjectRule::CameraOrLight},
    {24, 26, ObjectRule::CameraOrLight},
    {30, 33, ObjectRule::CameraOrLight},
    {25, 27, ObjectRule::CameraOrLight},
    {34, 0, ObjectRule::Single},
    {39, 42, ObjectRule::CameraOrLight},
    {40, 43, ObjectRule::CameraOrLight},
    {35, 37, ObjectRule::CameraOrLight},
    {41, 44, ObjectRule::CameraOrLight},
    {36, 38, ObjectRule::CameraOrLight},
    {45, 52, ObjectRule::GeometryOrLight},
    {46, 53, ObjectRule::GeometryOrLight},
    {47, 0, ObjectRule::Single},
    {48, 54, ObjectRule::GeometryOrLight},
    {49, 0, ObjectRule::Single},
    {50, 0, ObjectRule::Single},
    {51, 0, ObjectRule::Single},
    {55, 57, ObjectRule::CameraOrLight},
    {56, 58, ObjectRule::CameraOrLight},
    {59, 0, ObjectRule::Single},
    {60, 0, ObjectRule::Single},
    {61, 0, ObjectRule::Single},
    {62, 0, ObjectRule::Single},
    {63, 0, ObjectRule::Single},
    {64, 0, ObjectRule::Single},
    {65, 0, ObjectRule::Single},
    {66, 0, ObjectRule::Single},
    {67, 0, ObjectRule::Single},
    {0, 0, ObjectRule::ControlObject},
    {86, 0, ObjectRule::Single},
    {87, 0, ObjectRule::Single},
    {88, 0, ObjectRule::Single},
    {89, 0, ObjectRule::Single},
    {90, 0, ObjectRule::Single},
    {91, 0, ObjectRule::Single},
    {92, 0, ObjectRule::Single},
    {93, 0, ObjectRule::Single},
    {94, 0, ObjectRule::Single},
    {95, 0, ObjectRule::Single},
    {96, 0, ObjectRule::Single},
};

// Repeats lightKind values of SemanticKindTable; together with LightValueKinds it covers every
// nonzero one. A light kind added to the table but to neither list would end up with a lightCount
// of 0.
constexpr int32_t LightMatrixKinds[] = {4, 5, 9, 10, 11, 15, 16, 20, 21, 22, 26, 27, 31, 32, 33, 37, 38, 42, 43, 44};
// Light kinds that get a lightCount but leave isLightMatrix false.
constexpr int32_t LightValueKinds[] = {52, 53, 54, 57, 58};

// The item texts of a control object, in the order they are compared.
constexpr struct
{
    // Compared as a whole text, so "X" does not catch "XYZ".
    const char* item;
    // Returned without testing the variable's type.
    int32_t kind;
} ControlObjectItems[] = {
    {"X", MMEVariableKind::ControlObjectX},     {"Y", MMEVariableKind::ControlObjectY},
    {"Z", MMEVariableKind::ControlObjectZ},     {"XYZ", MMEVariableKind::ControlObjectXYZ},
    {"Rx", MMEVariableKind::ControlObjectRx},   {"Ry", MMEVariableKind::ControlObjectRy},
    {"Rz", MMEVariableKind::ControlObjectRz},   {"Rxyz", MMEVariableKind::ControlObjectRxyz},
    {"Si", MMEVariableKind::ControlObjectSi},   {"Tr", MMEVariableKind::ControlObjectTr},
};

// The unsupported-feature lines, in Shift_JIS as every built-in text is;
// written in the system code page through the text table.
constexpr struct
{
    const char* key;
    // The literals are split before letters such as e, B and A because a hex escape swallows every
    // hex digit that follows. Joined up, the letter would become part of the escape.
    const char* shiftJisText;
} UnsupportedTexts[] = {
    {"MME_AnimatedTextureUnsupported",
     "ANIMATEDTEXTURE \x83Z\x83}\x83\x93\x83" "e\x83" "B\x83N\x83X\x82\xCD\x96\xA2\x91\xCE\x89\x9E\x82\xC5\x82\xB7\x81" "B"},
    {"MME_TextureValueUnsupported",
     "TEXTUREVALUE \x83Z\x83}\x83\x93\x83" "e\x83" "B\x83N\x83X\x82\xCD\x96\xA2\x91\xCE\x89\x9E\x82\xC5\x82\xB7\x81" "B"},
    {"MME_StandardsGlobalScriptUnsupported",
     "STANDARDSGLOBAL \x82\xCC Script \x83" "A\x83m\x83" "e\x81[\x83V\x83\x87\x83\x93\x82\xCD\x96\xA2\x91\xCE\x89\x9E\x82\xC5\x82\xB7\x81" "B"},
};

// The index is a position in UnsupportedTexts and is not range checked, so the calls with 0, 1 and
// 2 depend on the order of that table.
void WriteUnsupported(int index)
{
    // The text has to be registered before GetString asks for it under the same key.
    InternalResource::SetShiftJisString(UnsupportedTexts[index].key, UnsupportedTexts[index].shiftJisText);
    std::fputs(InternalResource::GetString(UnsupportedTexts[index].key), stdout);
    std::fputs("\n", stdout);
    // Flushed at once, so the line is out before ReadStandardsGlobal throws.
    std::fflush(stdout);
}

// N is deduced from the array, so a kind list can grow without any change here.
template<size_t N>
bool Contains(const int32_t (&kinds)[N], int32_t kind)
{
    return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

// The annotation's text, or null when it holds none.
const char* AnnotationText(ShaderVariable* variable, const char* name)
{
    // The type is tested before GetString, so a numeric annotation counts as having no text.
    ShaderVariable* annotation = FindVariableAnnotation(variable, name);
    return annotation != nullptr && annotation->GetType() == ShaderVariableType::String ? annotation->GetString()
                                                                                       : nullptr;
}

// Null matches nothing, which lets callers pass a missing annotation straight in and fall through
// to their default.
bool TextEquals(const char* text, const char* expected)
{
    return text != nullptr && StringTraits::StrICmp(text, expected) == 0;
}

// Returns 0 when there is no name annotation or the type fits no kind. A known item decides first,
// then an unknown item together with the type, then the type alone.
int32_t ClassifyControlObject(ShaderVariable* variable, MMEShaderVariable* record)
{
    const char* name = AnnotationText(variable, "name");
    if (name == nullptr) {
        return 0;
    }
    // Stored before the kind is known, so objectName stays set even when the result is 0.
    record->objectName = name;
    const ShaderVariableType type = variable->GetType();
    const bool isFloat = type == ShaderVariableType::Float;
    // Vectors of three or more columns qualify; a two-column one gets no kind from its type.
    const bool isVector3 = type == ShaderVariableType::Vector && variable->GetColumns() > 2;
    const bool isMatrix = type == ShaderVariableType::Matrix && variable->GetRows() == 4 && variable->GetColumns() == 4;
    // Item "Rx" gives ControlObjectRx and leaves itemName alone. An item outside the table on a
    // float gives ControlObjectMorph, and the item is kept in itemName.
    if (const char* item = AnnotationText(variable, "item")) {
        for (const auto& entry : ControlObjectItems) {
            if (TextEquals(item, entry.item)) {
                return entry.kind;
            }
        }
        const int32_t kind = isFloat     ? MMEVariableKind::ControlObjectMorph
                             : isVector3 ? MMEVariableKind::ControlObjectFramePosition
                             : isMatrix  ? MMEVariableKind::ControlObjectFrameWorld
                                         : 0;
        // A type outside these three, such as Bool, ignores the unknown item and is classified
        // below as if it had none.
        if (kind != 0) {
            record->itemName = item;
            return kind;
        }
    }
    // Here the kinds concern the object as a whole: a float means its scale, where with an unknown
    // item it meant a morph.
    return type == ShaderVariableType::Bool ? MMEVariableKind::ControlObjectVisible
           : isFloat                        ? MMEVariableKind::ControlObjectScale
           : isVector3                      ? MMEVariableKind::ControlObjectPosition
           : isMatrix                       ? MMEVariableKind::ControlObjectWorld
                                            : 0;
}

// Reads the script class and order from their annotations. Missing or unknown texts give Object
// and Standard, and each output pointer may be null.
void ReadStandardsGlobal(ShaderVariable* variable, int32_t* scriptOutput, int32_t* scriptClass, int32_t* scriptOrder)
{
    const char* scriptClassText = AnnotationText(variable, "ScriptClass");
    const char* scriptOrderText = AnnotationText(variable, "ScriptOrder");
    const MMEScriptClass classValue = TextEquals(scriptClassText, "scene")           ? MMEScriptClass::Scene
                                      : TextEquals(scriptClassText, "sceneorobject") ? MMEScriptClass::SceneOrObject
                                                                                     : MMEScriptClass::Object;
    const MMEScriptOrder orderValue = TextEquals(scriptOrderText, "preprocess")    ? MMEScriptOrder::Preprocess
                                      : TextEquals(scriptOrderText, "postprocess") ? MMEScriptOrder::Postprocess
                                                                                   : MMEScriptOrder::Standard;
    // The outputs are written before the Script test, so they hold their values even when the
    // exception follows.
    if (scriptOutput != nullptr) {
        *scriptOutput = 0;
    }
    if (scriptClass != nullptr) {
        *scriptClass = static_cast<int32_t>(classValue);
    }
    if (scriptOrder != nullptr) {
        *scriptOrder = static_cast<int32_t>(orderValue);
    }
    if (AnnotationText(variable, "Script") != nullptr) {
        WriteUnsupported(2);
        ZV_THROW(NotImplementedException("STANDARDSGLOBAL Script annotations are not supported."));
    }
}

}  // namespace

// Gives the first annotation whose name matches without regard to case, as a raw pointer, or null
// when there is none. Null arguments also give null and do not throw.
ShaderVariable* FindVariableAnnotation(ShaderVariable* variable, const char* name)
{
    if (variable == nullptr || name == nullptr) {
        return nullptr;
    }
    for (const RefPtr<ShaderVariable>& annotation : variable->GetAnnotations()) {
        if (StringTraits::StrICmp(annotation->GetName().c_str(), name) == 0) {
            return annotation.Get();
        }
    }
    return nullptr;
}

// Needs variable and record; the four output pointers are optional. The three script outputs are
// written only for a STANDARDSGLOBAL variable, so callers must initialise them, whereas
// isControlObject is reset on every call.
void ClassifyMMEVariable(ShaderVariable* variable, MMEShaderVariable* record, int32_t* scriptOutput,
                         int32_t* scriptClass, int32_t* scriptOrder, bool* isControlObject)
{
    if (variable == nullptr || record == nullptr) {
        ZV_THROW(ArgumentException());
    }
    if (isControlObject != nullptr) {
        *isControlObject = false;
    }
    // The result is used as a table index without a check, so it must lie from 0 to
    // MMESemanticCount - 1. Row 0 gives kind 0.
    const int semantic = FindMMESemantic(variable->GetSemanticName());
    const SemanticKinds& row = SemanticKindTable[semantic];
    int32_t kind = 0;
    switch (row.rule) {
    case ObjectRule::Single:
        kind = row.kind;
        break;
    case ObjectRule::CameraOrLight:
        // With the row {6, 9}, Object "Light" gives 9; any other text or no Object at all gives 6.
        kind = TextEquals(AnnotationText(variable, "Object"), "Light") ? row.lightKind : row.kind;
        break;
    case ObjectRule::GeometryOrLight: {
        const char* object = AnnotationText(variable, "Object");
        // With the row {45, 52}, "Geometry" gives 45 and "Light" gives 52. A missing Object gives
        // 0 here, unlike under CameraOrLight.
        kind = TextEquals(object, "Geometry") ? row.kind : TextEquals(object, "Light") ? row.lightKind : 0;
        break;
    }
    case ObjectRule::ControlObject:
        kind = ClassifyControlObject(variable, record);
        // A control object semantic that led to no kind is not reported as a control object.
        if (kind != 0 && isControlObject != nullptr) {
            *isControlObject = true;
        }
        break;
    }
    // The two texture cases only print a line and keep their kind; a STANDARDSGLOBAL variable with
    // a Script text ends the classification with an exception.
    if (kind == MMEVariableKind::AnimatedTexture) {
        WriteUnsupported(0);
    } else if (kind == MMEVariableKind::TextureValue) {
        WriteUnsupported(1);
    } else if (kind == MMEVariableKind::StandardsGlobal) {
        // Set ahead of the call because ReadStandardsGlobal may throw, and the assignment further
        // down would then be skipped.
        record->kind = kind;
        ReadStandardsGlobal(variable, scriptOutput, scriptClass, scriptOrder);
    }
    // Tested after the switch, so a texture with a recognised semantic keeps its own kind.
    if (kind == 0 && variable->GetType() == ShaderVariableType::DeviceTexture) {
        kind = MMEVariableKind::UnknownTexture;
    }
    record->kind = kind;
    record->isLightMatrix = Contains(LightMatrixKinds, kind);
    if (record->isLightMatrix || Contains(LightValueKinds, kind)) {
        // An array of 3 gives isLightArray true and lightCount 3. An element count of 0 stands for
        // a plain variable and gives false and 1, so light kinds have a count of at least 1.
        const int elements = variable->GetArrayElements();
        record->isLightArray = elements > 0;
        record->lightCount = elements > 0 ? elements : 1;
    } else {
        record->isLightArray = false;
        record->lightCount = 0;
    }
}

// Returns the same shader it was given. Records and techniques are appended to its lists, so a
// second call on one shader would enter them twice.
MMEShader* MMEShaderBuilder::Build(SceneGraphManager*, MMEShader* shader, MMEShaderErrorInfo* errors)
{
    if (shader == nullptr) {
        ZV_THROW(ArgumentException());
    }
    for (const RefPtr<ShaderVariable>& variable : shader->GetVariables()) {
        // mRecords owns the record, and mMMEVariables and mControlObjects point to it. Each record
        // is allocated separately, so those pointers stay valid when the vector grows.
        shader->mRecords.push_back(std::make_unique<MMEShaderVariable>());
        MMEShaderVariable* record = shader->mRecords.back().get();
        record->variable = variable.Get();
        shader->mMMEVariables.Add(record);
        int32_t scriptOutput = 0;
        int32_t scriptClass = 0;
        int32_t scriptOrder = 0;
        bool isControlObject = false;
        ClassifyMMEVariable(variable.Get(), record, &scriptOutput, &scriptClass, &scriptOrder, &isControlObject);
        // If several variables are of this kind, the last one decides the shader's settings.
        if (record->kind == MMEVariableKind::StandardsGlobal) {
            shader->mScriptOutput = scriptOutput;
            shader->mScriptClass = static_cast<MMEScriptClass>(scriptClass);
            shader->mScriptOrder = static_cast<MMEScriptOrder>(scriptOrder);
        }
        if (isControlObject) {
            shader->mControlObjects.Add(record);
        }
    }
    for (const RefPtr<ShaderTechnique>& technique : shader->GetTechniques()) {
        auto mmeTechnique = NewObject<MMEShaderTechnique>();
        shader->mMMETechniques.Add(mmeTechnique);
        // Initialize parses the technique's scripts, which look up variables through this shader.
        mmeTechnique->Initialize(shader, technique.Get(), errors);
    }
    return shader;
}

}  // namespace zv
