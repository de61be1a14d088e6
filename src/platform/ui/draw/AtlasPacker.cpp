/*
 * Hands out positions along a shelf and opens the next one below when a rectangle would cross the
 * right edge.
 */
#include "platform/ui/draw/AtlasPacker.h"

namespace pb {

AtlasPacker::AtlasPacker(int width, int height, int padding) : width_(width), height_(height), padding_(padding) {}

bool AtlasPacker::Place(int w, int h, int& x, int& y) {
    if (w <= 0 || h <= 0 || w > width_ || h > height_) return false;
    if (cursorX_ + w > width_) {  // next shelf
        shelfY_ += shelfHeight_;
        shelfHeight_ = 0;
        cursorX_ = 0;
    }
    if (shelfY_ + h > height_) return false;
    x = cursorX_;
    y = shelfY_;
    cursorX_ += w + padding_;
    // The padding only pushes neighbours away, so a rectangle may end flush with the page edge.
    if (h + padding_ > shelfHeight_) shelfHeight_ = h + padding_;
    return true;
}

void AtlasPacker::Clear() { shelfY_ = shelfHeight_ = cursorX_ = 0; }

}  // namespace pb
