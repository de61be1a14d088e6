/*
 * Turns the player's entry into a trigger volume into a timed change of scene. OnStart re-arms the
 * shared isAcivate flag and sets the pose, at once or through RandDel. OnTriggerEnter claims the
 * flag, stops the player and the figure's agent, stores the enemy name and starts Delay, which
 * waits and then loads the scene that IntroScene names.
 */
#include "world/Teleport.h"

#include "camera/CameraZoom.h"
#include "platform/animation/Animator.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "player/PlayerMovement.h"
#include "progress/SystemData.h"

namespace pb {

REGISTER_COMPONENT(Teleport, FIELD(pillow), FIELD(smile), FIELD(zoom), FIELD(state), FIELD(location),
                   FIELD(isQuest));

// Location 2 gives "RingVisual"; an index outside the table gives an empty string, which Delay
// treats as an error.
std::string Teleport::IntroScene(int location) {
    if (location < 0 || location >= static_cast<int>(names.size())) return {};
    return std::string(names[static_cast<size_t>(location)]) + std::string(kIntroSuffix);
}

// Steps through UTF-8 bytes while counting UTF-16 units. For two units of "a" plus a four-byte
// character, the second step would reach 3, so the loop stops and out is "a" with a true result.
// When the name runs out first, out is left untouched.
bool Teleport::FirstUnits(std::string_view name, size_t units, std::string& out) {
    size_t end = 0;
    size_t taken = 0;
    while (taken < units) {
        if (end >= name.size()) return false;
        const auto lead = static_cast<unsigned char>(name[end]);
        const size_t bytes = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        const size_t count = bytes == 4 ? 2 : 1;  // a surrogate pair
        if (taken + count > units) break;         // half a pair is no character
        taken += count;
        // Clamped, so a multi-byte character cut off at the end of the name cannot push end past
        // its size.
        end = std::min(name.size(), end + bytes);
    }
    out.assign(name.substr(0, end));
    return true;
}

void Teleport::Validate() const {
    if (location < 0 || location >= static_cast<int>(names.size()))
        throw FieldError("location", std::to_string(location) + " is no location (expected 0.." +
                                         std::to_string(names.size() - 1) + ")");
    std::string enemy;
    if (!FirstUnits(gameObject().name, kEnemyNameUnits, enemy))
        throw FieldError("name", "\"" + gameObject().name + "\" is shorter than the " +
                                     std::to_string(kEnemyNameUnits) + " characters of an enemy name");
}

void Teleport::OnStart() {
    // The flag is static and outlives the scene; left set, it would keep portals from firing on
    // the next visit.
    isAcivate = false;
    animator = GetComponent<Animator>();
    if (state < 2) {
        if (Animator* a = animator.Get()) a->SetInteger("State", state);
    } else {
        StartRoutine(RandDel());
    }
}

Routine Teleport::RandDel() {
    float timeL = Random::Range(kPoseDelayMin, kPoseDelayMax);
    while (timeL > 0) {
        timeL -= Time::deltaTime();
        co_await NextFrame();
    }
    if (Animator* a = animator.Get()) a->SetInteger("State", state);
}

void Teleport::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    if (isAcivate) return;
    isAcivate = true;
    fired = true;

    GameObject& walker = other.gameObject();
    if (PlayerMovement* movement = walker.GetComponentInParent<PlayerMovement>()) movement->SetEnabled(false);
    if (Animator* walkerAnimator = walker.GetComponentInParent<Animator>()) walkerAnimator->SetInteger("Walk", 0);

    // A CityMovement on the same object sees the disabled agent at the end of its leg and ends its
    // routine.
    if (NavMeshAgent* agent = GetComponent<NavMeshAgent>()) agent->SetEnabled(false);

    transform().LookAt(other.transform());
    // Keeps only the turn about y, so the figure stays upright when the player's origin is higher
    // or lower.
    transform().SetEulerAngles({0, transform().eulerAngles().y, 0});

    if (Animator* a = animator.Get()) a->SetInteger("State", 0);
    if (CameraZoom* z = zoom.Get()) {
        z->Zoom();
    } else {
        Log::Warning("Teleport on '{}': no camera zoom to start", gameObject().Path());
    }

    std::string enemy;
    FirstUnits(gameObject().name, kEnemyNameUnits, enemy);
    SystemData::EnemyForTranslate = enemy;
    StartRoutine(Delay());
}

Routine Teleport::Delay() {
    if (GameObject* p = pillow.Get()) p->SetActive(true);
    if (GameObject* s = smile.Get()) s->SetActive(true);
    float timeL = kDelaySeconds;
    // Counts scaled time: about 90 frames at a steady 60 per second, and more while time is
    // slowed.
    while (timeL > 0) {
        timeL -= Time::deltaTime();
        co_await NextFrame();
    }
    if (isQuest) SystemData::killObj = true;
    const std::string intro = IntroScene(location);
    if (intro.empty()) {
        Log::Error("Teleport on '{}': location {} leads nowhere", gameObject().Path(), location);
        co_return;
    }
    SceneManager::LoadScene(intro);
}

}  // namespace pb
