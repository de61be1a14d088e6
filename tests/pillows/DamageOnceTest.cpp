// The damage-once rule of every pillow: the bookkeeping of each pillow kind, a punch that
// keeps touching an enemy, and a thrown pillow that passes through an enemy twice.
#include "PillowTest.h"

#include <functional>

namespace pb::test {
namespace {

class DamageOnceTest : public PillowTest {};

// One step of a bookkeeping case: ask CanDamage, book with AddDamagedTaget, or clear.
struct Op {
    enum Kind { Can, Add, Reset } kind;
    int who;            // combatant 0, 1 or 2
    bool expect = false;  // for Can
};

struct BookCase {
    const char* name;
    // Makes the pillow on `holder`; returns CanDamage, AddDamagedTaget and ResetTargets.
    std::function<void(GameObject& holder, const std::vector<Transform*>& who, std::function<bool(Transform&)>& can,
                       std::function<void(Transform&)>& add, std::function<void()>& reset)>
        make;
    std::vector<Op> ops;
};

TEST_F(DamageOnceTest, EachPillowKindBooksItsTargetsByItsOwnRule) {
    const std::vector<BookCase> cases = {
        {"melee pillow: once per punch, cleared at the end of the punch",
         [](GameObject& holder, const std::vector<Transform*>&, auto& can, auto& add, auto& reset) {
             auto* bit = &holder.AddComponent<PillowBit>();
             can = [bit](Transform& t) { return bit->CanDamage(t); };
             add = [bit](Transform& t) { bit->AddDamagedTaget(t); };
             reset = [bit] { bit->ResetTargets(); };
         },
         {{Op::Can, 0, true}, {Op::Add, 0}, {Op::Can, 0, false}, {Op::Can, 1, true}, {Op::Add, 1},
          {Op::Can, 1, false}, {Op::Reset, 0}, {Op::Can, 0, true}, {Op::Can, 1, true}}},
        {"ordinary thrown pillow: each combatant once over the whole flight",
         [](GameObject& holder, const std::vector<Transform*>&, auto& can, auto& add, auto& reset) {
             auto* fly = &holder.AddComponent<PillowFly>();
             can = [fly](Transform& t) { return fly->CanDamage(t); };
             add = [fly](Transform& t) { fly->AddDamagedTaget(t); };
             reset = [] {};
         },
         {{Op::Can, 0, true}, {Op::Can, 2, true}, {Op::Add, 0}, {Op::Can, 0, false}, {Op::Can, 2, true},
          {Op::Add, 2}, {Op::Can, 2, false}, {Op::Can, 1, true}}},
        {"special pillow: only the listed enemies, each listing used up by one hit",
         [](GameObject& holder, const std::vector<Transform*>& who, auto& can, auto& add, auto& reset) {
             auto* fly = &holder.AddComponent<PillowFly>();
             fly->IsSpecialAttack = true;
             // Enemy 0 is listed twice: a hit removes only its first listing.
             fly->targets = {who[0], who[1], who[0]};
             can = [fly](Transform& t) { return fly->CanDamage(t); };
             add = [fly](Transform& t) { fly->AddDamagedTaget(t); };
             reset = [] {};
         },
         {{Op::Can, 2, false}, {Op::Add, 2}, {Op::Can, 2, false}, {Op::Can, 0, true}, {Op::Add, 0},
          {Op::Can, 0, true}, {Op::Add, 0}, {Op::Can, 0, false}, {Op::Can, 1, true}, {Op::Add, 1},
          {Op::Can, 1, false}}},
    };
    for (const BookCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Transform*> who;
        for (int i = 0; i < 3; ++i) who.push_back(&GameObject::Create("Combatant" + std::to_string(i)).transform());
        std::function<bool(Transform&)> can;
        std::function<void(Transform&)> add;
        std::function<void()> reset;
        c.make(GameObject::Create("Pillow"), who, can, add, reset);
        for (size_t i = 0; i < c.ops.size(); ++i) {
            const Op& op = c.ops[i];
            SCOPED_TRACE("step " + std::to_string(i));
            switch (op.kind) {
            case Op::Can: EXPECT_EQ(can(*who[op.who]), op.expect); break;
            case Op::Add: add(*who[op.who]); break;
            case Op::Reset: reset(); break;
            }
        }
    }
}

TEST_F(DamageOnceTest, PunchHurtsAnEnemyOnceHoweverOftenItTouchesAndTheNextPunchAgain) {
    // The melee volume sits at (0.4, 1.2, 0.8): inside this enemy's trigger volume.
    LoadFight({{0.4f, 0, 0.8f}});
    HitProbe& enemy = Enemy(0);
    Transform& body = enemy.transform();

    Switcher().Punch();
    Step(3);
    EXPECT_EQ(enemy.contacts, 1);
    EXPECT_EQ(enemy.Damage(), 1);

    // The enemy stumbles out of the volume and back in while the same punch goes on.
    body.SetPosition({0.4f, 0, 5});
    Step(3);
    body.SetPosition({0.4f, 0, 0.8f});
    Step(3);
    EXPECT_EQ(enemy.contacts, 2);
    EXPECT_EQ(enemy.Damage(), 1);

    Switcher().PunchEnd();
    Step();
    Switcher().Punch();
    Step(3);
    EXPECT_EQ(enemy.contacts, 3);
    EXPECT_EQ(enemy.Damage(), 2);
}

TEST_F(DamageOnceTest, ThrownPillowHurtsAnEnemyOnceOverItsFlightAndTheNextPillowAgain) {
    LoadFight({{0, 0, 6}});
    HitProbe& enemy = Enemy(0);
    GameObject& first = HandPillows().front()->gameObject();

    Switcher().Throw();
    Step(kLaunchFrames + 30);  // released, and through the enemy at 20 units per second
    ASSERT_GT(first.transform().position().z, 7.0f);
    EXPECT_EQ(enemy.contacts, 1);
    EXPECT_EQ(enemy.Damage(), 1);

    // The pillow comes back through the enemy (a bounce would do the same).
    first.transform().SetPosition({0, 1.2f, 4});
    Step(20);
    ASSERT_GT(first.transform().position().z, 7.0f);
    EXPECT_EQ(enemy.contacts, 2);
    EXPECT_EQ(enemy.Damage(), 1);

    // The next throw is a fresh pillow with an empty list.
    Switcher().Throw();
    Step(kLaunchFrames + 30);
    EXPECT_EQ(enemy.contacts, 3);
    EXPECT_EQ(enemy.Damage(), 2);
    ASSERT_EQ(enemy.hits.size(), 2u);
    EXPECT_NE(enemy.hits[0].fly, enemy.hits[1].fly);
}

}  // namespace
}  // namespace pb::test
