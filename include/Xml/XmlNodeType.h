#pragma once

#include "Base/Enum.h"

namespace zv {

// The kind of the node an XmlReader stands on.
class XmlNodeType : public Enum
{
public:
    enum Values
    {
        None = 0,
        Element = 1,
        EndElement = 2,
        Attribute = 3,
        Comment = 4,
        Whitespace = 5,
        Text = 6,
        EntityReference = 8,
        ProcessingInstruction = 12,
        XmlDeclaration = 13,
    };

    ZV_ENUM_CLASS_MEMBERS(XmlNodeType);
};

}  // namespace zv
