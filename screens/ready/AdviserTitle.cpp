// The table enumerations and the described ones declare the title enumeration each; this unit sees
// only the described one, so the two never meet in one translation unit.
#include "framework/DescEnums.h"
#include "framework/DescFlag.h"

namespace TavrelFrame::UI {

std::string AdviserTitleText(int title) {
    return DescFlag::Get(static_cast<ArmyAdviserTitle>(title));
}

}  // namespace TavrelFrame::UI
