// Contact reports after each step: the overlapping collider pairs read from Bullet's contact
// manifolds, diffed with the previous step's, and sent as trigger and collision hooks.
#include "platform/physics/PhysicsWorldImpl.h"

namespace pb {

// Stores a contact with the lower serial as a, whichever body Bullet listed first, so the same two
// colliders get the same key in each step. The normal is turned along with them and always points
// towards a.
inline void PhysicsWorld::Impl::AddPair(ColliderProxy* p0, ColliderProxy* p1, bool trigger, const btManifoldPoint& pt) {
    Pair pr;
    Vector3 n = ToPb(pt.m_normalWorldOnB);  // points from body 1 towards body 0
    if (p0->serial < p1->serial) {
        pr.a = p0;
        pr.b = p1;
        pr.normal = n;
    } else {
        pr.a = p1;
        pr.b = p0;
        pr.normal = -n;
    }
    // The serial of a fills the upper 32 bits: serials 3 and 7 give 3 * 2^32 + 7 = 12884901895.
    pr.key = (static_cast<uint64_t>(pr.a->serial) << 32) | pr.b->serial;
    pr.trigger = trigger;
    pr.point = (ToPb(pt.getPositionWorldOnA()) + ToPb(pt.getPositionWorldOnB())) * 0.5f;
    pr.found = static_cast<uint32_t>(current.size());
    current.push_back(pr);
}

void PhysicsWorld::Impl::CollectPairs() {
    current.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int np = m->getNumContacts();
        // Bullet keeps a manifold while the bounding boxes overlap, so one without contact points
        // is no touch.
        if (np == 0) continue;
        Actor* a0 = ActorOf(m->getBody0());
        Actor* a1 = ActorOf(m->getBody1());
        if (!a0 || !a1) continue;
        bool trigger = a0->kind == ActorKind::Trigger || a1->kind == ActorKind::Trigger;
        ColliderProxy* last0 = nullptr;
        ColliderProxy* last1 = nullptr;
        for (int j = 0; j < np; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Bullet also reports points that are still apart. For triggers those beyond the slack
            // do not count as overlap; solid contacts are taken at any reported distance.
            if (trigger && pt.getDistance() > kTriggerSlack) continue;
            ColliderProxy* p0 = a0->PartAt(pt.m_index0);
            ColliderProxy* p1 = a1->PartAt(pt.m_index1);
            // Skips runs of points between the same two parts cheaply. Repeats that are not
            // adjacent, or come from another manifold, are removed after the sort.
            if (!p0 || !p1 || (p0 == last0 && p1 == last1)) continue;
            last0 = p0;
            last1 = p1;
            // One body can hold parts on different layers, so the layers are checked per part as
            // well.
            if (!ProxyLayersCollide(p0, p1)) continue;
            AddPair(p0, p1, trigger, pt);
        }
    }
    // Of a pair's contacts the first found stays (the manifolds' own order), in every standard
    // library: the order includes when each was found (a stable sort would take the heap).
    std::sort(current.begin(), current.end(),
              [](const Pair& x, const Pair& y) { return x < y || (x.SameAs(y) && x.found < y.found); });
    // std::unique only drops neighbours, so it depends on the sort above having put equal pairs
    // side by side.
    current.erase(std::unique(current.begin(), current.end(), [](const Pair& x, const Pair& y) { return x.SameAs(y); }),
                  current.end());
}

void PhysicsWorld::Impl::DiffPairs() {
    // Exits first, then the new contacts, each in the stable order of the pairs.
    events.clear();
    // Walks both lists like a merge, which needs pairs and current in the same sort order. With
    // old pairs 1 and 3 and new pairs 3 and 5, pair 1 leaves, 3 goes on and 5 enters.
    enterScratch.clear();
    size_t i = 0, j = 0;
    while (i < pairs.size() || j < current.size()) {
        if (j == current.size() || (i < pairs.size() && pairs[i] < current[j])) {
            // An exit is sent only if its enter was announced. Solid pairs end without an event.
            if (pairs[i].trigger && pairs[i].announced) events.push_back({EventKind::TriggerExit, pairs[i]});
            ++i;
        } else if (i == pairs.size() || current[j] < pairs[i]) {
            enterScratch.push_back({current[j].trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, current[j]});
            ++j;
        } else {
            // The new entry replaces the old one, so the flag has to move over; otherwise a
            // lasting overlap would lose its exit.
            current[j].announced = pairs[i].announced;
            ++i;
            ++j;
        }
    }
    events.insert(events.end(), enterScratch.begin(), enterScratch.end());
    pairs.swap(current);
}

inline PhysicsWorld::Impl::Pair* PhysicsWorld::Impl::FindPair(const Pair& p) {
    // The binary search needs pairs sorted, which DiffPairs provides and the order-keeping erase
    // in EndPairsOf preserves. The pointer holds only until pairs next changes.
    auto it = std::lower_bound(pairs.begin(), pairs.end(), p);
    return (it != pairs.end() && it->SameAs(p)) ? &*it : nullptr;
}

inline Rigidbody* PhysicsWorld::Impl::BodyOf(const ColliderProxy& p) { return p.actor ? p.actor->rigidbody : nullptr; }

template <class F> inline void PhysicsWorld::Impl::Notify(const ColliderProxy& self, F&& call) {
    GameObject& go = self.collider->gameObject();
    Rigidbody* rb = BodyOf(self);
    NotifyObject(go, self, call);
    // The body's object hears of it too when it is a different one. alive is read again because
    // the first round of hooks may have unregistered this collider.
    if (rb && &rb->gameObject() != &go && self.alive) NotifyObject(rb->gameObject(), self, call);
}

inline void PhysicsWorld::Impl::SendTrigger(bool enter, const ColliderProxy& self, const ColliderProxy& other) {
    Collider& otherCollider = *other.collider;
    Notify(self, [&](Component& c) {
        if (enter)
            HookAccess::TriggerEnter(c, otherCollider);
        else
            HookAccess::TriggerExit(c, otherCollider);
    });
}

inline Vector3 PhysicsWorld::Impl::PreVelocity(const ColliderProxy& p) const {
    return p.actor ? p.actor->preVelocity : Vector3{};
}

inline void PhysicsWorld::Impl::SendCollision(const ColliderProxy& self, const ColliderProxy& other, Vector3 point,
                                              Vector3 normalTowardsSelf) {
    Collision col;
    col.collider = other.collider;
    col.gameObject = &other.collider->gameObject();
    col.rigidbody = BodyOf(other);
    // Seen from self, so the two sides get opposite values: 3 against -1 on an axis is 4 for one
    // and -4 for the other.
    col.relativeVelocity = PreVelocity(self) - PreVelocity(other);
    col.point = point;
    col.normal = normalTowardsSelf;
    Notify(self, [&](Component& c) { HookAccess::CollisionEnter(c, col); });
}

void PhysicsWorld::Impl::Dispatch() {
    if (events.empty()) return;
    ++dispatching;
    // Hooks can unregister colliders, and EndPairsOf then appends to events. The index and the
    // size read on each turn let this pass serve those additions, even if the vector reallocates.
    for (size_t i = 0; i < events.size(); ++i) {
        const Event e = events[i];  // a copy: hooks may add events
        ColliderProxy& a = *e.pair.a;
        ColliderProxy& b = *e.pair.b;
        // The leaver was marked dead before its pairs were ended, so only the collider that stays
        // is told.
        if (e.leaver) {
            ColliderProxy& stays = e.leaver == &a ? b : a;
            if (stays.alive) SendTrigger(false, stays, *e.leaver);
            continue;
        }
        if (!a.alive || !b.alive) continue;
        switch (e.kind) {
        case EventKind::TriggerExit:
            SendTrigger(false, a, b);
            if (b.alive) SendTrigger(false, b, a);
            break;
        case EventKind::TriggerEnter:
            // Marked before the hooks run: if one of them unregisters either collider, EndPairsOf
            // finds the pair announced and queues its exit. The pair may already be gone, hence
            // the null check.
            if (Pair* p = FindPair(e.pair)) p->announced = true;
            SendTrigger(true, a, b);
            if (b.alive) SendTrigger(true, b, a);
            break;
        case EventKind::CollisionEnter:
            SendCollision(a, b, e.pair.point, e.pair.normal);
            if (b.alive) SendCollision(b, a, e.pair.point, -e.pair.normal);
            break;
        }
    }
    --dispatching;
    events.clear();
}

// Ends the pairs of a collider that is leaving the world, with exits for the announced triggers.
void PhysicsWorld::Impl::EndPairsOf(ColliderProxy& p) {
    bool any = false;
    for (const Pair& pr : pairs) {
        if (pr.a != &p && pr.b != &p) continue;
        any = true;
        if (pr.trigger && pr.announced) events.push_back({EventKind::TriggerExit, pr, &p});
    }
    if (!any) return;
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [&](const Pair& pr) { return pr.a == &p || pr.b == &p; }),
                pairs.end());
    // During a dispatch the running loop reaches the new events by itself; a nested call would
    // replay the list from its start and clear it under the outer loop.
    if (!dispatching) Dispatch();
}

}  // namespace pb
