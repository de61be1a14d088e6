// Parsed scene files kept between loads: a file whose text is byte for byte the parsed text
// is taken from memory, any other text is parsed anew, and a scene file edited between two
// loads is built from what it says now, through either kind of load.
#include "support/EngineTest.h"

#include "platform/core/SceneDocuments.h"
#include "platform/core/SceneManager.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace pb::test {
namespace {

TEST(SceneDocumentsTest, TheSameTextOfTheSameFileIsParsedOnce) {
    struct Case {
        const char* what;
        std::string file, text;
        bool kept;
    };
    const std::string text = R"({"objects": [{"name": "A"}]})";
    const Case cases[] = {
        {"the same file and text", "a.json", text, true},
        {"another file with the same text", "b.json", text, false},
        {"the same file with other text of the same length", "a.json", R"({"objects": [{"name": "B"}]})", false},
        {"the same file with a byte more", "a.json", text + " ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneDocuments docs;
        const auto first = docs.Parse("a.json", text);
        ASSERT_NE(first, nullptr);
        EXPECT_FALSE(docs.lastWasKept());
        const auto second = docs.Parse(c.file, c.text);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(docs.lastWasKept(), c.kept);
        EXPECT_EQ(second == first, c.kept);
        EXPECT_EQ(*second, Json::parse(c.text));
        // A document handed out stays valid whatever is parsed after it.
        EXPECT_EQ((*first)["objects"][0]["name"], "A");
    }
}

TEST(SceneDocumentsTest, InvalidTextIsRefusedAndNothingKeptIsLost) {
    SceneDocuments docs;
    const std::string good = R"({"objects": []})";
    ASSERT_NE(docs.Parse("a.json", good), nullptr);
    EXPECT_EQ(docs.Parse("a.json", "{ not json"), nullptr);
    EXPECT_FALSE(docs.lastWasKept());
    EXPECT_EQ(docs.Parse("a.json", "{ not json"), nullptr) << "invalid text is never kept";
    ASSERT_NE(docs.Parse("a.json", good), nullptr);
    EXPECT_TRUE(docs.lastWasKept());
}

TEST(SceneDocumentsTest, KeepsTheFilesUsedMostRecently) {
    SceneDocuments docs;
    auto name = [](size_t i) { return "scene" + std::to_string(i) + ".json"; };
    const std::string text = R"({"objects": []})";
    for (size_t i = 0; i < SceneDocuments::kKept; ++i) docs.Parse(name(i), text);
    docs.Parse(name(0), text);                         // used again: now the most recent
    docs.Parse(name(SceneDocuments::kKept), text);     // pushes out scene1, used longest ago
    docs.Parse(name(0), text);
    EXPECT_TRUE(docs.lastWasKept());
    docs.Parse(name(1), text);
    EXPECT_FALSE(docs.lastWasKept());
}

class SceneFileEditTest : public EngineTest {
protected:
    SceneFileEditTest() {
        std::filesystem::create_directories(dir / "scenes");
        Assets::SetRoot(dir.path());
    }
    void Write(const std::string& rootName) {
        std::ofstream(dir / "scenes" / "Edited.json") << R"({"objects": [{"name": ")" << rootName << R"("}]})";
    }
    std::string FirstRoot() {
        const auto& roots = engine->ActiveScene().roots();
        return roots.empty() ? "" : roots.front()->name;
    }
    TempDir dir;
};

TEST_F(SceneFileEditTest, AnEditedSceneFileIsBuiltFromItsNewText) {
    Write("Alpha");
    SceneManager::LoadScene("Edited");
    EXPECT_EQ(FirstRoot(), "Alpha");
    SceneManager::LoadScene("Edited");
    EXPECT_EQ(FirstRoot(), "Alpha");

    Write("Bravo");  // the same length: only the text tells the files apart
    SceneManager::LoadScene("Edited");
    EXPECT_EQ(FirstRoot(), "Bravo");

    Write("Carla");
    auto op = SceneManager::LoadSceneAsync("Edited");
    Step(3);
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(FirstRoot(), "Carla");
}

}  // namespace
}  // namespace pb::test
