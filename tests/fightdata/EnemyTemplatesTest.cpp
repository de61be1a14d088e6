// The enemy templates share their common part: every Enemies/<name> is an instance of the
// base bot, every EnemiesVisual/<name> one of the base figure. A loaded enemy carries the
// base's fight components, unchanged but for the enemy's own fight values, and its intro
// figure looks like it.
#include "support/EngineTest.h"
#include "support/TextFiles.h"

#include "enemies/EnemyController.h"
#include "platform/assets/Registry.h"
#include "platform/assets/Resources.h"
#include "platform/core/Component.h"
#include "platform/io/DataFolder.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "progress/LevelsController.h"
#include "progress/SystemData.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace pb::test {
namespace {

constexpr const char* kGameAssets = "../../assets";
constexpr const char* kPunchVolume = "Body/ArmR/Hand/Pillows/BitPillow";

class EnemyTemplates : public EngineTest {
protected:
    EnemyTemplates() : EngineTest(kGameAssets) {
        DataFolder::SetPath(dir.path());
        errorListener = Log::AddListener([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) errors += std::string(line) + "\n";
        });
    }
    ~EnemyTemplates() override {
        Log::RemoveListener(errorListener);
        DataFolder::SetPath({});
    }

    TempDir dir;
    std::string errors;
    int errorListener = 0;
};

// One component of a template: where it sits (below the root), its type and its fields as
// the file would hold them, with references written from the root as "~/...".
struct Part {
    std::string path;
    std::string type;
    Json fields;
};

Json Normalised(Json v, const std::string& rootName) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s == rootName) return "~";
        if (s.rfind(rootName + "/", 0) == 0) return "~" + s.substr(rootName.size());
    } else if (v.is_array() || v.is_object()) {
        for (auto& e : v) e = Normalised(e, rootName);
    }
    return v;
}

void Collect(GameObject& go, const std::string& path, const std::string& rootName, bool meshes, std::vector<Part>& out) {
    for (Component* c : go.components()) {
        const TypeInfo* info = c->Type();
        if (!info) continue;  // the object's transform
        if (!meshes && info->name == "MeshRenderer") continue;
        Json fields = Json::object();
        void* self = info->self(c);
        info->ForEachField([&](const FieldBase& f) { fields[f.name] = Normalised(f.Write(self), rootName); });
        fields["enabled"] = c->enabled();
        out.push_back({path, info->name, fields});
    }
    Transform& t = go.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        Collect(child, path.empty() ? child.name : path + "/" + child.name, rootName, meshes, out);
    }
}

// The fight components of a template, in hierarchy order (the figure's meshes left out).
std::vector<Part> FightParts(GameObject& root) {
    std::vector<Part> parts;
    Collect(root, "", root.name, false, parts);
    return parts;
}

// Name, tag, layer, active flag and placement of every object below the root that is not
// a part of the figure (the figure follows the enemy's size and girth).
std::vector<Part> FightObjects(GameObject& root) {
    std::vector<Part> out;
    std::function<void(GameObject&, const std::string&)> walk = [&](GameObject& go, const std::string& path) {
        if (path.rfind("Body/Skin/", 0) == 0) return;
        bool meshOnly = go.GetComponent<MeshRenderer>() != nullptr;
        for (Component* c : go.components())
            if (c->Type() && c->Type()->name != "MeshRenderer") meshOnly = false;
        if (!meshOnly) {
            const Transform& t = go.transform();
            Json o = {{"tag", go.tag}, {"layer", go.layer}, {"active", go.activeSelf()},
                      {"position", Codec<Vector3>::Write(t.localPosition())},
                      {"rotation", Codec<Quaternion>::Write(t.localRotation())},
                      {"scale", Codec<Vector3>::Write(t.localScale())}};
            out.push_back({path, "GameObject", o});
        }
        for (int i = 0; i < go.transform().childCount(); ++i) {
            GameObject& child = go.transform().GetChild(i)->gameObject();
            walk(child, path.empty() ? child.name : path + "/" + child.name);
        }
    };
    walk(root, "");
    return out;
}

// The values that make each enemy what it is; everything else comes from the base.
struct EnemyCase {
    const char* name;
    float speed;          // NavMeshAgent
    float hand;           // EnemyController.handAttackDist
    float throwRange;     // EnemyController.throwAttackDist
    float punchCentreZ;   // the punch volume's box, along the bot's facing
    float punchDepth;
};

const EnemyCase kEnemies[] = {
    {"Enemy_01", 2.5f, 1.6f, 7.0f, 0.6f, 1.7f},
    {"Enemy_02", 3.0f, 1.8f, 7.5f, 0.7f, 1.9f},
    {"Enemy_03", 3.5f, 2.0f, 8.0f, 0.8f, 2.1f},
    {"Enemy_04", 4.0f, 2.4f, 1.2f, 1.0f, 2.5f},
};

// Where the fight components sit; a bot without one of them breaks a part of the fight.
const std::vector<std::pair<std::string, std::string>> kFightComponents = {
    {"", "NavMeshAgent"},
    {"", "Animator"},
    {"", "Rigidbody"},
    {"", "CapsuleCollider"},
    {"", "HPController"},
    {"", "TakeDamage"},
    {"", "EnemyController"},
    {"", "BlobShadow"},
    {"Body/Skin", "SkinnedMeshRenderer"},
    {"Body/ArmR/Hand/Pillows", "PillowEnemySwitcher"},
    {kPunchVolume, "BoxCollider"},
    {kPunchVolume, "PillowBit"},
    {"Body/ArmR/Hand/Pillows/ThrowPillow", "PillowEnemyFly"},
    {"Body/ArmR/Hand/Pillows/ThrowPillow", "Rigidbody"},
    {"Body/ArmR/Hand/Pillows/ThrowPillow", "BoxCollider"},
    {"Body/ArmR/Hand/Pillows/ThrowPillow", "AudioSource"},
    {"Body/ArmR/Hand/Pillows/ThrowPillow", "PillowEffectEn"},
    {"HitVolume", "CapsuleCollider"},
    {"WinCam", "Camera"},
    {"WinCam", "LightLookAt"},
    {"HitEffect", "ParticleSystem"},
};

// Takes the enemy's own values (and the shadow, which follows the figure's size) out of a
// part, so that what is left must be the base's.
void DropOwnValues(Part& p) {
    if (p.path.empty() && p.type == "NavMeshAgent") p.fields.erase("speed");
    if (p.path.empty() && p.type == "EnemyController") {
        p.fields.erase("handAttackDist");
        p.fields.erase("throwAttackDist");
    }
    if (p.path.empty() && p.type == "BlobShadow") p.fields.erase("radius");
    if (p.path == kPunchVolume && p.type == "BoxCollider") {
        p.fields.erase("center");
        p.fields.erase("size");
    }
}

TEST_F(EnemyTemplates, EachEnemyIsTheBaseBotWithItsOwnFightValues) {
    GameObject& base = Resources::RequirePrefab("Enemies/Base/Enemy");
    std::vector<Part> shared = FightParts(base);
    ASSERT_EQ(shared.size(), kFightComponents.size());
    for (size_t i = 0; i < shared.size(); ++i) {
        EXPECT_EQ(shared[i].path, kFightComponents[i].first) << i;
        EXPECT_EQ(shared[i].type, kFightComponents[i].second) << i;
    }
    for (Part& p : shared) DropOwnValues(p);

    for (const EnemyCase& c : kEnemies) {
        SCOPED_TRACE(c.name);
        GameObject& bot = Resources::RequirePrefab(std::string("Enemies/") + c.name);
        EXPECT_EQ(bot.name, c.name) << "the first 8 characters of a bot's name are its enemy name";
        EXPECT_EQ(bot.tag, base.tag);
        EXPECT_EQ(bot.layer, base.layer);

        auto* controller = bot.GetComponent<EnemyController>();
        ASSERT_TRUE(controller);
        EXPECT_FLOAT_EQ(bot.GetComponent<NavMeshAgent>()->speed, c.speed);
        EXPECT_FLOAT_EQ(controller->handAttackDist, c.hand);
        EXPECT_FLOAT_EQ(controller->throwAttackDist, c.throwRange);
        Transform* volume = bot.transform().Find(kPunchVolume);
        ASSERT_TRUE(volume);
        auto* box = volume->gameObject().GetComponent<BoxCollider>();
        ASSERT_TRUE(box);
        EXPECT_FLOAT_EQ(box->center.z, c.punchCentreZ);
        EXPECT_FLOAT_EQ(box->size.z, c.punchDepth);
        // A punch starts at up to handAttackDist from the player: its volume must reach
        // that far in front of the bot, or it would swing at the air.
        const Vector3 front = volume->TransformPoint(box->center + Vector3(0, 0, box->size.z / 2));
        EXPECT_GE(bot.transform().InverseTransformPoint(front).z, c.hand);

        // The same objects where the base has them.
        const std::vector<Part> objects = FightObjects(bot), baseObjects = FightObjects(base);
        ASSERT_EQ(objects.size(), baseObjects.size());
        for (size_t i = 0; i < objects.size(); ++i) {
            EXPECT_EQ(objects[i].path, baseObjects[i].path);
            EXPECT_EQ(objects[i].fields, baseObjects[i].fields) << objects[i].path;
        }

        // Every other fight value is the base's, references leading into the bot itself.
        std::vector<Part> own = FightParts(bot);
        ASSERT_EQ(own.size(), shared.size());
        for (size_t i = 0; i < own.size(); ++i) {
            DropOwnValues(own[i]);
            EXPECT_EQ(own[i].path, shared[i].path);
            EXPECT_EQ(own[i].type, shared[i].type);
            EXPECT_EQ(own[i].fields, shared[i].fields) << own[i].path << " " << own[i].type;
        }
    }
    EXPECT_TRUE(errors.empty()) << errors;
}

// The intro figure of an enemy is the bot's figure: the same parts, meshes, colours and
// placement under Body/Skin and on the right arm, and the same shadow.
TEST_F(EnemyTemplates, EachFigureLooksLikeItsBot) {
    GameObject& base = Resources::RequirePrefab("EnemiesVisual/Base/Enemy");
    for (const EnemyCase& c : kEnemies) {
        SCOPED_TRACE(c.name);
        GameObject& bot = Resources::RequirePrefab(std::string("Enemies/") + c.name);
        GameObject& figure = Resources::RequirePrefab(std::string("EnemiesVisual/") + c.name);
        EXPECT_EQ(figure.name, c.name);
        // A figure does not fight: it has the base figure's few components and meshes.
        std::vector<Part> parts, baseParts;
        Collect(figure, "", figure.name, false, parts);
        Collect(base, "", base.name, false, baseParts);
        ASSERT_EQ(parts.size(), baseParts.size());
        for (size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(parts[i].type, baseParts[i].type) << parts[i].path;

        auto looks = [](GameObject& root, const std::string& under) {
            std::vector<Part> out;
            Transform* t = root.transform().Find(under);
            if (t) Collect(t->gameObject(), under, root.name, true, out);
            for (Part& p : out) {
                const Transform& at = *root.transform().Find(p.path);
                p.fields["position"] = Codec<Vector3>::Write(at.localPosition());
                p.fields["rotation"] = Codec<Quaternion>::Write(at.localRotation());
                p.fields["scale"] = Codec<Vector3>::Write(at.localScale());
            }
            return out;
        };
        for (const char* under : {"Body/Skin", "Body/ArmR/Sleeve", "Body/ArmR/Mitt"}) {
            SCOPED_TRACE(under);
            const std::vector<Part> want = looks(bot, under), got = looks(figure, under);
            ASSERT_FALSE(want.empty());
            ASSERT_EQ(got.size(), want.size());
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].path, want[i].path);
                EXPECT_EQ(got[i].type, want[i].type);
                EXPECT_EQ(got[i].fields, want[i].fields) << got[i].path;
            }
        }
    }
    EXPECT_TRUE(errors.empty()) << errors;
}

// Every enemy that the catalogue fights has its bot, its figure and its own emoji picture
// in the start scene's progress store, a picture the sprite library knows by name.
TEST_F(EnemyTemplates, EveryEnemyOfTheCatalogueHasABotAFigureAndItsOwnPicture) {
    SystemData::Instance = nullptr;
    LevelsController::Instance = nullptr;
    LoadSceneText(ReadText(Assets::Root() / "scenes" / "Start.json"), "Start");
    ASSERT_TRUE(SystemData::Instance.Get());
    ASSERT_TRUE(LevelsController::Instance.Get());
    const Json names = Json::parse(ReadText(Assets::Root() / "sprites" / "emoji.json"));
    std::set<std::string> enemies;
    for (const LevelInfo& level : LevelsController::Instance->LevelsSettings().levels) enemies.insert(level.enemyName);
    std::set<std::string> pictures;
    for (const std::string& enemy : enemies) {
        SCOPED_TRACE(enemy);
        EXPECT_TRUE(Resources::Exists("Enemies/" + enemy));
        EXPECT_TRUE(Resources::Exists("EnemiesVisual/" + enemy));
        SystemData::EnemyForTranslate = enemy;
        const Sprite smile = SystemData::Instance->GetEnemySmile();
        EXPECT_FALSE(smile.name.empty());
        EXPECT_NE(smile, SystemData::Instance->playerSmile) << "no picture of its own";
        EXPECT_TRUE(names.contains(smile.name)) << smile.name << " is not in emoji.json";
        pictures.insert(smile.name);
    }
    EXPECT_EQ(pictures.size(), enemies.size()) << "two enemies share a picture";
    EXPECT_TRUE(enemies.count("Enemy_04")) << "the brawler fights somewhere";
    SystemData::EnemyForTranslate.clear();
    EXPECT_TRUE(errors.empty()) << errors;
}

}  // namespace
}  // namespace pb::test
