#pragma once
// A registered component for the animation tests: number fields for clips to drive and
// methods for clip events to call, each call recorded.
#include "platform/core/Component.h"

#include <vector>

namespace pb {

class AnimProbe : public Behaviour {
public:
    float fillAmount = -1;
    int count = 0;  // not a float: a clip may not drive it

    void Tick() { ++ticks; }
    void Ping(int value) { pings.push_back(value); }

    int ticks = 0;
    std::vector<int> pings;
};

}  // namespace pb
