#pragma once
// app/EntryScene.h — how a run enters the scene named on the command line. The progress
// store and the level catalogue live in the start scene and survive every load from there.
// A scene that brings no progress store of its own (the menu, a fight) is entered the way
// the game enters it: the start scene's objects are created first, then the named scene
// replaces it (the store and catalogue stay). A scene file that cannot be read goes
// straight to the scene load, which reports it.
#include <string>

namespace pb {

// The scene the game starts in.
inline constexpr const char* kStartScene = "Start";

void LoadEntryScene(const std::string& scene);

}  // namespace pb
