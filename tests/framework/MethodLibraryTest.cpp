/*
 * Exercises a library of unrelated helpers: text parsing, dumps, byte and text conversion, curves,
 * files, and searches in the scene. Most of the failing calls tested here log a line with a prefix
 * and return a fallback such as zero, -1, an empty string or null, so many checks pair a result
 * with a captured log line. Listing a missing folder throws instead. The scene tests share the
 * engine's global state and reset it when they finish.
 */
#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "framework/MethodLibrary.h"
#include "support/TempDir.h"

namespace {

struct StoredA {
    int value = 0;
    std::string text;
};
// A second described type, used to show that a file saved as one type is not loaded as another.
struct StoredB {
    int other = 0;
};

}  // namespace

TAVREL_DESCRIBE(StoredA, "Test.StoredA", value, text)
TAVREL_DESCRIBE(StoredB, "Test.StoredB", other)

namespace {

// Square and round brackets, spaces and a leading plus are accepted, and a fourth number is
// ignored. Too few numbers or trailing characters as in "3.5e" turn the whole vector into zeros,
// not just the bad part.
TEST(MethodLibraryTest, VectorTextsParseOrFallBackWithTheirPrefix) {
    struct Case {
        std::string text;
        engine::Vector3 expected;
        const char* error;  // the prefix logged, or null
    };
    const std::vector<Case> cases = {
        {"[1,2,3]", {1, 2, 3}, nullptr},         {"( 1.5 , -2 ,+3, 9)", {1.5f, -2, 3}, nullptr},
        {"(1,2)", {0, 0, 0}, "StrToVec3:"},      {"(1,x,3)", {0, 0, 0}, "StrToVec3:"},
        {"(1,2,3.5e)", {0, 0, 0}, "StrToVec3:"}, {"", {0, 0, 0}, "StrToVec3:"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        const engine::Vector3 v = MethodLibrary::StrToVec3(c.text);
        EXPECT_EQ(v.x, c.expected.x) << c.text;
        EXPECT_EQ(v.y, c.expected.y) << c.text;
        EXPECT_EQ(v.z, c.expected.z) << c.text;
        // For a good row the same prefix is searched for and must be absent.
        EXPECT_EQ(log.Contains(c.error ? c.error : "StrToVec3:"), c.error != nullptr) << c.text;
    }

    engine::LogCapture log;
    EXPECT_EQ(MethodLibrary::StrToVec2Int("(3,4)"), (engine::Vector2Int{3, 4}));
    EXPECT_TRUE(log.Lines().empty());
    // A fraction is refused, not rounded. The log line carries the StrToVec2 prefix although
    // StrToVec2Int was called.
    EXPECT_EQ(MethodLibrary::StrToVec2Int("(3.5,4)"), (engine::Vector2Int{0, 0}));
    ASSERT_TRUE(log.Contains("StrToVec2:"));
    EXPECT_TRUE(log.Contains("invalid_argument"));
    const engine::Quaternion q = MethodLibrary::StrToQuaternion("(a,b,c,d)");
    // The fallback has w = 0, so it is not the identity rotation.
    EXPECT_EQ(q.w, 0.0f);
    EXPECT_TRUE(log.Contains("StrToQuaternion:"));
    const engine::Vector2 v2 = MethodLibrary::StrToVec2("(0.5,2)");
    EXPECT_EQ(v2.x, 0.5f);

    // A decimal comma locale changes nothing.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        // Reached only where this locale is installed, since setlocale returns null otherwise. A
        // parser that follows the locale would stop at the point and read 2.
        EXPECT_EQ(MethodLibrary::StrToVec2("(2.5,1)").x, 2.5f);
        std::setlocale(LC_NUMERIC, "C");
    }
    // Empty pieces are kept, so three separators give four pieces, the last one empty.
    EXPECT_EQ(MethodLibrary::StringToArray("a,,b,", ','), (std::vector<std::string>{"a", "", "b", ""}));
}

TEST(MethodLibraryTest, DumpsAndMaps) {
    EXPECT_EQ(MethodLibrary::DicToString(std::map<int, std::string>{{1, "a"}}), "key[1]  a\n");
    const std::map<int, int> negative{{-5, 0}, {-2, 0}};
    // The search starts from 0, so a map with only negative keys answers 0 and not -2.
    EXPECT_EQ(MethodLibrary::GetMaxIntArray(&negative), 0);
    const std::map<int, int> keys{{3, 0}, {11, 0}};
    EXPECT_EQ(MethodLibrary::GetMaxIntArray(&keys), 11);
    engine::LogCapture log;
    // A typed null pointer, because the template cannot deduce the map type from a bare nullptr.
    const std::map<int, int>* none = nullptr;
    EXPECT_EQ(MethodLibrary::GetMaxIntArray(none), -1);
    EXPECT_TRUE(log.Contains("GetMaxIntArray:"));

    const std::vector<std::shared_ptr<int>> list{std::make_shared<int>(1), nullptr, std::make_shared<int>(3)};
    // The vector and array forms treat null differently: in a vector it becomes an empty line,
    // while in an array it discards the whole text and logs.
    EXPECT_EQ(MethodLibrary::ArrayToString(list), "1\n\n3\n");
    const std::array<std::shared_ptr<int>, 2> array{std::make_shared<int>(1), nullptr};
    EXPECT_EQ(MethodLibrary::ArrayToString(array), "");
    EXPECT_TRUE(log.Contains("ArrayToString:"));
    EXPECT_EQ(MethodLibrary::ArrayToString(std::array<std::string, 2>{"x", "y"}), "x\ny\n");
}

TEST(MethodLibraryTest, ByteConversions) {
    const auto bytes = MethodLibrary::ByteStringI(258);
    // The low byte comes first: 258 is 1 * 256 + 2.
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x02, 0x01, 0x00, 0x00}));
    EXPECT_EQ(MethodLibrary::ByteStringI(bytes, 0), 258);
    EXPECT_EQ(MethodLibrary::ByteStringF(MethodLibrary::ByteStringF(-1.25f), 0), -1.25f);
    EXPECT_EQ(MethodLibrary::ByteStringS(MethodLibrary::ByteStringS("字节")), "字节");
    auto joined = MethodLibrary::ByteConcat(bytes, MethodLibrary::ByteStringS("ab"));
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->size(), 6u);

    engine::LogCapture log;
    // From offset 1 only three of the four bytes are left, so the read fails and returns -1.
    EXPECT_EQ(MethodLibrary::ByteStringI(bytes, 1), -1);
    EXPECT_EQ(MethodLibrary::ByteStringF(bytes, -1), -1.0f);
    std::vector<std::uint8_t> target(3, 0xEE);
    // Three bytes from position 1 would need a target of four. Nothing is copied, not even the
    // part that fits, and the 0xEE filler shows it.
    MethodLibrary::ByteCopy(bytes, 0, target, 1, 3);
    EXPECT_EQ(target, (std::vector<std::uint8_t>(3, 0xEE)));
    EXPECT_TRUE(log.Contains("ByteCopy:"));
    MethodLibrary::ByteCopy(bytes, 0, target, 1, 2);
    EXPECT_EQ(target, (std::vector<std::uint8_t>{0xEE, 0x02, 0x01}));
}

TEST(MethodLibraryTest, DigestsScramblingAndInterpolation) {
    EXPECT_EQ(MethodLibrary::Md5Encrypt("abc", false), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(MethodLibrary::Md5Encrypt("abc", true), "900150983CD24FB0D6963F7D28E17F72");
    engine::LogCapture log;
    EXPECT_EQ(MethodLibrary::Md5EncryptFromFile("no/such/file", false), "");
    EXPECT_TRUE(log.Contains("Md5EncryptFromFile:"));

    // The texts include a character that takes two UTF-16 units, and an empty string. Encrypting
    // and decrypting with the same key must return each one unchanged.
    for (const std::string text : {"hello", "三国 演义 🐉", ""}) {
        std::u16string units = MethodLibrary::TextEncrypt(text, "密钥k");
        EXPECT_EQ(MethodLibrary::TextDecrypt(units, "密钥k"), text);
    }
    // Each unit is XORed with the key, which repeats when the text is longer: 0x41 ^ 1 is 0x40 '@'
    // and 0x42 ^ 1 is 0x43 'C'.
    std::u16string single = MethodLibrary::TextEncrypt("AB", "\x01");
    EXPECT_EQ(single, u"@C");

    const std::vector<engine::Vector3> line{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    // The first and last points only shape the curve. It runs from the second point at 0 to the
    // last but one at 1, so four points cover x from 1 to 2, and the middle is 1.5.
    EXPECT_FLOAT_EQ(MethodLibrary::Interp(line, 0.5f).x, 1.5f);
    EXPECT_FLOAT_EQ(MethodLibrary::Interp(line, 0).x, 1.0f);
    EXPECT_FLOAT_EQ(MethodLibrary::Interp(line, 1).x, 2.0f);
    const std::vector<engine::Vector3> five{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0}};
    EXPECT_FLOAT_EQ(MethodLibrary::Interp(five, 1).y, 3.0f);
    EXPECT_FLOAT_EQ(MethodLibrary::Interp(five, 0.5f).y, 2.0f);
}

TEST(MethodLibraryTest, FilesAndTypedDataFiles) {
    TempDir dir("method_library");
    ASSERT_TRUE(engine::WriteFileAtomic(dir.File("a.txt"), "x"));
    ASSERT_TRUE(engine::WriteFileAtomic(dir.File("b.csv"), "x"));
    EXPECT_TRUE(MethodLibrary::IsFileExists(dir.File("a.txt")));
    EXPECT_FALSE(MethodLibrary::IsFileExists(dir.File("none.txt")));
    EXPECT_TRUE(MethodLibrary::IsDirectoryExists(dir.path().string()));
    EXPECT_FALSE(MethodLibrary::IsDirectoryExists(dir.File("none")));
    EXPECT_FALSE(MethodLibrary::IsDirectoryExists(dir.File("a.txt")));
    // A question mark stands for one character and a star for any run of them. The result holds
    // bare file names, not paths.
    EXPECT_EQ(MethodLibrary::GetDirectoryFileList(dir.path().string(), "?.t*"),
              std::vector<std::string>{"a.txt"});
    EXPECT_THROW(MethodLibrary::GetDirectoryFileList(dir.File("none"), "*"),
                 std::filesystem::filesystem_error);

    // Neither folder level exists yet; SaveData has to create them.
    const std::string folder = dir.File("data/sub");
    engine::LogCapture log;
    MethodLibrary::SaveData(StoredA{7, "七"}, folder, "a.bin");
    EXPECT_TRUE(log.Contains("SaveData:保存数据成功！"));
    auto back = MethodLibrary::LoadData<StoredA>(folder, "a.bin");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->value, 7);
    EXPECT_EQ(back->text, "七");
    EXPECT_TRUE(log.Contains("LoadData:数据加载完成！"));

    // LoadData reports failure as null, whether the file holds another type, is absent or has
    // unreadable content.
    EXPECT_EQ(MethodLibrary::LoadData<StoredB>(folder, "a.bin"), nullptr);
    EXPECT_EQ(MethodLibrary::LoadData<StoredA>(folder, "none.bin"), nullptr);
    // The text after the line break is matched literally, SaveData name included, although
    // LoadData writes it.
    EXPECT_TRUE(log.Contains("none.bin[不存在！]\nSaveData:39"));
    ASSERT_TRUE(engine::WriteFileAtomic(folder + "/junk.bin", "junk"));
    EXPECT_EQ(MethodLibrary::LoadData<StoredA>(folder, "junk.bin"), nullptr);
}

// The tree has one "Hand" under A and another directly under the root. A is added first, and its
// whole branch is searched before the next child, so the deeper Hand wins. Names match by exact
// case.
TEST(MethodLibraryTest, FindChildByNameSearchesDepthFirstFromTheRootItself) {
    engine::GameObject* root = engine::GameObject::Create("Bone");
    engine::GameObject* a = engine::GameObject::Create("A");
    engine::GameObject* a1 = engine::GameObject::Create("Hand");
    engine::GameObject* b = engine::GameObject::Create("Hand");
    engine::GameObject* child = engine::GameObject::Create("Bone");
    a->transform()->SetParent(root->transform());
    a1->transform()->SetParent(a->transform());
    b->transform()->SetParent(root->transform());
    child->transform()->SetParent(b->transform());
    EXPECT_EQ(MethodLibrary::FindChildByName(root->transform(), "Bone"), root->transform());
    EXPECT_EQ(MethodLibrary::FindChildByName(root->transform(), "Hand"), a1->transform());
    EXPECT_EQ(MethodLibrary::FindChildByName(root->transform(), "hand"), nullptr);
    engine::DestroyImmediate(root);
    engine::Engine::Reset();
}

}  // namespace

TEST(MethodLibraryTest, PickObjectCastsFromTheMainCameraByLayerAndDistance) {
    // A camera left by another test would hide the case without a main camera.
    engine::Engine::Reset();
    {
        engine::LogCapture log;
        EXPECT_EQ(MethodLibrary::PickObject({640, 360}), nullptr);
        EXPECT_EQ(log.Count("no main camera"), 1);
    }
    engine::GameObject* eye = engine::GameObject::Create("Main Camera");
    eye->transform()->setEulerAngles({90, 0, 0});  // looking straight down
    eye->transform()->setPosition({0, 10, 0});
    eye->AddComponent<engine::Camera>()->fieldOfView = 45;
    // The pixel is computed from the camera, so the test does not depend on the screen size.
    const engine::Vector3 centre = engine::Camera::main()->WorldToScreenPoint({0, 0, 0});
    const engine::Vector2 at{centre.x, centre.y};

    engine::GameObject* ground = engine::GameObject::Create("ground");
    ground->setLayer(8);
    ground->AddComponent<engine::BoxCollider>()->size = {4, 0.1f, 4};
    engine::GameObject* tile = engine::GameObject::Create("tile");
    tile->setLayer(10);
    // The tile spans heights 0.19 to 0.21 and the ground ends at 0.05, so a ray from above meets
    // the tile first.
    tile->transform()->setPosition({0, 0.2f, 0});
    tile->AddComponent<engine::BoxCollider>()->size = {1, 0.02f, 1};

    EXPECT_EQ(MethodLibrary::PickObject(at), tile->transform());  // the nearest of every layer
    // The second argument is a mask with one bit per layer: 1 << 8 selects the ground's layer, and
    // the ray passes through the tile on layer 10.
    EXPECT_EQ(MethodLibrary::PickObject(at, 1 << 8), ground->transform());
    EXPECT_EQ(MethodLibrary::PickObject({1, 1}, 1 << 8), nullptr);  // the ray misses the ground
    // The camera rises along its own line of sight, so the same pixel still points at the origin.
    // The ground is now almost 2000 units away; the limit applies to the call with a mask and not
    // to the one without.
    eye->transform()->setPosition({0, 2000, 0});
    EXPECT_EQ(MethodLibrary::PickObject(at, 1 << 8), nullptr);    // beyond 1000 units
    EXPECT_EQ(MethodLibrary::PickObject(at), tile->transform());  // no limit
    engine::Engine::Reset();
}
