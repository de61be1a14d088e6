/*
 * Answers size queries from the stored size while its epoch stamp matches the running engine,
 * otherwise from the project's reference screen.
 */
#include "platform/input/Screen.h"

#include "platform/assets/Assets.h"
#include "platform/core/Engine.h"

#include <algorithm>

namespace pb {
namespace {
// The engine check comes before Epoch(), which is therefore read only while an engine exists.
bool SizeIsSet(uint64_t epoch) { return epoch != 0 && Engine::TryGet() && epoch == Engine::Epoch(); }
int FromReference(float v) { return std::max(1, Mathf::RoundToInt(v)); }
}  // namespace

int Screen::width() {
    if (SizeIsSet(epoch_)) return width_;
    return FromReference(Assets::Project().referenceScreen.x);
}

int Screen::height() {
    if (SizeIsSet(epoch_)) return height_;
    return FromReference(Assets::Project().referenceScreen.y);
}

void Screen::SetSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    // A stamp of 0 makes SizeIsSet false.
    epoch_ = Engine::TryGet() ? Engine::Epoch() : 0;
}

void Screen::ResetSize() { epoch_ = 0; }

}  // namespace pb
