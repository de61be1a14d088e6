// The fight's data in assets/: every template loads and clones without an error line and
// carries what the fight code relies on, the animator controllers fit the fight's fixed
// times, and the sandbox fight is won by the scripted pilot and lost by an idle player.
#include "support/EngineTest.h"
#include "support/TextFiles.h"

#include "camera/CameraController.h"
#include "camera/LightLookAt.h"
#include "camera/VisibleObjectsControl.h"
#include "damage/HPController.h"
#include "damage/TakeDamage.h"
#include "enemies/CircleMovement.h"
#include "enemies/EmojeSwitcher.h"
#include "enemies/EnemiesSpawner.h"
#include "enemies/EnemyController.h"
#include "enemies/PillowEffectEn.h"
#include "enemies/PillowEnemyFly.h"
#include "enemies/PillowEnemySwitcher.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/assets/Resources.h"
#include "platform/core/Random.h"
#include "platform/io/DataFolder.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Image.h"
#include "player/PillowBit.h"
#include "player/PillowFly.h"
#include "player/PillowSwitcher.h"
#include "player/PlayerAttack.h"
#include "player/PlayerController.h"
#include "sandbox/FightReporter.h"
#include "sandbox/SandboxPilot.h"
#include "world/EffectActivator.h"
#include "world/HeartsCoinsEffect.h"
#include "world/PoolManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace pb::test {
namespace {

// The game's own assets folder, seen from the fixtures folder.
constexpr const char* kGameAssets = "../../assets";

// Shared fixture for the template, animator and sandbox tests. It runs the engine on the game's
// own assets, sends the data folder to a temporary directory and gathers error lines from the log,
// so a test can end by requiring that none were written.
class FightData : public EngineTest {
protected:
    // The base class and the members are built before this body runs, so `dir` already has a path
    // here. Lines logged while EngineTest itself is being set up come before the listener and are
    // not gathered.
    FightData() : EngineTest(kGameAssets) {
        DataFolder::SetPath(dir.path());
        // The lambda keeps `this`, so it must be removed before the fixture goes away. The line
        // arrives as a view and is stored as a string of its own, because the view need not
        // outlive the call.
        errorListener = Log::AddListener([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) errors.emplace_back(line);
        });
    }
    // This body runs before the members are destroyed, so the listener is gone before `errors` is,
    // and the data path is cleared while `dir` still exists. The time scale is global state, and a
    // value left by a fight would carry over into the next test.
    ~FightData() override {
        Log::RemoveListener(errorListener);
        DataFolder::SetPath({});
        Time::SetTimeScale(1);
    }

    // Joins the gathered lines, one per row, for use as a failure message. With no errors the
    // result is empty.
    std::string Errors() const {
        std::string all;
        for (const std::string& e : errors) all += e + "\n";
        return all;
    }

    TempDir dir;
    std::vector<std::string> errors;
    // Handle returned by Log::AddListener; the destructor needs it to remove exactly this
    // listener.
    int errorListener = 0;
};

// ---- templates ---------------------------------------------------------------------------

// A collider on `go` itself that is a trigger (contacts reach the components of that object).
bool HasOwnTrigger(const GameObject& go) {
    for (const Collider* c : go.GetComponents<Collider>())
        if (c->IsTrigger()) return true;
    return false;
}

// The body a collider moves with: the nearest Rigidbody on its object or above it.
const Rigidbody* BodyOf(const Collider& c) {
    // The walk starts at the collider's own object, so a body there wins over one further up. A
    // thrown pillow with its own Rigidbody therefore resolves to that body and not to the bot
    // holding it. Null means there is no body up to the root.
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (const auto* b = t->gameObject().GetComponent<Rigidbody>()) return b;
    return nullptr;
}

// Checks that the controller has the parameters listed here, with the right types: Walk is an
// integer, the others are triggers. An ASSERT in this helper returns only from the helper, so the
// calling check goes on with its remaining expectations.
void ExpectParameters(Animator& animator, const std::string& who) {
    ASSERT_TRUE(animator.controller.Get()) << who << ": no animator controller";
    const AnimatorController& c = *animator.controller.Get();
    const std::vector<std::pair<const char*, AnimatorController::ParameterType>> needed = {
        {"Walk", AnimatorController::ParameterType::Int},     {"Attack", AnimatorController::ParameterType::Trigger},
        {"Throw", AnimatorController::ParameterType::Trigger}, {"Damage", AnimatorController::ParameterType::Trigger},
        {"Die", AnimatorController::ParameterType::Trigger},   {"Dance", AnimatorController::ParameterType::Trigger}};
    for (const auto& [name, type] : needed) {
        const int i = c.FindParameter(name);
        // A missing name gives a negative index. Stopping here matters because the cast to size_t
        // on the next line would turn -1 into a huge index.
        ASSERT_GE(i, 0) << who << ": parameter " << name << " missing";
        EXPECT_EQ(c.parameters()[static_cast<size_t>(i)].type, type) << who << ": parameter " << name;
    }
}

// What the fight's code takes from an enemy template (the root is the clone's root).
void CheckEnemy(GameObject& root, const std::string& path) {
    // Takes the part after the slash: for "Enemies/Enemy_01" the slash is at 7, so the result is
    // "Enemy_01", exactly 8 characters. Only that prefix is compared with the object's name, so
    // anything appended to the name after it does not matter.
    const std::string file = path.substr(path.find('/') + 1);
    EXPECT_EQ(root.name.substr(0, 8), file.substr(0, 8)) << "the first 8 characters name the enemy";
    EXPECT_NE(root.name.find("Enemy"), std::string::npos) << "deaths are told apart by the name";
    auto* controller = root.GetComponent<EnemyController>();
    ASSERT_TRUE(controller);
    ASSERT_TRUE(root.GetComponent<NavMeshAgent>());
    auto* animator = root.GetComponent<Animator>();
    ASSERT_TRUE(animator);
    ExpectParameters(*animator, path);
    auto* intake = root.GetComponent<TakeDamage>();
    auto* hp = root.GetComponent<HPController>();
    // This is an ASSERT because the lines below dereference both pointers. The same pattern recurs
    // in these checks: ASSERT for what later lines use, EXPECT for what can fail without stopping
    // the rest.
    ASSERT_TRUE(intake && hp) << "damage intake and hit points sit together";
    EXPECT_FALSE(intake->isPlayer);
    EXPECT_EQ(intake->animator.Get(), animator) << "the hit bookkeeping keys on the root";
    EXPECT_TRUE(intake->rigidbody && intake->navMesh && intake->hit);
    EXPECT_EQ(hp->enemyController.Get(), controller);
    EXPECT_GT(hp->hpCount, 0);
    EXPECT_TRUE(controller->head && controller->takeDamage && controller->winCam);
    EXPECT_GT(controller->handAttackDist, 0);
    EXPECT_GT(controller->throwAttackDist, 0);
    EXPECT_EQ(root.tag, "Enemy");
    auto* body = root.GetComponent<Rigidbody>();
    // The trigger search below compares against this pointer. If it were null, a collider without
    // any body would match, since BodyOf returns null for it.
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->isKinematic) << "the agent moves the body";
    bool solidEnemyCollider = false;
    for (const Collider* c : root.GetComponentsInChildren<Collider>(true))
        if (!c->IsTrigger() && c->gameObject().tag == "Enemy") solidEnemyCollider = true;
    EXPECT_TRUE(solidEnemyCollider) << "the player's punch ray needs a solid collider tagged Enemy";
    // The tag alone is not enough: the trigger must also resolve to the root's Rigidbody. A tagged
    // trigger under a nearer Rigidbody belongs to that body and does not count.
    bool enemyTrigger = false;
    for (const Collider* c : root.GetComponentsInChildren<Collider>(true))
        if (c->IsTrigger() && c->gameObject().tag == "Enemy" && BodyOf(*c) == body) enemyTrigger = true;
    EXPECT_TRUE(enemyTrigger) << "a trigger of the bot's body takes pillow hits to the root's intake";
    Transform* first = root.transform().GetChild(0);
    ASSERT_TRUE(first && first->GetChild(0)) << "the kill camera frames the first child's first child";
    EXPECT_TRUE(first->GetChild(0)->gameObject().GetComponent<SkinnedMeshRenderer>());

    auto* switcher = root.GetComponentInChildren<PillowEnemySwitcher>(true);
    ASSERT_TRUE(switcher);
    ASSERT_TRUE(switcher->idleP && switcher->bitP && switcher->throwP);
    GameObject& bit = *switcher->bitP;
    // The punch and throw pillows must start switched off. As the check also runs on a clone, this
    // shows too that the creation hooks leave them off.
    EXPECT_FALSE(bit.activeSelf());
    auto* bitPart = bit.GetComponentInChildren<PillowBit>(true);
    ASSERT_TRUE(bitPart);
    EXPECT_EQ(bitPart->gameObject().tag, "PillowEn");
    EXPECT_TRUE(HasOwnTrigger(bitPart->gameObject())) << "the punch volume's collider carries the PillowBit";
    GameObject& fly = *switcher->throwP;
    EXPECT_FALSE(fly.activeSelf());
    auto* flyPart = fly.GetComponent<PillowEnemyFly>();
    ASSERT_TRUE(flyPart);
    EXPECT_EQ(flyPart->player.Get(), &root.transform()) << "the throw follows the bot's facing";
    EXPECT_EQ(fly.tag, "PillowEn");
    EXPECT_TRUE(fly.GetComponent<PillowEffectEn>());
    auto* flyBody = fly.GetComponent<Rigidbody>();
    ASSERT_TRUE(flyBody);
    EXPECT_TRUE(flyBody->isKinematic && !flyBody->useGravity) << "inert in the hand";
    EXPECT_TRUE(root.GetComponentInChildren<LightLookAt>(true));
}

// Unlike a bot, which may carry its hit trigger on a child of its body, the player needs one on
// the root itself. The unused second parameter keeps the signature the same as the other checks,
// so all fit in TemplateCase.
void CheckPlayer(GameObject& root, const std::string&) {
    EXPECT_NE(root.name.find("Player"), std::string::npos);
    // Deaths are told apart by name, so a player whose name also contained "Enemy" could be taken
    // for a bot.
    EXPECT_EQ(root.name.find("Enemy"), std::string::npos);
    EXPECT_EQ(root.tag, "Player");
    EXPECT_EQ(root.layer, Assets::LayerIndex("PlayerCollider"));
    auto* animator = root.GetComponent<Animator>();
    ASSERT_TRUE(animator);
    ExpectParameters(*animator, "Player");
    auto* intake = root.GetComponent<TakeDamage>();
    auto* hp = root.GetComponent<HPController>();
    ASSERT_TRUE(intake && hp);
    EXPECT_TRUE(intake->isPlayer);
    // The link must be empty here, while CheckEnemy requires it to point at the bot's own
    // controller.
    EXPECT_FALSE(hp->enemyController);
    ASSERT_TRUE(hp->bar);
    EXPECT_TRUE(hp->bar->transform().parent()) << "the bar is hidden through its parent";
    EXPECT_TRUE(HasOwnTrigger(root)) << "enemy pillows reach the intake through a trigger on the root";
    auto* controller = root.GetComponent<PlayerController>();
    ASSERT_TRUE(controller);
    EXPECT_TRUE(controller->playerAttack && controller->takeDamage && controller->winCam && controller->firework);
    EXPECT_FALSE(controller->firework->activeSelf());
    auto* attack = root.GetComponentInChildren<PlayerAttack>(true);
    ASSERT_TRUE(attack);
    EXPECT_NE(&attack->gameObject(), &root) << "the attack turns its parent, the player";
    EXPECT_EQ(attack->animator.Get(), animator);
    EXPECT_TRUE(attack->pillowSwitcher && attack->takeDamage);
    // Together with the next line this fixes the order 0 < punch range < throw range. Bots differ:
    // one whose hand range is the larger counts as a puncher in the designer values test.
    EXPECT_GT(attack->throwAttackDist, attack->PunchAttackDist);
    EXPECT_GT(attack->PunchAttackDist, 0);

    auto* switcher = root.GetComponent<PillowSwitcher>();
    ASSERT_TRUE(switcher && switcher->idleP && switcher->bitP && switcher->throwP);
    EXPECT_TRUE(switcher->idleP->GetComponent<MeshRenderer>());
    EXPECT_FALSE(switcher->bitP->activeSelf());
    EXPECT_TRUE(switcher->bitP->GetComponentInChildren<MeshRenderer>(true));
    auto* bit = switcher->bitP->GetComponentInChildren<PillowBit>(true);
    ASSERT_TRUE(bit);
    EXPECT_EQ(bit->gameObject().tag, "PillowPl");
    EXPECT_TRUE(HasOwnTrigger(bit->gameObject()));
    GameObject& fly = *switcher->throwP;
    EXPECT_FALSE(fly.activeSelf());
    auto* flyPart = fly.GetComponent<PillowFly>();
    ASSERT_TRUE(flyPart);
    EXPECT_EQ(flyPart->player.Get(), &root.transform());
    EXPECT_TRUE(fly.GetComponent<PillowEffectEn>());
    auto* flyBody = fly.GetComponent<Rigidbody>();
    ASSERT_TRUE(flyBody);
    EXPECT_TRUE(flyBody->isKinematic && !flyBody->useGravity);
    // One tagged collider anywhere in the pillow's hierarchy is enough. The bot's pillow is
    // checked more strictly, with the tag on the pillow object itself.
    bool tagged = false;
    for (const Collider* c : fly.GetComponentsInChildren<Collider>(true))
        if (c->gameObject().tag == "PillowPl") tagged = true;
    EXPECT_TRUE(tagged);
    ASSERT_GT(fly.transform().childCount(), 0);
    EXPECT_TRUE(fly.transform().GetChild(0)->gameObject().GetComponent<MeshRenderer>()) << "the spin turns the first child";
    EXPECT_TRUE(controller->winCam->gameObject().transform().IsChildOf(root.transform()));
}

// The figures use the same file names as the fighters in Enemies/, so the prefix check ties both
// to one name such as "Enemy_01". Beyond that a figure must be purely visual: no controller and no
// colliders, also on inactive children.
void CheckFigure(GameObject& root, const std::string& path) {
    const std::string file = path.substr(path.find('/') + 1);
    EXPECT_EQ(root.name.substr(0, 8), file.substr(0, 8));
    EXPECT_FALSE(root.GetComponentInChildren<EnemyController>(true)) << "figures do not fight";
    EXPECT_FALSE(root.GetComponentInChildren<Collider>(true));
    EXPECT_TRUE(root.GetComponentInChildren<MeshRenderer>(true));
}

void CheckEmoji(GameObject& root, const std::string&) {
    auto* display = root.GetComponent<EmojeSwitcher>();
    ASSERT_TRUE(display);
    ASSERT_GE(display->emojes.size(), 7u);
    // Collects the objects by address to catch a slot filled twice: 7 slots with one object
    // repeated leave 6 entries, and the size comparison after the loop fails.
    std::set<GameObject*> distinct;
    for (const Ref<GameObject>& e : display->emojes) {
        ASSERT_TRUE(e);
        distinct.insert(e.Get());
        EXPECT_FALSE(e->activeSelf()) << e->name;
        const auto* circle = e->GetComponent<CircleMovement>();
        ASSERT_TRUE(circle) << e->name;
        EXPECT_GT(circle->radius, 0);
        // Only zero is ruled out; a negative speed passes, while the radius must be positive.
        EXPECT_NE(circle->speed, 0);
    }
    EXPECT_EQ(distinct.size(), display->emojes.size());
    ASSERT_TRUE(display->hpbar);
    EXPECT_TRUE(display->hpbar->transform().parent());
    EXPECT_FLOAT_EQ(display->hpbar->GetFillAmount(), 1.0f);
}

// A burst needs at least three pieces, each with a body and a collider on the piece itself. The
// loop uses EXPECT, so one run names every incomplete piece.
void CheckBurst(GameObject& root, const std::string&) {
    ASSERT_TRUE(root.GetComponent<EffectActivator>());
    const auto pieces = root.GetComponentsInChildren<HeartsCoinsEffect>(true);
    EXPECT_GE(pieces.size(), 3u);
    for (const HeartsCoinsEffect* p : pieces) {
        EXPECT_TRUE(p->gameObject().GetComponent<Rigidbody>()) << p->gameObject().name;
        EXPECT_TRUE(p->gameObject().GetComponent<Collider>()) << p->gameObject().name;
    }
}

// The trigger must be on the root because contacts reach the components of the object holding the
// collider, and VisibleObjectsControl sits there.
void CheckOccluder(GameObject& root, const std::string&) {
    EXPECT_TRUE(root.GetComponent<VisibleObjectsControl>());
    EXPECT_TRUE(HasOwnTrigger(root));
    auto* body = root.GetComponent<Rigidbody>();
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->isKinematic);
}

void CheckCameraRig(GameObject& root, const std::string&) {
    EXPECT_EQ(root.tag, "MainCamera");
    EXPECT_TRUE(root.GetComponent<Camera>());
    auto* rig = root.GetComponent<CameraController>();
    ASSERT_TRUE(rig);
    EXPECT_FALSE(rig->isManualUpdate);
    EXPECT_NE(rig->startOffset, Vector3::zero());
}

// Pairs a template path with the check to run on it. The path is handed to the check as well, for
// those that compare the object's name with the file name.
struct TemplateCase {
    const char* path;
    std::function<void(GameObject&, const std::string&)> check;
};

TEST_F(FightData, EveryTemplateLoadsClonesAndHasWhatTheFightNeeds) {
    const std::vector<TemplateCase> cases = {
        {"Player", CheckPlayer},
        {"Enemies/Enemy_01", CheckEnemy},
        {"Enemies/Enemy_02", CheckEnemy},
        {"Enemies/Enemy_03", CheckEnemy},
        {"Enemies/Enemy_04", CheckEnemy},
        {"EnemiesVisual/Enemy_01", CheckFigure},
        {"EnemiesVisual/Enemy_02", CheckFigure},
        {"EnemiesVisual/Enemy_03", CheckFigure},
        {"EnemiesVisual/Enemy_04", CheckFigure},
        {"Emoji/EmojeDisplay", CheckEmoji},
        {"Effects/CoinsBurst", CheckBurst},
        {"View/WinVisible", CheckOccluder},
        {"Camera/FightCameraRig", CheckCameraRig},
    };
    for (const TemplateCase& c : cases) {
        SCOPED_TRACE(c.path);
        GameObject* prefab = Resources::LoadPrefab(c.path);
        // A template that fails to load ends the whole test, with the gathered log lines as the
        // reason. A failed ASSERT inside a check ends only that check, and the loop goes on to the
        // clone and the next template.
        ASSERT_TRUE(prefab) << Errors();
        c.check(*prefab, c.path);
        // Cloning runs the creation hooks; their first frames need a fight around them.
        GameObject& clone = Instantiate(*prefab);
        // Running the same check on the clone also proves that its references were moved to its
        // own objects. For example, hp->enemyController must equal the clone's controller; a link
        // still pointing into the template would fail.
        c.check(clone, c.path);
    }
    EXPECT_TRUE(errors.empty()) << Errors();
}

TEST_F(FightData, EnemyTemplatesDifferInTheirDesignerValues) {
    // Each set keeps distinct values only, so four templates must give four entries in each. If
    // two bots shared a speed, that set would hold 3 and the size check would fail.
    std::set<float> punch, throwRange, speed;
    const char* names[] = {"Enemies/Enemy_01", "Enemies/Enemy_02", "Enemies/Enemy_03", "Enemies/Enemy_04"};
    int punchers = 0;
    for (const char* n : names) {
        GameObject& t = Resources::RequirePrefab(n);
        const auto* c = t.GetComponent<EnemyController>();
        punch.insert(c->handAttackDist);
        throwRange.insert(c->throwAttackDist);
        speed.insert(t.GetComponent<NavMeshAgent>()->speed);
        // A bot punches only where its hand range reaches past its throw range.
        if (c->handAttackDist > c->throwAttackDist) ++punchers;
    }
    EXPECT_EQ(punch.size(), std::size(names));
    EXPECT_EQ(throwRange.size(), std::size(names));
    EXPECT_EQ(speed.size(), std::size(names));
    EXPECT_GE(punchers, 1) << "no bot would ever punch";
}

// The clips behind the attack and hit states fit the fight code's fixed times.
TEST_F(FightData, AnimatorStatesFitTheFightsFixedTimes) {
    GameObject& player = Resources::RequirePrefab("Player");
    const PlayerAttack& attack = *player.GetComponentInChildren<PlayerAttack>(true);
    const float playerReaction = TakeDamage::reactionTime / 2;  // the player's reaction runs at twice the scaled time
    struct StateCase {
        const char* controller;
        const char* state;
        float length;
    };
    // The player's throw and attack times come from the template's `delSpeed`, so editing that
    // value means refitting the clips. The bot's times are constants in EnemyController.
    const StateCase cases[] = {
        {"Player", "Throw", attack.delSpeed},
        {"Player", "Attack", attack.delSpeed},
        {"Player", "Damage", playerReaction},
        {"Enemy", "Throw", EnemyController::throwHold},
        {"Enemy", "Attack", EnemyController::punchHold},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(std::string(c.controller) + "." + c.state);
        auto controller = AnimatorController::Load(c.controller);
        const int s = controller->FindState(c.state);
        ASSERT_GE(s, 0);
        const auto& state = controller->states()[static_cast<size_t>(s)];
        ASSERT_TRUE(state.clip);
        // The time a state takes is its clip length divided by its playback speed: a 1 s clip at
        // speed 2 must match a fixed time of 0.5 s. The states must not loop either, or they would
        // start over instead of ending.
        EXPECT_NEAR(state.Length() / state.speed, c.length, 1e-4);
        EXPECT_FALSE(state.loop);
        // The pillow leaves the hand while the throw clip still plays.
        if (std::string(c.state) == "Throw") {
            const float release = std::string(c.controller) == "Player" ? PillowFly::launchTime : PillowEnemyFly::windUpTime;
            EXPECT_LT(release, state.Length());
        }
    }
    // A dead fighter never gets up again: no transition leaves the death state.
    for (const char* name : {"Player", "Enemy"}) {
        auto controller = AnimatorController::Load(name);
        const int dead = controller->FindState("Dead");
        ASSERT_GE(dead, 0) << name;
        EXPECT_TRUE(controller->states()[static_cast<size_t>(dead)].transitions.empty()) << name;
        // Transitions from any state would bypass the empty list checked above, so they are looked
        // at separately. The lookup has two steps: `t` indexes the controller's transitions, and
        // that entry's `to` indexes its states.
        for (int t : controller->anyStateTransitions())
            EXPECT_NE(controller->states()[static_cast<size_t>(controller->transitions()[static_cast<size_t>(t)].to)].name,
                      "Damage")
                << name << ": a hit from any state would lift the dead";
    }
}

// ---- the sandbox fight ------------------------------------------------------------------

struct SandboxCase {
    bool stayIdle;
    FightReporter::Outcome expected;
};

// Inherits the fixture's real assets and error gathering, and adds the parameter that selects the
// pilot's behaviour and the expected outcome.
class Sandbox : public FightData, public ::testing::WithParamInterface<SandboxCase> {};

// Plays the shipped sandbox scene until it is decided. The pilot's `stayIdle` flag is set in the
// parsed document, not in the file, so one scene serves both the win and the loss.
TEST_P(Sandbox, FightIsDecidedAsExpectedWithinAMinute) {
    const SandboxCase c = GetParam();
    Json doc = Json::parse(ReadText(Assets::Root() / "scenes" / "FightSandbox.json"));
    bool found = false;
    // This pass only looks. value() returns a copy of the component list, or an empty array for
    // objects without one, so a change made here would not reach `doc`; the second loop does the
    // writing.
    for (Json& o : doc["objects"])
        for (Json& comp : o.value("components", Json::array()))
            if (comp["type"] == "SandboxPilot") found = true;
    // Without a pilot in the scene the flag would be written nowhere, and both cases would play
    // the same fight.
    ASSERT_TRUE(found);
    for (Json& o : doc["objects"])
        if (o.contains("components"))
            for (Json& comp : o["components"])
                if (comp["type"] == "SandboxPilot") comp["stayIdle"] = c.stayIdle;
    // Seeded before the scene loads, so that random draws made during loading repeat from run to
    // run as well as those made in the fight.
    Random::InitState(1);
    LoadSceneText(doc.dump(), "FightSandbox");

    FightReporter* reporter = nullptr;
    for (GameObject* root : SceneManager::GetActiveScene().roots())
        if (auto* r = root->GetComponent<FightReporter>()) reporter = r;
    ASSERT_TRUE(reporter);
    ASSERT_TRUE(EnemiesSpawner::Instance.Get());
    // With no bots the win check further down, bots down equal to bot count, would hold as 0 == 0.
    ASSERT_GE(EnemiesSpawner::Instance->EnemiesCount(), 1);

    // 3600 frames of 1/60 s make up the minute. The loop stops at the first decided frame; a fight
    // still open at the limit leaves Outcome::Open, which matches neither case and fails below
    // with the reporter's text.
    for (int frame = 0; frame < 3600 && reporter->Result() == FightReporter::Outcome::Open; ++frame) Step();
    EXPECT_EQ(reporter->Result(), c.expected) << reporter->Report();
    if (c.expected == FightReporter::Outcome::PlayerWon) {
        EXPECT_EQ(reporter->BotsDown(), reporter->BotCount());
        EXPECT_GE(reporter->HitsOnBots(), 1);
        EXPECT_FALSE(reporter->PlayerDown());
    } else {
        EXPECT_TRUE(reporter->PlayerDown());
        EXPECT_EQ(reporter->HitsOnBots(), 0) << "an idle player never attacks";
    }
    EXPECT_GT(reporter->DecidedAt(), 0);
    EXPECT_TRUE(errors.empty()) << Errors();
}

// The last argument names the cases, giving ".../PilotWins" and ".../IdlePlayerLoses". The name
// depends only on `stayIdle`, and GoogleTest requires unique names, so another case with the same
// flag needs a wider naming rule.
INSTANTIATE_TEST_SUITE_P(Pilot, Sandbox,
                         ::testing::Values(SandboxCase{false, FightReporter::Outcome::PlayerWon},
                                           SandboxCase{true, FightReporter::Outcome::PlayerLost}),
                         [](const auto& info) { return info.param.stayIdle ? "IdlePlayerLoses" : "PilotWins"; });

}  // namespace
}  // namespace pb::test
