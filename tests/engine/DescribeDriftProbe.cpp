// Built by the DescribeDrift tests of tests/CMakeLists.txt, not linked into a test program: with
// LIST_EVERY_FIELD it compiles; without, its description leaves out a field and visiting the fields
// must stop the build with the description's message.
#include "engine/reflect/Describe.h"

struct LeftOut {
    int a = 0;
    int b = 0;
    int c = 0;
};
#ifdef LIST_EVERY_FIELD
TAVREL_DESCRIBE(LeftOut, "Test.LeftOut", a, b, c)
#else
TAVREL_DESCRIBE(LeftOut, "Test.LeftOut", a, b)
#endif

int CountFields() {
    int n = 0;
    engine::reflect::ForEachField<LeftOut>([&](const auto&) { ++n; });
    return n;
}
