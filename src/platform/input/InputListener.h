#pragma once
// Something that consumes the input of a frame right after the devices were polled (the
// UI's pointer routing). Registered with the InputModule; called in its EarlyUpdate.
namespace pb {

class InputListener {
public:
    virtual ~InputListener() = default;
    virtual void AfterInputPoll() = 0;
};

}  // namespace pb
