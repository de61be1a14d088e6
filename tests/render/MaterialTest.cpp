// Shared materials and a renderer's own copy.
#include "RenderTest.h"

#include "platform/assets/AssetError.h"

namespace pb::test {
namespace {

// Loads one scene for each test: A and B name the same material, Inline carries its own in the
// scene data, and Bare has none. The tests tell sharedMaterial(), which only looks at the slot,
// from material(), which puts a private copy there first if the renderer has none of its own.
class MaterialTest : public RenderTest {
protected:
    void SetUp() override {
        LoadSceneText(R"({"objects": [
            {"name": "A", "components": [{"type": "MeshRenderer", "mesh": "cube", "sharedMaterials": ["Pillow"]}]},
            {"name": "B", "components": [{"type": "MeshRenderer", "mesh": "cube", "sharedMaterials": ["Pillow"]}]},
            {"name": "Inline", "components": [{"type": "MeshRenderer", "mesh": "cube",
                                                "sharedMaterials": [{"color": [0, 1, 0]}]}]},
            {"name": "Bare", "components": [{"type": "MeshRenderer", "mesh": "cube"}]}
        ]})");
        a = Renderer("A");
        b = Renderer("B");
    }
    // Null when the object or its renderer is not found, so a test has to check the pointer before
    // using it.
    static MeshRenderer* Renderer(const char* name) {
        GameObject* go = SceneManager::GetActiveScene().FindRoot(name);
        return go ? go->GetComponent<MeshRenderer>() : nullptr;
    }
    // The checks are non-fatal, so one bad colour reports each channel that is off, with `what`
    // naming the step.
    static void ExpectColor(Color c, Color expected, const char* what) {
        EXPECT_NEAR(c.r, expected.r, 1e-5f) << what;
        EXPECT_NEAR(c.g, expected.g, 1e-5f) << what;
        EXPECT_NEAR(c.b, expected.b, 1e-5f) << what;
        EXPECT_NEAR(c.a, expected.a, 1e-5f) << what;
    }
    // Bytes scaled to 0..1: 0xe0 is 224, so red is 224 / 255, about 0.878; 0x50 is 80, about
    // 0.314.
    const Color fileColor{0xe0 / 255.0f, 0x50 / 255.0f, 0x50 / 255.0f, 1};
    MeshRenderer* a = nullptr;
    MeshRenderer* b = nullptr;
};

TEST_F(MaterialTest, RenderersNamingAMaterialShareOneInstance) {
    ASSERT_TRUE(a && b);
    ASSERT_NE(a->sharedMaterial(), nullptr);
    EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
    EXPECT_EQ(a->sharedMaterial()->name(), "Pillow");
    EXPECT_EQ(a->sharedMaterial()->texture.name, "PillowCloth");
    ExpectColor(a->sharedMaterial()->color, fileColor, "from the file");

    // Written through A and read through B with no step between, which works only if both slots
    // point to one object.
    a->sharedMaterial()->color = Color::blue();
    ExpectColor(b->sharedMaterial()->color, Color::blue(), "a shared change reaches every user");
    EXPECT_EQ(Material::Load("Pillow").get(), a->sharedMaterial()) << "later users get the same instance";
}

TEST_F(MaterialTest, OwnMaterialChangesOneRendererOnly) {
    // The first call to material() makes the copy, so B is read through sharedMaterial()
    // throughout; asking B for material() would split it off too and spoil the later checks.
    a->material().color = Color::red();
    ExpectColor(a->material().color, Color::red(), "own colour");
    ExpectColor(b->sharedMaterial()->color, fileColor, "the other renderer keeps the shared colour");
    ExpectColor(Material::Load("Pillow")->color, fileColor, "the shared material is untouched");
    EXPECT_EQ(&a->material(), &a->material()) << "one copy, kept";
    EXPECT_EQ(a->sharedMaterial(), &a->material()) << "the copy now fills the slot";
    EXPECT_TRUE(a->material().isInstance());
    EXPECT_EQ(a->material().texture.name, "PillowCloth") << "the copy starts as the shared one";

    // Changing the shared material no longer reaches A.
    Material::Load("Pillow")->color = Color::green();
    ExpectColor(a->material().color, Color::red(), "own copy ignores shared changes");
    ExpectColor(b->sharedMaterial()->color, Color::green(), "B still shares");

    // Handing A the shared material again: it follows it, and its next own copy is new.
    Material* oldCopy = &a->material();
    // Replaces the private copy in the slot. The shared material is green by now while the old
    // copy is red, so the colours below show which of the two is in use.
    a->SetSharedMaterial(Material::Load("Pillow"));
    ExpectColor(a->sharedMaterial()->color, Color::green(), "shared again");
    EXPECT_NE(&a->material(), oldCopy);
    // Green, not the file's colour or the old red: a copy takes the shared material's values at
    // the moment it is made.
    ExpectColor(a->material().color, Color::green(), "copied from the shared one");
}

TEST_F(MaterialTest, InlineAndMissingMaterials) {
    MeshRenderer* inl = Renderer("Inline");
    ASSERT_NE(inl->sharedMaterial(), nullptr);
    ExpectColor(inl->sharedMaterial()->color, Color::green(), "inline material");
    // Inline data makes a material of its own instead of joining the one loaded by name.
    EXPECT_NE(inl->sharedMaterial(), a->sharedMaterial());

    MeshRenderer* bare = Renderer("Bare");
    // Has to come before material() is called, since that call fills the empty slot.
    EXPECT_EQ(bare->sharedMaterial(), nullptr);
    ExpectColor(bare->material().color, Color::white(), "a renderer without material gets a white one");
    bare->material().color = Color::black();
    ExpectColor(bare->sharedMaterial()->color, Color::black(), "and keeps it");
}

TEST_F(MaterialTest, ClonesShareSharedMaterialsButNotOwnCopies) {
    // Gives A its own copy before cloning, while B still holds the shared material, so the two
    // clones cover both cases.
    a->material().color = Color::red();
    GameObject& cloneA = Instantiate(a->gameObject());
    GameObject& cloneB = Instantiate(b->gameObject());
    auto* ca = cloneA.GetComponent<MeshRenderer>();
    auto* cb = cloneB.GetComponent<MeshRenderer>();

    EXPECT_EQ(cb->sharedMaterial(), b->sharedMaterial()) << "a shared material stays shared";
    ExpectColor(ca->sharedMaterial()->color, Color::red(), "the clone looks like the original");
    EXPECT_NE(ca->sharedMaterial(), a->sharedMaterial()) << "but not through A's own copy";

    // Recolours A first and the clone second, so a link in either direction would show.
    a->material().color = Color::yellow();
    ExpectColor(ca->sharedMaterial()->color, Color::red(), "recolouring the original leaves the clone");
    ca->material().color = Color::cyan();
    ExpectColor(a->material().color, Color::yellow(), "recolouring the clone leaves the original");
}

TEST_F(MaterialTest, AssetsStartFreshInEachEngineRun) {
    Material::Load("Pillow")->color = Color::black();
    // Ends the old run before the next one starts; assigning alone would call StartEngine() while
    // the old engine still existed. The fixture's a and b belong to the old scene and are not used
    // after this.
    engine.reset();
    engine = StartEngine();
    ExpectColor(Material::Load("Pillow")->color, fileColor, "a new run reads the file again");
}

TEST_F(MaterialTest, BadMaterialDataNamesFileObjectAndField) {
    struct Case {
        // Raw JSON placed between the brackets of sharedMaterials, so a name carries its own
        // quotes: "Missing" with quotes is a string, 42 a number.
        const char* slot;
        // Pieces that must each occur somewhere in the error text; their order and the words
        // between them are free.
        std::vector<std::string> mentions;
    };
    const Case cases[] = {
        {R"("Missing")", {"Bad.json: Obj: MeshRenderer.sharedMaterials[0]", "materials/Missing.json", "cannot be read"}},
        {R"("../Pillow")", {"MeshRenderer.sharedMaterials[0]", "invalid material name '../Pillow'"}},
        {R"("NoColor")", {"materials/NoColor.json", "colour", "unknown field"}},
        {R"(42)", {"MeshRenderer.sharedMaterials[0]", "expected a material name"}},
        {R"({"color": "red"})", {"MeshRenderer.sharedMaterials[0].color", "expected a colour"}},
    };
    for (const Case& c : cases) {
        std::string json = std::string(R"({"objects": [{"name": "Obj", "components": [
            {"type": "MeshRenderer", "mesh": "cube", "sharedMaterials": [)") +
                           c.slot + "]}]}]}";
        // Loading must throw AssetError. A load that succeeds is recorded as a failure and the
        // loop goes on; an exception of another type leaves the test and skips the remaining
        // cases.
        try {
            // The second argument names the scene, which is where "Bad.json" in the first case's
            // message comes from.
            LoadSceneText(json, "Bad");
            ADD_FAILURE() << c.slot << ": loaded";
        } catch (const AssetError& e) {
            for (const std::string& m : c.mentions)
                EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << c.slot << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace pb::test
